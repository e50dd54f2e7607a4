#include "battle/view/GameLayer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "mapinfo/ParseValueMgr.h"
#include "battle/match/BattleManager.h"
#include "battle/model/CBattleSceneManager.h"
#include "battle/model/CCustomObject.h"
#include "battle/model/CMist.h"
#include "battle/model/CMushroom.h"
#include "battle/model/Entity.h"
#include "battle/ui/DemonDataInstance.h"
#include "battle/ui/BloodBar.h"
#include "battle/ui/UILayer.h"
#include "battle/view/AnimationDataMgr.h"
#include "battle/view/HeroShadow.h"
#include "battle/view/LayerNode.h"
#include "battle/view/ViewEntity.h"
#include "battle/view/ViewLinks.h"
#include "battle/view/ViewMist.h"
#include "battle/view/ViewSources.h"
#include "config/Role/RewardRecords.h"
#include "config/TableConfigs.h"
#include "config/map/MapRecords.h"
#include "config/skill/FunctionRecords.h"
#include "data/role/RoleClamp.h"
#include "data/role/RoleInfoManager.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/media/Armature.h"
#include "session/UPSMgr.h"
#include "engine/Value.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/media/Sprite.h"
#include "engine/media/SpriteFrame.h"
#include "engine/media/TiledMap.h"
#include "events/LogicEventSystem.h"
#include "util/JsonValue.h"
#include "util/TextNumber.h"

engine::Color4B g_stHitEffectColor{255, 255, 255, 255};

namespace {

const EntityLook& look() { return ViewEntityLook::get(); }

bool isHero(const Entity* e) { return e && e->getEntityType() == Entity::kHero; }

// A logic mushroom as its view reads it.
class MushroomAdapter : public MushroomSource {
public:
    explicit MushroomAdapter(const CMushroom* m) : m_(m) {}
    int getId() const override { return m_->serialId; }
    const config::hero::MushroomConfig* getConfig() const override { return m_->config; }
    float getX() const override { return m_->x; }
    float getY() const override { return m_->y; }
    PosDelegate* getPosDelegate() const override { return delegate_; }
    void setPosDelegate(PosDelegate* d) const override { delegate_ = d; }

private:
    const CMushroom* m_;
    mutable PosDelegate* delegate_ = nullptr;
};

CentredRect centred(const MistRect& r) { return CentredRect{r.x, r.y, r.width, r.height}; }

// The logic mist and moving border as their views read them.
class MistAdapter : public MistSource {
public:
    explicit MistAdapter(const CMist* m) : m_(m) {}
    CentredRect getArea() const override { return centred(m_->edge); }
    CentredRect getOutRect() const override { return centred(m_->currentOuter); }
    CentredRect getInnerRect() const override { return centred(m_->currentInner); }
    const config::hero::MistConfig* getConfig() const override { return m_->config; }
    bool IsInnerAnimate() const override { return m_->IsInnerAnimate(); }
    bool IsOutAnimate() const override { return m_->IsOutAnimate(); }

private:
    const CMist* m_;
};

class MoveEdgeAdapter : public MoveEdgeSource {
public:
    explicit MoveEdgeAdapter(const CMoveEdge* e) : e_(e) {}
    CentredRect getArea() const override { return centred(e_->edgeRect); }
    CentredRect getInnerRect() const override { return centred(e_->current); }
    const config::hero::MoveEdgeConfig* getConfig() const override { return e_->config; }
    bool IsInnerAnimate() const override { return e_->IsInnerAnimate(); }

private:
    const CMoveEdge* e_;
};

// Numbers of a value map, with the initial value kept (and a log line) when the key is absent.
void readFloat(const engine::ValueMap& m, const char* key, float& out) {
    auto it = m.find(key);
    if (it == m.end()) {
        engine::log("GameLayer: HitEffect key %s missing, keeping %g", key, static_cast<double>(out));
        return;
    }
    out = it->second.asFloat();
}
void readByte(const engine::ValueMap& m, const char* key, uint8_t& out) {
    auto it = m.find(key);
    if (it == m.end()) {
        engine::log("GameLayer: HitEffect colour key %s missing, keeping %d", key, out);
        return;
    }
    out = static_cast<uint8_t>(it->second.asInt());
}
const engine::ValueMap* dict(const engine::ValueMap& m, const char* key) {
    auto it = m.find(key);
    if (it == m.end() || it->second.getType() != engine::Value::Type::Map) {
        engine::log("GameLayer: HitEffect dictionary %s missing", key);
        return nullptr;
    }
    return &it->second.asValueMap();
}

}  // namespace

std::vector<BeachPiece> beachPattern(float l, float b, float r, float t, int m) {
    std::vector<BeachPiece> out;
    const float fm = static_cast<float>(m);
    auto put = [&](int frame, float x, float y, bool mirrored) {
        out.push_back(BeachPiece{frame, x, y, mirrored ? -2.02f : 2.02f, 2.02f});
    };
    for (int side = 0; side < 2; ++side) {
        const float X = side == 0 ? l : r;
        const float s = side == 0 ? 1.f : -1.f;
        const bool mir = side == 1;
        put(1, X - s * (fm + 6), t + fm + 6, mir);
        put(4, X - s * (fm + 2), t + fm + 2, mir);
        put(8, X - s * (fm + 2), b - fm - 2, mir);
        put(10, X - s * (fm + 6), b - fm - 6, mir);
    }
    {
        const int n = static_cast<int>(r - l) + 2 * m, q = n / 4;
        if (n > -8)
            for (int j = 0; j <= q + 1; ++j) {
                const float x = l - fm + (static_cast<float>(j) - 0.5f) * 4.f;
                put(2, x, t + fm + 6, false);
                put(11, x, b - fm - 6, false);
                if (j >= 1 && j <= q) {
                    put(5, x, t + fm + 2, false);
                    put(9, x, b - fm - 2, false);
                }
            }
    }
    {
        const int n = static_cast<int>(t - b) + 2 * m, q = n / 4;
        if (n > -8)
            for (int j = 0; j <= q + 1; ++j) {
                const float y = b - fm + (static_cast<float>(j) - 0.5f) * 4.f;
                put(3, l - fm - 6, y, false);
                put(3, r + fm + 6, y, true);
                if (j >= 1 && j <= q) {
                    put(6, l - fm - 2, y, false);
                    put(6, r + fm + 2, y, true);
                }
            }
    }
    return out;
}

GameLayer* GameLayer::create() { return engine::createObject<GameLayer>(); }

GameLayer::GameLayer() { viewRegistry.reserve(kRegistryReserve); }

GameLayer::~GameLayer() {
    if (g_DefaultHurtChangeColorConfig == hurtColor_.get()) g_DefaultHurtChangeColorConfig = nullptr;
}

bool GameLayer::init() {
    if (!engine::Node::init()) return false;
    subscribe();
    loadSettings();
    hurtColor_ = std::make_unique<config::skill::FunctionChangeColor>();
    hurtColor_->FadeIn = static_cast<int>(g_fHitEffectTime1 * 30.f);
    hurtColor_->Hold = 0;
    hurtColor_->FadeOut = static_cast<int>(g_fHitEffectTime2 * 30.f);
    hurtColor_->Override = true;
    hurtColor_->Tint = std::make_unique<config::skill::FunctionChangeColor::Color>();
    hurtColor_->Tint->Red = g_stHitEffectColor.r;
    hurtColor_->Tint->Green = g_stHitEffectColor.g;
    hurtColor_->Tint->Blue = g_stHitEffectColor.b;
    hurtColor_->Tint->Alpha = g_stHitEffectColor.a;
    g_DefaultHurtChangeColorConfig = hurtColor_.get();
    demonView = nullptr;
    return true;
}

void GameLayer::loadSettings() {
    auto& fu = engine::FileUtils::getInstance();
    if (!fu.isFileExist("temp/HitEffect.xml")) {
        engine::log("GameLayer: temp/HitEffect.xml missing, hit effect keeps its initial values");
    } else {
        const engine::ValueMap m = engine::PropertyList::getValueMapFromFile("temp/HitEffect.xml");
        readFloat(m, "Time1", g_fHitEffectTime1);
        readFloat(m, "Time2", g_fHitEffectTime2);
        if (const auto* c = dict(m, "Color")) {
            readByte(*c, "R", g_stHitEffectColor.r);
            readByte(*c, "G", g_stHitEffectColor.g);
            readByte(*c, "B", g_stHitEffectColor.b);
            readByte(*c, "A", g_stHitEffectColor.a);
        }
        if (const auto* tr = dict(m, "Transform")) {
            readFloat(*tr, "X", g_fHitEffectSkew);
            readFloat(*tr, "Y", g_fHitEffectScale);
        }
        readFloat(m, "Gravity", g_fJumpGravity);
    }
    if (auto text = fu.getStringFromFile("temp/ShadowIsEntity.txt")) {
        g_bIsShadowEntity = *text == "true";
    } else {
        engine::log("GameLayer: temp/ShadowIsEntity.txt missing, keeping %d", g_bIsShadowEntity ? 1 : 0);
    }
    if (auto text = fu.getStringFromFile("temp/PosFixDis.txt")) {
        g_fPosFixDis = static_cast<float>(util::textToInt64(*text));
    } else {
        engine::log("GameLayer: temp/PosFixDis.txt missing, keeping %g", static_cast<double>(g_fPosFixDis));
    }
}

void GameLayer::subscribe() {
    LogicEventSystem* es = events();
    if (!es) {
        engine::log("GameLayer: no event system, the layer reacts to nothing");
        return;
    }
    auto on = [this](LogicEventSet& set, bool (GameLayer::*fn)(const LogicEventArgs&)) {
        set.RegisterCallback(this, [this, fn](const LogicEventArgs& a) { return (this->*fn)(a); });
        RegisterEvent(&set);
    };
    auto onView = [this](LogicEventSet& set, auto key, auto call) {
        set.RegisterCallback(this, [this, key, call](const LogicEventArgs& a) {
            ViewEntity* v = getViewEntityByKey(key(a));
            if (v) call(v, a);
            return v != nullptr;
        });
        RegisterEvent(&set);
    };
    on(es->EntityCreate, &GameLayer::onEntityCreate);
    on(es->EntityDestroy, &GameLayer::onEntityDestroy);
    on(es->MushroomCreate, &GameLayer::onMushroomCreate);
    on(es->MushroomDestroy, &GameLayer::onMushroomDestroy);
    on(es->CustomObjectDestroy, &GameLayer::onCustomObjectDestroy);
    on(es->CustomObjectCreate, &GameLayer::onCustomObjectCreate);
    onView(es->EntityAngleChange, [](const LogicEventArgs& a) { return static_cast<const Int3Args&>(a).value1; },
           [](ViewEntity* v, const LogicEventArgs& a) {
               v->setAngle(BodyType(static_cast<const Int3Args&>(a).value2));
           });
    onView(es->SetPlayerName, [](const LogicEventArgs& a) { return static_cast<const SetPlayerNameEventArgs&>(a).entityKey; },
           [](ViewEntity* v, const LogicEventArgs& a) {
               v->setName(static_cast<const SetPlayerNameEventArgs&>(a).playerName);
           });
    on(es->HeroLevelUp, &GameLayer::onLevelUpByKey);
    es->HeroHurt.RegisterCallback(this, [this](const LogicEventArgs& base) {
        const auto& a = static_cast<const HeroHurtEventArgs&>(base);
        ViewEntity* v = getViewEntityByKey(a.hurtKey);
        ViewEntity* from = getViewEntityByKey(a.attackerKey);
        if (v && from) v->onHurtFrom(from);
        return true;
    });
    RegisterEvent(&es->HeroHurt);
    on(es->HeroExpChange, &GameLayer::onHeroExpChange);
    onView(es->HeroKilled, [](const LogicEventArgs& a) { return static_cast<const KillEventArgs&>(a).killedKey; },
           [](ViewEntity* v, const LogicEventArgs&) { v->setHeroShadowVisible(false); });
    onView(es->HeroHurtTransform, [](const LogicEventArgs& a) { return static_cast<const Int2PointEventArgs&>(a).value1; },
           [](ViewEntity* v, const LogicEventArgs& base) {
               const auto& a = static_cast<const Int2PointEventArgs&>(base);
               v->onHeroHurtTransform(static_cast<const config::skill::FunctionHurtTransform*>(a.pointer), a.value2);
           });
    onView(es->HeroXYTransform, [](const LogicEventArgs& a) { return static_cast<const IntPointEventArgs&>(a).value; },
           [](ViewEntity* v, const LogicEventArgs& base) {
               const auto& a = static_cast<const IntPointEventArgs&>(base);
               if (a.pointer) v->onHeroXYTransform(static_cast<const config::skill::FunctionXYTransform*>(a.pointer));
           });
    onView(es->HeroInitSpeedZ, [](const LogicEventArgs& a) { return static_cast<const IntPointEventArgs&>(a).value; },
           [](ViewEntity* v, const LogicEventArgs& base) {
               const auto& a = static_cast<const IntPointEventArgs&>(base);
               v->onHeroInitSpeedZ(static_cast<const config::skill::FunctionZInitSpeedForHeight*>(a.pointer));
           });
    on(es->HeroChangeColor, &GameLayer::onHeroChangeColor);
    onView(es->ArmatureGrayAndOutline, [](const LogicEventArgs& a) { return static_cast<const IntPointEventArgs&>(a).value; },
           [](ViewEntity* v, const LogicEventArgs& a) {
               v->onArmatureGrayAndOutline(static_cast<const IntPointEventArgs&>(a));
           });
    onView(es->PlaySound, [](const LogicEventArgs& a) { return static_cast<const PlaySoundEventArgs&>(a).value1; },
           [](ViewEntity* v, const LogicEventArgs& base) {
               const auto& a = static_cast<const PlaySoundEventArgs&>(base);
               v->onPlaySound(a.value2, a.flag);
           });
    on(es->EntityFunctionView, &GameLayer::onEntityFunc);
    on(es->ContinueKill, &GameLayer::onContinueKill);
    onView(es->AIRestart, [](const LogicEventArgs& a) { return static_cast<const AIRestartEventArgs&>(a).entityKey; },
           [](ViewEntity* v, const LogicEventArgs&) {
               v->refreshFlagType();
               v->setPosition(v->getPosWithLogicHero());
               v->resetBloodBarAlpha();
               v->setHeroShadowVisible(true);
           });
    onView(es->HeroMaxEnergyChange,
           [](const LogicEventArgs& a) { return static_cast<const HeroMaxEnergyChangeArgs&>(a).entityKey; },
           [](ViewEntity* v, const LogicEventArgs&) { v->setBloodMaxEnergy(); });
    on(es->HeroScoreChange, &GameLayer::onHeroScoreChange);
    onView(es->EntityResReset, [](const LogicEventArgs& a) { return static_cast<const Int2Args&>(a).value1; },
           [](ViewEntity* v, const LogicEventArgs&) { v->ResetRes(nullptr); });
    onView(es->EntityModelAttach, [](const LogicEventArgs& a) { return static_cast<const Int3Args&>(a).value1; },
           [](ViewEntity* v, const LogicEventArgs& base) {
               const auto& a = static_cast<const Int3Args&>(base);
               v->onAttachModel(a.value2, a.value3);
           });
    onView(es->EntityModelRemove, [](const LogicEventArgs& a) { return static_cast<const Int2Args&>(a).value1; },
           [](ViewEntity* v, const LogicEventArgs& a) { v->onRemoveModel(static_cast<const Int2Args&>(a).value2); });
    if (es->HeroDamaged) on(*es->HeroDamaged, &GameLayer::onHeroDamaged);
    on(es->DemonChange, &GameLayer::onDemonChanged);
}

// ---- map ----

bool GameLayer::initBackground(const std::string& tmxFile, engine::Size modelMapSize) {
    tiledMap = engine::TiledMap::create(tmxFile);
    if (!tiledMap) {
        engine::log("GameLayer: map %s cannot be built", tmxFile.c_str());
        return false;
    }
    addChild(tiledMap, 0, 1);
    const engine::Size s = tiledMap->getContentSize();
    const int w = static_cast<int>(s.width), h = static_cast<int>(s.height);
    // The battle read the size from the map file before its first frame: the views never
    // change the model, a disagreement is only reported.
    if (w != static_cast<int>(modelMapSize.width) || h != static_cast<int>(modelMapSize.height))
        engine::log("GameLayer: map %s is %dx%d pixels, the battle uses %dx%d", tmxFile.c_str(), w, h,
                    static_cast<int>(modelMapSize.width), static_cast<int>(modelMapSize.height));
    return true;
}

void GameLayer::layBorder(engine::Node* batch, const std::vector<BeachPiece>& pieces, const std::string& prefix) {
    for (const BeachPiece& p : pieces) {
        char name[512];
        std::snprintf(name, sizeof name, "%s%02d.png", prefix.c_str(), p.frame);
        engine::Sprite* s = engine::Sprite::createWithSpriteFrameName(name);
        if (!s) s = engine::Sprite::create();  // keeps the list whole when the sheet lacks a frame
        s->setScaleX(p.scaleX);
        s->setScaleY(p.scaleY);
        s->setPosition(engine::Vec2(p.x * kTile, p.y * kTile));
        batch->addChild(s);
        // A batch takes only sprites of its own texture: the stand-in for a missing frame goes
        // beside it, so that the list never holds a sprite nobody keeps.
        if (s->getParent() == nullptr && batch->getParent() != nullptr) batch->getParent()->addChild(s);
        if (s->getParent() == nullptr) continue;
        beachSprites.push_back(s);
    }
}

void GameLayer::GenerateBeach(const BeachInputs& in) {
    if (!tiledMap) return;
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(in.sheetPath);
    const std::string texture =
        (in.sheetPath.size() < 5 ? in.sheetPath : in.sheetPath.substr(0, in.sheetPath.size() - 5)) + "png";
    auto makeBatch = [&]() -> engine::Node* {
        engine::Node* n = engine::SpriteBatchNode::create(texture, 29);
        if (!n) {
            engine::log("GameLayer: beach texture %s missing, the border draws unbatched", texture.c_str());
            n = engine::Node::create();
        }
        tiledMap->addChild(n);
        return n;
    };
    beachBatch = makeBatch();
    if (in.prepareDuration > 0) {
        readyIslandBatch = makeBatch();
        const size_t first = beachSprites.size();
        layBorder(readyIslandBatch, beachPattern(4, 4, 16, 16, 2), in.framePrefix);
        islandSprites_.assign(beachSprites.begin() + static_cast<long>(first), beachSprites.end());
    }
    const int m = (in.mapKind == 2 || in.mapKind == 3 || in.mapType == 7) ? 0 : 6;
    if (uiLayer)
        uiLayer->setSquareMapSize((in.left - m) * kTile, (in.bottom - m) * kTile, (in.right + m) * kTile,
                                  (in.top + m) * kTile);
    layBorder(beachBatch, beachPattern(in.left, in.bottom, in.right, in.top, m), in.framePrefix);
}

void GameLayer::initMap_Common() {
    if (!tiledMap) return;
    if (UPSMgr* ups = UPSMgr::getInstance()) {
        const auto* scene = CBattleSceneManager::Instance()->sceneConfig;
        ups->setMapID(scene != nullptr ? scene->Id : RoleInfoManager::s_Instance.m_mapInfo.mapId);
    }
    auto batch = [&](const std::string& file) -> engine::Node* {
        engine::Node* n = engine::SpriteBatchNode::create(file, 29);
        if (!n) {
            engine::log("GameLayer: texture %s missing, its sprites draw unbatched", file.c_str());
            n = engine::Node::create();
        }
        tiledMap->addChild(n);
        return n;
    };
    shadowBatch = batch("shadow.png");
    heroShadow = HeroShadow::create();
    if (heroShadow) {
        heroShadow->setVisible(ViewScene::get().isHighShadowOn());
        tiledMap->addChild(heroShadow);
    }
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("character/mogu/resource_jichuziyuan0.plist");
    mushroomBatch = batch("character/mogu/resource_jichuziyuan0.png");
    for (auto*& l : layerNodes) {
        l = LayerNode::create();
        tiledMap->addChild(l);
    }
    mushroomLayer = LayerNode::create();
    mushroomLayer->setDrawEnabled(false);
    tiledMap->addChild(mushroomLayer);
    maskSprite = engine::Sprite::create("temp/mask.png");
    if (!maskSprite) maskSprite = engine::Sprite::create();
    const engine::Size win = engine::Director::getInstance().getWinSize();
    const engine::Size tex = maskSprite->getContentSize();
    if (tex.width > 0 && tex.height > 0) {
        maskSprite->setScaleX(win.width / tex.width * 1.1f);
        maskSprite->setScaleY(win.height / tex.height * 1.1f);
    }
    maskSprite->setVisible(false);
    tiledMap->addChild(maskSprite);
    barBatchNode = ForceBatchNode::create();
    tiledMap->addChild(barBatchNode);
    // The bars' segment lines, over the bars and in the same coordinates.
    barLineLayer = engine::Node::create();
    tiledMap->addChild(barLineLayer);
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("Gui/battle.plist");
    battleBatch = batch("Gui/battle.png");
}

bool GameLayer::initRandomMap(const SParseValueInfo* sceneList, int mapType, bool fixedScene) {
    if (!CBattleSceneManager::Instance()->InitBattleScene(sceneList, mapType, fixedScene)) {
        engine::log("GameLayer: the scene of map type %d cannot be laid out", mapType);
        return false;
    }
    return buildMapNodes();
}

bool GameLayer::initCustomMap(const pto::mapeditor::MapEditorLevelData& level) {
    if (!CBattleSceneManager::Instance()->InitBattleScene(level)) {
        engine::log("GameLayer: the map-editor level cannot be laid out");
        return false;
    }
    return buildMapNodes();
}

bool GameLayer::buildMapNodes() {
    const CBattleSceneManager* scene = CBattleSceneManager::Instance();
    if (!initBackground(scene->groundMap, engine::Size(static_cast<float>(scene->bgWidth), static_cast<float>(scene->bgHeight))))
        return false;
    BeachInputs in;
    in.sheetPath = scene->borderSheet;
    in.framePrefix = scene->borderFramePrefix;
    scene->GetSceneBound(in.left, in.bottom, in.right, in.top);
    if (const SParseValueInfo* v = RoleInfoManager::s_Instance.getMapParseInfo("V_I_Timer_PrepareDuration"))
        in.prepareDuration = v->GetValue(nullptr);
    if (const BattleManager* bm = BattleManager::ConstInstance()) {
        in.mapKind = bm->getMapInfo().kind;
        in.mapType = bm->getMapInfo().GetMapType();
    }
    GenerateBeach(in);
    initMap_Common();
    return true;
}

engine::Node* GameLayer::CreateArmatrueNode(const char* path) const {
    if (path == nullptr || *path == '\0') return nullptr;
    const std::string p(path);
    const auto slash = p.rfind('/');
    const auto dot = p.rfind('.');
    if (dot == std::string::npos || slash == std::string::npos || slash > dot) return nullptr;
    engine::Armature* armature = engine::Armature::create(p.substr(slash + 1, dot - slash - 1));
    if (armature == nullptr) return nullptr;
    engine::Node* wrapper = engine::Node::create();
    wrapper->addChild(armature);
    armature->getAnimation()->play("stand_0", -1, 1);
    return wrapper;
}

void GameLayer::removeReadyIsland() {
    if (!readyIslandBatch) return;
    for (engine::Sprite* s : islandSprites_) {
        auto it = std::find(beachSprites.begin(), beachSprites.end(), s);
        if (it != beachSprites.end()) beachSprites.erase(it);
    }
    islandSprites_.clear();
    readyIslandBatch->removeFromParent();
    readyIslandBatch = nullptr;
}

void GameLayer::setBodyShadowVisible(bool v) {
    if (heroShadow) heroShadow->setVisible(v);
}

void GameLayer::deInit() {
    if (LogicEventSystem* es = events()) {
        for (LogicEventSet* s : std::initializer_list<LogicEventSet*>{&es->EntityCreate, &es->EntityDestroy, &es->SetPlayerName, &es->HeroLevelUp, &es->HeroHurt,
              &es->HeroExpChange, &es->HeroKilled, &es->HeroHurtTransform, &es->HeroXYTransform,
              &es->HeroInitSpeedZ, &es->HeroChangeColor, &es->ArmatureGrayAndOutline, &es->PlaySound,
              &es->EntityFunctionView, &es->ContinueKill, &es->AIRestart, &es->HeroMaxEnergyChange,
              &es->HeroScoreChange, &es->EntityResReset, &es->EntityModelAttach, &es->EntityModelRemove,
              es->HeroDamaged}) {
            if (!s) continue;
            s->UnRegisterCallback(this);
            UnRegisterEvent(s);
        }
    }
    for (auto& [key, v] : viewRegistry) {
        v->deInit();
        if (LayerNode* l = layerFor(v)) l->removeChild(v, true);
        else v->removeFromParent();
    }
    viewRegistry.clear();
    for (ViewEntity* v : leftoverViews) {
        v->deInit();
        v->removeFromParent();
    }
    leftoverViews.clear();
    for (auto& [id, v] : mushroomViews) {
        v->deInit();
        if (v->mushroomSprite) v->mushroomSprite->removeFromParent();
        v->removeFromParent();
    }
    mushroomViews.clear();
    for (auto* maps : {&mistViews, &moveEdgeViews}) {
        for (auto& [key, n] : *maps) n->removeFromParent();
        maps->clear();
    }
    for (auto& [id, list] : viewPool)
        for (ViewEntity* v : list) v->release();
    viewPool.clear();
    sources_.clear();
    selfView = nullptr;
    demonView = nullptr;
    engine::ArmatureDataManager::getInstance().ClearDecorativeDisplay();
    AnimationDataMgr::getInstance()->clearFrameInfo();
    if (g_DefaultHurtChangeColorConfig == hurtColor_.get()) g_DefaultHurtChangeColorConfig = nullptr;
    hurtColor_.reset();
}

// ---- registry ----

ViewEntity* GameLayer::getViewEntityByKey(int key) const {
    int lo = 0, hi = static_cast<int>(viewRegistry.size()) - 1;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        const int k = viewRegistry[static_cast<size_t>(mid)].first;
        if (k == key) return viewRegistry[static_cast<size_t>(mid)].second;
        if (key < k) hi = mid - 1;
        else lo = mid + 1;
    }
    return nullptr;
}

void GameLayer::insertView(int key, ViewEntity* v) {
    if (viewRegistry.empty() || viewRegistry.back().first <= key) {
        viewRegistry.emplace_back(key, v);
    } else if (key <= viewRegistry.front().first) {
        viewRegistry.insert(viewRegistry.begin(), {key, v});
    } else {
        auto it = viewRegistry.end();
        while (it != viewRegistry.begin() && (it - 1)->first > key) --it;
        viewRegistry.insert(it, {key, v});
    }
}

void GameLayer::eraseView(int key) {
    auto it = std::lower_bound(viewRegistry.begin(), viewRegistry.end(), key,
                               [](const std::pair<int, ViewEntity*>& e, int k) { return e.first < k; });
    if (it != viewRegistry.end() && it->first == key) viewRegistry.erase(it);
}

LayerNode* GameLayer::layerFor(const ViewEntity* v) const {
    const int l = v->layer;
    return l >= 0 && l < 7 ? layerNodes[l] : nullptr;
}

// ---- reactions ----

bool GameLayer::onEntityCreate(const LogicEventArgs& base) {
    const Entity* e = static_cast<const CreateEntityEventArgs&>(base).entity;
    if (!e) return false;
    const bool hero = isHero(e);
    if (!hero && e->getBodyPath(0).empty()) return false;
    // A key that still has a view (its destroyed event never came) gives that view up first.
    if (getViewEntityByKey(e->getKey())) {
        engine::log("GameLayer: entity %d created again, its old view retires", e->getKey());
        DestroyEntityEventArgs d;
        d.entityKey = e->getKey();
        onEntityDestroy(d);
    }
    ViewEntity* v = nullptr;
    bool reused = false;
    auto pool = viewPool.find(e->getConfigId());
    if (pool != viewPool.end() && !pool->second.empty()) {
        v = pool->second.back();
        pool->second.pop_back();
        v->setViewEntityVisible(true);
        reused = true;
    } else {
        v = ViewEntity::create();
    }
    v->setWorldNode(tiledMap);
    insertView(e->getKey(), v);
    const int li = std::clamp(look().getLayer(*e), 0, 6);
    if (hero) v->createHeroWithLogicHero(e);
    else v->createItemWithLogicHero(e, !reused, layerNodes[li]);
    if (LayerNode* l = layerFor(v)) l->addChild(v);
    else if (layerNodes[li]) layerNodes[li]->addChild(v);
    if (reused) v->release();
    if (hero) {
        if (links_->isWatching() && !selfView) {
            // Spectating follows the spectated seat's hero; a replay or an observer seat the first.
            if (!links_->isSpectating() || links_->spectatedHeroKey() == e->getKey()) selfView = v;
        }
        int refCamp = 0;
        if (selfView) {
            refCamp = selfView->getCamp();
        } else if (const BattleManager* bm = BattleManager::ConstInstance()) {
            if (const Entity* spectated = bm->findHeroByKey(links_->spectatedHeroKey())) refCamp = spectated->getCamp();
        }
        const int barType = v == selfView ? 2 : (v->getCamp() == refCamp ? 1 : 0);
        v->addBloodBar(barType, v->getCamp());
        if (v->bloodBar && barBatchNode) {
            barBatchNode->addChild(v->bloodBar);
            v->bloodBar->handOverSegmentLines(barLineLayer);
            v->bloodBar->addAni();
        }
    }
    if (look().hasShadow(*e) && shadowBatch) {
        engine::Sprite* s = engine::Sprite::create("shadow.png");
        if (!s) {
            engine::log("GameLayer: shadow.png missing, ground shadow %d is empty", e->getKey());
            s = engine::Sprite::create();
        }
        v->setShadow(s);
        shadowBatch->addChild(s);
    }
    if (v->shadowRoot && heroShadow && !v->shadowRoot->getParent()) {
        engine::Node* wrap = engine::Node::create();
        wrap->addChild(v->shadowRoot);
        heroShadow->addShadowNode(wrap);
    }
    if (uiLayer) uiLayer->addMiniMapPoint(e);
    v->setAngle(kBody0);
    return true;
}

bool GameLayer::onEntityDestroy(const LogicEventArgs& base) {
    const int key = static_cast<const DestroyEntityEventArgs&>(base).entityKey;
    if (key == mainHeroKey) {
        selfView = nullptr;
        links_->resetInitSelf();
    }
    ViewEntity* v = getViewEntityByKey(key);
    if (!v) return false;
    if (v == demonView) demonView = nullptr;
    if (v->logicEntity && !look().removesView(*v->logicEntity)) {
        leftoverViews.push_back(v);
        v->setViewEntityVisible(true);
        v->logicEntity = nullptr;
        eraseView(key);
        return true;
    }
    const bool hero = v->logicEntity && isHero(v->logicEntity);
    if (hero) {
        if (BloodBar* bar = v->bloodBar) {
            v->bloodBar = nullptr;
            bar->removeSegmentLines();
            bar->removeFromParent();
            bar->release();  // the view's own reference
        }
        if (engine::Sprite* s = v->getShadow()) {
            s->removeFromParent();
            v->setShadow(nullptr);
        }
    } else {
        v->retain();
        v->setViewEntityVisible(false);
        viewPool[v->logicEntity ? v->logicEntity->getConfigId() : 0].push_back(v);
    }
    v->deInit();
    if (v->shadowRoot) {
        engine::Node* wrap = v->shadowRoot->getParent();
        v->shadowRoot->removeFromParent();
        if (wrap && wrap->getParent() == heroShadow) wrap->removeFromParent();
        v->shadowRoot->release();  // the view's own reference
        v->shadowRoot = nullptr;
        v->shadowInner = nullptr;
    }
    v->removeFromParent();
    eraseView(key);
    return true;
}

bool GameLayer::onMushroomCreate(const LogicEventArgs& base) {
    const CMushroom* m = static_cast<const CreateMushroomEventArgs&>(base).mushroom;
    if (!m) return false;
    // A second created event for a live id retires the first view, as its destroyed event would.
    if (mushroomViews.count(m->serialId)) {
        engine::log("GameLayer: mushroom %d created again, its old view retires", m->serialId);
        DestroyMushroomEventArgs d;
        d.mushroomId = m->serialId;
        onMushroomDestroy(d);
    }
    auto owned = std::make_unique<MushroomAdapter>(m);
    const MushroomSource* src = owned.get();
    sources_[{3, m->serialId}] = std::move(owned);
    ViewEntity* v = ViewEntity::create();
    v->createMushroomWithLogicMushroom(src);
    mushroomViews[m->serialId] = v;
    if (mushroomLayer) mushroomLayer->addChild(v);
    if (v->mushroomSprite && mushroomBatch && !v->mushroomSprite->getParent()) mushroomBatch->addChild(v->mushroomSprite);
    v->setVisible(false);
    v->setWorldNode(tiledMap);
    return true;
}

bool GameLayer::onMushroomDestroy(const LogicEventArgs& base) {
    const int id = static_cast<const DestroyMushroomEventArgs&>(base).mushroomId;
    auto it = mushroomViews.find(id);
    if (it == mushroomViews.end()) return false;
    ViewEntity* v = it->second;
    v->deInit();
    if (v->mushroomSprite) v->mushroomSprite->removeFromParent();
    v->removeFromParent();
    mushroomViews.erase(it);
    sources_.erase({3, id});
    return true;
}

bool GameLayer::onCustomObjectCreate(const LogicEventArgs& base) {
    auto* obj = static_cast<const CCustomObject*>(static_cast<const PointEventArgs&>(base).pointer);
    if (!obj) return false;
    const int key = obj->getKey();
    switch (obj->getKind()) {
    case kCustomChain: {
        if (getViewEntityByKey(key)) {
            PointEventArgs d;
            d.pointer = const_cast<CCustomObject*>(obj);
            onCustomObjectDestroy(d);
        }
        ViewEntity* v = ViewEntity::create();
        v->createLinkWithLogicChain(static_cast<const CChain*>(obj));
        v->setWorldNode(tiledMap);
        insertView(key, v);
        if (LayerNode* l = layerFor(v)) l->addChild(v);
        return true;
    }
    case kCustomBorder:
    case kCustomMist: {
        auto& views = obj->getKind() == kCustomMist ? mistViews : moveEdgeViews;
        auto old = views.find(key);
        if (old != views.end()) {
            engine::log("GameLayer: object %d created again, its old view retires", key);
            old->second->removeFromParent();
            views.erase(old);
            sources_.erase({obj->getKind(), key});
        }
        engine::Node* n = nullptr;
        if (obj->getKind() == kCustomMist) {
            const auto* src = dynamic_cast<const MistSource*>(obj);
            if (!src) {
                const auto* mist = dynamic_cast<const CMist*>(obj);
                if (!mist) return false;
                auto owned = std::make_unique<MistAdapter>(mist);
                src = owned.get();
                sources_[{kCustomMist, key}] = std::move(owned);
            }
            ViewMist* m = ViewMist::create();
            m->createWithLogicObject(src);
            n = m;
        } else {
            const auto* src = dynamic_cast<const MoveEdgeSource*>(obj);
            if (!src) {
                const auto* edge = dynamic_cast<const CMoveEdge*>(obj);
                if (!edge) return false;
                auto owned = std::make_unique<MoveEdgeAdapter>(edge);
                src = owned.get();
                sources_[{kCustomBorder, key}] = std::move(owned);
            }
            ViewMoveEdge* m = ViewMoveEdge::create();
            m->createWithLogicObject(src);
            n = m;
        }
        views[key] = n;
        if (layerNodes[6]) layerNodes[6]->addChild(n);
        return true;
    }
    default:
        return false;
    }
}

bool GameLayer::onCustomObjectDestroy(const LogicEventArgs& base) {
    auto* obj = static_cast<const CCustomObject*>(static_cast<const PointEventArgs&>(base).pointer);
    if (!obj) return false;
    const int key = obj->getKey();
    if (obj->getKind() == kCustomChain) {
        ViewEntity* v = getViewEntityByKey(key);
        if (!v) return false;
        v->deInit();
        v->removeFromParent();
        eraseView(key);
        return true;
    }
    if (obj->getKind() != kCustomMist && obj->getKind() != kCustomBorder) return false;
    auto& views = obj->getKind() == kCustomMist ? mistViews : moveEdgeViews;
    auto it = views.find(key);
    if (it == views.end()) return false;
    it->second->removeFromParent();
    views.erase(it);
    sources_.erase({obj->getKind(), key});
    return true;
}

bool GameLayer::onLevelUpByKey(const LogicEventArgs& base) {
    const int k = static_cast<const LevelUpEventArgs&>(base).entityKey;
    ViewEntity* v = getViewEntityByKey(k);
    if (!v) return false;
    v->onLevelUp();
    if (k == mainHeroKey && uiLayer && v->logicEntity) {
        v->calcWeight();
        uiLayer->setWeight(v->getWeight(), DemonDataInstance::s_pInstance.isDemon(v->logicEntity->getScore(), links_->maxSkillNum()));
    }
    return true;
}

bool GameLayer::onHeroExpChange(const LogicEventArgs& base) {
    const int k = static_cast<const HeroExpChangeArgs&>(base).entityKey;
    ViewEntity* v = getViewEntityByKey(k);
    if (k == mainHeroKey && uiLayer && selfView && selfView->logicEntity)
        uiLayer->setWeight(selfView->getWeight(),
                           DemonDataInstance::s_pInstance.isDemon(selfView->logicEntity->getScore(), links_->maxSkillNum()));
    if (!v) return false;
    float fill = 0.f;
    if (v->logicEntity && v->logicEntity->getScoreLevel() >= 4) {
        const int maxExp = look().getMaxExp(*v->logicEntity);
        if (maxExp > 0) fill = static_cast<float>(v->logicEntity->getExp()) / static_cast<float>(maxExp) * 100.f;
    }
    v->setBloodExp(fill);
    return true;
}

bool GameLayer::onHeroScoreChange(const LogicEventArgs& base) {
    const auto& a = static_cast<const HeroScoreChangeEventArgs&>(base);
    ViewEntity* v = getViewEntityByKey(a.entityKey);
    if (!v) return false;
    using Row = config::Role::ScoreRewardConfig;
    const Row* cur = zeph::xconf::TableConfigs::get<Row>(data::levelRowId(a.level, 140));
    const Row* next = zeph::xconf::TableConfigs::get<Row>(data::levelRowId(a.level, 10140));
    float fill = 1.f;
    if (next) {
        float span = static_cast<float>(next->Score), sc = static_cast<float>(a.score);
        if (cur) {
            span -= static_cast<float>(cur->Score);
            sc -= static_cast<float>(cur->Score);
        }
        fill = span != 0.f ? sc / span : 1.f;
    }
    if (v->logicEntity && v->logicEntity->getScoreLevel() >= links_->maxSkillNum()) {
        const int maxExp = look().getMaxExp(*v->logicEntity);
        fill = maxExp > 0 ? static_cast<float>(v->logicEntity->getExp()) / static_cast<float>(maxExp) : 0.f;
    }
    v->setBloodExp(fill * 100.f);
    if (a.entityKey == mainHeroKey && a.change > 0) v->onEatLittleMushroom(1, a.change);
    return true;
}

int continueKillSound(int count) {
    if (count > 9) return GameLayer::kStreakSoundMany;
    if (count == 1) return GameLayer::kStreakSoundFirst;
    if (count == -1) return GameLayer::kStreakSoundEnd;
    return count * 10000 + 270081;
}

bool GameLayer::onContinueKill(const LogicEventArgs& base) {
    const auto& a = static_cast<const ContinuekillEventArgs&>(base);
    ViewEntity* v = getViewEntityByKey(a.killerKey);
    if (!v) return false;
    v->addListNotice(DemonDataInstance::getContinueKillString(a.killCount));
    PlaySoundEventArgs s;
    s.value1 = a.killerKey;
    s.value2 = continueKillSound(a.killCount);
    s.flag = true;
    if (LogicEventSystem* es = events()) es->PlaySound.FireEvent(s, true);
    return true;
}

bool GameLayer::onHeroDamaged(const LogicEventArgs& base) {
    const auto& a = static_cast<const Int3Args&>(base);
    ViewEntity* v = getViewEntityByKey(a.value1);
    if (!v || !uiLayer) return false;
    const engine::Vec2 map = tiledMap ? tiledMap->getPosition() : engine::Vec2();
    const engine::Vec2 p = v->getViewPosition();
    uiLayer->showPveDamage(engine::Vec2(p.x + map.x, p.y + map.y), a.value2, a.value3);
    return true;
}

bool GameLayer::onDemonChanged(const LogicEventArgs& base) {
    ViewEntity* v = getViewEntityByKey(static_cast<const IntArgs&>(base).value);
    if (!v || v == demonView) return false;
    if (demonView) demonView->onDemonReset();
    v->onDemonChanged();
    demonView = v;
    return true;
}

bool GameLayer::onHeroChangeColor(const LogicEventArgs& base) {
    const auto& a = static_cast<const HeroChangeColorEventArgs&>(base);
    const config::skill::FunctionChangeColor* row = a.config;
    if (!row) return false;
    const bool self = row->ShowToOwner, ally = row->ShowToCamp, enemy = row->ShowToOthers;
    if (!selfView && !(self && ally && enemy) && row->Hold == -1) deferredColorEvents.push_back(a);
    const int t = a.entityKey, u = a.key1, M = mainHeroKey;
    const bool mine = M == t || M == u;
    const bool applies = (self && selfView && mine) || (ally && selfView && selfView->getCamp() == a.colorValue && !mine) ||
                         (enemy && selfView && selfView->getCamp() != a.colorValue) || (enemy && !selfView);
    if (!applies) return false;
    ViewEntity* v = getViewEntityByKey(t);
    if (!v) return false;
    v->onHeroChangeColor(row, a.flag);
    return true;
}

bool GameLayer::onEntityFunc(const LogicEventArgs& base) {
    const auto& a = static_cast<const EntityFunctionEventArgs&>(base);
    ViewEntity* v = getViewEntityByKey(a.entityKey);
    switch (a.eventId) {
    case 1:
        if (v) v->setBloodBarProperty(a.param);
        return v != nullptr;
    case 8:
        if (!v) return false;
        if (a.param.empty()) v->removeTipsBar();
        else v->addTipsBar(a.param);
        return true;
    case 10:
        if (!v) return false;
        if (!a.param.empty()) v->addDialogBox(a.param);
        else if (v->dialogBox && v->dialogBox->isVisible()) v->dialogBox->setVisible(false);
        return true;
    case 3:
    case 5:
    case 20:
        break;
    default:
        return false;
    }
    if (a.eventId == 3 && (!v || a.param.empty())) return false;
    if (a.eventId == 5 && a.param.empty()) return false;
    if (a.eventId == 20 && (a.entityKey != links_->ownHeroKey() || a.entityKey < 0)) return false;
    korvo_util::JsonDoc doc = korvo_util::jsonParse(a.param);
    if (!doc || !cJSON_IsObject(doc.get())) return false;
    const cJSON* opt = korvo_util::jsonArray(doc.get(), "opt");
    if (!opt) return false;
    LogicEventSystem* es = events();
    for (const cJSON* el = opt->child; el; el = el->next) {
        if (a.eventId == 3) {
            // The model fires the max-skill change itself for every entity (the lockstep needs
            // it with or without a view); the view only plays the animation.
            if (auto path = korvo_util::jsonString(el, "AniPath")) {
                const std::string action = korvo_util::jsonString(el, "action").value_or("play");
                v->playThinkingAni(*path, action.c_str());
            }
        } else if (a.eventId == 20) {
            const cJSON* isSelf = korvo_util::jsonMember(el, "IsSelf");
            if (!isSelf) continue;
            if (cJSON_IsTrue(isSelf)) {
                links_->changePlayerView(a.entityKey);
            } else {
                std::vector<int> keys = links_->ownCampHeroKeys();
                if (keys.empty()) continue;
                // Few keys, and the same order on every client: an insertion sort.
                for (size_t i = 1; i < keys.size(); ++i)
                    for (size_t j = i; j > 0 && keys[j - 1] > keys[j]; --j) std::swap(keys[j - 1], keys[j]);
                int next = keys.front();
                for (int k : keys)
                    if (k > mainHeroKey) {
                        next = k;
                        break;
                    }
                links_->changePlayerView(next);
            }
        }
    }
    (void)es;
    return true;
}

// ---- the followed hero ----

void GameLayer::setMainHeroKey(int key) {
    mainHeroKey = key;
    selfView = getViewEntityByKey(key);
    if (!selfView) {
        // The scene sets it again when the hero's view exists.
        engine::log("GameLayer: main hero %d has no view yet", key);
        return;
    }
    LogicEventSystem* es = events();
    if (es && selfView->logicEntity) {
        HeroScoreChangeEventArgs s;
        s.entityKey = selfView->getKey();
        s.level = selfView->logicEntity->getScoreLevel();
        s.score = selfView->logicEntity->getScore();
        s.change = 0;
        es->HeroScoreChange.FireEvent(s, true);
    }
    addBloodBars();
    selfView->initSkillDirNode();
    if (maskSprite) {
        maskSprite->setVisible(true);
        // Over the followed hero while the map scrolls under it.
        if (tiledMap) {
            maskSprite->stopActionByTag(kMaskFollowTag);
            engine::Follow* follow = engine::Follow::create(tiledMap);
            follow->setTag(kMaskFollowTag);
            maskSprite->runAction(follow);
        }
    }
    std::vector<HeroChangeColorEventArgs> pending;
    pending.swap(deferredColorEvents);
    for (const auto& e : pending) onHeroChangeColor(e);
    if (es) {
        UpdateSkillIconEventArgs u;
        u.entityKey = mainHeroKey;
        es->SkillIconUpdate.FireEvent(u, true);
        IntArgs m;
        m.value = mainHeroKey;
        es->MainHeroSet.FireEvent(m, true);
    }
}

void GameLayer::addBloodBars() {
    if (!selfView || !selfView->logicEntity) return;
    for (auto& [key, v] : viewRegistry) {
        if (!v->logicEntity || !isHero(v->logicEntity) || !v->bloodBar) continue;
        const int type = v == selfView ? 2 : (v->getCamp() == selfView->getCamp() ? 1 : 0);
        v->bloodBar->initWith(type, v->getCamp(), v->getKey(), look().getBloodType(*v->logicEntity));
    }
    if (selfView->bloodBar) selfView->bloodBar->setLocalZOrder(-1);
}

void GameLayer::update(float dt) {
    const engine::Size win = engine::Director::getInstance().getWinSize();
    if (selfView) {
        const engine::Vec2 p = selfView->getPosition();
        const size_t n = beachSprites.size();
        for (size_t i = 0; i < n; ++i) {
            engine::Sprite* s = beachSprites[i];
            const engine::Vec2 q = s->getPosition();
            s->setVisible(std::abs(q.x - p.x) <= win.width && std::abs(q.y - p.y) <= win.height);
        }
    }
    const size_t n = viewRegistry.size();
    for (size_t i = 0; i < n && i < viewRegistry.size(); ++i) viewRegistry[i].second->updateEntity(dt);
    if (selfView && tiledMap) {
        const engine::Vec2 v = selfView->getViewPosition();
        tiledMap->setPosition(engine::Vec2(win.width / 2 - v.x, win.height / 2 - v.y));
    }
}
