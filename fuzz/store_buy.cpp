// The store's buy road on hostile shop data: the first byte picks the message, 0 the shop info
// (4006), 1 a purchase reply (4009), 2 an open-store reply (4002, as gold-house goods); the rest
// is the body, decoded by its registered class and handled by the stores' own handlers while the
// buy page, the gold-house page and a buy dialog are open. Then every row is drawn and tapped,
// every tab shown, the count bar driven and a purchase tried (sent to a connection that drops
// it). The pages are made in the store window's tab press, every tap is its page's or the
// dialog's press, a page's table drawn again its redraw.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "data/LogicLink.h"
#include "data/StoreSlots.h"
#include "data/item/ItemManager.h"
#include "data/market/MarketDataManager.h"
#include "data/shop/CStoreDataInfoMgr.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/Node.h"
#include "engine/base/FileUtils.h"
#include "events/LogicEventSystem.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/StoreFuzzStage.h"
#include "net/ProtocolMap.h"
#include "protocol/PtoRegistry.h"
#include "shop/shop.pb.h"
#include "testkit/AppWays.h"
#include "ui/features/store/CNewStoreBuyItemView.h"
#include "ui/features/store/CNewStoreBuyView.h"
#include "ui/features/store/CNewStoreGoldHouseView.h"
#include "util/Neighbour.h"

namespace {

template <class Page>
void touchRows(Page* page) {
    engine::ui::TableView* table = page->getTable();
    if (table == nullptr) return;
    const long rows = page->numberOfCellsInTableView(table);
    for (long r = 0; r < rows && r < 8; ++r) {
        engine::ui::TableViewCell* cell = table->cellAtIndex(r);
        if (cell == nullptr) continue;
        for (int n = 1; n <= 4; ++n) {
            engine::Node* back = cell->getChildByPath("Cell/Item_" + std::to_string(n) + "/Back");
            if (back == nullptr) continue;
            engine::Touch touch;
            touch.setTouchInfo(1, back->convertToWorldSpace(engine::Vec2(1, 1)));
            tresk::testsupport::asPressOf(page, [&] { page->tableCellTouched(table, cell, &touch); });
        }
    }
}

void driveDialog(engine::Node* store) {
    auto* dialog = dynamic_cast<CNewStoreBuyItemView*>(store->getChildByName(CNewStoreBuyItemView::kName));
    if (dialog == nullptr) return;
    for (int value : {1, 2, 1 << 30, -5})
        tresk::testsupport::asPressOf(dialog, [&] { dialog->itemBarChangedCallback(&value); });
    tresk::testsupport::asPressOf(dialog, [dialog] { dialog->onClickButtonBuyItem(nullptr, engine::ui::TouchEventType::Ended); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Scene* scene = storefuzz::stage();
    if (size == 0) return 0;
    static const int kIds[] = {4006, 4009, 4002};
    const int id = kIds[data[0] % 3];
    std::unique_ptr<pto::Message> message(zeph::net::ProtocolMap::createProtocol(id));
    if (message == nullptr || !message->ParsePartialFromArray(data + 1, static_cast<int>(size - 1))) return 0;
    if (auto* open = dynamic_cast<pto::shop::SOpenStore*>(message.get())) open->set_shoptype(pto::shop::ShopType_2);

    engine::Node* store = storefuzz::openStoreView(scene, CNewStoreBuyItemView::kStoreViewName);
    CNewStoreBuyView* buy = nullptr;
    CNewStoreGoldHouseView* gold = nullptr;
    tresk::testsupport::asPressOf(store, [&] {
        buy = CNewStoreBuyView::create();
        store->addChild(buy);
        buy->initLayer(0, 1);
    });
    tresk::testsupport::asPressOf(store, [&] {
        gold = CNewStoreGoldHouseView::create();
        store->addChild(gold);
        gold->initLayer(0, 110110);
    });
    fuzzsupport::frames(2, 0.2f);
    tresk::testsupport::asPressOf(buy, [buy] { buy->onClickItemButton(1); });

    data::LogicLink::dispatch(engine::doors::key(), id, message.get());
    tresk::testsupport::asRedrawOf(gold, [gold] { gold->freshTableView(false); });
    for (int tab = 0; tab < CNewStoreBuyView::kTabCount; ++tab) {
        tresk::testsupport::asPressOf(buy, [buy, tab] { buy->setTab(tab); });
        touchRows(buy);
        driveDialog(store);
    }
    touchRows(gold);
    driveDialog(store);
    for (const auto& g : MarketDataManager::s_Instance.m_goldHouseGoods) {
        tresk::testsupport::asPressOf(gold, [gold, id = g.goodsid()] { gold->onClickItemButton(id); });
        driveDialog(store);
        break;
    }
    fuzzsupport::frames(2, 0.2f);
    fuzzsupport::closeEverything(scene);
    fuzzsupport::endSession([] {
        MarketDataManager::s_Instance.clear();
        CStoreDataInfoMgr::Instance()->Clear();
    });
    return 0;
}
