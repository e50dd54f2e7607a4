#pragma once

// Whether a touch replayed on a fresh copy reaches what its window's touch reached. A copy is
// opened on the stores as they are now, so a list may hold other entries at a place than the
// window's did when it was touched (one inserted before, one gone), and a node the copy shows
// over a widget may take the touch meant for it. Entries of a list or a table are told apart by
// the ids their nodes carry (a string tag) or else by what they show, never by their place.

#include <string>
#include <vector>

#include "engine/Node.h"

namespace tresk::testkit {

// Whether `n` is an entry of a list or a table: a table's cell, or an item of a scroll view's
// inner container (a list's row, a page).
bool isListEntry(const engine::Node* n);

// What names an entry whatever its place: the ids its shown nodes carry, else what they show
// (texts, pictures, what is hidden), without places or sizes.
std::string entryKey(const engine::Node* entry);

// The keys of the entries `node` stands in below `window`, outermost first.
std::vector<std::string> entryKeysOf(const engine::Node* window, const engine::Node* node);

// The keys of the shown entries under the screen's point `at` in `window`, outermost first (what
// a listener of a table or a layer finds there).
std::vector<std::string> entryKeysAt(const engine::Node* window, const engine::Vec2& at);

// The node at `path` in `copy` when it stands in the entries `keys` name; else the node at the
// same place within an entry of the same list whose key is the one recorded (the entry moved in
// its list); null when the copy holds no such entry.
engine::Node* sameEntryNode(engine::Node* copy, const std::string& path, const std::vector<std::string>& keys);

// The widgets below `n` a touch in progress holds highlighted, in tree order, appended to `out`.
void highlightedBelow(const engine::Node* n, std::vector<const engine::Node*>& out);

// The nodes of `window` (itself or below it) that took the touch in progress with that id: the
// highlighted widgets and the nodes whose listener claimed it.
std::vector<const engine::Node*> touchTakersIn(const engine::Node* window, int touchId);

}  // namespace tresk::testkit
