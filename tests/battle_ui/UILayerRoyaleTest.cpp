// The battle-royale overlay on a battle-royale map, stepped only by the battle HUD's own frame:
// the players alive, the safe-zone countdown of a map script and the kill feed follow the
// battle and its clock.

#include "tests/battle_ui/HudFixture.h"

#include "battle/match/BattleManager.h"
#include "battle/ui/BattleHUD_PUBG.h"
#include "battle/view/ViewEntity.h"
#include "engine/media/LayoutKinds.h"
#include "events/LogicEventSystem.h"

using namespace hudtest;

namespace {

constexpr float kRoyaleFrame = 1.f / 30.f;

// The scene's maker of the overlay, as the battle scene answers it.
struct RoyaleMakers : MakersDouble {
    engine::Node* make(const std::string& kind) override {
        if (kind != BattleHUD_PUBG::kName) return MakersDouble::make(kind);
        made.push_back(kind);
        return ui::neighbours::openWindow<BattleHUD_PUBG>(nullptr, [] { return BattleHUD_PUBG::create(); });
    }
};

// The followed hero with its view: map scripts speak to it.
struct RoyaleScene : SceneDouble {
    int mainKey = -1;
    ViewEntity* view = nullptr;
    bool hasWorldLayer() const override { return true; }
    int getMainHeroKey() const override { return mainKey; }
    ViewEntity* getViewEntityByKey(int key) const override { return key == mainKey ? view : nullptr; }
};

class RoyaleHudTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        engine::registerMediaLayoutKinds();  // the overlay's layout has particles
        korvo_util::Neighbour<HudPanelMakers>::swap(&royaleMakers);
        ViewScene::swap(&royale);
        bm = makeMatchWorld(false, 1);
        useMap(1, "{}");
        for (int seat : {1, 2, 3}) {
            PlayInfo* p = addPlayerWithHero(bm, seat, seat);
            ASSERT_NE(p, nullptr);
            keys.push_back(p->common.key);
        }
        view = ViewEntity::create();
        view->retain();
        royale.mainKey = keys[0];
        royale.view = view;
        makeHud();
        pubg = dynamic_cast<BattleHUD_PUBG*>(hud->pubgHud);
        ASSERT_NE(pubg, nullptr);
        ASSERT_NE(pubg->getLayout(), nullptr);
    }
    void TearDown() override {
        HudTest::TearDown();
        if (view) view->release();
    }
    // One logic frame, then the HUD's frame: nothing else steps the overlay.
    void frame() {
        tresk::testsupport::asSceneStep([&] { bm->updateSingleFrame(); });
        tresk::testsupport::asTimerOf(hud, [&] { hud->updateUILayer(kRoyaleFrame); });
    }
    std::string shownText(const std::string& path) const { return textOf(pubg->getLayout()->getChildByPath(path)); }
    bool timerShown() const { return visible(pubg->getLayout()->getChildByPath("Root/Node_MT/ShadowTimer")); }

    RoyaleMakers royaleMakers;
    RoyaleScene royale;
    BattleManager* bm = nullptr;
    std::vector<int> keys;
    ViewEntity* view = nullptr;
    BattleHUD_PUBG* pubg = nullptr;
};

TEST_F(RoyaleHudTest, TheAliveCountAndTheKillLineFollowADeath) {
    frame();
    EXPECT_EQ(shownText("Root/Node_RT/Alive/Num"), "3");
    Entity* victim = bm->findEntityByKey(keys[2]);
    ASSERT_NE(victim, nullptr);
    static_cast<Hero*>(victim)->addHurtFromEnemy(1000000, keys[1], false);
    frame();
    EXPECT_EQ(shownText("Root/Node_RT/Alive/Num"), "2");
    ASSERT_EQ(pubg->getKillInfos().size(), 1u);
    EXPECT_TRUE(visible(pubg->getLayout()->getChildByPath("Root/Node_LT/KillInfo/Cell_1")));
    // The line lives five seconds of battle time.
    const float killedAt = pubg->getKillInfos()[0].time;
    while (bm->getLogicTime() + kRoyaleFrame < killedAt + BattleHUD_PUBG::kKillLineSeconds) frame();
    EXPECT_EQ(pubg->getKillInfos().size(), 1u);
    frame();
    frame();
    EXPECT_TRUE(pubg->getKillInfos().empty());
    EXPECT_FALSE(visible(pubg->getLayout()->getChildByPath("Root/Node_LT/KillInfo/Cell_1")));
}

TEST_F(RoyaleHudTest, AMapScriptsCountdownShowsNineDownToZeroThenHides) {
    frame();
    EntityFunctionEventArgs a;
    a.entityKey = keys[0];
    a.eventId = BattleHUD_PUBG::kEntityFuncId;
    a.param = R"({"opt":[{"show_dark_spreed":1,"count_down":10}]})";
    tresk::testsupport::asSceneStep([&] { events_->EntityFunctionView.FireEvent(a, true); });
    ASSERT_TRUE(timerShown());
    std::vector<std::string> seconds{shownText("Root/Node_MT/ShadowTimer/Lamp/Tag")};
    for (int i = 0; i < 30 * 12 && timerShown(); ++i) {
        frame();
        const std::string now = shownText("Root/Node_MT/ShadowTimer/Lamp/Tag");
        if (timerShown() && now != seconds.back()) seconds.push_back(now);
    }
    EXPECT_EQ(seconds, (std::vector<std::string>{"10", "9", "8", "7", "6", "5", "4", "3", "2", "1", "0"}));
    EXPECT_FALSE(timerShown());
    EXPECT_EQ(pubg->getShadowCountDown(), -1);
}

}  // namespace
