/*
 * Defines the load function of each reward record and enters the tables and the module in the
 * dispatch. The nested types get a load function but no entry, since their owners read them as
 * fields. The order of the calls does not matter: an entry's place comes from the class's
 * runtime_typeid.
 */
#include "config/Role/RegisterReward.h"
#include "config/Role/RewardRecords.h"
#include "config/XconfDefinition.h"

namespace config::Role {

XCONF_LOAD(RewardItemInfo)
XCONF_LOAD(ScoreRewardConfig)
XCONF_LOAD(RewardModule)
// Written out: the field RankReward hides the class name where XCONF_LOAD would use it.
void RoomRankRewardConfig::RankReward::load(::zeph::xconf::DataLine& l) { xconf_read(l); }
XCONF_LOAD(RoomRankRewardConfig)
XCONF_LOAD(RanklistRewardConfig::RanklistReward)
XCONF_LOAD(RanklistRewardConfig)
XCONF_LOAD(GoodPerformRewardConfig)
XCONF_LOAD(FirstTeamRewardConfig)
XCONF_LOAD(BattleGroundsRewardConfig)
XCONF_LOAD(BattleGroundsBetConfig)
XCONF_LOAD(ShareRewardConfig::AdCondition)
XCONF_LOAD(ShareRewardConfig)
XCONF_LOAD(OverseasShareRewardConfig)
XCONF_LOAD(BackGiftConfig)
XCONF_LOAD(JewelBoxFixedDrop)

void registerRewardTables(TableDispatch& d) {
    // Entered as a module, so its file is parked until finishLoad is through with the tables.
    d.module<RewardModule>();
    d.table<ScoreRewardConfig>();
    d.table<RoomRankRewardConfig>();
    d.table<RanklistRewardConfig>();
    d.table<GoodPerformRewardConfig>();
    d.table<FirstTeamRewardConfig>();
    d.table<BattleGroundsRewardConfig>();
    d.table<BattleGroundsBetConfig>();
    d.table<ShareRewardConfig>();
    d.table<OverseasShareRewardConfig>();
    d.table<BackGiftConfig>();
    d.table<JewelBoxFixedDrop>();
}

}  // namespace config::Role
