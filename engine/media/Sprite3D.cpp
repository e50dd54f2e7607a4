/*
 * Loads 3D models from json, keeps their meshes, attach points and animation lengths, and plays
 * clips of those animations on them. readModel does the parsing for both Sprite3D::load and
 * Animation3D::create; the latter keeps its results in a cache shared by the process. Animate3D is
 * the action that ties the two together: while it runs, it writes a time into its target sprite.
 * Nothing is rendered here beyond a text command that names the model and its mesh count.
 */
#include "engine/media/Sprite3D.h"

#include <rapidjson/document.h>

#include <cstdio>

#include "engine/AsyncTasks.h"
#include "engine/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/media/Texture.h"
#include "engine/render/Shader.h"

namespace engine {

Node3D* Node3D::create() { return createObject<Node3D>(); }

void Node3D::copyProperties(const Node* source) {
    Node::copyProperties(source);
    if (auto* n = dynamic_cast<const Node3D*>(source)) {
        position3D_ = n->position3D_;
        rotation3D_ = n->rotation3D_;
    }
}

AttachNode* AttachNode::create(const std::string& boneName) {
    auto* a = createObject<AttachNode>();
    a->bone_ = boneName;
    a->setName(boneName);
    return a;
}

// Null clears the target. The node itself is refused, since retaining itself would keep its count
// from ever reaching zero.
void AttachNode::setTargetTransform(AttachNode* target) {
    if (target == target_ || target == this) return;
    if (target) target->retain();
    if (target_) target_->release();
    target_ = target;
}

AttachNode::~AttachNode() {
    if (target_) target_->release();
}

namespace {

struct ModelFile {
    std::vector<Mesh3D> meshes;
    std::vector<std::string> attachPoints;
    std::map<std::string, float> animations;
};

// Fills out from the json and returns false when the file cannot be read or its root is not an
// object. Missing sections and entries of the wrong type are skipped without a log line, so a
// model may load with no meshes at all.
bool readModel(const std::string& path, ModelFile& out) {
    auto text = FileUtils::getInstance().getStringFromFile(path);
    if (!text) {
        log("Sprite3D: cannot read model '%s'", path.c_str());
        return false;
    }
    rapidjson::Document doc;
    // The iterative parser does not recurse, so deeply nested json cannot exhaust the call stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(text->c_str(), text->size());
    if (doc.HasParseError() || !doc.IsObject()) {
        log("Sprite3D: '%s' is not a model", path.c_str());
        return false;
    }
    // HasMember has to come first: rapidjson's operator[] asserts on a missing key.
    if (doc.HasMember("meshes") && doc["meshes"].IsArray()) {
        for (const auto& m : doc["meshes"].GetArray()) {
            if (!m.IsObject()) continue;
            Mesh3D mesh;
            if (m.HasMember("name") && m["name"].IsString()) mesh.name = m["name"].GetString();
            if (m.HasMember("texture") && m["texture"].IsString()) mesh.texture = m["texture"].GetString();
            // Added even without a name or texture, so both may be empty strings.
            out.meshes.push_back(mesh);
        }
    }
    if (doc.HasMember("attachPoints") && doc["attachPoints"].IsArray())
        for (const auto& a : doc["attachPoints"].GetArray())
            if (a.IsString()) out.attachPoints.push_back(a.GetString());
    if (doc.HasMember("animations") && doc["animations"].IsObject()) {
        const rapidjson::Value& anims = doc["animations"];
        // A length of 0 is kept and a negative one dropped, which leaves -1 free as
        // getAnimationLength's answer for an unknown name. When a name occurs twice, the last
        // valid length wins.
        for (auto it = anims.MemberBegin(); it != anims.MemberEnd(); ++it)
            if (it->value.IsNumber() && it->value.GetFloat() >= 0.f)
                out.animations[it->name.GetString()] = it->value.GetFloat();
    }
    return true;
}

}  // namespace

Sprite3D* Sprite3D::create() { return createObject<Sprite3D>(); }

Sprite3D* Sprite3D::create(const std::string& modelPath) {
    auto* s = new Sprite3D();
    if (!s->load(modelPath)) {
        // Deleted directly because it has not been given to autorelease yet; after that call the
        // pool would release it a second time.
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

bool Sprite3D::load(const std::string& path) {
    // Reads into a local first, so a failed load leaves the sprite's own data as it was.
    ModelFile f;
    if (!readModel(path, f)) return false;
    path_ = path;
    meshes_ = std::move(f.meshes);
    attachPoints_ = std::move(f.attachPoints);
    animations_ = std::move(f.animations);
    return true;
}

// The path is captured by copy and outlives the caller's string; param is a bare pointer and must
// stay valid until the callback has run. The callback gets null when loading fails, and otherwise
// an autoreleased sprite that it must retain or add to a parent to keep.
void Sprite3D::createAsync(const std::string& modelPath, AsyncCallback callback, void* param) {
    AsyncTasks::getInstance().post([modelPath, cb = std::move(callback), param] {
        Sprite3D* s = create(modelPath);
        if (cb) cb(s, param);
    });
}

Sprite3D::~Sprite3D() {
    // These are the map's own references, apart from those the nodes have as children.
    for (auto& [n, a] : attachNodes_) a->release();
    if (meshSource_) meshSource_->release();
    if (program_) program_->release();
}

std::string Sprite3D::getMeshTexture(size_t index) const {
    return index < meshes_.size() ? meshes_[index].texture : std::string();
}

// Meshes store a path, not a texture pointer, and draw looks it up in the cache. The file is
// loaded first, so on failure no mesh changes.
bool Sprite3D::setTexture(const std::string& file) {
    if (!TextureCache::getInstance().addImage(file)) return false;
    for (auto& m : meshes_) m.texture = file;
    return true;
}

// Makes draw use the meshes of another sprite, which is retained meanwhile; null goes back to this
// sprite's own.
void Sprite3D::setTargetMeshs(Sprite3D* source) {
    if (source == meshSource_ || source == this) return;
    if (source) source->retain();
    if (meshSource_) meshSource_->release();
    meshSource_ = source;
}

bool Sprite3D::hasAttachPoint(const std::string& boneName) const {
    for (const auto& a : attachPoints_)
        if (a == boneName) return true;
    return false;
}

// Creates the node on first request and returns the same one afterwards. A bone the model does not
// list gives null.
AttachNode* Sprite3D::getAttachNode(const std::string& boneName) {
    auto it = attachNodes_.find(boneName);
    if (it != attachNodes_.end()) return it->second;
    if (!hasAttachPoint(boneName)) return nullptr;
    AttachNode* a = AttachNode::create(boneName);
    // Keeps the pointer in the map valid even if the node is later removed from its parent.
    a->retain();
    attachNodes_[boneName] = a;
    addChild(a);
    return a;
}

float Sprite3D::getAnimationLength(const std::string& name) const {
    auto it = animations_.find(name);
    return it == animations_.end() ? -1.f : it->second;
}

void Sprite3D::initColorEffectGLProgram() {
    setShaderProgram(ShaderCache::getInstance().getProgram(ShaderCache::kColorEffect3D));
}

void Sprite3D::setShaderProgram(ShaderProgram* program) {
    if (program == program_) return;
    if (program) program->retain();
    if (program_) program_->release();
    program_ = program;
}

void Sprite3D::draw(Renderer& renderer, const AffineTransform& transform) {
    // Follows one step only: a source that borrows meshes itself still supplies its own list here.
    const Sprite3D* meshes = meshSource_ ? meshSource_ : this;
    std::string detail = path_ + " meshes=" + std::to_string(meshes->meshes_.size());
    if (meshSource_) detail += " of " + meshSource_->path_;
    if (program_) detail += " shader=" + program_->getName();
    for (const auto& m : meshes->meshes_)
        if (auto* t = TextureCache::getInstance().getTextureForKey(m.texture))
            t->markUsed(renderer.getFrame());
    renderer.addCommand(getKind(), getName(), transform.applyToRect(Rect()), detail);
}

void Sprite3D::describe(std::string& line) const { line += " [" + path_ + "]"; }

namespace {
std::map<std::string, Animation3D*>& animationCache() {
    // Allocated on first use and never destroyed, so the map can still be reached while other
    // statics are torn down.
    static auto* m = new std::map<std::string, Animation3D*>();
    return *m;
}
}  // namespace

// Returns a pointer owned by the cache, so a caller that needs it past clearCache must retain it.
// Failures are not stored, and asking again reads the file again.
Animation3D* Animation3D::create(const std::string& modelPath, const std::string& name) {
    std::string key = modelPath + "#" + name;
    auto& cache = animationCache();
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    ModelFile f;
    if (!readModel(modelPath, f)) return nullptr;
    auto a = f.animations.find(name);
    if (a == f.animations.end()) {
        log("Animation3D: '%s' has no animation '%s'", modelPath.c_str(), name.c_str());
        return nullptr;
    }
    auto* anim = new Animation3D();
    anim->path_ = modelPath;
    anim->name_ = name;
    anim->duration_ = a->second;
    cache[key] = anim;  // the cache's reference
    return anim;
}

void Animation3D::clearCache() {
    // Emptied before the releases, so code run by a destructor finds no entry that is about to go.
    // A moved-from map has unspecified contents, hence the clear. Animations still retained by an
    // Animate3D live on.
    auto all = std::move(animationCache());
    animationCache().clear();
    for (auto& [k, a] : all) a->release();
}

// The animation must not be null; both create overloads check that. clip_ keeps the length at
// normal speed, while duration_ changes with setSpeed.
Animate3D::Animate3D(Animation3D* animation, float from, float duration)
    : ActionInterval(duration), animation_(animation), from_(from), clip_(duration) {
    animation_->retain();
}

Animate3D::~Animate3D() { animation_->release(); }

Animate3D* Animate3D::create(Animation3D* animation) {
    if (!animation) return nullptr;
    return create(animation, 0.f, animation->getDuration());
}

Animate3D* Animate3D::create(Animation3D* animation, float fromTime, float duration) {
    if (!animation) return nullptr;
    auto* a = new Animate3D(animation, fromTime, duration);
    a->autorelease();
    return a;
}

Animate3D* Animate3D::clone() const {
    // Starts from the unscaled clip_, then setSpeed shortens or stretches the copy's duration just
    // as for this one.
    auto* a = create(animation_, from_, clip_);
    a->setSpeed(speed_);
    return a;
}

void Animate3D::setSpeed(float s) {
    // Written as a negation so that NaN is refused along with zero and negative speeds.
    if (!(s > 0.f)) {
        log("Animate3D: speed %g ignored", static_cast<double>(s));
        return;
    }
    speed_ = s;
    // Derived from clip_ so that repeated calls do not add up: a 2 second clip lasts 1 second at
    // speed 2, and 0.5 at a later speed 4.
    duration_ = clip_ / s;
}

// Scales the elapsed time instead of the duration, so a changed global speed also affects actions
// already running.
void Animate3D::step(float dt) { ActionInterval::step(dt * globalSpeed_); }

void Animate3D::update(float t) {
    // t is the fraction of the action done, so speed plays no part here: from 0.5 with a 2 second
    // clip, t = 0.25 gives time 1.0. A target that is not a Sprite3D is left alone.
    if (auto* s = dynamic_cast<Sprite3D*>(target_)) s->setAnimationTime(from_ + t * clip_);
}

}  // namespace engine
