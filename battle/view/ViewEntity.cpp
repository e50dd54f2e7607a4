/*
 * Builds and maintains the node tree that shows a battle object: a logic entity, a mushroom or a
 * link of a chain. The entity routes read the logic object and its resource row, set bodyPath,
 * call commonInit and then have CreateArmatrueNode turn each path into a display chosen by file
 * extension. Bodies hang under bodyRoot and bodyInner, and a hero's projected shadow under a
 * matching second pair. When a hero's files can't be loaded at once, displays come in later,
 * through a queue that updateCreateArmature drains or through model callbacks that look the view
 * up by key. Each new display widens localBounds, from which checkBodyBox derives the cullBounds.
 */
#include "battle/view/ViewEntity.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "battle/model/CCustomObject.h"
#include "battle/model/Entity.h"
#include "battle/view/AnimationDataMgr.h"
#include "battle/view/AnimationNames.h"
#include "battle/ui/BloodBar.h"
#include "battle/view/ViewEntityParts.h"
#include "battle/view/ViewLinks.h"
#include "battle/view/ViewSources.h"
#include "config/TableConfigs.h"
#include "config/hero/EntityRecords.h"
#include "config/resource/ResourceRecords.h"
#include "config/skill/FunctionRecords.h"
#include "data/text/TextConfigLoader.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/base/Log.h"
#include "engine/media/Armature.h"
#include "engine/media/Particles.h"
#include "engine/media/Skeleton.h"
#include "engine/media/Sprite.h"
#include "engine/media/Sprite3D.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "engine/ui/Controls.h"
#include "events/LogicEventArgs.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/LoadingLayer.h"
#include "ui/common/NodeHelpers.h"
#include "util/HelpFuncText.h"
#include "util/JsonValue.h"
#include "util/SaturatingCast.h"

float g_fPosFixDis = 200.0f;
bool g_bIsShadowEntity = false;
float g_fJumpGravity = -2000.0f;
float g_fHitEffectTime1 = 0.0f;
float g_fHitEffectTime2 = 0.15f;
float g_fHitEffectSkew = 20.0f;
float g_fHitEffectScale = 0.4f;
const config::skill::FunctionChangeColor* g_DefaultHurtChangeColorConfig = nullptr;

using engine::Vec2;
using view_entity_detail::look;
using view_entity_detail::viewByKey;
using zeph::xconf::TableConfigs;

namespace {

// Tint for the shadow copies of models, weapons and armatures, which turns the same animated art
// into a silhouette.
const engine::Color3B kBlack(0, 0, 0);

using viewnames::armatureNameOf;

// Returns the part from the last dot on, dot included: "a/b.c3b" gives ".c3b". A path without a
// dot gives an empty string, which CreateArmatrueNode treats as an armature.
std::string extensionOf(const std::string& path) {
    size_t dot = path.rfind('.');
    return dot == std::string::npos ? std::string() : path.substr(dot);
}

engine::Size winSize() { return engine::Director::getInstance().getWinSize(); }

}  // namespace

ViewEntity* ViewEntity::create() { return engine::createObject<ViewEntity>(); }

ViewEntity::ViewEntity() {
    opacity = 255;
    initData();
}

// Gives back the references the view holds itself, such as those retained on mushroomSprite and
// shadowRoot; bodyRoot is a child and goes with the node tree. deInit empties the same containers
// after deleting their records, so running it first does not lead to a double delete.
ViewEntity::~ViewEntity() {
    if (bloodBar) bloodBar->release();
    if (mushroomSprite) mushroomSprite->release();
    if (shadowRoot) shadowRoot->release();
    if (attachedModels)
        for (auto& [tag, info] : *attachedModels) delete info;
    for (auto* r : pendingGrayOutline) delete r;
    for (auto* a : sounds) delete a;
}

// Puts the state back to defaults, for a new view and for one reused by createItemWithLogicHero.
// Displays in the body slots are kept and only have their colour, opacity and visibility restored.
// It must run before a create function stores its own values, since it overwrites bodyScale,
// directionCount and others.
void ViewEntity::initData() {
    bodyScale = 1.f;
    layer = 0;
    minimapShowType = 0;
    handleDir = -1;
    std::fill(std::begin(cullBounds), std::end(cullBounds), 0.f);
    weightBase = 0;
    directionCount = 1;
    skinRenderMode = false;
    jumpActive = killerFlag = demonFlag = followPositioned = pendingArmature = false;
    pendingStep = 0;
    liftBody = true;
    is3D = false;
    liftHeight = 0.f;
    opacity = 255;
    // Balances the retain in createHeroWithLogicHero. shadowInner is a child that can die with its
    // parent, so both pointers are cleared together.
    if (shadowRoot) {
        shadowRoot->release();
        shadowRoot = nullptr;
        shadowInner = nullptr;
    }
    resetRenderedRecord();
    rectFrame_ = ~0ull;
    for (int b = 0; b < 2; ++b) {
        if (armature[b]) {
            armature[b]->setAddColor(engine::Color4B(0, 0, 0, 255));
            armature[b]->setOpacity(255);
        }
        if (skeleton[b]) skeleton[b]->setOpacity(255);
        if (particle[b]) particle[b]->setVisible(true);
        if (model[b]) {
            model[b]->setAddColor(engine::Color4B(0, 0, 0, 255));
            model[b]->setBossColor(engine::Color4B(0, 0, 0, 255));
            model[b]->setOpacity(255);
        }
        currentModelAnimation[b].clear();
        shownAngle[b] = 0;
        shownAnimationType[b] = 21;
    }
    if (mushroomSprite) mushroomSprite->setOpacity(255);
    chainCapStart = chainCapEnd = nullptr;
    if (bodyRoot) {
        bodyRoot->stopAllActions();
        bodyRoot->setScale(1.f);
    }
    if (shadowSprite) shadowSprite->setOpacity(255);
}

// Detaches the view from its logic objects and frees the records it owns, but leaves the body
// nodes in place, so that createItemWithLogicHero can reuse them with resetRes false. Afterwards
// getKey returns 0, as logicEntity is gone.
void ViewEntity::deInit() {
    logicEntity = nullptr;
    for (auto* a : sounds) delete a;
    sounds.clear();
    if (shadowSprite) shadowSprite->removeFromParent();
    // Only a view whose armature build is still queued can have display preparation under way, so
    // others leave the shared manager alone.
    if (pendingArmature) engine::ArmatureDataManager::getInstance().ClearDecorativeDisplay();
    if (attachedModels) {
        for (auto& [tag, info] : *attachedModels) delete info;
        attachedModels.reset();
    }
    for (auto* r : pendingGrayOutline) delete r;
    pendingGrayOutline.clear();
    if (dialogBox) {
        dialogBox->removeFromParent();
        dialogBox = nullptr;
    }
    // A mushroom may outlive its view: it must not call back into freed memory.
    if (logicMushroom && logicMushroom->getPosDelegate() == this) logicMushroom->setPosDelegate(nullptr);
    logicMushroom = nullptr;
}

// Hero copies count as heroes here. Code that must leave copies out, such as setShadow and
// checkHeroInit, compares with Entity::kHero directly.
bool ViewEntity::isHeroEntity() const {
    return logicEntity && (logicEntity->getEntityType() == Entity::kHero || logicEntity->getEntityType() == Entity::kHeroCopy);
}

// Shape type 3 is drawn as tiles laid over the physics fixtures by GenNodesForCustomShape. Its
// bounds are kept in final pixels, which is why checkBodyBox does not scale them.
bool ViewEntity::isCustomShape() const { return logicEntity && look().getShapeType(*logicEntity) == 3; }

// ---------------------------------------------------------------- creation

void ViewEntity::commonInit(const Entity* e) {
    // bodyPath must be set before this runs, because its extension decides is3D, and callers use
    // bodyRootY and is3D right after. The cull size is the window plus 100 on each axis: 1280 by
    // 720 becomes 1380 by 820.
    const engine::Size win = winSize();
    cullSize = engine::Size(win.width + 100.f, win.height + 100.f);
    halfWinSize = engine::Size(win.width * 0.5f, win.height * 0.5f);
    // The lookups give hundredths, so a shadow scale of 150 becomes 1.5. Without an entity the
    // four fields keep their earlier values.
    if (e) {
        hasShadow = look().hasShadow(*e);
        liftHeight = static_cast<float>(look().getLiftHeight(*e)) / 100.f;
        shadowScale = static_cast<float>(look().getShadowScale(*e)) / 100.f;
        modelTiltX = e->getResource() ? e->getResource()->ModelRotationX : 0;
    }
    is3D = false;
    if (bodyPath.rfind(".c3t") != std::string::npos || bodyPath.rfind(".c3b") != std::string::npos) {
        is3D = true;
        liftBody = false;
    }
    // bodyRoot gets this offset and bodyInner its opposite, so the two cancel while bodyRoot is
    // unscaled and unturned. What changes is the pivot: scaling, turning or skewing bodyRoot then
    // works around a point liftHeight below the view's origin instead of around the origin. A 3D
    // body has no offset.
    bodyRootY = liftBody ? -liftHeight : 0.f;
}

// Builds body, shadow and weapons either at once or through the async routes. The order matters:
// paths before commonInit, node roots before displays, and bodies before the shadows and weapons
// that attach to them. A null entity leaves the view untouched.
void ViewEntity::createHeroWithLogicHero(const Entity* e) {
    if (!e) return;
    logicEntity = e;
    auto& s = scene();
    // A blocking load is accepted while the loading layer is showing and for the local player's
    // own hero; other heroes load in the background. Without a game scene or loading layer the
    // flag stays true.
    bool loadNow = true;
    if (s.hasGameScene() && s.getLoadingLayer()) {
        loadNow = s.getLoadingLayer()->isShow() || e->getKey() == s.getLocalPlayerKey();
    }
    engine::log("this, isLoadNow, isSingleMode, inPursuing:%p, %d, %d, %d\n", static_cast<void*>(this), loadNow,
                s.isSingleMode(), s.isPursuing());
    auto& armatures = engine::ArmatureDataManager::getInstance();
    // A body file that is already being loaded in the background also sends the hero down the
    // async route, which waits for that load instead of starting a blocking one beside it.
    const bool sync = loadNow && !armatures.isLoadingArmatureInfoAsync(e->getBodyPath(0)) &&
                      !armatures.isLoadingArmatureInfoAsync(e->getBodyPath(1));

    spawnX = e->getXPos();
    spawnY = e->getYPos();
    // The logic side counts in percent: 120 becomes a scale of 1.2.
    bodyScale = e->getBodyScale() / 100.f;
    directionCount = look().getDirectionCount(*e);
    const auto* res = e->getResource();
    skinRenderMode = res ? res->ArmatureRenderMode : false;
    bodyPath = e->getBodyPath(0);
    weaponModelPath[0] = res ? res->RightHandResource : std::string();
    weaponModelPath[1] = res ? res->LeftHandResource : std::string();
    demonTexturePath = res ? res->BodyTexture : std::string();
    commonInit(e);

    bodyRoot = engine::Node::create();
    bodyRoot->setPositionY(bodyRootY);
    addChild(bodyRoot);
    bodyInner = engine::Node::create();
    bodyInner->setPositionY(-bodyRootY);
    // The body and its projected shadow are built alike, from the same two paths.
    auto buildBodies = [&](engine::Node* inner, engine::Node* (&containers)[2], bool shadow) {
        // On the async route this does nothing. The containers are filled later by
        // updateCreateArmature for armatures or by the callbacks of requestAsyncModels for 3D
        // bodies.
        if (!sync) return;
        // Body 1 goes in before body 0, the same order in which the async armature queue is worked
        // off, so both routes give the same order of children.
        for (int b : {1, 0}) {
            engine::Node* c = CreateArmatrueNode(e->getBodyPath(b).c_str(), BodyType(b), true, shadow, nullptr);
            containers[b] = c;
            if (c) {
                c->setScale(bodyScale);
                inner->addChild(c);
            }
        }
    };
    buildBodies(bodyInner, bodyContainer, false);
    bodyRoot->addChild(bodyInner);

    shadowRoot = engine::Node::create();
    // The shadow tree is not added to the view here, so the view holds its own reference to keep
    // it alive. initData and the destructor release it.
    shadowRoot->retain();
    shadowRoot->setPositionY(bodyRootY);
    shadowInner = engine::Node::create();
    shadowInner->setPositionY(-bodyRootY);
    // Comes after the real bodies, since a shadow model links to the meshes of model[b] only if
    // that slot is already filled.
    buildBodies(shadowInner, shadowContainer, true);
    shadowRoot->addChild(shadowInner);
    // The slant and the halved height make the black copy look like a shadow cast on the ground.
    shadowRoot->setSkewX(-20.f);
    shadowRoot->setScaleY(0.5f);

    pendingBuilds.clear();
    pendingArmatureFiles.clear();
    pendingArmature = false;
    if (!sync) {
        if (is3D)
            requestAsyncModels();
        else
            startAsyncArmatureBuild();
    }

    // Weapons follow the bodies because setWeaponNode hangs them on an attach point of the body 0
    // model and gives up when that model is absent.
    if (is3D) {
        for (int i = 0; i < 2; ++i) {
            const std::string& path = weaponModelPath[i];
            if (path.empty()) continue;
            if (sync) {
                // The real weapon goes first: the shadow weapon is tied to the real attach point
                // only once weaponModel has an entry for that hand.
                for (bool shadow : {false, true}) {
                    engine::Sprite3D* w = engine::Sprite3D::create(path);
                    if (!w) continue;
                    w->setName(path);
                    setWeaponNode(w, kBody0, shadow, i);
                }
            } else {
                for (bool shadow : {false, true}) {
                    VELoadInfo info;
                    info.path = path;
                    // The callback finds the view again through this key instead of a pointer, so
                    // a view that is gone by the time the file arrives is just not found.
                    info.entityKey = e->getKey();
                    info.bodyType = 0;
                    info.isShadow = shadow;
                    info.weaponIndex = i;
                    AnimationDataMgr::getInstance()->addSprite(
                        path,
                        [](engine::Sprite3D* m, VELoadInfo* rec) {
                            // Set before the early return, so the record counts as finished even
                            // if the view or the model is not there.
                            rec->done = true;
                            ViewEntity* v = viewByKey(rec->entityKey);
                            if (!v || !m) return;
                            m->setName(rec->path);
                            v->setWeaponNode(m, BodyType(rec->bodyType), rec->isShadow, rec->weaponIndex);
                        },
                        info);
                }
            }
        }
    }

    // On the async route no display has been merged yet, so the cull box has to be brought in line
    // with the new bodyScale here.
    checkBodyBox();
    // A 3D view sits k3DOffsetY below its logic position; getViewPosition adds the offset back.
    setPosition(spawnX, is3D ? spawnY - k3DOffsetY : spawnY);
    layer = look().getLayer(*e);
    minimapShowType = look().getMinimapShowType(*e);
    setVisible(true);
    scheduleOnce([this](float dt) { checkHeroInit(dt); }, 0.03f, "checkHeroInit");
}

// Queues the armature displays of both bodies and their shadows and starts loading the files.
// Nothing is built here: updateCreateArmature polls the files and works off the queue.
void ViewEntity::startAsyncArmatureBuild() {
    pendingArmature = true;
    pendingBuilds.clear();
    pendingArmatureFiles.clear();
    auto& armatures = engine::ArmatureDataManager::getInstance();
    // Collected once per usable body and then copied twice into pendingBuilds, first marked as
    // shadow, then as body.
    std::vector<PendingBuild> bodies;
    for (int b : {0, 1}) {
        const std::string& path = logicEntity->getBodyPath(b);
        std::string name = armatureNameOf(path);
        // An empty or nameless path has nothing to build: it is not waited for.
        if (path.empty() || name.empty()) continue;
        bodies.push_back({name, path, b, false});
        pendingArmatureFiles.push_back(path);
        // The load's callback never touches the view: the build polls the file's state, so a
        // view freed before its files arrive is never called.
        armatures.addArmatureFileInfoAsync(path, [](float) { ArmatureLoaded(0.f, 0); });
    }
    // Built from the back: body 1, body 0, then the shadows of body 1 and body 0.
    for (const auto& p : bodies) pendingBuilds.push_back({p.name, p.file, p.body, true});
    // With both bodies present the queue now reads shadow 0, shadow 1, body 0, body 1. It is
    // popped from the back, so body 1 is built first and shadow 0 last.
    for (const auto& p : bodies) pendingBuilds.push_back(p);
    // Both trees stay hidden until complete, so that a hero is not seen half assembled.
    if (bodyInner) bodyInner->setVisible(false);
    if (shadowInner) shadowInner->setVisible(false);
    // With no usable path no later step would show the trees again, as updateCreateArmature
    // returns at once when pendingArmature is false.
    if (pendingBuilds.empty()) {
        pendingArmature = false;
        nodes::show(bodyInner, true);
        nodes::show(shadowInner, true);
    }
}

// Asks for up to four 3D models, one body or shadow each. Every callback builds its container on
// its own, so the parts can appear one after another, unlike armatures, whose trees stay hidden
// until complete.
void ViewEntity::requestAsyncModels() {
    for (int i = 0; i < 4; ++i) {
        // i counts body 0, body 1, shadow 0, shadow 1: for i = 3 the body is 1 and shadow is true.
        const int body = i % 2;
        const bool shadow = i > 1;
        const std::string& path = logicEntity->getBodyPath(body);
        if (path.empty()) continue;
        VELoadInfo info;
        info.path = path;
        info.entityKey = logicEntity->getKey();
        info.bodyType = body;
        info.isShadow = shadow;
        AnimationDataMgr::getInstance()->addSprite(
            path,
            [](engine::Sprite3D* m, VELoadInfo* rec) {
                rec->done = true;
                // The view may have gone since the request, so it is looked up by key and the
                // model is ignored if no view answers.
                ViewEntity* v = viewByKey(rec->entityKey);
                if (!v || !m) return;
                engine::Node* c =
                    v->CreateArmatrueNode(rec->path.c_str(), BodyType(rec->bodyType), true, rec->isShadow, m);
                (rec->isShadow ? v->shadowContainer : v->bodyContainer)[rec->bodyType] = c;
                if (!c) return;
                c->setScale(v->bodyScale);
                engine::Node* inner = rec->isShadow ? v->shadowInner : v->bodyInner;
                if (inner) inner->addChild(c);
            },
            info);
    }
}

// One step of the async armature build. Each call drops files that failed, waits until the rest
// are loaded, prepares the display at the back of the queue and builds at most one, which spreads
// the cost over several calls.
void ViewEntity::updateCreateArmature(float) {
    if (!pendingArmature) return;
    auto& armatures = engine::ArmatureDataManager::getInstance();
    // A file whose load failed will never arrive: its displays are given up.
    for (size_t i = 0; i < pendingArmatureFiles.size();) {
        const std::string& f = pendingArmatureFiles[i];
        // Neither loaded nor loading means the load has failed. After the erase the next file
        // moves into position i, so the index only advances when nothing was removed.
        if (!armatures.isArmatureInfoLoaded(f) && !armatures.isLoadingArmatureInfoAsync(f)) {
            engine::log("ViewEntity: armature file '%s' did not load; shown without it", f.c_str());
            std::string failed = f;
            pendingBuilds.erase(std::remove_if(pendingBuilds.begin(), pendingBuilds.end(),
                                               [&](const PendingBuild& p) { return p.file == failed; }),
                                pendingBuilds.end());
            pendingArmatureFiles.erase(pendingArmatureFiles.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    // The two trees are judged apart. Once body 1 and body 0 are built the body is shown, even
    // with both shadows still queued.
    auto showWhenBuilt = [this] {
        bool bodyLeft = false, shadowLeft = false;
        for (const auto& p : pendingBuilds) (p.shadow ? shadowLeft : bodyLeft) = true;
        nodes::show(bodyInner, !bodyLeft);
        nodes::show(shadowInner, !shadowLeft);
    };
    // Reached when failed files took the last entries with them. The trees are shown with whatever
    // was built, so the hero does not stay hidden for good.
    if (pendingBuilds.empty()) {
        pendingArmature = false;
        showWhenBuilt();
        return;
    }
    // Waits for every remaining file, not just the one the next entry needs.
    for (const auto& f : pendingArmatureFiles)
        if (!armatures.isArmatureInfoLoaded(f)) return;
    const PendingBuild next = pendingBuilds.back();
    bool prepared = false;
    // Preparation is split into small portions, with at most kPreparationsPerFrame of them per
    // call. The entry stays in the queue until its preparation reports completion, so the next
    // call carries on with the same name.
    for (int i = 0; i < kPreparationsPerFrame && !prepared; ++i)
        prepared = armatures.AddDecorativeDisplayPerFrame(next.name, this);
    if (!prepared) return;
    // Passes the armature name with byExtension false: the data is already loaded, so neither the
    // extension nor the file is looked at again.
    engine::Node* c = CreateArmatrueNode(next.name.c_str(), BodyType(next.body), false, next.shadow, nullptr);
    (next.shadow ? shadowContainer : bodyContainer)[next.body] = c;
    engine::Node* inner = next.shadow ? shadowInner : bodyInner;
    if (c) {
        c->setScale(bodyScale);
        if (inner) inner->addChild(c);
    }
    // Popped even when no display came back, so that one entry that can't be created does not hold
    // up those after it.
    pendingBuilds.pop_back();
    ++pendingStep;
    showWhenBuilt();
    if (pendingBuilds.empty()) pendingArmature = false;
}

// Attaches the view to an entity in one of two ways. With resetRes the displays are rebuilt
// through ResetRes, and parent receives the tiles of a custom shape. Without it the view is reset
// and its existing armatures just start their stand animation again. A null entity changes
// nothing.
void ViewEntity::createItemWithLogicHero(const Entity* e, bool resetRes, engine::Node* parent) {
    if (!e) return;
    logicEntity = e;
    // Comes first because it resets scale, direction count, is3D and liftBody, which the lines
    // below and commonInit then set for the new entity.
    if (!resetRes) initData();
    spawnX = e->getXPos();
    spawnY = e->getYPos();
    bodyScale = e->getBodyScale() / 100.f;
    directionCount = look().getDirectionCount(*e);
    skinRenderMode = e->getResource() ? e->getResource()->ArmatureRenderMode : false;
    bodyPath = e->getBodyPath(0);
    weaponModelPath[0].clear();
    weaponModelPath[1].clear();
    commonInit(e);
    // Placed first: a custom shape lays its tiles out around the view's position.
    setPosition(spawnX, is3D ? spawnY - k3DOffsetY : spawnY);
    if (resetRes) {
        ResetRes(parent);
    } else {
        if (armature[0]) armature[0]->getAnimation()->play("stand_0", 0, 1);
        if (armature[1]) armature[1]->getAnimation()->play("stand_0", -1, 1);
    }
    layer = look().getLayer(*e);
    minimapShowType = look().getMinimapShowType(*e);
    checkBodyBox();
    setPosition(spawnX, is3D ? spawnY - k3DOffsetY : spawnY);
    setVisible(true);
}

// Shows a mushroom as a single sprite frame. The view registers itself as position delegate, which
// deInit undoes. The sprite is not added to the view here, so the view retains it and places it at
// the mushroom's own coordinates.
void ViewEntity::createMushroomWithLogicMushroom(const MushroomSource* m) {
    if (!m) return;
    logicMushroom = m;
    m->setPosDelegate(this);
    const auto* cfg = m->getConfig();
    bodyScale = cfg ? static_cast<float>(cfg->BodyScale) / 100.f : 1.f;
    const engine::Size win = winSize();
    cullSize = engine::Size(win.width + 100.f, win.height + 100.f);
    halfWinSize = engine::Size(win.width * 0.5f, win.height * 0.5f);
    hasShadow = true;
    liftHeight = 0.f;
    shadowScale = 1.f;
    bodyRootY = 0.f;
    std::string path = cfg && cfg->Resource ? cfg->Resource->BodyPath : std::string();
    // The sprite frame is named after the last path segment: "a/b/m.png" looks up "m.png", and a
    // path without a slash is used whole.
    size_t slash = path.rfind('/');
    std::string frame = slash == std::string::npos ? path : path.substr(slash + 1);
    if (mushroomSprite) {
        mushroomSprite->release();
        mushroomSprite = nullptr;
    }
    mushroomSprite = frame.empty() ? nullptr : engine::Sprite::createWithSpriteFrameName(frame);
    // An empty sprite stands in for an unknown frame, so the lines below can use the pointer
    // without a null check.
    if (!mushroomSprite) {
        engine::log("ViewEntity: mushroom frame '%s' missing", frame.c_str());
        mushroomSprite = engine::Sprite::create();
    }
    mushroomSprite->setScale(bodyScale);
    mushroomSprite->retain();
    const engine::Rect box = mushroomSprite->getBoundingBox();
    localBounds[0] = box.getMinX();
    localBounds[1] = box.getMinY();
    localBounds[2] = box.getMaxX();
    localBounds[3] = box.getMaxY();
    minimapShowType = 0;
    for (int i = 0; i < 4; ++i) cullBounds[i] = localBounds[i] * bodyScale;
    mushroomSprite->setPosition(m->getX(), m->getY());
}

// Builds the view of a chain link from three resource rows: row 1 is the body, row 0 the cap at
// its start and row 2 the cap at its end. logicEntity stays null, so accessors such as getCamp
// give their fallback values.
void ViewEntity::createLinkWithLogicChain(const CChain* chain) {
    if (!chain) return;
    logicChain = chain;
    logicEntity = nullptr;
    const engine::Size win = winSize();
    cullSize = engine::Size(win.width + 100.f, win.height + 100.f);
    halfWinSize = engine::Size(win.width * 0.5f, win.height * 0.5f);
    hasShadow = false;
    liftHeight = 0.f;
    is3D = false;
    spawnX = spawnY = 0.f;
    shadowScale = 1.f;
    bodyScale = 1.f;
    directionCount = 1;
    skinRenderMode = false;
    const auto* cfg = chain->getConfig();
    if (!cfg || cfg->Resources.size() < 3) {
        // A data fault: the chain is shown without a body rather than taking the game down.
        engine::log("ViewEntity: chain config %d has %zu resource rows, 3 needed", cfg ? cfg->Id : -1,
                    cfg ? cfg->Resources.size() : size_t(0));
        layer = cfg ? cfg->Layer : 0;
        setVisible(true);
        return;
    }
    auto pathOf = [](const config::resource::HeroResourceConfig* r) { return r ? r->BodyPath : std::string(); };
    bodyPath = pathOf(cfg->Resources[1]);
    bodyRoot = engine::Node::create();
    bodyRoot->setPositionY(bodyRootY);
    addChild(bodyRoot);
    bodyInner = engine::Node::create();
    bodyInner->setPositionY(-bodyRootY);
    bodyRoot->addChild(bodyInner);
    bodyContainer[0] = CreateArmatrueNode(bodyPath.c_str(), kBody0, true, false, nullptr);
    if (bodyContainer[0]) {
        bodyContainer[0]->setScale(bodyScale);
        bodyInner->addChild(bodyContainer[0]);
    }
    if (armature[0]) armature[0]->getAnimation()->play("stand_0", 0, 1);
    layer = cfg->Layer;
    minimapShowType = 0;
    // Caps are only made when the entities at both ends have a view. Otherwise the link consists
    // of its body alone.
    if (viewByKey(chain->getKeyA()) && viewByKey(chain->getKeyB())) {
        updateChain(0.f);
        // Read after updateChain and before scaling, which is why bodyScale is applied when the
        // caps are placed. Bounds from -60 to 60 at scale 1 put the caps at -60 and 60.
        const float width = localBounds[2] - localBounds[0];
        auto& armatures = engine::ArmatureDataManager::getInstance();
        auto makeCap = [&](const config::resource::HeroResourceConfig* row) -> engine::Armature* {
            std::string path = pathOf(row);
            std::string name = armatureNameOf(path);
            if (name.empty()) return nullptr;
            armatures.addArmatureFileInfo(path);
            engine::Armature* a = engine::Armature::create(name);
            if (!a) return nullptr;
            bodyRoot->addChild(a);
            a->getAnimation()->play("stand_0", -1, 1);
            return a;
        };
        chainCapStart = makeCap(cfg->Resources[0]);
        chainCapEnd = makeCap(cfg->Resources[2]);
        if (chainCapStart) chainCapStart->setPositionX(-bodyScale * width / 2.f);
        if (chainCapEnd) {
            chainCapEnd->setPositionX(bodyScale * width / 2.f);
            // A half turn makes the end cap face away from the start cap.
            chainCapEnd->setRotation(180.f);
        }
    }
    setVisible(true);
}

// ---------------------------------------------------------------- body

void ViewEntity::mergeBounds(const engine::Rect& box) {
    // Bounds only grow here, so they end up covering both bodies and their shadows whatever the
    // build order. A range of -50 to 50 joined with a box of -80 to 30 becomes -80 to 50.
    localBounds[0] = std::min(localBounds[0], box.getMinX());
    localBounds[1] = std::min(localBounds[1], box.getMinY());
    localBounds[2] = std::max(localBounds[2], box.getMaxX());
    localBounds[3] = std::max(localBounds[3], box.getMaxY());
    checkBodyBox();
}

// Derives the cull box from localBounds and so has to run again after either the bounds or
// bodyScale change. At scale 1.5 an edge at -40 moves to -60. Custom shapes use factor 1, as their
// bounds already include the placement of the tiles.
void ViewEntity::checkBodyBox() {
    const float s = isCustomShape() ? 1.f : bodyScale;
    for (int i = 0; i < 4; ++i) cullBounds[i] = localBounds[i] * s;
}

// Creates one display, records it in the slot for its body and returns it inside a plain
// container, or null when the path is empty or creation fails. The caller stores the container,
// scales it and adds it to a parent. With byExtension false, cpath is an armature name and not a
// file. loadedModel matters only to the 3D branch.
engine::Node* ViewEntity::CreateArmatrueNode(const char* cpath, BodyType body, bool byExtension, bool isShadow,
                                             engine::Sprite3D* loadedModel) {
    const std::string path = cpath ? cpath : "";
    if (path.empty()) return nullptr;
    const int b = body == kBody1 ? 1 : 0;
    // Without byExtension this stays empty, which leads straight to the armature branch at the
    // end.
    const std::string ext = byExtension ? extensionOf(path) : std::string();
    engine::Node* display = nullptr;
    if (ext == ".json") {
        // Skeleton and atlas share a stem: "a/b.json" is loaded together with "a/b.atlas".
        const std::string stem = path.substr(0, path.size() - ext.size());
        auto* sk = engine::SkeletonAnimation::createWithJsonFile(stem + ".json", stem + ".atlas", 1.f);
        if (!sk) return nullptr;
        sk->setPosition(0.f, 0.f);
        sk->setAnimation(0, "stand_0", true);
        // A zero-length update applies the stand pose now, before the bounding box is read at the
        // end.
        sk->update(0.f);
        skeleton[b] = sk;
        display = sk;
    } else if (ext == ".plist") {
        auto* p = engine::ParticleSystem::create(path);
        if (!p) return nullptr;
        p->setPosition(0.f, 0.f);
        p->setWorldNode(worldNode);
        particle[b] = p;
        display = p;
    } else if (ext == ".c3t" || ext == ".c3b") {
        // The async callback passes in a finished model; on the direct route the file is loaded
        // here.
        engine::Sprite3D* m = loadedModel ? loadedModel : engine::Sprite3D::create(path);
        if (!m) return nullptr;
        // The path doubles as the node name, which is then handed to playModelAnimation to
        // identify the model.
        m->setName(path);
        m->setPosition3D(engine::Vec3(0, 0, 0));
        m->setRotation3D(engine::Vec3(0, 90, 0));
        m->setScale(0.15f);
        if (logicEntity && logicEntity->getEntityType() == Entity::kHero) m->initColorEffectGLProgram();
        AnimationDataMgr::getInstance()->addFrameInfo(path);
        // The wrapper carries the tilt about X from the resource row, apart from the model's own
        // quarter turn about Y, so the two rotations do not mix.
        auto* wrapper = engine::Node3D::create();
        wrapper->setPosition3D(engine::Vec3(0, 0, 0));
        wrapper->setRotation3D(engine::Vec3(static_cast<float>(modelTiltX), 0, 0));
        wrapper->setScale(1.f);
        wrapper->addChild(m);
        baseTexturePath = m->getMeshTexture(0);
        if (isShadow) {
            shadowModel[b] = m;
            m->setColor(kBlack);
            // Ties the shadow to the meshes of the real model. If that model is not there yet the
            // link is skipped and the shadow stands alone.
            if (model[b]) m->setTargetMeshs(model[b]);
        } else {
            model[b] = m;
        }
        currentModelAnimation[b] =
            AnimationDataMgr::getInstance()->playModelAnimation(m, m->getName(), "stand_0", currentModelAnimation[b], false, false);
        display = wrapper;
    } else {
        // Every other extension, or none, ends up here as an armature.
        std::string name = byExtension ? armatureNameOf(path) : path;
        if (name.empty()) return nullptr;
        auto& armatures = engine::ArmatureDataManager::getInstance();
        // The file is only read if its armature data is not registered yet. A caller passing a
        // bare name must have loaded the data beforehand.
        if (!armatures.getArmatureData(name) && byExtension) armatures.addArmatureFileInfo(path);
        auto* a = engine::Armature::create(name, skinRenderMode);
        if (!a) return nullptr;
        a->getAnimation()->play("stand_0", -1, 1);
        if (isShadow) {
            shadowArmature[b] = a;
            a->setColor(kBlack);
        } else {
            armature[b] = a;
        }
        display = a;
    }
    // The container takes bodyScale from the caller, while the display inside keeps its own scale
    // and rotation.
    auto* container = engine::Node::create();
    container->addChild(display);
    // Measured on the display and not on the container, so localBounds stays free of bodyScale and
    // checkBodyBox can apply it once.
    mergeBounds(display->getBoundingBox());
    return container;
}

// Stores a ready container in its slot and hangs it under the matching inner node. A null node
// just empties the slot.
void ViewEntity::setBodyNode(engine::Node* node, BodyType body, bool isShadow) {
    const int b = body == kBody1 ? 1 : 0;
    (isShadow ? shadowContainer : bodyContainer)[b] = node;
    engine::Node* inner = isShadow ? shadowInner : bodyInner;
    if (!node) return;
    node->setScale(bodyScale);
    if (inner) inner->addChild(node);
}

// Hangs a weapon on the body 0 model, index 0 on the right hand and index 1 on the left. Other
// bodies, a null weapon, an absent model or an absent attach point end the call without effect on
// the slots.
void ViewEntity::setWeaponNode(engine::Sprite3D* weapon, BodyType body, bool isShadow, int index) {
    if (body != kBody0 || !weapon || index < 0 || index > 1) return;
    engine::Sprite3D* owner = isShadow ? shadowModel[0] : model[0];
    if (!owner) return;
    const char* point = index == 0 ? "Weapon_R" : "Weapon_L";
    AnimationDataMgr::getInstance()->addFrameInfo(weapon->getName());
    engine::AttachNode* ap = owner->getAttachNode(point);
    if (!ap) return;
    weapon->setPosition3D(engine::Vec3(0, 0, 0));
    weapon->setRotation3D(engine::Vec3(0, 90, 0));
    weapon->setScale(1.f);
    ap->addChild(weapon);
    if (isShadow) {
        shadowWeaponModel[index] = weapon;
        weapon->setColor(kBlack);
        // Makes the shadow's hand follow the real one. It needs the real weapon to be in place, so
        // the callers ask for that one first.
        if (weaponModel[index] && model[0])
            if (engine::AttachNode* main = model[0]->getAttachNode(point)) ap->setTargetTransform(main);
    } else {
        weaponModel[index] = weapon;
    }
    AnimationDataMgr::getInstance()->playModelAnimation(weapon, weapon->getName(), "stand_0", std::string(), true, false);
}

// Refreshes the displays after the entity's resource has changed. A 3D hero keeps its models and
// only gets new textures; everything else is torn down and rebuilt. It relies on bodyRootY and
// bodyScale, which createItemWithLogicHero sets before calling it.
void ViewEntity::ResetRes(engine::Node* parent) {
    if (!logicEntity) return;
    const auto* res = logicEntity->getResource();
    if (logicEntity->getEntityType() == Entity::kHero && is3D) {
        if (res && !res->BodyTexture.empty())
            for (auto* m : model)
                if (m) m->setTexture(res->BodyTexture);
        if (res && !res->RightHandResource.empty() && weaponModel[0]) weaponModel[0]->setTexture(res->RightHandResource);
        if (res && !res->LeftHandResource.empty() && weaponModel[1]) weaponModel[1]->setTexture(res->LeftHandResource);
        return;
    }
    skinRenderMode = res ? res->ArmatureRenderMode : false;
    bodyPath = logicEntity->getBodyPath(0);
    weaponModelPath[0] = res ? res->RightHandResource : std::string();
    weaponModelPath[1] = res ? res->LeftHandResource : std::string();
    // Removing a container can free the display in it, so the slots that point to that display are
    // cleared along with it.
    for (int b : {1, 0}) {
        if (bodyContainer[b]) bodyContainer[b]->removeFromParent();
        bodyContainer[b] = nullptr;
        armature[b] = nullptr;
        model[b] = nullptr;
        skeleton[b] = nullptr;
        particle[b] = nullptr;
    }
    // Tiles hang under the parent node and not under this view, so removing the containers does
    // not take them away. Offsets and tiles are cleared together because setAngle pairs them by
    // index.
    for (auto* t : shapeTiles) t->removeFromParent();
    shapeTiles.clear();
    shapeTileOffsets_.clear();
    if (!bodyRoot) {
        bodyRoot = engine::Node::create();
        bodyRoot->setPositionY(bodyRootY);
        addChild(bodyRoot);
    }
    if (!bodyInner) {
        bodyInner = engine::Node::create();
        bodyInner->setPositionY(-bodyRootY);
        bodyRoot->addChild(bodyInner);
    }
    for (int b : {1, 0}) {
        engine::Node* c = CreateArmatrueNode(logicEntity->getBodyPath(b).c_str(), BodyType(b), true, false, nullptr);
        bodyContainer[b] = c;
        if (c) {
            c->setScale(bodyScale);
            bodyInner->addChild(c);
        }
    }
    // The normal displays are only hidden: they still fill the body slots, while the tiles provide
    // what is seen.
    if (isCustomShape()) {
        for (int b : {1, 0}) {
            if (!bodyContainer[b]) continue;
            for (auto* d : bodyContainer[b]->getChildren()) d->setVisible(false);
            GenNodesForCustomShape(BodyType(b), parent);
        }
        // setAngle ignores turns below one degree. If bodyRoot already stood at the target angle,
        // the new tiles would stay unturned; the extra 2 degrees get it past that limit.
        bodyRoot->setRotation(bodyRoot->getRotation() + 2.f);
        setAngle(kBody0);
    }
}

// Covers the bounding box of each polygon fixture with square tiles, each a copy of the body's
// display. Box2D units are multiplied by 100 to get pixels. Without a parent node, a physics body
// or a positive cell size no tiles are made.
void ViewEntity::GenNodesForCustomShape(BodyType body, engine::Node* parent) {
    engine::Node* p = parent ? parent : getParent();
    if (!p || !logicEntity) return;
    const b2Body* physics = logicEntity->getBody();
    if (!physics) return;
    // The cell size comes in hundredths: 50 gives a side of 0.5 units, or 50 pixels.
    const float c = static_cast<float>(look().getCustomShapeCell(*logicEntity)) / 100.f;
    if (!(c > 0.f)) return;
    const float h = c / 2.f;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool any = false;
    const b2Vec2 origin = physics->GetPosition();
    for (const b2Fixture* f = physics->GetFixtureList(); f; f = f->GetNext()) {
        const b2Shape* shape = f->GetShape();
        // Only polygons are tiled; circles and other shapes are passed over.
        if (!shape || shape->GetType() != b2Shape::e_polygon) continue;
        const auto* poly = static_cast<const b2PolygonShape*>(shape);
        if (poly->m_count <= 0) continue;
        float x0 = poly->m_vertices[0].x, y0 = poly->m_vertices[0].y, x1 = x0, y1 = y0;
        for (int i = 1; i < poly->m_count; ++i) {
            x0 = std::min(x0, poly->m_vertices[i].x);
            x1 = std::max(x1, poly->m_vertices[i].x);
            y0 = std::min(y0, poly->m_vertices[i].y);
            y1 = std::max(y1, poly->m_vertices[i].y);
        }
        // Bounded walk: a cell far smaller than the fixture is a data fault, not a reason to hang.
        int guard = 0;
        // Rows run from the top down, columns from left to right. The half cell in the limits
        // drops a remainder of half a cell or less. With c = 0.5 a width of 1.2 gets columns at 0
        // and 0.5, while 1.3 gets a third at 1.0 that sticks out by 0.2.
        for (float y = y1; y > y0 + h && guard < 4096; y -= c) {
            for (float x = x0; x < x1 - h && guard < 4096; x += c, ++guard) {
                // A tile is a copy: the body's own display members keep pointing at the body.
                const int b = body == kBody1 ? 1 : 0;
                auto* keepArmature = armature[b];
                auto* keepSkeleton = skeleton[b];
                auto* keepParticle = particle[b];
                auto* keepModel = model[b];
                engine::Node* tile = CreateArmatrueNode(logicEntity->getBodyPath(body).c_str(), body, true, false, nullptr);
                armature[b] = keepArmature;
                skeleton[b] = keepSkeleton;
                particle[b] = keepParticle;
                model[b] = keepModel;
                if (!tile) continue;
                // The centre of the cell in pixels, moved to the spawn point. With c = 0.5, x = 0
                // and y = 0.5 the tile lies 25 to the right of the spawn point and 25 above it.
                const Vec2 at((x + h) * 100.f + spawnX, (y - h) * 100.f + spawnY);
                tile->setPosition(at);
                tile->setScale(bodyScale);
                p->addChild(tile);
                shapeTiles.push_back(tile);
                // Kept relative to the spawn point, so that setAngle can work out each turn from
                // the unturned layout.
                shapeTileOffsets_.push_back(at - Vec2(spawnX, spawnY));
            }
        }
        b2AABB box;
        b2Transform local;
        // An identity transform keeps the box relative to the body, matching the tile offsets.
        local.SetIdentity();
        poly->ComputeAABB(&box, local, 0);
        // The first polygon sets the box outright. Merging it with the zero start values would
        // stretch the box to the origin even if no fixture reaches there.
        if (!any) {
            minX = box.lowerBound.x, minY = box.lowerBound.y, maxX = box.upperBound.x, maxY = box.upperBound.y;
            any = true;
        } else {
            minX = std::min(minX, box.lowerBound.x);
            minY = std::min(minY, box.lowerBound.y);
            maxX = std::max(maxX, box.upperBound.x);
            maxY = std::max(maxY, box.upperBound.y);
        }
    }
    (void)origin;
    if (any) {
        // Adds a 50 pixel margin on every side: a left edge at -1 unit becomes -150.
        localBounds[0] = minX * 100.f - 50.f;
        localBounds[1] = minY * 100.f - 50.f;
        localBounds[2] = maxX * 100.f + 50.f;
        localBounds[3] = maxY * 100.f + 50.f;
    }
    for (int i = 0; i < 4; ++i) cullBounds[i] = localBounds[i];
}

// Turns the body to the entity's logic angle and, for a custom shape, moves the tiles with it.
// Heroes and entities that do not turn with their angle are left alone. The tiles need this extra
// work because they are not children of bodyRoot.
void ViewEntity::setAngle(BodyType) {
    if (!logicEntity || isHeroEntity() || !look().turnsWithAngle(*logicEntity) || !bodyRoot) return;
    // Reverses the sense of rotation between logic and node: a logic angle of 90 becomes a node
    // rotation of 270.
    const float r = 360.f - static_cast<float>(logicEntity->getAngle(0));
    if (std::fabs(bodyRoot->getRotation() - r) < 1.f) return;
    bodyRoot->setRotation(r);
    if (!isCustomShape() || (!bodyContainer[0] && !bodyContainer[1])) return;
    // Seeds the box with reversed extremes, so that the first tile replaces all four edges.
    localBounds[0] = localBounds[1] = 2147483648.f;
    localBounds[2] = localBounds[3] = -2147483648.f;
    // Each tile turns from where it was placed, so repeated turns do not compound.
    const float rad = r * 3.14159265f / 180.f;
    const float cs = std::cos(rad), sn = std::sin(rad);
    const Vec2 at = getPosition();
    for (size_t i = 0; i < shapeTiles.size() && i < shapeTileOffsets_.size(); ++i) {
        // With r = 90 an offset of (100, 0) turns to (0, -100): what lay to the right now lies
        // below.
        const Vec2 o = shapeTileOffsets_[i];
        // About (0, 0, -1): clockwise on screen.
        const Vec2 turned(o.x * cs + o.y * sn, -o.x * sn + o.y * cs);
        shapeTiles[i]->setPosition(at + turned);
        localBounds[0] = std::min(localBounds[0], turned.x);
        localBounds[1] = std::min(localBounds[1], turned.y);
        localBounds[2] = std::max(localBounds[2], turned.x);
        localBounds[3] = std::max(localBounds[3], turned.y);
    }
    // With no tiles the reversed seeds would survive as an inverted box, so the box collapses to
    // the view's position before the margin is added.
    if (shapeTiles.empty()) std::fill(std::begin(localBounds), std::end(localBounds), 0.f);
    // The box was built from tile centres; this margin makes room for the extent of the tiles
    // around them.
    localBounds[0] -= 75.f;
    localBounds[1] -= 75.f;
    localBounds[2] += 75.f;
    localBounds[3] += 75.f;
    checkBodyBox();
}

// Prepares the skill direction marker, hidden and with a z order of -1. If the row, name or
// armature is lacking, skillDirArmature is not usable and updateSkillDirNode does nothing.
void ViewEntity::initSkillDirNode() {
    const auto* row = TableConfigs::get<config::resource::HeroResourceConfig>(kSkillDirResource);
    if (!row) return;
    std::string name = armatureNameOf(row->BodyPath);
    if (name.empty()) return;
    auto& armatures = engine::ArmatureDataManager::getInstance();
    if (!armatures.getArmatureData(name)) armatures.addArmatureFileInfo(row->BodyPath);
    skillDirArmature = engine::Armature::create(name);
    if (!skillDirArmature) return;
    skillDirArmature->setVisible(false);
    addChild(skillDirArmature, -1);
}

void ViewEntity::updateSkillDirNode(bool visible, int angle) {
    if (!skillDirArmature) return;
    skillDirArmature->setVisible(visible);
    skillDirArmature->setRotation(static_cast<float>(angle));
}

int ViewEntity::getAnimationName(std::string& name, int angle, AnimationType type) const {
    return viewnames::animationName(name, directionCount, angle, type);
}

// Skips drawing for a hidden view or one outside the render area. A 3D view is bracketed by two
// commands, queued before and after its children, so that depth testing applies to its models and
// not to the 2D nodes drawn after them.
void ViewEntity::visit(engine::Renderer& renderer, const engine::AffineTransform& parentTransform) {
    if (!isVisible() || !checkInRenderRect()) return;
    if (!is3D) {
        engine::Node::visit(renderer, parentTransform);
        return;
    }
    depthOnCommand.init(0.f, "ViewEntity.depthOn");
    depthOnCommand.func = nullptr;  // clear depth to 1, depth writes and test on
    depthOnCommand.addTo(renderer);
    engine::Node::visit(renderer, parentTransform);
    depthOffCommand.init(0.f, "ViewEntity.depthOff");
    depthOffCommand.addTo(renderer);
}

// ---------------------------------------------------------------- accessors

int ViewEntity::getKey() const { return logicEntity ? logicEntity->getKey() : 0; }
// Without a logic entity, as in a chain link or after deInit, the accessors give neutral values:
// key 0, camp -1 and level 1.
int ViewEntity::getCamp() const { return logicEntity ? logicEntity->getCamp() : -1; }
int ViewEntity::getLevel() const { return logicEntity ? logicEntity->getLevel() : 1; }

// Returns a fraction and not a percentage: 30 of 120 gives 0.25. A maximum of zero or less gives
// 0, which avoids the division.
float ViewEntity::getExpPercent() const {
    if (!logicEntity) return 0.f;
    const int maxExp = look().getMaxExp(*logicEntity);
    return maxExp > 0 ? static_cast<float>(logicEntity->getExp()) / static_cast<float>(maxExp) : 0.f;
}

// Total experience: what the entity has gathered in its current level plus the sum for the levels
// below, which calcWeight has to supply first.
int ViewEntity::getWeight() const { return logicEntity ? logicEntity->getExp() + weightBase : 0; }

// Adds up LevelUpExp for the levels already passed. Rows are keyed by level index times 10000 plus
// the config id, so level 3 with id 7 reads rows 7 and 10007. Absent rows add nothing. The sum is
// stored, so it has to be recalculated when the level changes.
void ViewEntity::calcWeight() {
    if (!logicEntity) return;
    int sum = 0;
    for (int i = 0; i < logicEntity->getLevel() - 1; ++i)
        if (const auto* row = TableConfigs::get<config::hero::HeroConfig>(i * 10000 + logicEntity->getConfigId()))
            sum += row->LevelUpExp;
    weightBase = sum;
}

// Undoes the downward shift applied to 3D views on placement, so that callers get the logic
// position in both cases.
Vec2 ViewEntity::getViewPosition() const {
    return is3D ? Vec2(getPositionX(), getPositionY() + k3DOffsetY) : getPosition();
}

// Prefers the logic position, which can differ from where the node currently stands. A chain has
// no position of its own on the logic side, so its node position is used.
Vec2 ViewEntity::getPosWithLogicHero() const {
    if (logicChain || !logicEntity) return getViewPosition();
    return Vec2(logicEntity->getXPos(), logicEntity->getYPos());
}

// Runs once, 0.03 seconds after a hero is created. deInit may have cleared logicEntity in the
// meantime, hence the null check.
void ViewEntity::checkHeroInit(float) {
    if (logicEntity && logicEntity->getEntityType() == Entity::kHero) look().refireScoreLevelUp(*logicEntity);
}

// A hero has the projected shadow under shadowRoot, so its flat shadow sprite is kept but hidden.
// The sprite is not retained here.
void ViewEntity::setShadow(engine::Sprite* sprite) {
    shadowSprite = sprite;
    if (sprite && logicEntity && logicEntity->getEntityType() == Entity::kHero) sprite->setVisible(false);
}
