#pragma once

// Enhance cards (ability pets, holy pets, skins, heroes, expressions...) with their levels,
// holy-pet site costs, fight power and relations, and the module of choice counts.

#include <array>

#include "config/Record.h"
#include "config/common/CommonRecords.h"  // OpenTime is held by value

namespace config::item {
struct BaseItemConfig;
}
namespace config::resource {
struct HeroResourceConfig;
}
namespace config::petspecial {
struct SpecialPetConfig;
}

namespace config::skill {

struct EnhanceLevelConfig;
struct EnhanceSiteLevelConfig;
struct EnhanceSiteConsumeIndexConfig;
struct EnhanceSiteConsumeConfig;
struct HolyEnhanceRelationConfig;
struct EnhanceFightPower;

// clang-format off

// One card; Id is the card id of the player's enhance info.
struct EnhanceConfig : zeph::xconf::IdConf {
    XCONF_TABLE(EnhanceConfig, "config.skill.EnhanceConfig",
        (Name, text),
        (Icon, string),
        (Note, string),
        (Description, text),
        (SourceText, text),
        (SourceType, i32),
        (CardClass, i32),
        (CardType, i32),
        (SortOrder, i32),
        (TrialAsCard, boolean),
        (SpareFlag, boolean),
        (ListState, i32),
        (GradeBars, list<i32>),
        (HolyRelation, link_to<HolyEnhanceRelationConfig>),
        (SiteCosts, link_to<EnhanceSiteConsumeIndexConfig>),
        (Substitute, link_to<EnhanceConfig>),
        (SpareFlag2, boolean),
        (Levels, list<link_to<EnhanceLevelConfig>>),
        (OfferTime, object<common::OpenTime>),
        (Param1, i32),
        (Param2, i32),
        (PieceItem, link_to<item::BaseItemConfig>),
        (Model, link_to<resource::HeroResourceConfig>),
        (Param3, i32),
        (FightPower, link_to<EnhanceFightPower>),
        (PetGrowth, array<i32, 4>),
        (SpecialPet, link_to<petspecial::SpecialPetConfig>))
};

// One level of a card. Costs: quality, item grade, then the coin, booty and skill-point
// prices of reaching the level.
struct EnhanceLevelConfig : zeph::xconf::IdConf {
    struct UpgardeMaterial {
        XCONF_NESTED(UpgardeMaterial,
            (Item, link_to<item::BaseItemConfig>),
            (Param, i32),
            (Count, i32))
    };
    struct CricalChangeConfig {
        XCONF_NESTED(CricalChangeConfig,
            (Value1, i32),
            (Value2, i32))
    };
    XCONF_TABLE(EnhanceLevelConfig, "config.skill.EnhanceLevelConfig",
        (Name, text),
        (Card, link_to<EnhanceConfig>),
        (Param1, i32),
        (SkillEntry, link_to<EnhanceSiteLevelConfig>),
        (Text1, string),
        (Text2, string),
        (Text3, string),
        (Text4, text),
        (Costs, array<i32, 5>),
        (Material, object<UpgardeMaterial>),
        (PourCount, i32),
        (RequiredLevel, i32),
        (Param3, i32),
        (CriticalChanges, list<object<CricalChangeConfig>>),
        (HeroConfigId, i32))
};

// What a card adds to a battle at one level: a skill id (…0020) or a skin id (…0080).
struct EnhanceSiteLevelConfig : zeph::xconf::IdConf {
    XCONF_TABLE(EnhanceSiteLevelConfig, "config.skill.EnhanceSiteLevelConfig",
        (BattleId, i32),
        (AttachStrength, list<i32>))
};

// Entry 0: site 1, entry 1: site 2.
struct EnhanceSiteConsumeIndexConfig : zeph::xconf::IdConf {
    struct SiteConsumeConfig {
        XCONF_NESTED(SiteConsumeConfig,
            (OpenCost, link_to<EnhanceSiteConsumeConfig>),
            (LevelUpCosts, list<link_to<EnhanceSiteConsumeConfig>>))
    };
    XCONF_TABLE(EnhanceSiteConsumeIndexConfig, "config.skill.EnhanceSiteConsumeIndexConfig",
        (Sites, list<object<SiteConsumeConfig>>))
};

// One cost; ItemId -170110 stands for the card's own pieces.
struct EnhanceSiteConsumeConfig : zeph::xconf::IdConf {
    struct ConsumeCell {
        XCONF_NESTED(ConsumeCell,
            (ItemId, i32),
            (Count, i32))
    };
    XCONF_TABLE(EnhanceSiteConsumeConfig, "config.skill.EnhanceSiteConsumeConfig",
        (Cells, list<object<ConsumeCell>>))
};

struct HolyEnhanceRelationConfig : zeph::xconf::IdConf {
    XCONF_TABLE(HolyEnhanceRelationConfig, "config.skill.HolyEnhanceRelationConfig",
        (Master, link_to<EnhanceConfig>),
        (Slave, link_to<EnhanceConfig>),
        (Label, string))
};

// The fields after the id are one array of five: two unread values, then the power with no
// site levels, the power with both sites at 10 and the curve exponent in ten-thousandths.
struct EnhanceFightPower : zeph::xconf::IdConf {
    XCONF_TABLE(EnhanceFightPower, "config.skill.EnhanceFightPower",
        (Values, array<i32, 5>))
    int MinPower() const { return Values[2]; }
    int MaxPower() const { return Values[3]; }
    int Exponent() const { return Values[4]; }
};

// Not read by the client.
struct EnhanceSkinEffect : zeph::xconf::IdConf {
    XCONF_TABLE(EnhanceSkinEffect, "config.skill.EnhanceSkinEffect",
        (Param1, i32),
        (Values, list<i32>),
        (Param2, i32))
};

// How many cards of each category can be chosen at once.
struct EnhanceModule {
    XCONF_MODULE(EnhanceModule, "config.skill.EnhanceModule",
        (character, i32),
        (skill, i32),
        (pet, i32),
        (footprint, i32),
        (expression, i32),
        (hero, i32),
        (skin, i32),
        (other, i32))
};

// clang-format on

}  // namespace config::skill
