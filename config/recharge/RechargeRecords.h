#pragma once

// Records of the recharge package. Products and the slot machine come from the server; of
// these tables the client shows only the month-card rights.

#include "config/Record.h"
#include "config/common/CommonRecords.h"
#include "config/item/ItemRecords.h"

namespace config::recharge {

// Record lists keep one field per line, in file order.
// clang-format off

// Its file is read and ignored; it holds nothing.
struct RechargeModule {
    XCONF_MODULE(RechargeModule, "config.recharge.RechargeModule")
};

struct RechargeFieldConfig : zeph::xconf::IdConf {
    XCONF_TABLE(RechargeFieldConfig, "config.recharge.RechargeFieldConfig",
        (Param2, string),
        (Param3, array<i32, 7>),
        (Item, link_to<config::item::BaseItemConfig>),
        (Param5, i32),
        (Param6, i32),
        (Param7, text),
        (Param8, text),
        (Param9, string),
        (Param10, i32),
        (Param11, i32),
        (Param12, string),
        (Param13, string),
        (Param14, i32),
        (Param15, i32),
        (Param16, text),
        (Param17, string),
        (Param18, i32),
        (Param19, i32))
};

struct SlotMachineConfig : zeph::xconf::IdConf {
    XCONF_TABLE(SlotMachineConfig, "config.recharge.SlotMachineConfig",
        (Param2, i32),
        (Param3, i32),
        (Param4, string),
        (DropGroup, link_to<config::item::FallingGroupCombineConfig>))
};

// One right of the month card; the screen lays them out three per row, in id order.
struct MonthCardConfig : zeph::xconf::IdConf {
    XCONF_TABLE(MonthCardConfig, "config.recharge.MonthCardConfig",
        (Title, text),
        (Icon, string),
        (Param4, text),
        (ShowPlayerName, boolean),
        (Tip, link_to<config::common::TipsModule>),  // null: no text
        (Param7, text))
};

struct OverflowGiftConfig : zeph::xconf::IdConf {
    XCONF_TABLE(OverflowGiftConfig, "config.recharge.OverflowGiftConfig",
        (Param2, text),
        (Param3, i32),
        (Param4, i32),
        (Param5, list<i32>),
        (Param6, i32),
        (Param7, i32))
};

// clang-format on

}  // namespace config::recharge
