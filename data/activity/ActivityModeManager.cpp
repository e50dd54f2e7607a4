/*
 * Looks up rows of the activity game-open table: the one marked current, remembered until clear,
 * and the one for a map, searched on each call.
 */
#include "data/activity/ActivityModeManager.h"

#include "config/TableConfigs.h"
#include "config/activity/ActivityRecords.h"
#include "config/fight/GameModeRecords.h"

using config::activity::ActivityGameOpenConfig;

ActivityModeManager ActivityModeManager::s_Instance;

namespace {

const std::map<int, zeph::xconf::IdConf*>& rows() {
    return zeph::xconf::TableConfigs::getTableConf_internal(ActivityGameOpenConfig::runtime_typeid());
}

const ActivityGameOpenConfig* firstOpen() {
    // The map is walked in key order, so among several current rows the lowest key wins.
    for (const auto& [id, rec] : rows()) {
        const auto* r = static_cast<const ActivityGameOpenConfig*>(rec);
        if (r->IsCurrent) return r;
    }
    return nullptr;
}

}  // namespace

void ActivityModeManager::init() { m_current = firstOpen(); }

const ActivityGameOpenConfig* ActivityModeManager::getGameOpenConfig() {
    if (m_current == nullptr) m_current = firstOpen();
    return m_current;
}

const ActivityGameOpenConfig* ActivityModeManager::getGameOpenConfigByMapId(int mapId) const {
    for (const auto& [id, rec] : rows()) {
        const auto* r = static_cast<const ActivityGameOpenConfig*>(rec);
        // A row without a linked GameOpen is passed over before its Id is read.
        if (r->GameOpen != nullptr && r->GameOpen->Id == mapId) return r;
    }
    return nullptr;
}
