#pragma once

// What the battle connection tests share: the id table, an installed battle presence, a
// stepped battle clock and a battle server host on 127.0.0.1 pumped by the test thread.

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/Answers.h"
#include "data/role/RoleInfoManager.h"
#include "battle/battle.pb.h"
#include "engine/Director.h"
#include "net/enet/Enet.h"
#include "session/BattleClock.h"
#include "session/BattleLinks.h"
#include "session/BattleNet.h"
#include "session/NetworkStatusManager.h"
#include "session/ReplaySystem.h"
#include "protocol/PtoRegistry.h"
#include "room/room.pb.h"
#include "testkit/AppWays.h"

namespace battlenettest {

// Real-time bound of every wait on the loopback host.
constexpr int kWaitLimitMs = 3000;

struct SteppedClock {
    static int64_t read() { return now.load(); }
    static void step(int64_t ms) { now += ms; }
    static inline std::atomic<int64_t> now{1'700'000'000'000};
};

struct FakePresence : session::BattlePresenceLink {
    bool hasBattle() override { return battle; }
    bool localSingleGame() override { return local; }
    bool pursueMode() override { return pursue; }
    // The app's own answer: the role store's watching flag.
    bool observer() override { return app != nullptr && app->observer(); }
    bool fixedScene() override { return fixed; }
    int mapParseValue(const std::string& key) override { return key == "V_I_Bool_Pet" ? petMap : 0; }
    bool battle = true, local = false, pursue = false, fixed = false;
    session::BattlePresenceLink* app = nullptr;
    int petMap = 0;
};

// The connection watch's view of a running network battle on the battle scene.
struct RunningBattleUi : session::UiLink {
    int sceneType() override { return kBattleScene; }
};
struct RunningBattleScene : session::BattleSceneLink {
    bool battleScenePresent() override { return true; }
    bool battleRunning() override { return true; }
    bool networkBattle() override { return true; }
};

// A packet as bytes: the id, then the body.
inline std::string packet(int id, const pto::Message& m) {
    return std::string(1, static_cast<char>(id)) + m.SerializePartialAsString();
}

class ServerHost {
public:
    ServerHost() {
        ENetAddress a;
        std::memset(&a, 0, sizeof a);
        a.v4.sin_family = AF_INET;
        a.v4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        host = enet_host_create(&a, 4, 4, 0, 0, 0);
        if (host != nullptr) {
            enet_host_compress_with_range_coder(host);
            host->checksum = enet_crc32;
            host->bareUnsequenced = 1;
        }
    }
    ~ServerHost() {
        if (host != nullptr) enet_host_destroy(host);
    }
    int port() const { return ntohs(enet_address_port(host->address)); }

    void service(int timeoutMs = 2) {
        ENetEvent ev;
        while (enet_host_service(host, &ev, static_cast<enet_uint32>(timeoutMs)) > 0) {
            timeoutMs = 0;
            if (ev.type == ENET_EVENT_TYPE_CONNECT) {
                peer = ev.peer;
                connectData.push_back(ev.data);
            } else if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
                received.emplace_back(reinterpret_cast<const char*>(ev.packet->data), ev.packet->dataLength);
                order.push_back(ev.packet->dataLength > 0 ? ev.packet->data[0] : -2);
                enet_packet_destroy(ev.packet);
            } else if (ev.type == ENET_EVENT_TYPE_DISCONNECT) {
                if (ev.peer == peer) peer = nullptr;
                ++disconnects;
                order.push_back(kDisconnected);
            }
        }
    }
    bool pumpUntil(const std::function<bool()>& done, int limitMs = kWaitLimitMs) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        while (std::chrono::steady_clock::now() < end) {
            if (done()) return true;
            service(2);
        }
        return done();
    }
    void send(int id, const pto::Message& m, bool reliable = true) {
        std::string bytes = packet(id, m);
        ENetPacket* p = enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        enet_peer_send(peer, 0, p);
        enet_host_flush(peer);
    }
    void sendRaw(const std::string& bytes) {
        ENetPacket* p = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
        enet_peer_send(peer, 0, p);
        enet_host_flush(peer);
    }
    // Received operation messages (id 2), parsed.
    std::vector<pto::battle::COperateMessage> operations() const {
        std::vector<pto::battle::COperateMessage> out;
        for (const auto& r : received) {
            if (r.empty() || static_cast<uint8_t>(r[0]) != 2) continue;
            pto::battle::COperateMessage m;
            if (m.ParseFromArray(r.data() + 1, static_cast<int>(r.size() - 1))) out.push_back(m);
        }
        return out;
    }
    // The last received message of an id, parsed; false when none came or it does not parse.
    template <class M>
    bool lastOf(int id, M& out) const {
        for (auto it = received.rbegin(); it != received.rend(); ++it)
            if (!it->empty() && static_cast<uint8_t>((*it)[0]) == id)
                return out.ParseFromArray(it->data() + 1, static_cast<int>(it->size() - 1));
        return false;
    }
    size_t countOf(int id) const {
        size_t n = 0;
        for (const auto& r : received)
            if (!r.empty() && static_cast<uint8_t>(r[0]) == id) ++n;
        return n;
    }

    static constexpr int kDisconnected = -1;
    ENetHost* host = nullptr;
    ENetPeer* peer = nullptr;
    // What arrived, in order: the id of each packet, kDisconnected for a disconnect.
    std::vector<int> order;
    std::vector<uint64_t> connectData;
    std::vector<std::string> received;
    int disconnects = 0;
};

class BattleNetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The director runs on the test's thread, as on the app's main thread: the connection's
        // loop thread receives and acknowledges frames on its own, unchecked as in the app.
        engine::Director::getInstance().reset();
        pto::PtoRegistry::initRegistry();
        previousClock = SysTime::setClock(&SteppedClock::read);
        app::installBattlePresenceAnswer();
        presence.app = session::BattlePresenceLink::swap(&presence);
        BattleNet::Start();
        ReplaySystem::getInstance()->SetState(ReplaySystem::kIdle);
        SpectatorSystem::getInstance()->Clear();
    }
    void TearDown() override {
        BattleNet::Shutdown();
        session::BattlePresenceLink::install(nullptr);
        RoleInfoManager::s_Instance.m_watching = false;
        SysTime::setClock(previousClock);
        SpectatorSystem::getInstance()->Clear();
        pto::PtoRegistry::deInit();
    }

    static BattleNet* net() { return BattleNet::Instance(); }

    // Waits until the loop thread has run n more passes, the server host pumped meanwhile.
    bool passes(ServerHost& server, uint64_t n) {
        const uint64_t target = net()->passCount() + n;
        return server.pumpUntil([&] { return net()->passCount() >= target; });
    }

    void connectTo(ServerHost& server, uint64_t matchId = 0x5000, uint32_t player = 3) {
        ASSERT_TRUE(net()->tryResume("127.0.0.1"));
        net()->Connect("127.0.0.1", server.port(), matchId, player);
        ASSERT_TRUE(server.pumpUntil([&] { return server.peer != nullptr && net()->IsConnected(); }));
    }

    // Feeds one packet to the receive path.
    // A packet as the loop thread receives it, on a thread of its own.
    void feed(int id, const pto::Message& m) {
        std::string bytes = packet(id, m);
        std::thread loop([&] {
            net()->handlePacket(engine::doors::key(), reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        });
        loop.join();
    }
    // The battle scene's frame step (its pings, its connection's watch).
    template <class F>
    static decltype(auto) step(F&& f) {
        return tresk::testsupport::asTimerOf(std::string("GameScene"), std::forward<F>(f));
    }
    // An operation as the battle scene queues it: a move, a reset or a team end from its frame
    // step, any other from the press on the control that makes it.
    static bool queue(pto::Message* m, bool reliable) {
        const auto send = [&] { return net()->SendCmd(m, reliable); };
        const bool fromStep = m != nullptr && (pto::message_cast<pto::battle::COperateMessage__ThumbnailMove>(m) != nullptr ||
                                               pto::message_cast<pto::battle::CNetReset>(m) != nullptr ||
                                               pto::message_cast<pto::battle::CBattleTeamEnd>(m) != nullptr);
        return fromStep ? tresk::testsupport::asTimerOf(std::string("GameScene"), send)
                        : tresk::testsupport::asPressOf(std::string("BattleHUD"), send);
    }
    void enterBattle(uint32_t fps) {
        pto::room::SEnterBattle enter;
        enter.set_seed(1);
        enter.set_battlestage(0);
        enter.set_serverframe(0);
        enter.set_framepersecond(fps);
        enter.set_gamelimittime(0);
        pto::StockMessage<pto::room::SEnterBattle> m(new pto::room::SEnterBattle(enter));
        feed(103, m);
        net()->ProcessNonFrameProtocols();
    }
    // The acknowledged frames of the commands queued since the last call.
    std::vector<uint32_t> acks() {
        std::vector<uint32_t> out;
        for (auto& c : net()->takeCommands()) {
            if (auto* a = pto::message_cast<pto::battle::COperateMessage__FrameMessageACK>(c.message))
                out.push_back(a->ackframe());
            delete c.message;
        }
        return out;
    }
    // Frames per fetched unit; each frame listed as "c<move count>" or "e" (empty).
    std::vector<std::string> fetchUnits() {
        std::vector<BattleNet::Unit> units;
        net()->FetchProtocols(units);
        std::vector<std::string> out;
        for (auto& u : units) {
            auto* impl = pto::message_cast<pto::battle::SFrameUpdate_Impl>(u.message);
            std::string s;
            for (int i = 0; impl && i < impl->frames_size(); ++i) {
                const auto& f = impl->frames(i);
                if (!s.empty()) s += ",";
                s += f.cmdmove_size() > 0 ? "c" + std::to_string(f.cmdmove(0).number()) : "e";
            }
            out.push_back(s);
            delete u.message;
        }
        return out;
    }

    FakePresence presence;
    SysTime::Clock previousClock = nullptr;
};

// A frame message: entries "c<n>" content frame tagged n, "w<k>" run of k empty frames.
inline pto::battle::SFrameMessage frameMessage(uint32_t start, uint32_t maxNumber,
                                               const std::vector<std::string>& entries) {
    pto::battle::SFrameMessage m;
    m.set_startframe(start);
    m.set_maxnumber(maxNumber);
    for (const auto& e : entries) {
        auto* entry = m.add_messages();
        const uint32_t v = static_cast<uint32_t>(std::stoul(e.substr(1)));
        if (e[0] == 'c') {
            auto* move = entry->mutable_cframe()->add_cmdmove();
            move->set_number(v);
            move->set_playerindex(1);
            move->set_thumbnaildir(0);
        } else {
            entry->set_wframe(v);
        }
    }
    return m;
}

}  // namespace battlenettest
