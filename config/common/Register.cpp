#include "config/Packages.h"
#include "config/XconfDefinition.h"
#include "config/common/CommonRecords.h"

namespace config::common {

XCONF_LOAD(TipsModule)
XCONF_LOAD(SvrGameConfig)
XCONF_LOAD(NoticeConfig)
XCONF_LOAD(NotificationConfig::RemainTime)
XCONF_LOAD(NotificationConfig)
XCONF_LOAD(UserGuideRewardConfig::ItemIdInfo)
XCONF_LOAD(UserGuideRewardConfig)
XCONF_LOAD(GetItemLimitConfig)
XCONF_LOAD(ExtraModule)
XCONF_LOAD(OtherModule)

void registerTables(TableDispatch& d) {
    d.table<TipsModule>();
    d.table<SvrGameConfig>();
    d.table<NoticeConfig>();
    d.table<NotificationConfig>();
    d.table<UserGuideRewardConfig>();
    d.table<GetItemLimitConfig>();
    d.module<ExtraModule>();
    d.module<OtherModule>();
}

}  // namespace config::common
