#pragma once

// Opening a window by name: the holder's child of that name is removed first (with cleanup),
// then the window of that class is made, initialised and added under the same name at its
// z-order, so at most one of each is open. A class nobody installed, or a window whose init
// fails, opens nothing (the failed window is destroyed, never added). The opening is an act
// (engine/base/Acts.h): where it is refused, nothing is removed or made.

#include <functional>
#include <string>

#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/WindowPlaces.h"

namespace engine {
class Node;
}
class LogicEventArgs;

namespace lobby {

using WindowInit = std::function<bool(engine::Node* window)>;

// The window added, or null.
engine::Node* openWindow(engine::Node* holder, const std::string& className, const std::string& name, int z,
                         const WindowInit& init);
// The same without removing an open one first: a second call adds a second window.
engine::Node* addWindow(engine::Node* holder, const std::string& className, const std::string& name, int z,
                        const WindowInit& init);
// A window made whole by `make` (its opening, handed the holder as its owner) in place of a maker
// and an init: added as openWindow adds one, the holder's child of that name removed first when
// `replace`.
using WindowMake = std::function<engine::Node*(engine::Node* holder)>;
engine::Node* openMadeWindow(engine::Node* holder, const std::string& className, const std::string& name, int z,
                             bool replace, const WindowMake& make);
// A window of the class opened whole on its arguments (ui::neighbours::WindowMakers::open), as
// openWindow and addWindow open one: its record holds the arguments, and nothing sets it up after.
template <class... Args>
engine::Node* openWindowOn(engine::Node* holder, const std::string& className, const std::string& name, int z,
                           const Args&... args) {
    return openMadeWindow(holder, className, name, z, true, [&](engine::Node* h) {
        return ui::neighbours::WindowMakers::open(className, h, args...);
    });
}
template <class... Args>
engine::Node* addWindowOn(engine::Node* holder, const std::string& className, const std::string& name, int z,
                          const Args&... args) {
    return openMadeWindow(holder, className, name, z, false, [&](engine::Node* h) {
        return ui::neighbours::WindowMakers::open(className, h, args...);
    });
}
// The same at the place its opening declares (ui/neighbours/WindowPlaces.h).
using Place = ui::neighbours::WindowPlace;
inline engine::Node* openWindow(engine::Node* holder, const Place& place, const WindowInit& init) {
    return openWindow(holder, place.className, place.name, place.z, init);
}
inline engine::Node* addWindow(engine::Node* holder, const Place& place, const WindowInit& init) {
    return addWindow(holder, place.className, place.name, place.z, init);
}
template <class... Args>
engine::Node* openWindowOn(engine::Node* holder, const Place& place, const Args&... args) {
    return openWindowOn(holder, place.className, place.name, place.z, args...);
}
template <class... Args>
engine::Node* addWindowOn(engine::Node* holder, const Place& place, const Args&... args) {
    return addWindowOn(holder, place.className, place.name, place.z, args...);
}
// The init of a feature panel made by class name: the lobby's feature calls set it up with `arg`.
WindowInit panelInit(const char* className, int arg = 0);
// The same for a package popup set up with two numbers; with a `showAfter` above 0 it opens
// hidden and shows that many seconds later on its own clock, so each popup keeps its own time
// and one closed before it leaves nothing behind.
WindowInit panelInit2(const char* className, int a, int b, float showAfter = 0.f);

// Told of each window opened with a panel init of its own class, and that init: how a tool
// makes a copy of a window as the app made it. One watch at a time; an empty one ends it.
using PanelOpened = std::function<void(engine::Node* window, const std::string& className, const WindowInit& init)>;
void watchPanelOpenings(PanelOpened watch);

// The creator page the lobby opens on its notice to show one (a CreatorPageArgs or its Int2Args
// base): the own page, or the named creator's, on a tab. Opened on the creator's id, not on
// whichever profile came last, so a page made again from its record shows the same creator.
engine::Node* openCreatorPageOn(engine::Node* holder, const LogicEventArgs& args, const Place& place);

}  // namespace lobby
