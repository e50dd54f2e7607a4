/*
 * Answers country questions by looking up the player's country, or a given country index, in the
 * country table. The table is searched again at each call, so a changed m_strCountry takes effect
 * at once.
 */
#include "data/country/QuaryDataManager.h"

#include "config/Role/ProfileRecords.h"
#include "config/TableConfigs.h"
#include "data/role/RoleClamp.h"

QuaryDataManager QuaryDataManager::s_Instance;

namespace {

using config::Role::CountryConfig;

// The first row (in id order) keyed by the country, or null.
const CountryConfig* rowOfCountry(const std::string& country) {
    // Without this, an unset country would match a row whose code is empty.
    if (country.empty()) return nullptr;
    for (const auto& [id, conf] : zeph::xconf::TableConfigs::getTableConf_internal(CountryConfig::runtime_typeid())) {
        const auto* row = static_cast<const CountryConfig*>(conf);
        if (row != nullptr && row->CountryCode == country) return row;
    }
    return nullptr;
}

}  // namespace

int QuaryDataManager::getCountryIndex() const {
    const CountryConfig* row = rowOfCountry(m_strCountry);
    // A row that itself holds index 0 cannot be told from no row.
    return row != nullptr ? row->CountryIndex : 0;
}

std::string QuaryDataManager::getCountryNetpasName() const {
    const CountryConfig* row = rowOfCountry(m_strCountry);
    return row != nullptr ? row->NetpasName : std::string();
}

std::string QuaryDataManager::getCountryFlag(int index) const {
    using zeph::xconf::TableConfigs;
    // Uses the index passed in, not the player's country; the first row found ends the search,
    // whatever picture it names.
    if (const auto* row = TableConfigs::get<CountryConfig>(data::levelRowId(index, kFlagRowSuffix))) return row->FlagImage;
    if (const auto* row = TableConfigs::get<CountryConfig>(kFlagRowSuffix)) return row->FlagImage;
    return kDefaultFlag;
}
