#include "config/Packages.h"
#include "config/XconfDefinition.h"
#include "config/fight/FightLevelRecords.h"
#include "config/fight/GameModeRecords.h"
#include "config/fight/PveRecords.h"

namespace config::fight {

XCONF_LOAD(GameOpenConfig::OpenTimeConf)
XCONF_LOAD(GameOpenConfig::OpenTime)
XCONF_LOAD(GameOpenConfig)
XCONF_LOAD(GameMapNewElementsConfig::NewElements)
XCONF_LOAD(GameMapNewElementsConfig)
XCONF_LOAD(FightBossConfig)

XCONF_LOAD(FightLevelModule)
XCONF_LOAD(FightLevelConfig)
XCONF_LOAD(FightLevelRewardConfig::RewardInfo)
XCONF_LOAD(FightLevelRewardConfig)
XCONF_LOAD(ProtectScoreConfig)
XCONF_LOAD(FightRewardBoxConfig)
XCONF_LOAD(SeasonEndConfig)
XCONF_LOAD(ProficiencyFixedConfig)

XCONF_LOAD(PVELevelConfig)
XCONF_LOAD(PVERandomRoomConfig)
XCONF_LOAD(PVEPowerBuyConfig)
XCONF_LOAD(PVEDropLimitConfig)

void registerTables(TableDispatch& d) {
    d.table<GameOpenConfig>();
    d.table<GameMapNewElementsConfig>();
    d.table<FightBossConfig>();

    d.module<FightLevelModule>();
    d.table<FightLevelConfig>();
    d.table<FightLevelRewardConfig>();
    d.table<ProtectScoreConfig>();
    d.table<FightRewardBoxConfig>();
    d.table<SeasonEndConfig>();
    d.table<ProficiencyFixedConfig>();

    d.table<PVELevelConfig>();
    d.table<PVERandomRoomConfig>();
    d.table<PVEPowerBuyConfig>();
    d.table<PVEDropLimitConfig>();
}

}  // namespace config::fight
