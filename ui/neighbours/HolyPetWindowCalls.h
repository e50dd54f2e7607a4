#pragma once

// The holy-pet site windows the ability window opens as its children: the holy-pet switch
// ("SwitchAccessoryPet"), the site upgrade ("HolyPetWndUp") and the special pet panel
// ("SpPetPanel"), made by class name through WindowMakers and set up here. The defaults build
// nothing, so the window is kept out.

#include "util/Seams.h"

namespace engine {
class Node;
}
namespace config::skill {
struct EnhanceSiteConsumeIndexConfig;
}

namespace ui::neighbours {

class HolyPetWindowCalls {
public:
    virtual ~HolyPetWindowCalls() = default;
    // (The holy-pet switch opens whole through WindowMakers::open, on the pet, its site 1 or 2,
    // the site's holy pet (0: empty) and the site's level.)
    // HolyPetWndUp::initLayer(pet, its site costs, site, site level, opened from the tips panel).
    virtual bool initHolyPetWndUp(engine::Node* window, int petId,
                                  const config::skill::EnhanceSiteConsumeIndexConfig* siteCosts, int site,
                                  int siteLevel, bool fromTips) {
        SEAM_DEFAULT();
        return false;
    }
    // SpPetPanel's set-up for a pet (SpPetPanel::create(pet)).
    virtual bool initSpPetPanel(engine::Node* window, int petId) {
        SEAM_DEFAULT();
        return false;
    }
};

}  // namespace ui::neighbours
