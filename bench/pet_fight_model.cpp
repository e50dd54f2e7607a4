// The pet fighting model rebuilds its two pet lists on every card update (and item syncs fire
// one too): for 300 pets, both lists together should cost at most three times one pass that
// reads each pet's fight power. The pairwise variant sorts the list as the plain reading would,
// asking the card store for both powers at every comparison: the figure the rebuild replaced.
#include <benchmark/benchmark.h>

#include <vector>

#include "config/TableConfigs.h"
#include "config/TableRows.h"
#include "config/skill/EnhanceRecords.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/petfight/CPetFightingModel.h"
#include "util/KorvoSort.h"

namespace {

using config::skill::EnhanceConfig;
using config::skill::EnhanceLevelConfig;
using configrows::row;

// `pets` pet cards, two of three owned, with powers in no order.
struct Pets {
    explicit Pets(int pets) {
        pto::logic::SSyncEnhanceInfo sync;
        for (int i = 0; i < pets; ++i) {
            auto* c = row<EnhanceConfig>(3000170 + i * 10000);
            c->CardType = CPetFightingModel::kPetType;
            c->CardClass = CPetFightingModel::kPetType;
            c->SortOrder = (i * 7919) % 997 + 1;
            c->ListState = 1;
            auto* l = row<EnhanceLevelConfig>(6000000 + i * 10);
            l->Costs = {1, 1 + i % 6, 0, 0, 0};
            l->PourCount = 1;
            c->Levels.push_back(l);
            auto* e = sync.add_enhanceinfos();
            e->set_uid(static_cast<uint32_t>(c->Id));
            e->set_level(i % 3 == 0 ? 0 : 1);
            e->set_curlevelpourtimes(0);
            e->set_unlocked(true);
            e->set_choosedsite(-1);
            e->set_fightpower(static_cast<uint32_t>(1 + (i * 104729) % 5000));
        }
        store = CEnhanceMgr::Instance();
        store->processSSyncEnhanceInfo(sync);
    }
    ~Pets() {
        CEnhanceMgr::destroyInstance();
        zeph::xconf::TableConfigs::releaseAllForTesting();
    }
    CEnhanceMgr* store = nullptr;
    CPetFightingModel model;
};

void BM_ResetPetLists(benchmark::State& state) {
    Pets pets(300);
    for (auto _ : state) {
        pets.model.resetAllPets();
        pets.model.resetUnLockPets();
        benchmark::DoNotOptimize(pets.model.ownedPets.data());
    }
}
BENCHMARK(BM_ResetPetLists);

// The same after a change of one pet's power each time: the lists are sorted again.
void BM_ResetPetListsAfterAChange(benchmark::State& state) {
    Pets pets(300);
    const auto* list = pets.store->GetEnhanceInfosByType(CPetFightingModel::kPetType);
    uint32_t power = 1;
    for (auto _ : state) {
        list->front()->info.set_fightpower(power++ % 5000 + 1);
        pets.model.resetAllPets();
        pets.model.resetUnLockPets();
        benchmark::DoNotOptimize(pets.model.ownedPets.data());
    }
}
BENCHMARK(BM_ResetPetListsAfterAChange);

// The floor: each pet's fight power read once.
void BM_ReadEveryPower(benchmark::State& state) {
    Pets pets(300);
    const auto* list = pets.store->GetEnhanceInfosByType(CPetFightingModel::kPetType);
    for (auto _ : state) {
        int sum = 0;
        for (SEnhanceInfoWithConfig* r : *list) sum += pets.store->getEnhanceFightPower(r);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ReadEveryPower);

// Both lists sorted with the pairwise comparator, each list on its own.
void BM_ResetPetListsPairwise(benchmark::State& state) {
    Pets pets(300);
    const auto* list = pets.store->GetEnhanceInfosByType(CPetFightingModel::kPetType);
    for (auto _ : state) {
        std::vector<SEnhanceInfoWithConfig*> all(list->begin(), list->end());
        korvo_util::sort(all.begin(), all.end(), CPetFightingModel::sort_by_power);
        std::vector<SEnhanceInfoWithConfig*> owned;
        for (SEnhanceInfoWithConfig* r : *list)
            if (CPetFightingModel::ownsCard(r)) owned.push_back(r);
        korvo_util::sort(owned.begin(), owned.end(), CPetFightingModel::sort_by_power);
        benchmark::DoNotOptimize(owned.data());
    }
}
BENCHMARK(BM_ResetPetListsPairwise);

}  // namespace

BENCHMARK_MAIN();
