// A fire of one event set against a plain loop calling the same number of std::functions.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

#include "events/LogicEventSystem.h"
#include "engine/base/DoorKeyRing.h"

namespace {

// Its address is the key for registering and unregistering, and the count gives each callback a
// small, equal piece of work.
struct Subscriber : ILogicEventHandler {
    long calls = 0;
};

void BM_PlainFunctionLoop(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<Subscriber> subs(n);
    std::vector<std::function<bool(const LogicEventArgs&)>> callbacks;
    // The lambdas capture elements by reference, which holds because subs is sized once and never
    // grows.
    for (Subscriber& s : subs) {
        callbacks.emplace_back([&s](const LogicEventArgs&) {
            ++s.calls;
            return true;
        });
    }
    IntArgs args;
    for (auto _ : state) {
        for (const auto& callback : callbacks) {
            callback(args);
        }
        // Makes the compiler treat the counters as observed, so the increments cannot be dropped
        // or merged across rounds.
        benchmark::ClobberMemory();
    }
    // Counts callbacks, not rounds, so the rates for 1, 5 and 20 subscribers can be compared
    // directly.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_EventSetFire(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    LogicEventSystem system;
    std::vector<Subscriber> subs(n);
    for (Subscriber& s : subs) {
        system.EntityCreate.RegisterCallback(&s, [&s](const LogicEventArgs&) {
            ++s.calls;
            return true;
        });
    }
    IntArgs args;
    for (auto _ : state) {
        system.EntityCreate.FireEvent(args, true);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    // subs is declared after system and is destroyed first, so the callbacks are removed while the
    // subscribers they refer to still exist.
    for (Subscriber& s : subs) {
        system.EntityCreate.UnRegisterCallback(engine::doors::key(), &s);
    }
}

}  // namespace

BENCHMARK(BM_PlainFunctionLoop)->Arg(1)->Arg(5)->Arg(20);
BENCHMARK(BM_EventSetFire)->Arg(1)->Arg(5)->Arg(20);

BENCHMARK_MAIN();
