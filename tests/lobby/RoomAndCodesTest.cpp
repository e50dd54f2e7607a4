// Room windows on a group-open message, invitations, the map-info waits and the room error
// codes.

#include "config/common/CommonRecords.h"
#include "engine/WindowPart.h"
#include "engine/base/DoorKeyRing.h"
#include "mapeditor/mapeditor.pb.h"
#include "tests/support/StandInOpenings.h"
#include "tests/lobby/LobbyFixture.h"
#include "tests/support/OpenedWindows.h"
#include "ui/neighbours/WorkshopScreensCalls.h"
#include "ui/features/matchflow/MatchingView.h"
#include "ui/features/teamroom/CreateTeam.h"
#include "ui/features/teamroom/CreateTeamActivity.h"
#include "ui/features/teamroom/TeamRoomAnswer.h"
#include "tests/support/ActFaults.h"

namespace lobbytest {
namespace {

TEST_F(LobbyTest, TheRoomWindowFollowsTheRoomsMap) {
    addMap(1001, 1, 2);
    addMap(1003, 3, 2);
    addMap(1004, 4, 2);
    addMap(1005, 5, 2);
    addMap(1007, 7, 2);
    addMap(1030, 5, 3);
    addMap(1099, 5, 9);
    ASSERT_TRUE(h->connect());
    MainScene* s = enter(false);
    struct Case {
        uint64_t map;
        std::string window;  // "" for none
        int z;
    };
    for (const Case& c : {Case{1001, "CreateTeam_PUBG Gui/CreateTeam_PUBG_1.csb", 100},
                          Case{1003, "MatchBattle1v1View ", 100},
                          Case{1004, "CreateTeamActivity Gui/CreateTeam_Activity_1.csb", 0},
                          Case{1005, "CreateTeam Gui/CreateTeam_1.csb", 100},
                          Case{1030, "CreateCustomTeam Gui/CreateRoom_2.csb", 0}, Case{1099, "", 0}}) {
        SCOPED_TRACE(c.map);
        windows.clear();
        tresk::testsupport::closeAsPress(s->getChildByName("CreateTeam"));
        fireGroupOpen(officialMap(c.map));
        if (c.window.empty()) {
            EXPECT_TRUE(windows.empty());
            EXPECT_EQ(s->getChildByName("CreateTeam"), nullptr);
        } else {
            EXPECT_EQ(windows, std::vector<std::string>{c.window});
            engine::Node* w = s->getChildByName("CreateTeam");
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(w->getLocalZOrder(), c.z);
        }
    }
    // A type-7 map starts matching at once, with no window.
    windows.clear();
    fireGroupOpen(officialMap(1007));
    EXPECT_TRUE(windows.empty());
    ASSERT_TRUE(h->waitForSent(idOf<pto::room::CGroupMatchUp>()));
}

TEST_F(LobbyTest, TheNewLayoutShowsStandardRoomsInItsPanel) {
    ReadIniConfig::USE_NEW_MAINSCENE = true;
    addMap(1001, 1, 2);
    addMap(1005, 5, 2);
    addMap(1004, 4, 2);
    MainScene* s = enter(false);
    ASSERT_NE(s->m_pTeamPanel, nullptr);
    EXPECT_EQ(rooms.calls, std::vector<std::string>{"panel initLayer"});
    fireGroupOpen(officialMap(1001));
    fireGroupOpen(officialMap(1005));
    EXPECT_TRUE(windows.empty());
    fireGroupOpen(officialMap(1004));
    EXPECT_EQ(windows.size(), 1u);
    EXPECT_EQ(std::count(rooms.calls.begin(), rooms.calls.end(), "panel groupOpenCallback"), 2);
}

TEST_F(LobbyTest, AWorkshopRoomOpensOnlyWhenItsMapLoads) {
    MainScene* s = enter(false);
    pto::room::MapInfo map;
    map.mutable_custommapinfo()->set_mapid(77);
    map.mutable_custommapinfo()->set_versionflag(static_cast<pto::mapeditor::VersionFlag>(1));
    map.mutable_custommapinfo()->set_version(3);
    fireGroupOpen(map);
    EXPECT_EQ(workshop.calls, std::vector<std::string>{"byId 77 3"});
    EXPECT_EQ(s->getChildByName("CreateTeam"), nullptr);
    workshop.known = true;
    fireGroupOpen(map);
    EXPECT_EQ(windows, std::vector<std::string>{"CreateCustomTeam2 Gui/CreateRoom_Common.csb"});
}

TEST_F(LobbyTest, AMapWithItsOwnLevelDataLoadsItFirst) {
    for (int id : {1201, 1202}) {
        auto* r = new config::fight::GameOpenConfig();
        r->Id = id;
        r->MapType = id == 1201 ? 8 : 5;
        r->RoomType = 2;
        r->MapParams = R"({"V_T_MapPath": "maps/own.tmx"})";
        zeph::xconf::TableConfigs::registerConf(config::fight::GameOpenConfig::runtime_typeid(), r);
    }
    struct LevelData : FakeWorkshop {
        std::vector<std::string> loads;
        bool ok = false;
        using FakeWorkshop::InitGameData;
        bool InitGameData(const std::string& data) override {
            loads.push_back(data);
            return ok;
        }
    } levels;
    korvo_util::Neighbour<data::WorkshopNeighbour>::swap(&levels);
    MainScene* s = enter(false);
    fireGroupOpen(officialMap(1201));
    EXPECT_EQ(levels.loads, std::vector<std::string>{"maps/own.tmx"});
    EXPECT_TRUE(windows.empty());  // the level data did not load: no window
    levels.ok = true;
    fireGroupOpen(officialMap(1201));
    EXPECT_EQ(windows, std::vector<std::string>{"CreateTeamThreeHero Gui/CreateTeam_Common.csb"});
    EXPECT_EQ(s->getChildByName("CreateTeam")->getLocalZOrder(), 0);
    windows.clear();
    fireGroupOpen(officialMap(1202));  // another kind-3 map type opens nothing
    EXPECT_TRUE(windows.empty());
    korvo_util::Neighbour<data::WorkshopNeighbour>::swap(&workshop);
}

// An invitation for another player, one that names no map (nothing could join it) and one
// that comes while the player is busy open nothing.
TEST_F(LobbyTest, InvitationsForOthersOrWhileBusyAreDropped) {
    MainScene* s = enter(false);
    CTeamMgr::Instance()->clearInvitations();
    fireGroupInvite("U2");
    EXPECT_EQ(s->getChildByName("GroupInvite"), nullptr);
    fireGroupInvite("U1", 0);
    EXPECT_EQ(s->getChildByName("GroupInvite"), nullptr);
    EXPECT_TRUE(h->logs.contains("the invitation of U9 names no map; dropped"));
    fireGroupInvite("U1");
    fireGroupInvite("U1", 1201, "U8");
    EXPECT_NE(s->getChildByName("GroupInvite"), nullptr);
    EXPECT_EQ(std::count(windows.begin(), windows.end(), "GroupInvite"), 1);
    // The list draws the team store's invitations: each is listed there.
    EXPECT_EQ(CTeamMgr::Instance()->invitations().size(), 2u);
    tresk::testsupport::standInWindowOnScene(s, "SennaruMatchingView", "SennaruMatchingView", 100);
    fireGroupInvite("U1", 1201, "U7");
    EXPECT_EQ(CTeamMgr::Instance()->invitations().size(), 2u);
    CTeamMgr::Instance()->clearInvitations();
}

// The lobby takes down the invitation list it opened when a group opens, and no list of that
// name another opener put up (it is that opener's to close).
TEST_F(LobbyTest, AGroupOpeningTakesDownOnlyTheInvitationListTheLobbyOpened) {
    MainScene* s = enter(false);
    CTeamMgr::Instance()->clearInvitations();
    // Another opener's list, opened as a window of that class.
    const engine::RefPtr<engine::Node> other(tresk::testsupport::standInWindowOnScene(s, "GroupInvite", "GroupInvite", 200));
    ASSERT_NE(other.get(), nullptr);
    fireGroupInvite("U1");
    engine::Node* own = nullptr;
    for (engine::Node* c : s->getChildren())
        if (c->getName() == "GroupInvite" && c != other.get()) own = c;
    ASSERT_NE(own, nullptr) << "the lobby opened its own list";
    EXPECT_EQ(other->getParent(), s);
    const engine::RefPtr<engine::Node> keep(own);
    fireGroupInvite("U1", 1201, "U8");  // a second invitation is listed in the open list
    EXPECT_EQ(std::count(windows.begin(), windows.end(), "GroupInvite"), 1);
    fireGroupOpen(officialMap(1202));
    EXPECT_EQ(keep->getParent(), nullptr);
    EXPECT_EQ(other->getParent(), s);
    // The next invitation opens a list again.
    fireGroupInvite("U1", 1201, "U7");
    EXPECT_EQ(std::count(windows.begin(), windows.end(), "GroupInvite"), 2);
    tresk::testsupport::asPressOf(other.get(), [&] { other->removeFromParent(); });
    CTeamMgr::Instance()->clearInvitations();
}

TEST_F(LobbyTest, AcceptingAnswersOrWaitsForTheWorkshopMap) {
    // The enter-map window as the workshop makes it: for the room, with the inviter.
    struct Screens : ui::neighbours::WorkshopScreensCalls {
        engine::Node* makeCustomMapInfo(int roomId, const std::string& inviterId, const data::WorkshopMapPick&) override {
            // Opened as the workshop's maker opens its window.
            engine::Node* l = tresk::testsupport::standInWindow("CustomMapInfoHUD");
            if (l == nullptr) return nullptr;
            l->setTag(roomId);
            l->setStringTag(inviterId);
            return l;
        }
    } maker;
    ui::neighbours::Neighbour<ui::neighbours::WorkshopScreensCalls>::swap(&maker);
    ASSERT_TRUE(h->connect());
    MainScene* s = enter(false);
    EXPECT_TRUE(pressLobby([] { return MainScene::AcceptMapInvite(1, 8, "U9", 1, 50223, 0); }));
    ASSERT_TRUE(h->waitForSent(idOf<pto::room::CGroupAnswer>()));
    auto a = h->sentOf<pto::room::CGroupAnswer>(idOf<pto::room::CGroupAnswer>())[0];
    EXPECT_TRUE(a.accept());
    EXPECT_EQ(a.inviteuserid(), "U9");
    EXPECT_EQ(a.groupid(), 8u);
    EXPECT_EQ(a.mapid(), 50223u);
    EXPECT_EQ(a.version(), "a");
    EXPECT_FALSE(a.memberinfo().iscaptain());
    EXPECT_FALSE(a.has_passwd());
    EXPECT_FALSE(a.has_openmic());

    // A workshop map not known yet: one wait, a second call keeps the first room.
    workshop.calls.clear();
    pressLobby([] { MainScene::AcceptMapInvite(2, 8, "U9", 0, 77, 2); });
    pressLobby([] { MainScene::AcceptMapInvite(2, 9, "U8", 0, 78, 2); });
    EXPECT_TRUE(s->waitingForMapInfo());
    EXPECT_EQ(std::count(workshop.calls.begin(), workshop.calls.end(), "getMapInfo 77 8"), 1);
    EXPECT_EQ(std::count(workshop.calls.begin(), workshop.calls.end(), "getMapInfo 78 9"), 0);
    // Exactly 3.0 s still waits; the first frame above ends it.
    h->step(1.5f);
    h->step(1.5f);
    EXPECT_TRUE(s->waitingForMapInfo());
    h->step(0.01f);
    EXPECT_FALSE(s->waitingForMapInfo());

    // The data arriving within the wait opens the window on the next frame.
    pressLobby([] { MainScene::AcceptMapInvite(2, 8, "U9", 0, 77, 2); });
    workshop.known = true;
    UpdateCreativeWorkshopDataEventArgs data;
    data.value1 = 0;
    data.value2 = 2;
    data.value = 77;
    // The answer to the wait that ran out comes first and is used up by it; the next is this one's.
    Singleton<LogicEventSystem>::ms_Singleton->WorkshopDataUpdate.FireEvent(engine::doors::key(), data);
    EXPECT_TRUE(s->waitingForMapInfo());
    Singleton<LogicEventSystem>::ms_Singleton->WorkshopDataUpdate.FireEvent(engine::doors::key(), data);
    EXPECT_FALSE(s->waitingForMapInfo());
    h->step();
    engine::Node* hud = s->getChildByName("CustomMapInfo");
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->getTag(), 8);
    EXPECT_EQ(hud->getStringTag(), "U9");
    EXPECT_EQ(s->m_nPendingMapInfoId, -1);
    ui::neighbours::Neighbour<ui::neighbours::WorkshopScreensCalls>::install(nullptr);
}

// The map detail page's wait: the data within it closes an open page and opens the new one under
// the remembered parent on the next frame.
TEST_F(LobbyTest, TheMapDetailWaitReplacesThePageUnderTheRememberedParent) {
    struct Screens : ui::neighbours::WorkshopScreensCalls {
        void openCustomMapDetailInfo(engine::Node* parent) override { calls.push_back(parent); }
        void closeCustomMapDetailInfo() override { calls.push_back(nullptr); }
        std::vector<engine::Node*> calls;
    } detail;
    ui::neighbours::Neighbour<ui::neighbours::WorkshopScreensCalls>::swap(&detail);
    MainScene* s = enter(false);
    engine::Node* hall = tresk::testsupport::standInWindowOnScene(s, "CreativeWorkshopHall");
    ASSERT_NE(hall, nullptr);
    s->readyToOpenCustomMapDetailInfoHud(uint64_t(1) << 40, hall);
    EXPECT_EQ(workshop.calls.back(), "getMapInfo " + std::to_string(uint64_t(1) << 40) + " 0");
    workshop.known = true;
    UpdateCreativeWorkshopDataEventArgs data;
    data.value1 = 1;
    data.value2 = 0;
    data.value = uint64_t(1) << 40;
    Singleton<LogicEventSystem>::ms_Singleton->WorkshopDataUpdate.FireEvent(engine::doors::key(), data);
    EXPECT_TRUE(detail.calls.empty()) << "not before the next frame";
    h->step();
    EXPECT_EQ(detail.calls, (std::vector<engine::Node*>{nullptr, hall}));
    h->step();
    EXPECT_EQ(detail.calls.size(), 2u) << "once";
    ui::neighbours::Neighbour<ui::neighbours::WorkshopScreensCalls>::install(nullptr);
}

// No answer names map 0: a detail asked for it is refused with a line, and holds no later page.
TEST_F(LobbyTest, AMapDetailForNoIdIsNotAskedAndHoldsNoLaterOne) {
    MainScene* s = enter(false);
    // The parent the page would open in: a part of the scene here, no window of its own.
    engine::Node* hall = engine::ScenePartNode::create();
    s->addChild(hall);
    const size_t before = workshop.calls.size();
    h->logs.clear();
    s->readyToOpenCustomMapDetailInfoHud(0, hall);
    EXPECT_EQ(workshop.calls.size(), before);
    EXPECT_FALSE(s->waitingForMapDetail());
    EXPECT_TRUE(h->logs.contains("a map detail asked for no map id"));
    s->readyToOpenCustomMapDetailInfoHud(uint64_t(1) << 40, hall);
    ASSERT_FALSE(workshop.calls.empty());
    EXPECT_EQ(workshop.calls.back(), "getMapInfo " + std::to_string(uint64_t(1) << 40) + " 0");
    EXPECT_TRUE(s->waitingForMapDetail());
    // The wait runs out and lets its parent go.
    h->step(1.5f);
    h->step(1.6f);
    EXPECT_FALSE(s->waitingForMapDetail());
}

// The wait holds its parent: a parent closed meanwhile drops the opening, and the end of the wait
// lets the parent go.
TEST_F(LobbyTest, TheMapDetailWaitHoldsItsParentAndDropsTheOpeningWhenItClosed) {
    struct Screens : ui::neighbours::WorkshopScreensCalls {
        void openCustomMapDetailInfo(engine::Node* parent) override {
            opened.push_back(parent != nullptr ? parent->getName() : std::string("top"));
        }
        void closeCustomMapDetailInfo() override {}
        std::vector<std::string> opened;
    } detail;
    ui::neighbours::Neighbour<ui::neighbours::WorkshopScreensCalls>::swap(&detail);
    MainScene* s = enter(false);
    workshop.known = true;
    auto arrive = [] {
        UpdateCreativeWorkshopDataEventArgs data;
        data.value1 = 1;
        data.value = uint64_t(1) << 40;
        Singleton<LogicEventSystem>::ms_Singleton->WorkshopDataUpdate.FireEvent(engine::doors::key(), data);
    };

    engine::Node* page = tresk::testsupport::standInWindowOnScene(s, "CreativeWorkshopHall", "page");
    ASSERT_NE(page, nullptr);
    s->readyToOpenCustomMapDetailInfoHud(uint64_t(1) << 40, page);
    tresk::testsupport::closeAsPress(page);
    h->step();  // the frame's pool takes the page's last reference but the wait's
    h->logs.clear();
    arrive();
    h->step();
    EXPECT_TRUE(detail.opened.empty());
    EXPECT_TRUE(h->logs.contains("the page that asked for the map detail has closed"));

    // The wait running out lets its parent go at once.
    engine::Node* kept = tresk::testsupport::standInWindowOnScene(s, "CreativeWorkshopHall");
    ASSERT_NE(kept, nullptr);
    engine::RefPtr<engine::Node> mine(kept);
    h->step();  // the creator's reference goes with the frame's pool
    const unsigned before = kept->getReferenceCount();
    s->readyToOpenCustomMapDetailInfoHud(7, kept);
    EXPECT_EQ(kept->getReferenceCount(), before + 1);
    h->step(1.5f);
    h->step(1.6f);
    EXPECT_FALSE(s->waitingForMapDetail());
    EXPECT_EQ(kept->getReferenceCount(), before);

    // A parent still shown gets the page.
    s->readyToOpenCustomMapDetailInfoHud(uint64_t(1) << 40, kept);
    kept->setName("kept");
    arrive();
    h->step();
    EXPECT_EQ(detail.opened, std::vector<std::string>{"kept"});
    EXPECT_EQ(kept->getReferenceCount(), before);
    ui::neighbours::Neighbour<ui::neighbours::WorkshopScreensCalls>::install(nullptr);
}

// The room windows and detail pages the map waits open.
struct MapWindowCount : ui::neighbours::WorkshopScreensCalls {
    engine::Node* makeCustomMapInfo(int, const std::string&, const data::WorkshopMapPick&) override {
        ++rooms;
        return tresk::testsupport::standInWindow("CustomMapInfoHUD");
    }
    void openCustomMapDetailInfo(engine::Node*) override { ++pages; }
    void closeCustomMapDetailInfo() override {}
    int rooms = 0, pages = 0;
};

// Only the update naming the asked map answers a map wait: an update of another map, or one
// naming none (a collect, a delete, an upload), leaves the wait up and the workshop's current map
// as it was, and the asked map's update then opens its page or room window.
TEST_F(LobbyTest, AMapWaitTakesOnlyTheUpdateOfItsOwnMap) {
    MapWindowCount screens;
    ui::neighbours::Neighbour<ui::neighbours::WorkshopScreensCalls>::swap(&screens);
    MainScene* s = enter(false);
    workshop.known = true;
    auto update = [](uint64_t map) {
        UpdateCreativeWorkshopDataEventArgs data;
        data.value1 = 1;
        data.value2 = 0;
        data.value = map;
        Singleton<LogicEventSystem>::ms_Singleton->WorkshopDataUpdate.FireEvent(engine::doors::key(), data);
    };
    for (bool detail : {true, false}) {
        SCOPED_TRACE(detail ? "detail page" : "room window");
        screens.rooms = screens.pages = 0;
        tresk::testsupport::closeAsPress(s->getChildByName("CustomMapInfo"));
        if (detail)
            s->readyToOpenCustomMapDetailInfoHud(77, nullptr);
        else
            s->readyToOpenCustomMapInfoHud(77, 8, "U9");
        workshop.calls.clear();
        for (uint64_t other : {uint64_t{0}, uint64_t{78}}) {
            update(other);
            h->step();
            EXPECT_TRUE(detail ? s->waitingForMapDetail() : s->waitingForMapInfo()) << other;
        }
        EXPECT_TRUE(workshop.calls.empty()) << "the current map was touched: " << workshop.calls.front();
        EXPECT_EQ(screens.rooms + screens.pages, 0);
        update(77);
        h->step();
        // The detail page works on the current map; the room window holds its own.
        EXPECT_EQ(workshop.calls, std::vector<std::string>{detail ? "byId 77 0" : "holds 77 0"});
        EXPECT_EQ(detail ? screens.pages : screens.rooms, 1);
    }
    ui::neighbours::Neighbour<ui::neighbours::WorkshopScreensCalls>::install(nullptr);
}

// A map wait whose answer went with a closed connection, whichever side closed it, ends with
// it: map details that another window asks for on the next connection open neither the room
// window of the old invitation nor a detail page, and the next wait asks again.
TEST_F(LobbyTest, AMapWaitEndsWhenTheConnectionCloses) {
    MapWindowCount screens;
    ui::neighbours::Neighbour<ui::neighbours::WorkshopScreensCalls>::swap(&screens);
    ASSERT_TRUE(h->connect());
    MainScene* s = enter(false);
    struct Case {
        const char* name;
        bool detail;
        bool serverHangsUp;
    };
    const Case cases[] = {
        {"room window, own close", false, false},
        {"room window, server hang-up", false, true},
        {"detail page, own close", true, false},
        {"detail page, server hang-up", true, true},
    };
    workshop.known = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screens.rooms = screens.pages = 0;
        tresk::testsupport::closeAsPress(s->getChildByName("CustomMapInfo"));
        auto ask = [&] {
            if (c.detail)
                s->readyToOpenCustomMapDetailInfoHud(77, nullptr);
            else
                s->readyToOpenCustomMapInfoHud(77, 8, "U9");
        };
        ask();
        ASSERT_EQ(workshop.calls.back(), c.detail ? "getMapInfo 77 0" : "getMapInfo 77 8");
        workshop.calls.clear();
        ASSERT_TRUE(h->loseConnection(c.serverHangsUp));
        ASSERT_TRUE(h->connect());
        UpdateCreativeWorkshopDataEventArgs data;
        data.value1 = 1;
        data.value = 78;
        Singleton<LogicEventSystem>::ms_Singleton->WorkshopDataUpdate.FireEvent(engine::doors::key(), data);
        h->step();
        EXPECT_EQ(screens.rooms, 0);
        EXPECT_EQ(screens.pages, 0);
        EXPECT_EQ(s->getChildByName("CustomMapInfo"), nullptr);
        ask();
        EXPECT_EQ(workshop.calls.size(), 1u) << "the next wait asks again";
        h->step(3.5f);
    }
    ui::neighbours::Neighbour<ui::neighbours::WorkshopScreensCalls>::install(nullptr);
}

TEST_F(LobbyTest, ErrorCodesWithAndWithoutValue) {
    MainScene* s = enter(false);
    struct Case {
        int code;
        std::optional<int64_t> value;
        std::vector<int> tips;
        std::vector<std::string> texts;
    };
    for (const Case& c : {Case{1, {}, {307}, {}}, Case{40, {}, {120015}, {}},
                          Case{19, 86399, {}, {" "}}, Case{19, 86400, {}, {" "}}, Case{19, {}, {}, {" "}},
                          Case{28, {}, {}, {" :28"}}, Case{41, {}, {}, {" :41"}}, Case{33, {}, {100174}, {}},
                          Case{5, 1, {}, {}}, Case{5, {}, {}, {}}}) {
        SCOPED_TRACE(c.code);
        h->logs.clear();
        fireErrorCode(c.code, c.value);
        EXPECT_EQ(tips(), c.tips);
        EXPECT_EQ(tipTexts(), c.texts);
    }
    EXPECT_EQ(s->getChildByName("SennaruMatchingView"), nullptr);
}

TEST_F(LobbyTest, TimeTipsCountDaysHoursMinutesSeconds) {
    // Texts with their placeholders, as the tables give them.
    struct Row {
        int id;
        const char* text;
    };
    for (const Row& r : {Row{105, "none"}, Row{106, "#1d#2h#3m"}, Row{107, "#1h#2m#3s"}}) {
        auto* rec = new config::common::TipsModule();
        rec->Id = r.id * 10000 + 180;
        rec->Text = r.text;
        zeph::xconf::TableConfigs::registerConf(config::common::TipsModule::runtime_typeid(), rec);
    }
    enter(false);
    for (auto [value, text] : {std::pair<std::optional<int64_t>, const char*>{86399, "23h59m59s"},
                               {86400, "1d0h0m"}, {std::nullopt, "none"}}) {
        h->logs.clear();
        fireErrorCode(19, value);
        EXPECT_EQ(tipTexts(), std::vector<std::string>{text});
    }
}

TEST_F(LobbyTest, CodeFiveResetsThePanelOnlyForValuesAtOrBelowZero) {
    ReadIniConfig::USE_NEW_MAINSCENE = true;
    MainScene* s = enter(false);
    s->readyToOpenCustomMapInfoHud(77, 8, "U9");
    s->readyToOpenCustomMapDetailInfoHud(78, nullptr);
    ASSERT_TRUE(s->waitingForMapInfo() && s->waitingForMapDetail());
    fireErrorCode(5, 1);
    EXPECT_FALSE(s->waitingForMapInfo() || s->waitingForMapDetail());
    EXPECT_EQ(std::count(rooms.calls.begin(), rooms.calls.end(), "panel resetInitView"), 0);
    fireErrorCode(5, 0);
    EXPECT_EQ(std::count(rooms.calls.begin(), rooms.calls.end(), "panel resetInitView"), 1);
}

TEST_F(LobbyTest, CodesZeroAndSixteenInTheLobby) {
    MainScene* s = enter(false);
    fireErrorCode(0, 45);
    fireErrorCode(0, 45);
    EXPECT_NE(s->getChildByName("SennaruMatchingView"), nullptr);
    EXPECT_EQ(std::count(windows.begin(), windows.end(), "MatchingView"), 2);
    EXPECT_EQ(screens.calls.back(), "open MatchingView 1 45");
    int views = 0;
    for (auto* c : s->getChildren()) views += c->getName() == "SennaruMatchingView";
    EXPECT_EQ(views, 1);

    s->m_nSmallMatchType = 4;
    s->m_pSmallMatching->setVisible(true);
    s->readyToOpenCustomMapDetailInfoHud(78, nullptr);
    fireErrorCode(16);
    EXPECT_EQ(s->getChildByName("SennaruMatchingView"), nullptr);
    EXPECT_EQ(s->m_nSmallMatchType, -1);
    EXPECT_FALSE(s->m_pSmallMatching->isVisible());
    EXPECT_FALSE(s->waitingForMapDetail());
}

TEST_F(LobbyTest, CodesZeroAndSixteenWithARoomThatHandlesThem) {
    addMap(1005, 5, 2);
    addMap(1030, 5, 3);
    MainScene* s = enter(false);
    fireGroupOpen(officialMap(1005));  // the standard room answers both codes itself
    ASSERT_NE(s->getChildByName("CreateTeam"), nullptr);
    fireErrorCode(0, 30);
    fireErrorCode(0, 30);
    EXPECT_EQ(s->getChildByName("SennaruMatchingView"), nullptr);
    s->m_nSmallMatchType = 4;
    s->readyToOpenCustomMapInfoHud(77, 8, "U9");
    pressLobby([s] { s->getChildByName("CreateTeam")->setVisible(false); });
    fireErrorCode(16);
    EXPECT_TRUE(s->getChildByName("CreateTeam")->isVisible());
    EXPECT_EQ(s->m_nSmallMatchType, -1);
    EXPECT_FALSE(s->waitingForMapInfo());

    // A custom room does not: the lobby opens its one window.
    tresk::testsupport::closeAsPress(s->getChildByName("CreateTeam"));
    fireGroupOpen(officialMap(1030));
    fireErrorCode(0, 30);
    fireErrorCode(0, 30);
    int views = 0;
    for (auto* c : s->getChildren()) views += c->getName() == "SennaruMatchingView";
    EXPECT_EQ(views, 1);
}

TEST_F(LobbyTest, TheStandardRoomOpensFillsAndLeaves) {
    addMap(1005, 5, 2);
    ASSERT_TRUE(h->connect());
    MainScene* s = enter(false);
    teamroom::installTeamRooms();
    fireGroupOpen(officialMap(1005));
    auto* room = dynamic_cast<CreateTeam*>(s->getChildByName("CreateTeam"));
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->getLocalZOrder(), 100);

    fillRoom({{"U1", 1}, {"U2", 2}}, room->getGroupId() < 0 ? 0u : static_cast<uint32_t>(room->getGroupId()));
    EXPECT_EQ(room->getMemberCount(), 2);
    EXPECT_TRUE(room->getSelfIsCaptain());

    fireErrorCode(0, 30);
    fireErrorCode(0, 30);
    int waits = 0;
    for (auto* c : room->getChildren()) waits += dynamic_cast<MatchingView*>(c) != nullptr;
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(s->getChildByName("SennaruMatchingView"), nullptr);
    fireErrorCode(16);
    EXPECT_EQ(room->getChildByName(CreateTeam::kMatchingName), nullptr);

    tresk::testsupport::asPressOf(room, [&] { room->onClickLeaveButton(nullptr, matchflow::TouchType::Ended); });
    EXPECT_EQ(s->getChildByName("CreateTeam"), nullptr);
    ASSERT_TRUE(h->waitForSent(idOf<pto::room::CQuitGroup>()));
    teamroom::uninstallTeamRooms();
    ui::neighbours::Neighbour<ui::neighbours::TeamRoomCalls>::swap(&rooms);
}

TEST_F(LobbyTest, TheBettingRoomOpensFillsAndLeaves) {
    addMap(1006, 4, 2);
    ASSERT_TRUE(h->connect());
    MainScene* s = enter(false);
    teamroom::installTeamRooms();
    fireGroupOpen(officialMap(1006));
    auto* room = dynamic_cast<CreateTeamActivity*>(s->getChildByName("CreateTeam"));
    ASSERT_NE(room, nullptr);

    fillRoom({{"U1", 1}, {"U2", 2}, {"U3", 3}}, 0);
    EXPECT_EQ(room->getMemberCount(), 3);
    EXPECT_EQ(room->getPositionUserId(3), "U3");

    fireErrorCode(0, 30);
    EXPECT_NE(room->getChildByName(CreateTeamActivity::kMatchingName), nullptr);
    EXPECT_EQ(s->getChildByName("SennaruMatchingView"), nullptr);  // the room answers the code itself

    tresk::testsupport::asPressOf(room, [&] { room->onClickLeaveButton(nullptr, matchflow::TouchType::Ended); });
    EXPECT_EQ(s->getChildByName("CreateTeam"), nullptr);
    ASSERT_TRUE(h->waitForSent(idOf<pto::room::CQuitGroup>()));
    teamroom::uninstallTeamRooms();
    ui::neighbours::Neighbour<ui::neighbours::TeamRoomCalls>::swap(&rooms);
}

TEST_F(LobbyTest, AWindowWhoseInitFailsIsNotAdded) {
    MainScene* s = enter(false);
    screens.failInit = true;
    fireErrorCode(0, 10);
    EXPECT_EQ(s->getChildByName("SennaruMatchingView"), nullptr);
    s->m_nMatchTypeTab = 0;
    // The difficulty window opens whole: one whose opening fails answers nothing.
    tresk::testsupport::installStandInOpening<"DifficultyHUD">([]() -> engine::Node* { return nullptr; });
    pressLobby([&] { s->MatchUp(); });
    EXPECT_EQ(s->getChildByName("DifficultyHUD"), nullptr);
    h->frames(2);  // the failed windows go with the frame's pool
}

}  // namespace
}  // namespace lobbytest
