// The lobby reaches the tutorial overlay through the application's guide answer: the overlay
// it makes is a real one, the lobby's actions land in its setters, and a node of another class
// is left alone.
#include <gtest/gtest.h>

#include "app/LobbyGuideLinks.h"
#include "battle/ui/UserGuide.h"
#include "engine/Node.h"
#include "engine/ui/Widget.h"
#include "tests/support/ScreenTestHarness.h"
#include "ui/neighbours/LobbyGuideCalls.h"
#include "ui/neighbours/Neighbour.h"

namespace {

using GuideCalls = ui::neighbours::LobbyGuideCalls;

TEST(LobbyGuideLinks, TheLobbysActionsReachARealOverlay) {
    tresk::testsupport::ScreenTestHarness h;
    app::installLobbyGuideLinks();
    GuideCalls& calls = ui::neighbours::Neighbour<GuideCalls>::get();
    engine::RefPtr<engine::Node> overlay(calls.createUserGuide());
    auto* guide = dynamic_cast<UserGuide*>(overlay.get());
    ASSERT_NE(guide, nullptr);

    int pressed = 0;
    engine::RefPtr<engine::Node> button(engine::Node::create());
    const GuideCalls::Action all[] = {GuideCalls::GoAbilityWnd, GuideCalls::ExitEnhancePanel,
                                      GuideCalls::Battle,       GuideCalls::NewBattle,
                                      GuideCalls::PlayerInfo,   GuideCalls::GoReward};
    for (GuideCalls::Action a : all)
        calls.setAction(guide, a, [&pressed](engine::Ref*, engine::ui::TouchEventType) { ++pressed; }, button.get());
    const UserGuide::ButtonAction* set[] = {&guide->goAbilityWndAction, &guide->exitEnhancePanelAction,
                                            &guide->battleAction,       &guide->newBattleAction,
                                            &guide->playerInfoAction,   &guide->goRewardAction};
    for (const UserGuide::ButtonAction* b : set) {
        ASSERT_TRUE(b->handler);
        EXPECT_EQ(b->node, button.get());
        b->handler(nullptr, engine::ui::TouchEventType::Ended);
    }
    EXPECT_EQ(pressed, 6);

    // Another node is no overlay: nothing is set or shown on it.
    engine::RefPtr<engine::Node> other(engine::Node::create());
    calls.setAction(other.get(), GuideCalls::Battle, nullptr, nullptr);
    calls.show(other.get(), GuideCalls::GoToBattle);
    calls.show(guide, GuideCalls::GoToAbility);

    app::uninstallLobbyGuideLinks();
    EXPECT_EQ(ui::neighbours::Neighbour<GuideCalls>::get().createUserGuide(), nullptr);
}

}  // namespace
