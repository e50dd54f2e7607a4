// A frame of the city manager with 100 players walking relayed paths and catching up, against
// a plain loop moving 100 points as far with std::sin and std::cos.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "GameCity/CityEvent/CityEventSystem.h"
#include "GameCity/Manager/CityManager.h"
#include "city/city.pb.h"
#include "tests/city/CityRecords.h"

namespace {

constexpr int kPlayers = 100;
constexpr float kDt = 1.0f / 30.0f;
constexpr float kSpeed = 200.0f;

// The benchmark library may call a benchmark function several times while it looks for an
// iteration count, so the static initialiser keeps the records from being added again on a second
// call.
void addRecords() {
    static const bool done = [] {
        citytest::addCityScene(8, 40, 40);
        citytest::addCityHero();
        return true;
    }();
    (void)done;
}

void setPoint(pto::city::Point* p, float x, float y) {
    p->set_x(x);
    p->set_y(y);
}

// Every player 40 pixels off its relayed start (a catch-up), then a long zigzag path.
void relayPaths(CityManager& city) {
    for (int i = 0; i < kPlayers; ++i) {
        pto::city::SMove m;
        m.set_userid("p" + std::to_string(i));
        // The grid comes from the index alone and matches the start positions given on entering,
        // so each relay sends the same path. Player 23 stands in column 3, row 2: x 5000, y 3500.
        const float x = 500.0f + static_cast<float>(i % 10) * 1500.0f;
        const float y = 500.0f + static_cast<float>(i / 10) * 1500.0f;
        setPoint(m.mutable_curpos(), x + 40.0f, y);
        // Odd points lie 50 off the line and even ones on it, each 60 further in x. A leg is thus
        // about 78 pixels long and the whole path about 1560.
        for (int k = 1; k <= 20; ++k) setPoint(m.add_targetline(), x + 40.0f + 60.0f * static_cast<float>(k), y + (k % 2 ? 50.0f : 0.0f));
        city.processSCityMove(m);
    }
}

void BM_CityManagerUpdate(benchmark::State& state) {
    addRecords();
    CityEventSystem bus;
    CityManager& city = *CityManager::Instance();
    city.init();
    pto::city::SEnterCity enter;
    enter.mutable_self()->set_userid("me");
    setPoint(enter.mutable_self()->mutable_curpos(), 100, 100);
    enter.mutable_self()->set_state(pto::city::PLAYER_STATE_STAND);
    for (int i = 0; i < kPlayers; ++i) {
        pto::city::Player* p = enter.add_others();
        // These ids must stay the same as those built in relayPaths, which addresses its moves by
        // them.
        p->set_userid("p" + std::to_string(i));
        setPoint(p->mutable_curpos(), 500.0f + static_cast<float>(i % 10) * 1500.0f, 500.0f + static_cast<float>(i / 10) * 1500.0f);
        p->set_state(pto::city::PLAYER_STATE_STAND);
        p->set_speed(static_cast<uint32_t>(kSpeed));
    }
    city.processSCityEnterCity(enter);
    int frame = 0;
    for (auto _ : state) {
        // Relays fall on frames 0, 60, 120 and so on, outside the timing. Sixty frames are 2
        // seconds, or 400 pixels at kSpeed, so a new path comes well before the old one could be
        // walked to its end.
        if (frame++ % 60 == 0) {
            state.PauseTiming();
            relayPaths(city);
            state.ResumeTiming();
        }
        city.update(kDt);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPlayers);
    city.deInit();
}

void BM_PlainSinCosLoop(benchmark::State& state) {
    struct Point {
        float x, y, dir;
    };
    std::vector<Point> points(kPlayers);
    for (int i = 0; i < kPlayers; ++i) points[static_cast<std::size_t>(i)] = {500.0f, 500.0f, static_cast<float>(i * 7 % 360)};
    for (auto _ : state) {
        for (Point& p : points) {
            const float rad = p.dir * 0.017453292f;
            // Each point goes 200 / 30, about 6.7 pixels, a frame. The heading is in degrees and
            // turns by one each frame, so sine and cosine have to be worked out afresh.
            p.x += kSpeed * kDt * std::cos(rad);
            p.y += kSpeed * kDt * std::sin(rad);
            p.dir += 1.0f;
        }
        benchmark::DoNotOptimize(points.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPlayers);
}

BENCHMARK(BM_CityManagerUpdate);
BENCHMARK(BM_PlainSinCosLoop);

}  // namespace

BENCHMARK_MAIN();
