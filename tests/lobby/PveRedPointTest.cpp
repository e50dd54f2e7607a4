// The lobby's PvE button shows its red point from the PvE store every frame: a free box draw
// due, a talent level-up affordable, or equipment to compose.
#include <memory>
#include <vector>

#include "config/TableRows.h"
#include "config/common/CommonRecords.h"
#include "config/genius/GeniusRecords.h"
#include "config/item/ItemRecords.h"
#include "data/DataStores.h"
#include "data/item/Item.h"
#include "data/item/ItemManager.h"
#include "data/pve/CPveStageDataMgr.h"
#include "tests/lobby/LobbyFixture.h"

namespace lobbytest {
namespace {

class PveRedPointTest : public LobbyTest {
protected:
    void TearDown() override {
        pve().Deinit();
        pve().Clear();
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
    pve().Init();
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

// Start-up runs after every table load: the store must read the tables of the latest one.
class PveReloadTest : public PveRedPointTest {
protected:
    void TearDown() override {
        ItemManager::s_pItemManager.m_items.clear();
        data::DataStores::deInit();
        data::DataStores::clearData();
        PveRedPointTest::TearDown();
    }
};

TEST_F(PveReloadTest, TheStartUpAfterATableReloadReadsTheNewRowsForTheLobbysFrames) {
    // The first load: the first talent level-up is free.
    configrows::row<config::genius::GeniusLevelUpCostConfig>(90)->Level = 1;
    data::DataStores::deInit();
    data::DataStores::init();
    EXPECT_TRUE(pve().talentCanUp());

    // The process releases its tables and loads others, as a language switch does: the first
    // level-up now costs three cubes, and the world has other stages.
    zeph::xconf::TableConfigs::releaseAllForTesting();
    constexpr int kCube = 330110;
    auto* cost = configrows::row<config::genius::GeniusLevelUpCostConfig>(91);
    cost->Level = 1;
    auto cubes = std::make_unique<config::item::ItemInfo>();
    cubes->Item = configrows::row<config::item::BaseItemConfig>(kCube);
    cubes->Count = 3;
    cost->Costs.push_back(std::move(cubes));
    configrows::row<config::common::SvrGameConfig>(CPveStageDataMgr::kStageGroupsSetting)->Value = "6001|6002";
    data::DataStores::init();
    EXPECT_EQ(pve().m_stageGroups, (std::vector<std::vector<int>>{{6001, 6002}}));

    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    engine::Node* point = at("Root/BtnBar_1/Btn_PVE_1/Point");
    ASSERT_NE(point, nullptr);
    h->step();
    EXPECT_FALSE(point->isVisible());  // the new cost, not the freed free row
    ItemManager::s_pItemManager.m_items[kCube] = std::make_unique<Item>(kCube, 3);
    h->step();
    EXPECT_TRUE(point->isVisible());
}

}  // namespace
}  // namespace lobbytest
