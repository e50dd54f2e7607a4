/*
 * Connects the battle logic's events to the entity views and moves the map so that the player's
 * own view stays in the centre. init subscribes to the events, reads the tuning files and
 * publishes a default hurt colour through a global pointer. Events then reach the views by entity
 * key, while update advances the registered views and afterwards places the map. deInit takes down
 * the views, the pools and the shared animation data, and withdraws the global pointer.
 */
#include "battle/view/GameLayer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "battle/view/AnimationDataMgr.h"
#include "battle/view/LayerNode.h"
#include "battle/view/ViewEntity.h"
#include "config/skill/FunctionRecords.h"
#include "engine/Director.h"
#include "engine/Value.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/media/Armature.h"
#include "engine/media/Sprite.h"
#include "engine/media/TiledMap.h"
#include "events/LogicEventSystem.h"
#include "util/TextNumber.h"

// Opaque white unless loadSettings replaces it. init copies the channels into hurtColor_, so a
// later change here does not reach that record.
engine::Color4B g_stHitEffectColor{255, 255, 255, 255};

namespace {

// Numbers of a value map, with the initial value kept (and a log line) when the key is absent.
void readFloat(const engine::ValueMap& m, const char* key, float& out) {
    auto it = m.find(key);
    if (it == m.end()) {
        engine::log("GameLayer: HitEffect key %s missing, keeping %g", key, static_cast<double>(out));
        return;
    }
    out = it->second.asFloat();
}
// The cast keeps the low eight bits, so a file value of 300 would be stored as 44.
void readByte(const engine::ValueMap& m, const char* key, uint8_t& out) {
    auto it = m.find(key);
    if (it == m.end()) {
        engine::log("GameLayer: HitEffect colour key %s missing, keeping %d", key, out);
        return;
    }
    out = static_cast<uint8_t>(it->second.asInt());
}
// The result points into m and is valid only as long as m is.
const engine::ValueMap* dict(const engine::ValueMap& m, const char* key) {
    auto it = m.find(key);
    if (it == m.end() || it->second.getType() != engine::Value::Type::Map) {
        engine::log("GameLayer: HitEffect dictionary %s missing", key);
        return nullptr;
    }
    return &it->second.asValueMap();
}

}  // namespace

GameLayer* GameLayer::create() { return engine::createObject<GameLayer>(); }

// Reserving up front keeps the registry from reallocating until it holds more than
// kRegistryReserve views.
GameLayer::GameLayer() { viewRegistry.reserve(kRegistryReserve); }

GameLayer::~GameLayer() {
    // The global is cleared only if it still points at this layer's record, so a record published
    // by someone else survives. After deInit both sides may be null, and the assignment then
    // changes nothing.
    if (g_DefaultHurtChangeColorConfig == hurtColor_.get()) g_DefaultHurtChangeColorConfig = nullptr;
}

bool GameLayer::init() {
    if (!engine::Node::init()) return false;
    subscribe();
    // Must come before the record below is filled, because that copies the times and the colour
    // read here.
    loadSettings();
    hurtColor_ = std::make_unique<config::skill::FunctionChangeColor>();
    // Seconds become frames at 30 a second, with the fraction cut off: 0.5 s gives 15 and 0.25 s
    // gives 7.
    hurtColor_->FadeIn = static_cast<int>(g_fHitEffectTime1 * 30.f);
    hurtColor_->Hold = 0;
    hurtColor_->FadeOut = static_cast<int>(g_fHitEffectTime2 * 30.f);
    hurtColor_->Override = true;
    hurtColor_->Tint = std::make_unique<config::skill::FunctionChangeColor::Color>();
    hurtColor_->Tint->Red = g_stHitEffectColor.r;
    hurtColor_->Tint->Green = g_stHitEffectColor.g;
    hurtColor_->Tint->Blue = g_stHitEffectColor.b;
    hurtColor_->Tint->Alpha = g_stHitEffectColor.a;
    // The global borrows the record and hurtColor_ keeps ownership, so the pointer has to be
    // withdrawn before the record is freed.
    g_DefaultHurtChangeColorConfig = hurtColor_.get();
    demonView = nullptr;
    return true;
}

// The values live in globals, so a missing file or key keeps whatever an earlier load left there,
// not a built-in default.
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
        // Only the exact text "true" switches this on; other content switches it off.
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
    // The layer still initialises in this case, so init does not fail for want of events.
    if (!es) {
        engine::log("GameLayer: no event system, the layer reacts to nothing");
        return;
    }
    // Registers a member function under this layer as owner, the same pointer deInit passes to
    // UnRegisterCallback. fn is captured by value because the callback outlives this method.
    auto on = [this](WorldEventSet& set, bool (GameLayer::*fn)(const LogicEventArgs&)) {
        set.RegisterCallback(this, [this, fn](const LogicEventArgs& a) { return (this->*fn)(a); });
        RegisterEvent(&set);
    };
    // For events that concern a single view: key extracts the entity key from the arguments and
    // call runs on the view found. Without such a view, call is skipped and the callback returns
    // false. The arguments are cast without a check, so both lambdas must name the type that the
    // event really sends.
    auto onView = [this](WorldEventSet& set, auto key, auto call) {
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
    // Needs two views, so it does not fit onView. The reaction is skipped unless both the hurt
    // entity and the attacker have one, and the callback returns true either way.
    es->HeroHurt.RegisterCallback(this, [this](const LogicEventArgs& base) {
        const auto& a = static_cast<const HeroHurtEventArgs&>(base);
        ViewEntity* v = getViewEntityByKey(a.hurtKey);
        ViewEntity* from = getViewEntityByKey(a.attackerKey);
        if (v && from) v->onHurtFrom(from);
        return true;
    });
    RegisterEvent(&es->HeroHurt);
    on(es->HeroExpChange, &GameLayer::onHeroExpChange);
    // The shadow hidden here is shown again by the AIRestart handler below.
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
    // Brings a view back in step with its logic hero: flag, position, bar opacity and shadow.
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
    // This event set is held by pointer and may be null, which is also why the loop in deInit
    // skips null entries.
    if (es->HeroDamaged) on(*es->HeroDamaged, &GameLayer::onHeroDamaged);
    on(es->DemonChange, &GameLayer::onDemonChanged);
}

void GameLayer::deInit() {
    if (LogicEventSystem* es = events()) {
        for (WorldEventSet* s : std::initializer_list<WorldEventSet*>{&es->EntityCreate, &es->EntityDestroy, &es->SetPlayerName, &es->HeroLevelUp, &es->HeroHurt,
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
        // deInit runs before the removal because leaving the parent may drop the last reference
        // and destroy the view.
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
        // The sprite is reached through the view, so it has to go before the view itself is
        // removed.
        if (v->mushroomSprite) v->mushroomSprite->removeFromParent();
        v->removeFromParent();
    }
    mushroomViews.clear();
    for (auto* maps : {&mistViews, &moveEdgeViews}) {
        for (auto& [key, n] : *maps) n->removeFromParent();
        maps->clear();
    }
    // Pooled views are released directly instead of being removed from a parent.
    for (auto& [id, list] : viewPool)
        for (ViewEntity* v : list) v->release();
    viewPool.clear();
    sources_.clear();
    // The views are gone by now, so these raw pointers must not outlive them; update tests
    // selfView before using it.
    selfView = nullptr;
    demonView = nullptr;
    engine::ArmatureDataManager::getInstance().ClearDecorativeDisplay();
    // Invalidates each FrameInfo pointer handed out earlier, so it comes after the views are taken
    // down.
    AnimationDataMgr::getInstance()->clearFrameInfo();
    // Has to precede the reset: afterwards get() returns null and the comparison would no longer
    // recognise this layer's record.
    if (g_DefaultHurtChangeColorConfig == hurtColor_.get()) g_DefaultHurtChangeColorConfig = nullptr;
    hurtColor_.reset();
}

// ---- the camera ----

void GameLayer::update(float dt) {
    const engine::Size win = engine::Director::getInstance().getWinSize();
    if (selfView) {
        const engine::Vec2 p = selfView->getPosition();
        const size_t n = beachSprites.size();
        for (size_t i = 0; i < n; ++i) {
            engine::Sprite* s = beachSprites[i];
            const engine::Vec2 q = s->getPosition();
            // A sprite stays visible up to one whole window away from the player on each axis.
            // With a window 960 wide and the player at x = 1000, a sprite at 1960 is shown and one
            // at 1961 is hidden. The screen edge is only half a window away, so the rest is a
            // margin for the sprite's own size.
            s->setVisible(std::abs(q.x - p.x) <= win.width && std::abs(q.y - p.y) <= win.height);
        }
    }
    const size_t n = viewRegistry.size();
    // The count is taken once, so a view appended during the loop waits for the next frame. The
    // second bound covers a registry that shrinks while views update.
    for (size_t i = 0; i < n && i < viewRegistry.size(); ++i) viewRegistry[i].second->updateEntity(dt);
    // Done after the views have moved, otherwise the map would trail the player by a frame. With a
    // 960 x 640 window and the view at (1000, 500), the map goes to (-520, -180), which puts that
    // point at the window's centre.
    if (selfView && tiledMap) {
        const engine::Vec2 v = selfView->getViewPosition();
        tiledMap->setPosition(engine::Vec2(win.width / 2 - v.x, win.height / 2 - v.y));
    }
}
