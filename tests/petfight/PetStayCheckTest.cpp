// The stay popup of one stage against a loopback server: its sweeps and the no-tickets box, the
// loot list with a stay-prize activity, the shown power and hourly gains, the sweep replies and
// the result view, repeats from the result view, the ticket count, the stay and the back key.
#include <functional>

#include "tests/petfight/PetStagePopupsFixture.h"
#include "ui/common/BackKeyListener.h"
#include "ui/features/petfight/CPetFightingStayCheck.h"

namespace petstage {
namespace {

class PetStayCheckTest : public PetStagePopupsTest {
protected:
    // The defaults are the bench's stage with its action buttons, no sweep target, and index 6,
    // the value the stay event carries back. The arguments go on in the order index, stage,
    // actions, false, target id, target count.
    CPetFightingStayCheck* open(SweepPara target = {}, bool actions = true, int stage = kStage, int index = 6) {
        return openWhole<CPetFightingStayCheck>(CPetFightingStayCheck::kClassName, index, stage, actions, false,
                                                target.targetItemId, target.targetItemNum);
    }
    // The bench's stage (map 3, stage 7, difficulty 2) won: map 3 is won to stage `won`.
    void wonTo(int won) { state({}, {{1, 0, 1}, {3, won, 2}}); }
    // A stay or a search begun a second ago on that stage.
    void staysOn(int map, int stage, int difficulty) {
        pto::logic::SPetFightStayPve m;
        petfightkit::put(m.mutable_stage(), {map, stage, difficulty});
        m.set_startstamp(static_cast<uint64_t>(nowMs() - 1000));
        serverSends(m);
    }
    // Sent as a message of its own, apart from the stay, so a test can set the team's stay and its
    // search independently.
    void searches(int map, int stage, int difficulty) {
        pto::logic::SPetFightSearch m;
        petfightkit::put(m.mutable_searchstage(), {map, stage, difficulty});
        m.set_startsearchstamp(static_cast<uint64_t>(nowMs() - 1000));
        serverSends(m);
    }
    // Fires the event directly, with no result view up, so whichever popup is listening at that
    // moment answers.
    static void fireSweepRequest(int n) {
        IntArgs a;
        a.value = n;
        events().SweepRequest.FireEvent(a, true);
    }
};

TEST_F(PetStayCheckTest, SweepsSendTheStageTheCountAndAMissingTargetOrShowTheNoTicketsBox) {
    // One press of a sweep button: what the bag holds, which button is pressed, and what the
    // request must carry.
    struct Case {
        int tickets;
        SweepPara target;
        int owned;
        bool five;
        int num;        // 0: the no-tickets box, nothing sent
        int targetNum;  // -1: no target fields
    };
    // With a target of 10 and 4 owned, the five-fold sweep carries the missing 10 - 4 = 6 and goes
    // out even on 3 tickets. With 12 owned the target is met, so the same 3 tickets are short
    // again and bring the box, while 5 tickets send a sweep without target fields. The single
    // sweep leaves the target out even while items are missing, and zero tickets bring the box in
    // each row.
    const Case cases[] = {
        {3, {}, 0, false, 1, -1},
        {3, {}, 0, true, 0, -1},
        {3, {kTarget, 10}, 4, true, 5, 6},
        {3, {kTarget, 10}, 12, true, 0, -1},
        {5, {kTarget, 10}, 12, true, 5, -1},
        {3, {kTarget, 10}, 4, false, 1, -1},
        {0, {}, 0, false, 0, -1},
        {0, {}, 0, true, 0, -1},
        {0, {kTarget, 10}, 4, true, 0, -1},
    };
    // Counts the requests expected so far, because sent() returns those of the earlier cases too;
    // the current case's request is the last one.
    size_t sends = 0;
    for (const Case& c : cases) {
        const std::string label = std::to_string(c.tickets) + " tickets, target " +
                                  std::to_string(c.target.targetItemNum) + ", owned " +
                                  std::to_string(c.owned) + (c.five ? ", five" : ", once");
        // Both counts are sent, zeros included, so nothing held in the previous case carries over.
        bag({{kTicket, c.tickets}, {kTarget, c.owned}});
        // A fresh popup per case matters: no reply is served here, and a popup whose sweep is
        // still out sends no further one.
        CPetFightingStayCheck* p = open(c.target);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(textOf(node(p->getRoot(), "Root/Wnd/Mop_Up/Num")), std::to_string(c.tickets)) << label;
        press(node(p->getRoot(), c.five ? "Root/Wnd/Btn_Mop_Up_2" : "Root/Wnd/Btn_Mop_Up"));
        EXPECT_EQ(boxShown(), c.num == 0) << label;
        if (c.num == 0) {
            EXPECT_EQ(boxText(), "T94036") << label;
        }
        // Does nothing when no box is up. A box left open would make the next case's boxShown()
        // true before its press had any effect.
        closeBox();
        if (c.num != 0) ++sends;
        // sent() waits for its own marker frame, so an unchanged count means that nothing was
        // sent, not that a request is still on its way.
        auto requests = sent<pto::logic::CPetFightPveSweep>();
        ASSERT_EQ(requests.size(), sends) << label;
        if (c.num == 0) continue;
        const auto& m = requests.back();
        EXPECT_EQ(m.num(), static_cast<uint32_t>(c.num)) << label;
        EXPECT_EQ(m.stage().stageid(), 3u) << label;
        EXPECT_EQ(m.stage().substageid(), 7u) << label;
        EXPECT_EQ(m.stage().difficult(), 2) << label;
        EXPECT_FALSE(m.stage().has_type()) << label;
        // The target id and count travel together: either both fields are set or neither is.
        EXPECT_EQ(m.has_targetitemid(), c.targetNum != -1) << label;
        EXPECT_EQ(m.has_targetitemnum(), c.targetNum != -1) << label;
        if (c.targetNum != -1) {
            EXPECT_EQ(m.targetitemid(), static_cast<uint32_t>(kTarget)) << label;
            EXPECT_EQ(m.targetitemnum(), static_cast<uint32_t>(c.targetNum)) << label;
        }
    }
}

TEST_F(PetStayCheckTest, TheNoTicketsBoxAndThePlusButtonOpenTheStoreAtTheTicket) {
    bag({{kTicket, 0}});
    CPetFightingStayCheck* p = open();
    press(node(p->getRoot(), "Root/Wnd/Btn_Mop_Up"));
    ASSERT_TRUE(boxShown());
    // Yes passes the ticket's id, kTicket, on to the store, which the rooms double records as one
    // line of text.
    tresk::testsupport::asPressOf(box()->getRoot(), [&] { box()->onClickSure(nullptr, TouchEventType::Ended); });
    ASSERT_EQ(rooms.calls.size(), 1u);
    EXPECT_EQ(rooms.calls.back(), "Store 4 0 910560110 true");
    press(node(p->getRoot(), "Root/Wnd/Btn_Mop_Up_2"));
    ASSERT_TRUE(boxShown());
    // Declining the box must leave the store closed, so the number of recorded calls stays at 1.
    tresk::testsupport::asPressOf(box()->getRoot(), [&] { box()->onClickCancel(nullptr, TouchEventType::Ended); });
    EXPECT_EQ(rooms.calls.size(), 1u);
    // The plus button goes to the store directly, without the box in between.
    press(node(p->getRoot(), "Root/Wnd/Mop_Up/Btn"));
    EXPECT_EQ(rooms.calls.size(), 2u);
    EXPECT_EQ(rooms.calls.back(), "Store 4 0 910560110 true");
    // Tickets that arrive while the box is open leave its Yes opening nothing: one covers the
    // single sweep, five the five-fold one, and four do not.
    struct Case {
        const char* button;
        int arrived;
        bool opens;
    } cases[] = {{"Root/Wnd/Btn_Mop_Up", 1, false}, {"Root/Wnd/Btn_Mop_Up_2", 4, true}, {"Root/Wnd/Btn_Mop_Up_2", 5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " with " + std::to_string(c.arrived));
        // Back to zero tickets, so that either button brings up the box again on the same popup.
        bag({{kTicket, 0}});
        press(node(p->getRoot(), c.button));
        ASSERT_TRUE(boxShown());
        bag({{kTicket, c.arrived}});
        // Taken after the tickets arrive, so the difference below comes from the press on Yes
        // alone.
        const size_t before = rooms.calls.size();
        tresk::testsupport::asPressOf(box()->getRoot(), [&] { box()->onClickSure(nullptr, TouchEventType::Ended); });
        EXPECT_FALSE(boxShown());
        EXPECT_EQ(rooms.calls.size(), before + (c.opens ? 1 : 0));
    }
    // The log gathers lines from all three rounds, so this shows that at least one of the two
    // dropped answers was logged.
    EXPECT_TRUE(h.logs.contains("no longer holds (the shortage it offered to cover has passed)"));
}

TEST_F(PetStayCheckTest, AStageWithoutRecordFillsNothingAndSendsNothing) {
    // Nine tickets cover both buttons, so a shortage can't be what keeps the sweeps from going
    // out.
    bag({{kTicket, 9}});
    CPetFightingStayCheck* p = open({kTarget, 10}, true, 424242);
    // These are the texts the popup has before a stage fills it; a filled power, for instance,
    // would read "power 1000".
    EXPECT_EQ(textOf(node(p->getRoot(), "Root/Wnd/Enemy/Name")), "name");
    EXPECT_EQ(textOf(node(p->getRoot(), "Root/Wnd/Enemy/Power")), "power");
    EXPECT_EQ(textOf(node(p->getRoot(), "Root/Wnd/Loot_2/Item_1/Num")), "0");
    press(node(p->getRoot(), "Root/Wnd/Btn_Mop_Up"));
    press(node(p->getRoot(), "Root/Wnd/Btn_Mop_Up_2"));
    EXPECT_FALSE(boxShown());
    EXPECT_TRUE(sent<pto::logic::CPetFightPveSweep>().empty());
}

TEST_F(PetStayCheckTest, ARefusedSweepShowsTheRefusalTip) {
    bag({{kTicket, 9}});
    CPetFightingStayCheck* p = open();
    // The link is cut after the popup is open and the tickets are in, so the press gets as far as
    // sending and fails there.
    h.disconnect();
    press(node(p->getRoot(), "Root/Wnd/Btn_Mop_Up"));
    EXPECT_EQ(tip(), "T3004");
    EXPECT_FALSE(boxShown());
    // A failed send leaves the popup on the hub.
    EXPECT_NE(hub()->getChildByName(CPetFightingStayCheck::kClassName), nullptr);
}

TEST_F(PetStayCheckTest, TheLootListPutsAMatchingActivityFirstListsNoItemTwiceAndShowsFour) {
    const int64_t now = nowMs();
    struct Case {
        const char* name;
        std::vector<Activity> activities;
        std::vector<int> stay;
        std::vector<int> shown;  // item per slot, -1 hidden
        std::vector<bool> tags;
    };
    // A 0 in the maps or stages matches any of them. The difficulty doesn't decide: the stage has
    // difficulty 2, yet activities listing 1 or 3 still match. An item in both lists takes the
    // activity's place and tag and drops out of the stay's part. In the last row X, Y, A, B and C
    // compete for four slots, so C is left out.
    const Case cases[] = {
        {"no activity", {}, {kLootA, kLootB}, {kLootA, kLootB, -1, -1}, {false, false}},
        {"every stage",
         {{now - 1000, now + 1000, {0}, {0}, {1}, {kActX}}},
         {kLootA, kLootB},
         {kActX, kLootA, kLootB, -1},
         {true, false, false}},
        {"every stage of map 3",
         {{now - 1000, now + 1000, {3}, {0}, {1}, {kActX}}},
         {kLootA},
         {kActX, kLootA, -1, -1},
         {true, false}},
        {"stage 7 of map 3",
         {{now - 1000, now + 1000, {3}, {7}, {3}, {kActX}}},
         {kLootA},
         {kActX, kLootA, -1, -1},
         {true, false}},
        {"another map",
         {{now - 1000, now + 1000, {4}, {0}, {2}, {kActX}}},
         {kLootA, kLootB},
         {kLootA, kLootB, -1, -1},
         {false, false}},
        {"another stage",
         {{now - 1000, now + 1000, {3}, {8}, {2}, {kActX}}},
         {kLootA},
         {kLootA, -1, -1, -1},
         {false}},
        {"over", {{now - 2000, now - 1000, {0}, {0}, {2}, {kActX}}}, {kLootA}, {kLootA, -1, -1, -1}, {false}},
        {"an item of both",
         {{now - 1000, now + 1000, {0}, {0}, {2}, {kActX, kLootA}}},
         {kLootA, kLootB},
         {kActX, kLootA, kLootB, -1},
         {true, true, false}},
        {"more than four",
         {{now - 1000, now + 1000, {0}, {0}, {2}, {kActX, kActY}}},
         {kLootA, kLootB, kLootC},
         {kActX, kActY, kLootA, kLootB},
         {true, true, false, false}},
    };
    for (const Case& c : cases) {
        // Each state frame must replace the activities of the one before; otherwise the matching
        // ones would still show in the later cases that expect none.
        state(c.activities);
        // Changes the existing prize record in place, so the stage's StayPrize pointer keeps
        // leading to it.
        prize(c.stay, 100, 50);
        CPetFightingStayCheck* p = open();
        for (int k = 1; k <= 4; ++k) {
            engine::Node* cell = node(p->getRoot(), "Root/Wnd/Loot_1/Item_" + std::to_string(k));
            EXPECT_EQ(itemOf(cell), c.shown[k - 1]) << c.name << ", slot " << k;
            // The tags list covers just the slots that show an item; hidden slots have no tag to
            // check.
            if (k <= static_cast<int>(c.tags.size())) {
                EXPECT_EQ(nodes::shown(cell->getChildByName("Tag")), c.tags[k - 1])
                    << c.name << ", slot " << k;
            }
        }
    }
}

TEST_F(PetStayCheckTest, ThePetWeaponLowersTheShownPowerAndRaisesTheHourlyGains) {
    struct Case {
        int cut, gold, exp;
        const char* power;
        const char* goldText;
        const char* expText;
    };
    // The bonuses are percentages. A cut of 20 gives 1000 * 80 / 100 = 800, gold 30 gives 100 *
    // 130 / 100 = 130, and exp 50 gives 50 * 150 / 100 = 75. The exp bonus stops at 100: 150 would
    // make 125 but shows the same 100/h as 100 does.
    const Case cases[] = {
        {0, 0, 0, "power 1000", "100/h", "50/h"},
        {20, 30, 50, "power 800", "130/h", "75/h"},
        {25, 100, 150, "power 750", "200/h", "100/h"},
        {100, 99, 100, "power 0", "199/h", "100/h"},
    };
    for (const Case& c : cases) {
        // weapon() also clears the weapon manager, so the popup opened next works with the new
        // value and not an earlier one.
        weapon(402, c.cut);
        weapon(403, c.gold);
        weapon(405, c.exp);
        CPetFightingStayCheck* p = open();
        EXPECT_EQ(textOf(node(p->getRoot(), "Root/Wnd/Enemy/Power")), c.power) << c.cut;
        EXPECT_EQ(textOf(node(p->getRoot(), "Root/Wnd/Loot_3/Gold/Num")), c.goldText) << c.gold;
        EXPECT_EQ(textOf(node(p->getRoot(), "Root/Wnd/Loot_3/Exp/Num")), c.expText) << c.exp;
    }
    CPetFightingStayCheck* p = open();
    EXPECT_EQ(textOf(node(p->getRoot(), "Root/Wnd/Enemy/Name")), "Glade");
    EXPECT_EQ(textOf(node(p->getRoot(), "Root/Wnd/Enemy/Info")), "a quiet glade");
    // The two counts are crossed against their field numbers: the first item shows Param21, which
    // is 6, and the second Param20, which is 5.
    EXPECT_EQ(textOf(node(p->getRoot(), "Root/Wnd/Loot_2/Item_1/Num")), "6");
    EXPECT_EQ(textOf(node(p->getRoot(), "Root/Wnd/Loot_2/Item_2/Num")), "5");
}

// How the result view up on the popup was opened; "" for none.
std::string resultOpening(CPetFightingStayCheck* p) {
    // The result view is a child of the popup, not of the hub, so each popup is asked for its own.
    engine::Node* view = p->getChildByName(CPetFightingStayCheck::kResultName);
    if (view == nullptr) return "";
    return view->windowRecord() != nullptr ? view->windowRecord()->describe() : "(no record)";
}

TEST_F(PetStayCheckTest, TheAnswerToASweepOpensTheResultViewOnTheStageTheTargetAndTheStoresReply) {
    bag({{kTicket, 9}, {kTarget, 4}});
    CPetFightingStayCheck* p = open({kTarget, 10});
    pto::logic::SPetFightPveSweep reply;
    reply.add_prize()->add_prize()->set_itemid(static_cast<uint32_t>(kTarget));
    reply.mutable_prize(0)->mutable_prize(0)->set_itemnum(2);
    reply.mutable_notice()->set_opttype(0);
    // A reply that no press asked for opens no view and isn't stored in the model either.
    serverSends(reply);
    EXPECT_EQ(resultOpening(p), "") << "nobody asked";
    EXPECT_EQ(model().lastSweep(), nullptr) << "nobody asked";
    press(node(p->getRoot(), "Root/Wnd/Btn_Mop_Up"));
    serverSends(reply);
    // The view gets the whole target of 10, not the 6 still missing. The serial is 1, so the
    // unasked reply before it wasn't counted.
    EXPECT_EQ(resultOpening(p),
              "CPetFightingSweepResultView(int 9307, int 1001, int 10, unsigned int 1) by CPetFightingStayCheck");
    engine::Node* view = p->getChildByName(CPetFightingStayCheck::kResultName);
    // A second outer prize entry makes this reply differ from the first, so the size of 2 below
    // proves that the model took the new one.
    reply.add_prize();
    press(node(p->getRoot(), "Root/Wnd/Btn_Mop_Up"));
    serverSends(reply);
    // The view up draws the new reply itself: the same window, opened as it was.
    EXPECT_EQ(p->getChildByName(CPetFightingStayCheck::kResultName), view);
    ASSERT_NE(model().lastSweep(), nullptr);
    EXPECT_EQ(model().lastSweep()->prize_size(), 2);
    EXPECT_EQ(model().sweepSerial(), 2u);
}

// Stage A swept, its popup replaced by stage B's before the reply: A's loot is used up by A's
// closed popup and never shown as B's; B's own reply opens B's result.
TEST_F(PetStayCheckTest, AReplacedPopupsLateSweepReplyIsNotShownAsTheNewerPopups) {
    bag({{kTicket, 9}});
    CPetFightingStayCheck* first = open();
    first->retain();  // outlives its removal, as a popup held elsewhere would
    press(node(first->getRoot(), "Root/Wnd/Btn_Mop_Up"));
    // The new popup has another target and index, so a view opened for it can be told from one
    // opened for the first.
    CPetFightingStayCheck* second = open({kTarget, 3}, true, kStage, 9);
    first->release();  // the replaced popup goes now
    h.step();
    pto::logic::SPetFightPveSweep reply;
    reply.mutable_notice()->set_opttype(0);
    serverSends(reply);
    EXPECT_EQ(resultOpening(second), "") << "the replaced popup's reply";
    press(node(second->getRoot(), "Root/Wnd/Btn_Mop_Up"));
    serverSends(reply);
    // The target count 3 is the second popup's own. Serial 2 shows that the replaced popup's reply
    // was still counted as 1, though no view was opened for it.
    EXPECT_EQ(resultOpening(second),
              "CPetFightingSweepResultView(int 9307, int 1001, int 3, unsigned int 2) by CPetFightingStayCheck");
}

TEST_F(PetStayCheckTest, SweepRequestsRepeatOnceOrFiveAndIgnoreOtherCountsAndOtherRecords) {
    bag({{kTicket, 9}});
    open();
    pto::logic::SPetFightPveSweep reply;
    reply.mutable_notice()->set_opttype(0);
    fireSweepRequest(5);
    fireSweepRequest(1);  // the sweep is out: nothing more is sent
    serverSends(reply);
    fireSweepRequest(1);
    serverSends(reply);
    // Fired after the reply, when no sweep is out, so it is the count 7 itself that gets refused.
    fireSweepRequest(7);
    StringArgs wrong;
    wrong.text = "5";
    // Cleared so that the expected line can come only from the event with the wrong argument type.
    h.logs.clear();
    events().SweepRequest.FireEvent(wrong, true);
    EXPECT_TRUE(h.logs.contains("a sweep request without a count"));
    auto requests = sent<pto::logic::CPetFightPveSweep>();
    // Of the five events two lead to a request: the first 5, and the 1 fired after its reply.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].num(), 5u);
    EXPECT_EQ(requests[1].num(), 1u);
}

TEST_F(PetStayCheckTest, ANewTicketCountRedrawsTheTickets) {
    bag({{kTicket, 2}});
    CPetFightingStayCheck* p = open();
    EXPECT_EQ(textOf(node(p->getRoot(), "Root/Wnd/Mop_Up/Num")), "2");
    // The popup isn't reopened, so the new text has to come from the ticket event that the changed
    // count fires.
    bag({{kTicket, 11}});
    EXPECT_EQ(textOf(node(p->getRoot(), "Root/Wnd/Mop_Up/Num")), "11");
}

TEST_F(PetStayCheckTest, StayFiresTheIndexAndCloses) {
    Heard stay;
    stay.hear(events().PVEConfirmStay);
    // Map 3 won to stage 10 takes in stage 7, which is what makes the stay available.
    wonTo(10);
    CPetFightingStayCheck* p = open({}, true, kStage, 6);
    EXPECT_TRUE(nodes::shown(node(p->getRoot(), "Root/Wnd/Btn_Yes")));
    press(node(p->getRoot(), "Root/Wnd/Btn_Yes"));
    EXPECT_EQ(stay.count, 1);
    // The event carries the index given at the opening, not the stage's id.
    EXPECT_EQ(stay.values, std::vector<int>{6});
    EXPECT_EQ(hub()->getChildByName(CPetFightingStayCheck::kClassName), nullptr);
}

TEST_F(PetStayCheckTest, StayDisabledIsGreyedActionsHiddenAndTheBackKeyClosesOnce) {
    // One short of the bench's stage 7, the nearest progress at which the stay is still refused.
    wonTo(6);  // the stage is not won
    CPetFightingStayCheck* p = open({}, true);
    auto* yes = dynamic_cast<engine::ui::Widget*>(node(p->getRoot(), "Root/Wnd/Btn_Yes"));
    ASSERT_NE(yes, nullptr);
    EXPECT_FALSE(yes->isBright());
    EXPECT_FALSE(yes->isTouchEnabled());
    EXPECT_EQ(textOf(node(p->getRoot(), "Root/Wnd/Btn_Yes/Tag")), "T90020");

    wonTo(10);
    CPetFightingStayCheck* q = open({}, false);
    // The stage is won by now, so it is the actions flag that hides the three buttons.
    for (const char* path : {"Root/Wnd/Btn_Yes", "Root/Wnd/Btn_Mop_Up", "Root/Wnd/Btn_Mop_Up_2"})
        EXPECT_FALSE(nodes::shown(node(q->getRoot(), path))) << path;
    EXPECT_EQ(textOf(node(q->getRoot(), "Root/Wnd/Btn_Yes/Tag")), "stay");

    // A window under the popup stays open: one press closes only the topmost.
    engine::Node* under = tresk::testsupport::standInWindowOnScene(scene, "CBagView", "under", 1);
    ASSERT_NE(under, nullptr);
    bool underClosed = false;
    // This window and its listener come after the popup, so being added last must not win it the
    // back key.
    ui::common::addBackKeyListener(under, [&underClosed] { underClosed = true; });
    h.step();
    h.key(engine::KeyCode::Back);
    EXPECT_EQ(hub()->getChildByName(CPetFightingStayCheck::kClassName), nullptr);
    EXPECT_FALSE(underClosed);
}

// The popup opened while the stay was offered; what the stores hold changes before its Yes. The
// press judges them then: a refusal sends nothing and tells why; the button is drawn by the same
// rule.
TEST_F(PetStayCheckTest, StayJudgesTheStoresAtThePressAndARefusalSendsNothingAndTellsWhy) {
    struct Case {
        const char* what;
        std::function<void()> change;
        const char* why;  // "" the stay goes
    };
    // The two "elsewhere" rows stay on the same map and difficulty, with stage 2 or 11 instead of
    // 7, so a match on the map alone must not refuse the stay.
    const Case cases[] = {
        {"nothing changed", [] {}, ""},
        {"staying elsewhere", [this] { staysOn(3, 2, 2); }, ""},
        {"searching elsewhere", [this] { searches(3, 11, 2); }, ""},
        {"the progress synced below the stage", [this] { wonTo(5); }, "the stage is not won yet"},
        {"a stay begun on the stage", [this] { staysOn(3, 7, 2); }, "the team stays on the stage already"},
        {"a search begun on the stage", [this] { searches(3, 7, 2); }, "the stage is being searched"},
    };
    for (const Case& c : cases) {
        // Every case starts from the same offer: the stage won, with the stay and the search both
        // on map 1. The frames overwrite what the previous case's change left behind.
        wonTo(10);
        staysOn(1, 0, 1);
        searches(1, 0, 1);
        // Made anew in each round, so the count starts at 0; its destructor takes the callback off
        // before the next one is registered.
        Heard stay;
        stay.hear(events().PVEConfirmStay);
        CPetFightingStayCheck* p = open({}, true, kStage, 6);
        ASSERT_NE(p, nullptr) << c.what;
        engine::Node* yes = node(p->getRoot(), "Root/Wnd/Btn_Yes");
        // Without this a later refusal could stem from the opening and not from the change under
        // test.
        ASSERT_TRUE(enabled(yes) && bright(yes)) << c.what << ": offered at the opening";
        // Drops a tip left by the previous case, so the one read below belongs to this press.
        MessageTip::deinit();
        c.change();
        const bool goes = std::string(c.why).empty();
        // Checked before the press: the open popup must have redrawn its button on the server
        // frame alone.
        EXPECT_EQ(bright(yes), goes) << c.what;
        EXPECT_EQ(textOf(node(yes, "Tag")), goes ? "stay" : "T90020") << c.what;
        press(yes);
        EXPECT_EQ(stay.count, goes ? 1 : 0) << c.what;
        EXPECT_EQ(tip(), goes ? "" : c.why) << c.what;
        // An accepted stay closes the popup, while a refused one leaves it up.
        EXPECT_EQ(hub()->getChildByName(CPetFightingStayCheck::kClassName) == nullptr, goes) << c.what;
    }
}

TEST_F(PetStayCheckTest, TheAppOpensThePopupForTheHubOnItsStageAndSweepTarget) {
    CPetFightingStayCheck* p = open(SweepPara{kTarget, 10}, true, kStage, 3);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getIndex(), 3);
    EXPECT_EQ(p->getSweepTarget().targetItemId, kTarget);
    EXPECT_EQ(p->getSweepTarget().targetItemNum, 10);
    ASSERT_NE(p->windowRecord(), nullptr);
    // The record keeps the opening arguments in order, followed by the class of the node that
    // opened the window.
    EXPECT_EQ(p->windowRecord()->describe(),
              "CPetFightingStayCheck(int 3, int " + std::to_string(kStage) + ", bool true, bool false, int " +
                  std::to_string(kTarget) + ", int 10) by Layer");  // the hub's stand-in
}

}  // namespace
}  // namespace petstage
