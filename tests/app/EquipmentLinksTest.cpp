// The equipment screen as the PvE world map reaches it through the app's links: its maker and
// the real model outline it puts the carried hero's model in.
#include <gtest/gtest.h>

#include "app/AppLinks.h"
#include "battle/ui/ModelOutline.h"
#include "config/TableConfigs.h"
#include "engine/Director.h"
#include "testkit/AppWays.h"
#include "tests/support/ScreenTestHarness.h"
#include "ui/features/equipment/EquipmentView.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/ModelWidgetCalls.h"
#include "ui/neighbours/Neighbour.h"

namespace {

// Asks for the screen by the same name three times: before the links are installed, while they are
// in, and after they are taken out. Only the middle call may give a window.
TEST(EquipmentLinks, TheWorldMapMakesTheScreenWithARealOutline) {
    tresk::testsupport::ScreenTestHarness h;
    engine::Director::getInstance().setFrameSize(1334, 750);
    EXPECT_EQ(tresk::testsupport::asOpeningOf(
                  EquipmentView::kClassName,
                  [] { return ui::neighbours::WindowMakers::make(EquipmentView::kClassName); }),
              nullptr);  // nobody yet
    app::installLinks();
    h.runScene(engine::Scene::create());
    auto* view = dynamic_cast<EquipmentView*>(tresk::testsupport::asOpeningOf(EquipmentView::kClassName, [] {
        return ui::neighbours::WindowMakers::make(EquipmentView::kClassName);
    }));
    ASSERT_NE(view, nullptr);
    h.runningScene()->addChild(view, 0, EquipmentView::kClassName);
    ASSERT_NE(view->getRoot(), nullptr);
    // The cast gives null both for a missing child and for a node of another type, so this passes
    // only when the path holds a real ModelOutline.
    EXPECT_NE(dynamic_cast<ModelOutline*>(view->getRoot()->getChildByPath("Root/Wnd/Hero/Node_Hero/OutlineNode")),
              nullptr);
    app::uninstallLinks();
    // Taking the links out must also empty the outline neighbour, although the screen made through
    // it is still in the scene.
    EXPECT_EQ(ui::neighbours::Neighbour<ui::neighbours::ModelWidgetCalls>::get().createOutline(), nullptr);
    EXPECT_EQ(tresk::testsupport::asOpeningOf(
                  EquipmentView::kClassName,
                  [] { return ui::neighbours::WindowMakers::make(EquipmentView::kClassName); }),
              nullptr);
    // The window is closed while its scene still exists. The director and the config tables are
    // process-wide, so they are cleared before another test runs.
    tresk::testsupport::closeAsPress(view);
    engine::Director::getInstance().reset();
    zeph::xconf::TableConfigs::releaseAllForTesting();
}

}  // namespace
