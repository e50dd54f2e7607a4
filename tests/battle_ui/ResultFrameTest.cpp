// The standard result screen's frame on the manual clock: capture and opening, the two reward
// cues, the fallback reveal, the referee, single-player and spectating roads, the road through
// the MVP screen and a pending season settlement to the page, the back key and leaving, and a
// victory-mode workshop level's marks, sounds and road past the MVP screen.

#include "ResultFixture.h"
#include "testkit/AppWays.h"
#include "engine/media/SpriteFrame.h"
#include "data/guide/CUserGuideMgr.h"
#include "events/LogicEventSystem.h"
#include "util/Seams.h"

namespace resulttest {
namespace {

// Each case starts with two seated players, the own one in seat 0, and a map already set, so it
// states only what differs. The screen has two layouts that are checked against each other
// throughout: the panel, getGameOverLayout(), which comes first, and the page, getPageRoot(),
// which follows it.
class ResultFrame : public ResultTest {
protected:
    void SetUp() override {
        ResultTest::SetUp();
        addPlayer(0, 1, 1, 1);
        addPlayer(1, 2, 2, 2);
        setMap(2, 2);
    }
    static engine::Node* closeButton(BattleResult2* s) { return s->getSubCloseButton(); }
    // True only when the close button and the first share button are both visible. A false result
    // would not tell which one is hidden, so cases that expect hidden buttons ask for each one
    // directly.
    static bool buttonsShown(BattleResult2* s) {
        return closeButton(s)->isVisible() && s->getShareButtons().front()->isVisible();
    }
    // Builds one award carrying one item and hands it straight to the screen through
    // handleSummary. No clock time passes, so a case can place the summary before or after a
    // reward cue exactly.
    void summary(BattleResult2* s) {
        pto::common::SSyncGameOverInfo info;
        auto* award = info.add_awardinfolist();
        award->set_awardtype(pto::common::AwardType(1));
        award->set_value(3);
        auto* item = award->add_iteminfo();
        item->set_itemid(2001);
        item->set_itemnum(5);
        handleSummary(s, info);
    }
    // Root/NewItem stands for the rewards being laid out: it stays hidden until both the summary
    // and the cue have come.
    bool filled(BattleResult2* s) { return shown(s->getGameOverLayout(), "Root/NewItem"); }
    // Looks for the whole string anywhere in the record, whatever its position or count. The
    // record keeps growing across screens opened in one case, so clear it before asking again for
    // a call an earlier screen has already made.
    bool has(const std::string& call) const {
        return std::find(scene.calls.begin(), scene.calls.end(), call) != scene.calls.end();
    }
    void firePanelClosed(const std::string& name) {
        StringArgs a;
        a.text = name;
        Singleton<LogicEventSystem>::ms_Singleton->PanelClosed.FireEvent(a, true);
    }
};

TEST_F(ResultFrame, OpensOnTheCaptureAndRevealsTheButtonsAfterBothRewardCues) {
    BattleResult2* s = open();
    // Both layouts stay hidden until the capture is done, so neither can appear in the picture of
    // the battle.
    EXPECT_FALSE(s->getPageRoot()->isVisible());
    EXPECT_FALSE(s->getGameOverLayout()->isVisible());
    EXPECT_FLOAT_EQ(scene.viewScale, 0.1f);
    EXPECT_TRUE(has("battleEndSetting"));
    // 1.9 s and then 0.2 s more put one check on each side of the 2.0 s capture.
    run(1.9f);
    EXPECT_FALSE(s->getGameOverLayout()->isVisible());
    run(0.2f);  // 2.0 s: captured, the panel opens over the still picture
    EXPECT_TRUE(s->getGameOverLayout()->isVisible());
    EXPECT_TRUE(s->getScreenshotImage()->isVisible());
    EXPECT_TRUE(has("world off"));
    EXPECT_TRUE(has("hud off"));
    EXPECT_FALSE(s->getPageRoot()->isVisible());
    EXPECT_EQ(scene.sounds, std::vector<int>{180});  // rank 1 at 2.1 s
    // "play" of "Birth" comes 0.5 s in; the first cue 1.7 s later fills nothing yet.
    run(2.3f);
    // The clock stands at 4.4 s, past the first cue at 2.0 + 0.5 + 1.7 = 4.2 s. With no summary
    // delivered there is nothing to lay out yet.
    EXPECT_FALSE(filled(s));
    EXPECT_FALSE(closeButton(s)->isVisible());
    summary(s);  // the second cue
    EXPECT_TRUE(filled(s));
    // The buttons wait a little after the fill: still hidden 1.2 s later, shown at 1.4 s.
    run(1.2f);
    EXPECT_FALSE(closeButton(s)->isVisible());
    run(0.2f);
    EXPECT_TRUE(buttonsShown(s));
    EXPECT_FLOAT_EQ(s->getShareRevealTimer(), -1.f);
}

// A battle scene that leaves the HUD's end-of-battle switch to its default: the ledger sees it
// left, and sees the default run while the scene's answer is installed as the screen opens.
struct SceneWithoutBattleEnd : ViewSceneLinks {
    bool hasGameScene() const override { return true; }
};
// Runs during static initialisation, before any case. It lists hudBattleEndSetting although the
// struct does not override it, and that is how the ledger comes to know the answer was left out.
// The name given here is the one the expected ledger lines quote.
const bool g_withoutBattleEndOwns = ViewScene::answeredWhile<SceneWithoutBattleEnd>(
    "SceneWithoutBattleEnd",
    {SEAM_ANSWERS(SceneWithoutBattleEnd, hasGameScene), SEAM_ANSWERS(SceneWithoutBattleEnd, hudBattleEndSetting)});

TEST_F(ResultFrame, ASceneLeavingTheBattleEndSettingFailsTheLedgerByName) {
    ASSERT_TRUE(g_withoutBattleEndOwns);
    // Runs the ledger's check over all seams and keeps just the lines about hudBattleEndSetting,
    // so that a default left elsewhere cannot fail this case.
    auto battleEnd = [](const korvo_util::seams::DefaultsRun& ran) {
        std::vector<std::string> out;
        for (const std::string& p : korvo_util::seams::checkWaiting(korvo_util::seams::all(), ran, {}, true))
            // The real scene's own answer is the launched app's check, not this one's.
            if (p.find("hudBattleEndSetting") != std::string::npos && p.find("by GameScene") == std::string::npos)
                out.push_back(p);
        return out;
    };
    // A snapshot to subtract later: since(before) leaves out defaults that ran in earlier cases of
    // the same process.
    const auto before = korvo_util::seams::defaultsRun();
    // The fixture's scene answers it: only the stand-in's declaration shows it left.
    open();
    EXPECT_TRUE(has("battleEndSetting"));
    const std::string left =
        "ViewSceneLinks::hudBattleEndSetting is left to its default by SceneWithoutBattleEnd and is not on the "
        "waiting list";
    EXPECT_EQ(battleEnd(korvo_util::seams::defaultsRun().since(before)), std::vector<std::string>{left});

    SceneWithoutBattleEnd without;
    // swap returns the scene that was installed. It has to go back before this case ends, because
    // `without` is a local and the installed pointer would outlive it.
    ViewSceneLinks* fixtureScene = ViewScene::swap(&without);
    open();
    ViewScene::swap(fixtureScene);
    // Measured from the same snapshot as the first check, so the line about the declaration
    // appears again, now followed by the one saying that the default really ran.
    EXPECT_EQ(battleEnd(korvo_util::seams::defaultsRun().since(before)),
              (std::vector<std::string>{left, "ViewSceneLinks::hudBattleEndSetting ran its default while its owner ran "
                                              "and is not on the waiting list"}));
}

TEST_F(ResultFrame, TheSummaryMayComeFirstAndRoomTypeThreeNeedsOnlyOneCue) {
    BattleResult2* s = open();
    summary(s);
    // A summary that arrives early is kept, not shown: the fill still waits for the cue.
    EXPECT_FALSE(filled(s));
    run(2.1f + 0.5f + 1.7f);  // the cue fills
    EXPECT_TRUE(filled(s));
    // The first screen is closed before the second opens, so the two do not share the scene.
    tresk::testsupport::closeAsPress(s);

    RoleInfoManager::s_Instance.m_mapInfo.kind = SMapInfo::kCustom;  // room type 3
    BattleResult2* custom = open(true);
    summary(custom);
    // No time has run since this screen opened, so the summary alone fills the rewards here. The
    // buttons then follow after the usual wait.
    EXPECT_TRUE(filled(custom));
    run(1.4f);
    EXPECT_TRUE(buttonsShown(custom));
}

TEST_F(ResultFrame, FallbackRevealAtTenSecondsUnlessAShareIsUnderWay) {
    BattleResult2* s = open();
    // No summary is sent, so the ordinary reveal cannot happen and only the 10 s fallback can
    // bring the buttons. The checks fall at 9.9 s and 10.1 s.
    run(9.9f);
    EXPECT_FALSE(closeButton(s)->isVisible());
    run(0.2f);
    EXPECT_TRUE(buttonsShown(s));
    tresk::testsupport::closeAsPress(s);

    BattleResult2* sharing = open();
    sharing->readyToShare(true);  // a capture for a share took the buttons
    // Past the 10 s mark the buttons must still be hidden, or the fallback would put them into the
    // picture being shared.
    run(10.2f);
    EXPECT_FALSE(closeButton(sharing)->isVisible());
    EXPECT_FALSE(sharing->getShareButtons().front()->isVisible());
}

TEST_F(ResultFrame, RefereeSinglePlayerAndExerciseRoads) {
    RoleInfoManager::s_Instance.m_referee = true;
    BattleResult2* referee = open();
    // At the time when a player's panel would open, the referee gets the page directly.
    run(2.1f);
    EXPECT_TRUE(referee->getPageRoot()->isVisible());
    EXPECT_FALSE(referee->getGameOverLayout()->isVisible());
    EXPECT_FALSE(has("world off"));  // no capture
    // Searched for rather than compared with the whole list, so other sounds on this road do not
    // matter.
    EXPECT_NE(std::find(scene.sounds.begin(), scene.sounds.end(), 183), scene.sounds.end());
    tresk::testsupport::closeAsPress(referee);
    // The flag lives on a singleton. Left on, it would send the next two screens down the
    // referee's road.
    RoleInfoManager::s_Instance.m_referee = false;

    scene.single = true;
    BattleResult2* single = open();
    // 4.4 s in all, 0.2 s past the cue at 4.2 s. An ordinary battle would still be waiting for its
    // summary here.
    run(2.1f + 0.5f + 1.8f);
    EXPECT_TRUE(buttonsShown(single));  // at the cue, without rewards
    EXPECT_FALSE(filled(single));
    tresk::testsupport::closeAsPress(single);
    scene.single = false;

    scene.exercise = true;
    BattleResult2* exercise = open();
    // The again button is already hidden as the screen opens, before any cue.
    EXPECT_FALSE(shown(exercise->getPageRoot(), "Page/Btn_Again"));
    run(2.1f + 0.5f + 1.8f);
    EXPECT_TRUE(buttonsShown(exercise));
}

TEST_F(ResultFrame, ThroughTheMvpScreenAndAPendingSeasonToThePage) {
    // A waiting season result puts a detour on the road: MVP screen, season panel, MVP screen
    // again, then the page.
    RoleInfoManager::s_Instance.m_pendingSeasonResult = std::make_unique<pto::common::SSeasonFightLevel>();
    BattleResult2* s = open();
    run(2.1f);
    // Calling showCloseBtn directly skips the wait for the cues. The press that follows needs the
    // close button to be out, since a press on a hidden one is no road to the next screen.
    tresk::testsupport::asTimerOf(s, [&] { s->showCloseBtn(); });
    tresk::testsupport::asPressOf(s, [&] { s->onClickSubClose(closeButton(s), kEnded); });
    EXPECT_EQ(neighbours.calls, std::vector<std::string>{"mvp"});
    // The view, shrunk to 0.1 when the screen opened, is back at full scale once the panel is
    // left.
    EXPECT_FLOAT_EQ(scene.viewScale, 1.f);
    ASSERT_NE(s->getChildByName("ResultMVP"), nullptr);
    // Stands in for the player closing the MVP screen by running the callback that screen was
    // given.
    neighbours.mvpClose();
    ASSERT_NE(s->getChildByName("SeasonResult"), nullptr);
    EXPECT_EQ(s->getChildByName("SeasonResult")->getLocalZOrder(), 300);
    // The pending result is used up when its panel opens, so the same settlement is not shown a
    // second time.
    EXPECT_FALSE(RoleInfoManager::s_Instance.m_pendingSeasonResult);
    EXPECT_FALSE(s->getPageRoot()->isVisible());
    // The name begins with the awaited one, so a prefix comparison would wrongly move on here. The
    // call count shows that the screen compares whole names.
    firePanelClosed("SeasonResultX");  // another panel
    EXPECT_EQ(neighbours.calls.size(), 2u);
    firePanelClosed("SeasonResult");
    EXPECT_EQ(neighbours.calls, (std::vector<std::string>{"mvp", "season", "mvp"}));
    neighbours.mvpClose();
    EXPECT_TRUE(s->getPageRoot()->isVisible());
    EXPECT_FALSE(s->getGameOverLayout()->isVisible());
    EXPECT_FALSE(s->getScreenshotImage()->isVisible());
    EXPECT_TRUE(has("sound event:/UI/matchover"));
    // The rank panel's close button appears 3 s after the page does: hidden at 2.9 s, shown at 3.1
    // s.
    run(2.9f);
    EXPECT_FALSE(shown(s->getPageRoot(), "RankChange/Btn_Close"));
    run(0.2f);
    EXPECT_TRUE(shown(s->getPageRoot(), "RankChange/Btn_Close"));
}

TEST_F(ResultFrame, AVictoryModeLevelShowsWonOrLostAndSkipsTheMvpScreen) {
    const std::string picture = std::string(TRESK_FIXTURES) + "/battle_view/Media/corner_1.png";
    // Registers both icons under the names the cup asks for. They share one picture, so the cases
    // are told apart by frame name and not by pixels.
    for (const char* f : {"_BattleResult/ng_icon_win.png", "_BattleResult/ng_icon_lose.png"})
        engine::SpriteFrameCache::getInstance().addSpriteFrame(
            engine::SpriteFrame::create(picture, engine::Rect(0, 0, 8, 8)), f);
    PlayRules rules;
    ASSERT_NE(rules.level(), nullptr);
    // Second of two teams: outside victory mode this would be mark 2 and sound 181.
    PlayerInfoManager::Instance().getPlayInfoByIndex(0)->teamRank = 2;
    for (bool won : {true, false}) {
        SCOPED_TRACE(won);
        rules.level()->isVictory = won;
        // Sounds and neighbour calls are compared as whole lists below, so each round has to start
        // with empty ones.
        scene.sounds.clear();
        neighbours.calls.clear();
        BattleResult2* s = open();
        engine::Node* ranks = s->getGameOverLayout()->getChildByPath("Root/Rank");
        const char* mark = won ? "1" : "4";
        // Checks all four marks, so a second mark left visible fails as surely as a missing one.
        for (const char* m : {"1", "2", "3", "4"}) EXPECT_EQ(shown(ranks, m), m == std::string(mark)) << m;
        EXPECT_FALSE(shown(ranks, std::string(mark) + "/Ribbon"));
        EXPECT_FALSE(shown(ranks, std::string(mark) + "/Title"));
        auto* cup = dynamic_cast<engine::ui::ImageView*>(ranks->getChildByPath(std::string(mark) + "/Cup"));
        ASSERT_NE(cup, nullptr);
        EXPECT_EQ(cup->getTextureFile(), won ? "_BattleResult/ng_icon_win.png" : "_BattleResult/ng_icon_lose.png");
        run(2.1f);
        // The result picks the sound: 180 for won and 182 for lost, although the team rank of 2 is
        // the same in both rounds.
        EXPECT_EQ(scene.sounds, std::vector<int>{won ? 180 : 182});
        // The panel's close button goes straight to the page.
        tresk::testsupport::asTimerOf(s, [&] { s->showCloseBtn(); });
        tresk::testsupport::asPressOf(s, [&] { s->onClickSubClose(closeButton(s), kEnded); });
        EXPECT_TRUE(neighbours.calls.empty());
        EXPECT_EQ(s->getChildByName("ResultMVP"), nullptr);
        EXPECT_TRUE(s->getPageRoot()->isVisible());
        EXPECT_FALSE(s->getGameOverLayout()->isVisible());
        // Sound 183, which the referee hears on going straight to the page, must not be added on
        // this road.
        EXPECT_EQ(std::count(scene.sounds.begin(), scene.sounds.end(), 183), 0);
        tresk::testsupport::closeAsPress(s);
        run(0.1f);
    }
}

TEST_F(ResultFrame, SpectatorsLeaveFromThePanel) {
    // In this mode the close button leaves the battle at once: neither the MVP screen nor the page
    // comes between.
    SpectatorSystem::getInstance()->SetMode(1);
    BattleResult2* s = open();
    tresk::testsupport::asTimerOf(s, [&] { s->showCloseBtn(); });
    tresk::testsupport::asPressOf(s, [&] { s->onClickSubClose(closeButton(s), kEnded); });
    EXPECT_TRUE(has("exit home"));
    EXPECT_TRUE(neighbours.calls.empty());
    EXPECT_EQ(s->getParent(), nullptr);
}

TEST_F(ResultFrame, BackKeyGoesToTheTopmostVisiblePanel) {
    // While both layouts are hidden the screen's own listener leaves.
    BattleResult2* early = open();
    h.key(engine::KeyCode::Back);
    EXPECT_TRUE(has("exit home"));
    EXPECT_EQ(early->getParent(), nullptr);
    // Without this, the "exit home" of the first screen would still be found when the second is
    // checked.
    scene.calls.clear();

    BattleResult2* s = open();
    run(2.1f);
    h.key(engine::KeyCode::Back);  // the panel takes it while its close button is hidden
    EXPECT_FALSE(has("exit home"));
    EXPECT_TRUE(neighbours.calls.empty());
    tresk::testsupport::asTimerOf(s, [&] { s->showCloseBtn(); });
    h.key(engine::KeyCode::Back);  // then acts as its close button
    EXPECT_EQ(neighbours.calls, std::vector<std::string>{"mvp"});
    neighbours.mvpClose();
    ASSERT_TRUE(s->getPageRoot()->isVisible());
    // The mask lies over the page, so the back key has to deal with it first. It takes a second
    // press to leave.
    engine::Node* mask = s->getPageRoot()->getChildByName("ReportMask");
    mask->setVisible(true);
    h.key(engine::KeyCode::Back);  // only hides the report mask
    EXPECT_FALSE(mask->isVisible());
    EXPECT_FALSE(has("exit home"));
    h.key(engine::KeyCode::Back);
    EXPECT_TRUE(has("exit home"));
}

TEST_F(ResultFrame, AnUncommentedWorkshopMapOffersTheCommentPanelOnce) {
    SMapInfo& map = RoleInfoManager::s_Instance.m_mapInfo;
    map.kind = SMapInfo::kCustom;
    map.detailMapInfo = std::make_unique<pto::mapeditor::DetailMapInfo>();
    map.detailMapInfo->set_mapid(4321);
    neighbours.mapData = true;
    BattleResult2* s = open();
    // The first press on home opens the comment panel instead of leaving.
    tresk::testsupport::asPressOf(s, [&] { s->onClickHomeButton(nullptr, kEnded); });
    EXPECT_EQ(neighbours.calls, std::vector<std::string>{"comment 4321"});
    EXPECT_NE(s->getChildByName("CTextValueEditPanelForComment"), nullptr);
    EXPECT_FALSE(has("exit home"));
    // The offer is made once per screen: the second press leaves, and the call count stays at one.
    tresk::testsupport::asPressOf(s, [&] { s->onClickHomeButton(nullptr, kEnded); });
    EXPECT_TRUE(has("exit home"));
    EXPECT_EQ(neighbours.calls.size(), 1u);
    map.detailMapInfo.reset();
}

TEST_F(ResultFrame, WorkshopMapIdsFrom2To31UpReachTheCommentPanelWhole) {
    SMapInfo& map = RoleInfoManager::s_Instance.m_mapInfo;
    map.kind = SMapInfo::kCustom;
    map.detailMapInfo = std::make_unique<pto::mapeditor::DetailMapInfo>();
    // Two ids that break at different widths. 3000000000 is above 2147483647 and would turn into
    // -1294967296 in a signed 32-bit value. 2^63 + 5 would turn negative in a signed 64-bit one,
    // and a double would lose the 5.
    for (uint64_t id : {uint64_t{3000000000}, (uint64_t{1} << 63) + 5}) {
        SCOPED_TRACE(id);
        map.detailMapInfo->set_mapid(id);
        neighbours.mapData = true;
        neighbours.calls.clear();
        BattleResult2* s = open();
        tresk::testsupport::asPressOf(s, [&] { s->onClickHomeButton(nullptr, kEnded); });
        EXPECT_EQ(neighbours.calls, std::vector<std::string>{"comment " + std::to_string(id)});
    }
    map.detailMapInfo.reset();
}

TEST_F(ResultFrame, EitherTabShowsTheTableAndAgainLeavesWithThePlayAgainFlag) {
    BattleResult2* s = open();
    engine::Node* tab2 = s->getPageRoot()->getChildByPath("Page/TabBar/Tab_2");
    tresk::testsupport::asPressOf(s, [&] { s->onClickChange(tab2, kEnded); });
    // Table and MVP view exclude each other: showing one must hide the other.
    EXPECT_TRUE(shown(s->getPageRoot(), "Page/Table"));
    EXPECT_FALSE(shown(s->getPageRoot(), "Page/Mvp"));
    // Again and home both leave the battle. The recorded call, "exit again" against "exit home",
    // is what tells the two roads apart.
    tresk::testsupport::asPressOf(s, [&] { s->onClickAgainButton(nullptr, kEnded); });
    EXPECT_TRUE(has("exit again"));
    EXPECT_EQ(s->getParent(), nullptr);
}

}  // namespace
}  // namespace resulttest

namespace resulttest {
namespace {

TEST_F(ResultFrame, MvpTabPageShowsTheMvpWithTeamMatesAndRecommendsRealStrangers) {
    addText(190, "follow them");
    PlayInfo* mvp = addPlayer(4, 1, 1, 1);
    mvp->score = 900;
    addPlayer(5, 1, 1, 3);
    // The MVP must be worked out before the screen opens, because the page is filled from these
    // figures while it is being built.
    BattleDataManager& stats = BattleDataManager::Instance();
    stats.addPlayer(4);
    stats.getBattleData(4)->topLevelTime = 50.f;
    stats.calcMVP();
    // Everything below is about seat 4, so the case stops here if another seat was chosen.
    ASSERT_EQ(stats.getMvpIndex(), 4);
    BattleResult2* s = open();
    engine::Node* page = s->getPageRoot()->getChildByPath("Page/Mvp");
    // The tab's page is filled while still hidden. The cell checks below look beneath `page`, so
    // its own hidden state does not make them fail.
    EXPECT_FALSE(page->isVisible());
    EXPECT_TRUE(shown(page, "Cell_MVP"));
    EXPECT_EQ(textAt(page, "Cell_MVP/Name"), "P4");
    EXPECT_EQ(textAt(page, "Cell_MVP/Num"), "900");
    EXPECT_FALSE(shown(page, "Cell_MVP/Btn_Follow"));
    // The own player (seat 0, camp 1) and seat 5 are the MVP's team mates, in the store's order.
    EXPECT_TRUE(shown(page, "Cell_MVP/Party"));
    EXPECT_EQ(textAt(page, "Cell_MVP/Party/Cell_1/Name"), "P0");
    EXPECT_EQ(textAt(page, "Cell_MVP/Party/Cell_2/Name"), "P5");
    EXPECT_FALSE(shown(page, "Cell_1"));  // no title holders
    EXPECT_FALSE(shown(page, "Cell_2"));
    // The tip joins the MVP's name and text 190 with a space.
    EXPECT_EQ(textAt(page, "Tips"), "P4 follow them");
    tresk::testsupport::closeAsPress(s);

    // Set before the next screen opens, since the tip is decided during the build. The MVP is the
    // same, so only the friendship can hide it.
    neighbours.friends["u4"] = true;  // a friend is not recommended
    BattleResult2* t = open();
    EXPECT_FALSE(shown(t->getPageRoot(), "Page/Mvp/Tips"));
}

}  // namespace
}  // namespace resulttest

namespace resulttest {
namespace {

TEST_F(ResultFrame, UnattendedRunsLeaveAtOnceAndAFinishedTutorialIsReported) {
    CUserGuideMgr* guide = CUserGuideMgr::Instance();
    // The guide is a singleton, so its step is saved here and put back at the end for the cases
    // that follow.
    const int saved = guide->mainStep;
    guide->mainStep = 1;
    ReadIniConfig::AUTO_RUN = true;
    BattleResult2* s = open();
    // No clock time has run: with AUTO_RUN on, the exit is asked for while the screen is still
    // being opened.
    EXPECT_TRUE(has("exit again"));
    EXPECT_NE(s->getGameOverLayout(), nullptr);  // the build goes on
    // Compared letter for letter as the complete list, so a second report or a changed text fails.
    EXPECT_EQ(scene.tracked, std::vector<std::string>{"tutrial complete"});
    guide->mainStep = saved;
}

}  // namespace
}  // namespace resulttest
