/*
 * Ties the pet records to the config loader: the XCONF_LOAD lines cover the record types, and
 * registerTables hands the table types to the TableDispatch passed in by the caller.
 */
#include "config/Packages.h"
#include "config/XconfDefinition.h"
#include "config/pet/PetRecords.h"

namespace config::pet {

// StepUpCost, PetStoryItem and NumWeight are parts of other records, so they have a line here but
// none in registerTables: 14 load lines against 11 tables.
XCONF_LOAD(PetLevelupConfig)
XCONF_LOAD(PetStepupConfig::StepUpCost)
XCONF_LOAD(PetStepupConfig)
XCONF_LOAD(PetExpItemConfig)
XCONF_LOAD(PetWeaponLevelConfig)
XCONF_LOAD(PetStoryConfig::PetStoryItem)
XCONF_LOAD(PetStoryConfig)
XCONF_LOAD(MushroomGodComponentConfig::NumWeight)
XCONF_LOAD(MushroomGodComponentConfig)
XCONF_LOAD(MushroomGodSkillConfig)
XCONF_LOAD(MushroomGodSkillGroupConfig)
XCONF_LOAD(MushroomGodMixValueConfig)
XCONF_LOAD(MushroomGodMixConvertValueConfig)
XCONF_LOAD(MushRoomGodSkillToGrade)

void registerTables(TableDispatch& d) {
    d.table<PetLevelupConfig>();
    d.table<PetStepupConfig>();
    d.table<PetExpItemConfig>();
    d.table<PetWeaponLevelConfig>();
    d.table<PetStoryConfig>();
    d.table<MushroomGodComponentConfig>();
    d.table<MushroomGodSkillGroupConfig>();
    d.table<MushroomGodSkillConfig>();
    d.table<MushroomGodMixValueConfig>();
    d.table<MushroomGodMixConvertValueConfig>();
    d.table<MushRoomGodSkillToGrade>();
}

}  // namespace config::pet
