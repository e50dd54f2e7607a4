#pragma once

// Records of the pet fighting mode (petfight package), first half: the pets' values and
// skills, the heroes' skills, enemy pet groups, battle map places, team position prices and
// buff items.

#include "config/Record.h"

namespace config::item {
struct BaseItemConfig;
}
namespace config::skill {
struct EnhanceConfig;
}

namespace config::petfight {

struct UserPetSkillConfig;

// Record lists keep one field per line, in file order.
// clang-format off

// One pet at one enhance level. The screens show the class values in the order
// ClassValue1, ClassValue2, ClassValue3, ClassValue4, which is not their file order.
struct PetDataConfig : zeph::xconf::IdConf {
    XCONF_TABLE(PetDataConfig, "config.petfight.PetDataConfig",
        (ClassValue3, i32),
        (ClassValue2, i32),
        (ClassValue4, i32),
        (ClassValue1, i32),
        (Skills, list<link_to<UserPetSkillConfig>>))
};

// The common head of pet skills; no table of its own.
struct AbstractPetSkillConfig : zeph::xconf::IdConf {
    XCONF_BASE(AbstractPetSkillConfig,
        (Name, text),
        (Description, text),
        (Param4, i32),
        (Param5, i32),
        (Param6, i32),
        (Param7, i32),
        (Param8, i32),
        (Param9, i32),
        (Param10, i32),
        (Param11, list<i32>),
        (Param12, i32),
        (Param13, i32),
        (Param14, i32))
};

// One pet skill.
struct UserPetSkillConfig : AbstractPetSkillConfig {
    // Plain strings, not translated.
    struct EffectConfig {
        XCONF_NESTED(EffectConfig,
            (Param1, string),
            (EffectArmature, string),  // empty shows nothing
            (Param3, string))
    };
    XCONF_TABLE_ON(UserPetSkillConfig, AbstractPetSkillConfig, "config.petfight.UserPetSkillConfig",
        (Param15, object<EffectConfig>),
        (PlaybackEffect, object<EffectConfig>),
        (SoundId, i32))  // a sound row id, n * 10000 + 81
};

// The skill of a hero in this mode.
struct HeroPetFightSkillConfig : zeph::xconf::IdConf {
    struct EffectConfig {
        XCONF_NESTED(EffectConfig,
            (Param1, string),
            (EffectArmature, string),
            (Param3, string))
    };
    XCONF_TABLE(HeroPetFightSkillConfig, "config.petfight.HeroPetFightSkillConfig",
        (Name, text),
        (Description, text),
        (Param4, i32),
        (Param5, list<i32>),
        (Param6, i32),
        (Param7, object<EffectConfig>),
        (PlaybackEffect, object<EffectConfig>),
        (SoundId, i32))
};

// A group of enemy pets of a stage.
struct StagePetGroupConfig : zeph::xconf::IdConf {
    struct PetData {
        XCONF_NESTED(PetData,
            (Pet, link_to<config::skill::EnhanceConfig>),
            (Skill, link_to<UserPetSkillConfig>))
    };
    XCONF_TABLE(StagePetGroupConfig, "config.petfight.StagePetGroupConfig",
        (Pets, list<object<PetData>>))
};

// The places of the pets on the playback map for one team size, as "|"-separated numbers.
struct PetFightSite : zeph::xconf::IdConf {
    XCONF_TABLE(PetFightSite, "config.petfight.PetFightSite",
        (PetCount, i32),
        (OwnSites, string),
        (EnemySites, string))
};

// The price of unlocking one team position, id = position * 10000 + 337: first the coin
// price, then the price in item 900010110.
struct PetFightPositionUnlock : zeph::xconf::IdConf {
    struct UnlockItem {
        XCONF_NESTED(UnlockItem,
            (Item, link_to<config::item::BaseItemConfig>),
            (Count, i32))
    };
    XCONF_TABLE(PetFightPositionUnlock, "config.petfight.PetFightPositionUnlock",
        (Costs, list<object<UnlockItem>>))
};

struct BuffItemConfig : zeph::xconf::IdConf {
    XCONF_TABLE(BuffItemConfig, "config.petfight.BuffItemConfig",
        (Param2, i32),
        (Param3, i32),
        (Param4, i32),
        (Param5, i32),
        (Param6, i32))
};

// clang-format on

}  // namespace config::petfight
