// A fire allocates nothing. This file replaces the global allocation functions of the test
// program with counting ones.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "events/LogicEventSystem.h"

namespace {

std::atomic<long> g_allocations{0};

void* countedAlloc(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return countedAlloc(size); }
void* operator new[](std::size_t size) { return countedAlloc(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

struct Counter : ILogicEventHandler {
    int calls = 0;
};

TEST(LogicEventSet, FireAllocatesNothing) {
    LogicEventSystem system;
    std::vector<std::unique_ptr<Counter>> subs;
    for (int i = 0; i < 20; ++i) {
        subs.push_back(std::make_unique<Counter>());
        Counter* c = subs.back().get();
        system.EntityCreate.RegisterCallback(c, [c](const LogicEventArgs&) {
            ++c->calls;
            return true;
        });
    }
    // One callback that fires a set held by pointer from inside the fire.
    Counter nested;
    system.EntityDestroy.RegisterCallback(&nested, [&system, &nested](const LogicEventArgs& args) {
        ++nested.calls;
        system.PetEggContinue->FireEvent(args, true);
        return true;
    });
    system.PetEggContinue->RegisterCallback(subs[0].get(), [c = subs[0].get()](const LogicEventArgs&) {
        ++c->calls;
        return true;
    });

    SetPlayerNameEventArgs args;
    args.playerName = "a name long enough to live on the heap, built before counting";
    const long before = g_allocations.load();
    system.EntityCreate.FireEvent(args, true);
    system.EntityDestroy.FireEvent(args, true);
    system.Spare306->FireEvent(args, true);  // no subscribers
    const long after = g_allocations.load();

    EXPECT_EQ(after - before, 0);
    // The counter does see the allocations of this program: registration makes an entry.
    Counter late;
    const long beforeRegistration = g_allocations.load();
    system.EntityCreate.RegisterCallback(&late, [](const LogicEventArgs&) { return true; });
    EXPECT_GT(g_allocations.load() - beforeRegistration, 0);
    EXPECT_EQ(subs[0]->calls, 2);
    EXPECT_EQ(subs[19]->calls, 1);
    EXPECT_EQ(nested.calls, 1);
}

}  // namespace
