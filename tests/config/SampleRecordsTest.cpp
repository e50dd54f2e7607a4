#include <gtest/gtest.h>

#include <string>

#include "config/InitConfigData.h"
#include "config/TableConfigs.h"
#include "config/XconfFileName.h"
#include "config/guild/GuildRecords.h"
#include "config/petspecial/PetSpecialRecords.h"
#include "config/task/TaskRecords.h"
#include "tests/config/ConfigTestUtil.h"

// The sample resource root gives every table of the reward, guild, achievement, task,
// activity, workshop and pet packages at least one loaded row, and the rows that readers
// look up by fixed id.

namespace {

using configtest::LogCapture;
using configtest::ScratchRoot;
using zeph::xconf::TableConfigs;

class SampleRecords : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance().setResourceRoot(std::string(TRESK_SOURCE_DIR) + "/res");
        engine::setCurrentLanguage(0);
        ASSERT_TRUE(InitConfigData::init()) << log.all();
        ASSERT_EQ(InitConfigData::lastReport().malformed, 0) << log.all();
    }
    ScratchRoot scratch;  // restores the root and the registry afterwards
    LogCapture log;
};

TEST_F(SampleRecords, EveryTableHasARow) {
    const char* names[] = {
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
    };
    for (const char* name : names) {
        const int key = XconfFileName::indexOf(name);
        ASSERT_GE(key, 0) << name;
        EXPECT_FALSE(TableConfigs::getTableConf_internal(key).empty()) << name;
    }
}

TEST_F(SampleRecords, FixedRows) {
    using namespace config;
    // All three tutorial tasks of every tutorial stage 0 to 3.
    for (int s = 0; s <= 3; ++s) {
        for (int j = 1; j <= 3; ++j) {
            EXPECT_NE(TableConfigs::get<task::PlayerGuidanceTaskConfig>((3 * s + j) * 10000 + 108), nullptr)
                << s << " " << j;
        }
    }
    // The five flag parts, and the posts 0 to 3.
    for (int part = 1; part <= 5; ++part) {
        EXPECT_NE(TableConfigs::get<guild::GuildFlagConfig>(part * 10000 + 303), nullptr) << part;
    }
    for (int post = 0; post <= 3; ++post) {
        EXPECT_NE(TableConfigs::get<guild::GuildPostConfig>(post * 10000 + 10304), nullptr) << post;
    }
    EXPECT_GT(guild::GuildModule::CreateByCost, 0);
    // A special pet has an effect at every level sum 0 to 21 of its two sites.
    for (const auto& [id, rec] :
         TableConfigs::getTableConf_internal(petspecial::SpecialPetConfig::runtime_typeid())) {
        const auto* pet = static_cast<const petspecial::SpecialPetConfig*>(rec);
        ASSERT_GE(pet->Effects.size(), 22u) << id;
        for (const auto* e : pet->Effects) EXPECT_NE(e, nullptr) << id;
    }
}

}  // namespace
