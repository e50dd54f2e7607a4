#pragma once

// The five dimension tabs of the pet screens ("Tab_1" all pets, "Tab_2" to "Tab_5" Speed,
// Defence, Dodge, Morale): the model's bit of each dimension, and the tabs of dimensions no
// owned pet has, disabled and tinted.

#include <string>

#include "engine/Node.h"
#include "engine/ui/Widget.h"

namespace petfight {

inline constexpr int kDimensionBits[4] = {1, 2, 4, 8};
inline const engine::Color3B kAbsentTabTint{177, 177, 200};

inline void tintAbsentTabs(engine::Node* bar, const int (&present)[4]) {
    if (bar == nullptr) return;
    for (int d = 0; d < 4; ++d) {
        if (present[d] != 0) continue;
        auto* tab = dynamic_cast<engine::ui::Widget*>(bar->getChildByName("Tab_" + std::to_string(d + 2)));
        if (tab == nullptr) continue;
        tab->setEnabled(false);
        tab->setColor(kAbsentTabTint);
    }
}

}  // namespace petfight
