/*
 * Checks the queries that tell where an item can be obtained, the order in which the shops are
 * tried, and which checkpoints count as open. The queries draw on config tables, on the role,
 * market, seven-day and store singletons, and on neighbour interfaces that one fake object
 * answers. The fixture sets the tables before loading them and installs the fake; the tests then
 * fill the sources and ask for items that should and should not be found. Singletons and
 * neighbours are reset after each test because they outlive it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "config/InitConfigData.h"
#include "data/Neighbours.h"
#include "data/activity/SevenDaysInfoManager.h"
#include "data/market/MarketDataManager.h"
#include "data/role/RoleInfoManager.h"
#include "data/shop/CStoreDataInfoMgr.h"
#include "data/sources/CDetectionDataInManager.h"
#include "logic/logic.pb.h"
#include "recharge/recharge.pb.h"
#include "shop/shop.pb.h"
#include "tests/data/StoreFixture.h"
#include "tests/data/StoreTables.h"

namespace {

using storetest::FakeClock;
using storetest::itemRow;
using storetest::kFragment;
using storetest::kHero;
using Sources = CDetectionDataInManager;

// Reached through drop group 60, which combine record 50 points to.
constexpr int kGift = 640110;
constexpr int kBoxItem = 650110;
// Its row in the bag table has 0 where the other rows have 1 or more, and the jewel box query is
// expected not to report it.
constexpr int kZeroBoxItem = 660110;
// Has an item row but stands in no drop table, so it is found only where a test places it.
constexpr int kPlain = 670110;

// An item whose list of drop groups holds one combine record.
std::string itemWithDrops(int id, int combine) {
    std::string row = itemRow(id, 2, 5);
    // Turns the empty list in the standard row into a list of one: for combine 50 the text becomes
    // "x 0 0 0 1 50 0". If itemRow ever stops producing the searched text, find() returns npos and
    // replace() throws, so the mismatch cannot go unnoticed.
    row.replace(row.find("x 0 0 0 0 0"), 11, "x 0 0 0 1 " + std::to_string(combine) + " 0");
    return row;
}

// One object answers for four neighbour stores. By default it reports no award, no slot machine
// and empty item lists; tests set the fields they need.
struct Neighbours : data::AchievementNeighbour, data::LotteryNeighbour, data::TaskNeighbour, data::PetFightingNeighbour {
    int64_t lastAwardId() override { return award; }
    const pto::recharge::SSlotMachineData* slotMachineData() override { return hasSlots ? &slots : nullptr; }
    std::vector<int> petEggPlanItems(int type) override { return eggs[type]; }
    std::vector<int> getAssignTaskRewardItems(int type) override { return tasks[type]; }
    // Only difficulty 2 has progress, up to map 3, stage 1. The Checkpoints test is built around
    // this pair.
    std::pair<int, int> getHurdlesProgress(int difficulty) override {
        return difficulty == 2 ? std::pair<int, int>{3, 1} : std::pair<int, int>{0, 0};
    }
    int64_t award = 0;
    bool hasSlots = false;
    pto::recharge::SSlotMachineData slots;
    std::map<int, std::vector<int>> eggs, tasks;
};

class ItemSources : public storetest::StoreTest {
protected:
    ItemSources() {
        // Rows in ascending ids, as the tables ship them.
        root.table("config.item.BaseItemConfig",
                   itemRow(kFragment, 3, 5) + itemRow(kHero, 5, 16, 6, false, "@ 1 @ 610110 10 0 0") + itemRow(kGift, 2, 5) +
                       itemRow(kBoxItem, 2, 5) + itemRow(kZeroBoxItem, 2, 5) + itemRow(kPlain, 2, 5) +
                       itemWithDrops(700110, 50));
        // Start of the first pay chain: the setting names item 700110, whose drop list leads to
        // combine record 50, then to bag 60, which holds kGift.
        root.table("config.common.SvrGameConfig", storetest::settingRow(2870240, "700110"));
        root.table("config.item.FallingGroupCombineConfig", "50 - 2 @ 60 0 0 x \n51 - 1 @ 61 0 0 \n52 - 1 @ 64 0 0 \n");
        root.table("config.item.ItemFallingBagConfig",
                   "60 4 gift @ 640110 1 1 0 0 \n61 3 box @ 999110 1 1 0 0 \n62 3 box @ 660110 0 1 0 0 \n"
                   "63 3 box @ 610110 5 1 0 0 \n64 3 box @ 650110 5 1 0 0 \n65 3 box x \n");
        // Levels 1 to 5 drop group 51 (whose first item has no row: nothing collected) and 52.
        root.table("config.common.JewelBoxConfig", "80 1 5 2 @ 51 0 @ 52 0 0 0 0 \n81 1 9 1 @ 50 0 0 0 0 \n");
        // The two rows lead to different items, 52 to kBoxItem and 50 to kGift. That is how the
        // test can tell that award 30163 is answered from the row of 40163.
        root.table("config.achieve.AchievementAwardConfig", "30163 0 0 52 - \n40163 0 0 50 - \n");
        EXPECT_TRUE(InitConfigData::init());
        // The neighbours keep a pointer to a member of this fixture, so the destructor has to take
        // it out again before n is gone.
        data::Neighbour<data::AchievementNeighbour>::swap(&n);
        data::Neighbour<data::LotteryNeighbour>::swap(&n);
        data::Neighbour<data::TaskNeighbour>::swap(&n);
        data::Neighbour<data::PetFightingNeighbour>::swap(&n);
        CStoreDataInfoMgr::Instance();  // its handlers
    }
    ~ItemSources() override {
        data::Neighbour<data::AchievementNeighbour>::install(nullptr);
        data::Neighbour<data::LotteryNeighbour>::install(nullptr);
        data::Neighbour<data::TaskNeighbour>::install(nullptr);
        data::Neighbour<data::PetFightingNeighbour>::install(nullptr);
        CStoreDataInfoMgr::destroyInstance();
        MarketDataManager::s_Instance.clear();
        SevenDaysInfoManager::s_pSevenDaysInfoManager.clear();
        RoleInfoManager::s_Instance.m_selfInfo = RoleInfo();
    }
    // Store commodities: (id, item, shown from, shown to), the last on the restricted page.
    void shop(std::vector<std::tuple<int, int, int64_t, int64_t>> suggested, std::vector<int> sold,
              std::vector<std::tuple<int, int, int64_t, int64_t>> restricted = {}) {
        // Sends the store its commodities through the real message. Suggested and restricted
        // entries refer to a commodity by id, so each also gets a main entry with the same id.
        pto::shop::SShopInfo m;
        auto mainInfo = [&](int id, int item) {
            auto* i = m.add_maininfos();
            i->set_uid(id);
            i->add_itemids(item);
            i->set_count(1);
        };
        for (auto [id, item, from, to] : suggested) {
            mainInfo(id, item);
            auto* s = m.add_suggestinfos();
            s->set_shopid(id);
            s->set_sortid(1);
            s->set_startstamp(from);
            s->set_endstamp(to);
        }
        for (auto [id, item, from, to] : restricted) {
            mainInfo(id, item);
            auto* o = m.add_overflowinfos();
            o->set_shopid(id);
            o->set_sortid(1);
            o->set_startstamp(from);
            o->set_endstamp(to);
        }
        // Ids for plain commodities are made from the item: 670110 gives 900 + 110 = 1010, clear
        // of the small ids used for the other pages. Two items with the same last three digits
        // would share an id.
        for (int item : sold) mainInfo(900 + item % 1000, item);
        deliver(m);
    }
    static pto::shop::Goods goods(int item) {
        pto::shop::Goods g;
        g.set_goodsid(item % 1000);
        g.set_goodsitemid(item);
        return g;
    }
    Neighbours n;
};

TEST_F(ItemSources, EachSource) {
    // The shop times are in milliseconds, while the fake clock counts seconds.
    const int64_t now = static_cast<int64_t>(FakeClock::seconds) * 1000;
    struct Case {
        std::string name;
        std::function<void()> setUp;
        std::function<bool(int)> ask;
        std::vector<int> found, notFound;
    };
    auto& market = MarketDataManager::s_Instance;
    // Level 5 fits both jewel box rows, yet kGift from the second is not expected, so the first
    // match is used; level 10 fits neither. On the recommended page a start equal to now does not
    // count yet, and on the restricted page an end equal to now no longer does. Where a hero or
    // its fragment is held, either one is found.
    const std::vector<Case> cases = {
        {"first pay", [] {}, Sources::itemInDataForFirstPay, {kGift}, {kPlain}},
        {"jewel box", [] { RoleInfoManager::s_Instance.m_selfInfo.jewelBoxes[0].obtainSegLevel = 5; },
         Sources::itemInDataForJewelBox, {kBoxItem, kFragment, kHero}, {kZeroBoxItem, kGift}},
        {"jewel box without a row", [] { RoleInfoManager::s_Instance.m_selfInfo.jewelBoxes[0].obtainSegLevel = 10; },
         Sources::itemInDataForJewelBox, {}, {kBoxItem, kGift}},
        {"achievement 30163 looks at 40163", [this] { n.award = 30163; }, Sources::itemInDataForAchievement, {kGift},
         {kBoxItem}},
        {"achievement beyond int32", [this] { n.award = int64_t{1} << 40; }, Sources::itemInDataForAchievement, {},
         {kGift}},
        {"assign task type 2", [this] { n.tasks[2] = {kFragment}; }, [](int i) { return Sources::itemInDataForAssignTask(i, 2); },
         {kHero, kFragment}, {kPlain}},
        {"seven day",
         [] {
             pto::activity::SSevenDayActivityInfo_DayReward day;
             day.add_iteminfos()->set_itemid(kHero);
             SevenDaysInfoManager::s_pSevenDaysInfoManager.m_dayRewards = {day};
         },
         Sources::itemInDataForSevenDay, {kHero, kFragment}, {kPlain}},
        {"recommended page, fragment either way",
         [&] { shop({{1, kFragment, now - 1, now + 1}, {2, kGift, now, now + 9}}, {}); },
         Sources::itemInDataForShopRecomment, {kHero, kFragment}, {kGift}},
        {"restricted page", [&] { shop({}, {}, {{3, kGift, now - 1, now + 1}, {4, kPlain, now - 9, now}}); },
         Sources::itemInDataForShopRestrictions, {kGift}, {kPlain}},
        {"store commodities whatever their times", [&] { shop({{2, kGift, now, now}}, {kPlain}); },
         Sources::itemInDataForShopBuy, {kGift, kPlain}, {kBoxItem}},
        {"slot machine",
         [this] {
             n.hasSlots = true;
             n.slots.add_slotmachineconfig()->add_showitem()->set_itemid(kPlain);
             n.slots.mutable_slotmachineconfig(0)->add_showitem();  // no ItemId
         },
         Sources::itemInDataForShopGambling, {kPlain}, {kGift}},
        {"mushroom shop", [&] { market.m_marketGoods = {goods(kGift)}; }, Sources::itemInDataForShopMushroom, {kGift},
         {kPlain}},
        {"chicken shop", [&] { market.m_chickenCurGoods = {goods(kHero)}; }, Sources::itemInDataForShopChicken,
         {kHero, kFragment}, {kGift}},
        {"gold room", [&] { market.m_goldHouseGoods = {goods(kPlain)}; }, Sources::itemInDataForShopGoldRoom, {kPlain},
         {kGift}},
        {"pet egg of type 4", [this] { n.eggs[4] = {kZeroBoxItem}; }, Sources::itemInDataForJump, {kZeroBoxItem},
         {kBoxItem}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // State is not reset between rows, so what one row sets up stays in place for those after
        // it.
        c.setUp();
        for (int item : c.found) EXPECT_TRUE(c.ask(item)) << item;
        for (int item : c.notFound) EXPECT_FALSE(c.ask(item)) << item;
    }
}

// The result is the number of the first shop that has the item, 0 for none. The chicken shop keeps
// kGift throughout, so the answers 2 and 1 show that both store pages are tried before it.
// Likewise the slot machine, 4, wins over the gold room, 7, which still holds kPlain.
TEST_F(ItemSources, ShopOrder) {
    const int64_t now = static_cast<int64_t>(FakeClock::seconds) * 1000;
    auto& market = MarketDataManager::s_Instance;
    market.m_chickenCurGoods = {goods(kGift)};
    EXPECT_EQ(Sources::itemInDataForShop(kGift), 6);
    shop({}, {}, {{3, kGift, now - 1, now + 1}});
    EXPECT_EQ(Sources::itemInDataForShop(kGift), 2);
    shop({{1, kGift, now - 1, now + 1}}, {});
    EXPECT_EQ(Sources::itemInDataForShop(kGift), 1);
    market.m_goldHouseGoods = {goods(kPlain)};
    EXPECT_EQ(Sources::itemInDataForShop(kPlain), 7);
    n.hasSlots = true;
    n.slots.add_slotmachineconfig()->add_showitem()->set_itemid(kPlain);
    EXPECT_EQ(Sources::itemInDataForShop(kPlain), 4);
    EXPECT_EQ(Sources::itemInDataForShop(kBoxItem), 0);
    EXPECT_FALSE(Sources::itemInDataForJump(kBoxItem));
}

TEST_F(ItemSources, Checkpoints) {
    struct Case {
        int map, stage;
        bool open;
    };
    // With progress at map 3, stage 1, an earlier map is open even at stage 9, stage 1 of map 3 is
    // open, and stage 2 and map 4 are not. Map 0 and stage 0 are refused, the latter even on a map
    // already passed.
    for (const Case& c : std::vector<Case>{{0, 1, false}, {1, 0, false}, {2, 9, true}, {3, 1, true}, {3, 2, false},
                                           {4, 1, false}}) {
        EXPECT_EQ(Sources::checkpointInPVELegitimacy(0, c.map, c.stage, pto::logic::PET_FIGHT_DIFFICULT_2), c.open)
            << c.map << "," << c.stage;
    }
    // The fake reports no progress for the other difficulties, so not even the first stage of the
    // first map is open.
    EXPECT_FALSE(Sources::checkpointInPVELegitimacy(0, 1, 1, pto::logic::PET_FIGHT_DIFFICULT_1));
}

}  // namespace
