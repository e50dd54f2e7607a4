// The lobby's red points: one table over the rules, the anniversary bar's places and the
// more-modes bar.

#include <functional>

#include "activity/activity.pb.h"
#include "testkit/AppWays.h"
#include "config/item/ItemRecords.h"
#include "data/activity/ActivityDataManager.h"
#include "data/activity/SevenDaysActivityMgr.h"
#include "data/battlepass/CBattlePassDataMgr.h"
#include "data/guide/CUserGuideMgr.h"
#include "data/item/ItemManager.h"
#include "data/shop/CStoreDataInfoMgr.h"
#include "engine/base/DoorKeyRing.h"
#include "net/ini/ReadIniConfig.h"
#include "recharge/recharge.pb.h"
#include "session/SendRefusals.h"
#include "tests/lobby/FeatureDoubles.h"
#include "ui/neighbours/StoreDataCalls.h"

namespace lobbytest {
namespace {

class RedPointsTest : public FeaturesTest {
protected:
    void TearDown() override {
        ItemManager::s_pItemManager.m_items.clear();
        SevenDaysActivityMgr::Instance()->m_weeklyActivity.reset();
        SevenDaysActivityMgr::Instance()->m_dayRewardCounts.fill(0);
        CStoreDataInfoMgr::Instance()->m_privateStoreRedPoint = false;
        CUserGuideMgr::Instance()->discordStep = 0;
        ActivityDataManager::Instance()->jigsawRedPoint = false;
        FeaturesTest::TearDown();
    }
    // Puts an item in the bag together with the config row for its id, marked to show in the bag.
    // Calling it again with the same id replaces the held item; a count of 0 still leaves an entry
    // in the map, which the bag rule must not count.
    static void bagItem(int id, int count) {
        auto* row = new config::item::BaseItemConfig();
        row->Id = id;
        row->ShowInBag = true;
        zeph::xconf::TableConfigs::registerConf(config::item::BaseItemConfig::runtime_typeid(), row);
        ItemManager::s_pItemManager.m_items[id] = std::make_unique<Item>(id, count);
    }
    // Holds a weekly activity that began at time 0 and ends a minute after the harness's server
    // clock, or one second before it. Times are in milliseconds, and the seconds are widened to 64
    // bits before the multiplication: 1,700,000,000 s becomes 1,700,000,000,000, which 32 bits
    // cannot hold.
    static void weekly(bool running) {
        pto::activity::SWeeklyActivity w;
        w.set_type(static_cast<pto::activity::WeeklyActivityType>(1));
        w.set_starttime(0);
        const uint64_t now = static_cast<uint64_t>(ScreenTestHarness::serverSeconds.load()) * 1000u;
        w.set_endtime(running ? now + 60000 : now - 1000);
        SevenDaysActivityMgr::Instance()->m_weeklyActivity = std::make_unique<pto::activity::SWeeklyActivity>(w);
    }
    std::string num(const std::string& path) {
        auto* t = dynamic_cast<engine::ui::Text*>(at(path + "/Num"));
        return t != nullptr ? t->getString() : "<none>";
    }
};

// Runs the whole table in one lobby. Nearly all rows preset the node to the opposite of what they
// expect, so a rule that does nothing fails; the rows named "leaves" preset the expected value
// instead, to prove that the rule keeps its hands off.
TEST_F(RedPointsTest, EachRuleLightsItsPointFromTheStores) {
    using Apply = std::function<void(MainScene*)>;
    // These rules have no call of their own here: they are run by stepping one frame of the lobby.
    const Apply frame = [this](MainScene*) { h->step(); };
    const Apply collect = [](MainScene* s) { s->freshEnhanceRedPointUpdate(); };
    const Apply bag = [](MainScene* s) { s->onUpdateBagPoint(LogicEventArgs()); };
    const Apply store = [](MainScene* s) { s->onUpdateNewStoreRedPoint(LogicEventArgs()); };
    const Apply activity = [](MainScene* s) { s->refreshActivityPoint(); };
    const Apply anniversaryEvent = [](MainScene* s) { s->updateAnniversaryPoint(); };
    const Apply jigsaw = [](MainScene* s) { s->updateJigsawPoint(); };
    struct Case {
        const char* what;
        // Runs after the reset, so it states just what differs from empty stores; rows whose data
        // lives in a global manager ignore the argument and write there.
        std::function<void(FakeStores&)> set;
        Apply apply;
        const char* path;
        int preset;  // visibility before the rule runs: -1 as the layout has it
        bool shown;
        const char* num;  // nullptr: not checked
    };
    const Case cases[] = {
        {"collect, flag clear", [](FakeStores& st) { st.enhanceNew = {{100, 2}}; }, collect,
         "Root/BtnBar_1/Btn_1/Point", 1, false, nullptr},
        {"collect, flag set and no new card", [](FakeStores& st) { st.enhanceFlag = true; }, collect,
         "Root/BtnBar_1/Btn_1/Point", 1, false, nullptr},
        {"collect, counted types only",
         [](FakeStores& st) {
             // Both the flag and a counted new card are needed: the two rows before this one each
             // withhold one of them and expect the point dark.
             st.enhanceFlag = true;
             // Types 100 and 150 count and 101 does not: 2 + 1 gives the "3" on the label, where
             // counting all three would give 8.
             st.enhanceNew = {{100, 2}, {150, 1}, {101, 5}};
         },
         collect, "Root/BtnBar_1/Btn_1/Point", 0, true, "3"},
        {"bag, nothing new", [](FakeStores&) { bagItem(40110, 0); }, bag, "Root/BtnBar_1/Btn_4/Point", 1, false,
         nullptr},
        {"bag, one new item",
         [](FakeStores&) {
             // The zero-count item from the row before stays in, so the "1" on the label comes
             // from item 7001 alone.
             bagItem(40110, 0);
             bagItem(7001, 1);
         },
         bag, "Root/BtnBar_1/Btn_4/Point", 0, true, "1"},
        {"store, no flag", [](FakeStores&) {}, store, "Root/BtnBar_2/Btn_Mall/Point", 1, false, nullptr},
        {"store, market flag", [](FakeStores& st) { st.market = true; }, store, "Root/BtnBar_2/Btn_Mall/Point",
         0, true, nullptr},
        {"store, store flag", [](FakeStores&) { CStoreDataInfoMgr::Instance()->m_privateStoreRedPoint = true; }, store,
         "Root/BtnBar_2/Btn_Mall/Point", 0, true, nullptr},
        {"activity, none finished", [](FakeStores&) {}, activity, "Root/BtnBar_2/Btn_Activity/Point", 0, true, ""},
        {"activity, four finished", [](FakeStores& st) { st.finished = 4; }, activity,
         "Root/BtnBar_2/Btn_Activity/Point", 0, true, "4"},
        {"anniversary, no page point", [](FakeStores&) {}, frame, "Root/BtnBar_2/Btn_Anniversary/Point", 1, false,
         nullptr},
        {"anniversary, page points", [](FakeStores& st) { st.anniversaryPages = 2; }, frame,
         "Root/BtnBar_2/Btn_Anniversary/Point", 0, true, nullptr},
        {"anniversary event, nothing to claim", [](FakeStores&) {}, anniversaryEvent,
         "Root/BtnBar_2/Btn_Anniversary/Point", 1, false, nullptr},
        {"anniversary event, the activity store's jigsaw point",
         [](FakeStores&) { ActivityDataManager::Instance()->jigsawRedPoint = true; }, anniversaryEvent,
         "Root/BtnBar_2/Btn_Anniversary/Point", 0, true, nullptr},
        {"lucky draw without data", [](FakeStores&) {}, frame, "Root/BtnBar_2/Btn_LuckyDraw", 1, false, nullptr},
        {"lucky draw unseen", [](FakeStores& st) { st.limitedDraw = true; }, frame,
         "Root/BtnBar_2/Btn_LuckyDraw/Point", 0, true, nullptr},
        {"bonus pool seen",
         [](FakeStores& st) {
             // The pool is on, but 3 is already among the seen entries, so the preset point has to
             // go out.
             st.bonusPool = true;
             st.seen = {3};
         },
         frame, "Root/BtnBar_2/Btn_BonusPool/Point", 1, false, nullptr},
        {"community point, not joined", [](FakeStores&) {}, frame, "Root/BtnBar_2/Btn_Discord/Point", 0, true,
         nullptr},
        {"community button always hidden", [](FakeStores&) {}, frame, "Root/BtnBar_2/Btn_Discord", 1, false,
         nullptr},
        {"community point, joined", [](FakeStores&) { CUserGuideMgr::Instance()->discordStep = 1; }, frame,
         "Root/BtnBar_2/Btn_Discord/Point", 1, false, nullptr},
        {"luck bag while its activity runs", [](FakeStores& st) { st.doubleReward = {8}; }, frame,
         "Root/BtnBar_1/Btn_Fukubukuro", 0, true, nullptr},
        {"jigsaw, no info leaves it", [](FakeStores&) {}, jigsaw, "Root/BtnBar_2/Btn_Jigsaw", 1, true, nullptr},
        {"jigsaw, no info leaves it hidden", [](FakeStores&) {}, jigsaw, "Root/BtnBar_2/Btn_Jigsaw", 0, false,
         nullptr},
        {"jigsaw, no piece", [](FakeStores& st) { st.jigsaw = 0; }, jigsaw, "Root/BtnBar_2/Btn_Jigsaw", 1,
         false, nullptr},
        {"jigsaw, pieces and its flag",
         [](FakeStores& st) {
             // Three states are told apart by the jigsaw rows: default stores mean no info and
             // leave the button as it was, 0 pieces hides it, and pieces with the flag light its
             // point.
             st.jigsaw = 3;
             st.jigsawPoint = true;
         },
         jigsaw, "Root/BtnBar_2/Btn_Jigsaw/Point", 0, true, nullptr},
        {"seven-day activity, none", [](FakeStores&) {}, frame, "Root/BtnBar_2/Btn_Seven", 1, false, nullptr},
        {"seven-day activity, none leaves its point", [](FakeStores&) {}, frame, "Root/BtnBar_2/Btn_Seven/Point", 1,
         true, nullptr},
        {"seven-day activity, running", [](FakeStores& st) { weekly(true); }, frame, "Root/BtnBar_2/Btn_Seven", 0,
         true, nullptr},
        {"seven-day activity, ended", [](FakeStores& st) { weekly(false); }, frame, "Root/BtnBar_2/Btn_Seven", 1,
         false, nullptr},
        {"seven-day activity, ended with a reward to take",
         [](FakeStores& st) {
             // The end time has passed, yet one non-zero day count is enough to light the point.
             // The count is set after the activity, on top of the zeros from the reset.
             weekly(false);
             SevenDaysActivityMgr::Instance()->m_dayRewardCounts[2] = 1;
         },
         frame, "Root/BtnBar_2/Btn_Seven/Point", 0, true, nullptr},
    };
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The scene is shared by all rows, so what the last row set must go first. FakeStores
        // covers the doubles; the real managers are emptied one by one, in step with TearDown. A
        // row that writes to another manager needs that manager reset in both places, or it leaks
        // into the rows after it.
        stores = FakeStores{};
        ItemManager::s_pItemManager.m_items.clear();
        SevenDaysActivityMgr::Instance()->m_weeklyActivity.reset();
        SevenDaysActivityMgr::Instance()->m_dayRewardCounts.fill(0);
        CStoreDataInfoMgr::Instance()->m_privateStoreRedPoint = false;
        CUserGuideMgr::Instance()->discordStep = 0;
        ActivityDataManager::Instance()->jigsawRedPoint = false;
        c.set(stores);
        engine::Node* n = at(c.path);
        ASSERT_NE(n, nullptr);
        // Set right before the rule runs, so the node's starting state does not depend on what an
        // earlier row left behind.
        if (c.preset >= 0) n->setVisible(c.preset == 1);
        c.apply(s);
        EXPECT_EQ(n->isVisible(), c.shown);
        // An empty string is a real expectation, a lit point with a blank label; a null pointer is
        // what skips the check.
        if (c.num != nullptr) {
            EXPECT_EQ(num(c.path), c.num);
        }
    }
}

// Each step hands the configured places to the visible buttons in a fixed order: jigsaw, bonus
// pool, timed ranking. The anniversary button takes no place from the list.
TEST_F(RedPointsTest, TheVisibleBarButtonsTakeTheConfiguredPlacesInOrder) {
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    engine::Node* jigsaw = at("Root/BtnBar_2/Btn_Jigsaw");
    engine::Node* pool = at("Root/BtnBar_2/Btn_BonusPool");
    engine::Node* rank = at("Root/BtnBar_2/Btn_RankList_Timed");
    engine::Node* anniversary = at("Root/BtnBar_2/Btn_Anniversary");
    const engine::Vec2 anniversaryAt = anniversary->getPosition();
    // Placement goes by the node's visibility at the step, so the jigsaw is taken out by hand and
    // the first place falls to the pool.
    jigsaw->setVisible(false);
    stores.bonusPool = stores.timedRanking = true;
    s->m_anniversaryPositions = {engine::Vec2(10, 20), engine::Vec2(30, 40), engine::Vec2(50, 60)};
    h->step();
    EXPECT_EQ(pool->getPosition(), engine::Vec2(10, 20));
    EXPECT_EQ(rank->getPosition(), engine::Vec2(30, 40));
    // The place (50, 60) is left over after pool and ranking, and still the anniversary button has
    // not moved.
    EXPECT_EQ(anniversary->getPosition(), anniversaryAt);
    // The jigsaw comes first once it shows; a short list places as many as it holds.
    jigsaw->setVisible(true);
    // Two places for three buttons: the jigsaw takes (1, 2), the pool moves on to (3, 4), and the
    // ranking gets none, so it keeps the (30, 40) of the step before.
    s->m_anniversaryPositions = {engine::Vec2(1, 2), engine::Vec2(3, 4)};
    h->step();
    EXPECT_EQ(jigsaw->getPosition(), engine::Vec2(1, 2));
    EXPECT_EQ(pool->getPosition(), engine::Vec2(3, 4));
    EXPECT_EQ(rank->getPosition(), engine::Vec2(30, 40));
    // An empty list moves nothing, so the jigsaw stays where the last step put it.
    s->m_anniversaryPositions.clear();
    h->step();
    EXPECT_EQ(jigsaw->getPosition(), engine::Vec2(1, 2));
}

TEST_F(RedPointsTest, TheMoreModesBarShowsTheWrittenEntriesWhenOpened) {
    // Switched on before entering, so that the scene comes up with the setting already in force.
    ReadIniConfig::USE_NEW_MAINSCENE = true;
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    stores.totalRewards = 3;
    noticeToLobby([&] { s->onUpdateTaskInfo(LogicEventArgs()); });  // entry 1, the growth road's rewards
    SevenDaysOpenArgs seven;
    seven.open = 5;
    Singleton<LogicEventSystem>::ms_Singleton->SevenDaysOpen.FireEvent(engine::doors::key(), seven);  // entry 3
    s->showMoreBtnBar(true);
    // Indexed by entry from 0, while the node names count from 1: entry 1 is Btn_2 with "3", entry
    // 3 is Btn_4 with "5". An empty string means the point must be hidden, and its label is not
    // read.
    const char* shown[] = {"", "3", "", "5", "", ""};
    for (int i = 0; i < 6; ++i) {
        const std::string path = "Root/BtnBar/Btn_" + std::to_string(i + 1) + "/Point";
        SCOPED_TRACE(path);
        ASSERT_NE(at(path), nullptr);
        EXPECT_EQ(at(path)->isVisible(), shown[i][0] != 0);
        if (shown[i][0] != 0) {
            EXPECT_EQ(num(path), shown[i]);
        }
    }
    // The point may be absent, which passes. The order matters: the null test short-circuits, so
    // the frame is stepped and the point read just when there is one.
    EXPECT_TRUE(s->m_pMoreModePoint == nullptr || (h->step(), s->m_pMoreModePoint->isVisible()));
}

// The card store's update refreshes the points and the weapon island's data, which the player
// did not ask for: with the connection gone its refused send is a background one, never a press
// of the player's refused without a word.
TEST_F(RedPointsTest, TheEnhanceEventRefreshesThePointsAndTheTeamPanelOnce) {
    ReadIniConfig::USE_NEW_MAINSCENE = true;
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->m_pTeamPanel, nullptr);
    // Counts the refreshes the scene asks of its team panel.
    struct Panel : RecordingPanel {
        int fresh = 0;
        void freshSelfInfo() override { ++fresh; }
    };
    auto* panel = new Panel();
    std::vector<std::string> calls;
    panel->calls = &calls;
    // The scene's pointer is overwritten next, so its own panel is freed first. The replacement is
    // on the heap because the scene holds it from here on.
    delete s->m_pTeamPanel;
    s->m_pTeamPanel = panel;
    stores.enhanceFlag = true;
    stores.enhanceNew = {{105, 1}};
    ASSERT_TRUE(h->connect());
    auto& events = *Singleton<LogicEventSystem>::ms_Singleton;
    events.EnhanceInfoUpdate.FireEvent(engine::doors::key(), LogicEventArgs());
    // Two events with no frame between them: the panel is refreshed once for both, while the
    // weapon data request goes out for each, hence the wait for two.
    events.EnhanceInfoUpdate.FireEvent(engine::doors::key(), LogicEventArgs());
    EXPECT_EQ(panel->fresh, 1);
    EXPECT_TRUE(at("Root/BtnBar_1/Btn_1/Point")->isVisible());
    ASSERT_TRUE(h->waitForSent(idOf<pto::common::CPetWeaponInfo>(), 2));
    // The request must say that no window is to be opened, since the player did not ask for the
    // data.
    EXPECT_FALSE(h->sentOf<pto::common::CPetWeaponInfo>(idOf<pto::common::CPetWeaponInfo>())[0].isopenui());
    h->disconnect();
    // The counters are running totals, so the checks compare against the values taken just before
    // the event: none more refused as asked for, one more as background.
    const uint64_t asked = logicSendsRefused(), quiet = logicBackgroundSendsRefused();
    events.EnhanceInfoUpdate.FireEvent(engine::doors::key(), LogicEventArgs());
    EXPECT_EQ(logicSendsRefused() - asked, 0u);
    EXPECT_EQ(logicBackgroundSendsRefused() - quiet, 1u);
}

}  // namespace
}  // namespace lobbytest

namespace lobbytest {
namespace {

// The lottery point lights for a free draw of the held slot machine data, whatever the advert.
TEST_F(RedPointsTest, TheLotteryPointLightsForAFreeDraw) {
    // Answers for the slot machine store: null while nothing is held, otherwise the message whose
    // free draws each round sets.
    struct Slots : ui::neighbours::StoreDataCalls {
        pto::recharge::SSlotMachineData data;
        bool held = false;
        const pto::recharge::SSlotMachineData* slotMachineData() override { return held ? &data : nullptr; }
    } slots;
    // Put in place before the lobby is entered, so the scene finds this answer from its first
    // question on.
    ui::neighbours::Neighbour<ui::neighbours::StoreDataCalls>::swap(&slots);
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    engine::Node* point = at("Root/BtnBar_2/Btn_SlotMachine/Point");
    ASSERT_NE(point, nullptr);
    struct Case {
        bool held;
        int freeDraws;
        bool shown;
    };
    for (const Case c : {Case{false, 0, false}, Case{true, 0, false}, Case{true, 1, true}}) {
        slots.held = c.held;
        slots.data.set_havefreesoltmachine(c.freeDraws);
        // With no advert ready, a lit point can come from the free draw alone.
        s->m_bAdReady = false;
        s->updateLotteryPoint();
        EXPECT_EQ(point->isVisible(), c.shown) << c.held << " " << c.freeDraws;
    }
    // The double lives on this test's stack, so it is taken out before its address stops being
    // valid.
    ui::neighbours::Neighbour<ui::neighbours::StoreDataCalls>::install(nullptr);
}

}  // namespace
}  // namespace lobbytest

namespace lobbytest {
namespace {

// The battle-pass point follows the store's rule; the button itself stays hidden, and its touch
// asks the server for the pass (or tips when the connection refuses).
TEST_F(RedPointsTest, TheBattlePassPointFollowsTheStore) {
    CBattlePassDataMgr& store = *CBattlePassDataMgr::Instance();
    // The store outlives single tests; without this, a pass left in it could light the point
    // before any information has come.
    store.Clear();
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    engine::Node* button = at("Root/BtnBar_1/Btn_BattlePass");
    engine::Node* point = at("Root/BtnBar_1/Btn_BattlePass/Point");
    ASSERT_NE(point, nullptr);
    EXPECT_FALSE(button->isVisible());
    EXPECT_FALSE(point->isVisible()) << "no information yet";
    struct Case {
        const char* what;
        bool boxOpened;
        uint32_t progress;
        bool shown;
    };
    // Either reason lights the point by itself: an unopened box with progress 0, or an opened box
    // with the task at 5 of 5. Opened with 0 of 5 leaves it dark, which also shows that a lit
    // point goes out again.
    const Case cases[] = {
        {"box not opened", false, 0, true},
        {"a task to claim", true, 5, true},
        {"nothing to do", true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pto::activity::SBattlePassInfo m;
        m.set_battlepassid(1);
        m.set_level(2);
        m.set_boxopened(c.boxOpened);
        auto* t = m.add_weektask();
        t->mutable_task()->set_uid(1);
        // The goal that the case's progress is measured against, with one claim available.
        t->mutable_task()->set_subactivityvalue(5);
        t->mutable_task()->set_avliabletimes(1);
        t->set_progress(c.progress);
        // No frame is stepped and no scene method called: handling the message must itself bring
        // the point up to date.
        store.processSBattlePassInfo(m);
        EXPECT_EQ(point->isVisible(), c.shown);
    }
    // The harness has not been connected yet, so this touch ends in the network tip, exactly one;
    // the same touch after connecting sends the request.
    tresk::testsupport::asPressOf(s, [&] { s->touchBattlePass(nullptr, kEnded); });
    EXPECT_EQ(tips(), (std::vector<int>{MainScene::kTipNetworkError}));
    ASSERT_TRUE(h->connect());
    tresk::testsupport::asPressOf(s, [&] { s->touchBattlePass(nullptr, kEnded); });
    EXPECT_TRUE(h->waitForSent(idOf<pto::activity::CBattlePassInfo>()));
    // Empties the shared store again, so that this pass does not carry over into later tests.
    store.Clear();
}

}  // namespace
}  // namespace lobbytest
