/*
 * Checks the item tables, from the long base item row with its recipe and drop groups to sorting,
 * bag and jump rows. Most tests register the linked rows, let readRecord parse a line and compare
 * the fields; the item info test instead loads two objects by hand from one shared line. The lines
 * also cover special forms of a value: fixed arrays without a count, a float written as an
 * integer, and an escaped line break.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "config/item/ItemRecords.h"
#include "tests/config/ConfigTestUtil.h"
#include "tests/config/LinkRows.h"

// One hand-written line per table, each field with its own value (field k holds 1000 + k),
// so that a field read out of order or missing shows. Links point at registered rows.

namespace {

using namespace config::item;
using configtest::addRow;
using configtest::readRecord;
using ItemRecords = configtest::RecordTest;

TEST_F(ItemRecords, BaseItemConfigWithRecipeAndDropGroups) {
    const auto* target = addRow<BaseItemConfig>(1018);
    const auto* cell = addRow<BaseItemConfig>(1117);
    const auto* group = addRow<FallingGroupCombineConfig>(1021);
    const auto* story = addRow<StoryDetailConfig>(1026);
    const auto* jump = addRow<ItemJumpConfig>(1028);
    // Classification and Prices are fixed arrays of five, so no count precedes them. Compose opens
    // with @, then 2 counts its cells, one present and one absent, and 1317 and 1417 close it. The
    // later 2 counts the drop groups 1021 and 9021. The ids 1015, 1022, 1027 and 1029 are left
    // without rows and must give null links.
    auto r = readRecord<BaseItemConfig>(
        "1001 5 n1002 1003 2003 3003 4003 5003 5 i1004 5 s1005 5 s1006 5 d1007 "
        "1008 2008 3008 4008 5008 o x o x 1013 1014 1015 1016 "
        "@ 2 @ 1117 1217 x 1317 1417 1018 1019 1020 2 1021 9021 1022 1023 1024 1025 1026 1027 1028 "
        "1029 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Name, "n1002");
    EXPECT_EQ(r->Classification, (std::array<int, 5>{1003, 2003, 3003, 4003, 5003}));
    EXPECT_EQ(r->Icon, "i1004");
    EXPECT_EQ(r->SmallIcon, "s1005");
    EXPECT_EQ(r->ShowImage, "s1006");
    EXPECT_EQ(r->Description, "d1007");
    EXPECT_EQ(r->Prices, (std::array<int, 5>{1008, 2008, 3008, 4008, 5008}));
    EXPECT_TRUE(r->Param9);
    EXPECT_FALSE(r->Param10);
    EXPECT_TRUE(r->ShowInBag);
    EXPECT_FALSE(r->Param12);
    EXPECT_EQ(r->Param13, 1013);
    EXPECT_EQ(r->Param14, 1014);
    EXPECT_EQ(r->Entity, nullptr);  // no entity table in this test
    EXPECT_EQ(r->Param16, 1016);
    ASSERT_NE(r->Compose, nullptr);
    ASSERT_EQ(r->Compose->Cells.size(), 2u);
    ASSERT_NE(r->Compose->Cells[0], nullptr);
    EXPECT_EQ(r->Compose->Cells[0]->Item, cell);
    EXPECT_EQ(r->Compose->Cells[0]->Count, 1217);
    EXPECT_EQ(r->Compose->Cells[1], nullptr);  // an absent cell keeps its place
    EXPECT_EQ(r->Compose->Param2, 1317);
    EXPECT_EQ(r->Compose->Param3, 1417);
    EXPECT_EQ(r->ComposeTarget, target);
    EXPECT_EQ(r->EquipConfigId, 1019);
    EXPECT_EQ(r->SoulExp, 1020);
    ASSERT_EQ(r->DropGroups.size(), 2u);
    EXPECT_EQ(r->DropGroups[0], group);
    EXPECT_EQ(r->DropGroups[1], nullptr);  // no group 9021
    EXPECT_EQ(r->Enhance, nullptr);
    EXPECT_EQ(r->UseLevelCap, 1023);
    EXPECT_EQ(r->Param24, 1024);
    EXPECT_EQ(r->Param25, 1025);
    EXPECT_EQ(r->Story, story);
    EXPECT_EQ(r->BuffItem, nullptr);
    EXPECT_EQ(r->Jump, jump);
    EXPECT_EQ(r->MushroomGodComponent, nullptr);

    // The shortest form of the row: dashes for empty texts, x for flags and for the recipe, and
    // zeros elsewhere. The fourth 0 after the recipe's x is the count of drop groups, while the
    // first is a link id that finds no row.
    auto plain = readRecord<BaseItemConfig>(
        "2001 - 0 0 0 0 0 - - - - 0 0 0 0 0 x x x x 0 0 0 0 x 0 0 0 0 0 0 0 0 0 0 0 0 \n");
    EXPECT_EQ(plain->Compose, nullptr);
    EXPECT_TRUE(plain->DropGroups.empty());
    EXPECT_EQ(plain->ComposeTarget, nullptr);
}

TEST_F(ItemRecords, ItemInfoAndItsExtension) {
    const auto* item = addRow<BaseItemConfig>(10110);
    std::string text = "10110 1002 99 1003 o \n";
    zeph::xconf::DataLine l = configtest::lineOver(text);
    ItemInfo info;
    // load reads from the line's cursor and moves it on. It takes 10110 and 1002 here and leaves
    // the cursor at 99 for the second object, so the two calls cannot change places.
    info.load(l);
    EXPECT_EQ(info.Item, item);
    EXPECT_EQ(info.Count, 1002);
    ItemInfoExt ext;
    ext.load(l);                   // inherited fields first
    EXPECT_EQ(ext.Item, nullptr);  // no row 99
    EXPECT_EQ(ext.Count, 1003);
    EXPECT_TRUE(ext.ExtFlag);
    // The two loads used up the five values, so nothing is left over; one field read too few would
    // leave the cursor short of the end.
    EXPECT_EQ(l.cursor, l.lineEnd);
}

TEST_F(ItemRecords, HeadIconConfig) {
    // StartTime has a space inside, and its length of 19 is what keeps it one value. The dash
    // after it is an empty EndTime.
    auto r = readRecord<HeadIconConfig>(
        "1001 5 n1002 1003 2003 3003 4003 5003 5 i1004 5 f1005 5 s1006 5 c1007 5 t1008 5 w1009 "
        "19 2026-01-01 00:00:00 - 5 p1012 1013 o \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Name, "n1002");
    EXPECT_EQ(r->Classification, (std::array<int, 5>{1003, 2003, 3003, 4003, 5003}));
    EXPECT_EQ(r->Icon, "i1004");
    EXPECT_EQ(r->FrameLayout, "f1005");
    EXPECT_EQ(r->FrameSpine, "s1006");
    EXPECT_EQ(r->ItemIcon, "c1007");
    EXPECT_EQ(r->Tips, "t1008");
    EXPECT_EQ(r->Way, "w1009");
    EXPECT_EQ(r->StartTime, "2026-01-01 00:00:00");
    EXPECT_EQ(r->EndTime, "");
    EXPECT_EQ(r->Param12, "p1012");
    EXPECT_EQ(r->Param13, 1013);
    EXPECT_TRUE(r->Param14);
}

TEST_F(ItemRecords, SortTables) {
    auto big = readRecord<ItemBigTypeSortConfig>("1001 1002 1003 \n");
    EXPECT_EQ(big->Id, 1001);
    EXPECT_EQ(big->Param2, 1002);
    EXPECT_EQ(big->SortWeight, 1003);
    auto small = readRecord<ItemSmallTypeSortConfig>("2001 2002 2003 5 n2004 \n");
    EXPECT_EQ(small->Id, 2001);
    EXPECT_EQ(small->Param2, 2002);
    EXPECT_EQ(small->SortWeight, 2003);
    EXPECT_EQ(small->Name, "n2004");
}

TEST_F(ItemRecords, DropGroupsAndBags) {
    const auto* bag = addRow<ItemFallingBagConfig>(1103);
    // A float is written as the decimal value of its 32 bits: 1056964608 is 0x3F000000, which is
    // 0.5. The second entry names bag 9103, which has no row, so the entry is there and only its
    // Bag is null.
    auto g = readRecord<FallingGroupCombineConfig>("1001 5 p1002 2 @ 1103 1056964608 1203 @ 9103 0 1303 \n");
    EXPECT_EQ(g->Id, 1001);
    EXPECT_EQ(g->Param2, "p1002");
    ASSERT_EQ(g->Entries.size(), 2u);
    ASSERT_TRUE(g->Entries[0] && g->Entries[1]);
    EXPECT_EQ(g->Entries[0]->Bag, bag);
    EXPECT_EQ(g->Entries[0]->Param2, 0.5f);
    EXPECT_EQ(g->Entries[0]->Param3, 1203);
    EXPECT_EQ(g->Entries[1]->Bag, nullptr);
    EXPECT_EQ(g->Entries[1]->Param3, 1303);
    auto empty = readRecord<FallingGroupCombineConfig>("2001 - 0 \n");
    EXPECT_TRUE(empty->Entries.empty());

    // Drop is an optional object around a fixed array, so @ is followed by exactly five numbers
    // and no count.
    auto b = readRecord<ItemFallingBagConfig>("1001 5 b1002 @ 1003 2003 3003 4003 5003 \n");
    EXPECT_EQ(b->Id, 1001);
    EXPECT_EQ(b->BagName, "b1002");
    ASSERT_NE(b->Drop, nullptr);
    EXPECT_EQ(b->Drop->Values, (std::array<int, 5>{1003, 2003, 3003, 4003, 5003}));
    auto noDrop = readRecord<ItemFallingBagConfig>("2001 5 b2002 x \n");
    EXPECT_EQ(noDrop->Drop, nullptr);
}

TEST_F(ItemRecords, TreasureCaseFallingPreviewConfig) {
    const auto* item = addRow<BaseItemConfig>(1002);
    // The item list is one text of length 11, with the bar counted, and is not split into ids.
    auto r = readRecord<TreasureCaseFallingPreviewConfig>("1001 1002 5 p1003 11 10110|20110 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Item, item);
    EXPECT_EQ(r->Param3, "p1003");
    EXPECT_EQ(r->PreviewItems, "10110|20110");
}

TEST_F(ItemRecords, JumpTables) {
    const auto* group = addRow<ItemJumpGroupConfig>(1102);
    // In each way the id is followed by a flag, so the x after 1202 means Enabled is false and not
    // that the way is absent. Its Group is null because 1202 has no row. The @ after it opens
    // Param3.
    auto r = readRecord<ItemJumpConfig>("1001 2 @ 1102 o @ 1202 x @ 1103 2103 3103 \n");
    EXPECT_EQ(r->Id, 1001);
    ASSERT_EQ(r->Ways.size(), 2u);
    ASSERT_TRUE(r->Ways[0] && r->Ways[1]);
    EXPECT_EQ(r->Ways[0]->Group, group);
    EXPECT_TRUE(r->Ways[0]->Enabled);
    EXPECT_EQ(r->Ways[1]->Group, nullptr);
    EXPECT_FALSE(r->Ways[1]->Enabled);
    ASSERT_NE(r->Param3, nullptr);
    EXPECT_EQ(r->Param3->Param1, 1103);
    EXPECT_EQ(r->Param3->Param2, 2103);
    EXPECT_EQ(r->Param3->Param3, 3103);
    auto none = readRecord<ItemJumpConfig>("2001 0 x \n");
    EXPECT_TRUE(none->Ways.empty());
    EXPECT_EQ(none->Param3, nullptr);

    // The three jump parameters are texts: each has its length 4 in front and is compared as a
    // string, unlike the number 1005 before them.
    auto g = readRecord<ItemJumpGroupConfig>("1001 5 n1002 5 p1003 5 i1004 1005 4 1006 4 1007 4 1008 \n");
    EXPECT_EQ(g->Id, 1001);
    EXPECT_EQ(g->Name, "n1002");
    EXPECT_EQ(g->Param3, "p1003");
    EXPECT_EQ(g->Icon, "i1004");
    EXPECT_EQ(g->JumpType, 1005);
    EXPECT_EQ(g->JumpParam1, "1006");
    EXPECT_EQ(g->JumpParam2, "1007");
    EXPECT_EQ(g->JumpParam3, "1008");
}

TEST_F(ItemRecords, StoryDetailConfig) {
    // The line holds a backslash and an n, not a real line break, which would end the row. The
    // length 10 counts them as two characters: 5 for c1003, 2 for the escape and 3 for end. The
    // stored text has a real line break and is 9 characters long.
    auto r = readRecord<StoryDetailConfig>("1001 5 p1002 10 c1003\\nend 5 p1004 5 p1005 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Picture, "p1002");
    EXPECT_EQ(r->Content, "c1003\nend");
    EXPECT_EQ(r->Param4, "p1004");
    EXPECT_EQ(r->Param5, "p1005");
}

}  // namespace
