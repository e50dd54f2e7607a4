/*
 * Describes the rows from which the battle decides whom a skill may affect: selectors give an area
 * or a nearest search, conditions test the candidates. Rows refer to conditions by plain int id
 * instead of a typed link, so one list can mix condition types. Fields are listed in the order
 * they are read, so moving one shifts the values of those after it.
 */
#pragma once

// Conditions that gate a skill and filter targets, and the target selectors. Condition and
// selector ids are addressed at position Id / 1000 + Id mod 10 by the battle.

#include "config/Record.h"
#include "config/skill/SkillValues.h"

namespace config::skill {

// clang-format off

struct ConditionBuff : zeph::xconf::IdConf {
    XCONF_TABLE(ConditionBuff, "config.skill.ConditionBuff",
        (Label, string),
        (Contain, i32),
        (StateId, i32))
};

// Has the same three fields as ConditionSkillEntityType but its own table, so the two stay
// separate types.
struct ConditionCamp : zeph::xconf::IdConf {
    XCONF_TABLE(ConditionCamp, "config.skill.ConditionCamp",
        (Label, string),
        (Contain, i32),
        (Relation, i32))
};

struct ConditionEntityType : zeph::xconf::IdConf {
    XCONF_TABLE(ConditionEntityType, "config.skill.ConditionEntityType",
        (Label, string),
        (Contain, i32),
        (Kind, i32))
};

struct ConditionSkillEntityType : zeph::xconf::IdConf {
    XCONF_TABLE(ConditionSkillEntityType, "config.skill.ConditionSkillEntityType",
        (Label, string),
        (Contain, i32),
        (Relation, i32))
};

// The one single-test condition here without a Contain field: it carries a count limit instead of
// a match.
struct ConditionTargetsCount : zeph::xconf::IdConf {
    XCONF_TABLE(ConditionTargetsCount, "config.skill.ConditionTargetsCount",
        (Label, string),
        (MaxCount, i32),
        (Random, boolean))
};

struct ConditionValueCompare : zeph::xconf::IdConf {
    struct CompareValue {
        // The type of Operation is written with its namespace because the field has the same name,
        // and the bare name would change meaning inside the struct.
        XCONF_NESTED(CompareValue,
            (Owner, i32),
            (Type, i32),
            (Value, object<ParseValue>),
            (Operation, object<config::skill::Operation>))
    };
    // Left and Right share one shape, so either side can carry its own owner, value and operation;
    // Compare is the code that relates them.
    XCONF_TABLE(ConditionValueCompare, "config.skill.ConditionValueCompare",
        (Label, string),
        (Left, object<CompareValue>),
        (Compare, i32),
        (Right, object<CompareValue>))
};

// Holds when every listed condition holds; an empty list holds.
struct ConditionPack : zeph::xconf::IdConf {
    // The position rule uses integer division: id 20003 is found at 20 + 3 = 23.
    XCONF_TABLE(ConditionPack, "config.skill.ConditionPack",
        (Label, string),
        (Conditions, list<i32>))
};

// Not read: the caster selector is built into the battle.
struct SelectCreator : zeph::xconf::IdConf {
    XCONF_TABLE(SelectCreator, "config.skill.SelectCreator",
        (Label, string))
};

// Unlike the sector, circle and rectangle, it has no direction or offset fields, only a radius.
struct SelectNearest : zeph::xconf::IdConf {
    XCONF_TABLE(SelectNearest, "config.skill.SelectNearest",
        (Label, string),
        (Radius, object<CircleParameters>),
        (Kinds, object<EntityKindTypeSelect>),
        (Filters, list<i32>))
};

struct SelectSector : zeph::xconf::IdConf {
    // Offsets the axis and the centre separately, where SelectCircle has a single AngleOffset and
    // Distance.
    XCONF_TABLE(SelectSector, "config.skill.SelectSector",
        (Label, string),
        (EntityType, i32),
        (Direction, i32),
        (AxisOffset, i32),
        (CentreAngleOffset, i32),
        (CentreDistance, i32),
        (OpeningAngle, i32),
        (Radius, object<CircleParameters>),
        (Kinds, object<EntityKindTypeSelect>),
        (Filters, list<i32>))
};

struct SelectCircle : zeph::xconf::IdConf {
    XCONF_TABLE(SelectCircle, "config.skill.SelectCircle",
        (Label, string),
        (EntityType, i32),
        (Direction, i32),
        (AngleOffset, i32),
        (Distance, i32),
        (Radius, object<CircleParameters>),
        (Kinds, object<EntityKindTypeSelect>),
        (Filters, list<i32>))
};

// The rectangle is axis-aligned: it does not turn with the angle.
struct SelectRect : zeph::xconf::IdConf {
    // Width and Height are whole FloatValueParameter objects held by value, which is why
    // SkillValues.h is included and not just forward-declared.
    XCONF_TABLE(SelectRect, "config.skill.SelectRect",
        (Label, string),
        (EntityType, i32),
        (Direction, i32),
        (AngleOffset, i32),
        (Distance, i32),
        (Width, object<FloatValueParameter>),
        (Height, object<FloatValueParameter>),
        (Kinds, object<EntityKindTypeSelect>),
        (Filters, list<i32>))
};

// clang-format on

}  // namespace config::skill
