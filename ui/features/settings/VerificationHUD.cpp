/*
 * Drives two real-name windows that share the helpers below for building a layout, binding
 * touches, listening for the back key and leaving the scene. The notice window passes the request
 * on to the SDK manager. The entry window sends the typed name and number to the server and stays
 * open until a RealNameStatus event finds the player certified. In both, show() does the set-up
 * once and closing removes the window from its parent, so nothing may use the window's members
 * after a close.
 */
#include "ui/features/settings/VerificationHUD.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/ui/TextField.h"
#include "platform/AntiAddictionMgr.h"
#include "data/text/TextConfigLoader.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/SceneManagerCalls.h"
#include "ui/neighbours/SettingsStoreCalls.h"
#include "user/user.pb.h"
#include "ui/neighbours/OpeningWays.h"
#include "ui/neighbours/WindowOpening.h"

namespace {

using engine::ui::TouchEventType;

// The root is added to the owner before its timeline runs. The animation is optional: a layout
// without one is shown as it stands, and the false makes it play once without looping. Null tells
// the caller that there is no tree to look children up in.
engine::Node* build(engine::Node* owner, const char* layout) {
    engine::Node* root = HelpFunc::CreateUINode(layout, true);
    if (root == nullptr) {
        engine::log("%s does not load; the window stays empty", layout);
        return nullptr;
    }
    owner->addChild(root);
    if (engine::Timeline* t = engine::LayoutLoader::createTimeline(layout)) {
        root->runAction(t);
        t->play("animation0", false);
    }
    return root;
}

template <class W>
void attach(engine::Node* root, const char* path, W* window, void (W::*fn)(engine::Ref*, TouchEventType)) {
    // The lambda keeps a plain pointer to the window, which is sound as long as the bound widget
    // sits in that window's own tree and goes away with it.
    nodes::bindTouchAt(root, path, [window, fn](engine::Ref* s, TouchEventType t) { (window->*fn)(s, t); });
}

// The back key closes the window while it is visible and no other listener took the key.
engine::EventListenerKeyboard* verificationListenBack(engine::Node* window, std::function<void()> close) {
    // The listener is registered with the window as its scene-graph node, so its priority follows
    // the window's place in the scene. Stopping the event means one press closes one window when
    // several are stacked.
    auto* l = engine::EventListenerKeyboard::create();
    l->onKeyReleased = [window, close = std::move(close)](engine::KeyCode key, engine::Event* event) {
        if (key != engine::KeyCode::Back || event->isStopped() || !window->isVisible()) return;
        event->stopPropagation();
        close();
    };
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(l, window);
    return l;
}

void removeVerification(engine::Node* window) {
    // Closing is started from the window's own touch and key callbacks, so the extra reference
    // keeps it from being destroyed in the middle of the removal.
    engine::RefPtr<engine::Node> keep(window);
    window->removeFromParentAndCleanup(true);
}

// A missing field reads as an empty string, which onClickVerification treats the same as a field
// the player left blank.
std::string fieldText(engine::Node* root, const char* path) {
    auto* f = nodes::childAs<engine::ui::TextField>(root, path);
    return f != nullptr ? f->getString() : std::string();
}

}  // namespace

// ---- notice window

void VerificationHUD::show() {
    // root_ and keys_ are checked separately: a repeated show() neither builds a second tree nor
    // registers a second back-key listener, and a layout that failed to load is tried again.
    if (root_ == nullptr) {
        root_ = build(this, kLayout);
        attach(root_, "Root", this, &VerificationHUD::onClickClose);
        attach(root_, "Root/Wnd/Btn_Close", this, &VerificationHUD::onClickClose);
        attach(root_, "Root/Space", this, &VerificationHUD::onClickClose);
        attach(root_, "Root/Wnd/Main/Btn_Buy", this, &VerificationHUD::onClickVerification);
        if (engine::Node* cell = root_ != nullptr ? root_->getChildByPath("Root/Wnd/Main/Item") : nullptr)
            ui::neighbours::Neighbour<ui::neighbours::SettingsStoreCalls>::get().setItemNodeView(cell, kItemId, 1, true);
    }
    if (keys_ == nullptr) keys_ = verificationListenBack(this, [this] { removeVerification(this); });
}

void VerificationHUD::hide() { removeVerification(this); }

void VerificationHUD::onClickClose(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) removeVerification(this);
}

void VerificationHUD::onClickVerification(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    // Without an SDK manager the press does nothing, and the window stays open either way.
    if (SDKManager* sdk = ui::neighbours::Neighbour<ui::neighbours::SceneManagerCalls>::get().sdk()) sdk->realNameAuth();
}

// ---- entry window

// The platform's shell opens it through its seam.
[[maybe_unused]] const bool kVerificationOpensAsTheAppDoes =
    ui::neighbours::OpeningWays::add<&Verification_EnterHUD::openOn>({"parent"});

engine::Node* Verification_EnterHUD::openOn(engine::Node* parent) {
    if (parent == nullptr) return nullptr;
    // Asking twice on the same parent returns the window already open, with whatever the player
    // has typed in it, because the lookup uses the name given at the add below.
    if (engine::Node* open = parent->getChildByName(kChildName)) return open;
    auto* window = ui::neighbours::openWindow<Verification_EnterHUD>(parent, []() -> Verification_EnterHUD* {
        auto* made = engine::createObject<Verification_EnterHUD>();
        if (made == nullptr) return nullptr;
        made->setLocalZOrder(kZOrder);
        made->show();
        return made;
    });
    if (window == nullptr) return nullptr;
    // The add's own z-order is the one that stands.
    parent->addChild(window, 0, kChildName);
    return window;
}

void Verification_EnterHUD::show() {
    if (root_ == nullptr) {
        root_ = build(this, kLayout);
        attach(root_, "Root/Space", this, &Verification_EnterHUD::onClickClose);
        attach(root_, "Root/Wnd/Btn_Enter", this, &Verification_EnterHUD::onClickVerification);
        for (const char* path : {"Root/Wnd/Input_Name/TextField", "Root/Wnd/Input_Code/TextField"}) {
            if (auto* f = root_ != nullptr ? root_->getChildByPathAs<engine::ui::TextField>(path) : nullptr)
                f->setTextVerticalAlignment(engine::ui::TextVAlignment::Center);
        }
        // The registration the server holds, sent at login and after any request of it: once
        // the player is registered the window has nothing left to ask, whoever asked.
        notices_.onStateEvent(&LogicEventSystem::RealNameStatus,
                              [this](const LogicEventArgs& a) { onRealNameStatus(a); });
    }
    if (keys_ == nullptr) keys_ = verificationListenBack(this, [this] { close(); });
}

// The close button, the back key, hide() and the certified status all end here.
void Verification_EnterHUD::close() {
    removeVerification(this);
}

void Verification_EnterHUD::hide() { close(); }

void Verification_EnterHUD::onClickClose(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) close();
}

void Verification_EnterHUD::onClickVerification(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    // What the player typed is personal data: it goes to the server and nowhere else.
    const std::string name = fieldText(root_, "Root/Wnd/Input_Name/TextField");
    const std::string number = fieldText(root_, "Root/Wnd/Input_Code/TextField");
    // Nothing is sent while either field is empty. Once both are filled, a failed send shows a tip
    // and a successful one changes nothing on screen: the window waits for onRealNameStatus, so
    // the player can correct the fields and send again.
    if (name.empty() || number.empty()) return;
    pto::user::CRegisterRealName message;
    message.set_name(name);
    message.set_idnumber(number);
    if (!data::LogicLink::send(message)) MessageTip::CreateTips(TextConfigLoader::s_pInstance.getTextByID(3004));
}

void Verification_EnterHUD::onRealNameStatus(const LogicEventArgs&) {
    // The event's arguments are not read; the manager's current state decides. A status that
    // leaves the player uncertified keeps the window and its text in place.
    if (AntiAddictionMgr::s_Instance.IsCertified()) close();
}
