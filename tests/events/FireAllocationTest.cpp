// A fire allocates nothing, and a failed allocation never leaves a set and a handler
// disagreeing. This file replaces the global allocation functions of the test program with
// counting ones that can be told to fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "engine/base/DoorKeyRing.h"
#include "events/LogicEventSystem.h"
#include "tests/support/FireSet.h"

namespace {

std::atomic<long> g_allocations{0};
// Allocations with this ordinal and later ones fail.
std::atomic<long> g_failFrom{LONG_MAX};

void* countedAlloc(std::size_t size) {
    if (g_allocations.fetch_add(1, std::memory_order_relaxed) >= g_failFrom.load(std::memory_order_relaxed)) {
        throw std::bad_alloc();
    }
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

// Makes allocations fail from the k-th one on, for its lifetime.
struct FailingAllocations {
    explicit FailingAllocations(long k) { g_failFrom = g_allocations.load() + k; }
    ~FailingAllocations() { g_failFrom = LONG_MAX; }
};

LogicEventCallback counting(Counter* c) {
    return [c](const LogicEventArgs&) {
        ++c->calls;
        return true;
    };
}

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
    system.PetEggContinue->RegisterCallback(engine::doors::key(), subs[0].get(), [c = subs[0].get()](const LogicEventArgs&) {
        ++c->calls;
        return true;
    });

    SetPlayerNameEventArgs args;
    args.playerName = "a name long enough to live on the heap, built before counting";
    const long before = g_allocations.load();
    system.EntityCreate.FireEvent(args, true);
    system.EntityDestroy.FireEvent(args, true);
    system.ActivityListChange->FireEvent(engine::doors::key(), args, true);  // no subscribers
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

TEST(LogicEventSet, RegistrationThatRunsOutOfMemoryChangesNothing) {
    LogicEventSystem system;
    LogicEventSet& set = system.EntityCreate;
    Counter first;
    set.RegisterCallback(engine::doors::key(), &first, counting(&first));
    bool failedOnce = false;
    // Fail each allocation of one registration in turn until one goes through.
    for (long k = 0; k < 16; ++k) {
        auto h = std::make_unique<Counter>();
        LogicEventCallback callback = counting(h.get());
        bool threw = false;
        {
            FailingAllocations fail(k);
            try {
                set.RegisterCallback(engine::doors::key(), h.get(), callback);
            } catch (const std::bad_alloc&) {
                threw = true;
            }
        }
        SCOPED_TRACE(k);
        const auto listed = std::count(h->GetEventSets().begin(), h->GetEventSets().end(), &set);
        EXPECT_EQ(set.IsRegisted(h.get()), !threw);
        EXPECT_EQ(listed, threw ? 0 : 1);
        EXPECT_EQ(set.GetCallbackCount(), threw ? 1u : 2u);
        testsupport::fireSet(set, LogicEventArgs{});
        EXPECT_EQ(h->calls, threw ? 0 : 1);
        h.reset();
        EXPECT_EQ(set.GetCallbackCount(), 1u);
        testsupport::fireSet(set, LogicEventArgs{});  // never reaches a destroyed handler
        failedOnce = failedOnce || threw;
        if (!threw) {
            break;
        }
    }
    EXPECT_TRUE(failedOnce);
}

TEST(LogicEventSet, LeavingDuringAFireNeedsNoMemory) {
    LogicEventSystem system;
    LogicEventSet& set = system.EntityCreate;
    auto a = std::make_unique<Counter>();
    auto b = std::make_unique<Counter>();
    auto c = std::make_unique<Counter>();
    set.RegisterCallback(engine::doors::key(), a.get(), [&](const LogicEventArgs&) {
        FailingAllocations fail(0);
        set.UnRegisterCallback(engine::doors::key(), b.get());  // another handler, before its turn
        a.reset();                        // its own handler, inside its own call
        return true;
    });
    set.RegisterCallback(engine::doors::key(), b.get(), counting(b.get()));
    set.RegisterCallback(engine::doors::key(), c.get(), counting(c.get()));
    EXPECT_NO_THROW(testsupport::fireSet(set, LogicEventArgs{}));
    EXPECT_EQ(b->calls, 0);
    EXPECT_EQ(c->calls, 1);
    EXPECT_EQ(set.GetCallbackCount(), 1u);
}

TEST(LogicEventSystem, ConstructionThatRunsOutOfMemoryLeavesNoSystemBehind) {
    ASSERT_EQ(Singleton<LogicEventSystem>::ms_Singleton, nullptr);
    long k = 0;
    for (;; ++k) {
        bool threw = false;
        try {
            FailingAllocations fail(k);
            LogicEventSystem system;
        } catch (const std::bad_alloc&) {
            threw = true;
        }
        // Nothing is left pointing at the failed system, and the sanitizers see no leak.
        EXPECT_EQ(Singleton<LogicEventSystem>::ms_Singleton, nullptr) << k;
        if (!threw) {
            break;
        }
    }
    EXPECT_GE(k, static_cast<long>(LogicEventSystem::kPointerSetCount));
}

}  // namespace
