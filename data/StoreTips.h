#pragma once

// A store's line to the player goes out as a notice (data::StoreTipNotice): the running scene's
// store boxes show it as its tip (ui/scene/SceneStoreBoxes.cpp); the store calls no window. A
// line no scene showed (none hears, or the scene is being left) is logged, and the store goes on
// as it would. Only the key's holders post: a window shows its own tips.

#include <string>

#include "engine/base/DoorKey.h"

namespace data {

// True when a scene showed it.
bool showTip(engine::doors::Key key, const std::string& text);

}  // namespace data
