// Feeds arbitrary bytes to the table splitter and the second pass of a few record types,
// and to the dictionary, as a bootstrap does.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "config/Loader.h"
#include "config/MultiLanguage.h"
#include "config/TableConfigs.h"
#include "config/common/CommonRecords.h"
#include "config/item/ItemRecords.h"
#include "engine/base/Log.h"
#include "fuzz/FuzzSupport.h"

using fuzzsupport::copyOf;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::quietLogs();
    if (size > (1u << 20)) return 0;
    using namespace config::common;
    namespace x = zeph::xconf;

    // The first byte picks the split of the input between dictionary and tables.
    const size_t cut = size ? (data[0] * size) / 256 : 0;
    x::MultiLanguage::loadData(copyOf(data, cut), static_cast<int>(cut));
    x::Loader::init();
    const uint8_t* rest = data + cut;
    const int n = static_cast<int>(size - cut);
    x::Loader::load<NoticeConfig>(copyOf(rest, n), n);
    x::Loader::load<NotificationConfig>(copyOf(rest, n), n);
    x::Loader::load<UserGuideRewardConfig>(copyOf(rest, n), n);
    x::Loader::load<TipsModule>(copyOf(rest, n), n);
    // Nested objects, arrays and links between the tables split here.
    x::Loader::load<config::item::BaseItemConfig>(copyOf(rest, n), n);
    x::Loader::load<config::item::FallingGroupCombineConfig>(copyOf(rest, n), n);
    x::Loader::load<config::item::ItemFallingBagConfig>(copyOf(rest, n), n);
    x::Loader::load<JewelBoxConfig>(copyOf(rest, n), n);
    x::TableConfigs::finishLoad();

    x::DataLine module(rest, n, 0);
    ExtraModule::load(module);

    x::Loader::cleanup();
    x::MultiLanguage::clearData();
    // Nothing is kept from one input to the next, so the fuzzer has no growth to scan for leaks.
    x::TableConfigs::releaseAllForTesting();
    x::TableConfigs::resetModulesForTesting();
    return 0;
}
