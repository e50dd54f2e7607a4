// The fight level panel's step machine over four tiers of the opened list [1, 2, 3, 21]
// (3, 3, 5 and 8 stars): gains, promotion, losses, demotion, the 8-star tier, the protect-score
// gauge and its reasons, values that move nothing, milestones, the close lock and the tips.

#include <fstream>

#include "testkit/AppWays.h"
#include "ResultFixture.h"
#include "config/fight/FightLevelRecords.h"
#include "data/LogicLink.h"
#include "engine/Director.h"
#include "engine/media/DrawNode.h"
#include "engine/media/SpriteFrame.h"
#include "engine/media/Skeleton.h"

namespace resulttest {
namespace {

using battleresult::FightLevelPanel;

// A test here opens the page with openPage(), hands the panel a SSyncFightLevel built by
// message(), moves the clock with settle() or run(), then reads the panel, the layout nodes and
// what `scene` recorded. Tests that loop over cases close each page before opening the next.
class ResultFightLevel : public ResultTest {
protected:
    void SetUp() override {
        // The base SetUp has to come first: its resetStores() empties m_openFightLevels and puts
        // m_roomFightLevel back to 1, which would wipe the values set below.
        ResultTest::SetUp();
        addPlayer(0, 1, 1, 1);
        setMap(2, 2);
        for (auto [level, stars] : {std::pair{1, 3}, {2, 3}, {3, 5}, {21, 8}}) {
            // Row ids are level * 10000 plus a suffix for the table, so tier 21 keeps its star
            // count in row 210220 and its protect-score maximum in row 210222.
            auto* tier = addRow<config::fight::FightLevelConfig>(level * 10000 + 220);
            tier->StarCount = stars;
            tier->Name = "tier" + std::to_string(level);
            addRow<config::fight::ProtectScoreConfig>(level * 10000 + 222)->MaxScore = 100;
        }
        // The levels are not consecutive: 21 comes right after 3, so the next or previous tier
        // follows from the place in this list, not from adding or subtracting one.
        RoleInfoManager::s_Instance.m_openFightLevels = {1, 2, 3, 21};
        RoleInfoManager::s_Instance.m_roomFightLevel = 2;
        // "#1" is the slot for a tier's name: with tier 3 the gain text reads "gain tier3".
        addText(20507, "gain #1");
        addText(20508, "loss #1");
        addText(20509, "below #1");
    }
    // The page shown after the MVP screen, as the player reaches it.
    BattleResult2* openPage() {
        BattleResult2* s = open();
        tresk::testsupport::asTimerOf(s, [&] { s->showCloseBtn(); });
        tresk::testsupport::asPressOf(s, [&] { s->onClickSubClose(s->getSubCloseButton(), kEnded); });
        // mvpClose is filled only when the page asks the neighbour for its MVP screen, so the
        // close press has to come before. Called earlier on a first page it would be an empty
        // std::function and throw; on a later page it would still hold the previous page's
        // callback.
        neighbours.mvpClose();
        run(1.0f);  // the deferred first step runs (with nothing to show yet)
        return s;
    }
    // Filled by position: {3, 2, 3, 1, 2, 30, 20, 0} is tier 3 falling from 2 stars to 1, change
    // 2, with the gauge going from 30 to 20 and no reason given.
    struct Msg {
        int beforeLevel, beforeStar, afterLevel, afterStar;
        // The tests use 1 for a gain, 2 for a loss and 3 where neither applies, such as a star
        // that comes from a full gauge.
        int change;  // 0: left unset
        int beforeScore, afterScore;
        int reason;  // 0: absent
    };
    static pto::common::SSyncFightLevel message(const Msg& m) {
        pto::common::SSyncFightLevel f;
        f.set_beforefightlevel(static_cast<uint32_t>(m.beforeLevel));
        f.set_beforefightstar(static_cast<uint32_t>(m.beforeStar));
        f.set_afterfightlevel(static_cast<uint32_t>(m.afterLevel));
        f.set_afterfightstar(static_cast<uint32_t>(m.afterStar));
        if (m.change != 0) f.set_starchange(static_cast<pto::common::StarChange>(m.change));
        // Asking for the mutable sub-message creates it, so each message built here carries
        // protect-score info, even when both scores are 0.
        auto* score = f.mutable_protectscoreinfo();
        score->set_beforescore(static_cast<uint32_t>(m.beforeScore));
        score->set_afterscore(static_cast<uint32_t>(m.afterScore));
        if (m.reason != 0) score->set_changereason(static_cast<pto::common::ProtectScoreChange>(m.reason));
        return f;
    }
    // Runs until the machine is finished and the gauge idle, at most `limit` seconds.
    float settle(BattleResult2* s, float limit = 8.f) {
        float t = 0.f;
        const FightLevelPanel& panel = s->fightLevelPanel();
        // Waits for both, because the star steps and the gauge are reported separately. On a
        // timeout it returns at least `limit` without failing, so callers have to assert the final
        // step themselves. The time is simulated, counted in harness frames.
        while (t < limit && (panel.getFightLevelAniStep() != 4 || panel.getProtectScoreAniMode() != 0)) {
            h.step();
            t += tresk::testsupport::ScreenTestHarness::kFrame;
        }
        return t;
    }
    // Looks through everything recorded since the list was last cleared, whatever the order or the
    // number of times.
    bool played(int sound) const { return std::find(scene.sounds.begin(), scene.sounds.end(), sound) != scene.sounds.end(); }
};

TEST_F(ResultFightLevel, ATierWhoseRowIdsLiePastAnIntHasNoRowAndShowsNothingNew) {
    BattleResult2* s = openPage();
    const int shown = s->fightLevelPanel().getShowFightLevel();
    // With 10000 ids per level, 214748 gives row 2147480220, the last level whose id still fits an
    // int, while INT32_MAX lands far beyond it. Neither level has a row, so the level shown must
    // stay as it was.
    for (int level : {INT32_MAX, 214748}) {
        handle(&s->fightLevelPanel(), &FightLevelPanel::processSSyncFightLevel, message({level, 1, level, 2, 1, 0, 0, 0}));
        EXPECT_EQ(s->fightLevelPanel().getShowFightLevel(), shown) << level;
    }
}

// The gauge starts on the score the server had before the game, of the tier's 100, and the
// tips sum the reasons' gains: server values near the top of their 32 bits wrapped both.
TEST_F(ResultFightLevel, TheGaugeAndTheGainSumTakeScoresPast32Bits) {
    struct Case {
        uint32_t before;
        std::vector<uint32_t> gains;
        // The gauge is capped at full. For 42949673 the product with 100 is 4294967300, which
        // would wrap to 4 in 32 bits and show an almost empty gauge instead of 100.
        float percent;
        // The sum has to be wider than its parts: UINT32_MAX + 1 is 4294967296 and would read "+0"
        // if added in 32 bits.
        std::string sum;
    };
    const Case cases[] = {
        {40, {5, 7}, 40.f, "+12"},
        {100, {}, 100.f, "+0"},
        {42949673, {UINT32_MAX, 1}, 100.f, "+4294967296"},
        {UINT32_MAX, {UINT32_MAX, UINT32_MAX}, 100.f, "+8589934590"},
    };
    // The gauge's picture, a frame of a loaded sheet.
    const std::string sheet = (h.scratchDir() / "gauge.png").string();
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before the sprite frame is created from its path.
    std::ofstream(sheet) << "picture";
    auto& frames = engine::SpriteFrameCache::getInstance();
    frames.addSpriteFrame(engine::SpriteFrame::create(sheet, engine::Rect(0, 0, 40, 40)), "Ver_5/Sliced/jiazai_1.png");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        BattleResult2* s = openPage();
        // Reason 5 moves nothing and the two scores are equal, so the gauge can be read right
        // after the message, with no frames run.
        pto::common::SSyncFightLevel f = message({3, 2, 3, 2, 3, 0, 0, 5});
        // The scores are set here and not through Msg, whose int fields can't hold values such as
        // UINT32_MAX.
        auto* score = f.mutable_protectscoreinfo();
        score->set_beforescore(c.before);
        score->set_afterscore(c.before);
        for (uint32_t g : c.gains) {
            auto* r = score->add_scoreinfos();
            r->set_changescore(g);
            r->set_changereason(pto::common::ProtectScoreChange_1);
        }
        handle(&s->fightLevelPanel(), &FightLevelPanel::processSSyncFightLevel, f);
        engine::Node* gauge = s->fightLevelPanel().fightPanelChild("Score/ProtectScoreProgress");
        auto* progress = dynamic_cast<engine::ProgressTimer*>(gauge);
        ASSERT_NE(progress, nullptr);
        EXPECT_FLOAT_EQ(progress->getPercentage(), c.percent);
        EXPECT_EQ(textAt(s->fightLevelPanel().node(), "Score/ChangeValue"), c.sum);
        tresk::testsupport::closeAsPress(s);
    }
    // The frame cache is reached through getInstance() and outlives the fixture, so the frame
    // added for this test is taken out again.
    frames.removeSpriteFrames();
}

TEST_F(ResultFightLevel, StepMachineTable) {
    struct Case {
        const char* what;
        Msg msg;
        int level, stars;      // shown at the end
        int score;             // gauge value at the end (-1: not checked)
        std::vector<int> sounds;
        // Sounds that would show a wrong path was taken: the demotion from tier 2 expects 176,
        // while the one out of the 8-star tier expects 178 and must not play 176.
        std::vector<int> notSounds;
        // The lower bound shows that an animation really ran, the upper one that it did not stall;
        // a range such as 0 to 0.2 s means the step machine ends almost at once.
        float minTime, maxTime;  // to reach step 4 with the gauge idle
    };
    // Each tier has its own star count and a gauge of 100. So a gain at 3 of 3 stars in tier 2
    // ends on tier 3 with 1 star, and a gauge going from 90 to 100 by reason 1 reaches full,
    // returns to 0 and turns 2 stars into 3. In tier 2 the message 5 to 6 lies above the count,
    // and the stars stay at 5.
    const Case cases[] = {
        {"gain", {2, 1, 2, 2, 1, 10, 20, 0}, 2, 2, 20, {177, 179}, {}, 0.9f, 1.6f},
        {"promotion at full stars", {2, 3, 3, 1, 1, 0, 0, 0}, 3, 1, 0, {177, 179}, {}, 0.f, 0.2f},
        {"loss", {3, 2, 3, 1, 2, 30, 20, 0}, 3, 1, 20, {178, 179}, {176}, 0.5f, 1.0f},
        {"demotion at 0 stars, no gauge", {2, 0, 1, 2, 2, 30, 0, 0}, 1, 2, 0, {176, 178}, {179}, 1.9f, 2.2f},
        {"8-star tier gain", {21, 4, 21, 5, 1, 0, 0, 0}, 21, 5, -1, {177, 179}, {}, 0.f, 0.2f},
        {"8-star tier loss at 0 demotes", {21, 0, 3, 4, 2, 0, 0, 0}, 3, 4, -1, {178, 179}, {176}, 0.f, 0.2f},
        {"loss absorbed by the protect score", {3, 2, 3, 2, 2, 40, 0, 2}, 3, 2, 0, {179}, {178}, 0.3f, 0.5f},
        {"reason 1 fills, drains and adds a star", {3, 2, 3, 3, 3, 90, 100, 1}, 3, 3, 0, {177, 179}, {}, 2.6f, 3.0f},
        {"reason 1 at full stars promotes", {2, 3, 3, 1, 3, 95, 100, 1}, 3, 1, 0, {175, 177}, {}, 2.2f, 2.6f},
        {"unknown reason moves nothing", {3, 2, 3, 2, 3, 40, 50, 5}, 3, 2, -1, {179}, {}, 0.f, 0.2f},
        {"stars above the tier's count", {2, 5, 2, 6, 1, 0, 0, 0}, 2, 5, -1, {177}, {}, 0.f, 0.2f},
        {"change left unset counts as a gain", {3, 1, 3, 2, 0, 0, 0, 0}, 3, 2, -1, {177}, {}, 0.5f, 1.0f},
        // A frame's step is lost in a float this far from 0: the gauge still gets there.
        {"gain on a score past 2^24", {2, 1, 2, 2, 1, 20000000, 20000010, 0}, 2, 2, 20000010, {177, 179}, {}, 0.f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared before the page opens, so sounds of the opening count too and must not be among
        // the forbidden ones.
        scene.sounds.clear();
        BattleResult2* s = openPage();
        handle(&s->fightLevelPanel(), &FightLevelPanel::processSSyncFightLevel, message(c.msg));
        EXPECT_TRUE(shown(s->getPageRoot(), "RankChange"));
        const float t = settle(s);
        EXPECT_EQ(s->fightLevelPanel().getFightLevelAniStep(), 4);
        EXPECT_GE(t, c.minTime);
        EXPECT_LE(t, c.maxTime);
        // The panel has to land on the message's final tier and stars, not just stop: the values
        // are read only after settle().
        EXPECT_EQ(s->fightLevelPanel().getShowFightLevel(), c.level);
        EXPECT_EQ(s->fightLevelPanel().getShowFightStar(), c.stars);
        if (c.score >= 0) {
            EXPECT_FLOAT_EQ(s->fightLevelPanel().getShowProtectScore(), static_cast<float>(c.score));
        }
        for (int snd : c.sounds) EXPECT_TRUE(played(snd)) << snd;
        for (int snd : c.notSounds) EXPECT_FALSE(played(snd)) << snd;
        tresk::testsupport::closeAsPress(s);
    }
}

TEST_F(ResultFightLevel, AGaugeScorePastAnIntReachesItsTargetAndReadsWhole) {
    BattleResult2* s = openPage();
    pto::common::SSyncFightLevel f = message({2, 1, 2, 2, 1, 0, 0, 0});
    // In this range neighbouring floats are 256 apart and these two are neighbours, so a frame's
    // step below 128 rounds away and plain adding would never arrive.
    f.mutable_protectscoreinfo()->set_beforescore(2999999744u);  // floats both exactly
    f.mutable_protectscoreinfo()->set_afterscore(3000000000u);
    handle(&s->fightLevelPanel(), &FightLevelPanel::processSSyncFightLevel, f);
    settle(s);
    EXPECT_EQ(s->fightLevelPanel().getFightLevelAniStep(), 4);
    EXPECT_EQ(s->fightLevelPanel().getProtectScoreAniMode(), 0);
    // The label shows the score uncapped and without an exponent, next to the tier's maximum of
    // 100; 3000000000 would not fit a signed 32-bit int.
    EXPECT_EQ(textAt(s->fightLevelPanel().node(), "Score/Num"), "3000000000/100");
}

TEST_F(ResultFightLevel, ALostStarBurstsOnItsHitEvent) {
    BattleResult2* s = openPage();
    handle(&s->fightLevelPanel(), &FightLevelPanel::processSSyncFightLevel, message({3, 2, 3, 1, 2, 0, 0, 0}));
    // Tier 3 has 5 stars, hence the group "5"; going from 2 stars to 1 loses the second, hence the
    // child "2".
    engine::Node* star = s->getPageRoot()->getChildByPath("RankChange/Rank/Cell/Star/5/2");
    ASSERT_NE(star, nullptr);
    auto* ani = dynamic_cast<engine::SkeletonAnimation*>(star->getChildByName("StarAni"));
    ASSERT_NE(ani, nullptr);
    EXPECT_EQ(ani->getCurrent()->animation, "star_black2");
    // Counted after the star's animation has been attached, so the one extra child found later can
    // only have come from the frames in between.
    const size_t before = star->getChildrenCount();
    run(0.4f);  // past the "hit" event
    EXPECT_EQ(star->getChildrenCount(), before + 1);
}

TEST_F(ResultFightLevel, MissingRowKeepsThePanelHiddenAndMilestonesOnlyForRealChanges) {
    BattleResult2* s = openPage();
    // Level 99 has no config row, so the message must leave both the visibility and the step
    // machine at their start values.
    handle(&s->fightLevelPanel(), &FightLevelPanel::processSSyncFightLevel, message({99, 1, 99, 2, 1, 0, 0, 0}));
    EXPECT_FALSE(shown(s->getPageRoot(), "RankChange"));
    EXPECT_EQ(s->fightLevelPanel().getFightLevelAniStep(), 0);
    // The same star movement is sent with change 3 here and with change 1 below, so only the kind
    // of change decides about the milestone.
    handle(&s->fightLevelPanel(), &FightLevelPanel::processSSyncFightLevel, message({1, 0, 1, 1, 3, 0, 0, 0}));
    EXPECT_TRUE(scene.tracked.empty());  // change 3: no milestone
    tresk::testsupport::closeAsPress(s);
    BattleResult2* t = openPage();
    handle(&t->fightLevelPanel(), &FightLevelPanel::processSSyncFightLevel, message({1, 0, 1, 1, 1, 0, 0, 0}));
    // The whole list is compared, so the event must have been sent exactly once; `scene` keeps its
    // records across pages of one test.
    EXPECT_EQ(scene.tracked, std::vector<std::string>{"bronze201"});
    handle(&t->fightLevelPanel(), &FightLevelPanel::processSSyncFightLevel, message({3, 2, 21, 1, 1, 0, 0, 0}));
    EXPECT_EQ(scene.tracked.back(), "silver201");
}

TEST_F(ResultFightLevel, CloseLockedForThreeSecondsAndTipsOnlyInRankedRooms) {
    // The tip names the own player's stored level, 3, and not level 2 from the message, which is
    // why "gain tier3" is expected.
    RoleInfoManager::s_Instance.m_selfInfo.fightLevel = 3;
    BattleResult2* s = openPage();
    handle(&s->fightLevelPanel(), &FightLevelPanel::processSSyncFightLevel, message({2, 1, 2, 2, 1, 0, 0, 0}));
    EXPECT_EQ(textAt(s->getPageRoot(), "RankChange/Tips"), "gain tier3");
    run(2.5f);
    ASSERT_TRUE(shown(s->getPageRoot(), "RankChange/Btn_Close"));
    // openPage() already ran 1 s, so a lock counted from the page's opening would be over by now,
    // at 3.5 s. Counted from the message only 2.5 s have passed, and the press must do nothing
    // although the button is visible.
    tresk::testsupport::asPressOf(s, [&] { s->fightLevelPanel().onClickHideFightLevel(nullptr, kEnded); });  // the message restarted the 3 s lock
    EXPECT_TRUE(shown(s->getPageRoot(), "RankChange"));
    // Brings the time since the message to 3.1 s, just past the lock.
    run(0.6f);
    scene.sounds.clear();
    tresk::testsupport::asPressOf(s, [&] { s->fightLevelPanel().onClickHideFightLevel(nullptr, kEnded); });
    EXPECT_FALSE(shown(s->getPageRoot(), "RankChange"));
    EXPECT_EQ(scene.sounds, std::vector<int>{183});
    tresk::testsupport::closeAsPress(s);

    // Registers a second map row, 900103, and makes it the current one before the next page opens.
    setMap(1, 3);
    BattleResult2* casual = openPage();
    handle(&casual->fightLevelPanel(), &FightLevelPanel::processSSyncFightLevel, message({2, 1, 2, 2, 1, 0, 0, 0}));
    EXPECT_EQ(textAt(casual->getPageRoot(), "RankChange/Tips"), "");
}

TEST_F(ResultFightLevel, TheMatchsEndReachesNoScreenOfABattleBeingLeft) {
    BattleResult2* s = openPage();
    pto::common::SSyncFightLevel change = message({3, 2, 3, 1, 2, 0, 0, 0});
    pto::common::SSyncGameOverInfo summary;
    summary.set_maplevel(3);
    // While the running scene is cut, neither message may reach the page, though it still exists
    // and is still registered.
    engine::Director::getInstance().cutRunningScene();
    // Sent through the link and not through handle(), which would call the handler directly and
    // skip the delivery being tested.
    data::LogicLink::dispatch(engine::doors::key(), data::LogicLink::idOf<pto::common::SSyncFightLevel>(), &change);
    data::LogicLink::dispatch(engine::doors::key(), data::LogicLink::idOf<pto::common::SSyncGameOverInfo>(), &summary);
    EXPECT_FALSE(shown(s->getPageRoot(), "RankChange"));
    EXPECT_FALSE(s->hasHeardSummary());
    engine::Director::getInstance().uncutRunningScene();
    // The level change is a notice: once the scene stays, it is heard again.
    data::LogicLink::dispatch(engine::doors::key(), data::LogicLink::idOf<pto::common::SSyncFightLevel>(), &change);
    EXPECT_TRUE(shown(s->getPageRoot(), "RankChange"));
}

}  // namespace
}  // namespace resulttest
