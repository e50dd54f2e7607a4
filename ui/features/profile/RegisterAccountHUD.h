#pragma once

// Turns a guest account into an official one bound to a phone number, in two pages: the
// number, a code the logic server sends and its check; then the password, typed twice. Each
// step is one request; the server's result code drives the window.

#include <string>

#include "engine/Node.h"
#include "engine/ui/Widget.h"
#include "ui/common/Asker.h"

namespace pto::user {
class CTurnOfficialUser;
class SVerificationCode;
}

class RegisterAccountHUD : public engine::Layer {
public:
    static constexpr const char* kClassName = "RegisterAccountHUD";
    static constexpr const char* kLayout = "Gui/RegisterAccount.csb";
    static constexpr float kCodeSeconds = 60.0f;
    static constexpr float kRequestGuardSeconds = 5.0f;
    static constexpr float kIdle = -1.0f;

    static RegisterAccountHUD* create();
    ~RegisterAccountHUD() override;

    // Builds once and starts the frame step.
    void show();
    void hide();
    void onClickBack(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickSendPhoneNum(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickValidate(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickSure(engine::Ref* sender, engine::ui::TouchEventType type);
    void processSVerificationCode(const pto::user::SVerificationCode& message);
    void update(float dt) override;

    engine::Node* root() const { return m_root; }
    float codeCountdown() const { return m_codeCountdown; }
    float requestGuard() const { return m_requestGuard; }

private:
    // Sends a step of the registration; its answer comes to processSVerificationCode. False,
    // with tip 3004, when the send was refused.
    bool askStep(pto::user::CTurnOfficialUser& m, int type);
    void registrationDone();

    engine::Node* m_root = nullptr;
    engine::Node* m_sendLabel = nullptr;
    std::string m_phoneNumber;
    std::string m_password;
    float m_codeCountdown = kIdle;
    float m_requestGuard = kIdle;
    ui::common::Asker m_asker{kClassName, this};
};
