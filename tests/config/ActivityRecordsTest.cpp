/*
 * Reads one text line per case through readRecord and compares the resulting activity record field
 * by field. Links are checked by pointer identity against rows that addRow registered beforehand,
 * and an id with no registered row must come out null without disturbing the fields after it.
 * Nested lists and optional records are the delicate part, since one token too many or too few
 * there shifts what follows. The size and null assertions are fatal, so a wrong shape ends the
 * test before an element is dereferenced.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "config/activity/ActivityRecords.h"
#include "config/item/ItemRecords.h"
#include "tests/config/ConfigTestUtil.h"
#include "tests/config/LinkRows.h"

// One hand-written line per table, each field with its own value (field k holds 1000 + k,
// further elements 2000 + k, ...), so that a field read out of order or missing shows. Ids
// of game mode rows resolve to null here: no such row is registered.

namespace {

using namespace config::activity;
using config::item::BaseItemConfig;
using config::item::FallingGroupCombineConfig;
using configtest::addRow;
using configtest::readRecord;

class ActivityRecords : public configtest::RecordTest {};

TEST_F(ActivityRecords, SevenDayActivity) {
    const auto* item = addRow<BaseItemConfig>(1003);
    // The o and x at the end play different roles: o is the ExtFlag of the first entry, while x
    // stands where the second entry would begin and makes it null. The list still has size 2, so
    // code that walks it has to expect null elements.
    auto r = readRecord<SevenDayActivity>("1001 1002 2 @ 1003 2003 o x \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Param2, 1002);
    ASSERT_EQ(r->Param3.size(), 2u);
    ASSERT_NE(r->Param3[0], nullptr);
    EXPECT_EQ(r->Param3[0]->Item, item);
    EXPECT_EQ(r->Param3[0]->Count, 2003);
    EXPECT_TRUE(r->Param3[0]->ExtFlag);
    EXPECT_EQ(r->Param3[1], nullptr);
}

TEST_F(ActivityRecords, ActivityGameOpenConfig) {
    // The four ids point into three tables: 1007 and 1009 are items, 1013 a bet row and 1014 a bet
    // reward row. Item 1009 is used three times in the line, by the bet cost and by both kinds of
    // reward.
    const auto* score = addRow<BaseItemConfig>(1007);
    const auto* coin = addRow<BaseItemConfig>(1009);
    const auto* bet = addRow<ActivityBetConfig>(1013);
    const auto* betReward = addRow<ActivityBetRewardConfig>(1014);
    // The rank rewards nest one list in another: 2 opens the outer list, @ 5 p1018 2018 fills the
    // first entry up to its own list, 1 @ 1009 3018 is that inner list with one item, and x is the
    // null second entry. Only then does 4 start the task ids.
    auto r = readRecord<ActivityGameOpenConfig>(
        "1001 5 t1002 5 p1003 5 p1004 5 v1005 5 b1006 1007 1008 @ 1009 2009 1010 1011 1012 1013 1014 o "
        "5 p1016 5 p1017 2 @ 5 p1018 2018 1 @ 1009 3018 x 4 1019 2019 3019 4019 1 @ 1009 1020 1021 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Title, "t1002");
    EXPECT_EQ(r->Param3, "p1003");
    EXPECT_EQ(r->Param4, "p1004");
    EXPECT_EQ(r->VictoryInfo, "v1005");
    EXPECT_EQ(r->ButtonImage, "b1006");
    EXPECT_EQ(r->ScoreItem, score);
    EXPECT_EQ(r->TeamSize, 1008);
    ASSERT_NE(r->BetCost, nullptr);
    EXPECT_EQ(r->BetCost->Item, coin);
    EXPECT_EQ(r->BetCost->Count, 2009);
    EXPECT_EQ(r->DailySoloLimit, 1010);
    EXPECT_EQ(r->Param11, 1011);
    // Token 1012 is read as a link with no row behind it. Bet, one token later, still resolves to
    // 1013, so the null link used up its token.
    EXPECT_EQ(r->GameOpen, nullptr);
    EXPECT_EQ(r->Bet, bet);
    EXPECT_EQ(r->BetReward, betReward);
    EXPECT_TRUE(r->IsCurrent);
    EXPECT_EQ(r->Param16, "p1016");
    EXPECT_EQ(r->Param17, "p1017");
    ASSERT_EQ(r->RankRewards.size(), 2u);
    ASSERT_NE(r->RankRewards[0], nullptr);
    EXPECT_EQ(r->RankRewards[0]->Param1, "p1018");
    EXPECT_EQ(r->RankRewards[0]->Param2, 2018);
    ASSERT_EQ(r->RankRewards[0]->Items.size(), 1u);
    ASSERT_NE(r->RankRewards[0]->Items[0], nullptr);
    EXPECT_EQ(r->RankRewards[0]->Items[0]->Item, coin);
    EXPECT_EQ(r->RankRewards[0]->Items[0]->Count, 3018);
    EXPECT_EQ(r->RankRewards[1], nullptr);
    // Plain numbers follow the count directly, with no @ in front of the elements.
    EXPECT_EQ(r->RewardTaskIds, (std::vector<int>{1019, 2019, 3019, 4019}));
    ASSERT_EQ(r->FirstWinRewards.size(), 1u);
    ASSERT_NE(r->FirstWinRewards[0], nullptr);
    EXPECT_EQ(r->FirstWinRewards[0]->Item, coin);
    EXPECT_EQ(r->FirstWinRewards[0]->Count, 1020);
    EXPECT_EQ(r->RuleTextId, 1021);
}

TEST_F(ActivityRecords, ActivityGameOpenConfigWithoutBetCostAndEmptyLists) {
    // BetCost is a single optional record, so one x replaces the whole of it, item and count
    // together. The three zeros before 2021 are the counts of the empty lists, and RuleTextId
    // behind them shows that an empty list takes one token and no more.
    auto r = readRecord<ActivityGameOpenConfig>("2001 - - - - - 0 3 x 0 0 20223 0 0 x - - 0 0 0 2021 \n");
    EXPECT_EQ(r->TeamSize, 3);
    EXPECT_EQ(r->BetCost, nullptr);
    EXPECT_EQ(r->Bet, nullptr);
    EXPECT_FALSE(r->IsCurrent);
    EXPECT_TRUE(r->RankRewards.empty());
    EXPECT_TRUE(r->RewardTaskIds.empty());
    EXPECT_TRUE(r->FirstWinRewards.empty());
    EXPECT_EQ(r->RuleTextId, 2021);
}

TEST_F(ActivityRecords, LimitedTimeGiftConfig) {
    const auto* reward = addRow<LimitedTimeGiftRewardConfig>(1004);
    // This is a list of links, not of inline records, so bare ids follow the count. Id 2004 has no
    // row and leaves a null in its place; the list keeps both positions instead of shrinking to
    // one.
    auto r = readRecord<LimitedTimeGiftConfig>("1001 1002 1003 2 1004 2004 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Param2, 1002);
    EXPECT_EQ(r->Param3, 1003);
    EXPECT_EQ(r->Param4, (std::vector<const LimitedTimeGiftRewardConfig*>{reward, nullptr}));
}

TEST_F(ActivityRecords, LimitedTimeGiftRewardConfig) {
    // Param4 is a fixed array of six, so its numbers follow without a count, unlike the list
    // before it, which starts with 1. Item 1003 must be missing here although other tests in this
    // file add it, so rows must not carry over from one test to the next.
    auto r =
        readRecord<LimitedTimeGiftRewardConfig>("1001 1002 1 @ 1003 2003 1004 2004 3004 4004 5004 6004 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Param2, 1002);
    ASSERT_EQ(r->Param3.size(), 1u);
    ASSERT_NE(r->Param3[0], nullptr);
    EXPECT_EQ(r->Param3[0]->Item, nullptr);
    EXPECT_EQ(r->Param3[0]->Count, 2003);
    EXPECT_EQ(r->Param4, (std::array<int, 6>{1004, 2004, 3004, 4004, 5004, 6004}));
}

TEST_F(ActivityRecords, LimitedTimeNewGiftConfig) {
    const auto* reward = addRow<LimitedTimeGiftRewardConfig>(1004);
    // A single link here, where the older-style list in LimitedTimeGiftConfig has a count first:
    // 1004 is the row id itself.
    auto r = readRecord<LimitedTimeNewGiftConfig>("1001 1002 1003 1004 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Param2, 1002);
    EXPECT_EQ(r->Param3, 1003);
    EXPECT_EQ(r->Param4, reward);
}

TEST_F(ActivityRecords, LimitedTimeGiftItemOpenConfig) {
    const auto* item = addRow<BaseItemConfig>(1002);
    auto r = readRecord<LimitedTimeGiftItemOpenConfig>("1001 1002 1003 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Param2, item);
    EXPECT_EQ(r->Param3, 1003);
}

TEST_F(ActivityRecords, ActivityBetConfig) {
    const auto* item = addRow<BaseItemConfig>(1003);
    // Both entries name item 1003, and the list must keep them apart as two entries with counts
    // 2003 and 3003 rather than merge them.
    auto r = readRecord<ActivityBetConfig>("1001 1002 2 @ 1003 2003 @ 1003 3003 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->GameOpen, nullptr);
    ASSERT_EQ(r->BetItems.size(), 2u);
    ASSERT_TRUE(r->BetItems[0] && r->BetItems[1]);
    EXPECT_EQ(r->BetItems[0]->Item, item);
    EXPECT_EQ(r->BetItems[0]->Count, 2003);
    EXPECT_EQ(r->BetItems[1]->Count, 3003);
}

TEST_F(ActivityRecords, ActivityBetRewardConfig) {
    const auto* item = addRow<BaseItemConfig>(2003);
    // Item 2003 is reached twice, directly through Param2 and again inside the inner list. The
    // inner list closes after 4003 because its count is 1, so the x that follows belongs to the
    // outer list and makes RankRewards[1] null.
    auto r = readRecord<ActivityBetRewardConfig>("1001 1002 2 @ 1003 2003 3003 1 @ 2003 4003 x \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->GameOpen, nullptr);
    ASSERT_EQ(r->RankRewards.size(), 2u);
    ASSERT_NE(r->RankRewards[0], nullptr);
    EXPECT_EQ(r->RankRewards[0]->Param1, 1003);
    EXPECT_EQ(r->RankRewards[0]->Param2, item);
    EXPECT_EQ(r->RankRewards[0]->RatePercent, 3003);
    ASSERT_EQ(r->RankRewards[0]->Param4.size(), 1u);
    ASSERT_NE(r->RankRewards[0]->Param4[0], nullptr);
    EXPECT_EQ(r->RankRewards[0]->Param4[0]->Item, item);
    EXPECT_EQ(r->RankRewards[0]->Param4[0]->Count, 4003);
    EXPECT_EQ(r->RankRewards[1], nullptr);
}

TEST_F(ActivityRecords, AnniversaryJigsawConfig) {
    // The absent entry stands in the middle on purpose of order: after x the reader must go on to
    // @ 3003 and store it at index 2, not close the gap and put it at index 1.
    auto r = readRecord<AnniversaryJigsawConfig>("1001 1 @ 1002 2002 3 @ 1003 x @ 3003 \n");
    EXPECT_EQ(r->Id, 1001);
    ASSERT_EQ(r->Param2.size(), 1u);
    ASSERT_NE(r->Param2[0], nullptr);
    EXPECT_EQ(r->Param2[0]->Count, 2002);
    ASSERT_EQ(r->Param3.size(), 3u);
    ASSERT_NE(r->Param3[0], nullptr);
    EXPECT_EQ(r->Param3[0]->Param1, 1003);
    EXPECT_EQ(r->Param3[1], nullptr);
    ASSERT_NE(r->Param3[2], nullptr);
    EXPECT_EQ(r->Param3[2]->Param1, 3003);
}

TEST_F(ActivityRecords, AnniversaryBlessingRewardConfig) {
    const auto* group = addRow<FallingGroupCombineConfig>(1005);
    // Id 1005 is looked up among the falling group rows, and the 5 after it is the length of
    // p1006, not another field.
    auto r = readRecord<AnniversaryBlessingRewardConfig>("1001 1002 1003 1004 1005 5 p1006 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Kind, 1002);
    EXPECT_EQ(r->Threshold, 1003);
    EXPECT_EQ(r->Param4, 1004);
    EXPECT_EQ(r->DropGroup, group);
    EXPECT_EQ(r->Param6, "p1006");
}

TEST_F(ActivityRecords, AnniversaryOpenConfig) {
    // Two strings, four numbers and then five strings make up the line after the id. A string read
    // as a number, or the reverse, would throw off the length tokens behind it.
    auto r = readRecord<AnniversaryOpenConfig>(
        "1001 5 p1002 5 p1003 1004 1005 1006 1007 5 p1008 5 p1009 5 p1010 5 p1011 5 p1012 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Param2, "p1002");
    EXPECT_EQ(r->Param3, "p1003");
    EXPECT_EQ(r->Param4, 1004);
    EXPECT_EQ(r->Param5, 1005);
    EXPECT_EQ(r->Param6, 1006);
    EXPECT_EQ(r->Param7, 1007);
    EXPECT_EQ(r->Param8, "p1008");
    EXPECT_EQ(r->Param9, "p1009");
    EXPECT_EQ(r->Param10, "p1010");
    EXPECT_EQ(r->Param11, "p1011");
    EXPECT_EQ(r->Param12, "p1012");
}

}  // namespace
