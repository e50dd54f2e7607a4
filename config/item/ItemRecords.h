#pragma once

// Records of the item package: items, head icons, bag sort weights, drops, previews,
// where-to-get ways and stories. ItemInfo is the reward and cost entry of most tables.

#include "config/Record.h"

namespace config::hero {
struct EntityConfig;
}
namespace config::skill {
struct EnhanceConfig;
}
namespace config::petfight {
struct BuffItemConfig;
}
namespace config::pet {
struct MushroomGodComponentConfig;
}

namespace config::item {

struct BaseItemConfig;
struct FallingGroupCombineConfig;
struct ItemFallingBagConfig;
struct ItemJumpConfig;
struct ItemJumpGroupConfig;
struct StoryDetailConfig;

// Value kinds that the tables store as plain ints; values without names of their own are
// called <Enum>_<number>, and any other number may occur.
enum ItemBigType : int {
    ItemBigType_3 = 3,    // a fragment of an enhance card
    ItemBigType_10 = 10,  // an equipment item
};
enum ItemGrade : int {
    ItemGrade_3 = 3,  // C
    ItemGrade_4 = 4,  // B
    ItemGrade_5 = 5,  // A
    ItemGrade_6 = 6,  // S
};
enum ItemQuality : int {};   // 0 to 7
enum ItemJumpType : int {};  // the where-to-get view handles 0 to 16

// Record lists keep one field per line, in file order.
// clang-format off

// One item and a count; Item is null when the id has no item row (a head icon id too).
struct ItemInfo {
    XCONF_NESTED(ItemInfo,
        (Item, link_to<config::item::BaseItemConfig>),
        (Count, i32))
};

struct ItemInfoExt : ItemInfo {
    XCONF_NESTED_ON(ItemInfoExt, ItemInfo,
        (ExtFlag, boolean))
};

// One row per item, id = item number * 10000 + 110.
struct BaseItemConfig : zeph::xconf::IdConf {
    struct ComposeCell {
        XCONF_NESTED(ComposeCell,
            (Item, link_to<config::item::BaseItemConfig>),
            (Count, i32))
    };
    // The first cell is the item's own fragment; its count is how many are needed.
    struct ComposeItemConfig {
        XCONF_NESTED(ComposeItemConfig,
            (Cells, list<object<ComposeCell>>),
            (Param2, i32),
            (Param3, i32))
    };
    XCONF_TABLE(BaseItemConfig, "config.item.BaseItemConfig",
        (Name, text),
        (Classification, array<i32, 5>),  // big type, small type, -, quality, grade
        (Icon, string),
        (SmallIcon, string),
        (ShowImage, string),
        (Description, text),
        (Prices, array<i32, 5>),  // sell currency, sell price, buy currency, buy price, max count
        (Param9, boolean),
        (Param10, boolean),
        (ShowInBag, boolean),
        (Param12, boolean),
        (Param13, i32),
        (Param14, i32),
        (Entity, link_to<config::hero::EntityConfig>),
        (Param16, i32),
        (Compose, object<ComposeItemConfig>),
        (ComposeTarget, link_to<config::item::BaseItemConfig>),
        (EquipConfigId, i32),
        (SoulExp, i32),
        (DropGroups, list<link_to<config::item::FallingGroupCombineConfig>>),
        (Enhance, link_to<config::skill::EnhanceConfig>),
        (UseLevelCap, i32),
        (Param24, i32),
        (Param25, i32),
        (Story, link_to<config::item::StoryDetailConfig>),
        (BuffItem, link_to<config::petfight::BuffItemConfig>),
        (Jump, link_to<config::item::ItemJumpConfig>),
        (MushroomGodComponent, link_to<config::pet::MushroomGodComponentConfig>))
};

// Head icons and head frames, id = number * 10000 + 111.
struct HeadIconConfig : zeph::xconf::IdConf {
    XCONF_TABLE(HeadIconConfig, "config.item.HeadIconConfig",
        (Name, text),
        (Classification, array<i32, 5>),  // [2] quality
        (Icon, string),
        (FrameLayout, string),
        (FrameSpine, string),
        (ItemIcon, string),
        (Tips, text),
        (Way, text),
        (StartTime, string),  // empty: no bound
        (EndTime, string),
        (Param12, string),
        (Param13, i32),
        (Param14, boolean))
};

// Bag order of a big type, id = big type * 10000 + 112; larger weight first.
struct ItemBigTypeSortConfig : zeph::xconf::IdConf {
    XCONF_TABLE(ItemBigTypeSortConfig, "config.item.ItemBigTypeSortConfig",
        (Param2, i32),
        (SortWeight, i32))
};

// Order of a small type within its big type, id = small type * 10000 + 113.
struct ItemSmallTypeSortConfig : zeph::xconf::IdConf {
    XCONF_TABLE(ItemSmallTypeSortConfig, "config.item.ItemSmallTypeSortConfig",
        (Param2, i32),
        (SortWeight, i32),
        (Name, text))
};

// A drop group: entries that each point at a bag row.
struct FallingGroupCombineConfig : zeph::xconf::IdConf {
    struct ItemFallingGroupConfig {
        XCONF_NESTED(ItemFallingGroupConfig,
            (Bag, link_to<config::item::ItemFallingBagConfig>),
            (Param2, f32),
            (Param3, i32))
    };
    XCONF_TABLE(FallingGroupCombineConfig, "config.item.FallingGroupCombineConfig",
        (Param2, string),
        (Entries, list<object<ItemFallingGroupConfig>>))
};

// One item entry of a drop bag; rows with equal BagName form one bag.
struct ItemFallingBagConfig : zeph::xconf::IdConf {
    struct FallingItemConfig {
        XCONF_NESTED(FallingItemConfig,
            (Values, array<i32, 5>))  // item id, weight, count, second count, -
    };
    XCONF_TABLE(ItemFallingBagConfig, "config.item.ItemFallingBagConfig",
        (BagName, string),
        (Drop, object<FallingItemConfig>))
};

// Contents shown for a treasure case in the store; PreviewItems is ids joined by "|".
struct TreasureCaseFallingPreviewConfig : zeph::xconf::IdConf {
    XCONF_TABLE(TreasureCaseFallingPreviewConfig, "config.item.TreasureCaseFallingPreviewConfig",
        (Item, link_to<config::item::BaseItemConfig>),
        (Param3, string),
        (PreviewItems, string))
};

// The ways to obtain one item.
struct ItemJumpConfig : zeph::xconf::IdConf {
    struct JumpTypeCell {
        XCONF_NESTED(JumpTypeCell,
            (Group, link_to<config::item::ItemJumpGroupConfig>),
            (Enabled, boolean))
    };
    struct JumpTypeCell2 {
        XCONF_NESTED(JumpTypeCell2,
            (Param1, i32),
            (Param2, i32),
            (Param3, i32))
    };
    XCONF_TABLE(ItemJumpConfig, "config.item.ItemJumpConfig",
        (Ways, list<object<JumpTypeCell>>),
        (Param3, object<JumpTypeCell2>))
};

// One way of obtaining items; the parameters are decimal strings whose meaning depends on
// JumpType.
struct ItemJumpGroupConfig : zeph::xconf::IdConf {
    XCONF_TABLE(ItemJumpGroupConfig, "config.item.ItemJumpGroupConfig",
        (Name, text),
        (Param3, string),
        (Icon, string),
        (JumpType, i32),
        (JumpParam1, string),
        (JumpParam2, string),
        (JumpParam3, string))
};

// The story of a story item.
struct StoryDetailConfig : zeph::xconf::IdConf {
    XCONF_TABLE(StoryDetailConfig, "config.item.StoryDetailConfig",
        (Picture, string),
        (Content, text),
        (Param4, text),
        (Param5, text))
};

// clang-format on

}  // namespace config::item
