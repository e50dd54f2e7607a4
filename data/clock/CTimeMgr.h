#pragma once

// The client's view of the server clock: the device clock moved by the offset of the last
// server time sync, the opening times of game maps, and the small time formatting helpers the
// screens share.

#include <sys/time.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data/LogicLink.h"

namespace pto::common {
class SSynServerTime;
}
namespace pto::logic {
class SMapOpenInfo;
}

struct SOpenInfo {
    int32_t mapId = 0;
    // A positive value is the server second of the opening (closing); 0 and negative values
    // are state codes of the map, passed through as they came.
    int32_t openTime = 0;
    int32_t closeTime = 0;
    int32_t openUserLevel = 1;
    std::string openMsg;
};

// Ordered by map id (despite its name).
bool sortMapOpenTime(const SOpenInfo& a, const SOpenInfo& b);

class CTimeMgr {
public:
    // Reads the device clock as gettimeofday does; replaceable for tests.
    using DeviceClock = int (*)(struct timeval* tv, void* tz);
    static constexpr int kCountDownDaysText = 190013;

    static CTimeMgr* Instance();
    static void destroyInstance();
    static CTimeMgr* s_pInstance;

    // Installs the device clock (null: the system clock); returns the previous one.
    static DeviceClock setDeviceClock(DeviceClock clock);

    void Init();
    void Deinit();

    // Server-adjusted milliseconds since 1970. Reads the device clock once, allocates nothing.
    int64_t GetCurTime() const {
        struct timeval tv;
        s_clock(&tv, nullptr);
        return adjustedSeconds(tv.tv_sec) * 1000 + static_cast<int64_t>(tv.tv_usec) / 1000;
    }
    // Milliseconds of `tv` as it is, or GetCurTime() for null.
    int64_t GetTimeStamp(const struct timeval* tv) const;
    // The adjusted time (the device clock's microseconds); nothing for a null `tv`.
    void GetCurTime(struct timeval* tv, void* tz) const;

    static std::string getCountDownTime(long from, long to, bool withDays);
    static std::string TimeToHMS(int seconds);
    // Device-local time; "%Y/%m/%d %H:%M:%S" for a null format, now for 0 seconds.
    std::string GetLocalTimeString(const char* format, long seconds) const;
    // 'YYYY-MM-DD HH:MM:SS' in device-local time, to milliseconds; -1 when it does not read.
    static int64_t ParseStringTime(const std::string& text);

    void processSSynServerTime(const pto::common::SSynServerTime& message);
    void processSMapOpenInfo(const pto::logic::SMapOpenInfo& message);

    uint32_t serverTime = 0;
    int32_t timeZoneOffset = 0;
    struct timeval syncLocalTime = {0, 0};
    std::vector<SOpenInfo> mapOpenInfos;

    ~CTimeMgr();

private:
    CTimeMgr() = default;

    int64_t adjustedSeconds(int64_t deviceSeconds) const {
        return serverTime != 0 ? deviceSeconds + serverTime - syncLocalTime.tv_sec : deviceSeconds;
    }

    static DeviceClock s_clock;
    data::LogicLink::Registration m_timeSync;
    data::LogicLink::Registration m_mapOpen;
};
