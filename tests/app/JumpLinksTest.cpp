// The screen-jump calls of the windows below the lobby reach the lobby's dispatcher through the
// application's answers (the activity rooms', the team panel's and the lobby's own), and the
// where-to-get view is made by class name.
#include <gtest/gtest.h>

#include "app/AppLinks.h"
#include "engine/Node.h"
#include "testkit/AppWays.h"
#include "tests/support/ScreenTestHarness.h"
#include "ui/features/growup/CJumpView.h"
#include "ui/features/settings/SettingPanel.h"
#include "ui/lobby/MainScene.h"
#include "ui/neighbours/ActivityRoomCalls.h"
#include "ui/neighbours/LobbyJumpCalls.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/TeamPanelCalls.h"
#include "ui/scene/SceneManager.h"

namespace {

using ui::neighbours::Neighbour;

int jumpSettingsTab(engine::Scene* lobby) {
    auto* panel = dynamic_cast<SettingPanel*>(lobby->getChildByName(SettingPanel::kChildName));
    return panel != nullptr ? panel->getCurrentTab() : -1;
}

TEST(JumpLinks, EveryCallerReachesTheLobbysDispatcher) {
    tresk::testsupport::ScreenTestHarness h;
    SceneManager::destroyInstance();
    app::installLinks();
    SceneManager::setMaker(Scene_Main, [] { return MainScene::create(); });

    // No lobby yet: nothing opens, whoever asks.
    Neighbour<ui::neighbours::ActivityRoomCalls>::get().jumpUIByType(9200, "", nullptr);
    EXPECT_FALSE(Neighbour<ui::neighbours::LobbyJumpCalls>::get().lobbyRunning());

    tresk::testsupport::asLaunchOf("the lobby", [] { SceneManager::Instance()->enterMainScene(false); });
    h.step();
    engine::Scene* lobby = SceneManager::Instance()->getMainScene();
    ASSERT_NE(lobby, nullptr);
    EXPECT_TRUE(Neighbour<ui::neighbours::LobbyJumpCalls>::get().lobbyRunning());
    tresk::testsupport::asPressOf(
        lobby, [] { Neighbour<ui::neighbours::ActivityRoomCalls>::get().jumpUIByType(9200, "", nullptr); });
    EXPECT_EQ(jumpSettingsTab(lobby), 1);
    tresk::testsupport::asPressOf(
        lobby, [] { Neighbour<ui::neighbours::TeamPanelCalls>::get().jumpUIByType(9300, ""); });
    EXPECT_EQ(jumpSettingsTab(lobby), 2);
    tresk::testsupport::asPressOf(
        lobby, [] { Neighbour<ui::neighbours::LobbyJumpCalls>::get().jumpUIByType(9400, "", nullptr); });
    EXPECT_EQ(jumpSettingsTab(lobby), 3);

    {
        // A window's "where to get" button opens the view whole on its arguments, in its press:
        // an item's view opens, a card without a piece item does not, and no bare one is made
        // to set up after.
        const auto press = tresk::testsupport::pressOf(lobby);
        using ui::neighbours::WindowMakers;
        engine::RefPtr<engine::Node> view(WindowMakers::open(CJumpView::kClassName, lobby, 900010110, false, true, -1));
        ASSERT_NE(dynamic_cast<CJumpView*>(view.get()), nullptr);
        EXPECT_NE(view->getChildByName(CJumpView::kClassName), nullptr);
        EXPECT_EQ(dynamic_cast<CJumpView*>(view.get())->shownItem(), 900010110);
        EXPECT_EQ(WindowMakers::open(CJumpView::kClassName, lobby, 424242, false, false, -1), nullptr);
        EXPECT_EQ(WindowMakers::make(CJumpView::kClassName), nullptr);
    }

    app::uninstallLinks();
    tresk::testsupport::closeAsPress(lobby->getChildByName(SettingPanel::kChildName));
    tresk::testsupport::asPressOf(
        lobby, [] { Neighbour<ui::neighbours::ActivityRoomCalls>::get().jumpUIByType(9200, "", nullptr); });
    EXPECT_EQ(jumpSettingsTab(lobby), -1);
    EXPECT_EQ(ui::neighbours::WindowMakers::make(CJumpView::kClassName), nullptr);
    SceneManager::setMaker(Scene_Main, nullptr);
    SceneManager::destroyInstance();
}

}  // namespace
