#pragma once

// Records of the pet fighting mode (petfight package), second half: the idle maps and their
// stages, the mushroom-god event stages, idle loot and prize tables.

#include "config/Record.h"
#include "config/petfight/PetFightRecords.h"

namespace config::pet {
struct MushroomGodSkillConfig;
}

namespace config::petfight {

struct PveStageStayPrize;
struct PveActiveStagePrize;

// Record lists keep one field per line, in file order.
// clang-format off

// The common head of pve stages; no table of its own. A stage is addressed by StageId,
// SubStageId and Difficulty.
struct AbstractPveStageConfig : zeph::xconf::IdConf {
    XCONF_BASE(AbstractPveStageConfig,
        (Param2, string),
        (Name, text),
        (Param4, text),
        (StageId, i32),
        (SubStageId, i32),
        (Difficulty, i32),  // 1 to 3
        (Param8, i32),
        (HpNeeded, i32),
        (Param10, i32),
        (Param11, i32),
        (Param12, i32),
        (Param13, i32),
        (Param14, i32),
        (Pet, link_to<config::skill::EnhanceConfig>),
        (HeroSkill, link_to<HeroPetFightSkillConfig>),
        (PetGroups, list<link_to<StagePetGroupConfig>>),
        (MushroomGodSkills, list<link_to<config::pet::MushroomGodSkillConfig>>),
        (PrizeItems, list<link_to<config::item::BaseItemConfig>>))
};

// One stage of the idle maps.
struct PveStageConfig : AbstractPveStageConfig {
    XCONF_TABLE_ON(PveStageConfig, AbstractPveStageConfig, "config.petfight.PveStageConfig",
        (Param20, i32),
        (Param21, i32),
        (StayPrize, link_to<PveStageStayPrize>),
        (BarSeconds, i32))
};

// One stage of the mushroom-god event.
struct MushroomGodPveStageConfig : AbstractPveStageConfig {
    XCONF_TABLE_ON(MushroomGodPveStageConfig, AbstractPveStageConfig, "config.petfight.MushroomGodPveStageConfig",
        (ActivePrize, link_to<PveActiveStagePrize>),
        (Param21, i32),
        (Param22, i32))
};

// One map at one difficulty; readers key rows by StageId * 1000 + Difficulty.
struct PetFightPveStageInfo : zeph::xconf::IdConf {
    XCONF_TABLE(PetFightPveStageInfo, "config.petfight.PetFightPveStageInfo",
        (StageId, i32),
        (Difficulty, i32),
        (Name, text),
        (Info, text),
        (HeroId, i32),  // an enhance id, not resolved at load
        (LootItems, list<link_to<config::item::BaseItemConfig>>),
        (MapPicture, string),
        (IdleTileMap, string),
        (BattleTileMap, string),
        (Open, boolean))
};

// The idle loot of a stage.
struct PveStageStayPrize : zeph::xconf::IdConf {
    struct StayPrize {
        XCONF_NESTED(StayPrize,
            (Item, link_to<config::item::BaseItemConfig>),
            (Param2, i32),
            (Param3, i32))
    };
    XCONF_TABLE(PveStageStayPrize, "config.petfight.PveStageStayPrize",
        (BoxSeconds, list<i32>),  // idle seconds of each successive loot box
        (StayPrizes, list<object<StayPrize>>),
        (ShownItems, list<link_to<config::item::BaseItemConfig>>),
        (ExpPerHour, i32),
        (GoldPerHour, i32))
};

// One mushroom-god event stage as the hub lists it.
struct PetFightPveActiveStage : zeph::xconf::IdConf {
    XCONF_TABLE(PetFightPveActiveStage, "config.petfight.PetFightPveActiveStage",
        (StageId, i32),
        (Param3, i32),
        (Tag1, text),
        (Tag2, text),
        (Picture, string),
        (Background, string))
};

struct PveActiveStagePrize : zeph::xconf::IdConf {
    struct StayDefaultPrize {
        XCONF_NESTED(StayDefaultPrize,
            (Param1, i32),
            (Param2, i32))
    };
    struct StayWeightPrize {
        XCONF_NESTED(StayWeightPrize,
            (Param1, i32),
            (Param2, i32),
            (Param3, i32))
    };
    struct StayPercentPrize {
        XCONF_NESTED(StayPercentPrize,
            (Param1, i32),
            (Param2, i32),
            (Param3, i32))
    };
    XCONF_TABLE(PveActiveStagePrize, "config.petfight.PveActiveStagePrize",
        (DefaultPrizes, list<object<StayDefaultPrize>>),
        (WeightPrizes, list<object<StayWeightPrize>>),
        (PercentPrizes, list<object<StayPercentPrize>>),
        (Items, list<link_to<config::item::BaseItemConfig>>))
};

struct PveActiveStageCompoPrize : zeph::xconf::IdConf {
    struct Prize {
        XCONF_NESTED(Prize,
            (Item, link_to<config::item::BaseItemConfig>),
            (Param2, i32))
    };
    XCONF_TABLE(PveActiveStageCompoPrize, "config.petfight.PveActiveStageCompoPrize",
        (Prizes, list<object<Prize>>))
};

struct PvpPrizeConfig : zeph::xconf::IdConf {
    struct Prize {
        XCONF_NESTED(Prize,
            (Item, link_to<config::item::BaseItemConfig>),
            (Param2, i32),
            (Param3, i32))
    };
    XCONF_TABLE(PvpPrizeConfig, "config.petfight.PvpPrizeConfig",
        (Param2, i32),
        (FirstPrizes, list<object<Prize>>),
        (SecondPrizes, list<object<Prize>>))
};

struct MushroomGodPveOpenTimeConfig : zeph::xconf::IdConf {
    XCONF_TABLE(MushroomGodPveOpenTimeConfig, "config.petfight.MushroomGodPveOpenTimeConfig",
        (Param2, string),
        (Param3, string),
        (Param4, list<i32>))
};

// clang-format on

}  // namespace config::petfight
