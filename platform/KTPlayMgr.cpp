/*
 * Creates one instance at first use and, on login, logs the user id that the platform shell
 * returns.
 */
#include "platform/KTPlayMgr.h"

#include "engine/base/Log.h"
#include "platform/PlatformShell.h"

KTPlayMgr* KTPlayMgr::getInstance() {
    static KTPlayMgr* instance = new KTPlayMgr();
    return instance;
}

bool KTPlayMgr::init() {
    loggedIn_ = false;
    return true;
}

void KTPlayMgr::login() {
    if (!loggedIn_) engine::log("KTPlayMgr::login:%s\n", platform::shell().roleUserId().c_str());
}

void KTPlayMgr::logout() { loggedIn_ = false; }
