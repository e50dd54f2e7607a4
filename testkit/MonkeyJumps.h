#pragma once

// The monkey's jumps part: per code the windows it opened and why its last try opened none, the
// codes met outside the lobby, and the app's log lines of a step (what a jump or a box said).

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace tresk::testkit {

struct MonkeyJumpState {
    std::map<int32_t, int> opened;        // code -> windows it opened
    std::map<int32_t, std::string> why;   // code -> why its last try opened no window
    std::set<int32_t> tried;              // codes tried where they act (the lobby)
    std::vector<int32_t> lobbyRetries;    // codes met elsewhere, to try from the lobby
};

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

}  // namespace tresk::testkit
