#pragma once

// What a window draws, as the fresh-open check compares it: every node of its tree with the
// line engine::Node::dumpTree() gives it, under a path of names from the window's root. What
// cannot be compared between a window and a copy opened later is decided here by kind of node,
// for every window alike:
//   - a node with an action running (a loop that blinks, turns or moves it, an opening still
//     under way): its place, size and visibility are the action's, so only the rest of its line
//     is compared (its children are compared as any), on both sides when it runs on one only;
//   - a text the clock rewrites: a node whose line changes when a second of the app's clock
//     passes with nothing else happening (clockRewritten), left out by path; likewise a node a
//     looping animation of an ancestor moves, found by a quarter second more (a loop whose
//     period divides the second is back in place after the whole second);
//   - a picture still downloading: an image named by a file of the writable folder that is not
//     there yet is compared as "downloading", whatever file it names;
//   - a table's cell: named by the index the table gave it, not by its order of arrival, since a
//     table reuses its cells in the order they scrolled out;
//   - the inner container of a scroll view, a list, a page view or a table: its place is how far
//     the player scrolled, so it is compared without it.
//   - below a node hidden on either side (with no action running) nothing is compared: no player
//     sees it there, and a window fills what it shows as it shows it; the node itself is, and of
//     one hidden on both sides only that it is hidden (its text, tag or place shows nowhere).
//   - a still node drawn fully transparent (a fade that ended) shows nothing of itself: against
//     one hidden or transparent on the other side only that is compared; against one that shows,
//     it differs (its line says "transparent");
//   - a skeleton playing a pass that ends (an opening before its loop, a gain): which pass it
//     plays is left out against the other side; such a skeleton, or particles, on one side
//     alone is no difference (a burst over on the window that lived longer, or not yet reached
//     on the copy).
// The window's own root is compared without its name (a copy beside it is named apart).

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/Ref.h"

namespace engine {
class Node;
}

namespace tresk::testkit {

struct DrawnNode {
    std::string path;
    std::string line;
    // Hidden with no action running: nothing below it is shown.
    bool hidesBelow = false;
    // Still and drawn fully transparent (a fade that ended): the node itself shows nothing, what
    // is below it has its own opacity.
    bool transparent = false;
};
using Drawn = std::vector<DrawnNode>;

// The window's tree by the rules above, in the order dumpTree writes it.
Drawn drawnOf(const engine::Node* window);

// The paths whose line differs between two records of one window a second apart.
std::set<std::string> clockRewritten(const Drawn& before, const Drawn& after);

// A node the two records do not share or draw differently: its path and each side's line ("" for
// none). A node only one side has is given once, at its shallowest path.
struct DrawDifference {
    std::string path, aged, fresh;
};
std::vector<DrawDifference> compareDrawn(const Drawn& aged, const Drawn& fresh,
                                         const std::set<std::string>& skip);

// The node at that path under the window (as drawnOf names it), or null.
engine::Node* nodeAt(engine::Node* window, const std::string& path);
// The path drawnOf gives a node under the window ("" for the window, or for a node not under it).
std::string pathTo(const engine::Node* window, const engine::Node* node);
// The record without the nodes at those paths and below them.
Drawn drawnWithout(const Drawn& drawn, const std::vector<std::string>& paths);

// The window's nodes by path, held, as `drawn` (its record) names them.
using Placed = std::vector<std::pair<std::string, engine::RefPtr<engine::Node>>>;
Placed placedOf(engine::Node* window, const Drawn& drawn);
// A node the copy's opening took out of the window into its own tree (one a cache hands to the
// window that opens last) is no change a player sees, only one of a class being up: the window
// keeps it as it drew it before the copy opened (`before`, its nodes `placed`).
Drawn withTaken(Drawn now, const Drawn& before, const Placed& placed, const engine::Node* copy);

// The paths of what a player can press in the window: each visible widget that takes touches and
// is enabled (but the scrolling containers, whose presses are their cells'), and each table cell
// shown, in the tree's order.
std::vector<std::string> pressablesOf(const engine::Node* window);

}  // namespace tresk::testkit
