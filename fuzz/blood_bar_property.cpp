// Feeds arbitrary property texts of the map scripts to an overhead bar, as the world layer
// passes them on in the battle's frame step: any relation, watching or not. The first byte picks
// the point of view.
#include <cstddef>
#include <cstdint>
#include <string>

#include "battle/ui/BloodBar.h"
#include "battle/ui/OverlayLinks.h"
#include "battle/view/ViewLinks.h"
#include "engine/Director.h"
#include "engine/base/FileUtils.h"
#include "fuzz/FuzzSupport.h"

namespace {

struct Links : OverlayLinks {
    bool watching = false;
    bool isWatching() const override { return watching; }
    int getMapType() const override { return 1; }
    int getColorType() const override { return 1; }
    bool isShowFlagOn() const override { return true; }
};

struct Scene : ViewSceneLinks {
    bool hasGameScene() const override { return true; }
    bool hasWorldLayer() const override { return true; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::quietLogs();
    if (size == 0 || size > (1u << 16)) return 0;
    static Links links;
    static Scene scene;
    static const bool ready = [] {
        engine::FileUtils::getInstance().setResourceRoot(std::string(TRESK_SOURCE_DIR) + "/res");
        Overlays::swap(&links);
        ViewScene::swap(&scene);
        fuzzsupport::runningScene();
        return true;
    }();
    (void)ready;
    links.watching = (data[0] & 4) != 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    // The world layer makes a bar and hands it the scripts' texts in the battle's frame step.
    tresk::testsupport::asSceneStep([&] {
        BloodBar* bar = BloodBar::create();
        bar->initWith(data[0] % 3, 1, 5, 1);
        bar->setMax(300);
        bar->setMax_Energy(100);
        bar->setProperty(text);
        bar->update(1.f / 30);
        bar->setProperty(text);
        bar->resetAlpha();
        bar->update(2.5f);
        if (bar->getValue() < 0.f || bar->getPreValue() < bar->getValue()) __builtin_trap();
    });
    engine::Director::getInstance().mainLoop(0.f);  // drains the autoreleased nodes
    return 0;
}
