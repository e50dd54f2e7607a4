#pragma once

// The two real-name windows: the notice window that hands the verification to the platform
// SDK, and the entry window where the player types a name and an identity number for the
// logic server. The entry window closes once the server tells the player is registered.

#include "engine/Node.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "ui/common/NoticeDoor.h"

namespace engine {
class EventListenerKeyboard;
}

class VerificationHUD : public engine::Layer, public ILogicEventHandler {
public:
    static constexpr const char* kLayout = "Gui/Verification.csb";
    static constexpr int kItemId = 101240110;

    void show();
    void hide();
    void onClickClose(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickVerification(engine::Ref* sender, engine::ui::TouchEventType type);
    engine::Node* getRoot() const { return root_; }

private:
    engine::Node* root_ = nullptr;
    engine::EventListenerKeyboard* keys_ = nullptr;
};

class Verification_EnterHUD : public engine::Layer, public ILogicEventHandler {
public:
    static constexpr const char* kLayout = "Gui/Verification_Enter.csb";
    static constexpr const char* kChildName = "VerificationHUD";
    static constexpr int kZOrder = 9998;

    // AntiAddictionMgr::OpenVerificationHUD's window: the parent's child "VerificationHUD" when
    // it has one, else a new entry window shown and added under that name; null without parent.
    static engine::Node* openOn(engine::Node* parent);

    void show();
    void hide();
    void onClickClose(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickVerification(engine::Ref* sender, engine::ui::TouchEventType type);
    // The server's word on the registration, whoever asked: nothing is left to ask once the
    // player is registered.
    void onRealNameStatus(const LogicEventArgs& args);
    engine::Node* getRoot() const { return root_; }

private:
    void close();

    engine::Node* root_ = nullptr;
    engine::EventListenerKeyboard* keys_ = nullptr;
    ui::common::NoticeDoor notices_{this};
};
