#pragma once

// The monkey's inside, for its own files and the drivers on its launch (FreshOpen.h). Monkey::Impl
// composes the parts, each with its own state and functions in its own header, which says what
// the part needs of the others: the parts it reads, by reference, and of the steps a small
// interface of its own, which the steps implement (frames come through MonkeyFrames):
//   MonkeyChoices      every choice, from the seed or the fuzz target's bytes;
//   MonkeyMessages     the messages built from the schemas, and the server's twin of a request;
//   MonkeyHandOver     the scripted servers and the wait for what is in flight around each frame;
//   MonkeyWatchdog     the journal, the crash reports and the hang check;
//   MonkeyLaunch       the scratch folder, the hooks replaced, the account logged in, the clocks;
//   MonkeyWindows      what can open, what opened, the windows seen, the scene's own layers;
//   MonkeyFaults       the faults found, the known ones, each check's runs; the checks;
//   MonkeyScenes       the scenes entered, the battle over the relay, the seam ledger; the scene step;
//   MonkeyJumps        what each jump code opened or why not; the app's log lines of a step; a jump;
//   MonkeyBoxes        the box seen and what each owner's Yes presses met; the box step;
//   MonkeyPressWays    the press ways, their scripted data and their boxes' tally; the press step;
//   MonkeyFreshCopies  the openings and taps a copy takes again, what the copies found; the copies;
//   MonkeySteps        the steps, which reach every part.
// Monkey::Impl itself runs the frame with the hand-overs around it and the step loop (Monkey.cpp),
// and the launch and the teardown, which set up every part (MonkeyLaunch.cpp).

#include <atomic>
#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/Node.h"
#include "engine/ui/Widget.h"
#include "testkit/Monkey.h"
#include "testkit/MonkeyBoxes.h"
#include "testkit/MonkeyChoices.h"
#include "testkit/MonkeyFaults.h"
#include "testkit/MonkeyFreshCopies.h"
#include "testkit/MonkeyHandOver.h"
#include "testkit/MonkeyJumps.h"
#include "testkit/MonkeyLaunch.h"
#include "testkit/MonkeyMessages.h"
#include "testkit/MonkeyPressWays.h"
#include "testkit/MonkeyScenes.h"
#include "testkit/MonkeySteps.h"
#include "testkit/MonkeyWatchdog.h"
#include "testkit/OpeningDraws.h"
#include "testkit/MonkeyWindows.h"
#include "testkit/UnopenedWindows.h"

namespace engine {
class Scene;
}

namespace tresk::testkit {

struct Monkey::Impl : OpeningDraws, MonkeyFrames {
    explicit Impl(Monkey& owner);

    Monkey& m;
    MonkeyChoices choices;
    MonkeyMessages messages;
    MonkeyHandOver server;
    MonkeyWatchdog watchdog;

    uint64_t draw(uint64_t n) { return choices.draw(n); }
    template <class T>
    const T& oneOf(const std::vector<T>& v) {
        return choices.oneOf(v);
    }

    // What the windows opened on drawn arguments draw from.
    int below(int n) override;
    int cardId() override;
    int tableId() override;
    int serverInt() override;
    void fill(google::protobuf::MessageLite& out) override;

    // ------------------------------------------------ the parts, each built on those it reads

    // The steps first: the parts below take them as what they need of the steps, and the steps
    // keep the parts built after them by reference.
    MonkeySteps steps;
    MonkeyLaunchState boot;
    MonkeyWindowState windows;
    MonkeyFaultState faults;
    MonkeySceneState scenes;
    // The app's log lines of a jump or a box: its tips' ids, the lobby's word on a room it
    // refused, a box's refusal.
    MonkeyStepLog stepLog;
    MonkeyJumpState jumps;
    // The boxes count a way's box Yes for the way being pressed; a way answers its box.
    MonkeyBoxState boxes;
    MonkeyPressWayState wayBoxes;
    MonkeyFreshCopyState copies;
    // The layers of window code met up without an opening (counted, not yet a fault).
    UnopenedWindows unopened;

    // ------------------------------------------------ launch and teardown (MonkeyLaunch.cpp)

    bool fail(const std::string& why);
    bool launch();
    void teardown();
    std::string protocolRoot() const;

    // ------------------------------------------------ the frames (Monkey.cpp)

    // The servers handed over, the relay ticked and the scene's layers taken around each frame.
    void frame(float dt = kMonkeyFrame) override;

    // ------------------------------------------------ the trace (Monkey.cpp)

    std::ofstream traceFile;
    void trace(int step, const std::string& what);
};

}  // namespace tresk::testkit
