#pragma once

// The lobby chat strip: the latest world line and the red mark for unread private and guild
// lines, refreshed by a task on the strip's node.

class CChatDataMgr;
namespace engine {
class Node;
}

namespace storeview {

// Nothing outside the main lobby or without a node. `keepTags` leaves the nodes' tags as they are.
void SetChatRoot(CChatDataMgr& store, engine::Node* chatRoot, bool keepTags);
// One refresh of the strip, as its task runs it every half second.
void refreshChatRoot(CChatDataMgr& store, engine::Node* chatRoot);

}  // namespace storeview
