#pragma once

// Records of the common package: small general tables that many screens consult.

#include "config/Record.h"

namespace config::item {
struct FallingGroupCombineConfig;
}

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

// Rules popups, row id = rules number * 10000 + 186.
struct CommonRulerTips : zeph::xconf::IdConf {
    XCONF_TABLE(CommonRulerTips, "config.common.CommonRulerTips",
        (Title, text),
        (Content, text))
};

// Texts that workshop map documents name by row id.
struct WorkshopStringConfig : zeph::xconf::IdConf {
    XCONF_TABLE(WorkshopStringConfig, "config.common.WorkshopStringConfig",
        (Text, text))
};

// Up to five words of the text filter per row; empty words are kept.
struct ForbiddenWordConfig : zeph::xconf::IdConf {
    XCONF_TABLE(ForbiddenWordConfig, "config.common.ForbiddenWordConfig",
        (Word1, string),
        (Word2, string),
        (Word3, string),
        (Word4, string),
        (Word5, string))
};

// Display width of each character of a range of code points; rows are tried in id order.
struct WordLengthConfig : zeph::xconf::IdConf {
    XCONF_TABLE(WordLengthConfig, "config.common.WordLengthConfig",
        (RangeStart, i32),
        (RangeEnd, i32),  // inclusive
        (Width, i32))
};

// Quick chat messages, row id = number * 10000 + 182, numbers without gaps. Kind 1 is offered
// in battle, 2 and 3 in the chat window's two lists.
struct QuickChatConfig : zeph::xconf::IdConf {
    XCONF_TABLE(QuickChatConfig, "config.common.QuickChatConfig",
        (Title, text),
        (Content, text),
        (Kind, i32))
};

// Names of computer-controlled heroes, row id = n * 10000 + 190 for n = 1 to the row count.
struct NickNameConfig : zeph::xconf::IdConf {
    XCONF_TABLE(NickNameConfig, "config.common.NickNameConfig",
        (Name, string),
        (Param3, i32))
};

// Jewel box drops by segment level range; the first row holding the level applies.
struct JewelBoxConfig : zeph::xconf::IdConf {
    struct ItemDropTypeVal {
        XCONF_NESTED(ItemDropTypeVal,
            (DropGroup, link_to<config::item::FallingGroupCombineConfig>),
            (DropValue, f32))
    };
    XCONF_TABLE(JewelBoxConfig, "config.common.JewelBoxConfig",
        (MinSegLevel, i32),
        (MaxSegLevel, i32),  // inclusive
        (DropList1, list<object<ItemDropTypeVal>>),
        (DropList2, list<object<ItemDropTypeVal>>),
        (DropList3, list<object<ItemDropTypeVal>>),
        (DropList4, list<object<ItemDropTypeVal>>))
};

// Not read by the client; kept so the table loads.
struct ServerAreaConfig : zeph::xconf::IdConf {
    XCONF_TABLE(ServerAreaConfig, "config.common.ServerAreaConfig",
        (Param2, i32),
        (Param3, text))
};

// Not read by the client; the support chat is opened with values from elsewhere.
struct ZendeskServiceConfig : zeph::xconf::IdConf {
    XCONF_TABLE(ZendeskServiceConfig, "config.common.ZendeskServiceConfig",
        (Param2, string),
        (Param3, boolean))
};

struct ZendeskChatConfig : zeph::xconf::IdConf {
    XCONF_TABLE(ZendeskChatConfig, "config.common.ZendeskChatConfig",
        (Param2, string),
        (Param3, boolean))
};

// A time window, "year-month-day hour:minute:second" in local time, held by the enhance
// cards.
struct OpenTime {
    XCONF_NESTED(OpenTime,
        (StartTime, string),
        (EndTime, string))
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
