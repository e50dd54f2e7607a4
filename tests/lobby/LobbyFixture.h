#pragma once

// The lobby on the screen-test bench: a fresh scene manager whose lobby maker makes the real
// MainScene, recording scenes for the others, recording neighbours (room windows, the match
// screens, the workshop, the team panel, the season window) and the tips read from the log.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/DoorKeyRing.h"
#include "mapinfo/SMapInfo.h"
#include "config/TableConfigs.h"
#include "config/common/CommonRecords.h"
#include "config/fight/GameModeRecords.h"
#include "data/LobbyNeighbours.h"
#include "data/Neighbours.h"
#include "data/StoreSlots.h"
#include "data/role/RoleInfoManager.h"
#include "data/team/CTeamMgr.h"
#include "engine/media/LayoutKinds.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "events/LogicEventSystem.h"
#include "net/ini/ReadIniConfig.h"
#include "session/LogicNet.h"
#include "session/NetworkStatusManager.h"
#include "platform/audio/FMODAudioEngine.h"
#include "room/room.pb.h"
#include "testkit/AppWays.h"
#include "tests/support/ScreenTestHarness.h"
#include "engine/base/Acts.h"
#include "ui/common/MessageTip.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/lobby/MainScene.h"
#include "ui/neighbours/SeasonSlots.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/TeamRoomCalls.h"
#include "ui/scene/CommonScene.h"
#include "ui/scene/SceneEntry.h"
#include "ui/scene/SceneManager.h"
#include "util/Neighbour.h"
#include "tests/support/OpenedWindows.h"
#include "tests/support/InsideAFrame.h"
#include "tests/support/StandInOpenings.h"

namespace lobbytest {

using tresk::testsupport::ScreenTestHarness;

template <class T>
int idOf() {
    return zeph::net::ProtocolMap::idOf<T>();
}

// A recording scene for every type but the lobby.
class OtherScene : public CommonScene, public GameSceneEntry {
public:
    explicit OtherScene(int type) : type(type) {}
    const char* getKind() const override { return "OtherScene"; }
    void setNetpas(bool use, const std::string& info, int port) override {
        netpas = use;
        address = info;
        this->port = port;
    }
    int type;
    bool netpas = false;
    std::string address;
    int port = 0;
};

struct RecordingScreens : ui::neighbours::MatchScreensCalls {
    std::vector<std::string> calls;
    bool failInit = false;
    void closeMatchingView(engine::Node* view, const LogicEventArgs& end) override {
        calls.push_back("closeMatchingView");
        MatchScreensCalls::closeMatchingView(view, end);
    }
};

struct RecordingPanel : ui::neighbours::TeamPanel {
    std::vector<std::string>* calls = nullptr;
    void initLayer(engine::Node*) override { calls->push_back("panel initLayer"); }
    void groupOpenCallback() override { calls->push_back("panel groupOpenCallback"); }
    void resetInitView() override { calls->push_back("panel resetInitView"); }
    void resetTeamExistTime() override { calls->push_back("panel resetTeamExistTime"); }
};

struct RecordingTeamRooms : ui::neighbours::TeamRoomCalls {
    std::vector<std::string> calls;
    ui::neighbours::TeamPanel* createTeamPanel() override {
        auto* p = new RecordingPanel();
        p->calls = &calls;
        return p;
    }
};

struct FakeWorkshop : data::WorkshopNeighbour {
    std::vector<std::string> calls;
    bool known = false;
    int levels = 0;
    bool InitCurMapInfoByMapId(uint64_t id, int v) override {
        calls.push_back("byId " + std::to_string(id) + " " + std::to_string(v));
        return known;
    }
    bool InitCurMapInfoForTest(uint64_t id, int v) override {
        calls.push_back("forTest " + std::to_string(id) + " " + std::to_string(v));
        return known;
    }
    using data::WorkshopNeighbour::InitGameData;
    bool holdsMap(const data::WorkshopMapPick& m) override {
        calls.push_back(std::string(m.test ? "holds test " : "holds ") + std::to_string(m.mapId) + " " + std::to_string(m.version));
        return known;
    }
    bool InitGameData() override { return known; }
    bool SendGetMapInfoCmd(uint64_t id, int room) override {
        calls.push_back("getMapInfo " + std::to_string(id) + " " + std::to_string(room));
        return true;
    }
    int levelCount() override { return levels; }
    void InitPVEData(int index) override { calls.push_back("pveData " + std::to_string(index)); }
};

struct FakeEnhance : data::EnhanceStoreNeighbour {
    bool open = true;
    bool workShopCanOpen() override { return open; }
};

// Counts the season windows the lobby opens on the role store's notice (the fixture fills the
// season slot with it).
struct FakeViews {
    int seasonWindows = 0;
};

// A UI text row (text number `id`).
inline void addText(int id, const std::string& t) {
    auto* r = new config::common::TipsModule();
    r->Id = id * 10000 + 180;
    r->Text = t;
    zeph::xconf::TableConfigs::registerConf(config::common::TipsModule::runtime_typeid(), r);
}

// A map row of the game-open table.
inline void addMap(int id, int mapType, int roomType) {
    auto* r = new config::fight::GameOpenConfig();
    r->Id = id;
    r->MapType = mapType;
    r->RoomType = roomType;
    zeph::xconf::TableConfigs::registerConf(config::fight::GameOpenConfig::runtime_typeid(), r);
}

class LobbyTest : public ::testing::Test {
protected:
    static constexpr const char* kRoomClasses[] = {"CreateTeam",          "CreateTeamActivity", "CreateTeamRedPacket",
                                                   "CreateTeamThreeHero", "CreateTeam_PUBG",    "MatchBattle1v1View",
                                                   "CreateCustomTeam",    "CreateCustomTeam2"};

    void SetUp() override {
        engine::registerMediaLayoutKinds();  // the layouts' sprites, as the application registers them
        // The connection check's clock starts afresh: carried over from the tests before, it
        // could retry the (unset) server address in the middle of a test's own connect.
        NetworkStatusManager::s_fCheckAccumulator = 0;
        ReadIniConfig::ResetDefaults();
        // The team store hears its messages from the start, as the app's stores do: a bench
        // before may have taken its handlers off with the stores' deInit.
        CTeamMgr::Instance()->Init();
        SceneManager::destroyInstance();
        SceneManager::setMaker(Scene_Main, [] { return MainScene::create(); });
        for (int type : {Scene_Start, Scene_Game, Scene_City}) {
            SceneManager::setMaker(type, [this, type]() -> engine::Scene* {
                auto* s = new OtherScene(type);
                s->init();
                s->autorelease();
                made.push_back(type);
                return s;
            });
        }
        ui::neighbours::Neighbour<ui::neighbours::MatchScreensCalls>::swap(&screens);
        ui::neighbours::Neighbour<ui::neighbours::TeamRoomCalls>::swap(&rooms);
        korvo_util::Neighbour<data::WorkshopNeighbour>::swap(&workshop);
        korvo_util::Neighbour<data::EnhanceStoreNeighbour>::swap(&enhance);
        ui::neighbours::SeasonSlots::get().makeSeasonResult = [this](const engine::Node*) -> engine::Node* {
            ++views.seasonWindows;
            return tresk::testsupport::standInWindow("SeasonResult");
        };
        for (const char* cls : {"DifficultyHUD", "MatchingView", "GroupInvite", "GameLobby", "CustomMapInfoHUD"}) {
            std::string name = cls;
            ui::neighbours::WindowMakers::install(cls, [this, name]() -> engine::Node* {
                windows.push_back(name);
                auto* l = engine::Layer::create();
                l->setName(name);
                return l;
            });
        }
        // The wait window opens whole on its form and expected wait: its stand-in notes them.
        current_ = this;
        tresk::testsupport::installStandInOpening<"MatchingView">([](bool withReturn, int seconds) -> engine::Node* {
            current_->screens.calls.push_back("open MatchingView " + std::to_string(withReturn) + " " +
                                              std::to_string(seconds));
            if (current_->screens.failInit) return nullptr;
            current_->windows.push_back("MatchingView");
            return engine::Layer::create();
        });
        for (const char* cls : kRoomClasses) {
            std::string name = cls;
            ui::neighbours::RoomMakers::install(
                cls, {[this, name](const pto::room::SGroupOpen&, const std::string& layout) -> engine::Node* {
                          windows.push_back(name + " " + layout);
                          return tresk::testsupport::standInWindow(name);
                      },
                      name == "CreateTeam" || name == "CreateTeamActivity"});
        }
        auto& self = RoleInfoManager::s_Instance.m_selfInfo;
        self.userId = "U1";
        self.nickName = "Me";
        self.level = 10;
        SceneManager::Instance()->m_strReconnUserId = "U1";
        SceneManager::Instance()->m_strReconnToken = "TOKEN";
    }

    void TearDown() override {
        // The test's end is the running scene's leave: the connection closes in it.
        tresk::testsupport::asSceneLeave([this] { h.reset(); });
        CTeamMgr::Instance()->m_memberInfo.reset();  // the member list fillRoom left
        for (const char* cls : {"DifficultyHUD", "MatchingView", "GroupInvite", "GameLobby", "CustomMapInfoHUD"})
            ui::neighbours::WindowMakers::remove(cls);
        for (const char* cls : kRoomClasses) ui::neighbours::RoomMakers::remove(cls);
        ui::neighbours::Neighbour<ui::neighbours::MatchScreensCalls>::install(nullptr);
        ui::neighbours::Neighbour<ui::neighbours::TeamRoomCalls>::install(nullptr);
        korvo_util::Neighbour<data::WorkshopNeighbour>::install(nullptr);
        korvo_util::Neighbour<data::EnhanceStoreNeighbour>::install(nullptr);
        ui::neighbours::SeasonSlots::get().makeSeasonResult = nullptr;
        MessageTip::deinit();
        PopBoxesManager::destroy();
        SceneManager::destroyInstance();
        for (int type : {Scene_Main, Scene_Start, Scene_Game, Scene_City}) SceneManager::setMaker(type, nullptr);
        RoleInfoManager::s_Instance.m_selfInfo.clear();
        RoleInfoManager::s_Instance.m_pendingSeasonResult.reset();
        RoleInfoManager::s_Instance.m_shownSeasonResult.reset();
        // The current map names a row of the tables released below.
        RoleInfoManager::s_Instance.m_mapInfo.Clear();
        BattleServerOverride::get() = {};
        ReadIniConfig::ResetDefaults();
        zeph::xconf::TableConfigs::releaseAllForTesting();
        FMODAudioEngine::shutdown();
    }

    // Enters the lobby through the scene manager, as the login's result heard by the start scene
    // does (a scene no switch has cut yet), and runs its first frame.
    MainScene* enter(bool roleCheck = false) {
        {
            const engine::acts::Scope login = engine::acts::Scope::launch(engine::doors::key(), "StartScene");
            SceneManager::Instance()->enterMainScene(roleCheck);
        }
        h->step();
        return lobby();
    }
    MainScene* lobby() { return dynamic_cast<MainScene*>(SceneManager::Instance()->getMainScene()); }
    // A lobby's button the test calls by hand (its touch handler, or what the handler calls), in
    // the press of the running scene.
    template <class F>
    decltype(auto) pressLobby(F&& f) {
        return tresk::testsupport::asPressOf(h->runningScene(), std::forward<F>(f));
    }
    // What the lobby does on a store's event it hears (a guide step, a task sync, a notice), called
    // by hand: in the running scene's notice.
    template <class F>
    decltype(auto) noticeToLobby(F&& f) {
        return tresk::testsupport::asNoticeTo(engine::Node::nameWindowOf(h->runningScene()), std::forward<F>(f));
    }
    // What the answer to one of the lobby's asks does, called by hand: in that ask's reaction.
    template <class F>
    decltype(auto) reactionOfLobby(F&& f) {
        return tresk::testsupport::asReactionOf(engine::Node::nameWindowOf(h->runningScene()), std::forward<F>(f));
    }
    // The test's own word on the connection (a marker: sent last, it arrives last), held for a
    // block as a press of no scene sends one: `const auto marker = markerPress();`.
    static engine::acts::Scope markerPress() {
        return engine::acts::Scope::launch(engine::doors::key(), "the sent-order marker");
    }
    // Leaves for the city as the lobby's city button does: in the press of the running scene.
    void toCity() {
        tresk::testsupport::asPressOf(h->runningScene(), [] { SceneManager::Instance()->enterCityScene(false); });
    }
    // The lobby entered, its small matching a second short of its cancel, the clock drawn.
    MainScene* enterMatchingASecondShortOfItsCancel() {
        MainScene* s = enter(false);
        IntArgs start;
        start.value = 479;
        Singleton<LogicEventSystem>::ms_Singleton->MatchingCancel.FireEvent(start);
        h->step(0.5f);
        EXPECT_EQ(s->m_pSmallMatchingTime->getString(), "07:59");
        return s;
    }
    // The platform's logout notice read inside the lobby's chain, as the app reads it: the stores
    // clear and the start scene is on its way, while the lobby and its windows stay up, cut, for
    // the rest of the frame (hold them: lobby() no longer names it).
    void logoutInAFrame() {
        tresk::testsupport::runInsideAFrame([] { SceneManager::logoutCallBack(false); }, [this] { h->step(); });
    }

    // The tips shown, in order, by text id (free texts as -1).
    std::vector<int> tips() {
        std::vector<int> out;
        for (const auto& l : h->logs.lines) {
            const std::string key = "MainScene tip ";
            auto p = l.find(key);
            if (p != std::string::npos) out.push_back(std::atoi(l.c_str() + p + key.size()));
        }
        return out;
    }
    std::vector<std::string> tipTexts() {
        std::vector<std::string> out;
        for (const auto& l : h->logs.lines) {
            const std::string key = "MainScene tip: ";
            auto p = l.find(key);
            if (p != std::string::npos) {
                std::string t = l.substr(p + key.size());
                while (!t.empty() && t.back() == '\n') t.pop_back();
                out.push_back(t);
            }
        }
        return out;
    }
    bool linkingShown() {
        auto* box = PopBoxesManager::Instance()->m_pLinkingBox;
        return box != nullptr && box->isVisible();
    }
    engine::Node* at(const std::string& path) {
        MainScene* s = lobby();
        return s != nullptr && s->m_pRootNode != nullptr ? s->m_pRootNode->getChildByPath(path) : nullptr;
    }
    // Delivers a message as the connection's dispatch does (no socket): the handler on the
    // table, then the hearers beside it (the lobby's state answers).
    template <class M>
    void receive(const M& message) {
        auto view = pto::StockMessage<M>::borrow(message);
        LogicNet::Instance()->dispatch(engine::doors::key(), {idOf<M>(), &view}, nullptr);
    }
    static void touch(engine::Node* n, engine::ui::TouchEventType type) {
        auto* w = dynamic_cast<engine::ui::Widget*>(n);
        ASSERT_NE(w, nullptr);
        auto& events = engine::Director::getInstance().getEventDispatcher();
        const engine::Size& s = w->getContentSize();
        engine::Vec2 p = w->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
        if (type == engine::ui::TouchEventType::Began) events.touchBegan(7, p);
        if (type == engine::ui::TouchEventType::Ended) events.touchEnded(7, p);
        if (type == engine::ui::TouchEventType::Canceled) events.touchCancelled(7, p);
    }
    static void press(engine::Node* n) {
        touch(n, engine::ui::TouchEventType::Began);
        touch(n, engine::ui::TouchEventType::Ended);
    }
    void fireErrorCode(int code, std::optional<int64_t> value = std::nullopt) {
        pto::room::SErrorCode m;
        m.set_errorcode(static_cast<pto::room::EERRORCODE>(code));
        if (value) m.set_value(*value);
        PointEventArgs a;
        a.pointer = &m;
        Singleton<LogicEventSystem>::ms_Singleton->TeamErrorCode.FireEvent(engine::doors::key(), a);
    }
    // The server's invitation of `to` by `from` to an official map (none for 0).
    static void fireGroupInvite(const std::string& to, uint64_t map = 1201, const std::string& from = "U9") {
        pto::room::SGroupInvite m;
        m.set_inviterid(from);
        m.set_inviteeid(to);
        if (map != 0) m.mutable_mapinfo()->mutable_systemmapinfo()->set_mapid(map);
        GroupInviteEventArgs a;
        a.message = &m;
        Singleton<LogicEventSystem>::ms_Singleton->GroupInvite.FireEvent(engine::doors::key(), a);
    }
    void fireGroupOpen(const pto::room::MapInfo& map) {
        pto::room::SGroupOpen open;
        open.set_groupid(5);
        *open.mutable_mapinfo() = map;
        GroupOpenEventArgs a;
        a.message = &open;
        Singleton<LogicEventSystem>::ms_Singleton->GroupOpen.FireEvent(engine::doors::key(), a);
    }
    // The group's member list as the team store takes it: (user id, position) rows, the first
    // position captain.
    static void fillRoom(std::initializer_list<std::pair<const char*, int>> rows, uint32_t groupId = 5) {
        pto::room::SGroupMemberInfo members;
        members.set_groupid(groupId);
        for (auto [id, pos] : rows) {
            auto* m = members.add_members();
            m->set_userid(id);
            m->set_position(static_cast<uint32_t>(pos));
            m->set_iscaptain(pos == 1);
        }
        CTeamMgr::Instance()->processSGroupMemberInfo(members);
    }
    static pto::room::MapInfo officialMap(uint64_t id) {
        pto::room::MapInfo m;
        m.mutable_systemmapinfo()->set_mapid(id);
        return m;
    }

    std::unique_ptr<ScreenTestHarness> h = std::make_unique<ScreenTestHarness>();
    RecordingScreens screens;
    static inline LobbyTest* current_ = nullptr;
    RecordingTeamRooms rooms;
    FakeWorkshop workshop;
    FakeEnhance enhance;
    FakeViews views;
    std::vector<int> made;
    std::vector<std::string> windows;
};

}  // namespace lobbytest
