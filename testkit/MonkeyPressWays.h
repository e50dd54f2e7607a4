#pragma once

// The monkey's press ways and what each makes first, as the server would, for its box; and what
// their boxes' Yes presses met.

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "testkit/MonkeyMessages.h"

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
struct MonkeyPressWayState {
    std::map<std::string, int> met;
    std::set<std::string> judged;
    std::string pressing, pressingWindow;
    // Each way that brings up a box with its judged Yes presses, in the ways' order.
    std::string table() const;
};

}  // namespace tresk::testkit
