#pragma once

// Records of the guild package: prices and limits, the level curve, expansions, the rights of
// the posts, the parts of the guild flag and the post names.

#include "config/Record.h"

namespace config::common {
struct TipsModule;
}

namespace config::guild {

// Values of these kinds are stored as plain ints in the records.
using GuildPostType = int;
using GuildDroitType = int;
using GuildDroitTarget = int;  // 1 or 2

// Record lists keep one field per line, in file order.
// clang-format off

// Prices are in booty (currency item 20110).
struct GuildModule {
    XCONF_MODULE(GuildModule, "config.guild.GuildModule",
        (CreateByLevel, i32),
        (JoinByLevel, i32),
        (CreateByCost, i32),
        (OpenLevel, i32),
        (RenameByCost, i32),
        (ViceNum, i32),
        (EliteNum, i32),
        (JoinCdTime, i32),
        (PostCdTime, i32),
        (ExpireTime, i32),
        (SignExp, i32),
        (MaxPerExp, i32),
        (MemAddExp, i32),
        (LeaderAddExp, i32))
};

// Row id = guild level * 10000 + 300.
struct GuildLevelConfig : zeph::xconf::IdConf {
    XCONF_TABLE(GuildLevelConfig, "config.guild.GuildLevelConfig",
        (Param2, i32),
        (UpgradeExp, i32),
        (Param4, i32),
        (PostLimits, list<i32>))  // indexed by post type
};

// Row id = expansion number * 10000 + 301; the first expansion is 10301.
struct GuildDilatationConfig : zeph::xconf::IdConf {
    XCONF_TABLE(GuildDilatationConfig, "config.guild.GuildDilatationConfig",
        (Param2, i32),
        (Cost, i32),
        (Param4, i32))
};

// One right and the posts that hold it.
struct GuildDroitConfig : zeph::xconf::IdConf {
    struct Postonfig {
        XCONF_NESTED(Postonfig,
            (Post, i32))
    };
    XCONF_TABLE(GuildDroitConfig, "config.guild.GuildDroitConfig",
        (DroitType, i32),
        (Name, text),
        (Target, i32),
        (Posts, list<object<Postonfig>>))
};

// One choice of a flag part: an image name (parts 1 to 3) or a colour written as
// R * 1000000 + G * 1000 + B (parts 4 and 5).
struct GuildFlagValue {
    XCONF_NESTED(GuildFlagValue,
        (Param1, link_to<config::common::TipsModule>),
        (Value, string))
};

// Row id = flag part * 10000 + 303, parts 1 to 5; an index is usable below Count.
struct GuildFlagConfig : zeph::xconf::IdConf {
    XCONF_TABLE(GuildFlagConfig, "config.guild.GuildFlagConfig",
        (Param2, string),
        (Count, i32),
        (Values, list<object<GuildFlagValue>>))
};

// Row id = (post type + 1) * 10000 + 304.
struct GuildPostConfig : zeph::xconf::IdConf {
    struct DemonConfig {
        XCONF_NESTED(DemonConfig,
            (Param1, i32),
            (Param2, i32),
            (Param3, i32))
    };
    XCONF_TABLE(GuildPostConfig, "config.guild.GuildPostConfig",
        (Param2, i32),
        (Name, text),
        (Param4, object<DemonConfig>))
};

// clang-format on

}  // namespace config::guild
