/*
 * Checks how talent rows, their property rows and their level-up costs are read from text lines.
 * Linked rows are registered with addRow before readRecord parses the line, since a link is
 * resolved by id to the address of a registered row.
 */
#include <gtest/gtest.h>

#include <string>

#include "config/genius/GeniusRecords.h"
#include "tests/config/ConfigTestUtil.h"
#include "tests/config/LinkRows.h"

// One hand-written line per table, each field with its own value (field k holds 1000 + k),
// so that a field read out of order or missing shows. Links point at registered rows.

namespace {

using namespace config::genius;
using config::item::BaseItemConfig;
using configtest::addRow;
using configtest::readRecord;
using GeniusRecords = configtest::RecordTest;

TEST_F(GeniusRecords, GeniusConfig) {
    const auto* bonus = addRow<GeniusPropertyConfig>(1104);
    // The three levels cover the possible outcomes: @ 1104 is present and linked, x is absent, and
    // @ 9104 is present but names an id that was not registered. The last gives a real level whose
    // Property is null, so code using Levels has to check both pointers.
    auto r = readRecord<GeniusConfig>("1001 5 n1002 5 i1003 3 @ 1104 x @ 9104 1005 5 i1006 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Name, "n1002");
    EXPECT_EQ(r->Info, "i1003");
    ASSERT_EQ(r->Levels.size(), 3u);
    ASSERT_NE(r->Levels[0], nullptr);
    EXPECT_EQ(r->Levels[0]->Property, bonus);
    EXPECT_EQ(r->Levels[1], nullptr);
    ASSERT_NE(r->Levels[2], nullptr);
    EXPECT_EQ(r->Levels[2]->Property, nullptr);
    EXPECT_EQ(r->Slot, 1005);
    EXPECT_EQ(r->Icon, "i1006");
    // A dash stands for an empty text and takes no length; the count 0 gives an empty list.
    EXPECT_TRUE(readRecord<GeniusConfig>("2001 - - 0 2005 - \n")->Levels.empty());
}

TEST_F(GeniusRecords, GeniusPropertyConfig) {
    auto r = readRecord<GeniusPropertyConfig>("1001 5 p1002 5 p1003 1004 1005 1006 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Param2, "p1002");
    EXPECT_EQ(r->Param3, "p1003");
    EXPECT_EQ(r->Param4, 1004);
    EXPECT_EQ(r->PropertyType, 1005);
    EXPECT_EQ(r->Value, 1006);
}

TEST_F(GeniusRecords, GeniusLevelUpCostConfig) {
    const auto* point = addRow<BaseItemConfig>(1103);
    const auto* coin = addRow<BaseItemConfig>(2103);
    // The count 2 is followed by two objects of an item id and an amount. Both ids are registered,
    // so swapped entries would show in the pointers as well as in the counts.
    auto r = readRecord<GeniusLevelUpCostConfig>("1001 1002 2 @ 1103 1203 @ 2103 2203 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Level, 1002);
    ASSERT_EQ(r->Costs.size(), 2u);
    ASSERT_TRUE(r->Costs[0] && r->Costs[1]);
    EXPECT_EQ(r->Costs[0]->Item, point);
    EXPECT_EQ(r->Costs[0]->Count, 1203);
    EXPECT_EQ(r->Costs[1]->Item, coin);
    EXPECT_EQ(r->Costs[1]->Count, 2203);
}

}  // namespace
