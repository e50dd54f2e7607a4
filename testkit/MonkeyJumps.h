#pragma once

// The monkey's jumps part: per code the windows it opened and why its last try opened none, the
// codes met outside the lobby, and the app's log lines of a step (what a jump or a box said); the
// jump as the app runs it. It needs the messages, the servers, the windows seen, the checks, the
// step log, the scene now, frames (MonkeyFrames), and of the steps what MonkeyJumpNeeds says.

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "testkit/Monkey.h"
#include "testkit/MonkeyFaults.h"
#include "testkit/MonkeyHandOver.h"
#include "testkit/MonkeyMessages.h"
#include "testkit/MonkeyWindows.h"

namespace tresk::testkit {

// The app's log lines from start() to stop(), taken on whichever thread logs.
class MonkeyStepLog {
public:
    void add(const std::string& line);
    void start();
    std::vector<std::string> stop();
    // The app's own line in the log that starts so and says that, trimmed; "" when none.
    static std::string lineSaying(const std::vector<std::string>& log, const std::string& starts, const std::string& says);

private:
    std::mutex mutex_;
    std::vector<std::string> lines_;
    bool capturing_ = false;
};

// What the jumps need of the steps.
class MonkeyJumpNeeds {
public:
    // The journal's line for what the step does now.
    virtual void note(const std::string& what) = 0;
    // The scripted server's answers to those requests, named.
    virtual std::string answerRequests(const std::vector<MonkeyMessages::Frame>& asked) = 0;
    virtual std::map<std::string, Monkey::Counts>& counts() = 0;

protected:
    ~MonkeyJumpNeeds() = default;
};

struct MonkeyJumpState {
    MonkeyJumpState(const MonkeyMessages& messages, MonkeyHandOver& server, MonkeyWindowState& windows, MonkeyFaultState& faults,
                    MonkeyStepLog& stepLog, const std::string& sceneNow, MonkeyFrames& frames, MonkeyJumpNeeds& needs)
        : messages_(messages), server_(server), windows_(windows), faults_(faults), stepLog_(stepLog), sceneNow_(sceneNow),
          frames_(frames), needs_(needs) {}

    std::map<int32_t, int> opened;        // code -> windows it opened
    std::map<int32_t, std::string> why;   // code -> why its last try opened no window
    std::set<int32_t> tried;              // codes tried where they act (the lobby)
    std::vector<int32_t> lobbyRetries;    // codes met elsewhere, to try from the lobby

    // The jump as the app runs it, waiting for the window its code names; when none opened,
    // why not.
    std::string jump(int32_t code, const std::string& params);

private:
    using Frame = MonkeyMessages::Frame;
    // A room asked for by a group request: the window the lobby chooses for it, or why none.
    struct RoomAsked {
        bool asked = false;
        std::string window;
        std::string why;
    };
    static RoomAsked roomAsked(const std::vector<Frame>& asked);
    static std::string lobbyRefusal(const std::vector<std::string>& log);
    static std::string tipIdsOf(const std::vector<std::string>& log, const std::map<int, int>& missingBefore);
    static std::string tipText();

    const MonkeyMessages& messages_;
    MonkeyHandOver& server_;
    MonkeyWindowState& windows_;
    MonkeyFaultState& faults_;
    MonkeyStepLog& stepLog_;
    const std::string& sceneNow_;
    MonkeyFrames& frames_;
    MonkeyJumpNeeds& needs_;
};

}  // namespace tresk::testkit
