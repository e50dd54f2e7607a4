/*
 * Boots the whole configuration from the sample resources before each test and then inspects the
 * loaded registry. One test goes through tables by name, one looks up rows by computed or fixed
 * ids, and one follows the pointers from row to row. The tests read the registry and change
 * nothing in it, so their order does not matter. Loops use EXPECT where a check can fail without
 * harm, so one run lists many bad rows, and ASSERT where the next line would dereference a null
 * pointer.
 */
#include <gtest/gtest.h>

#include <string>

#include "config/InitConfigData.h"
#include "config/Role/RewardRecords.h"
#include "config/TableConfigs.h"
#include "config/XconfFileName.h"
#include "config/achieve/AchieveRecords.h"
#include "config/activity/ActivityRecords.h"
#include "config/guild/GuildRecords.h"
#include "config/mapeditor/MapEditorRecords.h"
#include "config/pet/PetRecords.h"
#include "config/petfight/PetFightRecords.h"
#include "config/petfight/PveStageRecords.h"
#include "config/petspecial/PetSpecialRecords.h"
#include "config/resource/ResourceRecords.h"
#include "config/task/TaskRecords.h"
#include "tests/config/ConfigTestUtil.h"

// The sample resource root gives every table of the reward, guild, achievement, task,
// activity, workshop and pet packages at least one loaded row, and the rows that readers
// look up by fixed id.

namespace {

using configtest::LogCapture;
using configtest::ScratchRoot;
using zeph::xconf::TableConfigs;

// GoogleTest builds a new fixture object for each test, so every test pays for a full load. The
// scratch member exists before SetUp runs, which means it is in place before the resource root is
// changed.
class SampleRecords : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance().setResourceRoot(std::string(TRESK_SOURCE_DIR) + "/res");
        engine::setCurrentLanguage(0);
        // The captured log is added to the failure text, since the return value alone does not say
        // which table went wrong. A fatal failure here also keeps the test body from running on a
        // half-filled registry.
        ASSERT_TRUE(InitConfigData::init()) << log.all();
        // A successful init is not enough: the report of the load must count no malformed entry
        // either.
        ASSERT_EQ(InitConfigData::lastReport().malformed, 0) << log.all();
    }
    ScratchRoot scratch;  // restores the root and the registry afterwards
    LogCapture log;
};

TEST_F(SampleRecords, EveryTableHasARow) {
    // The names are lookup keys for XconfFileName and must match its spelling letter for letter,
    // unusual ones such as InvateRewardConfig and MushRoomGodSkillToGrade included. A new table of
    // these packages is covered once its name is added here.
    const char* names[] = {
        "config.Role.ScoreRewardConfig",
        "config.Role.RoomRankRewardConfig",
        "config.Role.RanklistRewardConfig",
        "config.Role.GoodPerformRewardConfig",
        "config.Role.FirstTeamRewardConfig",
        "config.Role.BattleGroundsRewardConfig",
        "config.Role.BattleGroundsBetConfig",
        "config.Role.ShareRewardConfig",
        "config.Role.OverseasShareRewardConfig",
        "config.Role.BackGiftConfig",
        "config.Role.JewelBoxFixedDrop",
        "config.task.PlayerGuidanceTaskConfig",
        "config.task.MainlineTaskConfig",
        "config.task.LvTaskConfig",
        "config.task.DailyRandomTaskConfig",
        "config.task.GroupTaskConfig",
        "config.task.WeeklyTaskConfig",
        "config.task.PetFightTaskConfig",
        "config.task.AnniversaryJigsawTaskConfig",
        "config.task.PetGrowthTaskConfig",
        "config.task.PlayerGuidanceConfig",
        "config.task.HeroInfoGuidanceConfig",
        "config.task.DailyTaskConfig",
        "config.task.PVETaskConfig",
        "config.guild.GuildLevelConfig",
        "config.guild.GuildDilatationConfig",
        "config.guild.GuildDroitConfig",
        "config.guild.GuildFlagConfig",
        "config.guild.GuildPostConfig",
        "config.petspecial.SpecialPetConfig",
        "config.petspecial.SpecialEffectConfig",
        "config.mapeditor.MapEditorEntityConfig",
        "config.activity.SevenDayActivity",
        "config.activity.ActivityGameOpenConfig",
        "config.activity.LimitedTimeGiftConfig",
        "config.activity.LimitedTimeGiftRewardConfig",
        "config.activity.LimitedTimeNewGiftConfig",
        "config.activity.LimitedTimeGiftItemOpenConfig",
        "config.activity.ActivityBetConfig",
        "config.activity.ActivityBetRewardConfig",
        "config.activity.AnniversaryJigsawConfig",
        "config.activity.AnniversaryBlessingRewardConfig",
        "config.activity.AnniversaryOpenConfig",
        "config.pet.PetLevelupConfig",
        "config.pet.PetStepupConfig",
        "config.pet.PetExpItemConfig",
        "config.pet.PetWeaponLevelConfig",
        "config.pet.PetStoryConfig",
        "config.pet.MushroomGodComponentConfig",
        "config.pet.MushroomGodSkillGroupConfig",
        "config.pet.MushroomGodSkillConfig",
        "config.pet.MushroomGodMixValueConfig",
        "config.pet.MushroomGodMixConvertValueConfig",
        "config.pet.MushRoomGodSkillToGrade",
        "config.petfight.PetDataConfig",
        "config.petfight.UserPetSkillConfig",
        "config.petfight.HeroPetFightSkillConfig",
        "config.petfight.StagePetGroupConfig",
        "config.petfight.PveStageConfig",
        "config.petfight.PetFightSite",
        "config.petfight.PveStageStayPrize",
        "config.petfight.PetFightPositionUnlock",
        "config.petfight.PetFightPveStageInfo",
        "config.petfight.BuffItemConfig",
        "config.petfight.PveActiveStageCompoPrize",
        "config.petfight.MushroomGodPveStageConfig",
        "config.petfight.MushroomGodPveOpenTimeConfig",
        "config.petfight.PetFightPveActiveStage",
        "config.petfight.PveActiveStagePrize",
        "config.petfight.PvpPrizeConfig",
        "config.achieve.AchievementConfig",
        "config.achieve.AchievementAwardConfig",
        "config.achieve.InvateRewardConfig",
        "config.mapeditor.BGMConfig",
        "config.mapeditor.GroundAndBorderConfig",
        "config.mapeditor.GlobalDataEditorConfig",
        "config.mapeditor.PlayEditorClassificationConfig",
        "config.mapeditor.PlayEditorConfig",
        "config.mapeditor.ParamGroupConfig",
        "config.mapeditor.ValueTypeParamConfig",
        "config.mapeditor.EnumTypeParamConfig",
        "config.mapeditor.BoolTypeParamConfig",
        "config.mapeditor.TextTypeParamConfig",
    };
    for (const char* name : names) {
        const int key = XconfFileName::indexOf(name);
        // A negative index means the name is unknown. The test stops there, because the index is
        // the key for the table lookup that follows; an empty table is merely recorded, and the
        // loop goes on.
        ASSERT_GE(key, 0) << name;
        EXPECT_FALSE(TableConfigs::getTableConf_internal(key).empty()) << name;
    }
}

// Row ids here are built as a running number times 10000 plus a suffix belonging to the table.
// Number and suffix have to be kept together when sample rows are added or renumbered.
TEST_F(SampleRecords, FixedRows) {
    using namespace config;
    // The score level that the reward module names, the levels below it without gaps, and
    // the four battle-royale payouts.
    ASSERT_NE(Role::RewardModule::maxScoreReward, nullptr);
    // Integer division drops the suffix and leaves the level: an Id of 50140 gives 5, so 10140,
    // 20140, 30140, 40140 and 50140 must exist. An Id below 10000 would give 0 and the loop would
    // check nothing.
    for (int level = 1; level <= Role::RewardModule::maxScoreReward->Id / 10000; ++level) {
        EXPECT_NE(TableConfigs::get<Role::ScoreRewardConfig>(level * 10000 + 140), nullptr) << level;
    }
    for (int rank = 1; rank <= 4; ++rank) {
        // Ranks 1 to 4 give the ids 10146, 20146, 30146 and 40146.
        EXPECT_NE(TableConfigs::get<Role::BattleGroundsRewardConfig>(rank * 10000 + 146), nullptr) << rank;
    }
    EXPECT_NE(TableConfigs::get<Role::ShareRewardConfig>(1100149), nullptr);
    EXPECT_NE(TableConfigs::get<Role::OverseasShareRewardConfig>(1100440), nullptr);
    // All three tutorial tasks of every tutorial stage 0 to 3.
    for (int s = 0; s <= 3; ++s) {
        // Stage and task fold into one running number from 1 to 12. Stage 0 with task 1 gives 1
        // and id 10108, stage 1 with task 1 gives 4 and id 40108, and stage 3 with task 3 gives 12
        // and id 120108.
        for (int j = 1; j <= 3; ++j) {
            EXPECT_NE(TableConfigs::get<task::PlayerGuidanceTaskConfig>((3 * s + j) * 10000 + 108), nullptr)
                << s << " " << j;
        }
    }
    // The five flag parts, and the posts 0 to 3.
    for (int part = 1; part <= 5; ++part) {
        EXPECT_NE(TableConfigs::get<guild::GuildFlagConfig>(part * 10000 + 303), nullptr) << part;
    }
    // Posts count from 0, but their ids begin at 10304, so the offset already holds the first
    // step: post 3 is found at 40304.
    for (int post = 0; post <= 3; ++post) {
        EXPECT_NE(TableConfigs::get<guild::GuildPostConfig>(post * 10000 + 10304), nullptr) << post;
    }
    EXPECT_GT(guild::GuildModule::CreateByCost, 0);
    // The music and ground choice rows name rows of their tables; the other fixed choice rows.
    const auto* music = TableConfigs::get<mapeditor::EnumTypeParamConfig>(100030382);
    const auto* ground = TableConfigs::get<mapeditor::EnumTypeParamConfig>(100040382);
    ASSERT_NE(music, nullptr);
    ASSERT_NE(ground, nullptr);
    // An empty list would let the loops below pass without looking at a single row.
    ASSERT_FALSE(music->Choices.empty());
    ASSERT_FALSE(ground->Choices.empty());
    // A choice stores the id of its target as text, not as a resolved link, so it is converted and
    // looked up by hand. Text that does not begin with a number makes std::stoi throw, which
    // GoogleTest reports as a failure of this test.
    for (const auto& c : music->Choices) {
        ASSERT_NE(c, nullptr);
        EXPECT_NE(TableConfigs::get<mapeditor::BGMConfig>(std::stoi(c->Value)), nullptr) << c->Value;
    }
    for (const auto& c : ground->Choices) {
        ASSERT_NE(c, nullptr);
        EXPECT_NE(TableConfigs::get<mapeditor::GroundAndBorderConfig>(std::stoi(c->Value)), nullptr)
            << c->Value;
    }
    for (int id : {100010382, 100050382, 100060382, 200000382}) {
        EXPECT_NE(TableConfigs::get<mapeditor::EnumTypeParamConfig>(id), nullptr) << id;
    }
    // Play type 40360, which older saved levels gain, and the data objects of the hero slots.
    EXPECT_NE(TableConfigs::get<mapeditor::PlayEditorClassificationConfig>(40360), nullptr);
    for (int id : {6010350, 6020350, 6030350, 6040350, 6050350}) {
        EXPECT_NE(TableConfigs::get<mapeditor::GlobalDataEditorConfig>(id), nullptr) << id;
    }
    // A special pet has an effect at every level sum 0 to 21 of its two sites.
    for (const auto& [id, rec] :
         TableConfigs::getTableConf_internal(petspecial::SpecialPetConfig::runtime_typeid())) {
        const auto* pet = static_cast<const petspecial::SpecialPetConfig*>(rec);
        // Level sums 0 to 21 inclusive are 22 positions. A longer list is accepted, but the next
        // line then demands that its extra entries are not null either.
        ASSERT_GE(pet->Effects.size(), 22u) << id;
        for (const auto* e : pet->Effects) EXPECT_NE(e, nullptr) << id;
    }
}

// Collects the rows of one table as their real type. The registry hands them out through a common
// type, and the cast is right because the table was chosen by the runtime_typeid of the same T.
// The vector borrows the rows and owns none, so its pointers must not be used after the registry
// has been reset.
template <class T>
std::vector<const T*> rowsOf() {
    std::vector<const T*> rows;
    for (const auto& [id, rec] : TableConfigs::getTableConf_internal(T::runtime_typeid())) {
        rows.push_back(static_cast<const T*>(rec));
    }
    return rows;
}

// Works for any list whose elements point to something with an Item link. An empty list passes. A
// null element ends this call alone, so the caller continues with its next row, and the text in
// where tells which list was at fault.
template <class List>
void expectItems(const List& items, const std::string& where) {
    for (const auto& e : items) {
        ASSERT_NE(e, nullptr) << where;
        EXPECT_NE(e->Item, nullptr) << where;
    }
}

// The links of the sample rows resolve.
TEST_F(SampleRecords, LinksResolve) {
    using namespace config;
    for (const auto* r : rowsOf<Role::ScoreRewardConfig>()) expectItems(r->Rewards, "score reward");
    expectItems(Role::RewardModule::itemInfos, "first-win rewards");
    expectItems(Role::RewardModule::monthCardItemInfos, "month-card rewards");
    for (const auto* r : rowsOf<Role::BattleGroundsRewardConfig>())
        EXPECT_NE(r->RewardItem, nullptr) << r->Id;
    for (const auto* r : rowsOf<Role::BattleGroundsBetConfig>()) {
        // The assertion guards the dereference below it. It stands in the test body, so a missing
        // stake ends the whole test and not just this row.
        ASSERT_NE(r->Stake, nullptr) << r->Id;
        EXPECT_NE(r->Stake->Item, nullptr) << r->Id;
    }
    for (const auto* r : rowsOf<achieve::AchievementAwardConfig>())
        EXPECT_NE(r->AwardGroup, nullptr) << r->Id;
    for (const auto* r : rowsOf<activity::ActivityGameOpenConfig>()) {
        EXPECT_NE(r->ScoreItem, nullptr) << r->Id;
        EXPECT_NE(r->Bet, nullptr) << r->Id;
        EXPECT_NE(r->BetReward, nullptr) << r->Id;
        EXPECT_NE(r->GameOpen, nullptr) << r->Id;
        expectItems(r->FirstWinRewards, "first-win rewards of a mode");
        // RewardTaskIds holds plain numbers, so a wrong one would not show as a null pointer; each
        // is looked up among the weekly tasks instead.
        for (int task : r->RewardTaskIds)
            EXPECT_NE(TableConfigs::get<task::WeeklyTaskConfig>(task), nullptr) << task;
    }
    // Modes, bets and bet rewards refer to one another. The loop above checked the way from a mode
    // to its bet, and these two check the way back to the mode.
    for (const auto* r : rowsOf<activity::ActivityBetConfig>()) {
        EXPECT_NE(r->GameOpen, nullptr) << r->Id;
        expectItems(r->BetItems, "bet choices");
    }
    for (const auto* r : rowsOf<activity::ActivityBetRewardConfig>())
        EXPECT_NE(r->GameOpen, nullptr) << r->Id;
    for (const auto* r : rowsOf<pet::PetStoryConfig>()) EXPECT_NE(r->Pet, nullptr) << r->Id;
    for (const auto* r : rowsOf<petfight::StagePetGroupConfig>()) {
        for (const auto& p : r->Pets) {
            // The element is tested before its Pet and Skill links are followed, since a list may
            // hold a null entry.
            ASSERT_NE(p, nullptr) << r->Id;
            EXPECT_NE(p->Pet, nullptr) << r->Id;
            EXPECT_NE(p->Skill, nullptr) << r->Id;
        }
    }
    for (const auto* r : rowsOf<mapeditor::MapEditorEntityConfig>()) {
        EXPECT_NE(r->Appearance, nullptr) << r->Id;
        // A row that uses its own parameters may leave DataObject null; all others need one.
        // Appearance is required in both cases.
        if (!r->UseOwnParams) {
            EXPECT_NE(r->DataObject, nullptr) << r->Id;
        }
    }
    // DefaultPlay is checked to resolve, but not to be one of the entries in Plays.
    for (const auto* r : rowsOf<mapeditor::PlayEditorClassificationConfig>()) {
        EXPECT_NE(r->DefaultPlay, nullptr) << r->Id;
        for (const auto* play : r->Plays) EXPECT_NE(play, nullptr) << r->Id;
    }
    for (const auto* r : rowsOf<petfight::PetDataConfig>()) {
        for (const auto* skill : r->Skills) EXPECT_NE(skill, nullptr) << r->Id;
    }
    for (const auto* r : rowsOf<petfight::PveStageConfig>()) {
        EXPECT_NE(r->Pet, nullptr) << r->Id;
        EXPECT_NE(r->HeroSkill, nullptr) << r->Id;
        EXPECT_NE(r->StayPrize, nullptr) << r->Id;
        // Here the list elements are themselves links, so a null entry means an id without a row.
        // An empty list passes.
        for (const auto* g : r->PetGroups) EXPECT_NE(g, nullptr) << r->Id;
        for (const auto* item : r->PrizeItems) EXPECT_NE(item, nullptr) << r->Id;
    }
    // MushroomGodSkills is checked entry by entry, while ActivePrize is a single link that each
    // row must have.
    for (const auto* r : rowsOf<petfight::MushroomGodPveStageConfig>()) {
        EXPECT_NE(r->ActivePrize, nullptr) << r->Id;
        for (const auto* s : r->MushroomGodSkills) EXPECT_NE(s, nullptr) << r->Id;
    }
    for (const auto* r : rowsOf<pet::PetStepupConfig>()) expectItems(r->Costs, "step-up costs");
    for (const auto* r : rowsOf<pet::MushroomGodSkillGroupConfig>()) EXPECT_NE(r->Skill, nullptr) << r->Id;
}

}  // namespace
