#pragma once

// The skill function tables, one per function type. A function id is index * 10000 +
// suffix; the suffix (Id mod 1000) names the type: 30-39 types 1-10, 70-79 types 11-20,
// 270-279 types 21-23.

#include "config/Record.h"
#include "config/skill/CappedList.h"
#include "config/skill/SkillValues.h"

namespace config::hero {
struct ChainConfig;
}
namespace config::resource {
struct HeroResourceConfig;
}

namespace config::skill {

struct HeroSkillConfig;
struct SkillEventRegister;

// The battle functions keep the properties and choices in fixed arrays of five.
inline constexpr size_t kMaxFunctionEntries = 5;

// clang-format off

// Leading fields of every function table; it has no table of its own.
struct FunctionBase : zeph::xconf::IdConf {
    XCONF_BASE(FunctionBase,
        (Label, string),
        (Targets, i32))
};

// Type 1.
struct FunctionInstrction : FunctionBase {
    XCONF_TABLE_ON(FunctionInstrction, FunctionBase, "config.skill.FunctionInstrction",
        (Instruction, i32))
};

// Type 2.
struct FunctionAnimation : FunctionBase {
    XCONF_TABLE_ON(FunctionAnimation, FunctionBase, "config.skill.FunctionAnimation",
        (Body, i32),
        (Animation, i32))
};

// Type 3: no Value (or a value of 0) removes the buff.
struct FunctionBuff : FunctionBase {
    XCONF_TABLE_ON(FunctionBuff, FunctionBase, "config.skill.FunctionBuff",
        (StateId, i32),
        (Value, object<CommonValueType3>))
};

// Type 4.
struct FunctionDirection : FunctionBase {
    XCONF_TABLE_ON(FunctionDirection, FunctionBase, "config.skill.FunctionDirection",
        (Body, i32),
        (Direction, i32),
        (AngleOffset, i32))
};

// Type 5: casts a skill again and again while the function lives.
struct FunctionRepeat : FunctionBase {
    XCONF_TABLE_ON(FunctionRepeat, FunctionBase, "config.skill.FunctionRepeat",
        (Skill, link_to<HeroSkillConfig>),
        (Interval, object<CommonValueType3>),
        (Repetitions, object<CommonValueType3>),
        (RepeatTargets, boolean),
        (InterruptParent, boolean))
};

// Type 6: attribute changes recorded under a state.
struct FunctionSetting : FunctionBase {
    struct SettingProperty {
        XCONF_NESTED(SettingProperty,
            (Setting, i32),
            (Source, i32),
            (Type, i32),
            (Value, object<ParseValue>),
            (Operation, object<config::skill::Operation>))
    };
    XCONF_TABLE_ON(FunctionSetting, FunctionBase, "config.skill.FunctionSetting",
        (StateId, i32),
        (Value, object<ParseValue>),
        (Properties, list_upto<object<SettingProperty>, kMaxFunctionEntries>))
};

// Type 7.
struct FunctionDelaySkill : FunctionBase {
    XCONF_TABLE_ON(FunctionDelaySkill, FunctionBase, "config.skill.FunctionDelaySkill",
        (Skill, link_to<HeroSkillConfig>),
        (Delay, object<CommonValueType3>),
        (CheckConditions, boolean))
};

// Type 8: damage to heroes.
struct FunctionDamage : FunctionBase {
    struct DamageFormulaParam {
        XCONF_NESTED(DamageFormulaParam,
            (Source, i32),
            (Value, object<CommonValueType3>))
    };
    XCONF_TABLE_ON(FunctionDamage, FunctionBase, "config.skill.FunctionDamage",
        (Source, i32),
        (Attack, object<DamageFormulaParam>),
        (Defence, object<DamageFormulaParam>),
        (CritChance, object<DamageFormulaParam>),
        (CritDamage, object<DamageFormulaParam>),
        (DefenceIgnore, object<DamageFormulaParam>),
        (DamageReduction, object<DamageFormulaParam>),
        (CritSetting, i32),
        (DamageSetting, i32),
        (BreakCombo, boolean),
        (ShowDamage, boolean))
};

// Type 9: pushes, pulls or moves an entity under a state.
struct FunctionForceMove : FunctionBase {
    struct SpeedMove {
        XCONF_NESTED(SpeedMove,
            (Enabled, boolean),
            (Speed, object<CommonValueType3>),
            (Direction, i32),
            (AngleOffset, i32))
    };
    struct TimeMove {
        XCONF_NESTED(TimeMove,
            (Enabled, boolean),
            (Anchor, i32),
            (Direction, i32),
            (AngleOffset, i32),
            (Distance, i32))
    };
    XCONF_TABLE_ON(FunctionForceMove, FunctionBase, "config.skill.FunctionForceMove",
        (StateId, i32),
        (Time, object<CommonValueType3>),
        (MoveMode, i32),
        (Speed, object<SpeedMove>),
        (Target, object<TimeMove>))
};

// Type 10: binds a skill to an operation button (a plain skill id).
struct FunctionBindSkill : FunctionBase {
    XCONF_TABLE_ON(FunctionBindSkill, FunctionBase, "config.skill.FunctionBindSkill",
        (Button, i32),
        (SkillId, i32))
};

// Type 11: one skill chosen by weight.
struct FunctionRandomSkill : FunctionBase {
    struct SkillWeight {
        XCONF_NESTED(SkillWeight,
            (Skill, link_to<HeroSkillConfig>),
            (Weight, object<CommonValueType3>))
    };
    XCONF_TABLE_ON(FunctionRandomSkill, FunctionBase, "config.skill.FunctionRandomSkill",
        (Choices, list_upto<object<SkillWeight>, kMaxFunctionEntries>))
};

// Type 12: operates a hero as its player would.
struct FunctionSimulator : FunctionBase {
    struct MoveStick {
        XCONF_NESTED(MoveStick,
            (Enabled, boolean),
            (Direction, i32),
            (AngleOffset, i32))
    };
    XCONF_TABLE_ON(FunctionSimulator, FunctionBase, "config.skill.FunctionSimulator",
        (Action, i32),
        (Stick, object<MoveStick>))
};

// Type 13: creates an entity, possibly a follower. EntityId is a plain id.
struct FunctionSummon : FunctionBase {
    struct EntityDirection {
        XCONF_NESTED(EntityDirection,
            (Follow, boolean),
            (Direction, i32),
            (AngleOffset, i32))
    };
    struct FollowConfig {
        XCONF_NESTED(FollowConfig,
            (Enabled, boolean),
            (StateId, i32),
            (StateValue, i32),
            (SpinPerFrame, i32),
            (GrowPerFrame, i32))
    };
    XCONF_TABLE_ON(FunctionSummon, FunctionBase, "config.skill.FunctionSummon",
        (Place, i32),
        (EntityId, i32),
        (Camp, i32),
        (Facing, object<EntityDirection>),
        (Placement, object<CommonDirection>),
        (Forward, object<CommonValueType2>),
        (Side, object<CommonValueType2>),
        (Follow, object<FollowConfig>),
        (DieWithLeader, boolean),
        (FollowColor, boolean),
        (FollowJump, boolean),
        (Orbit, boolean),
        (FollowScale, boolean),
        (SummonerIsCaster, boolean))
};

// Type 14: view effect, tilt toward an angle and back.
struct FunctionHurtTransform : FunctionBase {
    XCONF_TABLE_ON(FunctionHurtTransform, FunctionBase, "config.skill.FunctionHurtTransform",
        (InFrames, i32),
        (HoldFrames, i32),
        (OutFrames, i32),
        (Direction, i32),
        (AngleOffset, i32))
};

// Type 15: view effect, scaling and back.
struct FunctionXYTransform : FunctionBase {
    XCONF_TABLE_ON(FunctionXYTransform, FunctionBase, "config.skill.FunctionXYTransform",
        (InFrames, i32),
        (HoldFrames, i32),
        (OutFrames, i32),
        (ScaleX, i32),
        (ScaleY, i32),
        (Restart, boolean))
};

// Type 16: view jump.
struct FunctionZInitSpeedForHeight : FunctionBase {
    XCONF_TABLE_ON(FunctionZInitSpeedForHeight, FunctionBase, "config.skill.FunctionZInitSpeedForHeight",
        (AirFrames, i32),
        (AllowInAir, boolean))
};

// Type 17: colour effect on the model.
struct FunctionChangeColor : FunctionBase {
    struct Color {
        XCONF_NESTED(Color,
            (Red, i32),
            (Green, i32),
            (Blue, i32),
            (Alpha, i32))
    };
    XCONF_TABLE_ON(FunctionChangeColor, FunctionBase, "config.skill.FunctionChangeColor",
        (CampOf, i32),
        (FadeIn, i32),
        (Hold, i32),
        (FadeOut, i32),
        (Tint, object<Color>),
        (Override, boolean),
        (ShowToOwner, boolean),
        (ShowToCamp, boolean),
        (ShowToOthers, boolean))
};

// Type 18: a named event for the entity.
struct FunctionEvent : FunctionBase {
    XCONF_TABLE_ON(FunctionEvent, FunctionBase, "config.skill.FunctionEvent",
        (EventId, i32),
        (Param, string))
};

// Type 19.
struct FunctionReleaseButtonOperation : FunctionBase {
    XCONF_TABLE_ON(FunctionReleaseButtonOperation, FunctionBase, "config.skill.FunctionReleaseButtonOperation",
        (Button, i32))
};

// Type 20: outline, grey and visibility of one model layer.
struct FunctionChangeColor2 : FunctionBase {
    struct OutlineConfig {
        XCONF_NESTED(OutlineConfig,
            (Enabled, boolean),
            (Red, i32),
            (Green, i32),
            (Blue, i32))
    };
    struct ToGreyConfig {
        XCONF_NESTED(ToGreyConfig,
            (Enabled, boolean),
            (Grey, boolean),
            (Red, i32),
            (Green, i32),
            (Blue, i32))
    };
    struct VisibleConfig {
        XCONF_NESTED(VisibleConfig,
            (Enabled, boolean),
            (Visible, boolean))
    };
    XCONF_TABLE_ON(FunctionChangeColor2, FunctionBase, "config.skill.FunctionChangeColor2",
        (Body, i32),
        (Layer, i32),
        (Outline, object<OutlineConfig>),
        (Grey, object<ToGreyConfig>),
        (Visibility, object<VisibleConfig>))
};

// Type 21: a chain between the entity and another.
struct FunctionChain : FunctionBase {
    XCONF_TABLE_ON(FunctionChain, FunctionBase, "config.skill.FunctionChain",
        (StateId, i32),
        (Value, object<ParseValue>),
        (AttachTo, i32),
        (AttachStateId, i32),
        (Value2, object<ParseValue>),
        (Chain, link_to<hero::ChainConfig>),
        (StartOffset, object<PositionValue>),
        (EndOffset, object<PositionValue>),
        (Flag1, boolean),
        (Flag2, boolean))
};

// Type 22: a model attached for as long as a state lasts.
struct FunctionAttachModel : FunctionBase {
    XCONF_TABLE_ON(FunctionAttachModel, FunctionBase, "config.skill.FunctionAttachModel",
        (Body, i32),
        (AttachNode, string),
        (Model, link_to<resource::HeroResourceConfig>),
        (State, object<BuffValueConfig>))
};

// Type 23: registers, unregisters or fires a skill event.
struct FunctionSkillEvent : FunctionBase {
    XCONF_TABLE_ON(FunctionSkillEvent, FunctionBase, "config.skill.FunctionSkillEvent",
        (Action, i32),
        (Event, link_to<SkillEventRegister>),
        (Skills, list<link_to<HeroSkillConfig>>))
};

// clang-format on

}  // namespace config::skill
