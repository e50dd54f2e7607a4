/*
 * Builds and drives the picture of one map unit in the editor, from config records or from a
 * single image path. Creation resolves up to two body and two hand resources, and each body passes
 * through CreateArmatrueNode, which picks a loader by file extension and records most results in
 * m_parts, the table that opacity, colour and reset work through. The bodies hang under an inner
 * node inside a holder, so turning or scaling the holder leaves the view's own map position alone.
 * The synchronous path builds at once, while the asynchronous one finishes in callbacks for 3D
 * models and in update() for armatures. It needs the paths and nodes from creation and the key
 * from initEntity first.
 */
#include "workshop/ui/MapEditorViewEntity.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "battle/view/AnimationDataMgr.h"
#include "config/TableConfigs.h"
#include "config/hero/EntityRecords.h"
#include "config/mapeditor/MapEditorRecords.h"
#include "config/resource/ResourceRecords.h"
#include "engine/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/media/Armature.h"
#include "engine/media/Particles.h"
#include "engine/media/Skeleton.h"
#include "engine/media/Sprite.h"
#include "engine/media/Sprite3D.h"
#include "engine/media/SpriteFrame.h"
#include "events/LogicEventArgs.h"
#include "events/LogicEventSystem.h"
#include "ui/scene/CommonScene.h"
#include "ui/scene/SceneManager.h"
#include "workshop/model/MapEditorMgr.h"
#include "workshop/model/WorkshopMgr.h"
#include "workshop/ui/MapEditorLayer.h"
#include "workshop/ui/WorkshopEditorScene.h"

using zeph::xconf::TableConfigs;

namespace {

// Neutral values for colourParts and resetData: adding black changes nothing, and tinting with
// white leaves the picture's own colours.
constexpr engine::Color4B kBlack{0, 0, 0, 255};
constexpr engine::Color3B kWhite{255, 255, 255};

// Returns the last extension in lower case with its dot, so "hero/wolf.ExportJson" gives
// ".exportjson". A path without a dot gives an empty string, which matches none of the loaders.
std::string lowerExtension(const std::string& path) {
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos) return {};
    std::string ext = path.substr(dot);
    // The cast to unsigned char matters because tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes in a path.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

// Looks the map view up afresh at each call, so no pointer to it outlives the scene. Null when the
// workshop scene is not the editor scene or its map view is of another class.
MapEditorLayer* editorMapView() {
    auto* scene = dynamic_cast<WorkshopEditorScene*>(SceneManager::Instance()->getCreativeWorkshopScene());
    return scene != nullptr ? dynamic_cast<MapEditorLayer*>(scene->mapView()) : nullptr;
}

// The view that asked for a load, when it still shows the unit it asked for: found by the
// whole key and the same object, so a view recycled for another unit meanwhile gets nothing.
MapEditorViewEntity* askerOf(uint64_t key, const MapEditorViewEntity* asker) {
    MapEditorLayer* view = editorMapView();
    MapEditorViewEntity* found = view != nullptr ? view->getViewEntityByKey(key) : nullptr;
    if (found == nullptr || found != asker || found->m_uKey != key) return nullptr;
    return found;
}

}  // namespace

const std::string MapEditorViewEntity::BUILDING_PREVIEW_RES_PATH = "map/tile_build.png";
const std::string MapEditorViewEntity::COMBINED_AREA_RES_PATH = "map/tile_build.png";
engine::Size MapEditorViewEntity::s_fullScreenSize;
engine::Size MapEditorViewEntity::s_halfScreenSize;

// Has to run before checkInRenderRect gives useful answers, and again when the window size
// changes, because the sizes are static and shared by all views.
void MapEditorViewEntity::resetScreenSize() {
    const engine::Size win = engine::Director::getInstance().getWinSize();
    s_fullScreenSize = engine::Size(win.width + kScreenMargin, win.height + kScreenMargin);
    s_halfScreenSize = engine::Size(win.width * 0.5f, win.height * 0.5f);
}

MapEditorViewEntity* MapEditorViewEntity::create() { return engine::createObject<MapEditorViewEntity>(); }

MapEditorViewEntity::MapEditorViewEntity() { resetData(); }

MapEditorViewEntity::~MapEditorViewEntity() = default;

// Takes the file name between the last slash and the last dot: "hero/wolf.ExportJson" has them at
// 4 and 9, which gives "wolf". A path without a slash, or whose last dot lies in a folder name,
// gives an empty string.
std::string MapEditorViewEntity::armatureNameOf(const std::string& path) {
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind('/');
    if (dot == std::string::npos || slash == std::string::npos || slash > dot) return {};
    return path.substr(slash + 1, dot - slash - 1);
}

// The holder takes rotation, scale and actions; the inner node carries the bodies and can be
// hidden while they load. Calling it again keeps the existing pair.
void MapEditorViewEntity::makeHolder() {
    if (m_pHolder != nullptr) return;
    m_pHolder = engine::Node::create();
    addChild(m_pHolder);
    m_pInner = engine::Node::create();
    m_pHolder->addChild(m_pInner);
}

// Resolves the editor entry, then the battle entity it names and its appearance. Any of the three
// missing returns false before a field is touched.
bool MapEditorViewEntity::createEntity(int entityConfigId) {
    const auto* entry = TableConfigs::get<config::mapeditor::MapEditorEntityConfig>(entityConfigId);
    if (entry == nullptr) return false;
    const auto* battle = TableConfigs::get<config::hero::EntityConfig>(entry->EntityId);
    const auto* res = entry->Appearance;
    if (battle == nullptr || res == nullptr) return false;
    m_iPoolKey = battle->ConfigId;
    m_iEntityType = entry->EntityType;
    // The fields from here to the scale are read by the loaders, so they must be set before
    // createBodyNodeSync runs.
    m_i3DTilt = res->ModelRotationX;
    m_bArmatureSkinMode = res->ArmatureRenderMode;
    m_resPath = {res->BodyPath, res->SecondBodyPath, res->RightHandResource, res->LeftHandResource};
    m_b3DBody = m_resPath[0].find(".c3t") != std::string::npos || m_resPath[0].find(".c3b") != std::string::npos;
    makeHolder();
    // This is the battle record's type, not the editor entry's type kept in m_iEntityType. It
    // decides which table holds the scale, a percentage: a BodyScale of 150 becomes 1.5. Other
    // kinds, or a missing record, leave m_fScale as it was.
    const int kind = battle->EntityType;
    if (kind == 1 || kind == 128) {
        if (const auto* hero = TableConfigs::get<config::hero::HeroConfig>(battle->ConfigId))
            m_fScale = static_cast<float>(hero->BodyScale) / 100.f;
    } else if (kind == 2 || kind == 4 || kind == 8 || kind == 16) {
        if (const auto* item = TableConfigs::get<config::hero::ItemConfig>(battle->ConfigId)) {
            // The collision shape becomes the box mode, which checkBodyBox reads to decide whether
            // the scale applies to the render box.
            if (item->Collision) m_iBoxMode = item->Collision->Shape;
            m_fScale = static_cast<float>(item->BodyScale) / 100.f;
        }
    }
    createBodyNodeSync();
    // Weapons come after the body because setWeaponNode hangs them on a bone of the model in
    // m_parts[kModel].
    if (m_b3DBody) createWeaponNodeSync();
    m_iDrawLayer = battle->Layer;
    m_iLogicLayer = entry->Layer;
    return true;
}

// Shows one resource without any config record, in the first body slot, with fixed logic and draw
// layers for markers.
bool MapEditorViewEntity::createTmpEntity(const std::string& path) {
    m_resPath[0] = path;
    makeHolder();
    createBodyNodeSync();
    m_iLogicLayer = kMarkerLogicLayer;
    m_iDrawLayer = kTopDrawLayer;
    return true;
}

// Gives the view its unit: key, position and opacity. resetData comes first because it sets the
// parts back to full opacity and would undo the translucent value of 100. Loads started later copy
// m_uKey, so they must follow this call.
void MapEditorViewEntity::initEntity(uint64_t key, const engine::Vec2& pos, bool translucent) {
    resetData();
    m_uKey = key;
    setPosition(pos);
    setOpacity(translucent ? 100 : 255);
    setVisible(true);
    // A unit placed over this one names the place whose opacity changes. A pooled view is set
    // up again for each unit it shows.
    m_notices.close();
    m_notices.onEvent(&LogicEventSystem::EntityChangeOpacity, [this](const LogicEventArgs& a) { onOpacityChanged(a); });
}

// Armature loading hands this view to the shared manager step by step, so a view dropped in the
// middle of a load clears that work before it goes.
void MapEditorViewEntity::deInit() {
    if (m_bLoading) engine::ArmatureDataManager::getInstance().ClearDecorativeDisplay();
    m_notices.close();
}

// Returns a used view to neutral colour, opacity and scale without removing its bodies, so a
// pooled view can show another unit without loading again. It also runs from the constructor,
// hence the null checks on the holder and on each part.
void MapEditorViewEntity::resetData() {
    for (int s = 0; s < 2; ++s) {
        if (auto* a = dynamic_cast<engine::Armature*>(m_parts[static_cast<size_t>(kArmature + s)])) {
            a->setAddColor(kBlack);
            a->setOpacity(255);
        }
        if (auto* sk = m_parts[static_cast<size_t>(kSkeleton + s)]) sk->setOpacity(255);
        if (auto* p = m_parts[static_cast<size_t>(kParticle + s)]) p->setVisible(true);
        if (auto* f = m_parts[static_cast<size_t>(kFourth + s)]) f->setOpacity(255);
        if (auto* m = dynamic_cast<engine::Sprite3D*>(m_parts[static_cast<size_t>(kModel + s)])) {
            m->setAddColor(kBlack);
            m->setBossColor(kBlack);
            m->setOpacity(255);
        }
        for (int k : {kArmature, kSkeleton, kParticle, kFourth, kModel})
            if (auto* n = m_parts[static_cast<size_t>(k + s)]) n->resetRenderedRecord();
    }
    resetRenderedRecord();
    if (m_pHolder != nullptr) {
        // Actions stop before the scale is reset; one still running could change the scale again
        // on the next frame.
        m_pHolder->stopAllActions();
        m_pHolder->setScale(1.f);
        m_pHolder->resetRenderedRecord();
    }
}

void MapEditorViewEntity::update(float dt) {
    if (m_bFloating) {
        // Moves between the rest height and m_fTop. A step that overshoots is clamped to the end
        // it passed and the speed changes sign, so even a long frame cannot carry the unit out of
        // that range.
        float y = getPositionY() + m_fFloatSpeed * dt;
        if (y > m_fTop) {
            m_fFloatSpeed = -m_fFloatSpeed;
            y = m_fTop;
        } else if (y < m_restPos.y) {
            m_fFloatSpeed = -m_fFloatSpeed;
            y = m_restPos.y;
        }
        setPosition(getPositionX(), y);
    }
    // Armature loading advances only here, so a view that is not updated never finishes an
    // asynchronous armature body.
    if (m_bLoading) updateCreateArmature(dt);
}

void MapEditorViewEntity::startFloatAnim() {
    m_bFloating = true;
    m_fFloatSpeed = kFloatSpeed;
    m_restPos = getPosition();
    m_fTop = m_restPos.y + kFloatHeight;
    m_fRememberedOpacity = static_cast<float>(getOpacity());
    if (getOpacity() != 255) setOpacity(255);
}

// Puts the unit back at the position startFloatAnim stored, so it must be paired with that call;
// any move made while floating is lost.
void MapEditorViewEntity::stopFloatAnim() {
    m_bFloating = false;
    setPosition(m_restPos);
    if (m_fRememberedOpacity != 255.f) setOpacity(static_cast<uint8_t>(m_fRememberedOpacity));
}

// Applies the value to each part directly. Particle systems are shown or hidden instead: 100 keeps
// them visible, 1 or 0 hides them. The weapon slots are touched only when the first body is a 3D
// model.
void MapEditorViewEntity::setOpacity(uint8_t o) {
    for (int i : {1, 3, 7, 9, 0, 2, 6, 8})
        if (auto* p = m_parts[static_cast<size_t>(i)]) p->setOpacity(o);
    for (int i : {5, 4})
        if (auto* p = m_parts[static_cast<size_t>(i)]) p->setVisible(o > 1);
    if (m_parts[kModel] != nullptr)
        for (int i : {10, 11})
            if (auto* p = m_parts[static_cast<size_t>(i)]) p->setOpacity(o);
}

// The event names a map unit, not a view, so each subscribed view converts its own position to
// unit coordinates and compares. The small tolerance absorbs float error from that conversion.
bool MapEditorViewEntity::onOpacityChanged(const LogicEventArgs& args) {
    const auto* a = dynamic_cast<const EntityChangeOpacityEventArgs*>(&args);
    MapEditorMgr* model = WorkshopMgr::Instance().m_pMapEditorMgr;
    if (a == nullptr || model == nullptr) return false;
    const engine::Vec2 unit = model->WorldToUnitPosition(model->GetCurLevel(), getPositionX(), getPositionY());
    // The opacity is clamped before it is narrowed to eight bits: 300 becomes 255, where a bare
    // cast would wrap it to 44.
    if (std::fabs(unit.x - static_cast<float>(a->value1)) < 0.0001f &&
        std::fabs(unit.y - static_cast<float>(a->value2)) < 0.0001f)
        setOpacity(static_cast<uint8_t>(std::clamp(a->opacity, 0, 255)));
    return false;
}

// Tests the render box, placed at the unit's world position, against the screen. The box holds min
// x, min y, max x and max y in that order, and a box that only touches an edge still counts as
// inside. A view without a parent or background is never inside.
bool MapEditorViewEntity::checkInRenderRect() const {
    if (m_pParentBackground == nullptr || getParent() == nullptr) return false;
    const engine::Vec2 p = getParent()->convertToWorldSpace(getPosition());
    return p.y + m_renderBox[3] >= 0.f && p.x + m_renderBox[2] >= 0.f && p.x + m_renderBox[0] <= s_fullScreenSize.width &&
           p.y + m_renderBox[1] <= s_fullScreenSize.height;
}

// Measures the part, then wraps it in a plain node. The body scale goes on the wrapper later, so
// the part keeps its own transform and the stored origin box stays unscaled.
engine::Node* MapEditorViewEntity::contain(engine::Node* part) {
    setOriginBodyBox(part->getBoundingBox());
    checkBodyBox();
    auto* container = engine::Node::create();
    container->addChild(part);
    return container;
}

// With byFile false, cpath is the name of an armature already loaded rather than a file, and no
// extension is looked at. A given model is used only by the 3D branch, in place of creating one
// from the path. An empty path or unknown extension gives null, which callers treat as no body.
engine::Node* MapEditorViewEntity::CreateArmatrueNode(const char* cpath, BodyType slot, bool byFile,
                                                      engine::Sprite3D* model) {
    if (cpath == nullptr || *cpath == '\0') return nullptr;
    const std::string path = cpath;
    if (!byFile) return loadExportJsonRes(path, slot, false);
    const std::string ext = lowerExtension(path);
    if (ext == ".json") return loadJsonRes(path, slot);
    if (ext == ".plist") return loadPlistRes(path, slot);
    if (ext == ".c3t" || ext == ".c3b") return load3DRes(path, slot, model);
    if (ext == ".png") return loadPNGRes(path, slot);
    if (ext == ".exportjson") return loadExportJsonRes(path, slot, true);
    return nullptr;
}

engine::Node* MapEditorViewEntity::loadExportJsonRes(const std::string& path, BodyType slot, bool byFile) {
    const std::string name = byFile ? armatureNameOf(path) : path;
    if (name.empty()) return nullptr;
    auto& armatures = engine::ArmatureDataManager::getInstance();
    // The file is read only when the manager does not know the armature yet, so further units with
    // the same look share its data.
    if (armatures.getArmatureData(name) == nullptr) armatures.addArmatureFileInfo(path);
    auto* a = engine::Armature::create(name, m_bArmatureSkinMode);
    if (a == nullptr) return nullptr;
    a->getAnimation()->play("stand_0", -1, 1);
    m_parts[static_cast<size_t>(kArmature + slot)] = a;
    return contain(a);
}

engine::Node* MapEditorViewEntity::loadJsonRes(const std::string& path, BodyType slot) {
    // The skeleton and its atlas must share folder and base name: "fx/tree.json" is loaded
    // together with "fx/tree.atlas".
    const std::string base = path.substr(0, path.rfind('.'));
    auto& files = engine::FileUtils::getInstance();
    auto* sk = engine::SkeletonAnimation::createWithJsonFile(files.fullPathForFilename(base + ".json"),
                                                             files.fullPathForFilename(base + ".atlas"), 1.f);
    if (sk == nullptr) return nullptr;
    sk->setPosition(0.f, 0.f);
    sk->setAnimation(0, "stand_0", true);
    // A zero-length update puts the skeleton in the first pose of its animation, so that contain
    // measures that pose.
    sk->update(0.f);
    m_parts[static_cast<size_t>(kSkeleton + slot)] = sk;
    return contain(sk);
}

engine::Node* MapEditorViewEntity::loadPlistRes(const std::string& path, BodyType slot) {
    auto* p = engine::ParticleSystem::create(path);
    if (p == nullptr) return nullptr;
    p->setPosition(0.f, 0.f);
    m_parts[static_cast<size_t>(kParticle + slot)] = p;
    return contain(p);
}

engine::Node* MapEditorViewEntity::load3DRes(const std::string& path, BodyType slot, engine::Sprite3D* model) {
    engine::Sprite3D* m = model != nullptr ? model : engine::Sprite3D::create(path);
    if (m == nullptr) return nullptr;
    // The path serves as the model's name, which is how playModelAnimation below finds the frame
    // info added for it.
    m->setName(path);
    m->setPosition3D(engine::Vec3(0, 0, 0));
    m->setRotation3D(engine::Vec3(0, 90, 0));
    m->setScale(kModelScale);
    if (m_iEntityType == 4) m->initColorEffectGLProgram();
    AnimationDataMgr::getInstance()->addFrameInfo(path);
    // The tilt sits on a parent node so that it applies after the model's own quarter turn;
    // putting both angles on one node would mix them.
    auto* tilt = engine::Node3D::create();
    tilt->setPosition3D(engine::Vec3(0, 0, 0));
    tilt->setRotation3D(engine::Vec3(static_cast<float>(m_i3DTilt), 0, 0));
    tilt->setScale(1.f);
    tilt->addChild(m);
    m_parts[static_cast<size_t>(kModel + slot)] = m;
    AnimationDataMgr::getInstance()->playModelAnimation(m, m->getName(), "stand_0", "", false, false);
    // The box is taken in the tilt node's space, so it includes the model's scale and turn but not
    // the tilt.
    setOriginBodyBox(m->getBoundingBox());
    checkBodyBox();
    auto* container = engine::Node::create();
    container->addChild(tilt);
    return container;
}

// The path is a key in the sprite frame cache, not a file to open: the sheet holding the frame
// must be loaded beforehand, otherwise there is no body.
engine::Node* MapEditorViewEntity::loadPNGRes(const std::string& path, BodyType) {
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance().getSpriteFrameByName(path);
    if (frame == nullptr) return nullptr;
    auto* sprite = engine::Sprite::createWithSpriteFrame(frame);
    if (sprite == nullptr) return nullptr;
    return contain(sprite);
}

// Grows the box to cover this part as well, so with two bodies it spans both. It never shrinks,
// not even in resetData.
void MapEditorViewEntity::setOriginBodyBox(const engine::Rect& r) {
    m_originBox[0] = std::min(m_originBox[0], r.getMinX());
    m_originBox[2] = std::max(m_originBox[2], r.getMaxX());
    m_originBox[1] = std::min(m_originBox[1], r.getMinY());
    m_originBox[3] = std::max(m_originBox[3], r.getMaxY());
}

// Starts from the origin box each time, so a call for the second body does not scale the first one
// twice. With a scale of 1.5 an edge at 80 moves to 120; in box mode 3 it stays at 80.
void MapEditorViewEntity::checkBodyBox() {
    const float s = m_iBoxMode == 3 ? 1.f : m_fScale;
    for (size_t i = 0; i < 4; ++i) m_renderBox[i] = m_originBox[i] * s;
}

// Records the body even when it is null, then scales it and hangs it under the inner node. The
// asynchronous paths end here.
void MapEditorViewEntity::setBodyNode(engine::Node* node, BodyType slot) {
    (slot == kBody1 ? m_pBodyNode1 : m_pBodyNode0) = node;
    if (node == nullptr) return;
    node->setScale(m_fScale);
    if (m_pInner != nullptr) m_pInner->addChild(node);
}

// Attaches a weapon to a bone of the first body: hand 0 goes to "Weapon_R", hand 1 to "Weapon_L".
// It needs that body in place as a 3D model with the bone; otherwise the weapon is not attached.
void MapEditorViewEntity::setWeaponNode(engine::Sprite3D* weapon, int slot, int hand) {
    auto* body = dynamic_cast<engine::Sprite3D*>(m_parts[kModel]);
    if (weapon == nullptr || slot != 0 || body == nullptr || hand < 0 || hand > 1) return;
    AnimationDataMgr::getInstance()->addFrameInfo(weapon->getName());
    engine::AttachNode* bone = body->getAttachNode(hand == 0 ? "Weapon_R" : "Weapon_L");
    if (bone == nullptr) return;
    weapon->setPosition3D(engine::Vec3(0, 0, 0));
    weapon->setRotation3D(engine::Vec3(0, 90, 0));
    weapon->setScale(1.f);
    bone->addChild(weapon);
    m_parts[static_cast<size_t>(kWeapon + hand)] = weapon;
    AnimationDataMgr::getInstance()->playModelAnimation(weapon, weapon->getName(), "stand_0", "", true, false);
}

void MapEditorViewEntity::createBodyNodeSync() {
    // The second body is added first, so the first one comes later among the siblings and is drawn
    // over it. updateCreateArmature keeps the same order.
    for (BodyType s : {kBody1, kBody0}) {
        engine::Node* body = CreateArmatrueNode(m_resPath[s].c_str(), s, true, nullptr);
        (s == kBody1 ? m_pBodyNode1 : m_pBodyNode0) = body;
        if (body == nullptr) continue;
        body->setScale(m_fScale);
        if (m_pInner != nullptr) m_pInner->addChild(body);
    }
    // Nothing is left to wait for, so update() must not enter the armature loading steps.
    m_pendingNames.clear();
    m_pendingFiles.clear();
    m_bLoading = false;
}

void MapEditorViewEntity::createWeaponNodeSync() {
    for (int hand : {0, 1}) {
        // Entries 2 and 3 of m_resPath are the right and left hand, matching hands 0 and 1 in
        // setWeaponNode.
        const std::string& path = m_resPath[static_cast<size_t>(2 + hand)];
        if (path.empty()) continue;
        engine::Sprite3D* weapon = engine::Sprite3D::create(path);
        if (weapon == nullptr) continue;
        weapon->setName(path);
        setWeaponNode(weapon, 0, hand);
    }
}

// 3D bodies finish in their own callbacks and leave m_bLoading alone. Armature files are only
// requested here; updateCreateArmature builds the nodes once the files are in.
void MapEditorViewEntity::createBodyNodeAsync() {
    if (m_b3DBody) {
        for (BodyType s : {kBody0, kBody1}) {
            const std::string& path = m_resPath[s];
            if (path.empty()) continue;
            VELoadInfo info;
            info.bodyType = s;
            loadModelAsync(path, info, [](MapEditorViewEntity* view, engine::Sprite3D* model, const VELoadInfo& rec) {
                const BodyType slot = rec.bodyType == 1 ? kBody1 : kBody0;
                view->setBodyNode(view->CreateArmatrueNode(rec.path.c_str(), slot, true, model), slot);
            });
        }
        return;
    }
    m_bLoading = true;
    m_pendingNames.clear();
    m_pendingFiles.clear();
    auto& armatures = engine::ArmatureDataManager::getInstance();
    for (int s : {0, 1}) {
        const std::string& path = m_resPath[static_cast<size_t>(s)];
        if (path.empty()) continue;
        const std::string name = armatureNameOf(path);
        if (!name.empty()) m_pendingNames.push_back(name);
        m_pendingFiles.push_back(path);
        // The callback captures nothing, so it stays valid if this view is freed first. The view
        // learns of progress by asking the manager each frame.
        armatures.addArmatureFileInfoAsync(path, [](float) { ArmatureLoaded(0.f, 0); });
    }
}

void MapEditorViewEntity::createWeaponNodeAsync() {
    for (int hand : {0, 1}) {
        const std::string& path = m_resPath[static_cast<size_t>(2 + hand)];
        if (path.empty()) continue;
        VELoadInfo info;
        info.weaponIndex = hand;
        loadModelAsync(path, info, [](MapEditorViewEntity* view, engine::Sprite3D* model, const VELoadInfo& rec) {
            model->setName(rec.path);
            view->setWeaponNode(model, rec.bodyType, rec.weaponIndex);
        });
    }
}

// The request carries the key by value and the view only as an address to compare. A view set up
// for key 7 and reused for key 9 before the model arrives fails the check in askerOf, and the
// model is dropped instead of appearing on the wrong unit.
void MapEditorViewEntity::loadModelAsync(const std::string& path, const VELoadInfo& slot, ModelReady ready) {
    VELoadInfo info = slot;
    info.path = path;
    info.unitKey = m_uKey;
    const uint64_t key = m_uKey;
    AnimationDataMgr::getInstance()->addSprite(
        path,
        [key, asker = this, ready](engine::Sprite3D* model, VELoadInfo* rec) {
            // Marked before the view is checked, so the record counts as done even when nobody is
            // left to take the model.
            rec->done = true;
            MapEditorViewEntity* view = askerOf(key, asker);
            if (view == nullptr || model == nullptr) return;
            ready(view, model, *rec);
        },
        info);
}

// One step of armature loading per frame: wait for the files, prepare displays, build one body,
// and on the frame after the last body finish. Each early return leaves the state unchanged, so
// the next frame tries again.
void MapEditorViewEntity::updateCreateArmature(float) {
    MapEditorMgr* model = WorkshopMgr::Instance().m_pMapEditorMgr;
    if (m_pendingNames.empty()) {
        m_bLoading = false;
        if (model != nullptr) {
            MapEditorMgr::LevelData* level = model->GetCurLevel();
            const engine::Vec2 unit = model->WorldToUnitPosition(level, getPositionX(), getPositionY());
            // Bodies built during the load were created after initEntity set the opacity, so a
            // translucent cell has to be applied to them again.
            if (model->IsTranslucent(level, static_cast<int>(unit.x), static_cast<int>(unit.y))) setOpacity(100);
        }
        return;
    }
    auto& armatures = engine::ArmatureDataManager::getInstance();
    for (const auto& f : m_pendingFiles)
        if (!armatures.isArmatureInfoLoaded(f)) return;
    bool prepared = false;
    // Display preparation is capped per frame to spread its cost; an armature that needs more
    // steps continues on the next frame.
    for (int i = 0; i < kDisplayStepsPerFrame && !prepared; ++i)
        prepared = armatures.AddDecorativeDisplayPerFrame(m_pendingNames.back(), this);
    if (!prepared) return;
    if (m_iLoadsDone < 2) {
        // Names are taken from the back. With two waiting, the last one is the second body; once
        // it is popped, one is left and goes to the first slot.
        const BodyType slot = m_pendingNames.size() >= 2 ? kBody1 : kBody0;
        setBodyNode(CreateArmatrueNode(m_pendingNames.back().c_str(), slot, false, nullptr), slot);
    }
    m_pendingNames.pop_back();
    ++m_iLoadsDone;
    if (m_pInner != nullptr) m_pInner->setVisible(m_pBodyNode0 != nullptr && m_pBodyNode1 != nullptr);
}

// With a loading layer present but hidden the answer is no. With the layer showing, or none at
// all, it is yes unless one of the two body files is already being loaded asynchronously.
bool MapEditorViewEntity::isLoadNow() const {
    if (auto* scene = dynamic_cast<CommonScene*>(SceneManager::Instance()->getCreativeWorkshopScene())) {
        if (engine::Node* loading = scene->getLoadingLayer()) {
            engine::log("this, isLoadNow:%p, %d\n", static_cast<const void*>(this), loading->isVisible() ? 1 : 0);
            if (!loading->isVisible()) return false;
        }
    }
    auto& armatures = engine::ArmatureDataManager::getInstance();
    for (int s : {0, 1})
        if (armatures.isLoadingArmatureInfoAsync(m_resPath[static_cast<size_t>(s)])) return false;
    return true;
}

// Armatures and 3D models take the additive colour; the other kinds have their colour replaced by
// the tint. Weapons lie outside the five body kinds, so they are handled separately below.
void MapEditorViewEntity::colourParts(const engine::Color4B& additive, const engine::Color3B& tint) {
    for (int s = 0; s < 2; ++s) {
        for (int k : {kArmature, kSkeleton, kParticle, kFourth, kModel}) {
            engine::Node* p = m_parts[static_cast<size_t>(k + s)];
            if (p == nullptr) continue;
            if (auto* a = dynamic_cast<engine::Armature*>(p)) a->setAddColor(additive);
            else if (auto* m = dynamic_cast<engine::Sprite3D*>(p)) m->setAddColor(additive);
            else p->setColor(tint);
        }
    }
    if (m_parts[kModel] != nullptr)
        for (int i : {10, 11})
            if (auto* w = dynamic_cast<engine::Sprite3D*>(m_parts[static_cast<size_t>(i)])) w->setAddColor(additive);
}

// The change type has no effect here. The tint drops the alpha of the colour, while the additive
// colour keeps it.
void MapEditorViewEntity::startChangeColor(ColorChangeType, const engine::Color4B& colour) {
    colourParts(colour, engine::Color3B{colour.r, colour.g, colour.b});
}

void MapEditorViewEntity::recoverColor() { colourParts(kBlack, kWhite); }

// Turns the holder only when the angle differs by at least one degree from the one it has. From
// 10, a request for 10.5 is ignored but 11 is applied; since the comparison is with the held
// angle, small steps in one direction still add up.
void MapEditorViewEntity::setAngle(float degrees) {
    if (m_pHolder != nullptr && std::fabs(m_pHolder->getRotation() - degrees) >= 1.f) m_pHolder->setRotation(degrees);
}
