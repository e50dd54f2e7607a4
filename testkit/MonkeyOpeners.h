#pragma once

// How the app opens each lobby window: the name and z it adds the window under, and the lobby
// opener a player's tap runs (GuiJumpManager::runOpener), where one exists. The monkey opens a
// window through its opener, else under the app's name and z, so the app's replace-by-name
// paths meet the windows the monkey opened and it never holds a duplicate a player cannot.

#include <set>
#include <string>
#include <vector>

#include "ui/lobby/GuiJumpManager.h"

namespace tresk::testkit {

struct AppWindow {
    const char* className;
    const char* name;    // the child name the app adds it under
    int z;
    const char* opener;  // the lobby opener a tap runs; "" when it opens on an answer or an event
    int tag = 0;         // the tag of the opener's button
    // Why a window with no opener cannot be reached by a tap here ("" when it has one).
    const char* why = "";
};

// Every lobby window the app opens by name.
const std::vector<AppWindow>& appWindows();

// A window a lobby opener opened when it ran: its class, the child name and z the lobby added it
// under, and the opener and the sender's tag that opened it; or (no opener) the path of the
// lobby's own widget whose press opened it.
struct LobbyOpening {
    std::string className, name, opener;
    int z = 0, tag = 0;
    std::string press;
};

// A window another one adds as its child, or the lobby as a popup: the owner's class (kLobby
// or kScene for those), the name and z the owner adds it under.
struct OwnedWindow {
    static constexpr const char* kLobby = "";
    static constexpr const char* kScene = "*";  // whatever scene runs
    const char* className;
    const char* owner;
    const char* name;
    int z;
};
// The class's entry, or null for a lobby window or one nobody here adds.
const OwnedWindow* ownedWindowOf(const std::string& className);
// Where the app adds a window of that class opened by its name: into the lobby (a lobby window
// or a lobby popup), into the running scene (a class nobody here adds goes there at `sceneZ`), or
// into its owner window (`owner`, opened first); under that child name and z.
struct Placement {
    enum Holder { kScene, kLobby, kOwner };
    Holder holder = kScene;
    const char* owner = "";
    std::string name;
    int z = 0;
};
Placement placementOf(const std::string& className, int sceneZ);
// The window every scene makes for itself (its play-time overlay): never a second one.
bool sceneOwnWindow(const std::string& className);
// The class's entry, or null for a window the app opens elsewhere (a feature window's child).
const AppWindow* appWindowOf(const std::string& className);
// The window classes a jump code's plan names: the windows its opener opens, the card panel,
// the store, the anniversary panel. A room a code asks for by a group request is the one the
// lobby chooses for the map it asks (found from the request), so it is not here; a code that
// opens nothing of its own (a tip, a close) names none.
std::set<std::string> jumpWindows(int code, const GuiJumpManager::Plan& plan);

}  // namespace tresk::testkit
