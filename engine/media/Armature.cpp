/*
 * Reads armature json into a shared table, builds node trees from it and steps their playback. The
 * data must be loaded before an armature is created, because creation copies the size, anchor and
 * bones out of the table. Movements are not copied: playback looks them up again by armature name,
 * so removing the data freezes a live armature without breaking it. Each update scales the time
 * step, turns it into frames, reports the frame events it crosses and then moves the position.
 * Callbacks may restart or move the playback in the middle of a step, which a change counter
 * detects.
 */
#include "engine/media/Armature.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>

#include "engine/AsyncTasks.h"
#include "engine/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace engine {

namespace {
// Multiplied into every armature's time step on top of the animation's own speed; at 0 no playback
// advances.
float g_updateScale = 1.f;

// A missing key and a value of another type both read as empty, which callers treat as "no name".
// The value passed in must already be known to be an object.
std::string str(const rapidjson::Value& o, const char* k) {
    return o.HasMember(k) && o[k].IsString() ? o[k].GetString() : std::string();
}
// Only a json integer that fits an int counts: 12.5 or "12" gives the default.
int integer(const rapidjson::Value& o, const char* k, int def) {
    return o.HasMember(k) && o[k].IsInt() ? o[k].GetInt() : def;
}
}  // namespace

const ArmatureMovementData* ArmatureData::findMovement(const std::string& n) const {
    for (const auto& m : movements)
        if (m.name == n) return &m;
    return nullptr;
}

ArmatureDataManager& ArmatureDataManager::getInstance() {
    // Never deleted, so the pointer captured by queued load tasks stays valid.
    static ArmatureDataManager* m = new ArmatureDataManager();
    return *m;
}

bool ArmatureDataManager::addArmatureFileInfo(const std::string& file) {
    if (isArmatureInfoLoaded(file)) return true;
    auto text = FileUtils::getInstance().getStringFromFile(file);
    if (!text) {
        log("ArmatureDataManager: cannot read '%s'", file.c_str());
        return false;
    }
    if (!parse(file, *text)) return false;
    // Recorded only after a successful parse, so a file that failed can be tried again.
    loadedFiles_.insert(file);
    return true;
}

bool ArmatureDataManager::parse(const std::string& file, const std::string& text) {
    rapidjson::Document doc;
    // The iterative parser does not recurse, so deeply nested json cannot exhaust the stack while
    // parsing.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("armatures") ||
        !doc["armatures"].IsArray()) {
        log("ArmatureDataManager: '%s' is not armature data", file.c_str());
        return false;
    }
    float rate =
        doc.HasMember("frameRate") && doc["frameRate"].IsNumber() ? doc["frameRate"].GetFloat() : 60.f;
    // Written as a negated comparison so that NaN is replaced as well as zero and negative rates.
    if (!(rate > 0.f)) rate = 60.f;
    // Armatures are collected here and moved into the table only after the whole file has passed;
    // a nameless one halfway through leaves the table as it was.
    std::vector<ArmatureData> read;
    for (const auto& a : doc["armatures"].GetArray()) {
        if (!a.IsObject() || str(a, "name").empty()) {
            log("ArmatureDataManager: '%s' has an armature without a name", file.c_str());
            return false;
        }
        ArmatureData d;
        d.name = str(a, "name");
        d.file = file;
        d.frameRate = rate;
        // Anything but an array of exactly two numbers leaves the defaults in place.
        auto pair = [&a](const char* k, float& x, float& y) {
            if (!a.HasMember(k) || !a[k].IsArray() || a[k].Size() != 2 || !a[k][0].IsNumber() ||
                !a[k][1].IsNumber())
                return;
            x = a[k][0].GetFloat();
            y = a[k][1].GetFloat();
        };
        pair("size", d.size.width, d.size.height);
        pair("anchor", d.anchor.x, d.anchor.y);
        if (!(d.size.width >= 0.f) || !(d.size.height >= 0.f)) d.size = Size();
        if (a.HasMember("bones") && a["bones"].IsArray()) {
            for (const auto& b : a["bones"].GetArray()) {
                // Unlike a nameless armature, a nameless bone or movement is skipped and the rest
                // of the file still loads.
                if (!b.IsObject() || str(b, "name").empty()) continue;
                ArmatureBoneData bd;
                bd.name = str(b, "name");
                bd.parent = str(b, "parent");
                if (b.HasMember("displays") && b["displays"].IsArray())
                    for (const auto& dsp : b["displays"].GetArray())
                        if (dsp.IsString()) bd.displays.push_back(dsp.GetString());
                d.bones.push_back(std::move(bd));
            }
        }
        if (a.HasMember("animations") && a["animations"].IsArray()) {
            for (const auto& m : a["animations"].GetArray()) {
                if (!m.IsObject() || str(m, "name").empty()) continue;
                ArmatureMovementData md;
                md.name = str(m, "name");
                md.frames = std::max(0, integer(m, "frames", 0));
                // Loops unless the file says false outright; a missing or non-boolean value means
                // true.
                md.loop = !(m.HasMember("loop") && m["loop"].IsBool()) || m["loop"].GetBool();
                md.blendFrames = std::max(0, integer(m, "blend", 0));
                if (m.HasMember("events") && m["events"].IsArray())
                    for (const auto& e : m["events"].GetArray())
                        if (e.IsObject() && !str(e, "name").empty())
                            md.frameEvents.emplace_back(integer(e, "frame", 0), str(e, "name"));
                // update() reports events in list order, so they must be sorted by frame; the
                // stable sort keeps file order for events on the same frame.
                std::stable_sort(md.frameEvents.begin(), md.frameEvents.end(),
                                 [](const auto& x, const auto& y) { return x.first < y.first; });
                d.movements.push_back(std::move(md));
            }
        }
        read.push_back(std::move(d));
    }
    // A name already in the table is overwritten, even when it came from another file. The entry
    // then belongs to the new file, and removing the old one no longer drops it.
    for (auto& d : read) armatures_[d.name] = std::move(d);
    return true;
}

void ArmatureDataManager::addArmatureFileInfoAsync(const std::string& file, AsyncCallback callback) {
    if (isArmatureInfoLoaded(file)) {
        // Already there: still answered through the queue, as a load would be.
        AsyncTasks::getInstance().post([cb = std::move(callback)] {
            if (cb) cb(1.f);
        });
        return;
    }
    // This entry is also the load's permission to run: removing the file or clearing the data
    // erases it, and the queued task then answers 0 without reading anything.
    loadingFiles_.insert(file);
    AsyncTasks::getInstance().post([this, file, cb = std::move(callback)] {
        // Every request is answered: a second request for the same file finds it loaded by the
        // first, and one whose load was dropped (the file removed or the data cleared) fails.
        bool ok = isArmatureInfoLoaded(file);
        if (!ok && loadingFiles_.count(file)) {
            // Erased before loading, so after a failed load a second queued request for the file
            // answers 0 and does not read it again.
            loadingFiles_.erase(file);
            ok = addArmatureFileInfo(file);
        }
        if (cb) cb(ok ? 1.f : 0.f);
    });
}

void ArmatureDataManager::removeArmatureFileInfo(const std::string& file) {
    loadedFiles_.erase(file);
    loadingFiles_.erase(file);
    for (auto it = armatures_.begin(); it != armatures_.end();)
        it = it->second.file == file ? armatures_.erase(it) : std::next(it);
}

// The pointer refers into the table. It dies when the file is removed or the data cleared, and
// loading the same name again overwrites what it points to, so look it up afresh instead of
// keeping it.
const ArmatureData* ArmatureDataManager::getArmatureData(const std::string& name) const {
    auto it = armatures_.find(name);
    return it == armatures_.end() ? nullptr : &it->second;
}

// Progress is one counter per armature name, compared with the display count over all bones. With
// three displays the calls return false, false, true, and further calls stay true without counting
// on. An armature with no displays is ready on the first call.
bool ArmatureDataManager::AddDecorativeDisplayPerFrame(const std::string& name, const Node* owner) {
    const ArmatureData* d = getArmatureData(name);
    if (!d) return true;
    size_t total = 0;
    for (const auto& b : d->bones) total += b.displays.size();
    size_t& done = prepared_[name];
    if (done < total) ++done;
    return done >= total;
}

bool ArmatureDataManager::isDecorativeDisplayPrepared(const std::string& name) const {
    const ArmatureData* d = getArmatureData(name);
    // An unknown armature is not prepared here, although the stepping call above returns true for
    // it to end its caller's loop.
    if (!d) return false;
    size_t total = 0;
    for (const auto& b : d->bones) total += b.displays.size();
    auto it = prepared_.find(name);
    return (it == prepared_.end() ? 0 : it->second) >= total;
}

void ArmatureDataManager::clear() {
    armatures_.clear();
    loadedFiles_.clear();
    loadingFiles_.clear();
    prepared_.clear();
}

// --- animation ---

int ArmatureAnimation::getMovementCount() const {
    const ArmatureData* d = ArmatureDataManager::getInstance().getArmatureData(owner_->getArmatureName());
    return d ? static_cast<int>(d->movements.size()) : 0;
}

void ArmatureAnimation::play(const std::string& name, int blendFrames, int loop) {
    const ArmatureData* d = ArmatureDataManager::getInstance().getArmatureData(owner_->getArmatureName());
    const ArmatureMovementData* m = d ? d->findMovement(name) : nullptr;
    if (!m) {
        log("Armature: '%s' has no movement '%s'", owner_->getArmatureName().c_str(), name.c_str());
        return;
    }
    movement_ = name;
    // Length, looping and blend are copied, so the position methods work without the data. The
    // blend length is only stored for getLastBlendFrames(); update() does not use it.
    frames_ = m->frames;
    loop_ = loop < 0 ? m->loop : loop > 0;
    blendFrames_ = blendFrames < 0 ? m->blendFrames : blendFrames;
    position_ = 0.f;
    playing_ = true;
    paused_ = false;
    complete_ = false;
    // Counted before the callback runs, so an update() that is under way sees the restart and
    // leaves the new state alone.
    ++changes_;
    if (onMovement_) {
        // Called through a copy, because the callback may install another one and so destroy the
        // function while it runs.
        auto cb = onMovement_;
        cb(owner_, MovementEventType::Start, name);
    }
}

void ArmatureAnimation::playWithIndex(int index, int blendFrames, int loop) {
    const ArmatureData* d = ArmatureDataManager::getInstance().getArmatureData(owner_->getArmatureName());
    if (!d || index < 0 || index >= static_cast<int>(d->movements.size())) {
        log("Armature: '%s' has no movement %d", owner_->getArmatureName().c_str(), index);
        return;
    }
    play(d->movements[index].name, blendFrames, loop);
}

// Movement and position are kept and no event is sent, so gotoAndPlay() can start the same
// movement again.
void ArmatureAnimation::stop() {
    playing_ = false;
    paused_ = false;
    ++changes_;
}

void ArmatureAnimation::setPosition(float pos) {
    // The end position equals the frame count, one past the last frame index. Frame counts are
    // never negative, so the clamp range is valid.
    float maxPos = static_cast<float>(frames_);
    position_ = std::clamp(pos, 0.f, maxPos);
    ++changes_;
}

int ArmatureAnimation::getCurrentFrameIndex() const {
    if (frames_ <= 0) return 0;
    // At the end of a 10-frame movement the position is 10 but the index stays 9.
    return std::min(static_cast<int>(std::floor(position_)), frames_ - 1);
}

// Does nothing before the first play(). Clearing the complete flag lets a finished movement run
// again; the percent and progress setters only move the position and leave that flag set.
void ArmatureAnimation::gotoAndPlay(int frameIndex) {
    if (movement_.empty()) return;
    setPosition(static_cast<float>(frameIndex));
    playing_ = true;
    paused_ = false;
    complete_ = false;
}

void ArmatureAnimation::gotoAndPause(int frameIndex) {
    gotoAndPlay(frameIndex);
    // The playing flag stays set, so resume() continues from this frame.
    paused_ = true;
}

float ArmatureAnimation::getCurrentPercent() const {
    return frames_ > 0 ? position_ / static_cast<float>(frames_) : 0.f;
}

void ArmatureAnimation::setCurrentPercent(float percent) {
    // The negated test also turns NaN into 0.
    if (!(percent >= 0.f)) percent = 0.f;
    setPosition(std::min(percent, 1.f) * static_cast<float>(frames_));
}

float ArmatureAnimation::getFrameProgress() const { return position_ - std::floor(position_); }

void ArmatureAnimation::setFrameProgress(float progress) {
    if (!(progress >= 0.f)) progress = 0.f;
    // Keeps the whole frame and replaces the fraction: 3.25 with progress 0.5 becomes 3.5. Set the
    // frame first and the progress after it, since gotoAndPlay() drops the fraction.
    setPosition(std::floor(position_) + std::min(progress, 1.f));
}

void ArmatureAnimation::update(float dt) {
    if (!playing_ || paused_ || complete_ || movement_.empty()) return;
    const ArmatureData* d = ArmatureDataManager::getInstance().getArmatureData(owner_->getArmatureName());
    const ArmatureMovementData* m = d ? d->findMovement(movement_) : nullptr;
    if (!m) return;
    // Seconds become frames: 0.1 s at 60 frames per second and speed 0.5 advances 3 frames. Zero,
    // negative and non-finite steps are dropped below, so playback never runs backwards.
    float advance = dt * d->frameRate * speed_;
    if (!std::isfinite(advance) || advance <= 0.f) return;
    // A copy, since a callback that starts another movement overwrites the member while this name
    // is still in use.
    std::string movement = movement_;
    const unsigned changes = changes_;
    float from = position_;
    float to = from + advance;
    // A callback that played, stopped or moved the playback ends this step.
    auto same = [&] { return changes_ == changes; };
    // A copy: callbacks may drop the armature data.
    const std::vector<std::pair<int, std::string>> events = m->frameEvents;
    // Reports the events crossed between two positions and returns false once a callback has
    // changed the playback; the caller must then return without writing the position.
    auto frameEvents = [&](float a, float b, int offset) {
        for (const auto& [frame, ev] : events) {
            float f = static_cast<float>(frame);
            // The start is excluded and the end included, so neighbouring steps report an event
            // once: a step from 2 to 5 reports frames 3, 4 and 5, not 2. Frame 0 has no position
            // before it, so it is reported by the step that leaves 0.
            bool crossed = frame == 0 ? (f >= a && f < b) : (f > a && f <= b);
            if (!crossed || !onFrame_) continue;
            auto cb = onFrame_;
            cb(nullptr, ev, frame, frame + offset);
            if (!same()) return false;
        }
        return true;
    };
    // A movement without length finishes on its first step. If it loops, it reports a completed
    // loop on every step instead, and this branch keeps the zero length out of the division below.
    if (frames_ <= 0) {
        complete_ = !loop_;
        if (onMovement_) {
            auto cb = onMovement_;
            cb(owner_, loop_ ? MovementEventType::LoopComplete : MovementEventType::Complete, movement);
        }
        return;
    }
    float len = static_cast<float>(frames_);
    // A step spanning many loops reports only the last few of them.
    constexpr float kMaxLoops = 64.f;
    // Caps the callbacks per update but keeps the final position: with 10 frames and a target of
    // 1005, the target becomes 5 + 630 = 635, giving 63 completed loops and an end at 5.
    if (loop_ && to / len > kMaxLoops) to = std::fmod(to, len) + (kMaxLoops - 1.f) * len;
    if (!loop_) {
        if (!frameEvents(from, std::min(to, len), 0)) return;
        if (to >= len) {
            // The final state is set before the callback, so a play() made inside it is not
            // overwritten.
            position_ = len;
            complete_ = true;
            if (onMovement_) {
                auto cb = onMovement_;
                cb(owner_, MovementEventType::Complete, movement);
            }
        } else {
            position_ = to;
        }
        return;
    }
    // With 10 frames, a step from 8 to 23 reports the events up to 10, a completed loop, the
    // events from 0 to 10, another completed loop, then those from 0 to 3, and ends at 3.
    while (to >= len) {
        if (!frameEvents(from, len, 0)) return;
        to -= len;
        from = 0.f;
        position_ = to;
        if (onMovement_) {
            auto cb = onMovement_;
            cb(owner_, MovementEventType::LoopComplete, movement);
            if (!same()) return;
        }
    }
    if (!frameEvents(from, to, 0)) return;
    position_ = to;
}

// --- bones ---

Bone* Bone::create(const std::string& name) {
    auto* b = createObject<Bone>();
    b->setName(name);
    return b;
}

// An index outside the list, including -1, appends; an index inside it replaces that display.
void Bone::addDisplay(const std::string& display, int index) {
    if (index < 0 || index >= static_cast<int>(displays_.size()))
        displays_.push_back(display);
    else
        displays_[index] = display;
}

// With three displays, 2 selects the last one, 3 is ignored and the current display stays.
void Bone::changeDisplayWithIndex(int index) {
    // -1 hides the display, as the armature files do.
    displayIndex_ = index < static_cast<int>(displays_.size()) ? index : displayIndex_;
}

// The first match wins when names repeat; with no match the current display stays.
bool Bone::changeDisplayWithName(const std::string& display) {
    for (size_t i = 0; i < displays_.size(); ++i) {
        if (displays_[i] == display) {
            displayIndex_ = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

std::string Bone::getDisplayName() const {
    // The upper bound matters too: a bone without displays still has index 0.
    if (displayIndex_ < 0 || displayIndex_ >= static_cast<int>(displays_.size())) return std::string();
    return displays_[displayIndex_];
}

// --- armature ---

Armature* Armature::create(const std::string& name) { return create(name, false); }

Armature* Armature::create(const std::string& name, bool skinRenderMode) {
    const ArmatureData* d = ArmatureDataManager::getInstance().getArmatureData(name);
    if (!d) {
        log("Armature: no armature data '%s'", name.c_str());
        return nullptr;
    }
    auto* a = createObject<Armature>();
    a->armatureName_ = name;
    a->skinRenderMode_ = skinRenderMode;
    a->setName(name);
    a->setContentSize(d->size);
    a->setAnchorPoint(d->anchor);
    int z = 0;
    // Bones become direct children of the armature whatever their parent, which is kept only as a
    // name. Rising z follows file order, and the display lists are copied, so they outlive the
    // data.
    for (const auto& bd : d->bones) {
        Bone* b = Bone::create(bd.name);
        b->parentBone_ = bd.parent;
        b->displays_ = bd.displays;
        a->addChild(b, z++);
    }
    a->scheduleUpdate();
    return a;
}

Bone* Armature::getBone(const std::string& name) const {
    // Other nodes may be children too, hence the cast; only direct children are searched, and the
    // first bone with the name wins.
    for (Node* c : getChildren())
        if (auto* b = dynamic_cast<Bone*>(c); b && b->getName() == name) return b;
    return nullptr;
}

std::vector<Bone*> Armature::getBones() const {
    std::vector<Bone*> out;
    for (Node* c : getChildren())
        if (auto* b = dynamic_cast<Bone*>(c)) out.push_back(b);
    return out;
}

void Armature::setAddColor(const Color4B& c) {
    // Kept here as well so that getAddColor() works without bones. The other setters write only to
    // the bones, and a bone added later receives none of these values.
    addColor_ = c;
    for (Bone* b : getBones()) b->addColor = c;
}
void Armature::setChangeColor(float f) {
    for (Bone* b : getBones()) b->changeColor = f;
}
void Armature::setBaseColor(float r, float g, float bl) {
    for (Bone* b : getBones()) {
        b->baseColor[0] = r;
        b->baseColor[1] = g;
        b->baseColor[2] = bl;
    }
}
void Armature::setRange(float r) {
    for (Bone* b : getBones()) b->range = r;
}
void Armature::setChangeColor2(float f) {
    for (Bone* b : getBones()) b->changeColor2 = f;
}
void Armature::setBaseColor2(float r, float g, float bl) {
    for (Bone* b : getBones()) {
        b->baseColor2[0] = r;
        b->baseColor2[1] = g;
        b->baseColor2[2] = bl;
    }
}
void Armature::setRange2(float r) {
    for (Bone* b : getBones()) b->range2 = r;
}

void Armature::SetUpdateScale(float s) { g_updateScale = s; }
float Armature::GetUpdateScale() { return g_updateScale; }

void Armature::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void Armature::update(float dt) {
    retain();  // a movement callback may remove this armature
    animation_.update(dt * g_updateScale);
    release();
}

// Issues one command for the whole armature, since bones draw nothing themselves. Its text joins
// movement and frame, such as "walk@12".
void Armature::draw(Renderer& renderer, const AffineTransform& transform) {
    Size s = getContentSize();
    renderer.addCommand(
        getKind(), getName(), transform.applyToRect(Rect(0, 0, s.width, s.height)),
        animation_.getCurrentMovementID() + "@" + std::to_string(animation_.getCurrentFrameIndex()));
}

void Armature::describe(std::string& line) const {
    line += " [" + armatureName_ + " " + animation_.getCurrentMovementID() + "]";
}

}  // namespace engine
