// The workshop editor as the app runs it: scene type 6 entered on a map of the player's index
// with its document on disk and the shipped tables, a property edited through its popup, the
// exit through the confirmation box, and what the client tells the logic server on
// 127.0.0.1 on the way in and out.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/AppLinks.h"
#include "app/scenes/PlaceholderScenes.h"
#include "battle/match/DataEditorMgr.h"
#include "battle/match/PlayEditorMgr.h"
#include "config/InitConfigData.h"
#include "config/TableConfigs.h"
#include "data/Neighbours.h"
#include "data/role/RoleInfoManager.h"
#include "engine/Director.h"
#include "engine/host/HostBridge.h"
#include "engine/ui/Text.h"
#include "events/LogicEventSystem.h"
#include "mapeditor/mapeditor.pb.h"
#include "net/ProtocolMap.h"
#include "session/FilePtoHelper.h"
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
#include "workshop/ui/ValueEditPanels.h"
#include "workshop/ui/WorkshopConfigHUD.h"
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

class WorkshopEditorLinks : public ::testing::Test {
protected:
    WorkshopEditorLinks() {
        SceneManager::destroyInstance();
        fs::remove_all(external);
        fs::create_directories(external);
        engine::HostBridge::getInstance().setAnswer("GetExternalFilesDir", "()Ljava/lang/String;",
                                                    engine::HostValue(external.string()));
        EXPECT_TRUE(InitConfigData::init());
        tresk::testsupport::addUiText(WorkshopEditorUILayer::kExitAskText, "Leave the editor?");
        tresk::testsupport::addUiText(WorkshopEditorUILayer::kSizeResetText, "Size changed");
        app::installLinks();
        app::registerSceneMakers();
        SceneManager::setMaker(Scene_Start, [] { return engine::createObject<CommonScene>(); });
        RoleInfoManager::s_Instance.m_selfInfo.userId = "u7";
        RoleInfoManager::s_Instance.m_selfInfo.fightLevel = 1000;  // the workshop page is open
        korvo_util::Neighbour<data::WorkshopNeighbour>::get().Init();
        bus_.watch();
    }
    ~WorkshopEditorLinks() override {
        engine::Director::getInstance().reset();
        WorkshopMgr::Instance().Deinit();
        app::uninstallLinks();
        MessageTip::deinit();
        PopBoxesManager::destroy();
        SceneManager::destroyInstance();
        for (int type = Scene_Update; type <= Scene_PetFighting; ++type) SceneManager::setMaker(type, nullptr);
        zeph::xconf::TableConfigs::releaseAllForTesting();
        engine::HostBridge::getInstance().reset();
        RoleInfoManager::s_Instance.m_selfInfo.clear();
        fs::remove_all(external);
    }
    static WorkshopMgr& mgr() { return WorkshopMgr::Instance(); }
    fs::path document() const {
        return external / "Cache" / WorkshopMgr::FILE_DIR_NAME / "u7" / mgr().GetCurMapLocalFileName();
    }
    WorkshopEditorScene* enterEditor() {
        SceneManager::Instance()->enterCreativeWorkshopEditor(false);
        h.step();
        return dynamic_cast<WorkshopEditorScene*>(h.runningScene());
    }
    std::vector<int> statuses() {
        std::vector<int> out;
        for (const auto& m : h.sentOf<pto::user::CUpdateUserStatus>(idOf<pto::user::CUpdateUserStatus>()))
            out.push_back(m.status());
        return out;
    }
    // The reference-line switches and the flag each one found.
    struct RefLines : ILogicEventHandler {
        void watch() {
            events()->RefLinesSwitch->RegisterCallback(this, [this](const LogicEventArgs&) {
                flags.push_back(WorkshopMgr::Instance().m_bShowReferenceLines != 0);
                return true;
            });
        }
        std::vector<bool> flags;
    };

    ScreenTestHarness h;
    fs::path external = fs::temp_directory_path() / ("tresk-editor-links-" + std::to_string(::getpid()));
    RefLines bus_;
};

TEST_F(WorkshopEditorLinks, TheEditorOpensTheMapEditsAPropertyAndLeavesWithTheDocumentSaved) {
    ASSERT_TRUE(h.connect());
    ASSERT_TRUE(mgr().InitCurMapInfo(0, 0, -1));
    mgr().m_bShowReferenceLines = 1;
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
    EXPECT_EQ(editor->mapView(), nullptr);  // the map view is not built yet
    WorkshopEditorUILayer* shell = editor->shell();
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(shell->getParent(), editor);

    // The map's name through the settings tab's text popup.
    shell->onClickTab(shell->tabButton(WorkshopEditorUILayer::kTabSettings), Touch::Ended);
    WorkshopConfigHUD* settings = shell->settingsPanel();
    ASSERT_NE(settings, nullptr);
    ASSERT_NE(settings->row(WorkshopMgr::kUpdateMapName), nullptr);
    settings->onClickTextBtn(settings->row(WorkshopMgr::kUpdateMapName)->getChildByName("Btn_Hot"), Touch::Ended);
    auto* popup = dynamic_cast<TextValueEditPanel*>(settings->getChildByName(ValueEditPanelBase::kChildName));
    ASSERT_NE(popup, nullptr);
    popup->field()->setString("Headless map");
    popup->onClickOK_impl(nullptr, Touch::Ended);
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
    shell->onClickExit(nullptr, Touch::Ended);
    ConfirmBox* box = PopBoxesManager::Instance()->m_pConfirmBox;
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isVisible());
    EXPECT_EQ(box->getRoot()->getChildByPathAs<engine::ui::Text>("Root/Wnd/Tips")->getString(), "Leave the editor?");
    box->onClickCancel(nullptr, Touch::Ended);
    h.step();
    EXPECT_EQ(h.runningScene(), editor);

    ScreenTestHarness::serverSeconds += 42;
    h.key(engine::KeyCode::Back);
    ASSERT_TRUE(box->isVisible());
    box->onClickSure(nullptr, Touch::Ended);
    EXPECT_EQ(SceneManager::Instance()->m_iLobbyReturnTarget, WorkshopEditorUILayer::kLobbyWorkshopPage);
    h.frames(2);
    auto* lobby = dynamic_cast<MainScene*>(h.runningScene());
    ASSERT_NE(lobby, nullptr);
    EXPECT_NE(lobby->getChildByName("GameLobby"), nullptr);

    std::unique_ptr<pto::mapeditor::WorkshopData> saved(
        FilePtoHelper::ReadPtoFromFile<pto::mapeditor::WorkshopData>(document().c_str()));
    ASSERT_NE(saved, nullptr);
    ASSERT_GT(saved->mapeditordata().datalist_size(), 0);
    EXPECT_EQ(saved->mapeditordata().datalist(0).name(), "Edited level");

    ASSERT_TRUE(h.waitForSent(idOf<pto::mapeditor::CCustomMapOperation>()));
    const auto ops = h.sentOf<pto::mapeditor::CCustomMapOperation>(idOf<pto::mapeditor::CCustomMapOperation>());
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].act(), pto::mapeditor::CustomMapAct_1);
    EXPECT_FALSE(ops[0].has_mapid());  // a map never uploaded
    EXPECT_EQ(ops[0].mappath(), mgr().GetCurMapLocalFileName());
    EXPECT_EQ(ops[0].costtime(), 42u);
    ASSERT_TRUE(h.waitForSent(idOf<pto::user::CUpdateUserStatus>(), 2));
    EXPECT_EQ(statuses(), (std::vector<int>{7, 3}));
}

TEST_F(WorkshopEditorLinks, LeavingWithoutACurrentMapReportsNoMapAndNoPath) {
    ASSERT_TRUE(h.connect());
    ASSERT_NE(enterEditor(), nullptr);
    SceneManager::Instance()->enterMainScene(false);
    h.frames(2);
    ASSERT_TRUE(h.waitForSent(idOf<pto::mapeditor::CCustomMapOperation>()));
    const auto ops = h.sentOf<pto::mapeditor::CCustomMapOperation>(idOf<pto::mapeditor::CCustomMapOperation>());
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_FALSE(ops[0].has_mapid());
    EXPECT_FALSE(ops[0].has_mappath());
    EXPECT_EQ(ops[0].act(), pto::mapeditor::CustomMapAct_1);
}

TEST(WorkshopEditorCost, TheTimeSpentIsHeldToTheReportsField) {
    struct Case {
        int64_t enter, now;
        int32_t cost;
    };
    for (const Case& c : {Case{100, 142, 42}, Case{100, 90, 0}, Case{0, int64_t{1} << 40, INT32_MAX},
                          Case{INT64_MIN / 2, INT64_MAX / 2, INT32_MAX}}) {
        SCOPED_TRACE(c.now);
        EXPECT_EQ(WorkshopEditorScene::costTime(c.enter, c.now), c.cost);
    }
}

}  // namespace
