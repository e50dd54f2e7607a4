// The card store's hot paths. The lobby's frame step looks at the timed openings every frame:
// with 200 entries and nothing to flip it should cost at most twice a bare loop over them with
// one clock reading (that it allocates nothing is one of the store's tests). A bag change of a
// piece rebuilds and sorts every card list: 50 changes over 1,000 cards against std::stable_sort
// of the same lists tells whether piece notices should be coalesced.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "config/TableRows.h"
#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/clock/CTimeMgr.h"
#include "data/enhance/CEnhanceMgr.h"

namespace {

using config::item::BaseItemConfig;
using config::skill::EnhanceConfig;
using config::skill::EnhanceLevelConfig;

using configrows::row;

// `cards` cards over the types 101 to 105, each with a level entry and a piece item; every
// second one is the player's, the others are piece placeholders.
struct Cards {
    explicit Cards(int cards) {
        for (int i = 0; i < cards; ++i) {
            auto* c = row<EnhanceConfig>(1000000 + i * 10);
            c->CardType = 101 + i % 5;
            c->CardClass = 1;
            c->SortOrder = (i * 7919) % 997 + 1;
            c->ListState = 1;
            auto* l = row<EnhanceLevelConfig>(5000000 + i * 10);
            l->Costs = {1, 1 + i % 6, 100 + i % 50, 0, 0};
            l->PourCount = 1;
            l->RequiredLevel = i % 30;
            c->Levels.push_back(l);
            auto* composed = row<BaseItemConfig>(8000000 + i * 10);
            composed->Compose = std::make_unique<BaseItemConfig::ComposeItemConfig>();
            auto cell = std::make_unique<BaseItemConfig::ComposeCell>();
            cell->Count = 10;
            composed->Compose->Cells.push_back(std::move(cell));
            auto* piece = row<BaseItemConfig>(9000000 + i * 10);
            piece->Classification = {3, 1, 0, 1, 1 + i % 6};
            piece->Enhance = c;
            piece->ComposeTarget = composed;
            pieces.push_back(piece->Id);
            if (i % 2 == 0) {
                auto* e = sync.add_enhanceinfos();
                e->set_uid(static_cast<uint32_t>(c->Id));
                e->set_level(static_cast<uint32_t>(i % 4));
                e->set_curlevelpourtimes(0);
                e->set_unlocked(true);
                e->set_choosedsite(-1);
            }
        }
        store.processSSyncEnhanceInfo(sync);
    }
    ~Cards() { zeph::xconf::TableConfigs::releaseAllForTesting(); }
    pto::logic::SSyncEnhanceInfo sync;
    std::vector<int> pieces;
    CEnhanceMgr store;
};

void openings(CEnhanceMgr& store, int n) {
    const int64_t nowS = CTimeMgr::Instance()->GetCurTime() / 1000;
    int added = 0;
    for (const auto& [id, r] : store.records) {
        if (added++ == n) break;
        auto* o = store.openInfo.add_enhanceopeninfos();
        o->set_enhanceid(static_cast<uint32_t>(id));
        o->set_opentime(static_cast<uint32_t>(nowS - 100));
    }
    store.UpdateEnhanceOpenInfo(true);
}

void BM_FrameOpenings(benchmark::State& state) {
    Cards cards(400);
    openings(cards.store, 200);
    for (auto _ : state) cards.store.UpdateEnhanceOpenInfo(true);
}
BENCHMARK(BM_FrameOpenings);

// The floor: one clock reading, then each entry looked up and compared.
void BM_FrameOpeningsFloor(benchmark::State& state) {
    Cards cards(400);
    openings(cards.store, 200);
    for (auto _ : state) {
        const int64_t nowS = CTimeMgr::Instance()->GetCurTime() / 1000;
        int flips = 0;
        for (const auto& o : cards.store.openInfo.enhanceopeninfos()) {
            auto it = cards.store.records.find(static_cast<int>(o.enhanceid()));
            if (it != cards.store.records.end() && it->second.opened != (nowS >= o.opentime())) ++flips;
        }
        benchmark::DoNotOptimize(flips);
    }
}
BENCHMARK(BM_FrameOpeningsFloor);

void BM_PieceChangesRebuildLists(benchmark::State& state) {
    Cards cards(1000);
    for (auto _ : state) {
        for (int k = 0; k < 50; ++k) {
            cards.store.UpdateEnhancePieces(cards.pieces[static_cast<size_t>(k * 19 % 1000)], k % 12);
            cards.store.UpdateEnhanceInfoArray();
        }
    }
}
BENCHMARK(BM_PieceChangesRebuildLists)->Unit(benchmark::kMillisecond);

// The same lists rebuilt and sorted with the standard library's stable sort.
void BM_PieceChangesStableSort(benchmark::State& state) {
    Cards cards(1000);
    for (auto _ : state) {
        for (int k = 0; k < 50; ++k) {
            cards.store.UpdateEnhancePieces(cards.pieces[static_cast<size_t>(k * 19 % 1000)], k % 12);
            const int64_t now = CTimeMgr::Instance()->GetCurTime();
            for (auto& list : cards.store.typeLists) list.clear();
            for (auto& [id, r] : cards.store.records) {
                const auto t = static_cast<size_t>(r.config->CardType);
                if (cards.store.typeLists.size() <= t) cards.store.typeLists.resize(t + 1);
                cards.store.typeLists[t].push_back(&r);
            }
            for (auto& list : cards.store.typeLists)
                std::stable_sort(list.begin(), list.end(),
                                 [now](const SEnhanceInfoWithConfig* a, const SEnhanceInfoWithConfig* b) {
                                     return less_len(a, b, now);
                                 });
            cards.store.UpdatePetEnhanceArray();
        }
    }
}
BENCHMARK(BM_PieceChangesStableSort)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
