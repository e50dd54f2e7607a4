#pragma once

// The ranked ladder: fight levels, season rewards per band, star protection, the season
// map's reward boxes and the ladder settings module.

#include "config/Record.h"
#include "config/item/ItemRecords.h"  // ItemInfo is held by value

namespace config::fight {

// The name of a fight level without a row of its own comes from this row.
inline constexpr int kFallbackFightLevelId = 9990220;

// clang-format off

struct FightLevelModule {
    XCONF_MODULE(FightLevelModule, "config.fight.FightLevelModule",
        (minRoomMemberCount, i32),
        (noHangUpScore, i32),
        (likeVictoryScore, i32),
        (monthCardScore, i32),
        (mostKillScore, i32),
        (secondKillScore, i32),
        (mostAssistScore, i32),
        (secondAssistScore, i32),
        (bestKDAScore, i32),
        (leastDeathScore, i32),
        (dualFightExp, i32),
        (crossFightlevelLimit, i32),
        (protectPlayerNum, i32))
};

// Id = fight level * 10000 + 220.
struct FightLevelConfig : zeph::xconf::IdConf {
    XCONF_TABLE(FightLevelConfig, "config.fight.FightLevelConfig",
        (TierOrder, i32),
        (Name, text),
        (SubLevel, i32),
        (Icon, string),
        (BadgeTexture, string),
        (StarCount, i32),
        (InfoNumber1, i32),
        (InfoNumber2, i32),
        (Param1, i32),
        (Effects, list<string>))
};

// A band of the ladder; MonthRewards entry 1 is January.
struct FightLevelRewardConfig : zeph::xconf::IdConf {
    struct RewardInfo {
        XCONF_NESTED(RewardInfo,
            (Items, list<object<item::ItemInfo>>))
    };
    XCONF_TABLE(FightLevelRewardConfig, "config.fight.FightLevelRewardConfig",
        (MinLevel, i32),
        (MinStar, i32),
        (MaxLevel, i32),
        (MaxStar, i32),
        (MonthRewards, list<object<RewardInfo>>))
};

// Id = fight level * 10000 + 222.
struct ProtectScoreConfig : zeph::xconf::IdConf {
    XCONF_TABLE(ProtectScoreConfig, "config.fight.ProtectScoreConfig",
        (Param1, i32),
        (TipNumber, i32),
        (MaxScore, i32))
};

struct FightRewardBoxConfig : zeph::xconf::IdConf {
    XCONF_TABLE(FightRewardBoxConfig, "config.fight.FightRewardBoxConfig",
        (FightLevel, i32),
        (Rewards, list<object<item::ItemInfo>>),
        (String1, string))
};

// Loaded, not read by the client.
struct SeasonEndConfig : zeph::xconf::IdConf {
    XCONF_TABLE(SeasonEndConfig, "config.fight.SeasonEndConfig",
        (Param1, i32),
        (Param2, i32),
        (Param3, i32),
        (Param4, i32),
        (Param5, i32))
};

struct ProficiencyFixedConfig : zeph::xconf::IdConf {
    XCONF_TABLE(ProficiencyFixedConfig, "config.fight.ProficiencyFixedConfig",
        (Param1, i32),
        (Param2, i32),
        (Param3, i32),
        (Param4, i32),
        (Param5, i32))
};

// clang-format on

}  // namespace config::fight
