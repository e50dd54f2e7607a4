#pragma once

// A window's own confirm (its Yes, OK, Sure or Confirm that sends or opens) judges at the press
// what the stores hold now, as a box's Yes does (PopBoxesManager.h): the re-check reads the
// store by the function the window's opener used, and a failed one tells the player why in a
// tip and the press does nothing.
//
//   if (!ui::common::confirmHolds(this, [this] { return bag().getItemNum(m_itemId) > 0 ? "" : "gone"; })) return;

#include "util/BoxAbout.h"

namespace engine {
class Node;
}

namespace ui::common {

// True while `recheck` holds; else its reason is logged for `window` and shown in a tip.
bool confirmHolds(const engine::Node* window, const korvo_util::Recheck& recheck);

}  // namespace ui::common
