/*
 * Tests the room lobby window, GameLobby, on a test scene with its neighbours replaced by
 * recorders. Tests drive the window with presses, timer steps and fired events; its requests land
 * in sends, and its calls to other windows land in the fakes' calls. Replies go back through
 * LogicLink::dispatch for rank lists and map searches and through RoomMgr for room lists, and then
 * texts, visibility, pages and filters are read. The workshop flag and saved settings are set
 * before open, since they decide how the lobby starts. Opening sends requests of its own, so a
 * test that counts later ones has to clear sends or include them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>

#include "data/Neighbours.h"
#include "testkit/AppWays.h"
#include "data/rank/RankingListManager.h"
#include "data/room/RoomMgr.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/UserDefault.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "events/LogicEventSystem.h"
#include "config/fight/GameModeRecords.h"
#include "config/mapeditor/MapEditorRecords.h"
#include "mapeditor/mapeditor.pb.h"
#include "rank/rank.pb.h"
#include "room/room.pb.h"
#include "tests/support/OpenedWindows.h"
#include "tests/ui/MatchFlowFixture.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/roomlobby/GameLobby.h"
#include "ui/features/roomlobby/RoomLobbyAnswer.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/RoomLobbyCalls.h"

namespace {

using matchflowtest::Neighbour;

// These message ids serve two ways: sentOf picks recorded requests by them, and replies are
// dispatched under them.
constexpr int kRankReq = 8009;
constexpr int kRankReply = 8010;
constexpr int kRoomReq = 2090;
// 15 is binary 1111, the four lowest style bits. FakeWorkshop reports it as the mask of all
// styles, so it is the default filter a fresh lobby sends. The seven styles registered for the
// filter test reach beyond it, up to bit 64.
constexpr int kStyleAll = 15;

// Writes each call as a line of text, so a test can compare a whole sequence, order included, with
// one EXPECT_EQ. What the lobby asks back is answered from plain fields that the test sets.
struct FakeLobbyCalls : ui::neighbours::RoomLobbyCalls {
    // Read by the lobby through workshopOpen. Changing it while a lobby is up has no effect by
    // itself; the tests fire GMSwitch afterwards.
    bool open = true;
    std::vector<std::string> calls;
    bool workshopOpen() override { return open; }
    // The key is put in quotes so that an empty one stays visible: "mapInfo 0 ''".
    bool sendCustomMapInfo(int type, const std::string& key) override {
        calls.push_back("mapInfo " + std::to_string(type) + " '" + key + "'");
        return true;
    }
    // A refused request is still recorded, so a test can tell "asked and refused" from "not
    // asked".
    bool refuseFeed = false;
    bool requestSubscribePublishInfo(int page) override {
        calls.push_back("feed " + std::to_string(page));
        return !refuseFeed;
    }
    void setChatRoot(engine::Node*, int kind) override { calls.push_back("chat " + std::to_string(kind)); }
    // Holds the return target the lobby writes or reads. Tests expect 2 after a watch request went
    // out, and set 3 to make the workshop hall open with the lobby.
    int marker = 0;
    int lobbyReturnTarget() override { return marker; }
    void setLobbyReturnTarget(int target) override { marker = target; }
    void openOfficialMapInfo(engine::Node*, int groupId, int mapId) override {
        calls.push_back("official " + std::to_string(groupId) + " " + std::to_string(mapId));
    }
    void openCustomMapInfo(int groupId, uint64_t mapId, int version) override {
        calls.push_back("custom " + std::to_string(groupId) + " " + std::to_string(mapId) + " " + std::to_string(version));
    }
    pto::mapeditor::SSendSubscribePublishInfo feed;
    bool hasFeed = false;
    std::vector<pto::mapeditor::SubscribeInfo> authors;
    // Null until a test sets hasFeed. After that it points at the fake's own message, so a test
    // moves the feed to another page by editing feed in place.
    const pto::mapeditor::SSendSubscribePublishInfo* subscribeFeed() override { return hasFeed ? &feed : nullptr; }
    // Replaces the caller's list; nothing in it beforehand survives.
    void subscribedAuthors(std::vector<pto::mapeditor::SubscribeInfo>& out) override { out = authors; }
    void openMapDetailById(uint64_t mapId, engine::Node*) override { calls.push_back("fetch " + std::to_string(mapId)); }
    bool detailOpen = false;
    bool mapDetailOpen() override { return detailOpen; }
    void openMapDetail(engine::Node*) override { calls.push_back("detail"); }
    void writeLastPlayed(engine::Node* node, uint32_t at) override {
        if (auto* t = dynamic_cast<engine::ui::Text*>(node)) t->setString("played " + std::to_string(at));
    }
};

// Stands in for the workshop's data. The player's collection is a plain vector, and map selections
// are recorded as text lines.
struct FakeWorkshop : data::WorkshopNeighbour {
    int mapStyleAll() override { return kStyleAll; }
    std::vector<pto::mapeditor::WorkshopMapInfo_MapInfo> collected;
    std::vector<std::string> calls;
    int collectMapCount() override { return static_cast<int>(collected.size()); }
    // An index outside the collection returns false and leaves out untouched.
    bool GetDetailCollectMapInfo(int index, pto::mapeditor::WorkshopMapInfo_MapInfo& out) override {
        if (index < 0 || index >= collectMapCount()) return false;
        out = collected[static_cast<size_t>(index)];
        return true;
    }
    void AddCustomMapInfo(const pto::mapeditor::DetailMapInfo& map) override {
        calls.push_back("add " + std::to_string(map.mapid()));
    }
    // Recorded as "select" and the test version below as "test", so the expected lines show which
    // of the two ways a map was opened.
    bool InitCurMapInfoByMapId(uint64_t mapId, int version) override {
        calls.push_back("select " + std::to_string(mapId) + " " + std::to_string(version));
        return true;
    }
    bool InitCurMapInfoForTest(uint64_t mapId, int version) override {
        calls.push_back("test " + std::to_string(mapId) + " " + std::to_string(version));
        return true;
    }
};

// Keeps the serialized bytes, because the sink sees the message merely as a MessageLite; sentOf
// parses them back into the type the test names.
struct Sent {
    int id;
    std::string bytes;
};

// Declared ahead because openFeed in the fixture uses it; the definition stands with the feed
// tests.
pto::mapeditor::PublishInfo feedPost(bool map, int type, int score, const char* author);

class GameLobbyTest : public matchflowtest::MatchFlowTest {
protected:
    void SetUp() override {
        MatchFlowTest::SetUp();
        // The text spells its own id, so "T3519" on screen tells which text the window chose. The
        // texts below carry "#1" where the value goes: "hot #1" with 77 is shown as "hot 77".
        for (int id : {100190, 3519, 3520}) matchflowtest::registerText(id, "T" + std::to_string(id));
        matchflowtest::registerText(100154, "hot #1");
        matchflowtest::registerText(100155, "stars #1");
        matchflowtest::registerText(100194, "by #1");
        matchflowtest::registerText(3506, "owner #1");
        matchflowtest::registerText(3517, "up #1");
        matchflowtest::registerText(3521, "made #1");
        // Both fakes are in place before any lobby opens, since opening already calls them.
        Neighbour<ui::neighbours::RoomLobbyCalls>::swap(&fake);
        Neighbour<data::WorkshopNeighbour>::swap(&workshop);
        // The sink captures this fixture, so TearDown must put the earlier one back before the
        // fixture goes. The partial serializer is used so that a message with unset required
        // fields is recorded too.
        previousSink = data::LogicLink::setSendSink([this](int id, const google::protobuf::MessageLite& m) {
            sends.push_back({id, m.SerializePartialAsString()});
        });
        RoomMgr::Instance()->clear();
        RankingListManager::s_Instance.init();
        // The rank store keeps its map lists over a logout: every list empty again.
        for (int type = 36; type <= 39; ++type) deliverRank(rankReply(type, 0, 0, 0));
    }
    // Undoes SetUp: handlers off, the earlier sink back, no neighbours installed, the room store
    // emptied, and the base fixture last.
    void TearDown() override {
        RankingListManager::s_Instance.unregisterHandlers();
        data::LogicLink::setSendSink(previousSink);
        Neighbour<ui::neighbours::RoomLobbyCalls>::install(nullptr);
        Neighbour<data::WorkshopNeighbour>::install(nullptr);
        RoomMgr::Instance()->clear();
        MatchFlowTest::TearDown();
    }
    // The activity map (20223) open to play, as its rooms' rows ask.
    static void registerRoomMap() {
        auto* conf = new config::fight::GameOpenConfig;
        conf->Id = 20223;
        zeph::xconf::TableConfigs::registerConf(config::fight::GameOpenConfig::runtime_typeid(), conf);
    }
    GameLobby* openWithRoomMap() {
        registerRoomMap();
        return open();
    }
    // A room list of one room on that map, its match 55 under way.
    static pto::room::SRoomList oneRoomInMatch() {
        pto::room::SRoomList list;
        list.set_type(pto::room::RoomListType_1);
        auto* r = list.add_roomlist();
        r->set_mapid(20223);
        r->set_matchid(55);
        r->set_captainid("cap");
        return list;
    }
    // Opens the room lobby as the lobby's room button does: in a press of the scene.
    GameLobby* open() {
        const auto press = tresk::testsupport::pressOf(scene);
        roomlobby::installRoomLobby();
        engine::Node* made = ui::neighbours::WindowMakers::open("GameLobby", scene);
        roomlobby::uninstallRoomLobby();
        auto* lobbyWindow = dynamic_cast<GameLobby*>(made);
        // EXPECT and not ASSERT, because gtest's ASSERT macros need a function returning void. The
        // caller gets null and has to check it.
        EXPECT_NE(lobbyWindow, nullptr);
        if (lobbyWindow != nullptr) scene->addChild(lobbyWindow, 0, "GameLobby");
        return lobbyWindow;
    }
    // The lobby on its feed tab, three pages of which the first holds eight posts; null view
    // when it did not open.
    engine::ui::TableView* openFeed(GameLobby*& l) {
        fake.hasFeed = true;
        fake.feed.set_totalpagenum(3);
        for (int i = 0; i < 8; ++i) *fake.feed.add_publishlist() = feedPost(false, 1, 0, "ann");
        l = open();
        if (l == nullptr) return nullptr;
        tresk::testsupport::asPressOf(l, [&] { l->setSubTab(GameLobby::SUB_TAB_DYNAMIC); });
        engine::ui::TableView* view = l->getDynamicTableView();
        if (view != nullptr) Singleton<LogicEventSystem>::ms_Singleton->SubscribePublishInfo->FireEvent(engine::doors::key(), LogicEventArgs(), true);
        return view;
    }
    // Scrolls the feed to the offset and runs a few frames, as a pull does: what it asked.
    std::vector<std::string> pullFeed(GameLobby* l, engine::ui::TableView* view, float offset) {
        fake.calls.clear();
        view->setContentOffset(engine::Vec2(0, offset));
        for (int build = 0; build < 3; ++build) l->tableCellAtIndex(view, build);  // building cells asks nothing
        // One request for many frames.
        for (int frame = 0; frame < 3; ++frame)
            tresk::testsupport::asTimerOf(l, [&] { l->update(1.f / 30); });
        return fake.calls;
    }
    template <class T>
    std::vector<T> sentOf(int id) {
        std::vector<T> out;
        for (const auto& s : sends)
            if (s.id == id) {
                T m;
                EXPECT_TRUE(m.ParsePartialFromString(s.bytes));
                out.push_back(m);
            }
        return out;
    }
    static std::string pageText(GameLobby* l) {
        return textOf(l->getRootNode(), "Root/Page/PageBar/PageTurn/Num");
    }
    static bool arrow(GameLobby* l, const char* name) {
        return shown(l->getRootNode(), std::string("Root/Page/PageBar/PageTurn/") + name);
    }
    // The argument all is the number of maps over all pages, and rows is how many this page
    // carries. rankReply(37, 1, 45, 20) is page 1 with 20 of 45 maps, which the lobby shows as
    // "1/3". Map ids count up from 1000.
    static pto::rank::SSendCustomMapRankList rankReply(int type, int page, int all, int rows) {
        pto::rank::SSendCustomMapRankList m;
        m.set_ranktype(static_cast<pto::rank::RankType>(type));
        m.set_pageindex(static_cast<uint32_t>(page));
        m.set_allmapnum(static_cast<uint32_t>(all));
        for (int i = 0; i < rows; ++i) m.add_maplist()->set_mapid(static_cast<uint64_t>(1000 + i));
        return m;
    }
    // A room list's second page of three, with masks other than the window's.
    static pto::room::SRoomList roomsReply() {
        pto::room::SRoomList list;
        list.set_type(pto::room::RoomListType_1);
        list.set_page(2);
        list.set_allroomnum(17);
        list.set_mapstyle(3);
        list.set_teamcombine(5);
        list.set_official(1);
        for (int i = 0; i < 8; ++i) list.add_roomlist();
        return list;
    }
    // The server's reply, handed to its handler as the connection's dispatch does.
    static void deliverRank(pto::rank::SSendCustomMapRankList message) { data::LogicLink::dispatch(engine::doors::key(), kRankReply, &message); }
    // The SUB_TAB constants double as row numbers of the tab table, so the tab is passed as the
    // cell index. A failed ASSERT leaves this helper and not the calling test.
    void tapTab(GameLobby* l, int tab) {
        engine::ui::TableView* view = l->getTabTableView();
        ASSERT_NE(view, nullptr);
        engine::ui::TableViewCell* cell = view->cellAtIndex(tab);
        ASSERT_NE(cell, nullptr);
        tresk::testsupport::asPressOf(l, [&] { l->tableCellTouched(view, cell, nullptr); });
    }

    FakeLobbyCalls fake;
    FakeWorkshop workshop;
    // Grows over the whole test, the opening's requests included. Tests that count later requests
    // clear it first.
    std::vector<Sent> sends;
    // The sink that was set before the fixture's own, kept so that TearDown can restore it.
    data::LogicLink::SendSink previousSink;
};

TEST_F(GameLobbyTest, ClosedWorkshopOpensOnRoomsAndOnlyAsksForRooms) {
    fake.open = false;
    GameLobby* l = open();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getCurSubTab(), GameLobby::SUB_TAB_ROOM);
    EXPECT_FALSE(shown(l->getRootNode(), "Root/Btn_Workshop"));
    // No rank list is asked for while the workshop is closed; the one request of this opening is
    // the first page of rooms.
    EXPECT_TRUE(sentOf<pto::rank::CGetCustomMapRank>(kRankReq).empty());
    auto rooms = sentOf<pto::room::CRoomList>(kRoomReq);
    ASSERT_EQ(rooms.size(), 1u);
    EXPECT_EQ(rooms[0].page(), 1u);
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"chat 1"}));

    // The tab can still be chosen with the workshop closed, but the player gets the tip with text
    // 100190.
    tapTab(l, GameLobby::SUB_TAB_RANK);
    EXPECT_EQ(l->getCurSubTab(), GameLobby::SUB_TAB_RANK);
    EXPECT_EQ(tipText(), "T100190");
}

TEST_F(GameLobbyTest, OpenWorkshopOpensOnRecommendedWithFirstRankTab) {
    GameLobby* l = open();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getCurSubTab(), GameLobby::SUB_TAB_RECOMMEND);
    EXPECT_EQ(l->getCurRankType(), 37);
    auto ranks = sentOf<pto::rank::CGetCustomMapRank>(kRankReq);
    // Two lists are asked for at opening: 36 for the recommended page and 37 for the first rank
    // tab.
    ASSERT_EQ(ranks.size(), 2u);
    EXPECT_EQ(ranks[0].ranktype(), 36);
    EXPECT_EQ(ranks[0].pageindex(), 1u);
    EXPECT_EQ(ranks[0].mapstype(), kStyleAll);
    // 7 is 1 + 2 + 4, all three team bits set.
    EXPECT_EQ(ranks[0].teamcombine(), 7);
    EXPECT_EQ(ranks[1].ranktype(), 37);
    EXPECT_EQ(ranks[1].pageindex(), 1u);
    EXPECT_TRUE(sentOf<pto::room::CRoomList>(kRoomReq).empty());
    // Compares the calls in order: the chat root, the map info with an empty key, then page 1 of
    // the feed.
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"chat 1", "mapInfo 0 ''", "feed 1"}));
}

// The server's switch turns the workshop while the lobby is up: its button follows, and a lobby
// whose tab the player has not chosen goes where a lobby opened then starts, asking what that
// one asks; a tab the player chose stays.
TEST_F(GameLobbyTest, TheWorkshopSwitchMovesTheLobbyAsOneOpenedThenUnlessATabWasChosen) {
    // The request counts cover the opening and the switch together. Opened open, a lobby asks for
    // two rank lists, and the switch to rooms adds one room request: 1 and 2. In the last case the
    // chosen rank tab stays, so no room request follows.
    const struct {
        bool openedOpen, chooseRank;
        int tab;
        size_t roomAsks, rankAsks;
    } cases[] = {
        {true, false, GameLobby::SUB_TAB_ROOM, 1, 2},
        {false, false, GameLobby::SUB_TAB_RECOMMEND, 1, 2},
        {true, true, GameLobby::SUB_TAB_RANK, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.openedOpen ? "opened open" : "opened closed") + (c.chooseRank ? ", rank tab chosen" : ""));
        // Cleared before the opening, since the expected counts include the opening's requests.
        sends.clear();
        fake.open = c.openedOpen;
        GameLobby* l = open();
        ASSERT_NE(l, nullptr);
        if (c.chooseRank) tapTab(l, GameLobby::SUB_TAB_RANK);
        fake.open = !c.openedOpen;
        // The flag is changed first and the event fired after, because the lobby reads the flag
        // when the event reaches it.
        Singleton<LogicEventSystem>::ms_Singleton->GMSwitch.FireEvent(engine::doors::key(), LogicEventArgs(), true);
        EXPECT_EQ(shown(l->getRootNode(), "Root/Btn_Workshop"), fake.open);
        EXPECT_EQ(l->getCurSubTab(), c.tab);
        // Counted before the second lobby opens below, whose own requests would land in the same
        // list.
        EXPECT_EQ(sentOf<pto::room::CRoomList>(kRoomReq).size(), c.roomAsks);
        EXPECT_EQ(sentOf<pto::rank::CGetCustomMapRank>(kRankReq).size(), c.rankAsks);
        if (!c.chooseRank) {
            GameLobby* now = open();
            ASSERT_NE(now, nullptr);
            EXPECT_EQ(now->getCurSubTab(), l->getCurSubTab());
            EXPECT_EQ(now->getCurRankType(), l->getCurRankType());
            const char* tabs = "Root/Page/Page_1/RankList/TabBar";
            // Compares the whole tab bar as a dumped tree, so a difference in any node of it
            // shows, not just in the chosen tab.
            EXPECT_EQ(now->getRootNode()->getChildByPath(tabs)->dumpTree(), l->getRootNode()->getChildByPath(tabs)->dumpTree());
            tresk::testsupport::closeAsPress(now);
        }
        tresk::testsupport::closeAsPress(l);
    }
}

// The switch's asks are waited for inside the opening's bound only: a lobby opened as long ago
// on the switch's side, its asks as unanswered, shows the sign just as the one that moved.
TEST_F(GameLobbyTest, TheWorkshopSwitchsAsksStartNoWaitOfTheirOwn) {
    // The bound is about three seconds from the opening: after 1 s the sign still stands, after
    // 3.5 s and 60 s it is gone, even though the switch has just sent new requests.
    const struct {
        float sinceOpening;
        bool sign;
    } cases[] = {{1.f, true}, {3.5f, false}, {60.f, false}};
    for (const auto& c : cases) {
        for (bool openedOpen : {true, false}) {
            SCOPED_TRACE(std::to_string(c.sinceOpening) + (openedOpen ? " s, opened open" : " s, opened closed"));
            fake.open = openedOpen;
            GameLobby* l = open();
            ASSERT_NE(l, nullptr);
            tresk::testsupport::asTimerOf(l, [&] { l->update(c.sinceOpening); });
            fake.open = !openedOpen;
            // Leaves the opening's requests out, so the check below sees what the switch alone
            // caused.
            sends.clear();
            Singleton<LogicEventSystem>::ms_Singleton->GMSwitch.FireEvent(engine::doors::key(), LogicEventArgs(), true);
            EXPECT_FALSE(sends.empty()) << "the moved lobby asks for its new tab";
            EXPECT_EQ(l->getLoadingNode()->isVisible(), c.sign);
            GameLobby* now = open();
            ASSERT_NE(now, nullptr);
            tresk::testsupport::asTimerOf(now, [&] { now->update(c.sinceOpening); });
            EXPECT_EQ(now->getLoadingNode()->isVisible(), c.sign);
            EXPECT_EQ(now->getCurSubTab(), l->getCurSubTab());
            // The sign it shows ends with the opening's bound.
            tresk::testsupport::asTimerOf(l, [&] { l->update(std::max(0.1f, 3.1f - c.sinceOpening)); });
            // The step before this brings each case past the bound. After 1 s it adds 3.1 - 1 =
            // 2.1 s; for 3.5 s and 60 s the difference is negative and std::max makes it 0.1 s.
            EXPECT_FALSE(l->getLoadingNode()->isVisible());
            tresk::testsupport::closeAsPress(now);
            tresk::testsupport::closeAsPress(l);
        }
    }
}

TEST_F(GameLobbyTest, EachSubTabShowsItsPageAndControls) {
    GameLobby* l = open();
    ASSERT_NE(l, nullptr);
    // One line for each of the seven tabs, with the parts of the window that must be visible
    // there. Tab numbers are the SUB_TAB values.
    struct Row {
        int tab;
        bool mapPages, room, search, pageBar, filter, refresh, jump;
    };
    const Row rows[] = {
        {0, true, false, false, true, false, false, false},  {1, false, true, false, true, true, true, true},
        {2, true, false, false, true, false, false, false},  {3, true, false, false, false, false, false, false},
        {4, true, false, false, false, false, false, false}, {5, false, false, true, true, false, true, false},
        {6, false, false, true, true, true, true, false},
    };
    engine::Node* root = l->getRootNode();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.tab);
        // From another tab each time, so every row is a real switch.
        tresk::testsupport::asPressOf(l, [&] { l->setSubTab(r.tab == 0 ? 1 : 0); });
        // setSubTab returns true when the tab really changes; the end of this test covers the
        // false answer.
        EXPECT_TRUE(tresk::testsupport::asPressOf(l, [&] { return l->setSubTab(r.tab); }));
        EXPECT_EQ(shown(root, "Root/Page/Page_1"), r.mapPages);
        EXPECT_EQ(shown(root, "Root/Page/Page_2"), r.room);
        EXPECT_EQ(shown(root, "Root/Page/Search"), r.search);
        EXPECT_EQ(shown(root, "Root/Page/PageBar"), r.pageBar);
        EXPECT_EQ(shown(root, "Root/Page/PageBar/Btn_Filter"), r.filter);
        EXPECT_EQ(shown(root, "Root/Page/PageBar/Btn_Refresh"), r.refresh);
        EXPECT_EQ(shown(root, "Root/Page/Page_2/Btn_Search"), r.jump);
        EXPECT_EQ(shown(root, "Root/Page/Page_1/Recommend"), r.tab == 0);
        EXPECT_EQ(shown(root, "Root/Page/Page_1/RankList"), r.tab == 2);
        auto* quick = dynamic_cast<engine::ui::Widget*>(root->getChildByPath("Root/Btn_QuickStart"));
        ASSERT_NE(quick, nullptr);
        // Quick start stays on screen but takes touches on the room tab alone.
        EXPECT_EQ(quick->isTouchEnabled(), r.tab == 1);
        // One of two buttons stands for the style filter, depending on whether the filter is at
        // its default, so either one counts as shown.
        const bool styleShown = shown(root, "Root/Btn_Screen") || shown(root, "Root/Btn_Screened");
        EXPECT_EQ(styleShown, !(r.tab == 0 || r.tab == 3 || r.tab == 4));
        // The two search tabs share one input field and differ in its hint. With nothing searched
        // yet the page text is "0/0".
        if (r.tab >= 5) {
            auto* field = root->getChildByPathAs<engine::ui::TextField>("Root/Page/Search/Lookup/TextField");
            ASSERT_NE(field, nullptr);
            EXPECT_EQ(field->getPlaceHolder(), r.tab == 5 ? "T3519" : "T3520");
            EXPECT_EQ(pageText(l), "0/0");
        }
    }
    const size_t before = sends.size();
    // Choosing the tab that is already open returns false and must send nothing.
    EXPECT_FALSE(tresk::testsupport::asPressOf(l, [&] { return l->setSubTab(6); }));
    EXPECT_EQ(sends.size(), before);
}

TEST_F(GameLobbyTest, ZeroMaskAnswersRankTabsLocally) {
    // Saved before the opening, because the lobby takes its masks from the settings when it is
    // created.
    engine::UserDefault::getInstance().setIntegerForKey(GameLobby::TEAM_COMBINE_DATA_KEY, 0);
    GameLobby* l = open();
    ASSERT_NE(l, nullptr);
    auto ranks = sentOf<pto::rank::CGetCustomMapRank>(kRankReq);
    // With no team size chosen no map can match, so the rank list is answered as empty without a
    // request; just the recommended list goes out, with the mask 0.
    ASSERT_EQ(ranks.size(), 1u);  // recommended maps are still asked for
    EXPECT_EQ(ranks[0].ranktype(), 36);
    EXPECT_EQ(ranks[0].teamcombine(), 0);
    tresk::testsupport::asPressOf(l, [&] { l->setSubTab(GameLobby::SUB_TAB_RANK); });
    EXPECT_EQ(pageText(l), "0/0");
    EXPECT_FALSE(arrow(l, "Btn_L"));
    EXPECT_FALSE(arrow(l, "Btn_R"));
    EXPECT_EQ(l->page(GameLobby::PAGE_RANK).maxPage, 0);
}

TEST_F(GameLobbyTest, RankRepliesSetPagesArrowsAndNumbering) {
    GameLobby* l = open();
    ASSERT_NE(l, nullptr);
    tresk::testsupport::asPressOf(l, [&] { l->setSubTab(GameLobby::SUB_TAB_RANK); });
    // Expected page text, arrows and first rank number for a reply. Twenty maps make a page, so 45
    // maps give 3 pages, and page p starts at (p - 1) * 20 + 1: page 3 starts at 41. Page 0 starts
    // at 1, shows no left arrow, and has a right arrow when there are maps.
    struct Row {
        int page, all;
        const char* text;
        bool left, right;
        int start;
    };
    const Row rows[] = {{1, 45, "1/3", false, true, 1}, {2, 45, "2/3", true, true, 21}, {3, 45, "3/3", true, false, 41},
                        {0, 0, "0/0", false, false, 1}, {0, 45, "0/3", false, true, 1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        // A list is asked for before each reply; replies with page 0 are asked for as page 1.
        tresk::testsupport::asPressOf(l, [&] { l->SendGetCustomMapRankCmd(38, std::max(r.page, 1)); });
        deliverRank(rankReply(38, r.page, r.all, 20));
        EXPECT_EQ(pageText(l), r.text);
        EXPECT_EQ(arrow(l, "Btn_L"), r.left);
        EXPECT_EQ(arrow(l, "Btn_R"), r.right);
        EXPECT_EQ(l->getRankStartNumber(), r.start);
        EXPECT_EQ(l->getCurRankType(), 38);
    }
    // A recommended reply is kept apart and leaves the rank numbering alone.
    deliverRank(rankReply(36, 2, 9, 4));
    // The recommended page holds four maps, so 9 maps make 3 pages here, where a rank tab would
    // have one.
    EXPECT_EQ(l->page(GameLobby::PAGE_RECOMMEND).maxPage, 3);
    EXPECT_EQ(l->page(GameLobby::PAGE_RECOMMEND).curPage, 2);
    EXPECT_EQ(l->getRecommendList().maplist_size(), 4);
    // Still the values of the last rank reply, page 0 of 45 maps: the recommended reply must not
    // touch them.
    EXPECT_EQ(l->getRankStartNumber(), 1);
    EXPECT_EQ(pageText(l), "0/3");
}

// The map rank lists are the rank store's: a list that reaches the store with no ask of this
// lobby waiting (its ask ended with a closed connection, another lobby asked) is drawn too, as
// a lobby opened now draws it.
TEST_F(GameLobbyTest, MapRankListsAreDrawnAsTheStoreHoldsThemWhoeverAsked) {
    GameLobby* l = open();
    ASSERT_NE(l, nullptr);
    // Answers both requests of the opening, so that no request of this lobby is waiting when the
    // next lists arrive.
    deliverRank(rankReply(36, 1, 0, 0));
    deliverRank(rankReply(37, 1, 0, 0));
    struct Case {
        int tab, type, page, all, rows;
        const char* text;
    };
    // The page texts follow each page's size: 9 recommended maps at four a page give "2/3", 45
    // ranked maps at twenty a page give "1/3".
    for (const Case& c : {Case{GameLobby::SUB_TAB_RECOMMEND, 36, 2, 9, 2, "2/3"}, Case{GameLobby::SUB_TAB_RANK, 37, 1, 45, 20, "1/3"}}) {
        SCOPED_TRACE(c.type);
        tresk::testsupport::asPressOf(l, [&] { l->setSubTab(c.tab); });
        deliverRank(rankReply(c.type, c.page, c.all, c.rows));
        EXPECT_EQ(pageText(l), c.text);
        // The recommended page has four fixed cells, of which two must show here; the rank page is
        // a table, so its row count is asked for instead.
        if (c.type == 36) {
            for (int i = 1; i <= 4; ++i)
                EXPECT_EQ(shown(l->getRootNode(), "Root/Page/Page_1/Recommend/List_1/Cell_" + std::to_string(i)), i <= c.rows) << i;
        } else {
            EXPECT_EQ(l->numberOfCellsInTableView(l->page(GameLobby::PAGE_RANK).tableView), c.rows);
        }
    }
    // Another rank tab's list waits in the store until its tab is shown.
    deliverRank(rankReply(39, 1, 3, 3));
    // The 20 rows of type 37 remain; the 3 maps of type 39 must not replace them while that tab is
    // not the one shown.
    EXPECT_EQ(l->numberOfCellsInTableView(l->page(GameLobby::PAGE_RANK).tableView), 20);
}

// Two room lobbies up at once (one the lobby brought back, one its room button opened) both
// wait for the rank lists: the list the store keeps answers both, and neither keeps its sign.
TEST_F(GameLobbyTest, TwoRoomLobbiesWaitingForOneRankListBothHearIt) {
    // The room store holds a list from before: the sign waits for the rank lists alone.
    tresk::testsupport::asHandlingOf("SRoomList", [&] { RoomMgr::Instance()->processSRoomList(roomsReply()); });
    // Both are open before any answer comes, so both have requests out for lists 36 and 37.
    GameLobby* first = open();
    GameLobby* second = open();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    for (GameLobby* l : {first, second}) EXPECT_TRUE(l->getLoadingNode()->isVisible());
    deliverRank(rankReply(36, 1, 5, 2));
    // Both lists have to be answered before the sign may go, so the second is delivered too,
    // though it is empty.
    deliverRank(rankReply(37, 1, 0, 0));
    for (GameLobby* l : {first, second}) {
        EXPECT_FALSE(l->getLoadingNode()->isVisible());
        // Five maps at four a page make two pages.
        EXPECT_EQ(pageText(l), "1/2");
    }
}

TEST_F(GameLobbyTest, ArrowsAndRefreshRequestByPageType) {
    GameLobby* l = open();
    ASSERT_NE(l, nullptr);
    tresk::testsupport::asPressOf(l, [&] { l->setSubTab(GameLobby::SUB_TAB_RANK); });
    // Starts on page 2 of 3, so that a step in either direction is possible.
    deliverRank(rankReply(37, 2, 60, 20));
    sends.clear();
    tresk::testsupport::asPressOf(l, [&] { l->onClickPageRButton(nullptr, engine::ui::TouchEventType::Began); });  // only a release acts
    tresk::testsupport::asPressOf(l,
                                  [&] { l->onClickPageRButton(nullptr, engine::ui::TouchEventType::Ended); });
    tresk::testsupport::asPressOf(l, [&] { l->onClickPageLButton(nullptr, engine::ui::TouchEventType::Ended); });  // the list is asked for: nothing more
    // Three touches leave one request: Began does nothing, the right arrow's release asks for page
    // 3, and the left arrow is ignored while that answer is out.
    EXPECT_EQ(sentOf<pto::rank::CGetCustomMapRank>(kRankReq).size(), 1u);
    // This answer frees the arrows again; without it the next press would be ignored like the one
    // above.
    deliverRank(rankReply(37, 3, 60, 20));
    tresk::testsupport::asPressOf(l,
                                  [&] { l->onClickPageLButton(nullptr, engine::ui::TouchEventType::Ended); });
    deliverRank(rankReply(37, 2, 60, 20));
    tresk::testsupport::asPressOf(l, [&] { l->onClickRefresh(nullptr, engine::ui::TouchEventType::Ended); });
    auto ranks = sentOf<pto::rank::CGetCustomMapRank>(kRankReq);
    // The right arrow asks for page 3, the left for page 2, and refresh goes back to page 1.
    ASSERT_EQ(ranks.size(), 3u);
    EXPECT_EQ(ranks[0].pageindex(), 3u);
    EXPECT_EQ(ranks[1].pageindex(), 2u);
    EXPECT_EQ(ranks[2].pageindex(), 1u);
    // Refresh sets the page to 1 at once; its reply has not been delivered here.
    EXPECT_EQ(l->page(GameLobby::PAGE_RANK).curPage, 1);

    sends.clear();
    tresk::testsupport::asPressOf(l, [&] { l->setSubTab(GameLobby::SUB_TAB_ROOM); });
    tresk::testsupport::asPressOf(l, [&] { l->onClickRefresh(nullptr, engine::ui::TouchEventType::Ended); });
    auto rooms = sentOf<pto::room::CRoomList>(kRoomReq);
    // The switch to the room tab and the refresh together leave a single room request, for page 1.
    ASSERT_EQ(rooms.size(), 1u);
    EXPECT_EQ(rooms[0].page(), 1u);
    EXPECT_FALSE(l->getLoadingNode()->isVisible());

    // The rooms-in-battle filter flips and asks again with the new state.
    tresk::testsupport::asPressOf(
        l, [&] { l->onClickFilterButton_HideInBattle(nullptr, engine::ui::TouchEventType::Ended); });
    rooms = sentOf<pto::room::CRoomList>(kRoomReq);
    // Two in all, as sends was not cleared since the room request above.
    ASSERT_EQ(rooms.size(), 2u);
    EXPECT_NE(rooms[0].ingameroom(), rooms[1].ingameroom());
}

TEST_F(GameLobbyTest, RoomListOfTypeOneSwitchesToRooms) {
    GameLobby* l = open();
    ASSERT_NE(l, nullptr);
    tresk::testsupport::asPressOf(l, [&] { l->setSubTab(GameLobby::SUB_TAB_RANK); });
    // Page 2 is asked for because that is the page the reply carries; a room list nobody here
    // waits for would not be drawn.
    tresk::testsupport::asPressOf(l, [&] { l->sendGetRooms(2); });
    tresk::testsupport::asHandlingOf("SRoomList", [&] { RoomMgr::Instance()->processSRoomList(roomsReply()); });
    EXPECT_EQ(l->getCurSubTab(), GameLobby::SUB_TAB_ROOM);
    EXPECT_EQ(pageText(l), "2/3");
    // The three masks 3, 5 and 1 come from the reply and replace the lobby's own, which is also
    // why the "Btn_Screened" button shows below.
    EXPECT_EQ(l->getMapStyleFilter(), 3);
    EXPECT_EQ(l->getTeamCombineFilter(), 5);
    EXPECT_EQ(l->getOfficialTypeFilter(), 1);
    EXPECT_TRUE(shown(l->getRootNode(), "Root/Btn_Screened"));
    EXPECT_EQ(l->page(GameLobby::PAGE_ROOM).tableView->getUsedCellCount(), 8u);
}

TEST_F(GameLobbyTest, RefusedRankSendShowsNotSentTipAndHidesLoading) {
    data::LogicLink::setSendSink(nullptr);  // disconnected: nothing is queued
    GameLobby* l = open();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(tipText(), "T3004");
    tresk::testsupport::asPressOf(l, [&] { l->setSubTab(GameLobby::SUB_TAB_RANK); });
    // The sign is put up by hand, so that the check below proves the refused refresh took it down.
    l->showLoadingUI();
    tresk::testsupport::asPressOf(l, [&] { l->onClickRefresh(nullptr, engine::ui::TouchEventType::Ended); });
    EXPECT_FALSE(l->getLoadingNode()->isVisible());
}

TEST_F(GameLobbyTest, LoadingNodeHidesAfterItsCountdown) {
    GameLobby* l = open();
    ASSERT_NE(l, nullptr);
    l->showLoadingUI();
    // 2.9 s and then 0.2 s straddle the countdown: the sign must stand after 2.9 s in all and be
    // gone after 3.1 s.
    tresk::testsupport::asTimerOf(l, [&] { l->update(2.9f); });
    EXPECT_TRUE(l->getLoadingNode()->isVisible());
    tresk::testsupport::asTimerOf(l, [&] { l->update(0.2f); });
    EXPECT_FALSE(l->getLoadingNode()->isVisible());
}

// The opening's requests may never be answered (a reply lost, a server that stays silent): the
// sign they show ends at the same bound as any other wait, on either first tab.
TEST_F(GameLobbyTest, TheOpeningsLoadingSignEndsAtItsBoundWithNoAnswer) {
    // Runs through both first tabs, recommended maps with an open workshop and rooms with a closed
    // one, because their opening requests differ.
    for (bool workshopOpen : {true, false}) {
        SCOPED_TRACE(workshopOpen ? "workshop open" : "workshop closed");
        // The room store holds a list from before, as after any earlier visit.
        tresk::testsupport::asHandlingOf("SRoomList", [&] { RoomMgr::Instance()->processSRoomList(roomsReply()); });
        fake.open = workshopOpen;
        GameLobby* l = open();
        ASSERT_NE(l, nullptr);
        // The sign must be up although the room store already holds a list; an old list is no
        // answer to the new request.
        EXPECT_TRUE(l->getLoadingNode()->isVisible());
        // The player goes on to a search page with no text: nothing new is asked there.
        tresk::testsupport::asPressOf(l, [&] { l->setSubTab(GameLobby::SUB_TAB_SEARCH_MAP); });
        tresk::testsupport::asTimerOf(l, [&] { l->update(2.9f); });
        EXPECT_TRUE(l->getLoadingNode()->isVisible());
        tresk::testsupport::asTimerOf(l, [&] { l->update(0.2f); });
        // 3.1 s since the opening; going to the search tab has neither ended the wait early nor
        // started it anew.
        EXPECT_FALSE(l->getLoadingNode()->isVisible());
        tresk::testsupport::closeAsPress(l);
    }
}

// The workshop closes while the lobby waits for its lists, on a tab the player chose: those
// answers will not come, so the sign goes at once, as on a lobby opened now; a room list asked
// for keeps it until its own answer.
TEST_F(GameLobbyTest, AClosedWorkshopEndsTheWaitForItsListsButNotForTheRooms) {
    // waits says whether the sign remains after the workshop closes. Just the room tab has a
    // request out that a closed workshop still answers.
    const struct {
        const char* what;
        int tab;
        bool waits;
    } cases[] = {
        {"on the map search", GameLobby::SUB_TAB_SEARCH_MAP, false},
        {"on the rank lists", GameLobby::SUB_TAB_RANK, false},
        {"on the rooms, asked for", GameLobby::SUB_TAB_ROOM, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tresk::testsupport::asHandlingOf("SRoomList", [&] { RoomMgr::Instance()->processSRoomList(roomsReply()); });
        fake.open = true;
        GameLobby* l = open();
        ASSERT_NE(l, nullptr);
        // The map search is reached by its own button in the tab bar, the other two through the
        // tab table.
        if (c.tab == GameLobby::SUB_TAB_SEARCH_MAP)
            tresk::testsupport::asPressOf(l, [&] { l->onClickSearchTab(l->getRootNode()->getChildByPath("Root/TabBar/Btn_Search")); });
        else
            tapTab(l, c.tab);
        // A precondition and not the point of the test: with no sign up, its disappearance below
        // would prove nothing.
        ASSERT_TRUE(l->getLoadingNode()->isVisible());
        fake.open = false;
        Singleton<LogicEventSystem>::ms_Singleton->GMSwitch.FireEvent(engine::doors::key(), LogicEventArgs(), true);
        // The player chose the tab, so the switch must not move the lobby to another one.
        EXPECT_EQ(l->getCurSubTab(), c.tab);
        EXPECT_EQ(l->getLoadingNode()->isVisible(), c.waits);
        // A late rank answer draws its list and brings no sign back.
        deliverRank(rankReply(37, 1, 5, 2));
        EXPECT_EQ(l->getLoadingNode()->isVisible(), c.waits);
        tresk::testsupport::closeAsPress(l);
    }
}

// The answer the loading sign waits for goes with the connection, and the sign with it.
TEST_F(GameLobbyTest, TheLoadingSignGoesWithAClosedConnection) {
    GameLobby* l = open();
    ASSERT_NE(l, nullptr);
    l->showLoadingUI();
    tresk::testsupport::asHandlingOf("the logic connection's loss", [] {
        Singleton<LogicEventSystem>::ms_Singleton->LogicNetClosed.FireEvent(engine::doors::key(),
                                                                            LogicEventArgs(), true);
    });
    // The sign goes without any time passing, so it is the event and not the countdown that ends
    // it.
    EXPECT_FALSE(l->getLoadingNode()->isVisible());
    tresk::testsupport::asTimerOf(l, [&] { l->update(5.f); });
    // Later frames must not bring it back.
    EXPECT_FALSE(l->getLoadingNode()->isVisible());
}

TEST_F(GameLobbyTest, BackKeyClosesOnlyWhileVisible) {
    GameLobby* l = open();
    ASSERT_NE(l, nullptr);
    // An extra reference keeps the object alive while the back key removes it from the scene; the
    // release at the end gives it back.
    l->retain();
    tresk::testsupport::asPressOf(l, [&] { l->setVisible(false); });
    backKey();
    // The hidden lobby ignored the key and is still on the scene.
    EXPECT_EQ(scene->getChildByName("GameLobby"), l);
    tresk::testsupport::asPressOf(l, [&] { l->setVisible(true); });
    backKey();
    EXPECT_EQ(scene->getChildByName("GameLobby"), nullptr);
    l->release();
}

std::string cellText(engine::Node* cell, const std::string& path) {
    auto* t = cell != nullptr ? cell->getChildByPathAs<engine::ui::Text>(path) : nullptr;
    return t != nullptr ? t->getString() : "<none>";
}
// Looks at the visible flag of that one node; it does not check the nodes above it.
bool cellShown(engine::Node* cell, const std::string& path) {
    engine::Node* n = cell != nullptr ? cell->getChildByPath(path) : nullptr;
    return n != nullptr && n->isVisible();
}

TEST_F(GameLobbyTest, RecommendedPageHidesCellsBeyondItsMaps) {
    GameLobby* l = open();
    ASSERT_NE(l, nullptr);
    auto reply = rankReply(36, 1, 3, 3);
    // Index 1 is the second map, drawn in Cell_2. The other two keep empty fields, so the texts
    // checked below can have come from this map alone.
    reply.mutable_maplist(1)->set_mapname("Second");
    reply.mutable_maplist(1)->set_interest(77);
    reply.mutable_maplist(1)->mutable_authorinfo()->set_authorname("Ann");
    deliverRank(reply);
    engine::Node* list = l->getRootNode()->getChildByPath("Root/Page/Page_1/Recommend/List_1");
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(cellShown(list, "Cell_3"));
    EXPECT_FALSE(cellShown(list, "Cell_4"));
    EXPECT_EQ(cellText(list, "Cell_2/Name"), "Second");
    EXPECT_EQ(cellText(list, "Cell_2/Hot"), "hot 77");
    EXPECT_EQ(cellText(list, "Cell_2/Author"), "by Ann");
    // The button's tag holds the map's index in the list, counted from 0, while cell names count
    // from 1.
    EXPECT_EQ(list->getChildByPath("Cell_2/Btn_Hot")->getTag(), 1);
    // Three maps fit on one page of four.
    EXPECT_EQ(pageText(l), "1/1");
}

TEST_F(GameLobbyTest, RankCellsNumberRowsByPageAndShowCreationTimes) {
    GameLobby* l = open();
    ASSERT_NE(l, nullptr);
    tresk::testsupport::asPressOf(l, [&] { l->setSubTab(GameLobby::SUB_TAB_RANK); });
    engine::ui::TableView* view = l->page(GameLobby::PAGE_RANK).tableView;
    ASSERT_NE(view, nullptr);
    // Looks the cell up anew on each call, because the table may put other cells in place when a
    // new list is drawn.
    auto cell = [&](long i) -> engine::Node* {
        engine::ui::TableViewCell* c = view->cellAtIndex(i);
        return c != nullptr ? c->getChildByName("Cell") : nullptr;
    };
    deliverRank(rankReply(37, 1, 40, 20));
    // The first three ranks are drawn in the node "Rank", later ones in "Rank_1": row 2 is rank 3
    // and row 3 is rank 4.
    EXPECT_TRUE(cellShown(cell(2), "Rank"));
    EXPECT_FALSE(cellShown(cell(2), "Rank_1"));
    EXPECT_EQ(cellText(cell(2), "Rank"), "3");
    EXPECT_FALSE(cellShown(cell(3), "Rank"));
    EXPECT_EQ(cellText(cell(3), "Rank_1"), "4");
    EXPECT_EQ(cellText(cell(0), "Hot"), "hot 0");

    tresk::testsupport::asPressOf(l, [&] { l->SendGetCustomMapRankCmd(38, 2); });
    deliverRank(rankReply(38, 2, 40, 20));
    // Page 2 starts at rank 21, so even its first row uses "Rank_1".
    EXPECT_EQ(cellText(cell(0), "Rank_1"), "21");
    // The same node shows another text on each tab: "hot" for list 37, "up" for 38 and "made" for
    // 39.
    EXPECT_EQ(cellText(cell(0), "Hot"), "up 0");

    // Creation times, in the pinned time zone (UTC+8): 2026-03-05 10:07 local.
    const int64_t created = 1772676420;
    // The server's clock is set one hour after the first map's creation, to 11:07 of the same
    // local day, so the display depends on this value and not on the day the test runs.
    tresk::testsupport::ScreenTestHarness::serverSeconds = created + 3600;
    tresk::testsupport::asPressOf(l, [&] { l->SendGetCustomMapRankCmd(39, 1); });
    auto reply = rankReply(39, 1, 3, 3);
    reply.mutable_maplist(0)->set_createtime(static_cast<uint32_t>(created));
    // 86400 seconds are one day: a map made today shows its time of day, one from the day before
    // its date.
    reply.mutable_maplist(1)->set_createtime(static_cast<uint32_t>(created - 86400));
    deliverRank(reply);
    EXPECT_EQ(cellText(cell(0), "Hot"), "made 10:07");
    EXPECT_EQ(cellText(cell(1), "Hot"), "made 2026.03.04");
    // The third map carries no creation time, so the line is hidden instead of showing the start
    // of the epoch.
    EXPECT_FALSE(cellShown(cell(2), "Hot"));
    // The list by creation time has no ranks, so all three rank nodes are hidden.
    for (const char* n : {"_Rank", "Rank", "Rank_1"}) EXPECT_FALSE(cellShown(cell(0), n)) << n;
}

TEST_F(GameLobbyTest, PaintersCoverMarksAndScores) {
    // The painted nodes inside the room lobby that holds its cells (a stand-in).
    engine::Node* cells = tresk::testsupport::holderOnScene(scene, "GameLobby");
    ASSERT_NE(cells, nullptr);
    engine::Node* medal = engine::Node::create();
    cells->addChild(medal);
    for (int k = 1; k <= 5; ++k) medal->addChild(engine::Node::create(), 0, "Tag_" + std::to_string(k));
    // The medal's marks and tags do not run in the same order: 2 leads to Tag_3, 3 to Tag_4 and 4
    // to Tag_2. Values outside 1 to 4, negative ones included, fall back to Tag_5.
    const std::pair<int, const char*> marks[] = {{1, "Tag_1"}, {2, "Tag_3"}, {3, "Tag_4"}, {4, "Tag_2"},
                                                 {0, "Tag_5"}, {5, "Tag_5"}, {-1, "Tag_5"}};
    for (const auto& [mark, tag] : marks) {
        GameLobby::SetMapMedal(medal, mark);
        for (int k = 1; k <= 5; ++k) {
            const std::string name = "Tag_" + std::to_string(k);
            // All five tags are checked for each mark, so a tag left visible from the mark before
            // is caught.
            EXPECT_EQ(medal->getChildByName(name)->isVisible(), name == tag) << mark << " " << name;
        }
    }
    engine::Node* grade = engine::Node::create();
    cells->addChild(grade);
    grade->addChild(engine::Node::create(), 0, "Tips");
    engine::Node* mushroom = engine::Node::create();
    grade->addChild(mushroom, 0, "Mushroom");
    mushroom->addChild(engine::ui::Text::create(), 0, "Num");
    GameLobby::setScoreToText(grade, 4.25);
    EXPECT_TRUE(cellShown(grade, "Mushroom"));
    EXPECT_FALSE(cellShown(grade, "Tips"));
    // One decimal is shown, and 4.25 must come out as "4.2".
    EXPECT_EQ(cellText(grade, "Mushroom/Num"), "4.2");
    // A score of 0 means no score: the tips take the number's place. The same node is reused, so
    // the number shown before must be hidden again.
    GameLobby::setScoreToText(grade, 0);
    EXPECT_FALSE(cellShown(grade, "Mushroom"));
    EXPECT_TRUE(cellShown(grade, "Tips"));
}

TEST_F(GameLobbyTest, RoomCellsAreReusedAndFilled) {
    GameLobby* l = open();
    ASSERT_NE(l, nullptr);
    pto::room::SRoomList list;
    list.set_type(pto::room::RoomListType_1);
    list.set_page(1);
    list.set_allroomnum(200);
    // Two hundred rooms are far more than fit in view. Even ones are full with 4 of 4, odd ones
    // have 2 of 4, and room 1 alone has a match in progress.
    for (int i = 0; i < 200; ++i) {
        auto* r = list.add_roomlist();
        r->set_title("Room " + std::to_string(i));
        r->set_curnum(i % 2 == 0 ? 4 : 2);
        r->set_maxnum(4);
        r->set_captainname("Cap#0" + std::to_string(i));
        r->set_matchid(i == 1 ? 99 : 0);
    }
    tresk::testsupport::asPressOf(l, [&] { l->sendGetRooms(1); });
    tresk::testsupport::asHandlingOf("SRoomList", [&] { RoomMgr::Instance()->processSRoomList(list); });
    engine::ui::TableView* view = l->page(GameLobby::PAGE_ROOM).tableView;
    ASSERT_NE(view, nullptr);
    engine::Node* first = view->cellAtIndex(0)->getChildByName("Cell");
    EXPECT_EQ(cellText(first, "Name"), "Room 0");
    // A full room uses another counter node than one with space, and exactly one of the two may
    // show.
    EXPECT_TRUE(cellShown(first, "Count_Full"));
    EXPECT_FALSE(cellShown(first, "Count"));
    EXPECT_EQ(cellText(first, "Count_Full/Num"), "4/4");
    // The captain's name is "Cap#00"; the part from "#" on is not drawn.
    EXPECT_EQ(cellText(first, "Owner"), "owner Cap");
    engine::Node* second = view->cellAtIndex(1)->getChildByName("Cell");
    EXPECT_TRUE(cellShown(second, "State/InBattle"));
    EXPECT_FALSE(cellShown(second, "State/Waiting"));
    EXPECT_EQ(cellText(second, "Count/Num"), "2/4");

    // Collects the distinct cell objects met while scrolling; its size shows whether cells are
    // reused or made anew for each row.
    std::set<engine::Node*> objects;
    const float top = view->minContainerOffset().y;
    for (int step = 0; step <= 40; ++step) {
        // Moves down in steps of 300 from the top, which is the smallest offset, and stops at 0,
        // the end of the list.
        view->setContentOffset(engine::Vec2(0, top + static_cast<float>(step) * 300.f > 0 ? 0 : top + static_cast<float>(step) * 300.f));
        for (long i = 0; i < 200; ++i)
            if (engine::ui::TableViewCell* c = view->cellAtIndex(i)) {
                objects.insert(c);
                // A reused cell must be filled again, not given a second body on top of the first.
                EXPECT_EQ(c->getChildrenCount(), 1u);
                EXPECT_EQ(cellText(c->getChildByName("Cell"), "Name"), "Room " + std::to_string(i));
            }
    }
    // A dozen cells have to serve all 200 rows.
    EXPECT_LE(objects.size(), 12u);
    // The table may not hold cells, in use or waiting, beyond those seen during the scroll.
    EXPECT_EQ(view->getUsedCellCount() + view->getQueuedCellCount() <= objects.size(), true);

    // A room update keeps the rows in view.
    view->setContentOffset(engine::Vec2(0, top + 3000.f));
    const engine::Vec2 before = view->getContentOffset();
    // The room store is edited directly, so the event is fired by hand below for the lobby to
    // notice.
    RoomMgr::Instance()->roomList().mutable_roomlist(50)->set_title("Renamed");
    Singleton<LogicEventSystem>::ms_Singleton->RoomInfoUpdate.FireEvent(engine::doors::key(), LogicEventArgs(), true);
    EXPECT_EQ(view->getContentOffset().y, before.y);
}

TEST_F(GameLobbyTest, TouchingARoomEntersOrWatches) {
    GameLobby* l = openWithRoomMap();
    ASSERT_NE(l, nullptr);
    pto::room::SRoomList list;
    list.set_type(pto::room::RoomListType_1);
    struct Room {
        uint64_t mapId, matchId;
    };
    // The last is a workshop map whose id wraps onto the official map's in 32 bits.
    for (const Room& room : {Room{20223, 0}, Room{777, 0}, Room{20223, 55}, Room{777, 56}, Room{(1ull << 32) + 20223, 0}}) {
        auto* r = list.add_roomlist();
        r->set_mapid(room.mapId);
        r->set_matchid(room.matchId);
        r->set_groupid(9);
        r->set_version(4);
        r->set_captainid("cap");
        r->set_curnum(1);
        r->set_maxnum(4);
    }
    tresk::testsupport::asPressOf(l, [&] { l->sendGetRooms(1); });
    tresk::testsupport::asHandlingOf("SRoomList", [&] { RoomMgr::Instance()->processSRoomList(list); });
    engine::ui::TableView* view = l->page(GameLobby::PAGE_ROOM).tableView;
    auto touch = [&](long i) {
        tresk::testsupport::asPressOf(l, [&] { l->tableCellTouched(view, view->cellAtIndex(i), nullptr); });
    };
    // Drops what the opening recorded, so the comparison below sees the touches alone.
    fake.calls.clear();
    touch(0);
    touch(1);
    touch(4);
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"official 9 20223", "custom 9 777 4", "custom 9 4294987519 4"}));

    touch(3);  // in battle on a workshop map
    // No box appears: the offer to watch is made for room 2, whose map is registered as open to
    // play, and not for this one.
    EXPECT_FALSE(PopBoxesManager::Instance()->isExistShowingBox());
    touch(2);
    ASSERT_TRUE(PopBoxesManager::Instance()->isExistShowingBox());
    tresk::testsupport::asPressOf(PopBoxesManager::Instance()->m_pConfirmBox->getRoot(), [] {
        PopBoxesManager::Instance()->m_pConfirmBox->onClickSure(nullptr, engine::ui::TouchEventType::Ended);
    });
    auto watch = sentOf<pto::room::CMatchObserve>(data::LogicLink::idOf<pto::room::CMatchObserve>());
    ASSERT_EQ(watch.size(), 1u);
    EXPECT_EQ(watch[0].matchid(), 55u);
    EXPECT_EQ(watch[0].obuserid(), "cap");
    EXPECT_EQ(watch[0].version(), RoomMgr::matchVersion());
    // The return target is written once the watch request has gone out.
    EXPECT_EQ(fake.marker, 2);

    // A refresh that no longer lists the match before the Yes: nothing is sent, and the log
    // says why.
    fake.marker = 0;
    touch(2);
    ASSERT_TRUE(PopBoxesManager::Instance()->isExistShowingBox());
    pto::room::SRoomList ended = list;
    // Takes out index 2, the room with match 55, while the question about it is still on screen.
    ended.mutable_roomlist()->DeleteSubrange(2, 1);
    tresk::testsupport::asHandlingOf("SRoomList", [&] { RoomMgr::Instance()->processSRoomList(ended); });
    h->logs.clear();
    tresk::testsupport::asPressOf(PopBoxesManager::Instance()->m_pConfirmBox->getRoot(), [] {
        PopBoxesManager::Instance()->m_pConfirmBox->onClickSure(nullptr, engine::ui::TouchEventType::Ended);
    });
    // Still the one request from the first Yes.
    EXPECT_EQ(sentOf<pto::room::CMatchObserve>(data::LogicLink::idOf<pto::room::CMatchObserve>()).size(), 1u);
    EXPECT_TRUE(h->logs.contains("about matchid 55 no longer holds (the match left the room list)"));
    EXPECT_EQ(fake.marker, 0);
    // The full list comes back, so the next touch meets room 2 in its match again.
    tresk::testsupport::asHandlingOf("SRoomList", [&] { RoomMgr::Instance()->processSRoomList(list); });

    // A watch request that is not queued says so and leaves the marker alone.
    data::LogicLink::setSendSink(nullptr);
    touch(2);
    tresk::testsupport::asPressOf(PopBoxesManager::Instance()->m_pConfirmBox->getRoot(), [] {
        PopBoxesManager::Instance()->m_pConfirmBox->onClickSure(nullptr, engine::ui::TouchEventType::Ended);
    });
    EXPECT_EQ(tipText(), "T3004");
    EXPECT_EQ(fake.marker, 0);
}

// A player's tap lands on a room row's button, drawn over the row: the row takes it (the button
// is the row's face, not a touch of its own), so a match in progress offers to be watched.
TEST_F(GameLobbyTest, ATapOnARoomRowsButtonReachesTheRow) {
    GameLobby* l = openWithRoomMap();
    ASSERT_NE(l, nullptr);
    pto::room::SRoomList list = oneRoomInMatch();
    list.mutable_roomlist(0)->set_curnum(1);
    list.mutable_roomlist(0)->set_maxnum(4);
    tresk::testsupport::asPressOf(l, [&] { l->sendGetRooms(1); });
    tresk::testsupport::asHandlingOf("SRoomList", [&] { RoomMgr::Instance()->processSRoomList(list); });
    // One frame is run first, because the tap below is aimed by world coordinates and needs the
    // row in its place.
    h->step();
    engine::ui::TableView* view = l->page(GameLobby::PAGE_ROOM).tableView;
    ASSERT_NE(view, nullptr);
    engine::ui::TableViewCell* cell = view->cellAtIndex(0);
    ASSERT_NE(cell, nullptr);
    engine::Node* hot = nodes::child(cell, "Cell/Btn_Hot");
    ASSERT_NE(hot, nullptr);
    ASSERT_FALSE(PopBoxesManager::Instance()->isExistShowingBox());
    // Where the button and its row overlap (the layout draws the button half over the row).
    engine::Node* row = cell->getChildByName("Cell");
    // The lower left and upper right corners of the row in world coordinates; the button's follow
    // in the same way.
    const engine::Vec2 lo = row->convertToWorldSpace({0, 0}), hi = row->convertToWorldSpace({row->getContentSize().width, row->getContentSize().height});
    const engine::Vec2 hotLo = hot->convertToWorldSpace({0, 0}),
                       hotHi = hot->convertToWorldSpace({hot->getContentSize().width, hot->getContentSize().height});
    // Taps the middle of the shared area: on each axis it runs from the larger lower edge to the
    // smaller upper edge. A row from 0 to 100 and a button from 80 to 120 share 80 to 100, so the
    // tap goes to 90.
    h->tap({(std::max(lo.x, hotLo.x) + std::min(hi.x, hotHi.x)) / 2, (std::max(lo.y, hotLo.y) + std::min(hi.y, hotHi.y)) / 2});
    ASSERT_TRUE(PopBoxesManager::Instance()->isExistShowingBox());
    // Answering Yes proves that the box belongs to the row touched: the request must name its
    // match 55.
    tresk::testsupport::asPressOf(PopBoxesManager::Instance()->m_pConfirmBox->getRoot(), [] {
        PopBoxesManager::Instance()->m_pConfirmBox->onClickSure(nullptr, engine::ui::TouchEventType::Ended);
    });
    auto watch = sentOf<pto::room::CMatchObserve>(data::LogicLink::idOf<pto::room::CMatchObserve>());
    ASSERT_EQ(watch.size(), 1u);
    EXPECT_EQ(watch[0].matchid(), 55u);
}

// The confirm boxes outlive the window that asked: a window closed meanwhile takes the answer
// with it, whether still waiting for the frame's release or freed.
TEST_F(GameLobbyTest, AConfirmAnsweredAfterTheWindowClosedDoesNothing) {
    registerRoomMap();
    const pto::room::SRoomList list = oneRoomInMatch();
    // Two moments for the answer: straight after the close, and after one more frame, when the
    // closed window has been released. The box must cope with both.
    for (bool freed : {false, true}) {
        SCOPED_TRACE(freed ? "freed" : "closed");
        GameLobby* l = open();
        ASSERT_NE(l, nullptr);
        tresk::testsupport::asPressOf(l, [&] { l->sendGetRooms(1); });
        tresk::testsupport::asHandlingOf("SRoomList", [&] { RoomMgr::Instance()->processSRoomList(list); });
        engine::ui::TableView* view = l->page(GameLobby::PAGE_ROOM).tableView;
        tresk::testsupport::asPressOf(l, [&] { l->tableCellTouched(view, view->cellAtIndex(0), nullptr); });
        ASSERT_TRUE(PopBoxesManager::Instance()->isExistShowingBox());
        // The box stays up while its window goes, as the box belongs to PopBoxesManager and not to
        // the lobby.
        tresk::testsupport::closeAsPress(scene->getChildByName("GameLobby"));
        if (freed) h->step();
        // Cleared so that the line looked for below comes from this answer.
        h->logs.clear();
        tresk::testsupport::asPressOf(PopBoxesManager::Instance()->m_pConfirmBox->getRoot(), [] {
            PopBoxesManager::Instance()->m_pConfirmBox->onClickSure(nullptr, engine::ui::TouchEventType::Ended);
        });
        EXPECT_TRUE(sentOf<pto::room::CMatchObserve>(data::LogicLink::idOf<pto::room::CMatchObserve>()).empty());
        EXPECT_TRUE(h->logs.contains("no longer holds (its window has gone)")) << "said, with the box's subject";
        // Since no request went out, the return target must not be written either.
        EXPECT_EQ(fake.marker, 0);
    }
    // The question about deleting the search records is bound to its window in the same way, so it
    // gets the same check.
    GameLobby* l = open();
    tresk::testsupport::asPressOf(l, [&] { l->setSubTab(GameLobby::SUB_TAB_SEARCH_MAP); });
    tresk::testsupport::asPressOf(l,
                                  [&] { l->onClickDelRecord(nullptr, engine::ui::TouchEventType::Ended); });
    tresk::testsupport::closeAsPress(scene->getChildByName("GameLobby"));
    h->step();
    tresk::testsupport::asPressOf(PopBoxesManager::Instance()->m_pConfirmBox->getRoot(), [] {
        PopBoxesManager::Instance()->m_pConfirmBox->onClickSure(nullptr, engine::ui::TouchEventType::Ended);
    });
    EXPECT_TRUE(h->logs.contains("GameLobby no longer holds (its window has gone)"));
}

TEST_F(GameLobbyTest, ReturnMarkerThreeOpensTheWorkshopHall) {
    // Adds the one call this test needs to the usual fake; it returns a bare node, enough to see
    // that the hall was made and added.
    struct Hall : FakeLobbyCalls {
        engine::Node* makeWorkshopHall(ui::neighbours::OpenedIn<WorkshopMainUILayer>) override { return engine::Node::create(); }
    } hall;
    // Set before the opening, because the lobby reads the target when it opens.
    hall.marker = 3;
    Neighbour<ui::neighbours::RoomLobbyCalls>::swap(&hall);
    GameLobby* l = open();
    ASSERT_NE(l, nullptr);
    EXPECT_NE(l->getChildByName("CreativeWorkshopHall"), nullptr);
    tresk::testsupport::closeAsPress(scene->getChildByName("GameLobby"));
    // hall is a local object, so the fixture's fake is put back before it goes out of scope.
    Neighbour<ui::neighbours::RoomLobbyCalls>::swap(&fake);
}

// --- search page, records and the style filter ---

constexpr int kSearchReq = 8114;
// The id under which map search replies are dispatched; the one before it picks out the requests.
constexpr int kSearchReply = 8115;
// Ends with a slash, so node names are appended to it directly.
constexpr const char* kSearch = "Root/Page/Search/";

engine::ui::TextField* searchField(GameLobby* l) {
    return l->getRootNode()->getChildByPathAs<engine::ui::TextField>("Root/Page/Search/Lookup/TextField");
}

// Reads the nine record cells from 1 to 9; a hidden or missing cell becomes "-", which keeps each
// record at its place in the result.
std::vector<std::string> records(GameLobby* l) {
    std::vector<std::string> out;
    for (int i = 1; i <= 9; ++i) {
        engine::Node* cell = l->getRootNode()->getChildByPath(std::string(kSearch) + "Record/Cell_" + std::to_string(i));
        out.push_back(cell != nullptr && cell->isVisible() ? cellText(cell, "Tag") : "-");
    }
    return out;
}

// Sets the text and calls the button's handler directly. That passes by the lock on the button, so
// tests may search several times in a row; the test of the lock uses press instead.
void search(GameLobby* l, const std::string& text) {
    tresk::testsupport::asPressOf(l, [&] { searchField(l)->setString(text); });
    tresk::testsupport::asPressOf(
        l, [&] { l->onClickSearchButton(nullptr, engine::ui::TouchEventType::Ended); });
}

// The masks are those of a lobby with default filters, so the reply fits the request such a lobby
// sent. The argument all is the number of hits over all pages, while ids are the maps of this
// page.
pto::mapeditor::SSearchMap searchReply(const std::string& text, int page, int all, std::vector<int> ids) {
    pto::mapeditor::SSearchMap m;
    m.set_searchmsg(text);
    m.set_mapstyle(kStyleAll);
    m.set_teamcombine(7);
    m.set_pageindex(static_cast<uint32_t>(page));
    m.set_allnum(static_cast<uint32_t>(all));
    for (int id : ids) {
        auto* map = m.add_mapinfos();
        map->set_mapid(static_cast<uint64_t>(id));
        map->set_mapname("Map " + std::to_string(id));
        map->set_version(3);
    }
    return m;
}

void deliverSearch(pto::mapeditor::SSearchMap m) { data::LogicLink::dispatch(engine::doors::key(), kSearchReply, &m); }

// Both ends are included: range(21, 23) gives 21, 22 and 23.
std::vector<int> range(int from, int to) {
    std::vector<int> out;
    for (int i = from; i <= to; ++i) out.push_back(i);
    return out;
}

// Visible halves per row of a two-map list, e.g. "2 2 1", from rows built by the lobby as the
// view would build them (the view keeps only the rows in sight).
std::string halves(GameLobby* l, engine::ui::TableView* view) {
    // A row with both halves hidden adds "0" rather than being left out, so the position in the
    // text is the row number.
    std::string out;
    const long n = l->numberOfCellsInTableView(view);
    for (long i = 0; i < n; ++i) {
        engine::ui::TableViewCell* c = l->tableCellAtIndex(view, i);
        engine::Node* row = c != nullptr ? c->getChildByName("Cell") : nullptr;
        const int n = (cellShown(row, "Cell_1") ? 1 : 0) + (cellShown(row, "Cell_2") ? 1 : 0);
        out += (out.empty() ? "" : " ") + std::to_string(n);
    }
    return out;
}

TEST_F(GameLobbyTest, SearchRecordsLoadFromTheSavedLines) {
    struct Row {
        const char* saved;
        std::vector<std::string> shown;
        // The index of the cell that the next new record goes into. Nine records fill the cells,
        // so it is back at 0 and the next one overwrites the first.
        int writePos;
    };
    const std::string nine = "1\n2\n3\n4\n5\n6\n7\n8\n9\n";
    const Row rows[] = {
        {"", {"-", "-", "-", "-", "-", "-", "-", "-", "-"}, 0},
        {"a\nb\nc\n", {"a", "b", "c", "-", "-", "-", "-", "-", "-"}, 3},
        {"a\nb", {"a", "-", "-", "-", "-", "-", "-", "-", "-"}, 1},  // no final line feed: "b" is incomplete
        {"1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n", {"1", "2", "3", "4", "5", "6", "7", "8", "9"}, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.saved);
        // Saved before each opening, as the records are read when the lobby is created.
        engine::UserDefault::getInstance().setStringForKey(GameLobby::SEARCH_RECORD_DATA_KEY, r.saved);
        GameLobby* l = open();
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(records(l), r.shown);
        EXPECT_EQ(l->getSearchRecordWritePos(), r.writePos);
        tresk::testsupport::closeAsPress(scene->getChildByName("GameLobby"));
    }
}

TEST_F(GameLobbyTest, SearchRecordsAddWrapDeleteAndPersist) {
    engine::UserDefault::getInstance().setStringForKey(GameLobby::SEARCH_RECORD_DATA_KEY, "a\nb\nc\n");
    GameLobby* l = open();
    ASSERT_NE(l, nullptr);
    auto& settings = engine::UserDefault::getInstance();
    tresk::testsupport::asPressOf(l, [&] { l->setSubTab(GameLobby::SUB_TAB_SEARCH_MAP); });
    search(l, "d");
    EXPECT_EQ(records(l)[3], "d");
    // Saved at once with a line feed after each record; the loading test above shows that an
    // unfinished last line is not read.
    EXPECT_EQ(settings.getStringForKey(GameLobby::SEARCH_RECORD_DATA_KEY), "a\nb\nc\nd\n");
    // A text that is a record already changes nothing.
    search(l, "b");
    EXPECT_EQ(settings.getStringForKey(GameLobby::SEARCH_RECORD_DATA_KEY), "a\nb\nc\nd\n");
    // A line break would split one search into several records: it is dropped before both uses.
    search(l, "x\ny\r");
    EXPECT_EQ(records(l)[4], "xy");
    auto sent = sentOf<pto::mapeditor::CSearchMap>(kSearchReq);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().searchmsg(), "xy");
    // Ten distinct texts in all: the tenth overwrites cell 1, the eleventh cell 2.
    for (const char* t : {"e", "f", "g", "h", "i", "j"}) search(l, t);
    // The cells are a ring and do not sort by age: a, b, c, d, xy, e, f, g and h filled all nine,
    // so i went over a and j over b.
    EXPECT_EQ(records(l), (std::vector<std::string>{"i", "j", "c", "d", "xy", "e", "f", "g", "h"}));
    // A window opened later reads what this one saved.
    tresk::testsupport::closeAsPress(scene->getChildByName("GameLobby"));
    l = open();
    ASSERT_NE(l, nullptr);
    // The new lobby shows the same cells, so the order on screen is what was saved.
    EXPECT_EQ(records(l), (std::vector<std::string>{"i", "j", "c", "d", "xy", "e", "f", "g", "h"}));
    // Deleting every record asks first, stores an empty value and writes the next into cell 1.
    tresk::testsupport::asPressOf(l, [&] { l->setSubTab(GameLobby::SUB_TAB_SEARCH_MAP); });
    tresk::testsupport::asPressOf(l,
                                  [&] { l->onClickDelRecord(nullptr, engine::ui::TouchEventType::Ended); });
    ASSERT_TRUE(PopBoxesManager::Instance()->isExistShowingBox());
    tresk::testsupport::asPressOf(PopBoxesManager::Instance()->m_pConfirmBox->getRoot(), [] {
        PopBoxesManager::Instance()->m_pConfirmBox->onClickSure(nullptr, engine::ui::TouchEventType::Ended);
    });
    // The default "unset" tells an empty saved value from a key that is not there.
    EXPECT_EQ(settings.getStringForKey(GameLobby::SEARCH_RECORD_DATA_KEY, "unset"), "");
    search(l, "z");
    EXPECT_EQ(records(l)[0], "z");
    // Touching a record copies it into the field without searching.
    tresk::testsupport::asPressOf(l, [&] { searchField(l)->setString(""); });
    // Counted before the touch, so that any request it sends would show.
    const size_t before = sends.size();
    tresk::testsupport::asPressOf(l, [&] { l->onClickSearchRecord(l->getRootNode()->getChildByPath(std::string(kSearch) + "Record/Cell_1"),
                           engine::ui::TouchEventType::Ended); });
    EXPECT_EQ(searchField(l)->getString(), "z");
    EXPECT_EQ(sends.size(), before);
}

TEST_F(GameLobbyTest, MapSearchLocksItsButtonForThreeSeconds) {
    // The button's own label, which has to return when the countdown is over.
    matchflowtest::registerText(3516, "Find");
    GameLobby* l = open();
    ASSERT_NE(l, nullptr);
    tresk::testsupport::asPressOf(l, [&] { l->setSubTab(GameLobby::SUB_TAB_SEARCH_MAP); });
    search(l, "maze");
    auto sent = sentOf<pto::mapeditor::CSearchMap>(kSearchReq);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].searchmsg(), "maze");
    EXPECT_EQ(sent[0].mapstyle(), kStyleAll);
    EXPECT_EQ(sent[0].teamcombine(), 7);
    // A new search starts at page 1.
    EXPECT_EQ(sent[0].pageindex(), 1u);
    EXPECT_TRUE(l->getLoadingNode()->isVisible());
    // The record cells make room as soon as a search is out, before its answer comes.
    EXPECT_FALSE(shown(l->getRootNode(), std::string(kSearch) + "Record"));
    auto* button = dynamic_cast<engine::ui::Widget*>(l->getRootNode()->getChildByPath(std::string(kSearch) + "Lookup/Btn_Find"));
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isTouchEnabled());
    // A press on the locked button reaches nothing.
    press(button);
    EXPECT_EQ(sentOf<pto::mapeditor::CSearchMap>(kSearchReq).size(), 1u);
    const std::string path = std::string(kSearch) + "Lookup/Btn_Find/Tag";
    std::vector<std::string> shownTexts;
    for (int i = 0; i < 4; ++i) {
        // Steps of 0.5, 1, 1 and 1 s leave 2.5, 1.5, 0.5 and less than 0 of the three seconds. The
        // button shows the whole seconds left, "2", "1" and "0", and then its label.
        tresk::testsupport::asTimerOf(l, [&] { l->update(i == 0 ? 0.5f : 1.0f); });
        shownTexts.push_back(textOf(l->getRootNode(), path));
    }
    EXPECT_EQ(shownTexts, (std::vector<std::string>{"2", "1", "0", "Find"}));
    EXPECT_TRUE(button->isTouchEnabled());
    press(button);
    EXPECT_EQ(sentOf<pto::mapeditor::CSearchMap>(kSearchReq).size(), 2u);

    // A room search never locks.
    tresk::testsupport::asTimerOf(l, [&] { l->update(3.5f); });
    tresk::testsupport::asPressOf(l, [&] { l->setSubTab(GameLobby::SUB_TAB_SEARCH_ROOM); });
    search(l, "room");
    // The 3.5 s before this let the lock of the second map search run out, so a disabled button
    // here could come from the room search alone.
    EXPECT_TRUE(button->isTouchEnabled());
    EXPECT_FALSE(sentOf<pto::room::CRoomList>(kRoomReq).empty());
}

// A search's loading mark ends with the search's answer, not with a room's or a map's record
// changing meanwhile.
TEST_F(GameLobbyTest, ASearchsLoadingMarkStaysUntilItsOwnAnswer) {
    GameLobby* l = open();
    ASSERT_NE(l, nullptr);
    tresk::testsupport::asPressOf(l, [&] { l->setSubTab(GameLobby::SUB_TAB_SEARCH_MAP); });
    search(l, "maze");
    ASSERT_TRUE(l->getLoadingNode()->isVisible());
    LogicEventSystem& e = *Singleton<LogicEventSystem>::ms_Singleton;
    // Both events make the lobby redraw what it holds; neither answers the search, so the sign has
    // to stay.
    e.RoomInfoUpdate.FireEvent(engine::doors::key(), LogicEventArgs(), true);
    e.WorkshopDataUpdate.FireEvent(engine::doors::key(), UpdateCreativeWorkshopDataEventArgs(), true);
    EXPECT_TRUE(l->getLoadingNode()->isVisible());
    deliverSearch(searchReply("maze", 1, 3, range(1, 3)));
    EXPECT_FALSE(l->getLoadingNode()->isVisible());
}

TEST_F(GameLobbyTest, MapSearchResultsArePagedFromWhatIsHeld) {
    GameLobby* l = open();
    ASSERT_NE(l, nullptr);
    tresk::testsupport::asPressOf(l, [&] { l->setSubTab(GameLobby::SUB_TAB_SEARCH_MAP); });
    search(l, "maze");
    // Pages 2 and 3 are asked for directly, so that each of the three replies below has a request
    // waiting for it.
    tresk::testsupport::asPressOf(l, [&] { l->SendSearchMapCmd(2); });
    tresk::testsupport::asPressOf(l, [&] { l->SendSearchMapCmd(3); });
    deliverSearch(searchReply("maze", 1, 23, range(1, 10)));
    deliverSearch(searchReply("maze", 2, 23, range(11, 20)));
    auto third = range(21, 23);
    third.push_back(5);  // held already: added once only
    deliverSearch(searchReply("maze", 3, 23, third));
    // 10 + 10 + 4 maps came in, but map 5 was held already, so 23 remain.
    EXPECT_EQ(l->getSearchMapResult().mapinfos_size(), 23);
    EXPECT_FALSE(l->getLoadingNode()->isVisible());
    EXPECT_TRUE(shown(l->getRootNode(), std::string(kSearch) + "Map"));
    engine::ui::TableView* view = l->getSearchMapTableView();
    ASSERT_NE(view, nullptr);
    sends.clear();
    struct Row {
        int page;
        const char* rows;
        int first;
    };
    for (const Row& r : {Row{3, "2 2 2 2 2", 0}, Row{3, "2 1", 20}, Row{2, "2 2 2 2 2", 10}}) {
        SCOPED_TRACE(r.page);
        // A first index of 0 stands for page 1, whatever the line's page says; there that number
        // is just the trace label.
        if (r.first == 0) {
            tresk::testsupport::asPressOf(l, [&] { l->turnPage(GameLobby::PAGE_SEARCH, 1); });
        } else {
            tresk::testsupport::asPressOf(l, [&] { l->turnPage(GameLobby::PAGE_SEARCH, r.page); });
        }
        // Ten maps a page and two in a row give five rows; the last page has maps 21 to 23, hence
        // "2 1".
        EXPECT_EQ(halves(l, view), r.rows);
        engine::Node* first = l->tableCellAtIndex(view, 0)->getChildByName("Cell")->getChildByName("Cell_1");
        // The tag is the index among all held maps and not within the page: page 3 starts at 20,
        // whose map has the id 21.
        EXPECT_EQ(first->getTag(), r.first);
        EXPECT_EQ(cellText(first, "Name"), "Map " + std::to_string(r.first + 1));
    }
    EXPECT_TRUE(sentOf<pto::mapeditor::CSearchMap>(kSearchReq).empty());  // every page was held
    EXPECT_EQ(pageText(l), "2/3");
    // A page not held yet is asked for.
    tresk::testsupport::asPressOf(l, [&] { l->onClickRefresh(nullptr, engine::ui::TouchEventType::Ended); });
    // The new total of 40 makes four pages, while the reply brings no maps, so page 4 exists but
    // is not held.
    deliverSearch(searchReply("maze", 1, 40, {}));
    sends.clear();
    tresk::testsupport::asPressOf(l, [&] { l->turnPage(GameLobby::PAGE_SEARCH, 4); });
    auto sent = sentOf<pto::mapeditor::CSearchMap>(kSearchReq);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].pageindex(), 4u);

    // Touching a result stores the map and opens its detail: the author's own maps in their test version.
    workshop.calls.clear();
    fake.calls.clear();
    auto own = searchReply("maze", 1, 2, {});
    own.mutable_mapinfos()->Clear();
    // Drops the maps of the earlier search, so that the three maps below are the first the list
    // holds.
    l->setEmptySearchMapList();
    auto* mine = own.add_mapinfos();
    mine->set_mapid(70);
    // "me" is the player's own user id in this fixture, so this map counts as the player's own.
    mine->mutable_authorinfo()->set_authoruserid("me");
    auto* other = own.add_mapinfos();
    other->set_mapid(71);
    other->set_version(6);
    other->mutable_authorinfo()->set_authoruserid("ann");
    other->mutable_authorinfo()->set_authorname("Ann");
    // Has no author at all, which is treated like a map of the player's own: it opens in its test
    // version.
    auto* anonymous = own.add_mapinfos();
    anonymous->set_mapid(72);
    own.set_allnum(3);
    tresk::testsupport::asPressOf(l, [&] { l->SendSearchMapCmd(1); });
    deliverSearch(own);
    tresk::testsupport::asPressOf(l, [&] { l->turnPage(GameLobby::PAGE_SEARCH, 1); });
    engine::ui::TableViewCell* row = l->tableCellAtIndex(view, 0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(cellText(row->getChildByName("Cell"), "Cell_2/Author"), "by Ann");
    // Map 70 has an author's id but no name, so the author line is hidden.
    EXPECT_FALSE(cellShown(row->getChildByName("Cell"), "Cell_1/Author"));
    for (int i = 0; i < 3; ++i) {
        // Map i sits in row i / 2, on the left for an even i and on the right for an odd one: map
        // 2 is the left half of row 1.
        engine::Node* half = l->tableCellAtIndex(view, i / 2)->getChildByName("Cell")->getChildByName(i % 2 == 0 ? "Cell_1" : "Cell_2");
        tresk::testsupport::asPressOf(half, [&] { l->onClickMap(half, engine::ui::TouchEventType::Ended); });
    }
    // Each map is stored before it is selected. Map 71, by another author, is selected in its
    // version 6; the other two open as "test" with version 0.
    EXPECT_EQ(workshop.calls, (std::vector<std::string>{"add 70", "test 70 0", "add 71", "select 71 6", "add 72", "test 72 0"}));
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"detail", "detail", "detail"}));
}

TEST_F(GameLobbyTest, MapSearchAnswersLocallyForAClearedMaskOrAMissingMap) {
    // An empty team mask can match no map, so the lobby answers the search itself with an empty
    // result and sends nothing.
    engine::UserDefault::getInstance().setIntegerForKey(GameLobby::TEAM_COMBINE_DATA_KEY, 0);
    GameLobby* l = open();
    ASSERT_NE(l, nullptr);
    tresk::testsupport::asPressOf(l, [&] { l->setSubTab(GameLobby::SUB_TAB_SEARCH_MAP); });
    search(l, "maze");
    EXPECT_TRUE(sentOf<pto::mapeditor::CSearchMap>(kSearchReq).empty());
    EXPECT_EQ(pageText(l), "0/0");
    EXPECT_EQ(l->getSearchMapResult().mapinfos_size(), 0);

    // A reply to no request of the window (the search above was answered here) is dropped: its
    // masks and maps are not taken.
    deliverSearch(searchReply("maze", 1, 12, range(1, 10)));
    EXPECT_EQ(l->getTeamCombineFilter(), 0);
    // The reply carries the mask 7; had it been taken over, the saved 0 would have been
    // overwritten as well.
    EXPECT_EQ(engine::UserDefault::getInstance().getIntegerForKey(GameLobby::TEAM_COMBINE_DATA_KEY, -1), 0);
    EXPECT_EQ(l->getSearchMapResult().mapinfos_size(), 0);
    EXPECT_EQ(pageText(l), "0/0");
    // The server's "no such map" empties what is held.
    Singleton<LogicEventSystem>::ms_Singleton->SearchListRefresh->FireEvent(LogicEventArgs(), true);
    EXPECT_EQ(l->getSearchMapResult().mapinfos_size(), 0);
    EXPECT_EQ(l->page(GameLobby::PAGE_SEARCH).curPage, 0);
    EXPECT_EQ(pageText(l), "0/0");

    // An outdated map opens its detail once, not over an open one.
    IntArgs old;
    Singleton<LogicEventSystem>::ms_Singleton->MapIsOld->FireEvent(old, true);
    fake.detailOpen = true;
    Singleton<LogicEventSystem>::ms_Singleton->MapIsOld->FireEvent(old, true);
    // Two events came in, but the second found a detail open, so there is one call.
    EXPECT_EQ(std::count(fake.calls.begin(), fake.calls.end(), "detail"), 1);
}

TEST_F(GameLobbyTest, RefusedMapSearchShowsNotSentTip) {
    GameLobby* l = open();
    ASSERT_NE(l, nullptr);
    tresk::testsupport::asPressOf(l, [&] { l->setSubTab(GameLobby::SUB_TAB_SEARCH_MAP); });
    // Cut off after the opening, so the refused request is the search and none of the opening's.
    data::LogicLink::setSendSink(nullptr);
    search(l, "maze");
    EXPECT_EQ(tipText(), "T3004");
    EXPECT_FALSE(l->getLoadingNode()->isVisible());
}

TEST_F(GameLobbyTest, ReturningToASearchTabRepeatsItsSearch) {
    GameLobby* l = open();
    ASSERT_NE(l, nullptr);
    tresk::testsupport::asPressOf(l, [&] { l->setSubTab(GameLobby::SUB_TAB_SEARCH_MAP); });
    search(l, "maze");
    tresk::testsupport::asTimerOf(l, [&] { l->update(3.5f); });  // unlocks the button
    // Leaves the search tab and comes back: the text last searched is sent again without a press
    // on the button.
    tresk::testsupport::asPressOf(l, [&] { l->setSubTab(GameLobby::SUB_TAB_ROOM); });
    tresk::testsupport::asPressOf(l, [&] { l->setSubTab(GameLobby::SUB_TAB_SEARCH_MAP); });
    auto sent = sentOf<pto::mapeditor::CSearchMap>(kSearchReq);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].searchmsg(), "maze");
    // Deleting the text back to empty shows the records again and forgets the search.
    tresk::testsupport::asPressOf(l, [&] { searchField(l)->setString(""); });
    // The field's event is handed over by hand after the text was emptied. The lobby reacts to the
    // deletion event by going back to its records.
    tresk::testsupport::asPressOf(l, [&] { l->onSearchTextFieldEvent(searchField(l), static_cast<int>(engine::ui::TextField::EventType::DeleteBackward)); });
    EXPECT_TRUE(shown(l->getRootNode(), std::string(kSearch) + "Record"));
    EXPECT_FALSE(shown(l->getRootNode(), std::string(kSearch) + "Map"));
    tresk::testsupport::asPressOf(l, [&] { l->setSubTab(GameLobby::SUB_TAB_ROOM); });
    tresk::testsupport::asPressOf(l, [&] { l->setSubTab(GameLobby::SUB_TAB_SEARCH_MAP); });
    // Still two: the search was forgotten, so coming back sends nothing.
    EXPECT_EQ(sentOf<pto::mapeditor::CSearchMap>(kSearchReq).size(), 2u);
}

// Registers seven styles, S0 to S6, each with its own bit written as a decimal text: "1", "2", "4"
// and so on up to "64".
void registerStyles() {
    auto* r = new config::mapeditor::EnumTypeParamConfig;
    r->Id = GameLobby::kMapStyleParam;
    for (int k = 0; k < 7; ++k) {
        auto c = std::make_unique<config::mapeditor::EnumTypeParamConfig::EnumValueConfig>();
        c->Label = "S" + std::to_string(k);
        c->Value = std::to_string(1 << k);
        r->Choices.push_back(std::move(c));
    }
    zeph::xconf::TableConfigs::registerConf(config::mapeditor::EnumTypeParamConfig::runtime_typeid(), r);
}

TEST_F(GameLobbyTest, StyleFilterEditsAndCommitsMasks) {
    registerStyles();
    GameLobby* l = open();
    ASSERT_NE(l, nullptr);
    // The panel exists from the opening on but hidden; the same node is shown and hidden
    // throughout the test.
    engine::Node* panel = l->getStyleFilterRoot();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->isVisible());
    auto& settings = engine::UserDefault::getInstance();
    auto ok = [&] {
        tresk::testsupport::asPressOf(l, [&] { l->onClickStyleFilterBtn_OK(nullptr, engine::ui::TouchEventType::Ended); });
    };

    // The official row only on the room tabs.
    for (const auto& [tab, official] : {std::pair{GameLobby::SUB_TAB_RANK, false}, std::pair{GameLobby::SUB_TAB_ROOM, true},
                                        std::pair{GameLobby::SUB_TAB_SEARCH_MAP, false},
                                        std::pair{GameLobby::SUB_TAB_SEARCH_ROOM, true}}) {
        // The tab is copied into the lambda by an init capture, since a structured binding could
        // not be captured by reference before C++20.
        tresk::testsupport::asPressOf(l, [&, t = tab] { l->setSubTab(t); });
        tresk::testsupport::asPressOf(l, [&] { l->showStyleFilter(); });
        EXPECT_TRUE(panel->isVisible());
        EXPECT_EQ(cellShown(panel, "Root/Wnd/Type_2"), official) << tab;
        tresk::testsupport::asPressOf(
            l, [&] { l->onClickStyleFilterBtn_Close(nullptr, engine::ui::TouchEventType::Ended); });
        EXPECT_FALSE(panel->isVisible());
    }

    // Seven styles, five to a row; a touch on a style flips its bit.
    tresk::testsupport::asPressOf(l, [&] { l->setSubTab(GameLobby::SUB_TAB_RANK); });
    tresk::testsupport::asPressOf(l, [&] { l->showStyleFilter(); });
    engine::ui::TableView* styles = l->getStyleTableView();
    ASSERT_NE(styles, nullptr);
    // Seven styles at five a row need two rows. The second row holds S5 and S6, so its Btn_2 reads
    // "S6" and its Btn_3 is hidden.
    EXPECT_EQ(l->numberOfCellsInTableView(styles), 2);
    engine::Node* second = styles->cellAtIndex(1)->getChildByName("Cell");
    EXPECT_EQ(cellText(second, "Btn_2/Tag"), "S6");
    EXPECT_FALSE(cellShown(second, "Btn_3"));
    tresk::testsupport::asPressOf(
        l, [&] { l->onClickStyleFilterBtn_CancelAll(nullptr, engine::ui::TouchEventType::Ended); });
    EXPECT_EQ(l->getEditMapStyle(), 0);
    engine::ui::TableViewCell* row = styles->cellAtIndex(0);
    engine::Node* third = row->getChildByName("Cell")->getChildByName("Btn_3");
    engine::Touch touch;
    // The row gets the touch as a whole and finds the style from the point, so the point must lie
    // inside Btn_3.
    touch.setTouchInfo(1, third->convertToWorldSpace(engine::Vec2(5, 5)));
    tresk::testsupport::asPressOf(l, [&] { l->tableCellTouched(styles, row, &touch); });
    // Btn_3 is the style with index 2, whose bit is 1 << 2 = 4. The same touch again takes the bit
    // out.
    EXPECT_EQ(l->getEditMapStyle(), 4);
    EXPECT_TRUE(dynamic_cast<engine::ui::CheckBox*>(third->getChildByName("Icon"))->isSelected());
    tresk::testsupport::asPressOf(l, [&] { l->tableCellTouched(styles, row, &touch); });
    EXPECT_EQ(l->getEditMapStyle(), 0);

    // Cancel all then Confirm stores 0; the next rank request is answered locally.
    sends.clear();
    ok();
    // The default of -1 tells a saved 0 from a value that was never saved.
    EXPECT_EQ(settings.getIntegerForKey(GameLobby::MAP_STYLE_DATA_KEY, -1), 0);
    EXPECT_EQ(l->getMapStyleFilter(), 0);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(shown(l->getRootNode(), "Root/Btn_Screened"));
    EXPECT_TRUE(sentOf<pto::rank::CGetCustomMapRank>(kRankReq).empty());
    // With no style chosen nothing can match, so the list is answered as empty here, as with an
    // empty team mask.
    EXPECT_EQ(pageText(l), "0/0");

    // Default restores the styles only: a cleared team mask stays cleared.
    tresk::testsupport::asPressOf(l, [&] { l->showStyleFilter(); });
    // Presses each team button once. From 7 the mask goes to 6, then 4, then 0.
    for (int k = 0; k < 3; ++k) {
        auto* b = panel->getChildByPath("Root/Wnd/Team/Btn_" + std::to_string(k + 1));
        tresk::testsupport::asPressOf(
            b, [&] { l->onClickStyleFilterBtn_TeamCombine(b, engine::ui::TouchEventType::Ended); });
    }
    EXPECT_EQ(l->getEditTeamCombine(), 0);
    tresk::testsupport::asPressOf(
        l, [&] { l->onClickStyleFilterBtn_SetDefault(nullptr, engine::ui::TouchEventType::Ended); });
    // The styles are back at 15 while the team mask is still 0.
    EXPECT_EQ(l->getEditMapStyle(), kStyleAll);
    EXPECT_EQ(l->getEditTeamCombine(), 0);
    auto* official = panel->getChildByPath("Root/Wnd/Type_2/Btn_2");
    tresk::testsupport::asPressOf(official, [&] {
        tresk::testsupport::asPressOf(l, [&] { l->onClickStyleFilterBtn_OfficialType(official, engine::ui::TouchEventType::Ended); });
    });
    // One press on the second button leaves the value 1 in the official mask.
    EXPECT_EQ(l->getEditOfficialType(), 1);
    auto* team = panel->getChildByPath("Root/Wnd/Team/Btn_3");
    tresk::testsupport::asPressOf(
        team, [&] { l->onClickStyleFilterBtn_TeamCombine(team, engine::ui::TouchEventType::Ended); });
    // The third team button stands for the bit 4, set again from an empty mask.
    EXPECT_EQ(l->getEditTeamCombine(), 4);
    // Confirm re-requests by page type: the room tab asks for rooms with the new masks.
    tresk::testsupport::asPressOf(l, [&] { l->setSubTab(GameLobby::SUB_TAB_ROOM); });
    // Drops the room request made by the switch of tabs, so the one counted below comes from the
    // confirmation.
    sends.clear();
    ok();
    auto rooms = sentOf<pto::room::CRoomList>(kRoomReq);
    ASSERT_EQ(rooms.size(), 1u);
    EXPECT_EQ(rooms[0].page(), 1u);
    // All three masks are saved by the one confirmation, including the edits made before the tab
    // was changed.
    EXPECT_EQ(settings.getIntegerForKey(GameLobby::TEAM_COMBINE_DATA_KEY, -1), 4);
    EXPECT_EQ(settings.getIntegerForKey(GameLobby::OFFICIAL_TYPE_DATA_KEY, -1), 1);
    EXPECT_EQ(settings.getIntegerForKey(GameLobby::MAP_STYLE_DATA_KEY, -1), kStyleAll);
    // Closing drops an edit: the next opening starts from the committed masks.
    tresk::testsupport::asPressOf(l, [&] { l->showStyleFilter(); });
    tresk::testsupport::asPressOf(
        l, [&] { l->onClickStyleFilterBtn_CancelAll(nullptr, engine::ui::TouchEventType::Ended); });
    tresk::testsupport::asPressOf(l, [&] { l->onClickStyleFilterBtn_Close(nullptr, engine::ui::TouchEventType::Ended); });
    tresk::testsupport::asPressOf(l, [&] { l->showStyleFilter(); });
    // The closed panel had the styles at 0; opening it again gives the saved 15.
    EXPECT_EQ(l->getEditMapStyle(), kStyleAll);
}

TEST_F(GameLobbyTest, CollectionShowsTwoMapsARowAndOpensThem) {
    // Five maps, each with one special trait at most: map 0 has no author name, map 1 a score, and
    // map 2 no version. They fill the rows as 0 and 1, 2 and 3, and 4 alone.
    for (int i = 0; i < 5; ++i) {
        pto::mapeditor::WorkshopMapInfo_MapInfo m;
        m.set_mapid(static_cast<uint64_t>(500 + i));
        m.set_authorname(i == 0 ? "" : "Ann");
        m.set_lastplaytime(static_cast<uint32_t>(100 + i));
        m.set_score(i == 1 ? 4.5 : 0);
        if (i != 2) {  // no version: the half stays hidden
            // Two versions are listed and the last one must be drawn: "Col 0" with "v8", not
            // "old".
            m.add_versionlist()->set_mapname("old");
            auto* v = m.add_versionlist();
            v->set_mapname("Col " + std::to_string(i));
            v->set_version(8);
        }
        workshop.collected.push_back(m);
    }
    matchflowtest::registerText(40100, "v#1");
    GameLobby* l = open();
    ASSERT_NE(l, nullptr);
    tresk::testsupport::asPressOf(l, [&] { l->setSubTab(GameLobby::SUB_TAB_COLLECTION); });
    engine::ui::TableView* view = l->getCollectionTableView();
    ASSERT_NE(view, nullptr);
    Singleton<LogicEventSystem>::ms_Singleton->WorkshopDataUpdate.FireEvent(engine::doors::key(), UpdateCreativeWorkshopDataEventArgs(), true);
    // Row 1 counts one half because map 2 is hidden while map 3 beside it shows; row 2 has map 4
    // alone.
    EXPECT_EQ(halves(l, view), "2 1 1");
    engine::Node* first = view->cellAtIndex(0)->getChildByName("Cell");
    EXPECT_EQ(cellText(first, "Cell_1/Name"), "Col 0");
    EXPECT_EQ(cellText(first, "Cell_1/Version/Tag"), "v8");
    EXPECT_EQ(cellText(first, "Cell_1/LastPlayed"), "played 100");
    EXPECT_FALSE(cellShown(first, "Cell_1/Author"));
    EXPECT_EQ(cellText(first, "Cell_2/Author"), "by Ann");
    EXPECT_TRUE(cellShown(first, "Cell_2/Grade/Mushroom"));
    // The hidden half leaves a gap on the left; map 3 does not move up into its place.
    EXPECT_FALSE(cellShown(view->cellAtIndex(1)->getChildByName("Cell"), "Cell_1"));

    // A touch opens the first visible half it hits, at the newest release.
    engine::ui::TableViewCell* row = view->cellAtIndex(0);
    engine::Node* right = row->getChildByName("Cell")->getChildByName("Cell_2");
    engine::Touch touch;
    // A point inside the right half, given in world coordinates as a real touch carries it.
    touch.setTouchInfo(1, right->convertToWorldSpace(engine::Vec2(10, 10)));
    workshop.calls.clear();
    fake.calls.clear();
    tresk::testsupport::asPressOf(l, [&] { l->tableCellTouched(view, row, &touch); });
    // Map 501 is the right half of row 0. Version 0 is passed although the map lists version 8.
    EXPECT_EQ(workshop.calls, (std::vector<std::string>{"select 501 0"}));
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"detail"}));
}

TEST_F(GameLobbyTest, RoomSearchShowsItsRepliesInTheSearchList) {
    GameLobby* l = open();
    ASSERT_NE(l, nullptr);
    tresk::testsupport::asPressOf(l, [&] { l->setSubTab(GameLobby::SUB_TAB_SEARCH_ROOM); });
    search(l, "duel");
    auto asked = sentOf<pto::room::CRoomList>(kRoomReq);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back().searchmsg(), "duel");
    pto::room::SRoomList list;
    // A list of type 2 answers a search: it stays on the search tab, where a list of type 1 moves
    // the lobby to the room tab.
    list.set_type(pto::room::RoomListType_2);
    list.set_searchmsg("duel");
    // The masks it was asked with, which the window takes.
    list.set_mapstyle(kStyleAll);
    list.set_teamcombine(GameLobby::kTeamCombineAll);
    list.set_official(GameLobby::kOfficialAll);
    list.set_page(1);
    list.set_allroomnum(3);
    for (int i = 0; i < 3; ++i) list.add_roomlist()->set_title("Duel " + std::to_string(i));
    tresk::testsupport::asHandlingOf("SRoomList", [&] { RoomMgr::Instance()->processSRoomList(list); });
    EXPECT_EQ(l->getCurSubTab(), GameLobby::SUB_TAB_SEARCH_ROOM);
    EXPECT_EQ(searchField(l)->getString(), "duel");
    EXPECT_TRUE(shown(l->getRootNode(), std::string(kSearch) + "Room"));
    EXPECT_FALSE(shown(l->getRootNode(), "Root/Page/Empty"));
    // Three rooms fit on one page.
    EXPECT_EQ(pageText(l), "1/1");
    engine::ui::TableView* view = l->getSearchRoomTableView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(l->numberOfCellsInTableView(view), 3);
    EXPECT_EQ(cellText(l->tableCellAtIndex(view, 2)->getChildByName("Cell"), "Name"), "Duel 2");
    // Nothing found: the empty node.
    list.clear_roomlist();
    list.set_allroomnum(0);
    // Searches again first, because a reply is drawn only while the lobby waits for one.
    search(l, "duel");
    tresk::testsupport::asHandlingOf("SRoomList", [&] { RoomMgr::Instance()->processSRoomList(list); });
    EXPECT_TRUE(shown(l->getRootNode(), "Root/Page/Empty"));
}

// A page's request out, then the lobby closed and opened again (or the page left for another
// choice), then the late reply: it is not the new page's, so the new lobby keeps its tab, its
// filters, its search and its lists, and the left page draws nothing of it; a map rank list,
// which the rank store keeps, is drawn where its type is shown.
TEST_F(GameLobbyTest, ALateReplyIsDrawnOnlyByThePageThatAskedWhileItWaits) {
    const pto::room::SRoomList rooms = roomsReply();
    // ask sends a request, reply delivers its answer too late, and unchanged checks the lobby then
    // in front. reopen says whether a new lobby takes the old one's place in between.
    struct Case {
        const char* name;
        bool reopen;
        std::function<void(GameLobby*)> ask;
        std::function<void()> reply;
        std::function<void(GameLobby*)> unchanged;
    };
    const Case cases[] = {
        {"rank tab, reopened", true, [](GameLobby* l) { l->SendGetCustomMapRankCmd(39, 2); },
         [] { deliverRank(rankReply(39, 2, 60, 20)); },
         [](GameLobby* l) {
             EXPECT_EQ(l->getCurRankType(), 37);
             // The new lobby stands on list 37; the reply for list 39 must leave that list, its
             // page count and the tab alone.
             EXPECT_EQ(l->getRankList().maplist_size(), 0);
             EXPECT_EQ(l->page(GameLobby::PAGE_RANK).maxPage, 0);
         }},
        {"rank tab, another tab chosen", false,
         [](GameLobby* l) {
             tresk::testsupport::asPressOf(l, [&] { l->SendGetCustomMapRankCmd(39, 2); });
             // The second choice replaces the first while its answer is still out, so the reply
             // for 39 comes to a page that shows 38.
             tresk::testsupport::asPressOf(l, [&] { l->SendGetCustomMapRankCmd(38, 1); });
         },
         [] { deliverRank(rankReply(39, 2, 60, 20)); },
         [](GameLobby* l) {
             EXPECT_NE(l->getCurRankType(), 39);
             EXPECT_EQ(l->getRankList().maplist_size(), 0);
         }},
        {"recommended page, reopened", true, [](GameLobby* l) { l->turnPage(GameLobby::PAGE_RECOMMEND, 3); },
         [] {
             auto recommend = rankReply(36, 3, 12, 4);
             deliverRank(recommend);
         },
         // The list is the rank store's: the new lobby draws the page it holds now, as any
         // lobby opened now would, while its own request still waits for its answer.
         [](GameLobby* l) {
             EXPECT_EQ(l->getRecommendList().maplist_size(), 4);
             EXPECT_EQ(l->page(GameLobby::PAGE_RECOMMEND).curPage, 3);
         }},
        {"map search, reopened", true,
         [](GameLobby* l) {
             tresk::testsupport::asPressOf(l, [&] { l->setSubTab(GameLobby::SUB_TAB_SEARCH_MAP); });
             search(l, "maze");
         },
         [] { deliverSearch(searchReply("maze", 1, 12, range(1, 10))); },
         [](GameLobby* l) {
             EXPECT_EQ(l->getSearchMapResult().mapinfos_size(), 0);
             EXPECT_EQ(searchField(l)->getString(), "");
         }},
        {"map search, another text", false,
         [](GameLobby* l) {
             tresk::testsupport::asPressOf(l, [&] { l->setSubTab(GameLobby::SUB_TAB_SEARCH_MAP); });
             search(l, "maze");
             // The same kind of request with another text: the reply carries "maze" and so cannot
             // belong to the search for "cave".
             search(l, "cave");
         },
         [] { deliverSearch(searchReply("maze", 1, 12, range(1, 10))); },
         [](GameLobby* l) {
             EXPECT_EQ(l->getSearchMapResult().mapinfos_size(), 0);
             EXPECT_EQ(searchField(l)->getString(), "cave");
         }},
        {"room list, reopened", true, [](GameLobby* l) { l->sendGetRooms(2); },
         [&] { RoomMgr::Instance()->processSRoomList(rooms); },
         [](GameLobby* l) {
             // Neither the tab nor the masks 3 and 5 of the reply may reach the new lobby, though
             // a list of type 1 moves a lobby that asked for it.
             EXPECT_EQ(l->getCurSubTab(), GameLobby::SUB_TAB_RECOMMEND);
             EXPECT_EQ(l->getMapStyleFilter(), kStyleAll);
             EXPECT_EQ(l->getTeamCombineFilter(), GameLobby::kTeamCombineAll);
             EXPECT_EQ(l->page(GameLobby::PAGE_ROOM).maxPage, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameLobby* l = open();
        ASSERT_NE(l, nullptr);
        // The lobby's own opening requests are answered first, as the server answers in order.
        deliverRank(rankReply(36, 1, 0, 0));
        deliverRank(rankReply(37, 1, 0, 0));
        tresk::testsupport::asPressOf(l, [&] { c.ask(l); });
        if (c.reopen) {
            // The new lobby's opening requests go out after the old page's, so their answers
            // come after the late reply.
            tresk::testsupport::closeAsPress(scene->getChildByName("GameLobby"));
            // A frame passes between the two lobbies, so the old one is released before the new
            // one opens.
            h->step();
            l = open();
            ASSERT_NE(l, nullptr);
        }
        // Cleared late, so the line looked for below can come from the late reply alone.
        h->logs.clear();
        c.reply();
        c.unchanged(l);
        // Each case must leave this line, including the recommended list, which is drawn because
        // the store holds it although its request is gone.
        EXPECT_TRUE(h->logs.contains("no longer waits on; used up"));
        tresk::testsupport::closeAsPress(scene->getChildByName("GameLobby"));
        h->step();
    }
}

// --- subscription feed ---

pto::mapeditor::PublishInfo feedPost(bool map, int type, int score, const char* author) {
    pto::mapeditor::PublishInfo p;
    if (author != nullptr) {
        p.mutable_authorinfo()->set_authoruserid(author);
        p.mutable_authorinfo()->set_authorname(std::string("N-") + author);
    }
    p.set_publishtype(static_cast<pto::mapeditor::PublishType>(type));
    p.set_score(score);
    p.set_context("text");
    if (map) {
        p.mutable_mapinfo()->set_mapid(900);
        p.mutable_mapinfo()->set_mapname("Feed map");
    }
    return p;
}

// Receives the page-opening events and keeps their two numbers in order of arrival.
struct Shown : ILogicEventHandler {
    std::vector<std::pair<int, int>> got;
};

TEST_F(GameLobbyTest, FeedCellsKeepTheirKindAndShowStarsAndScores) {
    fake.hasFeed = true;
    fake.feed.set_pageindex(1);
    fake.feed.set_totalpagenum(1);
    // map, text, map, text...: rated posts show their stars, other kinds none.
    *fake.feed.add_publishlist() = feedPost(true, 3, 5, "ann");
    *fake.feed.add_publishlist() = feedPost(false, 3, 0, "bob");
    *fake.feed.add_publishlist() = feedPost(true, 2, 4, nullptr);
    *fake.feed.add_publishlist() = feedPost(false, 3, 100, "ann");
    // 0.5 and 1.0 lie on either side of the bound at which a map's score is shown instead of the
    // tips.
    fake.feed.mutable_publishlist(0)->mutable_mapinfo()->set_score(0.5);
    fake.feed.mutable_publishlist(2)->mutable_mapinfo()->set_score(1.0);
    fake.feed.mutable_publishlist(2)->mutable_mapinfo()->set_authorname("Maker");
    GameLobby* l = open();
    ASSERT_NE(l, nullptr);
    tresk::testsupport::asPressOf(l, [&] { l->setSubTab(GameLobby::SUB_TAB_DYNAMIC); });
    engine::ui::TableView* view = l->getDynamicTableView();
    ASSERT_NE(view, nullptr);
    Singleton<LogicEventSystem>::ms_Singleton->SubscribePublishInfo->FireEvent(engine::doors::key(), LogicEventArgs(), true);
    EXPECT_EQ(l->numberOfCellsInTableView(view), 4);
    // A post with a map has a taller cell than one with text alone, so the heights follow the
    // posts and not the table.
    EXPECT_EQ(l->tableCellSizeForIndex(view, 0).height, 200.f);
    EXPECT_EQ(l->tableCellSizeForIndex(view, 1).height, 120.f);

    struct Row {
        long idx;
        bool map;
        int stars;  // -1: no star row
        const char* name;
    };
    // Post 0, score 5, has five stars. Post 1 is of the rated kind but has the score 0, so there
    // is no star row; post 2 has a score but is of another kind. Post 3 has the score 100 and is
    // held at five stars.
    const Row rows[] = {{0, true, 5, "N-ann"}, {1, false, -1, "N-bob"}, {2, true, -1, "Me#01"}, {3, false, 5, "N-ann"}};
    std::vector<engine::ui::TableViewCell*> made;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.idx);
        engine::ui::TableViewCell* c = l->tableCellAtIndex(view, r.idx);
        made.push_back(c);
        engine::Node* body = c->getChildByName("Cell");
        ASSERT_NE(body, nullptr);
        // The tag marks the kind of cell, 1 with a map and 0 without; the scroll check below uses
        // it to find a wrongly reused cell.
        EXPECT_EQ(c->getTag(), r.map ? 1 : 0);
        EXPECT_EQ(body->getChildByName("MapInfo") != nullptr, r.map);
        EXPECT_EQ(cellText(body, "Name"), r.name);
        EXPECT_EQ(cellShown(body, "Score"), r.stars >= 0);
        for (int k = 1; k <= 5 && r.stars >= 0; ++k) EXPECT_EQ(cellShown(body, "Score/Icon_" + std::to_string(k)), k <= r.stars);
    }
    // A score below 1 shows the tips; 1.0 shows the score; the map's own author name wins.
    engine::Node* first = made[0]->getChildByName("Cell");
    EXPECT_TRUE(cellShown(first, "MapInfo/Grade/Tips"));
    EXPECT_FALSE(cellShown(first, "MapInfo/Grade/Mushroom"));
    EXPECT_EQ(cellText(first, "MapInfo/Author"), "by N-ann");
    engine::Node* third = made[2]->getChildByName("Cell");
    EXPECT_EQ(cellText(third, "MapInfo/Grade/Mushroom/Num"), "1.0");
    // Post 2's map names its own author, "Maker"; post 0's map has none, so the post's author
    // stands in for it.
    EXPECT_EQ(cellText(third, "MapInfo/Author"), "by Maker");
    // A post without its author is the player's own.
    EXPECT_EQ(third->getChildByName("Head")->getStringTag(), "me");

    // Every cell on screen is of the kind of its post, however the view recycles them.
    const float top = view->minContainerOffset().y;
    // Goes to the top, the end, the middle and back, so cells of both kinds leave the view and are
    // needed again.
    for (float y : {top, 0.f, top / 2, top}) {
        view->setContentOffset(engine::Vec2(0, y));
        for (long i = 0; i < 4; ++i) {
            // Rows out of view have no cell and are skipped.
            if (engine::ui::TableViewCell* c = view->cellAtIndex(i)) {
                EXPECT_EQ(c->getTag(), i % 2 == 0 ? 1 : 0) << i;
            }
        }
    }

    // Touching the map fetches it; the own head opens the own page; another's head asks for that author.
    fake.calls.clear();
    Shown shownPages;
    auto* e = Singleton<LogicEventSystem>::ms_Singleton;
    e->ShowCreativeInfo->RegisterCallback(engine::doors::key(), &shownPages, [&](const LogicEventArgs& a) {
        const auto& two = static_cast<const Int2Args&>(a);
        shownPages.got.emplace_back(two.value1, two.value2);
        return true;
    });
    tresk::testsupport::asPressOf(first, [&] { l->onClickMap(first, engine::ui::TouchEventType::Ended); });
    engine::Touch touch;
    view->setContentOffset(engine::Vec2(0, top));
    // Taken from the table after the scroll: the touch needs a cell that lies in its place, and
    // the cells in made were built directly.
    engine::ui::TableViewCell* live = view->cellAtIndex(0);
    ASSERT_NE(live, nullptr);
    touch.setTouchInfo(1, live->getChildByName("Cell")->getChildByName("Head")->convertToWorldSpace(engine::Vec2(5, 5)));
    tresk::testsupport::asPressOf(l, [&] { l->tableCellTouched(view, live, &touch); });
    tresk::testsupport::asPressOf(l, [&] { l->onClickSubscribeBtn(nullptr); });
    // The map gave "fetch 900", and the head of another author the request for "ann". The
    // subscribe button shows up below, as the event with 1 and 2.
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"fetch 900", "mapInfo 0 'ann'"}));
    EXPECT_EQ(shownPages.got, (std::vector<std::pair<int, int>>{{1, 2}}));
    // The author's profile, once it has come, opens that author's page on the posts tab.
    StringArgs profile;
    profile.text = "ann";
    // The request for another author's page opens nothing by itself; the page follows when the
    // profile with that id arrives.
    e->CreatorProfileUpdate.FireEvent(engine::doors::key(), profile, true);
    EXPECT_EQ(shownPages.got.back(), (std::pair<int, int>{0, 0}));
    // The same cell and the same touch now lead straight to the player's own page, without a
    // request.
    RoleInfoManager::s_Instance.m_selfInfo.userId = "ann";  // now the first post is the player's own
    fake.calls.clear();
    tresk::testsupport::asPressOf(l, [&] { l->tableCellTouched(view, live, &touch); });
    EXPECT_TRUE(fake.calls.empty());
    EXPECT_EQ(shownPages.got.back(), (std::pair<int, int>{1, 0}));
    // shownPages is a local object, so it is taken off the event before it goes out of scope.
    e->ShowCreativeInfo->UnRegisterCallback(engine::doors::key(), &shownPages);
}

TEST_F(GameLobbyTest, FeedPagesByPullingPastItsEndsOncePerPage) {
    GameLobby* l = nullptr;
    engine::ui::TableView* view = openFeed(l);
    ASSERT_NE(view, nullptr);
    const float top = view->minContainerOffset().y;
    // The page the feed stands on, where it is pulled to, and the requests that must follow. Each
    // line is a new pull on the same lobby.
    struct Row {
        int page;
        float offset;
        std::vector<std::string> asked;
    };
    const Row rows[] = {
        {1, 10.f, {"feed 2"}},      // past the end of page 1
        {2, top - 10.f, {"feed 1"}},  // past the top of page 2
        {1, top - 10.f, {}},         // past the top of page 1: nothing before it
        {3, 10.f, {}},               // past the end of the last page
        {2, top / 2, {}},            // inside the list
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.page);
        // Edits the message the lobby reads through the fake; no event is fired, so the page must
        // be read at the time of the pull.
        fake.feed.set_pageindex(r.page);
        EXPECT_EQ(pullFeed(l, view, r.offset), r.asked);
    }
}

TEST_F(GameLobbyTest, AFeedPageRequestTheConnectionRefusedIsAskedAgainByTheNextPull) {
    fake.feed.set_pageindex(1);
    GameLobby* l = nullptr;
    engine::ui::TableView* view = openFeed(l);
    ASSERT_NE(view, nullptr);
    const float top = view->minContainerOffset().y;
    auto pull = [&](float offset) { return pullFeed(l, view, offset); };
    fake.refuseFeed = true;
    // Three frames pass during the pull, yet the refused request is not repeated in each of them.
    EXPECT_EQ(pull(10.f), std::vector<std::string>{"feed 2"});  // once for the pull, refused
    // Going back inside the list ends the pull; without this the next offset would count as the
    // same pull.
    EXPECT_TRUE(pull(top / 2).empty());
    fake.refuseFeed = false;
    // The refused page was not marked as asked for, so a new pull may ask for it again.
    EXPECT_EQ(pull(10.f), std::vector<std::string>{"feed 2"});
    // Sent: still one request per page until the feed moves.
    EXPECT_TRUE(pull(top / 2).empty());
    EXPECT_TRUE(pull(10.f).empty());
}

TEST_F(GameLobbyTest, AFeedPageAskedBeforeTheConnectionClosedIsAskedAgainByTheNextPull) {
    fake.feed.set_pageindex(1);
    GameLobby* l = nullptr;
    engine::ui::TableView* view = openFeed(l);
    ASSERT_NE(view, nullptr);
    const float top = view->minContainerOffset().y;
    auto pull = [&](float offset) { return pullFeed(l, view, offset); };
    LogicEventSystem* e = Singleton<LogicEventSystem>::ms_Singleton;
    ASSERT_NE(e->SubscribePublishInfo, nullptr);
    // Sent and not answered: page 2 now counts as asked for, and a further pull would ask nothing.
    EXPECT_EQ(pull(10.f), std::vector<std::string>{"feed 2"});
    // The answer went with the connection.
    tresk::testsupport::asHandlingOf("the logic connection's loss", [&] {
        e->LogicNetClosed.FireEvent(engine::doors::key(), LogicEventArgs(), true);
    });
    EXPECT_TRUE(pull(top / 2).empty());
    // The lost connection has cleared that mark, so page 2 is asked for a second time, and again
    // just once.
    EXPECT_EQ(pull(10.f), std::vector<std::string>{"feed 2"});
    EXPECT_TRUE(pull(10.f).empty());
    // Its answer moves the feed; the next pull asks for the page beyond.
    fake.feed.set_pageindex(2);
    e->SubscribePublishInfo->FireEvent(engine::doors::key(), LogicEventArgs(), true);
    // The feed stands on page 2 now, so the page beyond is 3, the last of the three.
    EXPECT_EQ(pull(10.f), std::vector<std::string>{"feed 3"});
}

TEST_F(GameLobbyTest, AuthorListNewestFirstWithTheirTimes) {
    // In the pinned time zone (UTC+8): 2026-03-05 10:07 local, and a year before.
    const int64_t at = 1772676420;
    tresk::testsupport::ScreenTestHarness::serverSeconds = at + 3600;
    // Given in the order old, new, none, so that the expected order new, old, none needs sorting.
    // An author without a time comes last.
    for (const auto& [id, when] : {std::pair{"old", at - 365 * 86400}, std::pair{"new", at}, std::pair{"none", int64_t{0}}}) {
        pto::mapeditor::SubscribeInfo a;
        a.mutable_authorinfo()->set_authoruserid(id);
        a.mutable_authorinfo()->set_authorname(std::string("N-") + id);
        // The field is left unset for the author without a post, instead of being set to 0.
        if (when != 0) a.set_lastpublishtime(static_cast<uint32_t>(when));
        fake.authors.push_back(a);
    }
    GameLobby* l = open();
    ASSERT_NE(l, nullptr);
    tresk::testsupport::asPressOf(l, [&] { l->setSubTab(GameLobby::SUB_TAB_DYNAMIC); });
    Singleton<LogicEventSystem>::ms_Singleton->PlayerSubscribeUpdate->FireEvent(engine::doors::key(), LogicEventArgs(), true);
    auto* list = l->getRootNode()->getChildByPathAs<engine::ui::ListView>("Root/Page/Page_1/Dynamic/AuthorList/List");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getItems().size(), 3u);
    EXPECT_EQ(cellText(list->getItems()[0], "Name"), "N-new");
    // Published an hour before the server's clock, on the same local day, so the time of day is
    // shown.
    EXPECT_EQ(cellText(list->getItems()[0], "Time"), "10:07");
    // 365 days earlier falls on the same date in 2025. This list writes dates with dashes, the
    // rank list with dots.
    EXPECT_EQ(cellText(list->getItems()[1], "Time"), "2025-03-05");
    EXPECT_FALSE(cellShown(list->getItems()[2], "Time"));
    fake.calls.clear();
    // The second entry must ask for "old": a press follows the sorted order on screen and not the
    // order in which the authors came.
    press(list->getItems()[1]);
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"mapInfo 0 'old'"}));
    // A second update rebuilds the list instead of adding to it.
    Singleton<LogicEventSystem>::ms_Singleton->PlayerSubscribeUpdate->FireEvent(engine::doors::key(), LogicEventArgs(), true);
    EXPECT_EQ(list->getItems().size(), 3u);
}

}  // namespace
