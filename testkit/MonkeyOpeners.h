#pragma once

// How the app opens each lobby window: the name and z it adds the window under, and the lobby
// opener a player's tap runs (GuiJumpManager::runOpener), where one exists. The monkey opens a
// window through its opener, else under the app's name and z, so the app's replace-by-name
// paths meet the windows the monkey opened and it never holds a duplicate a player cannot.

#include <string>
#include <vector>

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
// The class's entry, or null for a window the app opens elsewhere (a feature window's child).
const AppWindow* appWindowOf(const std::string& className);
// Every lobby opener a tap runs, once each (those the dispatcher knows).
std::vector<std::string> lobbyOpeners();

}  // namespace tresk::testkit
