#pragma once

// The custom avatar windows on nodes WindowMakers made: the crop window ("ImageClipHUD") and
// the photo window ("CustomHeadIconHUD"). The default does nothing.

#include <string>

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
    // CustomHeadIconHUD::show and CustomHeadIconHUD::updateHUD: the photo at `index` of the
    // player of that id (the own one or another).
    virtual void showPhoto(engine::Node* window, const std::string& userId, int index) { SEAM_DEFAULT(); }
    virtual void updatePhoto(engine::Node* window, const std::string& userId, int index) { SEAM_DEFAULT(); }
};

}  // namespace ui::neighbours
