#pragma once

// The boxes that offer the way to what the player lacks (diamonds, an item, a ticket). Each
// names the window that opened it, and its Yes acts only while the shortage it offered to
// cover still holds: diamonds that arrived while it was open leave the Yes doing nothing.

#include <functional>
#include <string>

namespace engine {
class Node;
}

namespace offerbox {

// True while the player still lacks what the box offered to cover.
using StillShort = std::function<bool()>;

// "Not enough diamonds: recharge?": the Yes opens recharge page `page`, asking the server for
// its lists even when the store holds them (the Yes always sends the page it names).
void recharge(engine::Node* owner, const std::string& text, StillShort stillShort, int page = 2);
// A box whose Yes opens a window that covers the shortage (the store, a buying dialog): the box
// names that window's class.
void opening(engine::Node* owner, const std::string& text, const std::string& window, std::function<void()> open,
             StillShort stillShort);

}  // namespace offerbox
