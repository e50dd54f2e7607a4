// Hosts and peers between two hosts on loopback: handshake, delivery, disconnect, time-outs.

#include <gtest/gtest.h>

#include "tests/net/EnetTestSupport.h"

namespace {

using namespace enettest;

// A peer count of 2048 is refused and 2047 accepted, so the highest usable index is 2046, which is
// also that peer's incoming ID. A channel limit of 0 selects the maximum of 255, and a later
// request for 300 is cut back to it.
TEST(EnetHostCreate, PeerAndChannelLimits) {
    EXPECT_EQ(enet_host_create(nullptr, 2048, 1, 0, 0, 0), nullptr);
    ENetHost* big = enet_host_create(nullptr, 2047, 0, 0, 0, 0);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->channelLimit, 255u);
    EXPECT_EQ(big->peers[2046].incomingPeerID, 2046);
    EXPECT_EQ(big->mtu, 548u);
    EXPECT_EQ(big->peers[0].outgoingSessionID, 0xFF);
    enet_host_channel_limit(big, 300);
    EXPECT_EQ(big->channelLimit, 255u);
    enet_host_destroy(big);
    EXPECT_EQ(enet_linked_version(), 0x10312u);
}

// A connect claims a peer record at once, before anything is sent. No pass services this host, so
// the five attempts keep their records and the sixth finds none free.
TEST(EnetHostCreate, SixthConnectOnFivePeersFails) {
    ENetHost* host = enet_host_create(nullptr, 5, 4, 0, 0, 0);
    ASSERT_NE(host, nullptr);
    ENetAddress to = loopback(9);
    for (int i = 0; i < 5; ++i) ASSERT_NE(enet_host_connect(host, &to, 4, 0), nullptr);
    EXPECT_EQ(enet_host_connect(host, &to, 4, 0), nullptr);
    enet_host_destroy(host);
}

TEST_F(EnetPair, HandshakeCarriesConnectDataAndSessions) {
    create();
    // The value needs more than 32 bits: 0xC00 | 0x300 | 0x4D gives 0xF4D, with bit 54 set above
    // it. A path that narrowed the data to 32 bits would deliver 0xF4D alone.
    const enet_uint64 data = 0x40000000000000ull | (3ull << 10) | 0x300 | 77;
    connect(data);
    EXPECT_EQ(server.first(ENET_EVENT_TYPE_CONNECT)->data, data) << "bit 54 arrives unchanged";
    // Connect data travels one way, from the side that connects to the side that accepts, so the
    // client's own connect event carries 0.
    EXPECT_EQ(client.first(ENET_EVENT_TYPE_CONNECT)->data, 0u);
    EXPECT_EQ(clientPeer->state, ENET_PEER_STATE_CONNECTED);
    EXPECT_EQ(serverPeer->state, ENET_PEER_STATE_CONNECTED);
    // The IDs cross over: what one side writes into its datagrams as outgoing must be the index
    // the other side looks up as incoming. The session numbers below pair up in the same way for
    // each direction.
    EXPECT_EQ(serverPeer->outgoingPeerID, clientPeer->incomingPeerID);
    EXPECT_EQ(clientPeer->outgoingPeerID, serverPeer->incomingPeerID);
    EXPECT_EQ(clientPeer->outgoingSessionID, serverPeer->incomingSessionID);
    EXPECT_EQ(clientPeer->incomingSessionID, serverPeer->outgoingSessionID);
    EXPECT_EQ(clientPeer->connectID, serverPeer->connectID);
    EXPECT_EQ(server.host->connectedPeers, 1u);
    EXPECT_EQ(enet_host_check_events(server.host, nullptr), -1);
}

// The client asks for 300 channels and the server allows 2. The handshake settles on the smaller
// number and tells both sides, so neither can use a channel the other lacks.
TEST_F(EnetPair, ChannelCountIsClampedByBothSides) {
    HostConfig serverConfig;
    serverConfig.channels = 2;
    create(serverConfig);
    connect(0, 300);
    EXPECT_EQ(serverPeer->channelCount, 2u);
    EXPECT_EQ(clientPeer->channelCount, 2u);
}

TEST_F(EnetPair, ReliableUnreliableAndUnsequencedDelivery) {
    create();
    connect();
    std::vector<std::string> expected;
    // Lengths grow by about 7 bytes a message, up to 424 for number 59. A step after every tenth
    // send, starting with number 0, spreads them over several passes, so order has to hold across
    // datagrams as well as inside one.
    for (int i = 0; i < 60; ++i) {
        std::string m = "reliable " + std::to_string(i) + std::string(size_t(i * 7), 'x');
        expected.push_back(m);
        ASSERT_EQ(enet_peer_send(clientPeer, 0, packet(m)), 0);
        if (i % 10 == 0) step();
    }
    ASSERT_TRUE(runUntil([&] { return server.received().size() == expected.size(); }));
    EXPECT_EQ(server.received(), expected);

    // The waits below count messages from zero, so the sixty reliable ones have to go first.
    server.events.clear();
    ASSERT_EQ(enet_peer_send(clientPeer, 1, packet("unreliable", 0)), 0);
    step();
    ASSERT_EQ(enet_peer_send(clientPeer, 2, packet("unsequenced", ENET_PACKET_FLAG_UNSEQUENCED)), 0);
    ASSERT_TRUE(runUntil([&] { return server.received().size() == 2; }));
    // Messages are matched by payload and not by position, because neither kind of sending
    // promises an order between the two.
    for (const Event& e : server.events) {
        if (e.payload == "unreliable") {
            EXPECT_EQ(e.channel, 1);
        }
        if (e.payload == "unsequenced") {
            EXPECT_EQ(e.channel, 0) << "a bare datagram has no channel";
            EXPECT_EQ(e.flags & ENET_PACKET_FLAG_UNSEQUENCED, enet_uint32(ENET_PACKET_FLAG_UNSEQUENCED));
        }
    }
}

TEST_F(EnetPair, LargePacketsAreFragmentedAndReassembled) {
    create();
    connect();
    std::string big;
    // Since 7919 % 26 is 15, the text runs a, p, e, t, i and repeats after 26 bytes. A fragment
    // copied to an offset that is wrong by anything but a multiple of 26 therefore changes the
    // result.
    for (int i = 0; i < 20000; ++i) big.push_back(char('a' + (i * 7919) % 26));
    ASSERT_EQ(enet_peer_send(clientPeer, 0, packet(big)), 0);
    // At the default mtu of 548 these 1500 bytes cannot fit one datagram either. The flag asks for
    // unreliable fragments, where ENet would otherwise send an oversized packet as reliable ones.
    std::string unrel = big.substr(0, 1500);
    ASSERT_EQ(enet_peer_send(clientPeer, 1, packet(unrel, ENET_PACKET_FLAG_UNRELIABLE_FRAGMENT)), 0);
    ASSERT_TRUE(runUntil([&] { return server.received().size() == 2; }));
    EXPECT_EQ(server.received()[0], big);
    EXPECT_EQ(server.received()[1], unrel);
    // Bytes held for the application count towards this total until the packet is handed out. Zero
    // shows that reassembly leaves nothing charged to the peer.
    EXPECT_EQ(serverPeer->totalWaitingData, 0u);
}

TEST_F(EnetPair, DisconnectReachesBothSidesWithItsData) {
    create();
    connect();
    enet_peer_disconnect(clientPeer, 7);
    EXPECT_EQ(clientPeer->state, ENET_PEER_STATE_DISCONNECTING);
    // The client's event needs the server's acknowledgement to come back, so the wait covers both
    // sides. The 7 reaches the server, while the client's own event reports 0.
    ASSERT_TRUE(runUntil([&] {
        return server.count(ENET_EVENT_TYPE_DISCONNECT) == 1 && client.count(ENET_EVENT_TYPE_DISCONNECT) == 1;
    }));
    EXPECT_EQ(server.first(ENET_EVENT_TYPE_DISCONNECT)->data, 7u);
    EXPECT_EQ(client.first(ENET_EVENT_TYPE_DISCONNECT)->data, 0u);
    EXPECT_EQ(serverPeer->state, ENET_PEER_STATE_DISCONNECTED);
    EXPECT_EQ(server.host->connectedPeers, 0u);
}

TEST_F(EnetPair, DisconnectLaterWaitsForTheLastAcknowledgement) {
    create();
    connect();
    server.wire.blackhole = true;  // no acknowledgements for now
    ASSERT_EQ(enet_peer_send(clientPeer, 0, packet("last words")), 0);
    step();
    enet_peer_disconnect_later(clientPeer, 9);
    EXPECT_EQ(clientPeer->state, ENET_PEER_STATE_DISCONNECT_LATER);
    // The server can still receive, but its answers are dropped, so the client keeps the packet as
    // unacknowledged. That outstanding packet is what holds the disconnect back through these
    // steps.
    for (int i = 0; i < 20; ++i) step();
    EXPECT_EQ(server.count(ENET_EVENT_TYPE_DISCONNECT), 0);
    server.wire.blackhole = false;
    // With answers flowing again, a resent copy gets acknowledged, and that releases the
    // disconnect. The bound is raised because the wait before the next resend may have grown in
    // the meantime.
    ASSERT_TRUE(runUntil([&] { return server.count(ENET_EVENT_TYPE_DISCONNECT) == 1; }, 2000));
    EXPECT_EQ(server.first(ENET_EVENT_TYPE_DISCONNECT)->data, 9u);
    // The message was sent more than once, but the server recognises the repeated sequence number
    // and delivers it a single time.
    ASSERT_EQ(server.received().size(), 1u);
    EXPECT_EQ(server.received()[0], "last words");
}

TEST_F(EnetPair, DisconnectLaterWithNothingQueuedGoesAtOnce) {
    create();
    connect();
    // These steps let the handshake's last acknowledgements pass. Anything still outstanding would
    // put the peer in DISCONNECT_LATER instead of straight into DISCONNECTING.
    step();
    step();
    enet_peer_disconnect_later(clientPeer, 4);
    EXPECT_EQ(clientPeer->state, ENET_PEER_STATE_DISCONNECTING);
    ASSERT_TRUE(runUntil([&] { return server.count(ENET_EVENT_TYPE_DISCONNECT) == 1; }));
    EXPECT_EQ(server.first(ENET_EVENT_TYPE_DISCONNECT)->data, 4u);
}

// Unreliable data gets no acknowledgement, so the peer cannot wait for one. The queue becomes
// empty while the datagram is being built, and the change to DISCONNECTING has to happen inside
// that same flush.
TEST_F(EnetPair, DisconnectLaterAfterUnreliableDataSendsTheDataThenTheDisconnect) {
    create();
    connect();
    step();
    step();
    ASSERT_EQ(enet_peer_send(clientPeer, 1, packet(std::string(200, 'q'), 0)), 0);
    enet_peer_disconnect_later(clientPeer, 5);
    EXPECT_EQ(clientPeer->state, ENET_PEER_STATE_DISCONNECT_LATER);
    enet_host_flush(clientPeer);  // the datagram still points at the packet while it is built
    EXPECT_EQ(clientPeer->state, ENET_PEER_STATE_DISCONNECTING);
    ASSERT_TRUE(runUntil([&] { return server.count(ENET_EVENT_TYPE_DISCONNECT) == 1; }));
    EXPECT_EQ(server.first(ENET_EVENT_TYPE_DISCONNECT)->data, 5u);
}

// The datagram that empties the queues of a peer in disconnect later may not reach the
// socket; the disconnect still has to follow it.
TEST_F(EnetPair, DisconnectLaterFollowsADatagramTheSocketDidNotTake) {
    // Each count is the number of coming sends to spoil: refuse acts like a full socket, fail like
    // a socket error. Each case sets one of them to 1.
    struct Case {
        const char* name;
        int refuse, fail;
    };
    for (const Case& c : {Case{"would block", 1, 0}, Case{"hard error", 0, 1}}) {
        SCOPED_TRACE(c.name);
        create();
        connect();
        step();
        step();
        ASSERT_EQ(enet_peer_send(clientPeer, 1, packet(std::string(200, 'q'), 0)), 0);
        enet_peer_disconnect_later(clientPeer, 6);
        // Set after queuing and just before the flush, so that the datagram carrying the 200 bytes
        // is the one that is hit.
        client.wire.refuseNext = c.refuse;
        client.wire.failNext = c.fail;
        EXPECT_EQ(enet_host_flush(clientPeer), -1);
        // This does not abort on failure, so the hosts below are still destroyed and the second
        // case still runs. That is also why the event pointer is tested before use.
        EXPECT_TRUE(runUntil([&] { return server.count(ENET_EVENT_TYPE_DISCONNECT) == 1; }));
        const Event* disconnect = server.first(ENET_EVENT_TYPE_DISCONNECT);
        if (disconnect != nullptr) {
            EXPECT_EQ(disconnect->data, 6u);
        }
        EXPECT_TRUE(runUntil([&] { return clientPeer->state == ENET_PEER_STATE_DISCONNECTED; }));
        enet_host_destroy(client.host);
        enet_host_destroy(server.host);
        // A new Side drops the recorded events and wire settings along with the old host pointer,
        // so the next case counts its disconnect from zero.
        client = Side();
        server = Side();
    }
}

TEST_F(EnetPair, DisconnectNowSendsOnceAndResetsWithoutEvent) {
    create();
    connect();
    size_t before = client.wire.sent.size();
    // The datagram leaves inside this call, without a step, and the peer is reset right after.
    // With its record gone it cannot resend or raise a local event.
    enet_peer_disconnect_now(clientPeer, 3);
    EXPECT_EQ(clientPeer->state, ENET_PEER_STATE_DISCONNECTED);
    EXPECT_EQ(client.wire.sent.size(), before + 1);
    ASSERT_TRUE(runUntil([&] { return server.count(ENET_EVENT_TYPE_DISCONNECT) == 1; }));
    EXPECT_EQ(server.first(ENET_EVENT_TYPE_DISCONNECT)->data, 3u);
    EXPECT_EQ(client.count(ENET_EVENT_TYPE_DISCONNECT), 0);

    // Already disconnecting: nothing more goes out, the record is only reset.
    server.events.clear();
    clientPeer = nullptr;
    ENetAddress address = serverAddress();
    clientPeer = enet_host_connect(client.host, &address, 4, 0);
    ASSERT_TRUE(runUntil([&] { return server.count(ENET_EVENT_TYPE_CONNECT) == 1; }));
    step();
    enet_peer_disconnect(clientPeer, 0);
    server.wire.blackhole = true;
    // Counted after enet_peer_disconnect, so that a difference could come only from
    // enet_peer_disconnect_now.
    before = client.wire.sent.size();
    enet_peer_disconnect_now(clientPeer, 0);
    EXPECT_EQ(client.wire.sent.size(), before);
    EXPECT_EQ(clientPeer->state, ENET_PEER_STATE_DISCONNECTED);
}

TEST_F(EnetPair, SilentPeerTimesOutAfterTheMinimumOrTheMaximum) {
    // A fast link's time-out soon doubles up to its limit (32 x its first one): the peer
    // goes at the first check after the minimum. With a limit it cannot reach (the cap of
    // 5 s comes first), only the maximum ends it.
    struct Case {
        // The limit goes to enet_peer_timeout; the other two bound the measured time in
        // milliseconds. The upper bound adds one full retransmission wait of 5000 and 20 for the
        // steps, since expiry is noticed only when a retransmission falls due.
        enet_uint32 limit;
        enet_uint32 atLeast, atMost;
    } cases[] = {
        {ENET_PEER_TIMEOUT_LIMIT, ENET_PEER_TIMEOUT_MINIMUM, ENET_PEER_TIMEOUT_MINIMUM + 5000 + 20},
        {100000, ENET_PEER_TIMEOUT_MAXIMUM, ENET_PEER_TIMEOUT_MAXIMUM + 5000 + 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        // On the first pass there are no hosts yet. Later passes must destroy the old pair before
        // create() makes a new one.
        if (client.host != nullptr) {
            enet_host_destroy(client.host);
            enet_host_destroy(server.host);
            client = Side();
            server = Side();
        }
        create();
        connect();
        step();
        enet_peer_timeout(clientPeer, c.limit, ENET_PEER_TIMEOUT_MINIMUM, ENET_PEER_TIMEOUT_MAXIMUM);
        server.wire.blackhole = true;
        ASSERT_EQ(enet_peer_send(clientPeer, 0, packet("anyone?")), 0);
        // Sending only queues the packet and it leaves in a following step, so the measurement
        // starts 10 ms ahead of the clock.
        enet_uint32 sentAt = TestClock::now + 10;
        ASSERT_TRUE(runUntil([&] { return client.count(ENET_EVENT_TYPE_DISCONNECT) == 1; }, 5000));
        enet_uint32 took = client.first(ENET_EVENT_TYPE_DISCONNECT)->time - sentAt;
        EXPECT_GE(took, c.atLeast);
        EXPECT_LE(took, c.atMost) << "the next retransmission check after the limit";
        EXPECT_EQ(client.first(ENET_EVENT_TYPE_DISCONNECT)->data, 0u);
    }
}

TEST_F(EnetPair, BattleTimeoutSettingsKeepADeadLinkConnected) {
    create();
    connect();
    // The limit of 1 is reached after very little backoff, so the minimum of 2000000 ms, about 33
    // minutes, is what keeps the peer alive. The 30 s of silence below are far short of it.
    enet_peer_timeout(clientPeer, 1, 2000000, 5000000);
    enet_peer_ping_interval(clientPeer, 1500000);
    step();
    server.wire.blackhole = true;
    ASSERT_EQ(enet_peer_send(clientPeer, 0, packet("lost")), 0);
    for (int i = 0; i < 300; ++i) step(100);  // 30 s
    EXPECT_EQ(client.count(ENET_EVENT_TYPE_DISCONNECT), 0);
    EXPECT_EQ(clientPeer->state, ENET_PEER_STATE_CONNECTED);
}

TEST_F(EnetPair, WrongConnectIdInVerifyMakesAZombie) {
    // Without compression the command sits at a fixed offset and can be edited. Without a checksum
    // the edited datagram still gets as far as the connect id check.
    HostConfig plain;
    plain.checksum = false;
    plain.compress = false;
    create(plain, plain);
    ENetAddress address = serverAddress();
    clientPeer = enet_host_connect(client.host, &address, 4, 0);
    ASSERT_NE(clientPeer, nullptr);
    // The wire still records what it drops, so the genuine answer can be picked up while the
    // client has not seen it.
    server.wire.blackhole = true;
    // The server answers with a verify connect ...
    ASSERT_TRUE(runUntil([&] { return !server.wire.sent.empty(); }));
    Datagram verify = server.wire.sent.back();
    // ... which we replay to the client with another connect id.
    size_t at = 4;  // header with sent time, no checksum
    // The low four bits of the command byte hold the command number and the high bits are flags,
    // hence the mask.
    ASSERT_EQ(verify.bytes[at] & 0x0F, ENET_PROTOCOL_COMMAND_VERIFY_CONNECT);
    verify.bytes[at + ENET_CONNECT_CONNECT_ID] ^= 0xFF;
    // Sent from the server's own socket, past the dropping wire, so the client sees the address it
    // is connecting to.
    ASSERT_GT(realSend(server.host, verify), 0);
    step();
    EXPECT_EQ(client.count(ENET_EVENT_TYPE_DISCONNECT), 1);
    EXPECT_EQ(client.first(ENET_EVENT_TYPE_DISCONNECT)->data, 0u);
    EXPECT_EQ(clientPeer->state, ENET_PEER_STATE_DISCONNECTED);
}

// The broadcast takes over the packet whether or not a peer accepts it, so the caller does not
// destroy it in either case.
TEST_F(EnetPair, BroadcastReachesConnectedPeersAndFreesAnUntakenPacket) {
    create();
    connect();
    enet_host_broadcast(server.host, 0, packet("to all"));
    ASSERT_TRUE(runUntil([&] { return client.received().size() == 1; }));
    EXPECT_EQ(client.received()[0], "to all");
    ENetHost* lonely = enet_host_create(nullptr, 2, 1, 0, 0, 0);
    enet_host_broadcast(lonely, 0, packet("nobody"));  // destroyed, not leaked (asan checks)
    enet_host_destroy(lonely);
}

}  // namespace
