// The event loop with real descriptors and the real (monotonic) clock, bounded in time.

#include <gtest/gtest.h>
#include <sys/epoll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "tests/net/EnetTestSupport.h"

namespace {

using namespace enettest;
using Clock = std::chrono::steady_clock;

// Shared between the thread that runs a loop, which writes through collect, and the test's thread,
// which waits. Hold m for each access while the loop's thread is running.
struct Collected {
    std::mutex m;
    std::condition_variable changed;
    std::vector<std::string> received;
    int connects = 0, disconnects = 0;
    ENetPeer* peer = nullptr;
};

// Runs inside enet_loop_run_s on the thread that called it, so that thread must not already hold
// m. A received packet belongs to the callback: its bytes are copied into a string before it is
// destroyed.
void collect(ENetEvent* event, void* user) {
    Collected* c = static_cast<Collected*>(user);
    std::lock_guard<std::mutex> lock(c->m);
    switch (event->type) {
        case ENET_EVENT_TYPE_CONNECT:
            ++c->connects;
            c->peer = event->peer;
            break;
        case ENET_EVENT_TYPE_DISCONNECT:
            ++c->disconnects;
            break;
        case ENET_EVENT_TYPE_RECEIVE:
            c->received.emplace_back(reinterpret_cast<const char*>(event->packet->data),
                                     event->packet->dataLength);
            enet_packet_destroy(event->packet);
            break;
        default:
            break;
    }
    c->changed.notify_all();
}

// Waits for the other thread's events (no sleeping), bounded by the deadline.
bool waitFor(Collected& c, Clock::time_point deadline, const std::function<bool()>& done) {
    // The predicate is evaluated with m held, so it may read the fields directly but must not lock
    // m again. The result is false if the deadline passes with the predicate still false.
    std::unique_lock<std::mutex> lock(c.m);
    return c.changed.wait_until(lock, deadline, done);
}

// timers counts the slots beyond the service timer, and interval is in milliseconds. With wakeup
// at 0, enet_loop_wakeup_s writes nothing to the loop's event descriptor.
ENetLoopOptions options(ENetHost* host, void* user, int timers = 0, int interval = 10, int wakeup = 1) {
    ENetLoopOptions o;
    o.timerCount = timers;
    o.serviceInterval = interval;
    o.host = host;
    o.wakeup = wakeup;
    o.callback = collect;
    o.userData = user;
    return o;
}

TEST(EnetLoop, TwoLoopsDeliverInOrderAndWakeUpSendsAtOnce) {
    ENetAddress any = loopback(0);
    ENetHost* server = enet_host_create(&any, 5, 4, 0, 0, 0);
    ENetHost* client = enet_host_create(nullptr, 5, 4, 0, 0, 0);
    ASSERT_TRUE(server && client);
    // Checksum and compressor have to match on both hosts, or each would reject or misread the
    // other's datagrams.
    for (ENetHost* h : {server, client}) {
        h->checksum = enet_crc32;
        enet_host_compress_with_range_coder(h);
        h->bareUnsequenced = 1;
    }
    Collected atServer, atClient;
    ENetLoopOptions so = options(server, &atServer);
    ENetLoop* serverLoop = enet_loop_create(&so);
    ENetLoopOptions co = options(client, &atClient, 0, 1000);  // slow service: sends ride the wake-up
    ENetLoop* clientLoop = enet_loop_create(&co);
    EXPECT_EQ(enet_loop_timer_create(serverLoop, nullptr), -1) << "no slots besides the service timer";

    // Connect before the network thread owns the client host; afterwards only that thread
    // touches it. (A lock held for each whole pass would starve another thread waiting on it:
    // the loop takes it back the moment it lets go.)
    ENetAddress to = loopback(enet_address_port(server->address));
    ASSERT_NE(enet_host_connect(client, &to, 4, 42), nullptr);

    std::atomic<bool> stop{false};
    std::thread serverThread([&] {
        while (!stop) enet_loop_run_s(serverLoop);
    });

    std::mutex queue;  // guards only the outbox, as other threads queue and wake the loop
    std::vector<std::string> outbox;
    std::atomic<bool> clientStop{false};
    std::thread clientThread([&] {
        while (!clientStop) {
            {
                // This thread takes queue first and then m; the other code here holds just one of
                // them at a time, so no cycle can form. Messages stay in the outbox until the
                // connect event has supplied a peer.
                std::lock_guard<std::mutex> q(queue);
                std::lock_guard<std::mutex> c(atClient.m);
                if (atClient.peer != nullptr) {
                    for (const std::string& m : outbox)
                        enet_peer_send(atClient.peer, 0,
                                       enet_packet_create(m.data(), m.size(), ENET_PACKET_FLAG_RELIABLE));
                    outbox.clear();
                }
            }
            // Both locks are released by now. collect locks atClient.m during this call, and a
            // std::mutex still held by the same thread would deadlock.
            enet_loop_run_s(clientLoop);
        }
        // Packets queued in the last pass may still be waiting when the flag ends the loop, so
        // they are pushed out here.
        enet_loop_flush(clientLoop);
    });

    enet_loop_wakeup_s(clientLoop);
    // Checked inside a lambda so that a failure still reaches the joins below.
    [&] {
        // One deadline covers all the waits together, so the whole exchange is limited to 10 s,
        // not each step.
        auto deadline = Clock::now() + std::chrono::seconds(10);
        ASSERT_TRUE(waitFor(atServer, deadline, [&] { return atServer.connects == 1; }));
        ASSERT_TRUE(waitFor(atClient, deadline, [&] { return atClient.connects == 1; }));

        std::vector<std::string> expected;
        auto start = Clock::now();
        for (int i = 0; i < 50; ++i) {
            expected.push_back("frame " + std::to_string(i));
            {
                std::lock_guard<std::mutex> lock(queue);
                // The message must be in the outbox before the wake-up, or the woken pass could
                // find nothing and go back to waiting. Wake-ups may merge, which does no harm
                // because a pass empties the whole outbox.
                outbox.push_back(expected.back());
            }
            enet_loop_wakeup_s(clientLoop);
        }
        ASSERT_TRUE(waitFor(atServer, deadline, [&] { return atServer.received.size() == expected.size(); }));
        auto took = Clock::now() - start;
        {
            // The server's thread is still running and could append, so the comparison needs the
            // lock.
            std::lock_guard<std::mutex> a(atServer.m);
            EXPECT_EQ(atServer.received, expected);
        }
        EXPECT_LT(took, std::chrono::milliseconds(900)) << "sent on the wake-up, not on the 1 s service tick";
    }();

    // The flag is set before the wake-up, because the thread tests it only between passes. Without
    // the wake-up, the join could wait for the next service tick, up to 1 s for the client.
    clientStop = true;
    enet_loop_wakeup_s(clientLoop);
    clientThread.join();
    stop = true;
    enet_loop_wakeup_s(serverLoop);
    serverThread.join();
    // Loops go before hosts: destroying a loop clears the host's pointer to it, so the host must
    // still exist.
    enet_loop_destroy(clientLoop);
    enet_loop_destroy(serverLoop);
    EXPECT_EQ(client->loop, nullptr);
    enet_host_destroy(client);
    enet_host_destroy(server);
}

TEST(EnetLoop, LostDatagramIsResentAtItsTimeOutNotAtTheServiceTick) {
    // Service ticks far apart: only the retransmission timer can bring the message again
    // within the bound (the server's first ping would come after 500 ms).
    const int kServiceIntervalMs = 1000;
    // Well below both the 500 ms ping and the 1000 ms tick, so neither of them could bring the
    // message in time and let the test pass by accident.
    const auto kResentWithin = std::chrono::milliseconds(200);
    ENetAddress any = loopback(0);
    ENetHost* server = enet_host_create(&any, 5, 4, 0, 0, 0);
    ENetHost* client = enet_host_create(nullptr, 5, 4, 0, 0, 0);
    ASSERT_TRUE(server && client);
    // No range coder here, unlike in the test above: the drop rule and the count of copies both
    // look for the payload text in the raw datagram.
    for (ENetHost* h : {server, client}) {
        h->checksum = enet_crc32;
        h->bareUnsequenced = 1;
    }
    Wire wire;  // set up before the client's thread runs, read after it has stopped
    wire.drops.push_back({"resend me", 1});
    client->socketSend = hookSend;
    client->socketUserData = &wire;
    Collected atServer, atClient;
    ENetLoopOptions so = options(server, &atServer, 0, kServiceIntervalMs);
    ENetLoop* serverLoop = enet_loop_create(&so);
    ENetLoopOptions co = options(client, &atClient, 0, kServiceIntervalMs);
    ENetLoop* clientLoop = enet_loop_create(&co);
    ENetAddress to = loopback(enet_address_port(server->address));
    ASSERT_NE(enet_host_connect(client, &to, 4, 0), nullptr);

    std::atomic<bool> stop{false};
    std::thread serverThread([&] {
        while (!stop) enet_loop_run_s(serverLoop);
    });
    std::mutex queue;
    std::vector<std::string> outbox;
    std::thread clientThread([&] {
        while (!stop) {
            {
                std::lock_guard<std::mutex> q(queue);
                std::lock_guard<std::mutex> c(atClient.m);
                if (atClient.peer != nullptr) {
                    for (const std::string& m : outbox)
                        enet_peer_send(atClient.peer, 0,
                                       enet_packet_create(m.data(), m.size(), ENET_PACKET_FLAG_RELIABLE));
                    outbox.clear();
                }
            }
            enet_loop_run_s(clientLoop);
        }
    });
    // Queues under the lock and then wakes the client's loop, so the enet calls stay on the thread
    // that owns the host.
    auto send = [&](const std::string& m) {
        {
            std::lock_guard<std::mutex> lock(queue);
            outbox.push_back(m);
        }
        enet_loop_wakeup_s(clientLoop);
    };

    enet_loop_wakeup_s(clientLoop);
    [&] {
        auto deadline = Clock::now() + std::chrono::seconds(10);
        ASSERT_TRUE(waitFor(atClient, deadline, [&] { return atClient.connects == 1; }));
        // Until a round trip has been measured, ENet works from a default that is far longer than
        // loopback needs, and the first resend would come too late for the 200 ms bound.
        send("warm up");  // the round trip is measured before the loss
        ASSERT_TRUE(waitFor(atServer, deadline, [&] { return atServer.received.size() == 1; }));
        auto start = Clock::now();
        send("resend me");
        ASSERT_TRUE(waitFor(atServer, deadline, [&] { return atServer.received.size() == 2; }));
        EXPECT_LT(Clock::now() - start, kResentWithin);
    }();

    // One flag ends both threads, so each loop needs its own wake-up before the joins.
    stop = true;
    enet_loop_wakeup_s(clientLoop);
    enet_loop_wakeup_s(serverLoop);
    clientThread.join();
    serverThread.join();
    int copies = 0;
    // The wire has no lock of its own and can be read because the client's thread has been joined.
    // The dropped datagram is in the list too, so one loss and one resend give 2.
    for (const Datagram& d : wire.sent) {
        std::string text(d.bytes.begin(), d.bytes.end());
        copies += text.find("resend me") != std::string::npos;
    }
    // Lost once, then resent; on a loaded machine the resent copy's acknowledgement can come
    // after the next time-out too, so more copies are no fault. The server takes it once.
    EXPECT_GE(copies, 2) << "lost once, resent";
    {
        std::lock_guard<std::mutex> lock(atServer.m);
        EXPECT_EQ(atServer.received, (std::vector<std::string>{"warm up", "resend me"}));
    }
    enet_loop_destroy(clientLoop);
    enet_loop_destroy(serverLoop);
    enet_host_destroy(client);
    enet_host_destroy(server);
}

// Plain integers are enough: the timer callbacks run inside enet_loop_run_s, on the test's own
// thread.
int fired = 0;
int released = 0;
void countFire(ENetLoopTimer*) { ++fired; }
void countRelease(ENetLoopTimer*) { ++released; }

TEST(EnetLoop, TimerSlotsFireTheirCountThenFree) {
    ENetHost* host = enet_host_create(nullptr, 1, 1, 0, 0, 0);
    Collected c;
    // Two extra slots, and a service interval of 10 s so that the service timer does not drive the
    // passes being tested.
    ENetLoopOptions o = options(host, &c, 2, 10000);
    ENetLoop* loop = enet_loop_create(&o);
    fired = released = 0;
    ENetLoopTimer t;
    std::memset(&t, 0, sizeof t);
    // Times are in nanoseconds. With a count of 3 the timer is due at about 1, 3 and 5 ms, and is
    // then released once.
    t.first = 1000000;   // 1 ms
    t.period = 2000000;  // 2 ms
    t.count = 3;
    t.callback = countFire;
    t.release = countRelease;
    int slot = enet_loop_timer_create(loop, &t);
    // Slot 0 belongs to the service timer, so the first timer created gets slot 1.
    EXPECT_EQ(slot, 1);
    auto deadline = Clock::now() + std::chrono::seconds(5);
    while (fired < 3 && Clock::now() < deadline) enet_loop_run_s(loop);
    EXPECT_EQ(fired, 3);
    EXPECT_EQ(released, 1);
    // After the last firing the loop frees the slot by itself: the descriptor is marked -1 and the
    // count is 0. The destroy call on it below must not run the release callback again.
    EXPECT_EQ(loop->timers[1].fd, -1);
    EXPECT_EQ(loop->timers[1].count, 0);
    enet_loop_timer_destroy(loop, 7);  // beyond the slots: ignored
    enet_loop_timer_destroy(loop, 1);  // already free: nothing closed twice
    EXPECT_EQ(released, 1);
    enet_loop_destroy(loop);
    enet_host_destroy(host);
}

TEST(EnetLoop, WakeUpOffWritesNothing) {
    ENetHost* host = enet_host_create(nullptr, 1, 1, 0, 0, 0);
    Collected c;
    ENetLoopOptions o = options(host, &c, 0, 10, 0);
    ENetLoop* loop = enet_loop_create(&o);
    enet_uint64 value = 0;
    // The descriptor is non-blocking, so reading a zero counter fails at once instead of hanging
    // the test.
    ASSERT_EQ(read(loop->eventFd, &value, sizeof value), -1) << "armed without a wake-up";
    enet_loop_wakeup_s(loop);
    EXPECT_EQ(read(loop->eventFd, &value, sizeof value), -1);
    loop->wakeup = 1;
    enet_loop_wakeup_s(loop);
    // An eventfd read yields 8 bytes and resets the counter. The value 1 shows that the earlier
    // call, made with wake-ups off, added nothing.
    EXPECT_EQ(read(loop->eventFd, &value, sizeof value), ssize_t(sizeof value));
    EXPECT_EQ(value, 1u);
    enet_loop_destroy(loop);
    enet_host_destroy(host);
}

TEST(EnetLoop, WorkQueuedBetweenPassesLeavesWithoutWaitingForTheTick) {
    ENetAddress any = loopback(0);
    ENetHost* server = enet_host_create(&any, 2, 1, 0, 0, 0);
    ENetHost* client = enet_host_create(nullptr, 2, 1, 0, 0, 0);
    Wire wire;
    client->socketSend = hookSend;
    client->socketUserData = &wire;
    Collected c;
    ENetLoopOptions o = options(client, &c, 0, 10000);
    ENetLoop* loop = enet_loop_create(&o);
    enet_loop_run_s(loop);  // the service timer's first expiry; the next is 10 s away
    ENetAddress to = loopback(enet_address_port(server->address));
    ASSERT_NE(enet_host_connect(client, &to, 1, 0), nullptr);  // no wake-up
    auto start = Clock::now();
    // The pass has to notice the queued connect before it blocks. If it slept first, it would
    // return at the 10 s tick, well past the 5 s bound.
    enet_loop_run_s(loop);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(wire.sent.size(), 1u);
    enet_loop_destroy(loop);
    enet_host_destroy(client);
    enet_host_destroy(server);
}

TEST(EnetLoop, RefusedDatagramWatchesWritabilityUntilSent) {
    ENetAddress any = loopback(0);
    ENetHost* server = enet_host_create(&any, 2, 1, 0, 0, 0);
    ENetHost* client = enet_host_create(nullptr, 2, 1, 0, 0, 0);
    Wire wire;
    client->socketSend = hookSend;
    client->socketUserData = &wire;
    Collected c;
    ENetLoopOptions o = options(client, &c, 0, 10000);
    ENetLoop* loop = enet_loop_create(&o);
    enet_loop_run_s(loop);  // the service timer's first expiry
    ENetAddress to = loopback(enet_address_port(server->address));
    // Set before the connect, so that the first datagram the client tries to send is the one
    // refused.
    wire.refuseNext = 1;
    ENetPeer* peer = enet_host_connect(client, &to, 1, 0);
    ASSERT_NE(peer, nullptr);
    EXPECT_NE(peer->writeList.next, nullptr) << "queued work puts the peer on the write list";
    enet_loop_wakeup_s(loop);
    enet_loop_run_s(loop);
    // The refused datagram is kept for another try, and the loop now also watches for the socket
    // to become writable. Without that watch the retry could wait for the 10 s tick.
    EXPECT_TRUE(client->sendPending);
    EXPECT_EQ(loop->watchingWrite, 1);
    auto deadline = Clock::now() + std::chrono::seconds(5);
    while ((client->sendPending || loop->watchingWrite) && Clock::now() < deadline) enet_loop_run_s(loop);
    EXPECT_FALSE(client->sendPending);
    // The watch must end once the datagram is out. A socket is writable nearly all the time, so
    // leaving it on would wake every pass.
    EXPECT_EQ(loop->watchingWrite, 0);
    ASSERT_EQ(wire.sent.size(), 1u);
    // Two bytes of peer id and two of sent time come before the command byte. 0x82 is the connect
    // command, 2, with the acknowledge flag 0x80.
    EXPECT_EQ(wire.sent[0].bytes[2 + 2], 0x82) << "the kept connect went out";

    // Destroying the loop with a peer in its write list unlinks the peer.
    enet_peer_ping(peer);
    // The first peer still holds record 0, so this connect takes record 1, which is read from the
    // array below.
    enet_host_connect(client, &to, 1, 0);
    ENetPeer* second = &client->peers[1];
    EXPECT_NE(second->writeList.next, nullptr);
    enet_loop_destroy(loop);
    // A peer left linked would keep pointers into the freed loop, and the host, which outlives the
    // loop, could follow them later.
    EXPECT_EQ(second->writeList.next, nullptr);
    EXPECT_EQ(client->loop, nullptr);
    enet_host_destroy(client);
    enet_host_destroy(server);
}

}  // namespace
