#pragma once

// The two account binding windows: the channel accounts the platform SDK can bind a guest
// account to (one button per bind kind, grouped by the SDK's edition), and the phone number
// binding with its SMS code, resend countdown and the reward for binding.

#include <string>

#include "engine/Node.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "ui/common/Asker.h"

namespace engine::ui {
class Button;
class TextField;
}  // namespace engine::ui

class BindChannelHUD : public engine::Layer {
public:
    static constexpr const char* kClassName = "BindChannelHUD";
    static constexpr const char* kLayout = "Gui/BindChannel.csb";

    static BindChannelHUD* create();
    ~BindChannelHUD() override;

    // Builds once; a second call does nothing.
    void show();
    void hide();
    void onClickBack(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickBind(engine::Ref* sender, engine::ui::TouchEventType type);

    engine::Node* root() const { return m_root; }

private:
    engine::Node* m_root = nullptr;
};

class BindPhoneChannelHUD : public engine::Layer, public ILogicEventHandler {
public:
    static constexpr const char* kClassName = "BindPhoneChannelHUD";
    static constexpr const char* kLayout = "Gui/BindChannel_Phone.csb";
    static constexpr const char* kTimerKey = "BindPhoneTimer";
    static constexpr int kRewardSetting = 6880240;
    static constexpr int kResendSeconds = 60;
    static constexpr float kCommitLockSeconds = 2.0f;
    // An optional 0, then 1 and a digit 3 to 9, then nine digits: the whole text.
    static constexpr const char* kPhonePattern = "0?(13|14|15|16|17|18|19)[0-9]{9}";

    static BindPhoneChannelHUD* create();
    ~BindPhoneChannelHUD() override;
    bool init() override;

    void show();
    void hide();
    void onClickSendSMS(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickBindPhoneCommit(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickBack(engine::Ref* sender, engine::ui::TouchEventType type);
    void updateTimer(float dt);
    void updateRewards();
    // The binding this window committed is done: it closes.
    void onBindPhoneFinish();

    static bool isPhoneNumber(const std::string& text);

    engine::Node* root() const { return m_root; }
    int countdown() const { return m_countdown; }

private:
    engine::Node* m_root = nullptr;
    engine::ui::TextField* m_phoneInput = nullptr;
    engine::ui::TextField* m_codeInput = nullptr;
    engine::ui::Button* m_sendButton = nullptr;
    std::string m_sendLabel;
    engine::ui::Button* m_commitButton = nullptr;
    int m_countdown = 0;
    ui::common::Asker m_asker{"BindPhoneChannelHUD", this};
};
