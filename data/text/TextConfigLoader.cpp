#include "data/text/TextConfigLoader.h"

#include <cstdint>

#include "config/TableConfigs.h"
#include "config/common/CommonRecords.h"

TextConfigLoader TextConfigLoader::s_pInstance;

const char* TextConfigLoader::getTextByID(int id) const {
    const char* text = findTextByID(id);
    return text != nullptr ? text : " ";
}

const char* TextConfigLoader::findTextByID(int id) const {
    // Row id = text id * 10000 + 180, wrapping in 32 bits as the table's ids do.
    const auto row = static_cast<int32_t>(static_cast<uint32_t>(id) * 10000u + 180u);
    const auto* rec = zeph::xconf::TableConfigs::get<config::common::TipsModule>(row);
    return rec ? rec->Text.c_str() : nullptr;
}
