#pragma once

// Records of the equipment package: base data and growth of each equipment, affix pools,
// level-up and awakening costs, awakening skills, property display rules and recipes.

#include "config/Record.h"
#include "config/item/ItemRecords.h"

namespace config::skill {
struct HeroSkillConfig;
}

namespace config::equip {

struct EquipBaseConfig;
struct EquipLevelUpConfig;
struct EquipLevelUpCostConfig;

// Record lists keep one field per line, in file order.
// clang-format off

// One row per equipment kind, id suffix 460.
struct EquipBaseConfig : zeph::xconf::IdConf {
    // Stored as plain ints; the data fixes their numbers.
    enum EquipPositionType : int {};
    enum EquipStandardType : int {};
    struct BasePropertyConfig {
        XCONF_NESTED(BasePropertyConfig,
            (PropertyType, i32),
            (MinValue, i32),  // at level 1
            (MaxValue, i32),  // at the global maximum level
            (ExtraValue, i32),  // added at every level
            (Name, text))
    };
    XCONF_TABLE(EquipBaseConfig, "config.equip.EquipBaseConfig",
        (Name, text),
        (Info, text),
        (Classification, array<i32, 5>),  // slot, standard, -, maximum level, quality
        (Icon, string),
        (Param6, string),
        (Param7, text),
        (Param8, i32),
        (Param9, i32),
        (Param10, i32),
        (Param11, boolean),
        (Param12, i32),
        (Param13, i32),
        (BaseProperties, list<object<BasePropertyConfig>>),
        (GrowthCurve, i32),  // exponent, in 1/100000
        (Param16, link_to<config::equip::EquipBaseConfig>),
        (LevelUp, link_to<config::equip::EquipLevelUpConfig>),
        (Param18, string),
        (Param19, string),
        (BringSkill, link_to<config::skill::HeroSkillConfig>),
        (AwakeSkills, i32))  // an EquipAwakeSkillConfig id, looked up by the readers
};

// A pool of random affixes.
struct EquipGenAffixConfig : zeph::xconf::IdConf {
    struct AffixPropertyConfig {
        XCONF_NESTED(AffixPropertyConfig,
            (Values, array<i32, 5>))  // kind, -, maximum value, -, -
    };
    XCONF_TABLE(EquipGenAffixConfig, "config.equip.EquipGenAffixConfig",
        (Param2, string),
        (Param3, i32),
        (Affixes, list<object<AffixPropertyConfig>>))
};

// The level-up cost chain: entry L is the cost of raising level L.
struct EquipLevelUpConfig : zeph::xconf::IdConf {
    XCONF_TABLE(EquipLevelUpConfig, "config.equip.EquipLevelUpConfig",
        (Steps, list<link_to<config::equip::EquipLevelUpCostConfig>>))
};

struct EquipLevelUpCostConfig : zeph::xconf::IdConf {
    struct CostItemConfig {
        XCONF_NESTED(CostItemConfig,
            (Cost, object<config::item::ItemInfo>),
            (Param2, string))
    };
    XCONF_TABLE(EquipLevelUpCostConfig, "config.equip.EquipLevelUpCostConfig",
        (Costs, list<object<CostItemConfig>>))
};

// How one property kind is displayed.
struct EquipPropertyConfig : zeph::xconf::IdConf {
    XCONF_TABLE(EquipPropertyConfig, "config.equip.EquipPropertyConfig",
        (PropertyType, i32),
        (Name, text),
        (Param4, i32),
        (IsPercent, boolean),
        (Divisor, i32))
};

// One awakening step, id = awake level * 10000 + 10465.
struct EquipAwakeLevelUpConfig : zeph::xconf::IdConf {
    XCONF_TABLE(EquipAwakeLevelUpConfig, "config.equip.EquipAwakeLevelUpConfig",
        // -, level limit, levels lost, base rate, rate per stardust, most stardust, stardust item
        (Step, array<i32, 7>),
        (ProtectEnabled, boolean),
        (ProtectItem, i32),
        (Costs, list<object<config::item::ItemInfo>>),
        (AffixBonus, i32))  // in 1/100000
};

// Skill ids by awake level.
struct EquipAwakeSkillConfig : zeph::xconf::IdConf {
    XCONF_TABLE(EquipAwakeSkillConfig, "config.equip.EquipAwakeSkillConfig",
        (Skills, list<i32>))
};

// One making recipe.
struct EquipProduceConfig : zeph::xconf::IdConf {
    struct ProduceMaterial {
        XCONF_NESTED(ProduceMaterial,
            (Item, link_to<config::item::BaseItemConfig>),
            (Count, i32),
            (AwakeLevel, i32))  // for an equipment material: the least awake level
    };
    XCONF_TABLE(EquipProduceConfig, "config.equip.EquipProduceConfig",
        (Category, i32),
        (Param3, i32),
        (Product, link_to<config::item::BaseItemConfig>),
        (Materials, list<object<ProduceMaterial>>),
        (Param6, i32))
};

// clang-format on

}  // namespace config::equip
