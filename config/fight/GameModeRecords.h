#pragma once

// The official maps and modes, the season map's pages of new elements, and a boss table.

#include "config/Record.h"

namespace config::fight {

struct GameMapNewElementsConfig;

// clang-format off

// One official map; Id is the map id of room and match messages. MapParams is a JSON
// object of named map parameters.
struct GameOpenConfig : zeph::xconf::IdConf {
    struct OpenTimeConf {
        XCONF_NESTED(OpenTimeConf,
            (TimeA, string),
            (TimeB, string))
    };
    struct OpenTime {
        XCONF_NESTED(OpenTime,
            (Times, list<object<OpenTimeConf>>))
    };
    XCONF_TABLE(GameOpenConfig, "config.fight.GameOpenConfig",
        (MapType, i32),
        (RoomType, i32),
        (MapParams, string),
        (Introduction, text),
        (OpenTimes, list<object<OpenTime>>),
        (Text1, text),
        (OpenLevel, i32),
        (String1, string),
        (Param1, i32),
        (NewElements, link_to<GameMapNewElementsConfig>),
        (Rule2, text),
        (MapIcon, string))
};

// One page of the season map's new elements; FightLevelRange is "low,high".
struct GameMapNewElementsConfig : zeph::xconf::IdConf {
    struct NewElements {
        XCONF_NESTED(NewElements,
            (Name, text),
            (Description, text),
            (ElementType, i32),
            (Icon, string))
    };
    XCONF_TABLE(GameMapNewElementsConfig, "config.fight.GameMapNewElementsConfig",
        (FightLevelRange, string),
        (Caption, text),
        (Tag, text),
        (Image, string),
        (RangeImage, string),
        (Elements, list<object<NewElements>>))
};

// Loaded, not read by the client.
struct FightBossConfig : zeph::xconf::IdConf {
    XCONF_TABLE(FightBossConfig, "config.fight.FightBossConfig",
        (Map, link_to<GameOpenConfig>),
        (Param1, i32),
        (String1, string))
};

// clang-format on

}  // namespace config::fight
