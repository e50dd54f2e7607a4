// The application's answers to the settings windows: the scene manager's and the stores'
// neighbours, the server's switches reaching the stores, and the entry window the play-time
// limits open through the shell.
#include <gtest/gtest.h>

#include "app/AppLinks.h"
#include "data/activity/ActivityDataManager.h"
#include "data/role/RoleInfoManager.h"
#include "engine/Node.h"
#include "session/SessionLinks.h"
#include "platform/AntiAddictionMgr.h"
#include "testkit/AppWays.h"
#include "tests/support/ScreenTestHarness.h"
#include "ui/features/settings/VerificationHUD.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/SceneManagerCalls.h"
#include "ui/neighbours/SettingsStoreCalls.h"
#include "ui/scene/SceneManager.h"
#include "ui/scene/SettingsCallsAnswer.h"
#include "ui/store/SettingsStoreAnswer.h"

namespace {

using ui::neighbours::Neighbour;

TEST(SettingsLinks, TheApplicationAnswersTheSettingsWindows) {
    tresk::testsupport::ScreenTestHarness h;
    SceneManager::destroyInstance();
    app::installLinks();
    EXPECT_NE(dynamic_cast<SceneManagerSettingsCalls*>(&Neighbour<ui::neighbours::SceneManagerCalls>::get()), nullptr);
    EXPECT_NE(dynamic_cast<StoreSettingsCalls*>(&Neighbour<ui::neighbours::SettingsStoreCalls>::get()), nullptr);
    EXPECT_EQ(&Neighbour<ui::neighbours::SceneManagerCalls>::get().flags(), &SceneManager::Instance()->m_flags);

    // The server's switch message reaches the stores the panel reads.
    session::DataLink::get().setSerialCodeOpen(true);
    session::DataLink::get().setInviteRewardEnabled(true);
    EXPECT_TRUE(Neighbour<ui::neighbours::SettingsStoreCalls>::get().serialOpen());
    EXPECT_TRUE(Neighbour<ui::neighbours::SettingsStoreCalls>::get().inviteRewardEnabled());
    session::DataLink::get().setSerialCodeOpen(false);
    session::DataLink::get().setInviteRewardEnabled(false);
    EXPECT_FALSE(RoleInfoManager::s_Instance.m_serialOpen);
    EXPECT_FALSE(ActivityDataManager::Instance()->getIsInviteRewardEnable());

    // The play-time limits open the entry window once on the scene they are given.
    engine::Scene* scene = engine::Scene::create();
    h.runScene(scene);
    // Each in a press (a box's Yes, the profile's button) on the scene.
    auto open = [scene](engine::Node* on) {
        tresk::testsupport::asPressOf(scene, [on] { AntiAddictionMgr::s_Instance.OpenVerificationHUD(on); });
    };
    open(scene);
    engine::Node* window = scene->getChildByName(Verification_EnterHUD::kChildName);
    ASSERT_NE(dynamic_cast<Verification_EnterHUD*>(window), nullptr);
    EXPECT_TRUE(window->isVisible());
    open(scene);
    int windows = 0;
    for (engine::Node* c : scene->getChildren()) windows += c->getName() == Verification_EnterHUD::kChildName;
    EXPECT_EQ(windows, 1);
    open(nullptr);

    app::uninstallLinks();
    EXPECT_EQ(dynamic_cast<SceneManagerSettingsCalls*>(&Neighbour<ui::neighbours::SceneManagerCalls>::get()), nullptr);
    tresk::testsupport::asSceneLeave([scene] { scene->removeAllChildrenWithCleanup(true); });
    SceneManager::destroyInstance();
}

}  // namespace
