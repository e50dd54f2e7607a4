// Network-quality reports as the report service on 127.0.0.1 receives them: each event's
// path and query, the delay windows on an injected wall clock, one server-state report per
// arming.

#include <gtest/gtest.h>

#include <algorithm>

#include "SessionFakes.h"
#include "session/Netpas.h"
#include "session/UPSMgr.h"
#include "testkit/LoopbackHttpServer.h"

using sessiontest::Fakes;
using tresk::testsupport::LoopbackHttpServer;

namespace {

// Milliseconds, moved only by the tests. UPSMgr reads it through s_clock, so delay windows can
// expire without any real waiting.
double g_now = 0;
double fakeNow() { return g_now; }

// Points the process-wide UPSMgr at a loopback server that is new for each test. Reports leave on
// threads of their own, so a check that nothing was sent means something only after those threads
// have finished.
class ReportsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ups = UPSMgr::getInstance();
        ups->m_szReportAddress = server.url();
        ups->m_szPackageName = "com.example.game.android";
        ups->m_szPhoneBrand = "Brand X";
        ups->m_szBuildVersion = "13";
        ups->m_iSimOperator = 1;
        // The manager outlives each test, so pings still queued, a ping marked as running or a
        // server-state arming would otherwise carry over into the next one.
        ups->m_pingHosts.clear();
        ups->m_bPinging = false;
        ups->setIsSendServerStateEvent(false);
        g_now = 1'000'000'000.0;
        UPSMgr::s_clock = &fakeNow;
        ups->setMatchInfo("u1", "10.1.1.1", 0, 1234567890123LL);
        Netpas::setAddress("", 0);
        Netpas::setIsNetpasIPFail(false);
    }
    void TearDown() override {
        // The server member is destroyed after TearDown, so a report thread still running then
        // would be sending to a server that is gone.
        settle();
        UPSMgr::s_clock = nullptr;
    }
    // Every report thread has finished.
    static void settle() { ASSERT_TRUE(LoopbackHttpServer::waitUntil([] { return UPSMgr::inFlight() == 0; })); }
    // In sorted order: each report has a thread of its own.
    std::vector<std::string> targets() {
        // Without this wait an empty list could merely mean that a report has not arrived yet.
        settle();
        std::vector<std::string> out;
        for (const auto& r : server.requests()) out.push_back(r.method + " " + r.target);
        std::sort(out.begin(), out.end());
        return out;
    }
    // Builds a line in the form targets() returns. The data must already be percent-encoded,
    // because its plain commas separate the values.
    static std::string expect(const std::string& event, const std::string& data) {
        return std::string("GET /") + event + "?appid=" + UPSMgr::kApplicationId + "&data=" + data;
    }
    // One complete delay: 200 starts it and 100 ends it at the same clock reading. Its duration is
    // therefore zero, and only the number of episodes can trigger a report.
    void delayEpisode(double msLater) {
        g_now += msLater;
        ups->setServerRespTime(200);
        ups->setServerRespTime(100);
    }

    Fakes fakes;
    LoopbackHttpServer server;
    UPSMgr* ups = nullptr;
};

}  // namespace

TEST_F(ReportsTest, EachEventHasItsPathAndValues) {
    EXPECT_EQ(ups->m_iNetworkType, 4);
    ups->sendReconnectEvent();  // no sample yet: nothing is sent
    EXPECT_TRUE(targets().empty());

    ups->setPing(30);
    ups->setPing(50);
    ups->setPing(0);  // ignored
    ups->setServerRespTime(40);
    ups->setServerRespTime(60);
    ups->setServerRespTime(0);  // ignored
    for (int fps : {28, 25, 10, 60}) ups->setFPS(fps);
    ups->sendBattleEvent();
    ups->sendReconnectEvent();
    ups->sendPingEvent("h.example", 12.5f);
    ups->sendPingEvent("h.example", -1.0f);  // not readable: nothing
    ups->sendDebugEvent(3, 4);
    ups->sendNetpasFailEvent("9.9.9.9", 7000);
    ups->sendNetpasGetFailEvent(true, 5, "bad thing,really");
    // Six of the calls above should send something. The exact comparison at the end, made after
    // all threads finish, would also reveal a seventh request.
    ASSERT_TRUE(server.waitForRequests(6));
    // The values shared by the battle and reconnect reports. Pings 30 and 50 give the average 40
    // after the package name and the later pair 30,50; response times 40 and 60 give 50,40,60. Had
    // the zero samples counted, the averages and minimums would be lower.
    const std::string head = "u1,10.1.1.1,0,1234567890123,com.example.game.android,40,Brand%20X,Android,13,4,1,30,50,0,"
                             "-70,-70,50,40,60,0,,0,";
    std::vector<std::string> expected = {
        expect("battle", head + "1,1,1"),
        expect("reconnect", head + "0,0,0"),
        expect("Ping", "u1,h.example,12.500000"),
        expect("Debug", "3,4"),
        expect("NetpasFail", "u1,9.9.9.9,7000"),
        expect("NetpasGetFail", "u1,1,5,bad%20thing%2Creally"),
    };
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(targets(), expected);
}

TEST_F(ReportsTest, OneServerStateReportPerArmingWithAPlainOrAResolvedAddress) {
    ups->sendServerStateEvent(UPSMgr::kLogicServer, 0, "LOGIC_FIRST_CONNECT_FAIL", "1.2.3.4:5", false);
    EXPECT_TRUE(targets().empty());  // not armed

    ups->setIsSendServerStateEvent(true);
    ups->sendServerStateEvent(UPSMgr::kLogicServer, 0, "LOGIC_FIRST_CONNECT_FAIL", "1.2.3.4:5", false);
    // The first send used up the arming, so this identical call adds no request; the final list
    // holds just one report of this kind.
    ups->sendServerStateEvent(UPSMgr::kLogicServer, 0, "LOGIC_FIRST_CONNECT_FAIL", "1.2.3.4:5", false);
    ASSERT_TRUE(server.waitForRequests(1));

    ups->setIsSendServerStateEvent(true);
    ups->sendServerStateEvent(UPSMgr::kAddressService, 0, "ADDRESS_JSON_ERROR", "http://localhost/no-port", true);
    EXPECT_FALSE(ups->m_bServerStateArmed);  // spent all the same

    ups->setIsSendServerStateEvent(true);
    ups->sendServerStateEvent(UPSMgr::kAddressService, 3, "ADDRESS_STATE_FAIL", "http://localhost:8080/list.json", true);
    ASSERT_TRUE(server.waitForRequests(2));
    // Sorting puts the later address-service report first, since its second value is 0 and the
    // logic server's is 2.
    EXPECT_EQ(targets(), (std::vector<std::string>{
                             expect("ServerState", "u1,0,3,1.2.3,4,ADDRESS_STATE_FAIL,127.0.0.1%3A8080"),
                             expect("ServerState", "u1,2,0,1.2.3,4,LOGIC_FIRST_CONNECT_FAIL,1.2.3.4%3A5"),
                         }));
}

TEST_F(ReportsTest, FiveDelayEpisodesWithinAWindowSendOneReportAndTheWindowRestarts) {
    for (int i = 0; i < 4; ++i) delayEpisode(10'000);
    EXPECT_TRUE(targets().empty());
    delayEpisode(10'000);
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_EQ(ups->m_iDelayCount, 5);
    // -1 means that no window is open; the next episode starts one.
    EXPECT_EQ(ups->m_dDelayWindowStart, -1);
    EXPECT_EQ(ups->m_pingHosts.size(), 3u);
    EXPECT_EQ(ups->m_iPingBatches, 1);
    // The battle's count goes on; the next window needs five more.
    for (int i = 0; i < 4; ++i) delayEpisode(10'000);
    EXPECT_EQ(targets().size(), 1u);
    delayEpisode(10'000);
    ASSERT_TRUE(server.waitForRequests(2));
    // Arrival order is certain here, because the second report was triggered only after the first
    // had been received.
    const auto r = server.requests();
    EXPECT_EQ(r[0].path, "/delay");
    // The delay count is the 14th value.
    auto valueAt = [](const std::string& query, int index) {
        std::string data = query.substr(query.find("data=") + 5);
        // Each pass drops one value and its comma, so index 13 yields the 14th value. Commas
        // inside a value arrive as %2C and do not upset the count.
        for (int i = 0; i < index; ++i) data = data.substr(data.find(',') + 1);
        return data.substr(0, data.find(','));
    };
    EXPECT_EQ(valueAt(r[0].query, 13), "5");
    EXPECT_EQ(valueAt(r[1].query, 13), "10");
}

TEST_F(ReportsTest, AnExpiredWindowRestartsWithTheEpisodeThatFindsIt) {
    for (int i = 0; i < 4; ++i) delayEpisode(1'000);
    // The late episode is not lost: it counts as the first of a new window. Three more make four,
    // still without a report, and the next one is the fifth.
    delayEpisode(UPSMgr::kDelayWindowMs + 1'000);  // the fifth, but the window ran out
    EXPECT_TRUE(targets().empty());
    EXPECT_EQ(ups->m_iWindowDelays, 1);
    for (int i = 0; i < 3; ++i) delayEpisode(1'000);
    EXPECT_TRUE(targets().empty());
    delayEpisode(1'000);
    EXPECT_TRUE(server.waitForRequests(1));
}

TEST_F(ReportsTest, ALongDelayIsReportedWhenResponsesRecover) {
    ups->setServerRespTime(400);
    // One millisecond short of the window, so the recovery reports nothing. The second delay lasts
    // exactly the window and is reported, which makes the limit inclusive. With only two episodes,
    // the count of five plays no part.
    g_now += UPSMgr::kDelayWindowMs - 1;
    ups->setServerRespTime(120);
    EXPECT_TRUE(targets().empty());
    ups->setServerRespTime(400);
    g_now += UPSMgr::kDelayWindowMs;
    ups->setServerRespTime(150);  // 150 is not a delay
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_EQ(server.requests()[0].path, "/delay");
}

TEST_F(ReportsTest, TheFourthDelayReportQueuesNoPingsAndThePingQueueRunsOneAtATime) {
    for (int report = 1; report <= 4; ++report) {
        for (int i = 0; i < 5; ++i) delayEpisode(1'000);
        // The batch count runs 1, 2, 3, 3. The third batch is counted although the first two, of
        // three hosts each, have already filled the queue.
        EXPECT_EQ(ups->m_iPingBatches, std::min(report, 3));
    }
    EXPECT_EQ(ups->m_pingHosts.size(), 6u);  // the queue holds at most six
    ups->updatePing(1.5f);
    ups->updatePing(1.5f);  // still pinging: nothing
    EXPECT_EQ(fakes.log.lines, (std::vector<std::string>{"ping www.baidu.com"}));
    // An unreadable result sends no report but still ends the running ping, so the next update can
    // start another. Two hosts taken from six leave four.
    ups->sendPingEvent("www.baidu.com", -1.0f);
    ups->updatePing(1.5f);
    EXPECT_EQ(fakes.log.lines, (std::vector<std::string>{"ping www.baidu.com", "ping www.qq.com"}));
    EXPECT_EQ(ups->m_pingHosts.size(), 4u);
}

TEST_F(ReportsTest, DomainToIp) {
    std::string address;
    // A null name gives -3, while 0 means success. A numeric address comes back unchanged.
    EXPECT_EQ(domainToIP(nullptr, address), -3);
    EXPECT_EQ(domainToIP("10.20.30.40", address), 0);
    EXPECT_EQ(address, "10.20.30.40");
    EXPECT_EQ(domainToIP("localhost", address), 0);
    EXPECT_EQ(address, "127.0.0.1");
}
