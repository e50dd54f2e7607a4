#include "config/Packages.h"
#include "config/XconfDefinition.h"
#include "config/equip/EquipRecords.h"

namespace config::equip {

XCONF_LOAD(EquipBaseConfig::BasePropertyConfig)
XCONF_LOAD(EquipBaseConfig)
XCONF_LOAD(EquipGenAffixConfig::AffixPropertyConfig)
XCONF_LOAD(EquipGenAffixConfig)
XCONF_LOAD(EquipLevelUpConfig)
XCONF_LOAD(EquipLevelUpCostConfig::CostItemConfig)
XCONF_LOAD(EquipLevelUpCostConfig)
XCONF_LOAD(EquipPropertyConfig)
XCONF_LOAD(EquipAwakeLevelUpConfig)
XCONF_LOAD(EquipAwakeSkillConfig)
XCONF_LOAD(EquipProduceConfig::ProduceMaterial)
XCONF_LOAD(EquipProduceConfig)

void registerTables(TableDispatch& d) {
    d.table<EquipBaseConfig>();
    d.table<EquipGenAffixConfig>();
    d.table<EquipLevelUpConfig>();
    d.table<EquipLevelUpCostConfig>();
    d.table<EquipPropertyConfig>();
    d.table<EquipAwakeLevelUpConfig>();
    d.table<EquipAwakeSkillConfig>();
    d.table<EquipProduceConfig>();
}

}  // namespace config::equip
