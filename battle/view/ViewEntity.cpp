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
using zeph::xconf::TableConfigs;

int EntityLook::getMaxBlood(const Entity& e) const { return e.getBlood(); }

namespace {

const engine::Color3B kBlack(0, 0, 0);

using viewnames::armatureNameOf;

std::string extensionOf(const std::string& path) {
    size_t dot = path.rfind('.');
    return dot == std::string::npos ? std::string() : path.substr(dot);
}

EntityLook& look() { return ViewEntityLook::get(); }

ViewEntity* viewByKey(int key) {
    auto& s = scene();
    if (!s.hasGameScene() || !s.hasWorldLayer()) return nullptr;
    return s.getViewEntityByKey(key);
}

engine::Size winSize() { return engine::Director::getInstance().getWinSize(); }

}  // namespace

ViewEntity* ViewEntity::create() { return engine::createObject<ViewEntity>(); }

ViewEntity::ViewEntity() {
    opacity = 255;
    initData();
}

ViewEntity::~ViewEntity() {
    if (bloodBar) bloodBar->release();
    if (mushroomSprite) mushroomSprite->release();
    if (shadowRoot) shadowRoot->release();
    if (attachedModels)
        for (auto& [tag, info] : *attachedModels) delete info;
    for (auto* r : pendingGrayOutline) delete r;
    for (auto* a : sounds) delete a;
}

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

void ViewEntity::deInit() {
    logicEntity = nullptr;
    for (auto* a : sounds) delete a;
    sounds.clear();
    if (shadowSprite) shadowSprite->removeFromParent();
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

bool ViewEntity::isHeroEntity() const {
    return logicEntity && (logicEntity->getEntityType() == Entity::kHero || logicEntity->getEntityType() == Entity::kHeroCopy);
}

bool ViewEntity::isCustomShape() const { return logicEntity && look().getShapeType(*logicEntity) == 3; }

// ---------------------------------------------------------------- creation

void ViewEntity::commonInit(const Entity* e) {
    const engine::Size win = winSize();
    cullSize = engine::Size(win.width + 100.f, win.height + 100.f);
    halfWinSize = engine::Size(win.width * 0.5f, win.height * 0.5f);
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
    bodyRootY = liftBody ? -liftHeight : 0.f;
}

void ViewEntity::createHeroWithLogicHero(const Entity* e) {
    if (!e) return;
    logicEntity = e;
    auto& s = scene();
    bool loadNow = true;
    if (s.hasGameScene() && s.getLoadingLayer()) {
        loadNow = s.getLoadingLayer()->isShow() || e->getKey() == s.getLocalPlayerKey();
    }
    engine::log("this, isLoadNow, isSingleMode, inPursuing:%p, %d, %d, %d\n", static_cast<void*>(this), loadNow,
                s.isSingleMode(), s.isPursuing());
    auto& armatures = engine::ArmatureDataManager::getInstance();
    const bool sync = loadNow && !armatures.isLoadingArmatureInfoAsync(e->getBodyPath(0)) &&
                      !armatures.isLoadingArmatureInfoAsync(e->getBodyPath(1));

    spawnX = e->getXPos();
    spawnY = e->getYPos();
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
        if (!sync) return;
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
    shadowRoot->retain();
    shadowRoot->setPositionY(bodyRootY);
    shadowInner = engine::Node::create();
    shadowInner->setPositionY(-bodyRootY);
    buildBodies(shadowInner, shadowContainer, true);
    shadowRoot->addChild(shadowInner);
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

    if (is3D) {
        for (int i = 0; i < 2; ++i) {
            const std::string& path = weaponModelPath[i];
            if (path.empty()) continue;
            if (sync) {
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
                    info.entityKey = e->getKey();
                    info.bodyType = 0;
                    info.isShadow = shadow;
                    info.weaponIndex = i;
                    AnimationDataMgr::getInstance()->addSprite(
                        path,
                        [](engine::Sprite3D* m, VELoadInfo* rec) {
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

    checkBodyBox();
    setPosition(spawnX, is3D ? spawnY - k3DOffsetY : spawnY);
    layer = look().getLayer(*e);
    minimapShowType = look().getMinimapShowType(*e);
    setVisible(true);
    scheduleOnce([this](float dt) { checkHeroInit(dt); }, 0.03f, "checkHeroInit");
}

void ViewEntity::startAsyncArmatureBuild() {
    pendingArmature = true;
    pendingBuilds.clear();
    pendingArmatureFiles.clear();
    auto& armatures = engine::ArmatureDataManager::getInstance();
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
    for (const auto& p : bodies) pendingBuilds.push_back(p);
    if (bodyInner) bodyInner->setVisible(false);
    if (shadowInner) shadowInner->setVisible(false);
    if (pendingBuilds.empty()) {
        pendingArmature = false;
        nodes::show(bodyInner, true);
        nodes::show(shadowInner, true);
    }
}

void ViewEntity::requestAsyncModels() {
    for (int i = 0; i < 4; ++i) {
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

void ViewEntity::updateCreateArmature(float) {
    if (!pendingArmature) return;
    auto& armatures = engine::ArmatureDataManager::getInstance();
    // A file whose load failed will never arrive: its displays are given up.
    for (size_t i = 0; i < pendingArmatureFiles.size();) {
        const std::string& f = pendingArmatureFiles[i];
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
    auto showWhenBuilt = [this] {
        bool bodyLeft = false, shadowLeft = false;
        for (const auto& p : pendingBuilds) (p.shadow ? shadowLeft : bodyLeft) = true;
        nodes::show(bodyInner, !bodyLeft);
        nodes::show(shadowInner, !shadowLeft);
    };
    if (pendingBuilds.empty()) {
        pendingArmature = false;
        showWhenBuilt();
        return;
    }
    for (const auto& f : pendingArmatureFiles)
        if (!armatures.isArmatureInfoLoaded(f)) return;
    const PendingBuild next = pendingBuilds.back();
    bool prepared = false;
    for (int i = 0; i < kPreparationsPerFrame && !prepared; ++i)
        prepared = armatures.AddDecorativeDisplayPerFrame(next.name, this);
    if (!prepared) return;
    engine::Node* c = CreateArmatrueNode(next.name.c_str(), BodyType(next.body), false, next.shadow, nullptr);
    (next.shadow ? shadowContainer : bodyContainer)[next.body] = c;
    engine::Node* inner = next.shadow ? shadowInner : bodyInner;
    if (c) {
        c->setScale(bodyScale);
        if (inner) inner->addChild(c);
    }
    pendingBuilds.pop_back();
    ++pendingStep;
    showWhenBuilt();
    if (pendingBuilds.empty()) pendingArmature = false;
}

void ViewEntity::createItemWithLogicHero(const Entity* e, bool resetRes, engine::Node* parent) {
    if (!e) return;
    logicEntity = e;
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
    size_t slash = path.rfind('/');
    std::string frame = slash == std::string::npos ? path : path.substr(slash + 1);
    if (mushroomSprite) {
        mushroomSprite->release();
        mushroomSprite = nullptr;
    }
    mushroomSprite = frame.empty() ? nullptr : engine::Sprite::createWithSpriteFrameName(frame);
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
    if (viewByKey(chain->getKeyA()) && viewByKey(chain->getKeyB())) {
        updateChain(0.f);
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
            chainCapEnd->setRotation(180.f);
        }
    }
    setVisible(true);
}

// ---------------------------------------------------------------- body

void ViewEntity::mergeBounds(const engine::Rect& box) {
    localBounds[0] = std::min(localBounds[0], box.getMinX());
    localBounds[1] = std::min(localBounds[1], box.getMinY());
    localBounds[2] = std::max(localBounds[2], box.getMaxX());
    localBounds[3] = std::max(localBounds[3], box.getMaxY());
    checkBodyBox();
}

void ViewEntity::checkBodyBox() {
    const float s = isCustomShape() ? 1.f : bodyScale;
    for (int i = 0; i < 4; ++i) cullBounds[i] = localBounds[i] * s;
}

engine::Node* ViewEntity::CreateArmatrueNode(const char* cpath, BodyType body, bool byExtension, bool isShadow,
                                             engine::Sprite3D* loadedModel) {
    const std::string path = cpath ? cpath : "";
    if (path.empty()) return nullptr;
    const int b = body == kBody1 ? 1 : 0;
    const std::string ext = byExtension ? extensionOf(path) : std::string();
    engine::Node* display = nullptr;
    if (ext == ".json") {
        const std::string stem = path.substr(0, path.size() - ext.size());
        auto* sk = engine::SkeletonAnimation::createWithJsonFile(stem + ".json", stem + ".atlas", 1.f);
        if (!sk) return nullptr;
        sk->setPosition(0.f, 0.f);
        sk->setAnimation(0, "stand_0", true);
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
        engine::Sprite3D* m = loadedModel ? loadedModel : engine::Sprite3D::create(path);
        if (!m) return nullptr;
        m->setName(path);
        m->setPosition3D(engine::Vec3(0, 0, 0));
        m->setRotation3D(engine::Vec3(0, 90, 0));
        m->setScale(0.15f);
        if (logicEntity && logicEntity->getEntityType() == Entity::kHero) m->initColorEffectGLProgram();
        AnimationDataMgr::getInstance()->addFrameInfo(path);
        auto* wrapper = engine::Node3D::create();
        wrapper->setPosition3D(engine::Vec3(0, 0, 0));
        wrapper->setRotation3D(engine::Vec3(static_cast<float>(modelTiltX), 0, 0));
        wrapper->setScale(1.f);
        wrapper->addChild(m);
        baseTexturePath = m->getMeshTexture(0);
        if (isShadow) {
            shadowModel[b] = m;
            m->setColor(kBlack);
            if (model[b]) m->setTargetMeshs(model[b]);
        } else {
            model[b] = m;
        }
        currentModelAnimation[b] =
            AnimationDataMgr::getInstance()->playModelAnimation(m, m->getName(), "stand_0", currentModelAnimation[b], false, false);
        display = wrapper;
    } else {
        std::string name = byExtension ? armatureNameOf(path) : path;
        if (name.empty()) return nullptr;
        auto& armatures = engine::ArmatureDataManager::getInstance();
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
    auto* container = engine::Node::create();
    container->addChild(display);
    mergeBounds(display->getBoundingBox());
    return container;
}

void ViewEntity::setBodyNode(engine::Node* node, BodyType body, bool isShadow) {
    const int b = body == kBody1 ? 1 : 0;
    (isShadow ? shadowContainer : bodyContainer)[b] = node;
    engine::Node* inner = isShadow ? shadowInner : bodyInner;
    if (!node) return;
    node->setScale(bodyScale);
    if (inner) inner->addChild(node);
}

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
        if (weaponModel[index] && model[0])
            if (engine::AttachNode* main = model[0]->getAttachNode(point)) ap->setTargetTransform(main);
    } else {
        weaponModel[index] = weapon;
    }
    AnimationDataMgr::getInstance()->playModelAnimation(weapon, weapon->getName(), "stand_0", std::string(), true, false);
}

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
    for (int b : {1, 0}) {
        if (bodyContainer[b]) bodyContainer[b]->removeFromParent();
        bodyContainer[b] = nullptr;
        armature[b] = nullptr;
        model[b] = nullptr;
        skeleton[b] = nullptr;
        particle[b] = nullptr;
    }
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
    if (isCustomShape()) {
        for (int b : {1, 0}) {
            if (!bodyContainer[b]) continue;
            for (auto* d : bodyContainer[b]->getChildren()) d->setVisible(false);
            GenNodesForCustomShape(BodyType(b), parent);
        }
        bodyRoot->setRotation(bodyRoot->getRotation() + 2.f);
        setAngle(kBody0);
    }
}

void ViewEntity::GenNodesForCustomShape(BodyType body, engine::Node* parent) {
    engine::Node* p = parent ? parent : getParent();
    if (!p || !logicEntity) return;
    const b2Body* physics = logicEntity->getBody();
    if (!physics) return;
    const float c = static_cast<float>(look().getCustomShapeCell(*logicEntity)) / 100.f;
    if (!(c > 0.f)) return;
    const float h = c / 2.f;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool any = false;
    const b2Vec2 origin = physics->GetPosition();
    for (const b2Fixture* f = physics->GetFixtureList(); f; f = f->GetNext()) {
        const b2Shape* shape = f->GetShape();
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
                const Vec2 at((x + h) * 100.f + spawnX, (y - h) * 100.f + spawnY);
                tile->setPosition(at);
                tile->setScale(bodyScale);
                p->addChild(tile);
                shapeTiles.push_back(tile);
                shapeTileOffsets_.push_back(at - Vec2(spawnX, spawnY));
            }
        }
        b2AABB box;
        b2Transform local;
        local.SetIdentity();
        poly->ComputeAABB(&box, local, 0);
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
        localBounds[0] = minX * 100.f - 50.f;
        localBounds[1] = minY * 100.f - 50.f;
        localBounds[2] = maxX * 100.f + 50.f;
        localBounds[3] = maxY * 100.f + 50.f;
    }
    for (int i = 0; i < 4; ++i) cullBounds[i] = localBounds[i];
}

void ViewEntity::setAngle(BodyType) {
    if (!logicEntity || isHeroEntity() || !look().turnsWithAngle(*logicEntity) || !bodyRoot) return;
    const float r = 360.f - static_cast<float>(logicEntity->getAngle(0));
    if (std::fabs(bodyRoot->getRotation() - r) < 1.f) return;
    bodyRoot->setRotation(r);
    if (!isCustomShape() || (!bodyContainer[0] && !bodyContainer[1])) return;
    localBounds[0] = localBounds[1] = 2147483648.f;
    localBounds[2] = localBounds[3] = -2147483648.f;
    // Each tile turns from where it was placed, so repeated turns do not compound.
    const float rad = r * 3.14159265f / 180.f;
    const float cs = std::cos(rad), sn = std::sin(rad);
    const Vec2 at = getPosition();
    for (size_t i = 0; i < shapeTiles.size() && i < shapeTileOffsets_.size(); ++i) {
        const Vec2 o = shapeTileOffsets_[i];
        // About (0, 0, -1): clockwise on screen.
        const Vec2 turned(o.x * cs + o.y * sn, -o.x * sn + o.y * cs);
        shapeTiles[i]->setPosition(at + turned);
        localBounds[0] = std::min(localBounds[0], turned.x);
        localBounds[1] = std::min(localBounds[1], turned.y);
        localBounds[2] = std::max(localBounds[2], turned.x);
        localBounds[3] = std::max(localBounds[3], turned.y);
    }
    if (shapeTiles.empty()) std::fill(std::begin(localBounds), std::end(localBounds), 0.f);
    localBounds[0] -= 75.f;
    localBounds[1] -= 75.f;
    localBounds[2] += 75.f;
    localBounds[3] += 75.f;
    checkBodyBox();
}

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

// ---------------------------------------------------------------- per frame

float ViewEntity::barHeight() const {
    if (bloodBar && bloodBar->hasOwnOffset()) return bloodBar->getOwnOffset();
    return is3D ? 55.f : 40.f;
}

void ViewEntity::placeBar() {
    if (!bloodBar) return;
    bloodBar->setPosition(getPositionX(), getPositionY() + barHeight());
}

void ViewEntity::placeDialogBox() {
    if (!dialogBox) return;
    engine::Node* conv = dialogBox->getChildByName("Tips_Conversation");
    engine::Node* board = dialogBox->getChildByName("Tips_Board");
    if (conv && conv->isVisible())
        dialogBox->setPosition(getPositionX() + 20.f, getPositionY() + 40.f);
    else if (board && board->isVisible())
        dialogBox->setPosition(getPositionX(), getPositionY() + 40.f);
}

void ViewEntity::updateEntity(float dt) {
    if (pendingArmature) updateCreateArmature(dt);
    if (isHeroEntity() && logicEntity->getEntityType() == Entity::kHero && hopActive) SmallJump(dt);
    const bool vis = (isVisible() && isRenderedInLastFrame()) || logicChain != nullptr;
    nodes::show(bloodBar, vis);
    nodes::show(dialogBox, vis);
    nodes::show(tipsBar, vis);
    nodes::show(shadowRoot, vis);
    if (vis) {
        if (logicChain) {
            updateChain(dt);
        } else {
            if (logicEntity) bodyScale = logicEntity->getBodyScale() / 100.f;
            updatePosition(dt);
            updateBodyAction(kBody1);
            updateBodyAction(kBody0);
        }
        if (logicEntity && bloodBar) {
            auto& l = look();
            bloodBar->setValue(logicEntity->getBlood());
            bloodBar->setMax(l.getMaxBlood(*logicEntity));
            bloodBar->setValue_Energy(l.getEnergy(*logicEntity));
            bloodBar->setMax_Energy(l.getMaxEnergy(*logicEntity));
            const float h = bloodBar->hasOwnOffset() ? bloodBar->getOwnOffset() : (is3D ? 55.f : 40.f) * (bodyScale - 0.95f);
            bloodBar->setPosition(getPositionX(), getPositionY() + 5.f + 0.75f * h);
            bloodBar->update(dt);
        }
        updateArmatureGrayAndOutline(dt);
        if (logicEntity) {
            hasShadow = look().hasShadow(*logicEntity);
            liftHeight = static_cast<float>(look().getLiftHeight(*logicEntity)) / 100.f;
            shadowScale = static_cast<float>(look().getShadowScale(*logicEntity)) / 100.f;
        }
        bodyRootY = liftBody ? -liftHeight : 0.f;
        if (bodyRoot) bodyRoot->setPositionY(bodyRootY);
        if (bodyInner) bodyInner->setPositionY(-bodyRootY);
        if (shadowRoot) {
            shadowRoot->setPositionY(bodyRootY);
            if (shadowInner) shadowInner->setPositionY(-bodyRootY);
            if (engine::Node* wrapper = shadowRoot->getParent()) wrapper->setPosition(getPosition());
        }
        updateShodow(dt);
    }
    updateColorEffect(dt, vis);
    updateJumpEffect(dt);
    updateSpecialFeature(dt);
    if (dialogTimeMs >= 1) {
        dialogTimeMs = korvo_util::saturatingToInt(static_cast<float>(dialogTimeMs) - dt * 1000.f);
        if (dialogTimeMs < 1) dialogTimeMs = -1;
    }
    if (dialogTimeMs < 0) {
        if (dialogBox && dialogBox->isVisible()) dialogBox->setVisible(false);
    } else if (dialogBox) {
        dialogBox->setVisible(vis);
        placeDialogBox();
    }
}

void ViewEntity::SmallJump(float dt) {
    hopPhase += dt * 6.f;
    if (hopPhase >= 2.f) hopPhase = 0.f;
    // Quadratic ease-out over two units: up to 3 at phase 1, back to 0 at phase 2.
    hopOffset = -hopPhase * (hopPhase - 2.f) * 3.f;
    for (auto* c : bodyContainer)
        if (c) c->setPositionY(bodyBaseY + hopOffset);
}

void ViewEntity::updateJumpEffect(float dt) {
    if (!jumpActive) return;
    jumpElapsed += dt;
    const float t = jumpElapsed;
    jumpHeight = jumpStartHeight + jumpStartSpeed * t + t * (t * jumpGravity * 0.5f);
    if (t >= jumpDuration) {
        jumpHeight = 0.f;
        jumpStartHeight = 0.f;
        jumpActive = false;
    }
    if (bodyRoot) bodyRoot->setPositionY(jumpHeight + bodyRootY);
    if (shadowRoot) {
        shadowRoot->setPositionX(jumpHeight * -1.5f * 0.6576565f);
        shadowRoot->setPositionY(bodyRootY + jumpHeight * 1.5f * 0.75331795f);
    }
}

void ViewEntity::updateSpecialFeature(float) {
    if (logicEntity && logicEntity->getConfigId() == kAtkRangeConfigId) setVisible(scene().isAtkRangeOn());
}

void ViewEntity::ResetJump() {
    for (auto* c : bodyContainer)
        if (c) c->setPositionY(bodyBaseY);
    if (bloodBar) bloodBar->setPositionY(bodyBaseY + 40.f);
}

void ViewEntity::moveToLogicPosition() {
    if (logicChain) {
        return;  // a chain keeps its node position
    }
    if (!logicEntity) return;
    setPosition(logicEntity->getXPos(), is3D ? logicEntity->getYPos() - k3DOffsetY : logicEntity->getYPos());
}

void ViewEntity::updatePosition(float dt) {
    if (!logicEntity) return;
    auto& s = scene();
    if (!s.hasGameScene() || !s.hasWorldLayer()) return;
    if (!isHeroEntity() && followPositioned && logicEntity->getSummoner() != -1 &&
        s.getViewEntityByKey(logicEntity->getSummoner()))
        return;
    const Vec2 target(logicEntity->getXPos(), logicEntity->getYPos());
    const Vec2 current = getViewPosition();
    const float d = target.distance(current);
    const int n = s.getLogicFramesThisRender();
    Vec2 next = current;
    if (d >= g_fPosFixDis) {
        if (n > 0) next = target;
    } else if (n > 0) {
        auto glide = [](float c, float t) {
            float v = c + (t - c) * 20.f / 30.f;
            return t >= c ? std::min(v, t) : std::max(v, t);
        };
        next = Vec2(glide(current.x, target.x), glide(current.y, target.y));
    } else {
        const b2Vec2 vel = logicEntity->getVelocity();
        next = Vec2(current.x + vel.x * 100.f * dt, current.y + vel.y * 100.f * dt);
    }
    setPosition(next.x, is3D ? next.y - k3DOffsetY : next.y);
    if (logicEntity->getEntityType() != Entity::kHero) return;
    for (const SFollowedEntity& f : logicEntity->getFollowers()) {
        if (!f.row || !f.row->Follow || !f.row->Follow->Enabled) continue;
        ViewEntity* v = s.getViewEntityByKey(f.key);
        if (!v || !v->logicEntity) continue;
        const Vec2 rel(v->logicEntity->getXPos() - target.x, v->logicEntity->getYPos() - target.y);
        const Vec2 at = rel + next;
        v->setPosition(at.x, v->is3D ? at.y - k3DOffsetY : at.y);
        v->followPositioned = true;
    }
}

void ViewEntity::updateBodyAction(BodyType body) {
    const int b = body == kBody1 ? 1 : 0;
    if (logicMushroom || !logicEntity || !bodyContainer[b]) return;
    const int a = logicEntity->getAngle(b);
    const int k = logicEntity->getAnimation(b);
    if (a != shownAngle[b] || k != shownAnimationType[b]) {
        const bool walkStart = b == 0 && shownAnimationType[b] != 11 && k == 11;
        const bool angleOnly = k == shownAnimationType[b];
        std::string name;
        int flip = getAnimationName(name, isHeroEntity() ? a : -90, k);
        shownAngle[b] = a;
        shownAnimationType[b] = k;
        if (name.empty()) {
            bodyContainer[b]->setVisible(false);
            nodes::show(shadowContainer[b], false);
        } else {
            bodyContainer[b]->setVisible(true);
            nodes::show(shadowContainer[b], true);
            if (skeleton[b]) {
                skeleton[b]->setAnimation(0, name, true);
            } else if (particle[b]) {
            } else if (model[b]) {
                auto* mgr = AnimationDataMgr::getInstance();
                model[b]->setRotation3D(engine::Vec3(0, static_cast<float>(a + 90), 0));
                const std::string key =
                    mgr->playModelAnimation(model[b], model[b]->getName(), name, currentModelAnimation[b], false, false);
                if (shadowModel[b]) {
                    shadowModel[b]->setRotation3D(engine::Vec3(0, static_cast<float>(a + 90), 0));
                    mgr->playModelAnimation(shadowModel[b], shadowModel[b]->getName(), name, currentModelAnimation[b], false,
                                            false);
                }
                if (b == 0) {
                    for (auto* w : weaponModel)
                        if (w) mgr->playModelAnimation(w, w->getName(), name, std::string(), false, false);
                    for (auto* w : shadowWeaponModel)
                        if (w) mgr->playModelAnimation(w, w->getName(), name, std::string(), false, false);
                }
                currentModelAnimation[b] = key;
                if (walkStart) syncWalk();
                flip = 1;
            } else if (armature[b]) {
                auto* anim = armature[b]->getAnimation();
                const int frame = anim->getCurrentFrameIndex();
                const float percent = anim->getCurrentPercent();
                const float progress = anim->getFrameProgress();
                anim->play(name, 0, 1);
                if (shadowArmature[b]) shadowArmature[b]->getAnimation()->play(name, 0, 1);
                if (angleOnly) {
                    // A turn keeps the running cycle: back to where the old direction was.
                    for (auto* arm : {armature[b], shadowArmature[b]}) {
                        if (!arm) continue;
                        arm->getAnimation()->gotoAndPlay(frame);
                        arm->getAnimation()->setCurrentPercent(percent);
                        arm->getAnimation()->setFrameProgress(progress);
                    }
                }
                if (walkStart) syncWalk();
            }
            bodyContainer[b]->setScaleX(static_cast<float>(flip) * bodyScale);
            bodyContainer[b]->setScaleY(bodyScale);
            if (shadowRoot) {
                shadowRoot->setScaleX(static_cast<float>(flip));
                shadowRoot->setSkewX(static_cast<float>(flip) * -20.f);
            }
        }
        if (b == 1 && isHeroEntity()) {
            if (k == 11) {
                hopActive = true;
            } else if (hopActive) {
                hopActive = false;
                hopPhase = 0.f;
                for (auto* c : bodyContainer)
                    if (c) c->setPositionY(bodyBaseY);
            }
        }
    }
    if (b == 0) {
        nodes::show(weaponModel[1], logicEntity->getAnimation(3) != 41);
        nodes::show(weaponModel[0], logicEntity->getAnimation(4) != 41);
    }
}

void ViewEntity::syncWalk() {
    if (logicMushroom) return;
    if (is3D) {
        if (!model[0] || !model[1] || !bodyContainer[0] || !bodyContainer[1]) return;
        auto* a0 = dynamic_cast<engine::ActionInterval*>(model[0]->getActionByTag(AnimationDataMgr::kClipTag));
        auto* rep0 = model[0]->getActionByTag(AnimationDataMgr::kClipTag);
        auto* rep1 = model[1]->getActionByTag(AnimationDataMgr::kClipTag);
        (void)a0;
        auto* f0 = dynamic_cast<engine::RepeatForever*>(rep0);
        auto* f1 = dynamic_cast<engine::RepeatForever*>(rep1);
        if (!f0 || !f1) return;
        auto* in0 = f0->getInnerAction();
        auto* in1 = f1->getInnerAction();
        if (!in0 || !in1) return;
        in0->setElapsed(0.f);
        in0->step(0.f);
        in0->setElapsed(in1->getElapsed());
        in0->step(0.f);
        return;
    }
    if (!bodyContainer[0] || !bodyContainer[1]) return;
    auto copy = [](engine::Armature* to, engine::Armature* from) {
        if (!to || !from) return;
        to->getAnimation()->gotoAndPlay(from->getAnimation()->getCurrentFrameIndex());
        to->getAnimation()->setCurrentPercent(from->getAnimation()->getCurrentPercent());
        to->getAnimation()->setFrameProgress(from->getAnimation()->getFrameProgress());
    };
    copy(armature[0], armature[1]);
    if (shadowContainer[0] && shadowContainer[1]) copy(shadowArmature[0], shadowArmature[1]);
}

namespace {

// The offset of one chain end: distance from the value (hundredths, whole units only).
Vec2 chainOffset(const config::skill::PositionValue* pv, const ViewEntity* end) {
    if (!pv || !pv->Distance) return Vec2();
    const int value = pv->Distance->Base;
    if (value < 100) return Vec2();
    const float distance = static_cast<float>(value / 100);
    float rad = 0.f;
    if (pv->Mode == 1) {
        const int deg = (end && end->logicEntity ? end->logicEntity->getAngle(0) : 0) + pv->Angle;
        rad = static_cast<float>(deg) * 3.14159265f / 180.f;
    } else if (pv->Mode == 7) {
        rad = static_cast<float>(pv->Angle);
    } else {
        return Vec2();
    }
    return Vec2(distance * std::cos(rad), distance * std::sin(rad));
}

Vec2 chainEndPoint(const ViewEntity* v) {
    const Vec2 node = v->getViewPosition();
    if ((v->isVisible() && v->isRenderedInLastFrame()) || v->logicChain) return node;
    if (v->logicEntity) return Vec2(v->logicEntity->getXPos(), v->logicEntity->getYPos());
    return node;
}

}  // namespace

void ViewEntity::updateChain(float) {
    if (!logicChain) return;
    ViewEntity* a = viewByKey(logicChain->getKeyA());
    ViewEntity* b = viewByKey(logicChain->getKeyB());
    if (!a || !b) return;
    const auto* fn = logicChain->getFunctionConfig();
    Vec2 offA, offB;
    if (fn) {
        offA = chainOffset(fn->StartOffset.get(), a);
        offB = chainOffset(fn->EndOffset.get(), b);
        if (fn->Flag2) {
            for (auto* arm : {armature[0], chainCapStart, chainCapEnd})
                if (arm) arm->setOpacity(b->opacity);
        }
    }
    const Vec2 p = chainEndPoint(a) + offA;
    const Vec2 q = chainEndPoint(b) + offB;
    setPosition((p.x + q.x) / 2.f, (p.y + q.y) / 2.f);
    const float width = localBounds[2] - localBounds[0];
    // A link of no width cannot be stretched: it keeps its own size.
    bodyScale = width > 0.f ? q.distance(p) / width : 1.f;
    if (bodyContainer[0]) bodyContainer[0]->setScaleX(bodyScale);
    if (bodyRoot) bodyRoot->setRotation(std::atan2(p.y - q.y, p.x - q.x) * -57.29578f);
    if (chainCapStart && chainCapEnd) {
        chainCapStart->setPositionX(bodyScale * width * -0.5f);
        chainCapEnd->setPositionX(bodyScale * width * 0.5f);
    }
}

void ViewEntity::updateShodow(float) {
    if (!shadowSprite) return;
    float x, y;
    if (g_bIsShadowEntity) {
        if (logicChain || !logicEntity) {
            x = getPositionX();
            y = getPositionY() + (is3D ? k3DOffsetY : 0.f) + bodyRootY;
        } else {
            x = logicEntity->getXPos();
            y = logicEntity->getYPos() + bodyRootY;
        }
    } else {
        x = getPositionX();
        y = getPositionY() + bodyRootY;
    }
    shadowSprite->setPosition(x, y);
    shadowSprite->setScale(shadowScale);
    if (isHeroEntity()) {
        shadowSprite->setVisible(!scene().isHighShadowOn());
        nodes::show(shadowRoot, isVisible());
    }
}

void ViewEntity::setVisible(bool v) {
    if (v == isVisible()) return;
    engine::Node::setVisible(v);
    if (bloodBar) {
        bloodBar->setVisible(v);
        placeBar();
    }
    if (dialogBox) {
        dialogBox->setVisible(v);
        placeDialogBox();
    }
    const bool shaped = isCustomShape();
    for (int b = 0; b < 2; ++b) {
        if (!shaped) {
            nodes::show(armature[b], v);
            nodes::show(model[b], v);
        }
        nodes::show(skeleton[b], v);
        nodes::show(particle[b], v);
        nodes::show(shadowArmature[b], v);
        nodes::show(shadowModel[b], v);
    }
}

bool ViewEntity::checkInRenderRect() const { return const_cast<ViewEntity*>(this)->testRenderRect(); }

bool ViewEntity::testRenderRect() {
    // One answer per render frame: layer nodes and the view's own visit both ask.
    const unsigned long long frame = engine::Director::getInstance().getRenderer().getFrame();
    if (frame == rectFrame_) return rectResult_;
    const bool wasRendered = frame > 0 && getLastRenderedFrame() + 1 == frame;
    Vec2 p;
    const bool followed = logicEntity && logicEntity->getKey() == scene().getMainHeroKey();
    if (!logicEntity || followed || logicChain)
        p = getViewPosition();
    else
        p = Vec2(logicEntity->getXPos(), logicEntity->getYPos());
    const Vec2 w = worldNode ? worldNode->getPosition() : Vec2();
    const bool inside = !(p.x + cullBounds[0] > cullSize.width - w.x) && !(p.x + cullBounds[2] < -w.x) &&
                        !(p.y + cullBounds[1] > cullSize.height - w.y) && !(p.y + cullBounds[3] < -w.y);
    if (inside && !wasRendered) {
        for (auto* t : shapeTiles) t->setVisible(true);
        moveToLogicPosition();
    } else if (!inside && wasRendered) {
        for (auto* t : shapeTiles) t->setVisible(false);
    }
    rectFrame_ = frame;
    rectResult_ = inside;
    return inside;
}

void ViewEntity::setHeroShadowVisible(bool v) {
    if (shadowRoot) nodes::show(shadowInner, v);
}

void ViewEntity::resetViewPos() { moveToLogicPosition(); }

void ViewEntity::SetPos(float x, float y) {
    if (mushroomSprite) mushroomSprite->setPosition(x, y);
}

void ViewEntity::checkMushroomVisibility(float) {
    if (!mushroomSprite) return;
    const Vec2 w = worldNode ? worldNode->getPosition() : Vec2();
    const Vec2 p = mushroomSprite->getPosition();
    const bool in = p.x >= -w.x && p.x <= cullSize.width - w.x && p.y >= -w.y && p.y <= cullSize.height - w.y;
    mushroomSprite->setVisible(in);
}

// ---------------------------------------------------------------- effect reactions

void ViewEntity::onHurtFrom(const ViewEntity* attacker) {
    if (!attacker) return;
    const Vec2 me = getPosition(), them = attacker->getPosition();
    const int angle = static_cast<int>(std::atan2(them.y - me.y, them.x - me.x) * 57.29578f);
    config::skill::FunctionHurtTransform t;
    t.InFrames = static_cast<int>(g_fHitEffectTime1 * 30.f);
    t.HoldFrames = 0;
    t.OutFrames = static_cast<int>(g_fHitEffectTime2 * 30.f);
    onHeroHurtTransform(&t, angle);
    if (g_DefaultHurtChangeColorConfig && (!colorEffectActive || g_DefaultHurtChangeColorConfig->Override))
        onHeroChangeColor(g_DefaultHurtChangeColorConfig, false);
}

void ViewEntity::onHeroHurtTransform(const config::skill::FunctionHurtTransform* row, int angle) {
    if (!row || !bodyRoot || bodyRoot->getActionByTag(kHurtTag)) return;
    const int e = angle < 0 ? angle + 360 : angle;
    const int i = e % 90;
    float f = static_cast<float>(i) / 90.f;
    if ((e >= 90 && e < 180) || (e >= 270 && e < 360)) f = 1.f - f;
    const float skew = e >= 90 && e < 270 ? g_fHitEffectSkew : -g_fHitEffectSkew;
    const float squash = e >= 0 && e < 180 ? -g_fHitEffectScale : g_fHitEffectScale;
    const float in = static_cast<float>(row->InFrames) / 30.f;
    const float hold = static_cast<float>(row->HoldFrames) / 30.f;
    const float out = static_cast<float>(row->OutFrames) / 30.f;
    using namespace engine;
    auto* skewSeq = Sequence::create({SkewTo::create(in, skew * (1.f - f), 0.f), DelayTime::create(hold), SkewTo::create(out, 0.f, 0.f)});
    auto* scaleSeq =
        Sequence::create({ScaleTo::create(in, 1.f, 1.f + squash * f), DelayTime::create(hold), ScaleTo::create(out, 1.f, 1.f)});
    Action* both = Spawn::create({skewSeq, scaleSeq});
    both->setTag(kHurtTag);
    bodyRoot->runAction(both);
}

void ViewEntity::onHeroXYTransform(const config::skill::FunctionXYTransform* row) {
    if (!row || !bodyRoot) return;
    if (bodyRoot->getActionByTag(kXYTag)) {
        if (!row->Restart) return;
        bodyRoot->stopActionByTag(kXYTag);
    }
    using namespace engine;
    Action* a = Sequence::create({ScaleTo::create(static_cast<float>(row->InFrames) / 30.f, row->ScaleX / 100.f, row->ScaleY / 100.f),
                                  DelayTime::create(static_cast<float>(row->HoldFrames) / 30.f),
                                  ScaleTo::create(static_cast<float>(row->OutFrames) / 30.f, 1.f, 1.f)});
    a->setTag(kXYTag);
    bodyRoot->runAction(a);
}

void ViewEntity::onHeroInitSpeedZ(const config::skill::FunctionZInitSpeedForHeight* row) {
    if (row) onHeroJump(g_fJumpGravity, row->AirFrames, row->AllowInAir);
}

void ViewEntity::onHeroJump(float gravity, int frames, bool keepHeight) {
    const float d = static_cast<float>(frames) / 30.f;
    float start = 0.f;
    if (jumpActive) {
        if (!keepHeight) return;
        start = jumpHeight;
    }
    if (!(d > 0.f)) return;  // a jump of no time lands at once
    jumpStartHeight = start;
    jumpElapsed = 0.f;
    jumpGravity = gravity;
    jumpDuration = d;
    jumpStartSpeed = (d * (gravity * -0.5f * d) - start) / d;
    jumpActive = true;
}

void ViewEntity::onHeroChangeColor(const config::skill::FunctionChangeColor* row, bool dark) {
    if (!row) return;
    if (colorEffectActive && !row->Override) return;
    colorFadeInEnd = static_cast<float>(row->FadeIn) / 30.f;
    const double hold = row->Hold == -1 ? 2147483648.0 : static_cast<double>(row->Hold);
    colorHoldEnd = colorFadeInEnd + static_cast<float>(hold / 30.0);
    colorFadeOutEnd = colorHoldEnd + static_cast<float>(row->FadeOut) / 30.f;
    colorElapsed = 0.f;
    const int r = row->Tint ? row->Tint->Red : -1, g = row->Tint ? row->Tint->Green : -1,
              bl = row->Tint ? row->Tint->Blue : -1, a = row->Tint ? row->Tint->Alpha : -1;
    auto byte = [](int v) { return static_cast<uint8_t>(v); };
    if (!dark && (!(r == -1 && g == -1) || bl != -1)) {
        colorTarget = engine::Color4B(byte(r), byte(r == -1 && g == -1 ? 255 : g), byte(bl), byte(a));
        colorTargetOpacity = 255;
    } else {
        colorTarget = engine::Color4B(0, 0, 0, 0);
        colorTargetOpacity = byte(a);
    }
    colorEffectActive = true;
}

void ViewEntity::updateColorEffect(float dt, bool visible) {
    if (!colorEffectActive) return;
    colorElapsed += dt;
    if (!visible) return;
    const float t = colorElapsed;
    const engine::Color4B T = colorTarget;
    const int O = colorTargetOpacity;
    engine::Color4B c;
    int o;
    if (t < colorFadeInEnd) {
        const float k = t / colorFadeInEnd;
        auto ch = [&](int tv) { return static_cast<uint8_t>(static_cast<int>(k * static_cast<float>(tv - 255) + 255.f)); };
        c = engine::Color4B(ch(T.r), ch(T.g), ch(T.b), static_cast<uint8_t>(static_cast<int>(k * T.a)));
        o = static_cast<int>(k * static_cast<float>(O - 255) + 255.f);
    } else if (t < colorHoldEnd) {
        c = T;
        o = O;
    } else if (t < colorFadeOutEnd) {
        const float k = (t - colorHoldEnd) / (colorFadeOutEnd - colorHoldEnd);
        auto ch = [&](int tv) { return static_cast<uint8_t>(static_cast<int>(static_cast<float>(tv) + k * static_cast<float>(255 - tv))); };
        c = engine::Color4B(ch(T.r), ch(T.g), ch(T.b), static_cast<uint8_t>(static_cast<int>(T.a - k * T.a)));
        o = static_cast<int>(static_cast<float>(O) + k * static_cast<float>(255 - O));
    } else {
        c = engine::Color4B(0, 0, 0, 255);
        o = 255;
        colorEffectActive = false;
    }
    o = std::clamp(o, 0, 255);
    const auto ob = static_cast<uint8_t>(o);
    opacity = ob;
    for (int b = 0; b < 2; ++b) {
        if (armature[b]) {
            armature[b]->setAddColor(c);
            armature[b]->setOpacity(ob);
        }
        if (skeleton[b]) skeleton[b]->setOpacity(ob);
        if (particle[b]) particle[b]->setVisible(o > 1);
        if (model[b]) {
            model[b]->setAddColor(c);
            model[b]->setOpacity(ob);
        }
    }
    if (mushroomSprite) mushroomSprite->setOpacity(ob);
    for (auto* w : weaponModel)
        if (w) {
            w->setAddColor(c);
            w->setOpacity(ob);
        }
    nodes::show(bloodBar, o != 0);
    nodes::show(tipsBar, o != 0);
    nodes::show(dialogBox, o != 0);
    if (shadowSprite) shadowSprite->setOpacity(ob);
    nodes::show(shadowRoot, isVisible() && o > 1);
    if (attachedModels)
        for (auto& [tag, info] : *attachedModels)
            if (info->model && info->model->getParent()) info->model->getParent()->setVisible(o > 1);
}

void ViewEntity::onArmatureGrayAndOutline(const IntPointEventArgs& args) {
    const auto* row = static_cast<const config::skill::FunctionChangeColor2*>(args.pointer);
    if (!row) return;
    auto* r = new HeroChangeColor2EventArgs();
    r->entityKey = args.value;
    r->bodyIndex = row->Body;
    r->layerIndex = row->Layer;
    if (row->Outline) {
        r->colorPart = row->Outline->Enabled;
        r->colorA[0] = row->Outline->Red;
        r->colorA[1] = row->Outline->Green;
        r->colorA[2] = row->Outline->Blue;
    }
    if (row->Grey) {
        r->applyTo3D = row->Grey->Enabled;
        r->secondColor = row->Grey->Grey;
        r->colorB[0] = row->Grey->Red;
        r->colorB[1] = row->Grey->Green;
        r->colorB[2] = row->Grey->Blue;
    }
    if (row->Visibility) {
        r->bonePart = row->Visibility->Enabled;
        r->boneVisible = row->Visibility->Visible;
    }
    pendingGrayOutline.push_back(r);
}

void ViewEntity::updateArmatureGrayAndOutline(float) {
    for (auto* r : pendingGrayOutline) {
        std::unique_ptr<HeroChangeColor2EventArgs> req(r);
        if (req->bodyIndex != 0 && req->bodyIndex != 1) continue;
        const int b = req->bodyIndex;
        if (armature[0] && armature[1]) {
            engine::Bone* bone = armature[b]->getBone("Layer" + std::to_string(req->layerIndex));
            if (!bone) continue;
            bone->setVisible(req->boneVisible);
            if (req->secondColor) {
                bone->colorMode = 2;
                bone->changeColor = 1.f;
                for (int i = 0; i < 3; ++i) bone->baseColor[i] = static_cast<float>(req->colorA[i]);
                bone->changeColor2 = -1.f;
                for (int i = 0; i < 3; ++i) bone->baseColor2[i] = static_cast<float>(req->colorB[i]) * 255.f / 100.f;
            } else {
                bone->colorMode = 1;
                bone->changeColor = -1.f;
                bone->changeColor2 = 1.f;
                for (int i = 0; i < 3; ++i) bone->baseColor2[i] = static_cast<float>(req->colorA[i]);
            }
        } else if (model[0] && model[1] && req->applyTo3D) {
            model[b]->setBossColor(engine::Color4B(static_cast<uint8_t>(req->colorA[0]), static_cast<uint8_t>(req->colorA[1]),
                                                   static_cast<uint8_t>(req->colorA[2]), req->secondColor ? 1 : 0));
        }
    }
    pendingGrayOutline.clear();
}

void ViewEntity::onPlaySound(int soundId, bool play) {
    const auto* row = TableConfigs::get<config::resource::SoundResourceConfig>(soundId);
    if (!row) return;
    auto& s = scene();
    if (row->Id == kFollowedHeroSound && getKey() != s.getMainHeroKey()) return;
    float volume = 1.f;
    if (row->Positional) {
        if (!worldNode) return;
        const Vec2 centre = Vec2(halfWinSize.width, halfWinSize.height) - worldNode->getPosition();
        const float d = getPosition().distance(centre);
        if (d > 400.f) return;
        volume = 1.f - d / 400.f;
    }
    AudioInfo* info = nullptr;
    for (auto* a : sounds)
        if (a->soundId == soundId) info = a;
    if (!info) {
        info = new AudioInfo{soundId, -1};
        sounds.push_back(info);
    }
    if (play) {
        if (info->instanceId >= 0) s.stopEventById(info->instanceId);
        info->instanceId = playSound(row->ResourcePath, false, volume);
    } else {
        if (info->instanceId >= 0) s.stopEventById(info->instanceId);
        info->instanceId = -1;
    }
}

int ViewEntity::playSound(const std::string& path, bool, float volume) {
    auto& s = scene();
    return s.isSoundEffectOn() ? s.playEvent(path, volume) : -1;
}

void ViewEntity::onAttachModel(int functionId, int tag) {
    const auto* row = TableConfigs::get<config::skill::FunctionAttachModel>(functionId);
    if (!row || !row->Model || row->Body < 0 || row->Body > 1) return;
    engine::Sprite3D* owner = model[row->Body];
    if (!owner || !owner->hasAttachPoint(row->AttachNode)) return;
    const std::string path = row->Model->BodyPath;
    engine::Sprite3D* m = engine::Sprite3D::create(path);
    if (!m) return;
    m->setBlendPremultipliedAlpha(true);
    m->setTag(tag);
    m->setName(path);
    m->setPosition3D(engine::Vec3(0, 0, 0));
    m->setRotation3D(engine::Vec3(0, 0, 0));
    m->setScale(1.f);
    m->setCullFaceEnabled(false);
    AnimationDataMgr::getInstance()->addFrameInfo(path);
    owner->getAttachNode(row->AttachNode)->addChild(m);
    if (!attachedModels) {
        attachedModels = std::make_unique<std::map<int, AttachedModelInfo*>>();
    }
    if (!attachedModels->count(tag)) attachedModels->emplace(tag, new AttachedModelInfo{row->Body, row->AttachNode, m});
    AnimationDataMgr::getInstance()->playModelAnimation(m, path, "stand_0", std::string(), true, false);
}

void ViewEntity::onRemoveModel(int tag) {
    if (!attachedModels) return;
    auto it = attachedModels->find(tag);
    if (it == attachedModels->end()) return;
    AttachedModelInfo* info = it->second;
    engine::Sprite3D* owner = info->bodyIndex >= 0 && info->bodyIndex <= 1 ? model[info->bodyIndex] : nullptr;
    if (!owner || !owner->hasAttachPoint(info->attachPoint)) return;
    owner->getAttachNode(info->attachPoint)->removeChildByTag(tag, true);
    delete info;
    attachedModels->erase(it);
}

void ViewEntity::onDemonChanged() {
    if (demonTexturePath.empty()) return;
    for (auto* m : model)
        if (m) m->setTexture(demonTexturePath);
}

void ViewEntity::onDemonReset() {
    if (baseTexturePath.empty()) return;
    for (auto* m : model)
        if (m) m->setTexture(baseTexturePath);
}

void ViewEntity::onArmatureLayerShow(int layerIndex, bool show) {
    for (auto* a : armature)
        if (a)
            if (engine::Bone* bone = a->getBone("Layer" + std::to_string(layerIndex))) bone->setVisible(show);
}

void ViewEntity::showDemonFlag() {
    if (!bloodBar || bloodBar->isHidden()) return;
    engine::Node* flag = bloodBar->getMarkerIcon();
    if (!flag) return;
    flag->setVisible(true);
    auto& s = scene();
    ViewEntity* main = s.hasGameScene() && s.hasWorldLayer() ? s.getViewEntityByKey(s.getMainHeroKey()) : nullptr;
    if (!main) return;
    if (auto* icon = dynamic_cast<engine::ui::ImageView*>(flag))
        icon->loadTexture(getCamp() == main->getCamp() ? "Blood/blood_demonalliance.png" : "Blood/blood_demon.png",
                          engine::ui::TextureResType::Plist);
}

void ViewEntity::clearFlag() {
    if (bloodBar && !bloodBar->isHidden() && bloodBar->getMarkerIcon()) bloodBar->getMarkerIcon()->setVisible(false);
}

void ViewEntity::showMurderFlag() {
    if (bloodBar && !bloodBar->isHidden()) bloodBar->setEnemyVisible(true);
}

void ViewEntity::showNomanaAni(float value) {
    if (bloodBar) bloodBar->showNomanaAni(value);
}

void ViewEntity::onEatLittleMushroom(int, int count) {
    if (bloodBar && !bloodBar->isHidden()) bloodBar->showAnimaTips(count);
}

// ---------------------------------------------------------------- bar, tips bar and bubble

void ViewEntity::addBloodBar(int barType, int camp) {
    if (!logicEntity) return;
    if (bloodBar) {
        bloodBar->release();
        bloodBar = nullptr;
    }
    auto& l = look();
    const int bloodType = l.getBloodType(*logicEntity);
    if (bloodType == 0 || bloodType == 3) return;
    BloodBar* bar = BloodBar::create();
    if (!bar) return;
    bar->initWith(barType, camp, logicEntity->getKey(), bloodType);
    bar->setMax(l.getMaxBlood(*logicEntity));
    bar->setValue(logicEntity->getBlood());
    bar->setPreValue(logicEntity->getBlood());
    bar->setMax_Energy(l.getMaxEnergy(*logicEntity));
    bar->setValue_Energy(l.getEnergy(*logicEntity));
    bar->setPreValue_Energy(l.getEnergy(*logicEntity));
    bar->setPosition(0.f, is3D ? 55.f : 40.f);
    bar->setPlayerInfo(playerName);
    bar->setLevel(logicEntity->getLevel());
    bar->retain();
    bloodBar = bar;
    if (!bar->isHidden()) refreshFlagType();
}

void ViewEntity::refreshFlagType() {
    if (!bloodBar || bloodBar->isHidden()) return;
    bloodBar->setEnemyVisible(killerFlag);
    if (demonFlag)
        showDemonFlag();
    else if (bloodBar->getMarkerIcon())
        bloodBar->getMarkerIcon()->setVisible(false);
}

void ViewEntity::setBloodBarProperty(const std::string& json) {
    if (bloodBar) bloodBar->setProperty(json);
}

void ViewEntity::setBloodLevel() {
    if (bloodBar && logicEntity) bloodBar->setLevel(logicEntity->getLevel());
}

void ViewEntity::setBloodMaxEnergy() {
    if (bloodBar && logicEntity) bloodBar->setMax_Energy(look().getMaxEnergy(*logicEntity));
}

void ViewEntity::setBloodExp(float percent) {
    if (bloodBar) bloodBar->setExp(percent);
}

void ViewEntity::onLevelUp() {
    if (!logicEntity) return;
    auto& l = look();
    if (bloodBar) {
        bloodBar->setMax(l.getMaxBlood(*logicEntity));
        bloodBar->setValue(logicEntity->getBlood());
        bloodBar->setPreValue(logicEntity->getBlood());
        bloodBar->setMax_Energy(l.getMaxEnergy(*logicEntity));
        bloodBar->setValue_Energy(l.getEnergy(*logicEntity));
        bloodBar->setPreValue_Energy(l.getEnergy(*logicEntity));
        bloodBar->setLevel(logicEntity->getLevel());
        const int maxExp = l.getMaxExp(*logicEntity);
        bloodBar->setExp(maxExp > 0 ? static_cast<float>(logicEntity->getExp()) * 100.f / static_cast<float>(maxExp) : 0.f);
    }
    for (int b = 0; b < 2; ++b) {
        if (bodyContainer[b]) bodyContainer[b]->setScale(bodyScale);
        if (shadowContainer[b]) shadowContainer[b]->setScale(bodyScale);
    }
    checkBodyBox();
}

void ViewEntity::resetBloodBarAlpha() {
    if (!bloodBar) return;
    bloodBar->resetAlpha();
    placeBar();
}

void ViewEntity::showLevelUpTips() {
    if (bloodBar) bloodBar->showLevelUpTips();
}

void ViewEntity::showExpTips(int amount) {
    if (bloodBar) bloodBar->showExpTips(amount);
}

void ViewEntity::setName(const std::string& name) {
    playerName = name;
    if (bloodBar) bloodBar->setPlayerInfo(name);
}

void ViewEntity::setNotice(const std::string& text) {
    noticeText = text;
    if (bloodBar) bloodBar->setNotice(text);
}

void ViewEntity::addListNotice(const std::string& text) {
    if (bloodBar) bloodBar->addListNotice(text);
}

void ViewEntity::addTipsBar(const std::string& json) {
    if (!tipsBar) {
        tipsBar = HelpFunc::CreateUINode("Gui/BattleHUD_TipsBar.csb", false);
        if (!tipsBar) {
            engine::log("ViewEntity: Gui/BattleHUD_TipsBar.csb missing");
            return;
        }
        addChild(tipsBar);
        tipsIcon = tipsBar->getChildByPath("Root/Key/Icon");
        tipsNumber = tipsBar->getChildByPath("Root/Key/Num");
        nodes::show(tipsIcon, false);
        nodes::show(tipsNumber, false);
    }
    auto doc = korvo_util::jsonParse(json);
    if (!doc || !cJSON_IsObject(doc.get())) return;
    const cJSON* opt = korvo_util::jsonArray(doc.get(), "opt");
    if (!opt) return;
    for (const cJSON* el = opt->child; el; el = el->next) {
        if (!cJSON_IsObject(el)) continue;
        auto path = korvo_util::jsonString(el, "path");
        const cJSON* hide = korvo_util::jsonMember(el, "ishide");
        if (!path || !hide || !cJSON_IsBool(hide)) continue;
        engine::Node* node = tipsBar->getChildByPath(*path);
        if (!node) continue;
        node->setVisible(!cJSON_IsTrue(hide));
        if (node == tipsIcon) {
            if (auto icon = korvo_util::jsonString(el, "iconPath")) {
                if (auto* img = dynamic_cast<engine::ui::ImageView*>(node))
                    img->loadTexture(*icon, engine::ui::TextureResType::Plist);
                else if (auto* sp = dynamic_cast<engine::Sprite*>(node))
                    sp->setSpriteFrame(*icon);
            }
        } else if (node == tipsNumber) {
            auto* text = dynamic_cast<engine::ui::Text*>(node);
            if (auto v = korvo_util::jsonInt(el, "valueIndex")) {
                if (*v >= 1 && *v <= 20 && logicEntity && text) text->setString(std::to_string(logicEntity->getCustomInt(*v - 1)));
            } else if (auto id = korvo_util::jsonInt(el, "stringIndex")) {
                if (text) text->setString(TextConfigLoader::s_pInstance.getTextByID(*id));
            }
        }
        if (auto x = korvo_util::jsonInt(el, "x")) tipsBar->setPositionX(static_cast<float>(*x));
        if (auto y = korvo_util::jsonInt(el, "y")) tipsBar->setPositionY(static_cast<float>(*y));
    }
}

void ViewEntity::removeTipsBar() {
    if (!tipsBar) return;
    tipsBar->removeFromParentAndCleanup(true);
    tipsBar = tipsIcon = tipsNumber = nullptr;
}

void ViewEntity::addDialogBox(const std::string& json) {
    auto doc = korvo_util::jsonParse(json);
    if (!doc || !cJSON_IsObject(doc.get())) return;
    auto type = korvo_util::jsonInt(doc.get(), "type");
    auto stringIndex = korvo_util::jsonInt(doc.get(), "stringIndex");
    if (!type || !stringIndex) return;
    const int duration = korvo_util::jsonInt(doc.get(), "duration").value_or(0);
    if (!dialogBox) {
        dialogBox = HelpFunc::CreateUINode("Gui/CreativeWorkshop_Bubble.csb", false);
        if (!dialogBox) {
            engine::log("ViewEntity: Gui/CreativeWorkshop_Bubble.csb missing");
            return;
        }
        // The bubble lives on the map, beside the view.
        if (worldNode)
            worldNode->addChild(dialogBox);
        else
            addChild(dialogBox);
    } else if (!dialogBox->isVisible()) {
        dialogBox->setVisible(true);
    }
    engine::Node* conv = dialogBox->getChildByName("Tips_Conversation");
    engine::Node* board = dialogBox->getChildByName("Tips_Board");
    nodes::show(conv, *type == 0);
    nodes::show(board, *type != 0);
    engine::Node* panel = *type == 0 ? conv : board;
    if (panel) {
        if (auto* tag = dynamic_cast<engine::ui::Text*>(panel->getChildByName("Tag"))) {
            const std::string text =
                logicEntity ? logicEntity->getStringAttribute(static_cast<unsigned long>(*stringIndex)) : std::string();
            const engine::Size panelSize = panel->getContentSize();
            const engine::Size before = tag->getContentSize();
            const Vec2 percent(panelSize.width > 0 ? tag->getPositionX() / panelSize.width : 0.f,
                               panelSize.height > 0 ? tag->getPositionY() / panelSize.height : 0.f);
            tag->setString(HelpFuncText::AdaptString(text, 20, 0));
            const engine::Size after = tag->getContentSize();
            const engine::Size grown(panelSize.width + after.width - before.width, panelSize.height + after.height - before.height);
            panel->setContentSize(grown);
            tag->setPosition(grown.width * percent.x, grown.height * percent.y);
        }
    }
    dialogTimeMs = duration;
    placeDialogBox();
}

void ViewEntity::removeDialogBox() {
    if (!dialogBox) return;
    dialogBox->removeFromParent();
    dialogBox = nullptr;
}

void ViewEntity::playPopAni(const std::string& name, const char* animation) {
    if (name.empty()) return;
    removeChildByName("popAni");
    auto* sk = engine::SkeletonAnimation::createWithJsonFile("Spine/" + name + ".json", "Spine/" + name + ".atlas", 1.f);
    if (!sk) return;
    addChild(sk, 0, "popAni");
    engine::TrackEntry* e = sk->setAnimation(0, animation ? animation : "", false);
    if (e) sk->setTrackCompleteListener(e, [sk](engine::TrackEntry*) { sk->setVisible(false); });
}

// ---------------------------------------------------------------- accessors

int ViewEntity::getKey() const { return logicEntity ? logicEntity->getKey() : 0; }
int ViewEntity::getCamp() const { return logicEntity ? logicEntity->getCamp() : -1; }
int ViewEntity::getLevel() const { return logicEntity ? logicEntity->getLevel() : 1; }

float ViewEntity::getExpPercent() const {
    if (!logicEntity) return 0.f;
    const int maxExp = look().getMaxExp(*logicEntity);
    return maxExp > 0 ? static_cast<float>(logicEntity->getExp()) / static_cast<float>(maxExp) : 0.f;
}

int ViewEntity::getWeight() const { return logicEntity ? logicEntity->getExp() + weightBase : 0; }

void ViewEntity::calcWeight() {
    if (!logicEntity) return;
    int sum = 0;
    for (int i = 0; i < logicEntity->getLevel() - 1; ++i)
        if (const auto* row = TableConfigs::get<config::hero::HeroConfig>(i * 10000 + logicEntity->getConfigId()))
            sum += row->LevelUpExp;
    weightBase = sum;
}

Vec2 ViewEntity::getViewPosition() const {
    return is3D ? Vec2(getPositionX(), getPositionY() + k3DOffsetY) : getPosition();
}

Vec2 ViewEntity::getPosWithLogicHero() const {
    if (logicChain || !logicEntity) return getViewPosition();
    return Vec2(logicEntity->getXPos(), logicEntity->getYPos());
}

void ViewEntity::checkHeroInit(float) {
    if (logicEntity && logicEntity->getEntityType() == Entity::kHero) look().refireScoreLevelUp(*logicEntity);
}

void ViewEntity::setShadow(engine::Sprite* sprite) {
    shadowSprite = sprite;
    if (sprite && logicEntity && logicEntity->getEntityType() == Entity::kHero) sprite->setVisible(false);
}
