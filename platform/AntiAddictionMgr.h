#pragma once

// The play-time limit for players not registered under their real name, or registered as
// minors, when the server switches it on: counts lobby and battle time between the server's
// answers, asks for the day's count, fires the reminder events and shows the boxes. Engine
// thread only.

#include <string>

#include "platform/SessionLink.h"

namespace engine {
class Node;
}
namespace pto::user {
class SGMSwitch;
class SOnlineDuration;
}  // namespace pto::user

class AntiAddictionMgr {
public:
    static AntiAddictionMgr s_Instance;

    static constexpr float MAX_ONLINE_DURATION = 18000.f;
    static constexpr float REFRESH_ONLINE_DURATION_INTERVAL = 60.f;
    static constexpr float REQUEST_ONLINE_DURATION_INTERVAL = 300.f;
    // From MAX_ONLINE_DURATION on, requests go out at most this often.
    static inline float MIN_REQUEST_SPACING = 1.f;

    void Init(const pto::user::SGMSwitch* message);
    void Deinit();
    void Update(float dt);
    void SetCertification(bool certified, bool adult, bool noSync);
    void StartAntiAddiction(bool on);
    void SyncCertification();
    void RequestOnlineDuration();

    bool NeedAntiAddiction() const { return openAntiAddiction_ && !(certified_ && adult_); }
    bool IsCertified() const { return certified_; }
    bool IsOpenAntiAddiction() const { return openAntiAddiction_; }
    bool IsAdult() const { return adult_; }
    float GetOnlineDuration() const { return onlineDuration_; }
    std::string FormatOnlineDuration() const;
    float GetOnlineReminderInterval() const;
    std::string GetOnlineReminderText();
    bool IsShowPopup() const { return onlineDuration_ >= 10800.f && firstAnswerPending_; }
    void ProcessSOnlineDuration(const pto::user::SOnlineDuration& message);
    void OpenVerificationHUD(engine::Node* parent);

private:
    void sendBindAccount();

    bool openAntiAddiction_ = false;
    bool certificationReceived_ = false;
    bool certified_ = true;
    bool adult_ = true;
    bool firstAnswerPending_ = true;
    bool threeHourNoticePending_ = true;
    bool periodicRequests_ = true;
    float onlineDuration_ = 0.f;
    bool initialised_ = false;
    float lastReminder_ = 0.f;
    float lastRefresh_ = 0.f;
    float lastRequest_ = 0.f;
    platform::SessionLink::Token handlerToken_ = 0;
};
