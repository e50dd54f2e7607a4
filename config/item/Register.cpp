/*
 * Ties the item package's records to the config loader: XCONF_LOAD covers nested cells as well as
 * rows, and registerTables hands on the row types alone, since cells are part of the row that
 * holds them.
 */
#include "config/Packages.h"
#include "config/XconfDefinition.h"
#include "config/item/ItemRecords.h"

namespace config::item {

XCONF_LOAD(ItemInfo)
XCONF_LOAD(ItemInfoExt)
XCONF_LOAD(BaseItemConfig::ComposeCell)
XCONF_LOAD(BaseItemConfig::ComposeItemConfig)
XCONF_LOAD(BaseItemConfig)
XCONF_LOAD(HeadIconConfig)
XCONF_LOAD(ItemBigTypeSortConfig)
XCONF_LOAD(ItemSmallTypeSortConfig)
XCONF_LOAD(FallingGroupCombineConfig::ItemFallingGroupConfig)
XCONF_LOAD(FallingGroupCombineConfig)
XCONF_LOAD(ItemFallingBagConfig::FallingItemConfig)
XCONF_LOAD(ItemFallingBagConfig)
XCONF_LOAD(TreasureCaseFallingPreviewConfig)
XCONF_LOAD(ItemJumpConfig::JumpTypeCell)
XCONF_LOAD(ItemJumpConfig::JumpTypeCell2)
XCONF_LOAD(ItemJumpConfig)
XCONF_LOAD(ItemJumpGroupConfig)
XCONF_LOAD(StoryDetailConfig)

void registerTables(TableDispatch& d) {
    // The order does not follow the links: BaseItemConfig comes first, though its rows link to
    // stories, jumps and drop groups listed later.
    d.table<BaseItemConfig>();
    d.table<HeadIconConfig>();
    d.table<ItemBigTypeSortConfig>();
    d.table<ItemSmallTypeSortConfig>();
    d.table<StoryDetailConfig>();
    d.table<ItemJumpConfig>();
    d.table<ItemJumpGroupConfig>();
    d.table<FallingGroupCombineConfig>();
    d.table<ItemFallingBagConfig>();
    d.table<TreasureCaseFallingPreviewConfig>();
}

}  // namespace config::item
