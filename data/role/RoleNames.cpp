#include "data/role/RoleInfoManager.h"

std::string RoleInfoManager::getSimpleName(const std::string& name, std::string* tagOut) {
    if (tagOut != nullptr) tagOut->clear();
    const size_t hash = name.find('#');
    if (hash == std::string::npos) return name;
    // The tag ends at the first line break after its '#', so a break before the tag stays in
    // the simple name once and is not repeated.
    const size_t brk = name.find('\n', hash);
    if (tagOut != nullptr) *tagOut = name.substr(hash, brk == std::string::npos ? std::string::npos : brk - hash);
    if (brk == std::string::npos) return name.substr(0, hash);
    return name.substr(0, hash) + name.substr(brk);
}

#include <algorithm>

#include "config/TableConfigs.h"
#include "config/fight/FightLevelRecords.h"
#include "data/role/RoleClamp.h"

int RoleInfoManager::getFightLevelIndex(int level) const {
    auto it = std::find(m_openFightLevels.begin(), m_openFightLevels.end(), level);
    return it == m_openFightLevels.end() ? 1 : static_cast<int>(it - m_openFightLevels.begin());
}

std::string RoleInfoManager::getFightLevelName(int level) const {
    using config::fight::FightLevelConfig;
    // Counted wide, so a huge level finds no row instead of wrapping onto another tier's.
    const FightLevelConfig* row = zeph::xconf::TableConfigs::get<FightLevelConfig>(data::levelRowId(level, 220));
    if (row == nullptr) row = zeph::xconf::TableConfigs::get<FightLevelConfig>(kFallbackTierRow);
    return row != nullptr ? row->Name : std::string();
}

#include "data/Neighbours.h"

bool RoleInfoManager::isGuest() const { return m_selfInfo.phoneNumber.empty() && m_selfInfo.mail.empty(); }

bool RoleInfoManager::getBindPhone() const {
    auto& package = data::Neighbour<data::PackageNeighbour>::get();
    return package.isOfficialPackage() && package.sdkRegion() == 1 && m_bindPhone;
}
