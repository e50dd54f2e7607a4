#pragma once

// The monkey's press ways and what each makes first, as the server would, for its box; and what
// their boxes' Yes presses met; the press step. It needs the choices, the messages, the servers,
// the windows seen, the checks, the jumps (a way's window opened by its code), the boxes (a way's
// box answered), frames (MonkeyFrames), and of the steps what MonkeyPressWayNeeds says.

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "testkit/Monkey.h"
#include "testkit/MonkeyBoxes.h"
#include "testkit/MonkeyChoices.h"
#include "testkit/MonkeyFaults.h"
#include "testkit/MonkeyHandOver.h"
#include "testkit/MonkeyJumps.h"
#include "testkit/MonkeyMessages.h"
#include "testkit/MonkeyWindows.h"

namespace engine {
class Node;
}

namespace tresk::testkit {

// The presses that bring up what the walk's taps seldom reach among a window's many widgets, or
// on a row of its table: the boxes that name their subject, and the custom room of an official
// map (the practice window's third matched entry). Each press is a node of that name in the
// window ("name#tag": the one of that tag, as a table's cell is told by its record), pressed at
// its centre once shown. What the box needs is made first as the server makes it: the way's
// syncs are sent before its window opens, and its answers stand for those requests while it
// runs.
struct PressWay {
    struct Sync {
        const char* message;
        std::vector<MonkeyMessages::FieldValue> fields;
    };
    const char* window;
    int jump;  // the code that opens the window, else 0: opened as the app opens it
    std::vector<const char*> presses;
    const char* what;
    const char* opens;  // the room the presses open, else null
    std::vector<Sync> syncs = {};
    std::vector<std::pair<const char*, MonkeyMessages::Scripted>> answers = {};
};

// Every way, in the order the closing table lists them.
const std::vector<PressWay>& pressWays();
// What the table calls a way's box: what it does and the window it presses.
std::string wayLabel(const PressWay& w);
// The room list's answer of the room lobby's way.
extern const std::vector<std::pair<const char*, MonkeyMessages::Scripted>> matchInRoomList;

// Per press way that brings up a box (what it does and its window), the Yes presses met on its
// box; the ways whose box had a Yes judged (met or refused), which the draw prefers until then;
// and the way whose box is being answered now, with its window.
// What the press ways need of the steps.
class MonkeyPressWayNeeds {
public:
    // The journal's line for what the step does now.
    virtual void note(const std::string& what) = 0;
    // The scripted server's answers to those requests, named.
    virtual std::string answerRequests(const std::vector<MonkeyMessages::Frame>& asked) = 0;
    // The tap step (outside the lobby), a window opened as the app opens it, the top window
    // closed.
    virtual std::string tap(bool answer) = 0;
    virtual std::string openAsApp(const std::string& name) = 0;
    virtual std::string close() = 0;
    // A touch, noted for the fresh copies.
    virtual void touch(const engine::Vec2& at, bool moveOut) = 0;
    virtual std::map<std::string, Monkey::Counts>& counts() = 0;
    virtual void noteSent() = 0;

protected:
    ~MonkeyPressWayNeeds() = default;
};

struct MonkeyPressWayState {
    MonkeyPressWayState(MonkeyChoices& choices, MonkeyMessages& messages, MonkeyHandOver& server, MonkeyWindowState& windows,
                        MonkeyFaultState& faults, MonkeyJumpState& jumps, MonkeyBoxState& boxes, MonkeyFrames& frames,
                        MonkeyPressWayNeeds& needs)
        : choices_(choices), messages_(messages), server_(server), windows_(windows), faults_(faults), jumps_(jumps),
          boxes_(boxes), frames_(frames), needs_(needs) {}

    std::map<std::string, int> met;
    std::set<std::string> judged;
    std::string pressing, pressingWindow;
    // Each way that brings up a box with its judged Yes presses, in the ways' order.
    std::string table() const;

    // The press step: a way's window opened as the app opens it, its presses, its box answered.
    std::string pressWay();

private:
    using Schema = MonkeyMessages::Schema;
    // The way's syncs sent as the server, the requests they make answered.
    std::string sendWaySyncs(const std::vector<std::pair<std::string, std::vector<MonkeyMessages::FieldValue>>>& syncs);
    // What a way's window must be shown before its last press that no press name reaches: the
    // room lobby's room tab, a cell of its tab table.
    std::string beforeLastPress(const std::string& window, engine::Node* w);

    MonkeyChoices& choices_;
    MonkeyMessages& messages_;
    MonkeyHandOver& server_;
    MonkeyWindowState& windows_;
    MonkeyFaultState& faults_;
    MonkeyJumpState& jumps_;
    MonkeyBoxState& boxes_;
    MonkeyFrames& frames_;
    MonkeyPressWayNeeds& needs_;
};

}  // namespace tresk::testkit
