#include <gtest/gtest.h>

#include <map>

#include "session/BattleClock.h"
#include "session/Netpas.h"
#include "testkit/LoopbackHttpServer.h"

namespace {

using tresk::testsupport::LoopbackHttpServer;

struct FakeNetpasLink : session::NetpasLink {
    bool domestic() override { return home; }
    std::string regionName() override { return region; }
    std::string lookupUrl(bool) override { return url; }
    std::string clientIP() override { return ip; }
    std::string readText(const std::string& path) override { return files[path]; }
    bool home = true;
    std::string region = "jp";
    std::string url;
    std::string ip = "10.0.0.7,10.0.0.8";
    std::map<std::string, std::string> files{{"temp/netpasConfig.txt", "cn-east,cn-south"},
                                             {"temp/netpasConfigOversea.txt", "jp,kr"}};
};

class NetpasTest : public ::testing::Test {
protected:
    void SetUp() override {
        link.url = "http://127.0.0.1:" + std::to_string(server.port()) + "/lookup";
        session::NetpasLink::swap(&link);
        Netpas::destroyInstance();
    }
    void TearDown() override {
        Netpas::destroyInstance();
        session::NetpasLink::install(nullptr);
    }
    // Switches the accelerator on and waits for the lookup to end.
    Netpas* lookup() {
        Netpas::setIsOpenNetpas(true);
        Netpas* n = Netpas::getInstance();
        EXPECT_TRUE(LoopbackHttpServer::waitUntil([&] { return !n->isSending(); }));
        return n;
    }

    FakeNetpasLink link;
    LoopbackHttpServer server;
};

TEST_F(NetpasTest, HomePlayerPostsOnlyTheAddress) {
    server.route("/lookup", {200, R"({"status":0,"target":"1.2.3.4","region":"cn-south"})"});
    Netpas* n = lookup();
    ASSERT_EQ(server.requests().size(), 1u);
    const auto r = server.requests()[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.body, R"({"ip":"10.0.0.7"})");
    bool language = false;
    for (const auto& [k, v] : r.headers) language |= k == "Accept-Language" && v == "zh-cn";
    EXPECT_TRUE(language);
    EXPECT_TRUE(n->getIsNetpasIPValid());
    EXPECT_EQ(n->getNetpasIP(), "1.2.3.4");
    EXPECT_EQ(n->failReports(), 0);
    // Once valid, no further lookup.
    n->sendGetNetpasIP();
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(NetpasTest, OverseasBodyNamesTheRegionEscaped) {
    link.home = false;
    link.region = "kr";
    link.ip = "10.0.0.9\"x";
    server.route("/lookup", {200, R"({"status":1,"target":"5.6.7.8","region":"anything"})"});
    Netpas* n = lookup();
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].body, R"({"ip":"10.0.0.9\"x", "region_ab":"kr"})");
    EXPECT_TRUE(n->getIsNetpasIPValid());
}

TEST_F(NetpasTest, ReplyCases) {
    struct Case {
        const char* name;
        std::string body;
        bool valid;
        int reports;
        bool accepted;
    };
    const Case cases[] = {
        {"not json", "<html>", false, 1, true},
        {"status 2", R"({"status":2,"target":"1.2.3.4","region":"cn-east"})", false, 1, true},
        {"status 1 empty target", R"({"status":1,"target":"","region":"cn-east"})", false, 1, true},
        {"region not listed", R"({"status":0,"target":"1.2.3.4","region":"mars"})", false, 0, false},
        {"array", "[1,2]", false, 1, true},
    };
    for (const auto& c : cases) {
        Netpas::destroyInstance();
        server.route("/lookup", {200, c.body});
        Netpas* n = lookup();
        EXPECT_EQ(n->getIsNetpasIPValid(), c.valid) << c.name;
        EXPECT_EQ(n->failReports(), c.reports) << c.name;
        EXPECT_EQ(n->regionAccepted(), c.accepted) << c.name;
    }
}

TEST_F(NetpasTest, UnservedOverseasRegionNeverLooksUp) {
    link.home = false;
    link.region = "br";
    Netpas* n = lookup();
    EXPECT_FALSE(n->regionSupported());
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(NetpasTest, StalledServiceEndsAtTheTimeLimit) {
    Netpas::s_lookupTimeoutMs.store(200);
    server.route("/lookup", {200, "{\"status\":0}", 0, true});
    Netpas* n = lookup();
    Netpas::s_lookupTimeoutMs.store(Netpas::kLookupTimeoutMs);
    EXPECT_FALSE(n->getIsNetpasIPValid());
    EXPECT_EQ(n->failReports(), 1);
    server.releaseStalls();
}

TEST(NetpasSplit, KeepsThePieceAfterTheLastComma) {
    EXPECT_EQ(Netpas::splitLocalIP("a,b"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Netpas::splitLocalIP("a,"), (std::vector<std::string>{"a", ""}));
    EXPECT_EQ(Netpas::splitLocalIP(""), (std::vector<std::string>{""}));
}

int64_t g_now = 1'000'000;
int64_t steppedNow() { return g_now; }

TEST(BattleClock, TimeSinceBattleStartOnTheInjectedClock) {
    auto previous = SysTime::setClock(&steppedNow);
    SysTime::Instance()->resetBattleStartTime();
    g_now += 1500;
    EXPECT_FLOAT_EQ(SysTime::Instance()->getTimeSinceBattleStart(), 1.5f);
    EXPECT_EQ(getTime(), g_now);
    SysTime::setClock(previous);
}

TEST(BattleClock, WallAnchoredClockNeverGoesBack) {
    const int64_t wall = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
    int64_t last = SysTime::GetSysTime();
    EXPECT_LT(std::llabs(last - wall), 60'000);  // epoch milliseconds
    for (int i = 0; i < 1000; ++i) {
        const int64_t now = SysTime::GetSysTime();
        ASSERT_GE(now, last);
        last = now;
    }
}

}  // namespace
