#pragma once

// Records of the reward side of the Role package: battle score levels, rewards by rank and
// title, the battle-royale bet, share rewards, the first-win module and unread reward tables.

#include "config/Record.h"
#include "config/item/ItemRecords.h"

namespace config::Role {

// Record lists keep one field per line, in file order.
// clang-format off

struct RewardItemInfo {
    XCONF_NESTED(RewardItemInfo,
        (Item, link_to<config::item::BaseItemConfig>),
        (Count, i32))
};

// One battle score level, id = level * 10000 + 140, levels without gaps.
struct ScoreRewardConfig : zeph::xconf::IdConf {
    XCONF_TABLE(ScoreRewardConfig, "config.Role.ScoreRewardConfig",
        (Score, i32),
        (ScoreType, i32),  // demon score type 1 to 8, 0 for none
        (Rewards, list<object<config::item::ItemInfo>>))
};

// Read after every table, so maxScoreReward finds its row when it exists.
struct RewardModule {
    XCONF_MODULE(RewardModule, "config.Role.RewardModule",
        (maxScoreReward, link_to<ScoreRewardConfig>),
        (itemInfos, list<object<RewardItemInfo>>),
        (monthCardItemInfos, list<object<RewardItemInfo>>),
        (guild2ItemCount, i32),
        (guild2ItemInfos, list<object<config::item::ItemInfo>>),
        (guild3ItemInfos, list<object<config::item::ItemInfo>>),
        (soloDailyLimitTimes, i32),
        (soloBetItemConfig, object<config::item::ItemInfo>),
        (soloBetWinConfig, list<object<config::item::ItemInfo>>),
        (soloBetLoseConfig, list<object<config::item::ItemInfo>>),
        (demonMonthCardRate, i32),
        (chickenMonthCardRate, i32),
        (monthCardFollowNum, i32))
};

// Rewards by final rank in a room battle, id = rank * 10000 + 141.
struct RoomRankRewardConfig : zeph::xconf::IdConf {
    struct RankReward {
        XCONF_NESTED(RankReward,
            (Param1, i32),
            (Rewards, list<object<config::item::ItemInfo>>),
            (Param3, list<object<config::item::ItemInfo>>))
    };
    // The field RankReward hides its class's name: the type is named as a struct.
    XCONF_TABLE(RoomRankRewardConfig, "config.Role.RoomRankRewardConfig",
        (Param2, object<struct config::Role::RoomRankRewardConfig::RankReward>),
        (RankReward, object<struct config::Role::RoomRankRewardConfig::RankReward>))
};

struct RanklistRewardConfig : zeph::xconf::IdConf {
    struct RanklistReward {
        XCONF_NESTED(RanklistReward,
            (Param1, i32),
            (Param2, i32),
            (Rewards, list<object<config::item::ItemInfo>>))
    };
    XCONF_TABLE(RanklistRewardConfig, "config.Role.RanklistRewardConfig",
        (Param2, object<RanklistReward>),
        (Param3, object<RanklistReward>),
        (Param4, object<RanklistReward>))
};

// Rewards of the battle titles, id = n * 10000 + 143, n without gaps.
struct GoodPerformRewardConfig : zeph::xconf::IdConf {
    XCONF_TABLE(GoodPerformRewardConfig, "config.Role.GoodPerformRewardConfig",
        (TitleType, i32),
        (Rewards, list<object<config::item::ItemInfo>>))
};

struct FirstTeamRewardConfig : zeph::xconf::IdConf {
    XCONF_TABLE(FirstTeamRewardConfig, "config.Role.FirstTeamRewardConfig",
        (Param2, i32),
        (Param3, i32),
        (Rewards, list<object<config::item::ItemInfo>>))
};

// Payout of the battle-royale bet by rank, id = rank * 10000 + 146, ranks 1 to 4.
struct BattleGroundsRewardConfig : zeph::xconf::IdConf {
    XCONF_TABLE(BattleGroundsRewardConfig, "config.Role.BattleGroundsRewardConfig",
        (Param2, i32),
        (RewardItem, link_to<config::item::BaseItemConfig>),
        (RewardPercent, i32),  // percentage of the stake
        (Param5, list<object<config::item::ItemInfo>>))
};

// The bet options, offered in ascending id order.
struct BattleGroundsBetConfig : zeph::xconf::IdConf {
    XCONF_TABLE(BattleGroundsBetConfig, "config.Role.BattleGroundsBetConfig",
        (Stake, object<config::item::ItemInfo>))
};

// Share rewards; the client reads row 1100149.
struct ShareRewardConfig : zeph::xconf::IdConf {
    struct AdCondition {
        XCONF_NESTED(AdCondition,
            (Param1, string),
            (Param2, i32),
            (Param3, i32),
            (Param4, boolean),
            (Param5, string),
            (Param6, string))
    };
    XCONF_TABLE(ShareRewardConfig, "config.Role.ShareRewardConfig",
        (Param2, string),
        (Param3, i32),
        (Param4, i32),
        (Reward, object<config::item::ItemInfo>),
        (Param6, string),
        (Param7, string),
        (Param8, object<AdCondition>))
};

// The same rows for overseas builds, in a table of their own; the client reads row 1100440.
struct OverseasShareRewardConfig : ShareRewardConfig {
    XCONF_TABLE_ON(OverseasShareRewardConfig, ShareRewardConfig, "config.Role.OverseasShareRewardConfig")
};

struct BackGiftConfig : zeph::xconf::IdConf {
    XCONF_TABLE(BackGiftConfig, "config.Role.BackGiftConfig",
        (Param2, i32),
        (Param3, i32),
        (DropGroup, link_to<config::item::FallingGroupCombineConfig>),
        (Param5, string))
};

struct JewelBoxFixedDrop : zeph::xconf::IdConf {
    XCONF_TABLE(JewelBoxFixedDrop, "config.Role.JewelBoxFixedDrop",
        (Param2, i32),
        (DropGroup, link_to<config::item::FallingGroupCombineConfig>),
        (Param4, string))
};

// clang-format on

}  // namespace config::Role
