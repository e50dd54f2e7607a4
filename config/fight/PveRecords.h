#pragma once

// The PvE world: levels built from editor files and random rooms, the rooms, the stamina
// price list and an unread drop-limit table.

#include "config/Record.h"
#include "config/item/ItemRecords.h"  // ItemInfo is held by value

namespace config::mapeditor {
struct GroundAndBorderConfig;
struct BGMConfig;
}  // namespace config::mapeditor

namespace config::fight {

// clang-format off

// A level's number is its position in ascending id order. A Rooms entry is one room id or
// "id:weight|id:weight...".
struct PVELevelConfig : zeph::xconf::IdConf {
    XCONF_TABLE(PVELevelConfig, "config.fight.PVELevelConfig",
        (Name, string),
        (PlayFile, string),
        (DataFile, string),
        (Rooms, list<string>),
        (Ground, link_to<mapeditor::GroundAndBorderConfig>),
        (Music, link_to<mapeditor::BGMConfig>))
};

struct PVERandomRoomConfig : zeph::xconf::IdConf {
    XCONF_TABLE(PVERandomRoomConfig, "config.fight.PVERandomRoomConfig",
        (Label, string),
        (Param1, i32),
        (Param2, i32),
        (RoomFile, string))
};

// Id = purchase number * 10000 + 452.
struct PVEPowerBuyConfig : zeph::xconf::IdConf {
    XCONF_TABLE(PVEPowerBuyConfig, "config.fight.PVEPowerBuyConfig",
        (BuyIndex, i32),
        (Param1, i32),
        (Cost, object<item::ItemInfo>),
        (Amount, i32))
};

struct PVEDropLimitConfig : zeph::xconf::IdConf {
    XCONF_TABLE(PVEDropLimitConfig, "config.fight.PVEDropLimitConfig",
        (Param1, i32),
        (Param2, i32),
        (Param3, i32),
        (Param4, i32))
};

// clang-format on

}  // namespace config::fight
