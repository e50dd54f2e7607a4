/*
 * Loads the resource records and registers six of them as tables.
 */
#include "config/Packages.h"
#include "config/XconfDefinition.h"
#include "config/resource/ResourceRecords.h"

namespace config::resource {

// CommonResourceConfig only lends its leading fields to SoundResourceConfig, and BaseColor is a
// part of ColorConfig, so neither is registered below.
XCONF_LOAD(HeroResourceConfig)
XCONF_LOAD(CommonResourceConfig)
XCONF_LOAD(SoundResourceConfig)
XCONF_LOAD(TipsResourceConfig)
XCONF_LOAD(BattleGroundLoadingTipsConfig)
XCONF_LOAD(RespawnRandomTipsConfig)
XCONF_LOAD(ColorConfig::BaseColor)
XCONF_LOAD(ColorConfig)

void registerTables(TableDispatch& d) {
    d.table<HeroResourceConfig>();
    d.table<SoundResourceConfig>();
    d.table<TipsResourceConfig>();
    d.table<RespawnRandomTipsConfig>();
    d.table<BattleGroundLoadingTipsConfig>();
    d.table<ColorConfig>();
}

}  // namespace config::resource
