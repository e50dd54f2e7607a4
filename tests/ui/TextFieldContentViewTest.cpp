/*
 * Tests the box that mirrors the text field currently attached for input and lets the player
 * cancel, clear or confirm the text. A test usually attaches a field first and then opens the box,
 * because the text to return to is saved at the opening. Edits go to the field, and the box copies
 * them on the next frame, so a frame is run before the mirror is read. The scene type decides
 * whether the box opens at all, and the scene's input slot must follow its opening and closing.
 */
#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "tests/support/OpenedWindows.h"
#include "tests/ui/UiFixture.h"
#include "ui/common/TextFieldContentView.h"
#include "testkit/AppWays.h"
#include "tests/support/ActFaults.h"
#include "tests/support/RecordCopy.h"

namespace {

using engine::ui::TextField;

// The scene type is read through a lambda that captures the fixture, so a test changes it by
// assigning sceneType. The base TearDown removes the lambda before the fixture goes away.
class TextInputBox : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ui::common::setSceneTypeSource([this] { return sceneType; });
        scene = startCommonScene();
    }
    TextField* attachedField(const std::string& text) {
        auto* f = TextField::create();
        // Inside the window whose field the box mirrors (a stand-in).
        engine::Node* window = tresk::testsupport::holderOnScene(scene, "FieldWindow");
        EXPECT_NE(window, nullptr);
        if (window != nullptr) window->addChild(f);
        // The text is set before attaching, so a box opened afterwards finds it in the field.
        f->setString(text);
        f->attachWithIME();
        return f;
    }
    std::string mirror(TextFieldContentView* v) {
        return v->getRoot()->getChildByPathAs<engine::ui::Text>("Root/Input/Field")->getString();
    }
    int sceneType = ui::common::kSceneMain;
    uitest::TestCommonScene* scene = nullptr;
};

TEST_F(TextInputBox, OpensAtTheGivenHeightInTheLobby) {
    attachedField("hello");
    TextFieldContentView* v = tresk::testsupport::asOpeningOf("TextFieldContentView", [] { return TextFieldContentView::createInstance(0.5f); });
    ASSERT_NE(v, nullptr);
    // The height is a share of the 750 high screen: 0.5 puts the root at 375, and 0.25 at 187.5.
    EXPECT_EQ(v->getRoot()->getPosition(), engine::Vec2(0, 375));
    EXPECT_EQ(scene->inputSlot, v);
    EXPECT_EQ(v->getParent(), scene);
    EXPECT_EQ(v->getLocalZOrder(), TextFieldContentView::kSceneZOrder);
    EXPECT_EQ(v->getSavedText(), "hello");
    v->setHeight(0.25f);
    EXPECT_EQ(v->getRoot()->getPosition(), engine::Vec2(0, 187.5f));
}

// Opened as every window is: its record holds the height, so a copy made from it sits where the
// box sits, and the box's close is an act of whatever closes it.
TEST_F(TextInputBox, OpensThroughTheOneOpeningOnItsHeight) {
    TextFieldContentView* v = tresk::testsupport::asOpeningOf("TextFieldContentView", [] { return TextFieldContentView::createInstance(0.3f); });
    ASSERT_NE(v, nullptr);
    ASSERT_NE(v->windowRecord(), nullptr);
    EXPECT_EQ(v->windowRecord()->className, "TextFieldContentView");
    const engine::RefPtr<engine::Node> copy = tresk::testsupport::madeAgain(v, scene);
    auto* again = dynamic_cast<TextFieldContentView*>(copy.get());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getRoot()->getPosition(), v->getRoot()->getPosition());
    {
        tresk::testsupport::ExpectActFaults faults;
        // Removing the box outside a press is reported as one fault and has no effect, so it still
        // has its parent below. The same close made as a press goes through and empties the slot.
        v->removeFromParent();
        EXPECT_EQ(faults.lines().size(), 1u) << "a close in no context is refused";
    }
    EXPECT_EQ(v->getParent(), scene);
    tresk::testsupport::asPressOf(v, [&] { scene->removeTextFieldContentView(); });
    EXPECT_EQ(scene->inputSlot, nullptr);
    EXPECT_EQ(scene->getChildByName("TextFieldContentView"), nullptr);
}

TEST_F(TextInputBox, OnlyInTheMainGameAndEditorScenes) {
    for (int type : {1, 2, 5, 7, 8, -1}) {
        sceneType = type;
        EXPECT_EQ(tresk::testsupport::asOpeningOf("TextFieldContentView", [] { return TextFieldContentView::createInstance(0.5f); }), nullptr) << type;
    }
    // No field is attached in this test, so a refused opening must leave the scene without a
    // single child.
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    for (int type : {ui::common::kSceneGame, ui::common::kSceneWorkshopEditor}) {
        sceneType = type;
        EXPECT_NE(tresk::testsupport::asOpeningOf("TextFieldContentView", [] { return TextFieldContentView::createInstance(0.5f); }), nullptr) << type;
    }
}

TEST_F(TextInputBox, MirrorCancelClearAndEnter) {
    TextField* field = attachedField("abc");
    TextFieldContentView* v = tresk::testsupport::asOpeningOf("TextFieldContentView", [] { return TextFieldContentView::createInstance(0.3f); });
    ASSERT_NE(v, nullptr);
    frames(1, 0.016f);
    EXPECT_EQ(mirror(v), "abc");

    field->insertText("de");
    frames(1, 0.016f);
    EXPECT_EQ(mirror(v), "abcde");
    // Cancel restores the field and leaves the box open. The second cancel also returns to "abc",
    // since edits made in between do not replace the saved text.
    tap(engine::Vec2(5, 5));  // the area around the window: Cancel
    EXPECT_EQ(field->getString(), "abc");
    field->insertText("xyz");
    tap(engine::Vec2(5, 5));  // always back to the text of the opening
    EXPECT_EQ(field->getString(), "abc");
    frames(1, 0.016f);
    EXPECT_EQ(mirror(v), "abc");

    tapNode(v->getRoot()->getChildByPath("Root/Input/Btn_Remove"));
    EXPECT_EQ(field->getString(), "");
    EXPECT_EQ(mirror(v), "abc");  // the mirror follows from the next frame on
    frames(1, 0.016f);
    EXPECT_EQ(mirror(v), "");

    field->insertText("final");
    // Enter takes the box off the scene, which could free it; this reference keeps it alive for
    // the parent check below.
    engine::RefPtr<TextFieldContentView> keep(v);
    tapNode(v->getRoot()->getChildByPath("Root/Btn_Enter"));
    EXPECT_EQ(v->getParent(), nullptr);
    EXPECT_EQ(scene->inputSlot, nullptr);
    EXPECT_EQ(field->getString(), "final");
}

TEST_F(TextInputBox, WithoutAnAttachedFieldTheButtonsDoNothing) {
    TextFieldContentView* v = tresk::testsupport::asOpeningOf("TextFieldContentView", [] { return TextFieldContentView::createInstance(0.5f); });
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->getSavedText(), "");
    auto* mirrorText = v->getRoot()->getChildByPathAs<engine::ui::Text>("Root/Input/Field");
    // A text the box did not write itself shows whether it touches the mirror: with no field
    // attached, neither the frames nor the remove button may change it.
    mirrorText->setString("kept");
    frames(2, 0.016f);
    EXPECT_EQ(mirror(v), "kept");
    tapNode(v->getRoot()->getChildByPath("Root/Input/Btn_Remove"));
    EXPECT_EQ(mirror(v), "kept");
}

}  // namespace
