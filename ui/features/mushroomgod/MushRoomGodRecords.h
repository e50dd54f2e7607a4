#pragma once

// What the mushroom-god window and its picker share: records looked up by uid at the moment
// they are needed (the store replaces every record at each pet growth sync, so nothing here
// keeps a pointer into it), the icon of a component on any picture widget, the refused-send tip.

#include <string>

#include "data/mushroomgod/MushRoomGodItemDataManager.h"
#include "engine/Node.h"
#include "engine/ui/Widget.h"

namespace mushroomgod {

inline constexpr int kTextRefusedSend = 3004;

// Touch handlers act on the end of a touch only.
inline bool ended(engine::ui::TouchEventType type) { return type == engine::ui::TouchEventType::Ended; }

inline MushRoomGodItemDataManager& store() { return *MushRoomGodItemDataManager::Instance(); }

// The store's record of a uid; null for a negative uid and for one the store does not hold
// (its stand-in record for an unknown uid is none).
inline const MushRoomGodItemData* recordOf(int uid) {
    if (uid < 0) return nullptr;
    auto it = store().items.find(uid);
    return it != store().items.end() ? &it->second : nullptr;
}

// A sprite-sheet frame on an image view or as a button's look; other nodes keep their picture.
void showIcon(engine::Node* node, const std::string& frame);

// Shows the refused-send tip and logs what was not sent.
void refusedSend(const char* what);

}  // namespace mushroomgod
