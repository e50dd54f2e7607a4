#pragma once

// How the app opens a lobby window, as the app's code says where it opens it
// (ui/neighbours/WindowPlaces.h): the holder, name and z it adds the window under, and the lobby
// openers a player's tap runs (GuiJumpManager::runOpener). The monkey opens a window through its
// opener, else at its place, so the app's replace-by-name paths meet the windows the monkey
// opened and it never holds a duplicate a player cannot.

#include <set>
#include <string>
#include <vector>

#include "ui/lobby/GuiJumpManager.h"
#include "ui/neighbours/WindowPlaces.h"

namespace tresk::testkit {

// A window a lobby opener opened when it ran: its class, the child name and z the lobby added it
// under, and the opener and the sender's tag that opened it; or (no opener) the path of the
// lobby's own widget whose press opened it.
struct LobbyOpening {
    std::string className, name, opener;
    int z = 0, tag = 0;
    std::string press;
};

// Where a window of the class opens: its declared place, else (a class no site declares) the
// running scene under its class name at `sceneZ`.
ui::neighbours::WindowPlace placeOf(const std::string& className, int sceneZ);
// How the monkey and the check reach a window of the class, as the app's code declares it:
// its place (through its lobby opener, or into its owner reached so), its maker by name, its
// room maker, its scene's own opener, the app's way to the code that opens it, or a press of a
// window whose code opens it; "" when none is. `asked` holds the classes already on the way.
std::string wayTo(const std::string& className, std::set<std::string>& asked);
// Every class the build opens through openWindow that nothing reaches so, in name order.
std::vector<std::string> classesWithNoWay();
// The class a site ("ns::CBagView::onUse(engine::Ref*)") is a function of, or "".
std::string classOfSite(std::string site);
// The window every scene makes for itself (its play-time overlay): never a second one.
bool sceneOwnWindow(const std::string& className);
// The window classes a jump code's plan opens: those whose place names the plan's opener and tag,
// the card panel, the store, the anniversary panel. A room a code asks for by a group request is
// the one the lobby chooses for the map it asks (found from the request), so it is not here; a
// code that opens nothing of its own (a tip, a close) names none.
std::set<std::string> jumpTargets(const GuiJumpManager::Plan& plan);

}  // namespace tresk::testkit
