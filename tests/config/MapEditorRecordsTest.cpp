/*
 * Feeds one text line per map editor table through readRecord and compares the fields of the
 * record that comes back. The lines show the text form the tables share: a string carries its
 * length in front or is a lone dash when empty, a list starts with its count, and an object is
 * announced by @ or given as x when absent. Where a link should resolve, the test registers a bare
 * row with addRow before it reads the line; an id without such a row is expected to give null.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/mapeditor/MapEditorRecords.h"
#include "tests/config/ConfigTestUtil.h"
#include "tests/config/LinkRows.h"

// One hand-written line per table, each field with its own value (field k holds 1000 + k,
// further elements 2000 + k, ...; floats are written as their bit patterns: 1065353216 is 1.0,
// 1073741824 2.0, 1077936128 3.0, 1082130432 4.0, 1084227584 5.0), so that a field read out of
// order or missing shows.

namespace {

using namespace config::mapeditor;
using configtest::addRow;
using configtest::readRecord;

// Adds nothing of its own. The inherited TearDown empties the static registry, so a row added by
// one test cannot resolve a link that a later test expects to be null.
class MapEditorRecords : public configtest::RecordTest {};

// The 2 before 1005 is the count of the closing list and not a field: Param5 takes the two numbers
// behind it.
TEST_F(MapEditorRecords, ParamGroupConfig) {
    auto r = readRecord<ParamGroupConfig>("1001 5 p1002 1003 5 p1004 2 1005 2005 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Param2, "p1002");
    EXPECT_EQ(r->Param3, 1003);
    EXPECT_EQ(r->Param4, "p1004");
    EXPECT_EQ(r->Param5, (std::vector<int>{1005, 2005}));
}

TEST_F(MapEditorRecords, ValueTypeParamConfig) {
    auto r = readRecord<ValueTypeParamConfig>(
        "1001 5 n1002 5 k1003 5 d1004 1065353216 1073741824 1077936128 o x o 1011 1082130432 "
        "5 p1013 1084227584 \n");
    // The floats below are compared exactly. That holds because the line carries their bit
    // patterns, so no decimal conversion can round them. The flags alternate as o x o, so a read
    // that slips by one flag shows in IsDecimal.
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Name, "n1002");
    EXPECT_EQ(r->Key, "k1003");
    EXPECT_EQ(r->Desc, "d1004");
    EXPECT_EQ(r->Min, 1.0f);
    EXPECT_EQ(r->Max, 2.0f);
    EXPECT_EQ(r->Step, 3.0f);
    EXPECT_TRUE(r->IsPercent);
    EXPECT_FALSE(r->IsDecimal);
    EXPECT_TRUE(r->ShowSign);
    EXPECT_EQ(r->VisibleMask, 1011);
    EXPECT_EQ(r->DisplayScale, 4.0f);
    EXPECT_EQ(r->Param13, "p1013");
    EXPECT_EQ(r->Default, 5.0f);
}

TEST_F(MapEditorRecords, EnumTypeParamConfigKeepsChoicesInFileOrder) {
    // The second choice is a lone x: it has no label or value but keeps its place as a null entry,
    // so l3008 stays at index 2 instead of moving up to 1. The dash in the last choice is an empty
    // Value, and 1009 is already the field after the list.
    auto r = readRecord<EnumTypeParamConfig>(
        "1001 5 n1002 5 k1003 5 d1004 1005 1006 5 p1007 3 @ 5 l1008 5 v1008 x @ 5 l3008 - 1009 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Name, "n1002");
    EXPECT_EQ(r->Key, "k1003");
    EXPECT_EQ(r->Desc, "d1004");
    EXPECT_EQ(r->MaxSelect, 1005);
    EXPECT_EQ(r->VisibleMask, 1006);
    EXPECT_EQ(r->Param7, "p1007");
    // ASSERT and not EXPECT: with a wrong count or a null entry the accesses below would run past
    // the vector or through a null pointer.
    ASSERT_EQ(r->Choices.size(), 3u);
    ASSERT_NE(r->Choices[0], nullptr);
    EXPECT_EQ(r->Choices[0]->Label, "l1008");
    EXPECT_EQ(r->Choices[0]->Value, "v1008");
    EXPECT_EQ(r->Choices[1], nullptr);
    ASSERT_NE(r->Choices[2], nullptr);
    EXPECT_EQ(r->Choices[2]->Label, "l3008");
    EXPECT_EQ(r->Choices[2]->Value, "");
    EXPECT_EQ(r->DefaultIndex, 1009);
}

TEST_F(MapEditorRecords, BoolTypeParamConfig) {
    auto r = readRecord<BoolTypeParamConfig>("1001 5 n1002 5 k1003 5 d1004 1005 5 p1006 o \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Name, "n1002");
    EXPECT_EQ(r->Key, "k1003");
    EXPECT_EQ(r->Desc, "d1004");
    EXPECT_EQ(r->VisibleMask, 1005);
    EXPECT_EQ(r->Param6, "p1006");
    EXPECT_TRUE(r->Default);
}

// The other parameter tables above have a key string in third place; here the number MaxChars
// stands there. Read in the order of BoolTypeParamConfig, 1003 would be taken for a string length.
TEST_F(MapEditorRecords, TextTypeParamConfigHasItsOwnFieldOrder) {
    auto r = readRecord<TextTypeParamConfig>("1001 5 n1002 1003 5 d1004 1005 5 t1006 o \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Name, "n1002");
    EXPECT_EQ(r->MaxChars, 1003);
    EXPECT_EQ(r->Desc, "d1004");
    EXPECT_EQ(r->VisibleMask, 1005);
    EXPECT_EQ(r->DefaultText, "t1006");
    EXPECT_TRUE(r->AppendIndex);
}

TEST_F(MapEditorRecords, GlobalDataEditorConfig) {
    auto r = readRecord<GlobalDataEditorConfig>(
        "1001 5 n1002 1003 1004 5 i1005 5 p1006 2 @ 1007 5 p2007 @ 3007 - \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Name, "n1002");
    EXPECT_EQ(r->DataType, 1003);
    EXPECT_EQ(r->Param4, 1004);
    EXPECT_EQ(r->Icon, "i1005");
    EXPECT_EQ(r->Param6, "p1006");
    ASSERT_EQ(r->Params.size(), 2u);
    ASSERT_TRUE(r->Params[0] && r->Params[1]);
    EXPECT_EQ(r->Params[0]->ParamId, 1007);
    EXPECT_EQ(r->Params[0]->Param2, "p2007");
    EXPECT_EQ(r->Params[1]->ParamId, 3007);
    EXPECT_EQ(r->Params[1]->Param2, "");
}

TEST_F(MapEditorRecords, MapEditorEntityConfigWithOwnAttributes) {
    // Registered before the line is read, so that field 14 finds it. The id 1009 has no row on
    // purpose: the link becomes null, but its number is still consumed, which is why 1010 lands in
    // Param10.
    const auto* object = addRow<GlobalDataEditorConfig>(1014);
    auto r = readRecord<MapEditorEntityConfig>(
        "1001 5 n1002 1003 1004 1005 1006 5 t1007 1008 1009 1010 5 i1011 1012 1013 1014 5 t1015 o "
        "2 @ 1017 5 p2017 3017 x \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Name, "n1002");
    EXPECT_EQ(r->EntityType, 1003);
    EXPECT_EQ(r->SortOrder, 1004);
    EXPECT_EQ(r->GroupOrder, 1005);
    EXPECT_EQ(r->GroupId, 1006);
    EXPECT_EQ(r->Title, "t1007");
    EXPECT_EQ(r->EntityId, 1008);
    EXPECT_EQ(r->Appearance, nullptr);  // no appearance row 1009
    EXPECT_EQ(r->Param10, 1010);
    EXPECT_EQ(r->Icon, "i1011");
    EXPECT_EQ(r->Param12, 1012);
    EXPECT_EQ(r->Layer, 1013);
    EXPECT_EQ(r->DataObject, object);
    EXPECT_EQ(r->Tips, "t1015");
    EXPECT_TRUE(r->UseOwnParams);
    ASSERT_EQ(r->Params.size(), 2u);
    ASSERT_NE(r->Params[0], nullptr);
    EXPECT_EQ(r->Params[0]->ParamId, 1017);
    EXPECT_EQ(r->Params[0]->Param2, "p2017");
    EXPECT_EQ(r->Params[0]->SettingType, 3017);
    EXPECT_EQ(r->Params[1], nullptr);
}

TEST_F(MapEditorRecords, PlayEditorConfig) {
    // The template contains spaces. Its length of 8 covers all of "#0 ## #1", so the text does not
    // end at the first space and the 1 behind it is read as the list count.
    auto r = readRecord<PlayEditorConfig>("1001 5 n1002 5 p1003 8 #0 ## #1 1 @ 1005 5 p2005 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Name, "n1002");
    EXPECT_EQ(r->Param3, "p1003");
    EXPECT_EQ(r->DescTemplate, "#0 ## #1");  // kept as written: placeholders are the readers'
    ASSERT_EQ(r->Params.size(), 1u);
    ASSERT_NE(r->Params[0], nullptr);
    EXPECT_EQ(r->Params[0]->ParamId, 1005);
    EXPECT_EQ(r->Params[0]->Param2, "p2005");
}

TEST_F(MapEditorRecords, PlayEditorClassificationConfigResolvesItsPlays) {
    // Two rows with neighbouring ids: 1003 belongs to the list and 1004 to the single link after
    // it, so a list that took one id too many would show in DefaultPlay.
    const auto* first = addRow<PlayEditorConfig>(1003);
    const auto* added = addRow<PlayEditorConfig>(1004);
    auto r = readRecord<PlayEditorClassificationConfig>("1001 5 p1002 2 1003 2003 1004 5 m1005 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Param2, "p1002");
    ASSERT_EQ(r->Plays.size(), 2u);
    EXPECT_EQ(r->Plays[0], first);
    EXPECT_EQ(r->Plays[1], nullptr);  // no play 2003
    EXPECT_EQ(r->DefaultPlay, added);
    EXPECT_EQ(r->MutableParamDesc, "m1005");

    // The 0 is an empty list, with no elements to skip, so 2004 is the default play. No such row
    // exists and the link is null.
    auto none = readRecord<PlayEditorClassificationConfig>("2001 - 0 2004 - \n");
    EXPECT_TRUE(none->Plays.empty());
    EXPECT_EQ(none->DefaultPlay, nullptr);
}

TEST_F(MapEditorRecords, BGMConfig) {
    // The dash is an empty track that still counts as one of the three, so the list is not
    // shortened.
    auto r = readRecord<BGMConfig>("1001 5 p1002 3 5 t1003 - 5 t3003 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Param2, "p1002");
    EXPECT_EQ(r->Tracks, (std::vector<std::string>{"t1003", "", "t3003"}));
}

// Five strings of equal length follow the id. A swapped pair would still parse, and only the
// differing texts reveal it.
TEST_F(MapEditorRecords, GroundAndBorderConfig) {
    auto r = readRecord<GroundAndBorderConfig>("1001 5 p1002 5 p1003 5 t1004 5 b1005 5 f1006 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Param2, "p1002");
    EXPECT_EQ(r->Param3, "p1003");
    EXPECT_EQ(r->TileMap, "t1004");
    EXPECT_EQ(r->BorderPlist, "b1005");
    EXPECT_EQ(r->BorderFramePrefix, "f1006");
}

}  // namespace
