// Feeds arbitrary entity-function parameter texts to the battle-royale HUD's script reader
// (safe-zone modes, danger state, collected and dropped items), then steps its frame.
#include <cstddef>
#include <cstdint>
#include <string>

#include "battle/ui/BattleHUD_PUBG.h"
#include "battle/ui/OverlayLinks.h"
#include "engine/Director.h"
#include "engine/base/FileUtils.h"
#include "fuzz/FuzzSupport.h"

namespace {
struct Links : OverlayLinks {
    float time = 1.f;
    float getBattleTime() const override { return time; }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::quietLogs();
    if (size > (1u << 16)) return 0;
    static Links links;
    static const bool ready = [] {
        engine::FileUtils::getInstance().setResourceRoot(std::string(TRESK_SOURCE_DIR) + "/res");
        Overlays::swap(&links);
        return true;
    }();
    (void)ready;
    const std::string text(reinterpret_cast<const char*>(data), size);
    BattleHUD_PUBG* hud = BattleHUD_PUBG::create();
    hud->applyScript(text);
    for (int i = 0; i < 3; ++i) {
        links.time += 4.f;
        hud->updatePUBG(4.f);
    }
    hud->applyScript(text);
    hud->checkMain();
    engine::Director::getInstance().mainLoop(0.f);  // drains the autoreleased nodes
    return 0;
}
