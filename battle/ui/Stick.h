#pragma once

// The on-screen movement control: it keeps an angle and an idle flag that the battle scene
// turns into movement each frame, and reacts to tutorial entity functions.

#include <string>

#include "engine/Node.h"
#include "engine/Types.h"
#include "events/LogicEventSet.h"
#include "ui/neighbours/WindowOpening.h"

namespace engine {
class Touch;
class Event;
}  // namespace engine

engine::Vec2 getAngelePosition(float radius, float angle);

class Stick : public engine::Layer, public ui::neighbours::WindowPart, public ILogicEventHandler {
public:
    // A release this close to the screen's left or bottom edge keeps the held direction.
    static constexpr float kEdgeRelease = 20.f;

    static Stick* create();
    static Stick* createStick();
    ~Stick() override;

    bool initStick();

    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
    virtual void onTouchCancelled(engine::Touch* touch, engine::Event* event);

    float getRad(const engine::Vec2& from, const engine::Vec2& to);
    void updateArrow();
    void onDoubleClickStart();
    void onDoubleClickEnd();
    void playGuideAni(const std::string& path, const std::string& action);
    void stopGuideAni(const std::string& path);
    bool onEntityFunc(const LogicEventArgs& args);

    engine::Node* m_rootNode = nullptr;
    engine::Node* m_arrow = nullptr;
    engine::Node* m_bg = nullptr;
    engine::Node* m_knob = nullptr;
    engine::Node* m_panel = nullptr;
    engine::Size m_panelSize;
    engine::Vec2 m_panelPos;
    engine::Vec2 m_bgOrigin;
    engine::Vec2 m_center;
    float m_radius = 0.f;
    float m_angle = 0.f;
    bool m_isIdle = true;
    bool m_isTouching = false;
    int m_touchId = -1;
    bool m_isDoubleClickHeld = false;

private:
    template <class T, class... Args>
    friend T* engine::createObject(Args&&... args);
    Stick() = default;
    // Angle from the centre to p and the knob placed by it.
    void steerTo(const engine::Vec2& p);
};
