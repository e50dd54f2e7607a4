#pragma once

// Small value records that the skill tables (and a few hero tables) nest: numbers that may
// come from a map parameter, arithmetic steps, scaled values, directions and kind filters.

#include <cstddef>
#include <string>

#include "config/Record.h"

namespace config::skill {

// clang-format off

// A number given literally (Kind 1) or by the name of a map parameter (Kind 2).
struct ParseValue {
    XCONF_NESTED(ParseValue,
        (Kind, i32),
        (Value, string))
    // The number at the start of a text as atoi reads it, digits beyond the int32 range
    // saturating: Value's meaning when Kind is 1, and a parameter name's [index].
    static int LeadingInt(const std::string& s, std::size_t from = 0, std::size_t to = std::string::npos);
    // LeadingInt(Value), read once when the row is loaded (a row built in code has none and
    // reads Value on use).
    bool LiteralRead = false;
    int Literal = 0;
};

// One arithmetic step; Operand in hundredths, 0 standing for the skill level.
struct Operation {
    XCONF_NESTED(Operation,
        (Symbol, i32),
        (Operand, i32))
};

// The general skill value: a number scaled by a value type, then an optional step.
struct CommonValueType3 {
    XCONF_NESTED(CommonValueType3,
        (Type, i32),
        (Value, object<config::skill::ParseValue>),
        (Operation, object<config::skill::Operation>))
};

// Three value records of one layout, kept apart by where they are used.
struct CommonValueType2 {
    XCONF_NESTED(CommonValueType2,
        (Type, i32),
        (Base, i32),
        (Operation, object<config::skill::Operation>))
};

struct CircleParameters {
    XCONF_NESTED(CircleParameters,
        (Type, i32),
        (Base, i32),
        (Operation, object<config::skill::Operation>))
};

struct FloatValueParameter {
    XCONF_NESTED(FloatValueParameter,
        (Type, i32),
        (Base, i32),
        (Operation, object<config::skill::Operation>))
};

// A step that changes a running number by a computed operand.
struct Operation2 {
    XCONF_NESTED(Operation2,
        (Symbol, i32),
        (Value, object<config::skill::CommonValueType3>))
};

struct CommonDirection {
    XCONF_NESTED(CommonDirection,
        (Direction, i32),
        (AngleOffset, i32))
};

// An offset from an entity's position (the ends of a chain).
struct PositionValue {
    XCONF_NESTED(PositionValue,
        (Mode, i32),
        (Angle, i32),
        (Distance, object<config::skill::CommonValueType2>))
};

// A state with its value.
struct BuffValueConfig {
    XCONF_NESTED(BuffValueConfig,
        (StateId, i32),
        (Value, object<config::skill::ParseValue>))
};

// Seven flags choosing the entity kinds a selector may hit. Selectors without this object
// use the mask 0x1111111 as the data has it.
struct EntityKindTypeSelect {
    XCONF_NESTED(EntityKindTypeSelect,
        (Kinds, array<boolean, 7>))
};

// clang-format on

}  // namespace config::skill
