/*
 * Loads and registers the two petspecial tables, SpecialPetConfig ahead of the SpecialEffectConfig
 * rows its Effects link to.
 */
#include "config/Packages.h"
#include "config/XconfDefinition.h"
#include "config/petspecial/PetSpecialRecords.h"

namespace config::petspecial {

XCONF_LOAD(SpecialEffectConfig)
XCONF_LOAD(SpecialPetConfig)

void registerTables(TableDispatch& d) {
    d.table<SpecialPetConfig>();
    d.table<SpecialEffectConfig>();
}

}  // namespace config::petspecial
