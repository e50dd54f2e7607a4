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

}  // namespace tresk::testsupport
