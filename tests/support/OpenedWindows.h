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
//   // The same maker as the first, create() then initLayer() on the arguments:
//   bag = tresk::testsupport::openedWholeOnScene<CBagView>(scene, "BagView", 0);

#include <string>
#include <type_traits>
#include <utility>

#include "engine/Node.h"
#include "testkit/AppWays.h"
#include "ui/neighbours/WindowOpening.h"

namespace tresk::testsupport {

namespace opened {
// An empty name keeps the name the window gave itself, and with z 0 its own order too.
inline void addTo(engine::Node* parent, engine::Node* window, int z, const std::string& name) {
    if (window == nullptr) return;
    if (!name.empty())
        parent->addChild(window, z, name);
    else if (z != 0)
        parent->addChild(window, z);
    else
        parent->addChild(window);
}
// The makers the app's own are: the window's create(), then its initLayer on the arguments.
template <class Window, class... Args>
Window* whole(const Args&... args) {
    Window* w = Window::create();
    if (w == nullptr) return nullptr;
    if constexpr (std::is_void_v<decltype(w->initLayer(args...))>) {
        w->initLayer(args...);
        return w;
    } else {
        return w->initLayer(args...) ? w : nullptr;
    }
}
}  // namespace opened

// A window the running scene opens on entering (a scene's own window, a fixture's subject),
// owned by `parent`'s window or scene and added to `parent` under `name` (empty: the window's
// own name, and with z 0 its own order); null when the opening was refused or the maker
// answered none.
template <class Window, class Make, class... Args>
auto openedOnScene(engine::Node* parent, const std::string& name, int z, Make make, const Args&... args) {
    return asSceneEntry([&] {
        auto* window = ui::neighbours::openWindow<Window>(parent, make, args...);
        opened::addTo(parent, window, z, name);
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
        opened::addTo(parent, window, z, name);
        return window;
    });
}

// A room as the lobby opens one on the server's word: the message it is built from is no opening
// argument, so it opens by its class name alone, as the room makers open theirs
// (ui/neighbours/TeamRoomCalls.h), in the running scene's entry; added to `parent` under `name`,
// null as above.
template <class Make>
auto openedRoomOnScene(engine::Node* parent, const std::string& className, const std::string& name, int z, Make make) {
    return asSceneEntry([&] {
        decltype(make()) room = nullptr;
        if (ui::neighbours::openAsWindow(className, [&]() -> engine::Node* { return room = make(); }) == nullptr)
            return decltype(room){nullptr};
        parent->addChild(room, z, name);
        return room;
    });
}

// openedOnScene with the app's maker, made whole on the arguments; an empty name keeps the
// window's own.
template <class Window, class... Args>
Window* openedWholeOnScene(engine::Node* parent, const std::string& name, int z, const Args&... args) {
    return asSceneEntry([&]() -> Window* {
        Window* window = ui::neighbours::openWindow<Window>(
            parent, [](const auto&... a) { return opened::whole<Window>(a...); }, args...);
        opened::addTo(parent, window, z, name);
        return window;
    });
}

// openedInPressOf with the app's maker, as above.
template <class Window, class... Args>
Window* openedWholeInPressOf(engine::Node* owner, engine::Node* parent, const std::string& name, int z,
                             const Args&... args) {
    return asPressOf(owner, [&]() -> Window* {
        Window* window = ui::neighbours::openWindow<Window>(
            owner, [](const auto&... a) { return opened::whole<Window>(a...); }, args...);
        opened::addTo(parent, window, z, name);
        return window;
    });
}

// A window the app opens on what no record can hold (a battle's result, a server's reply), as
// ui::neighbours::openAsWindow opens it: recorded by its class, with no copy made again from the
// record; on the scene's entry, added to `parent` under `name`; null as above.
template <class Window, class Make>
Window* openedAsWindowOnScene(engine::Node* parent, const std::string& name, int z, Make&& make) {
    return asSceneEntry([&]() -> Window* {
        engine::Node* window = ui::neighbours::openAsWindow(ui::neighbours::opening::typeName<Window>(),
                                                            std::forward<Make>(make), parent);
        opened::addTo(parent, window, z, name);
        return static_cast<Window*>(window);
    });
}

// A double's stand-in for a window of `className`, made where the app's answer opens the real
// one: a plain layer opened and recorded under that class (no copy is made from it), owned by
// `owner` where the app's answer is handed one; null when the opening is refused where it runs.
inline engine::Node* standInWindow(const std::string& className, const engine::Node* owner = nullptr) {
    return ui::neighbours::openAsWindow(className, [] { return engine::Layer::create(); }, owner);
}

// A stand-in for the window that holds what a test shows inside it (a bar, a panel's layout, a
// list), as the app holds it: a plain layer opened on the scene's entry under the class of the
// app's window that holds the part, added to `parent` under `name`; the test adds its part to it
// as its child. Null when the opening is refused.
inline engine::Node* holderOnScene(engine::Node* parent, const std::string& className, int z = 0,
                                   const std::string& name = std::string()) {
    return asSceneEntry([&] {
        engine::Node* holder = standInWindow(className);
        opened::addTo(parent, holder, z, name);
        return holder;
    });
}

// standInWindow on the running scene's entry, added to `parent` under `name` (empty: none, and
// with z 0 its own order): a stand-in for a window the scene opens, for the parts a test puts
// inside it; null as above.
inline engine::Node* standInWindowOnScene(engine::Node* parent, const std::string& className,
                                          const std::string& name = std::string(), int z = 0) {
    return asSceneEntry([&] {
        engine::Node* window = standInWindow(className);
        opened::addTo(parent, window, z, name);
        return window;
    });
}

}  // namespace tresk::testsupport
