#pragma once

// What the scene manager asks of the scenes it enters, for the scenes that take more than
// their creation. A scene class implements the interface beside its engine scene; until it
// exists the call does nothing.

#include <functional>
#include <string>

#include "util/Seams.h"

class GameSceneEntry {
public:
    virtual ~GameSceneEntry() = default;
    virtual void setSingleMode(bool on) { SEAM_DEFAULT(); }
    virtual void setExerciseMode(bool on) { SEAM_DEFAULT(); }
    virtual void setNetpas(bool useNetpas, const std::string& info, int port) { SEAM_DEFAULT(); }
    // The interface layer's respawn panel revives the hero, when both exist.
    virtual void reviveHero() { SEAM_DEFAULT(); }
};

class MainSceneEntry {
public:
    virtual ~MainSceneEntry() = default;
    virtual void setRebattleRequest(bool flag) { SEAM_DEFAULT(); }
};

// The start scene as the login results reach it.
class StartSceneEntry {
public:
    virtual ~StartSceneEntry() = default;
    virtual void sdkHasCallBack() { SEAM_DEFAULT(); }
    virtual void sdkHasCallBackFail() { SEAM_DEFAULT(); }
    virtual void sdkHadInit() { SEAM_DEFAULT(); }
    // The platform's login answered: the scene's login wait ends.
    virtual void endLoginWait() { SEAM_DEFAULT(); }
    // Send the login request as soon as the logic connection comes up.
    virtual void setLoginOnConnect(bool on) { SEAM_DEFAULT(); }
    // Sends a login request (`send` answers whether it was queued) as the scene's own: its
    // result reaches the scene through its ask. False when the send was refused.
    virtual bool askLogin(const std::function<bool()>& send) {
        SEAM_DEFAULT();
        return send();
    }
    // The play button pressed by the program (an account switch's second logout answer).
    virtual void pressPlay() { SEAM_DEFAULT(); }
};
