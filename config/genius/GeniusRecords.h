#pragma once

// Records of the talent package: the talents with their levels, the bonus of each level
// and the cost of raising the player's talent level.

#include "config/Record.h"
#include "config/item/ItemRecords.h"

namespace config::genius {

struct GeniusPropertyConfig;

// Record lists keep one field per line, in file order.
// clang-format off

// One talent; entry n of Levels belongs to level n, the last index is the maximum level.
struct GeniusConfig : zeph::xconf::IdConf {
    struct LevelConfig {
        XCONF_NESTED(LevelConfig,
            (Property, link_to<config::genius::GeniusPropertyConfig>))
    };
    XCONF_TABLE(GeniusConfig, "config.genius.GeniusConfig",
        (Name, text),
        (Info, text),
        (Levels, list<object<LevelConfig>>),
        (Slot, i32),  // 1-based position on the talent page
        (Icon, string))
};

// One bonus, displayed by the equipment property rule of its kind.
struct GeniusPropertyConfig : zeph::xconf::IdConf {
    XCONF_TABLE(GeniusPropertyConfig, "config.genius.GeniusPropertyConfig",
        (Param2, text),
        (Param3, text),
        (Param4, i32),
        (PropertyType, i32),
        (Value, i32))
};

// The cost of the level-up that leads to Level.
struct GeniusLevelUpCostConfig : zeph::xconf::IdConf {
    XCONF_TABLE(GeniusLevelUpCostConfig, "config.genius.GeniusLevelUpCostConfig",
        (Level, i32),
        (Costs, list<object<config::item::ItemInfo>>))
};

// clang-format on

}  // namespace config::genius
