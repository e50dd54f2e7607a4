/*
 * Asks a window for its engine::MeantPresses side by dynamic_cast and forwards to it, each call
 * with its own fallback when the cast fails, so callers may pass plain windows or null.
 */
#include "testkit/MeantPressReplay.h"

#include "engine/MeantPresses.h"
#include "engine/Node.h"
#include "testkit/AppWays.h"

namespace tresk::testkit {

bool tellsItsPresses(const engine::Node* window) { return dynamic_cast<const engine::MeantPresses*>(window) != nullptr; }

std::string meaningOfPress(const engine::Node* window, const engine::Node* widget) {
    const auto* meant = dynamic_cast<const engine::MeantPresses*>(window);
    return meant != nullptr ? meant->meaningOfPress(widget) : std::string();
}

// A window without the interface gets its meaning back unchanged; "" would tell the caller that
// there is nothing to replay.
std::string meaningNow(const engine::Node* window, const std::string& meaning) {
    const auto* meant = dynamic_cast<const engine::MeantPresses*>(window);
    return meant != nullptr ? meant->meaningNow(meaning) : meaning;
}

std::string meaningBesideItsWrite(const engine::Node* window, const std::string& meaning) {
    const auto* meant = dynamic_cast<const engine::MeantPresses*>(window);
    return meant != nullptr && !meaning.empty() ? meant->meaningBesideItsWrite(meaning) : meaning;
}

bool pressByMeaning(engine::Node* copy, const std::string& meaning) {
    auto* meant = dynamic_cast<engine::MeantPresses*>(copy);
    // An empty meaning belongs to a press told by its place, so it is turned away before the copy
    // is asked.
    if (meant == nullptr || meaning.empty()) return false;
    return testsupport::asPressOf(copy, [&] { return meant->pressMeaning(meaning); });
}

}  // namespace tresk::testkit
