/*
 * Ties the hero package's record declarations to the config loader. Each record type, nested or
 * not, has an XCONF_LOAD line, while registerTables passes on just the types that stand for a
 * whole table or module. A new table therefore takes an entry in both lists.
 */
#include "config/Packages.h"
#include "config/XconfDefinition.h"
#include "config/hero/EntityRecords.h"
#include "config/hero/HeroRosterRecords.h"
#include "config/hero/RandomSkillRecords.h"

namespace config::hero {

XCONF_LOAD(MiniMapConfig)
XCONF_LOAD(CircleCollision)
XCONF_LOAD(RectCollision)
XCONF_LOAD(CustomCollision)
XCONF_LOAD(CollisionConfig)
XCONF_LOAD(ShadeConfig)
XCONF_LOAD(EntityConfig)
XCONF_LOAD(HeroConfig)
XCONF_LOAD(ItemConfig)
XCONF_LOAD(RebornPointConfig)
XCONF_LOAD(MushroomProducerConfig)
XCONF_LOAD(MushroomConfig)
XCONF_LOAD(MistConfig)
XCONF_LOAD(MoveEdgeConfig)
XCONF_LOAD(ChainConfig)
XCONF_LOAD(HeroModule)

XCONF_LOAD(HeroUpgradeLevelValue)
XCONF_LOAD(HeroSelectConfig)
XCONF_LOAD(HeroSkinConfig)
XCONF_LOAD(HeroSkinGradeConfig::SkinConfig)
XCONF_LOAD(HeroSkinGradeConfig)
XCONF_LOAD(HeroProficiencyConfig)
XCONF_LOAD(HeroUpgradeConfig::MultiInfo)
XCONF_LOAD(HeroUpgradeConfig)
XCONF_LOAD(HeroGroupAdditionConfig)

XCONF_LOAD(EntityRandomSkill)
XCONF_LOAD(EntityRandomSkillPlans)
XCONF_LOAD(EntityRandomSkillChangePlans)

void registerTables(TableDispatch& d) {
    d.table<EntityConfig>();
    d.table<HeroConfig>();
    d.table<ItemConfig>();
    d.table<RebornPointConfig>();
    d.table<MushroomProducerConfig>();
    d.table<MushroomConfig>();
    d.table<MistConfig>();
    d.table<MoveEdgeConfig>();
    d.table<ChainConfig>();
    // HeroModule has no IdConf base and no fields, so it goes through module, not table.
    d.module<HeroModule>();

    d.table<HeroSelectConfig>();
    d.table<HeroSkinConfig>();
    d.table<HeroSkinGradeConfig>();
    d.table<HeroProficiencyConfig>();
    d.table<HeroUpgradeConfig>();
    d.table<HeroGroupAdditionConfig>();

    // Only a hero's first plan is linked: with PlanCount 3, the other two are the rows at its id +
    // 10000 and + 20000.
    d.table<EntityRandomSkill>();
    d.table<EntityRandomSkillPlans>();
    d.table<EntityRandomSkillChangePlans>();
}

}  // namespace config::hero
