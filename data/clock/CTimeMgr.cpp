/*
 * Turns device clock readings into server time and keeps the opening times of maps. A sync message
 * stores a server second beside the device reading of that moment, and later queries add the
 * difference. Instance only creates the object, so Init has to run before either message reaches
 * it. Map times arrive relative to now and are made absolute with the same difference. The static
 * formatting helpers work on the values passed in and need no sync.
 */
#include "data/clock/CTimeMgr.h"

#include <cstdio>
#include <ctime>
#include <limits>

#include "common/common.pb.h"
#include "data/StoreEvents.h"
#include "data/text/TextConfigLoader.h"
#include "engine/base/DoorKeyRing.h"
#include "logic/logic.pb.h"
#include "util/HelpFuncText.h"
#include "util/KorvoSort.h"
#include "util/TextFormatUtil.h"
#include "util/TextNumber.h"

namespace {

// Gives gettimeofday the DeviceClock signature; the time zone argument is ignored.
int systemClock(struct timeval* tv, void*) { return gettimeofday(tv, nullptr); }

// Saturates instead of wrapping, so a far time stays a large positive number and cannot turn into
// a negative state code.
int32_t clampToInt32(int64_t v) {
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// A map time: seconds from now when positive (made absolute), a state code otherwise.
int32_t mapTime(bool present, int32_t value, int64_t now) {
    // With now at 1700000000, a value of 3600 becomes 1700003600, while -1 stays -1 and an absent
    // field reads as state 0.
    if (!present) return 0;
    return value > 0 ? clampToInt32(now + value) : value;
}

}  // namespace

CTimeMgr* CTimeMgr::s_pInstance = nullptr;
// Static, so a replaced clock stays in force when the instance is destroyed and made again.
CTimeMgr::DeviceClock CTimeMgr::s_clock = &systemClock;

bool sortMapOpenTime(const SOpenInfo& a, const SOpenInfo& b) { return a.mapId < b.mapId; }

CTimeMgr* CTimeMgr::Instance() {
    if (s_pInstance == nullptr) s_pInstance = new CTimeMgr();
    return s_pInstance;
}

// The next Instance call starts unsynced, with serverTime 0, and needs Init again.
void CTimeMgr::destroyInstance() {
    delete s_pInstance;
    s_pInstance = nullptr;
}

// Null falls back to the system clock, so s_clock can be called without a check; passing the
// returned clock back in restores it.
CTimeMgr::DeviceClock CTimeMgr::setDeviceClock(DeviceClock clock) {
    DeviceClock previous = s_clock;
    s_clock = clock != nullptr ? clock : &systemClock;
    return previous;
}

// The registrations were made with this object's address, so they go before it does.
CTimeMgr::~CTimeMgr() { Deinit(); }

// Deinit comes first so that a second Init does not leave the handlers registered twice.
void CTimeMgr::Init() {
    Deinit();
    m_timeSync = data::LogicLink::on(engine::doors::key(), this, &CTimeMgr::processSSynServerTime);
    m_mapOpen = data::LogicLink::on(engine::doors::key(), this, &CTimeMgr::processSMapOpenInfo);
}

void CTimeMgr::Deinit() {
    data::LogicLink::off(engine::doors::key(), m_timeSync);
    data::LogicLink::off(engine::doors::key(), m_mapOpen);
}

int64_t CTimeMgr::GetTimeStamp(const struct timeval* tv) const {
    if (tv == nullptr) return GetCurTime();
    // Widened before multiplying, as tv_sec may be 32 bits; 5 s and 250000 us give 5250.
    return static_cast<int64_t>(tv->tv_sec) * 1000 + static_cast<int64_t>(tv->tv_usec) / 1000;
}

void CTimeMgr::GetCurTime(struct timeval* tv, void* tz) const {
    if (tv == nullptr) return;
    s_clock(tv, tz);
    // Only the seconds move, because the sync offset is kept in whole seconds.
    tv->tv_sec = static_cast<decltype(tv->tv_sec)>(adjustedSeconds(tv->tv_sec));
}

// Takes milliseconds and returns an empty text once the target is reached. From 1000 to 90062000
// leaves 90061 seconds: 1 day and 1 hour with days, "25:01:01" without, as the hours are not cut
// at 24.
std::string CTimeMgr::getCountDownTime(long from, long to, bool withDays) {
    if (!(from < to && from > 0 && to > 0)) return {};
    // Whole seconds; kept in 64 bits so that a far target cannot wrap into a wrong text.
    const int64_t d = (static_cast<int64_t>(to) - from) / 1000;
    if (d >= 86400 && withDays) {
        return TextFormatUtil::getSingleton()->formatText(
            TextConfigLoader::s_pInstance.getTextByID(kCountDownDaysText), d / 86400, (d / 3600) % 24);
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", static_cast<long long>(d / 3600),
                  static_cast<long long>((d % 3600) / 60), static_cast<long long>(d % 60));
    return buf;
}

std::string CTimeMgr::TimeToHMS(int seconds) {
    // Returning early keeps negative numbers out of the divisions below; 3661 gives "01:01:01".
    if (seconds <= 0) return "00 : 00 : 00";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", seconds / 3600, (seconds % 3600) / 60, seconds % 60);
    return buf;
}

std::string CTimeMgr::GetLocalTimeString(const char* format, long seconds) const {
    const time_t t = seconds != 0 ? static_cast<time_t>(seconds) : static_cast<time_t>(GetCurTime() / 1000);
    struct tm local;
    if (localtime_r(&t, &local) == nullptr) return {};
    char buf[128];
    const size_t n = std::strftime(buf, sizeof buf, format != nullptr ? format : "%Y/%m/%d %H:%M:%S", &local);
    // strftime returns 0 when the text does not fit, so building from n gives an empty string and
    // never reads an unfinished buffer.
    return std::string(buf, n);
}

int64_t CTimeMgr::ParseStringTime(const std::string& text) {
    if (text.empty()) return -1;
    std::vector<std::string> halves;
    HelpFuncText::split(text, " ", halves);
    if (halves.size() != 2) return -1;
    std::vector<std::string> parts;
    HelpFuncText::split(halves[0], "-", parts);
    // Adds to the same vector as the date split: three date parts and three time parts make the
    // six expected.
    HelpFuncText::split(halves[1], ":", parts);
    if (parts.size() != 6) return -1;
    int v[6];
    for (int i = 0; i < 6; ++i) v[i] = util::textToInt(parts[static_cast<size_t>(i)]);
    struct tm t = {};
    // Kept away from the ends of int: the C library adds to these fields.
    auto field = [](int64_t x) { return static_cast<int>(x < -1000000000 ? -1000000000 : x > 1000000000 ? 1000000000 : x); };
    // struct tm counts years from 1900 and months from 0, so 2024-03 is stored as 124 and 2.
    t.tm_year = field(static_cast<int64_t>(v[0]) - 1900);
    t.tm_mon = field(static_cast<int64_t>(v[1]) - 1);
    t.tm_mday = field(v[2]);
    t.tm_hour = field(v[3]);
    t.tm_min = field(v[4]);
    t.tm_sec = field(v[5]);
    // Lets the C library decide whether daylight saving applies on that date.
    t.tm_isdst = -1;
    const time_t r = std::mktime(&t);
    constexpr int64_t kMaxSeconds = std::numeric_limits<int64_t>::max() / 1000;
    // mktime reports failure as -1; the bounds keep the multiplication by 1000 inside 64 bits.
    if (r == static_cast<time_t>(-1) || r > kMaxSeconds || r < -kMaxSeconds) return -1;
    return static_cast<int64_t>(r) * 1000;
}

// The message time and the device reading form a pair: server second 1000 taken at device second
// 900 makes device second 960 read as 1060. The event goes last so that listeners already get the
// new time.
void CTimeMgr::processSSynServerTime(const pto::common::SSynServerTime& message) {
    serverTime = message.servertime();
    timeZoneOffset = message.offsettime();
    s_clock(&syncLocalTime, nullptr);
    data::fireEvent(&LogicEventSystem::ServerTimeSync);
}

void CTimeMgr::processSMapOpenInfo(const pto::logic::SMapOpenInfo& message) {
    struct timeval tv;
    s_clock(&tv, nullptr);
    // One reading serves the whole message, so entries with equal delays get equal times.
    const int64_t now = adjustedSeconds(tv.tv_sec);
    mapOpenInfos.clear();
    for (const auto& entry : message.mapopeninfos()) {
        SOpenInfo info;
        info.mapId = static_cast<int32_t>(entry.mapid());
        info.openTime = mapTime(entry.has_mapopentime(), entry.mapopentime(), now);
        info.closeTime = mapTime(entry.has_mapclosetime(), entry.mapclosetime(), now);
        info.openUserLevel = entry.has_mapopenuserlevel() ? static_cast<int32_t>(entry.mapopenuserlevel()) : 1;
        info.openMsg = entry.has_mapopenmsg() ? entry.mapopenmsg() : std::string();
        mapOpenInfos.push_back(std::move(info));
    }
    // Sorted before the event, so listeners see the finished list in map id order.
    korvo_util::sort(mapOpenInfos.begin(), mapOpenInfos.end(), &sortMapOpenTime);
    data::fireEvent(&LogicEventSystem::MapOpenInfoUpdate);
}
