// The store's recommend, limited-time and exchange pages on hostile shop data: the first byte
// picks the message, 0 the shop info (4006), 1 the exchange shop (4014), 2 an exchange goods
// change (4016); the rest is the body, decoded by its registered class and handled by the
// store's own handlers while the three pages are open. Then the pages' cells are drawn and
// tapped, every tab shown, the carousel turned and jumped, and the countdowns run. The pages are
// made and shown in the store window's tab press, every tap is its page's press, each goods
// change comes through the connection's dispatch and the carousel's turn is its own timer.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "data/LogicLink.h"
#include "data/StoreSlots.h"
#include "data/item/ItemManager.h"
#include "data/shop/CStoreDataInfoMgr.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/Node.h"
#include "engine/base/FileUtils.h"
#include "engine/ui/ScrollView.h"
#include "events/LogicEventSystem.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/StoreFuzzStage.h"
#include "net/ProtocolMap.h"
#include "protocol/PtoRegistry.h"
#include "shop/shop.pb.h"
#include "testkit/AppWays.h"
#include "ui/features/store/CNewStoreBuyItemView.h"
#include "ui/features/store/CNewStoreRecommendView.h"
#include "ui/features/store/NewStoreExchange.h"
#include "ui/features/store/NewStoreRestrictionView.h"
#include "util/Neighbour.h"

namespace {

void touchTable(CNewStoreRecommendView* page, engine::ui::TableView* table, const char* content, const char* area) {
    if (table == nullptr) return;
    const long n = page->numberOfCellsInTableView(table);
    for (long i = 0; i < n && i < 8; ++i) {
        engine::ui::TableViewCell* cell = table->cellAtIndex(i);
        engine::Node* hit = cell != nullptr ? cell->getChildByPath(std::string(content) + "/" + area) : nullptr;
        if (hit == nullptr) continue;
        engine::Touch touch;
        touch.setTouchInfo(1, hit->convertToWorldSpace(engine::Vec2(1, 1)));
        tresk::testsupport::asPressOf(page, [&] { page->tableCellTouched(table, cell, &touch); });
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Scene* scene = storefuzz::stage();
    if (size == 0) return 0;
    static const int kIds[] = {4006, 4014, 4016};
    const int id = kIds[data[0] % 3];
    std::unique_ptr<pto::Message> message(zeph::net::ProtocolMap::createProtocol(id));
    if (message == nullptr || !message->ParsePartialFromArray(data + 1, static_cast<int>(size - 1))) return 0;

    engine::Node* store = storefuzz::openStoreView(scene, CNewStoreBuyItemView::kStoreViewName);
    CNewStoreRecommendView* recommend = nullptr;
    NewStoreRestrictionView* limited = nullptr;
    NewStoreExchange* exchange = nullptr;
    auto tab = [store](auto f) { tresk::testsupport::asPressOf(store, f); };
    tab([&] {
        recommend = CNewStoreRecommendView::create();
        store->addChild(recommend);
        recommend->initLayer(1);
    });
    tab([&] {
        limited = NewStoreRestrictionView::create();
        store->addChild(limited);
    });
    tab([&] {
        exchange = NewStoreExchange::create();
        store->addChild(exchange);
        exchange->initPage(0);
    });
    fuzzsupport::frames(2, 0.2f);

    data::LogicLink::dispatch(engine::doors::key(), id, message.get());
    // A change of every goods the record holds, as the server would send them.
    if (const pto::shop::SExchangeShopInfo* info = CStoreDataInfoMgr::Instance()->getExchangeShopInfo()) {
        // A copy: each change rewrites the record.
        const pto::shop::SExchangeShopInfo held = *info;
        for (int t = 0; t < held.tabinfos_size() && t < 8; ++t) {
            tab([exchange, t] { exchange->initPage(t); });
            for (int g = 0; g < held.tabinfos(t).goodsinfos_size() && g < 16; ++g) {
                pto::shop::SExchangeShopChange change;
                *change.mutable_goodsinfo() = held.tabinfos(t).goodsinfos(g);
                fuzzsupport::handled(change);
                tresk::testsupport::asPressOf(exchange, [exchange, goods = change.goodsinfo().goodsid()] {
                    exchange->onClickItemButton(static_cast<int>(goods));
                });
            }
        }
    }
    tab([recommend] { recommend->refreshPageView(); });
    touchTable(recommend, recommend->getRecommendTable(), "Cell_1", "Back");
    touchTable(recommend, recommend->getDiscountTable(), "Cell_2", "Item");
    for (int i = -1; i < 4; ++i) tresk::testsupport::asPressOf(recommend, [recommend, i] { recommend->pageViewJump(i); });
    tresk::testsupport::asTimerOf(recommend, [recommend] { recommend->updatePageRound(0); });
    for (int list = 0; list < NewStoreRestrictionView::kListCount; ++list) {
        tresk::testsupport::asPressOf(limited, [limited, list] { limited->setTab(list); });
        for (int i = 0; i < 8; ++i)
            if (engine::Node* cell = limited->cell(i))
                tresk::testsupport::asPressOf(limited, [limited, cell] { limited->onClickItemButton(cell); });
    }
    fuzzsupport::frames(3, 0.5f);
    fuzzsupport::closeEverything(scene);
    fuzzsupport::endSession([] { CStoreDataInfoMgr::Instance()->Clear(); });
    return 0;
}
