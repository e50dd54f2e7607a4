#pragma once

// Windows a test opens as the app opens them: through the one opening
// (ui/neighbours/WindowOpening.h), on the same arguments (ids, numbers, enums, text), by a maker
// that captures nothing, so each carries its opening record and is judged as the app's would be:
// its close, removal and hiding are acts, and a fresh copy can be made from the record. A layer
// of window code that a test adds by hand instead is a fault (engine/UnopenedLayers.h).
//
//   bag = tresk::testsupport::openedOnScene<CBagView>(scene, "BagView", 0, []() -> CBagView* {
//       CBagView* w = CBagView::create();
//       return w != nullptr && w->initLayer() ? w : nullptr;
//   });
//   auto* box = tresk::testsupport::openedInPressOf<BuyConform>(bag, bag, "BuyConform", 10,
//       [](int itemId) { return BuyConform::create(itemId); }, 1001);

#include <string>

#include "engine/Node.h"
#include "testkit/AppWays.h"
#include "ui/neighbours/WindowOpening.h"

namespace tresk::testsupport {

// A window the running scene opens on entering (a scene's own window, a fixture's subject),
// owned by `parent`'s window or scene and added to `parent` under `name`; null when the opening
// was refused or the maker answered none.
template <class Window, class Make, class... Args>
auto openedOnScene(engine::Node* parent, const std::string& name, int z, Make make, const Args&... args) {
    return asSceneEntry([&] {
        auto* window = ui::neighbours::openWindow<Window>(parent, make, args...);
        if (window != nullptr) parent->addChild(window, z, name);
        return window;
    });
}

// A window opened by a press on `owner` (the lobby's button, a window's own), added to `parent`
// under `name`; null as above.
template <class Window, class Make, class... Args>
auto openedInPressOf(engine::Node* owner, engine::Node* parent, const std::string& name, int z, Make make,
                     const Args&... args) {
    return asPressOf(owner, [&] {
        auto* window = ui::neighbours::openWindow<Window>(owner, make, args...);
        if (window != nullptr) parent->addChild(window, z, name);
        return window;
    });
}

// A double's stand-in for a window of `className`, made where the app's answer opens the real
// one: a plain layer opened and recorded under that class (no copy is made from it); null when
// the opening is refused where it runs.
inline engine::Node* standInWindow(const std::string& className) {
    return ui::neighbours::openAsWindow(className, [] { return engine::Layer::create(); });
}

}  // namespace tresk::testsupport
