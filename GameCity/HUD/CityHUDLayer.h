/*
 * Gathers the city's controls in one layer and offers them through getters. The child pointers are
 * filled during create, and each stays null when its part could not be made, so they have to be
 * tested before use.
 */
#pragma once

// The control layer over the city map: the leave button, the joystick and the action panel.

#include "GameCity/CityEvent/CityEventSystem.h"
#include "engine/Node.h"
#include "engine/ui/Widget.h"

class CityActionPanel;
class CityLayer;
class CityStick;

class CityHUDLayer : public engine::Layer, public ICityEventHandler {
public:
    static constexpr const char* kLayout = "Gui/City_HUDLayer.csb";
    static constexpr int kSendRefusedText = 3004;

    static CityHUDLayer* create();
    const char* getKind() const override { return "CityHUDLayer"; }

    void onClickSetting(engine::Ref* sender, engine::ui::TouchEventType type);
    void update(float dt) override;
    void deInit() {}
    void onKeyPressed() {}
    void onKeyReleased() {}

    void setCityLayer(CityLayer* layer) { m_cityLayer = layer; }
    CityLayer* getCityLayer() const { return m_cityLayer; }
    CityStick* getStick() const { return m_stick; }
    CityActionPanel* getActionPanel() const { return m_actionPanel; }
    engine::Node* getBtnBar() const { return m_btnBar; }

private:
    void initCityHUD();

    engine::Node* m_hudRoot = nullptr;
    engine::Node* m_btnBar = nullptr;
    CityStick* m_stick = nullptr;
    CityActionPanel* m_actionPanel = nullptr;
    // Null until setCityLayer is called; this layer just stores the pointer and does not delete
    // it.
    CityLayer* m_cityLayer = nullptr;
};
