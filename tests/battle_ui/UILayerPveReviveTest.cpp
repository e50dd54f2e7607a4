// The PvE revive offer against the real workshop rules: a death without a watched ad ends the
// level at once, a cancelled offer ends it, a confirmed one revives through the battle
// operation, which alone sets the rules' revive-used flag.

#include "tests/battle_ui/HudReactionsFixture.h"

#include "tests/battle/CustomPlayFixture.h"

using namespace hudtest;

namespace {

class HudPveReviveTest : public HudReactionTest {
protected:
    void SetUp() override {
        HudReactionTest::SetUp();
        battletest::registerRuleTables();
        mgr = std::make_unique<LogicPlayMgr>();
        mgr->Init();
        mgr->installHooks();
        worldWithHero(LogicPlayMgr::kEditorMapType, R"({"V_I_ReLive": 11})");
        bm->setLogicPlayMgr(mgr.get());
        addRecord(2, 702, 2);
        battletest::RuleDoc doc;
        doc.team(0).team(0);
        pto::mapeditor::PlayEditorData data;
        *data.add_datalist() = doc.level;
        data.add_levellist(0);
        mgr->LoadDataFromProto(data, 0);
        mgr->ChangeLevel(0);
        teamOut = count(ev().TeamOut);
        startBoxes();
        rscene.editor = true;
    }
    void TearDown() override {
        if (bm) bm->setLogicPlayMgr(nullptr);
        HudReactionTest::TearDown();
        mgr.reset();
    }
    void die() {
        PlayerInfoManager::Instance().setPlayerLive(world->getMainHeroKey(), false);
        KillEventArgs k;
        k.killedKey = world->getMainHeroKey();
        events_->HeroKilled.FireEvent(k, true);
    }
    std::unique_ptr<LogicPlayMgr> mgr;
    Counter* teamOut = nullptr;
};

TEST_F(HudPveReviveTest, WithoutAWatchedAdTheLevelEndsOnTheDeathsFrame) {
    die();
    EXPECT_EQ(teamOut->ints.size(), 1u);
    step(2.5f);
    EXPECT_FALSE(boxes->m_pConfirmBox->isVisible());
}

TEST_F(HudPveReviveTest, ACancelledOfferEndsTheLevelAndAConfirmedOneRevivesThroughTheBattle) {
    hud->pveReviveByAd = true;
    die();
    EXPECT_TRUE(teamOut->ints.empty());
    step(2.1f);
    ASSERT_TRUE(boxes->m_pConfirmBox->isVisible());
    boxes->m_pConfirmBox->onClickSure(nullptr, engine::ui::TouchEventType::Ended);
    EXPECT_EQ(rscene.revives, 1);
    EXPECT_FALSE(mgr->reviveFlag);  // the battle sets it when it applies the revive
    EXPECT_TRUE(teamOut->ints.empty());

    mgr->reviveFlag = true;  // the revive was applied: no second offer
    die();
    step(2.5f);
    EXPECT_FALSE(boxes->m_pConfirmBox->isVisible());

    mgr->reviveFlag = false;
    die();
    step(2.1f);
    ASSERT_TRUE(boxes->m_pConfirmBox->isVisible());
    boxes->m_pConfirmBox->onClickCancel(nullptr, engine::ui::TouchEventType::Ended);
    EXPECT_EQ(teamOut->ints.size(), 1u);
}

}  // namespace
