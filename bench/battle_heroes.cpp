// The heroes' mushroom search: each hero queries its scope box over every producer (copying
// the list of each producer it overlaps) once every ten frames. Measured with 12 heroes and
// 5,000 mushrooms split over producers of three sizes, as the worst frame (all twelve search
// at once) and as a whole logic frame, against the frame budget of 0.33 ms.

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

#include "battle/model/CMushroom.h"
#include "battle/model/Hero.h"
#include "bench/BattleBenchWorld.h"
#include "events/LogicEventSystem.h"

namespace {

using namespace battlebench;

constexpr int kMushrooms = 5000;
constexpr int kHeroes = 12;

class World {
public:
    explicit World(int producers) {
        events = std::make_unique<LogicEventSystem>();
        addWorldRows();
        bm = startWorld(map);
        CMushroomMgr* mm = CMushroomMgr::Instance();
        const int per = kMushrooms / producers;
        for (int p = 0; p < producers; ++p) {
            const float px = 200.0f + static_cast<float>((p * 37) % 2200);
            const float py = 200.0f + static_cast<float>((p * 53) % 2200);
            auto* prod = new CMushroomProducer(b2Vec2(px, py), 300, per, 300, 0);
            for (int i = 0; i < per; ++i) {
                int r = 0, a = 0;
                RandNum::Instance().__NextInt(0, 0, 300, &r);
                RandNum::Instance().__NextInt(0, 0, 360, &a);
                const b2Vec2 at(px + static_cast<float>(r) * 0.7f * static_cast<float>((a % 3) - 1),
                                py + static_cast<float>(r) * 0.7f * static_cast<float>(((a / 3) % 3) - 1));
                prod->mushrooms.push_back(new CMushroom(prod, nullptr, i, 1, at, 0));
            }
            mm->producers.push_back(prod);
        }
        for (int i = 0; i < kHeroes; ++i) {
            auto* h = static_cast<Hero*>(addHero(bm, 1 + i % 2, 250.0f + 180.0f * static_cast<float>(i % 4),
                                                 300.0f + 600.0f * static_cast<float>(i / 4)));
            h->setMushroomScope(0);  // searched but never eaten, so the count stays
            heroes.push_back(h);
        }
    }
    ~World() { stopWorld(bm); }

    std::unique_ptr<LogicEventSystem> events;
    SMapInfo map;
    BattleManager* bm = nullptr;
    std::vector<Hero*> heroes;
};

// All twelve heroes search in one frame with the scope of 50 the heroes start with.
void BM_MushroomSearchAllHeroes(benchmark::State& state) {
    World w(static_cast<int>(state.range(0)));
    int seen = 0;
    std::function<void(CMushroom*)> count = [&seen](CMushroom*) { ++seen; };
    for (auto _ : state) {
        for (Hero* h : w.heroes) {
            b2AABB box;
            box.lowerBound.Set(h->getXPos() - 50.0f, h->getYPos() - 50.0f);
            box.upperBound.Set(h->getXPos() + 50.0f, h->getYPos() + 50.0f);
            CMushroomMgr::Instance()->QueryAABB(&count, box);
        }
        benchmark::DoNotOptimize(seen);
    }
    state.counters["producers"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_MushroomSearchAllHeroes)->Arg(5)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

// Whole logic frames (heroes search in their phase of the ten-frame cycle).
void BM_FrameWithMushrooms(benchmark::State& state) {
    World w(static_cast<int>(state.range(0)));
    for (auto _ : state) w.bm->updateSingleFrame();
    state.counters["producers"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_FrameWithMushrooms)->Arg(5)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
