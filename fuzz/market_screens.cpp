// The market window and its buy panel on hostile shop replies: the first byte picks the form,
// 0 the private shop's goods (4002), 1 the chicken shop's (4005); the rest is the reply, decoded
// by its registered class and handled by the market store while a window of that shop and a buy
// panel are open. Then the table's cells, the count buttons, the maximum, the countdown, a
// purchase and a refresh (sent to a connection that drops them: the server these replies come
// from is connected), and the panel's store view goes.
// The window opens in a press of the scene through the one opening; the taps are its presses,
// its draws its redraws, and what is left up goes as its own close press.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "data/LogicLink.h"
#include "data/item/ItemManager.h"
#include "data/market/MarketDataManager.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/base/FileUtils.h"
#include "events/LogicEventSystem.h"
#include "fuzz/FuzzSupport.h"
#include "net/ProtocolMap.h"
#include "protocol/PtoRegistry.h"
#include "shop/shop.pb.h"
#include "testkit/AppWays.h"
#include "ui/features/store/MarketHUD.h"

namespace {

engine::Scene* stage() {
    static engine::Scene* scene = [] {
        fuzzsupport::quietLogs();
        static LogicEventSystem events;
        pto::PtoRegistry::initRegistry();
        engine::FileUtils::getInstance().setResourceRoot(std::string(TRESK_SOURCE_DIR) + "/res");
        MarketDataManager::s_Instance.init();
        data::LogicLink::setSendSink([](int, const google::protobuf::MessageLite&) {});
        ItemManager::s_pItemManager.m_items[ItemManager::kCoin] =
            std::make_unique<Item>(ItemManager::kCoin, 1000);
        ItemManager::s_pItemManager.m_items[ItemManager::kChickenCoin] =
            std::make_unique<Item>(ItemManager::kChickenCoin, 1000);
        return fuzzsupport::runningScene();
    }();
    return scene;
}

void frames(int n) { fuzzsupport::frames(n, 0.25f); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Scene* scene = stage();
    if (size == 0) return 0;
    const bool chicken = data[0] % 2 == 1;
    const int id = chicken ? 4005 : 4002;
    std::unique_ptr<pto::Message> message(zeph::net::ProtocolMap::createProtocol(id));
    if (message == nullptr || !message->ParsePartialFromArray(data + 1, static_cast<int>(size - 1))) return 0;

    engine::Node* storeView = engine::Node::create();
    scene->addChild(storeView, 200, MarketHUD::kStoreViewName);
    // As the store's shop tab opens it.
    MarketHUD* hud = fuzzsupport::openedInPressOf<MarketHUD>(
        scene, scene, MarketHUD::kClassName, 0,
        [](pto::shop::ShopType shop, const std::string& layout) {
            MarketHUD* made = MarketHUD::create();
            if (made != nullptr) made->show(shop, layout);
            return made;
        },
        chicken ? pto::shop::ShopType_1 : pto::shop::ShopType_0, std::string(chicken ? MarketHUD::kFragmentLayout : ""));
    if (hud == nullptr) __builtin_trap();
    // Held here: the panel and the store view go before it.
    engine::RefPtr<engine::Node> keep(hud);
    auto pressed = [hud](auto f) { tresk::testsupport::asPressOf(hud, f); };
    auto redrawn = [hud](auto f) { tresk::testsupport::asRedrawOf(hud, f); };
    pressed([hud] { hud->showBuyWindow(0); });
    data::LogicLink::dispatch(engine::doors::key(), id, message.get());
    redrawn([hud] { hud->updateShop(); });
    if (engine::ui::TableView* table = hud->getTable())
        for (long i = 0; i < 6; ++i) pressed([&] { hud->tableCellTouched(table, table->cellAtIndex(i)); });
    for (int delta : {1, 10, 100, -10, -1, 1 << 30}) pressed([&] { hud->changeItemBarValue(delta); });
    pressed([hud] { hud->onClickMax(nullptr, engine::ui::TouchEventType::Ended); });
    redrawn([hud] { hud->updateBuyWindow(); });
    frames(3);
    pressed([hud] { hud->onClickButtonBuyItem(nullptr, engine::ui::TouchEventType::Ended); });
    pressed([hud] { hud->onClickRefresh(nullptr, engine::ui::TouchEventType::Ended); });
    storeView->removeFromParentAndCleanup(true);
    pressed([hud] { hud->changeItemBarValue(1); });
    redrawn([hud] { hud->updateShop(); });
    fuzzsupport::closeEverything(scene);
    tresk::testsupport::letGoInPressOf(keep);
    fuzzsupport::endSession([] { MarketDataManager::s_Instance.clear(); });
    return 0;
}
