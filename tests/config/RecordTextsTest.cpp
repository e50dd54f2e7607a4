/*
 * Loads rows together with a dictionary line and checks which string fields come out translated
 * and which keep the text of the row. Both lines start with the row id, and the dictionary strings
 * are handed out one by one to the translatable fields, nested objects included. The load helper
 * runs the whole sequence of dictionary, table, finish and lookup, and TearDown clears the global
 * state that this leaves behind. Some dictionaries hold one string more than the row needs, so
 * that a plain field wrongly treated as translatable would pick it up.
 */
#include <gtest/gtest.h>

#include <string>

#include "config/Loader.h"
#include "config/MultiLanguage.h"
#include "config/TableConfigs.h"
#include "config/activity/ActivityRecords.h"
#include "config/mapeditor/MapEditorRecords.h"
#include "config/pet/PetRecords.h"
#include "config/petfight/PetFightRecords.h"
#include "config/petfight/PveStageRecords.h"
#include "config/task/TaskRecords.h"
#include "tests/config/ConfigTestUtil.h"

// Which fields take translations: a dictionary line gives one string per translatable field
// of the row ("D1", "D2", ...), in read order. A translatable field declared as a plain
// string, or the reverse, shifts every later translation and shows here.

namespace {

using namespace config;
using configtest::copyOf;
using zeph::xconf::Loader;
using zeph::xconf::MultiLanguage;
using zeph::xconf::TableConfigs;

// The dictionary, loader and tables are reached through static calls and so outlive a single test,
// which is why the fixture has to reset them.
class RecordTexts : public ::testing::Test {
protected:
    void TearDown() override {
        // Rows returned by load stay registered until this point, so a test can hold pointers to
        // several of them at once but must not keep any beyond its end.
        MultiLanguage::clearData();
        Loader::cleanup();
        TableConfigs::releaseAllForTesting();
    }
    // Loads one row of T under a dictionary line and returns it.
    template <class T>
    const T* load(const std::string& dict, const std::string& row) {
        // A test may call load several times, and each call brings its own dictionary, so the
        // strings of the previous call are dropped first.
        MultiLanguage::clearData();
        MultiLanguage::loadData(copyOf(dict), static_cast<int>(dict.size()));
        Loader::load<T>(copyOf(row), static_cast<int>(row.size()));
        // A row that fails to parse is reported here. The check is not fatal, so the lookup still
        // runs, and callers assert that the result is not null.
        EXPECT_EQ(TableConfigs::finishLoad().malformed, 0);
        Loader::cleanup();
        // The lookup uses the fixed id 1, so both the dictionary line and the row must start with
        // 1. Tests with several loads use a different T each time, so that id is not repeated
        // within a table.
        return TableConfigs::get<T>(1);
    }
};

TEST_F(RecordTexts, TaskHeadAndPetGrowthTexts) {
    const auto* r = load<task::PetGrowthTaskConfig>("1 2 D1 2 D2 2 D3 2 D4 \n",
                                                    "1 2 t1 2 d1 2 i1 1 1 0 0 0 x 1 0 2 j1 x 2 r1 2 f1 x \n");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Title, "D1");
    EXPECT_EQ(r->Description, "D2");
    // Icon must not take a translation. If it did, it would hold D3 and RewardTag would move on to
    // D4.
    EXPECT_EQ(r->Icon, "i1");
    EXPECT_EQ(r->JumpParams, "j1");
    EXPECT_EQ(r->RewardTag, "D3");
    EXPECT_EQ(r->FinishIcon, "D4");
}

TEST_F(RecordTexts, HeroGuidePageAndItsNestedTexts) {
    const auto* r = load<task::HeroInfoGuidanceConfig>(
        "1 2 D1 2 D2 2 D3 2 D4 2 D5 2 D6 \n",
        "1 0 2 n1 2 i1 2 c1 0 0 0 @ 0 2 s1 2 t1 2 e1 1 @ 0 2 n2 2 t2 0 \n");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Name, "D1");
    EXPECT_EQ(r->Intro, "D2");
    EXPECT_EQ(r->Icon, "c1");
    EXPECT_EQ(r->Skill->Icon, "s1");
    // The count carries on into nested objects: after Name and Intro took D1 and D2, the skill's
    // texts get D3 and D4, and the first list item gets D5 and D6.
    EXPECT_EQ(r->Skill->Tips, "D3");
    EXPECT_EQ(r->Skill->DetailTips, "D4");
    EXPECT_EQ(r->ItemList1[0]->Name, "D5");
    EXPECT_EQ(r->ItemList1[0]->Tips, "D6");
}

TEST_F(RecordTexts, ActivityModeTextsAndItsPlainStrings) {
    const auto* r = load<activity::ActivityGameOpenConfig>(
        "1 2 D1 2 D2 2 D3 2 D4 2 D5 \n",
        "1 2 t1 2 p3 2 p4 2 v1 2 b1 0 1 x 0 0 0 0 0 x 2 q6 2 q7 1 @ 2 g1 0 0 0 0 0 \n");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Title, "D1");
    EXPECT_EQ(r->Param3, "D2");
    EXPECT_EQ(r->Param4, "D3");
    EXPECT_EQ(r->VictoryInfo, "D4");
    EXPECT_EQ(r->ButtonImage, "b1");
    EXPECT_EQ(r->Param16, "q6");
    EXPECT_EQ(r->Param17, "q7");
    // ButtonImage, Param16 and Param17 are read between VictoryInfo and this nested text but use
    // up no translation, so D5 is still next.
    EXPECT_EQ(r->RankRewards[0]->Param1, "D5");
}

TEST_F(RecordTexts, WorkshopParameterTexts) {
    const auto* value =
        load<mapeditor::ValueTypeParamConfig>("1 2 D1 2 D2 \n", "1 2 n1 2 k1 2 d1 0 0 0 x x x 0 0 2 p1 0 \n");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->Name, "D1");
    EXPECT_EQ(value->Key, "k1");
    EXPECT_EQ(value->Desc, "D2");
    EXPECT_EQ(value->Param13, "p1");

    const auto* choice = load<mapeditor::EnumTypeParamConfig>("1 2 D1 2 D2 2 D3 \n",
                                                              "1 2 n1 2 k1 2 d1 1 0 2 p1 1 @ 2 l1 2 v1 0 \n");
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->Name, "D1");
    EXPECT_EQ(choice->Desc, "D2");
    // D3 arriving here also shows that the strings k1 and p1, read earlier in the row, took
    // nothing from the dictionary.
    EXPECT_EQ(choice->Choices[0]->Label, "D3");
    EXPECT_EQ(choice->Choices[0]->Value, "v1");

    const auto* text =
        load<mapeditor::TextTypeParamConfig>("1 2 D1 2 D2 2 D3 \n", "1 2 n1 0 2 d1 0 2 t1 x \n");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Name, "D1");
    EXPECT_EQ(text->Desc, "D2");
    EXPECT_EQ(text->DefaultText, "D3");

    const auto* ground =
        load<mapeditor::GroundAndBorderConfig>("1 2 D1 2 D2 \n", "1 2 p2 2 p3 2 t1 2 b1 2 f1 \n");
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->Param2, "D1");
    // D2 is left over on purpose: it would turn up here if Param3 were translatable.
    EXPECT_EQ(ground->Param3, "p3");
    EXPECT_EQ(ground->TileMap, "t1");
}

TEST_F(RecordTexts, PetTexts) {
    const auto* component =
        load<pet::MushroomGodComponentConfig>("1 2 D1 2 D2 2 D3 \n", "1 2 p2 2 p3 0 0 0 \n");
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->Param2, "D1");
    EXPECT_EQ(component->Param3, "D2");

    const auto* stage = load<petfight::PveStageConfig>(
        "1 2 D1 2 D2 2 D3 \n", "1 2 p2 2 n1 2 p4 1 1 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 \n");
    ASSERT_NE(stage, nullptr);
    // The first string of the row is plain, so D1 goes to the second one, Name.
    EXPECT_EQ(stage->Param2, "p2");
    EXPECT_EQ(stage->Name, "D1");
    EXPECT_EQ(stage->Param4, "D2");

    // The effect strings of a pet skill are not translated.
    const auto* skill = load<petfight::UserPetSkillConfig>(
        "1 2 D1 2 D2 2 D3 \n", "1 2 n1 2 d1 0 0 0 0 0 0 0 0 0 0 0 x @ 2 p1 2 e1 2 p3 0 \n");
    ASSERT_NE(skill, nullptr);
    EXPECT_EQ(skill->Name, "D1");
    EXPECT_EQ(skill->Description, "D2");
    // D3 is still unused when the effect is read, so a translated Param1 would show D3 instead of
    // p1.
    EXPECT_EQ(skill->PlaybackEffect->Param1, "p1");
    EXPECT_EQ(skill->PlaybackEffect->EffectArmature, "e1");
}

}  // namespace
