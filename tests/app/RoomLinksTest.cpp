// The lobby's room windows with the application's own answers: the tutorial overlay takes the
// standard room's start, the room requests carry the open-microphone rule of the voice
// manager, a second room replaces the open one instead of opening inside it, and the rules
// button opens the rules popup.
#include <gtest/gtest.h>

#include "app/AppLinks.h"
#include "battle/ui/UserGuide.h"
#include "config/common/CommonRecords.h"
#include "data/guide/CUserGuideMgr.h"
#include "data/room/RoomMgr.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/UserDefault.h"
#include "engine/ui/ScrollView.h"
#include "platform/VoiceMgr.h"
#include "room2/room2.pb.h"
#include "testkit/AppWays.h"
#include "testkit/MonkeyChecks.h"
#include "tests/lobby/LobbyFixture.h"
#include "ui/features/matchflow/GroupInvite.h"
#include "ui/features/roomlobby/GameLobby.h"
#include "ui/features/teamroom/CreateTeam.h"
#include "ui/features/bag/BuyConform.h"
#include "workshop/model/CreativePlayerInfoMgr.h"
#include "workshop/model/ModelAnswers.h"
#include "workshop/model/WorkshopMgr.h"
#include "mapeditor/mapeditor.pb.h"
#include "ui/features/bag/CoinBar.h"
#include "ui/features/bag/CommonRulerTipsView.h"
#include "config/item/ItemRecords.h"
#include "data/StoreSlots.h"
#include "data/item/ItemManager.h"
#include "engine/audio/Studio.h"
#include "engine/ui/Text.h"
#include "platform/audio/FMODAudioEngine.h"
#include "ui/scene/SceneManager.h"
#include <algorithm>
#include "ui/features/teamroom/CreateTeamActivity.h"

// Named: the test sources build in unity batches.
namespace roomlinks {

using lobbytest::addMap;
using lobbytest::idOf;
using Touch = engine::ui::TouchEventType;

// The two maps tell the room windows apart: a group opened on 1005 shows a CreateTeam, one on 1004
// a CreateTeamActivity. SetUp adds both, so a test can open either by id alone.
constexpr int kStandardMap = 1005;
constexpr int kActivityMap = 1004;
constexpr int kTutorialStep = 11;  // a step that shows no hint of its own

class RoomLinksTest : public lobbytest::LobbyTest {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        // The app's answers, not the fixture's stand-ins.
        ui::neighbours::Neighbour<ui::neighbours::MatchScreensCalls>::install(nullptr);
        ui::neighbours::Neighbour<ui::neighbours::TeamRoomCalls>::install(nullptr);
        for (const char* cls : {"DifficultyHUD", "MatchingView", "GroupInvite", "GameLobby", "CustomMapInfoHUD"})
            ui::neighbours::WindowMakers::remove(cls);
        for (const char* cls : kRoomClasses) ui::neighbours::RoomMakers::remove(cls);
        app::installLinks();
        addMap(kStandardMap, 5, 2);
        addMap(kActivityMap, 4, 2);
    }
    // The harness goes first, while the links are still installed. After it the process-wide state
    // the tests touch is put back, since a guide step, voice flag or room left behind would carry
    // over into the next test.
    void TearDown() override {
        h.reset();
        app::uninstallLinks();
        CUserGuideMgr::Instance()->mainStep = CUserGuideMgr::kFinished;
        // A test may end with no voice manager made, hence the null check. The open flags are set
        // through a static call, so they are cleared either way.
        if (CVoiceMgr::s_pInstance != nullptr) CVoiceMgr::s_pInstance->Deinit();
        CVoiceMgr::SetOpenInfo(false, false, false, false);
        RoomMgr::Instance()->clear();
        LobbyTest::TearDown();
    }

    // The lobby with the tutorial running at `step` and its overlay made.
    MainScene* enterTutorial(int step) {
        // The step is set before the lobby is entered, so everything made on entry already sees a
        // running tutorial. Returns null when no lobby came up, which the caller has to check.
        CUserGuideMgr::Instance()->mainStep = step;
        MainScene* s = enter(false);
        if (s != nullptr) s->showUserGuide();
        return s;
    }
    // Null when there is no lobby or when the overlay is gone from it, so a test can also use it
    // to prove that the overlay closed.
    UserGuide* overlay() {
        MainScene* s = lobby();
        return s != nullptr ? dynamic_cast<UserGuide*>(s->getChildByName("UserGuide")) : nullptr;
    }
    // Every room window under the lobby, at any depth (a room's layout root has its name too).
    std::vector<engine::Node*> roomWindows() {
        // Walks the tree with an explicit stack instead of recursion. A lobby must be running,
        // because the first node taken from the stack is used at once.
        std::vector<engine::Node*> out;
        std::vector<engine::Node*> todo{lobby()};
        while (!todo.empty()) {
            engine::Node* n = todo.back();
            todo.pop_back();
            for (engine::Node* c : n->getChildren()) {
                // Name and type are both needed: the name alone would also count a room's layout
                // root, which is not a CreateTeamBase.
                if (c->getName() == CreateTeamBase::kWindowName && dynamic_cast<CreateTeamBase*>(c) != nullptr)
                    out.push_back(c);
                // The walk goes on below a room it has found, so a room opened inside another room
                // counts as a second one.
                todo.push_back(c);
            }
        }
        return out;
    }
    // Number of subscribers to the group member event. Each test compares it with an earlier
    // reading, so a closed room that is still subscribed shows up as a count that is too high.
    static size_t memberListHandlers() {
        return Singleton<LogicEventSystem>::ms_Singleton->GroupMemberInfo.GetCallbackCount();
    }
};

TEST_F(RoomLinksTest, TheTutorialOverlayTakesTheStandardRoomsStart) {
    ASSERT_TRUE(h->connect());
    MainScene* s = enterTutorial(kTutorialStep);
    ASSERT_NE(s, nullptr);
    UserGuide* guide = overlay();
    ASSERT_NE(guide, nullptr);

    // The overlay is already up here. The room hands over its start while it opens, so the action
    // is checked right after this call with no frame in between.
    fireGroupOpen(officialMap(kStandardMap));
    auto* room = dynamic_cast<CreateTeam*>(s->getChildByName(CreateTeamBase::kWindowName));
    ASSERT_NE(room, nullptr);
    ASSERT_TRUE(guide->gameBeginAction.handler);
    EXPECT_EQ(guide->gameBeginAction.node, room->getRootNode()->getChildByPath("Root/Wnd/Btn_Play"));
    // Guards the comparison above: had the path found no button and the overlay received no node,
    // null would equal null and that check would pass.
    EXPECT_NE(guide->gameBeginAction.node, nullptr);

    // The overlay's enter-battle step starts the match as the room's own button does: once.
    fillRoom({{"U1", 1}});
    // A press reaches the handler in two phases, Began and then Ended. Both are sent, so a handler
    // that acted on each phase would give two match requests instead of one.
    tresk::testsupport::asPressOf(guide, [&] { guide->onClickEnterBattleButton(nullptr, Touch::Began); });
    tresk::testsupport::asPressOf(guide, [&] { guide->onClickEnterBattleButton(nullptr, Touch::Ended); });
    // Waiting proves that one request went out; the two extra frames give a duplicate time to
    // appear before the exact count is taken.
    ASSERT_TRUE(h->waitForSent(idOf<pto::room::CGroupMatchUp>()));
    h->frames(2);
    EXPECT_EQ(h->sentFrames(idOf<pto::room::CGroupMatchUp>()).size(), 1u);

    // The room gone, the start it handed over does nothing.
    tresk::testsupport::closeAsPress(room);
    h->frames(1);
    // Runs the stored action directly. The count is a running total, so the expected 1 is the
    // earlier request, and a start that still worked would make it 2.
    UserGuide::RunFunction(guide->gameBeginAction);
    h->frames(2);
    EXPECT_EQ(h->sentFrames(idOf<pto::room::CGroupMatchUp>()).size(), 1u);
}

TEST_F(RoomLinksTest, NoHandOverOnceTheTutorialIsDoneOrWithoutAnOverlay) {
    ASSERT_TRUE(h->connect());
    MainScene* s = enterTutorial(kTutorialStep);
    UserGuide* guide = overlay();
    ASSERT_NE(guide, nullptr);
    // The tutorial is marked as finished while its overlay stays on screen, so the step alone is
    // what keeps the room from handing over its start.
    CUserGuideMgr::Instance()->mainStep = CUserGuideMgr::kFinished;
    fireGroupOpen(officialMap(kStandardMap));
    ASSERT_NE(s->getChildByName(CreateTeamBase::kWindowName), nullptr);
    EXPECT_FALSE(guide->gameBeginAction.handler);
    EXPECT_EQ(guide->gameBeginAction.node, nullptr);

    // Without the overlay the call answers false; the room opens all the same.
    CUserGuideMgr::Instance()->mainStep = kTutorialStep;
    tresk::testsupport::closeAsPress(s->getChildByName("UserGuide"));
    auto& rooms = ui::neighbours::Neighbour<ui::neighbours::TeamRoomCalls>::get();
    int ran = 0;
    // The tutorial step is running again and the overlay is closed, so the missing overlay is the
    // only reason for the false answer. The counter is read at the end of the test, after another
    // room has opened, to show that the refused function was not run later either.
    EXPECT_FALSE(rooms.setGameBeginFunc([&ran] { ++ran; }, s));
    fireGroupOpen(officialMap(kStandardMap));
    EXPECT_NE(dynamic_cast<CreateTeam*>(s->getChildByName(CreateTeamBase::kWindowName)), nullptr);
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_EQ(ran, 0);
}

// The wanted value is the AND of the three inputs. The first row has all three on and expects
// true, the next three switch off one input each, and the last has all of them off. Each row is
// checked on three requests: a refusal, a quick start and a join.
TEST_F(RoomLinksTest, RoomRequestsCarryTheOpenMicrophoneRule) {
    ASSERT_TRUE(h->connect());
    MainScene* s = enter(false);
    ASSERT_NE(s, nullptr);
    struct Case {
        bool voiceOpen, talkingOpen, setting, want;
    } cases[] = {{true, true, true, true},    {false, true, true, false}, {true, false, true, false},
                 {true, true, false, false},  {false, false, false, false}};
    RoomMgr& store = *RoomMgr::Instance();
    // Running totals over the cases, because the harness keeps every frame sent during the test.
    size_t answers = 0, quickIns = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.voiceOpen << c.talkingOpen << c.setting);
        // Only the first and third flags vary; the second and fourth stay false in every case, so
        // they have no part in the result.
        CVoiceMgr::SetOpenInfo(c.voiceOpen, false, c.talkingOpen, false);
        engine::UserDefault::getInstance().setBoolForKey(RoomMgr::kOpenMicKey, c.setting);

        // An invitation refused with a reason.
        pto::room::SGroupInvite invite;
        invite.set_inviterid("P2");
        invite.set_inviteeid("U1");
        invite.set_invitername("Pal");
        invite.set_groupid(9);
        invite.set_headicon(1);
        *invite.mutable_mapinfo() = officialMap(kStandardMap);
        // The event arguments hold a pointer to the message, so the invite has to stay alive while
        // the event is fired.
        GroupInviteEventArgs a;
        a.message = &invite;
        Singleton<LogicEventSystem>::ms_Singleton->GroupInvite.FireEvent(engine::doors::key(), a);
        auto* list = dynamic_cast<GroupInvite*>(s->getChildByName("GroupInvite"));
        ASSERT_NE(list, nullptr);
        auto* rows = list->getRootNode()->getChildByPathAs<engine::ui::ListView>("Root/Push/List");
        ASSERT_NE(rows, nullptr);
        // One row in every case also shows that the invitation refused in the case before has left
        // the list.
        ASSERT_EQ(rows->getItems().size(), 1u);
        engine::Node* refuse = rows->getItems()[0]->getChildByName("Btn_No");
        ASSERT_NE(refuse, nullptr);
        // Refusing with a reason takes two presses. The first passes the row's own button and so
        // picks the invitation; the second passes no sender and relies on that choice, so they
        // can't be swapped.
        tresk::testsupport::asPressOf(list,
                                      [&] { list->onClickOpenRefusePanelButton(refuse, Touch::Ended); });
        tresk::testsupport::asPressOf(list,
                                      [&] { list->onClickRefuseWithMessageButton(nullptr, Touch::Ended); });

        // The room list's quick start and a listed room joined.
        tresk::testsupport::asPressOf("GameLobby",
                                      [&] { store.quickStart(pto::room::RoomListType_1, false, kStandardMap, 1); });
        // The list is emptied and given a single room, number 70. The room info handled next
        // carries the same group id together with the map id.
        store.roomList().Clear();
        store.roomList().add_roomlist()->set_groupid(70);
        pto::room2::SRoomInfo info;
        info.mutable_roominfo()->set_groupid(70);
        info.mutable_roominfo()->set_mapid(kStandardMap);
        tresk::testsupport::asHandlingOf(info.GetTypeName(), [&] { store.processSRoomInfo(info); });
        // The enter-map window that asked for the room joins it.
        const pto::room::_RoomInfo* listed = store.listedRoom(70);
        ASSERT_NE(listed, nullptr);
        tresk::testsupport::asPressOf("EnterMap",
                                      [&] { store.sendJoin(listed->groupid(), listed->mapid(), nullptr); });

        // Each case sends two group answers, the refusal and then the join, and one quick start.
        // After the third case that makes 6 answers, with the refusal at index 4 and the join at
        // index 5.
        answers += 2;
        ++quickIns;
        ASSERT_TRUE(h->waitForSent(idOf<pto::room::CGroupAnswer>(), answers));
        ASSERT_TRUE(h->waitForSent(idOf<pto::room2::CQuickIn>(), quickIns));
        auto sentAnswers = h->sentOf<pto::room::CGroupAnswer>(idOf<pto::room::CGroupAnswer>());
        // The exact count matters, since the two indexes below count back from it and an extra
        // answer would shift them.
        ASSERT_EQ(sentAnswers.size(), answers);
        const auto& refusal = sentAnswers[answers - 2];
        const auto& join = sentAnswers[answers - 1];
        // The accept flag confirms that the two answers were picked in the right order: false for
        // the refusal, true for the join.
        EXPECT_FALSE(refusal.accept());
        EXPECT_EQ(refusal.openmic(), c.want);
        EXPECT_TRUE(join.accept());
        EXPECT_EQ(join.groupid(), 70u);
        EXPECT_EQ(join.openmic(), c.want);
        EXPECT_EQ(h->sentOf<pto::room2::CQuickIn>(idOf<pto::room2::CQuickIn>()).back().openmic(), c.want);
    }
}

TEST_F(RoomLinksTest, ASecondRoomReplacesTheOpenOne) {
    ASSERT_TRUE(h->connect());
    MainScene* s = enter(false);
    ASSERT_NE(s, nullptr);
    // Subscribers with no room open. Each case has to return to this number once its room is left.
    const size_t lobbyHandlers = memberListHandlers();
    // The second room is once of another class and once for the very same map, so replacing can't
    // depend on the two being different.
    struct Case {
        const char* what;
        int second;
    } cases[] = {{"standard then activity", kActivityMap}, {"the same map twice", kStandardMap}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One group-open a frame, as the connection hands them over.
        fireGroupOpen(officialMap(kStandardMap));
        h->frames(1);
        ASSERT_EQ(roomWindows().size(), 1u);
        const size_t oneRoom = memberListHandlers();
        // Shows that an open room does raise the count. Without this, the equality checks below
        // could pass even if rooms never subscribed.
        EXPECT_GT(oneRoom, lobbyHandlers);

        fireGroupOpen(officialMap(c.second));
        h->frames(1);
        std::vector<engine::Node*> open = roomWindows();
        ASSERT_EQ(open.size(), 1u);
        // A room opened inside the first one would have that room as its parent and not the lobby.
        EXPECT_EQ(open[0]->getParent(), s);
        auto* second = dynamic_cast<CreateTeamBase*>(open[0]);
        ASSERT_NE(second, nullptr);
        // Compares two booleans, so it checks both ways: the activity map must give the activity
        // class, and the standard map must not.
        EXPECT_EQ(dynamic_cast<CreateTeamActivity*>(second) != nullptr, c.second == kActivityMap);
        EXPECT_EQ(memberListHandlers(), oneRoom);  // the first room's are gone with it

        // The member list arrives after the replacement and has to land in the second room.
        fillRoom({{"U1", 1}, {"P2", 2}});
        EXPECT_EQ(second->getMemberCount(), 2);

        // A window opened over the room still goes into it.
        EXPECT_EQ(MainScene::GetTopWin(200), second);

        tresk::testsupport::asPressOf(second, [&] { second->onClickLeaveButton(nullptr, Touch::Ended); });
        h->frames(1);
        EXPECT_TRUE(roomWindows().empty());
        // Back to the count taken before any room, which also gives the next case the same
        // starting point.
        EXPECT_EQ(memberListHandlers(), lobbyHandlers);
        fillRoom({{"U1", 1}});  // reaches no room (ASan: none left behind)
        EXPECT_EQ(MainScene::GetTopWin(200), s);
    }
}

// Needs no connection: the group-open event is fired locally and the popup takes its text from the
// config table.
TEST_F(RoomLinksTest, TheStandardRoomsRulesButtonOpensTheRulesPopup) {
    auto* rules = new config::common::CommonRulerTips();
    // The row's id is built from the room's rules id in the ten-thousands plus a lower part. A
    // rules id of 7, for example, would give 70186.
    rules->Id = CreateTeam::kRulesId * 10000 + 186;
    rules->Title = "Countdown maps";
    zeph::xconf::TableConfigs::registerConf(config::common::CommonRulerTips::runtime_typeid(), rules);
    MainScene* s = enter(false);
    ASSERT_NE(s, nullptr);
    fireGroupOpen(officialMap(kStandardMap));
    auto* room = dynamic_cast<CreateTeam*>(s->getChildByName(CreateTeamBase::kWindowName));
    ASSERT_NE(room, nullptr);
    tresk::testsupport::asPressOf(room, [&] { room->onClickRuleButton(nullptr, Touch::Ended); });
    // The popup is looked up under the room, not under the lobby.
    auto* popup = dynamic_cast<CommonRulerTipsView*>(room->getChildByName(CreateTeam::kRulesName));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getRoot()->getChildByPathAs<engine::ui::Text>(CommonRulerTipsView::kTitlePath)->getString(),
              "Countdown maps");
}

}  // namespace roomlinks

namespace roomlinks {

// Depth-first search that returns the first currency bar found, or null for a null node or a tree
// without one. Each child is tested before its own children, so a bar is returned without looking
// inside it.
CoinBar* coinBarUnder(engine::Node* n) {
    if (n == nullptr) return nullptr;
    for (engine::Node* c : n->getChildren()) {
        if (auto* bar = dynamic_cast<CoinBar*>(c)) return bar;
        if (CoinBar* deeper = coinBarUnder(c)) return deeper;
    }
    return nullptr;
}

TEST_F(RoomLinksTest, TheActivityRoomShowsTheCurrencyBarWhoseRoutesAndSoundsReachTheLobby) {
    ASSERT_TRUE(h->connect());
    MainScene* s = enter(false);
    ASSERT_NE(s, nullptr);
    // The coins and both config rows are in place before the room opens, so the bar finds them
    // when it is built. The 500 here is the text expected in its first cell.
    ItemManager::s_pItemManager.m_items[ItemManager::kCoin] = std::make_unique<Item>(ItemManager::kCoin, 500);
    auto* rule = new config::common::SvrGameConfig();
    rule->Id = CoinBar::kMushroomShopSetting;
    // The setting holds an item id as text. It has to match the id of the item registered below,
    // or the lookup from one table to the other finds nothing.
    rule->Value = "700110";
    zeph::xconf::TableConfigs::registerConf(config::common::SvrGameConfig::runtime_typeid(), rule);
    auto* item = new config::item::BaseItemConfig();
    item->Id = 700110;
    item->Prices = {0, 0, 2, 10, 0};
    zeph::xconf::TableConfigs::registerConf(config::item::BaseItemConfig::runtime_typeid(), item);

    fireGroupOpen(officialMap(kActivityMap));
    h->frames(1);
    ASSERT_EQ(roomWindows().size(), 1u);
    CoinBar* bar = coinBarUnder(roomWindows()[0]);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getName(), "CoinBar");
    EXPECT_FALSE(bar->getCell(2)->isVisible());
    EXPECT_EQ(bar->getCellType(1), COINBAR_BOOTY);
    EXPECT_EQ(bar->getCellType(0), COINBAR_COIN);
    auto* coins = bar->getCell(0)->getChildByPathAs<engine::ui::Text>("Bar/Num");
    ASSERT_NE(coins, nullptr);
    EXPECT_EQ(coins->getString(), "500");

    // The coin "+" opens the mushroom dialog on the running lobby.
    tresk::testsupport::asPressOf(bar, [&] { bar->showBuyOneItem(COINBAR_COIN); });
    EXPECT_NE(dynamic_cast<BuyConform*>(s->getChildByName("BuyConform")), nullptr);

    // Gain sounds by event name go to the audio while effects are on, and not while off.
    FMODAudioEngine::setEventOpen(true);
    SceneManager::Instance()->setIsSoundEffectOn(true);
    // Drops the calls logged while the windows opened, so the counts below cover just the two
    // plays.
    engine::audio::StudioSystem::clearCallLog();
    data::StoreSlots::sceneManager().playSoundEffect(std::string("event:/UI/gaingold"));
    SceneManager::Instance()->setIsSoundEffectOn(false);
    data::StoreSlots::sceneManager().playSoundEffect(std::string("event:/UI/gaincrystle"));
    const auto log = engine::audio::StudioSystem::getCallLog();
    // The two plays use different event names, so one log can show both results: one lookup for
    // the first and none for the second.
    EXPECT_EQ(std::count(log.begin(), log.end(), "system.getEvent event:/UI/gaingold"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "system.getEvent event:/UI/gaincrystle"), 0);
    // The item manager is a static object that TearDown does not touch, so the coins are removed
    // here.
    ItemManager::s_pItemManager.m_items.clear();
}

TEST_F(RoomLinksTest, AGoldenHornLineReachesAnOpenRoomLobbysOwnBar) {
    MainScene* s = enter(false);
    ASSERT_NE(s, nullptr);
    auto* window = dynamic_cast<GameLobby*>(tresk::testsupport::asOpeningOf(
        "GameLobby", [] { return ui::neighbours::WindowMakers::open("GameLobby", nullptr); }));
    ASSERT_NE(window, nullptr);
    // Opening by class name only makes the window. The test attaches it to the lobby itself, under
    // the name by which the lobby's windows are looked up.
    s->addChild(window, 0, "GameLobby");
    ASSERT_NE(window->goldenHornBar(), nullptr);
    // The horn line reaches the lobby as its notice.
    tresk::testsupport::asNoticeTo(s->windowName(), [] { MainScene::AddGoldenHorn("big news"); });
    auto* txt = dynamic_cast<engine::ui::Text*>(window->goldenHornBar()->getChildByPath("Rect/Txt"));
    ASSERT_NE(txt, nullptr);
    EXPECT_EQ(txt->getString(), "big news");
    // The text is there as soon as the notice is handled, but visibility is checked only after a
    // step.
    h->step();
    EXPECT_TRUE(window->goldenHornBar()->isVisible());
}

// The room lobby's tables draw what their stores hold: a room request the server has not
// answered yet has emptied the room list. The logout's clear, read inside a frame while the
// window is still up, comes once its scene is being left: the window goes with it and draws
// nothing more. The player's filters stay.
TEST_F(RoomLinksTest, TheRoomLobbysTablesDrawWhatTheirStoresHold) {
    // A refresh and a logout both leave the room list empty; the unasked list leaves three other
    // rooms in it. Only the logout expects the table to keep its old cells.
    enum Change { kRefresh, kUnasked, kLogout };
    struct Case {
        const char* name;
        int tab;
        Change change;
    };
    const Case cases[] = {
        {"a refresh not answered yet", GameLobby::SUB_TAB_ROOM, kRefresh},
        {"a list the window did not ask for", GameLobby::SUB_TAB_ROOM, kUnasked},
        {"a logout inside a frame", GameLobby::SUB_TAB_ROOM, kLogout},
        {"a logout inside a frame over a room search", GameLobby::SUB_TAB_SEARCH_ROOM, kLogout},
        {"a logout inside a frame over the author feed", GameLobby::SUB_TAB_DYNAMIC, kLogout},
        {"a logout inside a frame over the collected maps", GameLobby::SUB_TAB_COLLECTION, kLogout},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A case that ended in a logout can leave the connection down, so the next one connects
        // again only if it has to.
        if (!h->connected()) {
            ASSERT_TRUE(h->connect());
        }
        MainScene* s = enter(false);
        ASSERT_NE(s, nullptr);
        // Their handlers, as the app's start-up registers them.
        RoomMgr::Instance()->Init();
        CreativePlayerInfoMgr::Instance().init();
        // Filters that match rooms: the window's room requests go to the server.
        auto& settings = engine::UserDefault::getInstance();
        // Saved before the window opens, so it starts with 3, 5 and 1. The room list delivered
        // further down carries the same three values.
        settings.setIntegerForKey(GameLobby::MAP_STYLE_DATA_KEY, 3);
        settings.setIntegerForKey(GameLobby::TEAM_COMBINE_DATA_KEY, 5);
        settings.setIntegerForKey(GameLobby::OFFICIAL_TYPE_DATA_KEY, 1);
        tresk::testsupport::asPressOf(s, [&] { s->openGameLobby(); });
        // The reference keeps the window, and the table inside it, readable after a logout has
        // taken them off the scene.
        engine::RefPtr<GameLobby> window(dynamic_cast<GameLobby*>(s->getChildByName("GameLobby")));
        ASSERT_NE(window.get(), nullptr);
        tresk::testsupport::asPressOf(window.get(), [&] { window->setSubTab(c.tab); });
        engine::ui::TableView* table = nullptr;
        if (c.tab == GameLobby::SUB_TAB_COLLECTION) {
            // The workshop's own store, which the logout deinitialises, in place of the stand-in.
            korvo_util::Neighbour<data::WorkshopNeighbour>::install(nullptr);
            workshop::installWorkshopNeighbourAnswer();
            auto index = std::make_unique<WorkshopMgr::Index>();
            for (uint64_t id : {11u, 12u, 13u}) index->add_collectlist()->set_mapid(id);
            // The index is stored before the event fires, because the event only tells the window
            // to read the store again.
            WorkshopMgr::Instance().m_pWorkshopMapInfo = std::move(index);
            Singleton<LogicEventSystem>::ms_Singleton->WorkshopDataUpdate.FireEvent(engine::doors::key(), UpdateCreativeWorkshopDataEventArgs(), true);
            table = window->getCollectionTableView();
        } else if (c.tab == GameLobby::SUB_TAB_DYNAMIC) {
            pto::mapeditor::SSendSubscribePublishInfo feed;
            feed.set_pageindex(1);
            feed.set_totalpagenum(1);
            for (int i = 0; i < 3; ++i) feed.add_publishlist()->set_publishtime(100u + static_cast<uint32_t>(i));
            ASSERT_TRUE(h->deliver(idOf<pto::mapeditor::SSendSubscribePublishInfo>(), feed));
            table = window->getDynamicTableView();
        } else {
            pto::room::SRoomList list;
            if (c.tab == GameLobby::SUB_TAB_SEARCH_ROOM) {
                // The player's search, which the list answers.
                auto* field =
                    window->getRootNode()->getChildByPathAs<engine::ui::TextField>("Root/Page/Search/Lookup/TextField");
                ASSERT_NE(field, nullptr);
                // The search text must equal the one the delivered list carries, since that is how
                // the list counts as the answer to this search.
                field->setString("dragons");
                tresk::testsupport::asPressOf(window.get(),
                                              [&] { window->onClickSearchButton(nullptr, Touch::Ended); });
                list.set_searchmsg("dragons");
            } else {
                // The rooms the window asked for when it opened.
                list.set_type(pto::room::RoomListType_1);
            }
            list.set_page(1);
            list.set_allroomnum(8);
            list.set_mapstyle(3);
            list.set_teamcombine(5);
            list.set_official(1);
            for (int i = 0; i < 8; ++i) list.add_roomlist()->set_title("Room " + std::to_string(i));
            ASSERT_TRUE(h->deliver(idOf<pto::room::SRoomList>(), list));
            table = c.tab == GameLobby::SUB_TAB_SEARCH_ROOM ? window->getSearchRoomTableView()
                                                            : window->page(GameLobby::PAGE_ROOM).tableView;
        }
        h->handleAll();
        ASSERT_NE(table, nullptr);
        // Cells are not always one per entry: the eight rooms and three feed entries get one each,
        // while the three collected maps are drawn in two.
        const size_t rows = c.tab == GameLobby::SUB_TAB_DYNAMIC ? 3u : c.tab == GameLobby::SUB_TAB_COLLECTION ? 2u : 8u;
        // The table must be full before the change; otherwise an empty table afterwards would
        // prove nothing.
        ASSERT_EQ(table->getUsedCellCount(), rows);
        const int style = window->getMapStyleFilter();

        // Rooms expected in the store after the change. It stays 0 for a refresh and a logout, and
        // the unasked list sets it to 3.
        size_t left = 0;
        if (c.change == kLogout) {
            logoutInAFrame();
            // The logout's workshop step, which the fixture's workshop stand-in does not run.
            if (c.tab == GameLobby::SUB_TAB_DYNAMIC) CreativePlayerInfoMgr::Instance().clearData();
        } else if (c.change == kRefresh) {
            // No reply is delivered to this request, so the store stays as the request left it,
            // which is empty.
            tresk::testsupport::asPressOf(window.get(),
                                          [&] { window->onClickRefresh(nullptr, Touch::Ended); });
        } else {
            // Another client's search, say: the window takes nothing of it but draws the store.
            pto::room::SRoomList other;
            // These filters, 9, 9 and 2, differ from the window's 3, 5 and 1. If the window took
            // them over from the list, the filter checks below would fail.
            other.set_searchmsg("other");
            other.set_mapstyle(9);
            other.set_teamcombine(9);
            other.set_official(2);
            for (int i = 0; i < 3; ++i) other.add_roomlist()->set_title("Other " + std::to_string(i));
            ASSERT_TRUE(h->deliver(idOf<pto::room::SRoomList>(), other));
            h->handleAll();
            left = 3;
        }
        EXPECT_EQ(RoomMgr::Instance()->roomList().roomlist_size(), static_cast<int>(left));
        if (c.change == kLogout) {
            // The store is already empty, yet the table still has its earlier cell count: a window
            // whose scene is being left must not draw again.
            EXPECT_TRUE(window->isInCutScene());
            EXPECT_EQ(table->getUsedCellCount(), rows);
        } else {
            EXPECT_EQ(table->getUsedCellCount(), left);
            EXPECT_EQ(tresk::testkit::staleTables(window.get()), "");
        }
        EXPECT_EQ(window->getMapStyleFilter(), style);
        if (c.tab == GameLobby::SUB_TAB_ROOM || c.tab == GameLobby::SUB_TAB_SEARCH_ROOM) {
            EXPECT_EQ(window->getMapStyleFilter(), 3);
            EXPECT_EQ(window->getTeamCombineFilter(), 5);
            EXPECT_EQ(window->getOfficialTypeFilter(), 1);
        }
        // After a logout, one step lets the scene change go on and takes the window with it. In
        // the other cases the lobby stays, so the window is closed as a player would close it.
        if (c.change == kLogout) {
            h->step();
        } else {
            tresk::testsupport::closeAsPress(window.get());
        }
    }
    // The saved filters outlive the lobby and are not cleared by TearDown, so they are deleted
    // here to keep later tests from starting with them.
    for (const char* key : {GameLobby::MAP_STYLE_DATA_KEY, GameLobby::TEAM_COMBINE_DATA_KEY, GameLobby::OFFICIAL_TYPE_DATA_KEY})
        engine::UserDefault::getInstance().deleteValueForKey(key);
}

}  // namespace roomlinks
