#include <gtest/gtest.h>

#include <set>

#include "data/Neighbours.h"
#include "data/room/RoomMgr.h"
#include "engine/base/UserDefault.h"
#include "engine/ui/Text.h"
#include "events/LogicEventSystem.h"
#include "config/fight/GameModeRecords.h"
#include "rank/rank.pb.h"
#include "room/room.pb.h"
#include "tests/ui/MatchFlowFixture.h"
#include "ui/features/roomlobby/GameLobby.h"
#include "ui/features/roomlobby/RoomLobbyAnswer.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/RoomLobbyCalls.h"

namespace {

using matchflowtest::Neighbour;

constexpr int kRankReq = 8009;
constexpr int kRankReply = 8010;
constexpr int kRoomReq = 2090;
constexpr int kStyleAll = 15;

struct FakeLobbyCalls : ui::neighbours::RoomLobbyCalls {
    bool open = true;
    std::vector<std::string> calls;
    bool workshopOpen() override { return open; }
    void sendCustomMapInfo(int type, const std::string& key) override {
        calls.push_back("mapInfo " + std::to_string(type) + " '" + key + "'");
    }
    void requestSubscribePublishInfo(int page) override { calls.push_back("feed " + std::to_string(page)); }
    void setChatRoot(engine::Node*, int kind) override { calls.push_back("chat " + std::to_string(kind)); }
    int marker = 0;
    int lobbyReturnTarget() override { return marker; }
    void setLobbyReturnTarget(int target) override { marker = target; }
    void openOfficialMapInfo(engine::Node*, int groupId, int mapId) override {
        calls.push_back("official " + std::to_string(groupId) + " " + std::to_string(mapId));
    }
    void openCustomMapInfo(int groupId, uint64_t mapId, int version) override {
        calls.push_back("custom " + std::to_string(groupId) + " " + std::to_string(mapId) + " " + std::to_string(version));
    }
};

struct FakeWorkshop : data::WorkshopNeighbour {
    int mapStyleAll() override { return kStyleAll; }
};

struct Sent {
    int id;
    std::string bytes;
};

class GameLobbyTest : public matchflowtest::MatchFlowTest {
protected:
    void SetUp() override {
        MatchFlowTest::SetUp();
        for (int id : {100190, 3519, 3520}) matchflowtest::registerText(id, "T" + std::to_string(id));
        matchflowtest::registerText(100154, "hot #1");
        matchflowtest::registerText(100155, "stars #1");
        matchflowtest::registerText(100194, "by #1");
        matchflowtest::registerText(3506, "owner #1");
        matchflowtest::registerText(3517, "up #1");
        matchflowtest::registerText(3521, "made #1");
        Neighbour<ui::neighbours::RoomLobbyCalls>::install(&fake);
        Neighbour<data::WorkshopNeighbour>::install(&workshop);
        previousSink = data::LogicLink::setSendSink([this](int id, const google::protobuf::MessageLite& m) {
            sends.push_back({id, m.SerializePartialAsString()});
        });
        RoomMgr::Instance()->clear();
    }
    void TearDown() override {
        data::LogicLink::setSendSink(previousSink);
        Neighbour<ui::neighbours::RoomLobbyCalls>::install(nullptr);
        Neighbour<data::WorkshopNeighbour>::install(nullptr);
        RoomMgr::Instance()->clear();
        MatchFlowTest::TearDown();
    }
    GameLobby* open() {
        roomlobby::installRoomLobby();
        engine::Node* made = ui::neighbours::WindowMakers::make("GameLobby");
        roomlobby::uninstallRoomLobby();
        auto* lobbyWindow = dynamic_cast<GameLobby*>(made);
        EXPECT_NE(lobbyWindow, nullptr);
        if (lobbyWindow != nullptr) scene->addChild(lobbyWindow, 0, "GameLobby");
        return lobbyWindow;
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
    static pto::rank::SSendCustomMapRankList rankReply(int type, int page, int all, int rows) {
        pto::rank::SSendCustomMapRankList m;
        m.set_ranktype(static_cast<pto::rank::RankType>(type));
        m.set_pageindex(static_cast<uint32_t>(page));
        m.set_allmapnum(static_cast<uint32_t>(all));
        for (int i = 0; i < rows; ++i) m.add_maplist()->set_mapid(static_cast<uint64_t>(1000 + i));
        return m;
    }
    // The server's reply, handed to its handler as the connection's dispatch does.
    static void deliverRank(pto::rank::SSendCustomMapRankList message) { data::LogicLink::dispatch(kRankReply, &message); }
    void tapTab(GameLobby* l, int tab) {
        engine::ui::TableView* view = l->getTabTableView();
        ASSERT_NE(view, nullptr);
        engine::ui::TableViewCell* cell = view->cellAtIndex(tab);
        ASSERT_NE(cell, nullptr);
        l->tableCellTouched(view, cell, nullptr);
    }

    FakeLobbyCalls fake;
    FakeWorkshop workshop;
    std::vector<Sent> sends;
    data::LogicLink::SendSink previousSink;
};

TEST_F(GameLobbyTest, ClosedWorkshopOpensOnRoomsAndOnlyAsksForRooms) {
    fake.open = false;
    GameLobby* l = open();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getCurSubTab(), GameLobby::SUB_TAB_ROOM);
    EXPECT_FALSE(shown(l->getRootNode(), "Root/Btn_Workshop"));
    EXPECT_TRUE(sentOf<pto::rank::CGetCustomMapRank>(kRankReq).empty());
    auto rooms = sentOf<pto::room::CRoomList>(kRoomReq);
    ASSERT_EQ(rooms.size(), 1u);
    EXPECT_EQ(rooms[0].page(), 1u);
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"chat 1"}));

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
    ASSERT_EQ(ranks.size(), 2u);
    EXPECT_EQ(ranks[0].ranktype(), 36);
    EXPECT_EQ(ranks[0].pageindex(), 1u);
    EXPECT_EQ(ranks[0].mapstype(), kStyleAll);
    EXPECT_EQ(ranks[0].teamcombine(), 7);
    EXPECT_EQ(ranks[1].ranktype(), 37);
    EXPECT_EQ(ranks[1].pageindex(), 1u);
    EXPECT_TRUE(sentOf<pto::room::CRoomList>(kRoomReq).empty());
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"chat 1", "mapInfo 0 ''", "feed 1"}));
}

TEST_F(GameLobbyTest, EachSubTabShowsItsPageAndControls) {
    GameLobby* l = open();
    ASSERT_NE(l, nullptr);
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
        l->setSubTab(r.tab == 0 ? 1 : 0);
        EXPECT_TRUE(l->setSubTab(r.tab));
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
        EXPECT_EQ(quick->isTouchEnabled(), r.tab == 1);
        const bool styleShown = shown(root, "Root/Btn_Screen") || shown(root, "Root/Btn_Screened");
        EXPECT_EQ(styleShown, !(r.tab == 0 || r.tab == 3 || r.tab == 4));
        if (r.tab >= 5) {
            auto* field = root->getChildByPathAs<engine::ui::TextField>("Root/Page/Search/TextField");
            ASSERT_NE(field, nullptr);
            EXPECT_EQ(field->getPlaceHolder(), r.tab == 5 ? "T3519" : "T3520");
            EXPECT_EQ(pageText(l), "0/0");
        }
    }
    const size_t before = sends.size();
    EXPECT_FALSE(l->setSubTab(6));
    EXPECT_EQ(sends.size(), before);
}

TEST_F(GameLobbyTest, ZeroMaskAnswersRankTabsLocally) {
    engine::UserDefault::getInstance().setIntegerForKey(GameLobby::TEAM_COMBINE_DATA_KEY, 0);
    GameLobby* l = open();
    ASSERT_NE(l, nullptr);
    auto ranks = sentOf<pto::rank::CGetCustomMapRank>(kRankReq);
    ASSERT_EQ(ranks.size(), 1u);  // recommended maps are still asked for
    EXPECT_EQ(ranks[0].ranktype(), 36);
    EXPECT_EQ(ranks[0].teamcombine(), 0);
    l->setSubTab(GameLobby::SUB_TAB_RANK);
    EXPECT_EQ(pageText(l), "0/0");
    EXPECT_FALSE(arrow(l, "Btn_L"));
    EXPECT_FALSE(arrow(l, "Btn_R"));
    EXPECT_EQ(l->page(GameLobby::PAGE_RANK).maxPage, 0);
}

TEST_F(GameLobbyTest, RankRepliesSetPagesArrowsAndNumbering) {
    GameLobby* l = open();
    ASSERT_NE(l, nullptr);
    l->setSubTab(GameLobby::SUB_TAB_RANK);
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
        deliverRank(rankReply(38, r.page, r.all, 20));
        EXPECT_EQ(pageText(l), r.text);
        EXPECT_EQ(arrow(l, "Btn_L"), r.left);
        EXPECT_EQ(arrow(l, "Btn_R"), r.right);
        EXPECT_EQ(l->getRankStartNumber(), r.start);
        EXPECT_EQ(l->getCurRankType(), 38);
    }
    // A recommended reply is kept apart and leaves the rank numbering alone.
    deliverRank(rankReply(36, 2, 9, 4));
    EXPECT_EQ(l->page(GameLobby::PAGE_RECOMMEND).maxPage, 3);
    EXPECT_EQ(l->page(GameLobby::PAGE_RECOMMEND).curPage, 2);
    EXPECT_EQ(l->getRecommendList().maplist_size(), 4);
    EXPECT_EQ(l->getRankStartNumber(), 1);
    EXPECT_EQ(pageText(l), "0/3");
}

TEST_F(GameLobbyTest, ArrowsAndRefreshRequestByPageType) {
    GameLobby* l = open();
    ASSERT_NE(l, nullptr);
    l->setSubTab(GameLobby::SUB_TAB_RANK);
    deliverRank(rankReply(37, 2, 60, 20));
    sends.clear();
    l->onClickPageRButton(nullptr, engine::ui::TouchEventType::Began);  // only a release acts
    l->onClickPageRButton(nullptr, engine::ui::TouchEventType::Ended);
    l->onClickPageLButton(nullptr, engine::ui::TouchEventType::Ended);
    l->onClickRefresh(nullptr, engine::ui::TouchEventType::Ended);
    auto ranks = sentOf<pto::rank::CGetCustomMapRank>(kRankReq);
    ASSERT_EQ(ranks.size(), 3u);
    EXPECT_EQ(ranks[0].pageindex(), 3u);
    EXPECT_EQ(ranks[1].pageindex(), 1u);
    EXPECT_EQ(ranks[2].pageindex(), 1u);
    EXPECT_EQ(l->page(GameLobby::PAGE_RANK).curPage, 1);

    sends.clear();
    l->setSubTab(GameLobby::SUB_TAB_ROOM);
    l->onClickRefresh(nullptr, engine::ui::TouchEventType::Ended);
    auto rooms = sentOf<pto::room::CRoomList>(kRoomReq);
    ASSERT_EQ(rooms.size(), 1u);
    EXPECT_EQ(rooms[0].page(), 1u);
    EXPECT_FALSE(l->getLoadingNode()->isVisible());

    // The rooms-in-battle filter flips and asks again with the new state.
    l->onClickFilterButton_HideInBattle(nullptr, engine::ui::TouchEventType::Ended);
    rooms = sentOf<pto::room::CRoomList>(kRoomReq);
    ASSERT_EQ(rooms.size(), 2u);
    EXPECT_NE(rooms[0].ingameroom(), rooms[1].ingameroom());
}

TEST_F(GameLobbyTest, RoomListOfTypeOneSwitchesToRooms) {
    GameLobby* l = open();
    ASSERT_NE(l, nullptr);
    l->setSubTab(GameLobby::SUB_TAB_RANK);
    pto::room::SRoomList list;
    list.set_type(pto::room::RoomListType_1);
    list.set_page(2);
    list.set_allroomnum(17);
    list.set_mapstyle(3);
    list.set_teamcombine(5);
    list.set_official(1);
    for (int i = 0; i < 8; ++i) list.add_roomlist();
    RoomMgr::Instance()->processSRoomList(list);
    EXPECT_EQ(l->getCurSubTab(), GameLobby::SUB_TAB_ROOM);
    EXPECT_EQ(pageText(l), "2/3");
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
    l->setSubTab(GameLobby::SUB_TAB_RANK);
    l->showLoadingUI();
    l->onClickRefresh(nullptr, engine::ui::TouchEventType::Ended);
    EXPECT_FALSE(l->getLoadingNode()->isVisible());
}

TEST_F(GameLobbyTest, LoadingNodeHidesAfterItsCountdown) {
    GameLobby* l = open();
    ASSERT_NE(l, nullptr);
    l->showLoadingUI();
    l->update(2.9f);
    EXPECT_TRUE(l->getLoadingNode()->isVisible());
    l->update(0.2f);
    EXPECT_FALSE(l->getLoadingNode()->isVisible());
}

TEST_F(GameLobbyTest, BackKeyClosesOnlyWhileVisible) {
    GameLobby* l = open();
    ASSERT_NE(l, nullptr);
    l->retain();
    l->setVisible(false);
    backKey();
    EXPECT_EQ(scene->getChildByName("GameLobby"), l);
    l->setVisible(true);
    backKey();
    EXPECT_EQ(scene->getChildByName("GameLobby"), nullptr);
    l->release();
}

std::string cellText(engine::Node* cell, const std::string& path) {
    auto* t = cell != nullptr ? cell->getChildByPathAs<engine::ui::Text>(path) : nullptr;
    return t != nullptr ? t->getString() : "<none>";
}
bool cellShown(engine::Node* cell, const std::string& path) {
    engine::Node* n = cell != nullptr ? cell->getChildByPath(path) : nullptr;
    return n != nullptr && n->isVisible();
}

TEST_F(GameLobbyTest, RecommendedPageHidesCellsBeyondItsMaps) {
    GameLobby* l = open();
    ASSERT_NE(l, nullptr);
    auto reply = rankReply(36, 1, 3, 3);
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
    EXPECT_EQ(list->getChildByPath("Cell_2/Btn_Hot")->getTag(), 1);
    EXPECT_EQ(pageText(l), "1/1");
}

TEST_F(GameLobbyTest, RankCellsNumberRowsByPageAndShowCreationTimes) {
    GameLobby* l = open();
    ASSERT_NE(l, nullptr);
    l->setSubTab(GameLobby::SUB_TAB_RANK);
    engine::ui::TableView* view = l->page(GameLobby::PAGE_RANK).tableView;
    ASSERT_NE(view, nullptr);
    auto cell = [&](long i) -> engine::Node* {
        engine::ui::TableViewCell* c = view->cellAtIndex(i);
        return c != nullptr ? c->getChildByName("Cell") : nullptr;
    };
    deliverRank(rankReply(37, 1, 40, 20));
    EXPECT_TRUE(cellShown(cell(2), "Rank"));
    EXPECT_FALSE(cellShown(cell(2), "Rank_1"));
    EXPECT_EQ(cellText(cell(2), "Rank"), "3");
    EXPECT_FALSE(cellShown(cell(3), "Rank"));
    EXPECT_EQ(cellText(cell(3), "Rank_1"), "4");
    EXPECT_EQ(cellText(cell(0), "Hot"), "hot 0");

    deliverRank(rankReply(38, 2, 40, 20));
    EXPECT_EQ(cellText(cell(0), "Rank_1"), "21");
    EXPECT_EQ(cellText(cell(0), "Hot"), "up 0");

    // Creation times, in the pinned time zone (UTC+8): 2026-03-05 10:07 local.
    const int64_t created = 1772676420;
    tresk::testsupport::ScreenTestHarness::serverSeconds = created + 3600;
    auto reply = rankReply(39, 1, 3, 3);
    reply.mutable_maplist(0)->set_createtime(static_cast<uint32_t>(created));
    reply.mutable_maplist(1)->set_createtime(static_cast<uint32_t>(created - 86400));
    deliverRank(reply);
    EXPECT_EQ(cellText(cell(0), "Hot"), "made 10:07");
    EXPECT_EQ(cellText(cell(1), "Hot"), "made 2026.03.04");
    EXPECT_FALSE(cellShown(cell(2), "Hot"));
    for (const char* n : {"_Rank", "Rank", "Rank_1"}) EXPECT_FALSE(cellShown(cell(0), n)) << n;
}

TEST_F(GameLobbyTest, PaintersCoverMarksAndScores) {
    engine::Node* medal = engine::Node::create();
    scene->addChild(medal);
    for (int k = 1; k <= 5; ++k) medal->addChild(engine::Node::create(), 0, "Tag_" + std::to_string(k));
    const std::pair<int, const char*> marks[] = {{1, "Tag_1"}, {2, "Tag_3"}, {3, "Tag_4"}, {4, "Tag_2"},
                                                 {0, "Tag_5"}, {5, "Tag_5"}, {-1, "Tag_5"}};
    for (const auto& [mark, tag] : marks) {
        GameLobby::SetMapMedal(medal, mark);
        for (int k = 1; k <= 5; ++k) {
            const std::string name = "Tag_" + std::to_string(k);
            EXPECT_EQ(medal->getChildByName(name)->isVisible(), name == tag) << mark << " " << name;
        }
    }
    engine::Node* grade = engine::Node::create();
    scene->addChild(grade);
    grade->addChild(engine::Node::create(), 0, "Tips");
    engine::Node* mushroom = engine::Node::create();
    grade->addChild(mushroom, 0, "Mushroom");
    mushroom->addChild(engine::ui::Text::create(), 0, "Num");
    GameLobby::setScoreToText(grade, 4.25);
    EXPECT_TRUE(cellShown(grade, "Mushroom"));
    EXPECT_FALSE(cellShown(grade, "Tips"));
    EXPECT_EQ(cellText(grade, "Mushroom/Num"), "4.2");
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
    for (int i = 0; i < 200; ++i) {
        auto* r = list.add_roomlist();
        r->set_title("Room " + std::to_string(i));
        r->set_curnum(i % 2 == 0 ? 4 : 2);
        r->set_maxnum(4);
        r->set_captainname("Cap#0" + std::to_string(i));
        r->set_matchid(i == 1 ? 99 : 0);
    }
    RoomMgr::Instance()->processSRoomList(list);
    engine::ui::TableView* view = l->page(GameLobby::PAGE_ROOM).tableView;
    ASSERT_NE(view, nullptr);
    engine::Node* first = view->cellAtIndex(0)->getChildByName("Cell");
    EXPECT_EQ(cellText(first, "Name"), "Room 0");
    EXPECT_TRUE(cellShown(first, "Count_Full"));
    EXPECT_FALSE(cellShown(first, "Count"));
    EXPECT_EQ(cellText(first, "Count_Full/Num"), "4/4");
    EXPECT_EQ(cellText(first, "Owner"), "owner Cap");
    engine::Node* second = view->cellAtIndex(1)->getChildByName("Cell");
    EXPECT_TRUE(cellShown(second, "State/InBattle"));
    EXPECT_FALSE(cellShown(second, "State/Waiting"));
    EXPECT_EQ(cellText(second, "Count/Num"), "2/4");

    std::set<engine::Node*> objects;
    const float top = view->minContainerOffset().y;
    for (int step = 0; step <= 40; ++step) {
        view->setContentOffset(engine::Vec2(0, top + static_cast<float>(step) * 300.f > 0 ? 0 : top + static_cast<float>(step) * 300.f));
        for (long i = 0; i < 200; ++i)
            if (engine::ui::TableViewCell* c = view->cellAtIndex(i)) {
                objects.insert(c);
                EXPECT_EQ(c->getChildrenCount(), 1u);
                EXPECT_EQ(cellText(c->getChildByName("Cell"), "Name"), "Room " + std::to_string(i));
            }
    }
    EXPECT_LE(objects.size(), 12u);
    EXPECT_EQ(view->getUsedCellCount() + view->getQueuedCellCount() <= objects.size(), true);

    // A room update keeps the rows in view.
    view->setContentOffset(engine::Vec2(0, top + 3000.f));
    const engine::Vec2 before = view->getContentOffset();
    RoomMgr::Instance()->roomList().mutable_roomlist(50)->set_title("Renamed");
    l->onGameLobbyRoomUpdate(LogicEventArgs());
    EXPECT_EQ(view->getContentOffset().y, before.y);
}

TEST_F(GameLobbyTest, TouchingARoomEntersOrWatches) {
    auto* conf = new config::fight::GameOpenConfig;
    conf->Id = 20223;
    zeph::xconf::TableConfigs::registerConf(config::fight::GameOpenConfig::runtime_typeid(), conf);
    GameLobby* l = open();
    ASSERT_NE(l, nullptr);
    pto::room::SRoomList list;
    list.set_type(pto::room::RoomListType_1);
    struct Room {
        uint64_t mapId, matchId;
    };
    for (const Room& room : {Room{20223, 0}, Room{777, 0}, Room{20223, 55}, Room{777, 56}}) {
        auto* r = list.add_roomlist();
        r->set_mapid(room.mapId);
        r->set_matchid(room.matchId);
        r->set_groupid(9);
        r->set_version(4);
        r->set_captainid("cap");
        r->set_curnum(1);
        r->set_maxnum(4);
    }
    RoomMgr::Instance()->processSRoomList(list);
    engine::ui::TableView* view = l->page(GameLobby::PAGE_ROOM).tableView;
    auto touch = [&](long i) { l->tableCellTouched(view, view->cellAtIndex(i), nullptr); };
    fake.calls.clear();
    touch(0);
    touch(1);
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"official 9 20223", "custom 9 777 4"}));

    touch(3);  // in battle on a workshop map
    EXPECT_FALSE(PopBoxesManager::Instance()->isExistShowingBox());
    touch(2);
    ASSERT_TRUE(PopBoxesManager::Instance()->isExistShowingBox());
    PopBoxesManager::Instance()->m_pConfirmBox->onClickSure(nullptr, engine::ui::TouchEventType::Ended);
    auto watch = sentOf<pto::room::CMatchObserve>(data::LogicLink::idOf<pto::room::CMatchObserve>());
    ASSERT_EQ(watch.size(), 1u);
    EXPECT_EQ(watch[0].matchid(), 55u);
    EXPECT_EQ(watch[0].obuserid(), "cap");
    EXPECT_EQ(watch[0].version(), RoomMgr::matchVersion());
    EXPECT_EQ(fake.marker, 2);

    // A watch request that is not queued says so and leaves the marker alone.
    fake.marker = 0;
    data::LogicLink::setSendSink(nullptr);
    touch(2);
    PopBoxesManager::Instance()->m_pConfirmBox->onClickSure(nullptr, engine::ui::TouchEventType::Ended);
    EXPECT_EQ(tipText(), "T3004");
    EXPECT_EQ(fake.marker, 0);
}

TEST_F(GameLobbyTest, ReturnMarkerThreeOpensTheWorkshopHall) {
    struct Hall : FakeLobbyCalls {
        engine::Node* makeWorkshopHall() override { return engine::Node::create(); }
    } hall;
    hall.marker = 3;
    Neighbour<ui::neighbours::RoomLobbyCalls>::install(&hall);
    GameLobby* l = open();
    ASSERT_NE(l, nullptr);
    EXPECT_NE(l->getChildByName("CreativeWorkshopHall"), nullptr);
    scene->removeChildByName("GameLobby", true);
    Neighbour<ui::neighbours::RoomLobbyCalls>::install(&fake);
}

}  // namespace
