#include <gtest/gtest.h>

#include <string>

#include "config/petspecial/PetSpecialRecords.h"
#include "tests/config/ConfigTestUtil.h"
#include "tests/config/LinkRows.h"

// One hand-written line per table, each field with its own value (field k holds 1000 + k,
// further elements 2000 + k, ...), so that a field read out of order or missing shows.

namespace {

using namespace config::petspecial;
using configtest::addRow;
using configtest::readRecord;

class PetSpecialRecords : public configtest::RecordTest {};

TEST_F(PetSpecialRecords, SpecialEffectConfig) {
    auto r = readRecord<SpecialEffectConfig>("1001 5 d1002 1003 1004 o x \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->Description, "d1002");
    EXPECT_EQ(r->EffectType, 1003);
    EXPECT_EQ(r->Value, 1004);
    EXPECT_TRUE(r->Percent);
    EXPECT_FALSE(r->Decimal);
}

TEST_F(PetSpecialRecords, SpecialPetConfigKeepsUnresolvedEffectsAsNullEntries) {
    const auto* first = addRow<SpecialEffectConfig>(1004);
    const auto* third = addRow<SpecialEffectConfig>(3004);
    auto r = readRecord<SpecialPetConfig>("1001 5 n1002 5 d1003 3 1004 2004 3004 \n");
    EXPECT_EQ(r->Id, 1001);
    EXPECT_EQ(r->SkillName, "n1002");
    EXPECT_EQ(r->SkillDescription, "d1003");
    ASSERT_EQ(r->Effects.size(), 3u);
    EXPECT_EQ(r->Effects[0], first);
    EXPECT_EQ(r->Effects[1], nullptr);  // no effect row 2004
    EXPECT_EQ(r->Effects[2], third);
}

}  // namespace
