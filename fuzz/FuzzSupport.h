#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>
#include <unistd.h>

#include "data/LogicLink.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/base/Acts.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/Log.h"
#include "ui/neighbours/WindowOpening.h"
// The app's ways into window code (a press, an opening, a redraw, a scene's step) for a target
// that stands in for one: tresk::testsupport::asPressOf and the rest.
#include "testkit/AppWays.h"
#include "tests/support/OpenedWindows.h"
#include "ui/common/Ask.h"

namespace fuzzsupport {

// Hostile input logs a line per fault; millions of runs would drown the fuzzer's output.
inline void quietLogs() {
    static const bool quiet = [] {
        engine::setLogSink([](const std::string&) {});
        // A refused act still says so, once per kind: the target ran it where the app never would.
        engine::acts::setFaultSink([](const std::string& line) {
            static std::set<std::string> said;
            if (said.insert(line).second) std::fprintf(stderr, "fuzz: %s\n", line.c_str());
        });
        return true;
    }();
    (void)quiet;
}

// A heap copy of the input in the form the table loaders take over (new[], never empty).
inline unsigned char* copyOf(const uint8_t* data, size_t size) {
    auto* buf = new unsigned char[size == 0 ? 1 : size];
    if (size) std::memcpy(buf, data, size);
    return buf;
}

// The app's launch of a scene: the switch and what the scene does on entering run in its
// opening, of no scene being left, as the app's start runs them.
template <class F>
decltype(auto) asLaunchOf(std::string scene, F&& f) {
    const engine::acts::Scope launch = engine::acts::Scope::launch(engine::doors::key(), std::move(scene));
    return std::forward<F>(f)();
}
inline void launch(engine::Scene* s) {
    asLaunchOf(s->windowName(), [s] { engine::Director::getInstance().runWithScene(s); });
}

// A new scene the director runs, entered (the screens' targets open their windows on it).
inline engine::Scene* runningScene() {
    engine::Scene* s = engine::Scene::create();
    launch(s);
    engine::Director::getInstance().mainLoop(0.f);
    return s;
}

// A scratch folder of this process under the system's temporary folder, made once per name and
// removed when the process exits. A crash or a signal skips the removal: scripts/fuzz-one.sh
// runs each target in a temporary folder of its own, which it removes.
inline std::string scratchDir(const std::string& name) {
    // Never destroyed, so the exit handler can still read it.
    static std::vector<std::filesystem::path>* const made = [] {
        auto* folders = new std::vector<std::filesystem::path>();
        std::atexit([] {
            std::error_code ec;
            for (const auto& f : *made) std::filesystem::remove_all(f, ec);
        });
        return folders;
    }();
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tresk-fuzz-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    if (std::find(made->begin(), made->end(), dir) == made->end()) made->push_back(dir);
    return dir.string();
}

// A server message as the logic connection dispatches it: the handling of the store whose
// handler is on the table for it, then the doors that hear it. A message without an id (the
// registry not up) would reach nobody, and the target would test nothing.
template <class M>
void handled(M& message) {
    const int id = data::LogicLink::idOf<M>();
    if (id < 0) __builtin_trap();
    data::LogicLink::dispatch(engine::doors::key(), id, &message);
}

// A window opened on the running scene or by a press, through the one opening.
using tresk::testsupport::openedInPressOf;
using tresk::testsupport::openedOnScene;

// What an input left on `parent` goes: each window as the press on its own close button, the
// other nodes (a target's own holders) as they are.
inline void closeEverything(engine::Node* parent) {
    std::vector<engine::RefPtr<engine::Node>> up(parent->getChildren().begin(), parent->getChildren().end());
    for (const auto& child : up) {
        if (child->getParent() != parent) continue;
        if (child->isWindowRoot())
            tresk::testsupport::closeAsPress(child.get());
        else
            child->removeFromParent();
    }
}

// The end of an input's session: `clear` (the stores' clears) in the running scene's leave, as
// the app clears them at a session's end, and what the input's windows asked that no answer came
// for forgotten, as a new session forgets the old one's asks (kept to use up their answers, they
// would pile up input after input).
template <class F>
void endSession(F&& clear) {
    tresk::testsupport::asSessionClear([&] {
        std::forward<F>(clear)();
        ui::common::AskKindBase::forgetEvery();
    });
}

// n render frames of dt seconds each.
inline void frames(int n, float dt) {
    for (int i = 0; i < n; ++i) engine::Director::getInstance().mainLoop(dt);
}

}  // namespace fuzzsupport
