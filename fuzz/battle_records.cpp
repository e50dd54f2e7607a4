// Feeds arbitrary bytes to the splitter and the second pass of the battle record tables
// with the deepest nesting (objects in objects, capped lists, link lists) and to the
// modules of the AI scores and the enhance choice counts.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "config/Loader.h"
#include "config/TableConfigs.h"
#include "config/ai/AIRecords.h"
#include "config/hero/EntityRecords.h"
#include "config/hero/RandomSkillRecords.h"
#include "config/map/MapRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "config/skill/FunctionRecords.h"
#include "config/skill/SkillRecords.h"
#include "engine/base/Log.h"
#include "fuzz/FuzzSupport.h"

using fuzzsupport::copyOf;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::quietLogs();
    if (size > (1u << 20)) return 0;
    namespace x = zeph::xconf;
    using namespace config;
    const int n = static_cast<int>(size);

    x::Loader::init();
    x::Loader::load<skill::HeroSkillConfig>(copyOf(data, size), n);
    x::Loader::load<skill::FunctionSetting>(copyOf(data, size), n);
    x::Loader::load<skill::FunctionDamage>(copyOf(data, size), n);
    x::Loader::load<skill::FunctionRandomSkill>(copyOf(data, size), n);
    x::Loader::load<skill::FunctionSummon>(copyOf(data, size), n);
    x::Loader::load<skill::FunctionChain>(copyOf(data, size), n);
    x::Loader::load<skill::EnhanceConfig>(copyOf(data, size), n);
    x::Loader::load<hero::EntityConfig>(copyOf(data, size), n);
    x::Loader::load<hero::HeroConfig>(copyOf(data, size), n);
    x::Loader::load<hero::EntityRandomSkillChangePlans>(copyOf(data, size), n);
    x::Loader::load<map::SceneInitConfig>(copyOf(data, size), n);
    x::Loader::load<ai::AIRandomConfig>(copyOf(data, size), n);
    x::TableConfigs::finishLoad();

    x::DataLine scores(data, n, 0);
    ai::AIModule::load(scores);
    x::DataLine counts(data, n, 0);
    skill::EnhanceModule::load(counts);

    x::Loader::cleanup();
    // Nothing is kept from one input to the next, so the fuzzer has no growth to scan for leaks.
    x::TableConfigs::releaseAllForTesting();
    x::TableConfigs::resetModulesForTesting();
    return 0;
}
