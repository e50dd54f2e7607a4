#pragma once

// The four action buttons at the bottom right: each press fires CityClickAction with the
// button's index, at most once per half second per button on the panel's own clock.

#include "GameCity/CityEvent/CityEventSystem.h"
#include "engine/Node.h"
#include "engine/ui/Widget.h"
#include "ui/neighbours/WindowOpening.h"

namespace engine::ui {
class Button;
}

class CityActionPanel : public engine::Layer, public ui::neighbours::WindowPart, public ICityEventHandler {
public:
    static constexpr const char* kLayout = "Gui/City_ActionPanel.csb";
    static constexpr const char* kWaveJson = "Spine/ClickSkillBtn.json";
    static constexpr const char* kWaveAtlas = "Spine/ClickSkillBtn.atlas";
    static constexpr float kClickCooldown = 0.5f;
    static constexpr float kWideShift = 100.0f;
    static constexpr int kButtonCount = 4;

    static CityActionPanel* createActionPanel();
    const char* getKind() const override { return "CityActionPanel"; }

    void onClickAction(engine::Ref* sender, engine::ui::TouchEventType type);
    void addClickWaveEffectForButton(engine::ui::Button* button);
    void update(float dt) override;

    engine::ui::Button* button(int i) const { return i >= 0 && i < kButtonCount ? m_buttons[i] : nullptr; }
    float clock() const { return m_clock; }

private:
    void initActionPanel();

    engine::Node* m_panelRoot = nullptr;
    engine::ui::Button* m_buttons[kButtonCount] = {nullptr, nullptr, nullptr, nullptr};
    float m_lastClickTime[kButtonCount] = {-1.0f, -1.0f, -1.0f, -1.0f};
    float m_clock = 0.0f;
    float m_clickCooldown = kClickCooldown;
};
