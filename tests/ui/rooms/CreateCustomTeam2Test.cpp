// The workshop map's custom room: rows from the camps, placement, moves and swaps, the
// captain's controls, the team table and the room's end.

#include <gtest/gtest.h>
#include <sys/time.h>

#include "app/Answers.h"
#include "config/skill/EnhanceRecords.h"
#include "data/DataStores.h"
#include "data/clock/CTimeMgr.h"
#include "data/guild/ClanDataManager.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/UserDefault.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "events/LogicEventSystem.h"
#include "guild/guild.pb.h"
#include "platform/VoiceMgr.h"
#include "room/room.pb.h"
#include "testkit/AppWays.h"
#include "testkit/MonkeyChecks.h"
#include "tests/support/OpenedWindows.h"
#include "tests/ui/VoiceFixture.h"
#include "tests/ui/rooms/RoomsFixture.h"
#include "ui/common/HelpFunc.h"
#include "ui/features/matchflow/CustomInviteMsgHUD.h"
#include "ui/features/rooms/CreateCustomTeam2.h"
#include "ui/features/rooms/RoomPassward.h"
#include "ui/features/teamroom/CreateTeamBase.h"
#include "ui/neighbours/ChatWindowCalls.h"
#include "ui/neighbours/CustomRoomCalls.h"
#include "ui/neighbours/RoomLobbyCalls.h"

namespace {

using namespace roomstest;
using pto::room::SGroupMemberInfo;
using Room2 = CreateCustomTeam2;

// Device time in milliseconds, moved on by hand. No test sets it back, so a test may rely on
// differences only and not on the starting value.
int64_t g_ms = 1'000'000;
// Has the shape of gettimeofday and splits the milliseconds: 1,000,300 becomes 1000 seconds and
// 300,000 microseconds. Returning 0 reports success.
int fakeClock(struct timeval* tv, void*) {
    tv->tv_sec = g_ms / 1000;
    tv->tv_usec = static_cast<suseconds_t>((g_ms % 1000) * 1000);
    return 0;
}

// Answers the room's questions about the map's camps from plain fields that a test may change at
// any time, even while a room is open.
struct FakeCamps : ui::neighbours::CustomRoomCalls {
    bool editor = true, rules = true, ai = false;
    std::vector<ui::neighbours::CampRule> list;
    bool hasPlayEditor() override { return editor; }
    bool camps(std::vector<ui::neighbours::CampRule>& out) override {
        // The list is filled even when the answer is false, so a room that ignored the return
        // value would build rows in the "no rule manager" case and fail it.
        out = list;
        return rules;
    }
    bool levelHasAI() override { return ai; }
};

// Keeps the last return target it was given; 0 means that none has been set, which is how a
// refused start is told from a sent one.
struct FakeRoomLobby : ui::neighbours::RoomLobbyCalls {
    int returnTarget = 0;
    void setLobbyReturnTarget(int t) override { returnTarget = t; }
};

// Opens the custom room on a scene with fake camps, a fake lobby and a hand-driven clock, while
// SendRecorder keeps what the room sends. A test usually opens the room, feeds it a member list
// through members(), acts by a press or a direct call, then compares sentOf() and tipText(). Two
// numberings run side by side: positions count the places from 1, while indices count the table
// rows from 0, headers and separators included.
class CustomRoomTest : public RoomsTest, protected SendRecorder {
protected:
    void SetUp() override {
        RoomsTest::SetUp();
        // Each text is its own id behind a T, so an expected tip such as "T681" says directly
        // which text was shown.
        for (int id : {681, 687, 690, 326, 327, 3505, 680}) registerText(id, "T" + std::to_string(id));
        // These three have placeholders, so the checks can see the values put in: show id 7 gives
        // "room 7", and one member in a camp of two gives "1/2".
        registerText(3503, "room #1");
        registerText(3504, "pw #1");
        registerText(100198, "#1/#2");
        // The default camps give eight rows: header 0, positions 1 to 3 in rows 1 to 3, separator
        // 4, header 5, positions 4 and 5 in rows 6 and 7. The spectators follow with positions 6
        // to 8 at indices 8 to 10. Most row numbers in the tests below come from this layout.
        camps.list = {{"Red", 3}, {"Blue", 2}};
        // The neighbour slots point at members of this fixture, so TearDown has to empty them
        // before the fixture is destroyed.
        Neighbour<ui::neighbours::CustomRoomCalls>::swap(&camps);
        Neighbour<ui::neighbours::RoomLobbyCalls>::swap(&roomCalls);
        // The setter hands back the clock it replaced; TearDown needs it to restore the clock for
        // later tests.
        previousClock = CTimeMgr::setDeviceClock(&fakeClock);
        sinkOn();
    }
    void TearDown() override {
        data::LogicLink::setSendSink(nullptr);
        CTimeMgr::setDeviceClock(previousClock);
        Neighbour<ui::neighbours::CustomRoomCalls>::install(nullptr);
        Neighbour<ui::neighbours::RoomLobbyCalls>::install(nullptr);
        RoomsTest::TearDown();
    }
    // Builds a room with group id 42, which shows up in sent invites, and show id 7, which is only
    // displayed. The result is null when initLayer fails. The layout goes onto the scene under the
    // name "CreateTeam", the name present() looks for.
    Room2* open(const std::string& layout = Room2::kLayout) {
        pto::room::SGroupOpen m;
        m.set_groupid(42);
        m.set_showgroupid(7);
        return tresk::testsupport::openedRoomOnScene(scene, "CreateCustomTeam2", "CreateTeam", 0, [&]() -> Room2* {
            Room2* r = Room2::create();
            return r != nullptr && r->initLayer(&m, layout) ? r : nullptr;
        });
    }
    // One member in short form. The position is the room's 1-based place, and 0 stands for a
    // member without a place; the ready number is cast to the message's enum unchanged.
    struct Row {
        const char* id;
        int pos;
        bool captain = false;
        int ready = 0;
    };
    // Builds a whole member list, since the room takes each list as a replacement and not as a
    // change. The nickname gets a "#1" ending, which lets tests see that the room displays the
    // part before it.
    static SGroupMemberInfo list(std::initializer_list<Row> rows) {
        SGroupMemberInfo m;
        m.set_groupid(42);
        for (const Row& r : rows) {
            auto* x = m.add_members();
            x->set_userid(r.id);
            x->set_nickname(std::string(r.id) + "#1");
            x->set_position(static_cast<uint32_t>(r.pos));
            x->set_iscaptain(r.captain);
            x->set_readystatus(static_cast<pto::room::ReadyStatus>(r.ready));
        }
        return m;
    }
    // Returns null when the table has no cell at that index. Fetch the node again after a new
    // member list instead of keeping the pointer, as the row may have been rebuilt.
    static engine::Node* rowNode(Room2* r, long idx) {
        engine::ui::TableViewCell* c = r->getTeamTableView()->cellAtIndex(idx);
        return c != nullptr ? c->getChildByName("Cell") : nullptr;
    }
    // Sends a real touch through the dispatcher at the node's centre, so the table itself must
    // work out which row and button were hit. The fatal assertion ends this helper only, so the
    // calling test carries on after a null node.
    static void touchIn(engine::Node* n) {
        ASSERT_NE(n, nullptr);
        const engine::Rect box = n->getWorldBoundingBox();
        auto& events = engine::Director::getInstance().getEventDispatcher();
        const engine::Vec2 p(box.getMidX(), box.getMidY());
        events.touchBegan(1, p);
        events.touchEnded(1, p);
    }
    bool present() { return scene->getChildByName("CreateTeam") != nullptr; }

    FakeCamps camps;
    FakeRoomLobby roomCalls;
    CTimeMgr::DeviceClock previousClock = nullptr;
};

TEST_F(CustomRoomTest, RowsAndIndicesFromTheCamps) {
    // Expected row types are 0 for a camp's header, 1 for a place and 2 for the separator between
    // camps. The total counts places only, so "3+2" has eight rows but a total of 5.
    struct Case {
        const char* name;
        std::vector<ui::neighbours::CampRule> camps;
        bool rules;
        std::vector<int> types;
        int total;
    };
    const std::vector<Case> cases = {
        {"3+2", {{"A", 3}, {"B", 2}}, true, {0, 1, 1, 1, 2, 0, 1, 1}, 5},
        {"one camp", {{"A", 2}}, true, {0, 1, 1}, 2},
        {"no camps", {}, true, {}, 0},
        {"no rule manager", {{"A", 2}}, false, {}, 0},
        {"negative size", {{"A", -4}, {"B", 1}}, true, {0, 2, 0, 1}, 1},
        {"huge sizes capped", {{"A", Room2::kMaxCampPositions - 1}, {"B", 1 << 30}, {"C", 5}}, true, {}, Room2::kMaxCampPositions},
    };
    // A negative size counts as no places: {-4, 1} still yields two headers and a separator, then
    // one place. In the capped case the first camp leaves a single position free, the second takes
    // it, and the third gets none, whatever sizes they ask for.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        camps.list = c.camps;
        camps.rules = c.rules;
        Room2* r = open();
        ASSERT_NE(r, nullptr);
        const auto& rows = r->getCellInfos();
        // The capped case lists no types although its total is not zero, so its rows are left
        // unchecked; an empty list with total 0 really means no rows.
        if (!c.types.empty() || c.total == 0) {
            ASSERT_EQ(rows.size(), c.types.size());
            for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].type, c.types[i]) << i;
        }
        EXPECT_EQ(r->getCampPositionCount(), c.total);
        const int n = static_cast<int>(rows.size());
        EXPECT_EQ(r->getTeamTableView()->getUsedCellCount() > 0, n > 0);
        for (int k = 0; k < 3; ++k) {
            // Spectator positions go on from the last camp position, while their button tags go on
            // from the last row. With 3+2 the positions are 6, 7, 8 and the tags 8, 9, 10; mixing
            // the two up would address the wrong place.
            EXPECT_EQ(r->getSpectatorSlot(k).position, c.total + 1 + k);
            auto* b = r->getRootNode()->getChildByPath("Root/Wnd/Team/Cell_OB/Cell_" + std::to_string(k + 1) + "/Btn_Swap");
            EXPECT_EQ(b->getTag(), n + k);
        }
        tresk::testsupport::closeAsPress(r);
    }
}

TEST_F(CustomRoomTest, PlacementCountsAndSpectators) {
    Room2* r = open();
    // The camps end at position 5 and the spectators at 8, so "far" at 9 gets no place at all.
    // "zero" has no row either, yet is counted in the first camp, which is why the occupancy below
    // is 2 and not 1.
    members(list({{"me", 4, true}, {"zero", 0}, {"bob", 6}, {"far", 9}, {"cat", 1, false, 2}}));
    const auto& rows = r->getCellInfos();
    ASSERT_EQ(rows.size(), 8u);
    ASSERT_NE(rows[6].member, nullptr);  // position 4: second camp's first place
    EXPECT_EQ(rows[6].member->userid(), "me");
    EXPECT_EQ(r->getCampOccupancy(), (std::vector<int32_t>{2, 1}));  // cat and "zero"
    EXPECT_EQ(r->GetUserId(8), "bob");  // position 6: first spectator place, index N
    // Index 9 is a spectator place that exists but is free; it answers with the same empty id as a
    // header or an index out of range.
    EXPECT_EQ(r->GetUserId(9), "");
    EXPECT_EQ(r->GetUserId(11), "");    // beyond N + 2
    EXPECT_EQ(r->GetUserId(0), "");     // header
    EXPECT_EQ(textOf(rowNode(r, 5), "Count"), "1/2");
    EXPECT_EQ(textOf(rowNode(r, 0), "Name"), "Red");
    EXPECT_TRUE(rowNode(r, 1)->getChildByName("NotRedy")->isVisible());  // ready status 2 in a row
    EXPECT_FALSE(rowNode(r, 6)->getChildByName("Btn_Swap")->isVisible()); // own row
    EXPECT_TRUE(rowNode(r, 1)->getChildByName("Btn_Out")->isVisible());   // the captain sees it
    EXPECT_TRUE(rowNode(r, 6)->getChildByPath("Equip/Btn_Change")->isVisible());
    EXPECT_EQ(textOf(rowNode(r, 6), "Player/Name"), "me");  // the short form of "me#1"
    EXPECT_EQ(textOf(r->getRootNode(), "Root/Wnd/Team/Cell_OB/Cell_1/Player/Name"), "bob");

    // A second list without bob must clear his spectator place as well as fill the new one:
    // position 7 is index 9, and index 8 has to become empty.
    members(list({{"me", 4, true}, {"spec", 7, false, 2}}));
    EXPECT_EQ(r->GetUserId(8), "");
    EXPECT_EQ(r->GetUserId(9), "spec");
    // A spectator with ready status 2 is not marked (only 1 is).
    EXPECT_FALSE(shown(r->getRootNode(), "Root/Wnd/Team/Cell_OB/Cell_2/NotRedy"));
    EXPECT_TRUE(shown(r->getRootNode(), "Root/Wnd/Team/Cell_OB/Cell_2/Btn_Out"));
    EXPECT_FALSE(shown(r->getRootNode(), "Root/Wnd/Team/Cell_OB/Cell_1/Player"));

    // The camps are changed before the next room opens. Without camps there are no rows, so
    // position 1 is already the first spectator place and gets index 0.
    camps.list = {};
    tresk::testsupport::closeAsPress(r);
    Room2* none = open();
    members(list({{"zero", 0}, {"a", 1}}));
    EXPECT_EQ(none->GetUserId(0), "a");  // no camps: spectator places are indices 0..2
}

TEST_F(CustomRoomTest, MovesAreSpacedAndTheToastFollowsAnOccupiedPlace) {
    Room2* r = open();
    members(list({{"me", 1}, {"bob", 2, true}}));
    // changePosition takes a row index, not a position. In the first camp the two happen to agree:
    // row 3 is position 3.
    tresk::testsupport::asPressOf(r, [&] { r->changePosition(3); });  // free place, position 3
    EXPECT_EQ(tipText(), "");
    g_ms += 300;
    tresk::testsupport::asPressOf(r, [&] { r->changePosition(7); });  // too soon
    ASSERT_EQ(sentOf<pto::room::CChangePos>().size(), 1u);
    g_ms += 300;
    // 600 ms have passed since the accepted move but only 300 since the dropped one. It is sent,
    // so a dropped attempt does not start the wait afresh; the interval lies above 300 and is at
    // most 600 ms.
    tresk::testsupport::asPressOf(r, [&] { r->changePosition(2); });  // bob's place
    EXPECT_EQ(tipText(), "T681");
    auto moves = sentOf<pto::room::CChangePos>();
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].pos(), 3u);
    EXPECT_EQ(moves[1].pos(), 2u);
    // The wait is over before the next two calls, so it is the kind of row that stops them and not
    // the spacing.
    g_ms += 600;
    tresk::testsupport::asPressOf(r, [&] { r->changePosition(0); });  // a header: no position
    tresk::testsupport::asPressOf(r, [&] { r->changePosition(4); });  // a separator
    EXPECT_EQ(sentOf<pto::room::CChangePos>().size(), 2u);

    clearTip();
    refuse();
    tresk::testsupport::asPressOf(r, [&] { r->changePosition(2); });
    EXPECT_EQ(tipText(), "T3004");
    sinkOn();
    tresk::testsupport::asPressOf(r, [&] { r->changePosition(2); });  // a refused move does not start the interval
    // Three in all: positions 3 and 2 from before, and the repeat after the refusal. The refused
    // send is not among the recorded ones.
    EXPECT_EQ(sentOf<pto::room::CChangePos>().size(), 3u);
}

TEST_F(CustomRoomTest, SwapRequestsAndAnswers) {
    Room2* r = open();
    members(list({{"me", 1}, {"bob", 2}, {"cat", 3}}));
    // Delivers a swap request straight to the registered message handler, as if the server had
    // passed it on.
    auto ask = [](const char* id) {
        pto::room::SChangePos m;
        m.set_changesrcid(id);
        m.set_changesrcname(std::string(id) + " name");
        m.set_changesrcheadicon(1);
        data::LogicLink::dispatch(engine::doors::key(), data::LogicLink::idOf<pto::room::SChangePos>(), &m);
    };
    // A request that names the player as its own source must not open the window.
    ask("me");
    EXPECT_FALSE(shown(r->getRootNode(), "Root/SwapWnd"));
    ask("bob");
    // The later request replaces the earlier one in the same window. The single answer at the end
    // goes to cat, and bob receives none.
    ask("cat");
    EXPECT_EQ(r->getPendingSwapRequesterId(), "cat");
    EXPECT_EQ(textOf(r->getRootNode(), "Root/SwapWnd/Wnd/Name"), "cat name");
    refuse();
    pressAt(r->getRootNode(), "Root/SwapWnd/Wnd/Btn_Yes");
    EXPECT_TRUE(shown(r->getRootNode(), "Root/SwapWnd"));  // not sent: the window stays
    sinkOn();
    pressAt(r->getRootNode(), "Root/SwapWnd/Wnd/Btn_Yes");
    EXPECT_FALSE(shown(r->getRootNode(), "Root/SwapWnd"));
    auto answers = sentOf<pto::room::CChangePosAnswer>();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].accept());
    EXPECT_EQ(answers[0].changesrcid(), "cat");
}

// The acceptance swaps with the member who asked: one who left the room while the window was up
// is told of, and nothing is answered; a refusal answers either way.
TEST_F(CustomRoomTest, AnAcceptedSwapNeedsTheAskerStillInTheRoom) {
    // Each case picks the button, whether the asker leaves while the window is open, and whether
    // an answer should go out. In all three the window closes.
    struct Case {
        const char* button;
        bool askerLeft;
        bool answers;
    } cases[] = {{"Btn_Yes", false, true}, {"Btn_Yes", true, false}, {"Btn_No", true, true}};
    Room2* r = open();
    // The recorder is not emptied between cases, so the expected number adds up: 1 after the
    // first, still 1 after the second, 2 after the third.
    size_t answered = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.askerLeft ? ", the asker left" : ", the asker stays"));
        members(list({{"me", 1}, {"cat", 3}}));
        pto::room::SChangePos ask;
        ask.set_changesrcid("cat");
        ask.set_changesrcname("cat name");
        ask.set_changesrcheadicon(1);
        data::LogicLink::dispatch(engine::doors::key(), data::LogicLink::idOf<pto::room::SChangePos>(), &ask);
        ASSERT_TRUE(shown(r->getRootNode(), "Root/SwapWnd"));
        // The new list arrives while the window is open, so the room must look the asker up when
        // the button is pressed and not when the request came in.
        if (c.askerLeft) members(list({{"me", 1}}));
        clearTip();
        pressAt(r->getRootNode(), std::string("Root/SwapWnd/Wnd/") + c.button);
        if (c.answers) ++answered;
        const auto answers = sentOf<pto::room::CChangePosAnswer>();
        ASSERT_EQ(answers.size(), answered);
        if (c.answers) {
            EXPECT_EQ(answers.back().changesrcid(), "cat");
        }
        EXPECT_FALSE(shown(r->getRootNode(), "Root/SwapWnd"));
        EXPECT_EQ(tipText(), c.answers ? "" : "the member who asked to swap has left the room");
    }
}

TEST_F(CustomRoomTest, RemovalsAndAIMembers) {
    Room2* r = open();
    // Nothing but the id, and the nickname made from it, marks a member as AI here. AI_2 at
    // position 6 sits on the first spectator place, index 8.
    members(list({{"me", 1}, {"AI_1", 2}, {"bob", 3, true}, {"AI_2", 6}}));
    tresk::testsupport::asPressOf(r, [&] { r->quitGroupAt(2); });  // an AI member as a non-captain
    EXPECT_TRUE(sentOf<pto::room::CTeamAddAI>().empty());
    tresk::testsupport::asPressOf(r, [&] { r->quitGroupAt(1); });  // oneself: leaves, no user id
    tresk::testsupport::asPressOf(r, [&] { r->quitGroupAt(3); });  // bob
    auto quits = sentOf<pto::room::CQuitGroup>();
    ASSERT_EQ(quits.size(), 2u);
    // Leaving oneself is expressed by a missing user id, not by sending one's own; removing
    // another member names that member.
    EXPECT_FALSE(quits[0].has_userid());
    EXPECT_EQ(quits[1].userid(), "bob");

    // Now the player is captain, and the same call on row 2 that did nothing before sends a
    // removal.
    members(list({{"me", 1, true}, {"AI_1", 2}, {"AI_2", 6}}));
    tresk::testsupport::asPressOf(r, [&] { r->quitGroupAt(2); });
    tresk::testsupport::asPressOf(r, [&] { r->quitGroupAt(8); });  // an AI member on a spectator place: nothing
    tresk::testsupport::asPressOf(r, [&] { r->addAIAt(3); });      // a free place in the first camp
    tresk::testsupport::asPressOf(r, [&] { r->addAIAt(7); });      // the second camp
    tresk::testsupport::asPressOf(r, [&] { r->addAIAt(1); });      // occupied: nothing
    auto ai = sentOf<pto::room::CTeamAddAI>();
    // Five calls leave three messages, in the order of the calls: remove from row 2, add at row 3,
    // add at row 7. The operation flag is false for removing and true for adding, and the team
    // index counts camps from 1.
    ASSERT_EQ(ai.size(), 3u);
    EXPECT_EQ(ai[0].teamindex(), 1u);
    EXPECT_FALSE(ai[0].operation());
    EXPECT_EQ(ai[0].aitype(), 2);
    EXPECT_TRUE(ai[1].operation());
    EXPECT_EQ(ai[2].teamindex(), 2u);
}

TEST_F(CustomRoomTest, ShufflePasswordAndCaptainChange) {
    Room2* r = open();
    members(list({{"me", 1}, {"bob", 2, true}}));
    EXPECT_EQ(tipText(), "");  // the first list names the captain silently
    // Someone other than the captain gets a tip and no request is sent; the password's edit button
    // is hidden for the same reason.
    pressAt(r->getRootNode(), "Root/Wnd/Btn_Switch");
    EXPECT_EQ(tipText(), "T690");
    EXPECT_TRUE(sentOf<pto::room::CShuffleMode>().empty());
    EXPECT_FALSE(shown(r->getRootNode(), "Root/Wnd/RoomInfo/Btn_Edit"));
    EXPECT_EQ(textOf(r->getRootNode(), "Root/Wnd/RoomInfo/Password"), "T3505");
    EXPECT_EQ(textOf(r->getRootNode(), "Root/Wnd/RoomInfo/Id"), "room 7");

    clearTip();
    // The captaincy passes from bob to the player. Unlike the first list, which only sets the
    // starting state, this one is a change and is announced.
    SGroupMemberInfo m = list({{"me", 1, true}, {"bob", 2}});
    m.set_passwd("12");
    members(m);
    EXPECT_EQ(tipText(), "T687");
    EXPECT_EQ(textOf(r->getRootNode(), "Root/Wnd/RoomInfo/Password"), "pw 12");
    clearTip();
    // Repeating the same list must stay silent, as toasts follow a difference from the shown state
    // and not the arrival of a list.
    members(m);  // shuffle state equal to the shown one: silent
    EXPECT_EQ(tipText(), "");
    pressAt(r->getRootNode(), "Root/Wnd/Btn_Switch");
    auto sh = sentOf<pto::room::CShuffleMode>();
    ASSERT_EQ(sh.size(), 1u);
    // The request carries the wanted state, the opposite of the one shown. The toast and the lit
    // switch are checked only after a list reports shuffle as on.
    EXPECT_TRUE(sh[0].shufflemode());
    m.set_shufflemode(true);
    members(m);
    EXPECT_EQ(tipText(), "T326");
    EXPECT_TRUE(shown(r->getRootNode(), "Root/Wnd/Btn_Switch/On"));

    // Opens the keypad by the edit button, types the keys and confirms. The keypad is looked up on
    // the scene because it is not a child of the room. A failed assertion in here ends only this
    // lambda.
    auto password = [&](std::initializer_list<const char*> keys) {
        pressAt(r->getRootNode(), "Root/Wnd/RoomInfo/Btn_Edit");
        engine::Node* k = scene->getChildByName(RoomPassward::kSceneChildName);
        ASSERT_NE(k, nullptr);
        for (const char* key : keys) RoomsTest::key(k, key);
        RoomsTest::key(k, "Btn_Enter");
    };
    password({"Btn_1", "Btn_2"});  // unchanged
    EXPECT_TRUE(sentOf<pto::room::CChangeRoom>().empty());
    password({});  // empty: removes the password
    password({"Btn_5"});
    // Three confirmations give two requests. Typing "12" again matches the password in force and
    // sends nothing, and an empty entry leaves the field out of the message instead of sending an
    // empty string.
    auto changes = sentOf<pto::room::CChangeRoom>();
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_FALSE(changes[0].has_passwd());
    EXPECT_EQ(changes[1].passwd(), "5");
}

// The keypad belongs to the scene and so outlives the room that opened it. Its confirmation must
// then find no room to call, yet still close the keypad.
TEST_F(CustomRoomTest, AKeypadConfirmedAfterTheRoomLeftReachesNothing) {
    Room2* r = open();
    members(list({{"me", 1, true}}));
    pressAt(r->getRootNode(), "Root/Wnd/RoomInfo/Btn_Edit");
    engine::Node* k = scene->getChildByName(RoomPassward::kSceneChildName);
    ASSERT_NE(k, nullptr);
    pressAt(r->getRootNode(), "Root/Wnd/Btn_Close");
    EXPECT_FALSE(present());
    // These frames run between the closing and the keys, so the keys arrive when the room has
    // already been taken away.
    h->frames(2, 0.f);
    key(k, "Btn_3");
    key(k, "Btn_Enter");
    EXPECT_TRUE(sentOf<pto::room::CChangeRoom>().empty());
    EXPECT_EQ(scene->getChildByName(RoomPassward::kSceneChildName), nullptr);
}

TEST_F(CustomRoomTest, LeaveStartAndRoomLeft) {
    Room2* r = open();
    members(list({{"me", 1, true}}));
    // While sending is refused, neither start nor leave may take effect: the return target stays 0
    // and the room stays open, whether the back key or the close button is used.
    refuse();
    pressAt(r->getRootNode(), "Root/Wnd/Btn_Play");
    EXPECT_EQ(roomCalls.returnTarget, 0);
    backKey();
    EXPECT_TRUE(present());
    pressAt(r->getRootNode(), "Root/Wnd/Btn_Close");
    EXPECT_TRUE(present());
    EXPECT_EQ(tipText(), "T3004");
    sinkOn();
    pressAt(r->getRootNode(), "Root/Wnd/Btn_Play");
    EXPECT_EQ(roomCalls.returnTarget, 2);
    EXPECT_EQ(sentOf<pto::room::CGroupMatchUp>().size(), 1u);
    backKey();
    EXPECT_FALSE(present());
    // One request, although leaving was tried three times: the two refused attempts were not
    // recorded.
    EXPECT_EQ(sentOf<pto::room::CQuitGroup>().size(), 1u);

    open();
    LogicEventArgs left;
    // The event says that the room has already been left. The room is still on the scene when the
    // event returns and goes within the next two frames, so code run from the event must not count
    // on it being gone.
    Singleton<LogicEventSystem>::ms_Singleton->QuitGroupRoom.FireEvent(engine::doors::key(), left, true);
    EXPECT_TRUE(present());
    h->frames(2, 0.02f);
    EXPECT_FALSE(present());
}

TEST_F(CustomRoomTest, ALaterRoomKeepsItsSwapHandler) {
    Room2* first = open();
    // The extra reference keeps the closed room alive until the second one has registered for the
    // same message. If the first room's clean-up removed whatever handler was in place, the
    // dispatch below would reach nobody and the requester's id would stay empty.
    first->retain();
    tresk::testsupport::closeAsPress(scene->getChildByName("CreateTeam"));
    Room2* second = open();
    first->release();  // the first room goes after the second registered
    pto::room::SChangePos m;
    m.set_changesrcid("bob");
    m.set_changesrcname("b");
    m.set_changesrcheadicon(0);
    data::LogicLink::dispatch(engine::doors::key(), data::LogicLink::idOf<pto::room::SChangePos>(), &m);
    EXPECT_EQ(second->getPendingSwapRequesterId(), "bob");
}

// Works through real touches, so it covers the table's choice of button inside a row and not just
// the calls behind the buttons. One touch on bob's remove button and one on his swap button must
// give one message each.
TEST_F(CustomRoomTest, TableHitRulesAndReuseByKind) {
    camps.ai = true;
    Room2* r = open();
    members(list({{"me", 1, true}, {"AI_1", 2}, {"bob", 3}}));
    EXPECT_EQ(textOf(rowNode(r, 2), "Player/Name"), "T680");
    // An AI member's head asks for nothing and falls through to its remove button's rule only
    // when hit; a touch on the head alone does nothing.
    touchIn(rowNode(r, 2)->getChildByPath("Player/Btn_Hot"));
    touchIn(rowNode(r, 3)->getChildByName("Btn_Out"));
    touchIn(rowNode(r, 3)->getChildByName("Btn_Swap"));
    auto quits = sentOf<pto::room::CQuitGroup>();
    ASSERT_EQ(quits.size(), 1u);
    EXPECT_EQ(quits[0].userid(), "bob");
    EXPECT_EQ(sentOf<pto::room::CChangePos>().size(), 1u);
    // The free places of the second camp offer the captain an AI member.
    EXPECT_TRUE(rowNode(r, 6)->getChildByName("Btn_AI")->isVisible());
    touchIn(rowNode(r, 6)->getChildByName("Btn_AI"));
    // A count of one also shows that the earlier touch on the AI member's head sent no such
    // message.
    ASSERT_EQ(sentOf<pto::room::CTeamAddAI>().size(), 1u);
    // Whether AI members are allowed is asked again with each list, so the button disappears
    // without the room being reopened.
    camps.ai = false;
    members(list({{"me", 1, true}}));
    EXPECT_FALSE(rowNode(r, 6)->getChildByName("Btn_AI")->isVisible());
    // Every built row holds the template of its own kind.
    for (long i = 0; i < 8; ++i) {
        engine::Node* row = rowNode(r, i);
        ASSERT_NE(row, nullptr);
        // Only places have a "Player" node and only separators a "VS" node. A cell reused for
        // another kind of row without changing its template would show up here.
        const int type = r->getCellInfos()[static_cast<size_t>(i)].type;
        EXPECT_EQ(row->getChildByName("Player") != nullptr, type == 1) << i;
        EXPECT_EQ(row->getChildByName("VS") != nullptr, type == 2) << i;
    }
}

TEST_F(CustomRoomTest, HowToPlayShowsTheMapsTwoDescriptionsOnce) {
    // Writes down the title and description of each request and returns an empty node, so both the
    // texts and the number of panels can be checked.
    struct Tips : FakeTeamRoom {
        std::vector<std::string> texts;
        engine::Node* createRuleTipsWithText(const std::string& title, const std::string& desc) override {
            texts.push_back(title + "|" + desc);
            return engine::Node::create();
        }
    } tips;
    Neighbour<ui::neighbours::TeamRoomCalls>::swap(&tips);
    workshop.maps = {workshopMap(901, "w")};
    workshop.current = 0;
    Room2* r = open();
    pressAt(r->getRootNode(), "Root/Wnd/Btn_MapInfo");
    pressAt(r->getRootNode(), "Root/Wnd/Btn_MapInfo");
    // The title is empty, and the description joins the map's two texts with a line break. Each
    // press asks for the panel again.
    EXPECT_EQ(tips.texts, (std::vector<std::string>{"|w desc\ndetail", "|w desc\ndetail"}));
    int shown = 0;
    // Two panels were made, but only one may be left under the room; a second press must not stack
    // another on top.
    for (auto* c : r->getChildren()) shown += c->getName() == "HowToPlay";
    EXPECT_EQ(shown, 1);
    // The fake is local to this test, so the slot gets the fixture's own object back before the
    // fake goes out of scope.
    Neighbour<ui::neighbours::TeamRoomCalls>::swap(&teamRoom);
}

TEST_F(CustomRoomTest, ALayoutLackingARequiredWidgetBuildsNothing) {
    Room2* r = Room2::create();
    pto::room::SGroupOpen m;
    // Loads, but lacks the shuffle switch.
    ASSERT_NE(HelpFunc::CreateUINode(std::string(TRESK_FIXTURES) + "/ui/Gui/CreateRoom_NoSwitch.csb", true), nullptr);
    // The layout was shown to load just above, so this failure comes from the missing widget and
    // not from a missing file. Nothing half built may remain: no named child and no root node.
    EXPECT_FALSE(r->initLayer(&m, std::string(TRESK_FIXTURES) + "/ui/Gui/CreateRoom_NoSwitch.csb"));
    EXPECT_EQ(r->getChildByName("CreateTeam"), nullptr);
    EXPECT_EQ(r->getRootNode(), nullptr);
}

// A second hand-driven clock, apart from g_ms: the invite guard reads this one, while the spacing
// of moves follows the device clock.
int64_t g_mono = 50'000;
int64_t fakeMono() { return g_mono; }

// Sets up a room for invitations: a workshop map, camps of 3 and 3, and a player whose level is
// above the one required for world chat. With the three spectator places the room holds nine, so
// crowd(9) fills it and crowd(8) leaves one place.
class CustomRoomInviteTest : public CustomRoomTest {
protected:
    void SetUp() override {
        CustomRoomTest::SetUp();
        // Has to come after the base SetUp, which puts in its own camps.
        camps.list = {{"A", 3}, {"B", 3}};
        previousMono = Room2::setMonotonicClock(&fakeMono);
        // The quotation mark in the name is there for the payload test, which checks that it is
        // escaped in the JSON.
        workshop.maps = {workshopMap(901, "Q\"x")};
        workshop.maps[0].set_versionflag(pto::mapeditor::VersionFlag_1);
        workshop.current = 0;
        registerSetting(Room2::kWorldChatLevelRow, "10");
        RoleInfoManager::s_Instance.m_selfInfo.fightLevel = 12;
    }
    void TearDown() override {
        Room2::setMonotonicClock(previousMono);
        CustomRoomTest::TearDown();
    }
    // Fills positions 1 to n without a gap, with the player first and as captain. The other ids
    // are p1, p2 and so on.
    static SGroupMemberInfo crowd(int n) {
        SGroupMemberInfo m;
        for (int i = 0; i < n; ++i) {
            auto* x = m.add_members();
            x->set_userid(i == 0 ? "me" : "p" + std::to_string(i));
            x->set_position(static_cast<uint32_t>(i + 1));
            x->set_iscaptain(i == 0);
        }
        return m;
    }
    // Builds the button the way the invite handler expects it: the user id in the string tag and a
    // label child called "Tag", whose text changes from T546 to T547 once the invitation has been
    // sent.
    engine::ui::Button* inviteButton(const ui::neighbours::FriendRow& r) {
        auto* b = engine::ui::Button::create();
        auto* tag = engine::ui::Text::create("T546", "", 20);
        tag->setName("Tag");
        b->addChild(tag);
        b->setStringTag(r.userId);
        // The row's button inside the friends' window that lists it (a stand-in).
        if (friendsWindow == nullptr) friendsWindow = tresk::testsupport::holderOnScene(scene, "InviteFriendView");
        EXPECT_NE(friendsWindow, nullptr);
        if (friendsWindow != nullptr) friendsWindow->addChild(b);
        return b;
    }
    Room2::MonotonicClock previousMono = nullptr;
    engine::Node* friendsWindow = nullptr;
};

TEST_F(CustomRoomInviteTest, FullRoomAndTheRepeatGuard) {
    Room2* r = open();
    // The panel opens on tab 2 (no mutual friend online), whose rows are the kind-1 list.
    social.list1 = std::make_unique<std::vector<FriendRow>>(std::vector<FriendRow>{row("fred")});
    engine::ui::Button* b = inviteButton(row("fred"));
    members(crowd(9));  // 3 + 3 positions and three spectator places: full
    tresk::testsupport::asPressOf(b, [&] { r->onClickInviteFriendButton(b, Room2::TouchType::Ended); });
    EXPECT_EQ(tipText(), "T320");
    EXPECT_TRUE(sentOf<pto::room::CGroupInvite>().empty());

    clearTip();
    members(crowd(8));
    // A refused invitation must leave no trace: the label stays as it was and the guard does not
    // start, so the next press succeeds without the clock moving.
    refuse();
    tresk::testsupport::asPressOf(b, [&] { r->onClickInviteFriendButton(b, Room2::TouchType::Ended); });
    EXPECT_EQ(tipText(), "T3004");
    EXPECT_EQ(textOf(b, "Tag"), "T546");  // not marked as invited
    sinkOn();
    tresk::testsupport::asPressOf(b, [&] {
        r->onClickInviteFriendButton(b, Room2::TouchType::Ended);
    });  // at once: the refused one did not count
    g_mono += 2;
    tresk::testsupport::asPressOf(
        b, [&] { r->onClickInviteFriendButton(b, Room2::TouchType::Ended); });  // within the guard: dropped
    EXPECT_EQ(textOf(b, "Tag"), "T547");
    // Now 1002 after the invitation that was sent, which is past the guard. The label already
    // reads T547, and the press still goes through, so it is the time and not the label that holds
    // a repeat back.
    g_mono += 1000;
    tresk::testsupport::asPressOf(b, [&] { r->onClickInviteFriendButton(b, Room2::TouchType::Ended); });
    auto invites = sentOf<pto::room::CGroupInvite>();
    ASSERT_EQ(invites.size(), 2u);
    EXPECT_EQ(invites[0].userid(), "fred");
    EXPECT_EQ(invites[0].groupid(), 42);
    // A workshop map travels in the custom part of the map info, and the system part must stay
    // unset.
    EXPECT_FALSE(invites[0].mapinfo().has_systemmapinfo());
    EXPECT_EQ(invites[0].mapinfo().custommapinfo().mapid(), 901u);
    EXPECT_FALSE(invites[0].has_monthlycard());
}

TEST_F(CustomRoomInviteTest, WorldChannelButtonRules) {
    Room2* r = open();
    members(crowd(9));
    RoleInfoManager::s_Instance.m_selfInfo.fightLevel = 3;
    pressAt(r->getRootNode(), "Root/Wnd/Btn_Invite");
    EXPECT_EQ(tipText(), "T702");  // the level comes before the full room
    // Exactly the required level is enough; the check moves on to the full room.
    RoleInfoManager::s_Instance.m_selfInfo.fightLevel = 10;
    pressAt(r->getRootNode(), "Root/Wnd/Btn_Invite");
    EXPECT_EQ(tipText(), "T320");
    clearTip();
    members(crowd(4));
    // The remaining time is in milliseconds and is shown in whole seconds, rounded down: 2500
    // gives "2". The label is refreshed by a step, not by setting the value.
    social.coolTime = 2500;
    h->step();
    EXPECT_EQ(textOf(r->getRootNode(), "Root/Wnd/Btn_Invite/Tag"), "2");
    pressAt(r->getRootNode(), "Root/Wnd/Btn_Invite");  // cooling down: nothing
    EXPECT_EQ(tipText(), "");
    social.coolTime = 0;
    h->step();
    EXPECT_EQ(textOf(r->getRootNode(), "Root/Wnd/Btn_Invite/Tag"), "Invite");
}

TEST_F(CustomRoomInviteTest, WorldChannelPayloadByteForByte) {
    Room2* r = open();
    EXPECT_EQ(r->worldInvitePayload(),
              R"({"type":1,"value":42,"sender":"Q\"x","maptype":2,"istestmap":1,"mapid":901,"mapversion":3,"inviteuserid":"me"})");
    // The edit event reaches every listener, so it carries the number of its editor. Text from an
    // editor that this room did not open must not be sent to the channel.
    editInAnotherEditor(scene, "come");
    EditedTextArgs edited;
    edited.text = "come";
    EXPECT_TRUE(social.chats.empty());
    RoleInfoManager::s_Instance.m_selfInfo.fightLevel = 10;
    members(crowd(4));
    social.coolTime = 0;
    pressAt(r->getRootNode(), "Root/Wnd/Btn_Invite");
    auto* editor = dynamic_cast<CustomInviteMsgHUD*>(r->getChildByName(CustomInviteMsgHUD::kChildName));
    ASSERT_NE(editor, nullptr);
    // Only with the number of the room's own editor is the text accepted.
    edited.editor = editor->editorNumber();
    // Refused: the chat store's own tip says why; the room shows neither 3004 nor the toast.
    social.chatOk = false;
    clearTip();
    Singleton<LogicEventSystem>::ms_Singleton->CustomInviteMsgEdit->FireEvent(edited, true);
    EXPECT_EQ(tipText(), "");
    social.chatOk = true;
    // The same edit can be sent again after a refusal, so the refusal must not use up the editor's
    // number.
    Singleton<LogicEventSystem>::ms_Singleton->CustomInviteMsgEdit->FireEvent(edited, true);
    EXPECT_EQ(tipText(), "T727");
    // The fake store records the refused line too, so there are two entries and the accepted one
    // is at index 1.
    ASSERT_EQ(social.chats.size(), 2u);
    EXPECT_EQ(social.chats[1], "2|9||come|" + r->worldInvitePayload());
}

// Follows the voice room from one member to two and then to the room's end, and checks the exact
// calls made to the voice engine.
TEST_F(CustomRoomTest, VoiceRoomJoinedWithTwoMembersAndLeftWithTheRoom) {
    VoiceShell shell;
    FakeVoiceEngine engine;
    platform::installShell(&shell);
    CVoiceMgr::SetOpenInfo(true, false, true, false);
    ASSERT_NE(CVoiceMgr::Instance(), nullptr);
    CVoiceMgr::Instance()->setEngineForTesting(&engine);
    // The stored choices are written before the room opens. After the join is reported, the
    // speaker button is lit and the microphone button is not, matching them.
    engine::UserDefault::getInstance().setBoolForKey(CreateTeamBase::kSpeakerKey, true);
    engine::UserDefault::getInstance().setBoolForKey(CreateTeamBase::kMicKey, false);
    {
        Room2* r = open();
        SGroupMemberInfo one = list({{"me", 1, true}});
        one.set_openmic(true);
        members(one);  // alone: no voice room
        EXPECT_FALSE(r->getInVoiceRoom());
        SGroupMemberInfo two = list({{"me", 1, true}, {"bob", 2}});
        two.set_openmic(true);
        // The server's zone and region come with the member list and must reach the engine before
        // the join, hence "server 3 4" ahead of it.
        two.mutable_ymtalkserverinfo()->set_serverzone(3);
        two.mutable_ymtalkserverinfo()->set_serverregion(4);
        members(two);
        members(two);  // joined once
        EXPECT_TRUE(r->getInVoiceRoom());
        IntArgs joined;
        joined.value = 1;
        Singleton<LogicEventSystem>::ms_Singleton->JoinTeamRoom.FireEvent(engine::doors::key(), joined, true);
        EXPECT_TRUE(r->getRootNode()->getChildByPathAs<engine::ui::Widget>("Root/Wnd/Chat/Speaker")->isBright());
        EXPECT_FALSE(r->getRootNode()->getChildByPathAs<engine::ui::Widget>("Root/Wnd/Chat/Chat")->isBright());
        tresk::testsupport::closeAsPress(r);
        h->frames(1, 0.f);
    }
    std::vector<std::string> rooms;
    // Keeps only calls that begin with join, quit or server; rfind with position 0 is a prefix
    // test. Other engine calls may change without breaking the comparison.
    for (const auto& c : engine.calls)
        if (c.rfind("join", 0) == 0 || c.rfind("quit", 0) == 0 || c.rfind("server", 0) == 0) rooms.push_back(c);
    // The repeated two-member list adds no second join. The server is named again before the quit,
    // and the room name is made from the group id 42.
    EXPECT_EQ(rooms, (std::vector<std::string>{"server 3 4 ", "join group_42 5000", "server 3 4 ", "quit 5000"}));
    // The shell and the engine are locals of this test, so the manager is shut down and the shell
    // taken out before they go out of scope.
    if (CVoiceMgr::s_pInstance != nullptr) CVoiceMgr::s_pInstance->Deinit();
    CVoiceMgr::SetOpenInfo(false, false, false, false);
    platform::installShell(nullptr);
}

TEST_F(CustomRoomInviteTest, VoiceButtonsFollowEveryList) {
    Room2* r = open();
    // These flags are static and outlive the test, so both are false again by its end. In between,
    // turning one off takes effect with the next list, without reopening the room.
    CVoiceMgr::s_bOpen = CVoiceMgr::s_bOpenTalking = true;
    members(crowd(2));  // no map in the list
    EXPECT_TRUE(shown(r->getRootNode(), "Root/Wnd/Chat/Chat"));
    EXPECT_TRUE(shown(r->getRootNode(), "Root/Wnd/Chat/Speaker"));
    CVoiceMgr::s_bOpenTalking = false;
    members(crowd(2));
    EXPECT_FALSE(shown(r->getRootNode(), "Root/Wnd/Chat/Chat"));
    CVoiceMgr::s_bOpen = false;
}

}  // namespace

namespace {

using namespace roomstest;
using Room2 = CreateCustomTeam2;

// Adds a chat store that can be filled line by line. The texts and the sender ids are two parallel
// lists, so a test that replaces one has to replace the other.
class CustomRoomStripTest : public CustomRoomInviteTest {
protected:
    // A team line the chat store took, then told.
    void line(const std::string& nick, const std::string& text, const std::string& userId) {
        // The store is filled before the event is fired, so a listener that reads the store finds
        // the new line there already.
        social.teamLines.emplace_back(nick, text);
        social.teamSenders.push_back(userId);
        const std::string none;
        GetMessageEventArgs a;
        a.channel = 4;
        // The event carries pointers, not copies, so the strings have to live until FireEvent
        // returns; that is why the empty text is a named local as well.
        a.text1 = &userId;
        a.text2 = &nick;
        a.text3 = &text;
        a.text4 = &none;
        Singleton<LogicEventSystem>::ms_Singleton->ChatMessageUpdate.FireEvent(engine::doors::key(), a, true);
    }
};

// Neighbouring lines from one sender are merged into one item, and the sender is told by user id:
// three lines give two items, because the second Ann is another player whose displayed name is the
// same.
TEST_F(CustomRoomStripTest, ChatLinesQuickMessagesAndTheChatWindow) {
    struct Chats : ui::neighbours::ChatWindowCalls {
        int made = 0;
        engine::Node* makeChat(int, int, bool) override {
            ++made;
            return engine::Node::create();
        }
    } chats;
    korvo_util::Neighbour<ui::neighbours::ChatWindowCalls>::swap(&chats);
    Room2* r = open();
    engine::Node* chat = r->getRootNode()->getChildByPath("Root/Wnd/Chat");
    line("Ann#1", "hi", "u-ann");
    line("Ann#1", "again", "u-ann");
    line("Ann#2", "hello", "u-ann2");  // the same name, another player
    const auto& items = chat->getChildByPathAs<engine::ui::ListView>("List")->getItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(textOf(items[0], "Content"), "hi\nagain");

    auto* quick = chat->getChildByPathAs<engine::ui::ListView>("QuickTalk/List");
    ASSERT_EQ(quick->getItems().size(), 13u);
    pressAt(chat, "Btn_Quick");
    EXPECT_TRUE(shown(chat, "QuickTalk"));
    // Calls the handler with the list item itself, as a press on it would. Sending a quick message
    // also closes the list.
    r->getComms().onClickSendQuickMessageButton(quick->getItems()[0], Room2::TouchType::Ended);
    EXPECT_EQ(social.chats.back(), "4|4||650|Me#01");
    EXPECT_FALSE(shown(chat, "QuickTalk"));

    pressAt(chat, "Btn_Enter");
    pressAt(chat, "Btn_Enter");
    int windows = 0;
    for (engine::Node* c : r->getChildren()) windows += c->getName() == TeamRoomComms::kChatWindowName;
    // The chat window is made twice but present once: a second press replaces the open one instead
    // of adding to it.
    EXPECT_EQ(windows, 1);
    EXPECT_EQ(chats.made, 2);
    korvo_util::Neighbour<ui::neighbours::ChatWindowCalls>::install(nullptr);
}

// The store's team lines replaced as a whole (the logout's clear, a new room): the strip shows
// what the store holds, not the lines it had been told of.
TEST_F(CustomRoomStripTest, TheStripShowsTheStoresLinesAfterTheyAreRelisted) {
    Room2* r = open();
    auto* list = r->getRootNode()->getChildByPathAs<engine::ui::ListView>("Root/Wnd/Chat/List");
    ASSERT_NE(list, nullptr);
    line("Ann#1", "hi", "u-ann");
    line("Bob#2", "yo", "u-bob");
    ASSERT_EQ(list->getItems().size(), 2u);
    // Fires the event with the relisted flag and no line of its own. The strip must therefore
    // rebuild itself from the store and not append anything.
    auto relisted = [] {
        const std::string none;
        GetMessageEventArgs a;
        a.channel = 4;
        a.text1 = a.text2 = a.text3 = a.text4 = &none;
        a.relisted = true;
        Singleton<LogicEventSystem>::ms_Singleton->ChatMessageUpdate.FireEvent(engine::doors::key(), a, true);
    };
    social.teamLines = {{"Cat#3", "still here"}};
    social.teamSenders = {"u-cat"};
    relisted();
    ASSERT_EQ(list->getItems().size(), 1u);
    EXPECT_EQ(textOf(list->getItems()[0], "Content"), "still here");
    // The name is shown in its short form, without the number, and with a colon.
    EXPECT_EQ(textOf(list->getItems()[0], "UserName"), "Cat:");
    social.teamLines.clear();
    social.teamSenders.clear();
    relisted();
    EXPECT_TRUE(list->getItems().empty());
    // A line after it starts the strip again.
    line("Ann#1", "back", "u-ann");
    ASSERT_EQ(list->getItems().size(), 1u);
    EXPECT_EQ(textOf(list->getItems()[0], "Content"), "back");
}

TEST_F(CustomRoomStripTest, InvitePanelRowsFollowThePlayerListsAndTheFullRoom) {
    Room2* r = open();
    members(crowd(2));
    TeamRoomComms& comms = r->getComms();
    EXPECT_EQ(comms.inviteTab, 2);  // no mutual friend online
    // The store has no list yet, and a missing list must count as no rows.
    EXPECT_EQ(comms.numberOfCellsInTableView(comms.inviteTableView), 0);
    social.list1 = std::make_unique<std::vector<FriendRow>>(std::vector<FriendRow>{row("fred"), row("gus", 4)});
    FriendInfoUpdateEventArgs kindOne;
    kindOne.kind = 1;
    // The panel learns of a new list only by this event. Its kind matches the one that the open
    // tab shows.
    Singleton<LogicEventSystem>::ms_Singleton->OnlinePlayerListUpdate.FireEvent(engine::doors::key(), kindOne, true);
    EXPECT_EQ(comms.numberOfCellsInTableView(comms.inviteTableView), 2);
    engine::Node* fred = comms.inviteTableView->cellAtIndex(0)->getChildByName("Cell");
    pressAt(fred, "Btn_Invite");
    auto invites = sentOf<pto::room::CGroupInvite>();
    ASSERT_EQ(invites.size(), 1u);
    EXPECT_EQ(invites[0].mapinfo().custommapinfo().mapid(), 901u);
    EXPECT_FALSE(invites[0].mapinfo().has_systemmapinfo());

    members(crowd(9));  // 3 + 3 + 3 spectators: full
    // The guard is waited out first, so the tip below can come only from the full room and not
    // from a repeated press.
    g_mono += 1000;
    pressAt(fred, "Btn_Invite");
    EXPECT_EQ(tipText(), "T320");
    EXPECT_EQ(sentOf<pto::room::CGroupInvite>().size(), 1u);
}

// The guild tab of the invite panel lists the guild store's members through the app's answer:
// the logout's clear, the guild left and an empty member list each empty it, and the open
// room's list follows instead of laying out the members it had.
TEST_F(CustomRoomStripTest, TheGuildTabFollowsTheGuildStoreAsItEmpties) {
    // The app's answer in place of the bench's stand-in.
    Neighbour<ui::neighbours::SocialCalls>::install(nullptr);
    // The real answer reads from the guild store, so this test covers the way from a server
    // message through the store to the table.
    app::installSocialAnswer();
    ClanDataManager::s_Instance.init();
    connect();
    // Sends a member list through the network path and then handles what is queued; with 0 it
    // delivers a valid but empty list.
    auto memberList = [this](int n) {
        pto::guild::SGuildMemberListResponse m;
        for (int i = 0; i < n; ++i) {
            auto* base = m.add_memberlist()->mutable_baseinfo();
            base->set_userid("g" + std::to_string(i));
            base->set_nickname("G" + std::to_string(i) + "#1");
        }
        ASSERT_TRUE(h->deliver(data::LogicLink::idOf<pto::guild::SGuildMemberListResponse>(), m));
        h->handleAll();
    };
    struct Case {
        const char* name;
        std::function<void()> empty;
    };
    // Three separate ways to empty the same store. Each has to tell the open room, as the table
    // otherwise keeps the cells it has.
    const Case cases[] = {
        {"the logout", [] { data::DataStores::clearData(); }},
        {"the guild left", [] { ClanDataManager::s_Instance.dropOwnGuild(); }},
        {"an empty member list", [&memberList] { memberList(0); }},
    };
    for (const Case& c : cases) {
        // Set again for each case, because the case before may have cleared the player's id or
        // guild.
        RoleInfoManager::s_Instance.m_selfInfo.userId = "me";
        RoleInfoManager::s_Instance.m_selfInfo.guildId = 9;
        Room2* r = open();
        ASSERT_NE(r, nullptr) << c.name;
        TeamRoomComms& comms = r->getComms();
        memberList(3);
        tresk::testsupport::asPressOf(r, [&] {
            r->getComms().onClickTabInviteTypeButton(r->getRootNode()->getChildByPath("Root/Wnd/Friend/TabBar/Tab_4"),
                                                     Room2::TouchType::Ended);
        });
        ASSERT_EQ(comms.inviteTab, 4) << c.name;
        ASSERT_EQ(comms.numberOfCellsInTableView(comms.inviteTableView), 3) << c.name;
        // The cell count is answered from the data, while this looks at the table; an empty text
        // means that nothing was found. Both are checked before and after, so a store that empties
        // without a reload is noticed.
        ASSERT_EQ(tresk::testkit::staleTables(comms.inviteTableView), "") << c.name;
        c.empty();
        EXPECT_EQ(comms.numberOfCellsInTableView(comms.inviteTableView), 0) << c.name;
        EXPECT_EQ(tresk::testkit::staleTables(comms.inviteTableView), "") << c.name;
        tresk::testsupport::closeAsPress(r);
        h->frames(1);
    }
    // The store is a singleton with handlers registered by init(), so they are taken off and its
    // data cleared before the next test.
    ClanDataManager::s_Instance.unregisterHandlers();
    ClanDataManager::s_Instance.clear();
    app::uninstallSocialAnswer();
}

TEST_F(CustomRoomStripTest, MicAndSpeakerAloneAndWithTheSpeakerOff) {
    for (int id : {703, 338, 10310}) registerText(id, "T" + std::to_string(id));
    Room2* r = open();
    members(crowd(1));
    // The handlers are called with a null sender here, so they must not depend on the button they
    // were pressed from.
    tresk::testsupport::asPressOf(r, [&] { r->onClickMicButton(nullptr, Room2::TouchType::Ended); });
    EXPECT_EQ(tipText(), "T10310");
    members(crowd(2));
    clearTip();
    VoiceShell shell;
    FakeVoiceEngine engine;
    platform::installShell(&shell);
    CVoiceMgr::SetOpenInfo(true, false, true, false);
    CVoiceMgr::Instance()->setEngineForTesting(&engine);
    tresk::testsupport::asPressOf(r, [&] { r->onClickMicButton(nullptr, Room2::TouchType::Ended); });
    // With a second member present the next condition shows: the microphone needs the speaker on,
    // and a tip says so while it is off.
    EXPECT_EQ(tipText(), "T338");
    tresk::testsupport::asPressOf(r, [&] { r->onClickSpeakerButton(nullptr, Room2::TouchType::Ended); });
    EXPECT_TRUE(r->getComms().speakerOpen);
    h->frames(1, 2.f);  // past the mic lock
    tresk::testsupport::asPressOf(r, [&] {
        tresk::testsupport::asPressOf(r, [&] { r->onClickMicButton(nullptr, Room2::TouchType::Ended); });
    });  // outside the voice room: asks the server
    EXPECT_TRUE(r->getComms().micOpen);
    // Only the last press gets as far as a request; the two earlier ones ended in a tip.
    EXPECT_EQ(sentOf<pto::room::COpenMic>().size(), 1u);
    if (CVoiceMgr::s_pInstance != nullptr) CVoiceMgr::s_pInstance->Deinit();
    CVoiceMgr::SetOpenInfo(false, false, false, false);
    platform::installShell(nullptr);
}

}  // namespace

namespace {

TEST_F(CustomRoomTest, MemberRowsShowAllThreeMainCards) {
    // The three records have different card types. Each card in the member's list is looked up by
    // its id among them.
    for (auto [id, type] : {std::pair{11, 100}, {15, 105}, {16, 106}}) {
        auto* r = new config::skill::EnhanceConfig;
        r->Id = id;
        r->CardType = type;
        zeph::xconf::TableConfigs::registerConf(config::skill::EnhanceConfig::runtime_typeid(), r);
    }
    Room2* r = open();
    SGroupMemberInfo m = list({{"me", 1, true}});
    for (unsigned id : {11u, 15u, 16u}) {
        // All three are marked as main, so the row must show each one in a cell of its own and not
        // stop at the first.
        auto* e = m.mutable_members(0)->mutable_echanceinfo()->add_echanceinfo();
        e->set_id(id);
        e->set_mainchoose(true);
    }
    members(m);
    engine::Node* row = rowNode(r, 1);  // the first camp's first place
    ASSERT_NE(row, nullptr);
    for (auto [cell, id] : {std::pair{"Equip/Cell_1", 11}, {"Equip/Cell_2", 15}, {"Equip/Cell_3", 16}}) {
        EXPECT_TRUE(shown(row, cell)) << cell;
        // The cell's tag holds the card's id, so this checks which card is in which cell and not
        // just that something is visible.
        EXPECT_EQ(row->getChildByPath(cell)->getTag(), id) << cell;
    }
}

}  // namespace
