/*
 * Loads and registers the recharge records, one module and four tables.
 */
#include "config/Packages.h"
#include "config/XconfDefinition.h"
#include "config/recharge/RechargeRecords.h"

namespace config::recharge {

XCONF_LOAD(RechargeModule)
XCONF_LOAD(RechargeFieldConfig)
XCONF_LOAD(SlotMachineConfig)
XCONF_LOAD(MonthCardConfig)
XCONF_LOAD(OverflowGiftConfig)

void registerTables(TableDispatch& d) {
    // Declared with XCONF_MODULE and without IdConf, so it goes through module, not table.
    d.module<RechargeModule>();
    d.table<RechargeFieldConfig>();
    d.table<SlotMachineConfig>();
    d.table<MonthCardConfig>();
    d.table<OverflowGiftConfig>();
}

}  // namespace config::recharge
