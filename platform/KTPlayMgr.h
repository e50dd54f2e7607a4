#pragma once

// The community SDK wrapper; a stub here: a logged-in flag and a login log line.

#include "engine/Ref.h"

class KTPlayMgr : public engine::Ref {
public:
    static KTPlayMgr* getInstance();
    bool init();
    // Logs the player's user id while not logged in; the flag is never set, so every call logs.
    void login();
    void loginDelay(float) {}
    void logout();
    void show() {}
    void setNotificationEnabled(bool) {}
    bool isLoggedIn() const { return loggedIn_; }

private:
    KTPlayMgr() = default;
    bool loggedIn_ = false;
};
