// The windows a class opens in, as the build registered them: every class named so is one the
// build opens, and a window a seam's answer opens names the windows that call the seam.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/neighbours/WindowOpening.h"

namespace {

using ui::neighbours::WindowClasses;

TEST(WindowOwners, EveryClassAnOwnerIsRegisteredForIsOneTheBuildOpens) {
    // A seam names the window its answer opens by declaration: a name that drifted from the
    // class's own would register owners for a class no opening makes.
    const std::vector<std::string> owned = WindowClasses::ownedClasses();
    ASSERT_FALSE(owned.empty());
    for (const std::string& cls : owned) {
        SCOPED_TRACE(cls);
        EXPECT_TRUE(WindowClasses::knows(cls));
        for (const std::string& owner : WindowClasses::ownersOf(cls)) EXPECT_NE(owner, cls);
    }
}

TEST(WindowOwners, AWindowOpenedAcrossASeamNamesTheWindowsThatCallIt) {
    struct Case {
        const char* cls;
        std::vector<std::string> owners;
    };
    const Case cases[] = {
        {"ChatQuickMsgEdit", {"Chat", "CustomInviteMsgHUD", "PlayerInfoPopUpPanel"}},
        {"CSaveStarCardNewView", {"CreateTeam", "CreateTeamSwitchGameMode"}},
        {"WorkshopMainUILayer", {"GameLobby"}},
        {"WorkshopProgressBar", {"WorkshopMainUILayer", "CustomMapDetailInfoHUD"}},
        {"CreateRoomHUD", {"GameLobby"}},
        {"GameCenter", {"ActivityPanel"}},
        // Opened by the team panel the lobby builds, below the lobby's layer: its owner by declaration.
        {"InviteFriendView", {"MainScene"}},
        {"ReplaySystemHUD", {"SettingPanel", "MainScene"}},
        {"CSaveStarCardNewRule", {"BattleResult2"}},
        {"SeasonResult", {"BattleResult2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls);
        const std::vector<std::string> owners = WindowClasses::ownersOf(c.cls);
        for (const std::string& owner : c.owners) EXPECT_THAT(owners, ::testing::Contains(owner));
    }
}

}  // namespace
