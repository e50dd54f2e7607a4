#pragma once

// Which result screen the battle scene opens, and how: at the match end by room and map type,
// and in battle-royale play when a team leaves. Pure: the scene passes what it knows and makes
// what this names, so the rule lives in one place.

#include <optional>
#include <string>

namespace battleresult {

enum class ResultScreen { None, Standard, PvE, Activity, BattleRoyale };

// The own player's record of the match, when there is one.
struct OwnPlayer {
    int entityKey = -1;
    int camp = 0;
    int teamRank = -1;
};

struct ResultChoice {
    ResultScreen screen = ResultScreen::None;
    // Standard screen: its experience-bar setting (initLayer(bool)).
    bool showExpBar = false;
    // Activity and battle-royale screens: initLayer(key, rank).
    int entityKey = -1;
    int rank = 0;
    int zOrder = 11;
    std::string childName;
    // The scene then clears its flag that lets a room-invalid notice pop up.
    bool clearRoomInvalidFlag = false;
};

// The match ended (room type 3: a custom map without a table row).
ResultChoice chooseGameOverScreen(int roomType, int mapType, const std::optional<OwnPlayer>& own);

// A team (camp, final rank) left a match of the given world map type; only map type 1 opens a
// screen here, for the own team's exit with a rank other than 2 or another team's with rank 1.
ResultChoice chooseTeamOutScreen(int worldMapType, const std::optional<OwnPlayer>& own, int camp, int rank,
                                 int mainHeroKey);

}  // namespace battleresult
