/*
 * Turns file paths into a small node tree and keeps pointers to the sprites or armatures inside
 * it, so that later calls can change pose, tilt or colour without rebuilding. initNode fills a
 * holder through CreateArmatrueNode, which picks a builder by file extension; the pose table in
 * clipsOf feeds the 3D and armature builders as well as resetPlayAction. The main path alone sets
 * the 3D mode, and that flag then steers resets, the demon colouring and the depth commands around
 * drawing. Calls that act on parts belong after initNode and skip a part whose pointer is null.
 */
#include "battle/ui/ModelNode.h"

#include "battle/view/AnimationDataMgr.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/media/Armature.h"
#include "engine/media/Skeleton.h"
#include "engine/render/GraphicsCalls.h"

namespace {

constexpr const char* kStand = "stand_0";
constexpr engine::Vec3 kTilt{36.f, 0.f, 0.f};

bool isModelPath(const std::string& path) {
    return path.find(".c3t") != std::string::npos || path.find(".c3b") != std::string::npos;
}

// Armature parts past the base body: capes, effects, mounts.
constexpr const char* kExtraLayers[] = {"Layer3", "Layer4", "Layer6", "Layer7"};

}  // namespace

// The clips follow the field order of StyleClips: model and armature at creation, then model and
// armature on reset. They can differ: kStyleDance gives "stand_0" at creation and "dance_0" on
// reset, so a part built with it stands until resetPlayAction is called. kStyleSideStand keeps a
// model on "stand_0" turned by 90 degrees, while an armature, which gets no rotation, switches to
// "stand_2".
ModelNode::StyleClips ModelNode::clipsOf(ActionStyle style) {
    const engine::Vec3 front{0.f, 0.f, 0.f};
    switch (style) {
    case kStyleBack:
    case kStyleBack1:
    case kStyleBack2: return {{0.f, 180.f, 0.f}, kStand, kStand, kStand, kStand};
    case kStyleLeft:
    case kStyleLeft1:
    case kStyleLeft2: return {{0.f, -90.f, 0.f}, kStand, kStand, kStand, kStand};
    case kStyleSideStand: return {{0.f, 90.f, 0.f}, kStand, "stand_2", kStand, "stand_2"};
    case kStyleSideWalk: return {{0.f, 90.f, 0.f}, "walk_2", "walk_2", "walk_2", "walk_2"};
    case kStyleSideAttack: return {{0.f, 90.f, 0.f}, "attack1_2", "attack1_2", "attack1_2", "attack1_2"};
    case kStyleDance: return {front, kStand, kStand, "dance_0", "dance_0"};
    case kStyleSuccess: return {front, kStand, kStand, "success_06", "success_06"};
    case kStyleFail: return {front, kStand, kStand, "fail_06", "fail_06"};
    case kStyleShow: return {front, "stand1_06", "stand1_06", "stand1_06", "stand1_06"};
    // The front styles land here, as does a value without a case, such as 3 or 7.
    default: return {front, kStand, kStand, kStand, kStand};
    }
}

ModelNode* ModelNode::create() { return engine::createObject<ModelNode>(); }

bool ModelNode::initNode(const std::string& mainPath, const std::string& secondPath, const std::string& rightWeapon,
                         const std::string& leftWeapon, float scale, bool showExtraLayers, ActionStyle mainStyle,
                         ActionStyle secondStyle, bool loop, bool noCulling) {
    engine::Node* holder = engine::Node::create();
    addChild(holder);
    // Set before anything is loaded, so the mode depends on the path and not on whether the model
    // could be created.
    if (isModelPath(mainPath)) {
        m_3dMode = true;
        holder->setPositionY(kModelHolderY);
    }
    if (engine::Node* part = CreateArmatrueNode(secondPath, std::string(), std::string(), scale, showExtraLayers,
                                                false, secondStyle, loop, noCulling))
        holder->addChild(part);
    if (engine::Node* part = CreateArmatrueNode(mainPath, rightWeapon, leftWeapon, scale, showExtraLayers, true,
                                                mainStyle, loop, noCulling))
        holder->addChild(part);
    return true;
}

// The extension runs from the last dot and is compared exactly: "a.b.c3t" counts as ".c3t", and a
// path without a dot yields null. The scale lands on the part's root, on top of what the builder
// set, so with scale 2 a 3D model ends at 2 * 0.15 = 0.3.
engine::Node* ModelNode::CreateArmatrueNode(const std::string& path, const std::string& firstWeapon,
                                            const std::string& secondWeapon, float scale, bool showExtraLayers,
                                            bool mainPart, ActionStyle style, bool loop, bool noCulling) {
    if (path.empty()) return nullptr;
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos) return nullptr;
    const std::string ext = path.substr(dot);
    engine::Node* root = nullptr;
    if (ext == ".json") root = createSpinePart(path);
    else if (ext == ".c3t" || ext == ".c3b")
        root = createModelPart(path, firstWeapon, secondWeapon, mainPart, style, loop, noCulling);
    else root = createArmaturePart(path, showExtraLayers, mainPart, style, loop);
    if (root != nullptr) root->setScale(scale);
    return root;
}

// Both files share a base name: "pet/cat.json" also needs "pet/cat.atlas". The skeleton takes no
// style and loops the stand clip; no member keeps it, so resetPlayAction and setDemon do not reach
// it.
engine::Node* ModelNode::createSpinePart(const std::string& path) {
    auto& files = engine::FileUtils::getInstance();
    const std::string base = path.substr(0, path.rfind('.'));
    auto* skeleton = engine::SkeletonAnimation::createWithJsonFile(files.fullPathForFilename(base + ".json"),
                                                                   files.fullPathForFilename(base + ".atlas"), 1.f);
    if (skeleton == nullptr) return nullptr;
    skeleton->setPosition(0.f, 0.f);
    skeleton->setAnimation(0, kStand, true);
    // A zero step applies the clip's first pose at once, without advancing time.
    skeleton->update(0.f);
    engine::Node* root = engine::Node::create();
    root->addChild(skeleton);
    return root;
}

// Nests root, tilt and model so that each level has its own transform: the root takes the caller's
// scale, the tilt the viewing angle, the model its facing and kModelScale. setModelRotation and
// getModelRotation find the tilt as the sprite's parent, so a node put between the two would break
// both.
engine::Node* ModelNode::createModelPart(const std::string& path, const std::string& firstWeapon,
                                         const std::string& secondWeapon, bool mainPart, ActionStyle style,
                                         bool loop, bool noCulling) {
    engine::Sprite3D* model = engine::Sprite3D::create(path);
    if (model == nullptr) return nullptr;
    // The path doubles as the node's name; resetPlayAction reads it back to tell the animation
    // manager which file's clips to play.
    model->setName(path);
    model->setPosition3D(engine::Vec3());
    if (!noCulling) {
        model->setCullFaceEnabled(true);
        model->setCullFace(engine::Sprite3D::CullFace::Front);
    }
    const StyleClips clips = clipsOf(style);
    model->setRotation3D(clips.facing);
    model->setScale(kModelScale);
    model->initColorEffectGLProgram();
    AnimationDataMgr* anims = AnimationDataMgr::getInstance();
    anims->addFrameInfo(path);
    attachWeapon(model, firstWeapon, "Weapon_R", noCulling);
    attachWeapon(model, secondWeapon, "Weapon_L", noCulling);
    (mainPart ? m_sprite0 : m_sprite1) = model;

    engine::Sprite3D* tilt = engine::Sprite3D::create();
    tilt->setPosition3D(engine::Vec3());
    tilt->setRotation3D(kTilt);
    tilt->setScale(1.f);
    tilt->addChild(model);
    engine::Node* root = engine::Node::create();
    root->addChild(tilt);
    anims->playModelAnimation(model, path, clips.createModel, std::string(), false, loop);
    return root;
}

// The weapon becomes a child of the model's attach node and so moves with it. An empty path, a
// failed load or a missing attach node leaves the model without that weapon but does not fail the
// part.
void ModelNode::attachWeapon(engine::Sprite3D* model, const std::string& path, const char* attachPoint,
                             bool noCulling) {
    if (path.empty()) return;
    engine::Sprite3D* weapon = engine::Sprite3D::create(path);
    if (weapon == nullptr) return;
    weapon->setName(path);
    AnimationDataMgr::getInstance()->addFrameInfo(path);
    if (!noCulling) {
        weapon->setCullFaceEnabled(true);
        weapon->setCullFace(engine::Sprite3D::CullFace::Front);
    }
    engine::AttachNode* point = model->getAttachNode(attachPoint);
    if (point == nullptr) {
        engine::log("ModelNode: %s has no %s, weapon %s dropped", model->getName().c_str(), attachPoint, path.c_str());
        return;
    }
    weapon->setPosition3D(engine::Vec3());
    weapon->setRotation3D(engine::Vec3(0.f, 90.f, 0.f));
    weapon->setScale(1.f);
    point->addChild(weapon);
    AnimationDataMgr::getInstance()->playModelAnimation(weapon, path, kStand, std::string(), true, false);
}

// The armature's name is the file name without folder and extension: in "hero/knight.xml" the
// slash is at 4 and the dot at 11, so 6 characters from 5 give "knight". A path without a folder,
// or whose last dot lies in a folder name, yields null. The style's facing is not applied to
// armatures.
engine::Node* ModelNode::createArmaturePart(const std::string& path, bool showExtraLayers, bool mainPart,
                                            ActionStyle style, bool loop) {
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash > dot) return nullptr;
    const std::string name = path.substr(slash + 1, dot - slash - 1);
    auto& data = engine::ArmatureDataManager::getInstance();
    // The bare name is the key, so a file whose data is already registered is not read again.
    if (data.getArmatureData(name) == nullptr)
        data.addArmatureFileInfo(engine::FileUtils::getInstance().fullPathForFilename(path));
    engine::Armature* armature = engine::Armature::create(name, true);
    if (armature == nullptr) return nullptr;
    engine::Node* root = engine::Node::create();
    root->addChild(armature);
    // The -1 leaves the blend time to the movement's own data; the last argument is 1 to loop and
    // 0 to play once.
    armature->getAnimation()->play(clipsOf(style).createArmature, -1, loop ? 1 : 0);
    if (!showExtraLayers)
        for (const char* layer : kExtraLayers)
            if (engine::Bone* bone = armature->getBone(layer)) bone->setVisible(false);
    (mainPart ? m_armature0 : m_armature1) = armature;
    return root;
}

// Only the clip changes: the facing was fixed at creation, so a reset to kStyleLeft does not turn
// the part. In 3D mode the style is recorded even when the part has no sprite.
void ModelNode::resetPlayAction(bool mainPart, ActionStyle style, bool loop) {
    const StyleClips clips = clipsOf(style);
    if (m_3dMode) {
        (mainPart ? m_style0 : m_style1) = style;
        if (engine::Sprite3D* sprite = getSprite(mainPart))
            AnimationDataMgr::getInstance()->playModelAnimation(sprite, sprite->getName(), clips.resetModel,
                                                                std::string(), false, loop);
        return;
    }
    if (engine::Armature* armature = getArmature(mainPart))
        armature->getAnimation()->play(clips.resetArmature, -1, loop ? 1 : 0);
}

// The rotation replaces the tilt instead of adding to it: a new part has (36, 0, 0), and passing
// (0, 30, 0) drops the 36 degrees. The model's own facing, one level below, stays.
void ModelNode::setModelRotation(const engine::Vec3& rotation) {
    if (m_sprite0 == nullptr || m_sprite1 == nullptr) return;
    for (engine::Sprite3D* sprite : {m_sprite0, m_sprite1})
        if (auto* tilt = dynamic_cast<engine::Node3D*>(sprite->getParent())) tilt->setRotation3D(rotation);
}

// Body type 0 is the main part and 1 the second. Another value, or a part without a 3D sprite,
// gives a zero rotation, the same answer as a tilt set to zero.
engine::Vec3 ModelNode::getModelRotation(int bodyType) const {
    const engine::Sprite3D* sprite = bodyType == 0 ? m_sprite0 : bodyType == 1 ? m_sprite1 : nullptr;
    const auto* tilt = sprite != nullptr ? dynamic_cast<const engine::Node3D*>(sprite->getParent()) : nullptr;
    return tilt != nullptr ? tilt->getRotation3D() : engine::Vec3();
}

// As a child of the second part's sprite the pet inherits its facing, tilt and scale: an x of 10
// shifts it by 10 * 0.15 = 1.5 before the outer scale. Each successful call adds another pet, and
// no pointer to it is kept here.
void ModelNode::addPetModelInNode(const std::string& path, const std::string& clip, float x, float y, float z,
                                  float scale) {
    if (path.empty() || m_sprite1 == nullptr) return;
    engine::Sprite3D* pet = engine::Sprite3D::create(path);
    if (pet == nullptr) return;
    pet->setName(path);
    AnimationDataMgr::getInstance()->addFrameInfo(path);
    pet->setRotation3D(engine::Vec3());
    pet->setPosition3D(engine::Vec3(x, y, z));
    pet->setScale(scale);
    m_sprite1->addChild(pet);
    AnimationDataMgr::getInstance()->playModelAnimation(pet, path, clip, std::string(), false, true);
}

// Colours the parts present at the time of the call, so it has to follow initNode. An armature is
// coloured bone by bone.
void ModelNode::setDemon() {
    if (m_3dMode) {
        for (engine::Sprite3D* sprite : {m_sprite0, m_sprite1})
            if (sprite != nullptr) sprite->setBossColor(engine::Color4B(255, 0, 0, 1));
        return;
    }
    for (engine::Armature* armature : {m_armature0, m_armature1}) {
        if (armature == nullptr) continue;
        for (engine::Bone* bone : armature->getBones()) {
            bone->colorMode = 2;
            bone->changeColor = 1.f;
            bone->baseColor[0] = bone->baseColor[1] = bone->baseColor[2] = 0.f;
            bone->baseColor2[0] = 128.f;
            bone->baseColor2[1] = 0.f;
            bone->baseColor2[2] = 255.f;
        }
    }
}

// The commands are only queued here and run when the renderer draws, which is why they are members
// and not locals. Both use the node's own global z order, so that they bracket the children's
// drawing; switching the test off again keeps later flat drawing from being depth-tested.
void ModelNode::visit(engine::Renderer& renderer, const engine::AffineTransform& parentTransform) {
    if (!m_3dMode) {
        Node::visit(renderer, parentTransform);
        return;
    }
    m_depthOn.init(getGlobalZOrder(), "ModelNode.depthOn");
    m_depthOn.func = [] {
        // Depth writes must be on before the clear, since a masked depth buffer is not cleared.
        // Clearing depth alone to 1, the farthest value, keeps the colours already drawn and lets
        // the model cover them.
        engine::gl::depthMask(true);
        engine::gl::clearDepth(1.f);
        engine::gl::clear(false, true);
        engine::gl::depthFunc(engine::gl::DepthFunc::LessEqual);
        engine::gl::enableDepthTest(true);
    };
    m_depthOn.addTo(renderer);
    Node::visit(renderer, parentTransform);
    m_depthOff.init(getGlobalZOrder(), "ModelNode.depthOff");
    m_depthOff.func = [] { engine::gl::enableDepthTest(false); };
    m_depthOff.addTo(renderer);
}
