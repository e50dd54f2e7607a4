// The server clock is read every frame by many countdowns, and the lobby's frame step looks at
// the card store's timed openings: neither allocates anything. This file replaces the global allocation functions of the test program with counting ones.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "common/common.pb.h"
#include "tests/data/EnhanceFixture.h"
#include "tests/data/StoreFixture.h"

namespace {

std::atomic<long> g_allocations{0};

void* countedAlloc(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return countedAlloc(size); }
void* operator new[](std::size_t size) { return countedAlloc(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
// The library's temporary buffers use the nothrow forms: they must pair with the ones above.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

class ClockAllocation : public storetest::StoreTest {};

TEST_F(ClockAllocation, ReadingTheServerClockAllocatesNothing) {
    CTimeMgr* clock = CTimeMgr::Instance();
    clock->Init();
    pto::common::SSynServerTime m;
    m.set_servertime(5000);
    deliver(m);
    const long before = g_allocations.load();
    int64_t sum = 0;
    for (int i = 0; i < 1000; ++i) {
        storetest::FakeClock::micros = i;
        sum += clock->GetCurTime();
        sum += clock->GetTimeStamp(nullptr);
    }
    EXPECT_EQ(g_allocations.load(), before);
    EXPECT_GT(sum, 0);
    CTimeMgr::destroyInstance();
}

class OpeningsAllocation : public enhancetest::EnhanceTest {};

TEST_F(OpeningsAllocation, TheFrameStepWithNothingToFlipAllocatesNothing) {
    pto::logic::SEnhanceOpenInfo open;
    for (int id : {enhancetest::kPetS, enhancetest::kPetA, enhancetest::kPetC, 999}) {
        auto* o = open.add_enhanceopeninfos();
        o->set_enhanceid(static_cast<uint32_t>(id));
        o->set_opentime(static_cast<uint32_t>(storetest::FakeClock::seconds - 5));
    }
    deliver(open);
    sync({info(enhancetest::kPetS, 1), info(enhancetest::kPetA, 1), info(enhancetest::kPetC, 1)});
    const long before = g_allocations.load();
    for (int i = 0; i < 100; ++i) store->UpdateEnhanceOpenInfo(true);
    EXPECT_EQ(g_allocations.load(), before);
}

}  // namespace
