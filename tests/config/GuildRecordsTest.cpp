/*
 * Checks the reading of the guild module's static settings and of the guild tables' records.
 * Records come from readRecord and are checked through the returned object, while readModule
 * writes into static members that outlast the call, so the order of calls within a test matters.
 * Rows that a line links to are added first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/common/CommonRecords.h"
#include "config/guild/GuildRecords.h"
#include "tests/config/ConfigTestUtil.h"
#include "tests/config/LinkRows.h"
#include "tests/config/ModuleLine.h"

// One hand-written line per table, each field with its own value (field k holds 1000 + k,
// further elements 2000 + k, ...), so that a field read out of order or missing shows.

namespace {

using namespace config::guild;
using configtest::addRow;
using configtest::readRecord;

// TEST_F uses this name both as the fixture and as the suite name in the test output. The empty
// body adds no setup of its own to RecordTest.
class GuildRecords : public configtest::RecordTest {};

TEST_F(GuildRecords, GuildModuleReadsItsFourteenMembersInOrder) {
    configtest::readModule<GuildModule>(
        "1001 1002 1003 1004 1005 1006 1007 1008 1009 1010 1011 1012 1013 1014 \n");
    EXPECT_EQ(GuildModule::CreateByLevel, 1001);
    EXPECT_EQ(GuildModule::JoinByLevel, 1002);
    EXPECT_EQ(GuildModule::CreateByCost, 1003);
    EXPECT_EQ(GuildModule::OpenLevel, 1004);
    EXPECT_EQ(GuildModule::RenameByCost, 1005);
    EXPECT_EQ(GuildModule::ViceNum, 1006);
    EXPECT_EQ(GuildModule::EliteNum, 1007);
    EXPECT_EQ(GuildModule::JoinCdTime, 1008);
    EXPECT_EQ(GuildModule::PostCdTime, 1009);
    EXPECT_EQ(GuildModule::ExpireTime, 1010);
    EXPECT_EQ(GuildModule::SignExp, 1011);
    EXPECT_EQ(GuildModule::MaxPerExp, 1012);
    EXPECT_EQ(GuildModule::MemAddExp, 1013);
    EXPECT_EQ(GuildModule::LeaderAddExp, 1014);

    // A file cut short changes none of the members.
    configtest::readModule<GuildModule>("1 2 3 4 5 6 7 8 9 10 11 12 13 ");
    // The short line does hold a first value, 1, so finding 1001 here shows that nothing is stored
    // until the whole line has been read. Both checks rely on the values left by the first
    // readModule call.
    EXPECT_EQ(GuildModule::CreateByLevel, 1001);
    EXPECT_EQ(GuildModule::LeaderAddExp, 1014);
}

TEST_F(GuildRecords, GuildLevelConfig) {
    // The 4 is the count of PostLimits and not a value of its own; the four numbers after it are
    // the elements.
    auto r = readRecord<GuildLevelConfig>("1001 1002 1003 1004 4 1005 2005 3005 4005 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Param2, 1002);
    EXPECT_EQ(r->UpgradeExp, 1003);
    EXPECT_EQ(r->Param4, 1004);
    EXPECT_EQ(r->PostLimits, (std::vector<int>{1005, 2005, 3005, 4005}));
}

TEST_F(GuildRecords, GuildDilatationConfig) {
    auto r = readRecord<GuildDilatationConfig>("1001 1002 1003 1004 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Param2, 1002);
    EXPECT_EQ(r->Cost, 1003);
    EXPECT_EQ(r->Param4, 1004);
}

TEST_F(GuildRecords, GuildDroitConfig) {
    // The middle post is absent, which shows that a null element does not shift the one behind it:
    // 3005 still arrives at index 2.
    auto r = readRecord<GuildDroitConfig>("1001 1002 5 n1003 1004 3 @ 1005 x @ 3005 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->DroitType, 1002);
    EXPECT_EQ(r->Name, "n1003");
    EXPECT_EQ(r->Target, 1004);
    ASSERT_EQ(r->Posts.size(), 3u);
    ASSERT_NE(r->Posts[0], nullptr);
    EXPECT_EQ(r->Posts[0]->Post, 1005);
    EXPECT_EQ(r->Posts[1], nullptr);
    ASSERT_NE(r->Posts[2], nullptr);
    EXPECT_EQ(r->Posts[2]->Post, 3005);
}

TEST_F(GuildRecords, GuildFlagConfigLinksItsTipsRows) {
    const auto* tip = addRow<config::common::TipsModule>(2004);
    // Each present value is a link id followed by a text. The last text, 255128000, has length 9
    // and stays a string although it consists of digits. Its id 9999 has no row, yet the element
    // itself is kept.
    auto r = readRecord<GuildFlagConfig>("1001 5 p1002 1003 3 @ 2004 5 v2004 x @ 9999 9 255128000 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Param2, "p1002");
    EXPECT_EQ(r->Count, 1003);
    ASSERT_EQ(r->Values.size(), 3u);
    ASSERT_NE(r->Values[0], nullptr);
    EXPECT_EQ(r->Values[0]->Param1, tip);
    EXPECT_EQ(r->Values[0]->Value, "v2004");
    EXPECT_EQ(r->Values[1], nullptr);
    ASSERT_NE(r->Values[2], nullptr);
    EXPECT_EQ(r->Values[2]->Param1, nullptr);  // no tips row 9999
    EXPECT_EQ(r->Values[2]->Value, "255128000");
}

TEST_F(GuildRecords, GuildPostConfigWithAndWithoutDemonConfig) {
    // Param4 is one optional object, so @ is followed directly by its three numbers, with no
    // count.
    auto r = readRecord<GuildPostConfig>("1001 1002 5 n1003 @ 1004 2004 3004 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Param2, 1002);
    EXPECT_EQ(r->Name, "n1003");
    ASSERT_NE(r->Param4, nullptr);
    EXPECT_EQ(r->Param4->Param1, 1004);
    EXPECT_EQ(r->Param4->Param2, 2004);
    EXPECT_EQ(r->Param4->Param3, 3004);

    // With x in that place the record still loads, and only the pointer tells that the object is
    // absent.
    auto absent = readRecord<GuildPostConfig>("2001 2002 5 n2003 x \n");
    EXPECT_EQ(absent->Name, "n2003");
    EXPECT_EQ(absent->Param4, nullptr);
}

}  // namespace
