#pragma once

// The pet fighting windows that the model's widgets and the pet screens open by class name
// through WindowMakers and set up on a server's reply or a record, and their set-up calls. Each pet window issue adds its calls here; one
// answer (ui/features/petfight/PetFightWindowAnswer.cpp) answers them all. The defaults let a
// made window open as it is.

#include "util/Seams.h"

#include <string>

namespace engine {
class Node;
}
namespace pto::logic {
class PetFightBalanceResult;
}
struct PetFightingCheckpoint;

namespace ui::neighbours {

class PetFightWindowCalls {
public:
    virtual ~PetFightWindowCalls() = default;

    // (The windows the hub, the team screen, the map chooser and the mushroom-god stages open,
    // the pet information popup and the sweep result view come up whole on their arguments
    // through WindowMakers::open: PetFightWindowAnswer.cpp.)

    // The hub's battle playback ("CPetFightingView"): initLayer, then
    // initProcessSPetFightPveBalance(result, checkpoint, opponent).
    virtual bool initBattleView(engine::Node* window, const pto::logic::PetFightBalanceResult& result,
                                const PetFightingCheckpoint& checkpoint, const std::string& opponent) {
        SEAM_DEFAULT();
        return true;
    }

    // --- the team screen's position unlock, on a screen up
    virtual void openUnlockSiteView(engine::Node* window) { SEAM_DEFAULT(); }
};

}  // namespace ui::neighbours
