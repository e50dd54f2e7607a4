#pragma once

// Profile records of the Role package: the role level curve, countries and their voice
// switches, client languages, the workshop creator level curve and PvE score levels.

#include "config/Record.h"

namespace config::Role {

// Record lists keep one field per line, in file order.
// clang-format off

// Row id = role level * 10000 + 100.
struct LevelConfig : zeph::xconf::IdConf {
    XCONF_TABLE(LevelConfig, "config.Role.LevelConfig",
        (Param2, string),
        (TotalExp, i32))  // total experience at which the level begins
};

// Row id = (country index + 1) * 10000 + 103, without gaps from 10103.
struct CountryConfig : zeph::xconf::IdConf {
    XCONF_TABLE(CountryConfig, "config.Role.CountryConfig",
        (CountryIndex, i32),
        (CountryCode, string),
        (Param4, text),
        (FlagImage, string),
        (NetpasName, string))
};

// Voice-chat switches per country code; the row with the smallest id holds the defaults.
struct CountryInfoConfig : zeph::xconf::IdConf {
    struct VoiceFuncOpenConfig {
        XCONF_NESTED(VoiceFuncOpenConfig,
            (Open, boolean),
            (OpenIM, boolean),
            (Param3, boolean),
            (OpenTalking, boolean),
            (DefaultTalking, boolean))
    };
    XCONF_TABLE(CountryInfoConfig, "config.Role.CountryInfoConfig",
        (CountryCode, string),
        (VoiceFunc, object<VoiceFuncOpenConfig>))  // absent: the row changes nothing
};

// Row id = (language index + 1) * 10000 + 104.
struct LanguageConfig : zeph::xconf::IdConf {
    XCONF_TABLE(LanguageConfig, "config.Role.LanguageConfig",
        (LanguageIndex, i32),
        (DisplayName, string),
        (TitleImage, string),
        (SortOrder, i32),
        (Enabled, boolean),
        (TranslateCode, string))
};

// Row id = workshop level * 10000 + 109; Exp is what passing from the level below takes.
struct CustomMapLevelConfig : zeph::xconf::IdConf {
    XCONF_TABLE(CustomMapLevelConfig, "config.Role.CustomMapLevelConfig",
        (Exp, i32))
};

// Not read by the client; kept so the table loads.
struct PVEScoreLevelConfig : zeph::xconf::IdConf {
    XCONF_TABLE(PVEScoreLevelConfig, "config.Role.PVEScoreLevelConfig",
        (Param2, i32))
};

// clang-format on

}  // namespace config::Role
