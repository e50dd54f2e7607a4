#include "config/Packages.h"
#include "config/TableConfigs.h"
#include "config/XconfDefinition.h"
#include "config/common/CommonRecords.h"
#include "util/HelpFuncText.h"

namespace config::common {

XCONF_LOAD(TipsModule)
XCONF_LOAD(SvrGameConfig)
XCONF_LOAD(NoticeConfig)
XCONF_LOAD(NotificationConfig::RemainTime)
XCONF_LOAD(NotificationConfig)
XCONF_LOAD(UserGuideRewardConfig::ItemIdInfo)
XCONF_LOAD(UserGuideRewardConfig)
XCONF_LOAD(GetItemLimitConfig)
XCONF_LOAD(CommonRulerTips)
XCONF_LOAD(WorkshopStringConfig)
XCONF_LOAD(ForbiddenWordConfig)
XCONF_LOAD(WordLengthConfig)
XCONF_LOAD(QuickChatConfig)
XCONF_LOAD(NickNameConfig)
XCONF_LOAD(JewelBoxConfig::ItemDropTypeVal)
XCONF_LOAD(JewelBoxConfig)
XCONF_LOAD(ServerAreaConfig)
XCONF_LOAD(ZendeskServiceConfig)
XCONF_LOAD(ZendeskChatConfig)
XCONF_LOAD(OpenTime)
XCONF_LOAD(ExtraModule)
XCONF_LOAD(OtherModule)

namespace {

// Display width of a character code: the first width range that holds it, else 2.
int wordWidth(int code) {
    for (const auto& [id, rec] : zeph::xconf::TableConfigs::getTableConf_internal(WordLengthConfig::runtime_typeid())) {
        const auto* range = static_cast<const WordLengthConfig*>(rec);
        if (range->RangeStart <= code && code <= range->RangeEnd) return range->Width;
    }
    return 2;
}

}  // namespace

void registerTables(TableDispatch& d) {
    // The text helpers below the tables measure with this table's ranges.
    HelpFuncText::setWidthLookup(&wordWidth);
    d.table<TipsModule>();
    d.table<SvrGameConfig>();
    d.table<NoticeConfig>();
    d.table<NotificationConfig>();
    d.table<UserGuideRewardConfig>();
    d.table<GetItemLimitConfig>();
    d.table<CommonRulerTips>();
    d.table<WorkshopStringConfig>();
    d.table<ForbiddenWordConfig>();
    d.table<WordLengthConfig>();
    d.table<QuickChatConfig>();
    d.table<NickNameConfig>();
    d.table<JewelBoxConfig>();
    d.table<ServerAreaConfig>();
    d.table<ZendeskServiceConfig>();
    d.table<ZendeskChatConfig>();
    d.module<ExtraModule>();
    d.module<OtherModule>();
}

}  // namespace config::common
