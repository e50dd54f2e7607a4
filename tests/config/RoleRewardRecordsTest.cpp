/*
 * Feeds text lines through the record readers of the reward tables and compares the members that
 * come out. Most tests first register rows with addRow where a link is to be followed, then parse
 * a line with readRecord and check the record from left to right. RewardModule is different:
 * readModule fills members reached through the class name, so a second read in the same test still
 * sees what the first one stored. Expected numbers repeat the tokens of the line, so a line and
 * its expectations have to be changed together.
 */
#include <gtest/gtest.h>

#include <string>

#include "config/Role/RewardRecords.h"
#include "config/item/ItemRecords.h"
#include "tests/config/ConfigTestUtil.h"
#include "tests/config/LinkRows.h"
#include "tests/config/ModuleLine.h"

// One hand-written line per table, each field with its own value (field k holds 1000 + k,
// further elements 2000 + k, ...), so that a field read out of order or missing shows.

namespace {

using namespace config::Role;
using config::item::BaseItemConfig;
using config::item::FallingGroupCombineConfig;
using configtest::addRow;
using configtest::readRecord;
using zeph::xconf::TableConfigs;

class RoleRewardRecords : public configtest::RecordTest {};

// The line splits into Id 1001, Score 1002, ScoreType 1003 and a list of 2. The first element
// opens with @ and holds item id 1004 and count 2004; the second is a lone x and gives a null
// pointer that still takes up a place in the list.
TEST_F(RoleRewardRecords, ScoreRewardConfig) {
    const auto* coin = addRow<BaseItemConfig>(1004);
    auto r = readRecord<ScoreRewardConfig>("1001 1002 1003 2 @ 1004 2004 x \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Score, 1002);
    EXPECT_EQ(r->ScoreType, 1003);
    ASSERT_EQ(r->Rewards.size(), 2u);
    ASSERT_NE(r->Rewards[0], nullptr);
    // The id in the line has become a pointer to the very row registered above, so the comparison
    // is by address and not by content.
    EXPECT_EQ(r->Rewards[0]->Item, coin);
    EXPECT_EQ(r->Rewards[0]->Count, 2004);
    EXPECT_EQ(r->Rewards[1], nullptr);
}

// Item id 1002 stands in every reward on purpose, so the counts tell the lists apart: 1003 can
// only come from monthCardItemInfos and 1009 only from soloBetWinConfig. A member added to or
// moved within the reader shifts every later number, and this line must then change in the same
// way.
TEST_F(RoleRewardRecords, RewardModuleReadsItsThirteenMembersInOrder) {
    const auto* level = addRow<ScoreRewardConfig>(1001);
    const auto* coin = addRow<BaseItemConfig>(1002);
    configtest::readModule<RewardModule>(
        "1001 2 @ 1002 2002 x 1 @ 1002 1003 1004 1 @ 1002 1005 1 @ 1002 1006 1007 @ 1002 1008 "
        "1 @ 1002 1009 1 @ 1002 1010 1011 1012 1013 \n");
    EXPECT_EQ(RewardModule::maxScoreReward, level);
    ASSERT_EQ(RewardModule::itemInfos.size(), 2u);
    ASSERT_NE(RewardModule::itemInfos[0], nullptr);
    EXPECT_EQ(RewardModule::itemInfos[0]->Item, coin);
    EXPECT_EQ(RewardModule::itemInfos[0]->Count, 2002);
    EXPECT_EQ(RewardModule::itemInfos[1], nullptr);
    ASSERT_EQ(RewardModule::monthCardItemInfos.size(), 1u);
    EXPECT_EQ(RewardModule::monthCardItemInfos[0]->Count, 1003);
    EXPECT_EQ(RewardModule::guild2ItemCount, 1004);
    ASSERT_EQ(RewardModule::guild2ItemInfos.size(), 1u);
    EXPECT_EQ(RewardModule::guild2ItemInfos[0]->Count, 1005);
    ASSERT_EQ(RewardModule::guild3ItemInfos.size(), 1u);
    EXPECT_EQ(RewardModule::guild3ItemInfos[0]->Count, 1006);
    EXPECT_EQ(RewardModule::soloDailyLimitTimes, 1007);
    // This member is one reward and not a list, so its @ follows 1007 directly with no element
    // count before it.
    ASSERT_NE(RewardModule::soloBetItemConfig, nullptr);
    EXPECT_EQ(RewardModule::soloBetItemConfig->Item, coin);
    EXPECT_EQ(RewardModule::soloBetItemConfig->Count, 1008);
    ASSERT_EQ(RewardModule::soloBetWinConfig.size(), 1u);
    EXPECT_EQ(RewardModule::soloBetWinConfig[0]->Count, 1009);
    ASSERT_EQ(RewardModule::soloBetLoseConfig.size(), 1u);
    EXPECT_EQ(RewardModule::soloBetLoseConfig[0]->Count, 1010);
    EXPECT_EQ(RewardModule::demonMonthCardRate, 1011);
    EXPECT_EQ(RewardModule::chickenMonthCardRate, 1012);
    EXPECT_EQ(RewardModule::monthCardFollowNum, 1013);

    // A file cut short leaves every member as it was.
    configtest::readModule<RewardModule>("1001 0 0 7 0 0 ");
    // The short line offers 0 for itemInfos and 7 for guild2ItemCount and stops before
    // soloDailyLimitTimes. The old size 2 and the old 1004 must survive, so even members whose
    // tokens were present may not be stored until the whole line has been read.
    EXPECT_EQ(RewardModule::itemInfos.size(), 2u);
    EXPECT_EQ(RewardModule::guild2ItemCount, 1004);
    EXPECT_EQ(RewardModule::monthCardFollowNum, 1013);
}

// Both rewards have the same shape: a number, then two lists. In the first, 1002 is followed by
// one reward counting 2002 and one counting 3002; in the second, 1003 is followed by one counting
// 2003 and by a 0, which is an empty list and not a null one.
TEST_F(RoleRewardRecords, RoomRankRewardConfigReadsBothRewards) {
    auto r = readRecord<RoomRankRewardConfig>("1001 @ 1002 1 @ 0 2002 1 @ 0 3002 @ 1003 1 @ 0 2003 0 \n");
    EXPECT_EQ(r->Id, 1001);
    ASSERT_NE(r->Param2, nullptr);
    EXPECT_EQ(r->Param2->Param1, 1002);
    ASSERT_EQ(r->Param2->Rewards.size(), 1u);
    EXPECT_EQ(r->Param2->Rewards[0]->Count, 2002);
    ASSERT_EQ(r->Param2->Param3.size(), 1u);
    EXPECT_EQ(r->Param2->Param3[0]->Count, 3002);
    ASSERT_NE(r->RankReward, nullptr);
    EXPECT_EQ(r->RankReward->Param1, 1003);
    ASSERT_EQ(r->RankReward->Rewards.size(), 1u);
    EXPECT_EQ(r->RankReward->Rewards[0]->Count, 2003);
    EXPECT_TRUE(r->RankReward->Param3.empty());

    // An x in place of a nested record leaves its pointer null and takes up a single token, so the
    // second x is still read as RankReward.
    auto absent = readRecord<RoomRankRewardConfig>("2001 x x \n");
    EXPECT_EQ(absent->Param2, nullptr);
    EXPECT_EQ(absent->RankReward, nullptr);
}

// Three nested records of one shape follow the id. The middle one is x, which shows that a missing
// record does not shift the next: Param4 still starts at its own 1004 and 2004, and its closing 0
// gives an empty list.
TEST_F(RoleRewardRecords, RanklistRewardConfig) {
    auto r = readRecord<RanklistRewardConfig>("1001 @ 1002 2002 1 @ 0 3002 x @ 1004 2004 0 \n");
    EXPECT_EQ(r->Id, 1001);
    ASSERT_NE(r->Param2, nullptr);
    EXPECT_EQ(r->Param2->Param1, 1002);
    EXPECT_EQ(r->Param2->Param2, 2002);
    ASSERT_EQ(r->Param2->Rewards.size(), 1u);
    EXPECT_EQ(r->Param2->Rewards[0]->Count, 3002);
    EXPECT_EQ(r->Param3, nullptr);
    ASSERT_NE(r->Param4, nullptr);
    EXPECT_EQ(r->Param4->Param1, 1004);
    EXPECT_EQ(r->Param4->Param2, 2004);
    EXPECT_TRUE(r->Param4->Rewards.empty());
}

TEST_F(RoleRewardRecords, GoodPerformRewardConfig) {
    auto r = readRecord<GoodPerformRewardConfig>("1001 1002 1 @ 1003 2003 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->TitleType, 1002);
    ASSERT_EQ(r->Rewards.size(), 1u);
    // No item row 1003 is registered here, yet the reward itself must exist, since the @ in the
    // line creates it whether or not its item is found.
    ASSERT_NE(r->Rewards[0], nullptr);
    EXPECT_EQ(r->Rewards[0]->Count, 2003);
}

TEST_F(RoleRewardRecords, FirstTeamRewardConfig) {
    auto r = readRecord<FirstTeamRewardConfig>("1001 1002 1003 1 @ 1004 2004 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Param2, 1002);
    EXPECT_EQ(r->Param3, 1003);
    ASSERT_EQ(r->Rewards.size(), 1u);
    EXPECT_EQ(r->Rewards[0]->Count, 2004);
}

TEST_F(RoleRewardRecords, BattleGroundsRewardConfig) {
    const auto* item = addRow<BaseItemConfig>(1003);
    // Id 1003 appears twice in two forms: as a bare link for RewardItem, and inside the @ record
    // of the list, where the count 2005 follows it. Both must lead to the same registered row.
    auto r = readRecord<BattleGroundsRewardConfig>("1001 1002 1003 1004 1 @ 1003 2005 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Param2, 1002);
    EXPECT_EQ(r->RewardItem, item);
    EXPECT_EQ(r->RewardPercent, 1004);
    ASSERT_EQ(r->Param5.size(), 1u);
    EXPECT_EQ(r->Param5[0]->Item, item);
    EXPECT_EQ(r->Param5[0]->Count, 2005);
}

TEST_F(RoleRewardRecords, BattleGroundsBetConfig) {
    const auto* coin = addRow<BaseItemConfig>(1002);
    auto r = readRecord<BattleGroundsBetConfig>("1001 @ 1002 2002 \n");
    EXPECT_EQ(r->Id, 1001);
    ASSERT_NE(r->Stake, nullptr);
    EXPECT_EQ(r->Stake->Item, coin);
    EXPECT_EQ(r->Stake->Count, 2002);
}

// A string is written as its length and then its characters, so "5 p1002" reads as p1002; a
// changed text needs its length changed too. The letter o stands for a true flag.
const char* const kShareLine =
    "1001 5 p1002 1003 1004 @ 1005 2005 5 p1006 5 p1007 @ 5 p1008 2008 3008 o 5 p5008 5 p6008 \n";

// Takes the base type so that one set of expectations serves both share tables. A failed ASSERT
// leaves just this helper, so the caller goes on to the second table.
void expectShare(const ShareRewardConfig& r) {
    EXPECT_EQ(r.Id, 1001);
    EXPECT_EQ(r.Param2, "p1002");
    EXPECT_EQ(r.Param3, 1003);
    EXPECT_EQ(r.Param4, 1004);
    ASSERT_NE(r.Reward, nullptr);
    // No item row 1005 is registered in the calling test, so the link comes out null while the
    // count beside it is still read.
    EXPECT_EQ(r.Reward->Item, nullptr);
    EXPECT_EQ(r.Reward->Count, 2005);
    EXPECT_EQ(r.Param6, "p1006");
    EXPECT_EQ(r.Param7, "p1007");
    ASSERT_NE(r.Param8, nullptr);
    EXPECT_EQ(r.Param8->Param1, "p1008");
    EXPECT_EQ(r.Param8->Param2, 2008);
    EXPECT_EQ(r.Param8->Param3, 3008);
    EXPECT_TRUE(r.Param8->Param4);
    EXPECT_EQ(r.Param8->Param5, "p5008");
    EXPECT_EQ(r.Param8->Param6, "p6008");
}

TEST_F(RoleRewardRecords, ShareRewardConfigAndItsOverseasTableReadTheSameLine) {
    expectShare(*readRecord<ShareRewardConfig>(kShareLine));
    expectShare(*readRecord<OverseasShareRewardConfig>(kShareLine));
}

// The two types share their fields but must keep separate tables. Each id is looked up in both:
// 1100149 is found under the first type alone and 1100440 under the second alone, which would fail
// if they shared one runtime_typeid.
TEST_F(RoleRewardRecords, OverseasShareRowsAreNotFoundAsShareRows) {
    const auto* home = addRow<ShareRewardConfig>(1100149);
    const auto* overseas = addRow<OverseasShareRewardConfig>(1100440);
    EXPECT_NE(ShareRewardConfig::runtime_typeid(), OverseasShareRewardConfig::runtime_typeid());
    EXPECT_EQ(TableConfigs::get<ShareRewardConfig>(1100149), home);
    EXPECT_EQ(TableConfigs::get<ShareRewardConfig>(1100440), nullptr);
    EXPECT_EQ(TableConfigs::get<OverseasShareRewardConfig>(1100440), overseas);
    EXPECT_EQ(TableConfigs::get<OverseasShareRewardConfig>(1100149), nullptr);
}

TEST_F(RoleRewardRecords, BackGiftConfig) {
    // The drop group is registered under 1004, the fourth number of the line, so DropGroup matches
    // only if three numbers are read before it.
    const auto* group = addRow<FallingGroupCombineConfig>(1004);
    auto r = readRecord<BackGiftConfig>("1001 1002 1003 1004 5 p1005 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Param2, 1002);
    EXPECT_EQ(r->Param3, 1003);
    EXPECT_EQ(r->DropGroup, group);
    EXPECT_EQ(r->Param5, "p1005");
}

TEST_F(RoleRewardRecords, JewelBoxFixedDrop) {
    const auto* group = addRow<FallingGroupCombineConfig>(1003);
    // Here the link is the third field, so the group sits under 1003, and the string after it
    // shows that the link used up exactly one token.
    auto r = readRecord<JewelBoxFixedDrop>("1001 1002 1003 5 p1004 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Param2, 1002);
    EXPECT_EQ(r->DropGroup, group);
    EXPECT_EQ(r->Param4, "p1004");
}

}  // namespace
