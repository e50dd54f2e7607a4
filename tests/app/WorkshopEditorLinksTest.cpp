// The workshop editor as the app runs it: scene type 6 entered on a map of the player's index
// with its document on disk and the shipped tables, a property edited through its popup, the
// exit through the confirmation box, and what the client tells the logic server on
// 127.0.0.1 on the way in and out.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/AppLinks.h"
#include "app/scenes/PlaceholderScenes.h"
#include "battle/match/BattleDataManager.h"
#include "battle/match/DataEditorMgr.h"
#include "battle/match/LogicPlayMgr.h"
#include "battle/match/PlayEditorMgr.h"
#include "config/InitConfigData.h"
#include "config/TableConfigs.h"
#include "config/mapeditor/MapEditorRecords.h"
#include "data/Neighbours.h"
#include "data/role/RoleInfoManager.h"
#include "engine/Director.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/host/HostBridge.h"
#include "engine/media/Sprite.h"
#include "engine/media/SpriteFrame.h"
#include "engine/ui/Text.h"
#include "events/LogicEventSystem.h"
#include "mapeditor/mapeditor.pb.h"
#include "net/ProtocolMap.h"
#include "session/FilePtoHelper.h"
#include "tests/support/LeaveProbe.h"
#include "testkit/AppWays.h"
#include "tests/support/ScreenTestHarness.h"
#include "tests/support/UiTexts.h"
#include "ui/common/MessageTip.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/lobby/MainScene.h"
#include "ui/scene/CommonScene.h"
#include "ui/scene/SceneManager.h"
#include "user/user.pb.h"
#include "util/HelpFuncText.h"
#include "workshop/model/MapEditorMgr.h"
#include "workshop/model/WorkshopMgr.h"
#include "workshop/model/MapEditorOperationRecord.h"
#include "workshop/screens/CreateCustomMapHUD.h"
#include "workshop/screens/ModHUD.h"
#include "workshop/screens/WorkshopMainUILayer.h"
#include "workshop/screens/WorkshopUserAgreementHUD.h"
#include "ui/features/roomlobby/GameLobby.h"
#include "engine/base/UserDefault.h"
#include "workshop/ui/MapEditorUILayer.h"
#include "workshop/ui/ValueEditPanels.h"
#include "workshop/ui/WorkshopConfigHUD.h"
#include "workshop/ui/MapEditorLayer.h"
#include "workshop/ui/MapEditorViewEntity.h"
#include "workshop/ui/WorkshopEditorScene.h"
#include "workshop/ui/WorkshopEditorUILayer.h"

namespace {

namespace fs = std::filesystem;
using tresk::testsupport::ScreenTestHarness;
using Touch = engine::ui::TouchEventType;

template <class T>
int idOf() {
    return zeph::net::ProtocolMap::idOf<T>();
}

// Brings up the app's process-wide state as far as the editor needs it: a scratch storage
// directory, the config tables, the app links and scene makers, and a player with id u7. Much of
// it lives in singletons, so the destructor has to undo what the constructor and the tests set, or
// the next test starts from it.
class WorkshopEditorLinks : public ::testing::Test {
protected:
    WorkshopEditorLinks() {
        SceneManager::destroyInstance();
        fs::remove_all(external);
        fs::create_directories(external);
        // The host's answer points the app's external storage at the scratch directory; document()
        // below relies on the map files landing there.
        engine::HostBridge::getInstance().setAnswer("GetExternalFilesDir", "()Ljava/lang/String;",
                                                    engine::HostValue(external.string()));
        EXPECT_TRUE(InitConfigData::init());
        tresk::testsupport::addUiText(WorkshopEditorUILayer::kExitAskText, "Leave the editor?");
        tresk::testsupport::addUiText(WorkshopEditorUILayer::kSizeResetText, "Size changed");
        tresk::testsupport::addUiText(WorkshopEditorUILayer::kSaveFailedText, "Not written");
        app::installLinks();
        app::registerSceneMakers();
        // Set after registerSceneMakers so that the plain scene stands for Scene_Start; a logout
        // lands there without building the real start screen.
        SceneManager::setMaker(Scene_Start, [] { return engine::createObject<CommonScene>(); });
        RoleInfoManager::s_Instance.m_selfInfo.userId = "u7";
        RoleInfoManager::s_Instance.m_selfInfo.fightLevel = 1000;  // the workshop page is open
        korvo_util::Neighbour<data::WorkshopNeighbour>::get().Init();
        bus_.watch();
    }
    ~WorkshopEditorLinks() override {
        // The director goes first, so the running scene is let go while the managers and links it
        // uses are still there.
        engine::Director::getInstance().reset();
        WorkshopMgr::Instance().Deinit();
        app::uninstallLinks();
        MessageTip::deinit();
        PopBoxesManager::destroy();
        SceneManager::destroyInstance();
        // Clears the makers from Scene_Update to Scene_PetFighting, as makers set for a test would
        // otherwise serve the next one.
        for (int type = Scene_Update; type <= Scene_PetFighting; ++type) SceneManager::setMaker(type, nullptr);
        zeph::xconf::TableConfigs::releaseAllForTesting();
        engine::HostBridge::getInstance().reset();
        RoleInfoManager::s_Instance.m_selfInfo.clear();
        fs::remove_all(external);
    }
    static WorkshopMgr& mgr() { return WorkshopMgr::Instance(); }
    // Path of the current map's document; u7 is the user id set in the constructor. It is worked
    // out on each call from the current local file name, so it needs a current map.
    fs::path document() const {
        return external / "Cache" / WorkshopMgr::FILE_DIR_NAME / "u7" / mgr().GetCurMapLocalFileName();
    }
    // The scene manager's request takes effect with the next frame, hence the step before looking
    // at the running scene. The result is null when that scene is something else, which callers
    // assert on.
    WorkshopEditorScene* enterEditor() {
        tresk::testsupport::asLaunchOf("the workshop editor",
                                       [] { SceneManager::Instance()->enterCreativeWorkshopEditor(false); });
        h.step();
        return dynamic_cast<WorkshopEditorScene*>(h.runningScene());
    }
    // Lists the statuses sent so far in the order sent, so comparing with a whole vector also
    // catches an extra message.
    std::vector<int> statuses() {
        std::vector<int> out;
        for (const auto& m : h.sentOf<pto::user::CUpdateUserStatus>(idOf<pto::user::CUpdateUserStatus>()))
            out.push_back(m.status());
        return out;
    }
    // The reference-line switches and the flag each one found.
    struct RefLines : ILogicEventHandler {
        void watch() {
            events()->RefLinesSwitch->RegisterCallback(engine::doors::key(), this, [this](const LogicEventArgs&) {
                flags.push_back(WorkshopMgr::Instance().m_bShowReferenceLines != 0);
                return true;
            });
        }
        std::vector<bool> flags;
    };

    ScreenTestHarness h;
    // The process id keeps test processes running side by side out of each other's files, since
    // both ends of the fixture wipe this directory.
    fs::path external = fs::temp_directory_path() / ("tresk-editor-links-" + std::to_string(::getpid()));
    RefLines bus_;
};

TEST_F(WorkshopEditorLinks, TheEditorOpensTheMapEditsAPropertyAndLeavesWithTheDocumentSaved) {
    ASSERT_TRUE(h.connect());
    ASSERT_TRUE(mgr().InitCurMapInfo(0, 0, -1));
    // Starts with the lines on, so the single false recorded on entry means that the flag was
    // turned off before the event fired.
    mgr().m_bShowReferenceLines = 1;
    // Notes the first number that seed 7 gives, then sets seed 7 again. If entering the editor
    // kept the seed and drew nothing, the draw after it would repeat the number.
    HelpFuncText::SetRandSeed(7);
    int seeded = 0;
    HelpFuncText::RandInt(0, 1 << 30, seeded);
    HelpFuncText::SetRandSeed(7);

    WorkshopEditorScene* editor = enterEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(mgr().m_pPlayEditorMgr, nullptr);
    ASSERT_NE(mgr().m_pDataEditorMgr, nullptr);
    ASSERT_NE(mgr().m_pMapEditorMgr, nullptr);
    EXPECT_EQ(bus_.flags, (std::vector<bool>{false}));
    int drawn = 0;
    HelpFuncText::RandInt(0, 1 << 30, drawn);
    EXPECT_NE(drawn, seeded);  // seeded anew from the clock
    ASSERT_TRUE(h.waitForSent(idOf<pto::user::CUpdateUserStatus>()));
    // The scene manager puts status 5 (in the editor) on the wire as online status 7, 6 as 3.
    EXPECT_EQ(statuses(), (std::vector<int>{7}));
    // The app's map view, below the shell, drawing the current level.
    auto* view = dynamic_cast<MapEditorLayer*>(editor->mapView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getParent(), editor);
    EXPECT_TRUE(view->isReady());
    WorkshopEditorUILayer* shell = editor->shell();
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(shell->getParent(), editor);

    // The map's name through the settings tab's text popup.
    tresk::testsupport::asPressOf(shell, [&] {
        tresk::testsupport::asPressOf(shell, [&] {
            shell->onClickTab(shell->tabButton(WorkshopEditorUILayer::kTabSettings), Touch::Ended);
        });
    });
    WorkshopConfigHUD* settings = shell->settingsPanel();
    ASSERT_NE(settings, nullptr);
    ASSERT_NE(settings->row(WorkshopMgr::kUpdateMapName), nullptr);
    tresk::testsupport::asPressOf(settings, [&] {
        tresk::testsupport::asPressOf(settings, [&] {
            settings->onClickTextBtn(settings->row(WorkshopMgr::kUpdateMapName)->getChildByName("Btn_Hot"),
                                     Touch::Ended);
        });
    });
    auto* popup = dynamic_cast<TextValueEditPanel*>(settings->getChildByName(ValueEditPanelBase::kChildName));
    ASSERT_NE(popup, nullptr);
    popup->field()->setString("Headless map");
    tresk::testsupport::asPressOf(popup, [&] { popup->onClickOK_impl(nullptr, Touch::Ended); });
    EXPECT_EQ(mgr().GetCurMapName(), "Headless map");
    mgr().m_pMapEditorMgr->GetCurLevel()->name = "Edited level";

    // A new size from the map-size dialog brings the map editor back with a tip.
    events()->CustomMapSizeReset.FireEvent(LogicEventArgs());
    EXPECT_EQ(shell->currentTab(), WorkshopEditorUILayer::kTabMapEditor);
    h.step();
    auto* tip = editor->getChildByName("MessageTip");
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->getChildByPathAs<engine::ui::Text>("MessageTip/Root/Cell/Tips")->getString(), "Size changed");
    events()->MapEditorPlayTab.FireEvent(LogicEventArgs());
    EXPECT_EQ(shell->currentTab(), WorkshopEditorUILayer::kTabPlayEditor);

    // The exit asks first; cancelling stays.
    tresk::testsupport::asPressOf(shell, [&] { shell->onClickExit(nullptr, Touch::Ended); });
    // The same box object serves the later exits in this test, which is why the pointer is kept
    // and its visibility checked before a press.
    ConfirmBox* box = PopBoxesManager::Instance()->m_pConfirmBox;
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isVisible());
    EXPECT_EQ(box->getRoot()->getChildByPathAs<engine::ui::Text>("Root/Wnd/Tips")->getString(), "Leave the editor?");
    tresk::testsupport::asPressOf(box->getRoot(), [&] { box->onClickCancel(nullptr, Touch::Ended); });
    h.step();
    EXPECT_EQ(h.runningScene(), editor);

    // A new edit whose document cannot be written (its temporary file and the next new name
    // both blocked): the confirmed exit says so and keeps the editor with the edit.
    mgr().m_pMapEditorMgr->GetCurLevel()->name = "Kept level";
    // A new name is taken from the clock in seconds, so holding the clock at 1800000000 makes it
    // known in advance and lets the test block it. The former clock is kept to be put back.
    const WorkshopMgr::UnixClock clock = WorkshopMgr::setUnixClock([]() -> int64_t { return 1800000000; });
    const fs::path blockedTemporary = document().string() + ".tmp" + std::to_string(::getpid());
    const fs::path blockedFresh = document().parent_path() / "1800000000";
    // A directory under the file's name makes opening it for writing fail, even for a user whom
    // file permissions would not stop.
    fs::create_directories(blockedTemporary);
    fs::create_directories(blockedFresh);
    tresk::testsupport::asPressOf(shell, [&] { shell->onClickExit(nullptr, Touch::Ended); });
    ASSERT_TRUE(box->isVisible());
    tresk::testsupport::asPressOf(box->getRoot(), [&] { box->onClickSure(nullptr, Touch::Ended); });
    h.frames(2);
    EXPECT_EQ(h.runningScene(), editor);
    // The return target belongs to an exit that goes through; set on a failed save, it would steer
    // a later entry to the lobby.
    EXPECT_NE(SceneManager::Instance()->m_iLobbyReturnTarget, WorkshopEditorUILayer::kLobbyWorkshopPage);
    tip = editor->getChildByName("MessageTip");
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->getChildByPathAs<engine::ui::Text>("MessageTip/Root/Cell/Tips")->getString(), "Not written");
    EXPECT_EQ(mgr().m_pMapEditorMgr->GetCurLevel()->name, "Kept level");
    fs::remove_all(blockedTemporary);
    fs::remove_all(blockedFresh);
    WorkshopMgr::setUnixClock(clock);

    // Moves the server's clock 42 seconds on from the entry, the time the report is expected to
    // carry. The Back key then has to bring up the same question as the exit button.
    ScreenTestHarness::serverSeconds += 42;
    h.key(engine::KeyCode::Back);
    ASSERT_TRUE(box->isVisible());
    tresk::testsupport::asPressOf(box->getRoot(), [&] { box->onClickSure(nullptr, Touch::Ended); });
    // Set as soon as the exit is confirmed; the scene changes in the frames after it, and the
    // lobby opens its GameLobby page from this value.
    EXPECT_EQ(SceneManager::Instance()->m_iLobbyReturnTarget, WorkshopEditorUILayer::kLobbyWorkshopPage);
    h.frames(2);
    auto* lobby = dynamic_cast<MainScene*>(h.runningScene());
    ASSERT_NE(lobby, nullptr);
    EXPECT_NE(lobby->getChildByName("GameLobby"), nullptr);

    // Read back from disk rather than from the manager: the edit that survived the failed save
    // must be in the file now. The caller owns the message read, hence the unique_ptr.
    std::unique_ptr<pto::mapeditor::WorkshopData> saved(
        FilePtoHelper::ReadPtoFromFile<pto::mapeditor::WorkshopData>(document().c_str()));
    ASSERT_NE(saved, nullptr);
    ASSERT_GT(saved->mapeditordata().datalist_size(), 0);
    EXPECT_EQ(saved->mapeditordata().datalist(0).name(), "Kept level");

    ASSERT_TRUE(h.waitForSent(idOf<pto::mapeditor::CCustomMapOperation>()));
    const auto ops = h.sentOf<pto::mapeditor::CCustomMapOperation>(idOf<pto::mapeditor::CCustomMapOperation>());
    // One report for three exit attempts: neither the cancelled one nor the one whose save failed
    // may send any.
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].act(), pto::mapeditor::CustomMapAct_1);
    EXPECT_FALSE(ops[0].has_mapid());  // a map never uploaded
    EXPECT_EQ(ops[0].mappath(), mgr().GetCurMapLocalFileName());
    EXPECT_EQ(ops[0].costtime(), 42u);
    ASSERT_TRUE(h.waitForSent(idOf<pto::user::CUpdateUserStatus>(), 2));
    EXPECT_EQ(statuses(), (std::vector<int>{7, 3}));
}

TEST_F(WorkshopEditorLinks, LeavingWithoutACurrentMapReportsNoMapAndNoPath) {
    // No InitCurMapInfo call comes first, so there is no current map when the editor opens; the
    // report is still sent, with the optional id and path unset.
    ASSERT_TRUE(h.connect());
    ASSERT_NE(enterEditor(), nullptr);
    // The editor's exit button.
    tresk::testsupport::asPressOf(h.runningScene(), [] { SceneManager::Instance()->enterMainScene(false); });
    h.frames(2);
    ASSERT_TRUE(h.waitForSent(idOf<pto::mapeditor::CCustomMapOperation>()));
    const auto ops = h.sentOf<pto::mapeditor::CCustomMapOperation>(idOf<pto::mapeditor::CCustomMapOperation>());
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_FALSE(ops[0].has_mapid());
    EXPECT_FALSE(ops[0].has_mappath());
    EXPECT_EQ(ops[0].act(), pto::mapeditor::CustomMapAct_1);
}

// A session as a player runs it in the map editor tab the app makes: the module window, an
// entity chosen and painted, selected, its name attribute edited through its popup, the paint
// undone, and a test play of a level with a born point and a team.
TEST_F(WorkshopEditorLinks, TheMapEditorTabRunsAScriptedSessionUpToATestPlay) {
    namespace cfg = config::mapeditor;
    using Panel = MapEditorUILayer;
    // The sample tables hold no born point and no team rules: a session's level gets both.
    auto register_ = [](auto* r, int id) {
        r->Id = id;
        zeph::xconf::TableConfigs::registerConf(std::remove_pointer_t<decltype(r)>::runtime_typeid(), r);
        return r;
    };
    // The sample's own editor entities name no battle entity the sample holds, so the session
    // brings a born point and a bush of one named attribute (the sample's "Entity name").
    constexpr int kBush = 7770340, kBattleEntity = 10010000;
    auto* born = register_(new cfg::MapEditorEntityConfig(), MapEditorMgr::kBornPointId);
    born->Layer = 5;
    born->EntityId = kBattleEntity;
    auto* bush = register_(new cfg::MapEditorEntityConfig(), kBush);
    bush->Layer = 1;
    bush->EntityId = kBattleEntity;
    bush->SortOrder = 1;
    bush->UseOwnParams = true;
    bush->Params.push_back(std::make_unique<cfg::ParamConfig2>());
    bush->Params.back()->ParamId = 10384;
    constexpr int kTeamEntry = 90361;
    // Gives the team classification a default play, entry 90361, which the rules loaded before the
    // test play refer to by the same id.
    register_(new cfg::PlayEditorClassificationConfig(), LogicPlayMgr::PLAY_TYPE_TEAM)->DefaultPlay =
        register_(new cfg::PlayEditorConfig(), kTeamEntry);
    struct TestGame : CommonScene {
        const char* getKind() const override { return "TestGame"; }
    };
    SceneManager::setMaker(Scene_Game, [] { return engine::createObject<TestGame>(); });
    ASSERT_TRUE(mgr().InitCurMapInfo(0, 0, -1));
    WorkshopEditorScene* editor = enterEditor();
    ASSERT_NE(editor, nullptr);
    auto* panel = dynamic_cast<Panel*>(editor->shell()->mapEditorPanel());
    ASSERT_NE(panel, nullptr);
    MapEditorMgr* model = mgr().m_pMapEditorMgr;
    // Taps the middle of the node's box on screen, so the touch finds its way through the node
    // tree as a finger's would. The assertion leaves just the lambda: after a missing node the
    // test goes on, with the failure noted.
    auto tap = [this](const engine::Node* n) {
        ASSERT_NE(n, nullptr);
        const engine::Rect box = n->getWorldBoundingBox();
        h.tap(engine::Vec2(box.getMidX(), box.getMidY()));
    };
    auto at = [panel](const std::string& path) { return panel->rootNode()->getChildByPath("Root/" + path); };

    // The module button opens the module window in its list form over the tab.
    tap(at("Node_RT/Btn_Mod"));
    auto* modules = dynamic_cast<ModHUD*>(panel->getChildByName(ModHUD::kChildName));
    ASSERT_NE(modules, nullptr);
    EXPECT_EQ(modules->hudType, ModHUD::HUD_TYPE_MOD);
    tresk::testsupport::closeAsPress(modules);

    // The bush from the first tab, painted as the map view paints a tap.
    const auto& row = model->m_mapTypeList.at(0);
    // The entity's position in the first tab's list is also its cell number in the table; reaching
    // the end of the list would mean the bush is missing from it.
    std::size_t grass = 0;
    while (grass < row.size() && row[grass]->Id != kBush) ++grass;
    ASSERT_LT(grass, row.size());
    tap(panel->entityTable()->cellAtIndex(static_cast<long>(grass))->getChildByPath("Cell/Item_1/Icon"));
    ASSERT_EQ(model->m_iBrushEntityId, kBush);
    // Record first, then the change: the undo pressed later takes this step back, and the cell is
    // still unpainted at the time of recording.
    OperationRecord_BrushEntity brush(kBush, engine::Vec2(3, 3), nullptr);
    model->RecordOperation(&brush);
    ASSERT_TRUE(model->SetMapUnitData(model->GetCurLevel(), 3, 3, kBush, true));

    // Selected, its name edited.
    const int layer = bush->Layer;
    tap(panel->toolBox(Panel::EDIT_TOOL_SELECT));
    Int3Args cell;
    cell.value1 = layer;
    cell.value2 = cell.value3 = 3;
    events()->MapEditorEntitySelect.FireEvent(cell);
    ASSERT_EQ(panel->panelState(), Panel::ATTRI_PANEL_ATTRIBUTES);
    // GetParamData returns null past the last attribute, which ends the loop; nameIndex stays -1
    // if the name is not among them.
    int nameIndex = -1;
    for (int i = 0; panel->GetParamData(i) != nullptr; ++i)
        if (panel->GetParamData(i)->id() == 10384) nameIndex = i;
    ASSERT_GE(nameIndex, 0);
    // A table cell shows two attributes, so index 3 would be the second half of cell 1: 3 / 2 = 1
    // and Cell_2.
    engine::ui::TableViewCell* rowCell = panel->attriTable()->cellAtIndex(nameIndex / 2);
    ASSERT_NE(rowCell, nullptr);
    tap(rowCell->getChildByPath("Cell/Cell_" + std::to_string(nameIndex % 2 + 1)));
    auto* popup = dynamic_cast<TextValueEditPanel*>(panel->getChildByName(ValueEditPanelBase::kChildName));
    ASSERT_NE(popup, nullptr);
    popup->field()->setString("Bush");
    tresk::testsupport::asPressOf(popup, [&] { popup->onClickOK_impl(nullptr, Touch::Ended); });
    EXPECT_EQ(panel->GetParamData(nameIndex)->strvalue(), "Bush");

    // Undo takes the paint back.
    tap(at("Node_RB/Btn_Undo"));
    EXPECT_EQ(model->GetMapUnitData(model->GetCurLevel(), layer, 3, 3), nullptr);
    EXPECT_EQ(panel->GetParamData(nameIndex), nullptr);

    // A born point and a team make the level playable: the game scene in single mode.
    ASSERT_TRUE(model->SetMapUnitData(model->GetCurLevel(), 5, 5, MapEditorMgr::kBornPointId, true));
    pto::mapeditor::PlayEditorData rules;
    // The rules are handed to the play editor's manager as a message, without going through its
    // tab: one data item whose team classification holds the entry registered above.
    auto* teams = rules.add_datalist()->add_classificationlist();
    teams->set_id(LogicPlayMgr::PLAY_TYPE_TEAM);
    teams->add_datalist()->set_id(kTeamEntry);
    rules.add_levellist(0);
    ASSERT_TRUE(mgr().m_pPlayEditorMgr->LoadDataFromProto(rules));
    mgr().m_pPlayEditorMgr->ChangeLevel(0);
    tap(at("Node_LT/Btn_Test"));
    // The level is saved a second time to compare with what the button stored. Byte equality can
    // be asked for within one process; protobuf promises no fixed byte form across builds.
    pto::mapeditor::DataEditorLevelData level;
    mgr().m_pDataEditorMgr->SaveCurLvlToProto(&level);
    EXPECT_EQ(RoleInfoManager::s_Instance.m_mapInfo.customData, level.SerializeAsString());
    EXPECT_EQ(BattleDataManager::Instance().getBattleStartTime(),
              static_cast<int32_t>(ScreenTestHarness::serverSeconds.load()));
    h.step();
    EXPECT_NE(dynamic_cast<TestGame*>(h.runningScene()), nullptr);
}

// The sample root holds what the map view draws with, for the default look and for each
// ground-and-border choice of the sample tables: the tile map, every border piece's frame and
// the brush marker's frame.
TEST_F(WorkshopEditorLinks, TheMapViewFindsItsGroundBorderAndMarkerInTheSampleRoot) {
    ASSERT_TRUE(mgr().InitCurMapInfo(0, 0, -1));
    h.logs.clear();
    WorkshopEditorScene* editor = enterEditor();
    ASSERT_NE(editor, nullptr);
    auto* view = dynamic_cast<MapEditorLayer*>(editor->mapView());
    ASSERT_NE(view, nullptr);
    MapEditorMgr* model = mgr().m_pMapEditorMgr;
    MapEditorMgr::LevelData* level = model->GetCurLevel();
    // Missing resources are looked for in the log, beside the checks on the nodes. The border must
    // have as many children as beachPieces gives for the level's bounds, which shows that no piece
    // was left out.
    auto drawn = [&](const std::string& look) {
        SCOPED_TRACE(look);
        EXPECT_STREQ(view->background()->getKind(), "TiledMap");
        EXPECT_GT(view->background()->getContentSize().width, 0.f);
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        model->GetSceneBound(level, &x0, &y0, &x1, &y1);
        ASSERT_NE(view->beachBatch(), nullptr);
        EXPECT_EQ(view->beachBatch()->getChildrenCount(), MapEditorLayer::beachPieces(x0, y0, x1, y1).size());
        EXPECT_FALSE(h.logs.contains("MapEditorLayer:"));
        EXPECT_FALSE(h.logs.contains("isn't found"));
        EXPECT_FALSE(h.logs.contains("cannot be loaded"));
    };
    drawn(level->tileMapFile);
    EXPECT_NE(engine::SpriteFrameCache::getInstance().getSpriteFrameByName(MapEditorViewEntity::COMBINED_AREA_RES_PATH),
              nullptr);
    for (int choice : {0, 1}) {
        h.logs.clear();
        model->SetGABEnumIndex(level, choice);
        // Stops here if the choice was not taken, as drawn could then pass on the look before it.
        ASSERT_EQ(level->gabIndex, choice);
        drawn(level->tileMapFile);
    }
}

TEST(WorkshopEditorCost, TheTimeSpentIsHeldToTheReportsField) {
    struct Case {
        int64_t enter, now;
        int32_t cost;
    };
    // Traced: 142 - 100 gives 42; 90 - 100 is below zero and becomes 0; 2^40 seconds exceed the
    // 32-bit field and become INT32_MAX. The last pair differs by 2^63 - 1, the widest gap that a
    // signed 64-bit subtraction still holds.
    for (const Case& c : {Case{100, 142, 42}, Case{100, 90, 0}, Case{0, int64_t{1} << 40, INT32_MAX},
                          Case{INT64_MIN / 2, INT64_MAX / 2, INT32_MAX}}) {
        SCOPED_TRACE(c.now);
        EXPECT_EQ(WorkshopEditorScene::costTime(c.enter, c.now), c.cost);
    }
}

}  // namespace

namespace {

// A touch ended on the widget at `path` under `root`, as the player's finger leaves it.
void endTouchAt(const engine::Node* root, const std::string& path) {
    auto* w = dynamic_cast<engine::ui::Widget*>(root != nullptr ? root->getChildByPath(path) : nullptr);
    ASSERT_NE(w, nullptr) << path;
    // Calling an empty std::function throws, so an unset listener is reported with its path
    // instead. Both assertions leave this function alone, not the calling test.
    ASSERT_TRUE(w->getTouchEventListener()) << path;
    tresk::testsupport::asPressOf(w, [&] { w->getTouchEventListener()(w, Touch::Ended); });
}

TEST_F(WorkshopEditorLinks, TheRoomLobbysWorkshopButtonLeadsThroughTheAgreementIntoTheEditor) {
    ASSERT_TRUE(h.connect());
    // Entering the lobby with this target opens its GameLobby page by itself. The value is cleared
    // once the page is there, so the way into the hall below is the button's doing.
    SceneManager::Instance()->m_iLobbyReturnTarget = WorkshopEditorUILayer::kLobbyWorkshopPage;
    tresk::testsupport::asLaunchOf("the lobby", [] { SceneManager::Instance()->enterMainScene(false); });
    h.frames(2);
    auto* scene = dynamic_cast<MainScene*>(h.runningScene());
    ASSERT_NE(scene, nullptr);
    auto* lobby = dynamic_cast<GameLobby*>(scene->getChildByName("GameLobby"));
    ASSERT_NE(lobby, nullptr);
    SceneManager::Instance()->m_iLobbyReturnTarget = 0;

    tresk::testsupport::asPressOf(lobby, [&] { lobby->onClickWorkshopButton(nullptr, Touch::Ended); });
    auto* hall = dynamic_cast<WorkshopMainUILayer*>(lobby->getChildByName(WorkshopMainUILayer::kHallName));
    ASSERT_NE(hall, nullptr);
    endTouchAt(hall->pageNode(), "Btn_Create");
    auto* agreement = dynamic_cast<WorkshopUserAgreementHUD*>(hall->pageNode()->getChildByName(WorkshopUserAgreementHUD::kChildName));
    ASSERT_NE(agreement, nullptr);
    endTouchAt(agreement->rootNode(), "Root/Wnd/Btn_Commit");
    // Accepting stores the answer and goes straight on to the new-map dialog, without a second
    // press on Btn_Create.
    EXPECT_TRUE(engine::UserDefault::getInstance().getBoolForKey(WorkshopUserAgreementHUD::USER_AGREEMENT_KEY, false));
    auto* dialog = dynamic_cast<CreateCustomMapHUD*>(hall->pageNode()->getChildByName(CreateCustomMapHUD::kNewMapName));
    ASSERT_NE(dialog, nullptr);
    const int before = mgr().m_pWorkshopMapInfo->uploadlist_size();
    endTouchAt(dialog->rootNode(), "Root/Wnd/Btn_Yes");
    h.step();
    EXPECT_NE(dynamic_cast<WorkshopEditorScene*>(h.runningScene()), nullptr);
    EXPECT_EQ(mgr().m_pWorkshopMapInfo->uploadlist_size(), before + 1);
    // The dialog was confirmed untouched, so the remembered size is the one it offers, 8 by 8; a
    // missing key would read as 0.
    EXPECT_EQ(engine::UserDefault::getInstance().getIntegerForKey(WorkshopMgr::CREATED_MAP_WIDTH_KEY, 0), 8);
    EXPECT_EQ(engine::UserDefault::getInstance().getIntegerForKey(WorkshopMgr::CREATED_MAP_HEIGHT_KEY, 0), 8);
}

// A logout, or the exit to the lobby, read where the app reads it, inside the editor's chain:
// nothing more of the editor runs, neither its windows' timers nor their store events and web
// answers.
TEST_F(WorkshopEditorLinks, ALogoutOrTheExitReadInTheEditorsChainRunsNothingMoreOfIt) {
    // leave is a plain function pointer, so the lambdas below can capture nothing; landsOn is the
    // scene type expected once the way out is complete.
    struct Way {
        const char* name;
        void (*leave)();
        int landsOn;
    };
    const Way ways[] = {
        {"the exit to the lobby", [] { SceneManager::Instance()->enterMainScene(false); }, Scene_Main},
        {"a logout", [] { SceneManager::logoutCallBack(false); }, Scene_Start},
    };
    ASSERT_TRUE(h.connect());
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        ASSERT_TRUE(mgr().InitCurMapInfo(0, 0, -1));
        WorkshopEditorScene* editor = enterEditor();
        ASSERT_NE(editor, nullptr);
        // Keeps the editor object alive after the scene manager has let go of it, so a late timer
        // or event would reach a live object and could be noticed instead of touching freed
        // memory.
        const engine::RefPtr<WorkshopEditorScene> held(editor);
        // Counted after the editor is up, so requests made on entry do not matter; a rise by the
        // end of the round would mean something went on asking after the exit.
        const size_t heroLists = h.sentFrames(idOf<pto::logic::CHeroList>()).size();
        EXPECT_THAT(tresk::testsupport::leaveUnderAProbe(editor, way.leave, [this] { h.step(); }), ::testing::IsEmpty());
        h.frames(2);
        EXPECT_EQ(SceneManager::Instance()->getSceneType(), way.landsOn);
        EXPECT_EQ(h.sentFrames(idOf<pto::logic::CHeroList>()).size(), heroLists);
    }
}

}  // namespace
