/*
 * Parses hand-written lines for the shop and egg tables and compares each member with its token.
 * The suite uses RecordTest directly under another name, since it needs no set-up of its own. Rows
 * that a line links to are registered before that line is read.
 */
#include <gtest/gtest.h>

#include <string>

#include "config/shop/ShopRecords.h"
#include "tests/config/ConfigTestUtil.h"
#include "tests/config/LinkRows.h"

// One hand-written line per table, each field with its own value (field k holds 1000 + k),
// so that a field read out of order or missing shows. Links point at registered rows.

namespace {

using namespace config::shop;
using config::item::BaseItemConfig;
using config::item::FallingGroupCombineConfig;
using configtest::addRow;
using configtest::readRecord;
using ShopRecords = configtest::RecordTest;

// Numbers, length-prefixed strings and one flag are mixed. The tenth field is the letter o, so no
// 1010 appears, and 1011 after it shows that the flag took one token.
TEST_F(ShopRecords, ShopConfig) {
    auto r = readRecord<ShopConfig>(
        "1001 1002 1003 5 p1004 1005 1006 1007 1008 5 p1009 o 1011 5 p1012 5 p1013 1014 1015 5 p1016 "
        "5 p1017 1018 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Param2, 1002);
    EXPECT_EQ(r->Param3, 1003);
    EXPECT_EQ(r->Param4, "p1004");
    EXPECT_EQ(r->Param5, 1005);
    EXPECT_EQ(r->Param6, 1006);
    EXPECT_EQ(r->Param7, 1007);
    EXPECT_EQ(r->Param8, 1008);
    EXPECT_EQ(r->Param9, "p1009");
    EXPECT_TRUE(r->Param10);
    EXPECT_EQ(r->Param11, 1011);
    EXPECT_EQ(r->Param12, "p1012");
    EXPECT_EQ(r->Param13, "p1013");
    EXPECT_EQ(r->Param14, 1014);
    EXPECT_EQ(r->Param15, 1015);
    EXPECT_EQ(r->Param16, "p1016");
    EXPECT_EQ(r->Param17, "p1017");
    EXPECT_EQ(r->Param18, 1018);
}

TEST_F(ShopRecords, ShopMainDailyPrizeConfig) {
    const auto* item = addRow<BaseItemConfig>(1002);
    // The second number is a link, so it comes back as the address of the registered item.
    auto r = readRecord<ShopMainDailyPrizeConfig>("1001 1002 1003 1004 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Item, item);
    EXPECT_EQ(r->Param3, 1003);
    EXPECT_EQ(r->Param4, 1004);
}

TEST_F(ShopRecords, EggTables) {
    const auto* group = addRow<FallingGroupCombineConfig>(1005);
    auto box = readRecord<EggSysBoxRewardConfig>("1001 1002 1003 1004 1005 5 p1006 \n");
    EXPECT_EQ(box->Id, 1001);
    EXPECT_EQ(box->EggSystem, 1002);
    EXPECT_EQ(box->OpenCount, 1003);
    EXPECT_EQ(box->Param4, 1004);
    EXPECT_EQ(box->DropGroup, group);
    EXPECT_EQ(box->Param6, "p1006");

    // The other values move to the 2000 range, but the last stays 1005, so both tables must
    // resolve to the same group.
    auto first = readRecord<EggSysFirstOpenConfig>("2001 2002 2003 1005 \n");
    EXPECT_EQ(first->Id, 2001);
    EXPECT_EQ(first->Param2, 2002);
    EXPECT_EQ(first->Param3, 2003);
    EXPECT_EQ(first->DropGroup, group);
}

}  // namespace
