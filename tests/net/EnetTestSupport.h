#pragma once

// Two hosts on 127.0.0.1 in one process, a clock the test steps, and a send hook that
// records every datagram and can lose, delay, duplicate, reorder or refuse them.

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "net/enet/Enet.h"
#include "net/enet/EnetWire.h"

namespace enettest {

struct TestClock {
    static inline enet_uint32 now = 1000000;
    static enet_uint32 get(void*) { return now; }
    static void install() {
        now = 1000000;
        enet_time_set_source(&TestClock::get, nullptr);
        enet_time_set(1000000);
    }
    static void uninstall() {
        enet_time_set_source(nullptr, nullptr);
        enet_time_set(0);
    }
};

struct Datagram {
    std::vector<enet_uint8> bytes;
    ENetAddress to;
    enet_uint32 time;
    enet_uint32 due = 0;  // when a delayed datagram reaches the other end
};

// Deterministic faults on one host's outgoing datagrams.
struct Wire {
    std::vector<Datagram> sent;  // everything the host handed to the socket
    double loss = 0, duplicate = 0, reorder = 0;
    bool blackhole = false;  // lose everything
    // Every datagram spends delay + [0, spread] ms on the way (released by pump()); with a
    // spread, later ones may overtake earlier ones.
    enet_uint32 delay = 0, spread = 0;
    // Datagrams holding these bytes are lost, as many times as the count says.
    std::vector<std::pair<std::string, int>> drops;
    int refuseNext = 0;      // the next n sends would block
    int failNext = 0;        // the next n sends fail hard
    enet_uint32 rng = 12345;
    std::vector<Datagram> held;
    std::vector<Datagram> inFlight;

    // xorshift: the middle bits of a power-of-two LCG repeat at short lags, and losses of
    // one command's retransmissions (at doubling intervals) came out correlated.
    double random() {
        if (rng == 0) rng = 1;
        rng ^= rng << 13;
        rng ^= rng >> 17;
        rng ^= rng << 5;
        return double(rng >> 16) / 65536.0;
    }
};

inline int realSend(ENetHost* host, const Datagram& d) {
    ENetBuffer b = {const_cast<enet_uint8*>(d.bytes.data()), d.bytes.size()};
    return enet_socket_send(host->socket, &d.to, &b, 1);
}

inline int hookSend(ENetHost* host, const ENetAddress* address, const ENetBuffer* buffers, size_t count) {
    Wire* w = static_cast<Wire*>(host->socketUserData);
    Datagram d;
    for (size_t i = 0; i < count; ++i) {
        const enet_uint8* p = static_cast<const enet_uint8*>(buffers[i].data);
        d.bytes.insert(d.bytes.end(), p, p + buffers[i].dataLength);
    }
    d.to = *address;
    d.time = enet_time_get();
    if (w->refuseNext > 0) {
        --w->refuseNext;
        return 0;
    }
    if (w->failNext > 0) {
        --w->failNext;
        errno = ENETUNREACH;
        return -1;
    }
    w->sent.push_back(d);
    int length = int(d.bytes.size());
    for (auto& [text, count] : w->drops) {
        if (count > 0 &&
            std::search(d.bytes.begin(), d.bytes.end(), text.begin(), text.end()) != d.bytes.end()) {
            --count;
            return length;
        }
    }
    if (w->blackhole || (w->loss > 0 && w->random() < w->loss)) return length;
    if (w->delay > 0 || w->spread > 0) {
        d.due = d.time + w->delay + (w->spread > 0 ? enet_uint32(w->random() * (w->spread + 1)) : 0);
        w->inFlight.push_back(d);
        return length;
    }
    if (w->reorder > 0 && w->random() < w->reorder) {
        w->held.push_back(d);
        return length;
    }
    realSend(host, d);
    if (w->duplicate > 0 && w->random() < w->duplicate) realSend(host, d);
    for (const Datagram& h : w->held) realSend(host, h);
    w->held.clear();
    return length;
}

// Hands the host's delayed datagrams that are due by now to the socket, earliest first.
inline int pump(ENetHost* host) {
    Wire* w = static_cast<Wire*>(host->socketUserData);
    std::stable_sort(w->inFlight.begin(), w->inFlight.end(),
                     [](const Datagram& a, const Datagram& b) { return ENET_TIME_LESS(a.due, b.due); });
    enet_uint32 now = enet_time_get();
    size_t n = 0;
    while (n < w->inFlight.size() && ENET_TIME_LESS_EQUAL(w->inFlight[n].due, now))
        realSend(host, w->inFlight[n++]);
    w->inFlight.erase(w->inFlight.begin(), w->inFlight.begin() + std::ptrdiff_t(n));
    return int(n);
}

struct Event {
    ENetEventType type;
    ENetPeer* peer;
    int channel;
    enet_uint64 data;
    std::string payload;
    enet_uint32 flags;
    enet_uint32 time;
};

struct HostConfig {
    bool checksum = true;
    bool compress = true;
    bool bare = true;
    size_t peers = 5;
    size_t channels = 4;
};

// A host without the range coder and without bare unsequenced datagrams.
inline HostConfig plainConfig() {
    HostConfig c;
    c.compress = false;
    c.bare = false;
    return c;
}

struct Side {
    ENetHost* host = nullptr;
    Wire wire;
    std::vector<Event> events;

    void setup(ENetHost* h, const HostConfig& c) {
        host = h;
        if (c.checksum) host->checksum = enet_crc32;
        if (c.compress) enet_host_compress_with_range_coder(host);
        host->bareUnsequenced = c.bare ? 1 : 0;
        host->socketSend = hookSend;
        host->socketUserData = &wire;
    }

    void record(const ENetEvent& ev) {
        Event e{ev.type, ev.peer, ev.channelID, ev.data, {}, 0, enet_time_get()};
        if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
            e.payload.assign(reinterpret_cast<const char*>(ev.packet->data), ev.packet->dataLength);
            e.flags = ev.packet->flags;
            enet_packet_destroy(ev.packet);
        }
        events.push_back(e);
    }

    void service() {
        ENetEvent ev;
        for (int i = 0; i < 10000 && enet_host_service(host, &ev, 0) > 0; ++i) record(ev);
    }

    std::vector<std::string> received() const {
        std::vector<std::string> out;
        for (const Event& e : events)
            if (e.type == ENET_EVENT_TYPE_RECEIVE) out.push_back(e.payload);
        return out;
    }
    int count(ENetEventType type) const {
        int n = 0;
        for (const Event& e : events) n += e.type == type;
        return n;
    }
    const Event* first(ENetEventType type) const {
        for (const Event& e : events)
            if (e.type == type) return &e;
        return nullptr;
    }
};

inline ENetAddress loopback(enet_uint16 port) {
    ENetAddress a;
    std::memset(&a, 0, sizeof a);
    a.v4.sin_family = AF_INET;
    a.v4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    enet_address_set_port(&a, port);
    return a;
}

// An accepting host and a connecting host on loopback, with the clock in the test's hand.
class EnetPair : public ::testing::Test {
protected:
    Side server, client;
    ENetPeer* clientPeer = nullptr;  // the client's record of the server
    ENetPeer* serverPeer = nullptr;  // the server's record of the client

    void SetUp() override { TestClock::install(); }
    void TearDown() override {
        if (client.host) enet_host_destroy(client.host);
        if (server.host) enet_host_destroy(server.host);
        TestClock::uninstall();
    }

    void create(const HostConfig& serverConfig = HostConfig(),
                const HostConfig& clientConfig = HostConfig()) {
        ENetAddress any = loopback(0);
        ENetHost* s = enet_host_create(&any, serverConfig.peers, serverConfig.channels, 0, 0, 0);
        ASSERT_NE(s, nullptr);
        server.setup(s, serverConfig);
        ENetHost* c = enet_host_create(nullptr, clientConfig.peers, clientConfig.channels, 0, 0, 0);
        ASSERT_NE(c, nullptr);
        client.setup(c, clientConfig);
    }

    ENetAddress serverAddress() const { return loopback(enet_address_port(server.host->address)); }

    // Waits (bounded) until the host's socket has a datagram; loopback is near instant.
    static void settle(ENetHost* host) {
        enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE;
        enet_socket_wait(host->socket, &condition, 0);
    }

    void step(enet_uint32 ms = 10) {
        TestClock::now += ms;
        pump(server.host);
        pump(client.host);
        settle(server.host);
        server.service();
        settle(client.host);
        client.service();
    }

    bool runUntil(const std::function<bool()>& done, int maxSteps = 500, enet_uint32 ms = 10) {
        for (int i = 0; i < maxSteps; ++i) {
            if (done()) return true;
            step(ms);
        }
        return done();
    }

    void connect(enet_uint64 data = 0, size_t channels = 4) {
        ENetAddress address = serverAddress();
        clientPeer = enet_host_connect(client.host, &address, channels, data);
        ASSERT_NE(clientPeer, nullptr);
        ASSERT_TRUE(runUntil([&] {
            return client.count(ENET_EVENT_TYPE_CONNECT) == 1 && server.count(ENET_EVENT_TYPE_CONNECT) == 1;
        }));
        serverPeer = server.first(ENET_EVENT_TYPE_CONNECT)->peer;
    }

    static ENetPacket* packet(const std::string& s, enet_uint32 flags = ENET_PACKET_FLAG_RELIABLE) {
        return enet_packet_create(s.data(), s.size(), flags);
    }
};

// Builds a datagram header for `from`'s peer record, as the host would, for crafted input.
inline std::vector<enet_uint8> craftHeader(ENetHost* host, ENetPeer* peer, bool sentTime,
                                           enet_uint16 sentTimeValue, enet_uint16 extraFlags = 0) {
    std::vector<enet_uint8> d(2);
    enet_uint16 word = peer ? peer->outgoingPeerID : ENET_PROTOCOL_MAXIMUM_PEER_ID;
    if (peer && peer->outgoingPeerID < ENET_PROTOCOL_MAXIMUM_PEER_ID)
        word |= enet_uint16(peer->outgoingSessionID << 14);
    if (sentTime) word |= ENET_PROTOCOL_HEADER_FLAG_SENT_TIME;
    word |= extraFlags;
    enet_put16(d.data(), word);
    if (sentTime) {
        d.resize(4);
        enet_put16(d.data() + 2, sentTimeValue);
    }
    if (host->checksum) d.resize(d.size() + 4);
    return d;
}

// Fills the checksum field of a crafted datagram (seeded with the peer's connect id).
inline void sealDatagram(ENetHost* host, ENetPeer* peer, std::vector<enet_uint8>& d, size_t headerSize) {
    if (!host->checksum) return;
    enet_uint8* field = d.data() + headerSize - 4;
    if (peer && peer->outgoingPeerID < ENET_PROTOCOL_MAXIMUM_PEER_ID) {
        enet_put_connect_id(field, peer->connectID);
    } else {
        enet_put32(field, 0);
    }
    ENetBuffer b = {d.data(), d.size()};
    enet_put32(field, enet_crc32(&b, 1));
}

inline void appendCommand(std::vector<enet_uint8>& d, const ENetProtocol& c, size_t size,
                          const std::string& data = "") {
    d.insert(d.end(), c.bytes, c.bytes + size);
    d.insert(d.end(), data.begin(), data.end());
}

}  // namespace enettest
