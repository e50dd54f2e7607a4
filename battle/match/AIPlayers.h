#pragma once

// Computer-controlled players that fill up a battle: which AI sets a battle may use, when and
// for which camp one is added, and how one is made (hero, name, record). Every choice draws
// from the battle random generator at fixed call sites, so every client adds the same AI
// players with the same names in the same frame.

class BattleManager;
class EntityFunctionEventArgs;
namespace config::ai {
struct AIRandomConfig;
}

class AIPlayers {
public:
    // Camps of the n-th AI of room type 1.
    static constexpr int kCampMapping[8] = {2, 3, 3, 1, 2, 1, 2, 3};

    static void initAIInfo(BattleManager& bm);
    static void initAIInfoWithAIConfigID(BattleManager& bm, int aiConfigId);
    static void deInitAIInfo(BattleManager& bm);
    static void makeUpAI(BattleManager& bm);
    // Adds one AI player; false (logged) when nothing was added.
    static bool makeUpAIByConfig(BattleManager& bm, const config::ai::AIRandomConfig* set, int camp);
    static void onPlayerData(BattleManager& bm, const EntityFunctionEventArgs& args);
    // The world's hooks for the make-up, the set-up and the map-script command.
    static void install();
};
