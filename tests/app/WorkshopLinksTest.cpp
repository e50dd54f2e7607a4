// The workshop manager behind the app's own links: the server's switch from a logic server on
// 127.0.0.1, the scene manager's frame step and logout, and two players' logins through the
// lobby's call, each with its own folder and index.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/AppLinks.h"
#include "app/scenes/PlaceholderScenes.h"
#include "battle/match/PlayEditorMgr.h"
#include "battle/scene/GameScene.h"
#include "data/Neighbours.h"
#include "data/role/RoleInfoManager.h"
#include "engine/Director.h"
#include "engine/host/HostBridge.h"
#include "events/LogicEventSystem.h"
#include "mapeditor/mapeditor.pb.h"
#include "net/ProtocolMap.h"
#include "session/LogicNet.h"
#include "session/NetworkStatusManager.h"
#include "tests/support/LoopbackTcpServer.h"
#include "tests/support/ScreenTestHarness.h"
#include "ui/neighbours/CustomRoomCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/RoomLobbyCalls.h"
#include "ui/scene/SceneManager.h"
#include "user/user.pb.h"
#include "util/Neighbour.h"
#include "workshop/model/WorkshopMgr.h"

namespace {

namespace fs = std::filesystem;
using tresk::testsupport::LoopbackTcpServer;
using tresk::testsupport::ScreenTestHarness;

class WorkshopLinks : public ::testing::Test {
protected:
    WorkshopLinks() {
        fs::remove_all(external);
        fs::create_directories(external);
        engine::HostBridge::getInstance().setAnswer("GetExternalFilesDir", "()Ljava/lang/String;",
                                                    engine::HostValue(external.string()));
        app::installLinks();
    }
    ~WorkshopLinks() override {
        WorkshopMgr::Instance().Deinit();
        WorkshopMgr::s_bIsOpenCreativeWorkshop = false;
        engine::Director::getInstance().reset();
        app::uninstallLinks();
        SceneManager::destroyInstance();
        engine::HostBridge::getInstance().reset();
        RoleInfoManager::s_Instance.m_selfInfo.userId.clear();
        fs::remove_all(external);
    }
    static data::WorkshopNeighbour& workshop() { return korvo_util::Neighbour<data::WorkshopNeighbour>::get(); }
    static WorkshopMgr& mgr() { return WorkshopMgr::Instance(); }
    // The lobby's call at the server's init message, as the given player.
    static void lobbyInit(const std::string& user) {
        RoleInfoManager::s_Instance.m_selfInfo.userId = user;
        workshop().Init();
    }
    static void ownMap(uint64_t id) {
        auto* e = mgr().m_pWorkshopMapInfo->add_uploadlist();
        WorkshopMgr::InitMapInfo(e, 0);
        e->set_mapid(id);
    }
    fs::path indexOf(const std::string& user) const {
        return external / "Cache" / WorkshopMgr::FILE_DIR_NAME / user / WorkshopMgr::SAVE_FILE_NAME;
    }

    ScreenTestHarness h;
    fs::path external = fs::temp_directory_path() / ("tresk-workshop-links-" + std::to_string(::getpid()));
};

TEST_F(WorkshopLinks, TheServersSwitchOpensTheWorkshop) {
    NetworkStatusManager::getSingleton()->init();
    ASSERT_TRUE(h.connect());
    const int id = zeph::net::ProtocolMap::idOf<pto::user::SGMSwitch>();
    for (const bool open : {true, false}) {
        SCOPED_TRACE(open);
        pto::user::SGMSwitch sw;
        sw.set_gmswitch(false);
        sw.set_opencustommap(open);
        ASSERT_TRUE(h.deliver(id, sw));
        for (int i = 0; i < 4 && LogicNet::Instance()->queuedMessages() > 0; ++i) LogicNet::Instance()->UpdateNet();
        EXPECT_EQ(WorkshopMgr::s_bIsOpenCreativeWorkshop, open);
        EXPECT_EQ(workshop().isOpenCreativeWorkshop(), open);
        EXPECT_EQ(ui::neighbours::Neighbour<ui::neighbours::RoomLobbyCalls>::get().workshopOpen(), open);
    }
    NetworkStatusManager::getSingleton()->deinit();
    engine::Director::getInstance().setDisplayStats(false);
}

TEST_F(WorkshopLinks, TheSceneManagersFrameStepRunsTheWorkshopsTimeOut) {
    lobbyInit("u1");
    int progress = 0;
    struct Listener : ILogicEventHandler {} listener;
    Singleton<LogicEventSystem>::ms_Singleton->UploadProgress->RegisterCallback(&listener, [&](const LogicEventArgs& a) {
        progress = static_cast<const IntArgs&>(a).value;
        return true;
    });
    mgr().m_bWaitCustomMapInfo = 1;
    mgr().m_fWaitCustomMapInfoTime = 0.f;
    SceneManager::Instance()->update(2.0f);
    EXPECT_FLOAT_EQ(mgr().m_fWaitCustomMapInfoTime, 2.0f);
    EXPECT_TRUE(mgr().m_bWaitCustomMapInfo);
    SceneManager::Instance()->update(1.5f);
    EXPECT_FALSE(mgr().m_bWaitCustomMapInfo);
    EXPECT_EQ(progress, -1);
}

TEST_F(WorkshopLinks, TwoPlayersLoginsKeepTheirFoldersAndIndexesApart) {
    app::registerSceneMakers();
    SceneManager::Instance()->init();
    h.step(0.f);

    lobbyInit("player-a");
    ownMap(71);
    mgr().AddSrvMap(71);
    EXPECT_EQ(workshop().GetSrvMapIndexById(71), 0);
    // The logout saves the index and drops it from memory.
    SceneManager::logoutCallBack(false);
    h.step(0.f);
    EXPECT_TRUE(fs::exists(indexOf("player-a")));
    EXPECT_EQ(mgr().m_pWorkshopMapInfo, nullptr);
    EXPECT_EQ(workshop().srvMapCount(), 0);

    lobbyInit("player-b");
    EXPECT_EQ(mgr().GetMapInfoByMapId(71, -1), nullptr);
    EXPECT_EQ(workshop().GetSrvMapIndexById(71), -1);
    ownMap(72);
    auto* collected = mgr().m_pWorkshopMapInfo->add_collectlist();
    WorkshopMgr::InitMapInfo(collected, 1);
    collected->set_mapid(73);
    EXPECT_EQ(workshop().collectMapCount(), 1);
    pto::mapeditor::WorkshopMapInfo_MapInfo out;
    ASSERT_TRUE(workshop().GetDetailCollectMapInfo(0, out));
    EXPECT_EQ(out.mapid(), 73u);
    EXPECT_FALSE(workshop().GetDetailCollectMapInfo(1, out));
    // The shutdown saves too.
    SceneManager::Instance()->deInit();
    EXPECT_TRUE(fs::exists(indexOf("player-b")));

    lobbyInit("player-a");
    EXPECT_NE(mgr().GetMapInfoByMapId(71, -1), nullptr);
    EXPECT_EQ(mgr().GetMapInfoByMapId(72, -1), nullptr);
    EXPECT_EQ(workshop().collectMapCount(), 0);
}

TEST_F(WorkshopLinks, TheBattleSceneAndTheCustomRoomReachTheCurrentMapAndTheEditors) {
    lobbyInit("u2");
    auto& scene = SceneWorkshops::get();
    auto& room = ui::neighbours::Neighbour<ui::neighbours::CustomRoomCalls>::get();
    EXPECT_FALSE(scene.touchLastPlayTime(1234));  // no current map
    ownMap(81);
    mgr().m_pCurMapInfo = mgr().GetUploadMapInfoByMapId(81);
    EXPECT_TRUE(scene.touchLastPlayTime(1234));
    EXPECT_EQ(mgr().m_pCurMapInfo->lastplaytime(), 1234u);
    EXPECT_EQ(workshop().currentMapId(), 81u);

    EXPECT_EQ(scene.playEditor(), nullptr);
    EXPECT_FALSE(room.hasPlayEditor());
    mgr().m_pPlayEditorMgr = std::make_unique<PlayEditorMgr>();
    EXPECT_EQ(scene.playEditor(), mgr().m_pPlayEditorMgr.get());
    EXPECT_TRUE(room.hasPlayEditor());
    // The logout deletes the open document's editors.
    workshop().Deinit();
    EXPECT_EQ(scene.playEditor(), nullptr);
    EXPECT_EQ(workshop().currentMapId(), 0u);
}

}  // namespace
