#pragma once

// A guild's flag drawn from its five indexes: the shape, totem and ground images and the
// flag and totem colours, each picked from its row of the flag table.

namespace engine {
class Node;
}
class ClanDataManager;

namespace storeview {

// `flagRoot` holds "Flag", "Icon" and "Decor"; a missing child, row or choice, or an index
// outside the row's choices, leaves that part as it was.
void setGuildFlag(const ClanDataManager& store, engine::Node* flagRoot, int flag, int totem, int ground,
                  int flagColor, int totemColor);

}  // namespace storeview
