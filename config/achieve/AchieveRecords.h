#pragma once

// Records of the achieve package: the achievements, the achievement level curve and the
// invitation rewards.

#include "config/Record.h"
#include "config/item/ItemRecords.h"

namespace config::achieve {

// Record lists keep one field per line, in file order.
// clang-format off

// One achievement, id = number * 10000 + 162.
struct AchievementConfig : zeph::xconf::IdConf {
    struct AchieveAward {
        XCONF_NESTED(AchieveAward,
            (Param1, i32),
            (Param2, i32))
    };
    XCONF_TABLE(AchievementConfig, "config.achieve.AchievementConfig",
        (Group, i32),
        (Name, text),
        (Kind, i32),  // 1 counted in battle, 5 never on the profile
        (BadgeGroup, i32),
        (ProgressType, i32),  // 2 one-time, shown against 1
        (TargetValue, i32),
        (Param8, string),
        (Weight, i32),
        (Param10, boolean),
        (Awards, list<object<AchieveAward>>),
        (Icon, string),
        (Description, text),
        (Tag, text),
        (ProgressSource, link_to<AchievementConfig>),  // any row of this table, a later one too
        (Param16, i32),
        (Listed, boolean),
        (Param18, i32))
};

// One achievement level, id = level * 10000 + 163; the level holds for scores below MaxScore.
struct AchievementAwardConfig : zeph::xconf::IdConf {
    XCONF_TABLE(AchievementAwardConfig, "config.achieve.AchievementAwardConfig",
        (Level, i32),
        (MaxScore, i32),
        (AwardGroup, link_to<config::item::FallingGroupCombineConfig>),
        (Param5, string))
};

struct InvateRewardConfig : zeph::xconf::IdConf {
    XCONF_TABLE(InvateRewardConfig, "config.achieve.InvateRewardConfig",
        (Param2, i32),
        (Rewards, list<object<config::item::ItemInfo>>))
};

// clang-format on

}  // namespace config::achieve
