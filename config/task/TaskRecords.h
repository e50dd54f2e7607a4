#pragma once

// Records of the task package: the ten task tables on one shared head, and the tables of the
// growth-road guide and the in-battle tutorial.

#include "config/Record.h"

namespace config::task {

// Record lists keep one field per line, in file order.
// clang-format off

// The head every task table reads first. Row id = number * 10000 + a suffix naming the table
// (320 main line, 321 level, 322 daily random, 323 group).
struct AbstractTaskConfig : zeph::xconf::IdConf {
    // Condition arguments: always eleven ints, whatever the condition.
    struct TaskParam {
        XCONF_NESTED(TaskParam,
            (Values, array<i32, 11>))
    };
    struct TaskPrize {
        XCONF_NESTED(TaskPrize,
            (ItemId, i32),  // an item or head icon id, not resolved at load
            (Count, i32))
    };
    XCONF_BASE(AbstractTaskConfig,
        (Title, text),
        (Description, text),
        (Icon, string),
        (TargetCount, i32),
        (ConditionType, i32),
        (Params, list<object<TaskParam>>),
        (Prizes, list<object<TaskPrize>>),
        (PreTaskIds, list<i32>),
        (Param10, boolean),
        (SortWeight, i32),
        (JumpType, i32),
        (JumpParams, string))
};

struct MainlineTaskConfig : AbstractTaskConfig {
    XCONF_TABLE_ON(MainlineTaskConfig, AbstractTaskConfig, "config.task.MainlineTaskConfig")
};

struct LvTaskConfig : AbstractTaskConfig {
    XCONF_TABLE_ON(LvTaskConfig, AbstractTaskConfig, "config.task.LvTaskConfig")
};

struct DailyRandomTaskConfig : AbstractTaskConfig {
    XCONF_TABLE_ON(DailyRandomTaskConfig, AbstractTaskConfig, "config.task.DailyRandomTaskConfig",
        (Param14, i32),
        (Param15, i32),
        (Param16, i32))
};

// Growth-road group tasks: BigType is the tab, SmallType the sub-group inside it.
struct GroupTaskConfig : AbstractTaskConfig {
    XCONF_TABLE_ON(GroupTaskConfig, AbstractTaskConfig, "config.task.GroupTaskConfig",
        (BigType, i32),
        (SmallType, i32))
};

struct WeeklyTaskConfig : AbstractTaskConfig {
    XCONF_TABLE_ON(WeeklyTaskConfig, AbstractTaskConfig, "config.task.WeeklyTaskConfig")
};

struct PetFightTaskConfig : AbstractTaskConfig {
    XCONF_TABLE_ON(PetFightTaskConfig, AbstractTaskConfig, "config.task.PetFightTaskConfig")
};

struct AnniversaryJigsawTaskConfig : AbstractTaskConfig {
    XCONF_TABLE_ON(AnniversaryJigsawTaskConfig, AbstractTaskConfig, "config.task.AnniversaryJigsawTaskConfig")
};

// Pet growth: what the task grows on which pet, and where the skin model stands.
struct PetGrowthTaskConfig : AbstractTaskConfig {
    struct PetGrowthExtraPrize {
        XCONF_NESTED(PetGrowthExtraPrize,
            (EnhanceId, i32),
            (Gains, array<i32, 5>),  // only the signs matter: any above 0 is an attribute growth
            (GivesSkill, boolean))
    };
    // Absent means scale 1 and no offsets.
    struct ModelParameters {
        XCONF_NESTED(ModelParameters,
            (ScalePercent, i32),
            (OffsetX, i32),
            (OffsetY, i32))
    };
    XCONF_TABLE_ON(PetGrowthTaskConfig, AbstractTaskConfig, "config.task.PetGrowthTaskConfig",
        (ExtraPrize, object<PetGrowthExtraPrize>),
        (RewardTag, text),
        (FinishIcon, text),
        (Model, object<ModelParameters>))
};

struct DailyTaskConfig : AbstractTaskConfig {
    XCONF_TABLE_ON(DailyTaskConfig, AbstractTaskConfig, "config.task.DailyTaskConfig")
};

struct PVETaskConfig : AbstractTaskConfig {
    XCONF_TABLE_ON(PVETaskConfig, AbstractTaskConfig, "config.task.PVETaskConfig")
};

// In-battle tutorial: task j (1 to 3) of stage s has id (3 * s + j) * 10000 + 108.
struct PlayerGuidanceTaskConfig : zeph::xconf::IdConf {
    XCONF_TABLE(PlayerGuidanceTaskConfig, "config.task.PlayerGuidanceTaskConfig",
        (StatType, i32),
        (Description, text),
        (TargetCount, i32))
};

// One strategy entry of the growth-road guide; StrategyType 1001 to 1004.
struct PlayerGuidanceConfig : zeph::xconf::IdConf {
    XCONF_TABLE(PlayerGuidanceConfig, "config.task.PlayerGuidanceConfig",
        (Name, text),
        (Tips, text),
        (StrategyType, i32),
        (Icon, string),
        (GoAction, i32),
        (GoParam, string))
};

// One hero page of the growth-road guide.
struct HeroInfoGuidanceConfig : zeph::xconf::IdConf {
    struct HeroSkill {
        XCONF_NESTED(HeroSkill,
            (Param1, i32),
            (Icon, string),
            (Tips, text),
            (DetailTips, text))
    };
    struct Item {
        XCONF_NESTED(Item,
            (ItemId, i32),
            (Name, text),
            (Tips, text))
    };
    XCONF_TABLE(HeroInfoGuidanceConfig, "config.task.HeroInfoGuidanceConfig",
        (HeroSkinId, i32),  // a hero skin row id, not resolved at load
        (Name, text),
        (Intro, text),
        (Icon, string),
        (PositionScore1, i32),
        (PositionScore2, i32),
        (PositionScore3, i32),
        (Skill, object<HeroSkill>),
        (ItemList1, list<object<Item>>),
        (ItemList2, list<object<Item>>))
};

// clang-format on

}  // namespace config::task
