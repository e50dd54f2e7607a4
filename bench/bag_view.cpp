// The backpack's rebuild after one item change with 500 items (the five lists rebuilt and
// sorted, the visible rows reloaded) against a stable sort of the same 500 ids by keys
// computed beforehand. The rebuild should cost at most three times the sort.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "bench/ScreenStage.h"
#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "data/item/ItemManager.h"
#include "engine/Director.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "events/LogicEventSystem.h"
#include "ui/features/bag/BagView.h"
#include "testkit/AppWays.h"

namespace {

constexpr int kItems = 500;

// Ids rise with k in steps of 10000: k = 0 gives 10000110 and k = 499 gives 14990110.
int idOf(int k) { return (1000 + k) * 10000 + 110; }

void addItems() {
    for (int t : {1, 3, 7, 8, 9}) {
        auto* w = new config::item::ItemBigTypeSortConfig();
        w->Id = t * 10000 + 112;
        // Weights do not follow the order of the types: 1, 3, 7, 8 and 9 get 3, 2, 0, 3 and 6, so
        // types 1 and 8 tie.
        w->SortWeight = t * 3 % 7;
        zeph::xconf::TableConfigs::registerConf(config::item::ItemBigTypeSortConfig::runtime_typeid(), w);
    }
    for (int s = 0; s < 10; ++s) {
        auto* w = new config::item::ItemSmallTypeSortConfig();
        w->Id = s * 10000 + 113;
        w->SortWeight = s * 5 % 11;
        zeph::xconf::TableConfigs::registerConf(config::item::ItemSmallTypeSortConfig::runtime_typeid(), w);
    }
    const int types[] = {1, 3, 7, 8, 9};
    for (int k = 0; k < kItems; ++k) {
        auto* r = new config::item::BaseItemConfig();
        r->Id = idOf(k);
        // k % 10 fixes k % 5, so each value of the second field occurs with one value of the
        // first: ten pairs of 50 items each. Item 7 gets 7, 7, 0, 1 and 3.
        r->Classification = {types[k % 5], k % 10, 0, 1, k % 4};
        r->ShowInBag = true;
        zeph::xconf::TableConfigs::registerConf(config::item::BaseItemConfig::runtime_typeid(), r);
        ItemManager::s_pItemManager.m_items[r->Id] = std::make_unique<Item>(r->Id, 1 + k % 6);
    }
}

benchstage::ScreenStage& stage() {
    static benchstage::ScreenStage s(&addItems);
    return s;
}

void BM_RebuildAfterOneChange(benchmark::State& state) {
    benchstage::ScreenStage& s = stage();
    // Opened once, outside the loop; retain keeps the pointer valid until the release after
    // closing.
    CBagView* bag = tresk::testsupport::asOpeningOf("CBagView", [&] {
        CBagView* opened = CBagView::create();
        opened->retain();
        opened->initLayer();
        s.scene->addChild(opened);
        return opened;
    });
    // Item 7 is in the store with a count of 1 + 7 % 6 = 2. The same change is fired on each pass,
    // and this function does not write the store itself.
    Int2Args change;
    change.value1 = idOf(7);
    change.value2 = 3;
    for (auto _ : state) {
        // The bag store's event, as it fires it in handling an item's change.
        tresk::testsupport::asHandlingOf("pto.item.SItemChange", [&] { s.events->BagItemCountChange.FireEvent(engine::doors::key(), change); });
        benchmark::DoNotOptimize(bag->getTabList(0).data());
    }
    tresk::testsupport::closeAsPress(bag);
    bag->release();
}
BENCHMARK(BM_RebuildAfterOneChange);

void BM_StableSortOfPrecomputedKeys(benchmark::State& state) {
    stage();
    struct Key {
        int id, a, b;
    };
    std::vector<Key> keys;
    // Ids go in falling while the last tie-break wants them rising. The weight pairs repeat every
    // 77 keys, so 6 or 7 keys share a pair and the id decides between them.
    for (int k = 0; k < kItems; ++k) keys.push_back({idOf(kItems - 1 - k), k * 3 % 7, k * 5 % 11});
    for (auto _ : state) {
        // A fresh copy each time, as the second pass would otherwise sort a sorted vector. The
        // copy is timed too.
        std::vector<Key> v = keys;
        std::stable_sort(v.begin(), v.end(), [](const Key& x, const Key& y) {
            if (x.a != y.a) return x.a > y.a;
            if (x.b != y.b) return x.b > y.b;
            return x.id < y.id;
        });
        benchmark::DoNotOptimize(v.data());
    }
}
BENCHMARK(BM_StableSortOfPrecomputedKeys);

}  // namespace

BENCHMARK_MAIN();
