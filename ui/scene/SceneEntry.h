#pragma once

// What the scene manager asks of the scenes it enters, for the scenes that take more than
// their creation. A scene class implements the interface beside its engine scene; until it
// exists the call does nothing.

#include <string>

class GameSceneEntry {
public:
    virtual ~GameSceneEntry() = default;
    virtual void setSingleMode(bool on) {}
    virtual void setExerciseMode(bool on) {}
    virtual void setNetpas(bool useNetpas, const std::string& info, int port) {}
    // The interface layer's respawn panel revives the hero, when both exist.
    virtual void reviveHero() {}
};

class MainSceneEntry {
public:
    virtual ~MainSceneEntry() = default;
    virtual void setRebattleRequest(bool flag) {}
};

// The start scene as the login results reach it.
class StartSceneEntry {
public:
    virtual ~StartSceneEntry() = default;
    virtual void sdkHasCallBack() {}
    virtual void sdkHasCallBackFail() {}
    virtual void sdkHadInit() {}
    // The platform's login answered: the scene's login wait ends.
    virtual void endLoginWait() {}
    // Send the login request as soon as the logic connection comes up.
    virtual void setLoginOnConnect(bool on) {}
    // The play button pressed by the program (an account switch's second logout answer).
    virtual void pressPlay() {}
};
