#pragma once

// The heroes as a player meets them outside the battle: the roster, skins and their grades,
// proficiency levels, and two tables kept only so they load.

#include "config/Record.h"

namespace config::resource {
struct SoundResourceConfig;
}
namespace config::skill {
struct HeroSkillConfig;
struct EnhanceConfig;
struct EnhanceLevelConfig;
}  // namespace config::skill

namespace config::hero {

struct EntityConfig;
struct HeroGroupAdditionConfig;

// clang-format off

// One upgrade step of a hero.
struct HeroUpgradeLevelValue {
    XCONF_NESTED(HeroUpgradeLevelValue,
        (Level, link_to<skill::EnhanceLevelConfig>),
        (Value1, i32),
        (Value2, i32),
        (Value3, i32))
};

// One hero of the roster; Id is the hero id of hero selection and the enhance system.
struct HeroSelectConfig : zeph::xconf::IdConf {
    XCONF_TABLE(HeroSelectConfig, "config.hero.HeroSelectConfig",
        (Name, text),
        (Entity, link_to<EntityConfig>),
        (Icon, string),
        (TeamIcon, string),
        (Enabled, boolean),
        (SelectSound, link_to<resource::SoundResourceConfig>),
        (Sound2, link_to<resource::SoundResourceConfig>),
        (Skill, link_to<skill::HeroSkillConfig>),
        (Text1, text),
        (ArmatureFile, string),
        (ModelFile, string),
        (Model2, string),
        (ModelName3, string),
        (ModelName4, string),
        (ModelScale, i32),
        (UpgradeLevels, list<object<HeroUpgradeLevelValue>>),
        (Enhance, link_to<skill::EnhanceConfig>),
        (GroupAddition, link_to<HeroGroupAdditionConfig>),
        (Param1, i32),
        (Param2, i32),
        (Param3, i32),
        (Param4, i32),
        (String1, string),
        (LuckText, text))
};

// Id = skin number * 10000 + 281.
struct HeroSkinConfig : zeph::xconf::IdConf {
    XCONF_TABLE(HeroSkinConfig, "config.hero.HeroSkinConfig",
        (Name, text),
        (Hero, link_to<HeroSelectConfig>),
        (Enhance, link_to<skill::EnhanceConfig>),
        (Icon, string),
        (Flag1, boolean),
        (Sound1, link_to<resource::SoundResourceConfig>),
        (Sound2, link_to<resource::SoundResourceConfig>),
        (String1, string),
        (ModelFile, string),
        (Model2, string),
        (ModelName3, string),
        (ModelName4, string),
        (ModelScale, i32))
};

// One grade of a skin; its id shares its ten-thousands with the skin row.
struct HeroSkinGradeConfig : zeph::xconf::IdConf {
    struct SkinConfig {
        XCONF_NESTED(SkinConfig,
            (Line, text))
    };
    XCONF_TABLE(HeroSkinGradeConfig, "config.hero.HeroSkinGradeConfig",
        (ShowInfo, boolean),
        (Text1, text),
        (Grade, i32),
        (Enhance, link_to<skill::EnhanceConfig>),
        (InfoLines, list<object<SkinConfig>>),
        (Text2, text))
};

// Id = level * 10000 + 284.
struct HeroProficiencyConfig : zeph::xconf::IdConf {
    XCONF_TABLE(HeroProficiencyConfig, "config.hero.HeroProficiencyConfig",
        (Level, i32),
        (Name, text),
        (PointsNeeded, i32),
        (Icon, string))
};

// Indexed by Index1 * 1000 + Index2; not read further.
struct HeroUpgradeConfig : zeph::xconf::IdConf {
    struct MultiInfo {
        XCONF_NESTED(MultiInfo,
            (Value1, i32),
            (Value2, i32))
    };
    XCONF_TABLE(HeroUpgradeConfig, "config.hero.HeroUpgradeConfig",
        (Index1, i32),
        (Index2, i32),
        (Param1, i32),
        (Param2, i32),
        (Multis, list<object<MultiInfo>>))
};

// Not read by the client.
struct HeroGroupAdditionConfig : zeph::xconf::IdConf {
    XCONF_TABLE(HeroGroupAdditionConfig, "config.hero.HeroGroupAdditionConfig",
        (FirstHero, link_to<HeroSelectConfig>),
        (OtherHero, link_to<HeroSelectConfig>),
        (Param1, i32))
};

// clang-format on

}  // namespace config::hero
