/*
 * Reads resource, sound, tip and colour tables from hand-written lines and compares each field
 * with the value written for it. No rows are registered beforehand, and ids such as OwnerId and
 * SkillId are compared as plain numbers, so plain TEST without a fixture is enough. Flags carry no
 * position number of their own, so second lines with other settings check them.
 */
#include <gtest/gtest.h>

#include <string>

#include "config/resource/ResourceRecords.h"
#include "tests/config/ConfigTestUtil.h"

// One hand-written line per table, each field with its own value (field k holds 1000 + k),
// so that a field read out of order or missing shows.

namespace {

using namespace config::resource;
using configtest::readRecord;

TEST(ResourceRecords, HeroResourceConfig) {
    auto r = readRecord<HeroResourceConfig>(
        "1001 5 p1002 5 b1003 5 s1004 5 r1005 5 l1006 5 t1007 o x 1010 5 h1011 5 n1012 5 s1013 1014 o "
        "1016 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Param2, "p1002");
    EXPECT_EQ(r->BodyPath, "b1003");
    EXPECT_EQ(r->SecondBodyPath, "s1004");
    EXPECT_EQ(r->RightHandResource, "r1005");
    EXPECT_EQ(r->LeftHandResource, "l1006");
    EXPECT_EQ(r->BodyTexture, "t1007");
    EXPECT_TRUE(r->Preload);
    EXPECT_FALSE(r->ArmatureRenderMode);
    EXPECT_EQ(r->OwnerId, 1010);
    EXPECT_EQ(r->HeadIcon, "h1011");
    EXPECT_EQ(r->Name, "n1012");
    EXPECT_EQ(r->SkillIcon, "s1013");
    EXPECT_EQ(r->ModelRotationX, 1014);
    EXPECT_TRUE(r->SkipSkillOnApply);
    EXPECT_EQ(r->SkillId, 1016);
    // The flags are inverted against the first line: o x becomes x o, so swapping Preload and
    // ArmatureRenderMode would fail. A dash alone is an absent string, while -90 is a negative
    // number.
    auto other = readRecord<HeroResourceConfig>("2001 - - - - - - x o 2010 - - - -90 x 0 \n");
    EXPECT_FALSE(other->Preload);
    EXPECT_TRUE(other->ArmatureRenderMode);
    EXPECT_EQ(other->ModelRotationX, -90);
    EXPECT_FALSE(other->SkipSkillOnApply);
}

TEST(ResourceRecords, SoundResourceConfigReadsItsBaseFirst) {
    auto r = readRecord<SoundResourceConfig>("1001 5 p1002 5 r1003 o \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Param2, "p1002");
    EXPECT_EQ(r->ResourcePath, "r1003");
    EXPECT_TRUE(r->Positional);
    // Param2 is absent here, and its dash must count as one whole field for the path and the flag
    // to stay in step.
    EXPECT_FALSE(readRecord<SoundResourceConfig>("2001 - 5 r2003 x \n")->Positional);
}

TEST(ResourceRecords, TipTables) {
    EXPECT_EQ(readRecord<TipsResourceConfig>("1001 5 t1002 \n")->Text, "t1002");
    EXPECT_EQ(readRecord<BattleGroundLoadingTipsConfig>("2001 5 t2002 \n")->Text, "t2002");
    EXPECT_EQ(readRecord<RespawnRandomTipsConfig>("3001 5 t3002 \n")->Text, "t3002");
}

TEST(ResourceRecords, ColorConfigWithOneColourAbsent) {
    // The @ announces three channel numbers. The x stands for the entire second colour, so the
    // token after it, 1007, is already Param7.
    auto r = readRecord<ColorConfig>("1001 1002 @ 1103 2103 3103 1004 1005 x 1007 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Param2, 1002);
    ASSERT_NE(r->FirstColor, nullptr);
    EXPECT_EQ(r->FirstColor->Channel1, 1103);
    EXPECT_EQ(r->FirstColor->Channel2, 2103);
    EXPECT_EQ(r->FirstColor->Channel3, 3103);
    EXPECT_EQ(r->Param4, 1004);
    EXPECT_EQ(r->Param5, 1005);
    EXPECT_EQ(r->SecondColor, nullptr);
    EXPECT_EQ(r->Param7, 1007);
    // The reverse case: the first colour is absent and the second present, which shows that each
    // is optional independently of the other.
    auto both = readRecord<ColorConfig>("2001 0 x 0 0 @ 2106 2206 2306 0 \n");
    EXPECT_EQ(both->FirstColor, nullptr);
    ASSERT_NE(both->SecondColor, nullptr);
    EXPECT_EQ(both->SecondColor->Channel3, 2306);
}

}  // namespace
