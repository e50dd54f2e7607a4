/*
 * Supplies the loader for VIP rows and registers their single table.
 */
#include "config/Packages.h"
#include "config/XconfDefinition.h"
#include "config/vip/VipRecords.h"

namespace config::vip {

XCONF_LOAD(VipConfig)

void registerTables(TableDispatch& d) { d.table<VipConfig>(); }

}  // namespace config::vip
