#pragma once

// What the connection tests share: the event bus, the id table, the network thread, a
// recorder of the connection events and bounded waits.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Acts.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/Log.h"
#include "events/LogicEventSystem.h"
#include "net/SysTime.h"
#include "session/LogicNet.h"
#include "session/NetEngine.h"
#include "session/ReplaySystem.h"
#include "protocol/PtoRegistry.h"
#include "testkit/AppWays.h"
#include "testkit/LoopbackTcpServer.h"

namespace sessiontest {

using tresk::testsupport::LoopbackTcpServer;

// Records the connection events as "closed" and "connect 0/1".
class EventRecorder : public ILogicEventHandler {
public:
    explicit EventRecorder(LogicEventSystem& events) {
        events.LogicNetClosed.RegisterCallback(engine::doors::key(), this, [this](const LogicEventArgs&) {
            log.push_back("closed");
            return true;
        });
        events.LogicNetConnectResult.RegisterCallback(engine::doors::key(), this, [this](const LogicEventArgs& a) {
            log.push_back("connect " + std::to_string(static_cast<const LogicNetConnectCallBackArg&>(a).state));
            return true;
        });
    }
    std::vector<std::string> log;
};

// Log lines kept for the test to look at.
class LogCapture {
public:
    LogCapture() {
        previous_ = engine::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { engine::setLogSink(previous_); }
    bool contains(const std::string& text) const {
        for (const auto& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;

private:
    engine::LogSink previous_;
};

// Transport time that moves only when the test says so.
class TransportClock {
public:
    TransportClock() { previous_ = zeph::net::setTimeSource(&TransportClock::read); }
    ~TransportClock() { zeph::net::setTimeSource(previous_); }
    static void advance(int64_t ms) { now_ += ms; }

private:
    static int64_t read() { return now_.load(); }
    static inline std::atomic<int64_t> now_{5'000'000};
    zeph::net::TimeSource previous_;
};

class SessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // As the app's director at its start: this thread is the one whose contexts are
        // checked (the network threads' sends never are); no scene runs yet.
        engine::acts::setRunningScene(engine::acts::kNoScene);
        pto::PtoRegistry::initRegistry();
        NetEngine::Start();
        recorder = std::make_unique<EventRecorder>(events);
        ReplaySystem::getInstance()->SetState(ReplaySystem::kIdle);
    }
    void TearDown() override {
        net()->Close();
        net()->UpdateNet();  // takes the pending result of the close
        net()->clearHandler(engine::doors::key());
        NetEngine::Shutdown();
        ReplaySystem::getInstance()->SetState(ReplaySystem::kIdle);
        SpectatorSystem::getInstance()->SetMode(0);
        SpectatorSystem::getInstance()->SetStreamEnded(false);
        recorder.reset();
        pto::PtoRegistry::deInit();
    }

    static LogicNet* net() { return LogicNet::Instance(); }
    // A send as window code makes one, in its window's opening: these tests are about the
    // connection, not the window that sends.
    template <class M>
    static bool sendAsWindow(M* message) {
        return tresk::testsupport::asOpeningOf("the test's window",
                                               [message] { return net()->SendCmd(message); });
    }

    static bool waitUntil(const std::function<bool()>& pred) { return LoopbackTcpServer::waitUntil(pred); }

    // Connects to the server and takes the connect result (one frame of the pump).
    void connectTo(LoopbackTcpServer& server) {
        const int before = server.accepted();
        net()->Connect("127.0.0.1", server.port());
        ASSERT_TRUE(waitUntil([] { return LogicNet::hasPendingResult(); }));
        net()->UpdateNet();
        ASSERT_TRUE(net()->isConnected());
        ASSERT_TRUE(server.waitForClient(before + 1));
        recorder->log.clear();
    }

    LogicEventSystem events;
    std::unique_ptr<EventRecorder> recorder;
};

}  // namespace sessiontest
