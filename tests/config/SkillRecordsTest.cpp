/*
 * Turns one text line at a time into a skill, function, condition, selector, buff or enhance
 * record and compares the result with the values written in that line. A line is read left to
 * right: a string is its length and then its characters, or a dash when empty; a list is its count
 * and then its entries; @ opens a nested record, x stands for an absent one, and o and x are the
 * two flag values. An id that links to another table should become a pointer to the row addRow
 * registered before the read, or null when no such row exists.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "config/Loader.h"
#include "config/common/CommonRecords.h"
#include "config/hero/EntityRecords.h"
#include "config/item/ItemRecords.h"
#include "config/petspecial/PetSpecialRecords.h"
#include "config/resource/ResourceRecords.h"
#include "config/skill/BuffRecords.h"
#include "config/skill/ConditionRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "config/skill/FunctionRecords.h"
#include "config/skill/SkillRecords.h"
#include "tests/config/ConfigTestUtil.h"
#include "tests/config/LinkRows.h"
#include "tests/config/ModuleLine.h"

// One hand-written line per table, each field with its own value (field k holds 1000 + k;
// nested fields 1100 + k, 1200 + k, ...), so that a field read out of order or missing
// shows. Function tables check the three base fields first.

namespace {

using namespace config::skill;
using configtest::addRow;
using configtest::readRecord;
using SkillRecords = configtest::RecordTest;

// Checks a nested kind-and-text pair. ASSERT_NE leaves only this helper, so after a null value the
// calling test still runs its remaining checks; the early return is there to keep the two
// dereferences below it from running on null. gtest allows ASSERT macros only in functions that
// return void, so the helper has to stay void.
void expectParseValue(const std::unique_ptr<ParseValue>& v, int kind, const std::string& value) {
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->Kind, kind);
    EXPECT_EQ(v->Value, value);
}

// A template, because the function tables are passed in as their own record types and only need
// members named Id, Label and Targets. Call it before the table's own fields are checked: if one
// of these three is off, the fields after it were probably read from the wrong position too.
template <class F>
void expectBase(const F& f, int id, const std::string& label, int targets) {
    EXPECT_EQ(f.Id, id);
    EXPECT_EQ(f.Label, label);
    EXPECT_EQ(f.Targets, targets);
}

// Two kinds of id stand in this line. The condition and function lists stay plain integers, so
// 1009 or 2012 need no rows behind them. The last field is a link: 1013 must come back as the very
// pointer addRow returned, so the row has to exist before the line is read.
TEST_F(SkillRecords, HeroSkillConfig) {
    const auto* card = addRow<EnhanceConfig>(1013);
    auto r = readRecord<HeroSkillConfig>(
        "1001 5 l1002 5 n1003 5 i1004 5 n1005 5 d1006 5 d1007 @ 1008 5 v1008 2 1009 2009 1010 1 1011 "
        "2 1012 2012 1013 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Label, "l1002");
    EXPECT_EQ(r->Name, "n1003");
    EXPECT_EQ(r->Icon, "i1004");
    EXPECT_EQ(r->Note, "n1005");
    EXPECT_EQ(r->Description, "d1006");
    EXPECT_EQ(r->Description2, "d1007");
    // The cost is written as @ 1008 5 v1008: the kind first, then a five-character string.
    expectParseValue(r->EnergyCost, 1008, "v1008");
    EXPECT_EQ(r->CreatorConditions, (std::vector<int>{1009, 2009}));
    EXPECT_EQ(r->TargetSelect, 1010);
    EXPECT_EQ(r->TargetConditions, (std::vector<int>{1011}));
    EXPECT_EQ(r->Functions, (std::vector<int>{1012, 2012}));
    EXPECT_EQ(r->Enhance, card);

    // The sparsest form of the same line: six dashes for the strings, x for the cost and a count
    // of 0 for each of the three lists. An empty list takes up its count and nothing else, so 2010
    // reaches TargetSelect only if the 0 before it was read as a whole list.
    auto bare = readRecord<HeroSkillConfig>("2001 - - - - - - x 0 2010 0 0 2013 \n");
    EXPECT_EQ(bare->EnergyCost, nullptr);
    EXPECT_TRUE(bare->CreatorConditions.empty());
    EXPECT_EQ(bare->TargetSelect, 2010);
    EXPECT_TRUE(bare->Functions.empty());
    EXPECT_EQ(bare->Enhance, nullptr);  // no such card
}

// The list names skills 1005 and 2005, but only 1005 has a row. The unknown id must keep its place
// as a null, giving two entries and not one, so code that walks Skills has to test each pointer
// before using it.
TEST_F(SkillRecords, SkillEventRegisterKeepsANullForAnUnknownSkill) {
    const auto* skill = addRow<HeroSkillConfig>(1005);
    auto r = readRecord<SkillEventRegister>("1001 5 l1002 o x 2 1005 2005 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Label, "l1002");
    EXPECT_TRUE(r->PassTargets);
    EXPECT_FALSE(r->Disabled);
    EXPECT_EQ(r->Skills, (std::vector<const HeroSkillConfig*>{skill, nullptr}));
}

// These five tables add one to three integers after the base fields. The numbering shows a shift
// at once: if FunctionDirection skipped Body, for example, Body would hold 1005 in place of 1004
// and the line would run out one field early.
TEST_F(SkillRecords, FunctionInstrctionAnimationDirectionBindRelease) {
    auto i = readRecord<FunctionInstrction>("1001 5 l1002 1003 1004 \n");
    expectBase(*i, 1001, "l1002", 1003);
    EXPECT_EQ(i->Instruction, 1004);

    auto a = readRecord<FunctionAnimation>("1001 5 l1002 1003 1004 1005 \n");
    expectBase(*a, 1001, "l1002", 1003);
    EXPECT_EQ(a->Body, 1004);
    EXPECT_EQ(a->Animation, 1005);

    auto d = readRecord<FunctionDirection>("1001 5 l1002 1003 1004 1005 1006 \n");
    expectBase(*d, 1001, "l1002", 1003);
    EXPECT_EQ(d->Body, 1004);
    EXPECT_EQ(d->Direction, 1005);
    EXPECT_EQ(d->AngleOffset, 1006);

    auto b = readRecord<FunctionBindSkill>("1001 5 l1002 1003 1004 1005 \n");
    expectBase(*b, 1001, "l1002", 1003);
    EXPECT_EQ(b->Button, 1004);
    EXPECT_EQ(b->SkillId, 1005);

    auto rel = readRecord<FunctionReleaseButtonOperation>("1001 5 l1002 1003 1004 \n");
    expectBase(*rel, 1001, "l1002", 1003);
    EXPECT_EQ(rel->Button, 1004);
}

// The value nests two levels deep. After StateId, @ 1005 opens it with its Type, @ 2 5 v1005 is
// the inner kind-and-text pair, and @ 3 3005 is the operation with its symbol and operand.
TEST_F(SkillRecords, FunctionBuffWithAndWithoutItsValue) {
    auto r = readRecord<FunctionBuff>("1001 5 l1002 1003 1004 @ 1005 @ 2 5 v1005 @ 3 3005 \n");
    expectBase(*r, 1001, "l1002", 1003);
    EXPECT_EQ(r->StateId, 1004);
    ASSERT_NE(r->Value, nullptr);
    EXPECT_EQ(r->Value->Type, 1005);
    expectParseValue(r->Value->Value, 2, "v1005");
    ASSERT_NE(r->Value->Operation, nullptr);
    EXPECT_EQ(r->Value->Operation->Symbol, 3);
    EXPECT_EQ(r->Value->Operation->Operand, 3005);

    // Here x takes the place of the whole value. Its Type, inner value and operation are then not
    // written at all, so the line ends right after it and Value must be null.
    auto remove = readRecord<FunctionBuff>("2001 5 l2002 2003 2004 x \n");
    EXPECT_EQ(remove->StateId, 2004);
    EXPECT_EQ(remove->Value, nullptr);
}

// Covers the same timed value in three shapes. Interval is @ 1005 x x, present but with neither
// inner value nor operation. Repetitions is @ 2006 @ 1 5 v2006 x, where the x closes the operation
// and the o after it is already the RepeatTargets flag.
TEST_F(SkillRecords, FunctionRepeatAndDelaySkill) {
    const auto* skill = addRow<HeroSkillConfig>(1004);
    auto r = readRecord<FunctionRepeat>("1001 5 l1002 1003 1004 @ 1005 x x @ 2006 @ 1 5 v2006 x o x \n");
    expectBase(*r, 1001, "l1002", 1003);
    EXPECT_EQ(r->Skill, skill);
    ASSERT_NE(r->Interval, nullptr);
    EXPECT_EQ(r->Interval->Type, 1005);
    EXPECT_EQ(r->Interval->Value, nullptr);
    EXPECT_EQ(r->Interval->Operation, nullptr);
    ASSERT_NE(r->Repetitions, nullptr);
    EXPECT_EQ(r->Repetitions->Type, 2006);
    expectParseValue(r->Repetitions->Value, 1, "v2006");
    EXPECT_TRUE(r->RepeatTargets);
    EXPECT_FALSE(r->InterruptParent);

    // Skill 1004 is used again, so both records must point at the one row. In @ 1005 x x o the two
    // x belong to Delay and the o to CheckConditions.
    auto d = readRecord<FunctionDelaySkill>("1001 5 l1002 1003 1004 @ 1005 x x o \n");
    expectBase(*d, 1001, "l1002", 1003);
    EXPECT_EQ(d->Skill, skill);
    ASSERT_NE(d->Delay, nullptr);
    EXPECT_EQ(d->Delay->Type, 1005);
    EXPECT_TRUE(d->CheckConditions);
}

// The count 2 after the value announces two properties. The first carries an inner value and an
// operation; the second ends in x x, so both of its pointers must be null while its three integers
// are still read.
TEST_F(SkillRecords, FunctionSetting) {
    auto r = readRecord<FunctionSetting>(
        "1001 5 l1002 1003 1004 @ 1 5 v1005 2 @ 1106 1206 1306 @ 1 5 v1406 @ 2 1506 @ 2106 2206 2306 x x \n");
    expectBase(*r, 1001, "l1002", 1003);
    EXPECT_EQ(r->StateId, 1004);
    expectParseValue(r->Value, 1, "v1005");
    ASSERT_EQ(r->Properties.size(), 2u);
    const auto& p = *r->Properties[0];
    EXPECT_EQ(p.Setting, 1106);
    EXPECT_EQ(p.Source, 1206);
    EXPECT_EQ(p.Type, 1306);
    expectParseValue(p.Value, 1, "v1406");
    ASSERT_NE(p.Operation, nullptr);
    EXPECT_EQ(p.Operation->Symbol, 2);
    EXPECT_EQ(p.Operation->Operand, 1506);
    EXPECT_EQ(r->Properties[1]->Setting, 2106);
    EXPECT_EQ(r->Properties[1]->Value, nullptr);
    EXPECT_EQ(r->Properties[1]->Operation, nullptr);
}

// The battle functions hold five entries: a longer list is read to its end (the record
// still ends on its line end) and cut, with a log line.
TEST_F(SkillRecords, SettingPropertiesAndRandomChoicesAreCutToFive) {
    // The capture has to exist before the read, since the message about the cut is logged while
    // the record is being read.
    configtest::LogCapture log;
    // The sixth property is dropped but still has to be parsed in full. It is the one with a
    // nested value, @ 1 2 v6, so a reader that skipped a fixed number of tokens, or stopped after
    // the fifth entry, would not end up at the line end.
    auto s = readRecord<FunctionSetting>(
        "1001 5 l1002 1003 1004 x 6 @ 1 0 0 x x @ 2 0 0 x x @ 3 0 0 x x @ 4 0 0 x x @ 5 0 0 x x "
        "@ 6 0 0 @ 1 2 v6 x \n");
    ASSERT_EQ(s->Properties.size(), 5u);
    // Setting 5 in the last slot proves that the first five entries are the ones kept, in their
    // written order.
    EXPECT_EQ(s->Properties[4]->Setting, 5);
    EXPECT_TRUE(log.contains("cut")) << log.all();

    // A list of exactly five is the limit itself and must come through whole.
    auto five = readRecord<FunctionRandomSkill>("1001 5 l1002 1003 5 @ 1 x @ 2 x @ 3 x @ 4 x @ 5 x \n");
    EXPECT_EQ(five->Choices.size(), 5u);
    // Of the two entries beyond the limit, the sixth is a bare x and the seventh is a nested
    // record, so the part to be dropped is read in both of its forms.
    auto seven =
        readRecord<FunctionRandomSkill>("1001 5 l1002 1003 7 @ 1 x @ 2 x @ 3 x @ 4 x @ 5 x x @ 7 x \n");
    EXPECT_EQ(seven->Choices.size(), 5u);
}

// In the second pass links are set after every record is read, so the cut entries, which
// link too, must not be waited for (ASan build).
TEST_F(SkillRecords, RandomChoicesCutInTheSecondPassKeepTheirLinks) {
    // Rows exist for the first and the seventh choice only. The first shows that a kept entry gets
    // its link; the seventh gives a dropped entry an id that could be resolved, which is the case
    // where a link kept after the cut would be written into an entry that is gone.
    const auto* first = addRow<HeroSkillConfig>(10020);
    const auto* last = addRow<HeroSkillConfig>(70020);
    const std::string line =
        "1001 5 l1002 1003 7 @ 10020 x @ 20020 x @ 30020 x @ 40020 x @ 50020 x @ 60020 x @ 70020 x \n";
    // The copy is exactly as long as the line and has no terminating zero, so the length passed to
    // load is the only end mark. In an ASan build a read past that length is reported.
    auto* buf = new unsigned char[line.size()];
    std::memcpy(buf, line.data(), line.size());
    // The order matters here: init comes first, load takes in the line, finishLoad completes the
    // second pass and returns the counts, and cleanup comes last. The links are looked at only
    // after all of this, through the table itself.
    zeph::xconf::Loader::init();
    zeph::xconf::Loader::load<FunctionRandomSkill>(buf, static_cast<int>(line.size()));
    const auto counts = zeph::xconf::TableConfigs::finishLoad();
    zeph::xconf::Loader::cleanup();
    // One line was loaded, so one record is counted; the rows put in with addRow are not part of
    // this number. A malformed count of 0 means that a cut list is not treated as an error.
    EXPECT_EQ(counts.loaded, 1);
    EXPECT_EQ(counts.malformed, 0);
    const auto* f = zeph::xconf::TableConfigs::get<FunctionRandomSkill>(1001);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->Choices.size(), 5u);
    ASSERT_NE(f->Choices[0], nullptr);
    EXPECT_EQ(f->Choices[0]->Skill, first);
    EXPECT_NE(last, nullptr);
    // Ids 20020 to 50020 have no rows, so these four entries exist but their Skill is null. That
    // also shows that no link of a dropped entry slid into a kept one.
    for (int i = 1; i < 5; ++i) EXPECT_EQ(f->Choices[static_cast<size_t>(i)]->Skill, nullptr) << i;
}

// Runs of x have to be split with care. In @ 1106 x x the first x is the missing value of Defence
// and the second is the missing CritChance. In @ 1 5 v1208 x x the first closes the operation
// inside CritDamage and the second is the missing DefenceIgnore. One x too many or too few
// therefore shifts every later field, down to the two flags.
TEST_F(SkillRecords, FunctionDamage) {
    auto r = readRecord<FunctionDamage>(
        "1001 5 l1002 1003 1004 @ 1105 @ 1205 x x @ 1106 x x @ 1108 @ 1208 @ 1 5 v1208 x x @ 1110 x "
        "1011 1012 o x \n");
    expectBase(*r, 1001, "l1002", 1003);
    EXPECT_EQ(r->Source, 1004);
    ASSERT_NE(r->Attack, nullptr);
    EXPECT_EQ(r->Attack->Source, 1105);
    ASSERT_NE(r->Attack->Value, nullptr);
    EXPECT_EQ(r->Attack->Value->Type, 1205);
    ASSERT_NE(r->Defence, nullptr);
    EXPECT_EQ(r->Defence->Source, 1106);
    EXPECT_EQ(r->Defence->Value, nullptr);
    EXPECT_EQ(r->CritChance, nullptr);
    ASSERT_NE(r->CritDamage, nullptr);
    EXPECT_EQ(r->CritDamage->Source, 1108);
    ASSERT_NE(r->CritDamage->Value, nullptr);
    EXPECT_EQ(r->CritDamage->Value->Type, 1208);
    expectParseValue(r->CritDamage->Value->Value, 1, "v1208");
    EXPECT_EQ(r->DefenceIgnore, nullptr);
    ASSERT_NE(r->DamageReduction, nullptr);
    EXPECT_EQ(r->DamageReduction->Source, 1110);
    EXPECT_EQ(r->CritSetting, 1011);
    EXPECT_EQ(r->DamageSetting, 1012);
    EXPECT_TRUE(r->BreakCombo);
    EXPECT_FALSE(r->ShowDamage);
}

// Speed and Target each start with their own Enabled flag, followed by their fields. The speed
// value is itself a nested record, so its x x must be used up before 1207 can be read as the
// direction.
TEST_F(SkillRecords, FunctionForceMove) {
    auto r = readRecord<FunctionForceMove>(
        "1001 5 l1002 1003 1004 @ 1005 x x 1006 @ o @ 1107 x x 1207 1307 @ x 1108 1208 1308 1408 \n");
    expectBase(*r, 1001, "l1002", 1003);
    EXPECT_EQ(r->StateId, 1004);
    ASSERT_NE(r->Time, nullptr);
    EXPECT_EQ(r->Time->Type, 1005);
    EXPECT_EQ(r->MoveMode, 1006);
    ASSERT_NE(r->Speed, nullptr);
    EXPECT_TRUE(r->Speed->Enabled);
    ASSERT_NE(r->Speed->Speed, nullptr);
    EXPECT_EQ(r->Speed->Speed->Type, 1107);
    EXPECT_EQ(r->Speed->Direction, 1207);
    EXPECT_EQ(r->Speed->AngleOffset, 1307);
    ASSERT_NE(r->Target, nullptr);
    // A switched-off target is not an absent one: @ x creates the record with Enabled false, and
    // the four integers after it are still read. Code that uses it has to test both the pointer
    // and the flag.
    EXPECT_FALSE(r->Target->Enabled);
    EXPECT_EQ(r->Target->Anchor, 1108);
    EXPECT_EQ(r->Target->Direction, 1208);
    EXPECT_EQ(r->Target->AngleOffset, 1308);
    EXPECT_EQ(r->Target->Distance, 1408);

    // With x for Time, Speed and Target, only the integer 2006 is left between them, and all three
    // pointers must be null.
    auto still = readRecord<FunctionForceMove>("2001 5 l2002 2003 2004 x 2006 x x \n");
    EXPECT_EQ(still->Time, nullptr);
    EXPECT_EQ(still->Speed, nullptr);
    EXPECT_EQ(still->Target, nullptr);
}

// Three choices show the three possible states. The first has a skill and a weight; of the x x x
// behind 1204, two finish that weight and the third is the whole second choice. The last choice
// names skill 3104, which has no row, so the choice itself exists while its Skill is null.
TEST_F(SkillRecords, FunctionRandomSkill) {
    const auto* skill = addRow<HeroSkillConfig>(1104);
    auto r = readRecord<FunctionRandomSkill>("1001 5 l1002 1003 3 @ 1104 @ 1204 x x x @ 3104 x \n");
    expectBase(*r, 1001, "l1002", 1003);
    ASSERT_EQ(r->Choices.size(), 3u);
    ASSERT_NE(r->Choices[0], nullptr);
    EXPECT_EQ(r->Choices[0]->Skill, skill);
    ASSERT_NE(r->Choices[0]->Weight, nullptr);
    EXPECT_EQ(r->Choices[0]->Weight->Type, 1204);
    EXPECT_EQ(r->Choices[1], nullptr);
    ASSERT_NE(r->Choices[2], nullptr);
    EXPECT_EQ(r->Choices[2]->Skill, nullptr);
    EXPECT_EQ(r->Choices[2]->Weight, nullptr);
}

TEST_F(SkillRecords, FunctionSimulator) {
    auto r = readRecord<FunctionSimulator>("1001 5 l1002 1003 1004 @ o 1105 1205 \n");
    expectBase(*r, 1001, "l1002", 1003);
    EXPECT_EQ(r->Action, 1004);
    ASSERT_NE(r->Stick, nullptr);
    EXPECT_TRUE(r->Stick->Enabled);
    EXPECT_EQ(r->Stick->Direction, 1105);
    EXPECT_EQ(r->Stick->AngleOffset, 1205);
    // The dash is an empty label, 1 is the action and x is the missing stick.
    EXPECT_EQ(readRecord<FunctionSimulator>("2001 - 2003 1 x \n")->Stick, nullptr);
}

// The longest function line: three integers, five nested records and six flags. Facing and Follow
// begin with a flag, while Forward and Side share the layout of type, base and optional operation.
// Forward ends in x and Side in @ 0 1310, so both forms of the operation are read one after the
// other.
TEST_F(SkillRecords, FunctionSummon) {
    auto r = readRecord<FunctionSummon>(
        "1001 5 l1002 1003 1004 1005 1006 @ o 1107 1207 @ 1108 1208 @ 1109 1209 x @ 1110 1210 @ 0 1310 "
        "@ x 1111 1211 1311 1411 o x o x o x \n");
    expectBase(*r, 1001, "l1002", 1003);
    EXPECT_EQ(r->Place, 1004);
    EXPECT_EQ(r->EntityId, 1005);
    EXPECT_EQ(r->Camp, 1006);
    ASSERT_NE(r->Facing, nullptr);
    EXPECT_TRUE(r->Facing->Follow);
    EXPECT_EQ(r->Facing->Direction, 1107);
    EXPECT_EQ(r->Facing->AngleOffset, 1207);
    ASSERT_NE(r->Placement, nullptr);
    EXPECT_EQ(r->Placement->Direction, 1108);
    EXPECT_EQ(r->Placement->AngleOffset, 1208);
    ASSERT_NE(r->Forward, nullptr);
    EXPECT_EQ(r->Forward->Type, 1109);
    EXPECT_EQ(r->Forward->Base, 1209);
    EXPECT_EQ(r->Forward->Operation, nullptr);
    ASSERT_NE(r->Side, nullptr);
    EXPECT_EQ(r->Side->Type, 1110);
    EXPECT_EQ(r->Side->Base, 1210);
    // Symbol 0 is a real value here, so only the pointer tells whether there is an operation.
    ASSERT_NE(r->Side->Operation, nullptr);
    EXPECT_EQ(r->Side->Operation->Symbol, 0);
    EXPECT_EQ(r->Side->Operation->Operand, 1310);
    ASSERT_NE(r->Follow, nullptr);
    EXPECT_FALSE(r->Follow->Enabled);
    EXPECT_EQ(r->Follow->StateId, 1111);
    EXPECT_EQ(r->Follow->StateValue, 1211);
    EXPECT_EQ(r->Follow->SpinPerFrame, 1311);
    EXPECT_EQ(r->Follow->GrowPerFrame, 1411);
    // The six flags alternate between o and x, so reading them one place off turns every one of
    // these checks around.
    EXPECT_TRUE(r->DieWithLeader);
    EXPECT_FALSE(r->FollowColor);
    EXPECT_TRUE(r->FollowJump);
    EXPECT_FALSE(r->Orbit);
    EXPECT_TRUE(r->FollowScale);
    EXPECT_FALSE(r->SummonerIsCaster);
}

// Four of these tables are flat runs of integers and flags after the base fields, or nearly so;
// the colour tables add nested records. FunctionHurtTransform and FunctionXYTransform share their
// first three own fields and differ after 1006, where one has a direction and an angle and the
// other two scales and a flag.
TEST_F(SkillRecords, ViewEffectFunctions) {
    auto h = readRecord<FunctionHurtTransform>("1001 5 l1002 1003 1004 1005 1006 1007 1008 \n");
    expectBase(*h, 1001, "l1002", 1003);
    EXPECT_EQ(h->InFrames, 1004);
    EXPECT_EQ(h->HoldFrames, 1005);
    EXPECT_EQ(h->OutFrames, 1006);
    EXPECT_EQ(h->Direction, 1007);
    EXPECT_EQ(h->AngleOffset, 1008);

    auto xy = readRecord<FunctionXYTransform>("1001 5 l1002 1003 1004 1005 1006 1007 1008 o \n");
    expectBase(*xy, 1001, "l1002", 1003);
    EXPECT_EQ(xy->InFrames, 1004);
    EXPECT_EQ(xy->HoldFrames, 1005);
    EXPECT_EQ(xy->OutFrames, 1006);
    EXPECT_EQ(xy->ScaleX, 1007);
    EXPECT_EQ(xy->ScaleY, 1008);
    EXPECT_TRUE(xy->Restart);

    auto z = readRecord<FunctionZInitSpeedForHeight>("1001 5 l1002 1003 1004 o \n");
    expectBase(*z, 1001, "l1002", 1003);
    EXPECT_EQ(z->AirFrames, 1004);
    EXPECT_TRUE(z->AllowInAir);

    auto c = readRecord<FunctionChangeColor>(
        "1001 5 l1002 1003 1004 1005 1006 1007 @ 1108 1208 1308 1408 o x o x \n");
    expectBase(*c, 1001, "l1002", 1003);
    EXPECT_EQ(c->CampOf, 1004);
    EXPECT_EQ(c->FadeIn, 1005);
    EXPECT_EQ(c->Hold, 1006);
    EXPECT_EQ(c->FadeOut, 1007);
    ASSERT_NE(c->Tint, nullptr);
    EXPECT_EQ(c->Tint->Red, 1108);
    EXPECT_EQ(c->Tint->Green, 1208);
    EXPECT_EQ(c->Tint->Blue, 1308);
    EXPECT_EQ(c->Tint->Alpha, 1408);
    EXPECT_TRUE(c->Override);
    EXPECT_FALSE(c->ShowToOwner);
    EXPECT_TRUE(c->ShowToCamp);
    EXPECT_FALSE(c->ShowToOthers);

    // The three nested parts begin alike but have different lengths: Outline is a flag and three
    // integers, Grey is two flags and three integers, Visibility is two flags alone. Their leading
    // flags are not all the same, which shows that each part reads its own.
    auto c2 = readRecord<FunctionChangeColor2>(
        "1001 5 l1002 1003 1004 1005 @ o 1106 1206 1306 @ x o 1107 1207 1307 @ o x \n");
    expectBase(*c2, 1001, "l1002", 1003);
    EXPECT_EQ(c2->Body, 1004);
    EXPECT_EQ(c2->Layer, 1005);
    ASSERT_NE(c2->Outline, nullptr);
    EXPECT_TRUE(c2->Outline->Enabled);
    EXPECT_EQ(c2->Outline->Red, 1106);
    EXPECT_EQ(c2->Outline->Green, 1206);
    EXPECT_EQ(c2->Outline->Blue, 1306);
    ASSERT_NE(c2->Grey, nullptr);
    EXPECT_FALSE(c2->Grey->Enabled);
    EXPECT_TRUE(c2->Grey->Grey);
    EXPECT_EQ(c2->Grey->Red, 1107);
    EXPECT_EQ(c2->Grey->Green, 1207);
    EXPECT_EQ(c2->Grey->Blue, 1307);
    ASSERT_NE(c2->Visibility, nullptr);
    EXPECT_TRUE(c2->Visibility->Enabled);
    EXPECT_FALSE(c2->Visibility->Visible);

    // Each x removes one whole part, so three of them end the line and leave three null pointers.
    auto none = readRecord<FunctionChangeColor2>("2001 - 2003 0 1 x x x \n");
    EXPECT_EQ(none->Outline, nullptr);
    EXPECT_EQ(none->Grey, nullptr);
    EXPECT_EQ(none->Visibility, nullptr);
}

// The length decides where a string ends, not the next space. The 7 covers p, the space, the four
// digits and the exclamation mark; stopping at the space would leave 1005! behind as an extra
// token.
TEST_F(SkillRecords, FunctionEventKeepsSpacesInItsParam) {
    auto r = readRecord<FunctionEvent>("1001 5 l1002 1003 1004 7 p 1005! \n");
    expectBase(*r, 1001, "l1002", 1003);
    EXPECT_EQ(r->EventId, 1004);
    EXPECT_EQ(r->Param, "p 1005!");
}

// The chain link sits in the middle of the line, after the second value. StartOffset holds a
// distance, @ 1310 1410 x, whose x is the absent operation; EndOffset has x in place of the
// distance. The o x that remains are the two flags.
TEST_F(SkillRecords, FunctionChain) {
    const auto* chain = addRow<config::hero::ChainConfig>(1009);
    auto r = readRecord<FunctionChain>(
        "1001 5 l1002 1003 1004 @ 1 5 v1005 1006 1007 @ 2 5 v1008 1009 @ 1110 1210 @ 1310 1410 x "
        "@ 1111 1211 x o x \n");
    expectBase(*r, 1001, "l1002", 1003);
    EXPECT_EQ(r->StateId, 1004);
    expectParseValue(r->Value, 1, "v1005");
    EXPECT_EQ(r->AttachTo, 1006);
    EXPECT_EQ(r->AttachStateId, 1007);
    expectParseValue(r->Value2, 2, "v1008");
    EXPECT_EQ(r->Chain, chain);
    ASSERT_NE(r->StartOffset, nullptr);
    EXPECT_EQ(r->StartOffset->Mode, 1110);
    EXPECT_EQ(r->StartOffset->Angle, 1210);
    ASSERT_NE(r->StartOffset->Distance, nullptr);
    EXPECT_EQ(r->StartOffset->Distance->Type, 1310);
    EXPECT_EQ(r->StartOffset->Distance->Base, 1410);
    ASSERT_NE(r->EndOffset, nullptr);
    EXPECT_EQ(r->EndOffset->Mode, 1111);
    EXPECT_EQ(r->EndOffset->Angle, 1211);
    EXPECT_EQ(r->EndOffset->Distance, nullptr);
    EXPECT_TRUE(r->Flag1);
    EXPECT_FALSE(r->Flag2);
}

// The attach node is a length-prefixed string between two integers, and 1006 after it is a link
// into the hero resource table. State pairs an id with an optional value, so it opens with @ 1107
// and then a second @.
TEST_F(SkillRecords, FunctionAttachModel) {
    const auto* model = addRow<config::resource::HeroResourceConfig>(1006);
    auto r = readRecord<FunctionAttachModel>("1001 5 l1002 1003 1004 5 a1005 1006 @ 1107 @ 1 5 v1207 \n");
    expectBase(*r, 1001, "l1002", 1003);
    EXPECT_EQ(r->Body, 1004);
    EXPECT_EQ(r->AttachNode, "a1005");
    EXPECT_EQ(r->Model, model);
    ASSERT_NE(r->State, nullptr);
    EXPECT_EQ(r->State->StateId, 1107);
    expectParseValue(r->State->Value, 1, "v1207");
}

// Two links into different tables stand side by side: 1005 must be looked up among the event
// registers and 1006 among the skills. The count 2 belongs to the skill list, whose second id has
// no row and so stays as a null.
TEST_F(SkillRecords, FunctionSkillEvent) {
    const auto* event = addRow<SkillEventRegister>(1005);
    const auto* skill = addRow<HeroSkillConfig>(1006);
    auto r = readRecord<FunctionSkillEvent>("1001 5 l1002 1003 1004 1005 2 1006 2006 \n");
    expectBase(*r, 1001, "l1002", 1003);
    EXPECT_EQ(r->Action, 1004);
    EXPECT_EQ(r->Event, event);
    EXPECT_EQ(r->Skills, (std::vector<const HeroSkillConfig*>{skill, nullptr}));
}

// Four of these tables have the same layout, with an integer called Contain before the value to
// compare. ConditionTargetsCount is the odd one out: its third field is a limit and its fourth a
// flag.
TEST_F(SkillRecords, ConditionsWithTwoIntFields) {
    auto b = readRecord<ConditionBuff>("1001 5 l1002 1003 1004 \n");
    EXPECT_EQ(b->Id, 1001);
    EXPECT_EQ(b->Label, "l1002");
    EXPECT_EQ(b->Contain, 1003);
    EXPECT_EQ(b->StateId, 1004);

    auto c = readRecord<ConditionCamp>("1001 5 l1002 1003 1004 \n");
    EXPECT_EQ(c->Id, 1001);
    EXPECT_EQ(c->Label, "l1002");
    EXPECT_EQ(c->Contain, 1003);
    EXPECT_EQ(c->Relation, 1004);

    auto e = readRecord<ConditionEntityType>("1001 5 l1002 1003 1004 \n");
    EXPECT_EQ(e->Id, 1001);
    EXPECT_EQ(e->Label, "l1002");
    EXPECT_EQ(e->Contain, 1003);
    EXPECT_EQ(e->Kind, 1004);

    auto s = readRecord<ConditionSkillEntityType>("1001 5 l1002 1003 1004 \n");
    EXPECT_EQ(s->Id, 1001);
    EXPECT_EQ(s->Label, "l1002");
    EXPECT_EQ(s->Contain, 1003);
    EXPECT_EQ(s->Relation, 1004);

    auto t = readRecord<ConditionTargetsCount>("1001 5 l1002 1003 o \n");
    EXPECT_EQ(t->Id, 1001);
    EXPECT_EQ(t->Label, "l1002");
    EXPECT_EQ(t->MaxCount, 1003);
    EXPECT_TRUE(t->Random);
}

// Both operands have the same nested layout, and the comparison code stands between them. After @
// 2 1403 the operation is complete, so 1004 is already Compare and not a further part of the left
// side.
TEST_F(SkillRecords, ConditionValueCompare) {
    auto r = readRecord<ConditionValueCompare>(
        "1001 5 l1002 @ 1103 1203 @ 1 5 v1303 @ 2 1403 1004 @ 1105 1205 x x \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Label, "l1002");
    ASSERT_NE(r->Left, nullptr);
    EXPECT_EQ(r->Left->Owner, 1103);
    EXPECT_EQ(r->Left->Type, 1203);
    expectParseValue(r->Left->Value, 1, "v1303");
    ASSERT_NE(r->Left->Operation, nullptr);
    EXPECT_EQ(r->Left->Operation->Symbol, 2);
    EXPECT_EQ(r->Left->Operation->Operand, 1403);
    EXPECT_EQ(r->Compare, 1004);
    ASSERT_NE(r->Right, nullptr);
    EXPECT_EQ(r->Right->Owner, 1105);
    EXPECT_EQ(r->Right->Type, 1205);
    EXPECT_EQ(r->Right->Value, nullptr);
    EXPECT_EQ(r->Right->Operation, nullptr);
}

// A pack keeps the ids of its conditions as plain integers, so no condition rows are needed.
// SelectCreator has nothing beyond its id and label, and its line must end right after them.
TEST_F(SkillRecords, ConditionPackAndSelectCreator) {
    auto p = readRecord<ConditionPack>("1001 5 l1002 2 1003 2003 \n");
    EXPECT_EQ(p->Id, 1001);
    EXPECT_EQ(p->Label, "l1002");
    EXPECT_EQ(p->Conditions, (std::vector<int>{1003, 2003}));
    EXPECT_TRUE(readRecord<ConditionPack>("2001 - 0 \n")->Conditions.empty());

    auto c = readRecord<SelectCreator>("1001 5 l1002 \n");
    EXPECT_EQ(c->Id, 1001);
    EXPECT_EQ(c->Label, "l1002");
}

// Radius is the type, base and optional operation also used for distances. Kinds is a block of
// exactly seven flags with no count in front, so the 2 after the last o is the length of the
// filter list.
TEST_F(SkillRecords, SelectNearestWithAndWithoutKinds) {
    auto r = readRecord<SelectNearest>("1001 5 l1002 @ 1103 1203 @ 1 1303 @ o x o x o x o 2 1005 2005 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Label, "l1002");
    ASSERT_NE(r->Radius, nullptr);
    EXPECT_EQ(r->Radius->Type, 1103);
    EXPECT_EQ(r->Radius->Base, 1203);
    ASSERT_NE(r->Radius->Operation, nullptr);
    EXPECT_EQ(r->Radius->Operation->Operand, 1303);
    ASSERT_NE(r->Kinds, nullptr);
    EXPECT_EQ(r->Kinds->Kinds, (std::array<bool, 7>{true, false, true, false, true, false, true}));
    EXPECT_EQ(r->Filters, (std::vector<int>{1005, 2005}));

    // A missing Kinds block is a null pointer, which is distinct from a block of seven false
    // flags; readers of this field have to keep the two cases apart.
    auto any = readRecord<SelectNearest>("2001 - x x 0 \n");
    EXPECT_EQ(any->Radius, nullptr);
    EXPECT_EQ(any->Kinds, nullptr);
    EXPECT_TRUE(any->Filters.empty());
}

// The three shapes share a pattern: integers for the placement, nested sizes, then Kinds and
// Filters. Where a size is followed by x x, as in the sector, the first x is its missing operation
// and the second the missing Kinds block.
TEST_F(SkillRecords, SelectSectorCircleRect) {
    auto s = readRecord<SelectSector>("1001 5 l1002 1003 1004 1005 1006 1007 1008 @ 1109 1209 x x 1 1011 \n");
    EXPECT_EQ(s->Id, 1001);
    EXPECT_EQ(s->Label, "l1002");
    EXPECT_EQ(s->EntityType, 1003);
    EXPECT_EQ(s->Direction, 1004);
    EXPECT_EQ(s->AxisOffset, 1005);
    EXPECT_EQ(s->CentreAngleOffset, 1006);
    EXPECT_EQ(s->CentreDistance, 1007);
    EXPECT_EQ(s->OpeningAngle, 1008);
    ASSERT_NE(s->Radius, nullptr);
    EXPECT_EQ(s->Radius->Type, 1109);
    EXPECT_EQ(s->Radius->Base, 1209);
    EXPECT_EQ(s->Kinds, nullptr);
    EXPECT_EQ(s->Filters, (std::vector<int>{1011}));

    // The flags start with x here, the reverse of the pattern used for SelectNearest, so fixed or
    // default values could not satisfy both tests. The 0 after them is an empty filter list.
    auto c = readRecord<SelectCircle>("1001 5 l1002 1003 1004 1005 1006 @ 1107 1207 x @ x o x o x o x 0 \n");
    EXPECT_EQ(c->Id, 1001);
    EXPECT_EQ(c->Label, "l1002");
    EXPECT_EQ(c->EntityType, 1003);
    EXPECT_EQ(c->Direction, 1004);
    EXPECT_EQ(c->AngleOffset, 1005);
    EXPECT_EQ(c->Distance, 1006);
    ASSERT_NE(c->Radius, nullptr);
    EXPECT_EQ(c->Radius->Type, 1107);
    EXPECT_EQ(c->Radius->Base, 1207);
    ASSERT_NE(c->Kinds, nullptr);
    EXPECT_EQ(c->Kinds->Kinds, (std::array<bool, 7>{false, true, false, true, false, true, false}));
    EXPECT_TRUE(c->Filters.empty());

    // Width has no operation and Height has one, so two neighbouring sizes of different length are
    // read in a row before the x for Kinds.
    auto r = readRecord<SelectRect>(
        "1001 5 l1002 1003 1004 1005 1006 @ 1107 1207 x @ 1108 1208 @ 3 1308 x 2 1010 2010 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Label, "l1002");
    EXPECT_EQ(r->EntityType, 1003);
    EXPECT_EQ(r->Direction, 1004);
    EXPECT_EQ(r->AngleOffset, 1005);
    EXPECT_EQ(r->Distance, 1006);
    ASSERT_NE(r->Width, nullptr);
    EXPECT_EQ(r->Width->Type, 1107);
    EXPECT_EQ(r->Width->Base, 1207);
    EXPECT_EQ(r->Width->Operation, nullptr);
    ASSERT_NE(r->Height, nullptr);
    EXPECT_EQ(r->Height->Type, 1108);
    EXPECT_EQ(r->Height->Base, 1208);
    ASSERT_NE(r->Height->Operation, nullptr);
    EXPECT_EQ(r->Height->Operation->Symbol, 3);
    EXPECT_EQ(r->Height->Operation->Operand, 1308);
    EXPECT_EQ(r->Kinds, nullptr);
    EXPECT_EQ(r->Filters, (std::vector<int>{1010, 2010}));
}

// The three buff tables start alike, with id, label and a counted list of teams. InsideBuffConfig
// has one field more, and 1004 can only be read correctly once the list has taken exactly its two
// entries.
TEST_F(SkillRecords, BuffTablesReadTheBaseFieldsFirst) {
    auto b = readRecord<BuffConfig>("1001 5 l1002 2 1003 2003 \n");
    EXPECT_EQ(b->Id, 1001);
    EXPECT_EQ(b->Label, "l1002");
    EXPECT_EQ(b->Teams, (std::vector<int>{1003, 2003}));

    auto h = readRecord<HighFrequencyBuffConfig>("1001 5 l1002 2 1003 2003 \n");
    EXPECT_EQ(h->Id, 1001);
    EXPECT_EQ(h->Label, "l1002");
    EXPECT_EQ(h->Teams, (std::vector<int>{1003, 2003}));

    auto i = readRecord<InsideBuffConfig>("1001 5 l1002 2 1003 2003 1004 \n");
    EXPECT_EQ(i->Id, 1001);
    EXPECT_EQ(i->Label, "l1002");
    EXPECT_EQ(i->Teams, (std::vector<int>{1003, 2003}));
    EXPECT_EQ(i->StateType, 1004);

    auto none = readRecord<BuffConfig>("2001 - 0 \n");
    EXPECT_TRUE(none->Teams.empty());
    // Checked while compiling: if the two types ever shared an id, the build would stop before a
    // test could run.
    static_assert(BuffConfig::runtime_typeid() != InsideBuffConfig::runtime_typeid());
}

// Nine rows are set up under the numbers of the fields that link to them. Since each id exists in
// one table only, a link looked up in the wrong table, or read from the wrong position, comes back
// null or as another pointer and fails its check.
TEST_F(SkillRecords, EnhanceConfig) {
    const auto* relation = addRow<HolyEnhanceRelationConfig>(1015);
    const auto* sites = addRow<EnhanceSiteConsumeIndexConfig>(1016);
    const auto* substitute = addRow<EnhanceConfig>(1017);
    const auto* level1 = addRow<EnhanceLevelConfig>(1019);
    const auto* level2 = addRow<EnhanceLevelConfig>(2019);
    const auto* piece = addRow<config::item::BaseItemConfig>(1023);
    const auto* model = addRow<config::resource::HeroResourceConfig>(1024);
    const auto* power = addRow<EnhanceFightPower>(1026);
    const auto* pet = addRow<config::petspecial::SpecialPetConfig>(1028);
    // The literals are joined by the compiler, and each part ends with a space so that the last
    // token of one does not run into the first token of the next. Keep that space when the line is
    // wrapped differently.
    auto r = readRecord<EnhanceConfig>(
        "1001 5 n1002 5 i1003 5 n1004 5 d1005 5 s1006 1007 1008 1009 1010 o x 1013 2 1014 2014 1015 1016 "
        "1017 o 2 1019 2019 @ 5 a1020 5 b1020 1021 1022 1023 1024 1025 1026 1027 2027 3027 4027 1028 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Name, "n1002");
    EXPECT_EQ(r->Icon, "i1003");
    EXPECT_EQ(r->Note, "n1004");
    EXPECT_EQ(r->Description, "d1005");
    EXPECT_EQ(r->SourceText, "s1006");
    EXPECT_EQ(r->SourceType, 1007);
    EXPECT_EQ(r->CardClass, 1008);
    EXPECT_EQ(r->CardType, 1009);
    EXPECT_EQ(r->SortOrder, 1010);
    EXPECT_TRUE(r->TrialAsCard);
    EXPECT_FALSE(r->SpareFlag);
    EXPECT_EQ(r->ListState, 1013);
    EXPECT_EQ(r->GradeBars, (std::vector<int>{1014, 2014}));
    EXPECT_EQ(r->HolyRelation, relation);
    EXPECT_EQ(r->SiteCosts, sites);
    EXPECT_EQ(r->Substitute, substitute);
    EXPECT_TRUE(r->SpareFlag2);
    EXPECT_EQ(r->Levels, (std::vector<const EnhanceLevelConfig*>{level1, level2}));
    ASSERT_NE(r->OfferTime, nullptr);
    EXPECT_EQ(r->OfferTime->StartTime, "a1020");
    EXPECT_EQ(r->OfferTime->EndTime, "b1020");
    EXPECT_EQ(r->Param1, 1021);
    EXPECT_EQ(r->Param2, 1022);
    EXPECT_EQ(r->PieceItem, piece);
    EXPECT_EQ(r->Model, model);
    EXPECT_EQ(r->Param3, 1025);
    EXPECT_EQ(r->FightPower, power);
    // A fixed array of four, so no count is written before 1027; putting one there would move
    // every value by one place and leave the pet link with 4027.
    EXPECT_EQ(r->PetGrowth, (std::array<int, 4>{1027, 2027, 3027, 4027}));
    EXPECT_EQ(r->SpecialPet, pet);

    // A link id of 0 finds no row here and gives null. The eleven zeros after the missing offer
    // time are six single fields, the four array values and the pet link.
    auto bare =
        readRecord<EnhanceConfig>("2001 - - - - - 0 0 0 0 x x 0 0 0 0 0 x 0 x 0 0 0 0 0 0 0 0 0 0 0 \n");
    EXPECT_TRUE(bare->Levels.empty());
    EXPECT_EQ(bare->OfferTime, nullptr);
    EXPECT_EQ(bare->Substitute, nullptr);
}

// Links appear at two depths: Card and SkillEntry at the top, and Item inside the nested material,
// where 1111 is followed by its parameter and count. The five costs are a fixed array without a
// count, while the critical changes carry one, and their second entry is an x that must stay as a
// null.
TEST_F(SkillRecords, EnhanceLevelConfig) {
    const auto* card = addRow<EnhanceConfig>(1003);
    const auto* entry = addRow<EnhanceSiteLevelConfig>(1005);
    const auto* item = addRow<config::item::BaseItemConfig>(1111);
    auto r = readRecord<EnhanceLevelConfig>(
        "1001 5 n1002 1003 1004 1005 5 a1006 5 b1007 5 c1008 5 d1009 1010 2010 3010 4010 5010 @ 1111 1211 "
        "1311 "
        "1012 1013 1014 2 @ 1115 1215 x 1016 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Name, "n1002");
    EXPECT_EQ(r->Card, card);
    EXPECT_EQ(r->Param1, 1004);
    EXPECT_EQ(r->SkillEntry, entry);
    EXPECT_EQ(r->Text1, "a1006");
    EXPECT_EQ(r->Text2, "b1007");
    EXPECT_EQ(r->Text3, "c1008");
    EXPECT_EQ(r->Text4, "d1009");
    EXPECT_EQ(r->Costs, (std::array<int, 5>{1010, 2010, 3010, 4010, 5010}));
    ASSERT_NE(r->Material, nullptr);
    EXPECT_EQ(r->Material->Item, item);
    EXPECT_EQ(r->Material->Param, 1211);
    EXPECT_EQ(r->Material->Count, 1311);
    EXPECT_EQ(r->PourCount, 1012);
    EXPECT_EQ(r->RequiredLevel, 1013);
    EXPECT_EQ(r->Param3, 1014);
    ASSERT_EQ(r->CriticalChanges.size(), 2u);
    ASSERT_NE(r->CriticalChanges[0], nullptr);
    EXPECT_EQ(r->CriticalChanges[0]->Value1, 1115);
    EXPECT_EQ(r->CriticalChanges[0]->Value2, 1215);
    EXPECT_EQ(r->CriticalChanges[1], nullptr);
    EXPECT_EQ(r->HeroConfigId, 1016);
}

// Reads the three site tables, which build on one another: the index table has a list of sites,
// and each site links to cost rows, one for opening and a counted list for the level-ups.
TEST_F(SkillRecords, EnhanceSiteTables) {
    auto level = readRecord<EnhanceSiteLevelConfig>("1001 1002 2 1003 2003 \n");
    EXPECT_EQ(level->Id, 1001);
    EXPECT_EQ(level->BattleId, 1002);
    EXPECT_EQ(level->AttachStrength, (std::vector<int>{1003, 2003}));

    const auto* open = addRow<EnhanceSiteConsumeConfig>(1102);
    const auto* up = addRow<EnhanceSiteConsumeConfig>(1202);
    // The outer 2 counts sites and the inner 2 counts level-up costs. In the first site 2202 has
    // no row and stays as a null in the list; the final x is the second site as a whole.
    auto index = readRecord<EnhanceSiteConsumeIndexConfig>("1001 2 @ 1102 2 1202 2202 x \n");
    EXPECT_EQ(index->Id, 1001);
    ASSERT_EQ(index->Sites.size(), 2u);
    ASSERT_NE(index->Sites[0], nullptr);
    EXPECT_EQ(index->Sites[0]->OpenCost, open);
    EXPECT_EQ(index->Sites[0]->LevelUpCosts, (std::vector<const EnhanceSiteConsumeConfig*>{up, nullptr}));
    EXPECT_EQ(index->Sites[1], nullptr);

    // Item ids may be negative, so the minus sign has to be read as part of the number. The cells
    // keep the id as an integer, and no item row is needed for it.
    auto cost = readRecord<EnhanceSiteConsumeConfig>("1001 2 @ -170110 1102 @ 1202 1302 \n");
    EXPECT_EQ(cost->Id, 1001);
    ASSERT_EQ(cost->Cells.size(), 2u);
    EXPECT_EQ(cost->Cells[0]->ItemId, -170110);
    EXPECT_EQ(cost->Cells[0]->Count, 1102);
    EXPECT_EQ(cost->Cells[1]->ItemId, 1202);
    EXPECT_EQ(cost->Cells[1]->Count, 1302);
}

// Master and Slave link into the same table, so only the two different ids can show that they were
// not swapped.
TEST_F(SkillRecords, HolyRelationFightPowerSkinEffect) {
    const auto* master = addRow<EnhanceConfig>(1002);
    const auto* slave = addRow<EnhanceConfig>(1003);
    auto rel = readRecord<HolyEnhanceRelationConfig>("1001 1002 1003 5 l1004 \n");
    EXPECT_EQ(rel->Id, 1001);
    EXPECT_EQ(rel->Master, master);
    EXPECT_EQ(rel->Slave, slave);
    EXPECT_EQ(rel->Label, "l1004");

    auto power = readRecord<EnhanceFightPower>("1001 1002 1003 1004 1005 1006 \n");
    EXPECT_EQ(power->Id, 1001);
    EXPECT_EQ(power->Values, (std::array<int, 5>{1002, 1003, 1004, 1005, 1006}));
    // The three accessors read the last three of the five stored values: index 2 gives 1004, index
    // 3 gives 1005 and index 4 gives 1006. Reordering Values would change what they return without
    // any compile error.
    EXPECT_EQ(power->MinPower(), 1004);
    EXPECT_EQ(power->MaxPower(), 1005);
    EXPECT_EQ(power->Exponent(), 1006);

    auto skin = readRecord<EnhanceSkinEffect>("1001 1002 2 1003 2003 1004 \n");
    EXPECT_EQ(skin->Id, 1001);
    EXPECT_EQ(skin->Param1, 1002);
    EXPECT_EQ(skin->Values, (std::vector<int>{1003, 2003}));
    EXPECT_EQ(skin->Param2, 1004);
}

// The module has a single line and keeps its numbers in static members, so they outlive the read
// and are checked through the class name. The first read must succeed, because the second part of
// the test relies on its values still being there.
TEST_F(SkillRecords, EnhanceModuleKeepsItsCountsWhenItsFileIsBad) {
    configtest::readModule<EnhanceModule>("1001 1002 1003 1004 1005 1006 1007 1008 \n");
    EXPECT_EQ(EnhanceModule::character, 1001);
    EXPECT_EQ(EnhanceModule::skill, 1002);
    EXPECT_EQ(EnhanceModule::pet, 1003);
    EXPECT_EQ(EnhanceModule::footprint, 1004);
    EXPECT_EQ(EnhanceModule::expression, 1005);
    EXPECT_EQ(EnhanceModule::hero, 1006);
    EXPECT_EQ(EnhanceModule::skin, 1007);
    EXPECT_EQ(EnhanceModule::other, 1008);

    configtest::readModule<EnhanceModule>("3 3 9999999999999 \n");  // an int that does not fit
    // The line starts with two readable numbers, and yet character must still be 1001 and not 3. A
    // bad line therefore may not be applied in part: all eight counts have to be read before one
    // of them is stored.
    EXPECT_EQ(EnhanceModule::character, 1001);
    EXPECT_EQ(EnhanceModule::pet, 1003);
}

}  // namespace
