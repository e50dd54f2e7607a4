// Lockstep end to end: a relay server on 127.0.0.1 (the project's reliable UDP, with loss,
// duplication and reordering injected on its link) relays the operations of two headless
// clients, each a process of its own with its own battle scene and scripted input. Both reach
// the end with the same digest every 90 frames and the same ranking; a spectator that joins
// 150 frames late catches up and shows the same digests; the replay one client recorded gives
// them again.
//
// A client whose frames the relay withholds past the dead-stream limit closes its connection,
// reconnects through the network status manager (the app's links installed) and still agrees
// with its peer.
//
// The clients are this test program started again with one test selected and their role in
// the environment; the battle's singletons make one client a process.

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/AppLinks.h"
#include "app/scenes/PlaceholderScenes.h"
#include "net/ProtocolMap.h"
#include "net/enet/Enet.h"
#include "tests/battle_scene/SceneFixture.h"
#include "ui/scene/SceneManager.h"

extern char** environ;

namespace scenetest {
namespace {

namespace fs = std::filesystem;
using pto::battle::COperateMessage;
using pto::battle::SFrameMessage;
using pto::battle::SFrameUpdate;

// Every real-time bound of the test; lower them to make a failure show sooner.
constexpr int kRunLimitMs = 60000;     // the whole battle, all clients
constexpr int kClientLimitMs = 50000;  // one client's battle
constexpr int kTickMs = 4;             // one relayed frame
constexpr int kEndFrame = 451;         // the frame that carries the room end
constexpr int kSpectatorJoinFrame = 150;
constexpr int kWithholdFrame = 150;  // from here the withheld seat gets nothing until it reconnects
constexpr int kPlayers = 2;
constexpr int kWindow = 60;            // frames per frame message
constexpr double kLoss = 0.2, kDuplicate = 0.1, kReorder = 0.1;
constexpr const char* kChildVariable = "TRESK_LOCKSTEP_CHILD";

// ---- the lossy link: the relay's outgoing datagrams and its received ones

struct Link {
    uint32_t rng = 0x2545F491u;
    std::atomic<int> lost{0}, duplicated{0}, reordered{0};
    std::vector<std::pair<ENetAddress, std::vector<enet_uint8>>> held;
    double random() {
        rng ^= rng << 13;
        rng ^= rng >> 17;
        rng ^= rng << 5;
        return static_cast<double>(rng >> 8) / 16777216.0;
    }
};

int lossySend(ENetHost* host, const ENetAddress* address, const ENetBuffer* buffers, size_t count) {
    Link* link = static_cast<Link*>(host->socketUserData);
    std::vector<enet_uint8> bytes;
    for (size_t i = 0; i < count; ++i) {
        const auto* p = static_cast<const enet_uint8*>(buffers[i].data);
        bytes.insert(bytes.end(), p, p + buffers[i].dataLength);
    }
    const int length = static_cast<int>(bytes.size());
    auto send = [host](const ENetAddress& to, const std::vector<enet_uint8>& b) {
        ENetBuffer buffer = {const_cast<enet_uint8*>(b.data()), b.size()};
        enet_socket_send(host->socket, &to, &buffer, 1);
    };
    if (link->random() < kLoss) {
        ++link->lost;
        return length;
    }
    if (link->random() < kReorder) {
        ++link->reordered;
        link->held.emplace_back(*address, std::move(bytes));
        return length;
    }
    send(*address, bytes);
    if (link->random() < kDuplicate) {
        ++link->duplicated;
        send(*address, bytes);
    }
    for (const auto& [to, b] : link->held) send(to, b);
    link->held.clear();
    return length;
}

Link* g_receiveLink = nullptr;
int lossyReceive(ENetHost*, ENetEvent*) {
    if (g_receiveLink == nullptr || g_receiveLink->random() >= kLoss) return 0;
    ++g_receiveLink->lost;
    return 1;
}

std::string packet(int id, const pto::Message& m) {
    return std::string(1, static_cast<char>(id)) + m.SerializePartialAsString();
}

// ---- the relay

class Relay {
public:
    struct Seat {
        int seat = 0;
        bool observer = false;
        bool entered = false;
        uint32_t acked = 0;
        uint32_t maxNumber = 0;
        std::set<uint32_t> seen;
    };

    // withholdSeat: the seat whose frames stop at kWithholdFrame; the match waits there until
    // that seat has reconnected (0: nobody's).
    explicit Relay(int withholdSeat = 0) : withholdSeat_(withholdSeat) {
        ENetAddress a;
        std::memset(&a, 0, sizeof a);
        a.v4.sin_family = AF_INET;
        a.v4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        host_ = enet_host_create(&a, 8, 4, 0, 0, 0);
        if (host_ == nullptr) return;
        enet_host_compress_with_range_coder(host_);
        host_->checksum = enet_crc32;
        host_->bareUnsequenced = 1;
        host_->socketSend = lossySend;
        host_->socketUserData = &sendLink_;
        receiveLink_.rng = 0x9E3779B9u;
        g_receiveLink = &receiveLink_;
        host_->intercept = lossyReceive;
        frames_.emplace_back();  // frame numbers start at 1
    }
    ~Relay() {
        stop();
        g_receiveLink = nullptr;
        if (host_ != nullptr) enet_host_destroy(host_);
    }
    bool ok() const { return host_ != nullptr; }
    int port() const { return ntohs(enet_address_port(host_->address)); }

    void start() {
        thread_ = std::thread([this] { run(); });
    }
    void stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    int frame() const { return frame_.load(); }
    // Reconnects of the withheld seat after its frames stopped.
    int reconnects() const { return reconnects_.load(); }
    // Datagrams the link lost both ways, duplicated and reordered.
    int lost() const { return sendLink_.lost + receiveLink_.lost; }
    int duplicated() const { return sendLink_.duplicated; }
    int reordered() const { return sendLink_.reordered; }
    // Sync records per seat: frame → (draw count, call mark).
    std::map<int, std::map<uint32_t, std::pair<uint32_t, uint32_t>>> syncs() {
        std::lock_guard<std::mutex> lock(mutex_);
        return syncs_;
    }

private:
    void run() {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRunLimitMs);
        auto nextTick = std::chrono::steady_clock::now();
        while (!stop_ && std::chrono::steady_clock::now() < limit) {
            ENetEvent ev;
            int timeout = 1;
            while (enet_host_service(host_, &ev, static_cast<enet_uint32>(timeout)) > 0) {
                timeout = 0;
                handle(ev);
            }
            const auto now = std::chrono::steady_clock::now();
            if (now < nextTick) continue;
            nextTick = now + std::chrono::milliseconds(kTickMs);
            // The match starts once both players have added their heroes: a client that a loaded
            // machine keeps loading would otherwise join after the end and have no hero in it.
            if (joinedPlayers() >= kPlayers && frame_.load() < kEndFrame && !withholding()) tick();
            for (auto& [peer, s] : seats_)
                if (s.entered && !(withholding() && s.seat == withholdSeat_)) sendFrames(peer, s);
            for (auto& [peer, s] : seats_) enet_host_flush(peer);
        }
    }

    bool withholding() const {
        return withholdSeat_ != 0 && frame_.load() >= kWithholdFrame && reconnects_.load() == 0;
    }

    int joinedPlayers() const {
        int n = 0;
        for (const auto& [peer, s] : seats_) n += s.entered && !s.observer && heroSeats_.count(s.seat) != 0;
        return n;
    }

    void handle(ENetEvent& ev) {
        if (ev.type == ENET_EVENT_TYPE_CONNECT) {
            Seat s;
            s.seat = static_cast<int>((ev.data >> 10) & 0xFF);
            s.observer = ((ev.data >> 54) & 1) != 0;
            // A reconnect (no first-connect bit) goes on with the frames at once; the client
            // drops those it has and acknowledges where it stands.
            s.entered = (ev.data & 0x100u) == 0;
            // Its first connect came before any frame, so any later one is a reconnect, with or
            // without the first-connect bit.
            if (s.seat == withholdSeat_ && frame_.load() >= kWithholdFrame) ++reconnects_;
            seats_[ev.peer] = s;
            return;
        }
        if (ev.type == ENET_EVENT_TYPE_DISCONNECT) {
            seats_.erase(ev.peer);
            return;
        }
        if (ev.type != ENET_EVENT_TYPE_RECEIVE) return;
        auto it = seats_.find(ev.peer);
        if (it != seats_.end() && ev.packet->dataLength > 0) {
            const int id = ev.packet->data[0];
            if (pto::Message* m = zeph::net::ProtocolMap::createProtocol(id)) {
                if (m->ParseFromArray(ev.packet->data + 1, static_cast<int>(ev.packet->dataLength - 1)))
                    receive(ev.peer, it->second, *m);
                delete m;
            }
        }
        enet_packet_destroy(ev.packet);
    }

    void receive(ENetPeer* peer, Seat& s, const pto::Message& m) {
        if (pto::message_cast<pto::battle::CNetReset>(&m) != nullptr) {
            s.entered = true;
            pto::StockMessage<pto::room::SEnterBattle> enter(new pto::room::SEnterBattle());
            enter.get()->set_seed(20261227);
            enter.get()->set_battlestage(1);
            enter.get()->set_serverframe(static_cast<uint32_t>(frame_.load()));
            enter.get()->set_framepersecond(30);
            enter.get()->set_gamelimittime(600);
            send(peer, zeph::net::ProtocolMap::idOf<pto::room::SEnterBattle>(), enter, true);
            return;
        }
        const auto* op = pto::message_cast<COperateMessage>(&m);
        if (op == nullptr) return;
        const uint32_t seat = static_cast<uint32_t>(s.seat);
        SFrameUpdate& next = pending_;
        auto fresh = [&s](uint32_t number) {
            s.maxNumber = std::max(s.maxNumber, number);
            return s.seen.insert(number).second;
        };
        if (op->has_cmdframemessageack()) {
            fresh(op->cmdframemessageack().number());
            s.acked = std::max(s.acked, op->cmdframemessageack().ackframe());
        }
        if (op->has_cmdsync() && fresh(op->cmdsync().number())) {
            std::lock_guard<std::mutex> lock(mutex_);
            syncs_[s.seat][op->cmdsync().frame()] = {op->cmdsync().randomnum(), op->cmdsync().randomcallmark()};
        }
        if (op->has_cmdmove() && fresh(op->cmdmove().number())) {
            auto* o = next.add_cmdmove();
            o->set_number(op->cmdmove().number());
            o->set_playerindex(seat);
            o->set_thumbnaildir(op->cmdmove().thumbnaildir());
        }
        if (op->has_cmdnormalattack() && fresh(op->cmdnormalattack().number())) {
            auto* o = next.add_cmdnormalattack();
            o->set_number(op->cmdnormalattack().number());
            o->set_playerindex(seat);
        }
        if (op->has_cmdskill() && fresh(op->cmdskill().number())) {
            auto* o = next.add_cmdskill();
            o->set_number(op->cmdskill().number());
            o->set_playerindex(seat);
            o->set_skillindex(op->cmdskill().skillindex());
            if (op->cmdskill().has_thumbnaildir()) o->set_thumbnaildir(op->cmdskill().thumbnaildir());
        }
        if (op->has_cmdaddhero() && fresh(op->cmdaddhero().number())) {
            if (!s.observer) heroSeats_.insert(s.seat);
            auto* o = next.add_cmdaddhero();
            o->set_number(op->cmdaddhero().number());
            o->set_playerindex(seat);
            o->set_heroid(op->cmdaddhero().heroid());
            o->set_teamindex(seat);
            o->mutable_playerinfo()->set_nickname("player " + std::to_string(seat));
            o->mutable_playerinfo()->set_accountid("acc-" + std::to_string(seat));
        }
        for (int kind : {op->has_cmdsendfrequency() ? 1 : 0, op->has_cmdresetpurseframe() ? 2 : 0}) {
            if (kind == 1) fresh(op->cmdsendfrequency().number());
            if (kind == 2) fresh(op->cmdresetpurseframe().number());
        }
    }

    void tick() {
        const int f = frame_.load() + 1;
        if (f == kEndFrame) {
            auto* end = pending_.add_cmdroomend();
            end->set_number(1);
            end->set_playerindex(0);
        }
        frames_.push_back(pending_);
        pending_.Clear();
        frame_.store(f);
    }

    void sendFrames(ENetPeer* peer, const Seat& s) {
        const uint32_t last = static_cast<uint32_t>(frame_.load());
        if (s.acked >= last) return;
        SFrameMessage m;
        m.set_startframe(s.acked + 1);
        m.set_maxnumber(s.maxNumber);
        for (uint32_t f = s.acked + 1; f <= last && f <= s.acked + kWindow; ++f)
            *m.add_messages()->mutable_cframe() = frames_[f];
        send(peer, zeph::net::ProtocolMap::idOf<SFrameMessage>(), m, false);
    }

    void send(ENetPeer* peer, int id, const pto::Message& m, bool reliable) {
        const std::string bytes = packet(id, m);
        ENetPacket* p = enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        enet_peer_send(peer, 0, p);
    }

    int withholdSeat_ = 0;
    std::atomic<int> reconnects_{0};
    std::set<int> heroSeats_;  // player seats whose hero was added (a reconnect keeps its hero)
    ENetHost* host_ = nullptr;
    Link sendLink_;
    Link receiveLink_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> frame_{0};
    std::map<ENetPeer*, Seat> seats_;
    std::vector<SFrameUpdate> frames_;
    SFrameUpdate pending_;
    std::mutex mutex_;
    std::map<int, std::map<uint32_t, std::pair<uint32_t, uint32_t>>> syncs_;
};

// ---- the clients

struct ClientResult {
    std::vector<Progress> digests;
    std::vector<int> ranking;
    bool ended = false;
};

ClientResult readResult(const fs::path& file) {
    ClientResult r;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        std::string what;
        s >> what;
        if (what == "digest") {
            Progress p;
            s >> p.frame;
            std::getline(s, p.digest);
            r.digests.push_back(p);
        } else if (what == "rank") {
            int seat;
            while (s >> seat) r.ranking.push_back(seat);
        } else if (what == "ended") {
            r.ended = true;
        }
    }
    return r;
}

pid_t spawnClient(const std::string& role, const fs::path& out, const fs::path& log) {
    const std::string filter = "--gtest_filter=LockstepChild.Run";
    const std::string variable = std::string(kChildVariable) + "=" + role + " " + out.string();
    std::vector<std::string> env{variable};
    for (char** e = environ; *e != nullptr; ++e)
        if (std::strncmp(*e, kChildVariable, std::strlen(kChildVariable)) != 0) env.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string exe = fs::read_symlink("/proc/self/exe").string();
    std::vector<char*> argv{exe.data(), const_cast<char*>(filter.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    if (posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Waits for the children until the deadline; those still running then are killed. True when
// every one exited with 0.
bool waitAll(std::vector<pid_t>& pids, std::chrono::steady_clock::time_point deadline) {
    bool ok = true;
    for (pid_t& pid : pids) {
        int status = 0;
        while (pid > 0) {
            const pid_t r = waitpid(pid, &status, WNOHANG);
            if (r == pid) {
                ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
                pid = -1;
            } else if (std::chrono::steady_clock::now() > deadline) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                ok = false;
                pid = -1;
            } else {
                std::this_thread::yield();
            }
        }
    }
    return ok;
}

std::string describe(const ClientResult& r) {
    std::string s;
    for (const auto& p : r.digests) s += std::to_string(p.frame) + " ";
    return s + (r.ended ? "ended" : "not ended");
}

TEST(Lockstep, TwoClientsASpectatorAndAReplayAgreeOverALossyLink) {
    pto::PtoRegistry::initRegistry();
    Relay relay;
    ASSERT_TRUE(relay.ok());
    relay.start();
    const fs::path dir = fs::temp_directory_path() / ("tresk-lockstep-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string port = std::to_string(relay.port());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRunLimitMs);

    std::vector<pid_t> pids{spawnClient("player 1 " + port + " record", dir / "p1", dir / "p1.log"),
                            spawnClient("player 2 " + port, dir / "p2", dir / "p2.log")};
    while (relay.frame() < kSpectatorJoinFrame && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_GE(relay.frame(), kSpectatorJoinFrame) << "the players never got going";
    pids.push_back(spawnClient("spectator 3 " + port, dir / "ob", dir / "ob.log"));
    const bool clientsOk = waitAll(pids, deadline);
    relay.stop();
    pto::PtoRegistry::deInit();

    std::vector<pid_t> replay{spawnClient("replay 1 " + (dir / "p1.replay").string(), dir / "re", dir / "re.log")};
    const bool replayOk = waitAll(replay, std::chrono::steady_clock::now() + std::chrono::milliseconds(kClientLimitMs));
    EXPECT_TRUE(clientsOk);
    EXPECT_TRUE(replayOk);

    const ClientResult p1 = readResult(dir / "p1"), p2 = readResult(dir / "p2"), ob = readResult(dir / "ob"),
                       re = readResult(dir / "re");
    ASSERT_TRUE(p1.ended) << describe(p1);
    ASSERT_TRUE(p2.ended) << describe(p2);
    ASSERT_EQ(p1.digests.size(), static_cast<size_t>((kEndFrame - 1) / 90)) << describe(p1);
    for (size_t i = 0; i < p1.digests.size(); ++i) {
        EXPECT_EQ(p1.digests[i].frame, static_cast<int>(90 * (i + 1)));
        ASSERT_LT(i, p2.digests.size());
        EXPECT_EQ(p1.digests[i].digest, p2.digests[i].digest) << "frame " << p1.digests[i].frame;
    }
    EXPECT_EQ(p1.ranking, p2.ranking);
    // Both seats are ranked (with the AI players the map made up).
    EXPECT_EQ(std::count(p1.ranking.begin(), p1.ranking.end(), 1), 1);
    EXPECT_EQ(std::count(p1.ranking.begin(), p1.ranking.end(), 2), 1);

    EXPECT_TRUE(ob.ended) << describe(ob);
    ASSERT_EQ(ob.digests.size(), p1.digests.size()) << describe(ob);
    for (size_t i = 0; i < ob.digests.size(); ++i)
        EXPECT_EQ(ob.digests[i].digest, p1.digests[i].digest) << "spectator, frame " << ob.digests[i].frame;
    EXPECT_EQ(ob.ranking, p1.ranking);

    EXPECT_TRUE(re.ended) << describe(re);
    ASSERT_EQ(re.digests.size(), p1.digests.size()) << describe(re);
    for (size_t i = 0; i < re.digests.size(); ++i)
        EXPECT_EQ(re.digests[i].digest, p1.digests[i].digest) << "replay, frame " << re.digests[i].frame;

    // The sync records both players sent name the same draws at the same frames.
    const auto syncs = relay.syncs();
    ASSERT_EQ(syncs.count(1), 1u);
    ASSERT_EQ(syncs.count(2), 1u);
    int compared = 0;
    for (const auto& [frame, draws] : syncs.at(1)) {
        auto other = syncs.at(2).find(frame);
        if (other == syncs.at(2).end()) continue;
        EXPECT_EQ(draws, other->second) << "sync at frame " << frame;
        ++compared;
    }
    EXPECT_GE(compared, 2);
    EXPECT_GT(relay.lost(), 100);
    EXPECT_GT(relay.duplicated(), 10);
    EXPECT_GT(relay.reordered(), 10);
    if (!HasFailure()) fs::remove_all(dir);
}

TEST(Lockstep, AClientWhoseFramesAreWithheldReconnectsAndAgrees) {
    pto::PtoRegistry::initRegistry();
    Relay relay(2);
    ASSERT_TRUE(relay.ok());
    relay.start();
    const fs::path dir = fs::temp_directory_path() / ("tresk-deadstream-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string port = std::to_string(relay.port());
    std::vector<pid_t> pids{spawnClient("player 1 " + port, dir / "p1", dir / "p1.log"),
                            spawnClient("player 2 " + port + " withheld", dir / "p2", dir / "p2.log")};
    const bool clientsOk = waitAll(pids, std::chrono::steady_clock::now() + std::chrono::milliseconds(kRunLimitMs));
    relay.stop();
    pto::PtoRegistry::deInit();
    EXPECT_TRUE(clientsOk);
    EXPECT_GE(relay.reconnects(), 1) << "the withheld client never reconnected";

    const ClientResult p1 = readResult(dir / "p1"), p2 = readResult(dir / "p2");
    ASSERT_TRUE(p1.ended) << describe(p1);
    ASSERT_TRUE(p2.ended) << describe(p2);
    ASSERT_EQ(p1.digests.size(), static_cast<size_t>((kEndFrame - 1) / 90)) << describe(p1);
    ASSERT_EQ(p2.digests.size(), p1.digests.size()) << describe(p2);
    for (size_t i = 0; i < p1.digests.size(); ++i)
        EXPECT_EQ(p1.digests[i].digest, p2.digests[i].digest) << "frame " << p1.digests[i].frame;
    EXPECT_EQ(p1.ranking, p2.ranking);
    if (!HasFailure()) fs::remove_all(dir);
}

// One client of the tests above (skipped unless started by one).
TEST(LockstepChild, Run) {
    const char* spec = std::getenv(kChildVariable);
    if (spec == nullptr) GTEST_SKIP() << "started by the lockstep test only";
    std::istringstream words(spec);
    std::string role, target, out, extra;
    int seat = 0;
    words >> role >> seat >> target >> out;
    if (out == "record" || out == "withheld") {  // "player 1 <port> record <out>"
        extra = out;
        words >> out;
    }
    const bool withheld = extra == "withheld";

    SceneEnvironment env;
    ASSERT_TRUE(env.loaded);
    // These clients render as fast as they can, so most render frames find no new frame: the
    // dead-stream rule (most render frames empty for 3 s) would close a healthy stream.
    ReadIniConfig::BATTLENET_DISCONNECT_TIME = kClientLimitMs / 1000 + 1;
    if (withheld) {
        // Only a window of render frames without a single logic frame counts as dead, which a
        // healthy stream never gives for a second; the status manager's reconnect needs the
        // app's links and a scene the scene manager entered.
        ReadIniConfig::BATTLENET_DISCONNECT_FRAMES = pacing::kWindowFrames;
        ReadIniConfig::BATTLENET_DISCONNECT_TIME = 1;
        app::installLinks();
        app::registerSceneMakers();
    }
    Recorder hooks;
    hooks.install();
    const bool watching = role == "spectator";
    const bool replay = role == "replay";
    if (watching) {
        SpectatorSystem::getInstance()->SetMode(1);
        SpectatorSystem::getInstance()->SetPlaySpeed(4.0f);
        RoleInfoManager::s_Instance.m_watching = true;
    }
    if (replay) {
        ASSERT_TRUE(ReplaySystem::getInstance()->StartReplay(target.c_str())) << target;
        ReplaySystem::getInstance()->SetPlaySpeed(16.0f);
    }
    NetworkStatusManager::getSingleton()->setBattleServer("127.0.0.1", replay ? 0 : std::stoi(target), 0, seat, seat);

    auto& director = engine::Director::getInstance();
    GameScene* scene = nullptr;
    if (withheld) {
        SceneManager::Instance()->enterBattleGame(false, false, "127.0.0.1", std::stoi(target));
        scene = dynamic_cast<GameScene*>(SceneManager::Instance()->getGameScene());
        ASSERT_NE(scene, nullptr);
    } else {
        scene = GameScene::create();
        scene->setSingleMode(false);
        director.runWithScene(scene);
    }
    std::vector<Progress> digests;
    keepDigests(scene, digests);
    director.mainLoop(0.0f);
    if (!replay) {
        ASSERT_TRUE(BattleNet::Instance()->tryResume("127.0.0.1"));
        BattleNet::Instance()->Connect("127.0.0.1", std::stoi(target), 0, static_cast<uint32_t>(seat));
    }
    ScriptedInput input(11, seat, true);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(kClientLimitMs);
    auto last = std::chrono::steady_clock::now();
    while (scene->isRunning() && std::chrono::steady_clock::now() < limit) {
        if (!watching && !replay && scene->isBattleStarted()) input.step();
        const auto now = std::chrono::steady_clock::now();
        const float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        director.mainLoop(dt);
        std::this_thread::yield();
    }
    const bool ended = !scene->isRunning();
    const std::vector<int> ranking = rankingSeats();
    director.reset();  // leaves the scene: a recording is filed

    if (extra == "record") {
        for (const auto& e : fs::recursive_directory_iterator(env.replayDir)) {
            const std::string name = e.path().filename().string();
            if (name.size() > 7 && name.substr(name.size() - 7) == ".replay" && name != ReplaySystem::kCurrentName)
                fs::copy_file(e.path(), out + ".replay", fs::copy_options::overwrite_existing);
        }
    }
    std::ofstream file(out);
    for (const auto& p : digests) file << "digest " << p.frame << " " << p.digest << "\n";
    file << "rank";
    for (int s : ranking) file << " " << s;
    file << "\n";
    if (ended) file << "ended\n";
    hooks.uninstall();
    if (withheld) {
        app::uninstallLinks();
        SceneManager::destroyInstance();
        ReadIniConfig::ResetDefaults();
    }
}

}  // namespace
}  // namespace scenetest
