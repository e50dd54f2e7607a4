#pragma once

// The comment panel keeps the player's creator dynamics in step with a rewritten comment
// through the creator info store, which answers this seam when it lands. The default sends
// nothing (as the store does for a map without a dynamic of the player).

#include <cstdint>
#include <string>

#include "util/Neighbour.h"
#include "util/Seams.h"

namespace workshop {

class CreatorDynamicCalls {
public:
    virtual ~CreatorDynamicCalls() = default;
    // CreativePlayerInfoMgr::modifyDynamicByModifyComment: the player's dynamic about the map
    // takes the new text and score.
    virtual void modifyDynamicByModifyComment(uint64_t mapId, const std::string& text, int score) {
        SEAM_DEFAULT();
        (void)mapId;
        (void)text;
        (void)score;
    }
    // CreativePlayerInfoMgr::deleteDynamicByDeleteComment: the player's dynamic about the map goes.
    virtual void deleteDynamicByDeleteComment(uint64_t mapId) {
        SEAM_DEFAULT();
        (void)mapId;
    }
};
using CreatorDynamics = korvo_util::Neighbour<CreatorDynamicCalls>;

}  // namespace workshop
