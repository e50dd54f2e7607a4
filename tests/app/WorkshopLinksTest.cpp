// The workshop manager behind the app's own links: the server's switch from a logic server on
// 127.0.0.1, the scene manager's frame step and logout, and two players' logins through the
// lobby's call, each with its own folder and index.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "app/AppLinks.h"
#include "app/scenes/PlaceholderScenes.h"
#include "battle/match/DataEditorMgr.h"
#include "battle/match/LogicPlayMgr.h"
#include "battle/match/LogicWorkshopMgr.h"
#include "battle/match/PlayEditorMgr.h"
#include "battle/scene/GameScene.h"
#include "config/TableConfigs.h"
#include "config/mapeditor/MapEditorRecords.h"
#include "data/Neighbours.h"
#include "data/role/RoleInfoManager.h"
#include "engine/Director.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/host/HostBridge.h"
#include "engine/media/LayoutKinds.h"
#include "events/LogicEventSystem.h"
#include "mapeditor/mapeditor.pb.h"
#include "net/ProtocolMap.h"
#include "platform/HostNotices.h"
#include "platform/ImagePickerEntries.h"
#include "session/LogicNet.h"
#include "session/NetworkStatusManager.h"
#include "tests/support/OpenedWindows.h"
#include "testkit/AppWays.h"
#include "tests/support/LoopbackTcpServer.h"
#include "tests/support/ScreenTestHarness.h"
#include "ui/features/rooms/CreateRoomHUD.h"
#include "ui/neighbours/BattleResultCalls.h"
#include "ui/neighbours/CustomRoomCalls.h"
#include "ui/neighbours/MatchServiceCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/RoomLobbyCalls.h"
#include "ui/neighbours/TeamRoomCalls.h"
#include "ui/neighbours/WorkshopScreensCalls.h"
#include "ui/scene/SceneManager.h"
#include "user/user.pb.h"
#include "util/Neighbour.h"
#include "util/Notices.h"
#include "workshop/model/CustomCoverIconManager.h"
#include "workshop/model/MapEditorMgr.h"
#include "workshop/model/WorkshopDownloadCalls.h"
#include "workshop/model/WorkshopMgr.h"
#include "workshop/screens/CustomCoverClipHUD.h"
#include "workshop/screens/CustomMapCoverHUD.h"
#include "workshop/screens/CustomMapDetailInfoHUD.h"
#include "workshop/ui/UiAnswers.h"

namespace {

namespace fs = std::filesystem;
using tresk::testsupport::LoopbackTcpServer;
using tresk::testsupport::ScreenTestHarness;

// Fixture over the real singletons: the constructor installs the app's links over an empty
// external folder, and the destructor takes the shared state back, because the managers and their
// statics outlive a single test. A test normally calls lobbyInit first, since the workshop index
// that ownMap writes to exists only while a player is logged in.
class WorkshopLinks : public ::testing::Test {
protected:
    WorkshopLinks() {
        // A folder left by an earlier run with the same process id would bring its saved indexes
        // along, so it is emptied before use. A folder that does not exist is no error here.
        fs::remove_all(external);
        fs::create_directories(external);
        // The workshop's files land below whatever the host answers here, so the answer is set
        // before any test logs a player in. indexOf builds its paths from the same folder.
        engine::HostBridge::getInstance().setAnswer("GetExternalFilesDir", "()Ljava/lang/String;",
                                                    engine::HostValue(external.string()));
        app::installLinks();
    }
    ~WorkshopLinks() override {
        // The workshop closes first, while the links, the scene manager and the host's answer
        // still exist. The folder goes last, after everything that may write to it. The harness is
        // a member, so it is destroyed only after this body has run.
        WorkshopMgr::Instance().Deinit();
        WorkshopMgr::s_bIsOpenCreativeWorkshop = false;
        engine::Director::getInstance().reset();
        app::uninstallLinks();
        SceneManager::destroyInstance();
        engine::HostBridge::getInstance().reset();
        // The role info is a static instance: without this the next test would start with the last
        // player's id.
        RoleInfoManager::s_Instance.m_selfInfo.userId.clear();
        fs::remove_all(external);
    }
    static data::WorkshopNeighbour& workshop() { return korvo_util::Neighbour<data::WorkshopNeighbour>::get(); }
    static WorkshopMgr& mgr() { return WorkshopMgr::Instance(); }
    // The lobby's call at the server's init message, as the given player.
    static void lobbyInit(const std::string& user) {
        // The id has to be set before Init, which opens the folder and index of the player named
        // there. In the other order the previous player's id would be used.
        RoleInfoManager::s_Instance.m_selfInfo.userId = user;
        workshop().Init();
    }
    // Puts a map straight into the upload list in memory, with no server involved. It needs a
    // preceding lobbyInit, because the index pointer is null after a logout. The id is set after
    // InitMapInfo so that the initialisation cannot overwrite it.
    static void ownMap(uint64_t id) {
        auto* e = mgr().m_pWorkshopMapInfo->add_uploadlist();
        WorkshopMgr::InitMapInfo(e, 0);
        e->set_mapid(id);
    }
    // Each player has a folder of their own, named by the user id, with one index file in it. For
    // "player-a" that is Cache, the workshop folder, "player-a", then the save file.
    fs::path indexOf(const std::string& user) const {
        return external / "Cache" / WorkshopMgr::FILE_DIR_NAME / user / WorkshopMgr::SAVE_FILE_NAME;
    }

    ScreenTestHarness h;
    // The process id keeps test processes that run at the same time out of each other's folders.
    // The member is initialised before the constructor's body, which already uses it.
    fs::path external = fs::temp_directory_path() / ("tresk-workshop-links-" + std::to_string(::getpid()));
};

TEST_F(WorkshopLinks, TheServersSwitchOpensTheWorkshop) {
    NetworkStatusManager::getSingleton()->init();
    ASSERT_TRUE(h.connect());
    const int id = zeph::net::ProtocolMap::idOf<pto::user::SGMSwitch>();
    // The second pass sends the opposite value, so a flag that could only be turned on would fail
    // there.
    for (const bool open : {true, false}) {
        SCOPED_TRACE(open);
        pto::user::SGMSwitch sw;
        // This field stays false in both passes, so the workshop's field is the only thing that
        // changes between them.
        sw.set_gmswitch(false);
        sw.set_opencustommap(open);
        ASSERT_TRUE(h.deliver(id, sw));
        // A delivered message waits in the queue until UpdateNet handles it. The loop ends as soon
        // as the queue is empty, and the limit of four rounds turns a message that never leaves
        // the queue into a failed expectation instead of a hang.
        for (int i = 0; i < 4 && LogicNet::Instance()->queuedMessages() > 0; ++i) LogicNet::Instance()->UpdateNet();
        // One switch is read in three ways: the manager's static, the data neighbour and the room
        // lobby's call. All three have to agree after each message.
        EXPECT_EQ(WorkshopMgr::s_bIsOpenCreativeWorkshop, open);
        EXPECT_EQ(workshop().isOpenCreativeWorkshop(), open);
        EXPECT_EQ(ui::neighbours::Neighbour<ui::neighbours::RoomLobbyCalls>::get().workshopOpen(), open);
    }
    NetworkStatusManager::getSingleton()->deinit();
    engine::Director::getInstance().setDisplayStats(false);
}

// The two steps bracket the time limit: after 2.0 seconds the wait is still on, after 2.0 + 1.5 =
// 3.5 it is over. The steps go through the scene manager, so the test also fails if its update no
// longer passes the frame time on to the workshop.
TEST_F(WorkshopLinks, TheSceneManagersFrameStepRunsTheWorkshopsTimeOut) {
    lobbyInit("u1");
    int progress = 0;
    struct Listener : ILogicEventHandler {} listener;
    Singleton<LogicEventSystem>::ms_Singleton->UploadProgress->RegisterCallback(engine::doors::key(), &listener, [&](const LogicEventArgs& a) {
        progress = static_cast<const IntArgs&>(a).value;
        return true;
    });
    // The wait is started by hand with its clock at zero, so no request has to be sent and the
    // elapsed time is exactly the sum of the steps.
    mgr().m_bWaitCustomMapInfo = 1;
    mgr().m_fWaitCustomMapInfoTime = 0.f;
    SceneManager::Instance()->update(2.0f);
    EXPECT_FLOAT_EQ(mgr().m_fWaitCustomMapInfoTime, 2.0f);
    EXPECT_TRUE(mgr().m_bWaitCustomMapInfo);
    SceneManager::Instance()->update(1.5f);
    EXPECT_FALSE(mgr().m_bWaitCustomMapInfo);
    // progress began at 0, so -1 can only have come from the event that the time-out raises.
    EXPECT_EQ(progress, -1);
}

// Player A logs in, logs out and returns after player B has been in. Since the logout drops the
// index from memory, whatever A finds on returning was read from A's own file.
TEST_F(WorkshopLinks, TwoPlayersLoginsKeepTheirFoldersAndIndexesApart) {
    app::registerSceneMakers();
    SceneManager::Instance()->init();
    h.step(0.f);

    lobbyInit("player-a");
    ownMap(71);
    mgr().AddSrvMap(71);
    // The server list is searched by map id and gives a position: 0 for the first map, and -1 for
    // one that is not listed, as player B gets below.
    EXPECT_EQ(workshop().GetSrvMapIndexById(71), 0);
    // The logout saves the index and drops it from memory (the platform's answer, read in the
    // scene manager's step).
    tresk::testsupport::asSceneStep([] { SceneManager::logoutCallBack(false); });
    h.step(0.f);
    EXPECT_TRUE(fs::exists(indexOf("player-a")));
    EXPECT_EQ(mgr().m_pWorkshopMapInfo, nullptr);
    EXPECT_EQ(workshop().srvMapCount(), 0);

    lobbyInit("player-b");
    // Map 71 is on disk in A's folder at this moment, so finding it here would mean that B had
    // opened A's index or that A's had stayed in memory.
    EXPECT_EQ(mgr().GetMapInfoByMapId(71, -1), nullptr);
    EXPECT_EQ(workshop().GetSrvMapIndexById(71), -1);
    ownMap(72);
    auto* collected = mgr().m_pWorkshopMapInfo->add_collectlist();
    // The second argument is 1 for an entry of the collect list, where ownMap passes 0 for one of
    // the upload list.
    WorkshopMgr::InitMapInfo(collected, 1);
    collected->set_mapid(73);
    EXPECT_EQ(workshop().collectMapCount(), 1);
    pto::mapeditor::WorkshopMapInfo_MapInfo out;
    ASSERT_TRUE(workshop().GetDetailCollectMapInfo(0, out));
    EXPECT_EQ(out.mapid(), 73u);
    // With one collected map, position 0 is filled in and position 1 is the first one past the
    // end, which is answered with false.
    EXPECT_FALSE(workshop().GetDetailCollectMapInfo(1, out));
    // The shutdown saves too.
    SceneManager::Instance()->deInit();
    EXPECT_TRUE(fs::exists(indexOf("player-b")));

    lobbyInit("player-a");
    // A gets 71 back and sees neither B's upload 72 nor B's collected map 73, so the collect count
    // is 0 again.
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
    // The current map is a pointer into the index, not a copy. The time that the scene sets below
    // is therefore written to the entry that gets saved with the index.
    mgr().m_pCurMapInfo = mgr().GetUploadMapInfoByMapId(81);
    EXPECT_TRUE(scene.touchLastPlayTime(1234));
    EXPECT_EQ(mgr().m_pCurMapInfo->lastplaytime(), 1234u);
    EXPECT_EQ(workshop().currentMapId(), 81u);

    EXPECT_EQ(scene.playEditor(), nullptr);
    EXPECT_FALSE(room.hasPlayEditor());
    mgr().m_pPlayEditorMgr = std::make_unique<PlayEditorMgr>();
    // The manager owns the editor through its unique_ptr, and the scene only borrows the pointer.
    // It has to be asked for again after a logout, which deletes the editor.
    EXPECT_EQ(scene.playEditor(), mgr().m_pPlayEditorMgr.get());
    EXPECT_TRUE(room.hasPlayEditor());
    // The logout deletes the open document's editors.
    workshop().Deinit();
    EXPECT_EQ(scene.playEditor(), nullptr);
    // 0 is the answer when there is no current map.
    EXPECT_EQ(workshop().currentMapId(), 0u);
}

TEST_F(WorkshopLinks, AWorkshopMapOpensThroughTheAppsCallsAndTheSceneReachesItsEditorsAndLevel) {
    lobbyInit("u3");
    auto& scene = SceneWorkshops::get();
    auto& room = ui::neighbours::Neighbour<ui::neighbours::CustomRoomCalls>::get();
    // Nothing was added to this player's index beforehand, so the call itself has to provide the
    // current map that the rest of the test opens.
    ASSERT_TRUE(mgr().InitCurMapInfo(0, 0, -1));
    EXPECT_EQ(workshop().GetCurMapName(), mgr().GetCurMapName());
    // The battle scene opens the current map's document, edits go to disk and come back.
    scene.initGameData();
    ASSERT_NE(scene.playEditor(), nullptr);
    ASSERT_NE(scene.dataEditor(), nullptr);
    pto::mapeditor::MapEditorLevelData level;
    ASSERT_TRUE(scene.mapEditorLevel(&level));
    // The name is changed in the open level only. SaveMapData writes it out and InitGameData opens
    // the document anew, so the order of these calls matters: opening before saving would lose the
    // edit.
    mgr().m_pMapEditorMgr->GetCurLevel()->name = "Headless";
    mgr().SaveMapData();
    ASSERT_TRUE(workshop().InitGameData());
    // The message is filled a second time because the first filling was taken before the level was
    // renamed.
    ASSERT_TRUE(scene.mapEditorLevel(&level));
    EXPECT_EQ(level.name(), "Headless");
    // A new level has one camp-less play rule set and no AI switch.
    std::vector<ui::neighbours::CampRule> camps;
    // True with an empty list means that a level is open and has no camps. With no open document
    // the same call returns false, as checked at the end of this test.
    EXPECT_TRUE(room.camps(camps));
    EXPECT_TRUE(camps.empty());
    // A three-player room on this map file has no team maximum.
    EXPECT_EQ(ui::neighbours::Neighbour<ui::neighbours::TeamRoomCalls>::get().playLevelFirstTeamMax(), 0);
    EXPECT_FALSE(room.levelHasAI());
    std::string bytes;
    EXPECT_TRUE(workshop().saveEditorLevel(bytes));

    // The level the scene switches to is the number the HUD counts stages by.
    scene.changeLevel(1);
    // changeLevel takes an index from 0 while levelNumber counts from 1, so index 1 is level 2.
    EXPECT_EQ(scene.levelNumber(), 2);
    GameScene* game = GameScene::create();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(gamescene::SceneLinks(*game).workshopLevelNumber(), 2);
    // Closing the document takes the editors and the level away, so each question about the level
    // is answered with false. The current map is a separate state and is dropped by its own call,
    // DeinitCurMapInfo, after which the name is empty.
    scene.deinitGameData();
    EXPECT_EQ(scene.playEditor(), nullptr);
    EXPECT_FALSE(scene.mapEditorLevel(&level));
    EXPECT_FALSE(room.camps(camps));
    EXPECT_FALSE(workshop().saveEditorLevel(bytes));
    workshop().DeinitCurMapInfo();
    EXPECT_EQ(workshop().GetCurMapName(), "");
}

// The room reads its camps (the team entries the player added after the constant one, with
// their names and member limits) and the AI switch from the open level, through the app's calls.
TEST_F(WorkshopLinks, TheRoomReadsTheOpenLevelsCampsAndAISwitch) {
    // Team rules of one constant setting and added entries with a name and a member limit.
    namespace cfg = config::mapeditor;
    // Sets the id, registers the row under its own config type and returns it, so that its fields
    // can be filled after registration. The type is taken from the pointer passed in, which lets
    // one helper serve every table used here.
    auto row = [](auto* r, int id) {
        r->Id = id;
        zeph::xconf::TableConfigs::registerConf(std::remove_pointer_t<decltype(r)>::runtime_typeid(), r);
        return r;
    };
    constexpr int kSetting = 91361, kTeamEntry = 90361;
    auto* name = row(new cfg::TextTypeParamConfig(), WorkshopMgr::kCampNameTextParam);
    name->VisibleMask = 7;
    auto* limit = row(new cfg::ValueTypeParamConfig(), LogicPlayMgr::PARAM_TEAM_MAX_MEMBER_NUM);
    limit->Max = 100.0f;
    limit->VisibleMask = 7;
    row(new cfg::PlayEditorConfig(), kSetting);
    auto* entry = row(new cfg::PlayEditorConfig(), kTeamEntry);
    for (int param : {WorkshopMgr::kCampNameTextParam, LogicPlayMgr::PARAM_TEAM_MAX_MEMBER_NUM}) {
        entry->Params.push_back(std::make_unique<cfg::ParamConfig>());
        entry->Params.back()->ParamId = param;
    }
    auto* teamRules = row(new cfg::PlayEditorClassificationConfig(), LogicPlayMgr::PLAY_TYPE_TEAM);
    // The setting is looked up in the table, so its row has to be registered before this line.
    // Plays lists the constant setting, while DefaultPlay is the row that the added team entries
    // use.
    teamRules->Plays.push_back(zeph::xconf::TableConfigs::get<cfg::PlayEditorConfig>(kSetting));
    teamRules->DefaultPlay = entry;

    lobbyInit("u4");
    ASSERT_TRUE(mgr().InitCurMapInfo(0, 0, -1));
    ASSERT_TRUE(workshop().InitGameData());
    namespace me = pto::mapeditor;
    me::PlayEditorData doc;
    auto* teams = doc.add_datalist()->add_classificationlist();
    teams->set_id(LogicPlayMgr::PLAY_TYPE_TEAM);
    // This entry is the constant setting and does not count as a camp: the list ends up with 1 + 3
    // entries and the room reports 3 camps.
    teams->add_datalist()->set_id(kSetting);
    struct Camp {
        const char* name;  // null: no name parameter
        int maxMembers;    // < 0: no limit parameter
    };
    // The last camp has neither parameter. It still counts as a camp and is read back with an
    // empty name and a limit of 0.
    for (const Camp& c : {Camp{"Red", 3}, Camp{"Blue", 4}, Camp{nullptr, -1}}) {
        auto* e = teams->add_datalist();
        e->set_id(kTeamEntry);
        if (c.name != nullptr) {
            auto* p = e->add_paramlist();
            p->set_id(WorkshopMgr::kCampNameTextParam);
            p->set_type(LogicWorkshopMgr::PARAM_DATA_TEXT);
            p->set_strvalue(c.name);
        }
        if (c.maxMembers >= 0) {
            auto* p = e->add_paramlist();
            p->set_id(LogicPlayMgr::PARAM_TEAM_MAX_MEMBER_NUM);
            p->set_type(LogicWorkshopMgr::PARAM_DATA_VALUE);
            // Values are stored in hundredths: a limit of 3 is written as 300 and comes back as 3.
            p->set_value(c.maxMembers * 100);
        }
    }
    doc.add_levellist(0);
    // The editor exists only since InitGameData above. Loading puts the hand-made rules into it,
    // and the level is selected afterwards, because the camps are read from the current level.
    ASSERT_TRUE(mgr().m_pPlayEditorMgr->LoadDataFromProto(doc));
    mgr().m_pPlayEditorMgr->ChangeLevel(0);

    auto& room = ui::neighbours::Neighbour<ui::neighbours::CustomRoomCalls>::get();
    std::vector<ui::neighbours::CampRule> camps;
    ASSERT_TRUE(room.camps(camps));
    ASSERT_EQ(camps.size(), 3u);
    const std::pair<std::string, int> want[] = {{"Red", 3}, {"Blue", 4}, {"", 0}};
    for (std::size_t i = 0; i < camps.size(); ++i) {
        EXPECT_EQ(camps[i].name, want[i].first) << i;
        EXPECT_EQ(camps[i].size, want[i].second) << i;
    }
    EXPECT_EQ(ui::neighbours::Neighbour<ui::neighbours::MatchServiceCalls>::get().playEditorCampSize(), 3);
    // A three-player room on the map file takes the first team's maximum.
    EXPECT_EQ(ui::neighbours::Neighbour<ui::neighbours::TeamRoomCalls>::get().playLevelFirstTeamMax(), 3);

    // The AI switch is the data level's; a level without it has no AI.
    EXPECT_FALSE(room.levelHasAI());
    // The switch is written to the data editor's current level, the one the room's question is
    // answered from.
    mgr().m_pDataEditorMgr->SetDataValue(mgr().m_pDataEditorMgr->curLevel(), WorkshopMgr::kHasAIValue, true, false);
    EXPECT_TRUE(room.levelHasAI());
    SceneWorkshops::get().deinitGameData();  // the battle scene leaving workshop play
    EXPECT_FALSE(room.levelHasAI());
    // -1 tells "no open document" apart from a level without camps.
    EXPECT_EQ(ui::neighbours::Neighbour<ui::neighbours::MatchServiceCalls>::get().playEditorCampSize(), -1);
    // The config tables are shared by the whole process, so the rows registered here are released
    // before another test can see them.
    zeph::xconf::TableConfigs::releaseAllForTesting();
}

TEST_F(WorkshopLinks, TheCoverManagersPictureOpensTheCropWindowOnce) {
    engine::Scene* main = engine::Scene::create();
    h.runScene(main);
    const fs::path picked = CustomCoverIconManager::s_Instance.pickedPicturePath();
    // coverInit is not called in this test, so the picture's folder has to be made here.
    fs::create_directories(picked.parent_path());
    // The length is given because the literal contains zero bytes, which would otherwise end the
    // string early. The header is enough, as only the picture's size is needed. The stream is a
    // temporary, so the file is closed before the window reads it.
    std::ofstream(picked, std::ios::binary) << std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x03\xe8\0\0\x02\x58", 24);
    auto& screens = ui::neighbours::Neighbour<ui::neighbours::WorkshopScreensCalls>::get();
    tresk::testsupport::asNoticeTo(main->windowName(), [&] { screens.openCoverClip(main); });
    auto* hud = dynamic_cast<CustomCoverClipHUD*>(main->getChildByName(CustomCoverClipHUD::kChildName));
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->getLocalZOrder(), CustomCoverClipHUD::kSceneZOrder);
    EXPECT_NEAR(hud->limits().minScale, 0.37f, 1e-5f) << "the 1000 x 600 picture was read";
    // A second picture refreshes the same window.
    tresk::testsupport::asNoticeTo(main->windowName(), [&] { screens.openCoverClip(main); });
    // The same pointer and a child count of 1 show that the open window was reused, not replaced
    // or covered by a second one.
    EXPECT_EQ(main->getChildByName(CustomCoverClipHUD::kChildName), hud);
    EXPECT_EQ(main->getChildrenCount(), 1u);
}

// The host reports a saved cover from a thread of its own with a path that lives only for the
// call: the engine thread is told at the next frame, once, as the host's notice (the lobby opens
// the crop window on it, tests/app/CustomAvatarWindowsTest.cpp).
TEST_F(WorkshopLinks, TheHostsSavedCoverIsToldOnTheEngineThread) {
    // Earlier calls are dropped so that the search below sees only what coverInit asked of the
    // host.
    engine::HostBridge::getInstance().clearCalls();
    workshop().coverInit();
    const auto calls = engine::HostBridge::getInstance().getCalls();
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const engine::HostBridge::Call& c) {
        return c.className == platform::kImagePickerClass && c.name == "setPhotoPath";
    })) << "the host is told where the picture goes";

    std::vector<std::thread::id> threads;
    // The returned number is needed to stop listening at the end. The callback refers to the local
    // vector, so it must not outlive this test.
    const uint64_t hearing = korvo_util::Notices<platform::CoverPictureSaved>::listen(
        engine::doors::key(), [&](const platform::CoverPictureSaved&) {
            threads.push_back(std::this_thread::get_id());
            return true;
        });
    {
        std::string temporary = CustomCoverIconManager::s_Instance.pickedPicturePath();
        std::thread host([&] {
            EXPECT_TRUE(engine::HostBridge::getInstance().callNative(platform::kImagePickerClass, "onImageCoverSaved",
                                                                     {temporary}));
        });
        // The host's call has returned before its buffer is overwritten and before the frame runs.
        // The notice can therefore rely only on what was kept during the call.
        host.join();
        temporary.assign(temporary.size(), 'x');  // the host's buffer is gone
    }
    EXPECT_TRUE(threads.empty()) << "nothing before the engine's frame";
    h.step(0.f);
    ASSERT_EQ(threads.size(), 1u);
    EXPECT_EQ(threads[0], std::this_thread::get_id());
    // A save without its path is no save.
    EXPECT_TRUE(engine::HostBridge::getInstance().callNative(platform::kImagePickerClass, "onImageCoverSaved", {}));
    h.step(0.5f);
    EXPECT_EQ(threads.size(), 1u);
    korvo_util::Notices<platform::CoverPictureSaved>::stop(engine::doors::key(), hearing);
}

// The cover window's change-cover button reaches the host's picker through the app.
TEST_F(WorkshopLinks, TheCoverWindowOpensTheHostsPicker) {
    engine::Scene* main = engine::Scene::create();
    h.runScene(main);
    // The lobby's connection, over which the window asks for its pictures' audit.
    ASSERT_TRUE(h.connect());
    lobbyInit("u1");
    workshop().coverInit();
    // The id is 2^32 + 1. Cut to 32 bits it would be 1, and the comparison with the cover's map id
    // at the end would fail.
    ownMap((uint64_t(1) << 32) + 1);
    auto* e = mgr().m_pWorkshopMapInfo->mutable_uploadlist(0);
    auto* v = e->add_versionlist();
    WorkshopMgr::InitVersionInfo(v);
    // The map and the version index are set before the window opens, because CurPick reads the
    // current choice at that moment. Index 0 is the version added just above.
    mgr().m_pCurMapInfo = e;
    mgr().m_iCurVersionIndex = 0;
    CustomCoverIconManager::s_Instance.m_iMaxUploadIconNum = 3;
    tresk::testsupport::asPressOf(main, [&] { CustomMapCoverHUD::Open(main, WorkshopMgr::Instance().CurPick()); });
    auto* window = dynamic_cast<CustomMapCoverHUD*>(main->getChildByName(CustomMapCoverHUD::kChildName));
    ASSERT_NE(window, nullptr);
    // Opening the window may call the host too. Clearing here leaves only the calls that the
    // button press makes.
    engine::HostBridge::getInstance().clearCalls();
    tresk::testsupport::asPressOf(window, [&] { window->onClickChangePhoto(nullptr); });
    const auto calls = engine::HostBridge::getInstance().getCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().className, platform::kImagePickerClass);
    EXPECT_EQ(calls.back().name, "openPhoto");
    ASSERT_EQ(calls.back().args.size(), 2u);
    EXPECT_EQ(std::get<int>(calls.back().args[0]), 2);
    // The host is given the same path that the cover manager later reads the picked picture from.
    EXPECT_EQ(std::get<std::string>(calls.back().args[1]), CustomCoverIconManager::s_Instance.pickedPicturePath());
    EXPECT_EQ(CustomCoverIconManager::s_Instance.m_ullCoverMapId, (uint64_t(1) << 32) + 1);
    // The cover manager is a static instance that the fixture does not reset, so its map id and
    // upload limit are cleared here.
    CustomCoverIconManager::s_Instance.resetForTesting();
}

TEST_F(WorkshopLinks, TheLobbysWorkshopCallsReachTheServerAndItsAnswersReachTheIndex) {
    NetworkStatusManager::getSingleton()->init();
    ASSERT_TRUE(h.connect());
    lobbyInit("u1");
    // Works through the queued messages in at most eight rounds, so a message that stays in the
    // queue cannot hang the test.
    auto handle = [] {
        for (int i = 0; i < 8 && LogicNet::Instance()->queuedMessages() > 0; ++i) LogicNet::Instance()->UpdateNet();
    };
    const int getId = zeph::net::ProtocolMap::idOf<pto::mapeditor::CGetMapInfo>();
    const int profileId = zeph::net::ProtocolMap::idOf<pto::mapeditor::CCustomMapInfo>();
    // The workshop page's presses.
    tresk::testsupport::asPressOf("the workshop page", [] {
        workshop().SendGetMapInfoCmd(5, 0);
        ui::neighbours::Neighbour<ui::neighbours::RoomLobbyCalls>::get().sendCustomMapInfo(0, "");
    });
    // The messages travel over a real socket, so the test waits for each one to arrive before it
    // reads what the server received.
    ASSERT_TRUE(h.waitForSent(getId));
    ASSERT_TRUE(h.waitForSent(profileId));
    auto gets = h.sentOf<pto::mapeditor::CGetMapInfo>(getId);
    ASSERT_EQ(gets.size(), 1u);
    EXPECT_EQ(gets[0].mapid(), 5u);
    // The second argument of 0 is left out of the message and not sent as a group of 0.
    EXPECT_FALSE(gets[0].has_groupid());
    auto profiles = h.sentOf<pto::mapeditor::CCustomMapInfo>(profileId);
    ASSERT_EQ(profiles.size(), 1u);
    // The request carries the id of the player whom lobbyInit logged in.
    EXPECT_EQ(profiles[0].userid(), "u1");

    // The answer names nobody: it is the player's because it answers the player's request.
    pto::mapeditor::SCustomMapInfo profile;
    auto* own = profile.add_uploadlist();
    own->set_mapid(71);
    own->set_versionflag(pto::mapeditor::VersionFlag_1);
    own->set_version(1);
    own->set_mapurl("https://maps/71");
    ASSERT_TRUE(h.deliver(zeph::net::ProtocolMap::idOf<pto::mapeditor::SCustomMapInfo>(), profile));
    pto::mapeditor::SUpdateMapRank rank;
    rank.set_mapid(71);
    rank.set_rank(2);
    // The store tells it once kept, for a lobby that is up.
    int told = 0;
    struct Listener : ILogicEventHandler {} listener;
    Singleton<LogicEventSystem>::ms_Singleton->MapRankNotice->RegisterCallback(engine::doors::key(), &listener, [&](const LogicEventArgs&) {
        // Counts the event only if the rank can already be read while the event is running.
        // Telling before storing would leave the count at 0.
        told += workshop().pendingMapRank() != nullptr;
        return true;
    });
    ASSERT_TRUE(h.deliver(zeph::net::ProtocolMap::idOf<pto::mapeditor::SUpdateMapRank>(), rank));
    handle();
    // The listener and the counter are locals of this test, so the registration ends before they
    // do.
    Singleton<LogicEventSystem>::ms_Singleton->MapRankNotice->UnRegisterCallback(engine::doors::key(), &listener);
    EXPECT_EQ(told, 1);
    EXPECT_NE(mgr().GetUploadMapInfoByMapId(71), nullptr);
    ASSERT_NE(workshop().pendingMapRank(), nullptr);
    EXPECT_EQ(workshop().pendingMapRank()->rank(), 2u);
    // The rank stays pending after it has been told, until someone clears it.
    workshop().clearPendingMapRank();
    EXPECT_EQ(workshop().pendingMapRank(), nullptr);

    pto::mapeditor::DetailMapInfo found;
    found.set_mapid(72);
    found.set_versionflag(pto::mapeditor::VersionFlag_1);
    found.set_version(3);
    workshop().AddCustomMapInfo(found);
    // A map found through the lobby goes into the history list, apart from the player's uploads.
    EXPECT_NE(mgr().GetHistoryMapInfoByMapId(72), nullptr);

    // The mark is raised by hand, as no upload runs here. The completion call has to lower it even
    // when its first argument is false.
    mgr().m_bUploading = 1;
    workshop().OnUploadComplete(false, 0);
    EXPECT_EQ(mgr().m_bUploading, 0);

    NetworkStatusManager::getSingleton()->deinit();
    engine::Director::getInstance().setDisplayStats(false);
}

TEST_F(WorkshopLinks, TheResultScreenTheBattleSceneAndTheDownloaderAnswerThroughTheApp) {
    lobbyInit("u5");
    // Comment marks of 64-bit ids.
    auto& results = ui::neighbours::BattleResults::get();
    // The low 32 bits of 2^33 are all zero, so a lookup that narrowed the id would ask for map 0
    // and miss the mark.
    mgr().m_setCommentedMapId.insert(uint64_t{1} << 33);
    EXPECT_TRUE(results.hasCommentedMap(int64_t{1} << 33));
    EXPECT_FALSE(results.hasCommentedMap(1));
    // What a workshop battle's report carries.
    auto& scene = SceneWorkshops::get();
    ownMap(82);
    auto* e = mgr().GetUploadMapInfoByMapId(82);
    e->set_openrank(true);
    // The numbers leave a gap on purpose: the newest release is version 3, while counting the
    // versions would give 2.
    for (uint32_t n : {1u, 3u}) {
        auto* v = WorkshopMgr::AddVersionInfo(e);
        v->set_version(n);
        v->set_versionflag(pto::mapeditor::VersionFlag_1);
    }
    mgr().m_pCurMapInfo = e;
    EXPECT_TRUE(scene.curOpenRanking());
    EXPECT_EQ(scene.curNewestReleaseMapVersion(), 3u);
    // The map downloads go to the hot update's downloader.
    EXPECT_NE(workshop::WorkshopDownloads::installed(), nullptr);
}

// The openers of the map detail page through the app's answers: the room creation's, the
// lobby's (by the main scene's top window or under the lobby) and the main scene's removal.
TEST_F(WorkshopLinks, TheMapDetailPageOpensAndClosesThroughTheApp) {
    engine::registerMediaLayoutKinds();
    engine::Scene* main = engine::Scene::create();
    h.runScene(main);
    // The scene is handed to the scene manager directly, without a scene switch. The page's opener
    // finds the main scene through these two fields.
    SceneManager::Instance()->m_pCurScene = main;
    SceneManager::Instance()->m_eSceneType = Scene_Main;
    // The lobby's connection, over which the page asks for its map's room count.
    ASSERT_TRUE(h.connect());
    lobbyInit("u1");
    pto::mapeditor::DetailMapInfo d;
    d.set_mapid(uint64_t(1) << 40);
    d.set_versionflag(pto::mapeditor::VersionFlag_1);
    d.set_version(1);
    d.set_mapurl("maps/1/1");
    mgr().AddCustomMapInfo(d);
    // The page shows the current map, so the map has to be in the index and chosen before the page
    // is opened.
    ASSERT_TRUE(mgr().InitCurMapInfoByMapId(d.mapid(), 0));

    auto& screens = ui::neighbours::Neighbour<ui::neighbours::WorkshopScreensCalls>::get();
    auto& rooms = ui::neighbours::Neighbour<ui::neighbours::RoomLobbyCalls>::get();
    EXPECT_FALSE(rooms.mapDetailOpen());
    // No parent: the main scene's top window.
    tresk::testsupport::asPressOf(main, [&] { screens.openCustomMapDetailInfo(nullptr); });
    EXPECT_NE(dynamic_cast<CustomMapDetailInfoHUD*>(main->getChildByName(CustomMapDetailInfoHUD::WND_NAME)), nullptr);
    // The room lobby's question finds the page under the main scene here, and under the lobby node
    // further down.
    EXPECT_TRUE(rooms.mapDetailOpen());
    tresk::testsupport::asPressOf(main, [&] { screens.closeCustomMapDetailInfo(); });
    EXPECT_FALSE(rooms.mapDetailOpen());

    // The room lobby the page opens in (a stand-in).
    engine::Node* lobby = tresk::testsupport::holderOnScene(main, "GameLobby");
    ASSERT_NE(lobby, nullptr);
    tresk::testsupport::asPressOf(lobby, [&] { rooms.openMapDetail(lobby); });
    EXPECT_NE(lobby->getChildByName(CustomMapDetailInfoHUD::WND_NAME), nullptr);
    EXPECT_TRUE(rooms.mapDetailOpen());
    // The manager only borrowed the scene. The fixture resets the director before it destroys the
    // scene manager, so the pointer is taken back first.
    SceneManager::Instance()->m_pCurScene = nullptr;
    SceneManager::Instance()->m_eSceneType = 0;
}

TEST_F(WorkshopLinks, TheCreateRoomWindowOpensOnAWorkshopMapWhoseIdNeedsAllSixtyFourBits) {
    engine::registerMediaLayoutKinds();
    engine::Scene* main = engine::Scene::create();
    h.runScene(main);
    SceneManager::Instance()->m_pCurScene = main;
    SceneManager::Instance()->m_eSceneType = Scene_Main;
    lobbyInit("u1");
    // Set by hand in place of the server's switch. The fixture's destructor turns it off again.
    WorkshopMgr::s_bIsOpenCreativeWorkshop = true;
    // The low 32 bits of the wanted map are those of the first one: a narrowed id picks it.
    const uint64_t low = 5;
    // The id is 2^40 + 5, which becomes 5 when cut to 32 bits, the id of the other map.
    const uint64_t wanted = (uint64_t(1) << 40) + low;
    // The order decides the expected result: the low id takes position 0 and the wanted one
    // position 1. A narrowed id would select 0.
    mgr().AddSrvMap(low);
    mgr().AddSrvMap(wanted);
    tresk::testsupport::asPressOf(main, [&] {
        ui::neighbours::Neighbour<ui::neighbours::RoomLobbyCalls>::get().openCreateRoom(1, wanted);
    });
    auto* hud = dynamic_cast<CreateRoomHUD*>(main->getChildByName("CreateRoomHUD"));
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->getSelectedIndex(), 1);
    SceneManager::Instance()->m_pCurScene = nullptr;
    SceneManager::Instance()->m_eSceneType = 0;
}

}  // namespace
