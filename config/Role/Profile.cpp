/*
 * Defines the load bodies of the profile records and declares their tables to the dispatch.
 */
#include "config/Role/ProfileRecords.h"
#include "config/Role/RegisterProfile.h"
#include "config/XconfDefinition.h"

namespace config::Role {

XCONF_LOAD(LevelConfig)
XCONF_LOAD(CountryConfig)
XCONF_LOAD(CountryInfoConfig::VoiceFuncOpenConfig)
XCONF_LOAD(CountryInfoConfig)
XCONF_LOAD(LanguageConfig)
XCONF_LOAD(CustomMapLevelConfig)
XCONF_LOAD(PVEScoreLevelConfig)

void registerProfileTables(TableDispatch& d) {
    d.table<LevelConfig>();
    d.table<CountryConfig>();
    d.table<LanguageConfig>();
    // VoiceFuncOpenConfig has a load but no entry here: it is read as a field of this record, not
    // from a file.
    d.table<CountryInfoConfig>();
    d.table<CustomMapLevelConfig>();
    d.table<PVEScoreLevelConfig>();
}

}  // namespace config::Role
