/*
 * Reads single lines into the equipment records and checks plain fields, fixed arrays, counted
 * lists, optional objects and links to other rows. The rows a link should find are added with
 * addRow before the record is read, and the link is then compared with the pointer addRow
 * returned. An id without a row gives a null link and does not disturb the fields after it.
 * Reading goes through readRecord, which also fails the test when a record does not stop exactly
 * on its line end.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "config/equip/EquipRecords.h"
#include "tests/config/ConfigTestUtil.h"
#include "tests/config/LinkRows.h"

// One hand-written line per table, each field with its own value (field k holds 1000 + k),
// so that a field read out of order or missing shows. Links point at registered rows.

namespace {

using namespace config::equip;
using config::item::BaseItemConfig;
using configtest::addRow;
using configtest::readRecord;
using EquipRecords = configtest::RecordTest;

TEST_F(EquipRecords, EquipBaseConfig) {
    // Field 16 links to a row of the record's own table, so a second EquipBaseConfig has to exist
    // before the line is read.
    const auto* other = addRow<EquipBaseConfig>(1016);
    const auto* levelUp = addRow<EquipLevelUpConfig>(1017);
    // Numbers inside a list also encode their place: 3114 is part 3 of entry 1 in field 14. The x
    // after n5114 is the list's second, absent entry, and 1015 already belongs to the next field.
    auto r = readRecord<EquipBaseConfig>(
        "1001 5 n1002 5 i1003 1004 2004 3004 4004 5004 5 i1005 5 p1006 5 p1007 1008 1009 1010 o 1012 "
        "1013 2 @ 1114 2114 3114 4114 5 n5114 x 1015 1016 1017 5 p1018 5 p1019 1020 1021 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Name, "n1002");
    EXPECT_EQ(r->Info, "i1003");
    EXPECT_EQ(r->Classification, (std::array<int, 5>{1004, 2004, 3004, 4004, 5004}));
    EXPECT_EQ(r->Icon, "i1005");
    EXPECT_EQ(r->Param6, "p1006");
    EXPECT_EQ(r->Param7, "p1007");
    EXPECT_EQ(r->Param8, 1008);
    EXPECT_EQ(r->Param9, 1009);
    EXPECT_EQ(r->Param10, 1010);
    EXPECT_TRUE(r->Param11);
    EXPECT_EQ(r->Param12, 1012);
    EXPECT_EQ(r->Param13, 1013);
    ASSERT_EQ(r->BaseProperties.size(), 2u);
    ASSERT_NE(r->BaseProperties[0], nullptr);
    EXPECT_EQ(r->BaseProperties[0]->PropertyType, 1114);
    EXPECT_EQ(r->BaseProperties[0]->MinValue, 2114);
    EXPECT_EQ(r->BaseProperties[0]->MaxValue, 3114);
    EXPECT_EQ(r->BaseProperties[0]->ExtraValue, 4114);
    EXPECT_EQ(r->BaseProperties[0]->Name, "n5114");
    EXPECT_EQ(r->BaseProperties[1], nullptr);
    EXPECT_EQ(r->GrowthCurve, 1015);
    EXPECT_EQ(r->Param16, other);
    EXPECT_EQ(r->LevelUp, levelUp);
    EXPECT_EQ(r->Param18, "p1018");
    EXPECT_EQ(r->Param19, "p1019");
    EXPECT_EQ(r->BringSkill, nullptr);  // no skill table in this test
    EXPECT_EQ(r->AwakeSkills, 1021);
}

TEST_F(EquipRecords, EquipGenAffixConfig) {
    // The count 2 covers the entries, not the numbers: the first is @ with five values, the second
    // a bare x.
    auto r = readRecord<EquipGenAffixConfig>("1001 5 p1002 1003 2 @ 1104 2104 3104 4104 5104 x \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Param2, "p1002");
    EXPECT_EQ(r->Param3, 1003);
    ASSERT_EQ(r->Affixes.size(), 2u);
    ASSERT_NE(r->Affixes[0], nullptr);
    EXPECT_EQ(r->Affixes[0]->Values, (std::array<int, 5>{1104, 2104, 3104, 4104, 5104}));
    EXPECT_EQ(r->Affixes[1], nullptr);
}

TEST_F(EquipRecords, LevelUpChainAndCosts) {
    const auto* step = addRow<EquipLevelUpCostConfig>(1102);
    // Only 1102 has a row. The unknown 9102 keeps its place as a null step, so positions in the
    // chain do not shift.
    auto chain = readRecord<EquipLevelUpConfig>("1001 2 1102 9102 \n");
    EXPECT_EQ(chain->Id, 1001);
    EXPECT_EQ(chain->Steps, (std::vector<const EquipLevelUpCostConfig*>{step, nullptr}));
    auto none = readRecord<EquipLevelUpConfig>("2001 0 \n");
    EXPECT_TRUE(none->Steps.empty());

    // The id 1102 is now used by a cost row and an item row. Links are looked up by record type as
    // well as id, so the item link below must find this one.
    const auto* coin = addRow<BaseItemConfig>(1102);
    // Two markers can stand in a row: the first @ opens the list entry, the second the cost object
    // inside it. In the second entry the inner marker is x, so Cost is null, yet its text p4102 is
    // still read.
    auto cost = readRecord<EquipLevelUpCostConfig>("1001 2 @ @ 1102 2102 5 p3102 @ x 5 p4102 \n");
    EXPECT_EQ(cost->Id, 1001);
    ASSERT_EQ(cost->Costs.size(), 2u);
    ASSERT_TRUE(cost->Costs[0] && cost->Costs[1]);
    ASSERT_NE(cost->Costs[0]->Cost, nullptr);
    EXPECT_EQ(cost->Costs[0]->Cost->Item, coin);
    EXPECT_EQ(cost->Costs[0]->Cost->Count, 2102);
    EXPECT_EQ(cost->Costs[0]->Param2, "p3102");
    EXPECT_EQ(cost->Costs[1]->Cost, nullptr);
    EXPECT_EQ(cost->Costs[1]->Param2, "p4102");
}

TEST_F(EquipRecords, EquipPropertyConfig) {
    // The flag sits between two numbers, so a reader that took it as an integer would get 0 for it
    // and IsPercent would have no value of its own.
    auto r = readRecord<EquipPropertyConfig>("1001 1002 5 n1003 1004 o 1006 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->PropertyType, 1002);
    EXPECT_EQ(r->Name, "n1003");
    EXPECT_EQ(r->Param4, 1004);
    EXPECT_TRUE(r->IsPercent);
    EXPECT_EQ(r->Divisor, 1006);
}

TEST_F(EquipRecords, EquipAwakeLevelUpConfig) {
    const auto* stardust = addRow<BaseItemConfig>(1105);
    // The seven steps have no count in front, while the cost list does. Reading 1006 correctly at
    // the end shows that the absent second cost used up its marker and nothing more.
    auto r = readRecord<EquipAwakeLevelUpConfig>(
        "1001 1002 2002 3002 4002 5002 6002 7002 o 1004 2 @ 1105 2105 x 1006 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Step, (std::array<int, 7>{1002, 2002, 3002, 4002, 5002, 6002, 7002}));
    EXPECT_TRUE(r->ProtectEnabled);
    EXPECT_EQ(r->ProtectItem, 1004);
    ASSERT_EQ(r->Costs.size(), 2u);
    ASSERT_NE(r->Costs[0], nullptr);
    EXPECT_EQ(r->Costs[0]->Item, stardust);
    EXPECT_EQ(r->Costs[0]->Count, 2105);
    EXPECT_EQ(r->Costs[1], nullptr);
    EXPECT_EQ(r->AffixBonus, 1006);
}

TEST_F(EquipRecords, EquipAwakeSkillConfig) {
    // The skills are kept as plain numbers and not resolved to rows, so nothing has to be added
    // first.
    auto r = readRecord<EquipAwakeSkillConfig>("1001 2 1102 2102 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Skills, (std::vector<int>{1102, 2102}));
    EXPECT_TRUE(readRecord<EquipAwakeSkillConfig>("2001 0 \n")->Skills.empty());
}

TEST_F(EquipRecords, EquipProduceConfig) {
    const auto* product = addRow<BaseItemConfig>(1004);
    const auto* material = addRow<BaseItemConfig>(1105);
    // The second material names item 9105, which has no row: its link is null but its count 2205
    // and level 3205 are still read. The hundreds digit gives the entry, so 2205 is part 2 of
    // entry 2 in field 5.
    auto r =
        readRecord<EquipProduceConfig>("1001 1002 1003 1004 2 @ 1105 2105 3105 @ 9105 2205 3205 1006 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Category, 1002);
    EXPECT_EQ(r->Param3, 1003);
    EXPECT_EQ(r->Product, product);
    ASSERT_EQ(r->Materials.size(), 2u);
    ASSERT_TRUE(r->Materials[0] && r->Materials[1]);
    EXPECT_EQ(r->Materials[0]->Item, material);
    EXPECT_EQ(r->Materials[0]->Count, 2105);
    EXPECT_EQ(r->Materials[0]->AwakeLevel, 3105);
    EXPECT_EQ(r->Materials[1]->Item, nullptr);
    EXPECT_EQ(r->Materials[1]->Count, 2205);
    EXPECT_EQ(r->Materials[1]->AwakeLevel, 3205);
    EXPECT_EQ(r->Param6, 1006);
}

}  // namespace
