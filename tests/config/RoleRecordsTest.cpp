/*
 * Checks the level, country, language and score tables by reading hand-written lines and comparing
 * the fields. None of these records links to another table here, so no rows are registered and no
 * fixture is needed. The country switches get the closest look, since they form an optional object
 * made up of flags alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "config/Role/ProfileRecords.h"
#include "tests/config/ConfigTestUtil.h"

// One hand-written line per table, each field with its own value (field k holds 1000 + k),
// so that a field read out of order or missing shows.

namespace {

using namespace config::Role;
using configtest::readRecord;

TEST(RoleRecords, LevelConfig) {
    auto r = readRecord<LevelConfig>("1001 5 p1002 1003 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Param2, "p1002");
    EXPECT_EQ(r->TotalExp, 1003);
}

TEST(RoleRecords, CountryConfig) {
    auto r = readRecord<CountryConfig>("1001 1002 5 c1003 5 p1004 5 f1005 5 n1006 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->CountryIndex, 1002);
    // The country code is text and is preceded by its length, whereas the index before it is a
    // bare integer.
    EXPECT_EQ(r->CountryCode, "c1003");
    EXPECT_EQ(r->Param4, "p1004");
    EXPECT_EQ(r->FlagImage, "f1005");
    EXPECT_EQ(r->NetpasName, "n1006");
}

TEST(RoleRecords, CountryInfoConfigWithAndWithoutSwitches) {
    // Each flag differs from its neighbours, so a shifted read shows.
    auto r = readRecord<CountryInfoConfig>("1001 5 c1002 @ o x o o x \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->CountryCode, "c1002");
    ASSERT_NE(r->VoiceFunc, nullptr);
    EXPECT_TRUE(r->VoiceFunc->Open);
    EXPECT_FALSE(r->VoiceFunc->OpenIM);
    EXPECT_TRUE(r->VoiceFunc->Param3);
    EXPECT_TRUE(r->VoiceFunc->OpenTalking);
    EXPECT_FALSE(r->VoiceFunc->DefaultTalking);
    // This line is the exact opposite of the first, x o x x o against o x o o x, so each switch is
    // seen both on and off and none can pass by being constant.
    auto other = readRecord<CountryInfoConfig>("2001 5 c2002 @ x o x x o \n");
    ASSERT_NE(other->VoiceFunc, nullptr);
    EXPECT_FALSE(other->VoiceFunc->Open);
    EXPECT_TRUE(other->VoiceFunc->OpenIM);
    EXPECT_FALSE(other->VoiceFunc->Param3);
    EXPECT_FALSE(other->VoiceFunc->OpenTalking);
    EXPECT_TRUE(other->VoiceFunc->DefaultTalking);
    // A single x replaces the object and its five flags. The result is a null VoiceFunc, not an
    // object with everything off, so users of the record must tell the two apart.
    auto none = readRecord<CountryInfoConfig>("3001 5 c3002 x \n");
    EXPECT_EQ(none->VoiceFunc, nullptr);
}

TEST(RoleRecords, LanguageConfig) {
    auto r = readRecord<LanguageConfig>("1001 1002 5 d1003 5 t1004 1005 o 5 t1007 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->LanguageIndex, 1002);
    EXPECT_EQ(r->DisplayName, "d1003");
    EXPECT_EQ(r->TitleImage, "t1004");
    EXPECT_EQ(r->SortOrder, 1005);
    EXPECT_TRUE(r->Enabled);
    EXPECT_EQ(r->TranslateCode, "t1007");
    // Enabled has no number to identify it, so a second line checks the off state. The dashes
    // around it stand for absent strings, and 2005 still has to land in SortOrder for x to be read
    // as the flag.
    EXPECT_FALSE(readRecord<LanguageConfig>("2001 2002 - - 2005 x - \n")->Enabled);
}

TEST(RoleRecords, WorkshopAndPveScoreLevels) {
    // Two tables with the same two-integer layout are read with different thousands, so values of
    // one record cannot be mistaken for those of the other.
    auto w = readRecord<CustomMapLevelConfig>("1001 1002 \n");
    EXPECT_EQ(w->Id, 1001);
    EXPECT_EQ(w->Exp, 1002);
    auto p = readRecord<PVEScoreLevelConfig>("2001 2002 \n");
    EXPECT_EQ(p->Id, 2001);
    EXPECT_EQ(p->Param2, 2002);
}

}  // namespace
