// Feeds arbitrary bytes to the splitter and the second pass of record types with derived
// heads, nested objects inside lists, capped lists, fixed arrays and links within and across
// tables, and to two module files, as a bootstrap does.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "config/Loader.h"
#include "config/MultiLanguage.h"
#include "config/Role/RewardRecords.h"
#include "config/TableConfigs.h"
#include "config/guild/GuildRecords.h"
#include "config/mapeditor/MapEditorRecords.h"
#include "config/petfight/PveStageRecords.h"
#include "config/skill/FunctionRecords.h"
#include "config/skill/SkillRecords.h"
#include "config/task/TaskRecords.h"
#include "engine/base/Log.h"
#include "fuzz/FuzzSupport.h"

using fuzzsupport::copyOf;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::quietLogs();
    if (size > (1u << 20)) return 0;
    namespace x = zeph::xconf;
    using namespace config;

    x::Loader::init();
    const int n = static_cast<int>(size);
    x::Loader::load<task::PetGrowthTaskConfig>(copyOf(data, size), n);
    x::Loader::load<task::HeroInfoGuidanceConfig>(copyOf(data, size), n);
    x::Loader::load<mapeditor::EnumTypeParamConfig>(copyOf(data, size), n);
    x::Loader::load<mapeditor::MapEditorEntityConfig>(copyOf(data, size), n);
    x::Loader::load<mapeditor::GlobalDataEditorConfig>(copyOf(data, size), n);
    x::Loader::load<mapeditor::PlayEditorConfig>(copyOf(data, size), n);
    x::Loader::load<mapeditor::PlayEditorClassificationConfig>(copyOf(data, size), n);
    x::Loader::load<petfight::PveStageConfig>(copyOf(data, size), n);
    x::Loader::load<petfight::StagePetGroupConfig>(copyOf(data, size), n);
    x::Loader::load<Role::RoomRankRewardConfig>(copyOf(data, size), n);
    x::Loader::load<Role::ScoreRewardConfig>(copyOf(data, size), n);
    // Capped lists whose dropped tail links too.
    x::Loader::load<skill::HeroSkillConfig>(copyOf(data, size), n);
    x::Loader::load<skill::FunctionRandomSkill>(copyOf(data, size), n);
    x::Loader::load<skill::FunctionSetting>(copyOf(data, size), n);
    x::TableConfigs::finishLoad();

    x::DataLine reward(data, n, 0);
    Role::RewardModule::load(reward);
    x::DataLine guild(data, n, 0);
    guild::GuildModule::load(guild);

    x::Loader::cleanup();
    x::MultiLanguage::clearData();
    // Nothing is kept from one input to the next, so the fuzzer has no growth to scan for leaks.
    x::TableConfigs::releaseAllForTesting();
    x::TableConfigs::resetModulesForTesting();
    return 0;
}
