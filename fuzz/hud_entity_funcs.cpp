// Feeds arbitrary entity-function texts of ids 3, 9 and 11 to the battle HUD over a world layer
// whose main hero has a view: the first byte picks the id, the second the entity key (1 is the
// main hero). They reach the HUD in the battle's frame step, as the world fires them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "battle/ui/ControlLinks.h"
#include "battle/ui/UILayer.h"
#include "battle/view/GameLayer.h"
#include "battle/view/LayerNode.h"
#include "battle/view/ViewEntity.h"
#include "engine/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/media/TiledMap.h"
#include "events/LogicEventSystem.h"
#include "fuzz/FuzzSupport.h"

namespace {

// The scene's links as far as the HUD looks the world layer up.
struct World : ControlLinks {
    GameLayer* layer = nullptr;
    ViewEntity* getViewByKey(int key) const override { return layer->getViewEntityByKey(key); }
    int getMainHeroKey() const override { return layer->getMainHeroKey(); }
    bool hasWorldLayer() const override { return true; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::quietLogs();
    if (size < 2 || size > (1u << 16)) return 0;
    static LogicEventSystem* events = nullptr;
    static UILayer* hud = nullptr;
    static GameLayer* world = nullptr;
    if (!events) {
        auto& fu = engine::FileUtils::getInstance();
        fu.setResourceRoot(std::string(TRESK_SOURCE_DIR) + "/res");
        fu.setSearchPaths({std::string(TRESK_SOURCE_DIR) + "/res", std::string(TRESK_SOURCE_DIR) + "/tests/fixtures"});
        events = new LogicEventSystem();
        engine::Scene* stage = engine::Scene::create();
        fuzzsupport::launch(stage);
        engine::Director::getInstance().mainLoop(0.f);
        // The battle scene's entry builds its world layer and its HUD.
        tresk::testsupport::asSceneEntry([stage] {
            world = GameLayer::create();
            stage->addChild(world, 0);
            if (world->initBackground(std::string(TRESK_SOURCE_DIR) + "/tests/fixtures/battle/ground.tmx",
                                      engine::Size(2560, 2560)))
                world->initMap_Common();
            for (int key = 1; key <= 2; ++key) {
                ViewEntity* v = ViewEntity::create();
                v->setWorldNode(world->tiledMap);
                world->insertView(key, v);
                if (world->layerNodes[0]) world->layerNodes[0]->addChild(v);
            }
            world->setMainHeroKey(1);
            hud = UILayer::create(false);
            stage->addChild(hud, 1);
            static World controls;
            controls.layer = world;
            Controls::install(&controls);
        });
    }
    static const int kIds[] = {3, 9, 11};
    EntityFunctionEventArgs a;
    a.eventId = kIds[data[0] % 3];
    a.entityKey = data[1] % 3;
    a.param.assign(reinterpret_cast<const char*>(data) + 2, size - 2);
    // The battle's frame step: the world's entity function, then the HUD's update.
    tresk::testsupport::asSceneStep([&a] {
        events->EntityFunctionView.FireEvent(a, true);
        hud->updateUILayer(1.f / 30);
    });
    engine::Director::getInstance().mainLoop(0.25f);
    // Guide armatures pile up on the layer by design; keep the fuzzer's memory flat.
    for (engine::Node* c : std::vector<engine::Node*>(hud->getChildren()))
        if (c->getName().find('/') != std::string::npos || c->getName().find('.') != std::string::npos)
            c->removeFromParent();
    return 0;
}
