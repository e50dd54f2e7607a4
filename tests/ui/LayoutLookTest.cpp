/*
 * Checks that a LayoutLook which has read a node tree can later give back the text, text colour
 * and visibility it read. SetUp() builds the tree in code, a test reads it into a look, drawn()
 * overwrites the layout, and putBack() on the same root is followed by checks on what returned.
 * One test reads named paths under each Keep value, the other reads the whole tree.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Node.h"
#include "engine/ui/Text.h"
#include "ui/common/LayoutLook.h"
#include "ui/common/NodeHelpers.h"

namespace {

using ui::common::LayoutLook;
using Keep = LayoutLook::Keep;

// A window's layout: a panel holding a label, and an icon with a badge below it.
class LayoutLookTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Node* panel = engine::Node::create();
        root->addChild(panel, 0, "Panel");
        auto* label = engine::ui::Text::create();
        label->setString("layout");
        label->setTextColor({1, 2, 3, 255});
        panel->addChild(label, 0, "Label");
        engine::Node* icon = engine::Node::create();
        // The icon starts hidden and the label shown, so drawn() flips both and a restored flag
        // always differs from a drawn one.
        icon->setVisible(false);
        panel->addChild(icon, 0, "Icon");
        icon->addChild(engine::Node::create(), 0, "Badge");
    }
    engine::Node* at(const char* path) const { return nodes::child(root.get(), path); }
    engine::ui::Text* label() const { return dynamic_cast<engine::ui::Text*>(at("Panel/Label")); }
    // What a draw of a record leaves: every part changed.
    void drawn() {
        label()->setString("drawn");
        label()->setTextColor({9, 9, 9, 255});
        label()->setVisible(false);
        at("Panel/Icon")->setVisible(true);
        at("Panel/Icon/Badge")->setVisible(false);
    }

    engine::RefPtr<engine::Node> root{engine::Node::create()};
};

TEST_F(LayoutLookTest, APutBackSetsAgainOnlyWhatItsReadKept) {
    struct Case {
        const char* what;
        Keep keep;
        bool textBack, labelShownBack, iconHiddenBack;
    } cases[] = {
        {"all of the nodes named", Keep::kAll, true, true, true},
        {"their texts alone: visibility is another draw's", Keep::kTexts, true, false, false},
        {"their visibility alone: texts are another draw's", Keep::kVisibility, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture has already run SetUp() once; emptying the root keeps a second "Panel" from
        // joining the first and gives each case an undrawn layout.
        root->removeAllChildren();
        SetUp();
        LayoutLook look;
        // "Panel/Gone" names no node in the tree: neither the read nor the put back may trip over
        // it.
        look.readAt(root.get(), {"Panel/Label", "Panel/Icon", "Panel/Gone"}, c.keep);
        drawn();
        look.putBack(root.get());
        EXPECT_EQ(nodes::getText(label()), c.textBack ? "layout" : "drawn");
        // Colour goes with the text, not with visibility: red is 1 when texts were kept, otherwise
        // the 9 of drawn().
        EXPECT_EQ(label()->getTextColor().r, c.textBack ? 1 : 9);
        EXPECT_EQ(label()->isVisible(), c.labelShownBack);
        EXPECT_EQ(!at("Panel/Icon")->isVisible(), c.iconHiddenBack);
        // A read of chosen nodes leaves what is below them to their draw.
        EXPECT_FALSE(at("Panel/Icon/Badge")->isVisible());
    }
}

TEST_F(LayoutLookTest, AWholeReadPutsBackEveryNodeBelowTheRoot) {
    LayoutLook look;
    look.read(root.get());
    drawn();
    root->getChildByName("Panel")->removeChildByName("Icon");  // gone since: passed over
    look.putBack(root.get());
    EXPECT_EQ(nodes::getText(label()), "layout");
    EXPECT_TRUE(label()->isVisible());
}

}  // namespace
