#pragma once

// The joystick's arithmetic without a node: where a touch may start it, its centre (fixed at
// the rest spot or under the finger), the knob and arrow for a touch point, and what a lift
// does. Points are in the stick panel's coordinates; lifts read the screen location.

#include "engine/Types.h"

class CityStickGeometry {
public:
    static constexpr float kStartMargin = 300.0f;  // left of and below the panel
    static constexpr float kFreeCentreInset = 20.0f;
    static constexpr float kEdgeLift = 20.0f;  // a lift this close to the screen edge holds the stick

    void setup(const engine::Size& panelSize, const engine::Vec2& panelPos, const engine::Vec2& bgHome, float radius);

    // True when a touch at p (panel coordinates) may start the stick.
    bool inStartArea(const engine::Vec2& p) const;
    // Takes a touch: the centre is the rest spot, or p clamped inside the panel when free.
    void begin(int touchId, const engine::Vec2& p, bool fixedCentre);
    // The knob step. A touch exactly at the centre keeps the angle and the rest flag (0/0
    // gives no direction).
    void knob(const engine::Vec2& p);
    // True when the lift releases the stick; false when it only drops the touch (held).
    bool end(const engine::Vec2& screenLocation);

    // Radius times (cos, sin) of the angle.
    static engine::Vec2 getAngelePosition(float length, float angle);
    // The angle from one point to another, -pi..pi; none (false) when they coincide.
    static bool getRad(const engine::Vec2& from, const engine::Vec2& to, float& angle);

    bool active = false;
    bool atRest = true;
    float angle = 0.0f;
    int touchId = -1;
    engine::Vec2 base;
    engine::Vec2 bgHome;
    engine::Size panelSize;
    engine::Vec2 panelPos;
    float radius = 0.0f;
    // Where the knob and the arrow go, and the arrow's rotation in degrees, after a knob step.
    engine::Vec2 knobPos;
    engine::Vec2 arrowPos;
    float arrowRotation = 0.0f;
};
