// The HUD only watches: a scripted battle gives the same digests every 90 frames with the world
// layer, the HUD and its panels as without any view, whatever the render rate, and a single
// game ends on the same logic frame.

#include "tests/battle_ui/HudFixture.h"

#include <map>

#include "battle/match/ScriptedBattle.h"
#include "battle/view/GameLayer.h"
#include "battle/view/LayerNode.h"
#include "events/LogicEventSystem.h"

using namespace hudtest;

namespace {

class HudBattle : public HudTest {
protected:
    void TearDown() override {
        LayerNode::clearSortBuffer();
        HudTest::TearDown();
    }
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
            layer = GameLayer::create();
            stage->addChild(layer, 0);
            EXPECT_TRUE(layer->initBackground(std::string(TRESK_FIXTURES) + "/battle/ground.tmx",
                                              engine::Size(2560, 2560)));
            layer->initMap_Common();
            makeHud();
            hud->gameLayer = layer;
            layer->setUILayer(hud);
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
            events_->EntityFunctionView.FireEvent(a, true);
        };
        Run out;
        EXPECT_TRUE(battle.start(config()));
        const float dt = 1.f / static_cast<float>(fps ? fps : 30);
        int renders = 0;
        while (!battle.gameOver() && renders < 100000) {
            if (hud) {
                if (layer->getMainHeroKey() < 0 && watch.key >= 0 && layer->getViewEntityByKey(watch.key))
                    layer->setMainHeroKey(watch.key);
                hud->updateUILayer(dt);
                if (renders % 45 == 0) {
                    // The panels a player opens and closes.
                    hud->onClickPlayerInfo(nullptr, static_cast<int>(engine::ui::TouchEventType::Ended));
                    hud->updateNormalRanking();
                    hud->updateKillCountRankingScore();
                    hud->updateCampScoreRankingScore();
                    // Keys, chat and voice the player uses: operations only, never the model.
                    hud->onKeyPressedType(146, 1);
                    hud->onKeyReleasedType(146, 1);
                    hud->onClickSpeaker(nullptr, static_cast<int>(engine::ui::TouchEventType::Ended));
                    hud->showSkillTips();
                }
            }
            if (fps == 0) battle.logicFrame();
            else battle.renderStep(dt);
            if (layer) {
                layer->update(dt);
                engine::Director::getInstance().mainLoop(dt);
            }
            ++renders;
        }
        if (battle.gameOver() && out.endFrame < 0) out.endFrame = battle.frame();
        for (const auto& p : battle.progress()) out.digests.push_back(std::to_string(p.frame) + " " + p.digest);
        out.ends = watch.ends;
        battle.stop();
        if (hud) {
            out.directivesSeen = hud->skillCombineMap.count(7) == 1 && hud->pubgProgressValues[6] == 90.f;
            layer->setUILayer(nullptr);
            hud->deInit();
            hud->removeFromParent();
            hud = nullptr;
        }
        if (layer) {
            layer->deInit();
            layer->removeFromParent();
        }
        events_->EntityCreate.UnRegisterCallback(&watch);
        events_->RoomEnd.UnRegisterCallback(&watch);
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

}  // namespace
