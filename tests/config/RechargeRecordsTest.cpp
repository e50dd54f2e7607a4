/*
 * Checks how recharge tables are read from hand-written lines, including links to items, drop
 * groups and tips. A target row is registered before the line is read, and the test then expects
 * the link to be the very same pointer. Fixed arrays, counted lists, absent strings and an
 * unmatched link are covered too. The last test differs from the rest: it verifies that a module
 * leaves its input unread.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "config/recharge/RechargeRecords.h"
#include "tests/config/ConfigTestUtil.h"
#include "tests/config/LinkRows.h"

// One hand-written line per table, each field with its own value (field k holds 1000 + k),
// so that a field read out of order or missing shows. Links point at registered rows.

namespace {

using namespace config::recharge;
using config::common::TipsModule;
using config::item::BaseItemConfig;
using config::item::FallingGroupCombineConfig;
using configtest::addRow;
using configtest::readRecord;
using RechargeRecords = configtest::RecordTest;

TEST_F(RechargeRecords, RechargeFieldConfig) {
    const auto* item = addRow<BaseItemConfig>(1004);
    // Param3 is a fixed array, so its seven numbers, 1003 to 7003, stand in the line without a
    // count. The next token, 1004, is already the item link.
    auto r = readRecord<RechargeFieldConfig>(
        "1001 5 p1002 1003 2003 3003 4003 5003 6003 7003 1004 1005 1006 5 p1007 5 p1008 5 p1009 1010 "
        "1011 5 p1012 5 p1013 1014 1015 5 p1016 5 p1017 1018 1019 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Param2, "p1002");
    EXPECT_EQ(r->Param3, (std::array<int, 7>{1003, 2003, 3003, 4003, 5003, 6003, 7003}));
    EXPECT_EQ(r->Item, item);
    EXPECT_EQ(r->Param5, 1005);
    EXPECT_EQ(r->Param6, 1006);
    EXPECT_EQ(r->Param7, "p1007");
    EXPECT_EQ(r->Param8, "p1008");
    EXPECT_EQ(r->Param9, "p1009");
    EXPECT_EQ(r->Param10, 1010);
    EXPECT_EQ(r->Param11, 1011);
    EXPECT_EQ(r->Param12, "p1012");
    EXPECT_EQ(r->Param13, "p1013");
    EXPECT_EQ(r->Param14, 1014);
    EXPECT_EQ(r->Param15, 1015);
    EXPECT_EQ(r->Param16, "p1016");
    EXPECT_EQ(r->Param17, "p1017");
    EXPECT_EQ(r->Param18, 1018);
    EXPECT_EQ(r->Param19, 1019);
}

TEST_F(RechargeRecords, SlotMachineConfig) {
    const auto* group = addRow<FallingGroupCombineConfig>(1005);
    auto r = readRecord<SlotMachineConfig>("1001 1002 1003 5 p1004 1005 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Param2, 1002);
    EXPECT_EQ(r->Param3, 1003);
    EXPECT_EQ(r->Param4, "p1004");
    EXPECT_EQ(r->DropGroup, group);
}

TEST_F(RechargeRecords, MonthCardConfigWithAndWithoutTip) {
    const auto* tip = addRow<TipsModule>(10060180);
    auto r = readRecord<MonthCardConfig>("1001 5 t1002 5 i1003 5 p1004 o 10060180 5 p1007 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Title, "t1002");
    EXPECT_EQ(r->Icon, "i1003");
    EXPECT_EQ(r->Param4, "p1004");
    EXPECT_TRUE(r->ShowPlayerName);
    EXPECT_EQ(r->Tip, tip);
    EXPECT_EQ(r->Param7, "p1007");
    // Each lone dash stands for an absent string and takes no length. No tip row 2006 is
    // registered, so the same record type now yields a null link, and x turns the flag off.
    auto noTip = readRecord<MonthCardConfig>("2001 - - - x 2006 - \n");
    EXPECT_FALSE(noTip->ShowPlayerName);
    EXPECT_EQ(noTip->Tip, nullptr);
}

TEST_F(RechargeRecords, OverflowGiftConfig) {
    auto r = readRecord<OverflowGiftConfig>("1001 5 p1002 1003 1004 2 1105 2105 1006 1007 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Param2, "p1002");
    EXPECT_EQ(r->Param3, 1003);
    EXPECT_EQ(r->Param4, 1004);
    // Here the list has a variable length, so a count of 2 comes before 1105 and 2105, unlike the
    // fixed array of RechargeFieldConfig.
    EXPECT_EQ(r->Param5, (std::vector<int>{1105, 2105}));
    EXPECT_EQ(r->Param6, 1006);
    EXPECT_EQ(r->Param7, 1007);
    // The five zeros are Param3, Param4, the list count, Param6 and Param7. A count of 0 gives an
    // empty list and consumes no elements.
    EXPECT_TRUE(readRecord<OverflowGiftConfig>("2001 - 0 0 0 0 0 \n")->Param5.empty());
}

TEST_F(RechargeRecords, RechargeModuleIgnoresItsFile) {
    std::string file = "3 1 2 3 \nanything at all\n";
    // The line points into the string's buffer, so file has to outlive it. The last argument
    // starts the cursor at 0.
    zeph::xconf::DataLine line(reinterpret_cast<const unsigned char*>(file.data()),
                               static_cast<int>(file.size()), 0);
    RechargeModule::load(line);
    // A cursor still at its start shows that load consumed nothing, not even the leading number.
    EXPECT_EQ(line.cursor, 0);
}

}  // namespace
