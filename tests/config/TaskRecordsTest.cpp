/*
 * Reads task and guidance table lines and compares the records with the values written in them.
 * The task tables that share a common head are tested with one prepared string, to which each test
 * adds the table's own fields and the line end, and expectHead then checks the shared part. Other
 * tests use lines of their own for empty lists, absent entries, a line that is too short and the
 * guidance tables, which have different layouts. The tests use plain TEST without a fixture, as no
 * links to other rows are involved.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "config/task/TaskRecords.h"
#include "tests/config/ConfigTestUtil.h"

// One hand-written line per table, each field with its own value (field k holds 1000 + k,
// the elements of a list or array 2000 + k, 3000 + k, ...), so that a field read out of order
// or missing shows.

namespace {

using namespace config::task;
using configtest::readRecord;

// The thirteen head fields of every task table (Id to JumpParams): one present condition
// entry of eleven ints, a present and an absent prize, two earlier tasks.
const std::string kHead =
    "1001 5 t1002 5 d1003 5 i1004 1005 1006 "
    "1 @ 1007 2007 3007 4007 5007 6007 7007 8007 9007 10007 11007 "
    "2 @ 1008 2008 x "
    "2 1009 2009 o 1011 1012 5 j1013 ";

// Takes the common base by reference, so one function serves all tables with the head. Its ASSERT
// lines leave only this helper, and they guard the element accesses after them: the list sizes are
// settled before index 0 or 1 is touched.
void expectHead(const AbstractTaskConfig& r) {
    EXPECT_EQ(r.Id, 1001);
    EXPECT_EQ(r.Title, "t1002");
    EXPECT_EQ(r.Description, "d1003");
    EXPECT_EQ(r.Icon, "i1004");
    EXPECT_EQ(r.TargetCount, 1005);
    EXPECT_EQ(r.ConditionType, 1006);
    ASSERT_EQ(r.Params.size(), 1u);
    ASSERT_NE(r.Params[0], nullptr);
    EXPECT_EQ(r.Params[0]->Values,
              (std::array<int, 11>{1007, 2007, 3007, 4007, 5007, 6007, 7007, 8007, 9007, 10007, 11007}));
    ASSERT_EQ(r.Prizes.size(), 2u);
    ASSERT_NE(r.Prizes[0], nullptr);
    EXPECT_EQ(r.Prizes[0]->ItemId, 1008);
    EXPECT_EQ(r.Prizes[0]->Count, 2008);
    EXPECT_EQ(r.Prizes[1], nullptr);
    EXPECT_EQ(r.PreTaskIds, (std::vector<int>{1009, 2009}));
    EXPECT_TRUE(r.Param10);
    EXPECT_EQ(r.SortWeight, 1011);
    EXPECT_EQ(r.JumpType, 1012);
    EXPECT_EQ(r.JumpParams, "j1013");
}

// These seven tables add nothing to the head, so the line end must follow directly after
// JumpParams. The head string already ends in a space, which is why only the newline is added. The
// record returned by readRecord is a temporary that lives until the whole statement is done, long
// enough for the checks.
TEST(TaskRecords, TablesWithoutOwnFieldsReadTheHeadAndEndOnTheLine) {
    expectHead(*readRecord<MainlineTaskConfig>(kHead + "\n"));
    expectHead(*readRecord<LvTaskConfig>(kHead + "\n"));
    expectHead(*readRecord<WeeklyTaskConfig>(kHead + "\n"));
    expectHead(*readRecord<PetFightTaskConfig>(kHead + "\n"));
    expectHead(*readRecord<AnniversaryJigsawTaskConfig>(kHead + "\n"));
    expectHead(*readRecord<DailyTaskConfig>(kHead + "\n"));
    expectHead(*readRecord<PVETaskConfig>(kHead + "\n"));
}

TEST(TaskRecords, DailyRandomTaskConfig) {
    auto r = readRecord<DailyRandomTaskConfig>(kHead + "1014 1015 1016 \n");
    expectHead(*r);
    EXPECT_EQ(r->Param14, 1014);
    EXPECT_EQ(r->Param15, 1015);
    EXPECT_EQ(r->Param16, 1016);
}

TEST(TaskRecords, GroupTaskConfig) {
    auto r = readRecord<GroupTaskConfig>(kHead + "1014 1015 \n");
    expectHead(*r);
    EXPECT_EQ(r->BigType, 1014);
    EXPECT_EQ(r->SmallType, 1015);
}

// ExtraPrize is one integer, five gains without a count and a flag, so the o after 6014 closes it
// and the string 5 r1015 comes next.
TEST(TaskRecords, PetGrowthTaskConfigWithAndWithoutModel) {
    auto r = readRecord<PetGrowthTaskConfig>(
        kHead + "@ 1014 2014 3014 4014 5014 6014 o 5 r1015 5 f1016 @ 1017 2017 3017 \n");
    expectHead(*r);
    ASSERT_NE(r->ExtraPrize, nullptr);
    EXPECT_EQ(r->ExtraPrize->EnhanceId, 1014);
    EXPECT_EQ(r->ExtraPrize->Gains, (std::array<int, 5>{2014, 3014, 4014, 5014, 6014}));
    EXPECT_TRUE(r->ExtraPrize->GivesSkill);
    EXPECT_EQ(r->RewardTag, "r1015");
    EXPECT_EQ(r->FinishIcon, "f1016");
    ASSERT_NE(r->Model, nullptr);
    EXPECT_EQ(r->Model->ScalePercent, 1017);
    EXPECT_EQ(r->Model->OffsetX, 2017);
    EXPECT_EQ(r->Model->OffsetY, 3017);

    // Here the five gains are zeros, the first x is the flag, the two dashes are empty strings and
    // the last x is the absent model.
    auto noModel = readRecord<PetGrowthTaskConfig>(kHead + "@ 1 0 0 0 0 0 x - - x \n");
    EXPECT_FALSE(noModel->ExtraPrize->GivesSkill);
    EXPECT_EQ(noModel->RewardTag, "");
    EXPECT_EQ(noModel->Model, nullptr);
}

// The count 2 with x x gives two null condition entries, whereas a count of 0 gives an empty list.
// Code that loops over Params therefore has to expect nulls.
TEST(TaskRecords, EmptyListsAndAbsentConditionEntries) {
    auto r = readRecord<MainlineTaskConfig>("2001 - - - 2005 33 2 x x 0 0 x 2011 0 - \n");
    EXPECT_EQ(r->ConditionType, 33);
    ASSERT_EQ(r->Params.size(), 2u);
    EXPECT_EQ(r->Params[0], nullptr);
    EXPECT_EQ(r->Params[1], nullptr);
    EXPECT_TRUE(r->Prizes.empty());
    EXPECT_TRUE(r->PreTaskIds.empty());
    EXPECT_FALSE(r->Param10);
    EXPECT_EQ(r->SortWeight, 2011);
    EXPECT_EQ(r->JumpParams, "");
}

TEST(TaskRecords, ConditionEntryShortOfElevenIntsIsNotClean) {
    bool clean = true;
    // With only ten numbers in the entry, the first 0 is taken as the eleventh and the second as
    // the prize count, so x ends up where the count of earlier tasks is due. The flag starts out
    // true, so only the read can have cleared it.
    readRecord<LvTaskConfig>("2001 - - - 1 1 1 @ 1 2 3 4 5 6 7 8 9 10 0 0 x 0 0 - \n", &clean);
    EXPECT_FALSE(clean);
}

// This table does not begin with the common head: an integer stands directly after the id.
TEST(TaskRecords, PlayerGuidanceTaskConfig) {
    auto r = readRecord<PlayerGuidanceTaskConfig>("1001 1002 5 d1003 1004 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->StatType, 1002);
    EXPECT_EQ(r->Description, "d1003");
    EXPECT_EQ(r->TargetCount, 1004);
}

TEST(TaskRecords, PlayerGuidanceConfig) {
    auto r = readRecord<PlayerGuidanceConfig>("1001 5 n1002 5 t1003 1004 5 i1005 1006 5 g1007 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Name, "n1002");
    EXPECT_EQ(r->Tips, "t1003");
    EXPECT_EQ(r->StrategyType, 1004);
    EXPECT_EQ(r->Icon, "i1005");
    EXPECT_EQ(r->GoAction, 1006);
    EXPECT_EQ(r->GoParam, "g1007");
}

// The two item lists sit next to each other, each with its own count. The first holds one entry;
// the second starts with an x, which must stay as a null in front of item 1011.
TEST(TaskRecords, HeroInfoGuidanceConfig) {
    auto r = readRecord<HeroInfoGuidanceConfig>(
        "1001 1002 5 n1003 5 i1004 5 c1005 1006 1007 1008 @ 1009 5 i2009 5 t3009 5 d4009 "
        "1 @ 1010 5 n2010 5 t3010 2 x @ 1011 5 n2011 5 t3011 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->HeroSkinId, 1002);
    EXPECT_EQ(r->Name, "n1003");
    EXPECT_EQ(r->Intro, "i1004");
    EXPECT_EQ(r->Icon, "c1005");
    EXPECT_EQ(r->PositionScore1, 1006);
    EXPECT_EQ(r->PositionScore2, 1007);
    EXPECT_EQ(r->PositionScore3, 1008);
    ASSERT_NE(r->Skill, nullptr);
    EXPECT_EQ(r->Skill->Param1, 1009);
    EXPECT_EQ(r->Skill->Icon, "i2009");
    EXPECT_EQ(r->Skill->Tips, "t3009");
    EXPECT_EQ(r->Skill->DetailTips, "d4009");
    ASSERT_EQ(r->ItemList1.size(), 1u);
    ASSERT_NE(r->ItemList1[0], nullptr);
    EXPECT_EQ(r->ItemList1[0]->ItemId, 1010);
    EXPECT_EQ(r->ItemList1[0]->Name, "n2010");
    EXPECT_EQ(r->ItemList1[0]->Tips, "t3010");
    ASSERT_EQ(r->ItemList2.size(), 2u);
    EXPECT_EQ(r->ItemList2[0], nullptr);
    ASSERT_NE(r->ItemList2[1], nullptr);
    EXPECT_EQ(r->ItemList2[1]->ItemId, 1011);
    EXPECT_EQ(r->ItemList2[1]->Name, "n2011");
    EXPECT_EQ(r->ItemList2[1]->Tips, "t3011");
}

}  // namespace
