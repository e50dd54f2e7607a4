#pragma once

// Runs something where the app reads what comes from outside (the platform's logout notice, a
// leave the server drives): inside the running common scene's update, with the platform's
// answers (SceneManager::readInChain), so that a leave cuts the rest of that frame, the scene's
// own step included. A bare test scene has no such chain: there it runs in the frame's first
// update.

#include <functional>
#include <memory>

#include "engine/Director.h"
#include "testkit/AppWays.h"
#include "ui/scene/CommonScene.h"
#include "ui/scene/SceneManager.h"

namespace tresk::testsupport {

// Runs `what` in the frame `frame` runs; the number of times it ran (1 when the frame ran once).
inline int runInsideAFrame(const std::function<void()>& what, const std::function<void()>& frame) {
    // Shared with the read: one the frame did not reach runs nothing once this returns.
    auto steps = std::make_shared<int>(0);
    auto live = std::make_shared<const std::function<void()>*>(&what);
    if (dynamic_cast<CommonScene*>(engine::Director::getInstance().getRunningScene()) != nullptr) {
        SceneManager::readInChain([steps, live] {
            if (*live != nullptr && (*steps)++ == 0) (**live)();
        });
        frame();
        *live = nullptr;
        return *steps;
    }
    // The frame's first update stands in for the scene's own step, which a common scene's
    // update runs its reads in: its own life, as a node's update is, not the test body's.
    auto& scheduler = engine::Director::getInstance().getScheduler();
    scheduler.scheduleUpdate(
        steps.get(), CommonScene::kStepPriority - 1, false,
        [steps, live](float) {
            if (*live != nullptr && (*steps)++ == 0) asSceneStep([&] { (**live)(); });
        },
        false);
    frame();
    *live = nullptr;
    scheduler.unscheduleUpdate(steps.get());
    return *steps;
}

}  // namespace tresk::testsupport
