// Sending, acknowledgement, retransmission and the link under injected faults.

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "tests/net/EnetTestSupport.h"

namespace {

using namespace enettest;

// Both directions carry reliable traffic at once, so acknowledgements are lost, doubled and
// reordered as well as data. Delivery must still be complete, in order and free of duplicates,
// which the comparison of whole vectors checks.
TEST_F(EnetPair, ReliableSurvivesLossDuplicationAndReordering) {
    create();
    connect();
    for (Wire* w : {&server.wire, &client.wire}) {
        w->loss = 0.2;
        w->duplicate = 0.1;
        w->reorder = 0.1;
    }
    server.wire.rng = 777;
    std::vector<std::string> up, down;
    for (int i = 0; i < 300; ++i) {
        // The padding grows by 30 bytes a message and starts again every 40: i = 39 adds 1170
        // bytes, i = 40 adds none. Small and large commands thus mix in the datagrams.
        up.push_back("up " + std::to_string(i) + std::string(size_t(i % 40) * 30, 'u'));
        down.push_back("down " + std::to_string(i));
        ASSERT_EQ(enet_peer_send(clientPeer, 0, packet(up.back())), 0);
        ASSERT_EQ(enet_peer_send(serverPeer, 0, packet(down.back())), 0);
        if (i % 3 == 0) {
            // Unsequenced packets have no delivery guarantee, so their arrival is not checked;
            // they only add competing traffic on another channel.
            ASSERT_EQ(enet_peer_send(clientPeer, 1, packet("u", ENET_PACKET_FLAG_UNSEQUENCED)), 0);
        }
        step(33);
    }
    ASSERT_TRUE(runUntil(
        [&] {
            std::vector<std::string> s = server.received(), c = client.received();
            size_t reliableAtServer = 0;
            // rfind with position 0 is a prefix test. It counts "up 12" but not the unsequenced
            // "u", which may arrive in any number and would otherwise upset the total.
            for (const std::string& m : s) reliableAtServer += m.rfind("up ", 0) == 0;
            return reliableAtServer == up.size() && c.size() == down.size();
        },
        3000, 20));
    std::vector<std::string> reliable;
    for (const std::string& m : server.received())
        if (m.rfind("up ", 0) == 0) reliable.push_back(m);
    EXPECT_EQ(reliable, up);
    EXPECT_EQ(client.received(), down);
    EXPECT_EQ(clientPeer->state, ENET_PEER_STATE_CONNECTED);
    EXPECT_EQ(server.count(ENET_EVENT_TYPE_DISCONNECT), 0);
    // Shows that the faults really took effect; on a link without loss the checks above would pass
    // without proving anything.
    EXPECT_GT(clientPeer->packetsLost + serverPeer->packetsLost + clientPeer->packetLoss, 0u);
}

TEST_F(EnetPair, RetransmissionTimeoutDoublesUpToTheCap) {
    create(plainConfig(), plainConfig());
    connect();
    for (int i = 0; i < 5; ++i) step();
    // The battle's setting: no disconnect within the test, only retransmissions.
    enet_peer_timeout(clientPeer, 1, 2000000, 5000000);
    // The server still receives the message, but its acknowledgements vanish, so the client keeps
    // retransmitting.
    server.wire.blackhole = true;
    // Read before the send, because this value is the expected gap between the first and second
    // copy.
    enet_uint32 first = enet_peer_retransmit_timeout(clientPeer);
    ASSERT_EQ(enet_peer_send(clientPeer, 0, packet("again")), 0);
    size_t from = client.wire.sent.size();
    // Steps of 1 ms let the gaps be measured to the millisecond, and 20 s are enough to reach the
    // cap. Starting from 30 ms, for example, the gaps 30, 60, 120 up to 3840 add up to 7650 ms,
    // which leaves room for two gaps of 5000.
    for (int i = 0; i < 20000; ++i) step(1);
    std::vector<enet_uint32> times;
    for (size_t i = from; i < client.wire.sent.size(); ++i) {
        const Datagram& d = client.wire.sent[i];
        std::string text(d.bytes.begin(), d.bytes.end());
        // Searching the raw bytes works because the plain configuration leaves the payload
        // readable in the datagram.
        if (text.find("again") != std::string::npos) times.push_back(d.time);
    }
    ASSERT_GE(times.size(), 6u);
    std::vector<enet_uint32> expected;
    enet_uint32 rto = first;
    for (size_t i = 1; i < times.size(); ++i) {
        expected.push_back(rto);
        // Doubling is clamped at 5000 ms: 1920 gives 3840, and the next step would be 7680 but
        // becomes 5000.
        rto = rto * 2 > 5000 ? 5000 : rto * 2;
    }
    for (size_t i = 1; i < times.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(double(times[i] - times[i - 1]), double(expected[i - 1]), 1.0);
    }
    EXPECT_EQ(times.back() - times[times.size() - 2], 5000u);
}

TEST_F(EnetPair, AcknowledgementFromTheFutureIsIgnored) {
    create(plainConfig(), plainConfig());
    connect();
    step();
    step();
    // The client's own acknowledgements must not get through, or the command would leave the
    // server's list before the crafted ones are tried. Those go out through realSend, which the
    // blackhole does not stop.
    client.wire.blackhole = true;
    ASSERT_EQ(enet_peer_send(serverPeer, 0, packet("ack me")), 0);
    step();
    ASSERT_EQ(enet_list_size(&serverPeer->sentReliableCommands), 1u);
    // Points at the node inside the server's list, so it holds only while the command is
    // unacknowledged. The lambda reads it before the server processes the datagram, and nothing
    // reads it after the second call.
    const ENetOutgoingCommand* sent =
        static_cast<const ENetOutgoingCommand*>(enet_list_front(&serverPeer->sentReliableCommands));
    // Builds an acknowledgement by hand: an 8-byte command with the acknowledged sequence number
    // at offset 4 and the echoed send time at offset 6. Sealing comes last, once the command is in
    // the datagram.
    auto ackWith = [&](enet_uint16 sentTime) {
        std::vector<enet_uint8> d = craftHeader(client.host, clientPeer, false, 0);
        ENetProtocol a = enet_command_make(0x01, 0);
        enet_put16(a.bytes + 2, sent->reliableSequenceNumber);
        enet_put16(a.bytes + 4, sent->reliableSequenceNumber);
        enet_put16(a.bytes + 6, sentTime);
        appendCommand(d, a, 8);
        sealDatagram(client.host, clientPeer, d, 6);
        Datagram g{d, serverAddress(), 0};
        ASSERT_GT(realSend(client.host, g), 0);
        settle(server.host);
        int n = 0;
        // The receive function is called directly here, so the service time that the echoed send
        // time is judged against has to be refreshed by hand.
        server.host->serviceTime = enet_time_get();
        enet_protocol_receive_incoming_commands(server.host, nullptr, &n);
    };
    // The first time lies 500 ms ahead of the clock, so no datagram can have been sent then and
    // the command must stay listed. The second call echoes the real send time, cut to the 16 bits
    // the protocol carries, and removes it.
    ackWith(enet_uint16(TestClock::now + 500));
    EXPECT_EQ(enet_list_size(&serverPeer->sentReliableCommands), 1u);
    ackWith(enet_uint16(sent->sentTime));
    EXPECT_TRUE(enet_list_empty(&serverPeer->sentReliableCommands));
}

TEST_F(EnetPair, RefusedDatagramIsKeptAndSentFirst) {
    create();
    connect();
    step();
    step();
    client.wire.refuseNext = 1;
    ASSERT_EQ(enet_peer_send(clientPeer, 0, packet("blocked")), 0);
    EXPECT_EQ(enet_host_flush(clientPeer), -1);
    ASSERT_TRUE(client.host->sendPending);
    // Copied now because the next successful flush sends the pending bytes and clears sendPending.
    std::vector<enet_uint8> kept(client.host->pendingData,
                                 client.host->pendingData + client.host->pendingLength);
    ASSERT_EQ(enet_peer_send(clientPeer, 0, packet("behind")), 0);
    size_t from = client.wire.sent.size();
    EXPECT_EQ(enet_host_flush(clientPeer), 0);
    // The kept datagram goes out unchanged and on its own, so "behind" needs a second one. Merging
    // the two would break the byte comparison below.
    ASSERT_GE(client.wire.sent.size(), from + 2);
    EXPECT_EQ(client.wire.sent[from].bytes, kept);
    EXPECT_TRUE(ENET_ADDRESS_COMPARE_HOST(client.wire.sent[from].to, serverAddress()));
    EXPECT_FALSE(client.host->sendPending);
    ASSERT_TRUE(runUntil([&] { return server.received().size() == 2; }));
    EXPECT_EQ(server.received(), (std::vector<std::string>{"blocked", "behind"}));
}

// An empty packet has no data buffer at all; keeping its datagram must still work.
TEST_F(EnetPair, RefusedDatagramWithAnEmptyPacketIsKeptAndDelivered) {
    create();
    connect();
    step();
    step();
    client.wire.refuseNext = 1;
    ASSERT_EQ(enet_peer_send(clientPeer, 0, packet("")), 0);
    EXPECT_EQ(enet_host_flush(clientPeer), -1);
    ASSERT_TRUE(client.host->sendPending);
    // No explicit flush follows the refusal; ordinary servicing has to send the kept datagram.
    ASSERT_TRUE(runUntil([&] { return server.received().size() == 1; }));
    EXPECT_EQ(server.received()[0], "");
}

TEST_F(EnetPair, HardSendErrorIsReportedNotCountedAndRecovered) {
    create();
    connect();
    step();
    std::vector<std::string> logs;
    auto previous = engine::setLogSink([&](const std::string& l) { logs.push_back(l); });
    client.wire.failNext = 1;
    enet_uint32 sentBefore = client.host->totalSentPackets;
    ASSERT_EQ(enet_peer_send(clientPeer, 0, packet("unlucky")), 0);
    EXPECT_EQ(enet_host_flush(clientPeer), -1);
    // The sink captures logs by reference, so the previous one goes back before the vector is
    // destroyed.
    engine::setLogSink(previous);
    EXPECT_FALSE(client.host->sendPending) << "not kept: the destination itself failed";
    EXPECT_EQ(client.host->totalSentPackets, sentBefore);
    ASSERT_FALSE(logs.empty());
    EXPECT_NE(logs[0].find("failed"), std::string::npos);
    // With nothing kept, the message can arrive only because the reliable command is sent again
    // after its time-out.
    ASSERT_TRUE(runUntil([&] { return server.received().size() == 1; }, 1000));
    EXPECT_EQ(server.received()[0], "unlucky");
}

TEST_F(EnetPair, PacketThrottleDropsUnreliableData) {
    create(plainConfig(), plainConfig());
    connect();
    step();
    step();
    // The two ends of the throttle: at 0 none of the eight packets may leave, at 32 all of them
    // must.
    for (enet_uint32 throttle : {0u, 32u}) {
        SCOPED_TRACE(throttle);
        clientPeer->packetThrottle = throttle;
        size_t from = client.wire.sent.size();
        // Flag 0 makes the packets unreliable. Queueing succeeds even at throttle 0, because the
        // drop happens when the datagram is built.
        for (int i = 0; i < 8; ++i)
            ASSERT_EQ(enet_peer_send(clientPeer, 1, packet("drop?" + std::to_string(i), 0)), 0);
        enet_host_flush(clientPeer);
        size_t unreliable = 0;
        for (size_t i = from; i < client.wire.sent.size(); ++i) {
            std::string text(client.wire.sent[i].bytes.begin(), client.wire.sent[i].bytes.end());
            // Several commands can share one datagram, so occurrences are counted rather than
            // datagrams.
            for (size_t at = text.find("drop?"); at != std::string::npos; at = text.find("drop?", at + 1))
                ++unreliable;
        }
        EXPECT_EQ(unreliable, throttle == 0 ? 0u : 8u);
    }
}

TEST_F(EnetPair, OversizedDatagramIsDroppedNotCut) {
    create();
    connect();
    step();
    std::vector<std::string> logs;
    auto previous = engine::setLogSink([&](const std::string& l) { logs.push_back(l); });
    // Sent past the client's wire straight to the server's socket. The server must discard it, log
    // that and go on to deliver the next message.
    Datagram huge{std::vector<enet_uint8>(5000, 0x86), serverAddress(), 0};
    ASSERT_GT(realSend(client.host, huge), 0);
    ASSERT_EQ(enet_peer_send(clientPeer, 0, packet("after")), 0);
    ASSERT_TRUE(runUntil([&] { return server.received().size() == 1; }));
    engine::setLogSink(previous);
    EXPECT_EQ(server.received()[0], "after");
    bool sawTruncation = false;
    for (const std::string& l : logs)
        sawTruncation |= l.find("longer than the receive buffer") != std::string::npos;
    EXPECT_TRUE(sawTruncation);
}

TEST_F(EnetPair, WaitingDataCapRefusesDataUntilTheApplicationReads) {
    create();
    connect();
    // Two packets of 900 bytes make 1800 and stay under the cap; a third makes 2700. The bound
    // checked below, 2900, allows for one packet that crosses the cap.
    server.host->maximumWaitingData = 2000;
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(enet_peer_send(clientPeer, 0, packet(std::string(900, char('a' + i)))), 0);
    // Service the server without taking its packets: only what fits under the cap is queued.
    for (int i = 0; i < 10; ++i) {
        TestClock::now += 10;
        settle(server.host);
        // Without an event to fill, the call handles traffic but hands no packet over, so the data
        // stays queued and counts as waiting.
        enet_host_service(server.host, nullptr, 0);
        settle(client.host);
        client.service();
    }
    EXPECT_LE(serverPeer->totalWaitingData, 2000u + 900u);
    EXPECT_GT(serverPeer->totalWaitingData, 0u);
    // Reading frees room, and the refused packets then arrive by retransmission. Reliable order
    // holds, so the fourth message is still the one filled with 'd'.
    ASSERT_TRUE(runUntil([&] { return server.received().size() == 4; }, 2000));
    EXPECT_EQ(server.received()[3], std::string(900, 'd'));
}

// A global because the intercept hook is a plain function pointer and cannot capture; the test
// resets it before use.
int interceptSkips = 0;
// Returning 1 tells the host that the datagram has been dealt with, so the protocol code does not
// see it. The -1 of failReceive reports an error instead.
int skipEverything(ENetHost*, ENetEvent*) {
    ++interceptSkips;
    return 1;
}
int failReceive(ENetHost*, ENetEvent*) { return -1; }

TEST_F(EnetPair, InterceptSeesEveryDatagramFirst) {
    create();
    connect();
    step();
    interceptSkips = 0;
    server.host->intercept = skipEverything;
    ASSERT_EQ(enet_peer_send(clientPeer, 0, packet("hidden")), 0);
    for (int i = 0; i < 5; ++i) step();
    EXPECT_GT(interceptSkips, 0);
    EXPECT_TRUE(server.received().empty());

    server.host->intercept = failReceive;
    enet_peer_ping(clientPeer);
    enet_host_flush(clientPeer);
    settle(server.host);
    int n = 0;
    // Called directly to see the hook's -1 come back. The count of 1 shows that the datagram was
    // counted although the hook failed.
    EXPECT_EQ(enet_protocol_receive_incoming_commands(server.host, nullptr, &n), -1);
    EXPECT_EQ(n, 1);

    server.host->intercept = nullptr;
    // "hidden" was never acknowledged while the hook swallowed datagrams, so the client still
    // holds it and a later copy gets through.
    ASSERT_TRUE(runUntil([&] { return server.received().size() == 1; }, 2000));
    EXPECT_EQ(server.received()[0], "hidden");
}

TEST(EnetSocket, AddressesAndOptions) {
    ENetAddress a;
    ASSERT_EQ(enet_address_set_host(&a, "::1"), 0);
    EXPECT_EQ(a.storage.ss_family, AF_INET6);
    EXPECT_EQ(enet_address_port(a), 0);
    char text[64];
    ASSERT_EQ(enet_address_get_host_ip(&a, text, sizeof text), 0);
    EXPECT_STREQ(text, "::1");
    ASSERT_EQ(enet_address_set_host(&a, "127.0.0.1"), 0);
    EXPECT_EQ(a.storage.ss_family, AF_INET);
    ENetAddress b = loopback(0);
    EXPECT_TRUE(ENET_ADDRESS_COMPARE_HOST(a, b));
    // Equal addresses stop matching once the ports differ, so the comparison covers the port
    // despite its name.
    enet_address_set_port(&b, 1);
    EXPECT_FALSE(ENET_ADDRESS_COMPARE_HOST(a, b));
    ENetAddress other;
    std::memset(&other, 0, sizeof other);
    // A family that is neither IPv4 nor IPv6 has no numeric text here and must give -1.
    other.storage.ss_family = AF_UNIX;
    EXPECT_EQ(enet_address_get_host_ip(&other, text, sizeof text), -1);

    ENetHost* six = enet_host_create(nullptr, 1, 1, 0, 0, 1);
    ASSERT_NE(six, nullptr);
    ENetAddress bound;
    ENetAddress any6;
    std::memset(&any6, 0, sizeof any6);
    any6.v6.sin6_family = AF_INET6;
    // Binding to an all-zero IPv6 address with port 0 lets the system choose the port. It would
    // fail on an IPv4 socket, so success already shows the family.
    ASSERT_EQ(enet_socket_bind(six->socket, &any6), 0);
    ASSERT_EQ(enet_socket_get_address(six->socket, &bound), 0);
    EXPECT_EQ(bound.storage.ss_family, AF_INET6) << "the IPv6 flag chooses the socket's family";
    enet_host_destroy(six);

    ENetSocket s = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM, 0);
    ASSERT_NE(s, ENET_SOCKET_NULL);
    // Needed for the receive at the end of the test: on a blocking socket it would wait for a
    // datagram that never comes, instead of returning 0.
    EXPECT_EQ(enet_socket_set_option(s, ENET_SOCKOPT_NONBLOCK, 1), 0);
    EXPECT_EQ(enet_socket_set_option(s, ENET_SOCKOPT_LOWDELAY, 1), 0);
    EXPECT_EQ(enet_socket_set_option(s, ENetSocketOption(42), 1), -1);
    int error = -1;
    EXPECT_EQ(enet_socket_get_option(s, ENET_SOCKOPT_ERROR, &error), 0);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(enet_socket_get_option(s, ENET_SOCKOPT_RCVBUF, &error), -1);
    enet_uint8 buf[8];
    ENetBuffer rb = {buf, sizeof buf};
    EXPECT_EQ(enet_socket_receive(s, nullptr, &rb, 1), 0) << "nothing waiting";
    enet_socket_destroy(s);
}

TEST(EnetClock, SetAndMonotonic) {
    enet_time_set(0);
    enet_uint32 t0 = enet_time_get();
    EXPECT_LT(t0, 1000u);
    enet_time_set(5000);
    // Real time keeps running after the clock is set, so the checks are bounds and not exact
    // values. The last call puts the clock back to 0 for the tests that follow.
    EXPECT_GE(enet_time_get(), 5000u);
    enet_time_set(0);
}

TEST(EnetCallbacks, VersionAndPairRules) {
    // An allocator without its matching free is refused, since memory from one would be released
    // by another. A table of nulls is accepted and keeps the defaults.
    ENetCallbacks only = {std::malloc, nullptr, nullptr, nullptr};
    EXPECT_EQ(enet_initialize_with_callbacks(ENET_VERSION, &only), -1);
    ENetCallbacks none = {nullptr, nullptr, nullptr, nullptr};
    EXPECT_EQ(enet_initialize_with_callbacks(0x10200, &none), -1);
    EXPECT_EQ(enet_initialize_with_callbacks(ENET_VERSION, &none), 0);
}

}  // namespace

namespace {

using namespace enettest;

TEST_F(EnetPair, BandwidthLimitsReachThePeerOnlyWhenSet) {
    create();
    connect();
    // Noted by the server from the handshake: above the limit it will hand out.
    serverPeer->outgoingBandwidth = 200000;
    step();
    enet_uint32 epoch = server.host->bandwidthThrottleEpoch;
    // Long enough for a periodic bandwidth pass to fall due; the unchanged epoch shows that none
    // ran without a limit.
    for (int i = 0; i < 120; ++i) step();  // 1.2 s with both bandwidths 0: nothing happens
    EXPECT_EQ(server.host->bandwidthThrottleEpoch, epoch);
    EXPECT_EQ(clientPeer->incomingBandwidth, 0u);

    enet_host_bandwidth_limit(server.host, 100000, 50000);
    // The new limits travel to the client as a command, so they appear only after some steps.
    ASSERT_TRUE(runUntil([&] { return clientPeer->incomingBandwidth != 0; }, 300));
    EXPECT_NE(server.host->bandwidthThrottleEpoch, epoch);
    EXPECT_EQ(clientPeer->incomingBandwidth, 100000u) << "the whole incoming bandwidth for its only peer";
    EXPECT_EQ(clientPeer->outgoingBandwidth, 50000u);
    // The division is between integers: 100000 / 65536 gives 1, so the window is 4096 and not
    // about 6250.
    EXPECT_EQ(clientPeer->windowSize, 4096u) << "(100000 / 65536) x 4096";
    EXPECT_EQ(client.host->bandwidthLimitedPeers, 1u);
    EXPECT_LE(serverPeer->packetThrottleLimit, 32u);
}

}  // namespace
