// The battle connection: frame intake against parsing the frame message alone, and an
// operation's way from SendCmd to a datagram on loopback against the transport's own send.
// Run by hand: ./bench_battle_connection

#include <arpa/inet.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "battle/battle.pb.h"
#include "engine/base/Log.h"
#include "net/enet/Enet.h"
#include "session/BattleLinks.h"
#include "session/BattleNet.h"
#include "protocol/PtoRegistry.h"
#include "room/room.pb.h"
#include "testkit/AppWays.h"

namespace {

// Stands in for the battle scene with a fixed yes. setUp installs it before BattleNet starts.
struct Presence : session::BattlePresenceLink {
    bool hasBattle() override { return true; }
};

std::string packetOf(int id, const pto::Message& m) {
    // A packet is one id byte followed by the message body, so an id has to fit in eight bits. The
    // partial form of serialization does not insist on required fields being set.
    return std::string(1, static_cast<char>(id)) + m.SerializePartialAsString();
}

// Ten entries: content frames with a move each; with runs, every second entry is a run of two
// empty frames instead (which the intake must build as frames of their own).
std::string frameMessageBytes(bool runs) {
    pto::battle::SFrameMessage m;
    m.set_startframe(1);
    m.set_maxnumber(0);
    for (int i = 0; i < 10; ++i) {
        auto* e = m.add_messages();
        // Without runs the message describes ten frames, one per entry. With runs, the five even
        // entries are content frames and the five odd ones stand for two empty frames each, so the
        // same ten entries describe 5 + 5 * 2 = 15 frames.
        if (!runs || i % 2 == 0) {
            auto* move = e->mutable_cframe()->add_cmdmove();
            move->set_number(static_cast<uint32_t>(i));
            move->set_playerindex(1);
            move->set_thumbnaildir(i);
        } else {
            e->set_wframe(2);
        }
    }
    return packetOf(10, m);
}

void setUp() {
    // The benchmark library may call a benchmark function several times while it settles on an
    // iteration count, and several benchmarks call setUp. The static initializer makes the body
    // run once per process.
    static bool done = [] {
        engine::setLogSink([](const std::string&) {});
        pto::PtoRegistry::initRegistry();
        // Static because the link keeps being used after this lambda returns.
        static Presence presence;
        session::BattlePresenceLink::swap(&presence);
        BattleNet::Start();
        return true;
    }();
    (void)done;
}

// Puts the net into a battle at 60 frames per second by feeding it an enter message through
// handlePacket, as with the frame messages, and then running the non-frame protocols on the
// calling thread.
void enter60(BattleNet* net) {
    pto::room::SEnterBattle enter;
    enter.set_seed(1);
    enter.set_battlestage(0);
    enter.set_serverframe(0);
    enter.set_framepersecond(60);
    enter.set_gamelimittime(0);
    // The wrapper turns the room message into a pto::Message, which is what packetOf accepts.
    pto::StockMessage<pto::room::SEnterBattle> m(new pto::room::SEnterBattle(enter));
    std::string bytes = packetOf(103, m);
    net->handlePacket(engine::doors::key(), reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    net->ProcessNonFrameProtocols();
}

void BM_ParseFrameMessage(benchmark::State& state) {
    setUp();
    const std::string bytes = frameMessageBytes(state.range(0) != 0);
    for (auto _ : state) {
        pto::battle::SFrameMessage m;
        // Skips the id byte that packetOf put in front; the parser must see the body alone. The
        // message is built anew in each iteration, so its construction and destruction are in the
        // measured time.
        benchmark::DoNotOptimize(m.ParseFromArray(bytes.data() + 1, static_cast<int>(bytes.size() - 1)));
    }
}
BENCHMARK(BM_ParseFrameMessage)->Arg(0)->Arg(1);

void BM_IntakeFrameMessage(benchmark::State& state) {
    setUp();
    BattleNet* net = BattleNet::Instance();
    enter60(net);
    const std::string bytes = frameMessageBytes(state.range(0) != 0);
    std::vector<BattleNet::Unit> units;
    for (auto _ : state) {
        // The same bytes, starting at frame 1, are handed in each time, so what the previous
        // iteration left must be cleared first. The ready flag is set again after the reset, not
        // before it.
        net->ResetData();
        net->setHasSendCBattleReady(true);
        // The connection's thread takes it in in the app, where nothing it sends is judged; here
        // on the main thread, it is the handling of the frame message.
        tresk::testsupport::asHandlingOf("pto.battle.SFrameMessage", [&] {
            net->handlePacket(engine::doors::key(), reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        });
        units.clear();
        net->FetchProtocols(units);
        // Fetched units and taken commands carry raw message pointers that are the caller's to
        // delete. Freeing them here keeps memory from growing with the iteration count, and its
        // cost is part of the measurement.
        for (auto& u : units) delete u.message;
        for (auto& c : net->takeCommands()) delete c.message;
    }
}
BENCHMARK(BM_IntakeFrameMessage)->Arg(0)->Arg(1);

// A server host on loopback that counts the datagrams it receives.
struct Server {
    // The zeroed address leaves the port at 0, so the system picks a free one and port() reads it
    // back. Compression, checksum and bareUnsequenced have to match on both ends; BM_TransportSend
    // sets the same three on its client.
    Server() {
        ENetAddress a;
        std::memset(&a, 0, sizeof a);
        a.v4.sin_family = AF_INET;
        a.v4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        host = enet_host_create(&a, 4, 4, 0, 0, 0);
        enet_host_compress_with_range_coder(host);
        host->checksum = enet_crc32;
        host->bareUnsequenced = 1;
    }
    ~Server() { enet_host_destroy(host); }
    // The address keeps its port in network byte order. Callers get host order and must convert
    // back before storing it in an address.
    int port() const { return ntohs(enet_address_port(host->address)); }
    // Waits up to timeoutMs for the first event, then drops the timeout to zero so that events
    // already queued are drained without further waiting. The counters change here alone, on the
    // benchmark's own thread, so they need no locking.
    void service(int timeoutMs) {
        ENetEvent ev;
        while (enet_host_service(host, &ev, static_cast<enet_uint32>(timeoutMs)) > 0) {
            timeoutMs = 0;
            if (ev.type == ENET_EVENT_TYPE_CONNECT) peer = ev.peer;
            if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
                ++received;
                // A received packet belongs to the receiver, which must destroy it.
                enet_packet_destroy(ev.packet);
            }
        }
    }
    ENetHost* host;
    ENetPeer* peer = nullptr;
    long received = 0;
};

void BM_SendCmdToDatagram(benchmark::State& state) {
    setUp();
    BattleNet* net = BattleNet::Instance();
    Server server;
    net->tryResume("127.0.0.1");
    net->Connect("127.0.0.1", server.port(), 1, 1);
    // The handshake counts as finished when both sides report it. With waits of at most about 1 ms
    // per round, 2,000 rounds bound this to roughly two seconds.
    for (int i = 0; i < 2000 && !(server.peer && net->IsConnected()); ++i) server.service(1);
    for (auto _ : state) {
        // The count is taken before the send, so the wait below ends on a datagram that arrives
        // after this point.
        const long before = server.received;
        auto* skill = new pto::battle::COperateMessage__UseSkill();
        skill->set_skillindex(1);
        // The player's press on a skill.
        tresk::testsupport::asPressOf("BattleHUD", [&] { net->SendCmd(skill, false); });
        while (server.received == before) server.service(1);
    }
    // Undoes the resume and connect above, since a repeated call of this function starts with a
    // new server on another port.
    net->Close(0, false);
    net->Pause();
}
// Wall time is needed because the wait for the datagram blocks, and blocked time does not show up
// as CPU time.
BENCHMARK(BM_SendCmdToDatagram)->UseRealTime();

void BM_TransportSend(benchmark::State& state) {
    Server server;
    // A null address makes this a client host that listens on no fixed port. It has room for one
    // peer and four channels.
    ENetHost* client = enet_host_create(nullptr, 1, 4, 0, 0, 0);
    enet_host_compress_with_range_coder(client);
    client->checksum = enet_crc32;
    client->bareUnsequenced = 1;
    ENetAddress a;
    std::memset(&a, 0, sizeof a);
    a.v4.sin_family = AF_INET;
    a.v4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    enet_address_set_port(&a, htons(static_cast<uint16_t>(server.port())));
    // This only starts the handshake. It completes in the loop below, where both hosts are
    // serviced in turn on this one thread.
    ENetPeer* peer = enet_host_connect(client, &a, 4, 0);
    ENetEvent ev;
    for (int i = 0; i < 2000 && !(server.peer && peer->state == ENET_PEER_STATE_CONNECTED); ++i) {
        enet_host_service(client, &ev, 0);
        server.service(1);
    }
    const std::string bytes = std::string("\x02\x04\x03\x04\x01", 5);
    for (auto _ : state) {
        const long before = server.received;
        // enet_peer_send only queues the packet, so a flush must follow: the loop never services
        // the client, which would otherwise send it.
        enet_peer_send(peer, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_UNSEQUENCED));
        enet_host_flush(peer);
        while (server.received == before) server.service(1);
    }
    // The peer is part of the client host, so it is disconnected before the host is destroyed.
    enet_peer_disconnect_now(peer, 0);
    enet_host_destroy(client);
}
BENCHMARK(BM_TransportSend)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
