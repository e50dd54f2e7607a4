#pragma once

// AI players: the profile lists of a battle, weighted pools of profiles, the profiles
// themselves, the ranked pools by fight level and the strength scores.

#include "config/Record.h"

namespace config::hero {
struct EntityConfig;
struct EntityRandomSkillChangePlans;
}  // namespace config::hero
namespace config::fight {
struct GameOpenConfig;
}

namespace config::ai {

struct AIRandomConfig;

// clang-format off

// One strength score: entry 0 of the module for a real player, entries 1 to 4 for AI types.
struct AITypeConfig {
    XCONF_NESTED(AITypeConfig,
        (Random, link_to<AIRandomConfig>),
        (Score, i32))
};

struct AIModule {
    XCONF_MODULE(AIModule, "config.ai.AIModule",
        (iAIScore, list<object<AITypeConfig>>))
};

// One concrete AI profile: the hero it plays and its pet and skills.
struct AICustomConfig : zeph::xconf::IdConf {
    struct CoPet {
        XCONF_NESTED(CoPet,
            (PetId, i32),
            (Value, i32))
    };
    XCONF_TABLE(AICustomConfig, "config.ai.AICustomConfig",
        (Label, string),
        (Entity, link_to<hero::EntityConfig>),
        (EnhanceSkill, i32),
        (PetId, i32),
        (CoPets, list<object<CoPet>>),
        (SpecialSkill, i32),
        (ChangePlans, list<link_to<hero::EntityRandomSkillChangePlans>>))
};

// A weighted pool of profiles.
struct AIRandomConfig : zeph::xconf::IdConf {
    struct RandomAiWeight {
        XCONF_NESTED(RandomAiWeight,
            (Custom, link_to<AICustomConfig>),
            (Weight, i32))
    };
    XCONF_TABLE(AIRandomConfig, "config.ai.AIRandomConfig",
        (Label, string),
        (Weights, list<object<RandomAiWeight>>))
};

// The AI slots of a battle; Id = difficulty * 10000 + 250, or 10250.
struct AIConfig : zeph::xconf::IdConf {
    XCONF_TABLE(AIConfig, "config.ai.AIConfig",
        (Profiles, list<link_to<AIRandomConfig>>))
};

// The ranked pool of a band of room fight levels (both ends inclusive).
struct RankAIMatchConfig : zeph::xconf::IdConf {
    XCONF_TABLE(RankAIMatchConfig, "config.ai.RankAIMatchConfig",
        (MinFightLevel, i32),
        (MaxFightLevel, i32),
        (Random, link_to<AIRandomConfig>))
};

// Loaded, not read by the client.
struct FightAIConfig : zeph::xconf::IdConf {
    struct GameTypeConfig {
        XCONF_NESTED(GameTypeConfig,
            (Param1, i32),
            (Map, link_to<fight::GameOpenConfig>))
    };
    XCONF_TABLE(FightAIConfig, "config.ai.FightAIConfig",
        (Param1, i32),
        (Param2, i32),
        (GameTypes, list<object<GameTypeConfig>>),
        (Pools, list<link_to<AIRandomConfig>>))
};

// clang-format on

}  // namespace config::ai
