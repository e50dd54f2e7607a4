// The activity panel as the lobby opens it, on activity lists the server sends.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "backpack/backpack.pb.h"
#include "common/common.pb.h"
#include "config/item/ItemRecords.h"
#include "data/clock/CTimeMgr.h"
#include "data/item/Item.h"
#include "data/item/ItemManager.h"
#include "data/role/RoleInfoManager.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/media/Texture.h"
#include "events/LogicEventSystem.h"
#include "testkit/MeantPressReplay.h"
#include "tests/ui/activities/ActivityFixture.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/activities/ActivityExchangePanel.h"
#include "ui/features/activities/ActivityPanel.h"

namespace activitypaneltest {

using activitytest::ActivityWindowsTest;
using pto::activity::SDynamicActivityListNotice;
using pto::activity::SDynamicSubActivity;

// A short form of a sub-activity for the tests' lists. The task is reached when progress equals
// value, as in {11, 0, 3, 3}; content is the jump target that gotoUI reads. The times begin and
// end are clock times written as numbers, 80000 for 08:00:00, and both stay 0 for a task without a
// daily window.
struct Sub {
    uint32_t uid;
    int kind;  // 0 task, 1 exchange
    uint32_t progress, value;
    bool taken = false;
    const char* content = "";
    uint32_t begin = 0, end = 0;
};

// Builds activity lists, delivers them and opens the panel on them. Titles come from the uids,
// "A1" for activity 1 and "S10" for sub-activity 10, so a drawn text tells which record it came
// from.
class ActivityPanelTest : public ActivityWindowsTest {
protected:
    void SetUp() override {
        ActivityWindowsTest::SetUp();
        // GetCurTime counts milliseconds, the lists count seconds. The value is taken once, so a
        // test that moves the clock and then builds a list around the new time has to read it
        // again.
        now = CTimeMgr::Instance()->GetCurTime() / 1000;
    }
    void TearDown() override {
        // Items, signing text and server seconds are static and would reach the next test if they
        // were not put back here.
        ItemManager::s_pItemManager.m_items.clear();
        ActivityPanel::setSigningText("");
        tresk::testsupport::ScreenTestHarness::serverSeconds = savedSeconds;
        ActivityWindowsTest::TearDown();
    }
    // The times begin and end are seconds relative to now: by default the activity began 100
    // seconds ago and ends in 25 hours. Show type 2 puts it on tab 0 and 1 on the second tab. A
    // uid in subs need not have a record in the list.
    void addAct(SDynamicActivityListNotice& list, uint32_t uid, int showType, std::vector<uint32_t> subs, int tagType = 1,
                int64_t begin = -100, int64_t end = 90000) {
        auto* a = list.add_act();
        a->set_uid(uid);
        auto* c = a->mutable_actconfig();
        c->set_uid(uid);
        c->set_title("A" + std::to_string(uid));
        c->set_activityshowtype(static_cast<pto::activity::DynamicActivityShowType>(showType));
        c->set_activitytagtype(static_cast<pto::activity::DynamicActivityTagType>(tagType));
        c->set_activitybegin(static_cast<uint32_t>(now + begin));
        c->set_activityend(static_cast<uint32_t>(now + end));
        for (uint32_t s : subs) c->add_subuid(s);
    }
    // The returned pointer belongs to list and is good only as long as that list; callers use it
    // to add the cost items of an exchange. Each sub-activity gets the same prize, five of item
    // 1001.
    static SDynamicSubActivity* addSub(SDynamicActivityListNotice& list, const Sub& s) {
        auto* sub = list.add_subact();
        sub->set_uid(s.uid);
        sub->set_progress(s.progress);
        sub->set_istakeaward(s.taken);
        auto* c = sub->mutable_actconfig();
        c->set_uid(s.uid);
        c->set_subtitle("S" + std::to_string(s.uid));
        c->set_subactivityvalue(s.value);
        c->set_subcontent(s.content);
        c->set_subbegin(s.begin);
        c->set_subend(s.end);
        c->set_functype(static_cast<pto::activity::DynamicActivityFuncType>(s.kind));
        auto* prize = c->add_prizeitem();
        prize->set_itemid(1001);
        prize->set_itemnum(5);
        return sub;
    }
    // Takes the list by value, so setting the op type leaves the caller's list as it was. With op
    // type 1 the delivered list replaces the stored one: an activity missing from it disappears.
    void deliver(SDynamicActivityListNotice list) {
        list.set_optype(static_cast<pto::activity::DynamicActivityOpType>(1));
        serverSends(list);
    }
    // Page -1 makes no choice and lands on the first activity of tab 0; 0 and up is a place on
    // that tab, and kSecondTabPage opens the other one.
    ActivityPanel* openPanel(int page) {
        return open<ActivityPanel>(ActivityPanel::kClassName, page, "ActivityPanel", ActivityPanel::kZOrder);
    }
    // A row's tag is the uid of its sub-activity, so the result shows which rows there are and in
    // which order. A null list gives an empty result.
    std::vector<int> cellTags(engine::ui::ListView* list) {
        std::vector<int> out;
        if (list != nullptr)
            for (auto* w : list->getItems()) out.push_back(w->getTag());
        return out;
    }
    // One task activity on tab 0 with the sub-activities given.
    ActivityPanel* openOn(const std::vector<Sub>& subs) {
        SDynamicActivityListNotice list;
        std::vector<uint32_t> uids;
        for (const Sub& s : subs) {
            addSub(list, s);
            uids.push_back(s.uid);
        }
        addAct(list, 1, 2, uids);
        deliver(list);
        return openPanel(-1);
    }

    // One exchange activity on tab 0, its cost three of item 2001, of which two are held.
    ActivityPanel* openOnExchange() {
        SDynamicActivityListNotice list;
        // None of five exchanges is used yet. "S3" is where the row's Btn_Goto leads while the
        // cost is not met.
        SDynamicSubActivity* sub = addSub(list, {20, 1, 0, 5, false, "S3"});
        auto* cost = sub->mutable_actconfig()->add_exchangeitem();
        cost->set_itemid(2001);
        cost->set_itemnum(3);
        addAct(list, 1, 2, {20});
        deliver(list);
        // Put in before the panel opens, because the rows take the count held when they are drawn.
        ItemManager::s_pItemManager.m_items[2001] = std::make_unique<Item>(2001, 2);
        return openPanel(-1);
    }

    int64_t now = 0;
    // Initialised when the fixture is constructed, so it holds the value from before the test
    // could move the clock.
    long savedSeconds = tresk::testsupport::ScreenTestHarness::serverSeconds;
};

TEST_F(ActivityPanelTest, RemainingTimeTexts) {
    // Formatting needs no activity data, so a bare panel that was never added to the scene is
    // enough.
    ActivityPanel* panel = ActivityPanel::create();
    // At most the two largest units are shown, and a round value has a text of its own. 90000
    // seconds are 86400 + 3600, one day and one hour, so text 40050 gets 1 and 1; exactly 86400
    // uses 40056 with the 1 alone, and its #2 and #3 read as 2 and 3. Below zero it is 40055, and
    // from 0 up to less than a second 40054.
    struct Case {
        double seconds;
        std::string text;
    } cases[] = {
        {-5, "40055:#1,#2,#3"},  {0, "40054:#1,#2,#3"},   {0.5, "40054:#1,#2,#3"}, {59, "40053:59,2,3"},
        {60, "40058:1,2,3"},   {61, "40052:1,1,3"},    {3600, "40057:1,2,3"}, {3660, "40051:1,1,3"},
        {86400, "40056:1,2,3"}, {90000, "40050:1,1,3"},
    };
    for (const Case& c : cases) {
        panel->formatTimeString(c.seconds);
        EXPECT_EQ(panel->timeString(), c.text) << c.seconds;
    }
}

TEST_F(ActivityPanelTest, BuildOrdersSubActivitiesAndChoosesThePage) {
    // Delivered as open, claimable, claimed; the rows must come out as claimable, open, claimed,
    // that is 11, 10, 12.
    SDynamicActivityListNotice list;
    addSub(list, {10, 0, 1, 3, false, "hero"});  // a: open
    addSub(list, {11, 0, 3, 3});                 // b: claimable
    addSub(list, {12, 0, 3, 3, true});           // c: claimed
    addAct(list, 1, 2, {10, 11, 12, 99}, 2);     // 99 has no record: dropped
    addAct(list, 2, 2, {}, 3);
    addAct(list, 3, 2, {}, 0, 100);              // not begun: forecast
    // The only one with show type 1, so tab 0 holds three cells and the second tab one.
    addAct(list, 4, 1, {}, 0);
    deliver(list);

    ActivityPanel* panel = openPanel(-1);
    ASSERT_NE(panel, nullptr);
    // The rows are ordered; the store's record stays as the server sent it.
    const auto& cached = ActivityPanel::getPictureCacheData()->act(0).actconfig().subuid();
    EXPECT_EQ(std::vector<uint32_t>(cached.begin(), cached.end()), (std::vector<uint32_t>{10, 11, 12, 99}));
    EXPECT_EQ(cellTags(panel->currentList()), (std::vector<int>{11, 10, 12}));
    EXPECT_EQ(panel->selectedActivity(), 0);
    ASSERT_EQ(panel->activityList()->getItems().size(), 3u);
    // Tab 0: the red point counts the claimable one; the flags follow the tag type.
    engine::Node* first = panel->activityList()->getItem(0);
    EXPECT_TRUE(shownAt(first, "Point"));
    // Sub-activity 12 is reached too, but its award is taken, so only 11 counts.
    EXPECT_EQ(textAt(first, "Point/Num"), "1");
    EXPECT_TRUE(shownAt(first, "Tag/Hot"));
    EXPECT_TRUE(shownAt(panel->activityList()->getItem(1), "Tag/New"));
    EXPECT_TRUE(shownAt(panel->activityList()->getItem(2), "Tag/Forecast"));
    EXPECT_EQ(textAt(panel->activityList()->getItem(0), "Press/Tag"), "A1");

    panel = openPanel(ActivityPanel::kSecondTabPage);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->selectedTab(), 1);
    // The index counts through the whole stored list and not within the tab: activity 4 is the
    // first cell of its tab but the fourth record, index 3.
    EXPECT_EQ(panel->selectedActivity(), 3);
    EXPECT_TRUE(shownAt(panel->activityList()->getItem(0), "Tag/Notice"));  // tag 0 on tab 1

    panel = openPanel(7);  // beyond the three: the first
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->selectedActivity(), 0);
    // A page within range is a place on tab 0, here the third cell. That cell is a forecast and
    // can be opened all the same.
    panel = openPanel(2);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->selectedActivity(), 2);
    EXPECT_EQ(panel->selectedSubTab(), 2);
}

TEST_F(ActivityPanelTest, TaskCellStates) {
    // 23:00 of the server's day, so that 080000 to 220000 lies behind.
    const int64_t offset = CTimeMgr::Instance()->timeZoneOffset;
    // 1699920000 is a midnight in UTC. Adding 23 hours and taking off the zone offset makes the
    // server's local time 23:00; with an offset of 28800, for example, the moment is 15:00 UTC.
    tresk::testsupport::ScreenTestHarness::serverSeconds = static_cast<long>(1699920000 + 23 * 3600 - offset);
    // Read again after the clock moved; otherwise the activity's begin and end would lie around
    // the old time.
    now = CTimeMgr::Instance()->GetCurTime() / 1000;
    struct Case {
        const char* what;
        Sub sub;
        bool goShown, goEnabled, getShown, getEnabled;
        std::string goTag, getTag;
    };
    // Reached tasks show Btn_Get and open ones with a target show Btn_Goto. The window up to
    // 235959 still contains 23:00, so that award can be taken; the one up to 220000 is over, so
    // its button is disabled and reads 9512. Without a target Btn_Goto stays visible but disabled.
    // The hidden button's state is compared as well, which is why a row states values for both.
    static const Case cases[] = {
        {"claimed", {10, 0, 3, 3, true}, false, true, true, false, "9503:#1,#2,#3", "9503:#1,#2,#3"},
        {"reached in its window", {10, 0, 3, 3, false, "", 80000, 235959}, false, true, true, true, "9502:#1,#2,#3",
         "9502:#1,#2,#3"},
        {"reached after its window", {10, 0, 3, 3, false, "", 80000, 220000}, false, true, true, false,
         "9503:#1,#2,#3", "9512:#1,#2,#3"},
        {"open with a jump", {10, 0, 1, 3, false, "hero"}, true, true, false, true, "9501:#1,#2,#3", "9501:#1,#2,#3"},
        {"open without a jump", {10, 0, 1, 3}, true, false, true, false, "9501:#1,#2,#3", "9501:#1,#2,#3"},
    };
    for (const Case& c : cases) {
        ActivityPanel* panel = openOn({c.sub});
        ASSERT_NE(panel, nullptr) << c.what;
        ASSERT_EQ(panel->currentList()->getItems().size(), 1u) << c.what;
        // The list was just checked to hold one row, so each case looks at its own cell and not at
        // one left from the case before.
        engine::Node* cell = panel->currentList()->getItem(0);
        auto* go = dynamic_cast<engine::ui::Widget*>(at(cell, "Btn_Goto"));
        auto* get = dynamic_cast<engine::ui::Widget*>(at(cell, "Btn_Get"));
        EXPECT_EQ(go->isVisible(), c.goShown) << c.what;
        EXPECT_EQ(go->isEnabled(), c.goEnabled) << c.what;
        EXPECT_EQ(get->isVisible(), c.getShown) << c.what;
        EXPECT_EQ(get->isEnabled(), c.getEnabled) << c.what;
        EXPECT_EQ(textAt(cell, "Btn_Goto/Tag"), c.goTag) << c.what;
        EXPECT_EQ(textAt(cell, "Btn_Get/Tag"), c.getTag) << c.what;
        // Title, progress and target value, so a task at 1 of 3 reads "9504:S10,1,3".
        EXPECT_EQ(textAt(cell, "Info"), "9504:S10," + std::to_string(c.sub.progress) + ",3") << c.what;
        EXPECT_FALSE(shownAt(cell, "Item_2")) << c.what;
    }
}

TEST_F(ActivityPanelTest, ClaimsSendOrShowTheNetworkTip) {
    ActivityPanel* panel = openOn({{11, 0, 3, 3}});
    ASSERT_NE(panel, nullptr);
    pressAt(panel->currentList()->getItem(0), "Btn_Get");
    // Waits until the claim has arrived, so the disconnect below cannot cut it off.
    auto claims = sent<pto::activity::CDynamicActivityOptionRequire>();
    ASSERT_EQ(claims.size(), 1u);
    EXPECT_EQ(claims[0].subuid(), 11u);
    // A task's claim names only the sub-activity; the number field stays unset, not zero.
    EXPECT_FALSE(claims[0].has_opnumber());
    // No answer to the first claim was delivered, so the same row is pressed again, now offline.
    // The press has to end in the tip and leave the panel open.
    h->disconnect();
    pressAt(panel->currentList()->getItem(0), "Btn_Get");
    EXPECT_EQ(tipText(), "3004:#1,#2,#3");
    EXPECT_EQ(panel->getParent(), scene);
}

TEST_F(ActivityPanelTest, AnEndedActivitysTaskOnlyShowsItsToast) {
    SDynamicActivityListNotice list;
    addSub(list, {11, 0, 3, 3});
    addSub(list, {12, 0, 1, 3, false, "hero"});
    // Ended 100 seconds ago. One row is claimable and the other has a jump target, so both kinds
    // of button meet the ended check.
    addAct(list, 1, 2, {11, 12}, 1, -200, -100);
    deliver(list);
    ActivityPanel* panel = openPanel(-1);
    ASSERT_NE(panel, nullptr);
    for (size_t k = 0; k < 2; ++k) {
        engine::Node* cell = panel->currentList()->getItem(k);
        press(at(cell, shownAt(cell, "Btn_Goto") ? "Btn_Goto" : "Btn_Get"));
    }
    // A jump runs one frame after its press, so a wrongly scheduled one would have reached the log
    // by the time it is checked.
    h->frames(2);
    EXPECT_EQ(tipText(), "40054:#1,#2,#3");
    // Looks at the frames directly, since sent() would first wait for a message that must not
    // come.
    EXPECT_TRUE(h->sentFrames(data::LogicLink::idOf<pto::activity::CDynamicActivityOptionRequire>()).empty());
    EXPECT_TRUE(calls.log.empty());
    EXPECT_EQ(panel->getParent(), scene);
}

TEST_F(ActivityPanelTest, ExchangeCellsJumpOrOpenTheExchangePanel) {
    ActivityPanel* panel = openOnExchange();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->currentListKind(), 1);
    engine::Node* cell = panel->currentList()->getItem(0);
    // Two held against three needed: 9508 is the text for a cost not met, 9509 below for one that
    // is. The last 3 is only the placeholder #3 without an argument.
    EXPECT_EQ(textAt(cell, "Token_1/Num"), "9508:2,3,3");
    EXPECT_EQ(textAt(cell, "Limit"), "9507:0,5,3");
    // Costs come first and the prize takes the next token, so one cost and one prize fill two
    // tokens, with a single sign between them.
    EXPECT_TRUE(shownAt(cell, "Token_2"));   // the prize
    EXPECT_FALSE(shownAt(cell, "Token_3"));
    EXPECT_TRUE(shownAt(cell, "Char_1"));
    EXPECT_FALSE(shownAt(cell, "Char_2"));
    EXPECT_TRUE(shownAt(cell, "Btn_Goto"));
    EXPECT_FALSE(shownAt(cell, "Btn_Get"));
    pressAt(cell, "Btn_Goto");
    // The panel is gone as soon as the press ends, while the jump itself waits for the next frame,
    // hence the step before the log is read.
    EXPECT_EQ(scene->getChildByName("ActivityPanel"), nullptr);
    h->step();
    EXPECT_EQ(calls.log, std::vector<std::string>{"store 2 2 -1 1"});

    // The count is changed behind the manager's back, with no event, so a newly opened panel has
    // to read it.
    ItemManager::s_pItemManager.m_items[2001]->itemNum = 7;
    panel = openPanel(-1);
    ASSERT_NE(panel, nullptr);
    cell = panel->currentList()->getItem(0);
    EXPECT_EQ(textAt(cell, "Token_1/Num"), "9509:7,3,3");
    pressAt(cell, "Btn_Get");
    ActivityExchangePanel* exchange = nullptr;
    // The exchange panel is a child of the activity panel and not of the scene, so it is looked
    // for by type among the panel's children.
    for (engine::Node* c : panel->getChildren())
        if (auto* e = dynamic_cast<ActivityExchangePanel*>(c)) exchange = e;
    ASSERT_NE(exchange, nullptr);
    // Seven held at three for each exchange make two, with one left over; the limit of five does
    // not come into play.
    EXPECT_EQ(exchange->maxCount(), 2);
}

// The exchange rows draw the items held: an item sync that changes none leaves them as drawn, one
// that changes a cost's count fills the row again, the page where it was.
TEST_F(ActivityPanelTest, TheExchangeRowsFollowTheItemsHeld) {
    auto* row = new config::item::BaseItemConfig;
    row->Id = 2001;
    zeph::xconf::TableConfigs::registerConf(config::item::BaseItemConfig::runtime_typeid(), row);
    // Registers the item manager's own message handlers, which the shared fixture does not do; the
    // last line of the test takes them off again.
    ItemManager::s_pItemManager.init();
    ActivityPanel* panel = openOnExchange();
    ASSERT_NE(panel, nullptr);
    engine::Node* cell = panel->currentList()->getItem(0);
    ASSERT_EQ(textAt(cell, "Token_1/Num"), "9508:2,3,3");
    // The count is the new total and not a difference: after sync(7) the player holds 7, not 9.
    auto sync = [this](uint32_t count) {
        pto::backpack::SSynItem m;
        auto* held = m.add_info();
        held->set_itemid(2001);
        held->set_itemnum(count);
        serverSends(m);
    };
    nodes::setTextAt(cell, "Token_1/Num", "drawn");  // only a redraw writes over it
    // The fixture already holds 2, so this sync changes nothing and the marker text must survive.
    sync(2);
    EXPECT_EQ(textAt(cell, "Token_1/Num"), "drawn");
    sync(7);
    // The row is refilled in place: the same node stays in the list, so the page keeps its
    // position and pointers to the cell remain good.
    ASSERT_EQ(panel->currentList()->getItem(0), cell);
    EXPECT_EQ(textAt(cell, "Token_1/Num"), "9509:7,3,3");
    EXPECT_TRUE(shownAt(cell, "Btn_Get"));
    EXPECT_FALSE(shownAt(cell, "Btn_Goto"));
    ItemManager::s_pItemManager.unregisterHandlers();
}

TEST_F(ActivityPanelTest, AnExchangeCostPastAnIntIsNotMet) {
    SDynamicActivityListNotice list;
    SDynamicSubActivity* sub = addSub(list, {20, 1, 0, 5, false, "S3"});
    // Each of these passes the largest 32-bit int. Read as signed they would be -2147483648,
    // -1294967296 and -1, and seven held items would seem to be enough for all three.
    for (uint32_t need : {2147483648u, 3000000000u, 4294967295u}) {
        auto* cost = sub->mutable_actconfig()->add_exchangeitem();
        cost->set_itemid(2001);
        cost->set_itemnum(need);
    }
    addAct(list, 1, 2, {20});
    deliver(list);
    ItemManager::s_pItemManager.m_items[2001] = std::make_unique<Item>(2001, 7);
    ActivityPanel* panel = openPanel(-1);
    ASSERT_NE(panel, nullptr);
    engine::Node* cell = panel->currentList()->getItem(0);
    // rfind with start 0 can match only at the beginning, so this is a prefix test. It covers the
    // held and needed counts and leaves the rest of the text open.
    EXPECT_EQ(textAt(cell, "Token_1/Num").rfind("9508:7,2147483648,", 0), 0u) << textAt(cell, "Token_1/Num");
    EXPECT_EQ(textAt(cell, "Token_2/Num").rfind("9508:7,3000000000,", 0), 0u) << textAt(cell, "Token_2/Num");
    EXPECT_EQ(textAt(cell, "Token_3/Num").rfind("9508:7,4294967295,", 0), 0u) << textAt(cell, "Token_3/Num");
    // Short of the cost: the button leads to where the items are got, no exchange panel opens.
    EXPECT_TRUE(shownAt(cell, "Btn_Goto"));
    EXPECT_FALSE(shownAt(cell, "Btn_Get"));
    // Presses whichever button is shown, so the closing check below still says something when the
    // visibility checks above have failed.
    pressAt(cell, shownAt(cell, "Btn_Goto") ? "Btn_Goto" : "Btn_Get");
    EXPECT_EQ(scene->getChildByName("ActivityPanel"), nullptr) << "the jump closes the panel";
}

TEST_F(ActivityPanelTest, JumpTargets) {
    // A plain number goes through the jump dispatcher, with an empty parameter after the space.
    // "S3" opens store tab 2 and "S1" tab 0, one less than the number; "B1" touches battle type 1
    // and "B0" type 2. An unknown word falls back to battle type 0, and an empty target does
    // nothing.
    struct Case {
        std::string target;
        std::vector<std::string> calls;
    } cases[] = {
        {"12000", {"jump 12000 "}}, {"S3", {"store 2 2 -1 1"}}, {"S1", {"store 0 2 -1 1"}},
        {"B1", {"touchBattleType 1"}}, {"B0", {"touchBattleType 2"}}, {"R1", {"touchRoleInfo 0"}},
        {"hero", {"touchTrain 0"}}, {"xyz", {"touchBattleType 0"}}, {"", {}},
    };
    for (const Case& c : cases) {
        calls.log.clear();
        // The jump is asked for inside a press on the scene, as a button would do it. Nothing may
        // run before the next frame.
        tresk::testsupport::asPressOf(scene, [&] { ActivityPanel::gotoUI(c.target); });
        EXPECT_TRUE(calls.log.empty()) << "runs one frame later: " << c.target;
        h->step();
        EXPECT_EQ(calls.log, c.calls) << c.target;
    }
    // Outside the lobby nothing is scheduled; a lobby gone by the next frame runs nothing.
    calls.log.clear();
    // The lobby is missing at the moment of the call here. The step follows before it is put back,
    // so that anything scheduled would run now and show in the log.
    lobby.node = nullptr;
    tresk::testsupport::asPressOf(scene, [&] { ActivityPanel::gotoUI("B1"); });
    h->step();
    lobby.node = scene;
    tresk::testsupport::asPressOf(scene, [&] { ActivityPanel::gotoUI("B1"); });
    // Here the lobby was present at the call but is a different node when the frame comes, and the
    // jump has to notice that.
    lobby.node = engine::Node::create();
    h->step();
    EXPECT_TRUE(calls.log.empty());
}

TEST_F(ActivityPanelTest, WebLinks) {
    // The user id goes into the signed link below, so it is set to a known value.
    RoleInfoManager::s_Instance.m_selfInfo.userId = "u42";
    // The bracketed mark chooses the way: none opens the web window, [like] the host page with a
    // 2, and [system] the host's openUrl. Text before the mark is dropped, as "junk" shows. In
    // these cases only http and https addresses open, with or without a mark.
    struct Case {
        std::string link;
        std::string call;  // empty: nothing opens
    } cases[] = {
        {"https://ev.example/page", "GameCenter https://ev.example/page"},
        {"junk[like]https://ev.example/like", "host https://ev.example/like 2"},
        {"[system]http://ev.example/b", "openUrl http://ev.example/b"},
        {"[system]javascript:alert(1)", ""},
        {"javascript:alert(1)", ""},
        {"[like]file:///etc/passwd", ""},
    };
    for (const Case& c : cases) {
        SDynamicActivityListNotice list;
        addAct(list, 1, 2, {});
        list.mutable_act(0)->mutable_actconfig()->set_content(c.link);
        deliver(list);
        ActivityPanel* panel = openPanel(-1);
        ASSERT_NE(panel, nullptr);
        // Cleared after the panel has opened, so the comparison sees only what the press did.
        calls.log.clear();
        pressAt(panel->root(), "Root/Wnd/Main/Btn_Web");
        EXPECT_EQ(calls.log, c.call.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.call}) << c.link;
    }
    // A data link is signed with the user, the time and the signing text; without one it stays shut.
    SDynamicActivityListNotice list;
    addAct(list, 1, 2, {});
    list.mutable_act(0)->mutable_actconfig()->set_content("x[data]https://ev.example/d");
    deliver(list);
    ActivityPanel* panel = openPanel(-1);
    calls.log.clear();
    // Emptied first, so the message found below can only come from this press.
    h->logs.clear();
    pressAt(panel->root(), "Root/Wnd/Main/Btn_Web");
    EXPECT_TRUE(calls.log.empty());
    EXPECT_TRUE(h->logs.contains("no signing text"));
    // The text is read at the press and not when the panel opens: the same open panel now follows
    // the link it refused before.
    ActivityPanel::setSigningText("fixture-key-21-chars!");
    pressAt(panel->root(), "Root/Wnd/Main/Btn_Web");
    ASSERT_EQ(calls.log.size(), 1u);
    // Read after the press and used to rebuild the link. The comparison holds only because the
    // clock gives the same millisecond both times.
    const int64_t ms = CTimeMgr::Instance()->GetTimeStamp(nullptr);
    EXPECT_EQ(calls.log[0], "GameCenter " + ActivityPanel::signedLink("https://ev.example/d", "u42", ms,
                                                                      "fixture-key-21-chars!"));
    EXPECT_NE(scene->getChildByName("GameCenter"), nullptr);
    // Searches for the beginning of the signing text, so a log line with only part of it would be
    // found too.
    EXPECT_FALSE(h->logs.contains("fixture-key"));
    // The digest: md5("u421700000000000fixture-key-21-chars!") in lowercase hex.
    const std::string link = ActivityPanel::signedLink("https://a/b", "u42", 1700000000000, "k");
    // The address has 11 characters, "?id=u42" 7, "&ts=" with its 13 digits 17 and "&md5=" 5,
    // together 40, so the digest starts at index 40.
    EXPECT_EQ(link.substr(0, 40), "https://a/b?id=u42&ts=1700000000000&md5=");
    const std::string digest = link.substr(40);
    ASSERT_EQ(digest.size(), 32u);
    EXPECT_EQ(digest.find_first_not_of("0123456789abcdef"), std::string::npos);
    // md5("0"): nothing but the time stamp is signed.
    EXPECT_EQ(ActivityPanel::signedLink("https://a/b", "", 0, ""), "https://a/b?id=&ts=0&md5=cfcd208495d565ef66e7dff9f98764da");
}

// A new activity list under the open window. The place the opening chose shows what the list
// holds there now, as a panel opened now on the same page would; an activity the player picked
// stays shown wherever the list put it, or the opening's place once it is gone. The link, the
// ended check and the tab cells act on what it shows now.
TEST_F(ActivityPanelTest, ANewActivityListUnderTheOpenWindowKeepsOnlyThePlayersPick) {
    struct Act {
        uint32_t uid;
        int64_t end;
    };
    // All activities of a list share one claimable task, so whichever page is shown has a Btn_Get
    // to press. The uid at the end of each link tells which activity the page belongs to.
    auto listOf = [&](uint32_t sub, const std::vector<Act>& acts) {
        SDynamicActivityListNotice list;
        addSub(list, {sub, 0, 3, 3});
        for (const Act& a : acts) {
            addAct(list, a.uid, 2, {sub}, 1, -200, a.end);
            list.mutable_act(list.act_size() - 1)->mutable_actconfig()->set_content(
                "https://ev.example/" + std::to_string(a.uid));
        }
        return list;
    };
    struct Case {
        const char* what;
        bool picked;  // the player pressed the first activity's cell before the list came
        std::vector<Act> after;
        uint32_t shown;  // the activity whose link the page has
        bool claims;     // false: the ended toast instead
        int tabTapped;   // where the second activity's tab cell is now, -1 gone
    };
    // Each case starts from activities 1 and 2 with the first one shown. After the list becomes 3,
    // 1, 2, an unpicked page follows place 0 to activity 3, which has ended, so the toast appears.
    // A picked activity 1 stays shown at index 1 and can still be claimed. Activity 2's cell is
    // then at index 2, which tabTapped states.
    const Case cases[] = {
        {"re-sorted, an ended one first", false, {{3, -100}, {1, 90000}, {2, 90000}}, 3, false, 2},
        {"re-sorted under the pick", true, {{3, -100}, {1, 90000}, {2, 90000}}, 1, true, 2},
        {"dropped, an ended one first", false, {{3, -100}, {2, 90000}}, 3, false, 1},
        {"the pick dropped", true, {{3, -100}, {2, 90000}}, 3, false, 1},
        {"the second dropped", false, {{1, 90000}}, 1, true, -1},
        {"the second dropped under the pick", true, {{1, 90000}}, 1, true, -1},
    };
    std::vector<uint32_t> claimed;
    for (size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(c.what);
        // A task uid of its own for each case, 11 to 16, so the claims collected at the end can be
        // matched to their cases.
        const uint32_t sub = 11 + static_cast<uint32_t>(k);
        deliver(listOf(sub, {{1, 90000}, {2, 90000}}));
        ActivityPanel* panel = openPanel(-1);
        ASSERT_NE(panel, nullptr);
        ASSERT_EQ(panel->activityList()->getItems().size(), 2u);
        std::string meaning;
        if (c.picked) {
            engine::Node* first = panel->activityList()->getItem(0);
            press(first);
            // The cell is fetched again after the press, because the press may have redrawn the
            // list.
            meaning = tresk::testkit::meaningOfPress(panel, panel->activityList()->getItem(0));
            EXPECT_FALSE(meaning.empty());
        } else {
            // The first activity is already shown but nobody pressed it, so there is no pick to
            // repeat and the meaning is empty.
            EXPECT_EQ(tresk::testkit::meaningOfPress(panel, panel->activityList()->getItem(0)), "");
        }
        deliver(listOf(sub, c.after));

        calls.log.clear();
        pressAt(panel->root(), "Root/Wnd/Main/Btn_Web");
        EXPECT_EQ(calls.log, std::vector<std::string>{"GameCenter https://ev.example/" + std::to_string(c.shown)});
        // A panel opened now, choosing again what the player chose, shows the same.
        {
            ActivityPanel* fresh = openPanel(-1);
            ASSERT_NE(fresh, nullptr);
            // Repeating the press succeeds only where there was a pick and activity 1 is still
            // listed; otherwise the new panel stays at the opening's place.
            EXPECT_EQ(tresk::testkit::pressByMeaning(fresh, meaning), c.picked && c.shown == 1);
            calls.log.clear();
            pressAt(fresh->root(), "Root/Wnd/Main/Btn_Web");
            EXPECT_EQ(calls.log, std::vector<std::string>{"GameCenter https://ev.example/" + std::to_string(c.shown)});
            pressAt(fresh->root(), "Root/Wnd/Btn_Close");
        }
        // Takes away a tip from an earlier case, so an empty tipText() below means that this press
        // showed none.
        MessageTip::deinit();
        ASSERT_NE(panel->currentList()->getItem(0), nullptr);
        pressAt(panel->currentList()->getItem(0), "Btn_Get");
        if (c.claims) claimed.push_back(sub);
        EXPECT_EQ(tipText(), c.claims ? "" : "40054:#1,#2,#3");

        engine::Node* secondTab = nullptr;
        // Looks the cell up by its title, since its place differs from case to case; it stays null
        // when activity 2 was dropped.
        for (engine::Node* cell : panel->activityList()->getItems())
            if (textAt(cell, "Normal/Tag") == "A2") secondTab = cell;
        EXPECT_EQ(secondTab != nullptr, c.tabTapped != -1);
        if (secondTab != nullptr) {
            press(secondTab);
            EXPECT_EQ(panel->selectedActivity(), c.tabTapped);
            calls.log.clear();
            pressAt(panel->root(), "Root/Wnd/Main/Btn_Web");
            EXPECT_EQ(calls.log, std::vector<std::string>{"GameCenter https://ev.example/2"});
        }
        pressAt(panel->root(), "Root/Wnd/Btn_Close");
    }
    // The last case claims, so a claim wrongly sent before it is already in.
    ASSERT_TRUE(h->waitForSent(data::LogicLink::idOf<pto::activity::CDynamicActivityOptionRequire>(), claimed.size()));
    // The harness keeps the claims of all the cases, so the comparison covers count and order: 12,
    // 15 and 16.
    std::vector<uint32_t> got;
    for (const auto& m : sent<pto::activity::CDynamicActivityOptionRequire>()) got.push_back(m.subuid());
    EXPECT_EQ(got, claimed);
}

// The open panel follows every change of the store's list, drawn whole as at opening: its
// sub-tabs are the tab's activities as the store holds them, with their marks, the selected one
// at the place the opening chose (else the tab's first) or the one the player picked while it is
// listed, and the page of the one selected.
TEST_F(ActivityPanelTest, TheOpenPanelRedrawsWholeOnEveryChangeOfTheList) {
    // Activity 4 is on the second tab; the odd ones have a claimable task.
    auto listOf = [&](const std::vector<uint32_t>& acts) {
        SDynamicActivityListNotice list;
        for (uint32_t uid : acts) {
            // Task uids are ten times the activity's: activity 3 has task 30 at 3 of 3, claimable,
            // and activity 2 has task 20 at 1 of 3.
            addSub(list, {uid * 10, 0, uid % 2 == 1 ? 3u : 1u, 3});
            addAct(list, uid, uid == 4 ? 1 : 2, {uid * 10});
            list.mutable_act(list.act_size() - 1)->mutable_actconfig()->set_content("https://ev.example/");
        }
        return list;
    };
    // Each sub-tab as "title*red points~forecast", the selected one in brackets, then the page.
    auto drawn = [&](ActivityPanel* panel) {
        // Puts the visible state into one line, so each step is compared whole and an unexpected
        // leftover fails as well as a missing part. "A3*1 [A5]*1~ | A5:50 web" is two cells, the
        // second selected and a forecast, then the page's title, its task and the web button.
        std::string out;
        for (engine::Node* cell : panel->activityList()->getItems()) {
            const bool pressed = shownAt(cell, "Press");
            out += pressed ? "[" + textAt(cell, "Press/Tag") + "]" : textAt(cell, "Normal/Tag");
            if (shownAt(cell, "Point")) out += "*" + textAt(cell, "Point/Num");
            if (shownAt(cell, "Tag/Forecast")) out += "~";
            out += " ";
        }
        out += "|";
        if (shownAt(panel->root(), "Root/Wnd/Main/Scroll/Task")) {
            out += " " + textAt(at(panel->root(), "Root/Wnd/Main/Scroll/Base"), "Title/Tag") + ":";
            for (int tag : cellTags(panel->currentList())) out += std::to_string(tag);
        }
        if (shownAt(panel->root(), "Root/Wnd/Main/Btn_Web")) out += " web";
        return out;
    };
    deliver(listOf({1, 2, 4}));
    // Opens at place 1. The steps below come back to this place whenever there is no pick that is
    // still listed.
    ActivityPanel* panel = openPanel(1);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(drawn(panel), "A1*1 [A2] | A2:20 web");

    // With op type 3 the message changes the times of activities already stored. It carries no
    // tasks and no link, and the step that uses it still expects both on the page.
    auto times = [&](const std::vector<std::pair<uint32_t, int64_t>>& begins) {
        SDynamicActivityListNotice m;
        for (const auto& [uid, begin] : begins) addAct(m, uid, 2, {}, 1, begin);
        m.set_optype(static_cast<pto::activity::DynamicActivityOpType>(3));
        serverSends(m);
    };
    struct Step {
        const char* what;
        std::function<void()> change;
        std::string drawn;
    };
    auto pick = [&](size_t cell) { press(panel->activityList()->getItem(cell)); };
    // The steps run in order on one panel, each from the state the last one left. The chosen place
    // outlives an empty tab and a list too short for it: with only activity 6 the first is shown,
    // and once activity 1 joins, place 1 is selected again. A pick overrides the place until its
    // activity is gone, as when 3 and 5 replace it and 5 is shown.
    const Step steps[] = {
        {"one removed, one added", [&] { deliver(listOf({2, 3, 4})); }, "A2 [A3]*1 | A3:30 web"},
        {"the place's activity removed", [&] { deliver(listOf({3, 5, 4})); }, "A3*1 [A5]*1 | A5:50 web"},
        {"a begin moved ahead", [&] { times({{3, -100}, {5, 100}}); }, "A3*1 [A5]*1~ | A5:50 web"},
        {"the tab emptied", [&] { deliver(listOf({4})); }, "|"},
        {"one short of the place", [&] { deliver(listOf({6})); }, "[A6] | A6:60 web"},
        {"a list again", [&] { deliver(listOf({6, 1})); }, "A6 [A1]*1 | A1:10 web"},
        {"the player picks", [&] { pick(0); }, "[A6] A1*1 | A6:60 web"},
        {"re-sorted under the pick", [&] { deliver(listOf({1, 6})); }, "A1*1 [A6] | A6:60 web"},
        // Two entries of one uid: the selection stays on the first, redraw after redraw.
        {"the pick listed twice", [&] { deliver(listOf({1, 6, 6})); }, "A1*1 [A6] A6 | A6:60 web"},
        {"the same list again", [&] { deliver(listOf({1, 6, 6})); }, "A1*1 [A6] A6 | A6:60 web"},
        {"the pick removed", [&] { deliver(listOf({3, 5})); }, "A3*1 [A5]*1 | A5:50 web"},
        {"the logout's clear", [] { ActivityDataManager::Instance()->clear(); }, "|"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        EXPECT_EQ(drawn(panel), s.drawn);
    }
    // Counts by name, to show that the redraws happened in the panel that was open and put no
    // second one beside it.
    int windows = 0;
    for (engine::Node* child : scene->getChildren()) windows += child->getName() == "ActivityPanel" ? 1 : 0;
    EXPECT_EQ(windows, 1);
}

// The title is the anniversary's while it runs, drawn again when its state comes under the open
// panel and when the logout ends it, as a panel opened then draws it.
TEST_F(ActivityPanelTest, TheTitleFollowsTheAnniversaryUnderTheOpenPanel) {
    ActivityPanel* panel = openPanel(-1);
    ASSERT_NE(panel, nullptr);
    // The first value is the ordinary title and the second the anniversary's; exactly one of them
    // is to be visible at each step.
    auto titles = [&] {
        return std::make_pair(shownAt(panel->root(), "Root/Wnd/Title"), shownAt(panel->root(), "Root/Wnd/Title_CN"));
    };
    EXPECT_EQ(titles(), std::make_pair(true, false));
    struct Step {
        const char* what;
        bool running;
        std::function<void()> change;
    };
    // From 0 to the largest 64-bit time, so the flag alone decides and not the clock. The state
    // goes straight into the data manager, without a server message.
    auto state = [](bool open) {
        pto::activity::SSyncAnniversarySystemOpen m;
        m.set_opensystem(open);
        m.set_openstarttime(0);
        m.set_openendtime(UINT64_MAX);
        ActivityDataManager::Instance()->setAnniversarySystemOpen(m);
    };
    const Step steps[] = {
        {"it opens", true, [&] { state(true); }},
        {"it closes", false, [&] { state(false); }},
        {"it opens again", true, [&] { state(true); }},
        {"the logout's clear", false, [] { ActivityDataManager::Instance()->clear(); }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // Set before the change, because the panel asks the lobby while it handles the change and
        // would otherwise draw the old state.
        lobby.anniversary = s.running;
        s.change();
        EXPECT_EQ(titles(), std::make_pair(!s.running, s.running));
    }
}

// A sub-tab shows a forecast while its activity has not begun by the server's clock: the open
// panel draws it anew when the clock passes the begin, and when a sync moves the clock back or on.
TEST_F(ActivityPanelTest, TheSubTabsForecastsFollowTheServersClock) {
    // The clock hears the server's syncs, as the launch has it.
    CTimeMgr::Instance()->Init();
    // The destructor takes the clock off the messages on every way out, including the early return
    // of a failed ASSERT.
    struct Heard {
        ~Heard() { CTimeMgr::Instance()->Deinit(); }
    } heard;
    SDynamicActivityListNotice list;
    addAct(list, 1, 2, {}, 1);
    // Begins 100 seconds from now, while the first began 100 seconds ago, so at the start only the
    // second is a forecast.
    addAct(list, 2, 2, {}, 1, 100);
    deliver(list);
    ActivityPanel* panel = openPanel(-1);
    ASSERT_NE(panel, nullptr);
    // One character for each cell: "~" for a forecast, "d" for the daily mark and "?" when neither
    // is visible.
    auto forecasts = [&] {
        std::string out;
        for (engine::Node* cell : panel->activityList()->getItems())
            out += shownAt(cell, "Tag/Forecast") ? "~" : shownAt(cell, "Tag/Daily") ? "d" : "?";
        return out;
    };
    auto sync = [&](int64_t serverNow) {
        pto::common::SSynServerTime m;
        m.set_servertime(static_cast<uint32_t>(serverNow));
        serverSends(m);
    };
    ASSERT_EQ(forecasts(), "d~");
    const struct {
        const char* what;
        std::function<void()> change;
        const char* drawn;
    } steps[] = {
        {"the clock passes the begin", [&] { tresk::testsupport::ScreenTestHarness::serverSeconds += 150; }, "dd"},
        {"a sync takes the clock back before both", [&] { sync(now - 500); }, "~~"},
        {"a sync takes it on past both", [&] { sync(now + 300); }, "dd"},
    };
    for (const auto& st : steps) {
        SCOPED_TRACE(st.what);
        st.change();
        // No list arrives in these steps, so the panel has to notice the clock by itself; it gets
        // forty frames to do so.
        h->frames(40);
        EXPECT_EQ(forecasts(), st.drawn);
    }
    sync(0);  // the device's own clock again
}

TEST_F(ActivityPanelTest, CloseFiresOnceAndPurgesTexturesNextFrame) {
    int fired = 0;
    struct Counter : ILogicEventHandler {
    } counter;
    // The address of counter is the key under which the callback is registered and removed. The
    // callback writes to the local fired, so it has to be unregistered before the test returns.
    events()->ActivityPanelClosed.RegisterCallback(engine::doors::key(), &counter, [&](const LogicEventArgs&) {
        ++fired;
        return true;
    });
    ActivityPanel* panel = openOn({{11, 0, 1, 3}});
    ASSERT_NE(panel, nullptr);
    pressAt(panel->root(), "Root/Wnd/Btn_Close");
    EXPECT_EQ(scene->getChildByName("ActivityPanel"), nullptr);
    EXPECT_EQ(fired, 1);
    // The purge is scheduled on the scene because the panel itself is already gone. One step runs
    // it, and it must not stay scheduled.
    EXPECT_TRUE(scene->isScheduled("ActivityPanel::onClickCloseButton"));
    h->step();
    EXPECT_FALSE(scene->isScheduled("ActivityPanel::onClickCloseButton"));
    // The back key closes a new panel once.
    panel = openOn({{11, 0, 1, 3}});
    h->key(engine::KeyCode::Back);
    EXPECT_EQ(scene->getChildByName("ActivityPanel"), nullptr);
    // One more than before: the back key closes through the same event, and the panel closed
    // earlier does not answer again.
    EXPECT_EQ(fired, 2);
    events()->ActivityPanelClosed.UnRegisterCallback(engine::doors::key(), &counter);
}

TEST_F(ActivityPanelTest, BannerAndDescriptionFiles) {
    // A GIF header is all the texture cache reads of a picture.
    auto gif = [](int w, int hgt) {
        std::string b = "GIF89a";
        b += static_cast<char>(w & 0xff);
        b += static_cast<char>(w >> 8);
        b += static_cast<char>(hgt & 0xff);
        b += static_cast<char>(hgt >> 8);
        return b;
    };
    // The texts cover both sides of what the panel accepts: big.txt is a single byte above the
    // cap, and bad.txt starts with 0xFF, which cannot occur in UTF-8.
    downloaded({{"https://cdn.example/wide.gif", gif(380, 100)},
                {"https://cdn.example/flat.gif", gif(0, 100)},
                {"https://cdn.example/desc.txt", "Win prizes"},
                {"https://cdn.example/big.txt", std::string(ActivityPanel::kMaxDescriptionBytes + 1, 'a')},
                {"https://cdn.example/bad.txt", "\xff\xfe bytes"}});
    // A picture or text that is missing or refused leaves the rest of the page standing: without a
    // usable description the text is one space, and the title still shows as long as the
    // description's file is held.
    struct Case {
        const char* what;
        std::string icon, desc;
        bool image, title;
        std::string text;
    } cases[] = {
        {"nothing downloaded", "https://cdn.example/none.gif", "https://cdn.example/none.txt", false, false, " "},
        {"both downloaded", "https://cdn.example/wide.gif", "https://cdn.example/desc.txt", true, true, "Win prizes"},
        {"a picture of width 0", "https://cdn.example/flat.gif", "https://cdn.example/desc.txt", false, true,
         "Win prizes"},
        {"a description above the cap", "", "https://cdn.example/big.txt", false, true, " "},
        {"a description not in UTF-8", "", "https://cdn.example/bad.txt", false, true, " "},
    };
    for (const Case& c : cases) {
        SDynamicActivityListNotice list;
        addAct(list, 1, 2, {});
        list.mutable_act(0)->mutable_actconfig()->set_icon(c.icon);
        list.mutable_act(0)->mutable_actconfig()->set_desc(c.desc);
        deliver(list);
        ActivityPanel* panel = openPanel(-1);
        ASSERT_NE(panel, nullptr) << c.what;
        engine::Node* base = at(panel->root(), "Root/Wnd/Main/Scroll/Base");
        EXPECT_EQ(shownAt(base, "Banner/Image"), c.image) << c.what;
        EXPECT_EQ(shownAt(base, "Title"), c.title) << c.what;
        ASSERT_NE(panel->contentText(), nullptr) << c.what;
        EXPECT_EQ(panel->contentText()->getString(), c.text) << c.what;
        if (c.image) {
            // The banner is drawn 760 wide with its proportions kept, so 380 by 100 becomes 760 by
            // 200. The division by the picture's width is why a width of 0 must not get this far.
            EXPECT_FLOAT_EQ(panel->bannerImageHeight(), 760.f * 100.f / 380.f) << c.what;
        }
        h->step();  // the layout step
    }
    // Checked once after the loop: the lines come from the cases with flat.gif and bad.txt, so the
    // refusals are reported and not only skipped.
    EXPECT_TRUE(h->logs.contains("has no width"));
    EXPECT_TRUE(h->logs.contains("not UTF-8"));
}

}  // namespace activitypaneltest
