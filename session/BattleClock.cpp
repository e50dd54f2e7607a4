/*
 * Answers with the injected clock when one is set, otherwise with the wall-anchored time; battle
 * start and elapsed time both go through that same choice, so they stay comparable.
 */
#include "session/BattleClock.h"

#include <atomic>
#include <chrono>

SysTime* SysTime::s_pInstance = nullptr;

namespace {

std::atomic<SysTime::Clock> g_clock{nullptr};

int64_t anchoredNow() {
    using namespace std::chrono;
    // Both read once, together: afterwards only the monotonic clock moves the value.
    static const int64_t wallAtStart = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    static const steady_clock::time_point steadyAtStart = steady_clock::now();
    return wallAtStart + duration_cast<milliseconds>(steady_clock::now() - steadyAtStart).count();
}

}  // namespace

SysTime* SysTime::Instance() {
    // The function-local static creates the object once, even when first calls come from several
    // threads.
    static SysTime* instance = (s_pInstance = new SysTime());
    return instance;
}

int64_t SysTime::GetSysTime() {
    Clock clock = g_clock.load(std::memory_order_acquire);
    return clock != nullptr ? clock() : anchoredNow();
}

SysTime::Clock SysTime::setClock(Clock clock) { return g_clock.exchange(clock, std::memory_order_acq_rel); }

void SysTime::resetBattleStartTime() { m_battleStart = GetSysTime(); }

float SysTime::getTimeSinceBattleStart() const {
    // A start at 1000 read at 2500 gives 1.5.
    return static_cast<float>(GetSysTime() - m_battleStart) / 1000.0f;
}

int64_t getTime() { return SysTime::GetSysTime(); }
