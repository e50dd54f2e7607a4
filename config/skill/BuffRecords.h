#pragma once

// Buffs (states). A buff id is index * 10000 + kind digit: 0 plain, 1 inside, 2 high
// frequency; the buff sits at position Id / 10000 of its table.

#include "config/Record.h"

namespace config::skill {

// clang-format off

// Teams are numbers 1 to 63, bits of the buff's 64-bit team mask.
struct BuffConfig : zeph::xconf::IdConf {
    XCONF_TABLE(BuffConfig, "config.skill.BuffConfig",
        (Label, string),
        (Teams, list<i32>))
};

struct HighFrequencyBuffConfig : BuffConfig {
    XCONF_TABLE_ON(HighFrequencyBuffConfig, BuffConfig, "config.skill.HighFrequencyBuffConfig")
};

// Occupies the entity's fixed state slot StateType.
struct InsideBuffConfig : BuffConfig {
    XCONF_TABLE_ON(InsideBuffConfig, BuffConfig, "config.skill.InsideBuffConfig",
        (StateType, i32))
};

// clang-format on

}  // namespace config::skill
