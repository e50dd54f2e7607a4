#pragma once

// The store pages' shared stage: quiet logs, an event bus, the lobby as the current scene, the
// message registry, the sample resource root, the market and store data stores and some coins,
// the stores' sends taken by a connection that drops them (the server whose replies the targets
// hand in is connected), and a running scene; the store window the pages sit in.

#include <memory>
#include <string>

#include "data/StoreSlots.h"
#include "data/item/ItemManager.h"
#include "data/market/MarketDataManager.h"
#include "data/shop/CStoreDataInfoMgr.h"
#include "engine/Node.h"
#include "engine/base/FileUtils.h"
#include "events/LogicEventSystem.h"
#include "fuzz/FuzzSupport.h"
#include "data/LogicLink.h"
#include "protocol/PtoRegistry.h"
#include "testkit/AppWays.h"
#include "ui/neighbours/WindowOpening.h"
#include "util/Neighbour.h"

namespace storefuzz {

struct InLobby : data::SceneManagerSlot {
    int currentSceneType() override { return data::kSceneLobby; }
};

inline engine::Scene* stage() {
    static engine::Scene* scene = [] {
        fuzzsupport::quietLogs();
        static LogicEventSystem events;
        static InLobby lobby;
        korvo_util::Neighbour<data::SceneManagerSlot>::swap(&lobby);
        pto::PtoRegistry::initRegistry();
        engine::FileUtils::getInstance().setResourceRoot(std::string(TRESK_SOURCE_DIR) + "/res");
        MarketDataManager::s_Instance.init();
        CStoreDataInfoMgr::Instance();
        ItemManager::s_pItemManager.m_items[ItemManager::kCoin] = std::make_unique<Item>(ItemManager::kCoin, 1000);
        data::LogicLink::setSendSink([](int, const google::protobuf::MessageLite&) {});
        return fuzzsupport::runningScene();
    }();
    return scene;
}

// A stand-in of the store window under `name`, opened by the lobby's store button: its pages are
// made in its tab's press, as the store makes them.
inline engine::Node* openStoreView(engine::Scene* scene, const std::string& name) {
    engine::Node* store = tresk::testsupport::asPressOf(scene, [] {
        return ui::neighbours::openAsWindow("CStoreView", [] { return engine::Node::create(); });
    });
    if (store == nullptr) __builtin_trap();
    scene->addChild(store, 200, name);
    return store;
}

}  // namespace storefuzz
