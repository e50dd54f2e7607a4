/*
 * Shows two small layers: the opening pictures a new player pages through, and a tips dialog whose
 * OK is recorded in the user defaults. StartPictures keeps one page number and makes visible the
 * children whose names carry it; when a page has no child, the layer leaves the scene and
 * EnterExercise is fired. TipsForSensorHUD builds its layout on the first show() and closes by
 * removing itself from its parent, so a handler must finish its work on the members before that
 * removal or hold a reference across it.
 */
#include "ui/features/settings/StartPictures.h"

#include <cstdlib>
#include <string>

#include "data/text/TextConfigLoader.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/base/Language.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "events/LogicEventSystem.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/UiEvents.h"
#include "ui/neighbours/GameCenterCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "util/TextNumber.h"

namespace {

using engine::ui::TouchEventType;

// The picture number in a child's name: the name without its first character, in decimal;
// -1 for a name without one.
int pictureNumber(const std::string& name) {
    // A child named "p12" gives 12. The upper bound keeps the cast to int in range, and -1 matches
    // no page because pages count up from 1.
    if (name.size() < 2) return -1;
    const std::optional<int64_t> n = util::leadingInt64(std::string_view(name).substr(1));
    if (!n || *n < 0 || *n > 1000000) return -1;
    return static_cast<int>(*n);
}

// The parent may hold the last reference, so this one keeps the node alive until the removal has
// returned. When the helper returns the node may be gone, and callers touch no member after it.
void removeSelf(engine::Node* n) {
    engine::RefPtr<engine::Node> keep(n);
    n->removeFromParentAndCleanup(true);
}

}  // namespace

// A layout that does not load still gives true: the layer exists but stays empty, and
// showPictureByIndex then returns false.
bool StartPictures::initLayer() {
    rootNode = HelpFunc::CreateUINode(kLayout, true);
    if (rootNode == nullptr) {
        engine::log("StartPictures: %s does not load", kLayout);
        return true;
    }
    addChild(rootNode, 0, "StartPictures");
    if (auto* next = rootNode->getChildByPathAs<engine::ui::Widget>("Root/Btn_Next"))
        next->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { onClickNextButton(s, t); });
    showPictureByIndex(pageIndex);
    return true;
}

// The children that do not match are hidden in the same pass, so a number without a picture leaves
// the paper blank and returns false, which onClickNextButton takes as the end.
bool StartPictures::showPictureByIndex(int n) {
    engine::Node* paper = rootNode != nullptr ? rootNode->getChildByPath("Root/Paper") : nullptr;
    if (paper == nullptr) return false;
    bool any = false;
    for (engine::Node* child : paper->getChildren()) {
        const bool match = pictureNumber(child->getName()) == n;
        child->setVisible(match);
        any = any || match;
    }
    return any;
}

void StartPictures::onClickNextButton(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    // With pictures 1 to 3 the presses ask for 2, 3 and 4, and the third press ends the show. A
    // gap in the numbers ends it at the gap.
    ++pageIndex;
    if (showPictureByIndex(pageIndex)) return;
    removeSelf(this);
    ui::common::fireUi(&LogicEventSystem::EnterExercise);
}

// ---- sensor tips

void TipsForSensorHUD::show() {
    if (rootNode == nullptr) {
        rootNode = HelpFunc::CreateUINode(kLayout, true);
        if (rootNode == nullptr) {
            engine::log("TipsForSensorHUD: %s does not load", kLayout);
            return;
        }
        addChild(rootNode, 0, "TipsForSensorHUD");
        auto hook = [this](const char* path, void (TipsForSensorHUD::*fn)(engine::Ref*, TouchEventType)) {
            if (auto* w = rootNode->getChildByPathAs<engine::ui::Widget>(path))
                w->addTouchEventListener([this, fn](engine::Ref* s, TouchEventType t) { (this->*fn)(s, t); });
            else
                engine::log("TipsForSensorHUD: the layout has no %s", path);
        };
        hook("CC/Top/Btn_Close", &TipsForSensorHUD::onClickButtonBack);
        hook("CC/sure", &TipsForSensorHUD::onClickButtonOK);
        hook("CC/BlueBtn", &TipsForSensorHUD::onClickButtonDetail);
        auto* keys = engine::EventListenerKeyboard::create();
        keys->onKeyReleased = [this](engine::KeyCode key, engine::Event* event) {
            // A key another listener stopped, or one pressed while the dialog is hidden, is left
            // alone; stopping it here keeps one press from closing a second window as well.
            if (key != engine::KeyCode::Back || event->isStopped() || !isVisible()) return;
            event->stopPropagation();
            removeSelf(this);
        };
        engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(keys, this);
    }
    rootNode->setVisible(true);
}

void TipsForSensorHUD::hide() { removeSelf(this); }

void TipsForSensorHUD::onClickButtonBack(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) removeSelf(this);
}

void TipsForSensorHUD::onClickButtonOK(engine::Ref* sender, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    // The callback may take the dialog off its parent, so this reference keeps the members valid
    // until the handler ends.
    engine::RefPtr<engine::Node> keep(this);
    if (clickEvent) {
        // The call runs on a copy, so a callback that sets a new click event does not destroy the
        // function being executed.
        ClickEvent callback = clickEvent;
        callback(sender, TouchEventType::Ended);
    }
    engine::UserDefault::getInstance().setBoolForKey("TipsForSensor", true);
    removeSelf(this);
}

void TipsForSensorHUD::onClickButtonDetail(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    // The previous page goes first, so repeated presses leave one "GameCenter" child instead of a
    // pile.
    if (engine::Node* old = getChildByName("GameCenter")) old->removeFromParentAndCleanup(true);
    const int textId = engine::getCurrentLanguage() == 0 ? 50000 : 50001;
    engine::Node* page = ui::neighbours::Neighbour<ui::neighbours::GameCenterCalls>::get().create(
        this, TextConfigLoader::s_pInstance.getTextByID(textId));
    if (page != nullptr) addChild(page, 0, "GameCenter");
}
