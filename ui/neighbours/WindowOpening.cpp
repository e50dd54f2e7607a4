/*
 * Runs a window's maker callback under an Opening scope once the acts check allows it, and reads
 * the director's clock.
 */
#include "ui/neighbours/WindowOpening.h"

#include "engine/Director.h"
#include "engine/base/DoorKeyRing.h"

namespace ui::neighbours::opening {

bool runOpening(const std::string& className, void (*run)(void* state), void* state) {
    if (!engine::acts::allow(engine::acts::Act::Open, className)) return false;
    // Must stay a named local: an unnamed temporary would be destroyed before run(state) starts.
    const engine::acts::Scope opening(engine::doors::key(), engine::acts::Context::Opening, className);
    run(state);
    return true;
}

int64_t elapsedMs() { return engine::Director::getInstance().getElapsedMs(); }

}  // namespace ui::neighbours::opening
