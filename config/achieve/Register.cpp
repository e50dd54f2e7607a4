/*
 * Defines the load functions of the achieve records and enters their tables in the dispatch.
 */
#include "config/Packages.h"
#include "config/XconfDefinition.h"
#include "config/achieve/AchieveRecords.h"

namespace config::achieve {

// Read as part of Awards, so it is not registered below.
XCONF_LOAD(AchievementConfig::AchieveAward)
XCONF_LOAD(AchievementConfig)
XCONF_LOAD(AchievementAwardConfig)
XCONF_LOAD(InvateRewardConfig)

void registerTables(TableDispatch& d) {
    d.table<AchievementConfig>();
    d.table<AchievementAwardConfig>();
    d.table<InvateRewardConfig>();
}

}  // namespace config::achieve
