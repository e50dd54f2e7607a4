// The lobby reaches the tutorial overlay through the application's guide answer: the overlay
// it makes is a real one, the lobby's actions land in its setters, and a node of another class
// is left alone.
#include <gtest/gtest.h>

#include "app/LobbyGuideLinks.h"
#include "battle/ui/UserGuide.h"
#include "data/guide/CUserGuideMgr.h"
#include "engine/Node.h"
#include "engine/ui/Widget.h"
#include "testkit/AppWays.h"
#include "tests/support/ScreenTestHarness.h"
#include "ui/neighbours/LobbyGuideCalls.h"
#include "ui/neighbours/Neighbour.h"

namespace {

using GuideCalls = ui::neighbours::LobbyGuideCalls;

TEST(LobbyGuideLinks, TheLobbysActionsReachARealOverlay) {
    tresk::testsupport::ScreenTestHarness h;
    app::installLobbyGuideLinks();
    GuideCalls& calls = ui::neighbours::Neighbour<GuideCalls>::get();
    engine::RefPtr<engine::Node> overlay(
        tresk::testsupport::asOpeningOf("UserGuide", [&] { return calls.createUserGuide(); }));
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

    // Another node is no overlay: nothing is set on it.
    engine::RefPtr<engine::Node> other(engine::Node::create());
    calls.setAction(other.get(), GuideCalls::Battle, nullptr, nullptr);

    app::uninstallLobbyGuideLinks();
    EXPECT_EQ(ui::neighbours::Neighbour<GuideCalls>::get().createUserGuide(), nullptr);
}

// The overlay the lobby opens shows the hint of the tutorial's step from its opening, so one
// opened now shows what one that lived through the steps shows, and follows each change.
TEST(LobbyGuideLinks, TheOverlayShowsTheHintOfTheTutorialsStepFromItsOpening) {
    tresk::testsupport::ScreenTestHarness h;
    app::installLobbyGuideLinks();
    CUserGuideMgr* store = CUserGuideMgr::Instance();
    auto shownHints = [](UserGuide* g) {
        std::vector<std::string> out;
        for (engine::Node* c : g->guideRoot->getChildByPath("Root")->getChildren())
            if (c->isVisible() && c->getName() != "Mask") out.push_back(c->getName());
        return out;
    };
    struct Case {
        int step;
        std::vector<std::string> hint;
    };
    const Case cases[] = {{1, {"GoWndAbility"}}, {3, {"FirstBattle"}}, {8, {"GetLevelReward_1"}}, {10, {"GoWndAbility"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        store->mainStep = c.step;
        store->subStep = 0;
        engine::RefPtr<engine::Node> overlay(tresk::testsupport::asOpeningOf(
            "UserGuide", [&] { return ui::neighbours::Neighbour<GuideCalls>::get().createUserGuide(); }));
        auto* guide = dynamic_cast<UserGuide*>(overlay.get());
        ASSERT_NE(guide, nullptr);
        EXPECT_EQ(shownHints(guide), c.hint);
        // The step moves on: the overlay shows the next step's hint, as a new one would.
        store->mainStep = c.step == 3 ? 4 : 3;
        store->restartStep();
        EXPECT_EQ(shownHints(guide), std::vector<std::string>{c.step == 3 ? "GoWndAbility" : "FirstBattle"});
    }
    store->mainStep = CUserGuideMgr::kFinished;
    store->subStep = 0;
    app::uninstallLobbyGuideLinks();
}

}  // namespace
