/*
 * Small inline helpers that raise match events and check camp numbers. Each fire function builds
 * its arguments on the stack and raises nothing when events() gives null, so callers need no
 * check.
 */
#pragma once

// What the parts of PlayerInfoManager (PlayerInfoManager.cpp, PlayerInfoScores.cpp,
// PlayerInfoRankings.cpp) share.

#include "battle/match/PlayerInfoManager.h"
#include "events/LogicEventSystem.h"

namespace player_info_detail {

inline void fireCampScoreChange() {
    LogicEventArgs a;
    if (auto* es = events()) es->CampScoreChange.FireEvent(a, true);
}
inline void fireKDAChange() {
    LogicEventArgs a;
    if (auto* es = events()) es->KDAChange.FireEvent(a, true);
}
inline void fireTeamOut(int camp, int key, int rank) {
    Int3Args a;
    a.value1 = camp;
    a.value2 = key;
    a.value3 = rank;
    if (auto* es = events()) es->TeamOut.FireEvent(a, true);
}
// Guards indexing into arrays of kCampCount entries; camp 0 passes.
inline bool validCamp(int camp) { return camp >= 0 && camp < PlayerInfoManager::kCampCount; }

}  // namespace player_info_detail
