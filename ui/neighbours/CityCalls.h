#pragma once

// The city scene's layer while the city is current. The default has none.

namespace ui::neighbours {

class CityCalls {
public:
    virtual ~CityCalls() = default;
    virtual void setBodyShadowVisible(bool visible) {}
};

}  // namespace ui::neighbours
