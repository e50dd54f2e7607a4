#include <gtest/gtest.h>

#include <string>

#include "config/common/CommonRecords.h"
#include "tests/config/ConfigTestUtil.h"

// One hand-written line per table, each field with its own value (field k holds 1000 + k),
// so that a field read out of order or missing shows.

namespace {

using namespace config::common;
using configtest::readRecord;

TEST(CommonRecords, TipsModule) {
    auto r = readRecord<TipsModule>("1001 5 t1002 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Text, "t1002");
}

TEST(CommonRecords, SvrGameConfig) {
    auto r = readRecord<SvrGameConfig>("1001 5 v1002 5 p1003 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Value, "v1002");
    EXPECT_EQ(r->Param3, "p1003");
}

TEST(CommonRecords, NoticeConfig) {
    auto r = readRecord<NoticeConfig>(
        "1001 1002 1003 5 c1004 1005 1006 5 p1007 1008 2008 3008 4008 5008 6008 5 p1009 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Param2, 1002);
    EXPECT_EQ(r->Param3, 1003);
    EXPECT_EQ(r->Content, "c1004");
    EXPECT_EQ(r->ParamCount, 1005);
    EXPECT_EQ(r->Param6, 1006);
    EXPECT_EQ(r->Param7, "p1007");
    EXPECT_EQ(r->Param8, (std::array<int, 6>{1008, 2008, 3008, 4008, 5008, 6008}));
    EXPECT_EQ(r->Param9, "p1009");
}

TEST(CommonRecords, NotificationConfigWithAndWithoutDelay) {
    auto r = readRecord<NotificationConfig>("1001 5 p1002 5 t1003 5 c1004 @ 1005 1006 1007 1008 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Param2, "p1002");
    EXPECT_EQ(r->Title, "t1003");
    EXPECT_EQ(r->Content, "c1004");
    ASSERT_NE(r->Delay, nullptr);
    EXPECT_EQ(r->Delay->Days, 1005);
    EXPECT_EQ(r->Delay->Hours, 1006);
    EXPECT_EQ(r->Delay->Minutes, 1007);
    EXPECT_EQ(r->Delay->Seconds, 1008);

    auto absent = readRecord<NotificationConfig>("2001 - 5 t2003 5 c2004 x \n");
    EXPECT_EQ(absent->Param2, "");
    EXPECT_EQ(absent->Content, "c2004");
    EXPECT_EQ(absent->Delay, nullptr);
}

TEST(CommonRecords, UserGuideRewardConfigWithZeroAndTwoRewards) {
    auto r = readRecord<UserGuideRewardConfig>("1001 1002 2 @ 1003 1004 @ 2003 2004 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Param2, 1002);
    ASSERT_EQ(r->Rewards.size(), 2u);
    ASSERT_TRUE(r->Rewards[0] && r->Rewards[1]);
    EXPECT_EQ(r->Rewards[0]->ItemId, 1003);
    EXPECT_EQ(r->Rewards[0]->Count, 1004);
    EXPECT_EQ(r->Rewards[1]->ItemId, 2003);
    EXPECT_EQ(r->Rewards[1]->Count, 2004);

    auto none = readRecord<UserGuideRewardConfig>("2001 2002 0 \n");
    EXPECT_EQ(none->Param2, 2002);
    EXPECT_TRUE(none->Rewards.empty());
}

TEST(CommonRecords, GetItemLimitConfig) {
    auto r = readRecord<GetItemLimitConfig>("1001 1002 1003 1004 1005 o 5 p1007 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Param2, 1002);
    EXPECT_EQ(r->Param3, 1003);
    EXPECT_EQ(r->Param4, 1004);
    EXPECT_EQ(r->Param5, 1005);
    EXPECT_TRUE(r->Param6);
    EXPECT_EQ(r->Param7, "p1007");
}

TEST(CommonRecords, ExtraModuleReplacesItsThresholds) {
    std::string file = "2 1001 1002 \n";
    zeph::xconf::DataLine line(reinterpret_cast<const unsigned char*>(file.data()),
                               static_cast<int>(file.size()), 0);
    ExtraModule::load(line);
    EXPECT_EQ(ExtraModule::iPingLevel, (std::vector<int>{1001, 1002}));
    file = "0 \n";
    line = zeph::xconf::DataLine(reinterpret_cast<const unsigned char*>(file.data()),
                                 static_cast<int>(file.size()), 0);
    ExtraModule::load(line);
    EXPECT_TRUE(ExtraModule::iPingLevel.empty());
}

}  // namespace
