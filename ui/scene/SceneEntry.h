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
