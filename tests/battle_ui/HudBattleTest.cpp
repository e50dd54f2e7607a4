// The HUD only watches: a scripted battle gives the same digests every 90 frames with the world
// layer, the HUD and its panels (all on the model's own look) as without any view, whatever the
// render rate, and a single game ends on the same logic frame. On a level map the revive offer's
// answer is part of the battle too: confirmed or declined at any render rate, it gives the
// digests of a run without views that sends the same operations.

#include "tests/battle_ui/HudFixture.h"

#include <functional>
#include <map>

#include "battle/match/LogicPlayMgr.h"
#include "battle/match/ScriptedBattle.h"
#include "session/BattleNet.h"
#include "session/NetworkStatusManager.h"
#include "tests/battle/CustomPlayFixture.h"
#include "ui/common/PopBoxesManager.h"
#include "battle/view/GameLayer.h"
#include "battle/view/LayerNode.h"
#include "battle/view/ModelLook.h"
#include "events/LogicEventSystem.h"
#include "engine/base/DoorKeyRing.h"
#include "testkit/AppWays.h"

using namespace hudtest;

namespace {

class HudBattle : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        ViewEntityLook::swap(&look);
    }
    void TearDown() override {
        ViewEntityLook::install(nullptr);
        LayerNode::clearSortBuffer();
        HudTest::TearDown();
    }
    ModelEntityLook look;
    ScriptedBattle::Config config() {
        battletest::addMapRow(battletest::kMatchMap, 2, "{}");
        ScriptedBattle::Config c;
        c.seed = 4242;
        c.heroes = 4;
        c.heroEntity = battletest::kFreeHero;
        c.mapId = battletest::kMatchMap;
        c.gameLimit = 10.0f;
        return c;
    }

    // The world layer with the HUD on it, as the battle scene sets them up.
    GameLayer* openViews() {
        GameLayer* layer = GameLayer::create();
        stage->addChild(layer, 0);
        EXPECT_TRUE(layer->initBackground(std::string(TRESK_FIXTURES) + "/battle/ground.tmx",
                                          engine::Size(2560, 2560)));
        layer->initMap_Common();
        useWorld(layer);
        makeHud();
        layer->setUILayer(hud);
        return layer;
    }
    // As the battle scene's entry takes the last run's layers down.
    void closeViews(GameLayer* layer) {
        if (hud) {
            layer->setUILayer(nullptr);
            hud->deInit();
            tresk::testsupport::asSceneEntry([this] { hud->removeFromParent(); });
            hud = nullptr;
        }
        // The links find no world once it has gone: a HUD made for the next run would read it.
        useWorld(nullptr);
        if (layer) {
            layer->deInit();
            layer->removeFromParent();
        }
    }
    // Render frames of dt = 1 / fps (fps 0: bare logic frames) to game over. With views, the
    // world layer follows the hero of heroKey() once its view exists, and eachRender runs with
    // the render count before the HUD's frame.
    void play(ScriptedBattle& battle, int fps, GameLayer* layer, const std::function<int()>& heroKey,
              const std::function<void(int)>& eachRender = nullptr) {
        const float dt = 1.f / static_cast<float>(fps ? fps : 30);
        for (int renders = 0; !battle.gameOver() && renders < 100000; ++renders) {
            if (hud) {
                const int key = heroKey();
                if (layer->getMainHeroKey() < 0 && key >= 0 && layer->getViewEntityByKey(key))
                    tresk::testsupport::asSceneStep([&] { layer->setMainHeroKey(key); });
                tresk::testsupport::asTimerOf(hud, [&] { hud->updateUILayer(dt); });
                if (eachRender) eachRender(renders);
            }
            tresk::testsupport::asSceneStep([&] {
                if (fps == 0) battle.logicFrame();
                else battle.renderStep(dt);
            });
            if (layer) {
                tresk::testsupport::asSceneStep([&] { layer->update(dt); });
                engine::Director::getInstance().mainLoop(dt);
            }
        }
    }

    struct Run {
        std::vector<std::string> digests;
        int endFrame = -1;
        int ends = 0;
        bool directivesSeen = false;  // the HUD took the directives (views only)
    };
    // fps 0: logic frames only, no view.
    Run run(int fps, bool views) {
        struct Watch : ILogicEventHandler {
            int key = -1;
            int ends = 0;
        } watch;
        events_->EntityCreate.RegisterCallback(&watch, [&](const LogicEventArgs& base) {
            const Entity* e = static_cast<const CreateEntityEventArgs&>(base).entity;
            if (e && e->getEntityType() == Entity::kHero && watch.key < 0) watch.key = e->getKey();
            return true;
        });
        events_->RoomEnd.RegisterCallback(&watch, [&](const LogicEventArgs&) {
            ++watch.ends;
            return true;
        });
        GameLayer* layer = nullptr;
        if (views) {
            layer = openViews();
            hud->bestPlayerTimer = 0.f;
            hud->pubgProgressValues = {0.f, 0.f, 800.f, 0.f, 0.f, 2400.f, 300.f, 0.f};
        }
        ScriptedBattle battle;
        // The functions the model fires for the views, and the HUD's own directives, banners and
        // skill tips: the reactions only show things.
        const std::map<int, std::pair<int, std::string>> functions = {
            {40, {3, R"({"opt":[{"maxskill":3}]})"}},
            {60, {3, R"({"opt":[{"show_boss_warning":1,"text":10000},{"skill":7,"id":11},{"show_move_edge":1},)"
                     R"({"PUGE":"mist_move_time","move_time":90},{"path":"Root/Node_RT/Ranking","ishide":false}]})"}},
            {80, {9, R"({"stringIndex":0,"duration":500})"}},
            {100, {11, R"({"opt":[{"index":1,"skillId":11}]})"}},
            {120, {3, R"({"opt":[{"path":"GameOver"},{"score_compensation":10000,"score":5}]})"}},
            {200, {5, R"({"opt":[{"usetype":2}]})"}},
        };
        battle.onLogicFrame = [&](int frame) {
            const auto it = functions.find(frame);
            if (watch.key < 0 || it == functions.end()) return;
            EntityFunctionEventArgs a;
            a.entityKey = watch.key;
            a.eventId = it->second.first;
            a.param = it->second.second;
            tresk::testsupport::asSceneStep([&] { events_->EntityFunctionView.FireEvent(a, true); });
        };
        Run out;
        EXPECT_TRUE(battle.start(config()));
        play(battle, fps, layer, [&watch] { return watch.key; }, [this](int renders) {
            if (renders % 45 != 0) return;
            // The panels a player opens and closes.
            tresk::testsupport::asPressOf(hud, [&] { hud->onClickPlayerInfo(nullptr, static_cast<int>(engine::ui::TouchEventType::Ended)); });
            hud->updateNormalRanking();
            hud->updateKillCountRankingScore();
            hud->updateCampScoreRankingScore();
            // Keys, chat and voice the player uses: operations only, never the model.
            hud->onKeyPressedType(146, 1);
            hud->onKeyReleasedType(146, 1);
            tresk::testsupport::asPressOf(hud, [&] { hud->onClickSpeaker(nullptr, static_cast<int>(engine::ui::TouchEventType::Ended)); });
            hud->showSkillTips();
        });
        if (battle.gameOver() && out.endFrame < 0) out.endFrame = battle.frame();
        for (const auto& p : battle.progress()) out.digests.push_back(std::to_string(p.frame) + " " + p.digest);
        out.ends = watch.ends;
        battle.stop();
        if (hud) out.directivesSeen = hud->skillCombineMap.count(7) == 1 && hud->pubgProgressValues[6] == 90.f;
        closeViews(layer);
        events_->EntityCreate.UnRegisterCallback(engine::doors::key(), &watch);
        events_->RoomEnd.UnRegisterCallback(engine::doors::key(), &watch);
        return out;
    }
};

TEST_F(HudBattle, HudAndRenderRateNeverChangeTheModel) {
    const Run want = run(0, false);
    ASSERT_GE(want.digests.size(), 3u);
    ASSERT_GT(want.endFrame, 0);
    for (int fps : {20, 30, 60}) {
        const Run with = run(fps, true);
        EXPECT_EQ(with.digests, want.digests) << fps << " a second with views and HUD";
        EXPECT_EQ(with.endFrame, want.endFrame) << fps;
        EXPECT_EQ(with.ends, want.ends) << fps;
        EXPECT_TRUE(with.directivesSeen) << fps;
        EXPECT_EQ(run(fps, false).digests, want.digests) << fps << " a second without views";
    }
}

// A level map with the workshop rules: the local camp falls at a logic frame, the HUD offers the
// revive after a watched ad, and the player answers on a later logic frame. Without views the
// same answer is the same operations: a confirm is the revive operation, a decline is none.
class HudPveBattle : public HudBattle {
protected:
    static constexpr int kDeathFrame = 150;
    // The box shows two seconds of render time after the fall: at 60 renders a second a local
    // game runs a logic frame each render, so that is 120 logic frames.
    static constexpr int kAnswerFrame = kDeathFrame + 200;
    struct OfferScene : SceneDouble {
        std::vector<pto::Message*>* pending = nullptr;
        void reviveSelf() override { pending->push_back(new pto::battle::COperateMessage__Revive()); }
    };
    void SetUp() override {
        HudBattle::SetUp();
        battletest::registerRuleTables();
        BattleNet::Start();
        NetworkStatusManager::getSingleton()->setBattleServer("", 0, 0, ScriptedBattle::kLocalSeat, 1);
        offerScene.editor = true;
        offerScene.pending = &pending;
        ViewScene::swap(&offerScene);
        boxes = PopBoxesManager::Instance();
        tresk::testsupport::asSceneEntry([this] { boxes->init(); });
    }
    void TearDown() override {
        for (pto::Message* m : pending) delete m;
        pending.clear();
        boxes->deInit();
        PopBoxesManager::destroy();
        BattleNet::Shutdown();
        HudBattle::TearDown();
    }
    struct PveRun {
        std::vector<std::string> digests;
        int endFrame = -1;
        bool offered = false;
        bool revived = false;
        std::vector<std::vector<int>> outs;
        int outFrame = -1;
    };
    PveRun runPve(int fps, bool views, bool confirm) {
        auto* outs = count(ev().TeamOut);
        LogicPlayMgr rules;
        rules.Init();
        rules.installHooks();
        battletest::playRules(rules, battletest::twoTeams());
        GameLayer* layer = nullptr;
        if (views) {
            layer = openViews();
            hud->pveReviveByAd = true;  // the player watched the ad
        }
        ScriptedBattle battle;
        battle.localSource = [this](std::vector<pto::Message*>& sent) {
            std::vector<BattleNet::LocalCommand> commands;
            for (pto::Message* m : sent) commands.emplace_back(ScriptedBattle::kLocalSeat, m);
            for (pto::Message* m : pending) commands.emplace_back(ScriptedBattle::kLocalSeat, m);
            sent.clear();
            pending.clear();
            auto unit = std::make_unique<pto::battle::SFrameUpdate_Impl>();
            BattleNet::Instance()->CombineAndRealeaseSubProtocols(unit.get(), commands);
            return unit;
        };
        PveRun out;
        battle.onLogicFrame = [&](int frame) {
            if (!outs->ints.empty() && out.outFrame < 0) out.outFrame = frame;
            // The local camp falls: its hero and the AI seats made up beside it.
            if (frame == kDeathFrame)
                for (const auto& [key, p] : PlayerInfoManager::Instance().getByKey())
                    if (Entity* e = BattleManager::Instance()->findEntityByKey(key); e && p->common.camp == 1)
                        e->onDied();
            if (frame != kAnswerFrame) return;
            if (!views) {
                if (confirm) offerScene.reviveSelf();
                return;
            }
            out.offered = boxes->m_pConfirmBox->isVisible();
            if (confirm)
                boxes->m_pConfirmBox->onClickSure(nullptr, engine::ui::TouchEventType::Ended);
            else
                boxes->m_pConfirmBox->onClickCancel(nullptr, engine::ui::TouchEventType::Ended);
        };
        ScriptedBattle::Config c = config();
        useMap(LogicPlayMgr::kEditorMapType, kParams);
        c.heroes = 2;
        c.gameLimit = 25.0f;
        EXPECT_TRUE(battle.start(c));
        BattleManager::Instance()->setLogicPlayMgr(&rules);
        const auto localHero = [] { return PlayerInfoManager::Instance().findKeyByIndex(ScriptedBattle::kLocalSeat); };
        play(battle, fps, layer, localHero);
        out.endFrame = battle.frame();
        for (const auto& p : battle.progress()) out.digests.push_back(std::to_string(p.frame) + " " + p.digest);
        out.revived = rules.reviveFlag;
        out.outs = outs->ints;
        BattleManager::Instance()->setLogicPlayMgr(nullptr);
        battle.stop();
        closeViews(layer);
        return out;
    }
    // Lives counted by the living (type 11) and one revive left to the match, so the match does
    // not put the camp out itself and the rules' offer decides.
    static constexpr const char* kParams = R"({"V_I_ReLive": 11, "V_I_Value_ReviveCount": 1})";
    OfferScene offerScene;
    PopBoxesManager* boxes = nullptr;
    std::vector<pto::Message*> pending;
};

TEST_F(HudPveBattle, TheReviveOffersAnswerGivesTheSameBattleAtEveryRenderRate) {
    for (bool confirm : {true, false}) {
        SCOPED_TRACE(confirm ? "confirmed" : "declined");
        const PveRun want = runPve(0, false, confirm);
        ASSERT_GE(want.digests.size(), 4u);
        EXPECT_EQ(want.revived, confirm);
        // Declined: the local camp goes out when the offer ends, nine seconds after the fall (the
        // hero's death is the frame after the scripted blow).
        EXPECT_EQ(want.outs.empty(), confirm);
        EXPECT_EQ(want.outFrame, confirm ? -1 : kDeathFrame + 1 + LogicPlayMgr::kReviveOfferFrames);
        for (int fps : {20, 30, 60}) {
            const PveRun with = runPve(fps, true, confirm);
            EXPECT_TRUE(with.offered) << fps;
            EXPECT_EQ(with.digests, want.digests) << fps << " a second with views and HUD";
            EXPECT_EQ(with.endFrame, want.endFrame) << fps;
            EXPECT_EQ(with.revived, want.revived) << fps;
            EXPECT_EQ(with.outs, want.outs) << fps;
            EXPECT_EQ(with.outFrame, want.outFrame) << fps;
        }
    }
}

}  // namespace
