#include "platform/AntiAddictionMgr.h"
#include "testkit/AppWays.h"
#include "tests/scene/SceneFixture.h"
#include "ui/scene/SettingsCallsAnswer.h"

namespace scenetest {

// What the settings windows ask of the scene manager lands on the manager itself.
TEST_F(SceneTest, TheSettingsCallsReachTheSceneManager) {
    SceneManagerSettingsCalls calls;
    enter(Scene_Main);
    EXPECT_EQ(calls.sceneType(), Scene_Main);

    calls.flags().atkRangeOn = false;
    EXPECT_FALSE(sm()->m_flags.atkRangeOn);
    sm()->m_flags.hideSelf = true;
    EXPECT_TRUE(calls.flags().hideSelf);

    calls.setIsMusicOn(false);
    calls.setIsSoundEffectOn(false);
    EXPECT_FALSE(sm()->m_flags.musicOn);
    EXPECT_FALSE(sm()->m_flags.soundEffectOn);
    EXPECT_EQ(sm()->playSoundEffect("event:/UI/button"), -1);
    calls.setIsSoundEffectOn(true);
    EXPECT_TRUE(calls.flags().soundEffectOn);

    calls.flags().languageSwitchRelogin = true;
    tresk::testsupport::asPressOf(h.runningScene(), [&] { calls.enterStartScene(false); });
    h.step(0.f);
    EXPECT_EQ(calls.sceneType(), Scene_Start);
    EXPECT_TRUE(sm()->m_flags.languageSwitchRelogin);
    // The panel's logout is the manager's: the play-time state goes back to its start values.
    AntiAddictionMgr::s_Instance.SetCertification(false, false, true);
    calls.logout();
    EXPECT_TRUE(AntiAddictionMgr::s_Instance.IsCertified());
    EXPECT_EQ(calls.sceneType(), Scene_Start);
}

}  // namespace scenetest
