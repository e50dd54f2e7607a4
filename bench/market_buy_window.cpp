// The market buy panel's refresh for a private goods with a stock of 10,000 and 100 price
// tiers, against one price of the whole stock by the tier rule. The refresh should cost at most
// three times that price. For reference, the affordable count found by lowering the count one
// by one and re-pricing each candidate, as a plain reading of the rule would.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/ScreenStage.h"
#include "data/item/ItemManager.h"
#include "data/market/MarketDataManager.h"
#include "engine/Director.h"
#include "engine/Ref.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "events/LogicEventSystem.h"
#include "protocol/PtoRegistry.h"
#include "ui/features/store/MarketHUD.h"
#include "util/TierPrice.h"
#include "testkit/AppWays.h"

namespace {

constexpr int kStock = 10000;
constexpr int kTiers = 100;
// Pays for about half the stock: the lowering loop then walks 5,000 candidates.
constexpr int kBalance = kTiers * (kTiers + 1) / 2 + (kStock / 2 - kTiers) * kTiers;

std::string tierText() {
    std::string s;
    for (int t = 1; t <= kTiers; ++t) s += (t > 1 ? "|" : "") + std::to_string(t);
    return s;
}

// The market's goods and coins, then the buy panel opened on the store view.
struct Stage {
    Stage()
        : base(
              [this] {
                  pto::PtoRegistry::initRegistry();
                  ItemManager::s_pItemManager.m_items[ItemManager::kCoin] =
                      std::make_unique<Item>(ItemManager::kCoin, kBalance);
                  pto::shop::Goods g;
                  g.set_goodsid(1);
                  g.set_goodsitemid(123);
                  g.set_moneytype(2);
                  g.set_buyprice(prices);
                  g.set_limitnum(kStock);
                  g.set_sellnums(0);
                  MarketDataManager::s_Instance.m_marketGoods = {g};
              },
              [this](engine::Scene* scene) {
                  storeView = engine::Node::create();
                  scene->addChild(storeView, 200, MarketHUD::kStoreViewName);
              }) {
        tresk::testsupport::asOpeningOf("MarketHUD", [this] {
            hud = MarketHUD::create();
            storeView->addChild(hud);
            hud->show(pto::shop::ShopType_0, "");
        });
        // The player's press on the first goods opens its buy window.
        tresk::testsupport::asPressOf(hud, [this] { hud->showBuyWindow(0); });
    }
    std::string prices = tierText();
    engine::Node* storeView = nullptr;
    benchstage::ScreenStage base;
    MarketHUD* hud = nullptr;
};

Stage& stage() {
    static Stage s;
    return s;
}

void BM_UpdateBuyWindow(benchmark::State& state) {
    Stage& s = stage();
    for (auto _ : state) {
        tresk::testsupport::asRedrawOf(s.hud, [&] { s.hud->updateBuyWindow(); });
        benchmark::DoNotOptimize(s.hud->getMaxBuyCount());
        // The replaced item cells go at the frame's end, as they do in the game.
        engine::AutoreleasePool::getInstance().clear();
    }
    if (s.hud->affordableMaximum() != kStock / 2) state.SkipWithError("unexpected affordable maximum");
}
BENCHMARK(BM_UpdateBuyWindow);

void BM_PriceOfTheWholeStock(benchmark::State& state) {
    Stage& s = stage();
    for (auto _ : state) benchmark::DoNotOptimize(MarketHUD::getItemPrice(0, kStock, s.prices));
}
BENCHMARK(BM_PriceOfTheWholeStock);

void BM_LoweringTheCountOneByOne(benchmark::State& state) {
    Stage& s = stage();
    for (auto _ : state) {
        int n = kStock;
        while (n >= 1 && kBalance < MarketHUD::getItemPrice(0, n, s.prices)) --n;
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_LoweringTheCountOneByOne)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
