#include <gtest/gtest.h>

#include <string>

#include "config/vip/VipRecords.h"
#include "tests/config/ConfigTestUtil.h"
#include "tests/config/LinkRows.h"

// A hand-written line with a distinct value in every field (field k holds 1000 + k).

namespace {

using namespace config::vip;
using config::item::BaseItemConfig;
using configtest::addRow;
using configtest::readRecord;
using VipRecords = configtest::RecordTest;

TEST_F(VipRecords, VipConfig) {
    const auto* coin = addRow<BaseItemConfig>(1104);
    const auto* gem = addRow<BaseItemConfig>(1105);
    auto r =
        readRecord<VipConfig>("1001 1002 1003 2 @ 1104 2104 x 1 @ 1105 2105 1006 1007 1008 2 1109 2109 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Level, 1002);
    EXPECT_EQ(r->TotalExp, 1003);
    ASSERT_EQ(r->WeekGifts.size(), 2u);
    ASSERT_NE(r->WeekGifts[0], nullptr);
    EXPECT_EQ(r->WeekGifts[0]->Item, coin);
    EXPECT_EQ(r->WeekGifts[0]->Count, 2104);
    EXPECT_EQ(r->WeekGifts[1], nullptr);
    ASSERT_EQ(r->LimitGifts.size(), 1u);
    ASSERT_NE(r->LimitGifts[0], nullptr);
    EXPECT_EQ(r->LimitGifts[0]->Item, gem);
    EXPECT_EQ(r->LimitGifts[0]->Count, 2105);
    EXPECT_EQ(r->Param6, 1006);
    EXPECT_EQ(r->GiftPrice, 1007);
    EXPECT_EQ(r->GiftDiscount, 1008);
    // The effect table is another package's; the ids are read and keep their places.
    EXPECT_EQ(r->Effects.size(), 2u);

    auto empty = readRecord<VipConfig>("2001 0 0 0 0 0 0 0 0 \n");
    EXPECT_TRUE(empty->WeekGifts.empty());
    EXPECT_TRUE(empty->LimitGifts.empty());
    EXPECT_TRUE(empty->Effects.empty());
}

}  // namespace
