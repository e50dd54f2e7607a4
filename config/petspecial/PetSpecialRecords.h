#pragma once

// Records of the petspecial package: the special skill of special pets and the effects that
// such skills and VIP levels grant.

#include "config/Record.h"

namespace config::petspecial {

// Record lists keep one field per line, in file order.
// clang-format off

// One effect. Kinds 10 (extra idle reward limit), 11 and 12 (special models) mean something
// for VIP levels; the others are only shown.
struct SpecialEffectConfig : zeph::xconf::IdConf {
    XCONF_TABLE(SpecialEffectConfig, "config.petspecial.SpecialEffectConfig",
        (Description, text),
        (EffectType, i32),
        (Value, i32),
        (Percent, boolean),
        (Decimal, boolean))  // Value is in hundredths
};

// The special skill of one pet, with its effect at each level, index 0 first.
struct SpecialPetConfig : zeph::xconf::IdConf {
    XCONF_TABLE(SpecialPetConfig, "config.petspecial.SpecialPetConfig",
        (SkillName, text),
        (SkillDescription, text),
        (Effects, list<link_to<SpecialEffectConfig>>))
};

// clang-format on

}  // namespace config::petspecial
