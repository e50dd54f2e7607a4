/*
 * Creates each singleton on first call and never frees it, even at exit.
 */
#include "net/session/ReplaySystem.h"

ReplaySystem* ReplaySystem::getInstance() {
    static ReplaySystem* instance = new ReplaySystem();
    return instance;
}

SpectatorSystem* SpectatorSystem::getInstance() {
    static SpectatorSystem* instance = new SpectatorSystem();
    return instance;
}
