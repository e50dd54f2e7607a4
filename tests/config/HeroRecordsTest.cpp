/*
 * Checks the lines of the hero, entity, skin and random skill tables, including objects nested
 * several levels deep. Rows of the resource, skill and hero tables are registered first where a
 * line links to them, and then readRecord builds the record whose fields are compared. The mark x
 * has two meanings that depend on the field being read: an absent object, or the flag value false,
 * with o for true. An id without a registered row gives a null pointer and does not stop the
 * reading.
 */
#include <gtest/gtest.h>

#include <string>

#include "config/hero/EntityRecords.h"
#include "config/hero/HeroRosterRecords.h"
#include "config/hero/RandomSkillRecords.h"
#include "config/resource/ResourceRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "config/skill/SkillRecords.h"
#include "tests/config/ConfigTestUtil.h"
#include "tests/config/LinkRows.h"

// One hand-written line per table, field k holding 1000 + k (nested fields 1100 + k, ...).

namespace {

using namespace config::hero;
using configtest::addRow;
using configtest::readRecord;
using HeroRecords = configtest::RecordTest;
using config::resource::HeroResourceConfig;
using config::resource::SoundResourceConfig;

TEST_F(HeroRecords, EntityConfigWithAndWithoutItsMarker) {
    // The marker is field 8, so its own values run 1108, 1208 up to 1608, then the flags o x o.
    // The @ opens it, and 1009 after the flags is back in the outer record.
    auto r = readRecord<EntityConfig>(
        "1001 5 l1002 1003 1004 1005 1006 1007 @ 5 i1108 5 a1208 5 p1308 1408 1508 1608 o x o 1009 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Label, "l1002");
    EXPECT_EQ(r->EntityType, 1003);
    EXPECT_EQ(r->ConfigId, 1004);
    EXPECT_EQ(r->Param1, 1005);
    EXPECT_EQ(r->Layer, 1006);
    EXPECT_EQ(r->MiniMapShowType, 1007);
    ASSERT_NE(r->MiniMap, nullptr);
    EXPECT_EQ(r->MiniMap->Icon, "i1108");
    EXPECT_EQ(r->MiniMap->ArrowIcon, "a1208");
    EXPECT_EQ(r->MiniMap->Particle, "p1308");
    EXPECT_EQ(r->MiniMap->CampFilter, 1408);
    EXPECT_EQ(r->MiniMap->ClosestOnly, 1508);
    EXPECT_EQ(r->MiniMap->MaxDistance, 1608);
    EXPECT_TRUE(r->MiniMap->ShowDistance);
    EXPECT_FALSE(r->MiniMap->UsePointFilter);
    EXPECT_TRUE(r->MiniMap->Flag3);
    EXPECT_EQ(r->AreaEventMask, 1009);

    // Without a marker the x is followed at once by 2009. Reading that as AreaEventMask shows that
    // an absent object leaves none of its inner fields on the line.
    auto plain = readRecord<EntityConfig>("2001 - 2003 2004 2005 2006 2007 x 2009 \n");
    EXPECT_EQ(plain->MiniMap, nullptr);
    EXPECT_EQ(plain->AreaEventMask, 2009);
}

TEST_F(HeroRecords, HeroConfig) {
    const auto* res = addRow<HeroResourceConfig>(1003);
    // Collision is field 14 and holds three optional shapes, each with its own @: the circle takes
    // 1214, the rectangle 1314 and 1414, and the custom shape a text of length 7. Shade follows as
    // field 15 with a flag and two numbers. The last o x o are plain flags of the hero itself,
    // before 1019.
    auto r = readRecord<HeroConfig>(
        "1001 5 l1002 1003 1004 1005 1006 1007 1008 1009 1010 1011 5 s1012 5 t1013 "
        "@ 1114 @ 1214 @ 1314 1414 @ 7 0,0,1,0 @ o 1115 1215 o x o 1019 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Label, "l1002");
    EXPECT_EQ(r->Resource, res);
    EXPECT_EQ(r->BodyScale, 1004);
    EXPECT_EQ(r->Damage, 1005);
    EXPECT_EQ(r->DamageScope, 1006);
    EXPECT_EQ(r->MaxBlood, 1007);
    EXPECT_EQ(r->Speed, 1008);
    EXPECT_EQ(r->MaxEnergy, 1009);
    EXPECT_EQ(r->LevelUpExp, 1010);
    EXPECT_EQ(r->AnimDirCount, 1011);
    EXPECT_EQ(r->Skills, "s1012");
    EXPECT_EQ(r->StateSkills, "t1013");
    ASSERT_NE(r->Collision, nullptr);
    EXPECT_EQ(r->Collision->Shape, 1114);
    ASSERT_NE(r->Collision->Circle, nullptr);
    EXPECT_EQ(r->Collision->Circle->Radius, 1214);
    ASSERT_NE(r->Collision->Rect, nullptr);
    EXPECT_EQ(r->Collision->Rect->Width, 1314);
    EXPECT_EQ(r->Collision->Rect->Height, 1414);
    ASSERT_NE(r->Collision->Custom, nullptr);
    // The commas are part of the text; the record keeps the shape as one string and does not turn
    // it into numbers.
    EXPECT_EQ(r->Collision->Custom->ShapeText, "0,0,1,0");
    ASSERT_NE(r->Shade, nullptr);
    EXPECT_TRUE(r->Shade->Enabled);
    EXPECT_EQ(r->Shade->BodyOffset, 1115);
    EXPECT_EQ(r->Shade->Scale, 1215);
    EXPECT_TRUE(r->StaticBody);
    EXPECT_FALSE(r->Collidable);
    EXPECT_TRUE(r->BodyActive);
    EXPECT_EQ(r->HeroKind, 1019);
}

TEST_F(HeroRecords, ItemConfig) {
    const auto* res = addRow<HeroResourceConfig>(1003);
    // After @ 1107 come four x marks for absent objects: the circle, the rectangle and the custom
    // shape inside Collision, then Shade outside it. The following o x o x o are five flags. A
    // reader that took one object too many or too few would shift the flags, which alternate so
    // that the shift shows.
    auto r = readRecord<ItemConfig>("1001 5 l1002 1003 1004 1005 5 s1006 @ 1107 x x x x o x o x o \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Label, "l1002");
    EXPECT_EQ(r->Resource, res);
    EXPECT_EQ(r->BodyScale, 1004);
    EXPECT_EQ(r->ItemParam, 1005);
    EXPECT_EQ(r->Skills, "s1006");
    ASSERT_NE(r->Collision, nullptr);
    EXPECT_EQ(r->Collision->Shape, 1107);
    EXPECT_EQ(r->Collision->Circle, nullptr);
    EXPECT_EQ(r->Collision->Rect, nullptr);
    EXPECT_EQ(r->Collision->Custom, nullptr);
    EXPECT_EQ(r->Shade, nullptr);
    EXPECT_TRUE(r->StaticBody);
    EXPECT_FALSE(r->Collidable);
    EXPECT_TRUE(r->BodyActive);
    EXPECT_FALSE(r->ReportAngle);
    EXPECT_TRUE(r->Persistent);
}

TEST_F(HeroRecords, RebornPointProducerAndMushroom) {
    auto p = readRecord<RebornPointConfig>("1001 5 l1002 1003 1004 \n");
    EXPECT_EQ(p->Id, 1001);
    EXPECT_EQ(p->Label, "l1002");
    EXPECT_EQ(p->PointKind, 1003);
    EXPECT_EQ(p->Camp, 1004);

    // In this table 1003 is a plain number, MaxCount, and not an id.
    auto m = readRecord<MushroomProducerConfig>("1001 5 l1002 1003 1004 1005 \n");
    EXPECT_EQ(m->Id, 1001);
    EXPECT_EQ(m->Label, "l1002");
    EXPECT_EQ(m->MaxCount, 1003);
    EXPECT_EQ(m->Radius, 1004);
    EXPECT_EQ(m->Interval, 1005);

    // Only MushroomConfig links to a resource, so the row is added just before its line. The same
    // 1003 that was a number in the two lines above is now looked up as an id.
    const auto* res = addRow<HeroResourceConfig>(1003);
    auto s = readRecord<MushroomConfig>("1001 5 l1002 1003 1004 \n");
    EXPECT_EQ(s->Id, 1001);
    EXPECT_EQ(s->Label, "l1002");
    EXPECT_EQ(s->Resource, res);
    EXPECT_EQ(s->BodyScale, 1004);
}

TEST_F(HeroRecords, MistAndMoveEdgeShareOneLayout) {
    // The patterns have length 5, counting the percent sign and the digits. They are stored as
    // written, with no frame number filled in.
    auto m = readRecord<MistConfig>("1001 5 l1002 2 5 e%02d 5 c%02d 1004 \n");
    EXPECT_EQ(m->Id, 1001);
    EXPECT_EQ(m->Label, "l1002");
    EXPECT_EQ(m->FramePatterns, (std::vector<std::string>{"e%02d", "c%02d"}));
    EXPECT_EQ(m->FrameCount, 1004);

    auto e = readRecord<MoveEdgeConfig>("1001 5 l1002 2 5 f%02d 5 g%02d 1004 \n");
    EXPECT_EQ(e->Id, 1001);
    EXPECT_EQ(e->Label, "l1002");
    EXPECT_EQ(e->FramePatterns, (std::vector<std::string>{"f%02d", "g%02d"}));
    EXPECT_EQ(e->FrameCount, 1004);
}

TEST_F(HeroRecords, ChainConfig) {
    const auto* res = addRow<HeroResourceConfig>(1003);
    // Resources is a list of bare ids, so its elements carry no @ mark. The id 2003 is not
    // registered and becomes a null entry, which keeps the list at two elements.
    auto r = readRecord<ChainConfig>("1001 5 l1002 2 1003 2003 o 1005 1006 1007 1008 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Label, "l1002");
    EXPECT_EQ(r->Resources, (std::vector<const HeroResourceConfig*>{res, nullptr}));
    EXPECT_TRUE(r->Flag1);
    EXPECT_EQ(r->Value1, 1005);
    EXPECT_EQ(r->Value2, 1006);
    EXPECT_EQ(r->Value3, 1007);
    EXPECT_EQ(r->Layer, 1008);
}

TEST_F(HeroRecords, HeroSelectConfig) {
    // Six rows in different tables are registered so that the links of one hero can be told apart.
    // The upgrade level has id 1117 because it is nested in field 17.
    const auto* entity = addRow<EntityConfig>(1003);
    const auto* voice = addRow<SoundResourceConfig>(1007);
    const auto* skill = addRow<config::skill::HeroSkillConfig>(1009);
    const auto* level = addRow<config::skill::EnhanceLevelConfig>(1117);
    const auto* card = addRow<config::skill::EnhanceConfig>(1018);
    const auto* group = addRow<HeroGroupAdditionConfig>(1019);
    // Sound2 is given the id 1008, which has no row, while SelectSound gets the registered 1007.
    // The 2 after 1016 counts the upgrade levels: one with a link and three numbers, and one
    // absent. Then come two more links, 1018 and 1019, four numbers and two texts.
    auto r = readRecord<HeroSelectConfig>(
        "1001 5 n1002 1003 5 i1004 5 t1005 o 1007 1008 1009 5 x1010 5 a1011 5 m1012 5 m1013 5 m1014 5 m1015 "
        "1016 2 @ 1117 1217 1317 1417 x 1018 1019 1020 1021 1022 1023 5 s1024 5 l1025 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Name, "n1002");
    EXPECT_EQ(r->Entity, entity);
    EXPECT_EQ(r->Icon, "i1004");
    EXPECT_EQ(r->TeamIcon, "t1005");
    EXPECT_TRUE(r->Enabled);
    EXPECT_EQ(r->SelectSound, voice);
    // A null here and a found row in SelectSound together show that the two neighbouring sound ids
    // are not swapped.
    EXPECT_EQ(r->Sound2, nullptr);
    EXPECT_EQ(r->Skill, skill);
    EXPECT_EQ(r->Text1, "x1010");
    EXPECT_EQ(r->ArmatureFile, "a1011");
    EXPECT_EQ(r->ModelFile, "m1012");
    EXPECT_EQ(r->Model2, "m1013");
    EXPECT_EQ(r->ModelName3, "m1014");
    EXPECT_EQ(r->ModelName4, "m1015");
    EXPECT_EQ(r->ModelScale, 1016);
    ASSERT_EQ(r->UpgradeLevels.size(), 2u);
    ASSERT_NE(r->UpgradeLevels[0], nullptr);
    EXPECT_EQ(r->UpgradeLevels[0]->Level, level);
    EXPECT_EQ(r->UpgradeLevels[0]->Value1, 1217);
    EXPECT_EQ(r->UpgradeLevels[0]->Value2, 1317);
    EXPECT_EQ(r->UpgradeLevels[0]->Value3, 1417);
    EXPECT_EQ(r->UpgradeLevels[1], nullptr);
    EXPECT_EQ(r->Enhance, card);
    EXPECT_EQ(r->GroupAddition, group);
    EXPECT_EQ(r->Param1, 1020);
    EXPECT_EQ(r->Param2, 1021);
    EXPECT_EQ(r->Param3, 1022);
    EXPECT_EQ(r->Param4, 1023);
    EXPECT_EQ(r->String1, "s1024");
    EXPECT_EQ(r->LuckText, "l1025");
}

TEST_F(HeroRecords, HeroSkinAndGrade) {
    const auto* hero = addRow<HeroSelectConfig>(1003);
    const auto* card = addRow<config::skill::EnhanceConfig>(1004);
    const auto* sound = addRow<SoundResourceConfig>(1008);
    // The roles are reversed compared with the hero line above: the first sound id, 1007, has no
    // row and the second, 1008, has one.
    auto s = readRecord<HeroSkinConfig>(
        "1001 5 n1002 1003 1004 5 i1005 o 1007 1008 5 s1009 5 m1010 5 m1011 5 m1012 5 m1013 1014 \n");
    EXPECT_EQ(s->Id, 1001);
    EXPECT_EQ(s->Name, "n1002");
    EXPECT_EQ(s->Hero, hero);
    EXPECT_EQ(s->Enhance, card);
    EXPECT_EQ(s->Icon, "i1005");
    EXPECT_TRUE(s->Flag1);
    EXPECT_EQ(s->Sound1, nullptr);
    EXPECT_EQ(s->Sound2, sound);
    EXPECT_EQ(s->String1, "s1009");
    EXPECT_EQ(s->ModelFile, "m1010");
    EXPECT_EQ(s->Model2, "m1011");
    EXPECT_EQ(s->ModelName3, "m1012");
    EXPECT_EQ(s->ModelName4, "m1013");
    EXPECT_EQ(s->ModelScale, 1014);

    const auto* skinCard = addRow<config::skill::EnhanceConfig>(1005);
    // Grade is the number 1004, which is also the id of the card added for the skin above. Enhance
    // has to come from the next value, 1005, so a link taken from the wrong place would not give
    // skinCard.
    auto g = readRecord<HeroSkinGradeConfig>("1001 o 5 t1003 1004 1005 2 @ 5 a1106 x 5 t1007 \n");
    EXPECT_EQ(g->Id, 1001);
    EXPECT_TRUE(g->ShowInfo);
    EXPECT_EQ(g->Text1, "t1003");
    EXPECT_EQ(g->Grade, 1004);
    EXPECT_EQ(g->Enhance, skinCard);
    ASSERT_EQ(g->InfoLines.size(), 2u);
    ASSERT_NE(g->InfoLines[0], nullptr);
    EXPECT_EQ(g->InfoLines[0]->Line, "a1106");
    EXPECT_EQ(g->InfoLines[1], nullptr);
    EXPECT_EQ(g->Text2, "t1007");
}

TEST_F(HeroRecords, ProficiencyUpgradeAndGroupAddition) {
    auto p = readRecord<HeroProficiencyConfig>("1001 1002 5 n1003 1004 5 i1005 \n");
    EXPECT_EQ(p->Id, 1001);
    EXPECT_EQ(p->Level, 1002);
    EXPECT_EQ(p->Name, "n1003");
    EXPECT_EQ(p->PointsNeeded, 1004);
    EXPECT_EQ(p->Icon, "i1005");

    // Multis holds two objects of two numbers. The second uses 2106 and 2206, so that elements and
    // fields cannot be mistaken for each other.
    auto u = readRecord<HeroUpgradeConfig>("1001 1002 1003 1004 1005 2 @ 1106 1206 @ 2106 2206 \n");
    EXPECT_EQ(u->Id, 1001);
    EXPECT_EQ(u->Index1, 1002);
    EXPECT_EQ(u->Index2, 1003);
    EXPECT_EQ(u->Param1, 1004);
    EXPECT_EQ(u->Param2, 1005);
    ASSERT_EQ(u->Multis.size(), 2u);
    EXPECT_EQ(u->Multis[0]->Value1, 1106);
    EXPECT_EQ(u->Multis[0]->Value2, 1206);
    EXPECT_EQ(u->Multis[1]->Value1, 2106);
    EXPECT_EQ(u->Multis[1]->Value2, 2206);

    // Both heroes come from the same table, so only their ids, 1002 and 1003, show which link is
    // which.
    const auto* first = addRow<HeroSelectConfig>(1002);
    const auto* other = addRow<HeroSelectConfig>(1003);
    auto g = readRecord<HeroGroupAdditionConfig>("1001 1002 1003 1004 \n");
    EXPECT_EQ(g->Id, 1001);
    EXPECT_EQ(g->FirstHero, first);
    EXPECT_EQ(g->OtherHero, other);
    EXPECT_EQ(g->Param1, 1004);
}

TEST_F(HeroRecords, RandomSkillTables) {
    // The entity and the first plan are links, while the last value, 1005, is only a number:
    // PlanCount does not announce a list.
    const auto* entity = addRow<EntityConfig>(1003);
    const auto* first = addRow<EntityRandomSkillPlans>(1004);
    auto r = readRecord<EntityRandomSkill>("1001 5 l1002 1003 1004 1005 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Label, "l1002");
    EXPECT_EQ(r->Entity, entity);
    EXPECT_EQ(r->FirstPlan, first);
    EXPECT_EQ(r->PlanCount, 1005);

    // The id 1003 is already used by the entity above. Rows are looked up by type as well as id,
    // so the two do not clash.
    const auto* skill = addRow<config::skill::HeroSkillConfig>(1003);
    // Weight takes a kind, 2, and a text of length 5. The next 2 counts the tags 1005 and 2005,
    // and the 1 counts the single change plan 1006.
    auto p = readRecord<EntityRandomSkillPlans>("1001 5 l1002 1003 @ 2 5 w1004 2 1005 2005 1 1006 \n");
    EXPECT_EQ(p->Id, 1001);
    EXPECT_EQ(p->Label, "l1002");
    EXPECT_EQ(p->Skill, skill);
    ASSERT_NE(p->Weight, nullptr);
    EXPECT_EQ(p->Weight->Kind, 2);
    EXPECT_EQ(p->Weight->Value, "w1004");
    EXPECT_EQ(p->Tags, (std::vector<int>{1005, 2005}));
    // The change plans are kept as ids, not pointers, so no rows have to be registered for them.
    EXPECT_EQ(p->ChangePlans, (std::vector<int>{1006}));
    // Here x is the absent weight, and the two zeros are the counts of empty Tags and ChangePlans.
    EXPECT_EQ(readRecord<EntityRandomSkillPlans>("2001 - 2003 x 0 0 \n")->Weight, nullptr);

    // Four @ marks open nested objects. Operation takes the symbol 1105, then its Value with type
    // 1205; inside that come another Value with kind 1 and text v1305, and another Operation with
    // symbol 2 and operand 1405. A null check precedes each step down, because these objects are
    // optional.
    auto c = readRecord<EntityRandomSkillChangePlans>(
        "1001 5 l1002 1003 1004 @ 1105 @ 1205 @ 1 5 v1305 @ 2 1405 \n");
    EXPECT_EQ(c->Id, 1001);
    EXPECT_EQ(c->Label, "l1002");
    EXPECT_EQ(c->SkillId, 1003);
    EXPECT_EQ(c->Tag, 1004);
    ASSERT_NE(c->Operation, nullptr);
    EXPECT_EQ(c->Operation->Symbol, 1105);
    ASSERT_NE(c->Operation->Value, nullptr);
    EXPECT_EQ(c->Operation->Value->Type, 1205);
    ASSERT_NE(c->Operation->Value->Value, nullptr);
    EXPECT_EQ(c->Operation->Value->Value->Kind, 1);
    EXPECT_EQ(c->Operation->Value->Value->Value, "v1305");
    ASSERT_NE(c->Operation->Value->Operation, nullptr);
    EXPECT_EQ(c->Operation->Value->Operation->Symbol, 2);
    EXPECT_EQ(c->Operation->Value->Operation->Operand, 1405);
}

}  // namespace
