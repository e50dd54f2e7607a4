// The lobby's PvE button shows its red point from the PvE store every frame: a free box draw
// due, a talent level-up affordable, or equipment to compose.
#include "config/TableRows.h"
#include "config/common/CommonRecords.h"
#include "config/genius/GeniusRecords.h"
#include "data/pve/CPveStageDataMgr.h"
#include "tests/lobby/LobbyFixture.h"

namespace lobbytest {
namespace {

class PveRedPointTest : public LobbyTest {
protected:
    void TearDown() override {
        pve().Clear();
        pve().readTables();
        LobbyTest::TearDown();
    }
    static CPveStageDataMgr& pve() { return *CPveStageDataMgr::Instance(); }
};

TEST_F(PveRedPointTest, AnyOfTheThreeReasonsShowsThePoint) {
    // Box settings exist and one draw was used just now, the other a day ahead: nothing due.
    for (int id : {CPveStageDataMgr::kBoxOneFreeSetting, CPveStageDataMgr::kBoxThreeFreeSetting})
        configrows::row<config::common::SvrGameConfig>(id)->Value = "86400";
    configrows::row<config::genius::GeniusLevelUpCostConfig>(90)->Level = 1;  // free level-up
    pve().Clear();
    pve().readTables();
    const auto now = static_cast<int32_t>(h->serverSeconds.load());
    for (auto type : {pto::shop::EquipBoxOpenType_1, pto::shop::EquipBoxOpenType_3})
        pve().m_boxPlans[type].set_lastfreeopentime(now);
    pve().m_levelUpTimes = 5;

    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    engine::Node* point = at("Root/BtnBar_1/Btn_PVE_1/Point");
    ASSERT_NE(point, nullptr);
    h->step();
    EXPECT_FALSE(point->isVisible());

    pve().m_equipCanCompose = true;
    h->step();
    EXPECT_TRUE(point->isVisible());
    pve().m_equipCanCompose = false;
    pve().m_levelUpTimes = 0;
    h->step();
    EXPECT_TRUE(point->isVisible());
    pve().m_levelUpTimes = 5;
    h->serverSeconds += 86401;
    h->step();
    EXPECT_TRUE(point->isVisible());
    h->serverSeconds -= 86401;
}

}  // namespace
}  // namespace lobbytest
