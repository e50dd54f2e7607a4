/*
 * Shows the text of the currently attached input field in an overlay at a chosen height, with
 * buttons to finish, restore or clear. The overlay holds no pointer to the field: each action and
 * each mirror tick asks for the attached one again, so a field that goes away is simply not found.
 * Edits are written to the field alone, and the scheduled mirror then brings them to the display.
 * The running scene keeps the open overlay in a slot, which closing has to go through.
 */
#include "ui/common/TextFieldContentView.h"

#include "engine/Director.h"
#include "engine/base/Log.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "ui/common/CommonSceneSlots.h"
#include "ui/common/HelpFunc.h"
#include "ui/neighbours/WindowOpening.h"

using engine::ui::TextField;
using engine::ui::TouchEventType;

namespace {
const char* kLayout = "Gui/InputBox.csb";
const char* kMirrorKey = "TextFieldContentView::mirror";
}  // namespace

TextFieldContentView* TextFieldContentView::createInstance(float heightRatio) {
    const int type = ui::common::currentSceneType();
    // In any other scene type no overlay is made, so callers must expect null.
    if (type != ui::common::kSceneMain && type != ui::common::kSceneGame &&
        type != ui::common::kSceneWorkshopEditor) {
        return nullptr;
    }
    CommonSceneSlots* scene = ui::common::runningCommonScene();
    if (scene == nullptr) return nullptr;
    // Opened as every window is, so that its close is an act and a copy can be made of it; the
    // scene's slot takes it once it is a window.
    TextFieldContentView* view = ui::neighbours::openWindow<TextFieldContentView>(
        nullptr,
        [](float height) -> TextFieldContentView* {
            auto* made = engine::createObject<TextFieldContentView>();
            // A failed initLayer yields null here, so no half-built overlay is offered as a
            // window.
            return made != nullptr && made->initLayer(height) ? made : nullptr;
        },
        heightRatio);
    if (view != nullptr) scene->addTextFieldContentView(view);
    return view;
}

bool TextFieldContentView::initLayer(float heightRatio) {
    m_pRoot = HelpFunc::CreateUINode(kLayout, true);
    if (m_pRoot == nullptr) {
        // Nothing to show the text in.
        engine::log("TextFieldContentView: %s does not load", kLayout);
        return false;
    }
    addChild(m_pRoot, 0, "TextFieldContentView");
    m_pInputText = m_pRoot->getChildByPathAs<engine::ui::Text>("Root/Input/Field");
    auto hook = [this](const char* path, void (TextFieldContentView::*fn)(engine::Ref*, TouchEventType)) {
        // A button missing from the layout is skipped and the rest still work.
        if (auto* w = m_pRoot->getChildByPathAs<engine::ui::Widget>(path)) {
            w->addTouchEventListener([this, fn](engine::Ref* s, TouchEventType t) { (this->*fn)(s, t); });
        }
    };
    hook("Root/Btn_Enter", &TextFieldContentView::onClickEnter);
    hook("Space", &TextFieldContentView::onClickCancel);
    hook("Root/Input/Btn_Remove", &TextFieldContentView::onClickClear);
    setHeight(heightRatio);
    schedule([this](float dt) { mirror(dt); }, kMirrorKey);
    // Taken once at opening, before any edit made with the overlay up; this is the text
    // onClickCancel restores.
    if (TextField* field = TextField::getAttachedField()) m_strSavedText = field->getString();
    return true;
}

void TextFieldContentView::setHeight(float heightRatio) {
    if (m_pRoot == nullptr) return;
    const engine::Size& win = engine::Director::getInstance().getWinSize();
    // The ratio is a share of the window height measured from the bottom: 0.5 in a window 640 high
    // puts the root at y 320.
    m_pRoot->setPosition(0.f, win.height * heightRatio);
}

void TextFieldContentView::mirror(float) {
    TextField* field = TextField::getAttachedField();
    if (field != nullptr && m_pInputText != nullptr) m_pInputText->setString(field->getString());
}

void TextFieldContentView::onClickEnter(engine::Ref*, TouchEventType type) {
    // A press reports several touch phases; acting on Ended alone runs the handler once, at
    // release.
    if (type != TouchEventType::Ended) return;
    // Removal may drop the last other reference, so this one keeps the object alive until the
    // handler returns.
    engine::RefPtr<TextFieldContentView> keep(this);
    CommonSceneSlots* scene = ui::common::runningCommonScene();
    if (scene != nullptr && scene->getTextFieldContentView() == this) {
        // Through the scene, so that its slot never points at a removed overlay.
        scene->removeTextFieldContentView();
    } else {
        // Reached when the slot is empty, holds another overlay, or no common scene is running.
        removeFromParentAndCleanup(true);
    }
}

void TextFieldContentView::onClickCancel(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    // Restores the text but leaves the overlay open; only Enter closes it here.
    if (TextField* field = TextField::getAttachedField()) field->setString(m_strSavedText);
}

void TextFieldContentView::onClickClear(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    if (TextField* field = TextField::getAttachedField()) field->setString("");
}
