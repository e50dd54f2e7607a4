#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/Director.h"
#include "engine/LayoutLoader.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::quietLogs();
    std::string json(reinterpret_cast<const char*>(data), size);
    // A window builds its layout and starts its timeline in its opening.
    tresk::testsupport::asOpeningOf("fuzz", [&json] {
        if (engine::Node* root = engine::LayoutLoader::createNodeFromString(json, "fuzz")) {
            root->dumpTree();
            if (engine::Timeline* tl = engine::LayoutLoader::createTimelineFromString(json, "fuzz")) {
                root->retain();
                root->runAction(tl);
                tl->gotoFrameAndPlay(0, tl->getDuration(), true);
                tl->step(0.5f);
                root->stopAllActions();
                root->release();
            }
            // Embedded layouts run their timelines on inner nodes; stop them so the tree can go.
            root->cleanup();
        }
    });
    engine::AutoreleasePool::getInstance().clear();
    return 0;
}
