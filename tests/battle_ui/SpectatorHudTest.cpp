// The live-spectating HUD: the player list and its marks, clearing the screen, the followed
// player's panel with its follow button, the ranks, the minimap forwarders, the play bar and
// the end of spectating with its screenshot and watch reward.

#include "tests/battle_ui/WatchFixture.h"
#include "testkit/AppWays.h"
#include "tests/support/RecordCopy.h"
#include "ui/neighbours/WindowOpening.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "battle/match/MatchRules.h"
#include "battle/ui/ControlLinks.h"
#include "config/Role/ProfileRecords.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/media/Texture.h"
#include "engine/render/RenderTexture.h"
#include "events/LogicEventSystem.h"

using namespace watchtest;

namespace {

// Checks the live-spectating HUD by building a BattleHUD_Spectator, changing the stores it reads,
// and looking up nodes by path to compare their visibility, text, tag or position. Players come
// from PlayerInfoManager, the local role from RoleInfoManager, and the rest from the fixture's
// watch, social and scene doubles. A change in a store is followed by an event, a timer call or a
// press, which brings the HUD up to date before the checks. Those stores outlive a single HUD, so
// a test that replaces the panel makers or the control links puts the earlier ones back at its
// end.
class SpectatorHudTest : public WatchTest {
protected:
    // Finds the n-th line of the player list, counted from 1 in the order shown. It is a position,
    // not a player key; the key of the player on that line is the node's tag, and 0 marks an
    // unused line.
    engine::Node* entry(BattleHUD_Spectator* h, int n) { return at(h, "Root/Node_LT/Player_List/PlayerName/" + std::to_string(n)); }
};

TEST_F(SpectatorHudTest, OnlyTheFollowedEntryShowsItsFullNameAndEyeAndFreedSlotsStayListed) {
    auto* hud = make<BattleHUD_Spectator>();
    const int a = join(1, 1), b = join(2, 2);
    // Both names carry a '#' part. An ordinary entry cuts it off, so "ann#1" reads "ann", while
    // the followed entry shows "ben#2" whole in Name_View.
    PlayerInfoManager::Instance().getPlayInfoByKey(a)->common.nickName = "ann#1";
    PlayerInfoManager::Instance().getPlayInfoByKey(b)->common.nickName = "ben#2";
    // The demon mark and the followed mark fall on the same player here, so entry 2 has to show
    // Devil and Eye together.
    watch.demons = {b};
    EXPECT_TRUE(visible(at(hud, "Root/Node_MT/WaitingInfo")));
    hud->setMainHero(b);
    EXPECT_FALSE(visible(at(hud, "Root/Node_MT/WaitingInfo")));
    // Team 1 first, then team 2.
    EXPECT_EQ(entry(hud, 1)->getTag(), a);
    EXPECT_EQ(entry(hud, 2)->getTag(), b);
    EXPECT_EQ(entry(hud, 3)->getTag(), 0);
    EXPECT_TRUE(visible(entry(hud, 1)->getChildByName("Name")));
    EXPECT_FALSE(visible(entry(hud, 1)->getChildByName("Name_View")));
    EXPECT_FALSE(visible(entry(hud, 1)->getChildByName("Eye")));
    EXPECT_FALSE(visible(entry(hud, 2)->getChildByName("Name")));
    EXPECT_EQ(textOf(entry(hud, 2)->getChildByName("Name_View")), "ben#2");
    EXPECT_TRUE(visible(entry(hud, 2)->getChildByName("Eye")));
    EXPECT_TRUE(visible(entry(hud, 2)->getChildByName("Devil")));
    EXPECT_EQ(textOf(entry(hud, 1)->getChildByName("Name")), "ann");
    // The freed slot keeps the key: the player stays listed while the store knows it.
    leave(a);
    EXPECT_EQ(entry(hud, 1)->getTag(), a);
    // The top bar drops the player on leaving although the list above still holds the entry, so
    // the two must not be driven by the same condition.
    EXPECT_FALSE(visible(at(hud, std::string(BattleHUD_Spectator::kTeams) + "1/Tips_1")));
    PlayerInfoManager::Instance().removePlayerByKey(a);
    // Once the store has forgotten the key, a refresh closes the gap: b moves up from entry 2 to
    // entry 1 instead of leaving an empty first line.
    tresk::testsupport::asTimerOf(hud, [&] { hud->updatePlayOBList(); });
    EXPECT_EQ(entry(hud, 1)->getTag(), b);
}

TEST_F(SpectatorHudTest, HidingTheScreenKeepsTheListStateForWhenItComesBack) {
    auto* hud = make<BattleHUD_Spectator>();
    engine::Node* open = at(hud, "Root/Node_LT/Btn_Playerlist");
    engine::Node* list = at(hud, "Root/Node_LT/Player_List");
    engine::Node* close = list->getChildByName("Btn_Close");
    // The same handler hides and shows the screen, one press for each change. Node_LB stays
    // visible through it, and Icon_hide shows while the rest is hidden.
    tresk::testsupport::asPressOf(hud, [&] { hud->onClickHideUI(nullptr, T::Ended); });
    EXPECT_FALSE(visible(open));
    EXPECT_FALSE(visible(at(hud, "Root/Node_MT")));
    EXPECT_TRUE(visible(at(hud, "Root/Node_LB")));
    EXPECT_TRUE(visible(at(hud, "Root/Node_RT/Btn_HideUI/Icon_hide")));
    tresk::testsupport::asPressOf(hud, [&] { hud->onClickPlayerList(open, T::Ended); });  // opened while hidden
    // State 1 means the list counts as open. The press changes the state even though the screen is
    // hidden, and the next show reads it to choose between the list and its button.
    EXPECT_EQ(hud->getPlayerListState(), 1);
    tresk::testsupport::asPressOf(hud, [&] { hud->onClickHideUI(nullptr, T::Ended); });
    EXPECT_TRUE(visible(list));
    EXPECT_FALSE(visible(open));
    EXPECT_TRUE(visible(at(hud, "Root/Node_MB")));
    // One handler serves opening and closing and tells them apart by the sender, so the node
    // passed in matters: Btn_Playerlist opens the list and Btn_Close closes it.
    tresk::testsupport::asPressOf(hud, [&] { hud->onClickPlayerList(close, T::Ended); });
    // The second hide and show runs with the list closed. Together with the first it shows that
    // the remembered state is restored, not a fixed one.
    tresk::testsupport::asPressOf(hud, [&] { hud->onClickHideUI(nullptr, T::Ended); });
    tresk::testsupport::asPressOf(hud, [&] { hud->onClickHideUI(nullptr, T::Ended); });
    EXPECT_TRUE(visible(open));
    EXPECT_FALSE(visible(list));
}

TEST_F(SpectatorHudTest, FollowButtonTellsTheSocialStateAndIsHiddenForOneself) {
    auto* hud = make<BattleHUD_Spectator>();
    const int a = join(1, 1, "u-a");
    const int self = join(2, 2, "self");
    engine::Node* follow = at(hud, "Root/Node_MB/Bottom/SelectPlayer/Btn_Follow");
    struct Case {
        bool following, mutual;
        bool normal, press1, press2;
    };
    // The rows go from not following, to following one way, to following each other. Press/1
    // belongs to the one-way state and Press/2 to the mutual one.
    const Case cases[] = {{false, false, true, false, false}, {true, false, false, true, false}, {true, true, false, false, true}};
    hud->setMainHero(a);
    for (const Case& c : cases) {
        social.following = c.following ? std::set<std::string>{"u-a"} : std::set<std::string>{};
        social.mutual = c.mutual ? std::set<std::string>{"u-a"} : std::set<std::string>{};
        // Assigning the double's sets tells the HUD nothing, so the friend event has to fire
        // before the button can show the new state.
        tresk::testsupport::asSceneStep([&] { ev().FriendInfoUpdate.FireEvent(engine::doors::key(), FriendInfoUpdateEventArgs(), true); });
        EXPECT_TRUE(visible(follow));
        EXPECT_EQ(visible(follow->getChildByName("Normal")), c.normal);
        EXPECT_EQ(visible(follow->getChildByName("Press")), !c.normal);
        // Without following, the whole Press node is hidden, so the state of its two children is
        // left open in that row.
        if (c.following) {
            EXPECT_EQ(visible(follow->getChildByPath("Press/1")), c.press1);
            EXPECT_EQ(visible(follow->getChildByPath("Press/2")), c.press2);
        }
        tresk::testsupport::asPressOf(hud, [&] { hud->onClickFollowMainHero(nullptr, T::Ended); });
    }
    // A press asks for operation 1 when not yet following and for 2 when already following, mutual
    // or not. The three rows therefore give 1, 2, 2 for the same user.
    EXPECT_EQ(social.operations, (std::vector<std::pair<std::string, int>>{{"u-a", 1}, {"u-a", 2}, {"u-a", 2}}));
    hud->setMainHero(self);
    // The button was visible for the other player, so following oneself has to hide it again when
    // the panel is refreshed.
    tresk::testsupport::asTimerOf(hud, [&] { hud->updateMainHero(); });
    EXPECT_FALSE(visible(follow));
}

TEST_F(SpectatorHudTest, CornersMoveOutwardOnlyOnNarrowScreens) {
    auto* wide = make<BattleHUD_Spectator>();
    const float wideX = at(wide, "Root/Node_RT/Btn_Exit")->getPositionX();
    const float wideLT = at(wide, "Root/Node_LT/Btn_Playerlist")->getPositionX();
    // The flag changes between the two constructions, and the wide HUD's positions were read
    // beforehand. They serve as the base, so the test holds the 50-unit shift and not the layout's
    // own coordinates.
    watch.wide = false;
    auto* narrow = make<BattleHUD_Spectator>();
    // Outward means right for the right-hand corner and left for the left-hand one, hence +50 here
    // and -50 for the player list button.
    EXPECT_FLOAT_EQ(at(narrow, "Root/Node_RT/Btn_Exit")->getPositionX(), wideX + 50.f);
    EXPECT_FLOAT_EQ(at(narrow, "Root/Node_LT/Btn_Playerlist")->getPositionX(), wideLT - 50.f);
}

TEST_F(SpectatorHudTest, PlayBarSpeedsProgressAndSlide) {
    auto* hud = make<BattleHUD_Spectator>();
    engine::Node* bar = at(hud, "Root/Node_MB/Bottom/VideoPlayer");
    struct Case {
        // The handlers share one signature, so a row can name its button by a member pointer and
        // the loop can press it the given number of times.
        void (SpectatorPlayBar::*press)(engine::Ref*, T);
        int times;
        const char* speed;
    };
    // The rows build on one another, as they press the same bar. Five fast presses stop at 8.00X
    // and one slow press then halves that to 4.00X. The pause button brings the text to 1.00X, and
    // three further slow presses do not take it lower.
    const Case cases[] = {{&SpectatorPlayBar::onClickFast, 5, "8.00X"},
                          {&SpectatorPlayBar::onClickSlow, 1, "4.00X"},
                          {&SpectatorPlayBar::onClickPauseOrPlay, 1, "1.00X"},
                          {&SpectatorPlayBar::onClickSlow, 3, "1.00X"}};
    for (const Case& c : cases) {
        for (int i = 0; i < c.times; ++i) (hud->playBar().*c.press)(nullptr, T::Ended);
        hud->playBar().updatePlayBar();
        EXPECT_EQ(textOf(bar->getChildByName("Speed")), c.speed);
    }
    // No server frame yet: the bar stays, the total reads 00:00.
    dynamic_cast<engine::ui::LoadingBar*>(bar->getChildByName("Bar"))->setPercent(7.f);
    hud->playBar().updatePlayBar();
    EXPECT_EQ(percent(bar->getChildByName("Bar")), 7.f);
    // The text has the form "mm:ss/mm:ss", so skipping six characters, the first time and the
    // slash, leaves the total.
    EXPECT_EQ(textOf(bar->getChildByName("Time")).substr(6), "00:00");
    // The match runs at 30 frames a second: 900 frames played read 00:30, the server's 2700 read
    // 01:30, and 900 / 2700 fills the bar to 33.33 percent.
    for (int i = bm->getFrameCount(); i < 900; ++i) tresk::testsupport::asSceneStep([&] { bm->updateSingleFrame(); });
    watch.server = 2700;
    hud->playBar().updatePlayBar();
    EXPECT_EQ(textOf(bar->getChildByName("Time")), "00:30/01:30");
    EXPECT_NEAR(percent(bar->getChildByName("Bar")), 33.33f, 0.01f);

    // The bar opens sliding in; the switch is ignored until the slide ends.
    EXPECT_TRUE(hud->playBar().isPlayBarMoving());
    hud->playBar().onClickMovePlayBar(nullptr, T::Ended);
    EXPECT_TRUE(hud->playBar().isPlayBarShown());
    // Twenty frames let the opening slide finish; the same press that was ignored before them now
    // closes the bar and lights the switch's On node.
    harness->frames(20);
    hud->playBar().onClickMovePlayBar(nullptr, T::Ended);
    EXPECT_FALSE(hud->playBar().isPlayBarShown());
    EXPECT_TRUE(visible(at(hud, "Root/Node_MB/Btn_Switch/On")));
}

TEST_F(SpectatorHudTest, EndFreezesCapturesAndShowsTheRewardByTheWeeklyLimit) {
    battletest::addRow<config::common::SvrGameConfig>(BattleHUD_Spectator::kExpRewardSetting)->Value = "40";
    for (const bool limitReached : {false, true}) {
        SCOPED_TRACE(limitReached);
        // The limit is 100. With 10 earned there is room left, and with exactly 100 earned the
        // limit already counts as reached.
        RoleInfoManager::s_Instance.m_weekExpLimit = 100;
        RoleInfoManager::s_Instance.m_weekExpNum = limitReached ? 100 : 10;
        // The scene double keeps adding to this record, so it is emptied to let the second round
        // compare just its own changes of scale.
        scene.scales.clear();
        auto* hud = make<BattleHUD_Spectator>();
        const std::string file = engine::FileUtils::getInstance().getWritablePath() + BattleHUD_Spectator::kScreenShotFile;
        // The second round finds the first round's picture in the texture cache.
        if (limitReached) {
            // Loading the old picture puts it in the cache on purpose. Otherwise the later check
            // that the file is not loaded would hold without the HUD having dropped anything.
            EXPECT_NE(engine::TextureCache::getInstance().addImage(file), nullptr);
        }
        // The share panel is opened first so that the end of spectating has something to close.
        hud->social().onClickOpenShare(nullptr, T::Ended);
        tresk::testsupport::asSceneStep([&] { hud->endSpectator(); });
        EXPECT_EQ(scene.scales, std::vector<float>{0.1f});
        // State 3 is neither the open nor the closed list: after the end, both the list button and
        // the panel stay away even when the rest of the screen returns.
        EXPECT_EQ(hud->getPlayerListState(), 3);
        EXPECT_FALSE(visible(hud->social().getSharePanel()));
        EXPECT_FALSE(visible(at(hud, "Root/Node_MT")));
        // At 30 frames a second, 59 frames make 1.97 s. The three after them bring the count to
        // 62, past the 2 s and with room for the drawing that the capture waits for.
        harness->frames(59);  // not yet 2 s
        EXPECT_FALSE(visible(at(hud, "Root/Node_MT")));
        harness->frames(3);  // the capture is taken after the next drawing
        // The scale drops to 0.1 at the end and returns to 1 once, when the result comes up. A
        // third entry or a missing one would fail here.
        EXPECT_EQ(scene.scales, (std::vector<float>{0.1f, 1.f}));
        EXPECT_TRUE(visible(at(hud, "Screenshot")));
        EXPECT_TRUE(std::filesystem::exists(file));
        EXPECT_FALSE(engine::TextureCache::getInstance().isLoaded(file));  // the new picture is read afresh
        EXPECT_TRUE(visible(at(hud, "Root/Node_MT/ResultInfo")));
        EXPECT_TRUE(visible(at(hud, "Root/Node_MT/Exp")));
        EXPECT_FALSE(visible(at(hud, "Root/Node_LT/Btn_Playerlist")));
        // The limit tip and the reward exclude each other: either ExpLimitTips is shown, or the
        // amount and the level are.
        EXPECT_EQ(visible(at(hud, "Root/Node_MT/Exp/ExpLimitTips")), limitReached);
        EXPECT_EQ(visible(at(hud, "Root/Node_MT/Exp/Exp")), !limitReached);
        EXPECT_EQ(visible(at(hud, "Root/Node_MT/Exp/Level")), !limitReached);
        // The text is filled in on both rounds, also when the limit hides it, so reaching the
        // limit changes what is visible and not the computed reward of 40.
        EXPECT_EQ(textOf(at(hud, "Root/Node_MT/Exp/Exp")), "+40");
        EXPECT_EQ(hud->getExpReward(), 40);
        // As the next battle scene's entry takes the HUD down.
        tresk::testsupport::asSceneEntry([&] { hud->removeFromParent(); });
    }
}

TEST_F(SpectatorHudTest, AScreenshotShowsOnlyWhenTheCaptureSucceeds) {
    auto* hud = make<BattleHUD_Spectator>();
    auto* shot = dynamic_cast<engine::ui::ImageView*>(at(hud, "Screenshot"));
    // This limit is static and shared with other tests, so it is put back as soon as the frames
    // with the capture have run.
    engine::RenderTexture::s_maxSide = 16;  // no render target: the capture fails
    tresk::testsupport::asSceneStep([&] { hud->endSpectator(); });
    harness->frames(62);
    engine::RenderTexture::s_maxSide = 8192;
    EXPECT_FALSE(visible(shot));
    // A failed capture must not hold up the end: the result, the bottom bar and the normal scale
    // come back as they do after a good one.
    EXPECT_TRUE(visible(at(hud, "Root/Node_MT/ResultInfo")));
    EXPECT_TRUE(visible(at(hud, "Root/Node_MB")));
    EXPECT_EQ(scene.scales, (std::vector<float>{0.1f, 1.f}));
    // Calling the capture's callback by hand with success shows the other branch. The image must
    // take the path it was given, not a fixed file name.
    tresk::testsupport::asTimerOf(hud, [&] { hud->onScreenShot(true, "/tmp/shot.png"); });
    EXPECT_TRUE(visible(shot));
    EXPECT_EQ(shot->getTextureFile(), "/tmp/shot.png");
}

TEST_F(SpectatorHudTest, ExperienceBarsAcrossLevelThresholds) {
    // Level n begins at these totals; level 4 repeats level 3's threshold; 5 is the top.
    const int thresholds[] = {0, 0, 100, 300, 300, 600};
    // A row's id is the level times 10000 plus 100, so level 2 is row 20100. Index 0 of the table
    // is a filler that lets the level serve as the index.
    for (int level = 1; level <= 5; ++level)
        battletest::addRow<config::Role::LevelConfig>(level * 10000 + 100)->TotalExp = thresholds[level];
    // Here shown is the part of the reward counted up so far. The old bar stands for the
    // experience before it and the new bar for the experience with it.
    struct Case {
        int level, exp;
        float shown;
        int wantLevel;
        float oldPercent, newPercent;
    };
    // In the third row 50 + 100 = 150 passes level 2's threshold of 100. That leaves 50 of the 200
    // up to level 3, or 25 percent, and the old bar restarts at 0. In the fourth, levels 3 and 4
    // both begin at 300, so the span is 0 and a plain division would give NaN.
    const Case cases[] = {
        {1, 50, 0.f, 1, 50.f, 50.f},      // halfway through level 1
        {1, 50, 25.f, 1, 50.f, 75.f},     // the reward shown so far
        {1, 50, 100.f, 2, 0.f, 25.f},     // over the threshold: the next level, old bar empty
        {3, 300, 0.f, 3, 100.f, 100.f},   // the next level's threshold is not above: full, no NaN
        {5, 700, 10.f, 5, 100.f, 100.f},  // the top level: full
        // a server's level whose rows' ids lie past an int: no rows, full
        {INT32_MAX, 50, 0.f, INT32_MAX, 100.f, 100.f},
        {INT32_MIN, 50, 0.f, INT32_MIN, 100.f, 100.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " " + std::to_string(c.exp));
        const BattleHUD_Spectator::ExpBars b = BattleHUD_Spectator::expBars(c.level, c.exp, c.shown);
        EXPECT_EQ(b.level, c.wantLevel);
        EXPECT_FALSE(std::isnan(b.oldPercent) || std::isnan(b.newPercent));
        EXPECT_FLOAT_EQ(b.oldPercent, c.oldPercent);
        EXPECT_FLOAT_EQ(b.newPercent, c.newPercent);
    }
}

TEST_F(SpectatorHudTest, TheRewardRunsInTwoSecondsAndExitEndsTheMatch) {
    // The numbers are chosen around level 2's threshold: the role starts at 50 of 100 and gets
    // 100, which ends at 150, inside level 2.
    battletest::addRow<config::common::SvrGameConfig>(BattleHUD_Spectator::kExpRewardSetting)->Value = "100";
    battletest::addRow<config::Role::LevelConfig>(10100)->TotalExp = 0;
    battletest::addRow<config::Role::LevelConfig>(20100)->TotalExp = 100;
    battletest::addRow<config::Role::LevelConfig>(30100)->TotalExp = 300;
    RoleInfoManager::s_Instance.m_selfInfo.userLevel = 1;
    RoleInfoManager::s_Instance.m_selfInfo.userExp = 50;
    auto* over = count(ev().MatchToGameOver);
    auto* hud = make<BattleHUD_Spectator>();
    // Reporting a failed capture directly brings up the reward stage without running the 2 s
    // ending first.
    tresk::testsupport::asTimerOf(hud, [&] { hud->onScreenShot(false, ""); });
    // The reward of 100 is spread over 2 s, so one second shows 50. That makes a total of exactly
    // 100, which still reads as a full level 1: the next level starts only above its threshold.
    hud->startAddExp(1.f);
    EXPECT_FLOAT_EQ(hud->getExpShown(), 50.f);
    EXPECT_EQ(textOf(at(hud, "Root/Node_MT/Exp/Level")), "Lv 1");  // exactly at the threshold
    EXPECT_FLOAT_EQ(percent(at(hud, "Root/Node_MT/Exp/Jdt_di/Exp_new")), 100.f);
    // The times add up to 2.5 s, which would give 125 without the cap. With it the total is 150,
    // so level 2 is 50 of 200, or 25 percent, along.
    hud->startAddExp(1.5f);  // capped at the whole reward
    EXPECT_FLOAT_EQ(hud->getExpShown(), 100.f);
    EXPECT_EQ(textOf(at(hud, "Root/Node_MT/Exp/Level")), "Lv 2");
    EXPECT_FLOAT_EQ(percent(at(hud, "Root/Node_MT/Exp/Jdt_di/Exp_old")), 0.f);
    EXPECT_FLOAT_EQ(percent(at(hud, "Root/Node_MT/Exp/Jdt_di/Exp_new")), 25.f);
    tresk::testsupport::asPressOf(hud, [&] { hud->onClickExit(nullptr, T::Ended); });
    EXPECT_EQ(over->count, 1);
}

TEST_F(SpectatorHudTest, TheWorldLayerAnnouncesTheFollowedHeroAndTheChartPageListsTheTeams) {
    auto* hud = make<BattleHUD_Spectator>();
    const int a = join(1, 3), b = join(2, 3);
    // Both players are in team 3 with different scores. The page later shows 30 for the team, so
    // it does not add them up to 42.
    PlayerInfoManager::Instance().setPlayScoreByKey(a, 12);
    PlayerInfoManager::Instance().setPlayScoreByKey(b, 30);
    PlayerInfoManager::Instance().getPlayInfoByKey(b)->teamRank = 2;
    IntArgs followed;
    followed.value = b;
    // The followed player comes in by event here and not through setMainHero, and has to reach
    // both the stored key and the Eye in the list.
    tresk::testsupport::asSceneStep([&] { ev().MainHeroSet.FireEvent(followed, true); });
    EXPECT_EQ(hud->getMainHeroKey(), b);
    EXPECT_TRUE(visible(entry(hud, 2)->getChildByName("Eye")));
    hud->openLineChart();  // opens on the player page
    // The page is filled by the HUD's regular update, so one tick is run before its nodes are
    // read.
    tresk::testsupport::asTimerOf(hud, [&] { hud->updateOB(0.f); });
    engine::Node* page = hud->getLineChartWnd()->getChildByPath("Wnd/Playerinfo");
    EXPECT_TRUE(visible(page));
    EXPECT_TRUE(visible(page->getChildByPath("Team_3/P2")));
    // Team 3 has two members, so its third place stays hidden. Team 1 has none and still gets a
    // score text of 0.
    EXPECT_FALSE(visible(page->getChildByPath("Team_3/P3")));
    EXPECT_FALSE(visible(page->getChildByPath("Team_1/P1")));
    EXPECT_EQ(textOf(page->getChildByPath("Team_3/Num")), "30");
    EXPECT_EQ(textOf(page->getChildByPath("Team_3/Tag_Rank")), "2");
    EXPECT_EQ(textOf(page->getChildByPath("Team_1/Num")), "0");
}

TEST_F(SpectatorHudTest, TheSquareMapReadsTheWorldLayersRectangle) {
    struct World : ControlLinks {
        bool hasWorldLayer() const override { return true; }
        // The rectangle is 800 wide and 400 high, so a side of 800 shows that the map squares
        // itself on the longer edge.
        std::optional<std::array<float, 4>> squareMapBounds() const override {
            return std::array<float, 4>{0.f, 0.f, 800.f, 400.f};
        }
    } links;
    // The links are swapped before the HUD is built, so the square map can find a world layer from
    // the start.
    ControlLinks* before = Controls::swap(&links);
    auto* hud = make<BattleHUD_Spectator>();
    ASSERT_NE(hud->getSquareMap(), nullptr);
    hud->getSquareMap()->update(0.f);
    EXPECT_FLOAT_EQ(hud->getSquareMap()->m_maxX, 800.f);
    EXPECT_FLOAT_EQ(hud->getSquareMap()->m_side, 800.f);
    // The replacement is a local object, so the earlier links must be in place again before it
    // goes out of scope.
    Controls::install(before);
}

TEST_F(SpectatorHudTest, TheLayerForwardsTheEndToTheSpectatorWindow) {
    WatchHudMakers real;
    // The layer builds its panels through these makers, so they, the watching flag and the mode
    // are set before it is opened. Set later, they could not affect which HUD it creates.
    korvo_util::Neighbour<HudPanelMakers>::swap(&real);
    RoleInfoManager::s_Instance.m_watching = true;
    SpectatorSystem::getInstance()->SetMode(1);
    UILayer* layer = tresk::testsupport::openedOnScene<UILayer>(
        stage, "", 0, [](bool tutorial) { return UILayer::create(tutorial); }, false);
    ASSERT_NE(layer, nullptr);
    auto* hud = dynamic_cast<BattleHUD_Spectator*>(layer->getChildByName(BattleHUD_Spectator::kName));
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(hud->getSquareMap(), nullptr);
    ASSERT_NE(hud->windowRecord(), nullptr);
    EXPECT_EQ(hud->windowRecord()->ownerClass, "UILayer");
    // Ownership is checked twice: in the record of this one window, and in the list of owner
    // classes kept for the window's name.
    const std::vector<std::string> owners = ui::neighbours::WindowClasses::ownersOf(BattleHUD_Spectator::kName);
    EXPECT_NE(std::find(owners.begin(), owners.end(), "UILayer"), owners.end());
    // The call goes to the layer, and the effect is read from the HUD: state 3 is the same end
    // state that calling the HUD directly gives.
    tresk::testsupport::asSceneStep([&] { layer->endSpectator(); });
    EXPECT_EQ(hud->getLocalZOrder(), 1);
    EXPECT_EQ(hud->getPlayerListState(), 3);
    layer->deInit();
    tresk::testsupport::closeAsPress(layer);
    RoleInfoManager::s_Instance.m_watching = false;
    // The makers used here live on this test's stack, so the fixture's own are installed again
    // before they disappear.
    korvo_util::Neighbour<HudPanelMakers>::swap(&makers);
}

// A spectator window opened after the scene set the match's times, and its copy opened later,
// show the match clock alike: neither is handed the times.
TEST_F(SpectatorHudTest, ACopyOpenedDuringTheMatchShowsItsClock) {
    WatchHudMakers real;
    korvo_util::Neighbour<HudPanelMakers>::swap(&real);
    RoleInfoManager::s_Instance.m_watching = true;
    SpectatorSystem::getInstance()->SetMode(1);
    UILayer* layer = tresk::testsupport::openedOnScene<UILayer>(
        stage, "", 0, [](bool tutorial) { return UILayer::create(tutorial); }, false);
    ASSERT_NE(layer, nullptr);
    // The times go to the shared clock as well as to the layer. The HUD is handed neither, yet has
    // to show the 90 seconds as 01:30 after the layer's next update.
    MatchClock::Instance().setTime(3.f, 4.f, 90.f, 0.f);
    layer->setTime(3.f, 4.f, 90.f, 0.f);
    tresk::testsupport::asTimerOf(layer, [&] { layer->updateUILayer(0.f); });
    auto* hud = dynamic_cast<BattleHUD_Spectator*>(layer->getChildByName(BattleHUD_Spectator::kName));
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(textOf(at(hud, "Root/Node_LT/Other/Time")), "01:30");
    tresk::testsupport::expectCopyDrawsAsWindow(hud, layer);
    // The clock is a singleton, so its times are cleared here and do not carry over into another
    // test.
    MatchClock::Instance().reset();
    layer->deInit();
    tresk::testsupport::closeAsPress(layer);
    RoleInfoManager::s_Instance.m_watching = false;
    korvo_util::Neighbour<HudPanelMakers>::swap(&makers);
}

TEST_F(SpectatorHudTest, TopBarRanksComeFromTheCampRanking) {
    auto* hud = make<BattleHUD_Spectator>();
    join(1, 2);
    // The ranking is sorted before the update, because the top bar copies the ranks it finds and
    // does not work them out itself.
    PlayerInfoManager::Instance().sortAllInfos();
    tresk::testsupport::asTimerOf(hud, [&] { hud->updateOB(0.f); });
    const auto& ranks = PlayerInfoManager::Instance().getCampRanks();
    const auto it = ranks.find(2);
    // The expected text is taken from the store's ranking, with 0 when the team has no entry. Team
    // 3, which nobody joined, shows that 0.
    EXPECT_EQ(textOf(at(hud, std::string(BattleHUD_Spectator::kTeams) + "2/Tag_Rank")),
              std::to_string(it != ranks.end() ? it->second : 0));
    EXPECT_EQ(textOf(at(hud, std::string(BattleHUD_Spectator::kTeams) + "3/Tag_Rank")), "0");
}

}  // namespace
