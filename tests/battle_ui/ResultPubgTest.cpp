#include "testkit/AppWays.h"
#include "ResultRecordFixture.h"
#include "battle/ui/BattleResult_PUBG.h"
#include "battle/ui/ResultRecord.h"
#include "engine/base/DoorKeyRing.h"
#include "tests/support/RecordCopy.h"

using namespace resulttest;

class ResultPubg : public RecordScreenTest {
protected:
    void SetUp() override {
        RecordScreenTest::SetUp();
        addText(12010, "first");
        addText(12011, "podium");
        addText(12012, "out");
        addText(12030, "rank #1");
        addText(12031, "kills #1");
    }
    BattleResult_PUBG* openPubg(int seat, int rank, bool built = true) {
        auto* s = openOnSeat<BattleResult_PUBG>("BattleResult", 0, seat, rank);
        EXPECT_NE(s, nullptr);
        EXPECT_EQ(RecordScreenTest::built(), built);
        return s;
    }
    static engine::Node* cell(BattleResult_PUBG* s, int i) {
        return s->getDataPanel()->getChildByPath("Root/Page/PlayerData/Cell_" + std::to_string(i));
    }
    static bool pressedLook(const engine::Node* b) { return !shown(b, "Normal") && shown(b, "Press"); }
};

TEST_F(ResultPubg, RankChoosesLayoutAnimationSoundsAndTexts) {
    struct Case {
        int rank;
        const char* layout;
        const char* animation;
        std::vector<int> sounds;
        const char* victory;
        bool rankShownAfter;
    } cases[] = {
        {1, "BattleResult_PUBG_1", "rank1", {180, 231}, "first", false},
        {3, "BattleResult_PUBG_1", "rank3", {182, 231}, "podium", false},
        {4, "BattleResult_PUBG_2", "", {231}, "out", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rank);
        scene.sounds.clear();
        addPlayer(0, 1, c.rank, 1)->kills = 6;
        BattleResult_PUBG* s = openPubg(0, c.rank);
        engine::Node* layout = s->getLayout();
        EXPECT_EQ(s->getChildByName(c.layout), layout);
        EXPECT_EQ(playing(layout), c.rank < 4 ? "Birth" : "");
        EXPECT_EQ(playing(layout->getChildByPath("Root/Node_LT/Rank")), c.animation);
        EXPECT_EQ(scene.sounds, c.sounds);
        EXPECT_EQ(textAt(layout, "Root/Node_LT/VictoryInfo"), c.victory);
        EXPECT_EQ(textAt(s->getDataPanel(), "Root/Page/VictoryInfo"), c.victory);
        EXPECT_EQ(textAt(layout, "Root/Node_LT/Record/Kill/Num"), "6");
        EXPECT_FALSE(s->isVisible());
        EXPECT_FALSE(s->getDataPanel()->isVisible());
        run(2.2f);
        EXPECT_TRUE(s->isVisible());
        EXPECT_TRUE(shown(layout, "Root/Node_LT/VictoryInfo"));
        EXPECT_EQ(shown(layout, "Root/Node_LT/Record/Rank"), c.rankShownAfter);
        EXPECT_EQ(textAt(layout, "Root/Node_LT/Record/Rank/Num"), std::to_string(c.rank));
        EXPECT_FALSE(s->getGameDataButton()->isVisible());
        run(1.0f);
        EXPECT_TRUE(s->getGameDataButton()->isVisible());
        tresk::testsupport::closeAsPress(s);
        PlayerInfoManager::Instance().clear();
    }
}

TEST_F(ResultPubg, AloneTheTeamHasOneCellAndItsKills) {
    PlayInfo* own = addPlayer(0, 1, 2, 1);
    own->kills = 4;
    own->common.heroLevel = 5;
    own->survivalTime = 75;
    own->chests = 2;
    own->runes = 3;
    addPlayer(5, 2, 1, 2);
    BattleResult_PUBG* s = openPubg(0, 2);
    EXPECT_TRUE(cell(s, 1)->isVisible());
    EXPECT_FALSE(cell(s, 2)->isVisible());
    EXPECT_EQ(textAt(s->getDataPanel(), "Root/Page/TeamData/Kill"), "kills 4");
    EXPECT_EQ(textAt(s->getDataPanel(), "Root/Page/TeamData/Rank"), "rank 2");
    EXPECT_EQ(textAt(cell(s, 1), "Data/Cell_1/Num"), "01:15");  // the time of death
    EXPECT_EQ(textAt(cell(s, 1), "Data/Cell_2/Num"), "2");
    EXPECT_EQ(textAt(cell(s, 1), "Data/Cell_4/Num"), "3");
    EXPECT_EQ(textAt(cell(s, 1), "Data/Cell_5/Num"), "4");
    // A hero above level 4 shows its effect; without a pet row the pet is the unknown item.
    engine::Node* effect = cell(s, 1)->getChildByPath("Skill/Hero/Effect");
    EXPECT_TRUE(effect->isVisible());
    EXPECT_EQ(effect->getChildrenCount(), 1u);
    EXPECT_TRUE(shown(cell(s, 1), "Skill/Pet/Icon"));
    // The own cell has no follow, praise or report.
    EXPECT_FALSE(shown(cell(s, 1), "Btn_Follow"));
    EXPECT_FALSE(shown(cell(s, 1), "Btn_Like"));
    EXPECT_FALSE(shown(cell(s, 1), "Btn_Report"));
    EXPECT_EQ(s->getTeamMembers().size(), 1u);
}

TEST_F(ResultPubg, TeammatesFollowPraiseAndReport) {
    addPlayer(0, 1, 1, 1);
    PlayInfo* ai = addPlayer(-1, 1, 1, 2, "bot7");
    BattleResult_PUBG* s = openPubg(0, 1);
    const auto& members = s->getTeamMembers();
    ASSERT_EQ(members.size(), 2u);
    engine::Node* mate = cell(s, members[0] == ai ? 1 : 2);
    // Living: the battle's fighting time (no battle here: none yet).
    EXPECT_EQ(textAt(mate, "Data/Cell_1/Num"), "00:00");
    EXPECT_FALSE(shown(mate, "Skill/Hero/Effect"));
    EXPECT_FALSE(shown(mate, "Btn_Follow"));
    EXPECT_TRUE(shown(mate, "Btn_Like"));
    EXPECT_FALSE(shown(mate, "Btn_Report"));
    engine::Node* like = mate->getChildByPath("Btn_Like/Root");
    tresk::testsupport::asPressOf(s, [&] { s->onClickPraiseButton(like, kEnded); });
    EXPECT_EQ(stores.calls, (std::vector<std::string>{"praise bot7"}));
    EXPECT_TRUE(pressedLook(like));
    tresk::testsupport::asPressOf(s, [&] { s->onClickPraiseButton(like, kEnded); });  // pressed: nothing more
    EXPECT_EQ(stores.calls.size(), 1u);
    // Report mode and back.
    engine::Node* sw = s->getDataPanel()->getChildByPath("Root/Page/PlayerData/Btn_Switch/Root");
    tresk::testsupport::asPressOf(s, [&] { s->onClickChangePraisePanelButton(sw, kEnded); });
    EXPECT_EQ(sw->getTag(), 0);
    EXPECT_TRUE(shown(sw, "Off"));
    EXPECT_FALSE(shown(mate, "Btn_Like"));
    EXPECT_TRUE(shown(mate, "Btn_Report"));
    EXPECT_EQ(mate->getChildByPath("Btn_Report/Root")->getTag(), ai->common.key);
    tresk::testsupport::asPressOf(s, [&] { s->onClickChangePraisePanelButton(sw, kEnded); });
    EXPECT_TRUE(shown(mate, "Btn_Like"));
}

TEST_F(ResultPubg, PraiseWithoutAnAccountOrUnsentKeepsTheNormalLook) {
    addPlayer(0, 1, 1, 1);
    addPlayer(3, 1, 1, 2, "mate");
    BattleResult_PUBG* s = openPubg(0, 1);
    EXPECT_EQ(stores.followStyled, (std::vector<std::string>{"mate"}));
    engine::Node* like = cell(s, 2)->getChildByPath("Btn_Like/Root");
    stores.sends = false;
    tresk::testsupport::asPressOf(s, [&] { s->onClickPraiseButton(like, kEnded); });
    EXPECT_FALSE(pressedLook(like));
    EXPECT_NE(dynamic_cast<TestScene*>(h.runningScene())->tipSlot, nullptr);
    like->setStringTag("");
    stores.sends = true;
    tresk::testsupport::asPressOf(s, [&] { s->onClickPraiseButton(like, kEnded); });
    EXPECT_FALSE(pressedLook(like));
    EXPECT_EQ(stores.calls, (std::vector<std::string>{"praise mate"}));
    // The friend list changing styles the follow buttons again.
    Singleton<LogicEventSystem>::ms_Singleton->FriendInfoUpdate.FireEvent(engine::doors::key(), FriendInfoUpdateEventArgs(), true);
    EXPECT_EQ(stores.followStyled.size(), 2u);
}

// A leave in the battle frame that opened the screen takes the leaver's record out of the
// player register (and the next record may take its memory): the leaver's cell is still drawn as
// the match left it, as a screen opened now draws it, and its buttons by key reach nothing.
TEST_F(ResultPubg, AMateWhoLeftAfterTheScreenOpenedIsDrawnAsLeftAndReachedByNothing) {
    addPlayer(0, 1, 1, 1);
    addPlayer(3, 1, 1, 2, "mate")->kills = 4;
    BattleResult_PUBG* s = openPubg(0, 1);
    ASSERT_EQ(s->getTeamMembers().size(), 2u);
    stores.followStyled.clear();
    PlayerInfoManager::Instance().removePlayerByKey(103);
    addPlayer(7, 2, 2, 3, "stranger");
    ASSERT_NE(s->getTeamMembers()[1], nullptr);
    EXPECT_EQ(s->getTeamMembers()[1]->common.accountId, "mate");

    engine::Node* mate = cell(s, 2);
    engine::Node* sw = s->getDataPanel()->getChildByPath("Root/Page/PlayerData/Btn_Switch/Root");
    tresk::testsupport::asPressOf(s, [&] { s->onClickChangePraisePanelButton(sw, kEnded); });
    EXPECT_TRUE(shown(mate, "Btn_Report"));
    EXPECT_FALSE(shown(cell(s, 1), "Btn_Report"));
    tresk::testsupport::asPressOf(s, [&] { s->onClickReportButton(mate->getChildByPath("Btn_Report/Root"), kEnded); });
    EXPECT_EQ(s->getChildByName("Report"), nullptr);
    tresk::testsupport::asPressOf(s, [&] { s->onClickShowSkillTipsButton(mate->getChildByName("Skill"), kEnded); });
    EXPECT_FALSE(shown(s->getDataPanel(), "Root/Page/SkillTips"));
    Singleton<LogicEventSystem>::ms_Singleton->FriendInfoUpdate.FireEvent(engine::doors::key(), FriendInfoUpdateEventArgs(), true);
    EXPECT_EQ(stores.followStyled, std::vector<std::string>{"mate"});
    EXPECT_TRUE(mate->isVisible());
    EXPECT_EQ(textAt(mate, "Data/Cell_5/Num"), "4");
    EXPECT_EQ(textAt(s->getDataPanel(), "Root/Page/TeamData/Kill"), "kills 4");
    // The own member is still looked up.
    tresk::testsupport::asPressOf(s, [&] { s->onClickShowSkillTipsButton(cell(s, 1)->getChildByName("Skill"), kEnded); });
    EXPECT_TRUE(shown(s->getDataPanel(), "Root/Page/SkillTips"));
    tresk::testsupport::expectCopyDrawsAsWindow(s, h.runningScene());
}

// The own leave puts the team out and opens the screen in the same frame, then takes the own
// record out of the register: the screen, and a copy opened after it, still draw the player's
// name, kills and team, and the copy comes up as the window is (not as one without a record).
TEST_F(ResultPubg, TheOwnRecordLeavingInTheFrameThatOpenedTheScreenIsStillDrawn) {
    ASSERT_TRUE(h.connect());
    addPlayer(0, 1, 1, 1)->kills = 3;
    addPlayer(3, 1, 1, 2, "mate");
    BattleResult_PUBG* s = openPubg(0, 1);
    PlayerInfoManager::Instance().removePlayerByKey(100);
    deliver(s, summary({{1, 0, {{10110, 30}}}}));
    engine::Node* record = s->getLayout()->getChildByPath("Root/Node_LT/Record");
    EXPECT_EQ(textAt(record, "Kill/Num"), "3");
    EXPECT_EQ(textAt(s->getLayout(), "Root/Node_LT/PlayerName"), "P0");
    ASSERT_EQ(s->getTeamMembers().size(), 2u);
    ASSERT_NE(s->getTeamMembers()[0], nullptr);
    EXPECT_EQ(s->getTeamMembers()[0]->common.nickName, "P0");
    tresk::testsupport::expectCopyDrawsAsWindow(s, h.runningScene());
    // The register's clear at the battle's end forgets the leaver too.
    PlayerInfoManager::Instance().clear();
    EXPECT_EQ(PlayerInfoManager::Instance().getMatchRecordByIndex(0), nullptr);
}

TEST_F(ResultPubg, SummaryFillsCoinsItemsRankScoreAndTheOwnMastery) {
    addPlayer(0, 1, 1, 1);
    addPlayer(3, 1, 1, 2);
    struct Case {
        std::vector<Award> awards;
        bool coins, anyReward, rankScore;
        const char* scoreText;
    } cases[] = {
        {{{1, 0, {{10110, 30}}}}, true, true, false, ""},
        {{}, false, false, false, ""},
        {{{1, 0, {{10110, 0}}}, {3, 0, {}}}, false, false, false, ""},
        {{{3, 25, {{4001, 1}}}}, false, true, true, "+25"},
        {{{3, 3000000000u, {{4001, 1}}}}, false, true, true, "+3000000000"},  // past an int, still a gain
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scoreText);
        forgetSummary();
        BattleResult_PUBG* s = openPubg(0, 1);
        engine::Node* record = s->getLayout()->getChildByPath("Root/Node_LT/Record");
        resultui::setTextAt(record, "Rank_Score/Num", "");
        deliver(s, summary(c.awards));
        // The capture comes back in the screen shot timer that asked for it.
        tresk::testsupport::asTimerOf(s, [&] { s->onCaptureScreenSuccess(nullptr, 1); });
        EXPECT_EQ(shown(record, "Reward"), c.coins);
        EXPECT_EQ(shown(record, "_Reward"), c.anyReward);
        EXPECT_EQ(shown(record, "Rank_Score"), c.rankScore);
        EXPECT_EQ(textAt(record, "Rank_Score/Num"), c.scoreText);
        EXPECT_EQ(shown(record, "List"), c.anyReward && !c.coins);
        tresk::testsupport::closeAsPress(s);
    }
    BattleResult_PUBG* s = openPubg(0, 1);
    // Mastery: the own cell only, and not on map levels 4 or 101.
    auto m = summary({});
    m.mutable_changeproficiency()->set_heroorskinid(9);
    m.mutable_changeproficiency()->set_beforeproficiency(10);
    m.mutable_changeproficiency()->set_afterproficiency(7);
    m.set_maplevel(3);
    deliver(s, m);
    engine::Node* own = cell(s, 1)->getChildByName("Mastery_Panel");
    EXPECT_TRUE(own->isVisible());
    EXPECT_FALSE(cell(s, 2)->getChildByName("Mastery_Panel")->isVisible());
    EXPECT_EQ(textAt(own, "Mastery"), "7");
    EXPECT_EQ(textAt(own, "Mastery_minus"), "-3");
    EXPECT_FALSE(shown(own, "Mastery_plus"));
    // A gain between values far apart is still a gain.
    m.mutable_changeproficiency()->set_beforeproficiency(-2000000000);
    m.mutable_changeproficiency()->set_afterproficiency(2000000000);
    deliver(s, m);
    EXPECT_EQ(textAt(own, "Mastery_plus"), "+4000000000");
    EXPECT_FALSE(shown(own, "Mastery_minus"));
    m.set_maplevel(101);
    deliver(s, m);
    EXPECT_FALSE(own->isVisible());
    m.set_maplevel(5);
    m.clear_changeproficiency();
    deliver(s, m);
    EXPECT_FALSE(own->isVisible());
}

TEST_F(ResultPubg, AsksUntilTheSummaryComesAndNotAtAllWhenItComesFirst) {
    ASSERT_TRUE(h.connect());
    addPlayer(0, 1, 1, 1);
    BattleResult_PUBG* s = openPubg(0, 4);
    run(2.2f);  // asked as it shows, at 2.1 s
    EXPECT_EQ(requests(), 1u);
    deliver(s, summary({}));
    run(6.0f);
    EXPECT_EQ(requests(), 1u);
    tresk::testsupport::closeAsPress(s);
    forgetSummary();
    BattleResult_PUBG* early = openPubg(0, 4);
    run(1.0f);
    deliver(early, summary({}));
    EXPECT_TRUE(early->isVisible());
    run(8.0f);
    EXPECT_EQ(requests(), 1u);
}

// The screen draws the role store's latest summary of its match: a later summary redraws the
// rewards, the rank score and the mastery, as a screen opened now draws them at once, shown and
// asking nothing.
TEST_F(ResultPubg, ALaterSummaryRedrawsAsAScreenOpenedNowDrawsIt) {
    ASSERT_TRUE(h.connect());
    addPlayer(0, 1, 1, 1);
    addPlayer(3, 1, 1, 2);
    BattleResult_PUBG* s = openPubg(0, 1);
    deliver(s, summary({{1, 0, {{10110, 30}}}}));
    auto later = summary({{1, 0, {{10110, 50}}}, {3, 25, {{4001, 1}}}});
    later.mutable_changeproficiency()->set_heroorskinid(9);
    later.mutable_changeproficiency()->set_beforeproficiency(10);
    later.mutable_changeproficiency()->set_afterproficiency(12);
    later.set_maplevel(3);
    keep(later);
    engine::Node* record = s->getLayout()->getChildByPath("Root/Node_LT/Record");
    EXPECT_EQ(textAt(record, "Reward/Num"), "50");
    EXPECT_EQ(textAt(record, "Rank_Score/Num"), "+25");
    EXPECT_EQ(textAt(cell(s, 1)->getChildByName("Mastery_Panel"), "Mastery_plus"), "+2");
    tresk::testsupport::expectCopyDrawsAsWindow(s, h.runningScene());
    // Another match's summary is none of this screen's: the store holds none of its own then,
    // and it shows nothing won, as a screen opened now on its match.
    NetworkStatusManager::getSingleton()->m_ullMatchId = 52;
    keep(summary({{1, 0, {{10110, 70}}}}));
    EXPECT_EQ(textAt(record, "Reward/Num"), "");
    NetworkStatusManager::getSingleton()->m_ullMatchId = 51;
    run(8.0f);
    EXPECT_EQ(requests(), 0u);
}

// A later summary with less, and the role store's clear that drops the summary, leave nothing
// of the earlier rewards and rank score: the screen draws what a screen opened now draws.
TEST_F(ResultPubg, ALaterSummaryWithNothingOrNoneLeavesNothingOfTheEarlierRewards) {
    ASSERT_TRUE(h.connect());
    addPlayer(0, 1, 1, 1);
    BattleResult_PUBG* s = openPubg(0, 1);
    engine::Node* record = s->getLayout()->getChildByPath("Root/Node_LT/Record");
    const std::vector<Award> won = {{1, 0, {{10110, 30}}}, {3, 25, {{4001, 1}}}};
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"a later summary with nothing won", [&] { keep(summary({})); }},
        {"the role store's clear", [&] { RoleInfoManager::s_Instance.clear(); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        keep(summary(won));
        ASSERT_EQ(textAt(record, "Reward/Num"), "30");
        ASSERT_EQ(textAt(record, "Rank_Score/Num"), "+25");
        step.change();
        EXPECT_EQ(textAt(record, "Reward/Num"), "");
        EXPECT_EQ(textAt(record, "Rank_Score/Num"), "");
        EXPECT_EQ(record->getChildByName("Reward")->getTag(), 0);
        EXPECT_EQ(record->getChildByName("Rank_Score")->getTag(), 0);
    }
    // With a summary of nothing won in the store, a copy opened now draws as the screen.
    keep(summary({}));
    tresk::testsupport::expectCopyDrawsAsWindow(s, h.runningScene());
}

// A summary the store gets before the screen's delay, whoever asked for it, shows the screen at
// once, as a screen opened now shows, and nothing more is asked.
TEST_F(ResultPubg, ASummaryInTheStoreBeforeTheDelayShowsTheScreenAsACopyOpenedNow) {
    ASSERT_TRUE(h.connect());
    addPlayer(0, 1, 1, 1);
    BattleResult_PUBG* s = openPubg(0, 4);
    EXPECT_FALSE(s->isVisible());
    keep(summary({{1, 0, {{10110, 30}}}}));
    EXPECT_TRUE(s->isVisible());
    tresk::testsupport::expectCopyDrawsAsWindow(s, h.runningScene());
    run(8.0f);
    EXPECT_EQ(requests(), 0u);
}

// A player who comes back is seated again under a new key: the screen finds its members by seat,
// as a screen opened now does.
TEST_F(ResultPubg, AMemberSeatedAgainUnderANewKeyIsStillDrawn) {
    addPlayer(0, 1, 1, 1);
    PlayInfo* mate = addPlayer(3, 1, 1, 2, "mate");
    BattleResult_PUBG* s = openPubg(0, 1);
    ASSERT_EQ(s->getTeamMembers().size(), 2u);
    mate->live = false;
    PlayInfo::DataForInit again;
    again.common.seatIndex = 3;
    again.common.key = 203;
    again.common.camp = 1;
    again.common.accountId = "mate";
    again.common.nickName = "P3";
    PlayerInfoManager::Instance().addPlayer(again);
    ASSERT_NE(s->getTeamMembers()[1], nullptr);
    EXPECT_EQ(s->getTeamMembers()[1]->common.key, 203);
    stores.followStyled.clear();
    Singleton<LogicEventSystem>::ms_Singleton->FriendInfoUpdate.FireEvent(engine::doors::key(), FriendInfoUpdateEventArgs(), true);
    EXPECT_EQ(stores.followStyled, (std::vector<std::string>{"mate"}));
    tresk::testsupport::expectCopyDrawsAsWindow(s, h.runningScene());
}

// Without the player's record there is no team: no member cell is drawn, at the opening or on a
// friend change.
TEST_F(ResultPubg, NoRecordOfThePlayerDrawsNoMemberCellAtOpeningOrOnAFriendChange) {
    BattleResult_PUBG* s = openPubg(9, 1, false);
    for (int i = 1; i <= 2; ++i) EXPECT_FALSE(cell(s, i)->isVisible()) << i;
    Singleton<LogicEventSystem>::ms_Singleton->FriendInfoUpdate.FireEvent(engine::doors::key(), FriendInfoUpdateEventArgs(), true);
    for (int i = 1; i <= 2; ++i) EXPECT_FALSE(cell(s, i)->isVisible()) << i;
}

TEST_F(ResultPubg, UnknownHeroKeyStillLetsThePlayerLeave) {
    BattleResult_PUBG* s = openPubg(9, 1, false);
    ASSERT_NE(s->getGameDataButton(), nullptr);
    EXPECT_TRUE(s->getGameDataButton()->isVisible());
    tresk::testsupport::asPressOf(s, [&] { s->onClickGameDataButton(s->getGameDataButton(), kEnded); });
    EXPECT_TRUE(s->getDataPanel()->isVisible());
    auto* close = dynamic_cast<engine::ui::Widget*>(s->getDataPanel()->getChildByPath("Root/Page/Btn_Close"));
    ASSERT_NE(close, nullptr);
    h.tap(close->convertToWorldSpace(resultui::centreOf(close)));
    ASSERT_FALSE(scene.calls.empty());
    EXPECT_EQ(scene.calls.back(), "exit home");
}

TEST_F(ResultPubg, ReadyToShareHidesTheDataButtons) {
    addPlayer(0, 1, 1, 1);
    BattleResult_PUBG* s = openPubg(0, 1);
    s->readyToShare(true);
    EXPECT_FALSE(s->getGameDataButton()->isVisible());
    EXPECT_FALSE(shown(s->getDataPanel(), "Root/Page/Btn_Close"));
    EXPECT_EQ(s->getGameDataButton()->getTag(), BattleResultBase::kShareRevealedTag);
    s->readyToShare(false);
    EXPECT_TRUE(s->getGameDataButton()->isVisible());
    EXPECT_TRUE(shown(s->getDataPanel(), "Root/Page/Btn_Close"));
    // The store's records outlive the screen.
    tresk::testsupport::closeAsPress(s);
    h.step();
    EXPECT_NE(PlayerInfoManager::Instance().getPlayInfoByKey(100), nullptr);
}

// The game data button comes with the screen's reveal (its capture, then a short delay): a copy
// opened later comes up in its entrance again, without the button, and shows it as the screen
// did once it has lived as long; the data panel a press opened on the screen is the press's.
TEST_F(ResultPubg, ACopyOpenedAfterTheRevealShowsTheGameDataButtonOnceItsOwnRevealCame) {
    ASSERT_TRUE(h.connect());
    addPlayer(0, 1, 1, 1);
    BattleResult_PUBG* s = openPubg(0, 1);
    keep(summary({{1, 0, {{10110, 30}}}}));
    EXPECT_FALSE(s->getGameDataButton()->isVisible());
    run(BattleResultBase::kScreenshotDelay + resultrecord::kButtonDelay + 0.5f);
    ASSERT_TRUE(s->getGameDataButton()->isVisible());
    const engine::RefPtr<engine::Node> made = tresk::testsupport::madeAgain(s, h.runningScene());
    auto* copy = dynamic_cast<BattleResult_PUBG*>(made.get());
    ASSERT_NE(copy, nullptr);
    tresk::testsupport::asOpeningOf(s->windowName(), [&] { h.runningScene()->addChild(copy, s->getLocalZOrder(), "copy"); });
    EXPECT_FALSE(copy->getGameDataButton()->isVisible());
    run(BattleResultBase::kScreenshotDelay + resultrecord::kButtonDelay + 0.5f);
    EXPECT_TRUE(copy->getGameDataButton()->isVisible());
    tresk::testsupport::asPressOf(s, [&] { s->onClickGameDataButton(s->getGameDataButton(), kEnded); });
    tresk::testsupport::asPressOf(copy, [&] { copy->onClickGameDataButton(copy->getGameDataButton(), kEnded); });
    EXPECT_TRUE(s->getDataPanel()->isVisible());
    EXPECT_TRUE(copy->getDataPanel()->isVisible());
    // Revealed and pressed alike, the two draw alike.
    const std::vector<tresk::testkit::DrawDifference> diffs =
        tresk::testkit::compareDrawn(tresk::testkit::drawnOf(s), tresk::testkit::drawnOf(copy), {});
    for (const tresk::testkit::DrawDifference& d : diffs) ADD_FAILURE() << d.path << ": '" << d.aged << "', copy '" << d.fresh << "'";
    tresk::testsupport::asPressOf(copy, [&] { copy->removeFromParent(); });
}
