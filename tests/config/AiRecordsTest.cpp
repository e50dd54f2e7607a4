/*
 * Feeds hand-written lines to the AI record readers and compares every parsed field with the
 * number written for it. Rows that a line links to are registered with addRow before the line is
 * read, so that a link can be checked by pointer and not just by id. List entries alternate a good
 * value with an absent or unknown one, which shows that a null entry keeps its position.
 */
#include <gtest/gtest.h>

#include <string>

#include "config/ai/AIRecords.h"
#include "config/fight/GameModeRecords.h"
#include "config/hero/EntityRecords.h"
#include "config/hero/RandomSkillRecords.h"
#include "tests/config/ConfigTestUtil.h"
#include "tests/config/LinkRows.h"
#include "tests/config/ModuleLine.h"

// One hand-written line per table, field k holding 1000 + k (nested fields 1100 + k, ...).

namespace {

using namespace config::ai;
using configtest::addRow;
using configtest::readRecord;
using AiRecords = configtest::RecordTest;

TEST_F(AiRecords, AIModuleScores) {
    const auto* pool = addRow<AIRandomConfig>(1101);
    // The count 2 covers both entries: "@" opens an object with the fields 1101 and 1201, and "x"
    // is an absent object, read as null.
    configtest::readModule<AIModule>("2 @ 1101 1201 x \n");
    ASSERT_EQ(AIModule::iAIScore.size(), 2u);
    ASSERT_NE(AIModule::iAIScore[0], nullptr);
    EXPECT_EQ(AIModule::iAIScore[0]->Random, pool);
    EXPECT_EQ(AIModule::iAIScore[0]->Score, 1201);
    EXPECT_EQ(AIModule::iAIScore[1], nullptr);
    // The list is a static member and outlives this test, so it is emptied by hand.
    AIModule::iAIScore.clear();
}

TEST_F(AiRecords, AIConfigKeepsNullSlots) {
    const auto* pool = addRow<AIRandomConfig>(1002);
    auto r = readRecord<AIConfig>("1001 2 1002 2002 \n");
    EXPECT_EQ(r->Id, 1001);
    // No row was added for 2002, so its slot is null; the list still has two entries, in the order
    // of the line.
    EXPECT_EQ(r->Profiles, (std::vector<const AIRandomConfig*>{pool, nullptr}));
}

TEST_F(AiRecords, AICustomConfig) {
    const auto* entity = addRow<config::hero::EntityConfig>(1003);
    const auto* plan = addRow<config::hero::EntityRandomSkillChangePlans>(1008);
    // The 5 before "l1002" is the length of that text. Both lists carry their own count, so the
    // reader finds 1007 only after consuming exactly two CoPets entries, the "x" included.
    auto r = readRecord<AICustomConfig>("1001 5 l1002 1003 1004 1005 2 @ 1106 1206 x 1007 2 1008 2008 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Label, "l1002");
    EXPECT_EQ(r->Entity, entity);
    EXPECT_EQ(r->EnhanceSkill, 1004);
    EXPECT_EQ(r->PetId, 1005);
    ASSERT_EQ(r->CoPets.size(), 2u);
    ASSERT_NE(r->CoPets[0], nullptr);
    EXPECT_EQ(r->CoPets[0]->PetId, 1106);
    EXPECT_EQ(r->CoPets[0]->Value, 1206);
    EXPECT_EQ(r->CoPets[1], nullptr);
    EXPECT_EQ(r->SpecialSkill, 1007);
    EXPECT_EQ(r->ChangePlans,
              (std::vector<const config::hero::EntityRandomSkillChangePlans*>{plan, nullptr}));
}

TEST_F(AiRecords, AIRandomConfigWithAnEmptyPool) {
    const auto* custom = addRow<AICustomConfig>(1103);
    auto r = readRecord<AIRandomConfig>("1001 5 l1002 2 @ 1103 1203 x \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Label, "l1002");
    ASSERT_EQ(r->Weights.size(), 2u);
    ASSERT_NE(r->Weights[0], nullptr);
    EXPECT_EQ(r->Weights[0]->Custom, custom);
    EXPECT_EQ(r->Weights[0]->Weight, 1203);
    EXPECT_EQ(r->Weights[1], nullptr);
    // The dash takes the place of a text's length and characters, and a count of 0 yields an empty
    // list.
    EXPECT_TRUE(readRecord<AIRandomConfig>("2001 - 0 \n")->Weights.empty());
}

TEST_F(AiRecords, RankAIMatchAndFightAI) {
    const auto* pool = addRow<AIRandomConfig>(1004);
    auto r = readRecord<RankAIMatchConfig>("1001 1002 1003 1004 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->MinFightLevel, 1002);
    EXPECT_EQ(r->MaxFightLevel, 1003);
    EXPECT_EQ(r->Random, pool);

    const auto* map = addRow<config::fight::GameOpenConfig>(1204);
    const auto* pool2 = addRow<AIRandomConfig>(1005);
    // GameTypes holds nested objects and Pools plain ids, so the same count of 2 is followed by "@
    // 1104 1204 x" in one and by two numbers in the other.
    auto f = readRecord<FightAIConfig>("1001 1002 1003 2 @ 1104 1204 x 2 1005 2005 \n");
    EXPECT_EQ(f->Id, 1001);
    EXPECT_EQ(f->Param1, 1002);
    EXPECT_EQ(f->Param2, 1003);
    ASSERT_EQ(f->GameTypes.size(), 2u);
    ASSERT_NE(f->GameTypes[0], nullptr);
    EXPECT_EQ(f->GameTypes[0]->Param1, 1104);
    EXPECT_EQ(f->GameTypes[0]->Map, map);
    EXPECT_EQ(f->GameTypes[1], nullptr);
    EXPECT_EQ(f->Pools, (std::vector<const AIRandomConfig*>{pool2, nullptr}));
}

}  // namespace
