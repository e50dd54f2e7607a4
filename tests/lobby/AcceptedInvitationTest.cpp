// An invitation accepted in the lobby closes the lobby's more-modes bar through the lobby's own
// answer to the match flow's calls.

#include "data/country/QuaryDataManager.h"
#include "testkit/AppWays.h"
#include "engine/ui/ScrollView.h"
#include "net/ini/ReadIniConfig.h"
#include "room/room.pb.h"
#include "tests/lobby/LobbyFixture.h"
#include "ui/features/matchflow/GroupInvite.h"
#include "ui/lobby/LobbyMatchAnswer.h"
#include "tests/support/OpenedWindows.h"

namespace lobbytest {
namespace {

class AcceptedInvitationTest : public LobbyTest {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        // Set before a test calls enter(), so that the scene is built with this flag already on.
        ReadIniConfig::USE_NEW_MAINSCENE = true;  // the layout with the more-modes bar
        lobby::installLobbyMatchCalls();
        QuaryDataManager::s_Instance.m_iMatchArea = 1;
    }
    // The area, the installed calls and the layout flag outlive the test, so they are undone here
    // in reverse order, before the base fixture goes down.
    void TearDown() override {
        QuaryDataManager::s_Instance.m_iMatchArea = -1;
        lobby::uninstallLobbyMatchCalls();
        ReadIniConfig::USE_NEW_MAINSCENE = false;
        LobbyTest::TearDown();
    }
};

TEST_F(AcceptedInvitationTest, AcceptingClosesTheMoreModesBar) {
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    tresk::testsupport::asPressOf(s, [&] { s->touchMoreModeBtn(nullptr, engine::ui::TouchEventType::Ended); });
    engine::Node* bar = at("Root/BtnBar");
    ASSERT_NE(bar, nullptr);
    // Without this check the last expectation would also pass for a bar that had never opened.
    ASSERT_TRUE(bar->isVisible());

    GroupInvite* window = tresk::testsupport::openedInPressOf<GroupInvite>(s, s, GroupInvite::kChildName, 200,
                                                                           [] { return GroupInvite::create(); });
    ASSERT_NE(window, nullptr);
    pto::room::SGroupInvite invite;
    invite.set_inviterid("ann");
    invite.set_inviteeid("me");
    invite.set_invitername("ann#77");
    invite.set_groupid(7);
    invite.mutable_mapinfo()->mutable_systemmapinfo()->set_mapid(10223);
    // The same area as the one SetUp stores, so the invitation and the player agree on it.
    invite.set_groupmatcharea(1);
    window->addInviteCell(&invite);
    auto* list = window->getRootNode()->getChildByPathAs<engine::ui::ListView>("Root/Push/List");
    ASSERT_NE(list, nullptr);
    // The window was just made and given one invitation, so item 0 is the cell of that invitation.
    auto* yes = list->getItem(0)->getChildByPathAs<engine::ui::Widget>("Btn_Yes");
    ASSERT_NE(yes, nullptr);
    // The press goes to the invitation window alone. The test never touches the bar again, so its
    // closing has to come through the calls installed in SetUp.
    tresk::testsupport::asPressOf(window, [&] { window->onClickAcceptButton(yes, engine::ui::TouchEventType::Ended); });
    EXPECT_FALSE(bar->isVisible());
}

}  // namespace
}  // namespace lobbytest
