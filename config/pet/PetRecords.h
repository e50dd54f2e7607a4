#pragma once

// Records of the pet package: pet levels and steps, exp items, the pet weapon island, pet
// stories, and the mushroom god's components, skills, grades and mixing values.

#include "config/Record.h"

namespace config::item {
struct BaseItemConfig;
}
namespace config::skill {
struct EnhanceConfig;
}

namespace config::pet {

// Bonus kinds of the weapon island; the client reads 1 and 402 to 405.
using PetWeaponSpecClassType = int;

// Record lists keep one field per line, in file order.
// clang-format off

// One level of one level-up group; readers key rows by LevelGroup * 1000 + Level.
struct PetLevelupConfig : zeph::xconf::IdConf {
    XCONF_TABLE(PetLevelupConfig, "config.pet.PetLevelupConfig",
        (LevelGroup, i32),
        (Level, i32),
        (Exp, i32),  // exp needed to leave this level
        (FightPower, i32))
};

// One step of one step-up group; readers key rows by StepGroup * 1000 + Step.
struct PetStepupConfig : zeph::xconf::IdConf {
    struct StepUpCost {
        XCONF_NESTED(StepUpCost,
            (Item, link_to<config::item::BaseItemConfig>),
            (Count, i32))
    };
    XCONF_TABLE(PetStepupConfig, "config.pet.PetStepupConfig",
        (StepGroup, i32),
        (Step, i32),
        (MinLevel, i32),
        (MaxLevel, i32),  // levelling is allowed below it
        (Costs, list<object<StepUpCost>>),
        (FightPower, i32),
        (Stars, string))  // one character per star, '0' an empty one
};

struct PetExpItemConfig : zeph::xconf::IdConf {
    XCONF_TABLE(PetExpItemConfig, "config.pet.PetExpItemConfig",
        (Item, link_to<config::item::BaseItemConfig>),
        (Param3, i32))
};

// One level of the pet weapon island and its bonus, id = Level * 10000 + 394.
struct PetWeaponLevelConfig : zeph::xconf::IdConf {
    XCONF_TABLE(PetWeaponLevelConfig, "config.pet.PetWeaponLevelConfig",
        (Level, i32),
        (Exp, i32),
        (Param4, string),
        (Description, text),
        (Param6, i32),
        (BonusGroup, i32),  // bonuses of one non-zero group replace each other
        (SpecClassType, i32),
        (Param9, string),
        (SpecTarget, i32),
        (SpecValue, i32),
        (SceneArmature, string),
        (TileMap, string))
};

// The story chapters of one pet.
struct PetStoryConfig : zeph::xconf::IdConf {
    struct PetStoryItem {
        XCONF_NESTED(PetStoryItem,
            (Tag, text),
            (Title, text),
            (Content, text))
    };
    XCONF_TABLE(PetStoryConfig, "config.pet.PetStoryConfig",
        (Pet, link_to<config::skill::EnhanceConfig>),
        (Chapters, list<object<PetStoryItem>>))
};

struct MushroomGodComponentConfig : zeph::xconf::IdConf {
    struct NumWeight {
        XCONF_NESTED(NumWeight,
            (Num, i32),
            (Weight, i32))
    };
    XCONF_TABLE(MushroomGodComponentConfig, "config.pet.MushroomGodComponentConfig",
        (Param2, text),
        (Param3, text),
        (Param4, i32),
        (NumWeights, list<object<NumWeight>>),
        (Param6, i32))
};

// One skill a mushroom-god component can carry; SkillType (1 to 16) says how Values fill
// the description.
struct MushroomGodSkillConfig : zeph::xconf::IdConf {
    XCONF_TABLE(MushroomGodSkillConfig, "config.pet.MushroomGodSkillConfig",
        (Name, text),
        (SkillType, i32),
        (Description, text),
        (Values, list<i32>),
        (Score, i32),
        (Param7, i32),
        (SortOrder, i32))
};

struct MushroomGodSkillGroupConfig : zeph::xconf::IdConf {
    XCONF_TABLE(MushroomGodSkillGroupConfig, "config.pet.MushroomGodSkillGroupConfig",
        (Param2, i32),
        (Skill, link_to<MushroomGodSkillConfig>),
        (Param4, i32))
};

struct MushroomGodMixValueConfig : zeph::xconf::IdConf {
    XCONF_TABLE(MushroomGodMixValueConfig, "config.pet.MushroomGodMixValueConfig",
        (Param2, i32),
        (Param3, i32),
        (Param4, i32),
        (Param5, i32),
        (Param6, i32),
        (Param7, i32))
};

struct MushroomGodMixConvertValueConfig : zeph::xconf::IdConf {
    XCONF_TABLE(MushroomGodMixConvertValueConfig, "config.pet.MushroomGodMixConvertValueConfig",
        (Param2, i32),
        (Param3, i32))
};

// The grade of the components of one slot position by their number of skills; the first row
// in id order that matches counts.
struct MushRoomGodSkillToGrade : zeph::xconf::IdConf {
    XCONF_TABLE(MushRoomGodSkillToGrade, "config.pet.MushRoomGodSkillToGrade",
        (Position, i32),
        (Grade, i32),
        (MinSkillCount, i32),
        (MaxSkillCount, i32),
        (Icon, string),
        (Name, text),
        (Param8, i32),
        (FightPower, i32),
        (BaseScore, i32))
};

// clang-format on

}  // namespace config::pet
