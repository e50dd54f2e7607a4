// Feeds arbitrary text to what an entity view reads from data: a model's clip values, the
// tips-bar directives and the speech-bubble directives that skill functions pass to a view.
// The first byte picks the reader.
#include <cstddef>
#include <cstdint>
#include <string>

#include "battle/view/AnimationDataMgr.h"
#include "battle/view/ViewEntity.h"
#include "engine/Director.h"
#include "engine/base/FileUtils.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::quietLogs();
    if (size == 0 || size > (1u << 16)) return 0;
    static const bool ready = [] {
        engine::FileUtils::getInstance().setResourceRoot(std::string(TRESK_SOURCE_DIR) + "/res");
        return true;
    }();
    (void)ready;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
        case 0: {
            auto f = AnimationDataMgr::parseClipValue(text);
            if (f && (f->duration < 0.f || f->startTime < 0.f)) __builtin_trap();
            break;
        }
        case 1: {
            ViewEntity* v = ViewEntity::create();
            v->addTipsBar(text);
            v->addTipsBar(text);
            break;
        }
        default: {
            ViewEntity* v = ViewEntity::create();
            auto* world = engine::Node::create();
            v->setWorldNode(world);
            v->addDialogBox(text);
            v->updateEntity(1.f / 30);
            v->addDialogBox(text);
            v->removeDialogBox();
            break;
        }
    }
    engine::Director::getInstance().mainLoop(0.f);  // drains the autoreleased nodes
    return 0;
}
