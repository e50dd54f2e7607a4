#pragma once

// Everything that can stand on a battle map: the entity catalogue, the per-level rows of
// heroes and items, reborn points, mushroom producers and mushrooms, the dark mist, the
// moving border and chains.

#include "config/Record.h"

namespace config::resource {
struct HeroResourceConfig;
}

namespace config::hero {

// Entities the battle creates by fixed id.
inline constexpr int kFlowControllerEntityId = 33370000;
inline constexpr int kPhysicsEntityId = 31240000;

// clang-format off

// How the square minimap shows an entity.
struct MiniMapConfig {
    XCONF_NESTED(MiniMapConfig,
        (Icon, string),
        (ArrowIcon, string),
        (Particle, string),
        (CampFilter, i32),
        (ClosestOnly, i32),
        (MaxDistance, i32),
        (ShowDistance, boolean),
        (UsePointFilter, boolean),
        (Flag3, boolean))
};

struct CircleCollision {
    XCONF_NESTED(CircleCollision,
        (Radius, i32))
};

struct RectCollision {
    XCONF_NESTED(RectCollision,
        (Width, i32),
        (Height, i32))
};

// Comma-separated x,y cell pairs on a 41 x 41 grid centred on the body.
struct CustomCollision {
    XCONF_NESTED(CustomCollision,
        (ShapeText, string))
};

// Shape 1 circle, 2 rectangle, 3 custom.
struct CollisionConfig {
    XCONF_NESTED(CollisionConfig,
        (Shape, i32),
        (Circle, object<CircleCollision>),
        (Rect, object<RectCollision>),
        (Custom, object<CustomCollision>))
};

struct ShadeConfig {
    XCONF_NESTED(ShadeConfig,
        (Enabled, boolean),
        (BodyOffset, i32),
        (Scale, i32))
};

// One kind of map entity; EntityType says which table ConfigId names.
struct EntityConfig : zeph::xconf::IdConf {
    XCONF_TABLE(EntityConfig, "config.hero.EntityConfig",
        (Label, string),
        (EntityType, i32),
        (ConfigId, i32),
        (Param1, i32),
        (Layer, i32),
        (MiniMapShowType, i32),
        (MiniMap, object<MiniMapConfig>),
        (AreaEventMask, i32))
};

// One hero and level: Id = (level - 1) * 10000 + hero id.
struct HeroConfig : zeph::xconf::IdConf {
    XCONF_TABLE(HeroConfig, "config.hero.HeroConfig",
        (Label, string),
        (Resource, link_to<resource::HeroResourceConfig>),
        (BodyScale, i32),
        (Damage, i32),
        (DamageScope, i32),
        (MaxBlood, i32),
        (Speed, i32),
        (MaxEnergy, i32),
        (LevelUpExp, i32),
        (AnimDirCount, i32),
        (Skills, string),
        (StateSkills, string),
        (Collision, object<CollisionConfig>),
        (Shade, object<ShadeConfig>),
        (StaticBody, boolean),
        (Collidable, boolean),
        (BodyActive, boolean),
        (HeroKind, i32))
};

// One item and level, with the id rule of HeroConfig.
struct ItemConfig : zeph::xconf::IdConf {
    XCONF_TABLE(ItemConfig, "config.hero.ItemConfig",
        (Label, string),
        (Resource, link_to<resource::HeroResourceConfig>),
        (BodyScale, i32),
        (ItemParam, i32),
        (Skills, string),
        (Collision, object<CollisionConfig>),
        (Shade, object<ShadeConfig>),
        (StaticBody, boolean),
        (Collidable, boolean),
        (BodyActive, boolean),
        (ReportAngle, boolean),
        (Persistent, boolean))
};

struct RebornPointConfig : zeph::xconf::IdConf {
    XCONF_TABLE(RebornPointConfig, "config.hero.RebornPointConfig",
        (Label, string),
        (PointKind, i32),
        (Camp, i32))
};

struct MushroomProducerConfig : zeph::xconf::IdConf {
    XCONF_TABLE(MushroomProducerConfig, "config.hero.MushroomProducerConfig",
        (Label, string),
        (MaxCount, i32),
        (Radius, i32),
        (Interval, i32))
};

// Id = kind * 10000.
struct MushroomConfig : zeph::xconf::IdConf {
    XCONF_TABLE(MushroomConfig, "config.hero.MushroomConfig",
        (Label, string),
        (Resource, link_to<resource::HeroResourceConfig>),
        (BodyScale, i32))
};

// The dark mist and the moving border share one layout: edge and corner frame patterns.
struct MistConfig : zeph::xconf::IdConf {
    XCONF_TABLE(MistConfig, "config.hero.MistConfig",
        (Label, string),
        (FramePatterns, list<string>),
        (FrameCount, i32))
};

struct MoveEdgeConfig : zeph::xconf::IdConf {
    XCONF_TABLE(MoveEdgeConfig, "config.hero.MoveEdgeConfig",
        (Label, string),
        (FramePatterns, list<string>),
        (FrameCount, i32))
};

// The look of a chain between two entities; entry 2 of Resources is the link's body.
struct ChainConfig : zeph::xconf::IdConf {
    XCONF_TABLE(ChainConfig, "config.hero.ChainConfig",
        (Label, string),
        (Resources, list<link_to<resource::HeroResourceConfig>>),
        (Flag1, boolean),
        (Value1, i32),
        (Value2, i32),
        (Value3, i32),
        (Layer, i32))
};

// Its file is read as a module and holds nothing.
struct HeroModule {
    XCONF_MODULE(HeroModule, "config.hero.HeroModule")
};

// clang-format on

}  // namespace config::hero
