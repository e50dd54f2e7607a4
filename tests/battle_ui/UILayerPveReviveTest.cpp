// The PvE revive offer against the real workshop rules. The rules hold the offer and end it on
// their own logic frame: a confirmed offer revives through the battle operation, which alone
// sets the revive-used flag; a declined or unanswered one ends the level when the offer ends.
// Only a local single game without a watched ad ends the level on the death's frame.

#include "tests/battle_ui/HudReactionsFixture.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/Log.h"

#include "room2/room2.pb.h"
#include "tests/battle/CustomPlayFixture.h"

using namespace hudtest;

namespace {

class HudPveReviveTest : public HudReactionTest {
protected:
    void begin(bool single = false) {
        battletest::registerRuleTables();
        mgr = std::make_unique<LogicPlayMgr>();
        mgr->Init();
        mgr->installHooks();
        worldWithHero(LogicPlayMgr::kEditorMapType, R"({"V_I_ReLive": 11})", single);
        bm->setLogicPlayMgr(mgr.get());
        addRecord(2, 702, 2);
        battletest::playRules(*mgr, battletest::twoTeams());
        teamOut = count(ev().TeamOut);
        startBoxes();
        rscene.editor = true;
    }
    void TearDown() override {
        if (bm) bm->setLogicPlayMgr(nullptr);
        HudReactionTest::TearDown();
        bm = nullptr;  // gone with the world; a test that starts over must not see it
        mgr.reset();
    }
    // The main hero's death as the battle reports it: the KDA check first, then the kill.
    void die() {
        const int key = world->getMainHeroKey();
        PlayerInfoManager::Instance().setPlayerLive(key, false);
        mgr->CheckGameEndByKDAChange(false);
        KillEventArgs k;
        k.killedKey = key;
        tresk::testsupport::asSceneStep([&] { events_->HeroKilled.FireEvent(k, true); });
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) tresk::testsupport::asSceneStep([&] { bm->updateSingleFrame(); });
    }
    // Render frames of the HUD (the box's delay and the offer's closing).
    void render(float seconds) {
        for (float t = 0.f; t < seconds; t += 0.1f) {
            step(0.1f);
            tresk::testsupport::asTimerOf(hud, [&] { hud->updateUILayer(0.1f); });
        }
    }
    bool boxUp() const { return boxes->m_pConfirmBox->isVisible(); }
    // After a watched ad the main hero falls and the offer's box comes up.
    void offerUp() {
        hud->pveReviveByAd = true;
        die();
        render(2.1f);
        ASSERT_TRUE(boxUp());
    }
    std::unique_ptr<LogicPlayMgr> mgr;
    Counter* teamOut = nullptr;
};

TEST_F(HudPveReviveTest, WithoutAWatchedAdOnlyALocalSingleGameEndsOnTheDeathsFrame) {
    for (bool single : {true, false}) {
        SCOPED_TRACE(single ? "local single game" : "networked");
        begin(single);
        die();
        EXPECT_EQ(teamOut->ints.size(), single ? 1u : 0u);
        render(2.5f);
        EXPECT_FALSE(boxUp());
        // Networked: the peers reach the same end with the rules' offer.
        frames(LogicPlayMgr::kReviveOfferFrames);
        EXPECT_EQ(teamOut->ints.size(), 1u);
        TearDown();
        SetUp();
    }
}

TEST_F(HudPveReviveTest, AConfirmedOfferRevivesThroughTheBattleAndAnUsedReviveOffersNoMore) {
    begin();
    Int2Args ad;
    ad.value1 = 24;  // another purpose is ignored
    events_->AdPlayResult->FireEvent(engine::doors::key(), ad, true);
    EXPECT_FALSE(hud->pveReviveByAd);
    ad.value1 = 25;
    // Not heard while the battle is being left.
    engine::Director::getInstance().cutRunningScene();
    events_->AdPlayResult->FireEvent(engine::doors::key(), ad, true);
    engine::Director::getInstance().uncutRunningScene();
    EXPECT_FALSE(hud->pveReviveByAd);
    events_->AdPlayResult->FireEvent(engine::doors::key(), ad, true);
    ASSERT_TRUE(hud->pveReviveByAd);
    KillEventArgs other;
    other.killedKey = 702;  // another hero's death offers nothing
    tresk::testsupport::asSceneStep([&] { events_->HeroKilled.FireEvent(other, true); });
    die();
    render(1.9f);
    EXPECT_FALSE(boxUp());
    render(0.2f);
    ASSERT_TRUE(boxUp());
    const BoxSubjectNames* subject = boxes->shownConfirmSubject();
    ASSERT_NE(subject, nullptr);
    EXPECT_EQ(subject->field + " " + subject->id, "mapid " + std::to_string(battletest::kMatchMap));
    tresk::testsupport::asPressOf(boxes->m_pConfirmBox->getRoot(), [&] { boxes->m_pConfirmBox->onClickSure(nullptr, engine::ui::TouchEventType::Ended); });
    EXPECT_EQ(rscene.revives, 1);
    const auto sent = sentOf<pto::room2::CPveRevive>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].mapid(), static_cast<uint64_t>(battletest::kMatchMap));
    EXPECT_FALSE(mgr->reviveFlag);  // the battle sets it when it applies the revive
    EXPECT_TRUE(teamOut->ints.empty());

    mgr->reviveFlag = true;  // the revive was applied: no second offer, the next death ends
    PlayerInfoManager::Instance().setPlayerLive(world->getMainHeroKey(), true);
    die();
    render(2.5f);
    EXPECT_FALSE(boxUp());
    EXPECT_EQ(teamOut->ints.size(), 1u);
}

TEST_F(HudPveReviveTest, ADeclinedOfferEndsTheLevelWhenTheRulesEndTheOffer) {
    begin();
    ASSERT_NO_FATAL_FAILURE(offerUp());
    tresk::testsupport::asPressOf(boxes->m_pConfirmBox->getRoot(), [&] { boxes->m_pConfirmBox->onClickCancel(nullptr, engine::ui::TouchEventType::Ended); });
    // Nothing changes outside the logic step: the end comes with the offer's last frame.
    EXPECT_TRUE(teamOut->ints.empty());
    EXPECT_EQ(rscene.revives, 0);
    frames(LogicPlayMgr::kReviveOfferFrames - 1);
    EXPECT_TRUE(teamOut->ints.empty());
    frames(1);
    EXPECT_EQ(teamOut->ints.size(), 1u);
}

TEST_F(HudPveReviveTest, AnOfferThatEndsUnansweredClosesItsBoxAndALateConfirmSendsNothing) {
    begin();
    ASSERT_NO_FATAL_FAILURE(offerUp());
    frames(LogicPlayMgr::kReviveOfferFrames);
    EXPECT_EQ(teamOut->ints.size(), 1u);
    // The box's own re-check refuses the Yes and says why; the answer never runs.
    std::vector<std::string> lines;
    auto previous = engine::setLogSink([&lines](const std::string& l) { lines.push_back(l); });
    tresk::testsupport::asPressOf(boxes->m_pConfirmBox->getRoot(), [&] { boxes->m_pConfirmBox->onClickSure(nullptr, engine::ui::TouchEventType::Ended); });
    engine::setLogSink(previous);
    auto said = [&lines](const char* words) {
        return std::any_of(lines.begin(), lines.end(), [words](const std::string& l) { return l.find(words) != std::string::npos; });
    };
    EXPECT_TRUE(said("no longer holds (the revive offer has ended)"));
    EXPECT_FALSE(said("confirmed after the offer ended"));
    EXPECT_EQ(rscene.revives, 0);
    EXPECT_TRUE(sentOf<pto::room2::CPveRevive>().empty());

    // The box of an ended offer goes at the next HUD frame.
    TearDown();
    SetUp();
    begin();
    ASSERT_NO_FATAL_FAILURE(offerUp());
    frames(LogicPlayMgr::kReviveOfferFrames);
    render(0.1f);
    EXPECT_FALSE(boxUp());
    EXPECT_EQ(rscene.revives, 0);
}

TEST_F(HudPveReviveTest, TheOfferStandsWhileItsHeroIsDeadAndOnlyInAFreeBox) {
    begin();
    addRecord(3, 703, 1);  // a teammate still up: the rules hold no offer, the box still shows
    hud->pveReviveByAd = true;
    die();
    EXPECT_FALSE(mgr->hasReviveOffer(1));
    render(2.1f);
    ASSERT_TRUE(boxUp());
    // Back by other means (a restart): the box goes, nothing is sent.
    PlayerInfoManager::Instance().setPlayerLive(world->getMainHeroKey(), true);
    render(0.1f);
    EXPECT_FALSE(boxUp());
    EXPECT_EQ(rscene.revives, 0);

    // Another box already up keeps its answers: the offer does not take it over.
    int otherAnswers = 0;
    tresk::testsupport::asPressOf(engine::Director::getInstance().getRunningScene(), [&] {
        boxes->showConfirmBox({engine::Director::getInstance().getRunningScene(), BoxRecheck::nothingElse()}, "other",
                              [&otherAnswers] { ++otherAnswers; }, nullptr);
    });
    die();
    render(2.1f);
    ASSERT_TRUE(boxUp());
    tresk::testsupport::asPressOf(boxes->m_pConfirmBox->getRoot(), [&] { boxes->m_pConfirmBox->onClickSure(nullptr, engine::ui::TouchEventType::Ended); });
    EXPECT_EQ(otherAnswers, 1);
    EXPECT_EQ(rscene.revives, 0);
    render(1.f);
    EXPECT_FALSE(boxUp());
}

TEST_F(HudPveReviveTest, AWatcherAnswersNothingForThePlayerItFollows) {
    begin(true);
    RoleInfoManager::s_Instance.m_watching = true;
    hud->pveReviveByAd = true;
    die();
    render(2.5f);
    EXPECT_FALSE(boxUp());
    hud->pveReviveByAd = false;
    die();
    EXPECT_TRUE(teamOut->ints.empty());
    RoleInfoManager::s_Instance.m_watching = false;
}

TEST_F(HudPveReviveTest, AnOfferAnsweredAfterTheHudIsGoneDoesNothing) {
    begin();
    ASSERT_NO_FATAL_FAILURE(offerUp());
    hud->deInit();
    // As the next battle scene's entry takes the HUD down.
    tresk::testsupport::asSceneEntry([&] { hud->removeFromParent(); });
    hud = nullptr;
    step(0.1f);
    tresk::testsupport::asPressOf(boxes->m_pConfirmBox->getRoot(), [&] { boxes->m_pConfirmBox->onClickSure(nullptr, engine::ui::TouchEventType::Ended); });
    EXPECT_EQ(rscene.revives, 0);
    EXPECT_TRUE(sentOf<pto::room2::CPveRevive>().empty());
}

}  // namespace
