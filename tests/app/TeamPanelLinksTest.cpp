// The lobby team panel's model widgets come from the app's links: the outline node and hero
// models built from their files, and model calls ignored on anything but a model.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "app/TeamPanelLinks.h"
#include "battle/ui/ModelNode.h"
#include "battle/ui/ModelOutline.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/base/FileUtils.h"
#include "testkit/AppWays.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/TeamPanelCalls.h"

namespace {

using Slot = ui::neighbours::Neighbour<ui::neighbours::TeamPanelCalls>;

TEST(TeamPanelLinks, TheModelWidgetsAreTheRealOnes) {
    auto& files = engine::FileUtils::getInstance();
    files.setSearchPaths({std::string(TRESK_SOURCE_DIR) + "/res", std::string(TRESK_FIXTURES) + "/results"});
    engine::Director::getInstance().setFrameSize(1334, 750);
    EXPECT_EQ(Slot::get().createHeroModel({"Models/hero.c3b", "", "", ""}, 1.f), nullptr);  // nobody yet
    app::installTeamPanelLinks();

    engine::RefPtr<engine::Node> outline(Slot::get().createModelOutline());
    EXPECT_NE(dynamic_cast<ModelOutline*>(outline.get()), nullptr);
    // The team panel makes its hero's model and plays it in its opening.
    const auto opening = [](auto f) { return tresk::testsupport::asOpeningOf("TeamPanel", f); };
    engine::RefPtr<engine::Node> model(
        opening([] { return Slot::get().createHeroModel({"Models/hero.c3b", "", "", ""}, 1.f); }));
    auto* m = dynamic_cast<ModelNode*>(model.get());
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->is3DMode());
    opening([&] { Slot::get().resetPlayAction(model.get(), true, kStyleShow, true); });
    EXPECT_EQ(m->getActionStyle(true), kStyleShow);
    // Calls on a node that is not a model do nothing.
    engine::RefPtr<engine::Node> plain(engine::Node::create());
    Slot::get().resetPlayAction(plain.get(), true, kStyleShow, true);
    Slot::get().setModelRotation(plain.get(), 1.f, 2.f, 3.f);

    app::uninstallTeamPanelLinks();
    EXPECT_EQ(Slot::get().createModelOutline(), nullptr);
    engine::Director::getInstance().reset();
}

}  // namespace
