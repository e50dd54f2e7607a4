/*
 * Feeds hand-written text lines to readRecord and checks the typed records that come back for
 * three tables. Where a link should resolve, the test first registers the target row with addRow
 * and then compares pointers, so it proves which row was reached and not merely that the link is
 * set.
 */
#include <gtest/gtest.h>

#include <string>

#include "config/achieve/AchieveRecords.h"
#include "config/item/ItemRecords.h"
#include "tests/config/ConfigTestUtil.h"
#include "tests/config/LinkRows.h"

// One hand-written line per table, each field with its own value (field k holds 1000 + k,
// further elements 2000 + k, ...), so that a field read out of order or missing shows.

namespace {

using namespace config::achieve;
using config::item::BaseItemConfig;
using config::item::FallingGroupCombineConfig;
using configtest::addRow;
using configtest::readRecord;

class AchieveRecords : public configtest::RecordTest {};

TEST_F(AchieveRecords, AchievementConfigLinksARowOfItsOwnTable) {
    const auto* source = addRow<AchievementConfig>(1015);
    // A string is written as its length and then its text (5 n1003), a bool as o or x, and a list
    // as its count and then its entries. In a list of records @ opens an entry and x marks an
    // absent one: 2 @ 1011 2011 x gives a filled Awards[0] and a null Awards[1].
    auto r = readRecord<AchievementConfig>(
        "1001 1002 5 n1003 1004 1005 1006 1007 5 p1008 1009 o 2 @ 1011 2011 x 5 i1012 5 d1013 "
        "5 t1014 1015 1016 x 1018 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Group, 1002);
    EXPECT_EQ(r->Name, "n1003");
    EXPECT_EQ(r->Kind, 1004);
    EXPECT_EQ(r->BadgeGroup, 1005);
    EXPECT_EQ(r->ProgressType, 1006);
    EXPECT_EQ(r->TargetValue, 1007);
    EXPECT_EQ(r->Param8, "p1008");
    EXPECT_EQ(r->Weight, 1009);
    EXPECT_TRUE(r->Param10);
    ASSERT_EQ(r->Awards.size(), 2u);
    ASSERT_NE(r->Awards[0], nullptr);
    EXPECT_EQ(r->Awards[0]->Param1, 1011);
    EXPECT_EQ(r->Awards[0]->Param2, 2011);
    EXPECT_EQ(r->Awards[1], nullptr);
    EXPECT_EQ(r->Icon, "i1012");
    EXPECT_EQ(r->Description, "d1013");
    EXPECT_EQ(r->Tag, "t1014");
    EXPECT_EQ(r->ProgressSource, source);
    EXPECT_EQ(r->Param16, 1016);
    EXPECT_FALSE(r->Listed);
    EXPECT_EQ(r->Param18, 1018);
}

TEST_F(AchieveRecords, AchievementAwardConfig) {
    const auto* group = addRow<FallingGroupCombineConfig>(1004);
    auto r = readRecord<AchievementAwardConfig>("1001 1002 1003 1004 5 p1005 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Level, 1002);
    EXPECT_EQ(r->MaxScore, 1003);
    EXPECT_EQ(r->AwardGroup, group);
    EXPECT_EQ(r->Param5, "p1005");
}

TEST_F(AchieveRecords, InvateRewardConfig) {
    const auto* item = addRow<BaseItemConfig>(1003);
    auto r = readRecord<InvateRewardConfig>("1001 1002 2 @ 1003 2003 @ 3003 4003 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Param2, 1002);
    ASSERT_EQ(r->Rewards.size(), 2u);
    ASSERT_TRUE(r->Rewards[0] && r->Rewards[1]);
    EXPECT_EQ(r->Rewards[0]->Item, item);
    // The count sits behind the link in the entry, so 2003 here also shows that the id took
    // exactly one token.
    EXPECT_EQ(r->Rewards[0]->Count, 2003);
    EXPECT_EQ(r->Rewards[1]->Item, nullptr);  // no item row 3003
    EXPECT_EQ(r->Rewards[1]->Count, 4003);
}

}  // namespace
