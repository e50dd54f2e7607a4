#pragma once

// Runs something inside a frame's step, just before the scene's own step, as the platform's
// logout notice is read: the windows of the scene then run out that frame and the next ones.

#include <functional>

#include "engine/Director.h"
#include "ui/scene/CommonScene.h"

namespace tresk::testsupport {

// Runs `what` in the first step of the frame `frame` runs; the number of steps it saw (1 when
// the frame ran once).
inline int runInsideAFrame(const std::function<void()>& what, const std::function<void()>& frame) {
    auto& scheduler = engine::Director::getInstance().getScheduler();
    int steps = 0;
    scheduler.scheduleUpdate(&steps, CommonScene::kStepPriority - 1, false, [&steps, &what](float) {
        if (steps++ == 0) what();
    });
    frame();
    scheduler.unscheduleUpdate(&steps);
    return steps;
}

}  // namespace tresk::testsupport
