#include "testkit/Monkey.h"

#include <cxxabi.h>
#include <execinfo.h>
#include <google/protobuf/compiler/importer.h>
#include <google/protobuf/descriptor.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/message.h>
#include <pthread.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "app/AppLinks.h"
#include "app/scenes/PlaceholderScenes.h"
#include "app/scenes/StartScene.h"
#include "common/common.pb.h"
#include "config/TableConfigs.h"
#include "config/fight/GameModeRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/clock/CTimeMgr.h"
#include "data/role/RoleInfoManager.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Node.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "engine/host/HostBridge.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSystem.h"
#include "net/ProtocolMap.h"
#include "net/ini/ReadIniConfig.h"
#include "platform/SDKManager.h"
#include "platform/audio/FMODAudioEngine.h"
#include "protocol/PtoRegistry.h"
#include "protocol/battle/PositionalMessage.h"
#include "session/HttpFileDownload.h"
#include "session/LogicNet.h"
#include "session/NetEngine.h"
#include "session/ReplaySystem.h"
#include "session/UPSMgr.h"
#include "battle/scene/GameScene.h"
#include "session/BattleNet.h"
#include "testkit/BattleRelay.h"
#include "testkit/LoopbackHttpServer.h"
#include "testkit/LoopbackTcpServer.h"
#include "testkit/MonkeyChecks.h"
#include "testkit/MonkeyOpeners.h"
#include "testkit/MonkeyWindowSetUps.h"
#include "engine/ui/Text.h"
#include "ui/lobby/MainScene.h"
#include "workshop/screens/CreateCustomMapHUD.h"
#include "ui/common/MessageTip.h"
#include "ui/features/enhance/HolyPetWndUp.h"
#include "ui/features/matchflow/InviteFriendView.h"
#include "ui/features/teamroom/TeamRoomComms.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/lobby/GuiJumpManager.h"
#include "ui/lobby/LobbyWindows.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/SceneManagerCalls.h"
#include "ui/scene/CommonScene.h"
#include "ui/scene/SceneManager.h"
#include "user/user.pb.h"
#include "assign/assign.pb.h"
#include "logic/logic.pb.h"
#include "room/room.pb.h"

#if defined(__SANITIZE_ADDRESS__)
#define TRESK_MONKEY_SANITIZER_HOOK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define TRESK_MONKEY_SANITIZER_HOOK 1
#endif
#endif
#ifdef TRESK_MONKEY_SANITIZER_HOOK
#include <sanitizer/common_interface_defs.h>
#endif

namespace tresk::testkit {

namespace fs = std::filesystem;
namespace gp = google::protobuf;
using tresk::testsupport::LoopbackHttpServer;
using tresk::testsupport::LoopbackTcpServer;
using zeph::net::ProtocolMap;

namespace {

constexpr float kFrame = 1.f / 30.f;
constexpr int64_t kHangNs = 2'000'000'000;  // a step longer than this is a hang
constexpr int64_t kHandOverNs = 2'000'000'000;  // the longest wait for what is in flight
constexpr int kJournal = 20;
constexpr int kWindowZ = 500;

// The accounts a relogin alternates between: the platform's account id, the login answer's
// user name and the role's user id. The first is the one the launch logs in.
struct Account {
    const char* accountId;
    const char* uid;
    const char* userId;
    const char* nickname;
};
constexpr Account kAccounts[] = {{"id9", "u-monkey", "monkey-own", "Monkey"},
                                 {"id10", "u-monkey-2", "monkey-second", "Monkey Two"}};
constexpr int kAccountCount = static_cast<int>(sizeof kAccounts / sizeof kAccounts[0]);

int64_t wallNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// How long the calling thread has waited for a processor, in ns, or -1 where the kernel does
// not say. A loaded machine (a parallel test run) stretches a step's wall time by this much.
int64_t runQueueWaitNs() {
    std::FILE* f = std::fopen("/proc/thread-self/schedstat", "r");
    if (f == nullptr) return -1;
    unsigned long long onCpu = 0, waiting = 0;
    const int got = std::fscanf(f, "%llu %llu", &onCpu, &waiting);
    std::fclose(f);
    return got == 2 ? static_cast<int64_t>(waiting) : -1;
}

// The server clock the stores read: the monkey's own steps, never the machine's.
std::atomic<long> g_serverSeconds{1700000000};
// The windows' own monotonic clocks (their repeat gaps): the frames' time.
int64_t g_appMs = 1'000'000;
int64_t readAppClock() { return g_appMs; }
int readServerClock(struct timeval* tv, void*) {
    tv->tv_sec = g_serverSeconds.load();
    tv->tv_usec = 0;
    return 0;
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A node's own class, without namespaces.
std::string classOf(const engine::Node* n) {
    if (n == nullptr) return "";
    int status = 0;
    char* d = abi::__cxa_demangle(typeid(*n).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && d != nullptr ? d : typeid(*n).name();
    std::free(d);
    const size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

// Schema errors are the build's business (protoc compiled the same files): counted only.
struct SchemaErrors : gp::compiler::MultiFileErrorCollector {
    void AddError(const std::string& file, int line, int, const std::string& message) override {
        if (errors++ < 5) std::fprintf(stderr, "monkey: schema %s:%d: %s\n", file.c_str(), line, message.c_str());
    }
    int errors = 0;
};

// What ended the run, for the crash and death paths: plain buffers, written with write().
struct Journal {
    std::array<std::array<char, 240>, kJournal> lines{};
    std::atomic<int> count{0};
    char head[200] = {};
    void add(const std::string& line) {
        auto& slot = lines[static_cast<size_t>(count.load() % kJournal)];
        std::snprintf(slot.data(), slot.size(), "%s", line.c_str());
        count++;
    }
    void print(const char* why) const {
        auto put = [](const char* s) { (void)!::write(2, s, std::strlen(s)); };
        put("monkey: ");
        put(why);
        put("\n");
        put(head);
        put("monkey: the last steps:\n");
        const int n = count.load();
        for (int i = std::max(0, n - kJournal); i < n; ++i) {
            put("monkey:   ");
            put(lines[static_cast<size_t>(i % kJournal)].data());
            put("\n");
        }
    }
};

Journal g_journal;
std::atomic<bool> g_reported{false};

void reportOnce(const char* why) {
    if (g_reported.exchange(true)) return;
    g_journal.print(why);
}

#ifdef TRESK_MONKEY_SANITIZER_HOOK
void onSanitizerDeath() { reportOnce("a sanitizer report ended the run"); }
#endif

void onSignal(int sig) {
    const bool first = !g_reported.load();
    reportOnce(sig == SIGABRT ? "the run aborted (SIGABRT)" : "the run crashed (a fatal signal)");
    if (first) {
        void* frames[48];
        const int n = ::backtrace(frames, 48);
        ::backtrace_symbols_fd(frames, n, 2);
    }
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

// The watchdog asks the stuck main thread where it is.
pthread_t g_mainThread;
void onWhere(int) {
    void* frames[48];
    ::backtrace_symbols_fd(frames, ::backtrace(frames, 48), 2);
}

void onTerminate() {
    std::string what = "an uncaught exception ended the run";
    if (std::exception_ptr e = std::current_exception()) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            what += std::string(": ") + ex.what();
        } catch (...) {
        }
    }
    reportOnce(what.c_str());
    void* frames[48];
    ::backtrace_symbols_fd(frames, ::backtrace(frames, 48), 2);
    std::abort();
}

}  // namespace

// ---------------------------------------------------------------------------------------------

struct Monkey::Impl : WindowSetUpDraws {
    // A request's answer the names do not give, with the field that makes it that answer.
    struct Scripted {
        const char* answer;
        const char* field;
        int value;
    };
    explicit Impl(Monkey& owner) : m(owner), rng(owner.options_.seed) {}

    Monkey& m;
    std::mt19937_64 rng;
    const uint8_t* bytes = nullptr;
    size_t bytesLeft = 0;
    bool bytesMode = false;
    bool dry = false;

    // The app's world.
    fs::path scratch;
    std::unique_ptr<LogicEventSystem> events;
    std::unique_ptr<LoopbackHttpServer> http;
    std::unique_ptr<LoopbackTcpServer> logic;
    engine::LogSink previousSink;
    CTimeMgr::DeviceClock previousClock = nullptr;
    TeamRoomComms::MonotonicClock previousTeamClock = nullptr;
    HolyPetWndUp::MonotonicClock previousHolyPetClock = nullptr;
    InviteFriendView::MonotonicClock previousInviteClock = nullptr;
    std::vector<std::string> logTail;
    bool launched = false;

    // The schemas.
    gp::compiler::DiskSourceTree tree;
    SchemaErrors schemaErrors;
    std::unique_ptr<gp::compiler::Importer> importer;
    std::unique_ptr<gp::DynamicMessageFactory> factory;
    struct Schema {
        int id;
        const gp::Descriptor* type;
    };
    std::vector<Schema> schemas;         // every stock message with an id
    std::vector<Schema> fullSyncs;       // the stores' full syncs
    std::vector<Schema> battleSchemas;   // the battle and proxy rows (positional encoding)
    std::vector<int> cardIds, tableIds;  // ids of records that exist
    std::map<std::string, std::vector<int64_t>> seenIds;  // id values sent so far, by field name

    // What opens.
    std::vector<std::string> classNames;
    std::vector<int32_t> jumpCodes;
    std::map<std::string, std::string> makerNull;  // class -> why it never opened
    std::set<std::string> openedByMaker;
    std::map<int32_t, int> jumpOpened;  // code -> windows it opened
    std::map<const engine::Node*, std::string> windowClass;  // open windows the monkey saw, by class
    engine::Scene* baseScene = nullptr;
    std::vector<engine::RefPtr<engine::Node>> base;  // the running scene's own children

    // The account logged in (kAccounts), and the one the server's last login answer named
    // (its thread's).
    int account = 0;
    std::atomic<int> serverAccount{0};
    int relogins = 0;

    // Each step's trace line, into the digest and the trace file.
    std::ofstream traceFile;
    void trace(int step, const std::string& what) {
        // A window let go with the step's last hold may have sent from its destructor.
        handOver();
        std::string top = "(new scene)";
        if (engine::Scene* scene = running(); scene == baseScene) {
            top = "(bare)";
            if (engine::Node* box = shownBox().root; box != nullptr && box->getParent() == scene) {
                top = shownBox().kind;
            } else if (scene != nullptr) {
                const auto& children = scene->getChildren();
                for (auto it = children.rbegin(); it != children.rend(); ++it)
                    if ((*it)->isVisible() && !isBase(*it)) {
                        top = nameOf(*it);
                        break;
                    }
            }
        }
        std::string asked;
        {
            const int live = liveGeneration();
            std::lock_guard<std::mutex> lock(requestsMutex);
            dropUnsettled(live);
            for (const auto& f : requests) asked += " " + std::to_string(f.id);
        }
        const std::string line = std::to_string(step) + ": " + what + " | top " + top + " | " + sceneNow + " | sent " +
                                 std::to_string(m.messagesSent_) + " | frames " + std::to_string(framesRun) + " | asked" + asked;
        for (const char c : line + "\n") {
            m.traceDigest_ ^= static_cast<unsigned char>(c);
            m.traceDigest_ *= 1099511628211ull;
        }
        if (traceFile.is_open() && !(traceFile << line << '\n' << std::flush)) {
            traceFile.close();
            m.traceLost_ = true;
        }
    }

    // The watchdog.
    std::atomic<int64_t> stepStarted{0};
    std::atomic<bool> stopWatch{false};
    std::thread watchdog;

    // ---------------------------------------------------------------- choices

    uint64_t draw(uint64_t n) {
        if (n <= 1) return 0;
        if (!bytesMode) return std::uniform_int_distribution<uint64_t>(0, n - 1)(rng);
        uint64_t v = 0;
        const int need = n <= 256 ? 1 : n <= 65536 ? 2 : 4;
        for (int i = 0; i < need; ++i) {
            if (bytesLeft == 0) {
                dry = true;
                return 0;
            }
            v = (v << 8) | *bytes++;
            --bytesLeft;
        }
        return v % n;
    }
    bool chance(int percent) { return static_cast<int>(draw(100)) < percent; }
    template <class T>
    const T& oneOf(const std::vector<T>& v) {
        return v[static_cast<size_t>(draw(v.size()))];
    }

    // What the window set-ups draw from.
    int below(int n) override { return n <= 1 ? 0 : static_cast<int>(draw(static_cast<uint64_t>(n))); }
    int cardId() override { return oneOf(cardIds); }
    int tableId() override { return oneOf(tableIds); }
    int serverInt() override {
        switch (draw(6)) {
            case 0: return 0;
            case 1: return -1;
            case 2: return std::numeric_limits<int>::max();
            case 3: return std::numeric_limits<int>::min();
            default: return static_cast<int>(draw(1000));
        }
    }
    // Built as the schema's message and read back into the generated one, as the wire would.
    void fill(gp::MessageLite& out) override {
        const gp::Descriptor* type = importer->pool()->FindMessageTypeByName(out.GetTypeName());
        if (type == nullptr) return;
        std::unique_ptr<gp::Message> msg(factory->GetPrototype(type)->New());
        int budget = 400;
        fill(*msg, chance(30), 0, budget);
        std::string wire;
        if (msg->SerializePartialToString(&wire)) out.ParsePartialFromString(wire);
    }

    // ---------------------------------------------------------------- frames

    void frame(float dt = kFrame) {
        handOver();
        relayHandOver();
        g_appMs += static_cast<int64_t>(dt * 1000.f);
        ++framesRun;
        const LogicNet::Traffic before = LogicNet::Instance()->traffic();
        {
            std::lock_guard<std::mutex> lock(gateMutex);
            inFrame = true;
        }
        engine::Director::getInstance().mainLoop(dt);
        {
            std::lock_guard<std::mutex> lock(gateMutex);
            inFrame = false;
        }
        gate.notify_all();
        handOver();
        noteConnectFrame(before);
        noteScene(dt);
        // A scene builds its own layers over its first frames: they are the scene's, no windows.
        engine::Scene* scene = running();
        forgetGoneWindows(scene);
        if (scene != baseScene) takeBase();
        if (scene != nullptr && baseFrames > 0) {
            --baseFrames;
            for (engine::Node* c : scene->getChildren())
                if (!isBase(c) && !windowClass.count(c)) base.emplace_back(c);
        }
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // A new scene's first frames take every new child as the scene's own layer: a step that
    // opens a window lets them run out first, or its window would count as the scene's.
    void baseSettled() {
        while (baseFrames > 0 && running() != nullptr) frame();
    }
    // A battle over the relay: the relay ticks once a frame, once what the battle connection
    // queued went out, and the frame starts once what the relay sent is in (each bounded), so
    // the relay frames a frame takes in are the walk's, not the machine's.
    void relayHandOver() {
        BattleNet* net = BattleNet::Instance();
        if (relay == nullptr || net == nullptr || !net->isConnected()) return;
        const int64_t started = wallNs();
        struct Waited {
            Monkey::Impl& m;
            int64_t from;
            ~Waited() {
                m.handOverNs += wallNs() - from;
                m.relayStepNs += wallNs() - from;
            }
        } waited{*this, started};
        const auto bound = std::chrono::milliseconds(500);
        const auto passes = [net](uint64_t from) { return [net, from] { return net->passCount() >= from + 2; }; };
        // The relay still ticks once a frame when a wait ran out (a paused connection, a relay
        // at its limit), but the battle waits no more: a stalled battle must not stall the walk.
        // A step of many frames (a reconnect's) spends its budget, then goes on unwaited.
        if (relayStalled.empty() && relayStepNs > kRelayStepBudgetNs) {
            relayStalled = "the relay hand-over took over 1.5 s in one step";
            std::fprintf(stderr, "monkey: step %d: %s; this battle's frames may part from another run's\n", stepNumber(),
                         relayStalled.c_str());
        }
        if (relayStalled.empty()) {
            if (!LoopbackTcpServer::waitUntil([net] { return net->pendingCommands() == 0; }, bound))
                relayStalled = "the battle connection's queue did not go out";
            else if (!LoopbackTcpServer::waitUntil(passes(net->passCount()), bound))
                relayStalled = "the battle connection's thread did not run";
        }
        const int tick = relay->step();
        if (!relayStalled.empty()) return;
        if (!LoopbackTcpServer::waitUntil([this, tick] { return relay->ticks() >= tick; }, bound))
            relayStalled = "the relay did not tick";
        else if (!LoopbackTcpServer::waitUntil(passes(net->passCount()), bound))
            relayStalled = "the battle connection's thread did not run";
        if (!relayStalled.empty())
            std::fprintf(stderr, "monkey: step %d: %s within 0.5 s; this battle's frames may part from another run's\n",
                         stepNumber(), relayStalled.c_str());
    }
    std::string relayStalled;  // why the hand-over of this battle over the relay stopped
    int64_t relayStepNs = 0;   // the relay hand-over's wall time in this step
    static constexpr int64_t kRelayStepBudgetNs = 1'500'000'000;
    // The windows seen are known by address: one that left the scene (freed maybe, its address
    // the next node's) is forgotten at the frame's end, and all of them with their scene, so a
    // node made later at that address is never taken for it.
    void forgetGoneWindows(engine::Scene* scene) {
        if (scene == nullptr || scene != baseScene) {
            windowClass.clear();
            return;
        }
        std::set<const engine::Node*> children(scene->getChildren().begin(), scene->getChildren().end());
        for (auto it = windowClass.begin(); it != windowClass.end();)
            it = children.count(it->first) ? std::next(it) : windowClass.erase(it);
    }
    // Frames until the received messages are handled (one a frame), bounded.
    void settle() {
        for (int i = 0; i < 400 && LogicNet::Instance()->queuedMessages() > 0; ++i) frame();
        frame();
    }
    static SceneManager* sm() { return SceneManager::Instance(); }

    // ---------------------------------------------------------------- the hand-over

    // Before and after each frame, whatever the machine's load, everything in flight has landed
    // where the next frame sees it: the frames the client wrote are answered by the scripted
    // server, those the server wrote are in the client's receive queue, a connect or a close
    // under way has its outcome, the address request and a file download have finished. So the
    // frame in which the app meets an answer is the seed's, never the scheduler's. Waited in
    // wall time, no frame runs meanwhile; bounded, and a wait that runs out is said.
    int framesRun = 0;
    // The scripted server answers between frames only: an answer written while a frame runs
    // would reach that frame or the next as the machine's threads fall.
    std::mutex gateMutex;
    std::condition_variable gate;
    bool inFrame = false;
    bool gateOpen = false;  // at the end: nothing waits any more
    void waitForFrameEnd() {
        std::unique_lock<std::mutex> lock(gateMutex);
        gate.wait(lock, [this] { return !inFrame || gateOpen; });
    }
    int handOversRunOut = 0;
    int64_t handOverNs = 0;  // wall time spent waiting on the other threads, this step
    std::string lastRunOut;
    std::string inFlight() {
        if (StartScene::m_eAddressState.load() == StartScene::kAddressRequesting) return "the address request";
        if (HttpFileDownload::isInTransfer()) return "a file download";
        LogicNet* net = LogicNet::Instance();
        const LogicNet::Traffic client = net->traffic();
        if (!client.up) {
            // A watcher the network thread holds that is not up: a connect without its outcome,
            // or a close whose outcome is posted but whose watcher is not released yet (the next
            // frame's UpdateNet takes both steps or only the first as the thread falls).
            if (net->isBusy()) return "a connect or a close under way";
            return "";
        }
        if (!logic) return "";
        const LoopbackTcpServer::Traffic server = logic->traffic();
        if (server.clientPort != client.localPort)
            return server.clientPort == 0 ? "a connection the server closed, not yet seen closed by the client"
                                          : "a connection the server has not accepted yet";
        if (server.handled < client.sent)
            return std::to_string(client.sent - server.handled) + " of the client's frames not yet answered by the server";
        if (client.received < server.written)
            return std::to_string(server.written - client.received) + " of the server's frames not yet received";
        return "";
    }
    // Connected as both sides see it, once what was in flight landed: the monkey's own sends go
    // only then, so whether one goes does not hang on when the server saw a close.
    bool connectedNow() {
        handOver();
        const LogicNet::Traffic client = LogicNet::Instance()->traffic();
        return client.up && logic && logic->traffic().clientPort == client.localPort;
    }
    void noteSettled() {
        const LogicNet::Traffic client = LogicNet::Instance()->traffic();
        if (!client.up || !logic) return;
        const LoopbackTcpServer::Traffic server = logic->traffic();
        if (server.clientPort != client.localPort || server.handled < client.sent || client.received < server.written) return;
        std::lock_guard<std::mutex> lock(requestsMutex);
        settledFrames[server.generation] = server.handled;
    }
    void handOver() {
        std::string pending = inFlight();
        if (pending.empty()) return noteSettled();
        const int64_t started = wallNs();
        const auto waited = [this, started] { handOverNs += wallNs() - started; };
        const int64_t deadline = started + kHandOverNs;
        for (int spins = 0; !pending.empty(); ++spins) {
            if (wallNs() > deadline) {
                ++handOversRunOut;
                lastRunOut = "step " + std::to_string(stepNumber()) + ": " + pending;
                std::fprintf(stderr, "monkey: the hand-over ran out at step %d after 2 s: %s still in flight; this step's frames may part from another run's\n",
                             stepNumber(), pending.c_str());
                waited();
                return;
            }
            if (spins < 200)
                std::this_thread::yield();
            else
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            pending = inFlight();
        }
        waited();
        noteSettled();
    }

    // ---------------------------------------------------------------- launch

    bool fail(const std::string& why) {
        m.failure_ = why;
        return false;
    }

    void answer(const LoopbackTcpServer::Frame& f) {
        waitForFrameEnd();
        // The frame's place on its connection (this thread alone reads frames, one client at a
        // time, each counted in traffic() once answered).
        const int generation = logic->accepted();
        if (generation != answeredGeneration) {
            answeredGeneration = generation;
            answeredOnIt = 0;
        }
        ++answeredOnIt;
        if (f.id == ProtocolMap::idOf<pto::assign::CSetAchieveShowPos>()) {
            // The monkey's barrier: every frame the client queued before it has arrived.
            pto::assign::CSetAchieveShowPos mark;
            if (mark.ParsePartialFromString(f.body) && mark.achieveid() < 0) {
                int seen = markerSeen.load();
                while (-mark.achieveid() > seen && !markerSeen.compare_exchange_weak(seen, -mark.achieveid())) {
                }
                return;
            }
        }
        if (f.id != ProtocolMap::idOf<pto::user::CLoginToLI>() && f.id != ProtocolMap::idOf<pto::user::CCheckCreateRole>() &&
            f.id != ProtocolMap::idOf<pto::logic::CEnterPvp>() && f.id != ProtocolMap::idOf<pto::user::CReconn>()) {
            std::lock_guard<std::mutex> lock(requestsMutex);
            // Only what a step asked since it last looked matters: the oldest go first.
            if (requests.size() >= 256) {
                requests.erase(requests.begin());
                requestPlaces.erase(requestPlaces.begin());
            }
            requests.push_back(f);
            requestPlaces.push_back({generation, answeredOnIt});
        }
        if (f.id == ProtocolMap::idOf<pto::user::CLoginToLI>()) {
            // The login names its account: the role synced at the lobby's entry is that one's.
            pto::user::CLoginToLI request;
            int who = 0;
            if (request.ParsePartialFromString(f.body))
                for (int k = 0; k < kAccountCount; ++k)
                    if (request.login().accountid() == kAccounts[k].accountId) who = k;
            serverAccount = who;
            pto::user::SLoginFormLI reply;
            reply.set_st(static_cast<pto::user::LoginStCode>(1));
            reply.set_uid(kAccounts[who].uid);
            reply.set_pwd("p");
            reply.set_token("t");
            reply.set_belongarea(4);
            logic->sendMessage(ProtocolMap::idOf<pto::user::SLoginFormLI>(), reply);
        } else if (f.id == ProtocolMap::idOf<pto::user::CCheckCreateRole>()) {
            pto::user::SCheckCreateRole check;
            check.set_isneed(false);
            logic->sendMessage(ProtocolMap::idOf<pto::user::SCheckCreateRole>(), check);
        } else if (f.id == ProtocolMap::idOf<pto::logic::CEnterPvp>()) {
            logic->sendMessage(ProtocolMap::idOf<pto::common::SInit>(), pto::common::SInit());
            pto::common::SSynRoleInfo role;
            auto* u = role.mutable_userinfo();
            const Account& who = kAccounts[serverAccount.load()];
            u->set_userid(who.userId);
            u->set_nickname(who.nickname);
            u->set_age(0);
            u->set_signature("");
            u->set_headicon(1);
            u->set_nationalflag(1);
            logic->sendMessage(ProtocolMap::idOf<pto::common::SSynRoleInfo>(), role);
        } else if (f.id == ProtocolMap::idOf<pto::user::CReconn>()) {
            pto::user::SLogin reply;
            reply.set_st(static_cast<pto::user::LoginStCode>(1));
            logic->sendMessage(ProtocolMap::idOf<pto::user::SLogin>(), reply);
            ++reconnectsAnswered;
        }
    }

    bool until(const std::function<bool()>& done, int limit = 600) {
        for (int i = 0; i < limit && !done(); ++i) {
            frame();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return done();
    }
    // The same, then frames up to `atLeast` in all: the player waits that long whenever the
    // machine got there, so the frames the wait takes are the walk's (a login's connect and
    // its answers can land a frame apart on a loaded machine).
    bool untilPaced(const std::function<bool()>& done, int limit, int atLeast) {
        int ran = 0;
        for (; ran < limit && !done(); ++ran) {
            frame();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        if (!done()) return false;
        for (; ran < atLeast; ++ran) frame();
        return true;
    }
    static constexpr int kLoginFrames = 30;

    bool launch() {
        const Options& o = m.options_;
        if (!loadSchemas()) return false;
        loadKnownFaults();
        if (!o.tracePath.empty()) {
            traceFile.open(o.tracePath, std::ios::trunc);
            if (!traceFile) return fail("the trace file " + o.tracePath + " cannot be written");
        }
        static int counter = 0;
        scratch = fs::temp_directory_path() / ("tresk-monkey-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::create_directories(scratch / "ext");
        setenv("TZ", "CST-8", 1);
        tzset();
        previousSink = engine::setLogSink([this](const std::string& l) {
            if (logTail.size() >= 40) logTail.erase(logTail.begin());
            logTail.push_back(l);
        });
        previousClock = CTimeMgr::setDeviceClock(&readServerClock);
        previousTeamClock = TeamRoomComms::setMonotonicClock(&readAppClock);
        previousHolyPetClock = HolyPetWndUp::setMonotonicClock(&readAppClock);
        previousInviteClock = InviteFriendView::setMonotonicClock(&readAppClock);
        auto& files = engine::FileUtils::getInstance();
        files.setResourceRoot(fs::absolute(o.resRoot).string());
        files.setSearchPaths({});
        files.setWritablePath(scratch.string() + "/");
        engine::UserDefault::getInstance().setFilePath((scratch / "settings.txt").string());
        if (Singleton<LogicEventSystem>::ms_Singleton == nullptr) events = std::make_unique<LogicEventSystem>();
        pto::PtoRegistry::initRegistry();
        engine::Director::getInstance().reset();
        NetEngine::Start();
        SceneManager::destroyInstance();
        engine::HostBridge::getInstance().reset();
        engine::HostBridge::getInstance().setAnswer("GetExternalFilesDir", "()Ljava/lang/String;",
                                                    engine::HostValue((scratch / "ext").string()));
        // The quit box's yes ends the process on a phone; here the session goes on in the lobby.
        engine::HostBridge::getInstance().setEndProcessHook([](int) {});
        StartScene::resetAddressStatics();
        StartScene::s_connectTimeoutMs = 2000;
        StartScene::s_transferTimeoutMs = 3000;
        ReadIniConfig::ResetDefaults();

        http = std::make_unique<LoopbackHttpServer>();
        logic = std::make_unique<LoopbackTcpServer>();
        logic->setOnFrame([this](const LoopbackTcpServer::Frame& f) { answer(f); });
        http->route("/ups/ServerState", {200, "ok"});
        http->route("/address", {200, R"({"status":1,"ip":"127.0.0.1","port":)" + std::to_string(logic->port()) + "}"});

        app::installLinks();
        app::registerSceneMakers();
        UPSMgr::getInstance()->m_szReportAddress = http->url("/ups");
        sm()->init();
        launched = true;
        ReadIniConfig::INI_NEW_ADDRESS_COUNT = 1;
        ReadIniConfig::INI_NEW_ADDRESS_IPS = {http->url("/address") +
                                              "?package=%s&version=%s&area=%d&country=%s&region=%s&language=%d"};
        engine::UserDefault::getInstance().setBoolForKey("UserAgreement", true);
        frame(0.f);
        if (sm()->getSceneType() != Scene_Start) return fail("launch: the start scene did not run");
        if (!until([] {
                return StartScene::m_eAddressState.load() != StartScene::kAddressRequesting &&
                       LogicNet::Instance()->isConnected();
            }, 3000))
            return fail("launch: no address or no logic connection");
        SDKManager* sdk = sm()->m_pSDKManager;
        if (sdk == nullptr) return fail("launch: no platform");
        sdk->addLoginCallBack({SDKManager::kInit, 0, "", "", 0});
        frame();
        if (!logIn(0)) return fail("launch: the lobby was not reached with the own role");
        collectIds();
        classNames = o.windows.empty() ? ui::neighbours::WindowMakers::names() : o.windows;
        if (o.windows.empty()) jumpCodes = GuiJumpManager::jumpTypes();
        takeBase();
        fillStores();
        startWatchdog();
        return true;
    }

    // The platform's login answer for that account, then frames until the lobby runs with its
    // role; false when it did not within the bound.
    bool logIn(int who) {
        SDKManager* sdk = sm()->m_pSDKManager;
        if (sdk == nullptr) return false;
        const Account& a = kAccounts[who];
        sdk->addLoginCallBack({SDKManager::kLogin, 0,
                               std::string(R"({"accountid":")") + a.accountId +
                                   R"(","account":"acc","logintype":"LT","token":"tok","sign":"sg","timestamp":"ts"})",
                               "", 2});
        const std::string userId = a.userId;
        if (!untilPaced([&userId] {
                return sm()->getSceneType() == Scene_Main && sm()->getMainScene() != nullptr &&
                       RoleInfoManager::s_Instance.m_selfInfo.userId == userId;
            }, 3000, kLoginFrames))
            return false;
        account = who;
        frames(3);
        return true;
    }

    // The stores start full, as a real session's do.
    void fillStores() {
        for (const Schema& s : fullSyncs) sendBuilt(s, false);
        settle();
    }

    void teardown() {
        {
            std::lock_guard<std::mutex> lock(gateMutex);
            gateOpen = true;
        }
        gate.notify_all();
        stopWatch = true;
        if (watchdog.joinable()) watchdog.join();
        endRelayBattle();
        if (launched) {
            windowClass.clear();
            base.clear();
            engine::Director::getInstance().reset();
            MessageTip::deinit();
            SpectatorSystem::getInstance()->Clear();
            sm()->clearData();
            app::uninstallLinks();
            sm()->deInit();
            PopBoxesManager::destroy();
            SceneManager::destroyInstance();
            for (int type = Scene_Update; type <= Scene_PetFighting; ++type) SceneManager::setMaker(type, nullptr);
            StartScene::resetAddressStatics();
            ReadIniConfig::ResetDefaults();
            FMODAudioEngine::shutdown();
            LogicNet* net = LogicNet::Instance();
            net->Close();
            net->UpdateNet();
            net->clearHandler();
            NetEngine::Shutdown();
            engine::Director::getInstance().reset();
            // Stopped before it is let go: a frame still being answered on its thread reaches
            // it through `logic`, which the reset clears before the server is destroyed.
            if (logic) logic->stop();
            logic.reset();
            http.reset();
            pto::PtoRegistry::deInit();
            events.reset();
            engine::HostBridge::getInstance().reset();
            // The last match's map stays with the role past a logout, pointing into the tables
            // released below: the next monkey of this process would read it on its first scene.
            RoleInfoManager::s_Instance.m_mapInfo.Clear();
            zeph::xconf::TableConfigs::releaseAllForTesting();
            CTimeMgr::setDeviceClock(previousClock);
            TeamRoomComms::setMonotonicClock(previousTeamClock);
            HolyPetWndUp::setMonotonicClock(previousHolyPetClock);
            InviteFriendView::setMonotonicClock(previousInviteClock);
            engine::setLogSink(previousSink);
            std::error_code ec;
            fs::remove_all(scratch, ec);
        }
    }

    // ---------------------------------------------------------------- schemas

    std::string protocolRoot() const {
        const Options& o = m.options_;
        if (!o.protocolRoot.empty()) return o.protocolRoot;
        const fs::path beside = fs::absolute(o.resRoot).parent_path() / "protocol";
        std::error_code ec;
        if (fs::is_regular_file(beside / "MessageIds.inc", ec)) return beside.string();
#ifdef TRESK_SOURCE_DIR
        return std::string(TRESK_SOURCE_DIR) + "/protocol";
#else
        return beside.string();
#endif
    }

    bool loadSchemas() {
        const std::string root = protocolRoot();
        std::ifstream ids(root + "/MessageIds.inc");
        if (!ids) return fail("schemas: no MessageIds.inc in " + root);
        tree.MapPath("", root);
        importer = std::make_unique<gp::compiler::Importer>(&tree, &schemaErrors);
        const std::regex row(R"(^\s*PTO_MESSAGE\((\d+),\s*pto::(\w+)::(\w+)\))");
        std::string line;
        std::set<std::string> imported;
        while (std::getline(ids, line)) {
            std::smatch mt;
            if (!std::regex_search(line, mt, row)) continue;
            const std::string package = mt[2];
            if (imported.insert(package).second) importer->Import(package + "/" + package + ".proto");
            const gp::Descriptor* d = importer->pool()->FindMessageTypeByName("pto." + package + "." + std::string(mt[3]));
            if (d != nullptr) schemas.push_back({std::stoi(mt[1]), d});
        }
        if (schemas.empty()) return fail("schemas: no message of MessageIds.inc found in the .proto files of " + root);
        // The battle and proxy rows: their schemas are the battle and tunnel files.
        ids.clear();
        ids.seekg(0);
        const std::regex positionalRow(R"(^\s*PTO_POSITIONAL_MESSAGE\((\d+),\s*pto::(\w+)::(\w+)\))");
        for (const char* file : {"battle/battle.proto", "tunnel/tunnel.proto"}) importer->Import(file);
        while (std::getline(ids, line)) {
            std::smatch mt;
            if (!std::regex_search(line, mt, positionalRow)) continue;
            const gp::Descriptor* d = importer->pool()->FindMessageTypeByName("pto." + std::string(mt[2]) + "." + std::string(mt[3]));
            if (d != nullptr) battleSchemas.push_back({std::stoi(mt[1]), d});
        }
        factory = std::make_unique<gp::DynamicMessageFactory>(importer->pool());
        for (const Schema& s : schemas) schemaById[s.id] = &s;
        // The full syncs the stores take: cards, role, bag, pets, tasks and activities.
        for (const char* name : {"pto.logic.SSyncEnhanceInfo", "pto.common.SSynRoleInfo", "pto.backpack.SSynItem",
                                 "pto.logic.SPetFightArrayInfo", "pto.logic.SPetGrowthInfo", "pto.assign.STaskInfo",
                                 "pto.activity.SSevenDayActivityInfo", "pto.activity.SDynamicActivityListNotice",
                                 "pto.activity.SWeeklyActivity"})
            for (const Schema& s : schemas)
                if (s.type->full_name() == name) fullSyncs.push_back(s);
        return true;
    }

    void collectIds() {
        for (const auto& [id, conf] : zeph::xconf::TableConfigs::getTableConf_internal(config::skill::EnhanceConfig::runtime_typeid()))
            if (conf != nullptr) cardIds.push_back(id);
        for (long key = 0; key < 1000 && tableIds.size() < 50000; ++key)
            for (const auto& [id, conf] : zeph::xconf::TableConfigs::getTableConf_internal(key))
                if (conf != nullptr) tableIds.push_back(id);
        if (cardIds.empty()) cardIds.push_back(1);
        if (tableIds.empty()) tableIds.push_back(1);
    }

    // ---------------------------------------------------------------- values

    static bool idField(const gp::FieldDescriptor* f) {
        const std::string n = lower(f->name());
        return n == "id" || (n.size() > 2 && n.compare(n.size() - 2, 2, "id") == 0) ||
               (n.size() > 3 && n.compare(n.size() - 3, 3, "ids") == 0);
    }
    static bool cardField(const gp::FieldDescriptor* f) {
        const std::string n = lower(f->name());
        return n == "uid" || n.find("enhance") != std::string::npos || n.find("card") != std::string::npos ||
               n.find("hero") != std::string::npos || n.find("pet") != std::string::npos;
    }

    // An id that exists (seen before, a card or a table record) or one that does not.
    int64_t idValue(const gp::FieldDescriptor* f, bool hostile) {
        auto& seen = seenIds[lower(f->name())];
        const int roll = static_cast<int>(draw(100));
        int64_t v;
        if (hostile && roll < 20) {
            v = 900000000 + static_cast<int64_t>(draw(1000));  // nobody's
        } else if (!seen.empty() && roll < 55) {
            v = oneOf(seen);
        } else if (cardField(f)) {
            v = oneOf(cardIds);
        } else {
            v = oneOf(tableIds);
        }
        if (!hostile && seen.size() < 64) seen.push_back(v);
        return v;
    }

    template <class T>
    T edge(bool hostile, const gp::FieldDescriptor* f) {
        if (idField(f) && chance(70)) return static_cast<T>(idValue(f, hostile));
        if (!hostile) return static_cast<T>(draw(20));
        switch (draw(8)) {
            case 0: return T(0);
            case 1: return static_cast<T>(-1);
            case 2: return std::numeric_limits<T>::max();
            case 3: return std::numeric_limits<T>::min();
            case 4: return T(1);
            case 5: return static_cast<T>(idValue(f, true));
            default: return static_cast<T>(draw(100));
        }
    }

    // The address fields (Ip, FrameIP, ClientIp...): the app resolves them, so they hold numeric
    // addresses only. A made-up name would send the app to the machine's DNS server, outside the
    // test, whose time-outs under load read as hangs.
    static bool addressField(const gp::FieldDescriptor* f) {
        const std::string& n = f->name();
        return n.size() >= 2 && n[n.size() - 2] == 'I' && (n.back() == 'p' || n.back() == 'P');
    }

    std::string text(bool hostile, const gp::FieldDescriptor* f) {
        if (addressField(f)) {
            static const char* const numeric[] = {"127.0.0.1", "::1", "0.0.0.0", "255.255.255.255"};
            return numeric[draw(4)];
        }
        if (idField(f)) {
            if (chance(40)) return kAccounts[account].userId;
            if (chance(40)) return std::to_string(idValue(f, hostile));
        }
        if (!hostile) return draw(4) == 0 ? "" : "m" + std::to_string(draw(1000));
        switch (draw(6)) {
            case 0: return "";
            case 1: return std::string(10000, static_cast<char>('a' + draw(26)));
            case 2: return "http://127.0.0.1:1/x.png";
            case 3: return std::to_string(idValue(f, true));
            case 4: return "%s%n\xc3\xa9\t\n";
            default: return "m" + std::to_string(draw(1000));
        }
    }

    int listSize(bool hostile, int depth) {
        if (!hostile) return depth > 2 ? static_cast<int>(draw(2)) : static_cast<int>(draw(6));
        const int n = static_cast<int>(draw(4));
        if (n == 3 && depth <= 1) return 300;
        return n == 0 ? 0 : n == 1 ? 1 : static_cast<int>(draw(4));
    }

    void setOne(gp::Message& msg, const gp::FieldDescriptor* f, bool hostile, int depth, int& budget) {
        const gp::Reflection* r = msg.GetReflection();
        const bool rep = f->is_repeated();
        switch (f->cpp_type()) {
            case gp::FieldDescriptor::CPPTYPE_INT32: {
                const auto v = edge<int32_t>(hostile, f);
                rep ? r->AddInt32(&msg, f, v) : r->SetInt32(&msg, f, v);
                break;
            }
            case gp::FieldDescriptor::CPPTYPE_INT64: {
                const auto v = edge<int64_t>(hostile, f);
                rep ? r->AddInt64(&msg, f, v) : r->SetInt64(&msg, f, v);
                break;
            }
            case gp::FieldDescriptor::CPPTYPE_UINT32: {
                const auto v = edge<uint32_t>(hostile, f);
                rep ? r->AddUInt32(&msg, f, v) : r->SetUInt32(&msg, f, v);
                break;
            }
            case gp::FieldDescriptor::CPPTYPE_UINT64: {
                const auto v = edge<uint64_t>(hostile, f);
                rep ? r->AddUInt64(&msg, f, v) : r->SetUInt64(&msg, f, v);
                break;
            }
            case gp::FieldDescriptor::CPPTYPE_DOUBLE:
            case gp::FieldDescriptor::CPPTYPE_FLOAT: {
                static const double values[] = {0.0, -1.0, 1.0, 0.5, 1e30, -1e30};
                const double v = hostile ? values[draw(6)] : static_cast<double>(draw(100));
                if (f->cpp_type() == gp::FieldDescriptor::CPPTYPE_FLOAT)
                    rep ? r->AddFloat(&msg, f, static_cast<float>(v)) : r->SetFloat(&msg, f, static_cast<float>(v));
                else
                    rep ? r->AddDouble(&msg, f, v) : r->SetDouble(&msg, f, v);
                break;
            }
            case gp::FieldDescriptor::CPPTYPE_BOOL: {
                const bool v = chance(50);
                rep ? r->AddBool(&msg, f, v) : r->SetBool(&msg, f, v);
                break;
            }
            case gp::FieldDescriptor::CPPTYPE_ENUM: {
                const gp::EnumDescriptor* e = f->enum_type();
                const gp::EnumValueDescriptor* v = e->value(static_cast<int>(draw(static_cast<uint64_t>(e->value_count()))));
                rep ? r->AddEnum(&msg, f, v) : r->SetEnum(&msg, f, v);
                break;
            }
            case gp::FieldDescriptor::CPPTYPE_STRING: {
                const std::string v = text(hostile, f);
                rep ? r->AddString(&msg, f, v) : r->SetString(&msg, f, v);
                break;
            }
            case gp::FieldDescriptor::CPPTYPE_MESSAGE: {
                gp::Message* sub = rep ? r->AddMessage(&msg, f) : r->MutableMessage(&msg, f);
                fill(*sub, hostile, depth + 1, budget);
                break;
            }
        }
    }

    void fill(gp::Message& msg, bool hostile, int depth, int& budget) {
        const gp::Descriptor* d = msg.GetDescriptor();
        for (int i = 0; i < d->field_count(); ++i) {
            const gp::FieldDescriptor* f = d->field(i);
            if (f->is_repeated()) {
                const int n = budget > 0 && depth < 5 ? listSize(hostile, depth) : 0;
                for (int k = 0; k < n && budget > 0; ++k, --budget) setOne(msg, f, hostile, depth, budget);
            } else if (f->is_required() || (depth < 5 && budget > 0 && chance(hostile ? 60 : 75))) {
                if (f->cpp_type() == gp::FieldDescriptor::CPPTYPE_MESSAGE && depth >= 6 && !f->is_required()) continue;
                --budget;
                setOne(msg, f, hostile, depth, budget);
            }
        }
    }

    // A message of that schema filled by the seed, framed with its id and sent as the server.
    // The answer names what it answers: each singular field the request has under the same name
    // and type is copied into it (a map, an id, a type).
    static void echo(const gp::Message& from, gp::Message& to) {
        const gp::Reflection* rf = from.GetReflection();
        const gp::Reflection* rt = to.GetReflection();
        for (int i = 0; i < to.GetDescriptor()->field_count(); ++i) {
            const gp::FieldDescriptor* t = to.GetDescriptor()->field(i);
            const gp::FieldDescriptor* f = from.GetDescriptor()->FindFieldByName(t->name());
            if (f == nullptr || f->is_repeated() || t->is_repeated() || f->cpp_type() != t->cpp_type() || !rf->HasField(from, f))
                continue;
            switch (t->cpp_type()) {
                case gp::FieldDescriptor::CPPTYPE_INT32: rt->SetInt32(&to, t, rf->GetInt32(from, f)); break;
                case gp::FieldDescriptor::CPPTYPE_INT64: rt->SetInt64(&to, t, rf->GetInt64(from, f)); break;
                case gp::FieldDescriptor::CPPTYPE_UINT32: rt->SetUInt32(&to, t, rf->GetUInt32(from, f)); break;
                case gp::FieldDescriptor::CPPTYPE_UINT64: rt->SetUInt64(&to, t, rf->GetUInt64(from, f)); break;
                case gp::FieldDescriptor::CPPTYPE_BOOL: rt->SetBool(&to, t, rf->GetBool(from, f)); break;
                case gp::FieldDescriptor::CPPTYPE_STRING: rt->SetString(&to, t, rf->GetString(from, f)); break;
                case gp::FieldDescriptor::CPPTYPE_MESSAGE:
                    if (t->message_type() == f->message_type()) rt->MutableMessage(&to, t)->CopyFrom(rf->GetMessage(from, f));
                    break;
                case gp::FieldDescriptor::CPPTYPE_ENUM:
                    if (t->enum_type() == f->enum_type()) rt->SetEnum(&to, t, rf->GetEnum(from, f));
                    break;
                default: break;
            }
        }
    }

    bool sendBuilt(const Schema& s, bool hostile, const Scripted* fixed = nullptr, const LoopbackTcpServer::Frame* request = nullptr) {
        std::unique_ptr<gp::Message> msg(factory->GetPrototype(s.type)->New());
        // One list of 300 and change: hostile, not multiplied through nested lists.
        int budget = 400;
        fill(*msg, hostile, 0, budget);
        if (request != nullptr)
            if (auto it = schemaById.find(request->id); it != schemaById.end()) {
                std::unique_ptr<gp::Message> asked(factory->GetPrototype(it->second->type)->New());
                if (asked->ParsePartialFromString(request->body)) echo(*asked, *msg);
            }
        if (fixed != nullptr)
            if (const gp::FieldDescriptor* f = s.type->FindFieldByName(fixed->field); f != nullptr && !f->is_repeated()) {
                const gp::Reflection* r = msg->GetReflection();
                if (f->cpp_type() == gp::FieldDescriptor::CPPTYPE_ENUM) {
                    if (const gp::EnumValueDescriptor* v = f->enum_type()->FindValueByNumber(fixed->value)) r->SetEnum(msg.get(), f, v);
                } else if (f->cpp_type() == gp::FieldDescriptor::CPPTYPE_INT32) {
                    r->SetInt32(msg.get(), f, fixed->value);
                } else if (f->cpp_type() == gp::FieldDescriptor::CPPTYPE_UINT32) {
                    r->SetUInt32(msg.get(), f, static_cast<uint32_t>(fixed->value));
                }
            }
        // What a touch between frames asked is answered first: the server's thread and this one
        // never write at once, so the frames keep one order.
        if (!connectedNow()) return false;
        const size_t before = LogicNet::Instance()->queuedMessages();
        // Framed with the id as the transport frames it (PtoHelper), the bytes the schema gives.
        if (!logic->sendMessage(s.id, static_cast<const gp::MessageLite&>(*msg))) return false;
        ++m.messagesSent_;
        LoopbackTcpServer::waitUntil([before] { return LogicNet::Instance()->queuedMessages() > before; },
                                     std::chrono::milliseconds(1000));
        return true;
    }

    // ---------------------------------------------------------------- the scene's windows

    engine::Scene* running() { return engine::Director::getInstance().getRunningScene(); }

    int baseFrames = 0;
    void takeBase() {
        base.clear();
        baseScene = running();
        baseFrames = 10;
        if (baseScene == nullptr) return;
        for (engine::Node* c : baseScene->getChildren()) base.emplace_back(c);
    }
    // The floating tip and the play-time overlay belong to the scene, which keeps them by
    // pointer: no player closes them, so they are no windows here.
    static bool overlay(const engine::Node* n) {
        return dynamic_cast<const MessageTip*>(n) != nullptr || n->getName() == CommonScene::kPlayTimeOverlayName;
    }
    bool isBase(const engine::Node* n) const {
        if (overlay(n)) return true;
        for (const auto& b : base)
            if (b.get() == n) return true;
        return false;
    }

    // The highest visible child of the running scene that is not the scene's own; null in the
    // bare scene.
    engine::Node* topWindow() {
        engine::Scene* scene = running();
        if (scene == nullptr) return nullptr;
        if (scene != baseScene) takeBase();
        if (engine::Node* box = shownBox().root; box != nullptr && box->getParent() == scene) return box;
        const auto& children = scene->getChildren();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if ((*it)->isVisible() && !isBase(*it)) return *it;
        return nullptr;
    }
    std::string nameOf(engine::Node* w) {
        if (w == nullptr) return "";
        if (const ShownBox b = shownBox(); b.root == w) return b.kind;
        auto it = windowClass.find(w);
        if (it != windowClass.end()) return it->second;
        return classOf(w);
    }
    // Windows that came up during a step (by any way): counted as opened under their class.
    void noteNewWindows(int32_t jump = 0) {
        engine::Scene* scene = running();
        if (scene == nullptr) return;
        if (scene != baseScene) takeBase();
        std::set<const engine::Node*> alive;
        for (engine::Node* c : scene->getChildren()) {
            alive.insert(c);
            if (isBase(c) || windowClass.count(c)) continue;
            const std::string name = classOf(c);
            windowClass[c] = name;
            m.counts_[name].opened++;
            if (jump != 0) jumpOpened[jump]++;
        }
        for (auto it = windowClass.begin(); it != windowClass.end();)
            it = alive.count(it->first) ? std::next(it) : windowClass.erase(it);
    }

    static void widgetsBelow(engine::Node* n, std::vector<engine::ui::Widget*>& out) {
        for (engine::Node* c : n->getChildren()) {
            if (!c->isVisible()) continue;
            if (auto* w = dynamic_cast<engine::ui::Widget*>(c))
                if (w->isEnabled() && w->isTouchEnabled()) out.push_back(w);
            widgetsBelow(c, out);
        }
    }
    static engine::Vec2 centreOf(engine::ui::Widget* w) {
        const engine::Size& s = w->getContentSize();
        return w->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
    }
    void touch(const engine::Vec2& at, bool moveOut) {
        auto& d = engine::Director::getInstance().getEventDispatcher();
        d.touchBegan(3, at);
        if (moveOut) {
            const engine::Vec2 away(at.x + 4000.f, at.y + 4000.f);
            d.touchMoved(3, away);
            d.touchEnded(3, away);
        } else {
            d.touchEnded(3, at);
        }
    }

    // ---------------------------------------------------------------- steps

    // What the step under way does, journalled before it acts: a crash inside it names it.
    int stepNumber() const { return m.stepNumber_; }
    void note(const std::string& what) {
        if (g_journal.count.load() == 0) g_journal.add("");  // a single step run outside run()
        auto& slot = g_journal.lines[static_cast<size_t>((g_journal.count.load() - 1) % kJournal)];
        std::snprintf(slot.data(), slot.size(), "%d: %s", stepNumber(), what.c_str());
    }
    // Half the time a class or code not opened yet, so a run covers them all soon.
    template <class T, class Opened>
    const T& pickPreferringNew(const std::vector<T>& all, const Opened& opened) {
        if (chance(50)) {
            std::vector<const T*> fresh;
            for (const T& v : all)
                if (!opened(v)) fresh.push_back(&v);
            if (!fresh.empty()) return *fresh[static_cast<size_t>(draw(fresh.size()))];
        }
        return oneOf(all);
    }

    std::string open() {
        engine::Scene* scene = running();
        if (scene == nullptr) return "open: no scene";
        if (classNames.empty() || (!jumpCodes.empty() && chance(30))) {
            if (jumpCodes.empty()) return "open: nothing to open";
            // Codes never tried first, then those that opened nothing, so each gets its reason.
            const int32_t code = pickPreferringNew(jumpCodes, [this](int32_t c) { return jumpTried.count(c) != 0; });
            std::string params;
            switch (draw(4)) {
                case 0: break;
                case 1: params = std::to_string(oneOf(cardIds)); break;
                case 2: params = "-1"; break;
                default: params = std::to_string(draw(10));
            }
            return jump(code, params);
        }
        const std::string& name =
            pickPreferringNew(classNames, [this](const std::string& c) { return openedByMaker.count(c) != 0; });
        return openAsApp(name);
    }

    // The app's way in: the lobby opener a tap runs, its requests answered by the scripted
    // server; else (no opener, another scene, or an opener that opened nothing here) the class
    // under the name and z the app adds it with.
    std::string openAsApp(const std::string& name) {
        baseSettled();
        engine::Scene* scene = running();
        if (scene == nullptr) return "open: no scene";
        note("open " + name);
        const AppWindow* app = appWindowOf(name);
        MainScene* home = GuiJumpManager::runningLobby();
        const bool inLobby = home != nullptr && running() == home;
        std::string how;
        if (app != nullptr && *app->opener != '\0' && inLobby) {
            takeRequests();
            // Held, so the window that replaces it cannot take its address.
            const engine::RefPtr<engine::Node> before(home->getChildByName(app->name));
            GuiJumpManager::runOpener(*home, app->opener, app->tag);
            frames(2);
            const std::string answered = answerRequests(takeRequests());
            if (engine::Node* w = home->getChildByName(app->name); w != nullptr && w != before.get()) {
                windowClass.erase(before.get());
                windowClass[w] = name;
                m.counts_[name].opened++;
                openedByMaker.insert(name);
                makerNull.erase(name);
                noteNewWindows();
                return "open " + name + " through " + app->opener + (answered.empty() ? "" : " (answered " + answered + ")");
            }
            noteNewWindows();
            how = ", its opener " + std::string(app->opener) + " opened nothing" +
                  (answered.empty() ? "" : " on the answers " + answered);
        }
        engine::Node* holder = app != nullptr && inLobby ? static_cast<engine::Node*>(home) : scene;
        // Windows their openers set up through a seam are set up here the same way.
        const lobby::WindowInit init =
            hasWindowSetUp(name) ? lobby::WindowInit([this, &name](engine::Node* n) { return setUpWindow(name, n, *this); })
                                 : lobby::panelInit(name.c_str());
        const engine::RefPtr<engine::Node> before(holder->getChildByName(app != nullptr ? app->name : name));
        engine::Node* w = lobby::openWindow(holder, name, app != nullptr ? app->name : name, app != nullptr ? app->z : kWindowZ, init);
        if (before && before->getParent() == nullptr) windowClass.erase(before.get());
        if (w == nullptr) {
            if (!openedByMaker.count(name)) makerNull[name] = "its maker or its set-up answered null" + how;
            return "open " + name + ": nothing opened" + how;
        }
        openedByMaker.insert(name);
        makerNull.erase(name);
        windowClass[w] = name;
        m.counts_[name].opened++;
        frames(2);
        // Half the time the player watches it come up: its opening delays run out.
        if (chance(50)) {
            g_serverSeconds += 2;
            frame(2.5f);
            frame();
            how += ", watched 2.5 s";
        }
        noteNewWindows();
        return "open " + name + (app != nullptr ? " as " + std::string(app->name) : "") + how;
    }

    // ---------------------------------------------------------------- jumps

    std::map<int32_t, std::string> jumpWhy;  // code -> why its last try opened no window
    std::set<int32_t> jumpTried;

    // The texts of the floating tip shown now, joined.
    static std::string tipText() {
        MessageTip* tip = MessageTip::getInstance();
        if (tip == nullptr || tip->getRoot() == nullptr) return "";
        std::string out;
        std::vector<engine::Node*> todo{tip->getRoot()};
        while (!todo.empty()) {
            engine::Node* n = todo.back();
            todo.pop_back();
            if (auto* t = dynamic_cast<engine::ui::Text*>(n);
                t != nullptr && t->getString().find_first_not_of(' ') != std::string::npos)
                out += (out.empty() ? "" : " ") + t->getString();
            for (engine::Node* c : n->getChildren()) todo.push_back(c);
        }
        return out;
    }
    static std::string names(const std::vector<LoopbackTcpServer::Frame>& frames, const std::map<int, const Schema*>& byId) {
        std::string out;
        for (const auto& f : frames) {
            auto it = byId.find(f.id);
            out += (out.empty() ? "" : ", ") + (it != byId.end() ? it->second->type->name() : std::to_string(f.id));
        }
        return out;
    }

    std::string jump(int32_t code, const std::string& params) {
        const std::string what = "jump " + std::to_string(code) + " '" + params + "'";
        note(what);
        baseSettled();
        takeRequests();  // what earlier steps asked is theirs
        MainScene* lobby = GuiJumpManager::runningLobby();
        const bool inLobby = lobby != nullptr && running() == lobby;
        const GuiJumpManager::Plan plan = GuiJumpManager::plan(code, params);
        const AppWindow* target = nullptr;
        for (const AppWindow& a : appWindows())
            if (!plan.opener.empty() && plan.opener == a.opener) {
                target = &a;
                break;
            }
        bool already = inLobby && target != nullptr && lobby->getChildByName(target->name) != nullptr;
        // The store and the card panel jumps turn the page of an open one.
        std::string alreadyName = target != nullptr ? target->name : "";
        if (inLobby && (plan.kind == GuiJumpManager::Plan::Store || plan.kind == GuiJumpManager::Plan::Enhance)) {
            alreadyName = plan.kind == GuiJumpManager::Plan::Store ? "CStoreView" : "EnhancePanel";
            for (engine::Node* c : lobby->getChildren())
                if (classOf(c) == alreadyName) already = true;
        }
        jumpTried.insert(code);
        // Held through the step: a window the jump replaces cannot hand its address to the new one.
        std::vector<engine::RefPtr<engine::Node>> held;
        if (running() != nullptr)
            for (engine::Node* c : running()->getChildren()) held.emplace_back(c);
        // Each tip is a layer of its own: held, a new one cannot take the old one's address.
        const engine::RefPtr<MessageTip> tipBefore(MessageTip::getInstance());
        auto openedNow = [this, code] {
            auto it = jumpOpened.find(code);
            return it != jumpOpened.end() ? it->second : 0;
        };
        const int before = openedNow();
        GuiJumpManager::jumpUIByType(code, params, topWindow());
        frames(2);
        noteNewWindows(code);
        if (openedNow() > before) return what;
        const bool tipped = MessageTip::getInstance() != nullptr && MessageTip::getInstance() != tipBefore.get();
        const std::string tip = tipped ? tipText() : "";
        const auto asked = takeRequests();
        const std::string answered = answerRequests(asked);
        noteNewWindows(code);
        if (openedNow() > before) return what + ": opened on the scripted answer " + answered;
        // Some windows come up over several frames (an animation, a second answer).
        frames(30);
        noteNewWindows(code);
        if (openedNow() > before) return what + ": opened after 32 frames";
        std::string why;
        if (plan.kind == GuiJumpManager::Plan::None) why = "does nothing with these parameters";
        else if (plan.kind == GuiJumpManager::Plan::CloseNode) why = "closes the window it is given: it opens none";
        else if (!inLobby) why = "the lobby is not running";
        else if (tipped) why = "the opener showed a tip instead" + (tip.empty() ? std::string() : ": '" + tip.substr(0, 60) + "'");
        // Open already, the jump turns its page: what that page asks opens nothing new.
        else if (already) why = "a window of that kind (" + alreadyName + ") was already up: the jump turns it, opens none";
        else if (const std::string room = roomReason(asked); !room.empty()) why = room;
        else if (!asked.empty() && !answered.empty())
            why = "asked " + names(asked, schemaById) + ", answered " + answered + " by the scripted server: no window on that answer";
        else if (!asked.empty()) why = "asked " + names(asked, schemaById) + ", which the scripted server does not answer";
        else if (PopBoxesManager::Instance()->isExistShowingBox()) why = "a box showed instead";
        else if (plan.kind == GuiJumpManager::Plan::Store || plan.kind == GuiJumpManager::Plan::Enhance)
            why = std::string("the ") + (plan.kind == GuiJumpManager::Plan::Store ? "store" : "card panel") +
                  " refused these parameters ('" + params + "'): nothing asked, no tip";
        else why = "no reason found: nothing asked, no tip, no window";
        jumpWhy[code] = why;
        return what + ": nothing opened (" + why + ")";
    }

    // A room request's answer (SGroupOpen echoes the map asked for) opens a window only for a
    // map whose GameOpenConfig row gives a room type the lobby makes a window for; the new
    // lobby layout shows the plain team room in its own panel. "" when no room was asked.
    std::string roomReason(const std::vector<LoopbackTcpServer::Frame>& asked) const {
        for (const auto& f : asked) {
            if (f.id != ProtocolMap::idOf<pto::room::CGroupUp>()) continue;
            const int64_t map = fieldIn(f, "mapid").value_or(0);
            const auto* row = zeph::xconf::TableConfigs::get<config::fight::GameOpenConfig>(static_cast<int>(map));
            if (row == nullptr)
                return "asked CGroupUp for map " + std::to_string(map) +
                       ", which has no GameOpenConfig row in this resource root: room type 1, for which the lobby "
                       "makes no room window on SGroupOpen";
            if (row->RoomType != 2 && row->RoomType != 3)
                return "asked CGroupUp for map " + std::to_string(map) + ", whose GameOpenConfig row gives room type " +
                       std::to_string(row->RoomType) + ", for which the lobby makes no room window on SGroupOpen";
            if (row->RoomType == 2 && row->MapType == 7)
                return "asked CGroupUp for map " + std::to_string(map) + " (map type 7): SGroupOpen asks CGroupMatchUp, no window";
            if (row->RoomType == 2 && row->MapType != 3 && row->MapType != 4 && map != 380223 && ReadIniConfig::USE_NEW_MAINSCENE)
                return "asked CGroupUp for map " + std::to_string(map) + " (room type " + std::to_string(row->RoomType) +
                       ", map type " + std::to_string(row->MapType) +
                       "): with USE_NEW_MAINSCENE the lobby's own team panel takes SGroupOpen, no window";
        }
        return "";
    }

    // ---------------------------------------------------------------- requests

    // The frames the client sent that the script above does not answer, in order: the server's
    // thread adds, the main thread takes them once all the client queued has arrived.
    std::mutex requestsMutex;
    std::vector<LoopbackTcpServer::Frame> requests;
    // Each request's connection (the server's accept number) and its place on it.
    std::vector<std::pair<int, uint64_t>> requestPlaces;
    int answeredGeneration = 0;  // the server's thread's
    uint64_t answeredOnIt = 0;
    // Per connection, the frames answered when both sides last agreed (the hand-over). A frame
    // past that on a connection the client has closed since was written in the frame that
    // closed it, and reached the server or not as the network thread fell: it is no one's.
    std::map<int, uint64_t> settledFrames;
    // Per connection, the frames the client sent in the frame that connected it: the app was not
    // told of the connection yet, so a send went only if the network thread had finished the
    // connect by then. Such a request is no one's either.
    std::map<int, uint64_t> racedFrames;
    void noteConnectFrame(const LogicNet::Traffic& before) {
        const LogicNet::Traffic after = LogicNet::Instance()->traffic();
        if (!after.up || after.sent == 0 || (before.up && before.localPort == after.localPort)) return;
        const int live = liveGeneration();
        if (live < 0) return;
        std::lock_guard<std::mutex> lock(requestsMutex);
        racedFrames[live] = after.sent;
    }
    int liveGeneration() {
        const LogicNet::Traffic client = LogicNet::Instance()->traffic();
        if (!client.up || !logic) return -1;
        const LoopbackTcpServer::Traffic server = logic->traffic();
        return server.clientPort == client.localPort ? server.generation : -1;
    }
    // Under requestsMutex.
    void dropUnsettled(int live) {
        for (size_t k = requests.size(); k-- > 0;) {
            auto raced = racedFrames.find(requestPlaces[k].first);
            const bool racing = raced != racedFrames.end() && requestPlaces[k].second <= raced->second;
            if (requestPlaces[k].first == live && !racing) continue;
            auto it = settledFrames.find(requestPlaces[k].first);
            if (racing) it = settledFrames.end();
            if (it != settledFrames.end() && requestPlaces[k].second <= it->second) continue;
            requests.erase(requests.begin() + static_cast<std::ptrdiff_t>(k));
            requestPlaces.erase(requestPlaces.begin() + static_cast<std::ptrdiff_t>(k));
        }
    }
    std::map<int, const Schema*> schemaById;

    // A marker the client sends after what it queued (a message it never sends itself, with a
    // negative number): once the server has it, every earlier frame on the connection is there.
    std::atomic<int> markerSeen{0};
    std::atomic<int> reconnectsAnswered{0};
    int markerSent = 0;
    std::vector<LoopbackTcpServer::Frame> takeRequests() {
        auto* mark = new pto::assign::CSetAchieveShowPos();
        const int number = ++markerSent;
        mark->set_achieveid(-number);
        // Bounded: a marker queued on a connection that is going never comes.
        if (LogicNet::Instance()->SendCmd(mark))
            LoopbackTcpServer::waitUntil([&] { return markerSeen.load() >= number; }, std::chrono::milliseconds(800));
        handOver();
        const int live = liveGeneration();
        std::lock_guard<std::mutex> lock(requestsMutex);
        dropUnsettled(live);
        std::vector<LoopbackTcpServer::Frame> out;
        out.swap(requests);
        requestPlaces.clear();
        return out;
    }

    // The server's answer to a request, by name (CGetX -> SX, CXRequire -> SXResponse...) in
    // its package, else the next id when that is a server message of the package.
    // Requests whose answer the names do not give, with the field that makes it that answer.
    static const std::map<std::string, Scripted>& scriptedAnswers() {
        static const std::map<std::string, Scripted> table = {
            // The activity list's open notice.
            {"CDynamicActivityOpenRequire", {"SDynamicActivityListNotice", "OpType", 4}},
        };
        return table;
    }
    const Schema* schemaNamed(const std::string& name) const {
        for (const Schema& s : schemas)
            if (s.type->name() == name) return &s;
        return nullptr;
    }

    const Schema* twinOf(int requestId) const {
        auto it = schemaById.find(requestId);
        if (it == schemaById.end()) return nullptr;
        const std::string name = it->second->type->name();
        if (auto fixed = scriptedAnswers().find(name); fixed != scriptedAnswers().end()) return schemaNamed(fixed->second.answer);
        const std::string package = it->second->type->file()->package();
        if (name.size() < 2 || name[0] != 'C') return nullptr;
        const std::string rest = name.substr(1);
        std::vector<std::string> tries{"S" + rest};
        if (rest.rfind("Get", 0) == 0) tries.push_back("S" + rest.substr(3));
        for (const std::string suffix : {"Require", "Request", "Req"}) {
            if (rest.size() <= suffix.size() || rest.compare(rest.size() - suffix.size(), suffix.size(), suffix) != 0) continue;
            const std::string stem = rest.substr(0, rest.size() - suffix.size());
            for (const char* end : {"Response", "", "Info"}) tries.push_back("S" + stem + end);
        }
        for (const std::string& t : tries)
            for (const Schema& s : schemas)
                if (s.type->name() == t && s.type->file()->package() == package) return &s;
        auto next = schemaById.find(requestId + 1);
        if (next != schemaById.end() && next->second->type->name()[0] == 'S' &&
            next->second->type->file()->package() == package)
            return next->second;
        return nullptr;
    }

    // Each request with a twin answered, filled by the seed as a server fills it; the names sent.
    std::string answerRequests(const std::vector<LoopbackTcpServer::Frame>& asked) {
        std::string out;
        for (const auto& f : asked) {
            const Schema* twin = twinOf(f.id);
            if (twin == nullptr) continue;
            const Scripted* fixed = nullptr;
            if (auto by = schemaById.find(f.id); by != schemaById.end())
                if (auto it = scriptedAnswers().find(by->second->type->name()); it != scriptedAnswers().end()) fixed = &it->second;
            if (sendBuilt(*twin, false, fixed, &f)) out += (out.empty() ? "" : ", ") + twin->type->name();
        }
        if (!out.empty()) settle();
        return out;
    }

    engine::RefPtr<engine::Node> lastTapped;
    std::string tap() {
        engine::Node* top = topWindow();
        engine::Node* root = top != nullptr ? top : running();
        if (root == nullptr) return "tap: no scene";
        std::vector<engine::ui::Widget*> widgets;
        widgetsBelow(root, widgets);
        if (widgets.empty() || chance(10)) {
            // Somewhere on the screen, not on a widget: a layer that takes touches itself (a
            // guide, an overlay) gets it, and a popup may close on a touch outside it. Not
            // counted as a tap: that count says a window's widgets were reached.
            const engine::Size size = engine::Director::getInstance().getVisibleSize();
            const engine::Vec2 at(static_cast<float>(draw(static_cast<uint64_t>(std::max(1.f, size.width)))),
                                  static_cast<float>(draw(static_cast<uint64_t>(std::max(1.f, size.height)))));
            const std::string what = "touch " + nameOf(top) + " at " + std::to_string(static_cast<int>(at.x)) + "," +
                                     std::to_string(static_cast<int>(at.y));
            note(what);
            touch(at, false);
            frames(2);
            noteNewWindows();
            return what;
        }
        engine::ui::Widget* w = oneOf(widgets);
        lastTapped = engine::RefPtr<engine::Node>(top);
        const std::string what = nameOf(top) + "/" + w->getName();
        const bool moveOut = chance(15);
        note("tap " + what);
        if (top != nullptr) m.counts_[nameOf(top)].tapped++;
        touch(centreOf(w), moveOut);
        frames(2);
        noteNewWindows();
        return std::string("tap ") + what + (moveOut ? " (moved out)" : "");
    }

    static engine::ui::Widget* closeButton(engine::Node* window) {
        std::vector<engine::ui::Widget*> widgets;
        widgetsBelow(window, widgets);
        for (engine::ui::Widget* w : widgets) {
            const std::string n = lower(w->getName());
            if (n.find("close") != std::string::npos || n.find("back") != std::string::npos ||
                n.find("return") != std::string::npos)
                return w;
        }
        return nullptr;
    }

    std::string close() {
        engine::Node* top = topWindow();
        if (top == nullptr) {
            auto& d = engine::Director::getInstance().getEventDispatcher();
            d.dispatchKey(engine::KeyCode::Back, true);
            d.dispatchKey(engine::KeyCode::Back, false);
            frames(2);
            noteNewWindows();
            return "close: the back key in the bare scene";
        }
        const std::string name = nameOf(top);
        note("close " + name);
        m.counts_[name].closed++;
        engine::RefPtr<engine::Node> held(top);
        std::string how;
        if (engine::ui::Widget* b = closeButton(top)) {
            how = "button " + b->getName();
            touch(centreOf(b), false);
            frames(2);
        }
        if (how.empty() || held->getParent() != nullptr) {
            if (!how.empty()) how += ", then ";
            how += "the back key";
            auto& d = engine::Director::getInstance().getEventDispatcher();
            d.dispatchKey(engine::KeyCode::Back, true);
            d.dispatchKey(engine::KeyCode::Back, false);
            frames(2);
        }
        // Removed outright only over the lobby, whose windows are all made to be closed; another
        // scene's layers are its own.
        if (held->getParent() != nullptr && topWindow() == held.get() && running() == sm()->getMainScene()) {
            how += ", then removed";
            held->removeFromParent();
            frames(1);
        }
        noteNewWindows();
        return "close " + name + " (" + how + ")";
    }

    std::string message() {
        endRelayBattleIfLeft();
        if (relayBattleRunning() && !battleSchemas.empty() && chance(80)) return battleMessage();
        if (!connectedNow()) return "message: no connection";
        if (chance(35) && !fullSyncs.empty()) {
            const Schema& s = oneOf(fullSyncs);
            note("full sync " + s.type->name());
            const bool sent = sendBuilt(s, false);
            settle();
            noteNewWindows();
            checkWindows("sync");
            return "full sync " + s.type->name() + (sent ? "" : " (not sent)");
        }
        // A type some open window or store handles now.
        std::vector<const Schema*> handled;
        auto& invoker = LogicNet::Instance()->m_invoker;
        for (const Schema& s : schemas)
            if (invoker.current(s.id).token != 0) handled.push_back(&s);
        if (handled.empty()) return "message: nothing handles any";
        const Schema& s = *oneOf(handled);
        note("message " + s.type->name() + " (" + std::to_string(s.id) + ")");
        const bool sent = sendBuilt(s, true);
        settle();
        noteNewWindows();
        return "message " + s.type->name() + " (" + std::to_string(s.id) + ")" + (sent ? "" : " (not sent)");
    }

    std::string time() {
        static const float spans[] = {kFrame, 0.5f, 1.f, 3.f, 10.f, 30.f, 90.f};
        const float dt = spans[draw(7)];
        note("time " + std::to_string(dt) + " s");
        g_serverSeconds += static_cast<long>(dt);
        frame(dt);
        frame();
        noteNewWindows();
        char text[48];
        std::snprintf(text, sizeof text, "time %.3f s", static_cast<double>(dt));
        return text;
    }

    std::string reconnect() {
        note("drop the connection");
        const int answered = reconnectsAnswered.load();
        const int framesBefore = framesRun;
        logic->closeClient();
        // The client sees the close, reconnects on its own check and sends its reconnect,
        // which the server answers.
        const int before = logic->accepted();
        // The app's time goes on only once the machine has done its part (the close seen, a
        // connect finished): how long that takes is the machine's, not the run's.
        LoopbackTcpServer::waitUntil([] { return !LogicNet::Instance()->isBusy(); }, std::chrono::milliseconds(1500));
        for (int i = 0; i < 200 && logic->accepted() == before; ++i) {
            g_serverSeconds += 1;
            frame(0.5f);
            LogicNet* net = LogicNet::Instance();
            if (!net->isConnected() && net->isBusy()) {
                LoopbackTcpServer::waitUntil([&] { return LogicNet::hasPendingResult() || !net->isBusy(); },
                                             std::chrono::milliseconds(1500));
                // A connect that got through is the server's accept too.
                if (net->isConnected())
                    LoopbackTcpServer::waitUntil([&] { return logic->accepted() > before; }, std::chrono::milliseconds(1500));
            }
        }
        const bool back = logic->accepted() > before;
        const int connectFrames = framesRun - framesBefore;
        // The reconnect's answer handled before the step goes on, and what the client asks on
        // it answered: on a loaded machine they would land in a later step.
        if (back) {
            for (int i = 0; i < 400 && reconnectsAnswered.load() == answered; ++i) {
                frame();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            LoopbackTcpServer::waitUntil([] { return LogicNet::Instance()->queuedMessages() > 0; }, std::chrono::milliseconds(200));
        }
        frames(4);
        settle();
        const std::string answeredNow = answerRequests(takeRequests());
        noteNewWindows();
        checkWindows("reconnect");
        return (back ? "dropped, reconnected after " + std::to_string(connectFrames) + " frames" : std::string("dropped, not reconnected")) +
               (answeredNow.empty() ? "" : ", answered " + answeredNow);
    }

    // The player logs out from wherever the run is (the switch-account button's path: the scene
    // manager's logout, the platform's answer), its windows, waits and timers left as they are;
    // the other account logs in on the start scene the logout brought up, and its stores are
    // filled as at the launch. A logout that does not get back to the lobby is the app's fault.
    std::string relogin(bool inFrame = false) {
        const int next = (account + 1) % kAccountCount;
        const std::string from = kAccounts[account].userId, to = kAccounts[next].userId;
        std::string how;
        std::string inputWindow;  // the old window the logout's frame taps
        // Sometimes a sync of the old account is received but not handled yet when it logs out.
        if (chance(25) && !fullSyncs.empty() && connectedNow()) {
            const Schema& s = oneOf(fullSyncs);
            note("relogin: " + from + " gets " + s.type->name() + " and logs out");
            if (sendBuilt(s, false)) how += ", " + s.type->name() + " in flight";
        }
        note("relogin: " + from + " logs out");
        ui::neighbours::Neighbour<ui::neighbours::SceneManagerCalls>::get().logout();
        SDKManager* sdk = sm()->m_pSDKManager;
        if (sdk == nullptr) return "relogin: no platform";
        // The platform answers in its own time: the app runs on meanwhile.
        const int late = static_cast<int>(draw(4));
        frames(late);
        if (late > 0) how += ", answered " + std::to_string(late) + " frames late";
        if (inFrame) {
            // As a platform delivers it: the logout read in the frame's step, before every
            // window's update and timer, then the frame's queued input on the old windows,
            // and the scene switch only on the next frame.
            auto& scheduler = engine::Director::getInstance().getScheduler();
            static int key = 0;
            bool done = false;
            scheduler.scheduleUpdate(&key, std::numeric_limits<int>::min(), false, [&done](float) {
                if (done) return;
                done = true;
                SceneManager::logoutCallBack(false);
            });
            std::string input = "no input";
            engine::Node* top = topWindow();
            std::vector<engine::ui::Widget*> widgets;
            if (top != nullptr) widgetsBelow(top, widgets);
            // A window whose tap in this frame is a known fault gets none: said, not hidden.
            if (top != nullptr && known.count({nameOf(top), "logout input"})) {
                input = "no input (a tap on " + nameOf(top) + " here is a known fault)";
                widgets.clear();
            }
            if (!widgets.empty()) {
                engine::ui::Widget* w = oneOf(widgets);
                const engine::Vec2 at = centreOf(w);
                input = "a tap on " + nameOf(top) + "/" + w->getName();
                inputWindow = nameOf(top);
                engine::Director::getInstance().postInput([at](engine::EventDispatcher& d) {
                    d.touchBegan(3, at);
                    d.touchEnded(3, at);
                });
            }
            note("relogin: " + from + " logs out inside a frame, then " + input);
            frame();
            scheduler.unscheduleUpdate(&key);
            how += ", the logout inside a frame with " + input;
            checkWindows("logout");
        } else {
            sdk->addLoginCallBack({SDKManager::kLogout, 0, "", "", 0});
        }
        // The answer is taken on the next frame: until then a run already on the start scene
        // would look logged out while the old account's stores are still full.
        frame();
        const bool started = untilPaced([] {
            return sm()->getSceneType() == Scene_Start && sm()->getStartScene() != nullptr &&
                   StartScene::m_eAddressState.load() != StartScene::kAddressRequesting &&
                   LogicNet::Instance()->isConnected();
        }, 3000, kLoginFrames);
        if (!started) {
            // The frame's queued tap on an old window acted after the logout (a match, a scene).
            if (!inputWindow.empty())
                fault(inputWindow, "logout input", "the tap queued in the logout's frame acted: the start scene did not come with the connection");
            reloginFailed(from + " logged out: the start scene did not get the address and the connection");
        }
        // Nothing of the old account's role may be left for the next one.
        const auto& role = RoleInfoManager::s_Instance;
        if (!role.m_selfInfo.userId.empty() || !role.m_teamMembers.empty())
            reloginFailed(from + " logged out: the role store still holds " +
                          (role.m_selfInfo.userId.empty() ? "team members" : "the user id " + role.m_selfInfo.userId));
        // The player takes a while on the start scene: its timers run.
        if (chance(30)) {
            static const float waits[] = {1.f, 3.f, 10.f, 90.f};
            const float dt = waits[draw(4)];
            g_serverSeconds += static_cast<long>(dt);
            frame(dt);
            frame();
            how += ", " + std::to_string(static_cast<int>(dt)) + " s on the start scene";
        }
        // An account switch asks for the agreement again: the player ticks it.
        engine::UserDefault::getInstance().setBoolForKey("UserAgreement", true);
        note("relogin: " + from + " logged out, " + to + " logs in");
        if (!logIn(next)) reloginFailed(to + " logged in after " + from + ": the lobby was not reached with its role");
        takeBase();
        note("relogin: " + to + " in the lobby, full syncs");
        fillStores();
        noteNewWindows();
        checkWindows("logout");
        ++relogins;
        return "relogin: " + from + " out, " + to + " in" + how;
    }
    [[noreturn]] void reloginFailed(const std::string& why) {
        std::string last;
        for (const std::string& l : logTail) last += "monkey:   log: " + l + (l.empty() || l.back() != '\n' ? "\n" : "");
        (void)!::write(2, last.data(), last.size());
        reportOnce(("a relogin failed: " + why).c_str());
        std::_Exit(4);
    }

    void goLobby() {
        // Everything closed: the windows removed; another scene left for the lobby.
        if (sm()->getSceneType() != Scene_Main || running() != sm()->getMainScene()) {
            sm()->enterMainScene(false);
            frames(3);
        }
        engine::Scene* scene = running();
        if (scene != nullptr && scene == baseScene) {
            std::vector<engine::RefPtr<engine::Node>> extra;
            for (engine::Node* c : scene->getChildren())
                if (!isBase(c)) extra.emplace_back(c);
            for (auto& c : extra) c->removeFromParent();
        }
        frames(2);
        noteNewWindows();
        endRelayBattle();
    }

    std::string oneStep() {
        std::string what = anyStep();
        noteBox(lastTapped ? lastTapped.get() : nullptr);
        lastTapped = engine::RefPtr<engine::Node>();
        return what;
    }
    std::string anyStep() {
        // A shown box takes the touches: most steps answer it.
        if (shownBox().root != nullptr && chance(60)) return box();
        const int roll = static_cast<int>(draw(200));
        if (roll < 38) return open();
        if (roll < 104) return tap();
        if (roll < 126) return close();
        if (roll < 160) return message();
        if (roll < 178) return time();
        if (roll < 182) return reconnect();
        if (roll < 186) return reconnectDuringRequest();
        if (roll < 190) return reopenDuringRequest();
        if (roll < 195) return scene();
        if (roll < 198) return relogin();
        return relogin(true);
    }

    // ---------------------------------------------------------------- boxes

    struct ShownBox {
        const char* kind = "";
        engine::Node* root = nullptr;
        const char* yes = "";
        const char* no = "";
        const char* close = "";
    };
    static ShownBox shownBox() {
        PopBoxesManager* b = PopBoxesManager::Instance();
        if (b->m_pConfirmBox != nullptr && b->m_pConfirmBox->isVisible())
            return {"ConfirmBox", b->m_pConfirmBox->getRoot(), "Root/Wnd/Btn_Yes", "Root/Wnd/Btn_No", "Root/Wnd/Top/Btn_Close"};
        if (b->m_pSingleButtonBox != nullptr && b->m_pSingleButtonBox->isVisible())
            return {"SingleButtonBox", b->m_pSingleButtonBox->getRoot(), "Root/Wnd/Btn_Yes_1", "", ""};
        if (b->m_pNetErrorBox != nullptr && b->m_pNetErrorBox->isVisible())
            return {"NetErrorBox", b->m_pNetErrorBox->getRoot(), "CC/sure", "CC/cancel", ""};
        return {};
    }
    // The window a box came up over, taken when the box is first seen.
    engine::RefPtr<engine::Node> boxOwner;
    std::string boxOwnerName;
    engine::Node* boxSeen = nullptr;
    std::optional<std::pair<std::string, int64_t>> boxSubject;

    // The value of the first field of that name in a request, searched through its messages.
    std::optional<int64_t> fieldIn(const LoopbackTcpServer::Frame& f, const std::string& field) const {
        auto it = schemaById.find(f.id);
        if (it == schemaById.end()) return std::nullopt;
        std::unique_ptr<gp::Message> msg(factory->GetPrototype(it->second->type)->New());
        if (!msg->ParsePartialFromString(f.body)) return std::nullopt;
        std::vector<const gp::Message*> todo{msg.get()};
        while (!todo.empty()) {
            const gp::Message* m = todo.back();
            todo.pop_back();
            const gp::Reflection* r = m->GetReflection();
            std::vector<const gp::FieldDescriptor*> set;
            r->ListFields(*m, &set);
            for (const gp::FieldDescriptor* d : set) {
                if (d->is_repeated()) continue;
                if (d->cpp_type() == gp::FieldDescriptor::CPPTYPE_MESSAGE) {
                    todo.push_back(&r->GetMessage(*m, d));
                    continue;
                }
                if (lower(d->name()) != field) continue;
                switch (d->cpp_type()) {
                    case gp::FieldDescriptor::CPPTYPE_INT32: return r->GetInt32(*m, d);
                    case gp::FieldDescriptor::CPPTYPE_UINT32: return r->GetUInt32(*m, d);
                    case gp::FieldDescriptor::CPPTYPE_INT64: return r->GetInt64(*m, d);
                    case gp::FieldDescriptor::CPPTYPE_UINT64: return static_cast<int64_t>(r->GetUInt64(*m, d));
                    default: break;
                }
            }
        }
        return std::nullopt;
    }
    void noteBox(engine::Node* under) {
        const ShownBox b = shownBox();
        if (b.root == nullptr) {
            boxSeen = nullptr;
            return;
        }
        if (b.root == boxSeen) return;
        boxSeen = b.root;
        boxOwner = engine::RefPtr<engine::Node>(under);
        boxOwnerName = nameOf(under);
        boxSubject.reset();
        if (auto it = boxSubjects().find(boxOwnerName); it != boxSubjects().end() && under != nullptr) boxSubject = it->second(under);
        m.counts_[b.kind].opened++;
    }

    std::string box() {
        static const Monkey::BoxAnswer answers[] = {Monkey::BoxAnswer::Yes, Monkey::BoxAnswer::Yes, Monkey::BoxAnswer::No,
                                                    Monkey::BoxAnswer::Close, Monkey::BoxAnswer::BackKey};
        return answerBox(answers[draw(5)], true);
    }

    // Presses the answer on the shown box; sometimes the window under it is closed first, or
    // its records replaced by a sync. A Yes whose window went before it must not act.
    std::string answerBox(Monkey::BoxAnswer answer, bool disturb) {
        const ShownBox b = shownBox();
        if (b.root == nullptr) return "";
        std::string how;
        engine::RefPtr<engine::Node> owner = boxOwner;
        const std::string ownerName = boxOwnerName.empty() ? "the bare scene" : boxOwnerName;
        if (disturb) {
            const int roll = static_cast<int>(draw(100));
            if (roll < 25 && owner && owner->getParent() != nullptr && running() == sm()->getMainScene()) {
                note("box over " + ownerName + ": the window goes first");
                owner->removeFromParent();
                frames(1);
                how += ", " + ownerName + " closed first";
            } else if (roll < 45 && !fullSyncs.empty() && connectedNow()) {
                const Schema& s = oneOf(fullSyncs);
                note("box over " + ownerName + ": " + s.type->name() + " first");
                sendBuilt(s, false);
                settle();
                how += ", " + s.type->name() + " first";
            }
        }
        const bool ownerGone = owner && owner->getParent() == nullptr;
        static const char* const words[] = {"Yes", "No", "Close", "the back key"};
        const std::string word = words[static_cast<int>(answer)];
        note(std::string(b.kind) + " over " + ownerName + ": " + word + how);
        takeRequests();
        const char* path = answer == Monkey::BoxAnswer::Yes ? b.yes : answer == Monkey::BoxAnswer::No ? b.no : answer == Monkey::BoxAnswer::Close ? b.close : "";
        engine::Node* button = *path != '\0' && shownBox().root == b.root ? b.root->getChildByPath(path) : nullptr;
        if (auto* w = dynamic_cast<engine::ui::Widget*>(button); w != nullptr && w->isVisible()) {
            touch(centreOf(w), false);
        } else {
            auto& d = engine::Director::getInstance().getEventDispatcher();
            d.dispatchKey(engine::KeyCode::Back, true);
            d.dispatchKey(engine::KeyCode::Back, false);
            if (answer != Monkey::BoxAnswer::BackKey) how += " (no such button: the back key)";
        }
        m.counts_[b.kind].tapped++;
        frames(2);
        const auto asked = takeRequests();
        // A Yes may go on after its window (a box that leads elsewhere): said, not judged. What it
        // sends about the record the box named must be that record.
        if (answer == Monkey::BoxAnswer::Yes && ownerGone && !asked.empty()) how += ", after " + ownerName + " closed";
        if (answer == Monkey::BoxAnswer::Yes && boxSubject)
            for (const auto& f : asked)
                if (const auto sent = fieldIn(f, boxSubject->first); sent && *sent != boxSubject->second)
                    fault(ownerName, "box yes",
                          "the box named " + boxSubject->first + " " + std::to_string(boxSubject->second) + ", its Yes sent " +
                              names({f}, schemaById) + " with " + std::to_string(*sent));
        const std::string answered = answerRequests(asked);
        noteBox(topWindow());
        noteNewWindows();
        return std::string(b.kind) + " over " + ownerName + ": " + word + how +
               (asked.empty() ? "" : ", sent " + names(asked, schemaById)) + (answered.empty() ? "" : ", answered " + answered);
    }

    // ---------------------------------------------------------------- consistency

    std::vector<Monkey::Fault> found;
    std::set<std::pair<std::string, std::string>> known;  // (window, shape) from the known-faults file

    void loadKnownFaults() {
        const std::string& path = m.options_.knownFaultsPath;
        if (path.empty()) return;
        std::ifstream in(path);
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            // window | shape | seed | what
            std::vector<std::string> parts;
            std::stringstream row(line);
            std::string part;
            while (std::getline(row, part, '|')) {
                const size_t a = part.find_first_not_of(' '), z = part.find_last_not_of(' ');
                parts.push_back(a == std::string::npos ? "" : part.substr(a, z - a + 1));
            }
            if (parts.size() >= 2) known.insert({parts[0], parts[1]});
        }
    }

    void fault(const std::string& window, const std::string& shape, const std::string& detail) {
        Monkey::Fault f{window, shape, detail, stepNumber(), known.count({window, shape}) != 0 || known.count({window, "*"}) != 0};
        found.push_back(f);
        if (f.known || !m.options_.stopOnFault) return;
        const std::string why = "a consistency fault: " + window + " after a " + shape + ": " + detail;
        reportOnce(why.c_str());
        std::_Exit(5);
    }

    // Every open window with a check, searched a few levels down (a hub's children too).
    std::string checkWindows(const std::string& shape) {
        engine::Scene* scene = running();
        if (scene == nullptr) return "";
        const auto& checks = windowChecks();
        std::string out;
        std::vector<std::pair<engine::Node*, int>> todo;
        for (engine::Node* c : scene->getChildren()) todo.push_back({c, 0});
        while (!todo.empty()) {
            auto [n, depth] = todo.back();
            todo.pop_back();
            std::string cls = classOf(n);
            auto seen = windowClass.find(n);
            auto it = checks.find(seen != windowClass.end() ? seen->second : cls);
            if (it == checks.end()) it = checks.find(cls);
            if (it != checks.end()) {
                const std::string diff = it->second(n);
                if (!diff.empty()) {
                    out += (out.empty() ? "" : "; ") + it->first + ": " + diff;
                    fault(it->first, shape, diff);
                }
            }
            // Every window the monkey saw come up: its tables against their sources.
            if (depth == 0 && seen != windowClass.end()) {
                const std::string diff = staleTables(n);
                if (!diff.empty()) {
                    out += (out.empty() ? "" : "; ") + seen->second + ": " + diff;
                    fault(seen->second, shape, diff);
                }
            }
            if (depth < 2)
                for (engine::Node* c : n->getChildren()) todo.push_back({c, depth + 1});
        }
        return out;
    }

    std::string fullSync(const std::string& typeName) {
        for (const Schema& s : fullSyncs)
            if (s.type->name() == typeName) {
                sendBuilt(s, false);
                settle();
                noteNewWindows();
                return checkWindows("sync");
            }
        return "no full sync " + typeName;
    }

    // ---------------------------------------------------------------- scenes

    std::map<std::string, Monkey::SceneVisit> visits;
    std::string sceneNow;
    static std::string sceneName(int type) {
        switch (type) {
            case Scene_Update: return "update";
            case Scene_Start: return "start";
            case Scene_Main: return "lobby";
            case Scene_Game: return "battle";
            case Scene_City: return "city";
            case Scene_CreativeWorkshop: return "workshop editor";
            case Scene_PetFighting: return "pet fighting";
            default: return "scene " + std::to_string(type);
        }
    }
    void noteScene(float dt) {
        if (!launched || SceneManager::Instance() == nullptr || running() == nullptr) return;
        std::string now = sceneName(sm()->getSceneType());
        if (now == "battle" && relay != nullptr) now = "battle over the relay";
        if (now != sceneNow) {
            sceneNow = now;
            visits[now].entered++;
        }
        visits[now].seconds += dt;
    }

    // The app's ways into its other scenes, and back: the city on the server's answer to the
    // lobby's city button, the workshop editor by the create-map dialog's OK, a single battle by
    // the lobby's easy battle, the pet fighting scene (no lobby path leads there) directly.
    std::string scene() {
        MainScene* lobby = GuiJumpManager::runningLobby();
        const bool inLobby = lobby != nullptr && running() == lobby;
        endRelayBattleIfLeft();
        if (!inLobby || chance(20)) {
            note("scene: back to the lobby from the " + sceneNow);
            const std::string from = sceneNow;
            goLobby();
            return "scene: back to the lobby from the " + from;
        }
        switch (draw(5)) {
            case 4: return relayBattle(*lobby);
            case 0: {
                note("scene: the city");
                takeRequests();
                GuiJumpManager::runOpener(*lobby, "touchEnterCity", 0);
                frames(1);
                const std::string answered = answerRequests(takeRequests());
                frames(3);
                return "scene: the city button" + (answered.empty() ? std::string(", not answered") : ", answered " + answered) + ", now the " + sceneNow;
            }
            case 1: {
                note("scene: the workshop editor");
                CreateCustomMapHUD* dialog = CreateCustomMapHUD::openNewMap(lobby);
                if (dialog == nullptr) return "scene: no create-map dialog";
                frames(1);
                dialog->onClickOk(dialog);
                frames(3);
                return "scene: the create-map dialog's OK, now the " + sceneNow;
            }
            case 2:
                note("scene: a single battle");
                lobby->touchEasyAIBattle(nullptr, engine::ui::TouchEventType::Ended);
                frames(3);
                return "scene: a single battle, now the " + sceneNow;
            default:
                note("scene: pet fighting");
                sm()->enterPetfightingScene(false);
                frames(3);
                return "scene: pet fighting, now the " + sceneNow;
        }
    }

    // ---------------------------------------------------------------- the battle over the relay

    // A battle whose connection runs: the match start names the relay's address, as the match
    // server's does, and the battle connects to it; the relay seats the player, starts the match
    // once its hero is in (the select-hero panel's pick, sent as it sends it) and relays frames
    // in real time until the monkey leaves. Meanwhile the message steps send battle and proxy
    // messages built from their schemas through it.
    std::unique_ptr<BattleRelay> relay;
    int battleMessages = 0;
    int relayBattles = 0;
    static constexpr int kRelayMap = 1001;       // the sample's battle map
    static constexpr int kRelayEntryFrames = 120;
    static constexpr int64_t kRelayEntryNs = 8'000'000'000;  // only when the waits run out: under the watchdog's bound

    bool relayBattleRunning() const {
        return relay != nullptr && sm()->getSceneType() == Scene_Game && GameScene::current() != nullptr;
    }
    void endRelayBattle() {
        if (relay == nullptr) return;
        relay->stop();
        relay.reset();
    }
    // The relay goes with its battle: once the monkey is elsewhere nobody plays on it.
    void endRelayBattleIfLeft() {
        if (relay != nullptr && !relayBattleRunning()) endRelayBattle();
    }

    std::string relayBattle(MainScene& lobby) {
        note("scene: a battle over the relay");
        endRelayBattle();
        relayStalled.clear();
        BattleRelay::Options ro;
        ro.players = 1;
        ro.loss = ro.duplicate = ro.reorder = 0;
        ro.tickMs = 33;
        ro.stepped = true;
        ro.endFrame = 30 * 600;
        ro.runLimitMs = 15 * 60 * 1000;
        relay = std::make_unique<BattleRelay>(ro);
        if (!relay->ok()) {
            relay.reset();
            return "scene: a battle over the relay: the relay did not open";
        }
        relay->start();
        pto::room::SMatchStart start;
        start.set_playerindex(1);
        start.set_teamindex(1);
        auto* info = start.mutable_matchinfo();
        info->set_ip("127.0.0.1");
        info->set_port(static_cast<uint32_t>(relay->port()));
        info->set_matchid(static_cast<uint64_t>(900 + relayBattles));
        info->mutable_mapinfo()->mutable_systemmapinfo()->set_mapid(kRelayMap);
        (void)lobby;
        if (!logic->hasClient() || !logic->sendMessage(ProtocolMap::idOf<pto::room::SMatchStart>(), start)) {
            endRelayBattle();
            return "scene: a battle over the relay: no logic connection for the match start";
        }
        ++m.messagesSent_;
        settle();
        // The battle scene, its connection to the relay and the hero's pick, bounded in frames
        // (and, should the waits run out each time, in wall time).
        const int64_t until = wallNs() + kRelayEntryNs;
        bool picked = false;
        int entryFrames = 0;
        // The scene switch and the preload run on frames, the relay's ticks with them; the
        // connection on the machine's time, which the walk waits out without frames, so the
        // frames the entry takes are the seed's.
        while (entryFrames++ < kRelayEntryFrames && wallNs() < until) {
            frame();
            GameScene* game = GameScene::current();
            if (sm()->getSceneType() != Scene_Game || game == nullptr) continue;
            BattleNet* net = BattleNet::Instance();
            if (net == nullptr) continue;
            if (net->IsConnecting()) {
                const int64_t from = wallNs();
                LoopbackTcpServer::waitUntil([net] { return !net->IsConnecting(); }, std::chrono::milliseconds(1500));
                handOverNs += wallNs() - from;
            }
            if (!picked && net->isConnected()) {
                auto* add = new pto::battle::COperateMessage__AddHero();
                add->set_heroid(3000000);
                picked = net->SendCmd(add, true);
            }
            if (game->isBattleStarted() && relay->frame() > 0) break;
        }
        ++relayBattles;
        GameScene* game = GameScene::current();
        const bool started = game != nullptr && game->isBattleStarted();
        relayState = started ? "" : std::string(sm()->getSceneType() != Scene_Game ? "the battle scene did not come"
                                                : !picked ? "the battle connection did not come up"
                                                          : "the relay's match did not start");
        std::string what = "scene: a battle over the relay" + (started ? ", the battle runs (relay frame " + std::to_string(relay->frame()) + ")"
                                                                        : ": " + relayState) + ", now the " + sceneNow;
        // The first messages while it starts, as long as the step has time.
        for (int k = 0; k < 2 && started && !battleSchemas.empty() && relayBattleRunning() && wallNs() < until; ++k)
            what += "; " + battleMessage();
        return what;
    }
    std::string relayState = "never tried";

    // The positional encoding of a message built from its schema: every required integer or
    // bool field first, untagged, in field-number order, then the other fields tagged (a battle
    // or proxy message inside positional again, a stock one in its own encoding).
    static bool positionalField(const gp::FieldDescriptor* f) {
        if (!f->is_required()) return false;
        switch (f->type()) {
            case gp::FieldDescriptor::TYPE_UINT32:
            case gp::FieldDescriptor::TYPE_INT32:
            case gp::FieldDescriptor::TYPE_SINT32:
            case gp::FieldDescriptor::TYPE_UINT64:
            case gp::FieldDescriptor::TYPE_INT64:
            case gp::FieldDescriptor::TYPE_BOOL: return true;
            default: return false;
        }
    }
    static void varint(std::string& out, uint64_t v) {
        while (v >= 0x80) {
            out += static_cast<char>(v | 0x80);
            v >>= 7;
        }
        out += static_cast<char>(v);
    }
    static std::string positional(const gp::Message& msg) {
        const gp::Descriptor* d = msg.GetDescriptor();
        const gp::Reflection* r = msg.GetReflection();
        std::vector<const gp::FieldDescriptor*> fields;
        for (int i = 0; i < d->field_count(); ++i) fields.push_back(d->field(i));
        std::sort(fields.begin(), fields.end(), [](auto* a, auto* b) { return a->number() < b->number(); });
        std::string out;
        for (const gp::FieldDescriptor* f : fields) {
            if (!positionalField(f)) continue;
            switch (f->type()) {
                case gp::FieldDescriptor::TYPE_INT32: varint(out, static_cast<uint64_t>(static_cast<int64_t>(r->GetInt32(msg, f)))); break;
                case gp::FieldDescriptor::TYPE_SINT32: {
                    const int32_t v = r->GetInt32(msg, f);
                    varint(out, (static_cast<uint32_t>(v) << 1) ^ static_cast<uint32_t>(v >> 31));
                    break;
                }
                case gp::FieldDescriptor::TYPE_UINT32: varint(out, r->GetUInt32(msg, f)); break;
                case gp::FieldDescriptor::TYPE_INT64: varint(out, static_cast<uint64_t>(r->GetInt64(msg, f))); break;
                case gp::FieldDescriptor::TYPE_UINT64: varint(out, r->GetUInt64(msg, f)); break;
                default: varint(out, r->GetBool(msg, f) ? 1 : 0); break;
            }
        }
        // The scalars, strings and enums in the stock encoding, which the tagged part shares.
        std::unique_ptr<gp::Message> rest(msg.New());
        rest->CopyFrom(msg);
        for (const gp::FieldDescriptor* f : fields)
            if (positionalField(f) || f->cpp_type() == gp::FieldDescriptor::CPPTYPE_MESSAGE) rest->GetReflection()->ClearField(rest.get(), f);
        out += rest->SerializePartialAsString();
        for (const gp::FieldDescriptor* f : fields) {
            if (f->cpp_type() != gp::FieldDescriptor::CPPTYPE_MESSAGE) continue;
            const std::string package = f->message_type()->file()->package();
            const bool own = package == "pto.battle" || package == "pto.proxy";
            auto put = [&](const gp::Message& sub) {
                const std::string body = own ? positional(sub) : sub.SerializePartialAsString();
                varint(out, (static_cast<uint64_t>(f->number()) << 3) | 2);
                varint(out, body.size());
                out += body;
            };
            if (f->is_repeated()) {
                for (int k = 0; k < r->FieldSize(msg, f); ++k) put(r->GetRepeatedMessage(msg, f, k));
            } else if (r->HasField(msg, f)) {
                put(r->GetMessage(msg, f));
            }
        }
        return out;
    }

    // Each battle and proxy schema's messages as the monkey builds them, encoded and read back by
    // the app's own classes: those read with fields left over, or not at all.
    std::vector<std::string> positionalMisreads(int rounds) {
        std::vector<std::string> bad;
        for (const Schema& s : battleSchemas)
            for (int k = 0; k < rounds; ++k) {
                std::unique_ptr<gp::Message> msg(factory->GetPrototype(s.type)->New());
                int budget = 400;
                fill(*msg, k % 2 == 1, 0, budget);
                const std::string body = positional(*msg);
                std::unique_ptr<pto::Message> read(ProtocolMap::createProtocol(s.id));
                auto* p = dynamic_cast<pto::PositionalMessage*>(read.get());
                if (p == nullptr || !p->ParsePartialFromString(body) || !p->unknown_fields().empty() ||
                    p->SerializeAsString().size() != body.size()) {
                    bad.push_back(s.type->name());
                    break;
                }
            }
        return bad;
    }

    // A battle or proxy message, friendly or hostile, through the relay to the battle.
    std::string battleMessage() {
        const Schema& s = oneOf(battleSchemas);
        const bool hostile = chance(40);
        const std::string what = "battle message " + s.type->name() + " (" + std::to_string(s.id) + ")" + (hostile ? ", hostile" : "");
        note(what);
        std::unique_ptr<gp::Message> msg(factory->GetPrototype(s.type)->New());
        int budget = 400;
        fill(*msg, hostile, 0, budget);
        // A battle that closed its connection (an end the last message made): the relay may not
        // have seen the close yet, so whether a seat would take it is the machine's.
        BattleNet* net = BattleNet::Instance();
        if (net == nullptr || !net->isConnected()) {
            frames(3);
            noteNewWindows();
            return what + " (the battle's connection is closed)";
        }
        const int before = relay->injected();
        relay->inject(std::string(1, static_cast<char>(s.id)) + positional(*msg), chance(50));
        // The relay sends it at its next tick, which the step asks for.
        const int tick = relay->step();
        LoopbackTcpServer::waitUntil([&] { return relay->ticks() >= tick && relay->injected() > before; },
                                     std::chrono::milliseconds(300));
        const bool sent = relay->injected() > before;
        if (sent) ++battleMessages;
        // Its frames: the battle's connection takes it on its own turn.
        for (int i = 0; i < 3; ++i) {
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        noteNewWindows();
        return what + (sent ? "" : " (no seat took it)");
    }

    // ---------------------------------------------------------------- inside one frame

    // A drop while a window's request is out: the reconnect, the full syncs again in their
    // order, then the late answer to the request.
    std::string reconnectDuringRequest() {
        takeRequests();
        const std::string asked = tap();
        const auto out = takeRequests();
        if (out.empty()) return asked + "; nothing asked";
        note("drop with " + names(out, schemaById) + " out");
        const std::string back = reconnect();
        fillStores();
        checkWindows("reconnect");
        note("late answers to " + names(out, schemaById));
        const std::string answered = answerRequests(out);
        noteNewWindows();
        checkWindows("late answer");
        return asked + "; " + back + " with " + names(out, schemaById) + " out, full syncs, late " + (answered.empty() ? "(none)" : answered);
    }

    // A window closed and opened again (its set-up draws another record) while its request is
    // out, then the late answer to the first.
    std::string reopenDuringRequest() {
        engine::Node* top = topWindow();
        if (top == nullptr || shownBox().root == top) return "reopen: no window";
        const std::string name = nameOf(top);
        takeRequests();
        const std::string asked = tap();
        const auto out = takeRequests();
        if (out.empty()) return asked + "; nothing asked";
        const std::string closed = close();
        const std::string opened = openAsApp(name);
        takeRequests();
        note("late answers to " + names(out, schemaById) + " for " + name);
        const std::string answered = answerRequests(out);
        noteNewWindows();
        checkWindows("late answer");
        return asked + "; " + closed + "; " + opened + "; late " + (answered.empty() ? "(none)" : answered);
    }

    // ---------------------------------------------------------------- the watchdog

    void startWatchdog() {
        watchdog = std::thread([this] {
            while (!stopWatch) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                const int64_t started = stepStarted.load();
                if (started != 0 && wallNs() - started > kHangNs * 5) {
                    // Stuck for good: nothing will come back to report it.
                    reportOnce("a step hung (no return after 10 s of wall time)");
                    ::pthread_kill(g_mainThread, SIGUSR2);
                    std::this_thread::sleep_for(std::chrono::milliseconds(300));
                    std::_Exit(3);
                }
            }
        });
    }
};

// ---------------------------------------------------------------------------------------------

Monkey::Monkey(Options options) : options_(std::move(options)) {
    if (!options_.out) options_.out = [](const std::string& l) {
        std::fputs(l.c_str(), stdout);
        std::fflush(stdout);
    };
    impl_ = std::make_unique<Impl>(*this);
}

Monkey::~Monkey() { impl_->teardown(); }

bool Monkey::launch() {
    std::snprintf(g_journal.head, sizeof g_journal.head, "monkey: seed %llu, launch\n",
                  static_cast<unsigned long long>(options_.seed));
#ifdef TRESK_MONKEY_SANITIZER_HOOK
    __sanitizer_set_death_callback(&onSanitizerDeath);
#endif
    std::set_terminate(&onTerminate);
    ::signal(SIGSEGV, &onSignal);
    ::signal(SIGBUS, &onSignal);
    ::signal(SIGFPE, &onSignal);
    ::signal(SIGILL, &onSignal);
    ::signal(SIGABRT, &onSignal);
    ::signal(SIGPIPE, SIG_IGN);
    g_mainThread = ::pthread_self();
    ::signal(SIGUSR2, &onWhere);
    return impl_->launch();
}

void Monkey::chooseFrom(const uint8_t* data, size_t size) {
    impl_->bytes = data;
    impl_->bytesLeft = size;
    impl_->bytesMode = true;
    impl_->dry = false;
}

bool Monkey::step() {
    Impl& i = *impl_;
    if (i.bytesMode && (i.dry || i.bytesLeft == 0)) return false;
    ++stepNumber_;
    std::snprintf(g_journal.head, sizeof g_journal.head, "monkey: seed %llu, step %d (replay: --seed %llu --steps %d)\n",
                  static_cast<unsigned long long>(options_.seed), stepNumber_,
                  static_cast<unsigned long long>(options_.seed), stepNumber_);
    const int64_t t0 = wallNs();
    const int64_t waited0 = runQueueWaitNs();
    i.stepStarted = t0;
    i.handOverNs = 0;
    i.relayStepNs = 0;
    std::string what;
    if (options_.lobbyEvery > 0 && stepNumber_ % options_.lobbyEvery == 0) {
        g_journal.add(std::to_string(stepNumber_) + ": back to the lobby");
        i.goLobby();
        what = "back to the lobby";
    } else {
        // The step is journalled before it runs: a crash inside it names it.
        g_journal.add(std::to_string(stepNumber_) + ": ...");
        try {
            what = i.oneStep();
        } catch (const std::exception& e) {
            reportOnce((std::string("an uncaught exception ended the run: ") + e.what()).c_str());
            std::_Exit(2);
        }
        auto& slot = g_journal.lines[static_cast<size_t>((g_journal.count.load() - 1) % kJournal)];
        std::snprintf(slot.data(), slot.size(), "%d: %s", stepNumber_, what.c_str());
    }
    i.trace(stepNumber_, what);
    i.stepStarted = 0;
    int64_t took = wallNs() - t0;
    // The time the step spent waiting for a processor is the machine's load, not the step.
    const int64_t waited1 = waited0 >= 0 ? runQueueWaitNs() : -1;
    if (waited1 >= waited0 && waited0 >= 0) took -= waited1 - waited0;
    // So is the time the hand-over waited for the network and the scripted server's threads.
    took -= i.handOverNs;
    if (took > kHangNs) {
        char why[120];
        std::snprintf(why, sizeof why, "a step hung (%.2f s of wall time beyond its wait for a processor, over 2 s)", static_cast<double>(took) / 1e9);
        reportOnce(why);
        std::_Exit(3);
    }
    if (options_.progressEvery > 0 && stepNumber_ % options_.progressEvery == 0) {
        int opened = 0;
        for (const auto& [name, c] : counts_) opened += c.opened;
        char line[300];
        std::snprintf(line, sizeof line, "monkey: step %d, %d windows opened, %d messages sent, top %s\n", stepNumber_,
                      opened, messagesSent_, topWindowName().empty() ? "(lobby)" : topWindowName().c_str());
        options_.out(line);
    }
    return true;
}

int Monkey::run(int steps) {
    for (int k = 0; k < steps; ++k)
        if (!step()) break;
    return 0;
}

void Monkey::backToLobby() { impl_->goLobby(); }

std::string Monkey::topWindowName() { return impl_->nameOf(impl_->topWindow()); }

int Monkey::relogins() const { return impl_->relogins; }

int Monkey::schemaCount() const { return static_cast<int>(impl_->schemas.size()); }

std::vector<std::pair<std::string, std::string>> Monkey::neverOpened() const {
    std::vector<std::pair<std::string, std::string>> out;
    for (const std::string& name : impl_->classNames) {
        if (impl_->openedByMaker.count(name)) continue;
        auto it = impl_->makerNull.find(name);
        out.emplace_back(name, it != impl_->makerNull.end() ? it->second : "never drawn");
    }
    for (int32_t code : impl_->jumpCodes)
        if (!impl_->jumpOpened.count(code)) {
            auto it = impl_->jumpWhy.find(code);
            out.emplace_back("jump " + std::to_string(code), it != impl_->jumpWhy.end() ? it->second : "never drawn");
        }
    return out;
}

std::map<int, std::string> Monkey::jumpReasons() const {
    std::map<int, std::string> out;
    for (const auto& [name, why] : neverOpened())
        if (name.rfind("jump ", 0) == 0) out[std::stoi(name.substr(5))] = why;
    return out;
}

const std::map<std::string, Monkey::SceneVisit>& Monkey::scenes() const { return impl_->visits; }
const std::vector<Monkey::Fault>& Monkey::faults() const { return impl_->found; }

std::string Monkey::answerBox(BoxAnswer answer) { return impl_->answerBox(answer, false); }
std::string Monkey::openAsApp(const std::string& className) { return impl_->openAsApp(className); }
std::string Monkey::jump(int code, const std::string& params) { return impl_->jump(code, params); }
std::string Monkey::fullSync(const std::string& typeName) { return impl_->fullSync(typeName); }
std::string Monkey::battleOverTheRelay(int messages) {
    MainScene* lobby = GuiJumpManager::runningLobby();
    if (lobby == nullptr || impl_->running() != lobby) return "";
    std::string out = impl_->relayBattle(*lobby);
    if (!impl_->relayBattleRunning() || impl_->battleSchemas.empty()) return out;
    for (int k = 0; k < messages && impl_->relayBattleRunning(); ++k) out += "; " + impl_->battleMessage();
    return out;
}
int Monkey::battleMessagesSent() const { return impl_->battleMessages; }
std::vector<std::string> Monkey::positionalMisreads(int rounds) { return impl_->positionalMisreads(rounds); }

std::string Monkey::table() const {
    std::ostringstream t;
    t << "monkey: " << stepNumber_ << " steps, " << messagesSent_ << " messages sent, " << relogins() << " relogins\n";
    t << "monkey: window                                   opened  tapped  closed\n";
    for (const auto& [name, c] : counts_) {
        char line[200];
        std::snprintf(line, sizeof line, "monkey: %-40s %7d %7d %7d\n", name.c_str(), c.opened, c.tapped, c.closed);
        t << line;
    }
    const auto never = neverOpened();
    t << "monkey: never opened: " << never.size() << "\n";
    for (const auto& [name, why] : never) t << "monkey:   " << name << ": " << why << "\n";
    t << "monkey: scenes entered:\n";
    for (const auto& [name, v] : impl_->visits) {
        char line[200];
        std::snprintf(line, sizeof line, "monkey:   scene %-20s entered %5d, %9.1f s\n", name.c_str(), v.entered, v.seconds);
        t << line;
    }
    char digest[120];
    std::snprintf(digest, sizeof digest, "monkey: trace digest %016llx over %d steps\n",
                  static_cast<unsigned long long>(traceDigest_), stepNumber_);
    t << digest;
    if (impl_->handOversRunOut > 0)
        t << "monkey: the hand-over ran out " << impl_->handOversRunOut << " times (the walk may part from another run's), last at "
          << impl_->lastRunOut << "\n";
    t << "monkey: faults found: " << impl_->found.size() << "\n";
    for (const Fault& f : impl_->found)
        t << "monkey:   fault " << f.window << " | " << f.shape << " | step " << f.step << (f.known ? " | known" : "") << " | "
          << f.detail << "\n";
    t << "monkey: battles over the relay: " << impl_->relayBattles << ", battle and proxy messages sent: " << impl_->battleMessages
      << (impl_->relayBattles > 0 && impl_->battleMessages == 0 ? " (the last battle: " + impl_->relayState + ")" : "") << "\n";
    // What the monkey cannot reach here, and why.
    t << "monkey: not reached: the pet fighting scene by an app path (no lobby path enters it: entered directly); the "
         "battle over the relay by the team room (the sample lacks the room maps' GameOpenConfig rows: the match start is "
         "answered directly); the Yes of the equipment compose (sent a second later), the replay save and delete (local "
         "files) and the workshop comment delete and revert (HTTP, a download): no request for the box check\n";
    return t.str();
}

}  // namespace tresk::testkit
