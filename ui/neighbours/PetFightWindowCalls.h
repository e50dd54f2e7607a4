#pragma once

// What the pet fighting windows do on a window up that its opener cannot include; one answer
// (ui/features/petfight/PetFightWindowAnswer.cpp) answers them all.

#include "util/Seams.h"

namespace engine {
class Node;
}

namespace ui::neighbours {

class PetFightWindowCalls {
public:
    virtual ~PetFightWindowCalls() = default;

    // (The windows the hub, the team screen, the map chooser and the mushroom-god stages open,
    // the pet information popup, the sweep result view and the battle playback come up whole on
    // their arguments through WindowMakers::open: PetFightWindowAnswer.cpp.)

    // --- the team screen's position unlock, on a screen up
    virtual void openUnlockSiteView(engine::Node* window) { SEAM_DEFAULT(); }
};

}  // namespace ui::neighbours
