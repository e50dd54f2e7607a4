#pragma once

// What the screens' benchmarks stand on: quiet logs, the sample resource root, an event bus and
// a running scene. `fill` puts the benchmark's data in place first; `onScene` adds to the scene
// before its first frame.

#include <functional>
#include <memory>
#include <string>

#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "events/LogicEventSystem.h"
#include "testkit/AppWays.h"

namespace benchstage {

struct ScreenStage {
    explicit ScreenStage(const std::function<void()>& fill,
                         const std::function<void(engine::Scene*)>& onScene = nullptr) {
        engine::setLogSink([](const std::string&) {});
        engine::FileUtils::getInstance().setResourceRoot(std::string(TRESK_SOURCE_DIR) + "/res");
        events = std::make_unique<LogicEventSystem>();
        if (fill) fill();
        scene = engine::Scene::create();
        tresk::testsupport::asLaunchOf(scene, [&] { engine::Director::getInstance().runWithScene(scene); });
        // What the scene builds on entering.
        if (onScene) tresk::testsupport::asSceneEntry([&] { onScene(scene); });
        engine::Director::getInstance().mainLoop(0.f);
    }
    std::unique_ptr<LogicEventSystem> events;
    engine::Scene* scene = nullptr;
};

}  // namespace benchstage
