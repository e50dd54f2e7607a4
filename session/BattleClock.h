#pragma once

#include <cstdint>

// The battle connection's millisecond clock: epoch milliseconds on the wire (pings), read
// from the wall clock once and then advanced by the monotonic clock, so that a change of the
// device's time can neither jump nor reverse it. Tests inject a clock of their own.
class SysTime {
public:
    using Clock = int64_t (*)();

    static SysTime* Instance();
    static int64_t GetSysTime();
    // Replaces the clock (epoch ms); null restores the wall-anchored one. Returns the previous.
    static Clock setClock(Clock clock);

    void resetBattleStartTime();
    // Seconds since the last battle start, in whole milliseconds.
    float getTimeSinceBattleStart() const;

    int64_t m_battleStart = 0;

private:
    static SysTime* s_pInstance;
};

// The same clock as a free function.
int64_t getTime();
