// Feeds arbitrary entity-function texts to a world layer holding a few views: the first byte
// picks the function id, the second the entity key.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "battle/view/GameLayer.h"
#include "battle/view/LayerNode.h"
#include "battle/view/ViewEntity.h"
#include "engine/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/media/TiledMap.h"
#include "events/LogicEventSystem.h"
#include "fuzz/FuzzSupport.h"

namespace {
struct Links : GameLayerLinks {
    int ownHeroKey() const override { return 2; }
    // The same three keys the fuzz entry inserts as views, own hero 2 included, in unsorted order.
    std::vector<int> ownCampHeroKeys() const override { return {3, 1, 2}; }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::quietLogs();
    if (size < 2 || size > (1u << 16)) return 0;
    // The initialiser of a function-local static runs once per process, so only the first accepted
    // input sets the resource root.
    static const bool ready = [] {
        engine::FileUtils::getInstance().setResourceRoot(std::string(TRESK_SOURCE_DIR) + "/res");
        return true;
    }();
    (void)ready;
    static const int kIds[] = {1, 2, 3, 5, 8, 10, 20};
    // The event system and the links are declared outside the layer's block, so both outlive its
    // deInit and release.
    auto events = std::make_unique<LogicEventSystem>();
    Links links;
    {
        GameLayer* layer = GameLayer::create();
        layer->retain();
        layer->setLinks(&links);
        if (layer->initBackground(std::string(TRESK_SOURCE_DIR) + "/tests/fixtures/battle/ground.tmx",
                                  engine::Size(2560, 2560)))
            layer->initMap_Common();
        for (int key = 1; key <= 3; ++key) {
            ViewEntity* v = ViewEntity::create();
            v->setWorldNode(layer->tiledMap);
            layer->insertView(key, v);
            if (layer->layerNodes[0]) layer->layerNodes[0]->addChild(v);
        }
        EntityFunctionEventArgs a;
        // The modulo matches the seven ids: a first byte of 9 gives index 2, which is id 3.
        a.eventId = kIds[data[0] % 7];
        // Keys 1 to 3 name views inserted above, while 0 was given none. A second byte of 6 gives
        // 2, the own hero.
        a.entityKey = data[1] % 4;
        a.param.assign(reinterpret_cast<const char*>(data) + 2, size - 2);
        // Fired once before and once after a single update, so the second run meets whatever state
        // the first one and the update left.
        events->EntityFunctionView.FireEvent(a, true);
        layer->update(1.f / 30);
        events->EntityFunctionView.FireEvent(a, true);
        layer->deInit();
        layer->release();
    }
    engine::Director::getInstance().mainLoop(0.f);
    return 0;
}
