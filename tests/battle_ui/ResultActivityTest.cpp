/*
 * Opens the activity result screen on a recorded match and steps time to check what appears when.
 * Opening lays the screen out hidden, the delayed show comes at 2.1 s and the buttons at about 3
 * s; a summary that arrives earlier shows the screen at once. Summaries come in through deliver or
 * keep and redraw the record, while requests() counts how often the screen asked for one. Tests
 * that count requests connect first, so that a count of zero means the screen did not ask.
 */
#include "ResultRecordFixture.h"
#include "battle/ui/BattleResult_Activity.h"
#include "tests/support/RecordCopy.h"

using namespace resulttest;

class ResultActivity : public RecordScreenTest {
protected:
    // The screen opened as the battle scene opens it: made, laid out and added in its opening.
    BattleResult_Activity* openActivity(int key, int rank, bool built = true) {
        // The built parameter is the expected outcome and hides the fixture's function of the same
        // name, hence the qualified call below. Pass false for a key that has no player.
        auto* s = openOnRecord<BattleResult_Activity>("BattleResult_Activity", 11, key, rank);
        EXPECT_NE(s, nullptr);
        EXPECT_EQ(RecordScreenTest::built(), built);
        return s;
    }
    static constexpr const char* kRecord = "Root/Node_LT/Record";
};

TEST_F(ResultActivity, RankChoosesTextAnimationAndSounds) {
    struct Case {
        int rank;
        bool victory;
        const char* animation;
        std::vector<int> sounds;
        bool rankShownAfter;
    } cases[] = {
        {1, true, "rank1", {180, 231}, false},
        {3, false, "rank3", {182, 231}, false},
        {4, false, "", {231}, true},
    };
    stores.victory = "We won the cup";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rank);
        // Sounds are cleared for each case because the whole list is compared. scene.calls is left
        // to grow, so the two searches after the loop hold for the run as a whole and not for each
        // rank.
        scene.sounds.clear();
        addPlayer(0, 1, c.rank, 1);
        BattleResult_Activity* s = openActivity(100, c.rank);
        engine::Node* layout = s->getLayout();
        EXPECT_FALSE(s->isVisible());
        EXPECT_EQ(scene.viewScale, 0.1f);
        EXPECT_EQ(scene.sounds, c.sounds);
        EXPECT_EQ(playing(layout->getChildByPath("Root/Node_LT/Rank")), c.animation);
        EXPECT_EQ(playing(layout), c.rank < 4 ? "Birth" : "");
        EXPECT_EQ(shown(layout, "Root/Node_LT/VictoryInfo"), c.victory);
        // The victory text is filled in for every rank here; rank decides only whether its node is
        // shown.
        EXPECT_EQ(textAt(layout, "Root/Node_LT/VictoryInfo"), "We won the cup");
        EXPECT_EQ(textAt(layout, std::string(kRecord) + "/Rank/Num"), std::to_string(c.rank));
        run(2.2f);  // shown at 2.1 s, screenshot at 2.0 s
        EXPECT_TRUE(s->isVisible());
        EXPECT_TRUE(shown(layout, "Root/Node_LT/Record"));
        EXPECT_TRUE(shown(layout, "Root/Node_LT/PlayerName"));
        EXPECT_EQ(shown(layout, std::string(kRecord) + "/Rank"), c.rankShownAfter);
        EXPECT_FALSE(s->getBackButton()->isVisible());
        // This brings the time to 3.2 s, past the 3.0 s at which the buttons are due; at 2.2 s
        // they had to be hidden still.
        run(1.0f);  // the buttons a second after the screenshot
        EXPECT_TRUE(s->getBackButton()->isVisible());
        EXPECT_TRUE(s->getShareButtons().front()->isVisible());
        tresk::testsupport::closeAsPress(s);
        // Each case adds its player at the same place again, so the previous one has to go first.
        PlayerInfoManager::Instance().clear();
    }
    EXPECT_NE(std::find(scene.calls.begin(), scene.calls.end(), "battleEndSetting"), scene.calls.end());
    EXPECT_NE(std::find(scene.calls.begin(), scene.calls.end(), "hud off"), scene.calls.end());
}

TEST_F(ResultActivity, RecordShowsMatchScoreGoalsAndTheSummarysRewards) {
    PlayInfo* own = addPlayer(0, 1, 1, 1);
    own->goals = 3;
    own->ownGoals = 1;
    addPlayer(4, 2, 2, 2);
    auto& players = PlayerInfoManager::Instance();
    // A side's score is its basic and area scores added up: 1 + 1 against 1 gives "2:1". Before
    // any summary comes, Lived shows the 3 goals and Rank_Score the single own goal.
    players.getCampInfo(1)->score.basicScore = 1;
    players.getCampInfo(1)->score.areaScore = 1;
    players.getCampInfo(2)->score.basicScore = 1;
    BattleResult_Activity* s = openActivity(100, 1);
    engine::Node* record = s->getLayout()->getChildByPath(kRecord);
    EXPECT_EQ(textAt(record, "Kill/Num"), "2:1");
    EXPECT_EQ(textAt(record, "Lived/Num"), "3");
    EXPECT_EQ(textAt(record, "Rank_Score/Num"), "1");
    // A rank score of 0 leaves the own-goal count; a coin count of 0 hides the coins.
    deliver(s, summary({{3, 0, {{10110, 0}}}}));
    EXPECT_EQ(textAt(record, "Rank_Score/Num"), "1");
    EXPECT_EQ(record->getChildByName("Rank_Score")->getTag(), 0);
    run(2.2f);
    EXPECT_FALSE(shown(record, "Reward"));
    EXPECT_FALSE(shown(record, "_Reward"));
    EXPECT_FALSE(shown(record, "List"));
    EXPECT_TRUE(shown(record, "Rank_Score"));
    // A later summary with a rank score of 25 and items.
    deliver(s, summary({{3, 25, {}}, {1, 0, {{10110, 40}, {3001, 2}, {3002, 1}}}}));
    EXPECT_EQ(textAt(record, "Rank_Score/Num"), "+25");
    // Score and coins come from different entries of the same summary. Item 10110 is the coins and
    // goes to Reward, so of the three items two are left for the list.
    EXPECT_EQ(textAt(record, "Reward/Num"), "40");
    EXPECT_EQ(record->getChildByName("Reward")->getTag(), 1);
    EXPECT_EQ(dynamic_cast<engine::ui::ListView*>(record->getChildByName("List"))->getItems().size(), 2u);
}

TEST_F(ResultActivity, RecordItemCountsPastAnIntShowWhole) {
    addPlayer(0, 1, 1, 1);
    BattleResult_Activity* s = openActivity(100, 1);
    auto* list = dynamic_cast<engine::ui::ListView*>(s->getLayout()->getChildByPath(std::string(kRecord) + "/List"));
    ASSERT_NE(list, nullptr);
    for (const WideCount& c : kWideCounts) {
        SCOPED_TRACE(c.count);
        // The same screen receives one summary after another. A size of 1 each time shows that the
        // list is rebuilt and not appended to.
        deliver(s, summary({{1, 0, {{3001, c.count}}}}));
        ASSERT_EQ(list->getItems().size(), 1u);
        engine::Node* cell = list->getItems().front()->getChildByName("ItemCell");
        ASSERT_NE(cell, nullptr);
        EXPECT_TRUE(shown(cell, "Num"));
        EXPECT_EQ(textAt(cell, "Num"), c.text);
    }
}

TEST_F(ResultActivity, AsksForTheSummaryAsItShowsThenEveryThreeSecondsUntilItComes) {
    ASSERT_TRUE(h.connect());
    addPlayer(0, 1, 1, 1);
    BattleResult_Activity* s = openActivity(100, 2);
    run(2.0f);
    EXPECT_EQ(requests(), 0u);
    // With the first request at 2.1 s, the next ones fall at 5.1 s and 8.1 s, and the checks at
    // 2.2, 5.2 and 8.2 s each see one more.
    run(0.2f);  // shown at 2.1 s
    EXPECT_EQ(requests(), 1u);
    run(3.0f);
    EXPECT_EQ(requests(), 2u);
    run(3.0f);
    EXPECT_EQ(requests(), 3u);
    deliver(s, summary({}));
    // Six seconds would cover two more requests, at 11.1 s and 14.1 s, had the summary not stopped
    // them.
    run(6.0f);
    EXPECT_EQ(requests(), 3u);
}

TEST_F(ResultActivity, SummaryBeforeTheShowCancelsItAndNothingIsAsked) {
    ASSERT_TRUE(h.connect());
    addPlayer(0, 1, 1, 1);
    BattleResult_Activity* s = openActivity(100, 2);
    run(1.0f);
    // At 1.0 s the delayed show is still pending. The summary shows the screen now, and running on
    // past 2.1 s must not bring the request that normally goes with the show.
    deliver(s, summary({}));
    EXPECT_TRUE(s->isVisible());
    EXPECT_TRUE(s->isSummaryReceived());
    run(9.0f);
    EXPECT_EQ(requests(), 0u);
}

TEST_F(ResultActivity, UnknownPlayerKeepsTheLayoutAndAsksNothing) {
    ASSERT_TRUE(h.connect());
    // No player was added, so key 999 finds none and the record is not built. The screen must
    // still be visible without the delay, or the player would have no button to leave by.
    BattleResult_Activity* s = openActivity(999, 1, false);
    ASSERT_NE(s->getLayout(), nullptr);
    EXPECT_TRUE(s->isVisible());
    EXPECT_TRUE(scene.sounds.empty());
    run(9.0f);
    EXPECT_EQ(requests(), 0u);
    // The back button is the way out.
    ASSERT_NE(s->getBackButton(), nullptr);
    EXPECT_TRUE(s->getBackButton()->isVisible());
    tresk::testsupport::asPressOf(s, [&] { s->onClickBackButton(s->getBackButton(), kEnded); });
    EXPECT_EQ(scene.calls.back(), "exit home");
}

TEST_F(ResultActivity, BackButtonLeavesAndHidesWhileSharing) {
    addPlayer(0, 1, 1, 1);
    BattleResult_Activity* s = openActivity(100, 1);
    s->readyToShare(true);
    EXPECT_FALSE(s->getBackButton()->isVisible());
    EXPECT_EQ(s->getBackButton()->getTag(), BattleResultBase::kShareRevealedTag);
    // No time is run in this test, so it is this call and not the timed reveal that brings the
    // button back.
    s->readyToShare(false);
    EXPECT_TRUE(s->getBackButton()->isVisible());
    tresk::testsupport::asPressOf(s, [&] { s->onClickBackButton(s->getBackButton(), kEnded); });
    EXPECT_EQ(scene.calls.back(), "exit home");
}

// The screen draws the role store's latest summary of the match it opened on, however it came: a
// summary kept before the delay shows it at once, a later one redraws, as a screen opened now
// draws them; a summary the store keeps under the next match is none of this screen's.
TEST_F(ResultActivity, TheStoresSummaryOfItsMatchDrawsAsAScreenOpenedNow) {
    ASSERT_TRUE(h.connect());
    addPlayer(0, 1, 1, 1);
    BattleResult_Activity* s = openActivity(100, 1);
    EXPECT_FALSE(s->isVisible());
    keep(summary({{1, 0, {{10110, 30}}}}));
    EXPECT_TRUE(s->isVisible());
    EXPECT_TRUE(s->isSummaryReceived());
    engine::Node* record = s->getLayout()->getChildByPath(kRecord);
    EXPECT_EQ(textAt(record, "Reward/Num"), "30");
    // Compares the open screen with a copy drawn from the current data, which would expose
    // anything that drawing in place misses or leaves behind.
    tresk::testsupport::expectCopyDrawsAsWindow(s, h.runningScene());
    run(2.2f);  // revealed with the screenshot
    EXPECT_TRUE(shown(record, "Reward"));
    // The coin entry comes before the rank score entry here, the reverse of the order in the
    // earlier record test, and both values must still land in their own fields.
    keep(summary({{1, 0, {{10110, 50}}}, {3, 25, {}}}));
    EXPECT_EQ(textAt(record, "Reward/Num"), "50");
    EXPECT_EQ(textAt(record, "Rank_Score/Num"), "+25");
    // A summary without coins takes the earlier one's away.
    keep(summary({{3, 25, {}}}));
    EXPECT_EQ(record->getChildByName("Reward")->getTag(), 0);
    EXPECT_FALSE(shown(record, "Reward"));
    EXPECT_FALSE(shown(record, "_Reward"));
    // The session moved on to the next match: the screen still reads its own.
    NetworkStatusManager::getSingleton()->m_ullMatchId = 52;
    keep(summary({{1, 0, {{10110, 70}}}}));
    EXPECT_FALSE(shown(record, "Reward"));
    NetworkStatusManager::getSingleton()->m_ullMatchId = 51;
    // Well past the times at which a waiting screen asks, the count is still zero, because the
    // first kept summary already ended the wait.
    run(8.0f);
    EXPECT_EQ(requests(), 0u);
}
