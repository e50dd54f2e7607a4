// The camp-row custom room: place and position mapping, drawing, the detail bar, swaps and the
// captain's controls.

#include <gtest/gtest.h>

#include "config/fight/GameModeRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "events/LogicEventSystem.h"
#include "room/room.pb.h"
#include "testkit/AppWays.h"
#include "tests/support/OpenedWindows.h"
#include "tests/ui/rooms/RoomsFixture.h"
#include "ui/features/rooms/CreateCustomTeam.h"

namespace {

using namespace roomstest;
using pto::room::SGroupMemberInfo;
using TeamRoom = CreateCustomTeam;

// Drives the camp-row room from both ends: member lists and swap requests go in as server
// messages, presses go in on its nodes, and the tests read back the drawn nodes, the tip and the
// messages caught by the send sink. A test first registers a map row, because its camp numbers
// decide which server position each of the twelve screen places stands for. It then opens the room
// on that map id and feeds it member lists. The room draws from the last list it was given, so a
// sent request changes nothing on screen until another list arrives. The send sink is static state
// shared with other tests, so it is set and removed around each test.
class CampRowRoomTest : public RoomsTest, protected SendRecorder {
protected:
    void SetUp() override {
        RoomsTest::SetUp();
        // Each text reads as its own id, so a tip of "T681" tells which text the room chose.
        for (int id : {681, 687, 690, 326, 327, 3505, 680}) registerText(id, "T" + std::to_string(id));
        // The #1 mark is filled in by the room: with shown id 7 this text is drawn as "room 7".
        registerText(3503, "room #1");
        registerText(3504, "pw #1");
        sinkOn();
    }
    void TearDown() override {
        // The sink belongs to LogicLink, not to this object, so it has to be unset before the
        // recorder is destroyed with the fixture.
        data::LogicLink::setSendSink(nullptr);
        RoomsTest::TearDown();
    }
    // Registers an official map whose parameters are JSON text. c is the size of one camp and a
    // the number of member positions over all camps, so 2 and 4 give two camps of two. Call it
    // before open with the same id.
    static void mapWith(int mapId, int c, int a, bool ai) {
        auto* r = new config::fight::GameOpenConfig;
        r->Id = mapId;
        r->MapParams = "{\"V_I_Value_Camp1Count\": " + std::to_string(c) + ", \"V_I_Value_AllCampCount\": " +
                       std::to_string(a) + ", \"V_I_Bool_HasAI\": " + (ai ? "1" : "0") + "}";
        zeph::xconf::TableConfigs::registerConf(config::fight::GameOpenConfig::runtime_typeid(), r);
    }
    // Opens the room as the answer to a group open message would. The group id 42 and the shown id
    // 7 differ on purpose, so a title of "room 7" proves which of the two is drawn.
    TeamRoom* open(int mapId) {
        pto::room::SGroupOpen m;
        m.set_groupid(42);
        m.set_showgroupid(7);
        m.mutable_mapinfo()->mutable_systemmapinfo()->set_mapid(static_cast<uint64_t>(mapId));
        TeamRoom* room = tresk::testsupport::openedRoomOnScene(scene, "CreateCustomTeam", "CreateTeam", 0, [&] {
            TeamRoom* r = TeamRoom::create();
            if (r != nullptr) r->initLayer(&m, TeamRoom::kLayout);
            return r;
        });
        // A fatal assert cannot be used in a function that returns a value, so a failed opening is
        // recorded here and the null still goes back to the caller.
        EXPECT_NE(room, nullptr);
        return room;
    }
    // One member of a list. pos is the server's position, not the place on screen: on a 2/4 map
    // position 3 is drawn at place 4. ready is the raw ReadyStatus number.
    struct Row {
        const char* id;
        int pos;
        bool captain = false;
        int ready = 0;
    };
    // Builds a whole member list for the group that open uses. It is the full state and not a
    // change, so a member left out of the next list has left the room.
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
    static std::string at(int place, const char* child) { return TeamRoom::placePath(place) + "/" + child; }

};

// Places run three to a row, with rows 1 to 3 for members and places 10 to 12 for spectators. A
// member place in row r, cell k has position (r - 1) * c + k, as long as k fits the camp and the
// result is at most a; otherwise it is -1. With 2/4, place 4 is row 2, cell 1, so 2 + 1 = 3, while
// place 7 would be 5 and is unused. Spectators follow the members at a + 1 to a + 3.
TEST_F(CampRowRoomTest, PlaceToPositionTable) {
    struct Case {
        int c, a;
        std::array<int, 12> positions;  // PosMapping of places 1..12
    };
    const Case cases[] = {
        {3, 9, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {2, 4, {1, 2, -1, 3, 4, -1, -1, -1, -1, 5, 6, 7}},
        {1, 3, {1, -1, -1, 2, -1, -1, 3, -1, -1, 4, 5, 6}},
        {0, 0, {-1, -1, -1, -1, -1, -1, -1, -1, -1, 1, 2, 3}},
        {0, 3, {1, 2, 3, -1, -1, -1, -1, -1, -1, 4, 5, 6}},  // no camp size: position p at place p
        {4, 8, {1, 2, 3, 5, 6, 7, -1, -1, -1, 9, 10, 11}},  // a fourth cell is drawn nowhere
    };
    int mapId = 2000;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.c) + "/" + std::to_string(c.a));
        // A new map id for each case keeps a row registered for an earlier case out of this one.
        mapWith(++mapId, c.c, c.a, false);
        TeamRoom* r = open(mapId);
        for (int place = 1; place <= 12; ++place) EXPECT_EQ(r->PosMapping(place), c.positions[static_cast<size_t>(place - 1)]) << place;
        // PlaceOf has to undo PosMapping. Unused places are left out because they share the value
        // -1 and so have no single place to go back to.
        for (int place = 1; place <= 12; ++place) {
            const int p = c.positions[static_cast<size_t>(place - 1)];
            if (p > 0) {
                EXPECT_EQ(r->PlaceOf(p), place);
            }
        }
        tresk::testsupport::closeAsPress(r);
    }
}

TEST_F(CampRowRoomTest, MemberListDrawsPlacesAndControls) {
    mapWith(2100, 2, 4, true);
    TeamRoom* r = open(2100);
    // On this 2/4 map positions 1 to 4 are members and 5 to 7 spectators. Position 0 and position
    // 8 lie outside both ranges, so "zero" and "far" must appear at no place.
    members(list({{"me", 1, true}, {"bob", 3, false, 2}, {"AI_7", 2}, {"spec", 5, false, 2}, {"zero", 0}, {"far", 8}}));
    engine::Node* root = r->getRootNode();
    EXPECT_EQ(r->getPositionUserId(1), "me");
    EXPECT_EQ(r->getPositionUserId(2), "AI_7");
    EXPECT_EQ(r->getPositionUserId(4), "bob");   // position 3: second row, first cell
    EXPECT_EQ(r->getPositionUserId(10), "spec");  // position A + 1
    // Place 3 is the third cell of a row whose camp holds two, so it has no position and answers
    // with an empty id.
    EXPECT_EQ(r->getPositionUserId(3), "");
    for (int place : {5, 6, 7, 8, 9, 11, 12}) EXPECT_EQ(r->getPositionUserId(place), "") << place;
    // An AI member is named by text 680, not by the nickname "AI_7#1" that the list carries.
    EXPECT_EQ(textOf(root, at(2, "Player/Name")), "T680");
    EXPECT_TRUE(shown(root, at(4, "NotRedy")));       // ready status 2 in a member place
    EXPECT_FALSE(shown(root, at(10, "NotRedy")));     // but not on a spectator place
    EXPECT_FALSE(shown(root, at(2, "Player/Equip")));  // AI
    // Only the player's own place offers the change button; bob's place keeps its equipment
    // without it.
    EXPECT_TRUE(shown(root, at(1, "Player/Equip/Btn_Change")));
    EXPECT_FALSE(shown(root, at(4, "Player/Equip/Btn_Change")));
    EXPECT_FALSE(shown(root, at(3, "Player/Name")));
    EXPECT_FALSE(shown(root, at(3, "Player/Btn_Swap")));
    // Cell 3 of the used rows and all of row 3 show the locked head.
    EXPECT_TRUE(shown(root, at(3, "Player/Head")));
    EXPECT_TRUE(shown(root, at(7, "Player/Head")));
    EXPECT_TRUE(shown(root, "Root/Wnd/Btn_Play"));
    EXPECT_TRUE(shown(root, "Root/Wnd/Party_1/Btn_Ai"));
    EXPECT_TRUE(shown(root, "Root/Wnd/RoomInfo/Btn_Edit"));
    EXPECT_EQ(textOf(root, "Root/Wnd/RoomInfo/Id"), "room 7");

    // The captaincy moves to bob. The tip announces it, and the controls drawn for a captain must
    // go away again, since the same nodes are reused from list to list.
    members(list({{"me", 1}, {"bob", 3, true}}));
    EXPECT_EQ(tipText(), "T687");
    EXPECT_FALSE(shown(root, "Root/Wnd/Btn_Play"));
    EXPECT_FALSE(shown(root, "Root/Wnd/Party_1/Btn_Ai"));
    EXPECT_TRUE(shown(root, "Root/Wnd/Btn_Unready"));
}

TEST_F(CampRowRoomTest, PlaceTouchesAndTheDetailBar) {
    mapWith(2200, 3, 9, true);
    TeamRoom* r = open(2200);
    // With 3/9 every place number equals its position, so the numbers below read the same on
    // screen and in the messages.
    members(list({{"me", 1}, {"bob", 2, true}, {"AI_1", 3}}));
    engine::Node* root = r->getRootNode();
    pressAt(root, at(1, "Btn_Hot"));  // own place
    EXPECT_FALSE(shown(root, "Root/Wnd/BtnBar"));
    pressAt(root, at(5, "Btn_Hot"));  // free: a move, no bar
    // Exactly one request also proves that the press on the own place sent nothing.
    ASSERT_EQ(sentOf<pto::room::CChangePos>().size(), 1u);
    EXPECT_EQ(sentOf<pto::room::CChangePos>()[0].pos(), 5u);
    EXPECT_FALSE(shown(root, "Root/Wnd/BtnBar"));

    struct Bar {
        int place;
        bool captain;
        bool infoOn, quitOn;
    };
    // Another player can be looked up but not removed by a plain member, an AI member has no info
    // to show, and the captain may remove it. The order matters: the last case makes "me" captain,
    // and the steps after the loop rely on that.
    for (const Bar& b : {Bar{2, false, true, false}, Bar{3, false, false, false}, Bar{3, true, false, true}}) {
        SCOPED_TRACE(b.place);
        if (b.captain) members(list({{"me", 1, true}, {"bob", 2}, {"AI_1", 3}}));
        r->showDetailPanel(true, b.place);
        auto* info = root->getChildByPathAs<engine::ui::Widget>("Root/Wnd/BtnBar/Btn_1");
        auto* quit = root->getChildByPathAs<engine::ui::Widget>("Root/Wnd/BtnBar/Btn_3");
        EXPECT_EQ(info->isEnabled(), b.infoOn);
        EXPECT_EQ(quit->isEnabled(), b.quitOn);
        r->showDetailPanel(false, 1);
    }
    // The captain removes the AI member of place 3 (camp row 1) and then bob.
    r->showDetailPanel(true, 3);
    pressAt(root, "Root/Wnd/BtnBar/Btn_3");
    EXPECT_FALSE(shown(root, "Root/Wnd/BtnBar"));
    r->showDetailPanel(true, 2);
    pressAt(root, "Root/Wnd/BtnBar/Btn_2");  // swap with bob
    EXPECT_EQ(tipText(), "T681");
    r->showDetailPanel(true, 2);
    pressAt(root, "Root/Wnd/BtnBar/Btn_3");
    auto ai = sentOf<pto::room::CTeamAddAI>();
    ASSERT_EQ(ai.size(), 1u);
    // Place 3 lies in the first camp row, so the request names team 1; operation false is the
    // removal.
    EXPECT_EQ(ai[0].teamindex(), 1u);
    EXPECT_FALSE(ai[0].operation());
    auto quits = sentOf<pto::room::CQuitGroup>();
    ASSERT_EQ(quits.size(), 1u);
    EXPECT_EQ(quits[0].userid(), "bob");
    // The first position request was the move to place 5, so the last one is the swap with bob at
    // 2.
    EXPECT_EQ(sentOf<pto::room::CChangePos>().back().pos(), 2u);

    // No new list followed the removals, so the room still counts three members in row 1. The
    // button finds it full and the count stays at the one removal.
    pressAt(root, "Root/Wnd/Party_1/Btn_Ai");  // row 1 has a free place? no: me, bob, AI_1
    EXPECT_EQ(sentOf<pto::room::CTeamAddAI>().size(), 1u);
    // Row 2 is empty, so here the same kind of button does send, with its own row as the team
    // index.
    pressAt(root, "Root/Wnd/Party_2/Btn_Ai");
    ASSERT_EQ(sentOf<pto::room::CTeamAddAI>().size(), 2u);
    EXPECT_EQ(sentOf<pto::room::CTeamAddAI>()[1].teamindex(), 2u);
}

TEST_F(CampRowRoomTest, RefusedSendsShowTheTipAndNoSuccess) {
    mapWith(2300, 3, 9, false);
    TeamRoom* r = open(2300);
    members(list({{"me", 1, true}, {"bob", 2}}));
    engine::Node* root = r->getRootNode();
    pto::room::SChangePos ask;
    ask.set_changesrcid("bob");
    ask.set_changesrcname("Bob");
    ask.set_changesrcheadicon(0);
    // Handed in through the link's dispatch, as a message from the server would be, so the room's
    // own handler fills in the requester.
    data::LogicLink::dispatch(engine::doors::key(), data::LogicLink::idOf<pto::room::SChangePos>(), &ask);
    EXPECT_EQ(r->getPendingSwapRequesterId(), "bob");
    data::LogicLink::setSendSink(nullptr);  // refused from here on
    pressAt(root, "Root/SwapWnd/Wnd/Btn_No");
    // The question stays open because the answer never went out; closing it would leave the
    // requester without a reply.
    EXPECT_TRUE(shown(root, "Root/SwapWnd"));
    EXPECT_EQ(tipText(), "T3004");
    // Without this the next T3004 could be the one left over from the refused answer.
    clearTip();
    r->showDetailPanel(true, 2);
    pressAt(root, "Root/Wnd/BtnBar/Btn_2");
    EXPECT_EQ(tipText(), "T3004");  // not the swap toast
    backKey();
    // With sends still refused, the back key leaves the room on the scene.
    EXPECT_NE(scene->getChildByName("CreateTeam"), nullptr);
}

TEST_F(CampRowRoomTest, ShuffleAndPassword) {
    mapWith(2400, 3, 9, false);
    TeamRoom* r = open(2400);
    engine::Node* root = r->getRootNode();
    members(list({{"me", 1}, {"bob", 2, true}}));
    // Bob is captain here, so the press only gives a tip.
    pressAt(root, "Root/Wnd/Btn_Switch");
    EXPECT_EQ(tipText(), "T690");
    clearTip();
    SGroupMemberInfo m = list({{"me", 1, true}});
    m.set_passwd("77");
    members(m);
    pressAt(root, "Root/Wnd/Btn_Switch");
    ASSERT_EQ(sentOf<pto::room::CShuffleMode>().size(), 1u);
    // The list left the mode at its default of false, so the request asks for true.
    EXPECT_TRUE(sentOf<pto::room::CShuffleMode>()[0].shufflemode());
    m.set_shufflemode(true);
    clearTip();
    members(m);
    EXPECT_EQ(tipText(), "T326");
    clearTip();
    // The same list a second time gives no tip: the tip belongs to the change of the mode, not to
    // the mode being on.
    members(m);
    EXPECT_EQ(tipText(), "");
    pressAt(root, "Root/Wnd/RoomInfo/Btn_Edit");
    engine::Node* k = scene->getChildByName(RoomPassward::kSceneChildName);
    ASSERT_NE(k, nullptr);
    // Types 77, the password the room already has, so Enter has nothing to send.
    key(k, "Btn_7");
    key(k, "Btn_7");
    key(k, "Btn_Enter");
    EXPECT_TRUE(sentOf<pto::room::CChangeRoom>().empty());  // unchanged
    pressAt(root, "Root/Wnd/RoomInfo/Btn_Edit");
    // The room leaves with its keypad open: a late confirm reaches nothing.
    pressAt(root, "Root/Wnd/Btn_Close");
    EXPECT_EQ(scene->getChildByName("CreateTeam"), nullptr);
    // Lets frames pass after the close, so the late Enter comes when the room is already gone. The
    // keypad is a child of the scene and outlives it.
    h->frames(2, 0.f);
    key(scene->getChildByName(RoomPassward::kSceneChildName), "Btn_Enter");
    EXPECT_TRUE(sentOf<pto::room::CChangeRoom>().empty());
}

}  // namespace

namespace {

void enhanceRow(int id, int type) {
    auto* r = new config::skill::EnhanceConfig;
    r->Id = id;
    r->CardType = type;
    zeph::xconf::TableConfigs::registerConf(config::skill::EnhanceConfig::runtime_typeid(), r);
}

// Bob gets two main cards, 11 of type 100 and 16 of type 106. The first fills Cell_1, while the
// second matches neither type that Cell_2 takes, so that cell stays hidden instead of being filled
// with whichever card comes next.
TEST_F(CampRowRoomTest, MemberPlacesShowTheirFirstTwoMainCards) {
    enhanceRow(11, 100);
    enhanceRow(16, 106);
    mapWith(2200, 3, 9, false);
    TeamRoom* r = open(2200);
    SGroupMemberInfo m = list({{"me", 1, true}, {"bob", 2}});
    for (unsigned id : {11u, 16u}) {
        // Index 1 is the second member of the list, bob at position 2; member indexes count from 0
        // and positions from 1.
        auto* e = m.mutable_members(1)->mutable_echanceinfo()->add_echanceinfo();
        e->set_id(id);
        e->set_mainchoose(true);
    }
    members(m);
    engine::Node* root = r->getRootNode();
    EXPECT_TRUE(shown(root, at(2, "Player/Equip/Cell_1")));
    // The cell's tag carries the id of the card it shows.
    EXPECT_EQ(root->getChildByPath(at(2, "Player/Equip/Cell_1"))->getTag(), 11);
    EXPECT_FALSE(shown(root, at(2, "Player/Equip/Cell_2")));  // no card of types 105/115
    EXPECT_FALSE(shown(root, at(1, "Player/Equip/Cell_1")));  // no cards at all
}

}  // namespace

namespace {

TEST_F(CampRowRoomTest, InviteListsOfTheOfficialMapRoomAndItsTwelvePlaces) {
    mapWith(2300, 3, 9, false);
    // Filled before the room opens, so that the invite table has fred as its only row.
    social.list1 = std::make_unique<std::vector<FriendRow>>(std::vector<FriendRow>{row("fred")});
    TeamRoom* r = open(2300);
    SGroupMemberInfo m = list({{"me", 1, true}});
    members(m);
    ASSERT_NE(r->getInviteTableView(), nullptr);
    engine::Node* fred = r->getInviteTableView()->cellAtIndex(0)->getChildByName("Cell");
    pressAt(fred, "Btn_Invite");
    auto invites = sentOf<pto::room::CGroupInvite>();
    ASSERT_EQ(invites.size(), 1u);
    EXPECT_EQ(invites[0].mapinfo().systemmapinfo().mapid(), 2300u);
    // Nine members and three spectators: with "me" at 1, positions 2 to 12 take up every place of
    // a 3/9 map.
    for (int p = 2; p <= 12; ++p) {
        auto* x = m.add_members();
        x->set_userid("p" + std::to_string(p));
        x->set_position(static_cast<uint32_t>(p));
    }
    members(m);  // twelve: full whatever the map says
    // The same cell node is pressed after the new list, so the test also relies on the invite
    // table keeping that cell. The full room answers with a tip, and the invite count stays at
    // one.
    pressAt(fred, "Btn_Invite");
    EXPECT_EQ(tipText(), "T320");
    EXPECT_EQ(sentOf<pto::room::CGroupInvite>().size(), 1u);
}

}  // namespace
