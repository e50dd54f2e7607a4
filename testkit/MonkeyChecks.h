#pragma once

// The monkey's consistency checks: per window class, a cheap comparison of what an open window
// draws with what its store holds now (a count, a level or experience text, a row's id). Run
// after each sync, logout and reconnect step on every open window of a class listed here; a
// difference is a fault of that window.

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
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
// Those of the windows that draw a store's records, by content (MonkeyStoreChecks.cpp).
const std::map<std::string, WindowCheck>& storeWindowChecks();
// Adds (or replaces) the check of a class: a test's own window.
void addWindowCheck(const std::string& className, WindowCheck check);
// What a confirm box over a window of that class names, read when the box comes up: the
// request field that carries it and its value (the bag's selected item). The box's Yes must
// send that value, whatever the window selects meanwhile.
using BoxSubject = std::function<std::optional<std::pair<std::string, int64_t>>(engine::Node* window)>;
const std::map<std::string, BoxSubject>& boxSubjects();

// The check every window gets: each table in it is laid out for the rows its source gives now
// (a source whose rows changed without the table's reload draws the old rows).
std::string staleTables(engine::Node* window);

}  // namespace tresk::testkit
