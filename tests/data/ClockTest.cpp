#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "common/common.pb.h"
#include "config/InitConfigData.h"
#include "data/clock/CTimeMgr.h"
#include "logic/logic.pb.h"
#include "tests/data/StoreFixture.h"

namespace {

using storetest::FakeClock;

class Clock : public storetest::StoreTest {
protected:
    Clock() {
        clock = CTimeMgr::Instance();
        clock->serverTime = 0;
        clock->syncLocalTime = {0, 0};
        clock->mapOpenInfos.clear();
        clock->Init();
        recorder.watch(events.ServerTimeSync, "ServerTimeSync");
        recorder.watch(events.MapOpenInfoUpdate, "MapOpenInfoUpdate");
    }
    ~Clock() override { CTimeMgr::destroyInstance(); }
    void sync(uint32_t serverSeconds, int32_t offset = 0) {
        pto::common::SSynServerTime m;
        m.set_servertime(serverSeconds);
        m.set_offsettime(offset);
        deliver(m);
    }
    CTimeMgr* clock;
};

TEST_F(Clock, FollowsTheDeviceUntilASyncThenKeepsTheServerOffset) {
    FakeClock::seconds = 1000;
    FakeClock::micros = 700000;
    EXPECT_EQ(clock->GetCurTime(), 1000700);

    FakeClock::seconds = 900;
    FakeClock::micros = 999999;  // the sync's own microseconds play no part
    sync(5000, -3600);
    EXPECT_EQ(clock->timeZoneOffset, -3600);
    EXPECT_EQ(recorder.take(), std::vector<std::string>{"ServerTimeSync"});
    FakeClock::seconds = 1000;
    FakeClock::micros = 700000;
    EXPECT_EQ(clock->GetCurTime(), 5100700);
    EXPECT_EQ(clock->GetTimeStamp(nullptr), 5100700);
    timeval given{12, 345678};
    EXPECT_EQ(clock->GetTimeStamp(&given), 12345);
    timeval tv{0, 0};
    clock->GetCurTime(&tv, nullptr);
    EXPECT_EQ(tv.tv_sec, 5100);
    EXPECT_EQ(tv.tv_usec, 700000);
    clock->GetCurTime(nullptr, nullptr);  // nothing to fill

    // A later sync may move the clock back; a zero server time gives the device clock again.
    FakeClock::seconds = 2000;
    sync(1500);
    FakeClock::seconds = 2010;
    EXPECT_EQ(clock->GetCurTime(), 1510700);
    sync(0);
    EXPECT_EQ(clock->GetCurTime(), 2010700);
}

TEST_F(Clock, CountDownTexts) {
    root.table("config.common.TipsModule", "1900130180 8 #1d #2h! \n");
    ASSERT_TRUE(InitConfigData::init());
    const long day = 86400000, hour = 3600000, minute = 60000, second = 1000;
    struct Case {
        long from, to;
        bool withDays;
        const char* text;
    };
    const Case cases[] = {
        {0, 5000, false, ""},
        {5000, 5000, true, ""},
        {6000, 5000, false, ""},
        {-5, 5000, false, ""},
        {1000, 1500, false, "00:00:00"},
        {1000, 1000 + day + hour + minute + second, true, "1d 1h!"},
        {1000, 1000 + day + hour + minute + second, false, "25:01:01"},
        {1000, 1000 + 2 * day + 5 * minute + 9 * second, false, "48:05:09"},
        {1000, 1000 + day - 1, true, "23:59:59"},
        {1, LONG_MAX, false, "2562047788015:12:55"},  // far targets do not wrap
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        EXPECT_EQ(CTimeMgr::getCountDownTime(c.from, c.to, c.withDays), c.text);
    }
}

TEST_F(Clock, DurationsAndLocalTimes) {
    EXPECT_EQ(CTimeMgr::TimeToHMS(0), "00 : 00 : 00");
    EXPECT_EQ(CTimeMgr::TimeToHMS(-5), "00 : 00 : 00");
    EXPECT_EQ(CTimeMgr::TimeToHMS(3661), "01:01:01");
    EXPECT_EQ(CTimeMgr::TimeToHMS(360000), "100:00:00");
    EXPECT_EQ(CTimeMgr::TimeToHMS(INT_MAX), "596523:14:07");

    // The zone is pinned eight hours east of UTC.
    EXPECT_EQ(clock->GetLocalTimeString(nullptr, 1577905445), "2020/01/02 03:04:05");
    EXPECT_EQ(clock->GetLocalTimeString("%H-%M", 1577905445), "03-04");
    FakeClock::seconds = 100;
    sync(1577905445);
    EXPECT_EQ(clock->GetLocalTimeString(nullptr, 0), "2020/01/02 03:04:05");
}

TEST_F(Clock, ParsesDateAndTimeTexts) {
    EXPECT_EQ(CTimeMgr::ParseStringTime("2020-01-02 03:04:05"), 1577905445000LL);
    EXPECT_EQ(CTimeMgr::ParseStringTime("2020-01-02 03:04:05"),
              CTimeMgr::ParseStringTime("2020-1-2 3:4:5"));
    for (const char* bad : {"", "2020-01-02", "2020-01-02 03:04", "2020-01-02  03:04:05", "2020-01-02 03:04:05:06",
                            "2020-01 03:04:05", "a b", " "}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(CTimeMgr::ParseStringTime(bad), -1);
    }
    // Numbers at the ends of int neither trap nor hang.
    CTimeMgr::ParseStringTime("-2147483648-2147483647-1 99999999999:0:0");
    CTimeMgr::ParseStringTime("99999999999-1-1 0:0:0");
    EXPECT_EQ(CTimeMgr::ParseStringTime("999999999-1-1 0:0:0"), -1);  // past what milliseconds hold
}

TEST_F(Clock, MapOpeningTimesAreAbsoluteAndOrderedByMapId) {
    FakeClock::seconds = 100;
    sync(50000);
    recorder.take();
    FakeClock::seconds = 110;  // server second 50010
    pto::logic::SMapOpenInfo m;
    auto add = [&](uint32_t id) {
        auto* e = m.add_mapopeninfos();
        e->set_mapid(id);
        return e;
    };
    add(7)->set_mapopentime(600);
    auto* e3 = add(3);
    e3->set_mapopentime(-1);
    e3->set_mapclosetime(0);
    e3->set_mapopenmsg("soon");
    e3->set_mapopenuserlevel(12);
    add(5)->set_mapclosetime(-7);
    add(3)->set_mapopentime(INT_MAX);  // a hostile offset saturates instead of wrapping
    deliver(m);
    ASSERT_EQ(clock->mapOpenInfos.size(), 4u);
    const auto& l = clock->mapOpenInfos;
    EXPECT_EQ(l[0].mapId, 3);
    EXPECT_EQ(l[0].openTime, -1);
    EXPECT_EQ(l[0].closeTime, 0);
    EXPECT_EQ(l[0].openMsg, "soon");
    EXPECT_EQ(l[0].openUserLevel, 12);
    EXPECT_EQ(l[1].mapId, 3);  // same id: message order kept
    EXPECT_EQ(l[1].openTime, INT_MAX);
    EXPECT_EQ(l[2].mapId, 5);
    EXPECT_EQ(l[2].openTime, 0);
    EXPECT_EQ(l[2].closeTime, -7);
    EXPECT_EQ(l[2].openUserLevel, 1);
    EXPECT_EQ(l[3].mapId, 7);
    EXPECT_EQ(l[3].openTime, 50610);
    EXPECT_EQ(recorder.take(), std::vector<std::string>{"MapOpenInfoUpdate"});

    deliver(pto::logic::SMapOpenInfo());  // replaced whole
    EXPECT_TRUE(clock->mapOpenInfos.empty());
}

TEST_F(Clock, DeinitRemovesBothHandlers) {
    clock->Deinit();
    sync(9999);
    EXPECT_EQ(clock->serverTime, 0u);
    clock->Init();
    clock->Init();  // a second start-up does not register twice
    sync(9999);
    EXPECT_EQ(clock->serverTime, 9999u);
    EXPECT_EQ(recorder.take(), std::vector<std::string>{"ServerTimeSync"});
}

}  // namespace
