// The looper and the framed connection end to end over 127.0.0.1.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "TcpTestSupport.h"
#include "engine/base/DoorKeyRing.h"
#include "net/ProtocolMap.h"
#include "net/PtoInvoker.h"
#include "tcp_test.pb.h"

using namespace tcptest_support;
using zeph::dataformat::Octets;
using zeph::net::NetLooper;
using zeph::net::NetWatcher;
using zeph::net::ProtocolMap;
using zeph::net::PtoHelper;
using zeph::net::PtoInvoker;
using zeph::net::PtoWatcher;

namespace {

class TcpLooperTest : public ::testing::Test {
protected:
    void SetUp() override {
        ProtocolMap::clear();
        ProtocolMap::registerProtocol<tcptest::Chat>(kChatId);
        ProtocolMap::registerProtocol<tcptest::RoleInfo>(kRoleId);
    }
    void TearDown() override { ProtocolMap::clear(); }
};

template <class T>
int idOf() {
    return ProtocolMap::getProtocolTypeId(&T::default_instance());
}

// Server side of a connection: answers every Chat with a RoleInfo built from it.
class EchoPeer : public PtoWatcher {
public:
    void processProtocol(const PtoUnit& unit) override {
        std::unique_ptr<pto::Message> owned(unit.message);
        auto* in = pto::message_cast<tcptest::Chat>(unit.message);
        if (in == nullptr) return;
        tcptest::RoleInfo out;
        out.set_role_id(int64_t{1} << 40 | in->uid());
        out.set_level(in->values_size());
        out.set_name(in->text());
        sendUnique(PtoHelper::toOctets(idOf<tcptest::RoleInfo>(), out));
    }
};

class EchoListener : public NetWatcher {
public:
    NetWatcher* createRemoteWatcher(int fd) override {
        auto* peer = new EchoPeer;
        peer->sock = fd;
        peers.emplace_back(peer);
        return peer;
    }
    bool handleRead() override { return false; }
    int handleWrite() override { return 0; }

    int port() const {
        sockaddr_in addr{};
        socklen_t len = sizeof(addr);
        getsockname(sock, reinterpret_cast<sockaddr*>(&addr), &len);
        return ntohs(addr.sin_port);
    }

    std::vector<std::unique_ptr<EchoPeer>> peers;
};

}  // namespace

TEST_F(TcpLooperTest, ClientAndServerExchangeRegisteredMessages) {
    NetLooper serverLooper(16);
    EchoListener listener;
    listener.createSocket(0);
    NetLooper::makeNonBlocking(listener.sock, true);
    ASSERT_TRUE(listener.listen("127.0.0.1", 0));
    serverLooper.registerWatcher(&listener, NetLooper::kAccept);

    NetLooper clientLooper(2);  // as few events per wait as the logic connection uses
    RecordingWatcher client;
    {
        LooperThread serverThread(serverLooper);
        LooperThread clientThread(clientLooper);
        connectTo(clientLooper, client, listener.port());
        ASSERT_TRUE(client.waitFor([&] { return client.connects == 1; }));

        // Sent from this thread while the looper thread writes and reads.
        constexpr int kCount = 200;
        for (int i = 0; i < kCount; ++i) {
            tcptest::Chat c;
            c.set_uid(i);
            c.set_text("message " + std::to_string(i));
            for (int v = 0; v < i % 5; ++v) c.add_values(v);
            ASSERT_TRUE(client.sendUnique(PtoHelper::toOctets(idOf<tcptest::Chat>(), c)));
        }
        ASSERT_TRUE(client.waitFor([&] { return client.received.size() == kCount; }));

        // Dispatched on this thread, as the main thread does, one message at a time.
        PtoInvoker invoker;
        std::vector<int64_t> roleIds;
        invoker.registerHandler(engine::doors::key(), idOf<tcptest::RoleInfo>(),
                                [&](pto::Message* m, PtoWatcher* w) {
                                    EXPECT_EQ(w, &client);
                                    auto* role = pto::message_cast<tcptest::RoleInfo>(m);
                                    ASSERT_NE(role, nullptr);
                                    EXPECT_EQ(role->name(), "message " + std::to_string(roleIds.size()));
                                    EXPECT_EQ(role->level(), static_cast<int>(roleIds.size() % 5));
                                    roleIds.push_back(role->role_id());
                                });
        for (const auto& r : client.received) {
            ASSERT_EQ(r.id, kRoleId);
            std::unique_ptr<pto::Message> m(ProtocolMap::createProtocol(r.id));
            ASSERT_TRUE(m->ParseFromArray(r.body.data(), static_cast<int>(r.body.size())));
            invoker.invokeProtocolHandler(engine::doors::key(), {r.id, m.get()}, &client);
        }
        ASSERT_EQ(roleIds.size(), static_cast<size_t>(kCount));
        EXPECT_EQ(roleIds.back(), (int64_t{1} << 40) | (kCount - 1));

        client.dispose();
        ASSERT_TRUE(client.waitFor([&] { return client.disposed.load(); }));
        EXPECT_EQ(client.closeReason, "epoll_EV_NONE");
        EXPECT_EQ(client.closes, 1);
        // The server side sees the close and ends its connection.
        ASSERT_TRUE(serverThread.settle());
        auto deadline = std::chrono::steady_clock::now() + kWait;
        while (!(listener.peers.size() == 1 && listener.peers[0]->disposed) &&
               std::chrono::steady_clock::now() < deadline) {
            serverThread.settle();
        }
        ASSERT_EQ(listener.peers.size(), 1u);
        EXPECT_TRUE(listener.peers[0]->disposed);
        EXPECT_EQ(listener.peers[0]->closeReason, "peer_closed");
    }
}

TEST_F(TcpLooperTest, FailedConnectIsReportedOnce) {
    NetLooper looper(2);
    RecordingWatcher w;
    LooperThread thread(looper);
    connectTo(looper, w, closedPort());
    ASSERT_TRUE(w.waitFor([&] { return w.disposed.load(); }));
    ASSERT_TRUE(thread.settle());
    EXPECT_EQ(w.locked([&] { return w.closes; }), 1);
    EXPECT_EQ(w.connects, 0);
    EXPECT_EQ(w.closeReason, "epoll_connection_failed");
    EXPECT_LT(w.sock, 0);

    // A socket that cannot connect at all fails on the calling thread, once.
    RecordingWatcher bad;
    sockaddr_storage addr{};
    size_t len = 0;
    NetWatcher::resolve("127.0.0.1", addr, len);
    looper.connect(&bad, 1, &addr, len);  // no socket
    EXPECT_TRUE(bad.disposed);
    EXPECT_EQ(bad.closes, 1);
    EXPECT_EQ(bad.closeReason, "connect_failed_reason:call_connect_other_error");
}

TEST_F(TcpLooperTest, PingsEveryIntervalAndClosesWhenThePongIsLate) {
    FakeClock clock;
    TestServer server;
    NetLooper looper(2);
    RecordingWatcher w;
    w.onConnected = [](RecordingWatcher* self) {
        self->pingInterval = 8;
        self->pingTimeout = 7;
    };
    LooperThread thread(looper);
    connectTo(looper, w, server.port);
    ASSERT_GE(server.accept(), 0);
    ASSERT_TRUE(w.waitFor([&] { return w.connects == 1; }));
    const Bytes ping = {0, 0, 0, 0};

    clock.advance(7999);
    ASSERT_TRUE(thread.settle());
    EXPECT_FALSE(waitReadable(server.client, 0));
    clock.advance(1);  // 8 s after construction
    ASSERT_TRUE(thread.settle());
    EXPECT_EQ(readBytes(server.client, 4), ping);

    sendAll(server.client, {0xFF, 0xFF, 0xFF, 0xFF});
    auto deadline = std::chrono::steady_clock::now() + kWait;
    while (w.lastPongTime < w.lastPingTime && std::chrono::steady_clock::now() < deadline) thread.settle();
    // Answered in time: no time-out, and the next ping 8 s after the first.
    clock.advance(7999);
    ASSERT_TRUE(thread.settle());
    EXPECT_FALSE(w.disposed);
    EXPECT_FALSE(waitReadable(server.client, 0));
    clock.advance(1);
    ASSERT_TRUE(thread.settle());
    EXPECT_EQ(readBytes(server.client, 4), ping);

    // Unanswered: closed 7 s after that ping, 23 s after the start.
    clock.advance(6999);
    ASSERT_TRUE(thread.settle());
    EXPECT_FALSE(w.disposed);
    clock.advance(1);
    ASSERT_TRUE(w.waitFor([&] { return w.disposed.load(); }));
    EXPECT_EQ(w.closeReason, "ping_time_out");
    EXPECT_EQ(w.closes, 1);
}

TEST_F(TcpLooperTest, WithoutIntervalsAWatcherNeverPingsNorTimesOut) {
    FakeClock clock;
    TestServer server;
    NetLooper looper(2);
    RecordingWatcher w;  // intervals stay -1
    LooperThread thread(looper);
    connectTo(looper, w, server.port);
    ASSERT_GE(server.accept(), 0);
    ASSERT_TRUE(w.waitFor([&] { return w.connects == 1; }));
    for (int i = 0; i < 5; ++i) {
        clock.advance(60'000);
        ASSERT_TRUE(thread.settle());
    }
    EXPECT_FALSE(w.disposed);
    EXPECT_FALSE(waitReadable(server.client, 0));
}

TEST_F(TcpLooperTest, ABrokenConnectionKeepsItsReasonAndRefusesSends) {
    TestServer server;
    NetLooper looper(2);
    RecordingWatcher w;
    LooperThread thread(looper);
    connectTo(looper, w, server.port);
    ASSERT_GE(server.accept(), 0);
    ASSERT_TRUE(w.waitFor([&] { return w.connects == 1; }));
    sendAll(server.client, {0x80, 0, 0, 0});
    ASSERT_TRUE(w.waitFor([&] { return w.disposed.load(); }));
    w.dispose();  // the owner's own close afterwards does not hide the cause
    ASSERT_TRUE(thread.settle());
    EXPECT_EQ(w.closeReason, "invalid_frame_length");
    EXPECT_EQ(w.closes, 1);

    tcptest::Chat c;
    c.set_uid(1);
    EXPECT_FALSE(w.sendUnique(PtoHelper::toOctets(kChatId, c)));
    EXPECT_EQ(w.queuedFrames(), 0u);
}

TEST_F(TcpLooperTest, APeerResetEndsTheConnectionOnce) {
    TestServer server;
    NetLooper looper(2);
    RecordingWatcher w;
    LooperThread thread(looper);
    connectTo(looper, w, server.port);
    ASSERT_GE(server.accept(), 0);
    ASSERT_TRUE(w.waitFor([&] { return w.connects == 1; }));
    linger hard{1, 0};  // close with a reset instead of an orderly shutdown
    setsockopt(server.client, SOL_SOCKET, SO_LINGER, &hard, sizeof(hard));
    server.closeClient();
    ASSERT_TRUE(w.waitFor([&] { return w.disposed.load(); }));
    ASSERT_TRUE(thread.settle());
    EXPECT_EQ(w.closes, 1);
    EXPECT_FALSE(w.closeReason.empty());
    EXPECT_LT(w.sock, 0);
}

TEST_F(TcpLooperTest, QueuedFramesLeaveInOrderWithoutInterleaving) {
    TestServer server;
    NetLooper looper(2);
    RecordingWatcher w;
    LooperThread thread(looper);
    connectTo(looper, w, server.port);
    ASSERT_GE(server.accept(), 0);
    ASSERT_TRUE(w.waitFor([&] { return w.connects == 1; }));

    // The first frame is far larger than the socket buffers, so it leaves in many writes.
    tcptest::RoleInfo big;
    big.set_role_id(1);
    big.set_level(2);
    big.set_signature(std::string(3 * 1024 * 1024, 'a'));
    tcptest::Chat small;
    small.set_uid(3);
    Bytes expected = concat({frameOf(kRoleId, big), frameOf(kChatId, small), Bytes{0, 0, 0, 0}});
    ASSERT_TRUE(w.sendUnique(PtoHelper::toOctets(kRoleId, big)));
    ASSERT_TRUE(w.sendUnique(PtoHelper::toOctets(kChatId, small)));
    w.ping();  // a ping queues behind what is waiting
    Bytes got = readBytes(server.client, expected.size());
    ASSERT_EQ(got.size(), expected.size());
    EXPECT_TRUE(got == expected);
}

TEST_F(TcpLooperTest, RequestsForADisposedWatcherArePurged) {
    TestServer server;
    NetLooper looper(4);
    auto* w = new RecordingWatcher;
    // The looper runs on this thread: each step below is one iteration.
    auto step = [&] {
        looper.wakeup();
        looper.run();
    };
    connectTo(looper, *w, server.port);
    ASSERT_GE(server.accept(), 0);
    for (int i = 0; i < 20 && w->connects == 0; ++i) step();
    ASSERT_EQ(w->connects, 1);

    // A close, then sends and a registration posted before the looper applies it.
    tcptest::Chat c;
    c.set_uid(9);
    w->dispose();
    EXPECT_TRUE(w->sendUnique(PtoHelper::toOctets(kChatId, c)));
    looper.registerWatcher(w, NetLooper::kRead | NetLooper::kWrite);
    step();
    ASSERT_TRUE(w->disposed);
    EXPECT_EQ(w->closes, 1);
    EXPECT_EQ(w->closeReason, "epoll_EV_NONE");
    // Nothing was written: the close won over the send.
    EXPECT_FALSE(waitReadable(server.client, 20) && !readBytes(server.client, 1, 20).empty());

    // After the close nothing reaches the watcher: sends are refused, registrations dropped.
    EXPECT_FALSE(w->sendUnique(PtoHelper::toOctets(kChatId, c)));
    looper.registerWatcher(w, NetLooper::kRead);
    looper.closeWatcher(w);
    delete w;  // the owner may delete it now; the looper must not touch it again
    step();
    step();
}

TEST_F(TcpLooperTest, APeerFloodingFramesCannotHoldOffACloseRequest) {
    TestServer server;
    NetLooper looper(2);
    RecordingWatcher w;
    LooperThread thread(looper);
    connectTo(looper, w, server.port);
    ASSERT_GE(server.accept(), 0);
    ASSERT_TRUE(w.waitFor([&] { return w.connects == 1; }));

    // Pings as fast as the socket takes them: the reader never runs out of whole frames.
    std::atomic<bool> stop{false};
    std::atomic<long> sent{0};
    std::thread flooder([&, fd = server.client] {
        const Bytes pings(64 * 1024, 0);
        auto deadline = std::chrono::steady_clock::now() + 2 * kWait;
        while (!stop && std::chrono::steady_clock::now() < deadline) {
            ssize_t n = ::send(fd, pings.data(), pings.size(), MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += n;
        }
    });
    auto deadline = std::chrono::steady_clock::now() + kWait;
    while (sent < 1024 * 1024 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();

    w.dispose();
    bool closed = w.waitFor([&] { return w.disposed.load(); });
    stop = true;
    flooder.join();
    ASSERT_TRUE(closed);
    EXPECT_EQ(w.closeReason, "epoll_EV_NONE");
    EXPECT_EQ(w.closes, 1);
}

TEST_F(TcpLooperTest, AWatcherConnectedAgainAfterACloseStartsWithCleanStreams) {
    TestServer server;
    NetLooper looper(2);
    RecordingWatcher w;
    // The looper runs on this thread: each step below is one iteration.
    auto step = [&] {
        looper.wakeup();
        looper.run();
    };
    connectTo(looper, w, server.port);
    ASSERT_GE(server.accept(), 0);
    for (int i = 0; i < 20 && w.connects == 0; ++i) step();
    ASSERT_EQ(w.connects, 1);

    // Closed on request halfway through a frame each way: the peer has sent part of a
    // frame, and a frame far larger than the socket buffers is partly written.
    sendAll(server.client, {0, 0, 0, 9, 0x97, 0x71, 0x08});
    for (int i = 0; i < 20 && w.frameLength == -1; ++i) step();
    ASSERT_EQ(w.frameLength, 9);
    tcptest::RoleInfo big;
    big.set_role_id(1);
    big.set_level(2);
    big.set_signature(std::string(12 * 1024 * 1024, 'a'));
    ASSERT_TRUE(w.sendUnique(PtoHelper::toOctets(kRoleId, big)));
    tcptest::Chat stale;
    stale.set_uid(13);
    ASSERT_TRUE(w.sendUnique(PtoHelper::toOctets(kChatId, stale)));
    for (int i = 0; i < 20 && w.queuedFrames() != 1; ++i) step();
    ASSERT_EQ(w.queuedFrames(), 1u);
    w.dispose();
    step();
    ASSERT_TRUE(w.disposed);
    server.closeClient();

    // The same watcher on a new connection.
    connectTo(looper, w, server.port);
    ASSERT_GE(server.accept(), 0);
    for (int i = 0; i < 20 && w.connects == 1; ++i) step();
    ASSERT_EQ(w.connects, 2);
    tcptest::Chat fresh;
    fresh.set_uid(42);
    fresh.set_text("new");
    ASSERT_TRUE(w.sendUnique(PtoHelper::toOctets(kChatId, fresh)));
    sendAll(server.client, frameOf(kChatId, fresh));
    for (int i = 0; i < 20 && !(waitReadable(server.client, 0) && !w.received.empty()); ++i) step();

    // Only what belongs to the new connection crosses it, both ways.
    EXPECT_EQ(readBytes(server.client, frameOf(kChatId, fresh).size(), 200), frameOf(kChatId, fresh));
    ASSERT_EQ(w.received.size(), 1u);
    EXPECT_EQ(w.received[0].id, kChatId);
    EXPECT_EQ(w.received[0].body, fresh.SerializeAsString());
    EXPECT_GE(w.sock, 0);
    w.dispose();
    step();
    EXPECT_TRUE(w.disposed);
}

TEST_F(TcpLooperTest, AWatcherConnectedAgainAfterAPingTimeOutIsNotTimedOutAtOnce) {
    FakeClock clock;
    TestServer server;
    NetLooper looper(2);
    RecordingWatcher w;
    w.pingInterval = 8;
    w.pingTimeout = 7;
    auto step = [&] {
        looper.wakeup();
        looper.run();
    };
    connectTo(looper, w, server.port);
    ASSERT_GE(server.accept(), 0);
    for (int i = 0; i < 20 && w.connects == 0; ++i) step();
    ASSERT_EQ(w.connects, 1);
    clock.advance(8000);
    step();  // the ping leaves and is never answered
    clock.advance(7000);
    step();
    ASSERT_TRUE(w.disposed);
    ASSERT_EQ(w.closeReason, "ping_time_out");
    server.closeClient();

    // A new connection starts its keep-alive afresh: no ping of the old one is outstanding.
    connectTo(looper, w, server.port);
    ASSERT_GE(server.accept(), 0);
    for (int i = 0; i < 20 && w.connects == 1 && !w.disposed; ++i) step();
    EXPECT_EQ(w.connects, 2);
    clock.advance(7999);
    step();
    EXPECT_FALSE(w.disposed) << w.closeReason;
    EXPECT_FALSE(waitReadable(server.client, 0));
    clock.advance(1);
    for (int i = 0; i < 5 && !waitReadable(server.client, 0); ++i) step();  // queued, then written
    EXPECT_EQ(readBytes(server.client, 4, 1000), (Bytes{0, 0, 0, 0}));
    w.dispose();
    step();
    EXPECT_TRUE(w.disposed);
}

TEST_F(TcpLooperTest, FramesQueuedWhileConnectingLeaveOnceConnected) {
    TestServer server;
    NetLooper looper(2);
    RecordingWatcher w;
    connectTo(looper, w, server.port);
    // Queued before the looper has seen the connect complete: the connect stays watched.
    tcptest::Chat c;
    c.set_uid(42);
    ASSERT_TRUE(w.sendUnique(PtoHelper::toOctets(kChatId, c)));
    ASSERT_GE(server.accept(), 0);
    for (int i = 0; i < 20 && !waitReadable(server.client, 0); ++i) {
        looper.wakeup();
        looper.run();
    }
    EXPECT_EQ(w.connects, 1);
    EXPECT_EQ(readBytes(server.client, frameOf(kChatId, c).size()), frameOf(kChatId, c));
    w.dispose();
    looper.wakeup();
    looper.run();
    EXPECT_TRUE(w.disposed);
}

TEST_F(TcpLooperTest, FramesForAWatcherWithoutLooperAreDropped) {
    RecordingWatcher w;
    tcptest::Chat c;
    c.set_uid(1);
    EXPECT_FALSE(w.sendUnique(PtoHelper::toOctets(kChatId, c)));
    EXPECT_FALSE(w.sendUnique(nullptr));
    EXPECT_EQ(w.queuedFrames(), 0u);
    // Disposed at once, with a single report.
    w.dispose();
    EXPECT_TRUE(w.disposed);
    EXPECT_EQ(w.closes, 1);
}

TEST(TcpWatcherClock, PingDueAndTimeOutFollowTheClock) {
    FakeClock clock;
    struct Case {
        int interval, timeout;
        int64_t sincePing;
        bool pongAfterPing;
        bool needsPing, timedOut;
    };
    const std::vector<Case> cases = {
        {8, 7, 6999, false, false, false},   // ping outstanding, within the time-out
        {8, 7, 7000, false, false, true},    // outstanding for the whole time-out
        {8, 7, 7999, true, false, false},    // answered: never a time-out
        {8, 7, 8000, true, true, false},     // the next ping is due
        {8, -1, 60000, false, true, false},  // no limit
        {-1, -1, 99000, false, false, false}, {0, 0, 0, true, true, false},
    };
    for (const auto& c : cases) {
        RecordingWatcher w;
        w.pingInterval = c.interval;
        w.pingTimeout = c.timeout;
        w.lastPingTime = zeph::net::sysTime();  // a ping went out
        w.lastPongTime = c.pongAfterPing ? w.lastPingTime.load() : w.lastPingTime - 1;
        clock.advance(c.sincePing);
        EXPECT_EQ(w.needsPing(), c.needsPing) << c.interval << " " << c.sincePing;
        EXPECT_EQ(w.isPingTimeOut(), c.timedOut) << c.interval << " " << c.sincePing;
    }
    // A fresh watcher has no ping outstanding.
    RecordingWatcher fresh;
    fresh.pingTimeout = 0;
    EXPECT_FALSE(fresh.isPingTimeOut());
}

TEST(TcpWatcherSocket, IsValidOnlyWhileTheSocketIsOpen) {
    RecordingWatcher w;
    EXPECT_FALSE(w.isValid());
    w.createSocket(0);
    EXPECT_TRUE(w.isValid());
    w.closeSocket();
    EXPECT_FALSE(w.isValid());
    EXPECT_EQ(w.sock, -1);
    sockaddr_storage addr{};
    size_t len = 0;
    EXPECT_EQ(NetWatcher::resolve("127.0.0.1", addr, len), 0);
    EXPECT_EQ(addr.ss_family, AF_INET);
    EXPECT_EQ(len, sizeof(sockaddr_in));
}
