// The round-trip estimate, the retransmission time-out it gives, and reliable delivery over a
// link with delay and loss, all on the test's clock.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/net/EnetTestSupport.h"

namespace {

using namespace enettest;

double fineMs(enet_uint32 fine) { return double(fine) / ENET_PEER_ROUND_TRIP_TIME_SCALE; }

// How often each send reliable command of channel 0 went out, by reliable sequence number
// (datagrams of a host without compression).
std::map<int, int> reliableSends(const std::vector<Datagram>& sent, bool checksum) {
    std::map<int, int> sends;
    for (const Datagram& d : sent) {
        const std::vector<enet_uint8>& b = d.bytes;
        if (b.size() < 2) continue;
        enet_uint16 word = enet_get16(b.data());
        EXPECT_EQ(word & (ENET_PROTOCOL_HEADER_FLAG_COMPRESSED | ENET_PROTOCOL_HEADER_FLAG_BARE_UNSEQUENCED),
                  0);
        size_t pos = ((word & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) ? 4 : 2) + (checksum ? 4 : 0);
        while (pos + ENET_CMD_HEADER_SIZE <= b.size()) {
            enet_uint8 number = b[pos] & ENET_PROTOCOL_COMMAND_MASK;
            size_t size = enet_protocol_command_size(number);
            if (size == 0 || pos + size > b.size()) break;
            size_t data = 0;
            if (number == ENET_PROTOCOL_COMMAND_SEND_RELIABLE) {
                data = enet_get16(&b[pos + ENET_RELIABLE_DATA_LENGTH]);
                if (b[pos + ENET_CMD_CHANNEL] == 0) ++sends[enet_get16(&b[pos + ENET_CMD_RELIABLE_SEQUENCE])];
            } else if (number == ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE ||
                       number == ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED ||
                       number == ENET_PROTOCOL_COMMAND_SEND_FRAGMENT ||
                       number == ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT) {
                data = enet_get16(&b[pos + ENET_UNRELIABLE_DATA_LENGTH]);
            }
            pos += size + data;
        }
    }
    return sends;
}

TEST(EnetRoundTrip, EstimateAndTimeOutFollowTheSamples) {
    ENetHost* host = enet_host_create(nullptr, 1, 1, 0, 0, 0);
    ASSERT_NE(host, nullptr);
    ENetPeer* peer = &host->peers[0];

    // The first sample is the estimate, half of it the variance; no smoothing from 500 ms.
    enet_peer_reset(peer);
    EXPECT_EQ(enet_peer_retransmit_timeout(peer), 500u) << "no sample yet";
    enet_peer_round_trip_sample(peer, 40);
    EXPECT_EQ(peer->roundTripTime, 40u);
    EXPECT_EQ(peer->roundTripTimeVariance, 20u);
    EXPECT_EQ(enet_peer_retransmit_timeout(peer), 120u);
    enet_peer_round_trip_sample(peer, 40);
    EXPECT_EQ(peer->roundTripTime, 40u);
    EXPECT_EQ(peer->roundTripTimeVariance, 15u);
    EXPECT_EQ(peer->lowestRoundTripTime, 40u);

    // Samples drawn from [low, low + spread] ms on a fresh peer.
    struct Case {
        const char* name;
        enet_uint32 low, spread;
        int count;
        double rttLow, rttHigh, varianceHigh;
        enet_uint32 timeoutLow, timeoutHigh;
    } cases[] = {
        {"0 and 1 ms", 0, 1, 200, 0.0, 1.0, 1.0, 1, 4},
        {"always 0 ms", 0, 0, 50, 0.0, 0.0, 0.01, 1, 1},
        {"always 1 ms", 1, 0, 200, 1.0, 1.0, 0.01, 2, 2},
        {"40 ms, 5 either way", 35, 10, 300, 38.0, 42.0, 5.0, 41, 65},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        enet_peer_reset(peer);
        enet_uint32 rng = 99;
        for (int i = 0; i < c.count; ++i) {
            rng = rng * 1103515245u + 12345u;
            enet_peer_round_trip_sample(peer, c.low + (c.spread ? (rng >> 16) % (c.spread + 1) : 0));
        }
        EXPECT_GE(fineMs(peer->smoothedRoundTripTime), c.rttLow);
        EXPECT_LE(fineMs(peer->smoothedRoundTripTime), c.rttHigh);
        EXPECT_LE(fineMs(peer->smoothedRoundTripTimeVariance), c.varianceHigh);
        EXPECT_GE(enet_peer_retransmit_timeout(peer), c.timeoutLow);
        EXPECT_LE(enet_peer_retransmit_timeout(peer), c.timeoutHigh);
        // The ms fields follow: the estimate to the nearest ms, the variance rounded up.
        EXPECT_NEAR(double(peer->roundTripTime), fineMs(peer->smoothedRoundTripTime), 0.5);
        EXPECT_GE(double(peer->roundTripTimeVariance), fineMs(peer->smoothedRoundTripTimeVariance));
        EXPECT_LT(double(peer->roundTripTimeVariance), fineMs(peer->smoothedRoundTripTimeVariance) + 1.0);
        EXPECT_EQ(peer->roundTripTimeSamples, enet_uint32(c.count));
    }
    enet_host_destroy(host);
}

// Two hosts over a link whose delay and loss the test sets, run in 1 ms ticks.
class EnetLink : public EnetPair {
protected:
    // Bounds in ticks of the test's clock (1 ms each).
    static constexpr int kConnectTicks = 3000;
    static constexpr int kDrainTicks = 20000;

    std::vector<std::string> sent;
    std::vector<enet_uint32> queuedAt;

    // The clock moves on, then both hosts run until nothing more moves at this ms: a round
    // trip without delay completes within the tick.
    void tick(enet_uint32 ms = 1) {
        TestClock::now += ms;
        for (int round = 0; round < 16; ++round) {
            size_t before = server.wire.sent.size() + client.wire.sent.size();
            int released = pump(server.host) + pump(client.host);
            settle(server.host);
            server.service();
            settle(client.host);
            client.service();
            if (released == 0 && server.wire.sent.size() + client.wire.sent.size() == before) break;
        }
    }

    // Hosts with the given link from the first datagram on, connected.
    void open(const std::function<void()>& link) {
        if (client.host != nullptr) {
            enet_host_destroy(client.host);
            enet_host_destroy(server.host);
            client = Side();
            server = Side();
        }
        sent.clear();
        queuedAt.clear();
        create(plainConfig(), plainConfig());
        link();
        ENetAddress address = serverAddress();
        clientPeer = enet_host_connect(client.host, &address, 4, 0);
        ASSERT_NE(clientPeer, nullptr);
        auto connected = [&] {
            return client.count(ENET_EVENT_TYPE_CONNECT) == 1 && server.count(ENET_EVENT_TYPE_CONNECT) == 1;
        };
        for (int i = 0; i < kConnectTicks && !connected(); ++i) tick();
        ASSERT_EQ(client.count(ENET_EVENT_TYPE_CONNECT), 1);
        ASSERT_EQ(server.count(ENET_EVENT_TYPE_CONNECT), 1);
        serverPeer = server.first(ENET_EVENT_TYPE_CONNECT)->peer;
    }

    // The battle's pattern: a reliable message from the client 60 times a second.
    void play(int count) {
        for (int i = 0; i < count; ++i) {
            std::string m = "message " + std::to_string(sent.size());
            ASSERT_EQ(enet_peer_send(clientPeer, 0, packet(m)), 0);
            sent.push_back(m);
            queuedAt.push_back(TestClock::now);
            int gap = sent.size() % 3 == 0 ? 16 : 17;
            for (int t = 0; t < gap; ++t) tick();
        }
    }

    bool drain(int maxTicks = kDrainTicks) {
        for (int i = 0; i < maxTicks; ++i) {
            if (size_t(server.count(ENET_EVENT_TYPE_RECEIVE)) >= sent.size()) return true;
            tick();
        }
        return size_t(server.count(ENET_EVENT_TYPE_RECEIVE)) >= sent.size();
    }

    // ms from queueing to the receive event, per message, in delivery order.
    std::vector<enet_uint32> latencies() const {
        std::vector<enet_uint32> out;
        size_t i = 0;
        for (const Event& e : server.events)
            if (e.type == ENET_EVENT_TYPE_RECEIVE && i < queuedAt.size())
                out.push_back(e.time - queuedAt[i++]);
        return out;
    }
};

TEST_F(EnetLink, EstimateConvergesOnTheLink) {
    struct Case {
        const char* name;
        enet_uint32 delay, spread;  // client to server; the way back has none
        double rttLow, rttHigh, varianceHigh;
        enet_uint32 timeoutLow, timeoutHigh;
    } cases[] = {
        {"below 1 ms", 0, 1, 0.0, 1.0, 1.0, 1, 4},
        {"40 ms, 5 either way", 35, 10, 37.0, 43.0, 5.0, 41, 65},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open([&] {
            client.wire.delay = c.delay;
            client.wire.spread = c.spread;
        });
        play(200);
        ASSERT_TRUE(drain());
        EXPECT_GE(fineMs(clientPeer->smoothedRoundTripTime), c.rttLow);
        EXPECT_LE(fineMs(clientPeer->smoothedRoundTripTime), c.rttHigh);
        EXPECT_LE(fineMs(clientPeer->smoothedRoundTripTimeVariance), c.varianceHigh);
        EXPECT_GE(enet_peer_retransmit_timeout(clientPeer), c.timeoutLow);
        EXPECT_LE(enet_peer_retransmit_timeout(clientPeer), c.timeoutHigh);
        EXPECT_EQ(server.received(), sent);
    }
    // The whole-ms scatter of a fast link is not taken for congestion.
    open([&] { client.wire.spread = 1; });
    play(200);
    EXPECT_EQ(clientPeer->packetThrottle, enet_uint32(ENET_PEER_PACKET_THROTTLE_SCALE));
}

TEST_F(EnetLink, ALostCommandIsResentAtItsOwnTimeOutNotAtAnOlderOnes) {
    open([&] { client.wire.delay = server.wire.delay = 1; });
    play(30);
    ASSERT_TRUE(drain());
    // The oldest command goes unanswered long enough to double its time-out several times.
    client.wire.drops.push_back({"old one", 1000});
    sent.push_back("old one");
    queuedAt.push_back(TestClock::now);
    ASSERT_EQ(enet_peer_send(clientPeer, 0, packet("old one")), 0);
    for (int i = 0; i < 60; ++i) tick();
    // A newer command lost once: its own time-out of a few ms brings it again.
    client.wire.drops.push_back({"new one", 1});
    sent.push_back("new one");
    queuedAt.push_back(TestClock::now);
    enet_uint32 timeout = enet_peer_retransmit_timeout(clientPeer);
    ASSERT_EQ(enet_peer_send(clientPeer, 0, packet("new one")), 0);
    for (int i = 0; i < 30; ++i) tick();
    std::vector<enet_uint32> times;
    for (const Datagram& d : client.wire.sent) {
        std::string text(d.bytes.begin(), d.bytes.end());
        if (text.find("new one") != std::string::npos) times.push_back(d.time);
    }
    ASSERT_GE(times.size(), 2u);
    EXPECT_LE(times[1] - times[0], timeout + 1);
    client.wire.drops.clear();
    ASSERT_TRUE(drain());
    EXPECT_EQ(server.received(), sent);
}

TEST_F(EnetLink, TimeOutCoversAStepFrom1To80MsWithinAFewAcknowledgements) {
    open([&] { client.wire.delay = 1; });
    play(100);
    ASSERT_TRUE(drain());
    ASSERT_LE(enet_peer_retransmit_timeout(clientPeer), 4u);

    // Three messages in flight when the round trip jumps to 80 ms.
    for (int i = 0; i < 3; ++i) {
        sent.push_back("in flight " + std::to_string(i));
        queuedAt.push_back(TestClock::now);
        ASSERT_EQ(enet_peer_send(clientPeer, 0, packet(sent.back())), 0);
    }
    client.wire.delay = 40;
    server.wire.delay = 40;
    enet_uint32 samplesAtStep = clientPeer->roundTripTimeSamples;
    enet_uint32 acknowledgementsToCover = 0;
    bool covered = false;
    for (int i = 0; i < 1000; ++i) {  // until every copy's acknowledgement is back
        tick();
        if (!covered && enet_peer_retransmit_timeout(clientPeer) >= 80) {
            covered = true;
            acknowledgementsToCover = clientPeer->roundTripTimeSamples - samplesAtStep;
        }
    }
    ASSERT_TRUE(covered);
    EXPECT_GE(acknowledgementsToCover, 1u);
    EXPECT_LE(acknowledgementsToCover, 3u);
    EXPECT_TRUE(enet_list_empty(&clientPeer->sentReliableCommands));

    size_t before = sent.size();
    play(60);
    ASSERT_TRUE(drain());
    EXPECT_EQ(server.received(), sent) << "once each, in order";
    std::map<int, int> sends = reliableSends(client.wire.sent, true);
    int lastSequence = sends.rbegin()->first;
    for (const auto& [sequence, count] : sends) {
        SCOPED_TRACE(sequence);
        bool inFlightAtStep = sequence > lastSequence - 63 && sequence <= lastSequence - 60;
        if (inFlightAtStep) {
            EXPECT_GT(count, 1) << "timed out on the old estimate";
        } else {
            EXPECT_EQ(count, 1) << "no command sent after the step goes twice";
        }
    }
    EXPECT_EQ(sent.size() - before, 60u);
}

TEST_F(EnetLink, NoSpuriousRetransmissionOnA40MsLink) {
    // The estimate settles on the round trip itself with next to no variance: the time-out
    // must still lie above it.
    open([&] { client.wire.delay = server.wire.delay = 20; });
    play(300);
    ASSERT_TRUE(drain());
    for (int i = 0; i < 100; ++i) tick();
    EXPECT_EQ(server.received(), sent);
    EXPECT_NEAR(fineMs(clientPeer->smoothedRoundTripTime), 40.0, 0.01);
    std::map<int, int> sends = reliableSends(client.wire.sent, true);
    EXPECT_EQ(sends.size(), sent.size());
    for (const auto& [sequence, count] : sends) EXPECT_EQ(count, 1) << "sequence " << sequence;
    EXPECT_TRUE(enet_list_empty(&clientPeer->sentReliableCommands));
}

TEST_F(EnetLink, EveryReliableMessageOnceAndInOrderUnderLoss) {
    // p99 bounds: a lost message costs its time-out, which on a 2 ms round trip is a few
    // ms; at 20 % a message can be lost three times running.
    struct Case {
        double loss;
        enet_uint32 p99High;
    } cases[] = {{0.05, 10}, {0.20, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loss);
        open([&] {
            client.wire.delay = server.wire.delay = 1;
            client.wire.rng = 4242;
            server.wire.rng = 2424;
        });
        client.wire.loss = server.wire.loss = c.loss;
        play(600);
        ASSERT_TRUE(drain());
        EXPECT_EQ(server.received(), sent) << "once each, in order";
        EXPECT_EQ(server.count(ENET_EVENT_TYPE_DISCONNECT) + client.count(ENET_EVENT_TYPE_DISCONNECT), 0);
        std::vector<enet_uint32> l = latencies();
        ASSERT_EQ(l.size(), sent.size());
        std::sort(l.begin(), l.end());
        EXPECT_LE(l[l.size() * 99 / 100], c.p99High);
        EXPECT_LE(l[l.size() / 2], 3u);
    }
}

}  // namespace
