// The application joins its screens: the lobby makes the match flow windows by class name and
// works them through their answer, the windows reach the lobby through the lobby's answer, the
// start scene reads the update manager; uninstalling puts the defaults back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/AppLinks.h"
#include "app/scenes/StartScene.h"
#include "app/update/UpdateManager.h"
#include "battle/ui/ReplaySystemHUD.h"
#include "config/TableConfigs.h"
#include "config/mapeditor/MapEditorRecords.h"
#include "data/Neighbours.h"
#include "engine/Node.h"
#include "testkit/AppWays.h"
#include "tests/support/ScreenTestHarness.h"
#include "ui/features/matchflow/DifficultyHUD.h"
#include "ui/features/matchflow/GroupInvite.h"
#include "ui/features/matchflow/MatchingView.h"
#include "ui/lobby/MainScene.h"
#include "ui/neighbours/LobbyMatchCalls.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/ReplaySystemCalls.h"
#include "ui/neighbours/RoomLobbyCalls.h"
#include "ui/neighbours/WindowOpening.h"
#include "ui/scene/SceneManager.h"

namespace {

using ui::neighbours::Neighbour;
using ui::neighbours::WindowMakers;

TEST(ScreenLinks, TheLobbyAndTheMatchFlowWindowsReachEachOther) {
    tresk::testsupport::ScreenTestHarness h;
    SceneManager::destroyInstance();
    app::installLinks();

    engine::RefPtr<engine::Node> matching(tresk::testsupport::asOpeningOf(
        "MatchingView", [] { return WindowMakers::open("MatchingView", nullptr, true, 30); }));
    EXPECT_NE(dynamic_cast<MatchingView*>(matching.get()), nullptr);
    // It opens whole on its form and wait alone: none is made bare to set up after.
    EXPECT_EQ(tresk::testsupport::asOpeningOf("MatchingView", [] { return WindowMakers::make("MatchingView"); }),
              nullptr);
    engine::RefPtr<engine::Node> difficulty(
        tresk::testsupport::asOpeningOf("DifficultyHUD", [] { return WindowMakers::open("DifficultyHUD", nullptr); }));
    EXPECT_NE(dynamic_cast<DifficultyHUD*>(difficulty.get()), nullptr);
    engine::RefPtr<engine::Node> invites(
        tresk::testsupport::asOpeningOf("GroupInvite", [] { return WindowMakers::open("GroupInvite", nullptr); }));
    EXPECT_NE(dynamic_cast<GroupInvite*>(invites.get()), nullptr);
    // Each opens whole: none is made bare to set up after.
    EXPECT_EQ(tresk::testsupport::asOpeningOf("GroupInvite", [] { return WindowMakers::make("GroupInvite"); }), nullptr);

    auto& lobby = Neighbour<ui::neighbours::LobbyMatchCalls>::get();
    EXPECT_EQ(lobby.matchVersion(), MainScene::getMatchVersion());
    EXPECT_FALSE(lobby.matchVersion().empty());
    engine::Scene* plain = engine::Scene::create();
    h.runScene(plain);
    EXPECT_FALSE(lobby.isLobbyScene());
    // No connection: the request is not queued and the window hears so.
    // The difficulty window's press, which tells the player when the request is refused.
    EXPECT_FALSE(tresk::testsupport::asPressOf("DifficultyHUD", [&] {
        const bool sent = lobby.createGroupTeam(20223, "");
        if (!sent) engine::acts::toldPlayer();  // stands in for its not-sent tip
        return sent;
    }));

    app::uninstallLinks();
    EXPECT_EQ(
        tresk::testsupport::asOpeningOf("MatchingView", [] { return WindowMakers::open("MatchingView", nullptr, true, 30); }),
        nullptr);
    EXPECT_EQ(Neighbour<ui::neighbours::LobbyMatchCalls>::get().matchVersion(), "");
    SceneManager::destroyInstance();
}

// The room lobby keeps its return marker in the scene manager and reads the map styles from
// their parameter table; the replay list window is made by the application.
TEST(ScreenLinks, TheRoomLobbyReadsTheReturnMarkerAndTheMapStyles) {
    tresk::testsupport::ScreenTestHarness h;
    SceneManager::destroyInstance();
    auto* styles = new config::mapeditor::EnumTypeParamConfig;
    styles->Id = 100060382;
    for (const auto& [name, value] : {std::pair{"Race", "1"}, std::pair{"Fight", "2"}, std::pair{"Maze", "8"}}) {
        auto c = std::make_unique<config::mapeditor::EnumTypeParamConfig::EnumValueConfig>();
        c->Label = name;
        c->Value = value;
        styles->Choices.push_back(std::move(c));
    }
    zeph::xconf::TableConfigs::registerConf(config::mapeditor::EnumTypeParamConfig::runtime_typeid(), styles);
    app::installLinks();
    auto& calls = Neighbour<ui::neighbours::RoomLobbyCalls>::get();
    calls.setLobbyReturnTarget(2);
    EXPECT_EQ(SceneManager::Instance()->m_iLobbyReturnTarget, 2);
    SceneManager::Instance()->m_iLobbyReturnTarget = 3;
    EXPECT_EQ(calls.lobbyReturnTarget(), 3);
    std::vector<std::string> names;
    EXPECT_TRUE(calls.mapStyleNames(9, names));
    EXPECT_EQ(names, (std::vector<std::string>{"Race", "Maze"}));
    EXPECT_EQ(Neighbour<data::WorkshopNeighbour>::get().mapStyleAll(), 11);
    // The replay list is made for the settings panel and the lobby.
    engine::RefPtr<engine::Node> replays(tresk::testsupport::asPressOf(
        "SettingsPanel", [] { return Neighbour<ui::neighbours::ReplaySystemCalls>::get().create(nullptr); }));
    EXPECT_NE(dynamic_cast<ReplaySystemHUD*>(replays.get()), nullptr);
    // Shown by its opening, so a copy made again from its record is the list opened.
    ASSERT_NE(replays->windowRecord(), nullptr);
    const engine::RefPtr<engine::Node> copy(tresk::testsupport::asPressOf(
        "SettingsPanel", [&] { return ui::neighbours::WindowClasses::again(*replays->windowRecord(), nullptr); }));
    ASSERT_NE(copy.get(), nullptr);
    EXPECT_FALSE(replays->getChildren().empty());
    EXPECT_EQ(copy->getChildrenCount(), replays->getChildrenCount());
    app::uninstallLinks();
    EXPECT_EQ(Neighbour<data::WorkshopNeighbour>::get().mapStyleAll(), 0);
    EXPECT_EQ(tresk::testsupport::asPressOf(
                  "SettingsPanel", [] { return Neighbour<ui::neighbours::ReplaySystemCalls>::get().create(nullptr); }),
              nullptr);
    zeph::xconf::TableConfigs::releaseAllForTesting();
    SceneManager::destroyInstance();
}

// The start scene reads the update scene's reply and share link from the update manager.
TEST(ScreenLinks, TheStartSceneTakesTheUpdateManagersHandover) {
    tresk::testsupport::ScreenTestHarness h;
    app::installLinks();
    UpdateManager::s_Instance.m_data.m_bAccepted = true;
    UpdateManager::s_Instance.m_data.m_szIp = "127.0.0.1";
    UpdateManager::s_Instance.m_data.m_iPort = 9300;
    auto& update = korvo_util::Neighbour<UpdateDataCalls>::get();
    const UpdateHandover handed = update.data();
    EXPECT_TRUE(handed.m_bAccepted);
    EXPECT_EQ(handed.m_szIp, "127.0.0.1");
    EXPECT_EQ(handed.m_iPort, 9300);
    update.setShareUrl("https://127.0.0.1/share");
    EXPECT_EQ(UpdateManager::s_Instance.m_szShareUrl, "https://127.0.0.1/share");
    app::uninstallLinks();
    EXPECT_FALSE(korvo_util::Neighbour<UpdateDataCalls>::get().data().m_bAccepted);
    UpdateManager::s_Instance.m_data = {};
    UpdateManager::s_Instance.m_szShareUrl.clear();
}

}  // namespace
