/*
 * Reads one line for each pet fight table and compares the resulting record field by field.
 * Skills, stages and prizes link to one another and to item rows, so a test first registers the
 * rows that should be found and then calls readRecord; ids left out on purpose must come back as
 * null. The two stage tables begin with the same fields, and their tests share the text, the
 * linked rows and the checks for that head.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/item/ItemRecords.h"
#include "config/pet/PetRecords.h"
#include "config/petfight/PetFightRecords.h"
#include "config/petfight/PveStageRecords.h"
#include "tests/config/ConfigTestUtil.h"
#include "tests/config/LinkRows.h"

// One hand-written line per table, each field with its own value (field k holds 1000 + k,
// further elements 2000 + k, ...), so that a field read out of order or missing shows. Ids
// of enhance rows resolve to null here: no such row is registered.

namespace {

using namespace config::petfight;
using config::item::BaseItemConfig;
using configtest::addRow;
using configtest::readRecord;

// The TearDown of RecordTest drops the added rows, so a test that needs a linked row has to
// register it itself.
class PetFightRecords : public configtest::RecordTest {};

TEST_F(PetFightRecords, PetDataConfigKeepsTheFileOrderOfTheClassValues) {
    const auto* skill = addRow<UserPetSkillConfig>(1006);
    // The four class values stand in the line in the order 3, 2, 4, 1, so 1002 belongs to
    // ClassValue3 and 1005 to ClassValue1. Sorting the fields by name would break the reading of
    // the table.
    auto r = readRecord<PetDataConfig>("1001 1002 1003 1004 1005 2 1006 2006 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->ClassValue3, 1002);
    EXPECT_EQ(r->ClassValue2, 1003);
    EXPECT_EQ(r->ClassValue4, 1004);
    EXPECT_EQ(r->ClassValue1, 1005);
    EXPECT_EQ(r->Skills, (std::vector<const UserPetSkillConfig*>{skill, nullptr}));
}

TEST_F(PetFightRecords, UserPetSkillConfigReadsTheSkillHeadFirst) {
    // Both effects are objects of three strings, one directly after the other. Within them the
    // number in a text starts with the position inside the object: e2015 is the second string of
    // field 15.
    auto r = readRecord<UserPetSkillConfig>(
        "1001 5 n1002 5 d1003 1004 1005 1006 1007 1008 1009 1010 2 1011 2011 1012 1013 1014 "
        "@ 5 p1015 5 e2015 5 p3015 @ 5 p1016 5 e2016 5 p3016 1017 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Name, "n1002");
    EXPECT_EQ(r->Description, "d1003");
    EXPECT_EQ(r->Param4, 1004);
    EXPECT_EQ(r->Param5, 1005);
    EXPECT_EQ(r->Param6, 1006);
    EXPECT_EQ(r->Param7, 1007);
    EXPECT_EQ(r->Param8, 1008);
    EXPECT_EQ(r->Param9, 1009);
    EXPECT_EQ(r->Param10, 1010);
    EXPECT_EQ(r->Param11, (std::vector<int>{1011, 2011}));
    EXPECT_EQ(r->Param12, 1012);
    EXPECT_EQ(r->Param13, 1013);
    EXPECT_EQ(r->Param14, 1014);
    ASSERT_NE(r->Param15, nullptr);
    EXPECT_EQ(r->Param15->Param1, "p1015");
    EXPECT_EQ(r->Param15->EffectArmature, "e2015");
    EXPECT_EQ(r->Param15->Param3, "p3015");
    ASSERT_NE(r->PlaybackEffect, nullptr);
    EXPECT_EQ(r->PlaybackEffect->Param1, "p1016");
    EXPECT_EQ(r->PlaybackEffect->EffectArmature, "e2016");
    EXPECT_EQ(r->PlaybackEffect->Param3, "p3016");
    EXPECT_EQ(r->SoundId, 1017);

    // Eleven zeros fill fields 4 to 14. The eighth of them is the count of the list Param11, which
    // is therefore empty. Each x stands for a whole absent effect and takes one token, so 2017 is
    // still read as the sound id.
    auto noEffects = readRecord<UserPetSkillConfig>("2001 - - 0 0 0 0 0 0 0 0 0 0 0 x x 2017 \n");
    EXPECT_EQ(noEffects->Param15, nullptr);
    EXPECT_EQ(noEffects->PlaybackEffect, nullptr);
    EXPECT_EQ(noEffects->SoundId, 2017);
}

TEST_F(PetFightRecords, HeroPetFightSkillConfig) {
    // The 1 before 1005 is a list count, so Param5 holds one number and 1006 is the next field.
    // The x makes Param7 null while the effect after it is present.
    auto r = readRecord<HeroPetFightSkillConfig>(
        "1001 5 n1002 5 d1003 1004 1 1005 1006 x @ 5 p1008 5 e2008 5 p3008 1009 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Name, "n1002");
    EXPECT_EQ(r->Description, "d1003");
    EXPECT_EQ(r->Param4, 1004);
    EXPECT_EQ(r->Param5, (std::vector<int>{1005}));
    EXPECT_EQ(r->Param6, 1006);
    EXPECT_EQ(r->Param7, nullptr);
    ASSERT_NE(r->PlaybackEffect, nullptr);
    EXPECT_EQ(r->PlaybackEffect->Param1, "p1008");
    EXPECT_EQ(r->PlaybackEffect->EffectArmature, "e2008");
    EXPECT_EQ(r->PlaybackEffect->Param3, "p3008");
    EXPECT_EQ(r->SoundId, 1009);
}

TEST_F(PetFightRecords, StagePetGroupConfig) {
    // Only the skill of the first pair has a row. An entry whose pet link is null is still an
    // object with its other link set; the null entry at index 1 comes from the x.
    const auto* skill = addRow<UserPetSkillConfig>(2002);
    auto r = readRecord<StagePetGroupConfig>("1001 2 @ 1002 2002 x \n");
    EXPECT_EQ(r->Id, 1001);
    ASSERT_EQ(r->Pets.size(), 2u);
    ASSERT_NE(r->Pets[0], nullptr);
    EXPECT_EQ(r->Pets[0]->Pet, nullptr);
    EXPECT_EQ(r->Pets[0]->Skill, skill);
    EXPECT_EQ(r->Pets[1], nullptr);
}

TEST_F(PetFightRecords, PetFightSite) {
    // The sites stay one string each: the length 8 covers "1|2|1003" with its bars, and nothing is
    // split here.
    auto r = readRecord<PetFightSite>("1001 1002 8 1|2|1003 8 4|5|2003 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->PetCount, 1002);
    EXPECT_EQ(r->OwnSites, "1|2|1003");
    EXPECT_EQ(r->EnemySites, "4|5|2003");
}

TEST_F(PetFightRecords, PetFightPositionUnlock) {
    const auto* coin = addRow<BaseItemConfig>(1002);
    // The first cost finds its item, the second does not. A missing item nulls the link alone, and
    // the count 4002 beside it is kept.
    auto r = readRecord<PetFightPositionUnlock>("1001 2 @ 1002 2002 @ 3002 4002 \n");
    EXPECT_EQ(r->Id, 1001);
    ASSERT_EQ(r->Costs.size(), 2u);
    ASSERT_TRUE(r->Costs[0] && r->Costs[1]);
    EXPECT_EQ(r->Costs[0]->Item, coin);
    EXPECT_EQ(r->Costs[0]->Count, 2002);
    EXPECT_EQ(r->Costs[1]->Item, nullptr);
    EXPECT_EQ(r->Costs[1]->Count, 4002);
}

TEST_F(PetFightRecords, BuffItemConfig) {
    auto r = readRecord<BuffItemConfig>("1001 1002 1003 1004 1005 1006 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Param2, 1002);
    EXPECT_EQ(r->Param3, 1003);
    EXPECT_EQ(r->Param4, 1004);
    EXPECT_EQ(r->Param5, 1005);
    EXPECT_EQ(r->Param6, 1006);
}

// The nineteen head fields of both stage tables (Id to PrizeItems).
const std::string kStageHead =
    "1001 5 p1002 5 n1003 5 p1004 1005 1006 1007 1008 1009 1010 1011 1012 1013 1014 1015 1016 "
    "2 1017 2017 1 1018 3 1019 2019 3019 ";

// Registers the rows that the stage head links to, through its member initialisers, so creating
// the object is enough. It must exist before the line is read. The ids 1015, 2017, 2019 and 3019
// from the head get no row and are expected as null.
struct StageHeadRows {
    const HeroPetFightSkillConfig* hero = addRow<HeroPetFightSkillConfig>(1016);
    const StagePetGroupConfig* group = addRow<StagePetGroupConfig>(1017);
    const config::pet::MushroomGodSkillConfig* mushroom = addRow<config::pet::MushroomGodSkillConfig>(1018);
    const BaseItemConfig* prize = addRow<BaseItemConfig>(1019);
};

// Takes the common base of both stage records, so one set of checks serves the two tables. It uses
// EXPECT throughout: a failure here does not stop the caller, which goes on to the fields of its
// own table.
void expectStageHead(const AbstractPveStageConfig& r, const StageHeadRows& rows) {
    EXPECT_EQ(r.Id, 1001);
    EXPECT_EQ(r.Param2, "p1002");
    EXPECT_EQ(r.Name, "n1003");
    EXPECT_EQ(r.Param4, "p1004");
    EXPECT_EQ(r.StageId, 1005);
    EXPECT_EQ(r.SubStageId, 1006);
    EXPECT_EQ(r.Difficulty, 1007);
    EXPECT_EQ(r.Param8, 1008);
    EXPECT_EQ(r.HpNeeded, 1009);
    EXPECT_EQ(r.Param10, 1010);
    EXPECT_EQ(r.Param11, 1011);
    EXPECT_EQ(r.Param12, 1012);
    EXPECT_EQ(r.Param13, 1013);
    EXPECT_EQ(r.Param14, 1014);
    EXPECT_EQ(r.Pet, nullptr);
    EXPECT_EQ(r.HeroSkill, rows.hero);
    EXPECT_EQ(r.PetGroups, (std::vector<const StagePetGroupConfig*>{rows.group, nullptr}));
    EXPECT_EQ(r.MushroomGodSkills, (std::vector<const config::pet::MushroomGodSkillConfig*>{rows.mushroom}));
    // One id found and two missing: the list keeps three entries, with null for 2019 and 3019.
    EXPECT_EQ(r.PrizeItems, (std::vector<const BaseItemConfig*>{rows.prize, nullptr, nullptr}));
}

TEST_F(PetFightRecords, PveStageConfig) {
    StageHeadRows rows;
    const auto* stay = addRow<PveStageStayPrize>(1022);
    // The head ends with a space, so field 20 can be appended directly. In this table 1020 is a
    // plain number and the link to the stay prize comes at field 22.
    auto r = readRecord<PveStageConfig>(kStageHead + "1020 1021 1022 1023 \n");
    expectStageHead(*r, rows);
    EXPECT_EQ(r->Param20, 1020);
    EXPECT_EQ(r->Param21, 1021);
    EXPECT_EQ(r->StayPrize, stay);
    EXPECT_EQ(r->BarSeconds, 1023);
}

TEST_F(PetFightRecords, MushroomGodPveStageConfig) {
    StageHeadRows rows;
    const auto* prize = addRow<PveActiveStagePrize>(1020);
    // After the same head, field 20 is a link here and not a number as in PveStageConfig, so a row
    // with id 1020 is registered for it.
    auto r = readRecord<MushroomGodPveStageConfig>(kStageHead + "1020 1021 1022 \n");
    expectStageHead(*r, rows);
    EXPECT_EQ(r->ActivePrize, prize);
    EXPECT_EQ(r->Param21, 1021);
    EXPECT_EQ(r->Param22, 1022);
}

TEST_F(PetFightRecords, StageTablesAreKeptApart) {
    // The same id in both stage tables: each lookup finds its own table's row.
    const auto* idle = addRow<PveStageConfig>(7001);
    // Both records derive from AbstractPveStageConfig, yet a lookup goes by the type id of the
    // exact class together with the row id. With equal type ids the two rows would compete for
    // 7001.
    const auto* event = addRow<MushroomGodPveStageConfig>(7001);
    EXPECT_EQ(zeph::xconf::TableConfigs::get<PveStageConfig>(7001), idle);
    EXPECT_EQ(zeph::xconf::TableConfigs::get<MushroomGodPveStageConfig>(7001), event);
    EXPECT_NE(PveStageConfig::runtime_typeid(), MushroomGodPveStageConfig::runtime_typeid());
}

TEST_F(PetFightRecords, PetFightPveStageInfo) {
    const auto* loot = addRow<BaseItemConfig>(1007);
    // HeroId is kept as the number 1006 and not resolved to a record, unlike the loot items behind
    // it. Of those, 1007 has a row and 2007 gives null.
    auto r = readRecord<PetFightPveStageInfo>(
        "1001 1002 1003 5 n1004 5 i1005 1006 2 1007 2007 5 m1008 5 t1009 5 b1010 o \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->StageId, 1002);
    EXPECT_EQ(r->Difficulty, 1003);
    EXPECT_EQ(r->Name, "n1004");
    EXPECT_EQ(r->Info, "i1005");
    EXPECT_EQ(r->HeroId, 1006);
    EXPECT_EQ(r->LootItems, (std::vector<const BaseItemConfig*>{loot, nullptr}));
    EXPECT_EQ(r->MapPicture, "m1008");
    EXPECT_EQ(r->IdleTileMap, "t1009");
    EXPECT_EQ(r->BattleTileMap, "b1010");
    EXPECT_TRUE(r->Open);
}

TEST_F(PetFightRecords, PveStageStayPrize) {
    const auto* item = addRow<BaseItemConfig>(1003);
    // Item 1003 appears twice, inside the first stay prize and again in the shown items, where
    // 1004 would be the usual value. One registered row thus serves both links, and both must give
    // the same pointer.
    auto r = readRecord<PveStageStayPrize>("1001 2 1002 2002 2 @ 1003 2003 3003 x 1 1003 1005 1006 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->BoxSeconds, (std::vector<int>{1002, 2002}));
    ASSERT_EQ(r->StayPrizes.size(), 2u);
    ASSERT_NE(r->StayPrizes[0], nullptr);
    EXPECT_EQ(r->StayPrizes[0]->Item, item);
    EXPECT_EQ(r->StayPrizes[0]->Param2, 2003);
    EXPECT_EQ(r->StayPrizes[0]->Param3, 3003);
    EXPECT_EQ(r->StayPrizes[1], nullptr);
    EXPECT_EQ(r->ShownItems, (std::vector<const BaseItemConfig*>{item}));
    EXPECT_EQ(r->ExpPerHour, 1005);
    EXPECT_EQ(r->GoldPerHour, 1006);
}

TEST_F(PetFightRecords, PetFightPveActiveStage) {
    auto r = readRecord<PetFightPveActiveStage>("1001 1002 1003 5 t1004 5 t1005 5 p1006 5 b1007 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->StageId, 1002);
    EXPECT_EQ(r->Param3, 1003);
    EXPECT_EQ(r->Tag1, "t1004");
    EXPECT_EQ(r->Tag2, "t1005");
    EXPECT_EQ(r->Picture, "p1006");
    EXPECT_EQ(r->Background, "b1007");
}

TEST_F(PetFightRecords, PveActiveStagePrize) {
    const auto* item = addRow<BaseItemConfig>(1005);
    // Four lists in a row, each with its own count. Entries of the first have two numbers, those
    // of the next two have three. If a default prize were read with three, it would swallow the 2
    // that counts the weight prizes.
    auto r = readRecord<PveActiveStagePrize>(
        "1001 1 @ 1002 2002 2 @ 1003 2003 3003 x 1 @ 1004 2004 3004 2 1005 2005 \n");
    EXPECT_EQ(r->Id, 1001);
    ASSERT_EQ(r->DefaultPrizes.size(), 1u);
    ASSERT_NE(r->DefaultPrizes[0], nullptr);
    EXPECT_EQ(r->DefaultPrizes[0]->Param1, 1002);
    EXPECT_EQ(r->DefaultPrizes[0]->Param2, 2002);
    ASSERT_EQ(r->WeightPrizes.size(), 2u);
    ASSERT_NE(r->WeightPrizes[0], nullptr);
    EXPECT_EQ(r->WeightPrizes[0]->Param1, 1003);
    EXPECT_EQ(r->WeightPrizes[0]->Param2, 2003);
    EXPECT_EQ(r->WeightPrizes[0]->Param3, 3003);
    EXPECT_EQ(r->WeightPrizes[1], nullptr);
    ASSERT_EQ(r->PercentPrizes.size(), 1u);
    ASSERT_NE(r->PercentPrizes[0], nullptr);
    EXPECT_EQ(r->PercentPrizes[0]->Param1, 1004);
    EXPECT_EQ(r->PercentPrizes[0]->Param2, 2004);
    EXPECT_EQ(r->PercentPrizes[0]->Param3, 3004);
    // The last list holds bare item ids without @, so it contains links and not objects: 1005 is
    // found and 2005 is null.
    EXPECT_EQ(r->Items, (std::vector<const BaseItemConfig*>{item, nullptr}));
}

TEST_F(PetFightRecords, PveActiveStageCompoPrize) {
    const auto* item = addRow<BaseItemConfig>(1002);
    // The first number of an entry is an item link, the second a plain value. The x after it is an
    // absent second entry, which still counts towards the 2.
    auto r = readRecord<PveActiveStageCompoPrize>("1001 2 @ 1002 2002 x \n");
    EXPECT_EQ(r->Id, 1001);
    ASSERT_EQ(r->Prizes.size(), 2u);
    ASSERT_NE(r->Prizes[0], nullptr);
    EXPECT_EQ(r->Prizes[0]->Item, item);
    EXPECT_EQ(r->Prizes[0]->Param2, 2002);
    EXPECT_EQ(r->Prizes[1], nullptr);
}

TEST_F(PetFightRecords, PvpPrizeConfig) {
    const auto* item = addRow<BaseItemConfig>(1003);
    // Both lists have entries of the same shape, an item link and two numbers. Item 1003 has a row
    // and 1004 has none, so the null link also tells the second list from the first.
    auto r = readRecord<PvpPrizeConfig>("1001 1002 1 @ 1003 2003 3003 1 @ 1004 2004 3004 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Param2, 1002);
    ASSERT_EQ(r->FirstPrizes.size(), 1u);
    ASSERT_NE(r->FirstPrizes[0], nullptr);
    EXPECT_EQ(r->FirstPrizes[0]->Item, item);
    EXPECT_EQ(r->FirstPrizes[0]->Param2, 2003);
    EXPECT_EQ(r->FirstPrizes[0]->Param3, 3003);
    ASSERT_EQ(r->SecondPrizes.size(), 1u);
    ASSERT_NE(r->SecondPrizes[0], nullptr);
    EXPECT_EQ(r->SecondPrizes[0]->Item, nullptr);
    EXPECT_EQ(r->SecondPrizes[0]->Param2, 2004);
    EXPECT_EQ(r->SecondPrizes[0]->Param3, 3004);
}

TEST_F(PetFightRecords, MushroomGodPveOpenTimeConfig) {
    // The 3 is the count of the closing list, which takes the remaining numbers in file order.
    auto r = readRecord<MushroomGodPveOpenTimeConfig>("1001 5 p1002 5 p1003 3 1004 2004 3004 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Param2, "p1002");
    EXPECT_EQ(r->Param3, "p1003");
    EXPECT_EQ(r->Param4, (std::vector<int>{1004, 2004, 3004}));
}

}  // namespace
