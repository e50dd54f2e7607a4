// The logic connection against a framed server on 127.0.0.1, stepped frame by frame through
// UpdateNet as the scenes do.

#include <algorithm>
#include <atomic>
#include <optional>
#include <stdexcept>
#include <thread>

#include "SessionFixture.h"
#include "engine/base/Acts.h"
#include "engine/base/DoorKeyRing.h"
#include "net/NetLooper.h"
#include "session/SendRefusals.h"
#include "user/user.pb.h"

using namespace sessiontest;
using pto::user::SGMSwitch;
using pto::user::SLogin;

namespace {

constexpr int kSLogin = 1006;
constexpr int kSGMSwitch = 1007;

SLogin loginReply(int code) {
    SLogin m;
    m.set_st(static_cast<pto::user::LoginStCode>(code));
    return m;
}

class LogicNetTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        net()->m_invoker.registerHandler<SLogin>(engine::doors::key(),
            [this](SLogin* m, zeph::net::PtoWatcher*) { handled.push_back("login " + std::to_string(m->st())); });
        net()->m_invoker.registerHandler<SGMSwitch>(engine::doors::key(),
            [this](SGMSwitch* m, zeph::net::PtoWatcher*) { handled.push_back("gm " + std::to_string(m->gmswitch())); });
    }
    std::vector<std::string> handled;
};

}  // namespace

TEST_F(LogicNetTest, TwoMessagesInOneWriteAreHandledInTwoFramesInArrivalOrder) {
    LoopbackTcpServer server;
    connectTo(server);
    SGMSwitch gm;
    gm.set_gmswitch(true);
    ASSERT_TRUE(server.send(LoopbackTcpServer::concat(
        {LoopbackTcpServer::frameOf(kSLogin, loginReply(3)), LoopbackTcpServer::frameOf(kSGMSwitch, gm)})));
    ASSERT_TRUE(waitUntil([] { return net()->queuedMessages() == 2; }));
    net()->UpdateNet();
    EXPECT_EQ(handled, (std::vector<std::string>{"login 3"}));
    net()->UpdateNet();
    EXPECT_EQ(handled, (std::vector<std::string>{"login 3", "gm 1"}));
    net()->UpdateNet();  // nothing left
    EXPECT_EQ(handled.size(), 2u);
    EXPECT_TRUE(recorder->log.empty());
}

// What the server sends comes in by the connection's dispatch, in no context of the test's: its
// store handles it in the handling of its type, where it may act (send, open).
TEST_F(LogicNetTest, AMessageIsHandledInTheHandlingOfItsTypeWhereItsStoreMayAct) {
    std::vector<std::string> seen;
    net()->m_invoker.registerHandler<SGMSwitch>(engine::doors::key(), [&seen](SGMSwitch*, zeph::net::PtoWatcher*) {
        seen.push_back(engine::acts::current() ? engine::acts::current()->describe() : "none");
        seen.push_back(engine::acts::allow(engine::acts::Act::Send, "pto.user.CLogin") ? "may send" : "may not send");
    });
    LoopbackTcpServer server;
    connectTo(server);
    SGMSwitch gm;
    gm.set_gmswitch(true);
    ASSERT_TRUE(server.sendMessage(kSGMSwitch, gm));
    ASSERT_TRUE(waitUntil([] { return net()->queuedMessages() == 1; }));
    ASSERT_FALSE(engine::acts::inContext());
    net()->UpdateNet();
    EXPECT_EQ(seen, (std::vector<std::string>{"the handling of pto.user.SGMSwitch", "may send"}));
    EXPECT_FALSE(engine::acts::inContext());
}

TEST_F(LogicNetTest, AConnectResultTakesItsFrameBeforeWaitingMessages) {
    LoopbackTcpServer server;
    server.setOnFrame([](const LoopbackTcpServer::Frame&) {});
    net()->Connect("127.0.0.1", server.port());
    ASSERT_TRUE(server.waitForClient());
    ASSERT_TRUE(server.sendMessage(kSLogin, loginReply(2)));
    ASSERT_TRUE(waitUntil([] { return LogicNet::hasPendingResult() && net()->queuedMessages() == 1; }));
    net()->UpdateNet();
    EXPECT_EQ(recorder->log, (std::vector<std::string>{"connect 1"}));
    EXPECT_TRUE(handled.empty());
    net()->UpdateNet();
    EXPECT_EQ(handled, (std::vector<std::string>{"login 2"}));
}

TEST_F(LogicNetTest, SendCmdQueuesOnlyOnALiveConnectionAndNeverDuringAReplay) {
    LoopbackTcpServer server;
    // Connecting: the network thread is stopped, so the connect cannot complete yet.
    NetEngine::Shutdown();
    net()->Connect("127.0.0.1", server.port());
    EXPECT_FALSE(net()->isConnected());
    EXPECT_FALSE(sendAsWindow(new SLogin(loginReply(1))));
    NetEngine::Start();
    ASSERT_TRUE(waitUntil([] { return LogicNet::hasPendingResult(); }));
    net()->UpdateNet();
    ASSERT_TRUE(net()->isConnected());
    ASSERT_TRUE(server.waitForClient());

    ReplaySystem::getInstance()->SetState(ReplaySystem::kPlaying);
    EXPECT_FALSE(sendAsWindow(new SLogin(loginReply(4))));
    ReplaySystem::getInstance()->SetState(ReplaySystem::kRecording);
    EXPECT_TRUE(sendAsWindow(new SLogin(loginReply(5))));
    ASSERT_TRUE(server.waitForFrames(1));
    auto frames = server.frames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].id, kSLogin);
    EXPECT_EQ(frames[0].body, loginReply(5).SerializeAsString());

    // A class without an id is refused as well.
    EXPECT_FALSE(sendAsWindow(new pto::user::GOnline()));
    EXPECT_FALSE(sendAsWindow<SLogin>(nullptr));

    net()->Close();
    EXPECT_FALSE(sendAsWindow(new SLogin(loginReply(6))));
    EXPECT_EQ(server.frames().size(), 1u);

    // A refusal while the connection is down counts among the ones a player is told of, unless
    // the send was a refresh nobody asked for.
    struct Case {
        bool background;
        uint64_t asked, quiet;
    };
    for (const Case& c : {Case{false, 1, 0}, Case{true, 0, 1}}) {
        const uint64_t asked = logicSendsRefused(), quiet = logicBackgroundSendsRefused();
        {
            std::optional<BackgroundSends> scope;
            if (c.background) scope.emplace();
            EXPECT_FALSE(sendAsWindow(new SLogin(loginReply(7))));
        }
        EXPECT_EQ(logicSendsRefused() - asked, c.asked) << c.background;
        EXPECT_EQ(logicBackgroundSendsRefused() - quiet, c.quiet) << c.background;
    }
}

TEST_F(LogicNetTest, CloseOnALiveConnectionFiresClosedThenAFailedConnectNextFrame) {
    LoopbackTcpServer server;
    connectTo(server);
    net()->Close();
    EXPECT_EQ(recorder->log, (std::vector<std::string>{"closed"}));
    EXPECT_EQ(net()->currentConnection(), nullptr);
    net()->UpdateNet();
    EXPECT_EQ(recorder->log, (std::vector<std::string>{"closed", "connect 0"}));
    EXPECT_EQ(LogicNet::lastError(), "epoll_EV_NONE");
    EXPECT_TRUE(server.waitForHangUp());

    // Without a connection: only the queue is emptied, no event.
    recorder->log.clear();
    net()->Close();
    net()->UpdateNet();
    EXPECT_TRUE(recorder->log.empty());
}

// The windows that wait on an answer reset on the closed event, so a connection the server
// ends must fire it as the client's own close does: once, before the failed result, and not
// again when the next connect closes what is left.
TEST_F(LogicNetTest, AConnectionTheServerEndsFiresClosedOnceBeforeItsFailedResult) {
    LoopbackTcpServer server;
    connectTo(server);
    server.closeClient();
    ASSERT_TRUE(waitUntil([] { return LogicNet::hasPendingResult(); }));
    for (int frame = 0; frame < 5; ++frame) net()->UpdateNet();
    EXPECT_EQ(recorder->log, (std::vector<std::string>{"closed", "connect 0"}));

    recorder->log.clear();
    net()->Close();  // what the next connect does first: nothing left to fire for
    EXPECT_TRUE(recorder->log.empty());
    connectTo(server);
    net()->Close();
    EXPECT_EQ(recorder->log, (std::vector<std::string>{"closed"}));
}

// The network thread reports an ended connection before it releases the watcher, so the frame
// may handle the report while the watcher is still held: the next connect's close of it tells
// no second loss (a second one would read as the player's own close).
TEST_F(LogicNetTest, ALossHandledBeforeTheWatcherIsReleasedIsToldOnce) {
    LoopbackTcpServer server;
    connectTo(server);
    LogicNet::Connection* c = net()->currentConnection();
    ASSERT_NE(c, nullptr);
    c->setCloseReason("epoll_read_closed");
    c->onConnectionCallback(false);  // the report, ahead of the release
    net()->UpdateNet();
    EXPECT_EQ(recorder->log, (std::vector<std::string>{"closed", "connect 0"}));
    ASSERT_EQ(net()->currentConnection(), c) << "the watcher is still held";
    net()->Close();
    net()->UpdateNet();  // the release's own late word, if any
    EXPECT_EQ(std::count(recorder->log.begin(), recorder->log.end(), "closed"), 1);
    EXPECT_EQ(LogicNet::lastError(), "epoll_read_closed");
    connectTo(server);
    net()->Close();
    EXPECT_EQ(recorder->log, (std::vector<std::string>{"closed"}));
}

TEST_F(LogicNetTest, CloseWithTheNetworkThreadStoppedClosesTheWatcherItself) {
    LoopbackTcpServer server;
    connectTo(server);
    NetEngine::Shutdown();
    net()->Close();  // returns: nothing waits on a loop that does not run
    EXPECT_EQ(recorder->log, (std::vector<std::string>{"closed"}));
    net()->UpdateNet();
    EXPECT_EQ(recorder->log, (std::vector<std::string>{"closed", "connect 0"}));
    EXPECT_FALSE(net()->isConnected());
    // The looper, started again, holds nothing of the deleted watcher.
    NetEngine::Start();
    connectTo(server);
    EXPECT_TRUE(sendAsWindow(new SLogin(loginReply(1))));
    EXPECT_TRUE(server.waitForFrames(1));
}

TEST_F(LogicNetTest, ASilentServerEndsWithPingTimeOutOnTheTransportClock) {
    TransportClock clock;
    LoopbackTcpServer server;
    server.setAnswerPings(false);
    connectTo(server);
    TransportClock::advance(LogicNet::kPingIntervalSeconds * 1000);
    NetEngine::_looper.wakeup();
    ASSERT_TRUE(server.waitForPings(1));
    EXPECT_FALSE(LogicNet::hasPendingResult());
    TransportClock::advance(LogicNet::kPingTimeoutSeconds * 1000);
    NetEngine::_looper.wakeup();
    ASSERT_TRUE(waitUntil([] { return LogicNet::hasPendingResult(); }));
    EXPECT_TRUE(waitUntil([] { return net()->currentConnection()->disposed.load(); }));
    net()->UpdateNet();
    EXPECT_EQ(recorder->log, (std::vector<std::string>{"closed", "connect 0"}));
    EXPECT_EQ(LogicNet::lastError(), "ping_time_out");
    EXPECT_EQ(net()->currentConnection(), nullptr);  // the released watcher is gone
}

TEST_F(LogicNetTest, AnAnsweredPingKeepsTheConnection) {
    TransportClock clock;
    LoopbackTcpServer server;
    connectTo(server);
    for (int round = 1; round <= 3; ++round) {
        TransportClock::advance(LogicNet::kPingIntervalSeconds * 1000);
        NetEngine::_looper.wakeup();
        ASSERT_TRUE(server.waitForPings(round));
        // The pong arrives before the clock moves on.
        ASSERT_TRUE(waitUntil([] {
            auto* c = net()->currentConnection();
            return c->lastPongTime.load() >= c->lastPingTime.load();
        }));
    }
    EXPECT_FALSE(LogicNet::hasPendingResult());
    EXPECT_TRUE(net()->isUp());
}

TEST_F(LogicNetTest, ARefusedPortAndAnUnresolvableHostFailOnce) {
    struct Case {
        const char* host;
        int port;
        const char* reason;
    };
    for (const Case& c : {Case{"127.0.0.1", LoopbackTcpServer::closedPort(), "epoll_connection_failed"},
                          Case{"no-such-host.invalid", 1, "resolve_failed"}}) {
        SCOPED_TRACE(c.host);
        recorder->log.clear();
        EXPECT_FALSE(net()->Connect(c.host, c.port));
        ASSERT_TRUE(waitUntil([] { return LogicNet::hasPendingResult(); }));
        ASSERT_TRUE(waitUntil([] { return net()->currentConnection()->disposed.load(); }));
        for (int frame = 0; frame < 5; ++frame) net()->UpdateNet();
        EXPECT_EQ(recorder->log, (std::vector<std::string>{"connect 0"}));
        const std::string reason = LogicNet::lastError();
        // A refused connect is reported by the poller or, on some kernels, by connect itself.
        if (std::string(c.reason) == "epoll_connection_failed")
            EXPECT_TRUE(reason == "epoll_connection_failed" ||
                        reason == "connect_failed_reason:call_connect_other_error")
                << reason;
        else
            EXPECT_EQ(reason, c.reason);
        EXPECT_FALSE(net()->isConnected());
    }
}

TEST_F(LogicNetTest, ALateResultOfAReplacedWatcherChangesNothing) {
    LoopbackTcpServer server;
    connectTo(server);
    LogicNet::Connection stale(net());  // never the current watcher
    stale.setCloseReason("stale_failure");
    stale.onConnectionCallback(false);
    EXPECT_FALSE(LogicNet::hasPendingResult());
    EXPECT_TRUE(net()->isConnected());
    EXPECT_NE(LogicNet::lastError(), "stale_failure");
    net()->UpdateNet();
    EXPECT_TRUE(recorder->log.empty());
}

TEST_F(LogicNetTest, UnknownIdsAndThrowingHandlersCostOneFrameAndNothingElse) {
    LoopbackTcpServer server;
    connectTo(server);
    LogCapture logs;
    net()->m_invoker.registerHandler(engine::doors::key(), kSGMSwitch, [](pto::Message*, zeph::net::PtoWatcher*) {
        throw std::runtime_error("store failed");
    });
    SGMSwitch gm;
    gm.set_gmswitch(false);
    ASSERT_TRUE(server.send(LoopbackTcpServer::concat({LoopbackTcpServer::frameOf(999999, loginReply(1)),
                                                       LoopbackTcpServer::frameOf(kSGMSwitch, gm),
                                                       LoopbackTcpServer::frameOf(kSLogin, loginReply(7))})));
    ASSERT_TRUE(waitUntil([] { return net()->queuedMessages() == 3; }));
    net()->UpdateNet();  // the unknown frame: dropped
    EXPECT_TRUE(handled.empty());
    EXPECT_NO_THROW(net()->UpdateNet());
    EXPECT_TRUE(logs.contains("handler of message 1007 threw: store failed"));
    net()->UpdateNet();
    EXPECT_EQ(handled, (std::vector<std::string>{"login 7"}));
}

TEST_F(LogicNetTest, SendCmdFromASecondThreadWhileTheMainThreadReconnects) {
    LoopbackTcpServer server;
    connectTo(server);
    std::atomic<bool> stop{false};
    std::atomic<int> sent{0};
    std::thread sender([&] {
        for (int i = 0; i < 200000 && !stop.load(); ++i) {
            if (net()->SendCmd(new SLogin(loginReply(1 + i % 19)))) sent++;
        }
    });
    for (int round = 0; round < 20; ++round) {
        net()->Connect("127.0.0.1", server.port());
        ASSERT_TRUE(waitUntil([] { return LogicNet::hasPendingResult(); }));
        net()->UpdateNet();
    }
    stop = true;
    sender.join();
    // The last connection is sound: a send arrives whole after whatever the sender queued.
    // (Each Connect's own close left a failed result first; the last connect's result may
    // still be on its way.)
    ASSERT_TRUE(waitUntil([] { return net()->isConnected(); }));
    ASSERT_TRUE(sendAsWindow(new SLogin(loginReply(19))));
    ASSERT_TRUE(waitUntil([&] {
        auto f = server.frames();
        return !f.empty() && f.back().body == loginReply(19).SerializeAsString();
    }));
    for (const auto& f : server.frames()) EXPECT_EQ(f.id, kSLogin);
}

TEST_F(LogicNetTest, AResetFromAnotherThreadMidStreamLeavesTheNextConnectionClean) {
    LoopbackTcpServer server;
    connectTo(server);
    // Half a frame: the reader holds its first bytes when the reset comes.
    const auto frame = LoopbackTcpServer::frameOf(kSLogin, loginReply(9));
    ASSERT_TRUE(server.send(tresk::testsupport::Bytes(frame.begin(), frame.begin() + 6)));
    EXPECT_TRUE(sendAsWindow(new SLogin(loginReply(2))));
    std::thread other([] { net()->currentConnection()->reset(); });
    other.join();
    ASSERT_TRUE(waitUntil([] { return LogicNet::hasPendingResult(); }));
    net()->UpdateNet();
    EXPECT_EQ(recorder->log, (std::vector<std::string>{"closed", "connect 0"}));

    ASSERT_TRUE(server.waitForHangUp());
    server.clearFrames();
    connectTo(server);
    ASSERT_TRUE(server.sendMessage(kSLogin, loginReply(11)));
    ASSERT_TRUE(waitUntil([] { return net()->queuedMessages() == 1; }));
    net()->UpdateNet();
    EXPECT_EQ(handled, (std::vector<std::string>{"login 11"}));
    EXPECT_TRUE(sendAsWindow(new SLogin(loginReply(3))));
    ASSERT_TRUE(server.waitForFrames(1));
    EXPECT_EQ(server.frames()[0].body, loginReply(3).SerializeAsString());
}

// What a scripted server's test compares to know every frame was taken: both sides name the
// same connection (the client's local port, the server's peer port), count the frames each
// wrote and the other took (an unknown id counts as received too), and a new connection starts
// at zero.
TEST_F(LogicNetTest, TrafficCountsMatchTheServersOnTheSameConnectionAndStartAgainOnTheNext) {
    LoopbackTcpServer server;
    std::atomic<int> answered{0};
    server.setOnFrame([&answered](const LoopbackTcpServer::Frame&) { ++answered; });
    EXPECT_FALSE(net()->traffic().up);
    connectTo(server);
    ASSERT_TRUE(sendAsWindow(new SLogin(loginReply(1))));
    ASSERT_TRUE(sendAsWindow(new SLogin(loginReply(2))));
    ASSERT_TRUE(server.sendMessage(kSLogin, loginReply(3)));
    ASSERT_TRUE(server.send(LoopbackTcpServer::frameOf(kSLogin, loginReply(4))));  // raw bytes: not counted
    ASSERT_TRUE(server.sendMessage(99999, loginReply(5)));
    ASSERT_TRUE(waitUntil([&] { return server.traffic().handled == 2 && net()->traffic().received == 3; }));
    const LogicNet::Traffic client = net()->traffic();
    const LoopbackTcpServer::Traffic served = server.traffic();
    EXPECT_TRUE(client.up);
    EXPECT_NE(client.localPort, 0);
    EXPECT_EQ(client.localPort, served.clientPort);
    EXPECT_EQ(client.sent, 2u);
    EXPECT_EQ(answered.load(), 2);
    EXPECT_EQ(served.written, 2u);
    EXPECT_EQ(served.generation, 1);

    server.closeClient();
    EXPECT_EQ(server.traffic().clientPort, 0);
    ASSERT_TRUE(waitUntil([] { return !net()->traffic().up; }));
    net()->UpdateNet();
    connectTo(server);
    const LogicNet::Traffic again = net()->traffic();
    EXPECT_TRUE(again.up);
    EXPECT_EQ(again.sent, 0u);
    EXPECT_EQ(again.received, 0u);
    EXPECT_EQ(server.traffic().clientPort, again.localPort);
    EXPECT_EQ(server.traffic().handled, 0u);
    EXPECT_EQ(server.traffic().generation, 2);
}
