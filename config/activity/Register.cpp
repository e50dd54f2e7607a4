#include "config/Packages.h"
#include "config/XconfDefinition.h"
#include "config/activity/ActivityRecords.h"

namespace config::activity {

XCONF_LOAD(SevenDayActivity)
XCONF_LOAD(ActivityGameOpenConfig::GameRewardConfig)
XCONF_LOAD(ActivityGameOpenConfig)
XCONF_LOAD(LimitedTimeGiftConfig)
XCONF_LOAD(LimitedTimeGiftRewardConfig)
XCONF_LOAD(LimitedTimeNewGiftConfig)
XCONF_LOAD(LimitedTimeGiftItemOpenConfig)
XCONF_LOAD(ActivityBetConfig)
XCONF_LOAD(ActivityBetRewardConfig::BetRewardConfig)
XCONF_LOAD(ActivityBetRewardConfig)
XCONF_LOAD(AnniversaryJigsawConfig::JigsawTaskConfig)
XCONF_LOAD(AnniversaryJigsawConfig)
XCONF_LOAD(AnniversaryBlessingRewardConfig)
XCONF_LOAD(AnniversaryOpenConfig)

void registerTables(TableDispatch& d) {
    d.table<SevenDayActivity>();
    d.table<ActivityGameOpenConfig>();
    d.table<LimitedTimeGiftConfig>();
    d.table<LimitedTimeGiftRewardConfig>();
    d.table<LimitedTimeNewGiftConfig>();
    d.table<LimitedTimeGiftItemOpenConfig>();
    d.table<ActivityBetConfig>();
    d.table<ActivityBetRewardConfig>();
    d.table<AnniversaryJigsawConfig>();
    d.table<AnniversaryBlessingRewardConfig>();
    d.table<AnniversaryOpenConfig>();
}

}  // namespace config::activity
