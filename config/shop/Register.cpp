/*
 * Loads the four shop records and registers the same four as tables; with no bases or nested
 * objects, the two lists match.
 */
#include "config/Packages.h"
#include "config/XconfDefinition.h"
#include "config/shop/ShopRecords.h"

namespace config::shop {

XCONF_LOAD(ShopConfig)
XCONF_LOAD(ShopMainDailyPrizeConfig)
XCONF_LOAD(EggSysBoxRewardConfig)
XCONF_LOAD(EggSysFirstOpenConfig)

void registerTables(TableDispatch& d) {
    d.table<ShopConfig>();
    d.table<ShopMainDailyPrizeConfig>();
    d.table<EggSysBoxRewardConfig>();
    d.table<EggSysFirstOpenConfig>();
}

}  // namespace config::shop
