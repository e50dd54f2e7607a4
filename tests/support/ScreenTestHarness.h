#pragma once

// The bench every screen test runs on. Header-only; any test executable may include it.
//
//   tresk::testsupport::ScreenTestHarness h;           // res/ root, temporary settings
//   ASSERT_TRUE(h.connect());                           // LogicNet to a server on 127.0.0.1
//   h.runScene(MyScreen::create());
//   h.step();                                           // one frame of 1/30 s
//   h.deliver(1006, reply);                             // the server sends; queued client side
//   h.frames(2);                                        // the common scene handles it
//   auto sent = h.sentOf<pto::user::CLogin>(1005);      // what the client sent, decoded
//   h.tap({100, 200}); h.key(engine::KeyCode::Back);
//   h.logs.contains("...")
//
// The director runs only when the test steps it (mainLoop(dt)); the server clock the stores
// read is the harness's own (serverSeconds); the time zone is pinned eight hours east of UTC.
// Without connect() the harness is in disconnected mode: nothing is sent (SendCmd answers
// false) and nothing arrives. Every wait is bounded by LoopbackTcpServer::kWait.

#include <gtest/gtest.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/ScratchFolder.h"
#include "data/DataStores.h"
#include "data/clock/CTimeMgr.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/Node.h"
#include "engine/base/Acts.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "events/LogicEventSystem.h"
#include "session/LogicNet.h"
#include "session/NetEngine.h"
#include "protocol/PtoRegistry.h"
#include "testkit/LoopbackTcpServer.h"
#include "engine/base/DoorKeyRing.h"

namespace tresk::testsupport {

class ScreenTestHarness {
public:
    static constexpr float kFrame = 1.f / 30.f;

    // Log lines kept for the test to look at.
    class Logs {
    public:
        bool contains(const std::string& text) const {
            for (const auto& l : lines)
                if (l.find(text) != std::string::npos) return true;
            return false;
        }
        int count(const std::string& text) const {
            int n = 0;
            for (const auto& l : lines) n += l.find(text) != std::string::npos;
            return n;
        }
        void clear() { lines.clear(); }
        std::vector<std::string> lines;
    };

    // The server clock the stores read, in seconds (device clock injected).
    static inline std::atomic<long> serverSeconds{1700000000};

    explicit ScreenTestHarness(const std::string& resourceRoot = TRESK_SOURCE_DIR + "/res") {
        setenv("TZ", "CST-8", 1);
        tzset();
        previousSink_ = engine::setLogSink([this](const std::string& l) { logs.lines.push_back(l); });
        previousClock_ = CTimeMgr::setDeviceClock(&ScreenTestHarness::readClock);
        auto& files = engine::FileUtils::getInstance();
        savedRoot_ = files.getResourceRoot();
        savedSearch_ = files.getSearchPaths();
        files.setResourceRoot(resourceRoot);
        files.setSearchPaths({});
        // Both go back at the end: a later test of the process would write into this folder
        // after it is gone, and leave it behind.
        savedWritable_ = files.getWritablePath();
        savedSettings_ = engine::UserDefault::getInstance().getFilePath();
        files.setWritablePath(dir_.string() + "/");
        engine::UserDefault::getInstance().setFilePath((dir_ / "settings.txt").string());
        if (Singleton<LogicEventSystem>::ms_Singleton == nullptr) events_ = std::make_unique<LogicEventSystem>();
        pto::PtoRegistry::initRegistry();
        engine::Director::getInstance().reset();
        NetEngine::Start();
    }

    ~ScreenTestHarness() {
        LogicNet* net = LogicNet::Instance();
        net->Close();
        net->UpdateNet();
        net->clearHandler(engine::doors::key());
        // The stores that registered on the table just cleared go too, so the next test's
        // stores register again instead of keeping registrations that no longer exist.
        data::DataStores::deInit();
        NetEngine::Shutdown();
        engine::Director::getInstance().reset();
        server_.reset();
        pto::PtoRegistry::deInit();
        events_.reset();
        auto& files = engine::FileUtils::getInstance();
        files.setResourceRoot(savedRoot_);
        files.setSearchPaths(savedSearch_);
        files.setWritablePath(savedWritable_);
        engine::UserDefault::getInstance().setFilePath(savedSettings_);
        CTimeMgr::setDeviceClock(previousClock_);
        engine::setLogSink(previousSink_);
    }

    ScreenTestHarness(const ScreenTestHarness&) = delete;
    ScreenTestHarness& operator=(const ScreenTestHarness&) = delete;

    // --- frames ---
    // The first scene runs as the app's launch runs its own: in the scene's opening.
    void runScene(engine::Scene* scene) {
        engine::Director& d = engine::Director::getInstance();
        const engine::acts::Scope launch = engine::acts::Scope::launch(engine::doors::key(), scene->windowName());
        if (d.getRunningScene() == nullptr)
            d.runWithScene(scene);
        else
            d.replaceScene(scene);
        step(0.f);
    }
    void step(float dt = kFrame) { engine::Director::getInstance().mainLoop(dt); }
    void frames(int count, float dt = kFrame) {
        for (int i = 0; i < count; ++i) step(dt);
    }
    engine::Scene* runningScene() const { return engine::Director::getInstance().getRunningScene(); }

    // --- the server ---
    LoopbackTcpServer& server() {
        if (!server_) server_ = std::make_unique<LoopbackTcpServer>();
        return *server_;
    }
    // Connects the logic connection to the test's server and takes the connect result.
    bool connect() {
        LoopbackTcpServer& s = server();
        const int before = s.accepted();
        LogicNet* net = LogicNet::Instance();
        net->Connect("127.0.0.1", s.port());
        if (!LoopbackTcpServer::waitUntil([] { return LogicNet::hasPendingResult(); })) return false;
        net->UpdateNet();
        return net->isConnected() && s.waitForClient(before + 1);
    }
    // Disconnected mode from here on.
    void disconnect() {
        LogicNet::Instance()->Close();
        LogicNet::Instance()->UpdateNet();
    }
    // The connection lost from either side: our own close, or the server hanging up and the
    // frame that sees it. Disconnected mode from here on, as after disconnect().
    // False when the client never saw the hang-up.
    bool loseConnection(bool serverHangsUp) {
        if (!serverHangsUp) {
            disconnect();
            return true;
        }
        server().closeClient();
        if (!LoopbackTcpServer::waitUntil([] { return LogicNet::hasPendingResult(); })) return false;
        LogicNet::Instance()->UpdateNet();
        return true;
    }
    bool connected() const { return LogicNet::Instance()->isConnected(); }

    // The server sends a message; true once the client has queued it (the frame chain then
    // handles it, or handleAll() does).
    template <class M>
    bool deliver(int id, const M& message) {
        const size_t before = LogicNet::Instance()->queuedMessages();
        if (!server().sendMessage(id, message)) return false;
        return LoopbackTcpServer::waitUntil([&] { return LogicNet::Instance()->queuedMessages() > before; });
    }
    // Handles every queued message now, one UpdateNet each.
    void handleAll() {
        for (int i = 0; i < 10000 && LogicNet::Instance()->queuedMessages() > 0; ++i) LogicNet::Instance()->UpdateNet();
    }

    // What the client sent, in order; `waitForSent` first when the send is still under way.
    std::vector<LoopbackTcpServer::Frame> sentFrames(int id) {
        std::vector<LoopbackTcpServer::Frame> out;
        if (!server_) return out;
        for (const auto& f : server_->frames())
            if (f.id == id) out.push_back(f);
        return out;
    }
    bool waitForSent(int id, size_t count = 1) {
        return LoopbackTcpServer::waitUntil([&] { return sentFrames(id).size() >= count; });
    }
    // Every frame the client has sent so far has been taken by the server (its hook returned),
    // with no frame of the test's own to mark the place; false when no connection is up.
    bool waitForEverySent() {
        if (!server_) return false;
        return LoopbackTcpServer::waitUntil([&] {
            const LogicNet::Traffic client = LogicNet::Instance()->traffic();
            const LoopbackTcpServer::Traffic taken = server_->traffic();
            return client.up && taken.clientPort == client.localPort && taken.handled >= client.sent;
        });
    }
    // The sent frames of an id decoded as a stock message; a frame that does not parse fails the test.
    template <class M>
    std::vector<M> sentOf(int id) {
        std::vector<M> out;
        for (const auto& f : sentFrames(id)) {
            M m;
            EXPECT_TRUE(m.ParsePartialFromString(f.body)) << "frame " << id << " does not parse";
            out.push_back(m);
        }
        return out;
    }

    // --- input, in design units ---
    void tap(const engine::Vec2& at, int id = 0) {
        auto& d = engine::Director::getInstance().getEventDispatcher();
        d.touchBegan(id, at);
        d.touchEnded(id, at);
    }
    void key(engine::KeyCode code) {
        auto& d = engine::Director::getInstance().getEventDispatcher();
        d.dispatchKey(code, true);
        d.dispatchKey(code, false);
    }

    const std::filesystem::path& scratchDir() const { return dir_; }

    Logs logs;

private:
    static int readClock(struct timeval* tv, void*) {
        tv->tv_sec = serverSeconds.load();
        tv->tv_usec = 0;
        return 0;
    }

    std::unique_ptr<LogicEventSystem> events_;
    std::unique_ptr<LoopbackTcpServer> server_;
    tresk::testsupport::ScratchFolder scratch_{"screen"};
    std::filesystem::path dir_ = scratch_.path();
    std::string savedRoot_;
    std::vector<std::string> savedSearch_;
    std::string savedWritable_, savedSettings_;
    engine::LogSink previousSink_;
    CTimeMgr::DeviceClock previousClock_ = nullptr;
};

}  // namespace tresk::testsupport
