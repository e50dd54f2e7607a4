#pragma once

// Records of the shop package: store goods, the daily prize, and the pet egg machines'
// chests and first-open rewards. Prices name currencies by MoneyType.

#include "config/Record.h"
#include "config/item/ItemRecords.h"

namespace config::shop {

// The currency of a price, stored as a plain int; values without names of their own are
// called MoneyType_<number>. Their currency items: 1 booty (20110), 2 coin (10110), 3 dragon
// (40110), 4 chicken (50110), 5 skill point (30110), 6 item 100990110.
enum MoneyType : int {
    MoneyType_1 = 1,
    MoneyType_2 = 2,
    MoneyType_3 = 3,
    MoneyType_4 = 4,
    MoneyType_5 = 5,
    MoneyType_6 = 6,
};

// Record lists keep one field per line, in file order.
// clang-format off

// Store goods come from the server; kept so the table loads.
struct ShopConfig : zeph::xconf::IdConf {
    XCONF_TABLE(ShopConfig, "config.shop.ShopConfig",
        (Param2, i32),
        (Param3, i32),
        (Param4, text),
        (Param5, i32),
        (Param6, i32),
        (Param7, i32),
        (Param8, i32),
        (Param9, string),
        (Param10, boolean),
        (Param11, i32),
        (Param12, string),
        (Param13, string),
        (Param14, i32),
        (Param15, i32),
        (Param16, string),
        (Param17, string),
        (Param18, i32))
};

struct ShopMainDailyPrizeConfig : zeph::xconf::IdConf {
    XCONF_TABLE(ShopMainDailyPrizeConfig, "config.shop.ShopMainDailyPrizeConfig",
        (Item, link_to<config::item::BaseItemConfig>),
        (Param3, i32),
        (Param4, i32))
};

// A progress chest of a pet egg machine, opened after OpenCount openings.
struct EggSysBoxRewardConfig : zeph::xconf::IdConf {
    XCONF_TABLE(EggSysBoxRewardConfig, "config.shop.EggSysBoxRewardConfig",
        (EggSystem, i32),
        (OpenCount, i32),
        (Param4, i32),
        (DropGroup, link_to<config::item::FallingGroupCombineConfig>),
        (Param6, string))
};

struct EggSysFirstOpenConfig : zeph::xconf::IdConf {
    XCONF_TABLE(EggSysFirstOpenConfig, "config.shop.EggSysFirstOpenConfig",
        (Param2, i32),
        (Param3, i32),
        (DropGroup, link_to<config::item::FallingGroupCombineConfig>))
};

// clang-format on

}  // namespace config::shop
