/*
 * Joins the stick's nodes to its CityStickGeometry: the touch handlers change the geometry first
 * and the nodes after it, and the state getters read the geometry alone.
 */
#pragma once

// The city's virtual joystick at the bottom left: it keeps an angle and a rest flag that the
// city scene reads each frame. Its arithmetic is CityStickGeometry.

#include "GameCity/CityEvent/CityEventSystem.h"
#include "GameCity/HUD/CityStickGeometry.h"
#include "engine/Node.h"
#include "ui/neighbours/WindowOpening.h"

namespace engine {
class Touch;
class Event;
}  // namespace engine

class CityStick : public engine::Layer, public ui::neighbours::WindowPart, public ICityEventHandler {
public:
    static constexpr const char* kLayout = "Gui/Stick.csb";
    static constexpr float kWideShift = 100.0f;
    static constexpr float kReturnSeconds = 0.3f;

    static CityStick* createStick();
    const char* getKind() const override { return "CityStick"; }

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);
    void onTouchCancelled(engine::Touch* touch, engine::Event* event);
    void updateArrow();

    // Can be true while isActive is too: a press exactly on the centre of a resting stick gives no
    // direction yet.
    bool isAtRest() const { return m_geo.atRest; }
    bool isActive() const { return m_geo.active; }
    // In radians, -pi..pi, with 0 towards growing x. It is 0 at rest as well, so isAtRest has to
    // be read first.
    float getAngle() const { return m_geo.angle; }
    const CityStickGeometry& geometry() const { return m_geo; }
    engine::Node* panel() const { return m_panel; }

private:
    bool initStick();
    engine::Vec2 toPanel(engine::Touch* touch) const;
    void knobStep(const engine::Vec2& p);

    engine::Node* m_stickRoot = nullptr;
    // Null when the layout fails; no touch can then start the stick.
    engine::Node* m_panel = nullptr;
    engine::Node* m_bg = nullptr;
    engine::Node* m_center = nullptr;
    engine::Node* m_arrow = nullptr;
    CityStickGeometry m_geo;
};
