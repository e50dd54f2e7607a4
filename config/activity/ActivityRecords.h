#pragma once

// Records of the activity package: the activity game modes with their bets, the anniversary
// rewards, and the limited-time and seven-day tables that server messages drive.

#include "config/Record.h"
#include "config/item/ItemRecords.h"

namespace config::fight {
struct GameOpenConfig;
}

namespace config::activity {

struct ActivityBetConfig;
struct ActivityBetRewardConfig;
struct LimitedTimeGiftRewardConfig;

// Record lists keep one field per line, in file order.
// clang-format off

struct SevenDayActivity : zeph::xconf::IdConf {
    XCONF_TABLE(SevenDayActivity, "config.activity.SevenDayActivity",
        (Param2, i32),
        (Param3, list<object<config::item::ItemInfoExt>>))
};

// One activity game mode; the current one is the first row in id order with IsCurrent.
struct ActivityGameOpenConfig : zeph::xconf::IdConf {
    // The reward of one result rank.
    struct GameRewardConfig {
        XCONF_NESTED(GameRewardConfig,
            (Param1, text),
            (Param2, i32),
            (Items, list<object<config::item::ItemInfo>>))
    };
    XCONF_TABLE(ActivityGameOpenConfig, "config.activity.ActivityGameOpenConfig",
        (Title, text),
        (Param3, text),
        (Param4, text),
        (VictoryInfo, text),
        (ButtonImage, string),
        (ScoreItem, link_to<config::item::BaseItemConfig>),
        (TeamSize, i32),
        (BetCost, object<config::item::ItemInfo>),  // price of one 1v1 match
        (DailySoloLimit, i32),
        (Param11, i32),
        (GameOpen, link_to<config::fight::GameOpenConfig>),
        (Bet, link_to<ActivityBetConfig>),
        (BetReward, link_to<ActivityBetRewardConfig>),
        (IsCurrent, boolean),
        (Param16, string),
        (Param17, string),
        (RankRewards, list<object<GameRewardConfig>>),  // first entry for the first rank
        (RewardTaskIds, list<i32>),  // weekly or daily task ids, the first three used
        (FirstWinRewards, list<object<config::item::ItemInfo>>),
        (RuleTextId, i32))
};

struct LimitedTimeGiftConfig : zeph::xconf::IdConf {
    XCONF_TABLE(LimitedTimeGiftConfig, "config.activity.LimitedTimeGiftConfig",
        (Param2, i32),
        (Param3, i32),
        (Param4, list<link_to<LimitedTimeGiftRewardConfig>>))
};

struct LimitedTimeGiftRewardConfig : zeph::xconf::IdConf {
    XCONF_TABLE(LimitedTimeGiftRewardConfig, "config.activity.LimitedTimeGiftRewardConfig",
        (Param2, i32),
        (Param3, list<object<config::item::ItemInfo>>),
        (Param4, array<i32, 6>))
};

struct LimitedTimeNewGiftConfig : zeph::xconf::IdConf {
    XCONF_TABLE(LimitedTimeNewGiftConfig, "config.activity.LimitedTimeNewGiftConfig",
        (Param2, i32),
        (Param3, i32),
        (Param4, link_to<LimitedTimeGiftRewardConfig>))
};

struct LimitedTimeGiftItemOpenConfig : zeph::xconf::IdConf {
    XCONF_TABLE(LimitedTimeGiftItemOpenConfig, "config.activity.LimitedTimeGiftItemOpenConfig",
        (Param2, link_to<config::item::BaseItemConfig>),
        (Param3, i32))
};

// The bet choices of one activity mode, in order.
struct ActivityBetConfig : zeph::xconf::IdConf {
    XCONF_TABLE(ActivityBetConfig, "config.activity.ActivityBetConfig",
        (GameOpen, link_to<config::fight::GameOpenConfig>),
        (BetItems, list<object<config::item::ItemInfo>>))
};

// The payouts of the bets of one activity mode, one entry per result rank.
struct ActivityBetRewardConfig : zeph::xconf::IdConf {
    struct BetRewardConfig {
        XCONF_NESTED(BetRewardConfig,
            (Param1, i32),
            (Param2, link_to<config::item::BaseItemConfig>),
            (RatePercent, i32),  // payout in percent of the bet
            (Param4, list<object<config::item::ItemInfo>>))
    };
    XCONF_TABLE(ActivityBetRewardConfig, "config.activity.ActivityBetRewardConfig",
        (GameOpen, link_to<config::fight::GameOpenConfig>),
        (RankRewards, list<object<BetRewardConfig>>))
};

struct AnniversaryJigsawConfig : zeph::xconf::IdConf {
    struct JigsawTaskConfig {
        XCONF_NESTED(JigsawTaskConfig,
            (Param1, i32))
    };
    XCONF_TABLE(AnniversaryJigsawConfig, "config.activity.AnniversaryJigsawConfig",
        (Param2, list<object<config::item::ItemInfo>>),
        (Param3, list<object<JigsawTaskConfig>>))
};

// One reward step of the anniversary blessing progress; the pray page lists kind 2.
struct AnniversaryBlessingRewardConfig : zeph::xconf::IdConf {
    XCONF_TABLE(AnniversaryBlessingRewardConfig, "config.activity.AnniversaryBlessingRewardConfig",
        (Kind, i32),
        (Threshold, i32),
        (Param4, i32),
        (DropGroup, link_to<config::item::FallingGroupCombineConfig>),
        (Param6, string))
};

struct AnniversaryOpenConfig : zeph::xconf::IdConf {
    XCONF_TABLE(AnniversaryOpenConfig, "config.activity.AnniversaryOpenConfig",
        (Param2, string),
        (Param3, string),
        (Param4, i32),
        (Param5, i32),
        (Param6, i32),
        (Param7, i32),
        (Param8, string),
        (Param9, string),
        (Param10, string),
        (Param11, string),
        (Param12, string))
};

// clang-format on

}  // namespace config::activity
