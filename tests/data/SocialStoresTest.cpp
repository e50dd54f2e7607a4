// The team room, room list and spectator stores, fed through the handler table.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "config/InitConfigData.h"
#include "data/Neighbours.h"
#include "data/role/RoleInfoManager.h"
#include "data/room/RoomMgr.h"
#include "data/spectator/SpectatorInfoManager.h"
#include "data/team/CTeamMgr.h"
#include "engine/base/UserDefault.h"
#include "net/ini/ReadIniConfig.h"
#include "session/ReplaySystem.h"
#include "room/room.pb.h"
#include "room2/room2.pb.h"
#include "data/DataStores.h"
#include "testkit/AppWays.h"
#include "tests/data/SocialMessages.h"
#include "tests/data/StoreFixture.h"
#include "tests/data/StoreTables.h"
#include "util/Neighbour.h"

namespace {

using storetest::textRow;
using Strings = std::vector<std::string>;

// Builds one table row whose first three columns are id, map type and room type; ten fixed filler
// columns follow. gameOpenRow(101, 1, 2) gives "101 1 2 - - 0 - 0 - 0 0 - - " and a line break, so
// rows can simply be appended to one another.
std::string gameOpenRow(int id, int mapType, int roomType) {
    return std::to_string(id) + " " + std::to_string(mapType) + " " + std::to_string(roomType) +
           " - - 0 - 0 - 0 0 - - \n";
}

// Counts the calls, so the quit test can tell one clearing of the team chat from none or several.
class TestChat : public data::ChatNeighbour {
public:
    void clearTeamMessages() override { ++cleared; }
    int cleared = 0;
};
class TestFriends : public data::FriendListNeighbour {
public:
    std::vector<std::string> mutualFriendIds() override { return ids; }
    std::vector<std::string> ids;
};
class TestVoice : public data::VoiceStateNeighbour {
public:
    bool isTalkingOpen() override { return open; }
    bool open = false;
};
class TestWorkshop : public data::WorkshopNeighbour {
public:
    // This is the value a room list request must carry when its caller passes -1 as the map style.
    int mapStyleAll() override { return 31; }
};

// Adds nothing to its base. The tests use its call list and its scene's child count to show that a
// store did not touch the lobby itself.
class GrowupLobby : public storetest::NodeScene {
public:
};

// Shared ground for the tests of all three stores. The stores are singletons that outlive a test,
// so the constructor clears them before use and the destructor clears them again and takes back
// each global it set. The members below are built before the constructor body runs, which is why
// their addresses can be handed out there.
class SocialStores : public storetest::StoreTest {
protected:
    SocialStores() {
        engine::UserDefault::getInstance().setFilePath((root.root / "UserDefault.txt").string());
        // The marks #1 and #2 are filled in when a tip is shown. With the name Ann and row 40351
        // as the reason, row 40361 becomes "Ann refused: Busy". The tables have to be written
        // before InitConfigData::init() loads them.
        root.table("config.common.TipsModule", textRow(527, "Left the team") + textRow(40361, "#1 refused: #2") +
                                                   textRow(40351, "Busy") + textRow(723, "#1 was praised") +
                                                   textRow(3004, "not sent"));
        std::string open;
        // Ids 100 to 109 have map types 0 to 9 and room type 2, so a map id minus 100 is its map
        // type. Row 201 shares map type 1 with row 101 and differs only in room type, which lets a
        // test pin a result on the room type alone.
        for (int t = 0; t <= 9; ++t) open += gameOpenRow(100 + t, t, 2);
        open += gameOpenRow(201, 1, 1);
        root.table("config.fight.GameOpenConfig", open);
        EXPECT_TRUE(InitConfigData::init());
        data::Neighbour<data::ChatNeighbour>::swap(&chat);
        data::Neighbour<data::FriendListNeighbour>::swap(&friends);
        data::Neighbour<data::VoiceStateNeighbour>::swap(&voice);
        data::Neighbour<data::WorkshopNeighbour>::swap(&workshop);
        storetest::lobbyShown() = true;
        // Requests that carry a version are expected to show this text with an "a" after it:
        // "1.2.3a".
        ReadIniConfig::MATCH_VERSION = "1.2.3";
        team().Init();
        team().Clear();
        rooms().Init();
        rooms().clear();
        spectators().init();
        spectators().clear();
        // The function given last turns the event's arguments into the text in brackets, so three
        // members are recorded as "MemberInfo(3)". Events watched without one are recorded by bare
        // name. The casts are unchecked: each must match the argument type its event is fired
        // with.
        recorder.watch(events.GroupMemberInfo, "MemberInfo", [](const LogicEventArgs& a) {
            return std::to_string(static_cast<const GroupMemberInfoEventArgs&>(a).message->members_size());
        });
        recorder.watch(events.QuitGroupRoom, "Quit", [](const LogicEventArgs& a) {
            return *static_cast<const QuitGroupRoomEventArgs&>(a).text;
        });
        recorder.watch(events.GroupOpenTeamView, "OpenView");
        recorder.watch(events.GroupOpen, "Open");
        recorder.watch(events.GroupInvite, "Invite");
        // The event carries an untyped view of the message, so this reads it correctly only while
        // TeamErrorCode is fired with an SErrorCode behind the pointer.
        recorder.watch(events.TeamErrorCode, "ErrorCode", [](const LogicEventArgs& a) {
            return std::to_string(static_cast<const pto::room::SErrorCode*>(static_cast<const PointEventArgs&>(a).pointer)->value());
        });
        recorder.watch(events.SetBetItem, "BetItem");
        // The three values are the page, the total number of rooms and the number of rows in this
        // list, in that order: page 3 of 30 rooms with two rows is recorded as "RoomList(3,30,2)".
        recorder.watch(events.RoomListUpdate, "RoomList", [](const LogicEventArgs& a) {
            const auto& v = static_cast<const Int3Args&>(a);
            return std::to_string(v.value1) + "," + std::to_string(v.value2) + "," + std::to_string(v.value3);
        });
        recorder.watch(events.RoomInfoUpdate, "RoomInfo");
        recorder.watch(events.ObListUpdate, "ObList");
        recorder.watch(events.ObservePlayerUpdate, "ObPlayers");
        recorder.watch(events.ObservePraise, "ObPraise");
    }
    // The neighbours point at members of this fixture. Members are destroyed only after this body
    // has run, so uninstalling them here keeps a global pointer from outliving its object.
    ~SocialStores() override {
        team().Clear();
        rooms().clear();
        spectators().clear();
        spectators().unregisterHandlers();
        storetest::lobbyShown() = false;
        data::Neighbour<data::ChatNeighbour>::install(nullptr);
        data::Neighbour<data::FriendListNeighbour>::install(nullptr);
        data::Neighbour<data::VoiceStateNeighbour>::install(nullptr);
        data::Neighbour<data::WorkshopNeighbour>::install(nullptr);
        ReadIniConfig::MATCH_VERSION.clear();
        // The watched name lives in SpectatorSystem, not in the spectator store, so clearing the
        // store is not relied on to reset it.
        SpectatorSystem::getInstance()->SetWatchedName("");
    }
    static CTeamMgr& team() { return *CTeamMgr::Instance(); }
    static RoomMgr& rooms() { return *RoomMgr::Instance(); }
    static SpectatorInfoManager& spectators() { return SpectatorInfoManager::s_Instance; }

    // Makes a member list for group 9 with user ids counted from zero: members(3) holds u0, u1 and
    // u2.
    static pto::room::SGroupMemberInfo members(int n) {
        pto::room::SGroupMemberInfo m;
        m.set_groupid(9);
        for (int i = 0; i < n; ++i) m.add_members()->set_userid("u" + std::to_string(i));
        return m;
    }

    TestChat chat;
    TestFriends friends;
    TestVoice voice;
    TestWorkshop workshop;
    storetest::RecordingViews views;
    GrowupLobby growLobby;
};

// ---- team room ----

TEST_F(SocialStores, GroupOpenTakesOnlyTheFieldsItCarries) {
    pto::room::SGroupOpen first;
    // The wire value is unsigned and the store's field is signed: 0xFFFFFFF0 is 4294967280, and
    // less 4294967296 that is the -16 expected below.
    first.set_groupid(0xFFFFFFF0u);
    first.set_showgroupid(77);
    first.set_groupmatcharea(4);
    first.mutable_mapinfo()->mutable_systemmapinfo()->set_mapid(0x100000065ull);  // low half 101
    deliver(first);
    EXPECT_EQ(team().m_groupId, -16);
    EXPECT_EQ(team().m_showGroupId, 77);
    EXPECT_EQ(team().m_groupMatchArea, 4);
    EXPECT_EQ(team().m_mapId, 101);
    EXPECT_EQ(recorder.take(), (Strings{"OpenView", "Open"}));

    // The map id may come from either kind of map info. This message carries no group id, so the
    // -16 from the first one has to survive it.
    pto::room::SGroupOpen custom;
    custom.mutable_mapinfo()->mutable_custommapinfo()->set_mapid(555);
    deliver(custom);
    EXPECT_EQ(team().m_mapId, 555);
    EXPECT_EQ(team().m_groupId, -16);

    // Map info with neither kind inside leaves the last map id, 555, in place. The stored message
    // is still replaced by the new one, as its aiconfigid of 3 shows.
    pto::room::SGroupOpen neither;
    neither.mutable_mapinfo()->set_aiconfigid(3);
    deliver(neither);
    EXPECT_EQ(team().m_mapId, 555);
    ASSERT_NE(team().getSGroupOpen(), nullptr);
    EXPECT_EQ(team().getSGroupOpen()->mapinfo().aiconfigid(), 3u);

    // After the reset an empty message must not write protobuf's default zeros over the "no group"
    // values: the group and map ids stay at -1, while the shown group id rests at 0.
    team().clearGroupOpenInfo();
    deliver(pto::room::SGroupOpen());
    EXPECT_EQ(team().m_groupId, -1);
    EXPECT_EQ(team().m_mapId, -1);
    EXPECT_EQ(team().m_showGroupId, 0);
}

TEST_F(SocialStores, MembersThenQuitKeepsTheMessageButNotTheCount) {
    deliver(members(3));
    EXPECT_EQ(team().getGroupMemberNum(), 3);
    pto::room::SQuitGroup quit;
    quit.set_userid("u2");
    deliver(quit);
    // One of three members quit, yet the count falls to 0 and not to 2, while the stored message
    // still lists all three. After a quit, getGroupMemberNum() and members_size() therefore
    // disagree until another member list arrives.
    EXPECT_EQ(team().getGroupMemberNum(), 0);
    ASSERT_NE(team().getSGroupMemberInfo(), nullptr);
    EXPECT_EQ(team().getSGroupMemberInfo()->members_size(), 3);
    EXPECT_EQ(chat.cleared, 1);
    EXPECT_TRUE(growLobby.calls.empty()) << "the lobby hides the growth-task tip on the quit event";
    EXPECT_EQ(views.tips, Strings{"Left the team"});

    deliver(pto::room::SQuitGroup());  // no user id: no toast, empty text
    EXPECT_EQ(views.tips.size(), 1u);
    EXPECT_EQ(recorder.take(), (Strings{"MemberInfo(3)", "Quit(u2)", "Quit()"}));
}

TEST_F(SocialStores, PassThroughMessagesFireTheirEvents) {
    pto::room::SGroupInvite invite;
    invite.set_inviterid("a");
    invite.set_inviteeid("b");
    invite.set_invitername("c");
    invite.set_groupid(1);
    invite.set_headicon(1);
    deliver(invite);
    pto::room::SErrorCode code;
    code.set_errorcode(static_cast<pto::room::EERRORCODE>(0));
    // The recorder prints the value field and not the error code, hence "ErrorCode(42)" although
    // the code is 0.
    code.set_value(42);
    deliver(code);
    deliver(pto::room::SSetBetItem());
    EXPECT_EQ(recorder.take(), (Strings{"Invite", "ErrorCode(42)", "BetItem"}));
}

TEST_F(SocialStores, RejectToastsOnlyInTheLobbyWithAReason) {
    // The tip needs scene type 3 and some reason. A nonzero id wins over the free text: the first
    // case has both and shows the table's "Busy". An id that is 0 or absent falls back to the
    // sender's words, and with neither there is no tip. The last case repeats the first in scene
    // type 4 and shows nothing.
    struct Case {
        int scene;
        bool hasId;
        uint32_t id;
        bool hasContent;
        const char* shown;  // null: nothing
    } cases[] = {
        {3, true, 40351, true, "Ann refused: Busy"},
        {3, true, 0, true, "Ann refused: my own words"},
        {3, false, 0, true, "Ann refused: my own words"},
        {3, true, 0, false, nullptr},
        {3, false, 0, false, nullptr},
        {4, true, 40351, true, nullptr},
    };
    for (const Case& c : cases) {
        sceneManager.sceneType = c.scene;
        pto::room::SGroupReject m;
        // Fields are set only when the case asks for them, because a field that is absent and one
        // set to 0 are different messages on the wire and both have to be covered.
        if (c.hasId) m.set_rejectreasonid(c.id);
        if (c.hasContent) m.set_rejectreasoncontent("my own words");
        // The tag is cut off before the name reaches the tip, so "Ann#1234" appears as "Ann".
        m.set_rejectname("Ann#1234");
        views.tips.clear();
        deliver(m);
        EXPECT_EQ(views.tips, c.shown ? Strings{c.shown} : Strings{}) << c.scene << ' ' << c.id << ' ' << c.hasContent;
    }
}

TEST_F(SocialStores, RefuseReasonsAndSystemGameChecks) {
    // Only 0 and 1 have a reason text, 40351 and 40352. The values just outside on both sides give
    // 0.
    EXPECT_EQ(CTeamMgr::GetRefuseReason(-1), 0);
    EXPECT_EQ(CTeamMgr::GetRefuseReason(0), 40351);
    EXPECT_EQ(CTeamMgr::GetRefuseReason(1), 40352);
    EXPECT_EQ(CTeamMgr::GetRefuseReason(2), 0);

    EXPECT_FALSE(team().checkInMainSceneSysGame());  // no group open
    // Each pass opens a group on the row with map type t. All ten rows have room type 2, so the
    // map type alone decides, and 1, 2, 6 and 8 are the accepted ones.
    for (int t = 0; t <= 9; ++t) {
        pto::room::SGroupOpen m;
        m.mutable_mapinfo()->mutable_systemmapinfo()->set_mapid(100 + t);
        deliver(m);
        EXPECT_EQ(team().checkInMainSceneSysGame(), t == 1 || t == 2 || t == 6 || t == 8) << "map type " << t;
    }
    // Row 201 has the accepted map type 1, so its refusal comes from the room type. An id without
    // a row is refused as well, and a 64-bit id is looked up by its low 32 bits.
    struct Case {
        uint64_t mapId;
        bool expect;
    } others[] = {{201, false}, {999, false}, {0x100000065ull, true}};  // room type 1; no row; low half 101
    for (const Case& c : others) {
        pto::room::SGroupOpen m;
        m.mutable_mapinfo()->mutable_systemmapinfo()->set_mapid(c.mapId);
        deliver(m);
        EXPECT_EQ(team().checkInMainSceneSysGame(), c.expect) << c.mapId;
    }
    pto::room::SGroupOpen noMap;  // reads the default map id 0, which has a row of type 0
    deliver(noMap);
    EXPECT_FALSE(team().checkInMainSceneSysGame());
}

TEST_F(SocialStores, ClearLeavesNoGroupForTheNextAccount) {
    pto::room::SGroupOpen open;
    open.set_groupid(12);
    open.set_showgroupid(3);
    open.set_groupmatcharea(2);
    open.mutable_mapinfo()->mutable_systemmapinfo()->set_mapid(101);
    deliver(open);
    deliver(members(4));
    // Set by hand to something other than the resting value, so the check for 2 at the end proves
    // that Clear() resets it.
    team().m_mapType = 6;
    team().Clear();
    EXPECT_EQ(team().getSGroupOpen(), nullptr);
    EXPECT_EQ(team().getSGroupMemberInfo(), nullptr);
    EXPECT_EQ(team().getGroupMemberNum(), 0);
    EXPECT_EQ(team().m_groupId, -1);
    EXPECT_EQ(team().m_mapId, -1);
    EXPECT_EQ(team().m_groupMatchArea, -1);
    EXPECT_EQ(team().m_showGroupId, 0);
    EXPECT_EQ(team().m_mapType, 2);
}

// ---- room list ----

TEST_F(SocialStores, AZeroFilterIsAnsweredLocally) {
    // Filled with rows, a page, a total and a search text so that anything surviving the local
    // answer would show up below.
    pto::room::SRoomList old;
    old.add_roomlist()->set_groupid(1);
    old.set_page(4);
    old.set_allroomnum(40);
    old.set_searchmsg("old");
    deliver(old);
    recorder.take();
    // The map style is 0, so no room could match and the store answers without asking the server.
    // The new list keeps the requested type and team filter, but its page is 0 although page 1 was
    // asked for, and its search text is present but empty.
    rooms().requestRoomList(pto::room::RoomListType_1, 1, false, false, 0, 7, 3);
    EXPECT_TRUE(sent.empty());
    const auto& list = rooms().roomList();
    EXPECT_EQ(list.roomlist_size(), 0);
    EXPECT_EQ(list.type(), pto::room::RoomListType_1);
    EXPECT_TRUE(list.has_searchmsg());
    EXPECT_EQ(list.searchmsg(), "");
    EXPECT_EQ(list.mapstyle(), 0);
    EXPECT_EQ(list.teamcombine(), 7);
    EXPECT_EQ(list.page(), 0u);
    EXPECT_EQ(list.allroomnum(), 0u);
    EXPECT_EQ(recorder.take(), Strings{"RoomList(0,0,0)"});
}

TEST_F(SocialStores, ListRequestsCarryFiltersFriendsAndTheBattleSwitch) {
    friends.ids = {"f1", "f2"};
    // A negative filter is replaced by its widest value: 31 for the style, taken from
    // TestWorkshop, 7 for the team size and 3 for official. The -5 in the last case shows that
    // this holds for other negative numbers than -1. Zero or more is sent as given in these cases.
    struct Case {
        bool hide, withFriends;
        int style, team, official;
        int wantStyle, wantTeam, wantOfficial;
    } cases[] = {
        {false, false, -1, -1, -1, 31, 7, 3},
        {true, true, 4, 2, 1, 4, 2, 1},
        {false, true, 8, -5, 2, 8, 7, 2},
    };
    for (const Case& c : cases) {
        tresk::testsupport::asPressOf(std::string("GameLobbyRooms"), [&] {
            rooms().requestRoomList(pto::room::RoomListType_1, 2, c.hide, c.withFriends, c.style, c.team,
                                    c.official);
        });
        auto out = takeSent<pto::room::CRoomList>();
        ASSERT_EQ(out.size(), 1u);
        const auto& m = out[0];
        EXPECT_EQ(m.type(), pto::room::RoomListType_1);
        EXPECT_EQ(m.page(), 2u);
        // The caller says whether to hide rooms already in battle and the wire field says whether
        // to include them, so the flag is inverted on the way out.
        EXPECT_EQ(m.ingameroom(), !c.hide);
        EXPECT_EQ(m.mapstyle(), c.wantStyle);
        EXPECT_EQ(m.teamcombine(), c.wantTeam);
        EXPECT_EQ(m.official(), c.wantOfficial);
        EXPECT_EQ(m.friends_size(), c.withFriends ? 2 : 0);
        EXPECT_FALSE(m.has_searchmsg());
        EXPECT_FALSE(m.has_mapid());
    }
    // Sending a request fires no list event; that comes with the reply, or at once when the store
    // answers locally.
    EXPECT_TRUE(recorder.take().empty());
}

TEST_F(SocialStores, SearchesCarryNoTypeAndAnEmptyTextDoesNothing) {
    pto::room::SRoomList old;
    old.add_roomlist()->set_groupid(1);
    old.set_type(pto::room::RoomListType_3);
    deliver(old);
    recorder.take();
    // An empty search text stops before anything changes: nothing is sent, the old row stays and
    // no event fires.
    tresk::testsupport::asPressOf(std::string("GameLobbyRooms"),
                                  [&] { rooms().searchRoom("", 1, false, 1, 1, 1); });
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(rooms().roomList().roomlist_size(), 1);
    EXPECT_TRUE(recorder.take().empty());

    tresk::testsupport::asPressOf(std::string("GameLobbyRooms"),
                                  [&] { rooms().searchRoom("dragons", 3, true, -1, 1, 1); });
    auto out = takeSent<pto::room::CRoomList>();
    ASSERT_EQ(out.size(), 1u);
    // A search leaves the type out of the request.
    EXPECT_FALSE(out[0].has_type());
    EXPECT_EQ(out[0].searchmsg(), "dragons");
    EXPECT_EQ(out[0].page(), 3u);
    EXPECT_FALSE(out[0].ingameroom());
    EXPECT_EQ(out[0].mapstyle(), 31);
    // The old rows are dropped as soon as the search goes out, before any reply has come.
    EXPECT_EQ(rooms().roomList().roomlist_size(), 0);

    tresk::testsupport::asPressOf(std::string("GameLobbyRooms"), [&] {
        // The team filter is 0 here, which makes this search one that the store answers itself.
        // Its list takes the new search text but keeps type 3 from the list delivered at the
        // start.
        rooms().searchRoom("dragons", 1, false, 1, 0, 1);
    });  // answered locally, type kept
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(rooms().roomList().searchmsg(), "dragons");
    EXPECT_EQ(rooms().roomList().type(), pto::room::RoomListType_3);
    // The recorder was last emptied before the search that was sent, so this single event also
    // proves that the sent search fired none.
    EXPECT_EQ(recorder.take(), Strings{"RoomList(0,0,0)"});
}

// A list request or a search the connection refuses shows the network tip; one answered
// locally sends nothing and shows none.
TEST_F(SocialStores, RefusedRoomListsAndSearchesShowTheNetworkTip) {
    // Without a sink no send can succeed, and each refused one shows tip 3004, which the fixture's
    // table words as "not sent".
    data::LogicLink::setSendSink(nullptr);
    views.tips.clear();
    tresk::testsupport::asPressOf(std::string("GameLobbyRooms"), [&] {
        rooms().requestRoomList(pto::room::RoomListType_1, 1, false, false, 1, 7, 3);
    });
    tresk::testsupport::asPressOf(std::string("GameLobbyRooms"),
                                  [&] { rooms().searchRoom("dragons", 1, false, 1, 1, 1); });
    EXPECT_EQ(views.tips, (Strings{"not sent", "not sent"}));
    views.tips.clear();
    tresk::testsupport::asPressOf(std::string("GameLobbyRooms"), [&] {
        // A style of 0 here and a team filter of 0 in the search below are both settled locally,
        // so the missing sink is never noticed.
        rooms().requestRoomList(pto::room::RoomListType_1, 1, false, false, 0, 7, 3);
    });
    tresk::testsupport::asPressOf(std::string("GameLobbyRooms"),
                                  [&] { rooms().searchRoom("dragons", 1, false, 1, 0, 1); });
    EXPECT_TRUE(views.tips.empty());
}

TEST_F(SocialStores, QuickStartOpenMicNeedsVoiceTalkingAndTheSetting) {
    friends.ids = {"f1"};
    // All four combinations are tried; the microphone flag goes out as true only when both the
    // voice state and the saved setting are on.
    struct Case {
        bool voiceOpen, setting, want;
    } cases[] = {{false, false, false}, {true, false, false}, {false, true, false}, {true, true, true}};
    for (const Case& c : cases) {
        voice.open = c.voiceOpen;
        engine::UserDefault::getInstance().setBoolForKey(RoomMgr::kOpenMicKey, c.setting);
        // Friends are switched off in this call, so the list must go out empty even though f1 is
        // available; the call after the loop turns them on.
        tresk::testsupport::asPressOf(std::string("GameLobby"),
                                      [&] { rooms().quickStart(pto::room::RoomListType_4, false, -2, 7); });
        auto out = takeSent<pto::room2::CQuickIn>();
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].openmic(), c.want) << c.voiceOpen << c.setting;
        EXPECT_EQ(out[0].type(), pto::room::RoomListType_4);
        // The map id is signed in the call and unsigned on the wire, so -2 travels as
        // 18446744073709551614.
        EXPECT_EQ(out[0].mapid(), static_cast<uint64_t>(-2));
        EXPECT_EQ(out[0].mapversion(), 7u);
        EXPECT_EQ(out[0].version(), "1.2.3a");
        EXPECT_EQ(out[0].friends_size(), 0);
        EXPECT_FALSE(out[0].has_memberinfo());
    }
    tresk::testsupport::asPressOf(std::string("GameLobby"),
                                  [&] { rooms().quickStart(pto::room::RoomListType_4, true, 5, 1); });
    EXPECT_EQ(takeSent<pto::room2::CQuickIn>().at(0).friends(0), "f1");
}

// A room's info updates its first listed entry and goes on to the window that asked for it: the
// store itself sends nothing and opens nothing.
TEST_F(SocialStores, RoomInfoUpdatesTheFirstMatchAndSendsNothing) {
    pto::room::SRoomList list;
    list.set_type(pto::room::RoomListType_2);
    list.set_page(3);
    list.set_allroomnum(30);
    // Both rows share id 70 on purpose and differ only in title, so the checks can tell which of
    // the two was updated.
    for (int i = 0; i < 2; ++i) {
        auto* r = list.add_roomlist();
        r->set_groupid(70);
        r->set_title("room" + std::to_string(i));
    }
    deliver(list);
    EXPECT_EQ(recorder.take(), Strings{"RoomList(3,30,2)"});

    pto::room2::SRoomInfo info;
    info.mutable_roominfo()->set_groupid(70);
    info.mutable_roominfo()->set_title("fresh");
    info.mutable_roominfo()->set_mapid(1234);
    info.mutable_roominfo()->set_passwd(true);
    // Taken before the delivery, so that a window opened by the store would show up as an extra
    // child of the lobby scene.
    const size_t lobbyChildren = growLobby.scene->getChildrenCount();
    deliver(info);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(growLobby.scene->getChildrenCount(), lobbyChildren);
    EXPECT_EQ(rooms().roomList().roomlist(0).title(), "fresh");
    EXPECT_EQ(rooms().roomList().roomlist(1).title(), "room1");
    ASSERT_NE(rooms().listedRoom(70), nullptr);
    EXPECT_EQ(rooms().listedRoom(70)->title(), "fresh");
    EXPECT_EQ(recorder.take(), Strings{"RoomInfo"});

    // Room 71 is not in the list. It is not added, but the event still fires, because the window
    // that asked may show a room the list does not hold.
    pto::room2::SRoomInfo unknown;
    unknown.mutable_roominfo()->set_groupid(71);
    deliver(unknown);
    EXPECT_EQ(rooms().listedRoom(71), nullptr);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(recorder.take(), Strings{"RoomInfo"});

    pto::room::SRoomList noType;  // a list without a type reports 0
    deliver(noType);
    EXPECT_EQ(recorder.take(), Strings{"RoomList(0,0,0)"});
}

// The join answer: the password only when given; a send the connection refuses shows the
// network tip.
TEST_F(SocialStores, TheJoinAnswerCarriesThePasswordOnlyWhenGiven) {
    tresk::testsupport::asPressOf(std::string("CustomMapInfoHUD"),
                                  [&] { rooms().sendJoin(70, 1234, nullptr); });
    // The password is passed by pointer, and a null pointer is what means "none". The string has
    // to stay alive for this call and for the one at the end of the test.
    const std::string digits = "4321";
    tresk::testsupport::asPressOf(std::string("CustomMapInfoHUD"),
                                  [&] { rooms().sendJoin(80, 900, &digits); });
    auto joins = takeSent<pto::room::CGroupAnswer>();
    ASSERT_EQ(joins.size(), 2u);
    EXPECT_TRUE(joins[0].accept());
    EXPECT_EQ(joins[0].groupid(), 70u);
    EXPECT_EQ(joins[0].mapid(), 1234u);
    EXPECT_EQ(joins[0].version(), "1.2.3a");
    EXPECT_FALSE(joins[0].has_passwd());
    EXPECT_EQ(joins[1].groupid(), 80u);
    EXPECT_EQ(joins[1].mapid(), 900u);
    EXPECT_EQ(joins[1].passwd(), "4321");

    data::LogicLink::setSendSink(nullptr);
    views.tips.clear();
    tresk::testsupport::asPressOf(std::string("CustomMapInfoHUD"),
                                  [&] { rooms().sendJoin(80, 900, &digits); });
    EXPECT_EQ(views.tips, Strings{"not sent"});
}

TEST_F(SocialStores, RoomListClearEmptiesTheWholeMessage) {
    pto::room::SRoomList list;
    list.set_searchmsg("secret search");
    list.set_mapid(5);
    list.add_roomlist()->set_groupid(1);
    deliver(list);
    rooms().clear();
    // Comparing the serialized bytes covers every field at once: a single field still set, even to
    // its default, would leave bytes behind.
    EXPECT_EQ(rooms().roomList().SerializeAsString(), "");
}

// ---- spectators ----

TEST_F(SocialStores, SpectatorsEnterOnceAndLeaveAlwaysFires) {
    pto::room::SMatchObservePlayerEnter enter;
    auto* p = enter.mutable_obplayerinfo();
    p->set_userid("w1");
    p->set_nickname("first");
    p->set_sex(1);
    p->set_headicon(1);
    p->set_status(0);
    deliver(enter);
    // p still points into enter, so this edits the same message, and the next delivery repeats
    // user w1 under a new nickname. The first entry is kept, not overwritten.
    p->set_nickname("second");
    deliver(enter);
    ASSERT_EQ(spectators().m_obPlayers.size(), 1u);
    EXPECT_EQ(spectators().m_obPlayers.at("w1").nickname(), "first");

    pto::room::SMatchObservePlayerLeave leave;
    leave.set_obuserid("nobody");
    deliver(leave);
    EXPECT_EQ(spectators().m_obPlayers.size(), 1u);
    deliver(pto::room::SMatchObservePlayerEnter());
    deliver(pto::room::SMatchObservePlayerLeave());
    leave.set_obuserid("w1");
    deliver(leave);
    EXPECT_TRUE(spectators().m_obPlayers.empty());
    // Three enters and three leaves make six events. The repeated enter and the leave of an
    // unknown user count too, although neither changed the map.
    EXPECT_EQ(recorder.take(), Strings(6, "ObPlayers"));
}

TEST_F(SocialStores, PraiseCountsPastAnIntHoldAtTheTop) {
    // The wire count is 64 bits and the store's is a signed 32. 2147483647 still fits and larger
    // counts stay there. A plain cast would turn 4294967295 into -1 and 0x100000009 into 9, which
    // is what the middle cases are there to catch.
    const std::pair<uint64_t, int32_t> cases[] = {{9, 9},
                                                  {2147483647u, INT32_MAX},
                                                  {2147483648u, INT32_MAX},
                                                  {4294967295u, INT32_MAX},
                                                  {0x100000009ull, INT32_MAX},
                                                  {UINT64_MAX, INT32_MAX}};
    for (auto [wire, want] : cases) {
        SCOPED_TRACE(wire);
        pto::room::SMatchObservePraise praise;
        praise.set_obpraisecount(wire);
        deliver(praise);
        EXPECT_EQ(spectators().m_obPraiseCount, want);
    }
}

TEST_F(SocialStores, PraiseAndListReplies) {
    // This name fills #1 in tip 723, giving "Zed was praised".
    SpectatorSystem::getInstance()->SetWatchedName("Zed");
    pto::room::SMatchObservePraise praise;
    praise.set_obpraisecount(0x100000009ull);
    deliver(praise);
    EXPECT_EQ(spectators().m_obPraiseCount, INT32_MAX);  // held at the top, not wrapped to 9
    // A message without a count stores 0, so each praise replaces the count and does not add to
    // it. The tip and the event come all the same.
    deliver(pto::room::SMatchObservePraise());
    EXPECT_EQ(spectators().m_obPraiseCount, 0);
    EXPECT_EQ(views.tips, (Strings{"Zed was praised", "Zed was praised"}));

    pto::room::SMatchObListResponse list;
    for (int i = 0; i < 2; ++i) {
        auto* info = list.add_obinfo();
        info->mutable_playerinfo()->set_userid("p" + std::to_string(i));
        info->set_rank(static_cast<uint32_t>(i));
    }
    deliver(list);
    ASSERT_EQ(spectators().m_obList.size(), 2u);
    EXPECT_EQ(spectators().m_obList[1].playerinfo().userid(), "p1");
    // A reply replaces the whole list, so an empty one empties it.
    deliver(pto::room::SMatchObListResponse());
    EXPECT_TRUE(spectators().m_obList.empty());
    EXPECT_EQ(recorder.take(), (Strings{"ObPraise", "ObPraise", "ObList", "ObList"}));

    praise.set_obpraisecount(5);
    deliver(praise);
    spectators().clear();
    EXPECT_EQ(spectators().m_obPraiseCount, 0);
}

// ---- logout and bad input ----

std::string describeSocial() {
    // Puts the state of the three stores into one string so that two moments can be compared.
    // "none" tells a message that is not there from one that is there but empty. The partial
    // serializer is used because it does not insist on required fields being set. Freshly cleared
    // stores read "-1,-1,-1,0,0,2,none,none||0,0,0".
    const CTeamMgr& t = *CTeamMgr::Instance();
    std::string out = std::to_string(t.m_groupId) + "," + std::to_string(t.m_mapId) + "," +
                      std::to_string(t.m_groupMatchArea) + "," + std::to_string(t.m_showGroupId) + "," +
                      std::to_string(t.m_memberNum) + "," + std::to_string(t.m_mapType) + "," +
                      (t.m_groupOpen ? t.m_groupOpen->SerializePartialAsString() : "none") + "," +
                      (t.m_memberInfo ? t.m_memberInfo->SerializePartialAsString() : "none") + "|";
    out += RoomMgr::Instance()->roomList().SerializePartialAsString() + "|";
    const SpectatorInfoManager& s = SpectatorInfoManager::s_Instance;
    // Spectators are described by sizes and the praise count only, so a change that keeps the
    // sizes would not be seen here.
    out += std::to_string(s.m_obList.size()) + "," + std::to_string(s.m_obPlayers.size()) + "," +
           std::to_string(s.m_obPraiseCount);
    return out;
}

TEST_F(SocialStores, LogoutLeavesTheSocialStoresAsNew) {
    // The fixture has already cleared each store, so "as new" here means the state their own clear
    // calls leave behind.
    const std::string fresh = describeSocial();
    pto::room::SGroupOpen open;
    open.set_groupid(12);
    open.set_showgroupid(3);
    open.set_groupmatcharea(2);
    open.mutable_mapinfo()->mutable_systemmapinfo()->set_mapid(101);
    deliver(open);
    deliver(members(2));
    team().m_mapType = 8;
    pto::room::SRoomList list;
    list.set_searchmsg("alpha-search");
    list.add_roomlist()->set_groupid(4);
    deliver(list);
    pto::room::SMatchObListResponse ob;
    ob.add_obinfo()->mutable_playerinfo()->set_userid("alpha");
    deliver(ob);
    pto::room::SMatchObservePlayerEnter enter;
    enter.mutable_obplayerinfo()->set_userid("alpha-watcher");
    deliver(enter);
    pto::room::SMatchObservePraise praise;
    praise.set_obpraisecount(6);
    deliver(praise);
    // Proves that the deliveries really changed something; otherwise the comparison after the
    // logout would pass without testing anything.
    EXPECT_NE(describeSocial(), fresh);
    // Goes through the common logout call and not through the three stores' own clear calls, so a
    // store that logout does not reach would fail the next check.
    data::DataStores::clearData();
    EXPECT_EQ(describeSocial(), fresh);
}

TEST_F(SocialStores, EveryHandledIdIgnoresAnotherClassNullAndEmptyMessages) {
    const auto ids = storetest::socialMessageIds();
    ASSERT_EQ(ids.size(), 13u);
    // Gives the team store something to lose, so a handler that wrongly reset it on bad input
    // would change the description.
    deliver(members(2));
    const std::string before = describeSocial();
    for (int id : ids) {
        SCOPED_TRACE(id);
        ASSERT_GT(id, 0);
        // A new capture for each id, so a log line from an earlier id cannot satisfy the checks
        // for this one.
        configtest::LogCapture log;
        pto::room::CRoomList wrong;  // a client message no store handles
        // The id belongs to one class and the object to another. Dispatch has to notice this
        // before a handler casts the message to the class it expects.
        data::LogicLink::dispatch(engine::doors::key(), id, &wrong);
        data::LogicLink::dispatch(engine::doors::key(), id, nullptr);
        EXPECT_TRUE(log.contains("not the registered class")) << log.all();
        EXPECT_TRUE(log.contains("null")) << log.all();
    }
    EXPECT_EQ(describeSocial(), before);
    // Handlers may branch on the scene, as the reject tip does, so each empty message is sent in
    // the tip's scene type and in two others. Nothing is compared afterwards: these loops pass
    // when every handler gets through a message with no field set.
    for (int scene : {-1, 3, 4}) {
        sceneManager.sceneType = scene;
        for (int id : ids) {
            // createProtocol hands over ownership, while dispatch gets a plain pointer, so the
            // message is freed at the end of each pass.
            std::unique_ptr<pto::Message> empty(zeph::net::ProtocolMap::createProtocol(id));
            ASSERT_NE(empty, nullptr);
            data::LogicLink::dispatch(engine::doors::key(), id, empty.get());
        }
    }
    views.hears = false;  // and with no scene showing tips
    storetest::lobbyShown() = false;
    for (int id : ids) {
        std::unique_ptr<pto::Message> empty(zeph::net::ProtocolMap::createProtocol(id));
        data::LogicLink::dispatch(engine::doors::key(), id, empty.get());
    }
}

// ---- name tags ----

TEST(NameTags, SimpleNameAndTag) {
    // The tag runs from the # to the next line break or the end, and the rest is joined without
    // it: "Ann#12" followed by a break and "foo" gives "Ann", the break and "foo", with "#12" as
    // the tag.
    struct Case {
        const char* name;
        const char* simple;
        const char* tag;
    } cases[] = {
        {"Ann#1234", "Ann", "#1234"},
        {"Ann", "Ann", ""},
        {"Ann#12\nfoo", "Ann\nfoo", "#12"},
        {"#only", "", "#only"},
        {"a\nb#t", "a\nb", "#t"},   // a break before the tag stays once
        {"a#t\nb\nc", "a\nb\nc", "#t"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        // Starts with leftover text to prove that a name without a tag empties the output and does
        // not leave it untouched.
        std::string tag = "stale";
        EXPECT_EQ(RoleInfoManager::getSimpleName(c.name, &tag), c.simple) << c.name;
        EXPECT_EQ(tag, c.tag) << c.name;
        // The tag pointer may be left out; the simple name must be the same either way.
        EXPECT_EQ(RoleInfoManager::getSimpleName(c.name), c.simple);
    }
}

}  // namespace

namespace {

// Its defaults are the one pairing, official and region 1, under which phone binding can be
// offered.
class TestPackage : public data::PackageNeighbour {
public:
    bool isOfficialPackage() override { return official; }
    int sdkRegion() override { return region; }
    bool official = true;
    int region = 1;
};

TEST(RoleAnswers, GuestAndPhoneBinding) {
    RoleInfoManager role;
    EXPECT_TRUE(role.isGuest());
    role.m_selfInfo.mail = "a@b";
    EXPECT_FALSE(role.isGuest());
    // The mail is emptied first so that the phone number alone has to make the role a non-guest.
    role.m_selfInfo.mail.clear();
    role.m_selfInfo.phoneNumber = "1";
    EXPECT_FALSE(role.isGuest());

    TestPackage package;
    data::Neighbour<data::PackageNeighbour>::swap(&package);
    // The offer needs all three conditions. The first case meets them, and each of the others
    // breaks exactly one.
    struct Case {
        bool official;
        int region;
        bool asked, offered;
    } cases[] = {{true, 1, true, true}, {false, 1, true, false}, {true, 2, true, false}, {true, 1, false, false}};
    for (const Case& c : cases) {
        package.official = c.official;
        package.region = c.region;
        role.m_bindPhone = c.asked;
        EXPECT_EQ(role.getBindPhone(), c.offered) << c.official << c.region << c.asked;
    }
    // package is a local object, so it must be uninstalled before the test returns. The checks in
    // the loop are EXPECTs, which do not leave the test early, so this line is reached even when
    // one fails.
    data::Neighbour<data::PackageNeighbour>::install(nullptr);
}

}  // namespace
