// One frame of the store's exchange page on a tab of 40 goods with its description countdown
// running (the text is rebuilt every frame), against the same frame with the countdown
// stopped. The running frame should cost at most 1.2 times the stopped one.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/ScreenStage.h"
#include "data/clock/CTimeMgr.h"
#include "data/item/ItemManager.h"
#include "data/shop/CStoreDataInfoMgr.h"
#include "engine/Director.h"
#include "protocol/PtoRegistry.h"
#include "shop/shop.pb.h"
#include "ui/features/store/NewStoreExchange.h"

namespace {

constexpr int kGoods = 40;

// An exchange shop of two tabs of 40 goods: the first counts down far ahead, the second shows
// plain words.
void fillShop() {
    pto::PtoRegistry::initRegistry();
    pto::shop::SExchangeShopInfo info;
    for (int t = 0; t < 2; ++t) {
        auto* tab = info.add_tabinfos();
        tab->set_tabname("tab");
        tab->set_desctype(static_cast<pto::shop::ExchangeShopDescType>(t == 0 ? 2 : 1));
        tab->set_desc("words");
        tab->set_endstamp(CTimeMgr::Instance()->GetCurTime() + int64_t{30} * 86400 * 1000);
        tab->add_itemorders(800110);
        for (int i = 1; i <= kGoods; ++i) {
            auto* g = tab->add_goodsinfos();
            g->set_goodsid(t * 100 + i);
            g->set_goodsitemid(100110);
            g->set_goodsname("goods");
            auto* cost = g->add_costiteminfo();
            cost->set_itemid(800110);
            cost->set_itemnum(3);
        }
    }
    CStoreDataInfoMgr::Instance()->processSExchangeShopInfo(info);
}

struct Stage {
    Stage()
        : base(fillShop, [this](engine::Scene* scene) {
              page = NewStoreExchange::create();
              scene->addChild(page);
          }) {}
    // Before the stage, which sets it.
    NewStoreExchange* page = nullptr;
    benchstage::ScreenStage base;
};

Stage& stage() {
    static Stage s;
    return s;
}

void BM_FrameWithCountdown(benchmark::State& state) {
    Stage& s = stage();
    s.page->initPage(0);
    for (auto _ : state) engine::Director::getInstance().mainLoop(1.f / 30);
    if (!s.page->isCountingDown()) state.SkipWithError("the countdown stopped");
}
BENCHMARK(BM_FrameWithCountdown);

void BM_FrameWithoutCountdown(benchmark::State& state) {
    Stage& s = stage();
    s.page->initPage(1);
    for (auto _ : state) engine::Director::getInstance().mainLoop(1.f / 30);
    if (s.page->isCountingDown()) state.SkipWithError("the countdown runs");
}
BENCHMARK(BM_FrameWithoutCountdown);

}  // namespace

BENCHMARK_MAIN();
