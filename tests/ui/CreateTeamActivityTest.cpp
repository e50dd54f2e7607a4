// The activity mode's betting team room.

#include <gtest/gtest.h>
#include <sys/time.h>

#include "config/Role/RewardRecords.h"
#include "config/activity/ActivityRecords.h"
#include "config/item/ItemRecords.h"
#include "config/task/TaskRecords.h"
#include "data/clock/CTimeMgr.h"
#include "data/item/ItemManager.h"
#include "data/recharge/RechargeManager.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/UserDefault.h"
#include "events/LogicEventSystem.h"
#include "room/room.pb.h"
#include "testkit/AppWays.h"
#include "tests/support/OpenedWindows.h"
#include "tests/ui/MatchFlowFixture.h"
#include "ui/features/matchflow/MatchingView.h"
#include "ui/features/teamroom/CreateTeamActivity.h"
#include "ui/neighbours/ActivityTaskCalls.h"

namespace {

using namespace matchflowtest;
using Room = CreateTeamActivity;

// Every bet step in these tests uses this one item id, so kCoin + 1 serves as an item that no step
// matches.
constexpr int kCoin = 77;
// The fake device time in milliseconds. It is a whole number of seconds (1,000,000 s) and stays
// put during a test, so stamps computed from g_ms / 1000 lose nothing and countdown texts can be
// compared exactly.
int64_t g_ms = 1'000'000'000;
// Splits the milliseconds into the two fields of timeval: 1500 ms would give 1 s and 500,000 us.
// Returning 0 reports success, as gettimeofday does.
int fakeClock(struct timeval* tv, void*) {
    tv->tv_sec = g_ms / 1000;
    tv->tv_usec = static_cast<suseconds_t>((g_ms % 1000) * 1000);
    return 0;
}

// Answers the room's task calls from fields that a test can change while the room is open. The
// next call sees the new value, which the countdown and refusal checks depend on.
struct FakeTasks : ui::neighbours::ActivityTaskCalls {
    std::vector<ui::neighbours::AssignTask> weekly;
    std::vector<int> claimed;
    int64_t stamp = 0;
    // Type 4 alone gets the weekly list. A room that asked for another type would get an empty
    // list and fail the reward checks.
    std::vector<ui::neighbours::AssignTask> assignTasksByType(int type) override {
        return type == 4 ? weekly : std::vector<ui::neighbours::AssignTask>{};
    }
    bool refuse = false;  // the connection is closed
    // A refused claim leaves no entry in claimed, so the list holds just the claims that went out.
    bool sendGetTaskPrize(int id) override {
        if (refuse) return false;
        claimed.push_back(id);
        return true;
    }
    // An absolute time in seconds, on the same scale as fakeClock; the time left is this stamp
    // minus the current second.
    int64_t weeklyRefreshStamp() override { return stamp; }
};

// The config records are members and mode points at them, so a test can edit coin, bet, reward or
// mode after SetUp and the next room it opens reads the change. Stake, items and month card live
// in process-wide stores, which SetUp or TearDown resets.
class ActivityRoomTest : public MatchFlowTest {
protected:
    void SetUp() override {
        MatchFlowTest::SetUp();
        for (int id : {2504, 2505}) registerText(id, "T" + std::to_string(id));
        // The placeholders put the arguments into the asserted text, so a check covers both values
        // and their order: 2501 takes the payout and the coin name, 2506 takes the payout, the
        // extra and the name.
        registerText(2501, "won #1 #2");
        registerText(2506, "won #1 extra #2 #3");
        registerText(2507, "bet #1");
        registerText(2508, "rules #1");
        registerText(2604, "reset #1");
        coin.Id = kCoin;
        coin.Name = "Chips";
        coin.Description = "chips to bet";
        mode.ScoreItem = &coin;
        mode.TeamSize = 3;
        mode.Bet = &bet;
        mode.BetReward = &reward;
        services.mode = &mode;
        // The default ladder; a test that needs other steps replaces it before calling open().
        ladder({10, 20, 30});
        Neighbour<ui::neighbours::ActivityTaskCalls>::swap(&taskStore);
        // The earlier clock is kept so that TearDown can put it back for the tests that follow.
        previousClock = CTimeMgr::setDeviceClock(&fakeClock);
        // The remembered step outlives a test, so it starts from 0 here. Tests that need another
        // step write the key before opening the room, which reads it on the way in.
        engine::UserDefault::getInstance().setIntegerForKey(Room::kBetIndexKey, 0);
        // Records the amount of each stake request and ignores other messages. The partial forms
        // of serialize and parse skip the check for required fields, so an incomplete message is
        // still recorded.
        data::LogicLink::setSendSink([this](int id, const google::protobuf::MessageLite& m) {
            if (id == data::LogicLink::idOf<pto::room::CSetBetItem>()) {
                pto::room::CSetBetItem b;
                b.ParsePartialFromString(m.SerializePartialAsString());
                bets.push_back(static_cast<int>(b.betitemnum()));
            }
        });
    }
    void TearDown() override {
        // The sink captured this, and the clock, task and item hooks would also reach into the
        // next test, so they are taken out before the fixture goes away.
        data::LogicLink::setSendSink(nullptr);
        CTimeMgr::setDeviceClock(previousClock);
        Neighbour<ui::neighbours::ActivityTaskCalls>::install(nullptr);
        ItemManager::s_pItemManager.m_items.clear();
        RechargeManager::s_Instance.m_rechargeData.monthCardEnd = 0;
        MatchFlowTest::TearDown();
    }
    // -1: a step the bet table leaves empty.
    void ladder(const std::vector<int>& amounts) {
        // Rebuilds the whole ladder; position in the vector is the bet index. A negative amount
        // becomes a null entry, which keeps its index but has no item or count.
        bet.BetItems.clear();
        for (int a : amounts) {
            if (a < 0) {
                bet.BetItems.push_back(nullptr);
                continue;
            }
            auto e = std::make_unique<config::item::ItemInfo>();
            // The entry only points at the fixture's coin, so every filled step shares one item
            // and differs in Count alone.
            e->Item = &coin;
            e->Count = a;
            bet.BetItems.push_back(std::move(e));
        }
    }
    void rates(std::initializer_list<int> percents) {
        // The nth percentage belongs to rank n, so the number of values also decides how many rank
        // rows the room has to show.
        reward.RankRewards.clear();
        for (int p : percents) {
            auto r = std::make_unique<config::activity::ActivityBetRewardConfig::BetRewardConfig>();
            r->RatePercent = p;
            reward.RankRewards.push_back(std::move(r));
        }
    }
    static void own(int n) {
        // Replaces the entry instead of adding to it: own(25) followed by own(30) leaves 30 coins.
        // With 0 the item is present with a count of nothing.
        ItemManager::s_pItemManager.m_items[kCoin] = std::make_unique<Item>(kCoin, n);
    }
    // Opens the activity room but looks for it under the window name from the base class. A failed
    // open is only an EXPECT, so the caller still gets the null pointer.
    Room* open() {
        pto::room::SGroupOpen m;
        m.set_groupid(42);
        m.mutable_mapinfo()->mutable_systemmapinfo()->set_mapid(8001);
        Room* room = tresk::testsupport::openedRoomOnScene(scene, "CreateTeamActivity", CreateTeamBase::kWindowName, 100, [&] {
            Room* w = Room::create();
            if (w != nullptr) w->initLayer(&m, Room::kLayout);
            return w;
        });
        EXPECT_NE(room, nullptr);
        return room;
    }
    // Plays the server's answer to a stake request. The event carries a bare pointer to the
    // message on this stack, so it works only because the handlers finish before FireEvent
    // returns.
    static void confirm(int item, int amount) {
        pto::room::SSetBetItem m;
        m.set_betitemid(static_cast<uint32_t>(item));
        m.set_betitemnum(static_cast<uint32_t>(amount));
        PointEventArgs a;
        a.pointer = &m;
        Singleton<LogicEventSystem>::ms_Singleton->SetBetItem.FireEvent(engine::doors::key(), a, true);
    }
    static void press(Room* w, const char* path) { pressAt(w->getRootNode(), path); }

    config::item::BaseItemConfig coin;
    config::activity::ActivityBetConfig bet;
    config::activity::ActivityBetRewardConfig reward;
    config::activity::ActivityGameOpenConfig mode;
    FakeTasks taskStore;
    // The amounts asked for, oldest first. Opening a room adds one for the restored stake, so
    // tests clear this before they press anything.
    std::vector<int> bets;
    CTimeMgr::DeviceClock previousClock = nullptr;
};

TEST_F(ActivityRoomTest, TheRememberedStakeStepsDownToWhatThePlayerCanPay) {
    struct Case {
        int remembered, owned;
        std::vector<int> amounts;
        int index;
    };
    // An index past the end goes to the last step without a check. Otherwise the index falls while
    // the step is empty or costs more than is owned, and stops at 0 whatever that costs. With 25
    // coins and index 2, 30 is too much and 20 fits, giving index 1.
    const Case cases[] = {
        {5, 0, {10, 20, 30}, 2},   // beyond the ladder: the last, untested
        {2, 15, {10, 20, 30}, 0},  // nothing above 0 affordable; 0 itself is never tested
        {2, 25, {10, 20, 30}, 1},
        {0, 0, {10, 20, 30}, 0},
        {3, 0, {}, 0},  // an empty ladder
        // -1: a step the bet table leaves empty, passed over as one the player cannot pay
        {2, 25, {10, -1, 30}, 0},
        {1, 99, {10, -1}, 0},
    };
    for (const Case& c : cases) {
        engine::UserDefault::getInstance().setIntegerForKey(Room::kBetIndexKey, c.remembered);
        own(c.owned);
        ladder(c.amounts);
        // Cleared before open(), because the request for the restored stake goes out while the
        // room is opening.
        bets.clear();
        Room* w = open();
        EXPECT_EQ(w->getBetIndex(), c.index) << c.remembered << "/" << c.owned;
        // The restored stake is sent for confirmation (none for an empty ladder).
        EXPECT_EQ(bets, c.amounts.empty() ? std::vector<int>{} : std::vector<int>{c.amounts[static_cast<size_t>(c.index)]});
        // All rooms here share one window name, so each is closed before the next case opens its
        // own.
        tresk::testsupport::closeAsPress(w);
    }
}

TEST_F(ActivityRoomTest, ArrowsAndTheHighestStakeOnlyAskAndTheConfirmationMoves) {
    own(25);
    Room* w = open();
    engine::Node* root = w->getRootNode();
    // At index 0 there is nothing lower, so the left arrow is dim while the right one stays
    // bright.
    EXPECT_FALSE(root->getChildByPathAs<engine::ui::Widget>("Root/Wnd/Gamble/BuyMany/Btn_L")->isBright());
    EXPECT_TRUE(root->getChildByPathAs<engine::ui::Widget>("Root/Wnd/Gamble/BuyMany/Btn_R")->isBright());
    bets.clear();
    press(w, "Root/Wnd/Gamble/BuyMany/Btn_R");
    EXPECT_EQ(bets, std::vector<int>{20});
    EXPECT_EQ(w->getBetIndex(), 0);  // until the server confirms
    confirm(kCoin, 99);                  // matches no entry
    // A confirmation moves the index only if item and amount both match a step; 20 of another item
    // is not the step of 20 coins.
    confirm(kCoin + 1, 20);              // another item
    EXPECT_EQ(w->getBetIndex(), 0);
    confirm(kCoin, 20);
    EXPECT_EQ(w->getBetIndex(), 1);
    EXPECT_EQ(textOf(root, "Root/Wnd/Gamble/BuyMany/Num"), "20");
    EXPECT_EQ(textOf(root, "Root/Wnd/Gamble/Cost/Num"), "20");
    // SetUp stored 0, so reading 1 shows that the confirmation also wrote the remembered step.
    EXPECT_EQ(engine::UserDefault::getInstance().getIntegerForKey(Room::kBetIndexKey, -1), 1);

    bets.clear();
    // Unaffordable steps give a tip and send nothing. The later check that bets holds just 30
    // covers this press and the next one too.
    press(w, "Root/Wnd/Gamble/BuyMany/Btn_R");  // 30 > 25
    EXPECT_EQ(tipText(), "T2504");
    clearTip();
    press(w, "Root/Wnd/Gamble/BuyMany/Btn_Max");  // the highest affordable is the current one
    EXPECT_EQ(tipText(), "T2504");
    own(30);
    press(w, "Root/Wnd/Gamble/BuyMany/Btn_Max");
    EXPECT_EQ(bets, std::vector<int>{30});
    confirm(kCoin, 30);
    clearTip();
    // With index 2 already the top of the ladder the tip is T2505, not the T2504 shown when money
    // is what stops the player.
    press(w, "Root/Wnd/Gamble/BuyMany/Btn_Max");
    EXPECT_EQ(tipText(), "T2505");
    // This request for 20 is never confirmed, so the index is still 2 when the refused press is
    // checked below.
    press(w, "Root/Wnd/Gamble/BuyMany/Btn_L");
    EXPECT_EQ(bets, (std::vector<int>{30, 20}));

    data::LogicLink::setSendSink(nullptr);  // refused: the tip, the stake unchanged
    clearTip();
    press(w, "Root/Wnd/Gamble/BuyMany/Btn_L");
    EXPECT_EQ(tipText(), "T3004");
    EXPECT_EQ(w->getBetIndex(), 2);
}

// A step the bet table leaves empty is never asked for: the arrow down passes over it and the
// highest stake weighs each step against its own item.
TEST_F(ActivityRoomTest, EmptyStepsAreNeverStaked) {
    struct Case {
        const char* what;
        std::vector<int> amounts;  // -1: an empty step
        int start;
        const char* button;
        std::vector<int> asked;
    };
    // Max on 10, 20, empty asks for 20, the highest filled step. Left from index 2 on 10, empty,
    // 30 asks for 10. With only an empty step below, Left asks for nothing.
    const Case cases[] = {
        {"the highest below an empty last step", {10, 20, -1}, 0, "Btn_Max", {20}},
        {"down past an empty step", {10, -1, 30}, 2, "Btn_L", {10}},
        {"down onto an empty first step", {-1, 20}, 1, "Btn_L", {}},
        {"a ladder without gaps", {10, 20, 30}, 2, "Btn_L", {20}},
    };
    // Owning 99 covers every amount in the table, so the gaps alone decide what is asked.
    own(99);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::UserDefault::getInstance().setIntegerForKey(Room::kBetIndexKey, c.start);
        ladder(c.amounts);
        Room* w = open();
        // Fatal, since the expected requests count from c.start; a room that opened on another
        // step would make them meaningless.
        ASSERT_EQ(w->getBetIndex(), c.start);
        bets.clear();
        press(w, (std::string("Root/Wnd/Gamble/BuyMany/") + c.button).c_str());
        EXPECT_EQ(bets, c.asked);
        tresk::testsupport::closeAsPress(w);
    }
}

// With a single step the current stake is lowest and highest at once, so Max neither sends nor
// shows a tip, even with plenty of coins.
TEST_F(ActivityRoomTest, OneEntryLadderDoesNothing) {
    ladder({10});
    own(100);
    Room* w = open();
    bets.clear();
    press(w, "Root/Wnd/Gamble/BuyMany/Btn_Max");
    EXPECT_TRUE(bets.empty());
    EXPECT_EQ(tipText(), "");
    for (const char* b : {"Root/Wnd/Gamble/BuyMany/Btn_L", "Root/Wnd/Gamble/BuyMany/Btn_R"})
        EXPECT_FALSE(w->getRootNode()->getChildByPathAs<engine::ui::Widget>(b)->isBright()) << b;
}

TEST_F(ActivityRoomTest, PayoutsPerRankInSinglePrecisionWithAndWithoutMonthCard) {
    // No coins are owned, but step 0 is never tested for cost, so the stake is 100. The payouts
    // are then 100 * 150% = 150 and 100 * 20% = 20.
    ladder({100, 30});
    rates({150, 20});
    Room* w = open();
    engine::Node* root = w->getRootNode();
    EXPECT_EQ(textOf(root, "Root/Wnd/Gamble/Rule/Rank_1/Tag"), "won 150 Chips");
    EXPECT_EQ(textOf(root, "Root/Wnd/Gamble/Rule/Rank_2/Tag"), "won 20 Chips");
    // Two rates were given, so the third rank's row has to be hidden.
    EXPECT_FALSE(shown(root, "Root/Wnd/Gamble/Rule/Rank_3"));
    EXPECT_EQ(textOf(root, "Root/Wnd/Gamble/_Title/Tag"), "bet Chips");
    EXPECT_EQ(textOf(root, "Root/Wnd/Gamble/Rule/_Title"), "rules Chips");

    // The rate is a static shared by the whole process. It is saved, changed for one redraw and
    // restored before the checks, which read text already written. The extra is 20% of the 150
    // payout, so 30.
    const auto rate = config::Role::RewardModule::chickenMonthCardRate;
    config::Role::RewardModule::chickenMonthCardRate = 20;
    // An end time this far ahead keeps the month card running under the fake clock; TearDown sets
    // it back to 0.
    RechargeManager::s_Instance.m_rechargeData.monthCardEnd = INT64_MAX / 2;
    w->showBetReward();
    config::Role::RewardModule::chickenMonthCardRate = rate;
    EXPECT_EQ(textOf(root, "Root/Wnd/Gamble/Rule/Rank_1/Tag"), "won 150 extra 30 Chips");
}

// A large bet at a high table rate passes an int: the payouts are held at the int range.
TEST_F(ActivityRoomTest, PayoutsPastTheIntRangeAreHeldAtIt) {
    ladder({2000000000});
    // On a stake of 2,000,000,000 these rates give 4,000,000,000, 2,000,000,000 and
    // -4,000,000,000. The first and last leave the int range and are held at its ends; the middle
    // one fits and must come out unchanged.
    rates({200, 100, -200});
    Room* w = open();
    engine::Node* root = w->getRootNode();
    EXPECT_EQ(textOf(root, "Root/Wnd/Gamble/Rule/Rank_1/Tag"), "won 2147483647 Chips");
    EXPECT_EQ(textOf(root, "Root/Wnd/Gamble/Rule/Rank_2/Tag"), "won 2000000000 Chips");
    EXPECT_EQ(textOf(root, "Root/Wnd/Gamble/Rule/Rank_3/Tag"), "won -2147483648 Chips");

    const auto rate = config::Role::RewardModule::chickenMonthCardRate;
    // The extra has its own limit: 200% of rank 2's 2,000,000,000 is 4,000,000,000 and is held,
    // while the payout beside it stays as it was.
    config::Role::RewardModule::chickenMonthCardRate = 200;
    RechargeManager::s_Instance.m_rechargeData.monthCardEnd = INT64_MAX / 2;
    w->showBetReward();
    config::Role::RewardModule::chickenMonthCardRate = rate;
    EXPECT_EQ(textOf(root, "Root/Wnd/Gamble/Rule/Rank_1/Tag"), "won 2147483647 extra 2147483647 Chips");
    EXPECT_EQ(textOf(root, "Root/Wnd/Gamble/Rule/Rank_2/Tag"), "won 2000000000 extra 2147483647 Chips");
}

TEST_F(ActivityRoomTest, TeamSizeBlocksSeatsAndTheTabsSwapPages) {
    mode.TeamSize = 2;
    Room* w = open();
    engine::Node* root = w->getRootNode();
    // With a team of two, card 2 shows all its parts and card 3 hides each of them; the third seat
    // is blocked, not merely vacant.
    for (const char* part : {"Player/Name", "Player/Flag", "Btn_Hot", "Btn_Prepare", "BtnBar"}) {
        EXPECT_TRUE(shown(root->getChildByPath(CreateTeamBase::cardPath(2)), part)) << part;
        EXPECT_FALSE(shown(root->getChildByPath(CreateTeamBase::cardPath(3)), part)) << part;
    }
    EXPECT_EQ(w->getMainTab(), 2);
    EXPECT_TRUE(shown(root, "Root/Wnd/Gamble"));
    EXPECT_FALSE(shown(root, "Root/Friend"));
    press(w, "Root/TabBar_Main/Tab_1");
    EXPECT_TRUE(shown(root, "Root/Friend"));
    EXPECT_FALSE(shown(root, "Root/Wnd/Gamble/Rule"));
    EXPECT_TRUE(shown(root, "Root/Wnd/Gamble"));  // the page node keeps its state
    press(w, "Root/TabBar_Main/Tab_2");
    EXPECT_TRUE(shown(root, "Root/Wnd/Gamble/Rule"));
    EXPECT_FALSE(shown(root, "Root/Friend"));
}

TEST_F(ActivityRoomTest, WeeklyTasksTipClaimAndCountdown) {
    // 503 is listed as a reward below but gets neither a record here nor a weekly entry, so the
    // room also has to open with an id it finds nowhere.
    for (int id : {501, 502}) {
        auto* r = new config::task::WeeklyTaskConfig;
        r->Id = id;
        zeph::xconf::TableConfigs::registerConf(config::task::WeeklyTaskConfig::runtime_typeid(), r);
    }
    mode.RewardTaskIds = {501, 502, 503};
    taskStore.weekly = {{501, 1, 2, 5, {{9, 3}}}, {502, 2, 4, 10, {}}};
    // 49 h 3 min 7 s before the reset.
    taskStore.stamp = g_ms / 1000 + 49 * 3600 + 3 * 60 + 7;
    Room* w = open();
    engine::Node* root = w->getRootNode();
    EXPECT_TRUE(shown(root, "Root/Wnd/Quest/Particle_2"));
    EXPECT_FALSE(shown(root, "Root/Wnd/Quest/Particle_1"));
    // The reward node carries its task id as its tag, which ties a press on the node to the id
    // that is claimed.
    EXPECT_EQ(root->getChildByPath("Root/Wnd/Quest/Reward_1")->getTag(), 501);

    press(w, "Root/Wnd/Quest/Reward_1");
    EXPECT_TRUE(shown(root, "Root/Wnd/Quest/ItemTips"));
    press(w, "Root/Wnd/Quest/Reward_1");  // a second tap closes it
    EXPECT_FALSE(shown(root, "Root/Wnd/Quest/ItemTips"));
    press(w, "Root/Wnd/Quest/Reward_2");  // claimable: claimed, no tip
    EXPECT_EQ(taskStore.claimed, std::vector<int>{502});
    EXPECT_FALSE(shown(root, "Root/Wnd/Quest/ItemTips"));
    EXPECT_EQ(tipText(), "");
    // With the connection closed the claim says it was not sent.
    taskStore.refuse = true;
    press(w, "Root/Wnd/Quest/Reward_2");
    EXPECT_EQ(taskStore.claimed, std::vector<int>{502});
    EXPECT_EQ(tipText(), "T3004");
    taskStore.refuse = false;

    // A step lets the open room redraw its countdown while the fake time stands still. Hours are
    // not turned into days: 49 h 3 min 7 s reads 49:03:07.
    h->step();
    EXPECT_EQ(textOf(root, "Root/Wnd/Quest/Tips_1"), "reset 49:03:07");
    // A stamp 30 seconds in the past must show zero, not a negative time.
    taskStore.stamp = g_ms / 1000 - 30;  // passed
    h->step();
    EXPECT_EQ(textOf(root, "Root/Wnd/Quest/Tips_1"), "reset 00:00:00");
}

TEST_F(ActivityRoomTest, MatchingCodesAndTheMatchingReturn) {
    Room* w = open();
    auto code = [](int c, int64_t value) {
        pto::room::SErrorCode m;
        m.set_errorcode(static_cast<pto::room::EERRORCODE>(c));
        m.set_value(value);
        PointEventArgs a;
        a.pointer = &m;
        Singleton<LogicEventSystem>::ms_Singleton->TeamErrorCode.FireEvent(engine::doors::key(), a, true);
    };
    code(0, 45);
    code(0, 45);
    int views = 0;
    // Counted over all children, because a lookup by name would find one view and miss a duplicate
    // from the second code.
    for (engine::Node* c : w->getChildren()) views += c->getName() == Room::kMatchingName;
    EXPECT_EQ(views, 1);
    IntArgs back;
    back.value = 12;
    Singleton<LogicEventSystem>::ms_Singleton->MatchingCancel.FireEvent(back, true);
    // The cancel hides the room but leaves it in the scene under its window name, so the same
    // object can still be found.
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(scene->getChildByName(CreateTeamBase::kWindowName), w);
}

}  // namespace
