#pragma once

// Records of the resource package: appearances of entities, sound events, the random tip
// pools and a colour table. They hold no links.

#include "config/Record.h"

namespace config::resource {

// Record lists keep one field per line, in file order.
// clang-format off

// One appearance of an entity, id = n * 10000 + 80.
struct HeroResourceConfig : zeph::xconf::IdConf {
    XCONF_TABLE(HeroResourceConfig, "config.resource.HeroResourceConfig",
        (Param2, string),
        (BodyPath, string),  // a 3D model (".c3t", ".c3b") or an armature
        (SecondBodyPath, string),
        (RightHandResource, string),
        (LeftHandResource, string),
        (BodyTexture, string),  // empty: the model's own
        (Preload, boolean),
        (ArmatureRenderMode, boolean),
        (OwnerId, i32),  // the hero that may wear it
        (HeadIcon, string),
        (Name, text),
        (SkillIcon, string),  // empty: the default picture
        (ModelRotationX, i32),  // degrees
        (SkipSkillOnApply, boolean),
        (SkillId, i32))  // 0 adds nothing
};

// The leading fields of resource tables that name one file.
struct CommonResourceConfig : zeph::xconf::IdConf {
    XCONF_BASE(CommonResourceConfig,
        (Param2, string),
        (ResourcePath, string))
};

// One sound event, id = n * 10000 + 81; ResourcePath is the audio event path.
struct SoundResourceConfig : CommonResourceConfig {
    XCONF_TABLE_ON(SoundResourceConfig, CommonResourceConfig, "config.resource.SoundResourceConfig",
        (Positional, boolean))  // fades with the distance from the view centre
};

// Pools of tips shown at random; only the order of ids matters.
struct TipsResourceConfig : zeph::xconf::IdConf {
    XCONF_TABLE(TipsResourceConfig, "config.resource.TipsResourceConfig",
        (Text, text))
};

struct BattleGroundLoadingTipsConfig : zeph::xconf::IdConf {
    XCONF_TABLE(BattleGroundLoadingTipsConfig, "config.resource.BattleGroundLoadingTipsConfig",
        (Text, text))
};

struct RespawnRandomTipsConfig : zeph::xconf::IdConf {
    XCONF_TABLE(RespawnRandomTipsConfig, "config.resource.RespawnRandomTipsConfig",
        (Text, text))
};

// Not read by the client; kept so the table loads.
struct ColorConfig : zeph::xconf::IdConf {
    struct BaseColor {
        XCONF_NESTED(BaseColor,
            (Channel1, i32),
            (Channel2, i32),
            (Channel3, i32))
    };
    XCONF_TABLE(ColorConfig, "config.resource.ColorConfig",
        (Param2, i32),
        (FirstColor, object<BaseColor>),
        (Param4, i32),
        (Param5, i32),
        (SecondColor, object<BaseColor>),
        (Param7, i32))
};

// clang-format on

}  // namespace config::resource
