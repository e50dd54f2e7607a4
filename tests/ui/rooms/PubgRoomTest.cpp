// The battle-royale team room and its bets on the screen-test bench.

#include <gtest/gtest.h>

#include "config/Role/RewardRecords.h"
#include "data/item/ItemManager.h"
#include "data/market/MarketDataManager.h"
#include "data/recharge/RechargeManager.h"
#include "data/role/RoleInfoManager.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/UserDefault.h"
#include "platform/AntiAddictionMgr.h"
#include "room/room.pb.h"
#include "tests/support/OpenedWindows.h"
#include "tests/ui/rooms/ActivityRoomsFixture.h"
#include "ui/features/teamroom/CreateTeam_PUBG.h"
#include "user/user.pb.h"

namespace {

using namespace activitytest;

// Opens the battle-royale team room and follows a stake from the saved choice to the request and
// on to the confirmed picture, then covers rewards, the long-play lock, tabs, shop, rules and
// seats. A press only sends a request; the row in use, its saved index and the drawn numbers
// change when a confirmation arrives, which the tests fire as an event themselves. The stake rows,
// the coins and the saved index must be in place before a room is made, because it picks its first
// stake from them. Most of this state sits in singletons, so the fixture puts it back after each
// test.
constexpr int kMap = 9001;
constexpr int kBetId = 2066;
constexpr int kCoin = ItemManager::kCoin;
constexpr const char* kBuy = "Root/Wnd/Gamble/BuyMany/";

// Goes through the manager's own message handler, the same way for setting the played time and for
// putting it back to zero.
void online(float seconds) {
    pto::user::SOnlineDuration m;
    m.set_servtime(seconds);
    AntiAddictionMgr::s_Instance.ProcessSOnlineDuration(m);
}

// Plays the server's confirmation without a connection. The event carries a bare pointer to a
// local message, so it has to be handled before FireEvent returns.
void confirm(int itemId, int count) {
    pto::room::SSetBetItem m;
    m.set_betitemid(static_cast<uint32_t>(itemId));
    m.set_betitemnum(static_cast<uint32_t>(count));
    PointEventArgs args;
    args.pointer = &m;
    Singleton<LogicEventSystem>::ms_Singleton->SetBetItem.FireEvent(engine::doors::key(), args, true);
}

class PubgRoomTest : public ActivityTest {
protected:
    void SetUp() override {
        ActivityTest::SetUp();
        registerText(2504, "T2504");
        registerText(2501, "win #1 #2");
        registerText(2506, "win #1 card #2 #3");
        // These become rows 0, 1 and 2. With the 600 coins given next, rows 0 and 1 can be paid
        // and row 2 cannot.
        for (int cost : {100, 500, 1000}) stake(cost);
        coins(600);
    }
    // The saved stake index is not among the things reset here, so a test that depends on the
    // first stake saves its own index before opening a room.
    void TearDown() override {
        ItemManager::s_pItemManager.m_items.clear();
        MarketDataManager::s_Instance.m_chickenCurGoods.clear();
        RechargeManager::s_Instance.m_rechargeData.monthCardEnd = 0;
        RoleInfoManager::s_Instance.m_battleRoyaleRulesSeen = false;
        online(0);
        ActivityTest::TearDown();
    }
    void stake(int cost) {
        auto* r = new config::Role::BattleGroundsBetConfig();
        // Ids rise with each call, so a row's index is the order in which its stake was added: a
        // fourth call makes row 3.
        r->Id = 100 + static_cast<int>(rows_++);
        r->Stake = itemInfo(kCoin, cost);
        registered(r);
    }
    // Replaces the whole entry. Zero leaves an entry with a count of zero, not an empty place.
    static void coins(int n) { ItemManager::s_pItemManager.m_items[kCoin] = std::make_unique<Item>(kCoin, n); }
    static void saved(int index) { engine::UserDefault::getInstance().setIntegerForKey("ChickenBetIndex", index); }
    // The fallback of -9 is no row index, so a key that was never written cannot pass for a saved
    // row.
    static int savedIndex() { return engine::UserDefault::getInstance().getIntegerForKey("ChickenBetIndex", -9); }
    CreateTeam_PUBG* openRoom() { return open<CreateTeam_PUBG>(kMap); }
    // Collects all the stakes sent so far in the test, not just the latest, and checks on the way
    // that each was in coins.
    std::vector<uint32_t> stakesSent() {
        std::vector<uint32_t> out;
        for (const auto& m : sent<pto::room::CSetBetItem>(kBetId)) {
            EXPECT_EQ(m.betitemid(), static_cast<uint32_t>(kCoin));
            out.push_back(m.betitemnum());
        }
        return out;
    }
    // Asks for both states, since a button has to react and also look active. A path that leads to
    // no widget counts as not enabled.
    static bool enabled(engine::Node* root, const std::string& path) {
        auto* w = dynamic_cast<engine::ui::Widget*>(root->getChildByPath(path));
        return w != nullptr && w->isEnabled() && w->isBright();
    }

private:
    size_t rows_ = 0;
};

TEST_F(PubgRoomTest, TheSavedStakeIsHeldToTheTableAndTheCoins) {
    struct Case {
        int saved, coins, index;
    };
    // Row 2 costs 1000, so 600 coins bring it down to row 1 and 1000 coins keep it. An index past
    // the table ends at the highest row that can be paid, and a negative one at row 0. Row 0 is
    // also the floor when not even 100 can be paid.
    for (const Case& c : {Case{2, 600, 1}, Case{2, 1000, 2}, Case{7, 600, 1}, Case{-3, 600, 0}, Case{1, 50, 0}, Case{0, 0, 0}}) {
        saved(c.saved);
        coins(c.coins);
        // The room is never put into the scene, so the RefPtr is what keeps it alive for the
        // check.
        engine::RefPtr<CreateTeam_PUBG> room(CreateTeam_PUBG::create());
        EXPECT_EQ(room->getBetIndex(), c.index) << c.saved << " " << c.coins;
    }
}

TEST_F(PubgRoomTest, TheRoomSendsItsStakeAndDrawsTheConfirmedOne) {
    connect();
    saved(1);
    CreateTeam_PUBG* w = openRoom();
    engine::Node* root = w->getRootNode();
    EXPECT_EQ(stakesSent(), std::vector<uint32_t>{500});
    EXPECT_EQ(textOf(root, std::string(kBuy) + "Num"), "");  // drawn only on the answer

    // The first has the right item but an amount that is in no row, the second a known amount in
    // the wrong item. Both are ignored, which shows that item and amount have to match.
    confirm(kCoin, 777);  // no such row
    confirm(kCoin + 1, 100);
    EXPECT_EQ(w->getBetIndex(), 1);
    EXPECT_EQ(textOf(root, std::string(kBuy) + "Num"), "");

    // Plants a different saved index, so that the 0 read below can only have been written by the
    // confirmation.
    saved(2);
    confirm(kCoin, 100);
    EXPECT_EQ(w->getBetIndex(), 0);
    EXPECT_EQ(savedIndex(), 0);
    EXPECT_EQ(textOf(root, std::string(kBuy) + "Num"), "100");
    EXPECT_EQ(textOf(root, "Root/Wnd/Gamble/Cost/Num"), "100");
    EXPECT_FALSE(enabled(root, std::string(kBuy) + "Btn_L"));
    EXPECT_TRUE(enabled(root, std::string(kBuy) + "Btn_R"));
    // A confirmation is not checked against the bag: row 2 is drawn although 600 coins could not
    // pay it. As the last row it switches the right arrow off.
    confirm(kCoin, 1000);
    EXPECT_TRUE(enabled(root, std::string(kBuy) + "Btn_L"));
    EXPECT_FALSE(enabled(root, std::string(kBuy) + "Btn_R"));
    EXPECT_EQ(savedIndex(), 2);
}

// Requests do not move the row, so each press is judged from the last confirmed one.
TEST_F(PubgRoomTest, ArrowsAndMaxByTheCoins) {
    connect();
    saved(0);
    CreateTeam_PUBG* w = openRoom();
    engine::Node* root = w->getRootNode();
    confirm(kCoin, 100);
    pressAt(root, "Root/TabBar_Main/Tab_2");

    pressAt(root, std::string(kBuy) + "Btn_R");  // 500 with 600 coins
    pressAt(root, std::string(kBuy) + "Btn_Max");  // the highest affordable is row 1
    // The first 100 went out when the room opened. Both presses start from row 0, still the
    // confirmed row, and so both ask for 500.
    EXPECT_EQ(stakesSent(), (std::vector<uint32_t>{100, 500, 500}));
    confirm(kCoin, 500);
    clearTip();
    pressAt(root, std::string(kBuy) + "Btn_R");  // 1000 with 600 coins
    EXPECT_EQ(tipText(), "T10011");
    clearTip();
    pressAt(root, std::string(kBuy) + "Btn_Max");  // already the highest affordable
    EXPECT_EQ(tipText(), "T2504");
    pressAt(root, std::string(kBuy) + "Btn_L");
    // Only the left arrow added a stake. The two presses before it ended in tips and sent nothing.
    EXPECT_EQ(stakesSent(), (std::vector<uint32_t>{100, 500, 500, 100}));

    coins(1000);
    confirm(kCoin, 1000);
    clearTip();
    pressAt(root, std::string(kBuy) + "Btn_Max");
    // On the last row the tip differs from the one for a player held back by coins, and the count
    // of stakes stays at four.
    EXPECT_EQ(tipText(), "T2505");
    EXPECT_EQ(stakesSent().size(), 4u);
}

// The reward is the stake times the percent of the rank, and the month card adds its rate on top
// of that: 1000 at 50 percent is 500, and a rate of 50 adds 250.
TEST_F(PubgRoomTest, RankRewardsWithAndWithoutTheMonthCard) {
    const auto* crystal = item(40010, "Crystal");
    for (auto [rank, pct] : {std::pair{1, 50}, {2, 10}}) {
        auto* r = new config::Role::BattleGroundsRewardConfig();
        r->Id = rank * 10000 + 146;
        r->RewardItem = crystal;
        r->RewardPercent = pct;
        registered(r);
    }
    // Added before the room opens as a fourth row, to get a reward that is not a whole number.
    stake(333);
    coins(5000);
    // The rate is a static shared by all tests, so it is kept here and put back after the last
    // text is drawn.
    const int rate = config::Role::RewardModule::chickenMonthCardRate;
    config::Role::RewardModule::chickenMonthCardRate = 50;
    CreateTeam_PUBG* w = openRoom();
    engine::Node* root = w->getRootNode();
    auto rank = [root](int r) { return textOf(root, "Root/Wnd/Gamble/Rule/Rank_" + std::to_string(r) + "/Tag"); };
    confirm(kCoin, 1000);
    EXPECT_EQ(rank(1), "win 500 Crystal");
    EXPECT_EQ(rank(2), "win 100 Crystal");
    EXPECT_EQ(rank(3), "");  // no reward row: left as it was
    confirm(kCoin, 333);
    EXPECT_EQ(rank(2), "win 33 Crystal");  // 33.3 + 0.5, truncated
    // An end time far in the future makes the card active. The texts change only with the
    // confirmation that follows.
    RechargeManager::s_Instance.m_rechargeData.monthCardEnd = INT64_MAX / 2;
    confirm(kCoin, 1000);
    config::Role::RewardModule::chickenMonthCardRate = rate;
    EXPECT_EQ(rank(1), "win 500 card 250 Crystal");
    EXPECT_EQ(rank(2), "win 100 card 50 Crystal");
}

TEST_F(PubgRoomTest, LongPlayLocksTheStakeButtonsUntilAConfirmationRedrawsTheArrows) {
    // 10800 seconds are three hours, and the lock needs more than that, so one second later it
    // applies.
    online(10800);
    CreateTeam_PUBG* w = openRoom();
    EXPECT_FALSE(w->getBetLocked());  // exactly three hours is not more
    online(10801);
    // The new time alone is not relied on; the reminder event is what makes the open room look
    // again.
    Singleton<LogicEventSystem>::ms_Singleton->OnlineReminder.FireEvent(engine::doors::key(), LogicEventArgs(), true);
    EXPECT_TRUE(w->getBetLocked());
    engine::Node* root = w->getRootNode();
    for (const char* b : {"Btn_L", "Btn_R", "Btn_Max"}) EXPECT_FALSE(enabled(root, std::string(kBuy) + b)) << b;
    // Row 1 has a neighbour on both sides, so the redraw turns on both arrows. It does not touch
    // the Max button or the lock flag.
    confirm(kCoin, 500);
    EXPECT_TRUE(enabled(root, std::string(kBuy) + "Btn_L"));
    EXPECT_TRUE(enabled(root, std::string(kBuy) + "Btn_R"));
    EXPECT_FALSE(enabled(root, std::string(kBuy) + "Btn_Max"));
    EXPECT_TRUE(w->getBetLocked());
}

TEST_F(PubgRoomTest, TabsShowTheTeamOrTheBet) {
    CreateTeam_PUBG* w = openRoom();
    engine::Node* root = w->getRootNode();
    // These parts are checked one by one because going back to tab 1 hides them and not the box
    // around them.
    const std::vector<std::string> bet = {"_Title", "Rule", "BuyMany", "Tag_Vip"};
    EXPECT_EQ(w->getMainTab(), 1);
    // The chosen tab is the one drawn dark, since it is the other one that can be pressed.
    EXPECT_FALSE(bright(root, "Root/TabBar_Main/Tab_1"));
    EXPECT_TRUE(bright(root, "Root/TabBar_Main/Tab_2"));
    EXPECT_TRUE(shown(root, "Root/Friend"));
    EXPECT_FALSE(shown(root, "Root/Wnd/Gamble"));  // as laid out

    pressAt(root, "Root/TabBar_Main/Tab_2");
    EXPECT_EQ(w->getMainTab(), 2);
    EXPECT_FALSE(shown(root, "Root/Friend"));
    EXPECT_TRUE(shown(root, "Root/Wnd/Gamble"));
    for (const auto& n : bet) EXPECT_TRUE(shown(root, "Root/Wnd/Gamble/" + n)) << n;
    EXPECT_TRUE(bright(root, "Root/TabBar_Main/Tab_1"));
    EXPECT_FALSE(bright(root, "Root/TabBar_Main/Tab_2"));

    pressAt(root, "Root/TabBar_Main/Tab_1");
    EXPECT_TRUE(shown(root, "Root/Friend"));
    EXPECT_TRUE(shown(root, "Root/Wnd/Gamble"));  // tab 1 leaves the box itself alone
    for (const auto& n : bet) EXPECT_FALSE(shown(root, "Root/Wnd/Gamble/" + n)) << n;
}

TEST_F(PubgRoomTest, ShopStripShopWindowAndStore) {
    for (int id : {50010, 50020}) {
        pto::shop::Goods g;
        g.set_goodsitemid(id);
        MarketDataManager::s_Instance.m_chickenCurGoods.push_back(g);
    }
    CreateTeam_PUBG* w = openRoom();
    engine::Node* root = w->getRootNode();
    // The strip shows one slot for each of the goods and hides the rest of its four slots.
    EXPECT_TRUE(shown(root, "Root/Wnd/Shop/Item_1"));
    EXPECT_TRUE(shown(root, "Root/Wnd/Shop/Item_2"));
    EXPECT_FALSE(shown(root, "Root/Wnd/Shop/Item_3"));
    EXPECT_FALSE(shown(root, "Root/Wnd/Shop/Item_4"));

    // A store page's chicken shop arriving redraws the strip and is no request to open the
    // room's own shop.
    pto::shop::Goods third;
    // The same item as the first goods, which still takes a slot of its own.
    third.set_goodsitemid(50010);
    MarketDataManager::s_Instance.m_chickenCurGoods.push_back(third);
    ShopOpenArgs answer;
    answer.value = 1;
    Singleton<LogicEventSystem>::ms_Singleton->StoreOpen.FireEvent(engine::doors::key(), answer, true);
    EXPECT_TRUE(shown(root, "Root/Wnd/Shop/Item_3"));
    EXPECT_EQ(w->getChildByName("MarketHUD"), nullptr);
    auto shopOpen = [](int kind) {
        ShopOpenArgs a;
        a.value = kind;
        Singleton<LogicEventSystem>::ms_Singleton->ShopOpenRequest.FireEvent(engine::doors::key(), a, true);
    };
    shopOpen(0);  // the lobby's kind
    EXPECT_EQ(w->getChildByName("MarketHUD"), nullptr);
    // Asked twice, the room passes on both requests, as the recorded calls show, but ends up with
    // a single market window.
    shopOpen(1);
    shopOpen(1);
    EXPECT_EQ(activity.markets, 1);
    EXPECT_NE(w->getChildByName("MarketHUD"), nullptr);
    // The button goes to the store and does not open another market.
    pressAt(root, "Root/Wnd/Btn_Shop");
    EXPECT_EQ(activity.calls, (std::vector<std::string>{"coinBar 621", "market 1", "market 1", "store 4 1 -1 1"}));
}

TEST_F(PubgRoomTest, RulesStopTheTwinkleForEveryLaterRoom) {
    CreateTeam_PUBG* w = openRoom();
    engine::Node* root = w->getRootNode();
    EXPECT_TRUE(shown(root, "Root/Btn_Rule/Effect"));
    // Visible is not enough for a twinkle, so the effect must also have an action running.
    EXPECT_NE(root->getChildByPath("Root/Btn_Rule/Effect")->getNumberOfRunningActions(), 0u);
    pressAt(root, "Root/Btn_Rule");
    pressAt(root, "Root/Btn_Rule");
    EXPECT_EQ(windows.rules, (std::vector<int>{201, 201}));
    int views = 0;
    for (engine::Node* c : w->getChildren()) views += c->getName() == "CommonRulerTipsView";
    EXPECT_EQ(views, 1);
    EXPECT_FALSE(shown(root, "Root/Btn_Rule/Effect"));
    tresk::testsupport::closeAsPress(w);
    // The first room is closed, so the fact that the rules were read has to be kept outside the
    // window.
    EXPECT_FALSE(shown(openRoom()->getRootNode(), "Root/Btn_Rule/Effect"));
}

TEST_F(PubgRoomTest, TheThirdSeatIsClosedAndTheBackKeyLeaves) {
    connect();
    CreateTeam_PUBG* w = openRoom();
    engine::Node* root = w->getRootNode();
    for (const char* part : {"Player/Flag", "Player/Name", "Player/Rank", "Player/Equip", "Captain", "Btn_Hot", "BadNet",
                             "BtnBar", "Btn_Prepare"})
        EXPECT_FALSE(shown(root, std::string("Root/Wnd/Party/Cell_3/") + part)) << part;
    // The member cards draw the state parts (network, bar, ready) by who sits in the seat; an open
    // seat keeps its player parts.
    for (const char* part : {"Player/Flag", "Player/Name", "Player/Rank", "Player/Equip", "Captain", "Btn_Hot"})
        EXPECT_TRUE(shown(root, std::string("Root/Wnd/Party/Cell_2/") + part)) << part;
    // The room sends its quit and closes at once, without waiting for an answer.
    backKey();
    EXPECT_EQ(sent<pto::room::CQuitGroup>(2028).size(), 1u);
    EXPECT_EQ(scene->getChildByName("CreateTeam"), nullptr);
}

TEST_F(PubgRoomTest, RefusedStakeRequestsShowTheTipAndChangeNothing) {
    saved(0);
    CreateTeam_PUBG* w = openRoom();  // not connected: the first stake is refused too
    EXPECT_EQ(tipText(), "T3004");
    // Settles the room on row 0, from where the right arrow asks for 500. With 600 coins that can
    // be paid, so the refusal below comes from the missing connection and not from the coins.
    confirm(kCoin, 100);
    clearTip();
    pressAt(w->getRootNode(), "Root/TabBar_Main/Tab_2");
    pressAt(w->getRootNode(), std::string(kBuy) + "Btn_R");
    EXPECT_EQ(tipText(), "T3004");
    EXPECT_EQ(w->getBetIndex(), 0);
    EXPECT_EQ(savedIndex(), 0);
}

}  // namespace
