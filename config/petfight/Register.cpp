/*
 * Connects the petfight records of both headers to the config loader. The XCONF_LOAD lines cover
 * tables, shared bases and nested objects alike, while registerTables passes just the types with a
 * table name of their own to the caller's dispatcher. A new table therefore needs a line in both
 * lists.
 */
#include "config/Packages.h"
#include "config/XconfDefinition.h"
#include "config/petfight/PetFightRecords.h"
#include "config/petfight/PveStageRecords.h"

namespace config::petfight {

// AbstractPetSkillConfig and AbstractPveStageConfig are bases, and the types written with :: are
// nested objects; these 12 of the 28 lines have no counterpart in registerTables.
XCONF_LOAD(PetDataConfig)
XCONF_LOAD(AbstractPetSkillConfig)
XCONF_LOAD(UserPetSkillConfig::EffectConfig)
XCONF_LOAD(UserPetSkillConfig)
XCONF_LOAD(HeroPetFightSkillConfig::EffectConfig)
XCONF_LOAD(HeroPetFightSkillConfig)
XCONF_LOAD(StagePetGroupConfig::PetData)
XCONF_LOAD(StagePetGroupConfig)
XCONF_LOAD(PetFightSite)
XCONF_LOAD(PetFightPositionUnlock::UnlockItem)
XCONF_LOAD(PetFightPositionUnlock)
XCONF_LOAD(BuffItemConfig)
XCONF_LOAD(AbstractPveStageConfig)
XCONF_LOAD(PveStageConfig)
XCONF_LOAD(MushroomGodPveStageConfig)
XCONF_LOAD(PetFightPveStageInfo)
XCONF_LOAD(PveStageStayPrize::StayPrize)
XCONF_LOAD(PveStageStayPrize)
XCONF_LOAD(PetFightPveActiveStage)
XCONF_LOAD(PveActiveStagePrize::StayDefaultPrize)
XCONF_LOAD(PveActiveStagePrize::StayWeightPrize)
XCONF_LOAD(PveActiveStagePrize::StayPercentPrize)
XCONF_LOAD(PveActiveStagePrize)
XCONF_LOAD(PveActiveStageCompoPrize::Prize)
XCONF_LOAD(PveActiveStageCompoPrize)
XCONF_LOAD(PvpPrizeConfig::Prize)
XCONF_LOAD(PvpPrizeConfig)
XCONF_LOAD(MushroomGodPveOpenTimeConfig)

void registerTables(TableDispatch& d) {
    d.table<PetDataConfig>();
    d.table<UserPetSkillConfig>();
    d.table<HeroPetFightSkillConfig>();
    d.table<StagePetGroupConfig>();
    // Rows link to PveStageStayPrize, registered two lines below: this order does not put link
    // targets first.
    d.table<PveStageConfig>();
    d.table<PetFightSite>();
    d.table<PveStageStayPrize>();
    d.table<PetFightPositionUnlock>();
    d.table<PetFightPveStageInfo>();
    d.table<BuffItemConfig>();
    d.table<PveActiveStageCompoPrize>();
    d.table<MushroomGodPveStageConfig>();
    d.table<MushroomGodPveOpenTimeConfig>();
    d.table<PetFightPveActiveStage>();
    d.table<PveActiveStagePrize>();
    d.table<PvpPrizeConfig>();
}

}  // namespace config::petfight
