#pragma once

// The skill table and the skill events an entity can subscribe skills to.

#include "config/Record.h"
#include "config/skill/SkillValues.h"

namespace config::skill {

struct EnhanceConfig;

// clang-format off

// One castable skill; ids end in 0020 and the battle keeps one template per Id / 10000.
struct HeroSkillConfig : zeph::xconf::IdConf {
    XCONF_TABLE(HeroSkillConfig, "config.skill.HeroSkillConfig",
        (Label, string),
        (Name, text),
        (Icon, string),
        (Note, string),
        (Description, text),
        (Description2, text),
        (EnergyCost, object<ParseValue>),
        (CreatorConditions, list<i32>),
        (TargetSelect, i32),
        (TargetConditions, list<i32>),
        (Functions, list<i32>),
        (Enhance, link_to<EnhanceConfig>))
};

// A skill event; its slot on the entity is Id / 10000.
struct SkillEventRegister : zeph::xconf::IdConf {
    XCONF_TABLE(SkillEventRegister, "config.skill.SkillEventRegister",
        (Label, string),
        (PassTargets, boolean),
        (Disabled, boolean),
        (Skills, list<link_to<HeroSkillConfig>>))
};

// clang-format on

}  // namespace config::skill
