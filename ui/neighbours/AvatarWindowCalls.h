#pragma once

// The custom avatar windows on nodes WindowMakers made: the crop window ("ImageClipHUD") and
// the photo window ("CustomHeadIconHUD"). The default does nothing.

#include "util/Seams.h"

namespace engine {
class Node;
}

namespace ui::neighbours {

class AvatarWindowCalls {
public:
    virtual ~AvatarWindowCalls() = default;
    // ImageClipHUD::show and ImageClipHUD::updateHUD.
    virtual void showImageClip(engine::Node* window) { SEAM_DEFAULT(); }
    virtual void reloadImageClip(engine::Node* window) { SEAM_DEFAULT(); }
    // CustomHeadIconHUD::show and CustomHeadIconHUD::updateHUD.
    virtual void showPhoto(engine::Node* window, bool own, int index) { SEAM_DEFAULT(); }
    virtual void updatePhoto(engine::Node* window, bool own, int index) { SEAM_DEFAULT(); }
};

}  // namespace ui::neighbours
