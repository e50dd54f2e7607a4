#include "config/Packages.h"
#include "config/XconfDefinition.h"
#include "config/genius/GeniusRecords.h"

namespace config::genius {

XCONF_LOAD(GeniusConfig::LevelConfig)
XCONF_LOAD(GeniusConfig)
XCONF_LOAD(GeniusPropertyConfig)
XCONF_LOAD(GeniusLevelUpCostConfig)

void registerTables(TableDispatch& d) {
    d.table<GeniusConfig>();
    d.table<GeniusPropertyConfig>();
    d.table<GeniusLevelUpCostConfig>();
}

}  // namespace config::genius
