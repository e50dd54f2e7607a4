#include "config/Packages.h"
#include "config/XconfDefinition.h"
#include "config/common/CommonRecords.h"
#include "config/guild/GuildRecords.h"

namespace config::guild {

XCONF_LOAD(GuildModule)
XCONF_LOAD(GuildLevelConfig)
XCONF_LOAD(GuildDilatationConfig)
XCONF_LOAD(GuildDroitConfig::Postonfig)
XCONF_LOAD(GuildDroitConfig)
XCONF_LOAD(GuildFlagValue)
XCONF_LOAD(GuildFlagConfig)
XCONF_LOAD(GuildPostConfig::DemonConfig)
XCONF_LOAD(GuildPostConfig)

void registerTables(TableDispatch& d) {
    d.module<GuildModule>();
    d.table<GuildLevelConfig>();
    d.table<GuildDilatationConfig>();
    d.table<GuildDroitConfig>();
    d.table<GuildFlagConfig>();
    d.table<GuildPostConfig>();
}

}  // namespace config::guild
