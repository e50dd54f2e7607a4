#pragma once

// Records of the VIP package: one row per VIP level.

#include "config/Record.h"
#include "config/item/ItemRecords.h"

namespace config::petspecial {
struct SpecialEffectConfig;
}

namespace config::vip {

// Record lists keep one field per line, in file order.
// clang-format off

// Readers index the rows by Level (the first row of a level in id order).
struct VipConfig : zeph::xconf::IdConf {
    XCONF_TABLE(VipConfig, "config.vip.VipConfig",
        (Level, i32),
        (TotalExp, i32),  // cumulative experience at which the level is reached
        (WeekGifts, list<object<config::item::ItemInfo>>),
        (LimitGifts, list<object<config::item::ItemInfo>>),
        (Param6, i32),
        (GiftPrice, i32),
        (GiftDiscount, i32),  // percent
        (Effects, list<link_to<config::petspecial::SpecialEffectConfig>>))
};

// clang-format on

}  // namespace config::vip
