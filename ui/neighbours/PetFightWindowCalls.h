#pragma once

// The pet fighting windows that the model's widgets and the pet screens open by class name
// through WindowMakers, and their set-up calls. Each pet window issue adds its calls here; one
// answer (ui/features/petfight/PetFightWindowAnswer.cpp) answers them all. The defaults let a
// made window open as it is.

#include "util/Seams.h"

namespace engine {
class Node;
}
struct SEnhanceInfoWithConfig;

namespace ui::neighbours {

class PetFightWindowCalls {
public:
    virtual ~PetFightWindowCalls() = default;

    // CPetFightingPetInfo::initLayer(record): the pet information popup; false keeps it out.
    virtual bool initPetInfo(engine::Node* window, const SEnhanceInfoWithConfig* record) {
        SEAM_DEFAULT();
        return true;
    }
};

}  // namespace ui::neighbours
