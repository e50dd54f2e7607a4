#pragma once

// The city scene's layer while the city is current. The default has none.

#include "util/Seams.h"

namespace ui::neighbours {

class CityCalls {
public:
    virtual ~CityCalls() = default;
    virtual void setBodyShadowVisible(bool visible) { SEAM_DEFAULT(); }
};

}  // namespace ui::neighbours
