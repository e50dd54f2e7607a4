#pragma once

// The custom avatar's crop window ("ImageClipHUD", opened whole through WindowMakers::open) as
// the lobby reloads it on a newly saved photo. The default does nothing.

#include <string>

#include "util/Seams.h"

namespace engine {
class Node;
}

namespace ui::neighbours {

class AvatarWindowCalls {
public:
    virtual ~AvatarWindowCalls() = default;
    // ImageClipHUD::updateHUD.
    virtual void reloadImageClip(engine::Node* window) { SEAM_DEFAULT(); }
    // (The photo window opens whole through WindowMakers::open, on the player's id and the
    // photo's place.)
};

}  // namespace ui::neighbours
