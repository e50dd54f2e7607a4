#pragma once

// What the equipment screens share: the store, a piece's kind row, and equipment ids as the
// widgets and events carry them (decimal text of an unsigned 64-bit id).

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>

#include "config/TableConfigs.h"
#include "config/equip/EquipRecords.h"
#include "data/equip/EquiDataMgr.h"

namespace equipscreens {

inline EquiDataMgr& equips() { return *EquiDataMgr::Instance(); }

// The kind row of a piece; null without one (or for a config id past the table's id range).
inline const config::equip::EquipBaseConfig* baseOf(const pto::equip::EquipmentInfo& piece) {
    const uint32_t cfg = piece.equipconfigid();
    return cfg <= 0x7fffffffu ? zeph::xconf::TableConfigs::get<config::equip::EquipBaseConfig>(static_cast<int>(cfg))
                              : nullptr;
}

// The id of a decimal text made of digits only; none for anything else (empty, signed, too long).
inline std::optional<uint64_t> equipIdOf(const std::string& text) {
    uint64_t id = 0;
    const char* end = text.data() + text.size();
    auto [stop, ec] = std::from_chars(text.data(), end, id);
    if (text.empty() || ec != std::errc() || stop != end) return std::nullopt;
    return id;
}

}  // namespace equipscreens
