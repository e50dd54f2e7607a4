/*
 * Reads one line for each of three map tables and checks every field, with links into the hero
 * tables. Rows for the linked ids are registered first, and the fixture, here a plain alias of
 * RecordTest, drops them after each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "config/hero/EntityRecords.h"
#include "config/hero/RandomSkillRecords.h"
#include "config/map/MapRecords.h"
#include "tests/config/ConfigTestUtil.h"
#include "tests/config/LinkRows.h"

// One hand-written line per table, field k holding 1000 + k.

namespace {

using namespace config::map;
using config::hero::EntityConfig;
using configtest::addRow;
using configtest::readRecord;
using MapRecords = configtest::RecordTest;

TEST_F(MapRecords, SceneInitConfig) {
    const auto* plan = addRow<config::hero::EntityRandomSkill>(1019);
    auto r = readRecord<SceneInitConfig>(
        "1001 5 l1002 1003 1004 5 t1005 1006 1007 1008 1009 1010 1011 1012 1013 1014 5 m1015 5 b1016 "
        "5 p1017 2 1018 2018 2 1019 2019 2 5 a1020 5 b1020 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Label, "l1002");
    EXPECT_EQ(r->MapPool, 1003);
    EXPECT_EQ(r->Weight, 1004);
    EXPECT_EQ(r->TileMap, "t1005");
    // The digits in Param1 to Param3 are not field positions: these are fields 6 to 8 of the line,
    // hence 1006 to 1008.
    EXPECT_EQ(r->Param1, 1006);
    EXPECT_EQ(r->Param2, 1007);
    EXPECT_EQ(r->Param3, 1008);
    EXPECT_EQ(r->BlockSizeMin, 1009);
    EXPECT_EQ(r->BlockSizeMax, 1010);
    EXPECT_EQ(r->BlocksAcrossMin, 1011);
    EXPECT_EQ(r->BlocksAcrossMax, 1012);
    EXPECT_EQ(r->BlocksDownMin, 1013);
    EXPECT_EQ(r->BlocksDownMax, 1014);
    EXPECT_EQ(r->MushroomPlans, "m1015");
    EXPECT_EQ(r->BorderPlist, "b1016");
    EXPECT_EQ(r->BorderFramePrefix, "p1017");
    EXPECT_EQ(r->Layouts, (std::vector<int>{1018, 2018}));
    // Compares pointers, not contents. The id 1019 gives the row added above; 2019 has no row and
    // leaves a null in its place, so the list keeps its length of 2.
    EXPECT_EQ(r->RandomSkills, (std::vector<const config::hero::EntityRandomSkill*>{plan, nullptr}));
    EXPECT_EQ(r->Tracks, (std::vector<std::string>{"a1020", "b1020"}));
}

TEST_F(MapRecords, LayoutSchemes) {
    const auto* entity = addRow<EntityConfig>(1003);
    auto r = readRecord<SceneLayoutSchemeRandom>("1001 5 l1002 1003 1004 1005 1006 1007 1008 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Label, "l1002");
    EXPECT_EQ(r->Entity, entity);
    EXPECT_EQ(r->Level, 1004);
    EXPECT_EQ(r->ShareMin, 1005);
    EXPECT_EQ(r->ShareMax, 1006);
    EXPECT_EQ(r->CountMin, 1007);
    EXPECT_EQ(r->CountMax, 1008);

    // The same shape of line as for the random scheme, but the last four numbers are a block and a
    // cell position instead of ranges. The entity row is still registered, so both records link to
    // the same pointer.
    auto s = readRecord<SceneLayoutSchemeSpecified>("1002 5 l1002 1003 1004 1005 1006 1007 1008 \n");
    EXPECT_EQ(s->Id, 1002);
    EXPECT_EQ(s->Label, "l1002");
    EXPECT_EQ(s->Entity, entity);
    EXPECT_EQ(s->Level, 1004);
    EXPECT_EQ(s->BlockX, 1005);
    EXPECT_EQ(s->BlockY, 1006);
    EXPECT_EQ(s->CellX, 1007);
    EXPECT_EQ(s->CellY, 1008);
}

}  // namespace
