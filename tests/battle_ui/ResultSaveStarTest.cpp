// The star-protection card: the automatic road with the result before and after the panel is
// finished, the switch without cards, a demotion undone along the opened list, the
// protect-score variant, the declined and the confirmed video and the rules popup.

#include "testkit/AppWays.h"
#include "ResultFixture.h"
#include "config/fight/FightLevelRecords.h"
#include "data/item/Item.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/media/Skeleton.h"
#include "events/LogicEventSystem.h"
#include "tests/platform/AdRecordingSdk.h"

namespace resulttest {
namespace {

using battleresult::FightLevelPanel;

// Runs the star-protection card together with the fight-level panel it waits for. Most tests set
// stock and switch with cards(), reveal the page and feed two separate messages: fightLevel()
// starts the loss on the panel, cardResult() tells the card what is given back. The card plays
// once the panel stands at step 4 and the result is there, whichever came first, and then changes
// the panel's stars or gauge. The video tests reveal the page through offerVideo(), since
// availability has to be heard before that. Time passes through run(), so the sums of seconds
// follow the animation's beats.
class ResultSaveStar : public ResultTest {
protected:
    void SetUp() override {
        ResultTest::SetUp();
        addPlayer(0, 1, 1, 1);
        setMap(2, 2);
        // Star counts decide when a returned star moves up a level: level 1 is full at 3, so 2 + 1
        // there reads as level 2 with 0 stars. Both record ids start with the level, for example
        // 30220 and 30222 for level 3.
        for (auto [level, stars] : {std::pair{1, 3}, {2, 3}, {3, 5}}) {
            addRow<config::fight::FightLevelConfig>(level * 10000 + 220)->StarCount = stars;
            addRow<config::fight::ProtectScoreConfig>(level * 10000 + 222)->MaxScore = 100;
        }
        // The list along which levels are left and regained; the demotion test needs 1 and 2 as
        // neighbours in it.
        RoleInfoManager::s_Instance.m_openFightLevels = {1, 2, 3};
    }
    // Sets switch and stock together. A call puts a new Item in place of the old one, so it can
    // also stand for the server spending a card in the middle of a test.
    static void cards(int count, bool on) {
        ItemManager::s_pItemManager.m_protectStarCard = on;
        ItemManager::s_pItemManager.m_items[battleresult::SaveStarCard::kSaveStarCardItem] =
            std::make_unique<Item>(battleresult::SaveStarCard::kSaveStarCardItem, count);
    }
    // Brings the page to the point where the panel is on view: the close button is shown, then
    // pressed, mvpClose() follows, and a second passes. Anything that must happen before the
    // reveal cannot use this helper.
    BattleResult2* openPage() {
        BattleResult2* s = open();
        tresk::testsupport::asTimerOf(s, [&] { s->showCloseBtn(); });
        tresk::testsupport::asPressOf(s, [&] { s->onClickSubClose(s->getSubCloseButton(), kEnded); });
        neighbours.mvpClose();
        run(1.0f);
        return s;
    }
    // Takes level and star before and after, the kind of change, the protect score before and
    // after, and its reason. A reason of 0 leaves the changereason field unset. The message goes
    // straight to the panel's handler, so the screen has to be open already.
    void fightLevel(BattleResult2* s, int bl, int bs, int al, int as, int change, int before, int after, int reason) {
        pto::common::SSyncFightLevel f;
        f.set_beforefightlevel(static_cast<uint32_t>(bl));
        f.set_beforefightstar(static_cast<uint32_t>(bs));
        f.set_afterfightlevel(static_cast<uint32_t>(al));
        f.set_afterfightstar(static_cast<uint32_t>(as));
        f.set_starchange(static_cast<pto::common::StarChange>(change));
        auto* score = f.mutable_protectscoreinfo();
        score->set_beforescore(static_cast<uint32_t>(before));
        score->set_afterscore(static_cast<uint32_t>(after));
        if (reason != 0) score->set_changereason(static_cast<pto::common::ProtectScoreChange>(reason));
        handle(&s->fightLevelPanel(), &FightLevelPanel::processSSyncFightLevel, f);
    }
    // The result runs opposite to the loss it undoes: a fightLevel() from 3/2 to 3/1 goes with a
    // cardResult() from 3/1 to 3/2. The last two arguments are protect-score points and stay 0
    // when a star was lost.
    void cardResult(int oldLevel, int oldStar, int newLevel, int newStar, int oldPoint, int newPoint) {
        Int6Args a;
        a.value1 = oldLevel;
        a.value2 = oldStar;
        a.value3 = newLevel;
        a.value4 = newStar;
        a.value5 = oldPoint;
        a.value6 = newPoint;
        Singleton<LogicEventSystem>::ms_Singleton->ProtectStarCardUsed.FireEvent(engine::doors::key(), a, true);
    }
    // The page revealed on a lost star with the keep-stars video available: its offer box.
    ConfirmBox* offerVideo(BattleResult2* s) {
        // The steps of openPage() on a screen the caller has opened, which leaves room to report
        // availability before the reveal. The lost star follows at once. The box returned may be
        // null or hidden when nothing is offered, so callers check it.
        tresk::testsupport::asTimerOf(s, [&] { s->showCloseBtn(); });
        tresk::testsupport::asPressOf(s, [&] { s->onClickSubClose(s->getSubCloseButton(), kEnded); });
        neighbours.mvpClose();
        fightLevel(s, 3, 2, 3, 1, 2, 0, 0, 0);
        run(1.5f);
        return PopBoxesManager::Instance()->m_pConfirmBox;
    }
    engine::Node* area(BattleResult2* s) { return s->getPageRoot()->getChildByPath("RankChange/SaveSatrCard"); }
    engine::SkeletonAnimation* star(BattleResult2* s, int n, int i) {
        // The first number is the size of the star row, the second the place in it: 5 and 2 mean
        // the second of level 3's five stars. The cast yields null when no skeleton is found
        // there.
        return dynamic_cast<engine::SkeletonAnimation*>(s->getPageRoot()->getChildByPath(
            "RankChange/Rank/Cell/Star/" + std::to_string(n) + "/" + std::to_string(i) + "/StarAni"));
    }
    // Asks for exactly one child, so a second spine stacked on the first would fail the check too.
    bool cardSpineShown(BattleResult2* s) { return area(s)->getChildByName("Spine")->getChildrenCount() == 1; }
    int count(int sound) const { return static_cast<int>(std::count(scene.sounds.begin(), scene.sounds.end(), sound)); }
};

TEST_F(ResultSaveStar, AutomaticRoadReplaysAResultReceivedBeforeTheEnd) {
    cards(2, true);
    BattleResult2* s = openPage();
    EXPECT_EQ(textAt(area(s), "Num"), "2");
    // Sent ahead of the loss, so the card has to hold it until the panel has finished taking the
    // star.
    cardResult(3, 1, 3, 2, 0, 0);
    fightLevel(s, 3, 2, 3, 1, 2, 0, 0, 0);
    EXPECT_TRUE(shown(area(s), "Tips"));
    run(0.7f);  // star lost, gauge idle: the card timeline starts
    ASSERT_EQ(s->fightLevelPanel().getFightLevelAniStep(), 4);
    cards(1, true);  // the server spent one
    run(0.4f);  // the timeline's last frame: the card spine and sound 319
    EXPECT_TRUE(cardSpineShown(s));
    EXPECT_EQ(count(319), 1);
    // The label showed 2 when the page opened; by the time the spine plays it has followed the
    // stock down.
    EXPECT_EQ(textAt(area(s), "Num"), "1");
    run(0.5f);  // "hit02"
    EXPECT_EQ(area(s)->getChildByName("Effect")->getChildrenCount(), 1u);
    // Sound 177 may have played earlier in the scene, so the test counts from here instead of
    // expecting a total.
    const int before177 = count(177);
    run(0.55f);
    // The result goes from 1 star to 2, so it is the second star that lights up again.
    EXPECT_EQ(star(s, 5, 2)->getCurrent()->animation, "star_glow3");
    EXPECT_EQ(count(177), before177 + 1);
    run(3.f);
    EXPECT_EQ(count(319), 1);  // tried once
}

TEST_F(ResultSaveStar, AutomaticRoadAppliesAResultArrivingAfterTheEnd) {
    cards(2, true);
    BattleResult2* s = openPage();
    fightLevel(s, 3, 2, 3, 1, 2, 0, 0, 0);
    // Time enough for the loss to end. With no result yet the panel rests at step 4 and the card
    // does nothing, although switch and stock would allow it.
    run(1.5f);
    ASSERT_EQ(s->fightLevelPanel().getFightLevelAniStep(), 4);
    EXPECT_FALSE(cardSpineShown(s));
    // The panel is already done, so the arriving result has to start the card by itself; no later
    // step would.
    cardResult(3, 1, 3, 2, 0, 0);
    run(0.5f);
    EXPECT_TRUE(cardSpineShown(s));
}

TEST_F(ResultSaveStar, SwitchWithoutCardsLeavesOnlyTheVideoRoad) {
    cards(0, true);
    BattleResult2* s = openPage();
    // These are the messages that bring the spine in the automatic road; a stock of 0 is what
    // stops it here.
    cardResult(3, 1, 3, 2, 0, 0);
    fightLevel(s, 3, 2, 3, 1, 2, 0, 0, 0);
    run(2.f);
    EXPECT_FALSE(cardSpineShown(s));
    // No availability was reported either, so the box exists but is not offered.
    EXPECT_FALSE(PopBoxesManager::Instance()->m_pConfirmBox->isVisible());
}

TEST_F(ResultSaveStar, ADemotionIsUndoneAlongTheOpenedList) {
    cards(1, true);
    BattleResult2* s = openPage();
    // Losing a star at level 2 with 0 leads to level 1 with 2 of its 3 stars. Giving it back makes
    // 3, which fills level 1 and reads as level 2 with 0 again.
    cardResult(1, 2, 2, 0, 0, 0);
    fightLevel(s, 2, 0, 1, 2, 2, 0, 0, 0);
    run(2.1f);  // demoted to 1 with 2 stars; the step ends after 2 s
    ASSERT_EQ(s->fightLevelPanel().getFightLevelAniStep(), 4);
    // The card's three beats: 0.4 s of timeline, 0.5 s to the hit effect and 0.55 s to the change
    // on the panel.
    run(0.4f + 0.5f + 0.55f);
    EXPECT_EQ(s->fightLevelPanel().getShowFightLevel(), 2);
    EXPECT_EQ(s->fightLevelPanel().getShowFightStar(), 0);
}

TEST_F(ResultSaveStar, ProtectScoreVariantRefillsTheGauge) {
    struct Case {
        int oldPoints, newPoints;
        int stars;  // shown at the end
    };
    // Forty points fit under the MaxScore of 100, so the gauge stops at 40 and the stars stay at
    // 2. With 150 points the gauge passes 100 and a star is added, making 3.
    for (const Case& c : {Case{40, 40, 2}, Case{150, 40, 3}}) {
        SCOPED_TRACE(c.oldPoints);
        cards(1, true);
        BattleResult2* s = openPage();
        cardResult(3, 2, 3, 2, c.oldPoints, c.newPoints);
        fightLevel(s, 3, 2, 3, 2, 2, 40, 0, 2);  // the score kept the star
        ASSERT_TRUE(s->fightLevelPanel().isProtectScoreSpent());
        // Forty points at that rate take 0.4 s, so after 0.5 s the gauge is empty and the panel
        // has reached step 4.
        run(0.5f);  // drained at 100 per second
        ASSERT_EQ(s->fightLevelPanel().getFightLevelAniStep(), 4);
        run(0.1f);
        EXPECT_EQ(textAt(s->getPageRoot(), "RankChange/Score/Num"), "0/100");
        run(0.4f + 0.5f + 0.55f);
        EXPECT_NE(s->fightLevelPanel().getProtectScoreAniMode(), 0);  // refilling from 0 at 80 per second
        // At 80 per second 40 points need 0.5 s and a full gauge 1.25 s, so both cases have come
        // to rest.
        run(3.5f);
        EXPECT_EQ(s->fightLevelPanel().getFightLevelAniStep(), 4);
        EXPECT_EQ(s->fightLevelPanel().getShowFightStar(), c.stars);
        // In the other case the gauge fills up and turns into a star, so its last reading is not
        // compared with 40.
        if (c.oldPoints <= 100) {
            EXPECT_FLOAT_EQ(s->fightLevelPanel().getShowProtectScore(), 40.f);
        }
        tresk::testsupport::closeAsPress(s);
    }
}

TEST_F(ResultSaveStar, DecliningTheVideoClaimsOnceAndTheOfferIsNotRepeated) {
    ASSERT_TRUE(h.connect());
    BattleResult2* s = openPage();
    // The availability answer only counts before the page is revealed.
    Int2Args late;
    late.value1 = 25;
    EXPECT_FALSE(s->saveStarCard().onWatchVideoProtectStar(late));
    tresk::testsupport::closeAsPress(s);
    BattleResult2* t = open();
    // Called directly, the handler accepts the answer without an ask before it. An answer coming
    // through the event needs askVideoAvailability() first, as the later tests show.
    EXPECT_TRUE(t->saveStarCard().onWatchVideoProtectStar(late));
    ConfirmBox* box = offerVideo(t);
    ASSERT_TRUE(box->isVisible());
    tresk::testsupport::asPressOf(box->getRoot(), [&] { box->onClickCancel(nullptr, kEnded); });
    run(1.f);
    EXPECT_FALSE(box->isVisible());
    ASSERT_TRUE(h.waitForSent(6513));
    auto sent = h.sentOf<pto::common::CShareReward>(6513);
    // One claim in total: neither the press nor the second of frames after it may send another.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].sharetype(), pto::common::SHARE_TYPE_111);
    EXPECT_EQ(sent[0].otherparams(), "-1");
}

// Declined while the connection refuses the claim: the player hears it was not sent.
TEST_F(ResultSaveStar, ADeclinedVideoWhoseClaimIsRefusedShowsTheTip) {
    addText(3004, "not sent");
    // Unlike the test before, h.connect() is not called, so the claim has no connection to go out
    // on.
    BattleResult2* s = open();
    Int2Args available;
    available.value1 = 25;
    EXPECT_TRUE(s->saveStarCard().onWatchVideoProtectStar(available));
    ConfirmBox* box = offerVideo(s);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isVisible());
    tresk::testsupport::asPressOf(box->getRoot(), [&] { box->onClickCancel(nullptr, kEnded); });
    // Read straight after the press with no frame run in between: the tip has to appear as part of
    // the refusal.
    MessageTip* tip = static_cast<TestScene*>(h.runningScene())->tipSlot;
    EXPECT_TRUE(tip != nullptr && hasText(tip, "not sent"));
}

TEST_F(ResultSaveStar, ConfirmingTheVideoPlaysTheKeepStarsAdAndItsResultRunsTheCardRoadOnce) {
    platformtest::AdRecordingSdk sdk;
    auto& adEvents = Singleton<LogicEventSystem>::ms_Singleton->WatchVideoProtectStar;
    BattleResult2* s = open();
    s->saveStarCard().askVideoAvailability();  // as the screen asks on a device with ads
    Int2Args available;  // the platform can play it, heard before the page is revealed
    available.value1 = 25;
    adEvents.FireEvent(engine::doors::key(), available, true);
    ConfirmBox* box = offerVideo(s);
    ASSERT_TRUE(box->isVisible());
    EXPECT_TRUE(sdk.ads.empty());
    tresk::testsupport::asPressOf(box->getRoot(), [&] { box->onClickSure(nullptr, kEnded); });
    using Ads = std::vector<std::pair<int, int>>;
    EXPECT_EQ(sdk.ads, (Ads{{111, 4}}));
    EXPECT_EQ(std::count(scene.calls.begin(), scene.calls.end(), "music off"), 1);
    // Confirming alone returns no star. The card stays still until the ad's end and the card
    // result have both come in.
    run(1.f);
    EXPECT_FALSE(cardSpineShown(s));

    Int2Args watched;  // the ad ran to its end
    watched.value1 = 5;
    watched.value2 = 0;
    adEvents.FireEvent(engine::doors::key(), watched, true);
    cardResult(3, 1, 3, 2, 0, 0);  // the server's card result after the watched ad
    run(0.5f);
    EXPECT_TRUE(cardSpineShown(s));
    EXPECT_EQ(count(319), 1);
    run(0.5f + 0.55f);
    // The loss left 1 star; the card has added the second one back.
    EXPECT_EQ(s->fightLevelPanel().getShowFightStar(), 2);
    // The same end-of-ad answer a second time must not start the card again, so sound 319 stays at
    // one play after three more seconds.
    adEvents.FireEvent(engine::doors::key(), watched, true);
    run(3.f);
    EXPECT_EQ(count(319), 1);
    EXPECT_EQ(sdk.ads.size(), 1u);  // the box is not shown again
    EXPECT_FALSE(box->isVisible());
}

TEST_F(ResultSaveStar, TheHostsVideoAnswersReachTheCardOnlyForItsOwnAsks) {
    addText(6054, "no video");
    platformtest::AdRecordingSdk sdk;
    auto& adEvents = Singleton<LogicEventSystem>::ms_Singleton->WatchVideoProtectStar;
    BattleResult2* s = open();
    // Answers to a request the card never made (another window's ad): no tip, no offer.
    Int2Args failed;
    failed.value1 = 5;
    failed.value2 = 1;
    // Nothing in this test calls askVideoAvailability(), so the answer meets a card that is not
    // waiting for one. It differs from a finished ad in value2, 1 instead of 0, and would
    // otherwise bring up text 6054.
    adEvents.FireEvent(engine::doors::key(), failed, true);
    Int2Args available;
    available.value1 = 25;
    adEvents.FireEvent(engine::doors::key(), available, true);
    MessageTip* tip = static_cast<TestScene*>(h.runningScene())->tipSlot;
    EXPECT_FALSE(tip != nullptr && hasText(tip, "no video"));
    // Reveals the page on a lost star, the moment at which an accepted availability would show the
    // box.
    ConfirmBox* box = offerVideo(s);
    EXPECT_FALSE(box != nullptr && box->isVisible()) << "an availability nobody asked for offers the video";
    EXPECT_TRUE(sdk.ads.empty());
}

TEST_F(ResultSaveStar, TheRulesPopupIsReplacedNotStacked) {
    BattleResult2* s = openPage();
    // Two clicks with no frame between them, so the first popup has to be gone as soon as the
    // second is added, not on a later frame.
    s->saveStarCard().onClickSaveStar(nullptr, kEnded);
    s->saveStarCard().onClickSaveStar(nullptr, kEnded);
    int rules = 0;
    for (engine::Node* c : s->getChildren()) rules += c->getName() == "savestarcardnew2rule";
    EXPECT_EQ(rules, 1);
    EXPECT_EQ(neighbours.calls.back(), "rules");
}

}  // namespace
}  // namespace resulttest
