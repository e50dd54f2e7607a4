/*
 * Loads the sample configuration with language 1 and checks rows by id, numbering and links. Fixed
 * ids are looked up directly, numbered tables are tested against their own row count, and chains
 * of links are followed one step at a time. Each step of a chain is asserted before the next one
 * dereferences it. Values stored as plain numbers or text are turned into ids and looked up by
 * hand, because the loader gives no pointer for them.
 */
#include <gtest/gtest.h>

#include <string>

#include "config/InitConfigData.h"
#include "config/Role/ProfileRecords.h"
#include "config/TableConfigs.h"
#include "config/common/CommonRecords.h"
#include "config/equip/EquipRecords.h"
#include "config/genius/GeniusRecords.h"
#include "config/item/ItemRecords.h"
#include "config/recharge/RechargeRecords.h"
#include "config/resource/ResourceRecords.h"
#include "config/shop/ShopRecords.h"
#include "config/vip/VipRecords.h"
#include "engine/base/Language.h"
#include "tests/config/ConfigTestUtil.h"

// The rows of res/ConfigData/ that later readers look up by fixed id, and the links of the
// sample set, checked after a real bootstrap of the sample resource root.

namespace {

using zeph::xconf::TableConfigs;

// Each test loads everything anew. The log is local to SetUp, so it collects the messages of the
// load and is gone before the test body starts.
class SampleRows : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance().setResourceRoot(std::string(TRESK_SOURCE_DIR) + "/res");
        engine::setCurrentLanguage(1);
        configtest::LogCapture log;
        ASSERT_TRUE(InitConfigData::init()) << log.all();
    }
    configtest::ScratchRoot scratch_;  // restores the root, the language and the registry
};

// Returns int and not size_t, so that loops with a signed counter can use the count as their bound
// without a mixed comparison.
template <class T>
int rowCount() {
    return static_cast<int>(TableConfigs::getTableConf_internal(T::runtime_typeid()).size());
}

TEST_F(SampleRows, SettingsAndTextsThatReadersTakeByNumber) {
    using config::common::SvrGameConfig;
    using config::common::TipsModule;
    // The setting number times 10000 plus 240 is the row id: setting 2 is at 20240 and setting
    // 1206 at 12060240. Since a missing row ends the test here, the fixed ids 5000240, 12060240
    // and 2870240 can be dereferenced below.
    for (int setting : {2, 3, 201, 287, 500, 1206}) {
        const auto* row = TableConfigs::get<SvrGameConfig>(setting * 10000 + 240);
        ASSERT_NE(row, nullptr) << setting;
        EXPECT_FALSE(row->Value.empty()) << setting;
    }
    EXPECT_GT(std::stoi(TableConfigs::get<SvrGameConfig>(5000240)->Value), 0);
    EXPECT_GT(std::stoi(TableConfigs::get<SvrGameConfig>(12060240)->Value), 1);
    // The first-purchase gift names an item whose first drop group has contents.
    const auto* gift = TableConfigs::get<config::item::BaseItemConfig>(
        std::stoi(TableConfigs::get<SvrGameConfig>(2870240)->Value));
    ASSERT_NE(gift, nullptr);
    // The group is reached by index, so the list must have an entry and that entry must be
    // resolved before its contents are examined.
    ASSERT_FALSE(gift->DropGroups.empty());
    ASSERT_NE(gift->DropGroups[0], nullptr);
    EXPECT_FALSE(gift->DropGroups[0]->Entries.empty());

    ASSERT_NE(TableConfigs::get<TipsModule>(4700180), nullptr);
    EXPECT_NE(TableConfigs::get<TipsModule>(4700180)->Text.find("#1"), std::string::npos);
}

// The row count serves as the highest number. With three rows at 10190, 20190 and 40190 the count
// is 3, the lookup of 30190 finds nothing, and the gap shows.
TEST_F(SampleRows, NumberedTablesHaveNoGaps) {
    using namespace config::common;
    using config::Role::CountryConfig;
    const int nicknames = rowCount<NickNameConfig>();
    EXPECT_GE(nicknames, 2);
    for (int n = 1; n <= nicknames; ++n)
        EXPECT_NE(TableConfigs::get<NickNameConfig>(n * 10000 + 190), nullptr) << n;
    const int chats = rowCount<QuickChatConfig>();
    for (int n = 1; n <= chats; ++n)
        EXPECT_NE(TableConfigs::get<QuickChatConfig>(n * 10000 + 182), nullptr) << n;
    const int countries = rowCount<CountryConfig>();
    // Countries count from 0, so the first id is 10103 and the second 20103. Each row must also
    // carry the same number in CountryIndex.
    for (int k = 0; k < countries; ++k) {
        const auto* c = TableConfigs::get<CountryConfig>(k * 10000 + 10103);
        ASSERT_NE(c, nullptr) << k;
        EXPECT_EQ(c->CountryIndex, k);
    }
}

TEST_F(SampleRows, LanguageOneIsOfferedAndTheLevelCurveRises) {
    const auto* english = TableConfigs::get<config::Role::LanguageConfig>(20104);
    ASSERT_NE(english, nullptr);
    EXPECT_TRUE(english->Enabled);
    EXPECT_EQ(english->LanguageIndex, 1);
    // Starting at -1 lets the first level have a total of 0. After that each total must be greater
    // than the one before, and equal totals fail. The test relies on the table being walked in
    // level order.
    int previous = -1;
    for (const auto& [id, rec] :
         TableConfigs::getTableConf_internal(config::Role::LevelConfig::runtime_typeid())) {
        const auto* level = static_cast<const config::Role::LevelConfig*>(rec);
        EXPECT_EQ(id % 10000, 100);
        EXPECT_GT(level->TotalExp, previous) << id;
        previous = level->TotalExp;
    }
}

TEST_F(SampleRows, ItemLinksResolve) {
    using namespace config::item;
    for (const auto& [id, rec] : TableConfigs::getTableConf_internal(BaseItemConfig::runtime_typeid())) {
        const auto* item = static_cast<const BaseItemConfig*>(rec);
        EXPECT_EQ(id % 10000, 110);
        // An item without a compose recipe is fine. One that has a recipe needs at least a first
        // cell whose item resolves; further cells are not examined.
        if (item->Compose) {
            ASSERT_FALSE(item->Compose->Cells.empty()) << id;
            ASSERT_NE(item->Compose->Cells[0], nullptr) << id;
            EXPECT_NE(item->Compose->Cells[0]->Item, nullptr) << id;
        }
        for (const auto* group : item->DropGroups) EXPECT_NE(group, nullptr) << id;
        // EquipConfigId is a plain number that is checked for items of this class alone, so other
        // items may hold a value without a matching row.
        if (item->Classification[0] == ItemBigType_10) {
            EXPECT_NE(TableConfigs::get<config::equip::EquipBaseConfig>(item->EquipConfigId), nullptr) << id;
        }
    }
    const auto* fragment = TableConfigs::get<BaseItemConfig>(2020110);
    const auto* card = TableConfigs::get<BaseItemConfig>(2010110);
    ASSERT_TRUE(fragment && card);
    // The pair is linked in both directions: the fragment names the card as its target, and the
    // first cell of the card's recipe names the fragment.
    EXPECT_EQ(fragment->ComposeTarget, card);
    EXPECT_EQ(card->Compose->Cells[0]->Item, fragment);
    for (const auto& [id, rec] :
         TableConfigs::getTableConf_internal(FallingGroupCombineConfig::runtime_typeid())) {
        // Each entry leads through Bag and Drop to Values, whose first number is an item id. That
        // number is no link, hence the lookup at the end of the chain.
        for (const auto& entry : static_cast<const FallingGroupCombineConfig*>(rec)->Entries) {
            ASSERT_NE(entry, nullptr) << id;
            ASSERT_NE(entry->Bag, nullptr) << id;
            ASSERT_NE(entry->Bag->Drop, nullptr) << id;
            EXPECT_NE(TableConfigs::get<BaseItemConfig>(entry->Bag->Drop->Values[0]), nullptr) << id;
        }
    }
    const auto* chest = TableConfigs::get<BaseItemConfig>(4010110);
    ASSERT_NE(chest, nullptr);
    EXPECT_NE(chest->Jump, nullptr);
    ASSERT_NE(TableConfigs::get<BaseItemConfig>(6010110), nullptr);
    EXPECT_NE(TableConfigs::get<BaseItemConfig>(6010110)->Story, nullptr);
}

TEST_F(SampleRows, EquipmentAndTalentChainsResolve) {
    using namespace config::equip;
    const auto* sword = TableConfigs::get<EquipBaseConfig>(10460);
    ASSERT_NE(sword, nullptr);
    ASSERT_NE(sword->LevelUp, nullptr);
    ASSERT_FALSE(sword->LevelUp->Steps.empty());
    // Follows one sword through its level-up steps down to the item behind each cost. Both the
    // cost entry and its inner Cost are tested before Item is read.
    for (const auto* step : sword->LevelUp->Steps) {
        ASSERT_NE(step, nullptr);
        for (const auto& cost : step->Costs) {
            ASSERT_TRUE(cost && cost->Cost);
            EXPECT_NE(cost->Cost->Item, nullptr);
        }
    }
    EXPECT_NE(TableConfigs::get<EquipAwakeSkillConfig>(sword->AwakeSkills), nullptr);
    const auto* awake = TableConfigs::get<EquipAwakeLevelUpConfig>(10465);
    ASSERT_NE(awake, nullptr);
    // Step[6] is the seventh value of the row and is used as an item id, as is ProtectItem; both
    // are numbers and need a lookup.
    EXPECT_NE(TableConfigs::get<config::item::BaseItemConfig>(awake->Step[6]), nullptr);
    EXPECT_NE(TableConfigs::get<config::item::BaseItemConfig>(awake->ProtectItem), nullptr);

    for (const auto& [id, rec] :
         TableConfigs::getTableConf_internal(config::genius::GeniusConfig::runtime_typeid())) {
        const auto* talent = static_cast<const config::genius::GeniusConfig*>(rec);
        ASSERT_GE(talent->Levels.size(), 2u) << id;
        // Starts at 1, so a null entry at index 0 is not reported. The size check above makes sure
        // that at least one level is examined.
        for (size_t n = 1; n < talent->Levels.size(); ++n) {
            ASSERT_NE(talent->Levels[n], nullptr) << id;
            EXPECT_NE(talent->Levels[n]->Property, nullptr) << id << " level " << n;
        }
    }
}

TEST_F(SampleRows, ShopRechargeAndVipLinksResolve) {
    for (const auto& [id, rec] :
         TableConfigs::getTableConf_internal(config::recharge::MonthCardConfig::runtime_typeid())) {
        EXPECT_NE(static_cast<const config::recharge::MonthCardConfig*>(rec)->Tip, nullptr) << id;
    }
    for (const auto& [id, rec] :
         TableConfigs::getTableConf_internal(config::shop::EggSysBoxRewardConfig::runtime_typeid())) {
        EXPECT_NE(static_cast<const config::shop::EggSysBoxRewardConfig*>(rec)->DropGroup, nullptr) << id;
    }
    for (const auto& [id, rec] :
         TableConfigs::getTableConf_internal(config::vip::VipConfig::runtime_typeid())) {
        const auto* vip = static_cast<const config::vip::VipConfig*>(rec);
        // The && stops at a null gift, so its Item is never read and the loop can go on to the
        // next gift.
        for (const auto& gift : vip->WeekGifts) EXPECT_TRUE(gift && gift->Item) << id;
        for (const auto& gift : vip->LimitGifts) EXPECT_TRUE(gift && gift->Item) << id;
    }
}

TEST_F(SampleRows, FixedAppearanceAndSoundRows) {
    for (int id : {6320080, 14660080, 14700080}) {
        const auto* r = TableConfigs::get<config::resource::HeroResourceConfig>(id);
        ASSERT_NE(r, nullptr) << id;
        EXPECT_FALSE(r->BodyPath.empty()) << id;
    }
    for (int id : {380081, 5380081}) {
        const auto* s = TableConfigs::get<config::resource::SoundResourceConfig>(id);
        ASSERT_NE(s, nullptr) << id;
        EXPECT_FALSE(s->ResourcePath.empty()) << id;
    }
}

}  // namespace
