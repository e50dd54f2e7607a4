#pragma once

// The monkey's launch part: the run's scratch folder, the app's event bus, the platform hooks it
// replaced (put back at its teardown), the app's last log lines and the account logged in; the
// login; and the clocks the app reads, the walk's own. A login needs the messages (the account's
// user id) and frames. The launch and the teardown are Monkey::Impl's: they set up every part.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/clock/CTimeMgr.h"
#include "engine/UnopenedLayers.h"
#include "engine/base/Acts.h"
#include "engine/base/Log.h"
#include "events/LogicEventSystem.h"
#include "testkit/MonkeyMessages.h"
#include "testkit/MonkeyWindows.h"
#include "session/BattleClock.h"
#include "ui/features/enhance/HolyPetWndUp.h"
#include "ui/features/matchflow/InviteFriendView.h"
#include "ui/features/teamroom/TeamRoomComms.h"

struct timeval;

namespace tresk::testkit {

// The server clock the stores read: the monkey's own steps, never the machine's; and the
// windows' own monotonic clocks (their repeat gaps) and the battle's clock: the frames' time.
struct MonkeyClocks {
    static std::atomic<long> serverSeconds;
    static std::atomic<int64_t> appMs;  // also read by the battle connection's thread
    static int64_t readApp();
    static int readServer(struct timeval* tv, void*);
};

struct MonkeyLaunchState {
    // A login names the account's user id to the messages, and waits in frames.
    MonkeyLaunchState(MonkeyMessages& messages, MonkeyFrames& frames) : messages_(messages), frames_(frames) {}

    std::filesystem::path scratch;
    std::unique_ptr<LogicEventSystem> events;
    engine::LogSink previousSink;
    engine::acts::FaultSink previousActSink;
    // A layer up without an opening is a fault of the run, wherever the monkey runs (a test too).
    std::unique_ptr<engine::unopened::FaultsOn> unopenedFaults;
    CTimeMgr::DeviceClock previousClock = nullptr;
    TeamRoomComms::MonotonicClock previousTeamClock = nullptr;
    HolyPetWndUp::MonotonicClock previousHolyPetClock = nullptr;
    InviteFriendView::MonotonicClock previousInviteClock = nullptr;
    SysTime::Clock previousBattleClock = nullptr;
    std::vector<std::string> logTail;
    bool launched = false;
    // The account logged in (kMonkeyAccounts).
    int account = 0;
    int relogins = 0;
    static constexpr int kLoginFrames = 30;

    // The platform's login of that account (kMonkeyAccounts), until the lobby runs with its role.
    bool logIn(int who);

private:
    MonkeyMessages& messages_;
    MonkeyFrames& frames_;
};

// Waits out the address worker and a connect under way before a look at the start scene.
void monkeyAwaitStartScene();

}  // namespace tresk::testkit
