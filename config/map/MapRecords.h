#pragma once

// Battle map scenes: size in blocks and cells, background, border, music by match phase,
// mushroom kinds, random skill plans, and the layout schemes that fill the blocks.

#include "config/Record.h"

namespace config::hero {
struct EntityConfig;
struct EntityRandomSkill;
}  // namespace config::hero

namespace config::map {

// Scene rows the readers name by id.
inline constexpr int kPveFallbackSceneId = 10000090;
inline constexpr int kFallbackSceneId = 20000090;
inline constexpr int kExerciseSceneId = 240090;
inline constexpr int kCityHubSceneId = 353020090;

// clang-format off

// One map scene. A Layouts id ending in 2 names a SceneLayoutSchemeSpecified row, any other
// a SceneLayoutSchemeRandom row. MushroomPlans: "&"-separated MushroomConfig ids.
struct SceneInitConfig : zeph::xconf::IdConf {
    XCONF_TABLE(SceneInitConfig, "config.map.SceneInitConfig",
        (Label, string),
        (MapPool, i32),
        (Weight, i32),
        (TileMap, string),
        (Param1, i32),
        (Param2, i32),
        (Param3, i32),
        (BlockSizeMin, i32),
        (BlockSizeMax, i32),
        (BlocksAcrossMin, i32),
        (BlocksAcrossMax, i32),
        (BlocksDownMin, i32),
        (BlocksDownMax, i32),
        (MushroomPlans, string),
        (BorderPlist, string),
        (BorderFramePrefix, string),
        (Layouts, list<i32>),
        (RandomSkills, list<link_to<hero::EntityRandomSkill>>),
        (Tracks, list<string>))
};

// An entity kind scattered over free blocks: share of the blocks (percent) and units per
// filled block.
struct SceneLayoutSchemeRandom : zeph::xconf::IdConf {
    XCONF_TABLE(SceneLayoutSchemeRandom, "config.map.SceneLayoutSchemeRandom",
        (Label, string),
        (Entity, link_to<hero::EntityConfig>),
        (Level, i32),
        (ShareMin, i32),
        (ShareMax, i32),
        (CountMin, i32),
        (CountMax, i32))
};

// An entity at a fixed spot, given as percentages of the map and block sizes.
struct SceneLayoutSchemeSpecified : zeph::xconf::IdConf {
    XCONF_TABLE(SceneLayoutSchemeSpecified, "config.map.SceneLayoutSchemeSpecified",
        (Label, string),
        (Entity, link_to<hero::EntityConfig>),
        (Level, i32),
        (BlockX, i32),
        (BlockY, i32),
        (CellX, i32),
        (CellY, i32))
};

// clang-format on

}  // namespace config::map
