/*
 * Checks how HelpFunc places and sizes layout nodes against the render size, and how it dims a
 * button together with its children. The tests load layouts through CreateUINode(), apply the
 * helpers and compare positions, sizes and flags with fixed numbers, which hold for a render size
 * of 1334 x 750. One test changes that size part way, to show that the helpers use the size at the
 * time of the call.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Node.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "tests/config/ConfigTestUtil.h"
#include "tests/ui/UiFixture.h"
#include "ui/common/HelpFunc.h"

namespace {

using engine::Vec2;

class LayoutPlacement : public uitest::UiTest {};

TEST_F(LayoutPlacement, CreateUINodeTagsAndCentres) {
    engine::Node* kept = HelpFunc::CreateUINode("Gui/Anchors.csb", false);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->getTag(), HelpFunc::kLayoutRootTag);
    EXPECT_EQ(kept->getPosition(), Vec2(5, 6));  // the file's own position

    engine::Node* centred = HelpFunc::CreateUINode("Gui/Anchors.csb", true);
    // Centring gives each side half of the room left over: a 1000 x 600 layout leaves 334 and 150,
    // hence 167 and 75. The same rule turns negative below, where an overhang of 100 and 50 gives
    // -50 and -25.
    EXPECT_EQ(centred->getPosition(), Vec2(167, 75));
    const Vec2 anchor = centred->getAnchorPoint();

    // Larger than the render size: the overhang is split on both sides; the anchor stays.
    engine::Node* big = HelpFunc::CreateUINode("Gui/Big.csb", true);
    EXPECT_EQ(big->getPosition(), Vec2(-50, -25));
    EXPECT_EQ(big->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(centred->getAnchorPoint(), anchor);

    configtest::LogCapture log;
    // A layout that can't be loaded gives null with or without centring, so callers have to test
    // the result before they use it.
    EXPECT_EQ(HelpFunc::CreateUINode("Gui/Missing.csb", true), nullptr);
    EXPECT_EQ(HelpFunc::CreateUINode("Gui/Missing.csb", false), nullptr);
}

// The Node_LB nested under Node_RB shares an anchor's name on purpose. Only the inset pass can
// tell whether it was wrongly moved, since an anchored Node_LB goes to (44, 16) there but to (0,
// 0) without insets.
TEST_F(LayoutPlacement, AnchorsWithAndWithoutInsets) {
    // Insets move an anchor 44 in from the left or right edge and 16 up from the bottom; the top
    // edge and the middle lines have none. Node_RB thus goes from (1334, 0) to (1334 - 44, 0 + 16)
    // = (1290, 16), while Node_MT stays put.
    struct Case {
        const char* name;
        Vec2 plain, inset;
    } cases[] = {
        {"Node_LT", {0, 750}, {44, 750}},      {"Node_LM", {0, 375}, {44, 375}},
        {"Node_LB", {0, 0}, {44, 16}},         {"Node_MT", {667, 750}, {667, 750}},
        {"Node_MM", {667, 375}, {667, 375}},   {"Node_MB", {667, 0}, {667, 16}},
        {"Node_RT", {1334, 750}, {1290, 750}}, {"Node_RM", {1334, 375}, {1290, 375}},
        {"Node_RB", {1334, 0}, {1290, 16}},
    };
    // Each pass loads its own root, so the inset pass doesn't start from nodes the plain pass has
    // already moved.
    for (bool inset : {false, true}) {
        engine::Node* root = HelpFunc::CreateUINode("Gui/Anchors.csb", true);
        HelpFunc::RePosAllNode(root, inset);
        EXPECT_EQ(root->getContentSize(), engine::Size(1334, 750));
        for (const auto& c : cases) {
            engine::Node* n = root->getChildByName(c.name);
            ASSERT_NE(n, nullptr);
            EXPECT_EQ(n->getPosition(), inset ? c.inset : c.plain) << c.name << " inset " << inset;
        }
        // Only the middle anchor has its anchor point changed.
        EXPECT_EQ(root->getChildByName("Node_MM")->getAnchorPoint(), Vec2(0.5f, 0.5f));
        EXPECT_EQ(root->getChildByName("Node_LT")->getAnchorPoint(), Vec2(0, 1));
        EXPECT_EQ(root->getChildByName("Node_LB")->getAnchorPoint(), Vec2(0, 0));
        // Anchors are direct children only.
        EXPECT_EQ(root->getChildByPath("Node_RB/Node_LB")->getPosition(), Vec2(0, 0));
    }
}

TEST_F(LayoutPlacement, SinglePlacementsFollowTheCurrentRenderSize) {
    engine::Node* root = HelpFunc::CreateUINode("Gui/OnlyRB.csb", false);
    HelpFunc::RePosAllNode(root, true);
    EXPECT_EQ(root->getContentSize(), engine::Size(1334, 750));
    EXPECT_EQ(root->getChildByName("Node_RB")->getPosition(), Vec2(1290, 16));

    // The node has no parent, so its place can only come from the render size.
    auto* n = engine::Node::create();
    HelpFunc::RePosAsRT(n, false);
    EXPECT_EQ(n->getPosition(), Vec2(1334, 750));
    // The helpers read these statics when they are called. From here on the right edge is 1624, or
    // 1580 with the inset of 44, and the middle is 1624 / 2 = 812.
    UpdateIniConfig::RENDER_SIZE_W = 1624;
    UpdateIniConfig::RENDER_SIZE_H = 750;
    EXPECT_EQ(n->getPosition(), Vec2(1334, 750));  // nothing is redone
    HelpFunc::RePosAsRT(n, true);
    EXPECT_EQ(n->getPosition(), Vec2(1580, 750));
    HelpFunc::RePosAsMT(n);
    EXPECT_EQ(n->getPosition(), Vec2(812, 750));
    HelpFunc::RePosAsMM(n);
    EXPECT_EQ(n->getPosition(), Vec2(812, 375));
    HelpFunc::RePosAsLM(n, true);
    EXPECT_EQ(n->getPosition(), Vec2(44, 375));
    HelpFunc::RePosAsMB(n, true);
    EXPECT_EQ(n->getPosition(), Vec2(812, 16));
    HelpFunc::RePosAsRM(n, false);
    EXPECT_EQ(n->getPosition(), Vec2(1624, 375));

    // A null node must be let through. The three helpers in the list share one signature, which
    // lets one loop call them; RePosAsMM() takes no inset flag and is called apart.
    for (auto* fn : {&HelpFunc::RePosAsLT, &HelpFunc::RePosAsLB, &HelpFunc::RePosAsRB}) fn(nullptr, true);
    HelpFunc::RePosAsMM(nullptr);
    HelpFunc::SetButtonBright(nullptr, false);
}

TEST_F(LayoutPlacement, AutoResizeRefreshesDirectChildrenOnly) {
    engine::Node* root = HelpFunc::CreateUINode("Gui/Resize.csb", false);
    engine::Node* inner = root->getChildByPath("Bar/Inner");
    const engine::Size innerBefore = inner->getContentSize();
    HelpFunc::AutoResize(root);
    EXPECT_EQ(root->getContentSize(), engine::Size(1334, 750));
    // Bar fills the new root's width and half its height, 750 / 2 = 375, while the node inside it
    // keeps its old size.
    EXPECT_EQ(root->getChildByName("Bar")->getContentSize(), engine::Size(1334, 375));
    EXPECT_EQ(inner->getContentSize(), innerBefore);

    // The full render size goes to whichever node is passed, even one deep inside a layout.
    HelpFunc::ResetRootSize(inner);
    EXPECT_EQ(inner->getContentSize(), engine::Size(1334, 750));
}

TEST_F(LayoutPlacement, ButtonBrightness) {
    engine::Node* root = HelpFunc::CreateUINode("Gui/BrightButton.csb", false);
    auto* full = root->getChildByPathAs<engine::ui::Button>("Full");
    auto* tag = root->getChildByPathAs<engine::ui::Text>("Full/Tag");
    auto* icon = root->getChildByPathAs<engine::ui::ImageView>("Full/Icon");
    HelpFunc::SetButtonBright(full, false);
    EXPECT_FALSE(full->isBright());
    EXPECT_FALSE(tag->isBright());
    // Dimming the text leaves its touch scaling on; only the brightness changes.
    EXPECT_TRUE(tag->isTouchScaleChangeEnabled());
    EXPECT_FALSE(icon->isBright());
    // An image needs the grey drawing as well as the flag, and brightening the button has to undo
    // both.
    EXPECT_TRUE(icon->isDrawnGrey());
    HelpFunc::SetButtonBright(full, true);
    EXPECT_TRUE(full->isBright() && tag->isBright() && icon->isBright());
    EXPECT_FALSE(icon->isDrawnGrey());

    auto* bare = root->getChildByPathAs<engine::ui::Button>("Bare");
    HelpFunc::SetButtonBright(bare, false);
    EXPECT_FALSE(bare->isBright());
}

}  // namespace
