// Seating players in the watch windows' team slots, shared by the observer and the spectator
// HUD: the waiting list, freeing and refilling slots, following on after the followed hero
// leaves; and the observer HUD's own bottom panel and followed-player panel.

#include "tests/battle_ui/WatchFixture.h"
#include "battle/match/MatchRules.h"
#include "engine/base/DoorKeyRing.h"
#include "testkit/AppWays.h"
#include "ui/neighbours/WindowOpening.h"

#include <algorithm>

using namespace watchtest;

namespace {

struct Kind {
    const char* name;
    const char* teams;
};

class WatchSlotsTest : public WatchTest, public ::testing::WithParamInterface<Kind> {
protected:
    BattleHUD_View_Base* makeHud() {
        if (std::string(GetParam().name) == BattleHUD_OB::kName) return make<BattleHUD_OB>();
        return make<BattleHUD_Spectator>();
    }
    engine::Node* slot(BattleHUD_View_Base* h, int team, int p) const {
        return at(h, std::string(GetParam().teams) + std::to_string(team) + "/P" + std::to_string(p));
    }
};

TEST_P(WatchSlotsTest, AFourthHeroWaitsAndTakesTheFirstSlotItsCampFrees) {
    BattleHUD_View_Base* hud = makeHud();
    const int a = join(1, 2), b = join(2, 2), c = join(3, 2);
    const int d = join(4, 2);
    const int e = join(5, 2);
    const int other = join(6, 1);
    EXPECT_EQ(hud->getWaitingKeys(), (std::vector<int>{d, e}));
    EXPECT_EQ(hud->getPlayerSlots().at(other), slot(hud, 1, 1));
    // A camp-1 slot frees: the camp-2 waiters keep their place.
    leave(other);
    EXPECT_EQ(hud->getWaitingKeys(), (std::vector<int>{d, e}));
    EXPECT_FALSE(visible(slot(hud, 1, 1)));
    leave(b);
    EXPECT_EQ(hud->getPlayerSlots().at(d), slot(hud, 2, 2));
    EXPECT_EQ(slot(hud, 2, 2)->getChildByName("Head")->getTag(), d);
    EXPECT_TRUE(visible(slot(hud, 2, 2)));
    EXPECT_EQ(hud->getWaitingKeys(), std::vector<int>{e});
    // A waiting key that leaves is dropped; the slots stay as they are.
    leave(e);
    EXPECT_TRUE(hud->getWaitingKeys().empty());
    EXPECT_EQ(hud->getPlayerSlots().size(), 3u);
    EXPECT_EQ(hud->getPlayerSlots().count(a) + hud->getPlayerSlots().count(c), 2u);
    EXPECT_TRUE(watch.followed.empty());
}

TEST_P(WatchSlotsTest, LosingTheFollowedHeroFollowsTheSmallestRemainingKey) {
    BattleHUD_View_Base* hud = makeHud();
    const int a = join(1, 3), b = join(2, 1), c = join(3, 2);
    hud->setMainHero(b);
    leave(c);
    EXPECT_TRUE(watch.followed.empty());  // another player: the camera stays
    leave(b);
    EXPECT_EQ(watch.followed, std::vector<int>{a});
    (void)a;
}

TEST_P(WatchSlotsTest, OtherCampsAndPlayersWithoutRecordGetNoSlot) {
    BattleHUD_View_Base* hud = makeHud();
    join(1, 0);
    join(2, 4);
    // A hero whose record is not there yet.
    Entity* h = addHero(bm, 1, b2Vec2(900.f, 900.f));
    CreateEntityEventArgs args;
    args.entity = h;
    tresk::testsupport::asSceneStep([&] { ev().EntityCreate.FireEvent(args, true); });
    EXPECT_TRUE(hud->getPlayerSlots().empty());
    EXPECT_TRUE(hud->getWaitingKeys().empty());
}

INSTANTIATE_TEST_SUITE_P(BothHuds, WatchSlotsTest,
                         ::testing::Values(Kind{BattleHUD_OB::kName, BattleHUD_OB::kTeams},
                                           Kind{BattleHUD_Spectator::kName, BattleHUD_Spectator::kTeams}),
                         [](const auto& info) { return std::string(info.param.name).substr(10); });

class ObserverHudTest : public WatchTest {};

// The own role's sync renames the local observer on the open window, as a window opened after it shows.
TEST_F(ObserverHudTest, TheObserversNameFollowsTheOwnRole) {
    auto* hud = make<BattleHUD_OB>();
    EXPECT_EQ(textOf(at(hud, "Root/Node_MT/Top/Other/Observer")), "me");
    RoleInfoManager::s_Instance.m_selfInfo.nickName = "renamed";
    tresk::testsupport::asSceneStep([&] { ev().RoleLevelInfoUpdate.FireEvent(engine::doors::key(), LogicEventArgs(), true); });
    EXPECT_EQ(textOf(at(hud, "Root/Node_MT/Top/Other/Observer")), "renamed");
}

TEST_F(ObserverHudTest, AnyHeroShowsTheFollowedPanelAndTheSwitchWaitsForItsSlide) {
    auto* hud = make<BattleHUD_OB>();
    EXPECT_EQ(textOf(at(hud, "Root/Node_MT/Top/Other/Observer")), "me");
    EXPECT_TRUE(visible(at(hud, "Root/Node_MB/Bottom/Tips")));
    EXPECT_FALSE(visible(at(hud, "Root/Node_MT/Top/SelectPlayer")));
    join(1, 0);  // no slot, yet the panel shows
    EXPECT_FALSE(visible(at(hud, "Root/Node_MB/Bottom/Tips")));
    EXPECT_TRUE(visible(at(hud, "Root/Node_MT/Top/SelectPlayer")));

    // The window opens sliding the bottom panel out.
    EXPECT_TRUE(hud->isBottomMoving());
    tresk::testsupport::asPressOf(hud, [&] { hud->onClickSwitchPlayers(nullptr, T::Ended); });
    EXPECT_FALSE(hud->isBottomShown());
    harness->frames(20);
    EXPECT_FALSE(hud->isBottomMoving());
    tresk::testsupport::asPressOf(hud, [&] { hud->onClickSwitchPlayers(nullptr, T::Ended); });
    EXPECT_TRUE(hud->isBottomShown());
    EXPECT_TRUE(visible(at(hud, "Root/Node_MB/Bottom/Btn_Switch/Off")));
    EXPECT_FALSE(visible(at(hud, "Root/Node_MB/Bottom/Btn_Switch/On")));
}

TEST_F(ObserverHudTest, FollowedPanelShowsTheHeroInItsCampsColours) {
    auto* hud = make<BattleHUD_OB>();
    const int a = join(1, 2);
    PlayInfo* p = PlayerInfoManager::Instance().getPlayInfoByKey(a);
    p->common.nickName = "bob#9";
    p->kills = 2;
    PlayerInfoManager::Instance().setPlayScoreByKey(a, 31);
    hud->setMainHero(a);
    watch.demons = {a};
    hud->updateOB(0.f);
    engine::Node* panel = at(hud, "Root/Node_MT/Top/SelectPlayer");
    auto* name = dynamic_cast<engine::ui::Text*>(panel->getChildByName("Name"));
    EXPECT_EQ(name->getString(), "bob");
    EXPECT_EQ(name->getTextColor(), (engine::Color4B{255, 234, 0, 255}));
    EXPECT_EQ(textOf(panel->getChildByPath("KDA")), "2/0/0");
    // The demon king's badge replaces the plain one with the same number.
    EXPECT_FALSE(visible(panel->getChildByName("Scroce_0")));
    EXPECT_TRUE(visible(panel->getChildByName("Scroce_1")));
    EXPECT_EQ(textOf(panel->getChildByPath("Scroce_1/Num")), "31");
    EXPECT_EQ(textOf(panel->getChildByPath("Scroce_0/Num")), "31");
}

TEST_F(ObserverHudTest, TheLayerMakesTheWindowTheMakersGiveAndDrivesIt) {
    WatchHudMakers real([](bool) -> engine::Node* { return nullptr; });
    korvo_util::Neighbour<HudPanelMakers>::swap(&real);
    RoleInfoManager::s_Instance.m_watching = true;
    UILayer* layer = tresk::testsupport::openedOnScene<UILayer>(
        stage, "", 0, [](bool tutorial) { return UILayer::create(tutorial); }, false);
    ASSERT_NE(layer, nullptr);
    auto* ob = dynamic_cast<BattleHUD_OB*>(layer->getChildByName(BattleHUD_OB::kName));
    ASSERT_NE(ob, nullptr);
    // Opened in the HUD, as its record and the build's openings say: where the app makes it.
    ASSERT_NE(ob->windowRecord(), nullptr);
    EXPECT_EQ(ob->windowRecord()->ownerClass, "UILayer");
    const std::vector<std::string> owners = ui::neighbours::WindowClasses::ownersOf(BattleHUD_OB::kName);
    EXPECT_NE(std::find(owners.begin(), owners.end(), "UILayer"), owners.end());
    // The times as the scene sets them: the window reads the match clock's.
    MatchClock::Instance().setTime(3.f, 4.f, 90.f, 0.f);
    layer->setTime(3.f, 4.f, 90.f, 0.f);
    tresk::testsupport::asTimerOf(layer, [&] { layer->updateUILayer(0.f); });
    EXPECT_EQ(textOf(at(ob, "Root/Node_MT/Top/Other/Time")), "01:30");
    // Closed, and a copy opened in its place from its record: the HUD drives the copy, and
    // leaves the one it closed (kept alive here) as it was.
    const engine::RefPtr<BattleHUD_OB> closed(ob);
    tresk::testsupport::closeAsPress(ob);
    auto* copy = dynamic_cast<BattleHUD_OB*>(tresk::testsupport::asPressOf(
        layer, [&] { return ui::neighbours::WindowClasses::again(*closed->windowRecord(), layer); }));
    ASSERT_NE(copy, nullptr);
    layer->addChild(copy, 0, BattleHUD_OB::kName);
    MatchClock::Instance().setTime(3.f, 4.f, 60.f, 0.f);
    layer->setTime(3.f, 4.f, 60.f, 0.f);
    tresk::testsupport::asTimerOf(layer, [&] { layer->updateUILayer(0.f); });
    EXPECT_EQ(textOf(at(copy, "Root/Node_MT/Top/Other/Time")), "01:00");
    EXPECT_EQ(textOf(at(closed.get(), "Root/Node_MT/Top/Other/Time")), "01:30");
    MatchClock::Instance().reset();
    layer->deInit();
    tresk::testsupport::closeAsPress(layer);
    RoleInfoManager::s_Instance.m_watching = false;
    korvo_util::Neighbour<HudPanelMakers>::swap(&makers);
}

}  // namespace

namespace {

// The battle's end hides the watch overlay; a copy of it opened in the HUD after the end stays
// hidden as the one the end hid, whichever overlay the watcher has.
TEST_F(ObserverHudTest, ACopyOpenedAfterTheBattleEndedStaysHiddenAsTheOverlayTheEndHid) {
    struct Case {
        const char* kind;
        int spectateMode;
    };
    for (const Case& c : {Case{BattleHUD_OB::kName, 0}, Case{BattleHUD_Spectator::kName, 1}}) {
        SCOPED_TRACE(c.kind);
        WatchHudMakers real([](bool) -> engine::Node* { return nullptr; });
        korvo_util::Neighbour<HudPanelMakers>::swap(&real);
        RoleInfoManager::s_Instance.m_watching = true;
        SpectatorSystem::getInstance()->SetMode(c.spectateMode);
        UILayer* layer = tresk::testsupport::openedOnScene<UILayer>(
            stage, "", 0, [](bool tutorial) { return UILayer::create(tutorial); }, false);
        ASSERT_NE(layer, nullptr);
        engine::Node* overlay = layer->getChildByName(c.kind);
        ASSERT_NE(overlay, nullptr);
        tresk::testsupport::asSceneStep([&] { layer->battleEndSetting(); });
        EXPECT_FALSE(overlay->isVisible());
        const engine::RefPtr<engine::Node> closed(overlay);
        tresk::testsupport::closeAsPress(overlay);
        engine::Node* copy = tresk::testsupport::asPressOf(
            layer, [&] { return ui::neighbours::WindowClasses::again(*closed->windowRecord(), layer); });
        ASSERT_NE(copy, nullptr);
        layer->addChild(copy, 0, c.kind);
        tresk::testsupport::asTimerOf(layer, [&] { layer->updateUILayer(0.f); });
        EXPECT_FALSE(copy->isVisible());
        layer->deInit();
        tresk::testsupport::closeAsPress(layer);
        SpectatorSystem::getInstance()->SetMode(0);
        RoleInfoManager::s_Instance.m_watching = false;
        korvo_util::Neighbour<HudPanelMakers>::swap(&makers);
    }
}

}  // namespace
