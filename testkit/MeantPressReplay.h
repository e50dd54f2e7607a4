#pragma once

// The presses a window tells by what they chose (engine::MeantPresses): what one chose is read on
// the window right after it, and a copy of the window chooses the same again by its own way,
// wherever it now holds it. The fresh-open check and the monkey's copies both replay them here.

#include <string>

namespace engine {
class Node;
}

namespace tresk::testkit {

// Whether `window` tells any of its presses by what they chose.
bool tellsItsPresses(const engine::Node* window);

// What the press of `widget` (null when none is known) on `window` chose; "" when the press is
// told by its place, or the window tells none of its presses.
std::string meaningOfPress(const engine::Node* window, const engine::Node* widget);

// What a press `window` told by `meaning` stands for now (engine::MeantPresses::meaningNow): a
// copy takes that instead, nothing when it is "".
std::string meaningNow(const engine::Node* window, const std::string& meaning);

// What a press `window` told by `meaning`, which wrote a store, stands for on a copy opened on the
// stores that hold the write (engine::MeantPresses::meaningBesideItsWrite).
std::string meaningBesideItsWrite(const engine::Node* window, const std::string& meaning);

// `copy` chooses `meaning` again, in a press of it; false when it tells none of its presses or no
// longer holds what was chosen, and nothing is done.
bool pressByMeaning(engine::Node* copy, const std::string& meaning);

}  // namespace tresk::testkit
