#pragma once

// The monkey's consistency checks: per window class, a cheap comparison of what an open window
// draws with what its store holds now (a count, a level or experience text, a row's id). Run
// after each sync, logout and reconnect step on every open window of a class listed here; a
// difference is a fault of that window.

#include <functional>
#include <map>
#include <string>

namespace engine {
class Node;
}

namespace tresk::testkit {

// "" when the window draws what its store holds, else what differs ("count 3, the store 5").
using WindowCheck = std::function<std::string(engine::Node* window)>;

// The checks by window class: the app's windows, then any a test added.
const std::map<std::string, WindowCheck>& windowChecks();
// Adds (or replaces) the check of a class: a test's own window.
void addWindowCheck(const std::string& className, WindowCheck check);

}  // namespace tresk::testkit
