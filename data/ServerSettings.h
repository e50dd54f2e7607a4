#pragma once

// Server settings: row N * 10000 + 240 of the server settings table holds setting N.

#include <cctype>
#include <charconv>
#include <optional>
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

// The setting read as stoi reads it (leading blanks, a sign, digits; the rest ignored); none
// without a row or when the text holds no number that fits (a bad text counts as a missing row).
inline std::optional<int> serverSettingNumber(int row) {
    const std::string* v = serverSetting(row);
    if (v == nullptr) return std::nullopt;
    const char* p = v->data();
    const char* end = p + v->size();
    while (p != end && std::isspace(static_cast<unsigned char>(*p))) ++p;
    if (p != end && *p == '+' && (p + 1 == end || p[1] != '-')) ++p;
    int out = 0;
    auto [stop, ec] = std::from_chars(p, end, out);
    if (ec != std::errc() || stop == p) return std::nullopt;
    return out;
}

}  // namespace data
