// The wait window of a match search (ticks, the overtime text, the automatic cancel, return and
// back key) and the random solo 1v1 room that opens one.

#include <climits>

#include "config/activity/ActivityRecords.h"
#include "config/item/ItemRecords.h"
#include "data/item/ItemManager.h"
#include "engine/base/DoorKeyRing.h"
#include "events/LogicEventSystem.h"
#include "recharge/recharge.pb.h"
#include "room/room.pb.h"
#include "testkit/AppWays.h"
#include "tests/support/OpenedWindows.h"
#include "tests/support/RecordCopy.h"
#include "tests/ui/MatchFlowFixture.h"
#include "ui/features/matchflow/MatchBattle1v1View.h"
#include "ui/features/matchflow/MatchingView.h"

namespace matchflowtest {
namespace {

// Adds to the shared match flow fixture the steps these tests repeat: opening the window, ticking
// it by hand and counting the cancels it sent.
class MatchingViewTest : public MatchFlowTest {
protected:
    void SetUp() override {
        MatchFlowTest::SetUp();
        // Both texts carry one #1 slot, so a label check reads the wording and the formatted time
        // together, as in "need 00:45".
        registerText(490, "need #1");
        registerText(2555, "wait #1");
    }
    MatchingView* open(bool withReturn, int expected) {
        return tresk::testsupport::asOpeningOf("MatchingView", [&] {
            auto* v = ui::neighbours::openWindow<MatchingView>(
                scene, [](bool r, int e) { return MatchingView::createOn(r, e); }, withReturn, expected);
            scene->addChild(v, 100, "SennaruMatchingView");
            return v;
        });
    }
    // Calls the refresh directly, n times with the same dt, without moving the scheduler. A test
    // can therefore pass steps that differ from the window's own tick interval.
    static void ticks(MatchingView* v, int n, float dt = 1.f) {
        for (int i = 0; i < n; ++i) tresk::testsupport::asTimerOf(v, [&] { v->updateRefreshTime(dt); });
    }
    // A running total for the whole test, not the number since the last check, so later
    // expectations include the earlier sends.
    size_t cancels() { return sent<pto::room::CMatchCancel>(2005).size(); }
};

TEST_F(MatchingViewTest, FormsAndExpectedTime) {
    MatchingView* v = open(true, 45);
    EXPECT_TRUE(shown(v->getRootNode(), "Root/Type_2"));
    EXPECT_FALSE(shown(v->getRootNode(), "Root/Btn_Cancel"));
    EXPECT_FALSE(shown(v->getRootNode(), "Root/Time"));
    EXPECT_EQ(textOf(v->getRootNode(), "Root/_NeedTime"), "need 00:45");
    // 900 seconds is cut to the 300 second cap, and 300 / 60 gives the "05:00" in the label.
    MatchingView* capped = open(false, 900);
    EXPECT_EQ(capped->getExpectedSeconds(), 300);
    EXPECT_EQ(textOf(capped->getRootNode(), "Root/_NeedTime"), "need 05:00");
    EXPECT_FALSE(shown(capped->getRootNode(), "Root/Type_2"));
    EXPECT_TRUE(shown(capped->getRootNode(), "Root/Btn_Cancel"));
}

// Opened whole on its form and expected wait, a copy made again from its record draws it alike.
TEST_F(MatchingViewTest, ACopyMadeFromItsRecordDrawsAsTheWindow) {
    // 900 and -5 lie outside the kept range of 0 to 300, so the copy is also compared where the
    // value passed in differs from the value kept.
    for (const auto& [withReturn, expected] : {std::pair{true, 45}, {false, 900}, {true, -5}, {false, 0}}) {
        SCOPED_TRACE(std::to_string(withReturn) + " " + std::to_string(expected));
        MatchingView* v = open(withReturn, expected);
        tresk::testsupport::expectCopyDrawsAsWindow(v, scene);
        // Takes the window off the scene so that the next pair does not open beside it under the
        // same name.
        tresk::testsupport::asPressOf(v, [&] { v->removeFromParent(); });
    }
}

// The lobby hands the server's value on as it came, a negative one included.
TEST_F(MatchingViewTest, ExpectedTimeAtItsEdges) {
    // The kept value is the input clamped to 0 through 300, and the label shows it as minutes and
    // seconds: 299 stays and reads 04:59, while 301 becomes 300 and reads 05:00. The two int
    // limits must end in the same clamp without wrapping.
    const struct {
        int expected;
        int kept;
        const char* text;
    } cases[] = {
        {-1, 0, "need 00:00"},      {-100, 0, "need 00:00"}, {INT_MIN, 0, "need 00:00"}, {0, 0, "need 00:00"},
        {299, 299, "need 04:59"}, {300, 300, "need 05:00"}, {301, 300, "need 05:00"}, {INT_MAX, 300, "need 05:00"},
    };
    for (const auto& c : cases) {
        MatchingView* v = open(true, c.expected);
        EXPECT_EQ(v->getExpectedSeconds(), c.kept) << c.expected;
        EXPECT_EQ(textOf(v->getRootNode(), "Root/_NeedTime"), c.text) << c.expected;
        tresk::testsupport::closeAsPress(v);
    }
}

// The label is drawn before the step is added, so tick number n shows n - 1 seconds. The need line
// changes when 300 is shown, and from 480 on every tick sends a cancel. The connection is needed
// for those cancels to go out.
TEST_F(MatchingViewTest, TicksShowTheTimeBeforeTheirStepThenOvertimeThenCancelEachTick) {
    connect();
    MatchingView* v = open(false, 60);
    // Runs through the scheduler, which proves the window started its own timer; the later ticks
    // call the refresh directly.
    h->step(MatchingView::kTickInterval);  // the scheduler's first tick
    EXPECT_TRUE(shown(v->getRootNode(), "Root/Time"));
    EXPECT_EQ(textOf(v->getRootNode(), "Root/Time"), "wait 00:00");
    ticks(v, 299);  // shows 1 to 299
    EXPECT_EQ(textOf(v->getRootNode(), "Root/_NeedTime"), "need 01:00");
    // Tick 301 shows 300 seconds, the first value at which the overtime text replaces the expected
    // time.
    ticks(v, 1);
    EXPECT_EQ(textOf(v->getRootNode(), "Root/Time"), "wait 05:00");
    EXPECT_EQ(textOf(v->getRootNode(), "Root/_NeedTime"), "T2557");
    ticks(v, 179);  // shows 301 to 479
    EXPECT_EQ(cancels(), 0u);
    ticks(v, 3);  // shows 480, 481, 482
    EXPECT_EQ(cancels(), 3u);
    // These ticks bring the shown value to 4482 seconds, which would read 74:42; the label stops
    // at 59:59 instead.
    ticks(v, 4000);
    EXPECT_EQ(textOf(v->getRootNode(), "Root/Time"), "wait 59:59");
}

// Fractions have to be carried between steps. 481 steps of 0.999 make 480.519, so 480 whole
// seconds; three more of 2.7 add 8.1 and give 488.619, so 488. Cutting each step to whole seconds
// would leave the first count at 0.
TEST_F(MatchingViewTest, StepsUnderASecondStillAddUp) {
    MatchingView* v = open(false, 60);
    ticks(v, 481, 0.999f);
    EXPECT_EQ(v->getElapsedSeconds(), 480);
    ticks(v, 3, 2.7f);
    EXPECT_EQ(v->getElapsedSeconds(), 488);
}

// The event carries the elapsed seconds, here 7 after seven ticks of one second. Comparing the
// whole vector checks the value and that it fired exactly once.
TEST_F(MatchingViewTest, ReturnFiresTheMatchingReturnOnceAndCloses) {
    MatchingView* v = open(true, 60);
    ticks(v, 7);
    std::vector<int> fired;
    // Serves as the key under which the callback is registered and removed. It and the captured
    // vector are locals, so the callback has to be unregistered before the test returns.
    ILogicEventHandler listener;
    Singleton<LogicEventSystem>::ms_Singleton->MatchingCancel.RegisterCallback(engine::doors::key(), &listener, [&](const LogicEventArgs& a) {
        fired.push_back(static_cast<const IntArgs&>(a).value);
        return true;
    });
    pressAt(v->getRootNode(), "Root/Type_2/Btn_Back");
    Singleton<LogicEventSystem>::ms_Singleton->MatchingCancel.UnRegisterCallback(engine::doors::key(), &listener);
    EXPECT_EQ(fired, (std::vector<int>{7}));
    EXPECT_EQ(scene->getChildByName("SennaruMatchingView"), nullptr);
}

TEST_F(MatchingViewTest, CancelButtonAndBackKeySendOnlyWhileShown) {
    connect();
    MatchingView* v = open(false, 60);
    // Two presses give two messages: the button neither locks nor closes the window after the
    // first one.
    pressAt(v->getRootNode(), "Root/Btn_Cancel");
    pressAt(v->getRootNode(), "Root/Btn_Cancel");
    EXPECT_EQ(cancels(), 2u);
    backKey();
    EXPECT_EQ(cancels(), 3u);
    EXPECT_NE(scene->getChildByName("SennaruMatchingView"), nullptr);  // stays until the owner closes it

    // A listener above it that stops the key, then a hidden window: nothing more goes out.
    engine::Node* top = tresk::testsupport::holderOnScene(scene, "KeyTakingWindow", 500);
    ASSERT_NE(top, nullptr);
    auto* l = engine::EventListenerKeyboard::create();
    l->onKeyReleased = [](engine::KeyCode, engine::Event* e) { e->stopPropagation(); };
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(l, top);
    backKey();
    // With the stopping listener gone, only the hidden state of the window can keep the next back
    // key from sending.
    tresk::testsupport::closeAsPress(top);
    tresk::testsupport::asPressOf(scene, [&] { v->setVisible(false); });
    backKey();
    // The total is still 3, so neither the stopped key nor the key pressed while hidden added a
    // cancel.
    EXPECT_EQ(cancels(), 3u);
}

// Without connect() the cancel cannot be sent, and the press must answer with a tip instead of
// passing silently.
TEST_F(MatchingViewTest, ARefusedCancelSaysSo) {
    MatchingView* v = open(false, 60);  // disconnected
    pressAt(v->getRootNode(), "Root/Btn_Cancel");
    EXPECT_EQ(tipText(), "T3004");
}

// The search's end as a holder hears it (after the window's own ask does): a cancel's answer
// belongs to the window that asked, even one closed since; an end no one asked closes the window up.
TEST_F(MatchingViewTest, TheSearchsEndClosesOnlyTheWindowItIsFor) {
    // One row is a script followed by its result: who asks for a cancel, whether a second window
    // replaces the first, how many ends arrive, and which windows are still on the scene
    // afterwards.
    struct Case {
        const char* what;
        bool firstCancels;
        bool secondOpens;
        bool secondCancels;
        int ends;
        bool firstUp;
        bool secondUp;
    };
    connect();
    // Rows three and four differ only in the number of ends. The first window asked and was
    // closed, so the first end is its answer and leaves the second window up; the next end was
    // asked by no one and closes it. In the last row both asked, so the second end is the second
    // window's own answer.
    for (const Case& c : {Case{"an end no one asked closes the window", false, false, false, 1, false, false},
                          Case{"its own cancel's answer closes it", true, false, false, 1, false, false},
                          Case{"the first's late answer leaves the second", true, true, false, 1, false, true},
                          Case{"an end after that answer closes the second", true, true, false, 2, false, false},
                          Case{"each its own answer, in turn", true, true, true, 2, false, false}}) {
        SCOPED_TRACE(c.what);
        ILogicEventHandler holder;
        // Plays the window's owner: on each event it looks up whichever wait window is on the
        // scene by name and passes the end on. With no window there the cast gives null and the
        // event is dropped.
        Singleton<LogicEventSystem>::ms_Singleton->TeamErrorCode.RegisterCallback(
            engine::doors::key(), &holder, [this](const LogicEventArgs& a) {
                if (auto* wait = dynamic_cast<MatchingView*>(scene->getChildByName("SennaruMatchingView")))
                    tresk::testsupport::asNoticeTo("SennaruMatchingView", [&] { wait->searchEnded(a); });
                return true;
            });
        // The counted references keep both windows alive after they close, so their parent can
        // still be read at the end of the case.
        engine::RefPtr<MatchingView> first(open(false, 60));
        engine::RefPtr<MatchingView> second;
        if (c.firstCancels) pressAt(first->getRootNode(), "Root/Btn_Cancel");
        if (c.secondOpens) {
            // The first window must leave before the second opens, because the holder finds its
            // target by a name both of them use.
            tresk::testsupport::closeAsPress(first.get());
            second = open(false, 60);
            if (c.secondCancels) pressAt(second->getRootNode(), "Root/Btn_Cancel");
        }
        for (int i = 0; i < c.ends; ++i) {
            pto::room::SErrorCode m;
            m.set_errorcode(static_cast<pto::room::EERRORCODE>(16));
            PointEventArgs args;
            // The arguments hold a bare pointer to a message local to this iteration, so handlers
            // may use it only during the event.
            args.pointer = &m;
            Singleton<LogicEventSystem>::ms_Singleton->TeamErrorCode.FireEvent(engine::doors::key(), args, true);
        }
        // The holder ends with this case; leaving its callback registered would let the next
        // case's events reach a dead object.
        Singleton<LogicEventSystem>::ms_Singleton->TeamErrorCode.UnRegisterCallback(engine::doors::key(), &holder);
        EXPECT_EQ(first->getParent() != nullptr, c.firstUp);
        if (second) {
            EXPECT_EQ(second->getParent() != nullptr, c.secondUp);
            // In the third row the second window outlives the checks; closing it gives the next
            // row a scene without one.
            if (second->getParent() != nullptr) tresk::testsupport::closeAsPress(second.get());
        }
    }
}

TEST_F(MatchingViewTest, TheBareWindowBuildsOnceAndOnlyCancels) {
    connect();
    auto* hud = tresk::testsupport::openedOnScene<MatchingHUD>(scene, "MatchingHUD", 0, [] { return MatchingHUD::create(); });
    ASSERT_NE(hud, nullptr);
    hud->show();
    engine::Node* first = hud->getRootNode();
    // A second show() must reuse the tree built by the first: same root pointer and still one
    // child.
    hud->show();
    EXPECT_EQ(hud->getRootNode(), first);
    EXPECT_EQ(hud->getChildrenCount(), 1u);
    pressAt(first, "Root/Btn_Cancel");
    EXPECT_EQ(cancels(), 1u);
    // Two seconds pass on the scheduler and the time label stays empty, unlike MatchingView, which
    // writes it on its first tick.
    h->step(2.f);
    EXPECT_EQ(textOf(first, "Root/Time"), "");  // no timer runs
    tresk::testsupport::asPressOf(hud, [hud] { hud->hide(); });
    EXPECT_EQ(scene->getChildByName("MatchingHUD"), nullptr);
}

// ---- the random solo 1v1 room

class SoloRoomTest : public MatchFlowTest {
protected:
    // Order matters here: the items and the bet record must exist before setFee links them, and
    // the mode must be filled before the services hand it to a room.
    void SetUp() override {
        MatchFlowTest::SetUp();
        // Each text repeats its own id and both arguments, so one string comparison shows which
        // wording was chosen and with what numbers.
        for (int id : {461, 462, 463}) registerText(id, "t" + std::to_string(id) + " #1 #2");
        // The order of this list defines the index setFee takes: 0 booty, 1 coin, 2 dragon coin, 3
        // chicken coin.
        for (int id : {ItemManager::kBooty, ItemManager::kCoin, ItemManager::kDragonCoin, ItemManager::kChickenCoin}) {
            items_.push_back(std::make_unique<config::item::BaseItemConfig>());
            items_.back()->Id = id;
        }
        mode.DailySoloLimit = 3;
        mode.BetCost = std::make_unique<config::item::ItemInfo>();
        mode.BetCost->Count = 5;
        setFee(0);
        services.mode = &mode;
        // Starts with no card neighbour installed; the card fixture below puts its own in after
        // this has run.
        Neighbour<ui::neighbours::EnhanceCalls>::install(nullptr);
    }
    // Items and daily play data live in static objects that outlast the test, so they are put back
    // to empty and zero for the next one.
    void TearDown() override {
        ItemManager::s_pItemManager.m_items.clear();
        RoleInfoManager::s_Instance.m_dailySoloTimes = 0;
        RoleInfoManager::s_Instance.m_nextUpdateSoloTime = 0;
        MatchFlowTest::TearDown();
    }
    // Points the bet at a record owned by items_, without copying it. The index is not checked and
    // must be 0 to 3.
    void setFee(size_t currency) { mode.BetCost->Item = items_[currency].get(); }
    // Replaces the stack held for that item, so the count is the new total and not an addition.
    static void own(int item, int count) { ItemManager::s_pItemManager.m_items[item] = std::make_unique<Item>(item, count); }
    // Opens the room as the server's group message would, with group 77 and map 550223; later
    // checks look for these numbers in the outgoing messages. The message is a local, lent to
    // initLayer for the length of the call.
    MatchBattle1v1View* open() {
        pto::room::SGroupOpen m;
        m.set_groupid(77);
        m.mutable_mapinfo()->mutable_systemmapinfo()->set_mapid(550223);
        MatchBattle1v1View* room = tresk::testsupport::openedRoomOnScene(
            scene, "MatchBattle1v1View", MatchBattle1v1View::kRoomName, MatchBattle1v1View::kRoomZOrder, [&] {
                auto* v = MatchBattle1v1View::create();
                if (v != nullptr) v->initLayer(&m);
                return v;
            });
        EXPECT_NE(room, nullptr);
        return room;
    }
    // Delivers a match code the way the server's answer reaches listeners. In these tests 0 starts
    // the search, 3 refuses it and 16 ends it.
    static void errorCode(int code) {
        pto::room::SErrorCode m;
        m.set_errorcode(static_cast<pto::room::EERRORCODE>(code));
        PointEventArgs args;
        args.pointer = &m;
        Singleton<LogicEventSystem>::ms_Singleton->TeamErrorCode.FireEvent(engine::doors::key(), args, true);
    }
    // Calls the handler with an ended touch and no sender, so no button lookup takes part in the
    // play.
    static void play(MatchBattle1v1View* v) {
        tresk::testsupport::asPressOf(v, [v] { v->onClickPlayButton(nullptr, matchflow::TouchType::Ended); });
    }
    bool roomOpen() { return scene->getChildByName(MatchBattle1v1View::kRoomName) != nullptr; }
    static bool linking() { return PopBoxesManager::Instance()->m_pLinkingBox->isVisible(); }

    // Lent to the services by address, so a test can change the fee or bet count here without
    // installing it again.
    config::activity::ActivityGameOpenConfig mode;

private:
    std::vector<std::unique_ptr<config::item::BaseItemConfig>> items_;
};

TEST_F(SoloRoomTest, PlaysLeftOrTheRefillCountdown) {
    // One of three daily plays is used, hence "plays 2/3" below.
    RoleInfoManager::s_Instance.m_dailySoloTimes = 1;
    MatchBattle1v1View* v = open();
    EXPECT_EQ(services.calls.front(), "mode 550223");
    EXPECT_EQ(textOf(v->getRootNode(), "Root/Wnd/Gamble/Tips"), "plays 2/3");
    EXPECT_FALSE(shown(v->getRootNode(), "Root/Wnd/Gamble/Tips_1"));
    EXPECT_TRUE(v->getHasPlaysLeft());

    struct Case {
        unsigned next;
        const char* line;
    };
    RoleInfoManager::s_Instance.m_dailySoloTimes = 3;
    // Two units are shown, and the size of the wait picks the text: 90061 s is 1 day and 1 hour
    // (463), 3600 s is 1 hour and 0 minutes (461), 3599 s is 59 minutes and 59 seconds (462).
    // 4000000000 does not fit an int and is held at 2147483647 s, which is 24855 days and 3 hours.
    for (const Case& c : {Case{90061, "t463 1 1"}, Case{3599, "t462 59 59"}, Case{3600, "t461 1 0"},
                          Case{4000000000u, "t463 24855 3"}}) {
        RoleInfoManager::s_Instance.m_nextUpdateSoloTime = c.next;
        // The countdown values are read again by the redraw, so one open room serves all rows.
        tresk::testsupport::asRedrawOf(v, [&] { v->drawRoom(); });
        EXPECT_FALSE(v->getHasPlaysLeft());
        EXPECT_TRUE(shown(v->getRootNode(), "Root/Wnd/Gamble/Tips_1"));
        EXPECT_EQ(textOf(v->getRootNode(), "Root/Wnd/Gamble/Tips_1"), c.line) << c.next;
    }
}

TEST_F(SoloRoomTest, RefillCountsRealTimeDownToThePlaysOfADay) {
    RoleInfoManager::s_Instance.m_dailySoloTimes = 3;
    RoleInfoManager::s_Instance.m_nextUpdateSoloTime = 2;
    MatchBattle1v1View* v = open();
    // Three steps of 0.999 make 2.997 s, which covers the 2 second wait only if the fractions are
    // kept; dropping them would leave the countdown at 2.
    for (int i = 0; i < 3; ++i) tresk::testsupport::asTimerOf(v, [&] { v->updateRefreshTime(0.999f); });
    EXPECT_EQ(v->getSecondsToRefill(), 0);
    tresk::testsupport::asTimerOf(v, [&] { v->updateRefreshTime(0.999f); });
    EXPECT_EQ(textOf(v->getRootNode(), "Root/Wnd/Gamble/Tips"), "plays 3/3");
    EXPECT_TRUE(shown(v->getRootNode(), "Root/Wnd/Gamble/Tips"));
    // Nine booty covers the fee of five, so the refusal below can only come from the daily plays.
    own(ItemManager::kBooty, 9);
    setFee(0);
    tresk::testsupport::asRedrawOf(v, [&] { v->drawRoom(); });
    clearTip();
    // The label already reads 3/3, but the stored count of used plays is still 3, and pressing
    // play goes by that count.
    play(v);  // the daily data have not been refreshed yet
    EXPECT_EQ(tipText(), "none 0");
}

// Four held against a fee of five is one short in every currency. Two currencies answer with their
// own tip, dragon coin with none, and booty with a confirm box that leads to a recharge request.
TEST_F(SoloRoomTest, FeeShortfallPerCurrency) {
    connect();
    struct Case {
        size_t currency;
        int item;
        const char* tip;
    };
    for (const Case& c : {Case{1, ItemManager::kCoin, "T10011"}, Case{3, ItemManager::kChickenCoin, "T2505"},
                          Case{2, ItemManager::kDragonCoin, ""}}) {
        own(c.item, 4);
        setFee(c.currency);
        // Clears the last row's tip; otherwise it would still be there when the dragon coin row
        // expects an empty one.
        clearTip();
        MatchBattle1v1View* v = open();
        EXPECT_FALSE(v->getCanAffordFee());
        play(v);
        EXPECT_EQ(tipText(), c.tip) << c.item;
        EXPECT_FALSE(PopBoxesManager::Instance()->isExistShowingBox());
        tresk::testsupport::closeAsPress(v);
    }
    own(ItemManager::kBooty, 4);
    setFee(0);
    MatchBattle1v1View* v = open();
    play(v);
    ASSERT_TRUE(PopBoxesManager::Instance()->m_pConfirmBox->isVisible());
    // Confirming asks for the recharge fields and nothing else.
    tresk::testsupport::asPressOf(PopBoxesManager::Instance()->m_pConfirmBox->getRoot(),
                                  [&] { PopBoxesManager::Instance()->m_pConfirmBox->onClickSure(nullptr, matchflow::TouchType::Ended); });
    auto asks = sent<pto::recharge::CGetRechargeFields>(8602);
    ASSERT_EQ(asks.size(), 1u);
    EXPECT_EQ(asks[0].type(), 2u);
    // The count covers the whole test, so it shows that no shortfall in any of the four currencies
    // placed a bet.
    EXPECT_TRUE(sent<pto::room::CSetBetItem>(2066).empty());
}

TEST_F(SoloRoomTest, PlayStakesTheFixedBetAndBlocksLeavingUntilTheSearchAnswers) {
    connect();
    own(ItemManager::kCoin, 50);
    setFee(1);
    // Set apart from the bet on purpose: the fee is now 30, yet the message below must still stake
    // 5, so the two numbers cannot be mixed up.
    mode.BetCost->Count = 30;
    MatchBattle1v1View* v = open();
    play(v);
    EXPECT_FALSE(v->getCanLeave());
    EXPECT_TRUE(linking());
    // While the search is unanswered, both the close button and the back key must be ignored and
    // send no quit.
    pressAt(v->getRootNode(), "Root/Wnd/Btn_Close");
    backKey();
    EXPECT_TRUE(roomOpen());
    auto bets = sent<pto::room::CSetBetItem>(2066);
    ASSERT_EQ(bets.size(), 1u);
    EXPECT_EQ(bets[0].betitemid(), 20110u);
    EXPECT_EQ(bets[0].betitemnum(), 5u);
    EXPECT_EQ(sent<pto::room::CGroupMatchUp>(2026).size(), 1u);
    EXPECT_TRUE(sent<pto::room::CQuitGroup>(2028).empty());

    errorCode(0);  // the search runs: a wait window, and the room may be left again
    EXPECT_TRUE(v->getCanLeave());
    EXPECT_FALSE(linking());
    // The wait window is a child of the room, not of the scene, so it is looked up on the room.
    auto* wait = dynamic_cast<MatchingView*>(v->getChildByName(MatchBattle1v1View::kWaitName));
    ASSERT_NE(wait, nullptr);
    EXPECT_FALSE(shown(wait->getRootNode(), "Root/Type_2"));
    errorCode(16);
    EXPECT_EQ(v->getChildByName(MatchBattle1v1View::kWaitName), nullptr);
    pressAt(v->getRootNode(), "Root/Wnd/Btn_Close");
    EXPECT_FALSE(roomOpen());
    // One quit in total: the close press made during the search was dropped, not kept for later.
    EXPECT_EQ(sent<pto::room::CQuitGroup>(2028).size(), 1u);
}

TEST_F(SoloRoomTest, ARefusedSearchOrARunOutBoxFreesTheRoom) {
    connect();
    own(ItemManager::kBooty, 5);
    MatchBattle1v1View* v = open();
    play(v);
    errorCode(3);
    EXPECT_TRUE(v->getCanLeave());
    EXPECT_FALSE(linking());

    play(v);
    // Stops half a second before the linking box hides itself; the next step passes that moment by
    // half a second. The room is thus freed by the timeout and not by any answer.
    h->step(PopBoxesManager::kLinkingAutoHideSeconds - 0.5f);
    EXPECT_FALSE(v->getCanLeave());
    h->step(1.f);
    EXPECT_TRUE(v->getCanLeave());
    backKey();
    EXPECT_FALSE(roomOpen());
}

TEST_F(SoloRoomTest, ARefusedPlaySaysSoAndLeavesTheRoomIdle) {
    // Exactly the fee of five is held, which is enough, so the missing connection is the only
    // reason left for the refusal.
    own(ItemManager::kBooty, 5);
    MatchBattle1v1View* v = open();  // disconnected
    play(v);
    EXPECT_EQ(tipText(), "T3004");
    EXPECT_TRUE(v->getCanLeave());
    EXPECT_FALSE(linking());
}

// A search the room did not ask for opens no wait: a fresh room opened after it shows none.
TEST_F(SoloRoomTest, OnlyItsOwnSearchOpensTheWait) {
    connect();
    own(ItemManager::kBooty, 5);
    MatchBattle1v1View* v = open();
    // The start code arrives before play was pressed, so the room must not take it as its own.
    errorCode(0);
    EXPECT_EQ(v->getChildByName(MatchBattle1v1View::kWaitName), nullptr);
    play(v);
    errorCode(3);  // refused: no wait, and the room is free again
    EXPECT_EQ(v->getChildByName(MatchBattle1v1View::kWaitName), nullptr);
    // The refusal has cleared the room's request; only this new press lets the next start code
    // open the wait.
    play(v);
    errorCode(0);
    EXPECT_NE(v->getChildByName(MatchBattle1v1View::kWaitName), nullptr);
}

// The carried cards as the card store holds them, and the card panel's close.
class SoloRoomCardsTest : public SoloRoomTest {
protected:
    // Stands in for the card store: the test sets which cards are carried, and the calls leave
    // traces it can read back.
    struct Cards : ui::neighbours::EnhanceCalls {
        int carried[3] = {};
        int opened = 0;
        // Type 100 reads slot 0, type 105 slot 1, and any other type slot 2.
        int mainChooseEnhance(int type) override { return carried[type == 100 ? 0 : type == 105 ? 1 : 2]; }
        // Keeps the drawn card's id as the cell's tag, which is how the tests see which card a
        // cell shows.
        void setEnhanceItemView(engine::Node* cell, int id, bool, bool, bool) override { cell->setTag(id); }
        void openEnhancePanel(int, int, int, int, engine::Node*) override { ++opened; }
    };
    void SetUp() override {
        SoloRoomTest::SetUp();
        // Must follow the base SetUp, which installs null and would otherwise remove it again.
        Neighbour<ui::neighbours::EnhanceCalls>::install(&cards);
    }
    void TearDown() override {
        // Uninstalls the store while the member still exists, so no later call can reach it after
        // the fixture is destroyed.
        Neighbour<ui::neighbours::EnhanceCalls>::install(nullptr);
        SoloRoomTest::TearDown();
    }
    // The arguments say nothing about whose panel closed, so the room has to remember by itself
    // whether it opened one.
    static void panelClosed() {
        LogicEventArgs plain;
        Singleton<LogicEventSystem>::ms_Singleton->EnhancePanelClosed.FireEvent(plain, true);
    }
    static void cardsChanged() {
        EnhanceInfoUpdateEventArgs args;
        Singleton<LogicEventSystem>::ms_Singleton->EnhanceInfoUpdate.FireEvent(engine::doors::key(), args, true);
    }
    size_t updates() { return sent<pto::room::CGroupUpdate>(data::LogicLink::idOf<pto::room::CGroupUpdate>()).size(); }
    // Cells count from 1 while the carried slots count from 0: carried[0] is drawn in Cell_1.
    engine::Node* cell(MatchBattle1v1View* v, int i) {
        return matchflow::find(v->getRootNode(), "Root/Wnd/Party/Cell_1/Player/Equip/Cell_" + std::to_string(i));
    }
    Cards cards;
};

TEST_F(SoloRoomCardsTest, TheCarriedCardsFollowTheCardStore) {
    cards.carried[0] = 20001;
    MatchBattle1v1View* v = open();
    ASSERT_NE(cell(v, 1), nullptr);
    EXPECT_TRUE(cell(v, 1)->isVisible());
    EXPECT_EQ(cell(v, 1)->getTag(), 20001);
    EXPECT_FALSE(cell(v, 2)->isVisible());
    // Moves from the first slot to the second without touching the room; only the event below
    // makes it redraw. A slot holding 0 hides its cell.
    cards.carried[0] = 0;
    cards.carried[1] = 20002;
    cardsChanged();
    EXPECT_FALSE(cell(v, 1)->isVisible());
    EXPECT_TRUE(cell(v, 2)->isVisible());
    EXPECT_EQ(cell(v, 2)->getTag(), 20002);
}

// The room tells the server of a card changed in the panel it opened, once, though its draw
// followed the change already; a panel opened elsewhere, or one that changed nothing, sends nothing.
TEST_F(SoloRoomCardsTest, ThePanelItOpenedReportsAChangedCardOnce) {
    connect();
    cards.carried[0] = 20001;
    MatchBattle1v1View* v = open();
    // The card differs from the one the room opened with and the cells are redrawn, yet nothing is
    // reported until the room's own panel closes.
    cards.carried[0] = 20003;
    cardsChanged();
    panelClosed();  // not its panel
    EXPECT_EQ(updates(), 0u);
    pressAt(v->getRootNode(), "Root/Wnd/Party/Cell_1/Player/Equip/Btn_Change");
    EXPECT_EQ(cards.opened, 1);
    panelClosed();
    auto sentUpdates = sent<pto::room::CGroupUpdate>(data::LogicLink::idOf<pto::room::CGroupUpdate>());
    ASSERT_EQ(sentUpdates.size(), 1u);
    EXPECT_EQ(sentUpdates[0].groupid(), 77u);
    EXPECT_EQ(sentUpdates[0].mapid(), 550223u);
    // The panel was already closed once, so this event no longer belongs to the room and must add
    // no update.
    panelClosed();
    pressAt(v->getRootNode(), "Root/Wnd/Party/Cell_1/Player/Equip/Btn_Change");
    panelClosed();  // nothing changed since it was told
    EXPECT_EQ(updates(), 1u);
}

TEST_F(SoloRoomTest, RegistersWithTheLobbysRoomMakers) {
    MatchBattle1v1View::registerRoomMaker();
    // Registering twice must be harmless; the lookup afterwards still finds a usable maker.
    MatchBattle1v1View::registerRoomMaker();
    const ui::neighbours::RoomMaker* m = ui::neighbours::RoomMakers::find("MatchBattle1v1View");
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->handlesMatchCodes);
    // Left empty: the maker has to produce a room even from a message without group or map.
    pto::room::SGroupOpen open;
    engine::RefPtr<engine::Node> room(
        tresk::testsupport::asNoticeTo(tresk::testsupport::ways::runningScene().name, [&] { return m->make(open, ""); }));
    EXPECT_NE(dynamic_cast<MatchBattle1v1View*>(room.get()), nullptr);
    // The list of makers is shared, so the entry is taken out again for the tests that follow.
    ui::neighbours::RoomMakers::remove("MatchBattle1v1View");
}

}  // namespace
}  // namespace matchflowtest
