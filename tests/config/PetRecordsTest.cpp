/*
 * Parses one hand-written text line per pet table through readRecord and compares the resulting
 * record field by field. Tokens are separated by spaces: a string is preceded by its length, a
 * list by its count, and an optional object by @ when present or a lone x when absent. Where a
 * table links to another one, the test registers the target row with addRow before reading, and
 * the link must come back as the address of that row. Two tests also pin down that a link without
 * a registered target becomes null.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/item/ItemRecords.h"
#include "config/pet/PetRecords.h"
#include "tests/config/ConfigTestUtil.h"
#include "tests/config/LinkRows.h"

// One hand-written line per table, each field with its own value (field k holds 1000 + k,
// further elements 2000 + k, ...), so that a field read out of order or missing shows.

namespace {

using namespace config::pet;
using config::item::BaseItemConfig;
using configtest::addRow;
using configtest::readRecord;

// TEST_F needs a fixture class as its first argument, and that name is also the suite name in test
// reports. Deriving from RecordTest ties the rows that a test registers to the fixture's lifetime,
// so an id added by one test does not resolve links in another.
class PetRecords : public configtest::RecordTest {};

TEST_F(PetRecords, PetLevelupConfig) {
    // The last digit of a value is its position, so a failure tells how far the read slipped: if
    // LevelGroup were skipped, Level would hold 1002 instead of 1003.
    auto r = readRecord<PetLevelupConfig>("1001 1002 1003 1004 1005 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->LevelGroup, 1002);
    EXPECT_EQ(r->Level, 1003);
    EXPECT_EQ(r->Exp, 1004);
    EXPECT_EQ(r->FightPower, 1005);
}

TEST_F(PetRecords, PetStepupConfig) {
    // Item 1006 gets a row while 3006, used further on in the line, deliberately gets none, so one
    // record covers both a resolved and an unresolved link.
    const auto* item = addRow<BaseItemConfig>(1006);
    // The 3 after 1005 is the length of the cost list: @ 1006 2006 is the first entry, x the
    // second and @ 3006 4006 the third. 1007 is then FightPower, and the last 3 is the length of
    // the string 110, which must stay text.
    auto r =
        readRecord<PetStepupConfig>("1001 1002 1003 1004 1005 3 @ 1006 2006 x @ 3006 4006 1007 3 110 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->StepGroup, 1002);
    EXPECT_EQ(r->Step, 1003);
    EXPECT_EQ(r->MinLevel, 1004);
    EXPECT_EQ(r->MaxLevel, 1005);
    // ASSERT ends the test here if the size is wrong, so the indexing below never runs past the
    // list. The u suffix keeps both sides of the comparison unsigned.
    ASSERT_EQ(r->Costs.size(), 3u);
    ASSERT_NE(r->Costs[0], nullptr);
    EXPECT_EQ(r->Costs[0]->Item, item);
    EXPECT_EQ(r->Costs[0]->Count, 2006);
    // An absent entry keeps its place as null instead of being dropped, so code that walks Costs
    // has to check each element.
    EXPECT_EQ(r->Costs[1], nullptr);
    // An unresolved item does not remove the cost: the entry exists, its Item is null and its
    // Count is still read.
    ASSERT_NE(r->Costs[2], nullptr);
    EXPECT_EQ(r->Costs[2]->Item, nullptr);  // no item row 3006
    EXPECT_EQ(r->Costs[2]->Count, 4006);
    EXPECT_EQ(r->FightPower, 1007);
    EXPECT_EQ(r->Stars, "110");
}

TEST_F(PetRecords, PetExpItemConfig) {
    const auto* item = addRow<BaseItemConfig>(1002);
    auto r = readRecord<PetExpItemConfig>("1001 1002 1003 \n");
    EXPECT_EQ(r->Id, 1001);
    // Compares addresses, so a separate row that merely carries the id 1002 would not pass.
    EXPECT_EQ(r->Item, item);
    EXPECT_EQ(r->Param3, 1003);
}

TEST_F(PetRecords, PetWeaponLevelConfig) {
    // Each 5 belongs to the string after it and is not a field of its own. Reading Param4 as a
    // number would take that 5 and leave p1004 as the next token.
    auto r = readRecord<PetWeaponLevelConfig>(
        "1001 1002 1003 5 p1004 5 d1005 1006 1007 1008 5 p1009 1010 1011 5 s1012 5 t1013 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Level, 1002);
    EXPECT_EQ(r->Exp, 1003);
    EXPECT_EQ(r->Param4, "p1004");
    EXPECT_EQ(r->Description, "d1005");
    EXPECT_EQ(r->Param6, 1006);
    EXPECT_EQ(r->BonusGroup, 1007);
    EXPECT_EQ(r->SpecClassType, 1008);
    EXPECT_EQ(r->Param9, "p1009");
    EXPECT_EQ(r->SpecTarget, 1010);
    EXPECT_EQ(r->SpecValue, 1011);
    EXPECT_EQ(r->SceneArmature, "s1012");
    EXPECT_EQ(r->TileMap, "t1013");
}

TEST_F(PetRecords, PetStoryConfigWithoutItsPetRow) {
    // The three strings of a chapter share the number 1003 because together they form field 3 of
    // the row, so the letters g, t and c tell them apart.
    auto r = readRecord<PetStoryConfig>("1001 1002 2 @ 5 g1003 5 t1003 5 c1003 x \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Pet, nullptr);  // no enhance row 1002
    ASSERT_EQ(r->Chapters.size(), 2u);
    ASSERT_NE(r->Chapters[0], nullptr);
    EXPECT_EQ(r->Chapters[0]->Tag, "g1003");
    EXPECT_EQ(r->Chapters[0]->Title, "t1003");
    EXPECT_EQ(r->Chapters[0]->Content, "c1003");
    EXPECT_EQ(r->Chapters[1], nullptr);
}

TEST_F(PetRecords, MushroomGodComponentConfig) {
    auto r =
        readRecord<MushroomGodComponentConfig>("1001 5 p1002 5 p1003 1004 2 @ 1005 2005 @ 3005 4005 1006 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Param2, "p1002");
    EXPECT_EQ(r->Param3, "p1003");
    EXPECT_EQ(r->Param4, 1004);
    ASSERT_EQ(r->NumWeights.size(), 2u);
    // Both entries are checked at once, before the four dereferences below.
    ASSERT_TRUE(r->NumWeights[0] && r->NumWeights[1]);
    EXPECT_EQ(r->NumWeights[0]->Num, 1005);
    EXPECT_EQ(r->NumWeights[0]->Weight, 2005);
    // Numbers inside the list keep counting in thousands across entries: the first pair is 1005
    // and 2005, the second 3005 and 4005.
    EXPECT_EQ(r->NumWeights[1]->Num, 3005);
    EXPECT_EQ(r->NumWeights[1]->Weight, 4005);
    EXPECT_EQ(r->Param6, 1006);
}

TEST_F(PetRecords, MushroomGodSkillConfig) {
    auto r = readRecord<MushroomGodSkillConfig>("1001 5 n1002 1003 5 d1004 2 1005 2005 1006 1007 1008 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Name, "n1002");
    EXPECT_EQ(r->SkillType, 1003);
    EXPECT_EQ(r->Description, "d1004");
    // Plain integers in a list follow the count directly, without the @ that objects need. The
    // outer parentheses keep the macro from splitting the braced list at its comma.
    EXPECT_EQ(r->Values, (std::vector<int>{1005, 2005}));
    EXPECT_EQ(r->Score, 1006);
    EXPECT_EQ(r->Param7, 1007);
    EXPECT_EQ(r->SortOrder, 1008);
}

TEST_F(PetRecords, MushroomGodSkillGroupConfig) {
    // The third field is the one link in this table. Its neighbours 1002 and 1004 stay plain
    // integers and need no rows.
    const auto* skill = addRow<MushroomGodSkillConfig>(1003);
    auto r = readRecord<MushroomGodSkillGroupConfig>("1001 1002 1003 1004 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Param2, 1002);
    EXPECT_EQ(r->Skill, skill);
    EXPECT_EQ(r->Param4, 1004);
}

TEST_F(PetRecords, MushroomGodMixValueConfig) {
    auto r = readRecord<MushroomGodMixValueConfig>("1001 1002 1003 1004 1005 1006 1007 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Param2, 1002);
    EXPECT_EQ(r->Param3, 1003);
    EXPECT_EQ(r->Param4, 1004);
    EXPECT_EQ(r->Param5, 1005);
    EXPECT_EQ(r->Param6, 1006);
    EXPECT_EQ(r->Param7, 1007);
}

TEST_F(PetRecords, MushroomGodMixConvertValueConfig) {
    auto r = readRecord<MushroomGodMixConvertValueConfig>("1001 1002 1003 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Param2, 1002);
    EXPECT_EQ(r->Param3, 1003);
}

TEST_F(PetRecords, MushRoomGodSkillToGrade) {
    auto r =
        readRecord<MushRoomGodSkillToGrade>("1001 1002 1003 1004 1005 5 i1006 5 n1007 1008 1009 1010 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Position, 1002);
    EXPECT_EQ(r->Grade, 1003);
    EXPECT_EQ(r->MinSkillCount, 1004);
    EXPECT_EQ(r->MaxSkillCount, 1005);
    EXPECT_EQ(r->Icon, "i1006");
    EXPECT_EQ(r->Name, "n1007");
    EXPECT_EQ(r->Param8, 1008);
    EXPECT_EQ(r->FightPower, 1009);
    EXPECT_EQ(r->BaseScore, 1010);
}

}  // namespace
