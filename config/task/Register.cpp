/*
 * Supplies the loaders of the task records and registers the package's thirteen tables. Ten of
 * them extend AbstractTaskConfig, which has a loader line but no table, as have the nested
 * structs.
 */
#include "config/Packages.h"
#include "config/XconfDefinition.h"
#include "config/task/TaskRecords.h"

namespace config::task {

XCONF_LOAD(AbstractTaskConfig::TaskParam)
XCONF_LOAD(AbstractTaskConfig::TaskPrize)
XCONF_LOAD(AbstractTaskConfig)
XCONF_LOAD(MainlineTaskConfig)
XCONF_LOAD(LvTaskConfig)
XCONF_LOAD(DailyRandomTaskConfig)
XCONF_LOAD(GroupTaskConfig)
XCONF_LOAD(WeeklyTaskConfig)
XCONF_LOAD(PetFightTaskConfig)
XCONF_LOAD(AnniversaryJigsawTaskConfig)
XCONF_LOAD(PetGrowthTaskConfig::PetGrowthExtraPrize)
XCONF_LOAD(PetGrowthTaskConfig::ModelParameters)
XCONF_LOAD(PetGrowthTaskConfig)
XCONF_LOAD(DailyTaskConfig)
XCONF_LOAD(PVETaskConfig)
XCONF_LOAD(PlayerGuidanceTaskConfig)
XCONF_LOAD(PlayerGuidanceConfig)
XCONF_LOAD(HeroInfoGuidanceConfig::HeroSkill)
XCONF_LOAD(HeroInfoGuidanceConfig::Item)
XCONF_LOAD(HeroInfoGuidanceConfig)

void registerTables(TableDispatch& d) {
    // Stands outside the shared task head: it derives from IdConf directly and has its own id
    // scheme, so task 1 of stage 2 is (3 * 2 + 1) * 10000 + 108 = 70108.
    d.table<PlayerGuidanceTaskConfig>();
    d.table<MainlineTaskConfig>();
    d.table<LvTaskConfig>();
    d.table<DailyRandomTaskConfig>();
    d.table<GroupTaskConfig>();
    d.table<WeeklyTaskConfig>();
    d.table<PetFightTaskConfig>();
    d.table<AnniversaryJigsawTaskConfig>();
    d.table<PetGrowthTaskConfig>();
    d.table<PlayerGuidanceConfig>();
    d.table<HeroInfoGuidanceConfig>();
    d.table<DailyTaskConfig>();
    d.table<PVETaskConfig>();
}

}  // namespace config::task
