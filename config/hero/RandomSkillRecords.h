#pragma once

// Skills offered to a hero at random as its score rises: the plans per hero, their weights
// and the changes of those weights.

#include "config/Record.h"
#include "config/skill/SkillValues.h"

namespace config::skill {
struct HeroSkillConfig;
}

namespace config::hero {

struct EntityConfig;
struct EntityRandomSkillPlans;

// clang-format off

// The plans of a hero are FirstPlan's id, id + 10000, ... PlanCount rows in all.
struct EntityRandomSkill : zeph::xconf::IdConf {
    XCONF_TABLE(EntityRandomSkill, "config.hero.EntityRandomSkill",
        (Label, string),
        (Entity, link_to<EntityConfig>),
        (FirstPlan, link_to<EntityRandomSkillPlans>),
        (PlanCount, i32))
};

// One skill that can be offered; ChangePlans are EntityRandomSkillChangePlans ids.
struct EntityRandomSkillPlans : zeph::xconf::IdConf {
    XCONF_TABLE(EntityRandomSkillPlans, "config.hero.EntityRandomSkillPlans",
        (Label, string),
        (Skill, link_to<skill::HeroSkillConfig>),
        (Weight, object<skill::ParseValue>),
        (Tags, list<i32>),
        (ChangePlans, list<i32>))
};

// A weight change for the plan of SkillId (when above 0), else for every plan tagged Tag.
struct EntityRandomSkillChangePlans : zeph::xconf::IdConf {
    XCONF_TABLE(EntityRandomSkillChangePlans, "config.hero.EntityRandomSkillChangePlans",
        (Label, string),
        (SkillId, i32),
        (Tag, i32),
        (Operation, object<skill::Operation2>))
};

// clang-format on

}  // namespace config::hero
