#pragma once

// The follow button shown beside a player on many screens: its look from the friend store's
// follow and mutual lists, and its touch, which follows or unfollows the player.

#include <string>

namespace engine {
class Node;
}
class CFriendDataMgr;

namespace storeview {

// `node` holds "Root" with "Follow", "Followed" and "Closely"; without "Root" nothing happens.
// The touch is set only in the lobby and the battle scene, as there the scene handles it.
void setFollowButton(CFriendDataMgr& store, engine::Node* node, const std::string& userId);

// A press's follow, unfollow, block or unblock of a player (pto::friends::FriendOp). An unfollow
// asks first, in a box over the running scene whose Yes unfollows the player it names, and
// nothing once a list sent since no longer has him followed. False when nothing was sent or asked.
bool operateFriend(int op, const std::string& userId);

}  // namespace storeview
