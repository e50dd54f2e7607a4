/*
 * Pins down how the node helpers treat labels, widgets, missing children and null. Every test
 * works on a small tree with one child per control kind, reaches the children by name and checks
 * both the helper's return value and the state left on the node. The shared rule is that a helper
 * acts only on the kinds it supports and otherwise leaves the node as it was, so callers can pass
 * a failed lookup straight on.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Node.h"
#include "engine/media/SpriteFrame.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "ui/common/NodeHelpers.h"

namespace {

using engine::ui::Text;
using engine::ui::TextBMFont;
using engine::ui::TextField;

// A holder with one child of each kind a screen sets texts on, and one that takes none.
class NodeHelpersTest : public ::testing::Test {
protected:
    void SetUp() override {
        root->addChild(Text::create(), 0, "Text");
        root->addChild(TextBMFont::create(), 0, "Font");
        root->addChild(engine::ui::TextAtlas::create(), 0, "Atlas");
        root->addChild(TextField::create(), 0, "Field");
        root->addChild(engine::ui::ImageView::create(), 0, "Image");
    }
    // Yields an empty string for a missing child and for one that holds no text, which the table
    // below relies on.
    std::string textAt(const char* path) const { return nodes::getText(nodes::child(root.get(), path)); }

    engine::RefPtr<engine::Node> root{engine::Node::create()};
};

TEST_F(NodeHelpersTest, TextsGoOnlyIntoTheLabelKindsNamed) {
    // Each flag says whether one way of setting text accepts the node; a helper must return
    // exactly that and change nothing when it is false.
    struct Case {
        const char* path;
        bool anyKind;     // setText
        bool plainOnly;   // setTextOf<Text>
        bool textOrField; // setTextOf<Text, TextField>
    };
    const Case cases[] = {
        {"Text", true, true, true},   {"Font", true, false, false},  {"Atlas", true, false, false},
        {"Field", true, false, true}, {"Image", false, false, false}, {"Missing", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        engine::Node* n = nodes::child(root.get(), c.path);
        // The three writes run from the narrowest to the widest and each uses its own words, so
        // the text read back tells which write was the last to succeed. For "Field" this one is
        // refused and the next accepted; for "Font" only the last one is.
        EXPECT_EQ(nodes::setTextOf<Text>(n, "plain"), c.plainOnly);
        const bool textOrField = nodes::setTextOfAt<Text, TextField>(root.get(), c.path, "text or field");
        EXPECT_EQ(textOrField, c.textOrField);
        if (c.textOrField) EXPECT_EQ(textAt(c.path), "text or field");
        else if (c.plainOnly) EXPECT_EQ(textAt(c.path), "plain");
        else EXPECT_EQ(textAt(c.path), "");
        EXPECT_EQ(nodes::setTextAt(root.get(), c.path, "any"), c.anyKind);
        // Also proves that a refused write leaves no text: "Image" and "Missing" still read as
        // empty.
        EXPECT_EQ(textAt(c.path), c.anyKind ? "any" : "");
    }
}

TEST_F(NodeHelpersTest, NullNodesAndNodesOfAnotherKindAreLeftAlone) {
    EXPECT_EQ(nodes::child(nullptr, "Text"), nullptr);
    EXPECT_EQ(nodes::childAs<TextField>(root.get(), "Text"), nullptr);
    nodes::show(nullptr, true);
    EXPECT_FALSE(nodes::shown(nullptr));
    nodes::showAt(root.get(), "Image", false);
    EXPECT_FALSE(nodes::shown(nodes::child(root.get(), "Image")));

    int touches = 0;
    auto count = [&touches](engine::Ref*, engine::ui::TouchEventType) { ++touches; };
    EXPECT_FALSE(nodes::bindTouch(nullptr, count));
    EXPECT_FALSE(nodes::bindTouch(root.get(), count));  // a plain node is no widget
    EXPECT_FALSE(nodes::bindTouchAt(root.get(), "Missing", count));
    ASSERT_TRUE(nodes::bindTouchAt(root.get(), "Image", count));
    auto* image = nodes::childAs<engine::ui::ImageView>(root.get(), "Image");
    // Calls the bound listener directly, so the count shows that the callback was stored, without
    // simulating a touch.
    image->getTouchEventListener()(image, engine::ui::TouchEventType::Ended);
    EXPECT_EQ(touches, 1);

    // Switched on first, so that the false read below is the work of disableTouch and not the
    // starting value.
    image->setTouchEnabled(true);
    nodes::disableTouch(image);
    nodes::setBright(image, false);
    EXPECT_FALSE(image->isTouchEnabled());
    EXPECT_FALSE(image->isBright());
    // Nothing to compare here: a plain node and a null one only have to be accepted without a
    // crash.
    nodes::disableTouch(root.get());
    nodes::setBright(nullptr, false);

    image->setTag(7);
    EXPECT_EQ(nodes::tagOf(image), 7);
    // -1 stands for "no node", apart from the 7 read from a real one.
    EXPECT_EQ(nodes::tagOf(nullptr), -1);
}

TEST_F(NodeHelpersTest, SheetFramesGoIntoImageViewsOnly) {
    const auto sheet = std::filesystem::temp_directory_path() / "node_helpers_sheet.png";
    // The file holds plain words, not an image; the test needs only a path for the frame, and
    // never looks at pixels.
    std::ofstream(sheet) << "picture";
    auto& cache = engine::SpriteFrameCache::getInstance();
    cache.addSpriteFrame(engine::SpriteFrame::create(sheet.string(), engine::Rect(0, 0, 8, 8)), "icon.png");
    auto* button = engine::ui::Button::create();
    root->addChild(button, 0, "Button");

    nodes::loadFrame(nodes::child(root.get(), "Image"), "icon.png");
    // A button is a widget too but not an image view, so its texture must stay empty.
    nodes::loadFrame(button, "icon.png");
    nodes::loadFrame(nullptr, "icon.png");
    EXPECT_EQ(nodes::childAs<engine::ui::ImageView>(root.get(), "Image")->getTextureFile(), "icon.png");
    EXPECT_EQ(button->getCurrentTexture(), "");

    // The frame cache is shared by the whole process, so it is emptied before the file behind its
    // frame is deleted.
    cache.removeSpriteFrames();
    std::filesystem::remove(sheet);
}

}  // namespace
