#pragma once

// The store pages' shared stage: quiet logs, an event bus, the lobby as the current scene, the
// message registry, the sample resource root, the market and store data stores and some coins,
// and a running scene.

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
#include "protocol/PtoRegistry.h"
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
        return fuzzsupport::runningScene();
    }();
    return scene;
}

}  // namespace storefuzz
