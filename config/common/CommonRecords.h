#pragma once

// Records of the common package: small general tables that many screens consult.

#include "config/Record.h"

namespace config::common {

// Record lists keep one field per line, in file order.
// clang-format off

// The UI texts, row id = text number * 10000 + 180. An ordinary table despite its name.
struct TipsModule : zeph::xconf::IdConf {
    XCONF_TABLE(TipsModule, "config.common.TipsModule",
        (Text, text))
};

// Numbered game settings, row id = setting number * 10000 + 240; readers parse Value.
struct SvrGameConfig : zeph::xconf::IdConf {
    XCONF_TABLE(SvrGameConfig, "config.common.SvrGameConfig",
        (Value, string),
        (Param3, string))
};

// Texts of server notices that arrive without a text of their own.
struct NoticeConfig : zeph::xconf::IdConf {
    XCONF_TABLE(NoticeConfig, "config.common.NoticeConfig",
        (Param2, i32),
        (Param3, i32),
        (Content, text),
        (ParamCount, i32),
        (Param6, i32),
        (Param7, string),
        (Param8, array<i32, 6>),
        (Param9, string))
};

// Local notifications the device schedules, in ascending id order.
struct NotificationConfig : zeph::xconf::IdConf {
    struct RemainTime {
        XCONF_NESTED(RemainTime,
            (Days, i32),
            (Hours, i32),
            (Minutes, i32),
            (Seconds, i32))
    };
    XCONF_TABLE(NotificationConfig, "config.common.NotificationConfig",
        (Param2, string),
        (Title, text),
        (Content, text),
        (Delay, object<RemainTime>))
};

// Rewards of tutorial steps, row id = step number * 10000 + 102.
struct UserGuideRewardConfig : zeph::xconf::IdConf {
    struct ItemIdInfo {
        XCONF_NESTED(ItemIdInfo,
            (ItemId, i32),  // a plain number, not resolved at load
            (Count, i32))
    };
    XCONF_TABLE(UserGuideRewardConfig, "config.common.UserGuideRewardConfig",
        (Param2, i32),
        (Rewards, list<object<ItemIdInfo>>))
};

// Not read by the client; kept so the table loads.
struct GetItemLimitConfig : zeph::xconf::IdConf {
    XCONF_TABLE(GetItemLimitConfig, "config.common.GetItemLimitConfig",
        (Param2, i32),
        (Param3, i32),
        (Param4, i32),
        (Param5, i32),
        (Param6, boolean),
        (Param7, string))
};

// Ping thresholds of the battle signal icons, in milliseconds, ascending.
struct ExtraModule {
    XCONF_MODULE(ExtraModule, "config.common.ExtraModule",
        (iPingLevel, list<i32>))
};

// Its file is read and freed; it holds nothing.
struct OtherModule {
    XCONF_MODULE(OtherModule, "config.common.OtherModule")
};

// clang-format on

}  // namespace config::common
