#pragma once

// Server settings: row N * 10000 + 240 of the server settings table holds setting N.

#include <string>

#include "config/TableConfigs.h"
#include "config/common/CommonRecords.h"
#include "util/TextNumber.h"

namespace data {

// The setting's value text, or null when the row is missing.
inline const std::string* serverSetting(int row) {
    const auto* rec = zeph::xconf::TableConfigs::get<config::common::SvrGameConfig>(row);
    return rec != nullptr ? &rec->Value : nullptr;
}

// The setting read as a decimal number (atoi's reading, saturated), or `fallback` without a row.
inline int serverSettingInt(int row, int fallback = 0) {
    const std::string* v = serverSetting(row);
    return v != nullptr ? util::textToInt(*v) : fallback;
}

}  // namespace data
