/*
 * Loads and registers the map package's three tables; no field is a nested record, so both lists
 * match.
 */
#include "config/Packages.h"
#include "config/XconfDefinition.h"
#include "config/map/MapRecords.h"

namespace config::map {

XCONF_LOAD(SceneInitConfig)
XCONF_LOAD(SceneLayoutSchemeRandom)
XCONF_LOAD(SceneLayoutSchemeSpecified)

void registerTables(TableDispatch& d) {
    d.table<SceneInitConfig>();
    d.table<SceneLayoutSchemeRandom>();
    d.table<SceneLayoutSchemeSpecified>();
}

}  // namespace config::map
