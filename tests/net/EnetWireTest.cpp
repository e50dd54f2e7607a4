// Byte-exact datagrams and the acceptance rules for received ones.

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/base/Log.h"
#include "tests/net/EnetTestSupport.h"

namespace {

using namespace enettest;

// One datagram taken apart by parse(). commands[i] and data[i] belong together: parse() appends to
// both once for each command, so a command without payload, such as a ping, still has an empty
// string in data.
struct Parsed {
    enet_uint16 word = 0;
    bool sentTime = false;
    size_t headerSize = 0;
    // A fixed part starts with the command byte, the channel and the 16-bit sequence number.
    // Lengths and offsets sit at positions that depend on the command.
    std::vector<std::vector<enet_uint8>> commands;  // fixed parts
    std::vector<std::string> data;
};

// Splits an uncompressed, non-bare datagram into its commands.
Parsed parse(const std::vector<enet_uint8>& d, bool checksum) {
    Parsed p;
    p.word = enet_get16(d.data());
    p.sentTime = (p.word & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) != 0;
    // The flag word takes 2 bytes, the sent time 2 more when its flag is set, and the checksum 4.
    // With both present the first command starts at byte 8. The checksum has no flag in the word,
    // so the caller has to say whether the host uses one.
    p.headerSize = (p.sentTime ? 4 : 2) + (checksum ? 4 : 0);
    size_t at = p.headerSize;
    // Four bytes is the shortest fixed part seen here (a ping), so a shorter tail cannot hold
    // another command.
    while (at + 4 <= d.size()) {
        // The low four bits are the command number and the high bits are flags: 0x86 is command 6
        // with 0x80, the request for an acknowledgement.
        enet_uint8 number = d[at] & 0x0F;
        size_t size = enet_protocol_command_size(number);
        // An unknown number, or a fixed part cut off by the end of the datagram, stops the walk.
        // The commands found up to then are still returned.
        if (size == 0 || at + size > d.size()) break;
        std::vector<enet_uint8> c(d.begin() + long(at), d.begin() + long(at + size));
        size_t dataLength = 0;
        // Send-reliable has its data length at byte 4. The four kinds below carry a second
        // sequence or group number there, which moves the length to byte 6. Other commands keep 0
        // and contribute an empty string.
        if (number == ENET_PROTOCOL_COMMAND_SEND_RELIABLE) dataLength = enet_get16(c.data() + 4);
        if (number == ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE ||
            number == ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED ||
            number == ENET_PROTOCOL_COMMAND_SEND_FRAGMENT ||
            number == ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT)
            dataLength = enet_get16(c.data() + 6);
        at += size;
        p.data.emplace_back(reinterpret_cast<const char*>(d.data() + at), dataLength);
        at += dataLength;
        p.commands.push_back(c);
    }
    return p;
}

// Recomputes the checksum as a sender does: the 4-byte field first holds the seed, then the CRC
// runs over the whole datagram. The datagram is taken by value, so the caller's recorded bytes
// keep their real checksum for the comparison.
enet_uint32 checksumOf(std::vector<enet_uint8> d, size_t field, const enet_uint8 seed[4]) {
    std::memcpy(d.data() + field, seed, 4);
    ENetBuffer b = {d.data(), d.size()};
    return enet_crc32(&b, 1);
}

// Compression stays off because parse() and the byte comparisons read commands straight from the
// datagram. Bare mode is off by default for the same reason: a bare datagram has no command header
// to parse.
HostConfig plain(bool checksum = true, bool bare = false) {
    HostConfig c;
    c.checksum = checksum;
    c.compress = false;
    c.bare = bare;
    return c;
}

// Adds to EnetPair the two directions these tests need: flushClient() shows what the client puts
// on the wire, and inject() feeds hand-made datagrams to the server. A crafted datagram goes
// through header(), appendCommand(), seal() and inject(), in that order.
class EnetWire : public EnetPair {
protected:
    // Gives a test that loops over configurations a fresh start. The caller has to call create()
    // and connect() again, since clientPeer and serverPeer still point into the destroyed hosts.
    void restart() {
        // Must run before the sides are replaced: TearDown() finds the hosts through them, and
        // each host holds a pointer to its side's wire.
        TearDown();
        server = Side();
        client = Side();
        server.host = client.host = nullptr;
        SetUp();
    }

    // Datagrams the client sends while flushing its peer now.
    std::vector<Parsed> flushClient() {
        // The wire's log grows over the whole test, so the entries from this index on are the ones
        // this flush added. The send hook logs a datagram before it applies loss or delay, so
        // those faults do not hide it here.
        size_t from = client.wire.sent.size();
        enet_host_flush(clientPeer);
        std::vector<Parsed> out;
        for (size_t i = from; i < client.wire.sent.size(); ++i)
            out.push_back(parse(client.wire.sent[i].bytes, client.host->checksum != nullptr));
        return out;
    }

    // Sends crafted bytes from the client's socket to the server and lets the server take
    // them in without sending anything back yet.
    void inject(const std::vector<enet_uint8>& d) {
        Datagram g;
        g.bytes = d;
        g.to = serverAddress();
        // realSend() goes past the send hook: the crafted bytes do not appear in client.wire.sent
        // and the wire's faults do not touch them. They still leave from the client's own socket,
        // so the server sees the peer's address.
        ASSERT_EQ(realSend(client.host, g), int(d.size()));
        settle(server.host);
        // The receive function is called directly instead of through enet_host_service(), so the
        // host's time has to be brought up to the test clock by hand.
        server.host->serviceTime = enet_time_get();
        ENetEvent ev;
        std::memset(&ev, 0, sizeof ev);
        int n = 0;
        // Receiving without a full service pass leaves acknowledgements queued on the peer, where
        // tests count them. Using server.service() here would send them and empty that list.
        enet_protocol_receive_incoming_commands(server.host, &ev, &n);
        // An event that the receive call filled in is recorded first, because the loop below
        // reuses ev for the queued ones.
        if (ev.type != ENET_EVENT_TYPE_NONE) server.record(ev);
        while (enet_host_check_events(server.host, &ev) > 0) server.record(ev);
    }

    // Returns the header with room reserved for the checksum, still unfilled. The sent time is the
    // low 16 bits of the clock: 1000000 becomes 16960. Bits in extra are ORed into the flag word,
    // which lets a test build combinations a host would not send.
    std::vector<enet_uint8> header(bool sentTime = true, enet_uint16 extra = 0) {
        return craftHeader(client.host, clientPeer, sentTime, enet_uint16(TestClock::now), extra);
    }
    // Has to come after the last append, since the CRC covers the whole datagram. sentTime must
    // match the value given to header(), because it locates the checksum field: at byte 4 with a
    // sent time, at byte 2 without.
    void seal(std::vector<enet_uint8>& d, bool sentTime = true) {
        sealDatagram(client.host, clientPeer, d, (sentTime ? 4 : 2) + (client.host->checksum ? 4 : 0));
    }

    // Builds the 6-byte fixed part of a send-reliable command: 0x86, channel, sequence number,
    // data length. The length is a separate argument and not tied to the payload, so a test can
    // announce more bytes than it appends.
    static ENetProtocol reliable(enet_uint8 channel, enet_uint16 seq, size_t length) {
        ENetProtocol c = enet_command_make(0x86, channel);
        enet_put16(c.bytes + 2, seq);
        enet_put16(c.bytes + 4, enet_uint16(length));
        return c;
    }

    // Delivers one well-formed reliable packet with a sequence number of the test's choosing,
    // which is how the tests below produce gaps, repeats and far-ahead numbers.
    void sendReliable(enet_uint16 seq, const std::string& text, enet_uint8 channel = 0) {
        std::vector<enet_uint8> d = header();
        appendCommand(d, reliable(channel, seq, text.size()), 6, text);
        seal(d);
        inject(d);
    }
};

// Pins the first datagram of a connection. enet_host_connect() only queues the command;
// flushClient() puts it on the wire.
TEST_F(EnetWire, ConnectDatagramIsByteExact) {
    create(plain(), plain());
    ENetAddress address = serverAddress();
    const enet_uint64 data = 0x0123456789ABCDEFull;
    clientPeer = enet_host_connect(client.host, &address, 4, data);
    std::vector<Parsed> out = flushClient();
    ASSERT_EQ(out.size(), 1u);
    const std::vector<enet_uint8>& raw = client.wire.sent.back().bytes;
    // Flag word, sent time, checksum and the 52-byte connect command make 60 bytes.
    EXPECT_EQ(raw.size(), 2u + 2u + 4u + 52u);
    EXPECT_EQ(out[0].word, 0x07FF | 0x1000) << "peer id 2047, sent time, no session bits";
    EXPECT_EQ(enet_get16(raw.data() + 2), enet_uint16(TestClock::now));
    const enet_uint8 zeros[4] = {0, 0, 0, 0};
    // The checksum is seeded with zeros here because the client does not yet have a peer id from
    // the server. Once it has one, the connect id is the seed.
    EXPECT_EQ(enet_get32(raw.data() + 4), checksumOf(raw, 4, zeros));

    ASSERT_EQ(out[0].commands.size(), 1u);
    const std::vector<enet_uint8>& c = out[0].commands[0];
    enet_uint8 id[4];
    enet_put_connect_id(id, clientPeer->connectID);
    // The multi-byte numbers are big-endian, with the connect id as the exception, which is why
    // its four bytes come from enet_put_connect_id(). The last 8 bytes are the user data passed to
    // enet_host_connect().
    const std::vector<enet_uint8> expected = {0x82,  0xFF,  0x00, 0x01,  // command, channel 255, sequence 1
                                              0x00,  0x00,  0xFF, 0xFF,  // our peer id 0, fresh sessions
                                              0x00,  0x00,  0x02, 0x24,  // MTU 548
                                              0x00,  0x01,  0x00, 0x00,  // window 65536
                                              0x00,  0x00,  0x00, 0x04,  // channels
                                              0,     0,     0,    0,    0,    0,    0,    0,  // bandwidths
                                              0x00,  0x00,  0x13, 0x88,  // throttle interval 5000
                                              0x00,  0x00,  0x00, 0x02, 0x00, 0x00, 0x00, 0x02, id[0], id[1],
                                              id[2], id[3], 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD,  0xEF};
    EXPECT_EQ(c, expected);
    EXPECT_EQ(id[0], enet_uint8(clientPeer->connectID)) << "connect id travels little-endian";
}

// Covers the server's answer to a connect, then the disconnect of a peer whose handshake has not
// finished.
TEST_F(EnetWire, VerifyConnectAndUnsequencedDisconnectAreByteExact) {
    create(plain(), plain());
    ENetAddress address = serverAddress();
    clientPeer = enet_host_connect(client.host, &address, 3, 0);
    // Stops as soon as the server has sent something, so sent[0] is its first answer.
    ASSERT_TRUE(runUntil([&] { return !server.wire.sent.empty(); }));
    Parsed verify = parse(server.wire.sent[0].bytes, true);
    ASSERT_EQ(verify.commands.size(), 1u);
    ENetPeer* accepted = &server.host->peers[0];
    // The low 11 bits of the word address the receiver's record, here the client's, and the top
    // two bits carry the session number.
    EXPECT_EQ(verify.word & 0x07FF, clientPeer->incomingPeerID);
    EXPECT_EQ(verify.word >> 14, accepted->outgoingSessionID);
    enet_uint8 id[4];
    enet_put_connect_id(id, clientPeer->connectID);
    // The layout follows the connect command but ends after the connect id: without the 8 bytes of
    // user data it is 44 bytes long instead of 52. The channel count is the 3 the client asked
    // for, although the host would allow 4.
    const std::vector<enet_uint8> expected = {0x83,
                                              0xFF,
                                              0x00,
                                              0x01,
                                              0x00,
                                              0x00,  // the server's record 0
                                              accepted->outgoingSessionID,
                                              accepted->incomingSessionID,
                                              0x00,
                                              0x00,
                                              0x02,
                                              0x24,  // MTU 548
                                              0x00,
                                              0x01,
                                              0x00,
                                              0x00,  // window 65536
                                              0x00,
                                              0x00,
                                              0x00,
                                              0x03,  // channels
                                              0,
                                              0,
                                              0,
                                              0,
                                              0,
                                              0,
                                              0,
                                              0,
                                              0x00,
                                              0x00,
                                              0x13,
                                              0x88,
                                              0x00,
                                              0x00,
                                              0x00,
                                              0x02,
                                              0x00,
                                              0x00,
                                              0x00,
                                              0x02,
                                              id[0],
                                              id[1],
                                              id[2],
                                              id[3]};
    EXPECT_EQ(verify.commands[0], expected);
    EXPECT_EQ(accepted->outgoingSessionID, 0) << "a fresh record's sessions start at 0";

    // Disconnecting a peer that is not connected yet goes unsequenced, at once.
    ENetPeer* second = enet_host_connect(client.host, &address, 1, 0);
    size_t from = client.wire.sent.size();
    // Sends by itself, without a flush from the test, so the wire has exactly one more datagram
    // afterwards.
    enet_peer_disconnect(second, 2);
    ASSERT_EQ(client.wire.sent.size(), from + 1);
    Parsed gone = parse(client.wire.sent.back().bytes, true);
    // 0x44 is command 4 with the unsequenced flag 0x40 and no 0x80, so no acknowledgement is
    // requested. Bytes 2 and 3 are the sequence number 2, following the connect's 1, and the last
    // 8 bytes are the data value 2.
    EXPECT_EQ(gone.commands.back(), (std::vector<enet_uint8>{0x44, 0xFF, 0, 2, 0, 0, 0, 0, 0, 0, 0, 2}));
    // With no acknowledgement to wait for, the record is released at once.
    EXPECT_EQ(second->state, ENET_PEER_STATE_DISCONNECTED);
}

// Queues four kinds of command in one flush, then checks the acknowledgements, a ping and a
// disconnect. The two steps after connect() let the rest of the handshake drain, so the flush
// holds only what the test queued.
TEST_F(EnetWire, CommandEncodingsOfEveryKind) {
    create(plain(), plain());
    connect();
    step();
    step();
    ASSERT_EQ(enet_peer_send(clientPeer, 1, packet("abc")), 0);
    ASSERT_EQ(enet_peer_send(clientPeer, 2, packet("de", 0)), 0);
    ASSERT_EQ(enet_peer_send(clientPeer, 3, packet("f", ENET_PACKET_FLAG_UNSEQUENCED)), 0);
    enet_peer_throttle_configure(clientPeer, 4000, 3, 4);
    // Read after the throttle command was queued, so this is that command's own number. The ping
    // and the disconnect below are expected at seq + 1 and seq + 2. The comparisons put 0 in the
    // high byte, so the number has to stay below 256.
    const enet_uint16 seq = enet_uint16(clientPeer->outgoingReliableSequenceNumber);
    std::vector<Parsed> out = flushClient();
    ASSERT_EQ(out.size(), 1u);
    ASSERT_EQ(out[0].commands.size(), 4u);
    // Reliable commands come first in the datagram: the throttle command, queued last, is ahead of
    // the unreliable and the unsequenced packet. The bytes are channel 1, sequence 1, length 3.
    EXPECT_EQ(out[0].commands[0], (std::vector<enet_uint8>{0x86, 1, 0, 1, 0, 3}));
    EXPECT_EQ(out[0].data[0], "abc");
    // Command 11 travels on channel 0xFF, which carries connection-level commands. The interval
    // 4000 is 0x0FA0.
    EXPECT_EQ(out[0].commands[1], (std::vector<enet_uint8>{0x8B, 0xFF, 0, enet_uint8(seq), 0, 0, 0x0F, 0xA0,
                                                           0, 0, 0, 3, 0, 0, 0, 4}));
    // 0x07 has no flag bits. The reliable number is 0 because channel 2 has sent nothing reliable,
    // the unreliable number is 1 and the length is 2.
    EXPECT_EQ(out[0].commands[2], (std::vector<enet_uint8>{0x07, 2, 0, 0, 0, 1, 0, 2}));
    // Command 9 with the unsequenced flag 0x40. Bytes 4 and 5 hold the unsequenced group, here 1,
    // and the length follows.
    EXPECT_EQ(out[0].commands[3], (std::vector<enet_uint8>{0x49, 3, 0, 0, 0, 1, 0, 1}));
    EXPECT_EQ(out[0].data[3], "f");
    // The mask 0xC7FF keeps the two session bits and the 11-bit peer id and leaves out the flag
    // bits between them.
    EXPECT_EQ(out[0].word & 0xC7FF, (clientPeer->outgoingSessionID << 14) | clientPeer->outgoingPeerID);

    // The server's answer holds only acknowledgements: no sent time.
    size_t from = server.wire.sent.size();
    step();
    ASSERT_GT(server.wire.sent.size(), from);
    Parsed ack = parse(server.wire.sent[from].bytes, true);
    EXPECT_FALSE(ack.sentTime);
    // Four commands arrived but two asked for an acknowledgement: the reliable packet on channel 1
    // and the throttle command on channel 0xFF.
    ASSERT_EQ(ack.commands.size(), 2u);
    EXPECT_EQ(ack.commands[0][0], 0x01);
    EXPECT_EQ(ack.commands[0][1], 1);
    EXPECT_EQ(enet_get16(ack.commands[0].data() + 2), 1);
    EXPECT_EQ(enet_get16(ack.commands[0].data() + 4), 1);
    EXPECT_EQ(ack.commands[1][1], 0xFF);

    enet_peer_ping(clientPeer);
    out = flushClient();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].commands.back(), (std::vector<enet_uint8>{0x85, 0xFF, 0, enet_uint8(seq + 1)}));

    enet_peer_disconnect(clientPeer, 0x1122334455667788ull);
    out = flushClient();
    ASSERT_EQ(out.size(), 1u);
    // A connected peer is told with 0x84, which is sequenced and acknowledged, unlike the 0x44
    // sent to a peer still connecting. The 64-bit data is big-endian.
    EXPECT_EQ(out[0].commands.back(), (std::vector<enet_uint8>{0x84, 0xFF, 0, enet_uint8(seq + 2), 0x11, 0x22,
                                                               0x33, 0x44, 0x55, 0x66, 0x77, 0x88}));
}

// With an MTU of 548, a fragment's data is limited to 548 - 8 bytes of header - 24 bytes of
// fragment command = 516. Packets of 516 and 517 bytes test both sides of that limit.
TEST_F(EnetWire, FragmentSizesFollowTheMtu) {
    create(plain(), plain());
    connect();
    step();
    step();
    ASSERT_EQ(enet_peer_send(clientPeer, 0, packet(std::string(516, 'a'))), 0);
    std::vector<Parsed> out = flushClient();
    ASSERT_EQ(out.size(), 1u);
    ASSERT_EQ(out[0].commands.size(), 1u);
    EXPECT_EQ(out[0].commands[0][0], 0x86);

    ASSERT_EQ(enet_peer_send(clientPeer, 0, packet(std::string(517, 'b'))), 0);
    out = flushClient();
    // The first fragment fills its datagram to exactly 548 bytes, so the remaining byte needs a
    // second one.
    ASSERT_EQ(out.size(), 2u);
    const std::vector<enet_uint8>& f0 = out[0].commands[0];
    const std::vector<enet_uint8>& f1 = out[1].commands[0];
    EXPECT_EQ(f0[0], 0x88);
    EXPECT_EQ(f1[0], 0x88);
    EXPECT_EQ(enet_get16(f0.data() + 4), enet_get16(f1.data() + 4)) << "same start sequence number";
    // After the start number come the length at byte 6, the fragment count at 8, the fragment
    // number at 12, the total length at 16 and the offset at 20.
    EXPECT_EQ(enet_get16(f0.data() + 6), 516);
    EXPECT_EQ(enet_get16(f1.data() + 6), 1);
    EXPECT_EQ(enet_get32(f0.data() + 8), 2u);
    EXPECT_EQ(enet_get32(f1.data() + 12), 1u);
    EXPECT_EQ(enet_get32(f1.data() + 16), 517u);
    EXPECT_EQ(enet_get32(f1.data() + 20), 516u);
    // The second datagram is 8 + 24 + 1 = 33 bytes long.
    EXPECT_EQ(client.wire.sent.back().bytes.size(), 548u - 516u + 1u);

    // 600 bytes exceed the 516 limit and split into 516 + 84. An oversized unsequenced packet goes
    // out as reliable fragments (0x88) unless the unreliable-fragment flag is also set, which
    // gives 0x0C.
    ASSERT_EQ(enet_peer_send(clientPeer, 1, packet(std::string(600, 'u'), ENET_PACKET_FLAG_UNSEQUENCED)), 0);
    ASSERT_EQ(enet_peer_send(clientPeer, 2,
                             packet(std::string(600, 'v'),
                                    ENET_PACKET_FLAG_UNSEQUENCED | ENET_PACKET_FLAG_UNRELIABLE_FRAGMENT)),
              0);
    out = flushClient();
    std::vector<int> kinds;
    for (const Parsed& p : out)
        for (const auto& c : p.commands) kinds.push_back(c[0]);
    // Counted over the whole flush, so the test does not depend on how the four fragments are
    // spread over datagrams.
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), 0x88), 2);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), 0x0C), 2);
}

// The split comes from the number of commands, not from their size: twelve commands with these
// short texts take about 100 bytes, far below the MTU of 548, yet the first datagram stops at ten.
TEST_F(EnetWire, TwelveReliablePacketsLeaveInTwoDatagrams) {
    create(plain(), plain());
    connect();
    step();
    step();
    for (int i = 0; i < 12; ++i) ASSERT_EQ(enet_peer_send(clientPeer, 0, packet("m" + std::to_string(i))), 0);
    std::vector<Parsed> out = flushClient();
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].commands.size(), 10u);
    EXPECT_EQ(out[1].commands.size(), 2u);
}

TEST_F(EnetWire, TheLastUnreliableSequenceNumberGoesReliable) {
    create(plain(), plain());
    connect();
    step();
    step();
    // Puts the channel's 16-bit counter on its last value instead of sending 65535 packets.
    // Another unreliable packet would wrap it to 0 and look older than its predecessors, so it is
    // expected as command 6 rather than 7.
    clientPeer->channels[0].outgoingUnreliableSequenceNumber = 0xFFFF;
    ASSERT_EQ(enet_peer_send(clientPeer, 0, packet("u", 0)), 0);
    std::vector<Parsed> out = flushClient();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].commands.back()[0], 0x86);
}

// In bare form an unsequenced packet is just the header and its data. Each case rebuilds both
// hosts, because checksum and compression are fixed when the hosts are set up.
TEST_F(EnetWire, BareUnsequencedForm) {
    struct Case {
        bool checksum, compress;
        std::string data;
    };
    const std::string compressible(300, 'z');
    for (const Case& k :
         {Case{false, false, "hello"}, Case{true, false, "hello"}, Case{true, true, compressible}}) {
        SCOPED_TRACE(std::to_string(k.checksum) + std::to_string(k.compress));
        restart();
        HostConfig config = plain(k.checksum, true);
        // plain() turns compression off, so it has to be switched on afterwards for the case that
        // wants it.
        config.compress = k.compress;
        create(config, config);
        connect();
        step();
        step();
        ASSERT_EQ(enet_peer_send(clientPeer, 3, packet(k.data, ENET_PACKET_FLAG_UNSEQUENCED)), 0);
        size_t from = client.wire.sent.size();
        // Flushes directly instead of using flushClient(), since parse() cannot read a bare
        // datagram.
        enet_host_flush(clientPeer);
        ASSERT_EQ(client.wire.sent.size(), from + 1);
        const std::vector<enet_uint8>& d = client.wire.sent.back().bytes;
        enet_uint16 word = enet_get16(d.data());
        EXPECT_TRUE(word & ENET_PROTOCOL_HEADER_FLAG_BARE_UNSEQUENCED);
        EXPECT_FALSE(word & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME);
        // There is no sent time, so the header is the word plus an optional checksum. "hello"
        // travels as 7 bytes without a checksum and as 11 with one.
        size_t header = k.checksum ? 6 : 2;
        if (k.compress) {
            EXPECT_TRUE(word & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED);
            EXPECT_LT(d.size(), header + k.data.size());
        } else {
            EXPECT_EQ(d.size(), header + k.data.size());
            EXPECT_EQ(std::string(d.begin() + long(header), d.end()), k.data);
        }
        if (k.checksum && !k.compress) {
            // The checksum covers the full form and not the bytes sent: header, an 8-byte
            // unsequenced command with the rest zero, then the data. For "hello" that is 19 bytes
            // checked against 11 on the wire. A sender and receiver that disagree on this rebuilt
            // command would reject each other's datagrams.
            std::vector<enet_uint8> rebuilt(d.begin(), d.begin() + 6);
            const enet_uint8 cmd[8] = {0x09, 0, 0, 0, 0, 0, 0, 0};
            rebuilt.insert(rebuilt.end(), cmd, cmd + 8);
            rebuilt.insert(rebuilt.end(), k.data.begin(), k.data.end());
            enet_uint8 seed[4];
            enet_put_connect_id(seed, clientPeer->connectID);
            EXPECT_EQ(enet_get32(d.data() + 2), checksumOf(rebuilt, 2, seed));
        }
        ASSERT_TRUE(runUntil([&] { return server.received().size() == 1; }));
        EXPECT_EQ(server.received()[0], k.data);
        // The packet was sent on channel 3, but the bare form has no place for a channel, so it
        // arrives on channel 0.
        EXPECT_EQ(server.events.back().channel, 0);
    }
}

// The server limits the MTU a connecting peer asks for to the range 548 to 4096: 500 is raised,
// 9000 is lowered and 1400 passes unchanged.
TEST_F(EnetWire, ReceivedMtuIsClamped) {
    create(plain(), plain());
    for (auto [asked, got] : {std::pair<enet_uint32, enet_uint32>{500, 548}, {9000, 4096}, {1400, 1400}}) {
        SCOPED_TRACE(asked);
        ENetAddress address = serverAddress();
        clientPeer = enet_host_connect(client.host, &address, 2, 0);
        ASSERT_NE(clientPeer, nullptr);
        std::vector<enet_uint8> d = craftHeader(client.host, clientPeer, true, 1);
        // Takes the connect command that enet_host_connect() has just queued and not yet sent, so
        // everything but the MTU is what the library wrote. The cast relies on the list node being
        // at the start of ENetOutgoingCommand.
        ENetProtocol c =
            clientPeer->outgoingReliableCommands.sentinel.next == nullptr
                ? ENetProtocol{}
                : reinterpret_cast<ENetOutgoingCommand*>(clientPeer->outgoingReliableCommands.sentinel.next)
                      ->command;
        enet_put32(c.bytes + ENET_CONNECT_MTU, asked);
        appendCommand(d, c, 52);
        // 8 is the header size with sent time and checksum (2 + 2 + 4). Sealing has to follow the
        // MTU change, which the CRC covers.
        sealDatagram(client.host, clientPeer, d, 8);
        size_t before = server.host->connectedPeers;
        (void)before;
        inject(d);
        ENetPeer* accepted = nullptr;
        // Searches by connect id because the server may use any of its records for the new peer.
        for (size_t i = 0; i < server.host->peerCount; ++i)
            if (server.host->peers[i].state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT &&
                server.host->peers[i].connectID == clientPeer->connectID)
                accepted = &server.host->peers[i];
        ASSERT_NE(accepted, nullptr);
        EXPECT_EQ(accepted->mtu, got);
        // Both records are released so that the next pass starts a new handshake and does not find
        // this one half done.
        enet_peer_reset(accepted);
        enet_peer_reset(clientPeer);
    }
}

// Sends one malformed datagram after another over the same connection. The blocks depend on each
// other: the first two use reliable sequence number 1 and must leave the channel untouched,
// otherwise "kept", which uses the same number, would not be delivered.
TEST_F(EnetWire, BadDatagramsAreDroppedAndLogged) {
    create();
    connect();
    step();
    step();
    std::vector<std::string> logs;
    // The sink captures the local logs vector by reference, so the previous sink is put back
    // before the test body ends.
    auto previous = engine::setLogSink([&](const std::string& l) { logs.push_back(l); });

    // Checksum seeded with another connect id.
    {
        std::vector<enet_uint8> d = header();
        appendCommand(d, reliable(0, 1, 3), 6, "bad");
        enet_uint32 real = clientPeer->connectID;
        // The connect id is changed just for sealing and restored at once, because later blocks
        // seal with the real one.
        clientPeer->connectID ^= 1;
        seal(d);
        clientPeer->connectID = real;
        inject(d);
        EXPECT_TRUE(server.received().empty());
        // A datagram that fails the checksum must not be acknowledged either, or the sender would
        // stop resending data that was never delivered.
        EXPECT_TRUE(enet_list_empty(&serverPeer->acknowledgements));
    }
    // Data length past the end of the datagram: nothing of it is delivered.
    {
        std::vector<enet_uint8> d = header();
        // Announces 10 bytes but carries the 5 of "short".
        appendCommand(d, reliable(0, 1, 10), 6, "short");
        seal(d);
        inject(d);
        EXPECT_TRUE(server.received().empty());
    }
    // A bare datagram that also claims a sent time.
    {
        // The bare form has no sent time, so the two flags contradict each other.
        std::vector<enet_uint8> d = header(true, ENET_PROTOCOL_HEADER_FLAG_BARE_UNSEQUENCED);
        d.push_back('x');
        inject(d);
        EXPECT_TRUE(server.received().empty());
    }
    // Command 14 ends the datagram; the command before it keeps its effect.
    {
        std::vector<enet_uint8> d = header();
        appendCommand(d, reliable(0, 1, 4), 6, "kept");
        ENetProtocol junk = enet_command_make(0x0E, 0);
        appendCommand(d, junk, 4);
        // Sequence 2 would be next in order after "kept", so it is missing from the result only
        // because processing stopped at command 14.
        appendCommand(d, reliable(0, 2, 4), 6, "lost");
        seal(d);
        inject(d);
        ASSERT_EQ(server.received().size(), 1u);
        EXPECT_EQ(server.received()[0], "kept");
    }
    // A fragment announcing more fragments than bytes (mend): dropped.
    {
        server.host->droppedDatagrams = 0;
        std::vector<enet_uint8> d = header();
        ENetProtocol f = enet_command_make(0x88, 0);
        enet_put16(f.bytes + 2, 2);
        enet_put16(f.bytes + 4, 2);
        enet_put16(f.bytes + 6, 1);
        // One million fragments for a total length of 10 bytes, while a real fragment carries at
        // least one byte. The other fields are consistent, so the count is what gets it rejected.
        enet_put32(f.bytes + 8, 1000000);
        enet_put32(f.bytes + 12, 0);
        enet_put32(f.bytes + 16, 10);
        enet_put32(f.bytes + 20, 0);
        appendCommand(d, f, 24, "q");
        seal(d);
        inject(d);
        // Nothing may be queued for reassembly on the strength of the announced count.
        EXPECT_TRUE(enet_list_empty(&serverPeer->channels[0].incomingReliableCommands));
    }
    engine::setLogSink(previous);
    bool sawChecksum = false, sawFragment = false;
    for (const std::string& l : logs) {
        sawChecksum |= l.find("checksum mismatch") != std::string::npos;
        sawFragment |= l.find("fragment count above total length") != std::string::npos;
    }
    EXPECT_TRUE(sawChecksum);
    EXPECT_TRUE(sawFragment);
}

// The echo is answered for a sender that has no connection, so the probe is a plain socket and not
// an ENet host.
TEST_F(EnetWire, EchoToPeer2047ComesBackUnchanged) {
    create();
    connect();
    ENetSocket probe = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM, 0);
    ENetAddress local = loopback(0);
    ASSERT_EQ(enet_socket_bind(probe, &local), 0);
    enet_socket_set_option(probe, ENET_SOCKOPT_NONBLOCK, 1);
    // 0x07FF is peer id 2047 without flags, followed by 4 bytes for the checksum, then command 13
    // with its 4-byte header and the text: 14 bytes in total.
    std::vector<enet_uint8> d = {0x07, 0xFF, 0, 0, 0, 0, 0x0D, 0, 0, 0, 'e', 'c', 'h', 'o'};
    // With no peer the seed is zero, and a header size of 6 puts the checksum at byte 2.
    sealDatagram(server.host, nullptr, d, 6);
    ENetAddress to = serverAddress();
    ENetBuffer b = {d.data(), d.size()};
    ASSERT_EQ(enet_socket_send(probe, &to, &b, 1), int(d.size()));
    settle(server.host);
    server.service();
    enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE;
    // Waits up to a second of real time, independent of the test clock, for the reply to reach the
    // probe.
    ASSERT_EQ(enet_socket_wait(probe, &condition, 1000), 0);
    ASSERT_EQ(condition, enet_uint32(ENET_SOCKET_WAIT_RECEIVE));
    // Larger than the 14 bytes expected, so a longer reply would show up in the received length.
    std::vector<enet_uint8> back(64);
    ENetBuffer rb = {back.data(), back.size()};
    ENetAddress from;
    int n = enet_socket_receive(probe, &from, &rb, 1);
    ASSERT_EQ(n, int(d.size()));
    back.resize(size_t(n));
    EXPECT_EQ(back, d);
    EXPECT_EQ(enet_address_port(from), enet_address_port(to));

    // The same command to a peer record is ignored.
    size_t before = server.wire.sent.size();
    // Same command, but the header now addresses the server's record of the client instead of
    // 2047. It is sealed with the connect id, so it is not the checksum that keeps the server
    // quiet.
    std::vector<enet_uint8> toPeer = header(false);
    toPeer.push_back(0x0D);
    toPeer.insert(toPeer.end(), {0, 0, 0});
    sealDatagram(client.host, clientPeer, toPeer, 6);
    inject(toPeer);
    EXPECT_EQ(server.wire.sent.size(), before);
    enet_socket_destroy(probe);
}

// Checks which sequence numbers a channel delivers, holds back, or acknowledges without
// delivering.
TEST_F(EnetWire, ReliableWindowsDuplicatesAndOrder) {
    create(plain(), plain());
    connect();
    step();
    step();
    // 3, 1, 2 arrive; delivered as 1, 2, 3 once 1 is there; 2 again is acknowledged, not delivered.
    sendReliable(3, "three");
    EXPECT_TRUE(server.received().empty());
    sendReliable(1, "one");
    sendReliable(2, "two");
    sendReliable(2, "two");
    EXPECT_EQ(server.received(), (std::vector<std::string>{"one", "two", "three"}));
    // 3, 1, 2 and the repeated 2 each left an acknowledgement. The repeat needs one as well: the
    // sender may have missed the first and would otherwise keep resending.
    EXPECT_EQ(enet_list_size(&serverPeer->acknowledgements), 4u);

    // Windows ahead of the channel's (now at 3, window 0).
    struct Case {
        // The window of a number is seq / 4096, which divides the 16-bit range into 16 windows:
        // 24576 is in window 6, 32773 in window 8 and 36864 in window 9.
        enet_uint16 seq;
        // A dropped packet that is not acknowledged will be sent again later. Acknowledging an old
        // one makes the sender stop.
        bool acknowledged;
        bool queued;
    } cases[] = {
        {enet_uint16(6 * 4096), true, true},    // 6 windows ahead: waits in order
        {enet_uint16(7 * 4096), false, false},  // 7 ahead: dropped, not acknowledged
        {enet_uint16(8 * 4096 + 5), false, false},
        {enet_uint16(9 * 4096), true, false},  // 9 or more: an old one from before the wrap
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.seq);
        // Empties the list by hand, so the count after sendReliable() belongs to this case alone.
        while (!enet_list_empty(&serverPeer->acknowledgements))
            enet_free(enet_list_remove(enet_list_begin(&serverPeer->acknowledgements)));
        // The packet from window 6 stays queued behind the missing ones for the rest of the loop,
        // so the check compares against the previous size and not against zero.
        size_t queuedBefore = enet_list_size(&serverPeer->channels[0].incomingReliableCommands);
        sendReliable(k.seq, "w");
        EXPECT_EQ(enet_list_size(&serverPeer->acknowledgements), k.acknowledged ? 1u : 0u);
        EXPECT_EQ(enet_list_size(&serverPeer->channels[0].incomingReliableCommands),
                  queuedBefore + (k.queued ? 1 : 0));
    }
}

TEST_F(EnetWire, UnreliableOrderAndFragmentsOutOfOrder) {
    create(plain(), plain());
    connect();
    step();
    step();
    auto unreliable = [&](enet_uint16 rel, enet_uint16 unrel, const std::string& text) {
        // Unreliable commands are not acknowledged, so the header has no sent time, and seal() is
        // told so below.
        std::vector<enet_uint8> d = header(false);
        ENetProtocol c = enet_command_make(0x07, 1);
        enet_put16(c.bytes + 2, rel);
        enet_put16(c.bytes + 4, unrel);
        enet_put16(c.bytes + 6, enet_uint16(text.size()));
        appendCommand(d, c, 8, text);
        seal(d, false);
        inject(d);
    };
    // 4 arrives after 5 has been delivered and is therefore too old. A gap in unreliable numbers,
    // here 1 to 4, does not hold 5 back.
    unreliable(0, 5, "five");
    unreliable(0, 4, "four");
    EXPECT_EQ(server.received(), (std::vector<std::string>{"five"}));

    // One ahead of the reliable sequence waits for the reliable packet before it.
    server.events.clear();
    // Tied to reliable packet 1, which has not arrived. Its unreliable number 1 is accepted
    // although 5 was already seen, because the numbering starts over after each reliable packet.
    unreliable(1, 1, "after");
    EXPECT_TRUE(server.received().empty());
    sendReliable(1, "first", 1);
    EXPECT_EQ(server.received(), (std::vector<std::string>{"first", "after"}));

    // A 3-fragment reliable packet arriving 2, 0, 1 (and 0 again).
    server.events.clear();
    const std::string whole = "0123456789";
    auto fragment = [&](enet_uint32 number) {
        // "0123456789" is cut into 4, 4 and 2 bytes at offsets 0, 4 and 8.
        const enet_uint32 offsets[3] = {0, 4, 8}, lengths[3] = {4, 4, 2};
        std::vector<enet_uint8> d = header();
        ENetProtocol f = enet_command_make(0x88, 2);
        // Each reliable fragment uses up a sequence number of its own, here 1, 2 and 3, while
        // bytes 4 and 5 repeat the start number 1 that ties them together.
        enet_put16(f.bytes + 2, enet_uint16(1 + number));
        enet_put16(f.bytes + 4, 1);
        enet_put16(f.bytes + 6, enet_uint16(lengths[number]));
        enet_put32(f.bytes + 8, 3);
        enet_put32(f.bytes + 12, number);
        enet_put32(f.bytes + 16, enet_uint32(whole.size()));
        enet_put32(f.bytes + 20, offsets[number]);
        appendCommand(d, f, 24, whole.substr(offsets[number], lengths[number]));
        seal(d);
        inject(d);
    };
    fragment(2);
    fragment(0);
    // A repeated fragment must not count towards the three, or the packet would be delivered with
    // its middle missing.
    fragment(0);
    EXPECT_TRUE(server.received().empty());
    fragment(1);
    // Repeated once the packet is complete: it must not start a second reassembly or deliver the
    // text again.
    fragment(1);
    EXPECT_EQ(server.received(), (std::vector<std::string>{whole}));
}

// Memory handed out dirty, as a reused heap block would be.
void* dirtyMalloc(size_t size) {
    void* p = std::malloc(size);
    // A nonzero fill makes memory that was never written visible in the payload. A failed
    // allocation is passed on as null without being touched.
    if (p != nullptr) std::memset(p, 0xAB, size);
    return p;
}

// Fragments that claim to complete a packet without covering all of it: the gaps carry no
// leftovers of the heap into the application.
TEST_F(EnetWire, GapsInAReassembledPacketAreZero) {
    create(plain(), plain());
    connect();
    step();
    step();
    // Both kinds run over one connection without disturbing each other, since reliable fragments
    // use channel 2 and unreliable ones channel 3.
    for (enet_uint8 kind : {enet_uint8(0x88), enet_uint8(0x0C)}) {
        SCOPED_TRACE(int(kind));
        server.events.clear();
        const enet_uint16 start = 1;  // reliable: sequence 1; unreliable: packet 1
        auto fragment = [&](enet_uint32 number, enet_uint32 offset, const std::string& text) {
            std::vector<enet_uint8> d = header(kind == 0x88);
            ENetProtocol f = enet_command_make(kind, kind == 0x88 ? 2 : 3);
            // A reliable fragment has its own sequence number. An unreliable one names the
            // reliable packet it follows, here 0, and start is then the unreliable number shared
            // by both fragments.
            enet_put16(f.bytes + 2, kind == 0x88 ? enet_uint16(start + number) : 0);
            enet_put16(f.bytes + 4, start);
            enet_put16(f.bytes + 6, enet_uint16(text.size()));
            enet_put32(f.bytes + 8, 2);
            enet_put32(f.bytes + 12, number);
            enet_put32(f.bytes + 16, 10);
            enet_put32(f.bytes + 20, offset);
            appendCommand(d, f, 24, text);
            seal(d, kind == 0x88);
            inject(d);
        };
        // Only the allocation function differs between the two callback sets. Both free with
        // std::free, so blocks allocated before a switch can be released after it while the hosts
        // stay alive.
        ENetCallbacks dirty = {dirtyMalloc, std::free, nullptr, nullptr};
        ASSERT_EQ(enet_initialize_with_callbacks(ENET_VERSION, &dirty), 0);
        fragment(0, 0, "abcd");
        // Both fragment numbers are now present, so the packet counts as complete, yet bytes 4 to
        // 7 of the 10 were never sent.
        fragment(1, 8, "ef");
        // Normal memory is restored before the assertions, so a failing one does not leave the
        // filling allocator in place for later tests.
        ENetCallbacks plainMemory = {std::malloc, std::free, nullptr, nullptr};
        enet_initialize_with_callbacks(ENET_VERSION, &plainMemory);
        ASSERT_EQ(server.received().size(), 1u);
        // The explicit length 10 is needed because the expected text contains zero bytes, at which
        // a plain C string would end.
        EXPECT_EQ(server.received()[0], std::string("abcd\0\0\0\0ef", 10));
    }
}

// Checks that the peer's count of waiting bytes goes back down when a half-received packet is
// given up.
TEST_F(EnetWire, AbandonedUnreliableFragmentReleasesItsWaitingData) {
    create(plain(), plain());
    connect();
    step();
    step();
    // Half of an unreliable packet of 1000 bytes, then the reliable packet that makes it stale.
    std::vector<enet_uint8> d = header(false);
    // Fragment 0 of 2 on channel 1: unreliable packet 1 after reliable 0, carrying 500 of 1000
    // bytes.
    ENetProtocol f = enet_command_make(0x0C, 1);
    enet_put16(f.bytes + 2, 0);
    enet_put16(f.bytes + 4, 1);
    enet_put16(f.bytes + 6, 500);
    enet_put32(f.bytes + 8, 2);
    enet_put32(f.bytes + 12, 0);
    enet_put32(f.bytes + 16, 1000);
    enet_put32(f.bytes + 20, 0);
    appendCommand(d, f, 24, std::string(500, 'h'));
    seal(d, false);
    inject(d);
    // The full announced length counts from the first fragment on, not just the 500 bytes that
    // arrived.
    EXPECT_EQ(serverPeer->totalWaitingData, 1000u);
    // Moves channel 1 on to reliable sequence 1. The half packet belongs to sequence 0, so it can
    // no longer be delivered.
    sendReliable(1, "next", 1);
    ASSERT_EQ(server.received().size(), 1u);
    EXPECT_EQ(server.received()[0], "next");
    EXPECT_EQ(serverPeer->totalWaitingData, 0u) << "the dropped half no longer counts";
}

// Exercises the insertion of unreliable fragments in front of others that are still incomplete,
// and checks the waiting-byte count along the way.
TEST_F(EnetWire, AnUnreliableFragmentOlderThanPendingOnesIsDroppedSafely) {
    create(plain(), plain());
    connect();
    step();
    step();
    // Two-fragment unreliable packets on channel 1, halves of 4 bytes.
    auto half = [&](enet_uint16 unrel, enet_uint32 number, char fill) {
        std::vector<enet_uint8> d = header(false);
        ENetProtocol f = enet_command_make(0x0C, 1);
        enet_put16(f.bytes + 2, 0);
        enet_put16(f.bytes + 4, unrel);
        enet_put16(f.bytes + 6, 4);
        enet_put32(f.bytes + 8, 2);
        enet_put32(f.bytes + 12, number);
        enet_put32(f.bytes + 16, 8);
        // Half 0 covers bytes 0 to 3 and half 1 covers bytes 4 to 7 of the 8-byte packet.
        enet_put32(f.bytes + 20, number * 4);
        appendCommand(d, f, 24, std::string(4, fill));
        seal(d, false);
        inject(d);
    };
    half(512, 0, 'a');
    // 34 arrives after 512 but is the older of the two, so it has to take its place ahead of it.
    half(34, 0, 'b');
    // Older than two pending packets: dropped as soon as it is queued, each half again.
    half(2, 0, 'x');
    half(2, 1, 'y');
    EXPECT_TRUE(server.received().empty());
    // Each pending packet counts with its full 8 bytes. The halves of packet 2 add nothing, and
    // they do not combine into a delivered "xxxxyyyy".
    EXPECT_EQ(serverPeer->totalWaitingData, 16u) << "only packets 34 and 512 wait";
    // Both packets survived the dropped one. 34 is completed first, so they come out in numerical
    // order.
    half(34, 1, 'c');
    half(512, 1, 'd');
    EXPECT_EQ(server.received(), (std::vector<std::string>{"bbbbcccc", "aaaadddd"}));
    EXPECT_EQ(serverPeer->totalWaitingData, 0u);
}

// The normal form carries an unsequenced group number by which the receiver recognises a repeat.
// The bare form is only header and data, so a second copy looks like a new packet.
TEST_F(EnetWire, UnsequencedDuplicatesFilteredOnlyOutsideBareMode) {
    for (bool bare : {false, true}) {
        SCOPED_TRACE(bare);
        restart();
        create(plain(true, bare), plain(true, bare));
        connect();
        step();
        step();
        ASSERT_EQ(enet_peer_send(clientPeer, 0, packet("once?", ENET_PACKET_FLAG_UNSEQUENCED)), 0);
        size_t from = client.wire.sent.size();
        enet_host_flush(clientPeer);
        ASSERT_EQ(client.wire.sent.size(), from + 1);
        Datagram again = client.wire.sent.back();
        // Sends the recorded bytes a second time past the hook. The copy is identical, checksum
        // included, so it passes the same checks as the first.
        ASSERT_GT(realSend(client.host, again), 0);
        ASSERT_TRUE(runUntil([&] { return server.received().size() >= 1; }));
        // Gives the second copy time to be taken in before counting; the wait above may have ended
        // after the first.
        for (int i = 0; i < 5; ++i) step();
        EXPECT_EQ(server.received().size(), bare ? 2u : 1u);
    }
}

}  // namespace
