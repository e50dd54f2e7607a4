// The pet fighting model's story red points as the persisted settings hold them: the input is
// the stored text; it is read, a flag set and cleared, written back and read again.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "data/petfight/CPetFightingModel.h"
#include "engine/base/UserDefault.h"
#include "fuzz/FuzzSupport.h"

namespace {

struct Bench {
    Bench() {
        const std::filesystem::path dir = fuzzsupport::scratchDir("story");
        engine::UserDefault::getInstance().setFilePath((dir / "settings.txt").string());
    }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::quietLogs();
    static Bench bench;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 16 * 1024) return 0;
    auto& settings = engine::UserDefault::getInstance();
    settings.setStringForKey(CPetFightingModel::szGrowUpStoryRedPoint,
                             std::string(reinterpret_cast<const char*>(data), size));
    CPetFightingModel model;
    model.getEnhanceStoryRedPointFlag(10170);
    model.setEnhanceStoryRedPointFlag(20170, true);
    model.setEnhanceStoryRedPointFlag(10170, false);
    // What was written reads back to the same flags.
    CPetFightingModel again;
    again.getEnhanceStoryRedPointFlag(20170);
    if (again.storyRedPoints != model.storyRedPoints) __builtin_trap();
    return 0;
}
