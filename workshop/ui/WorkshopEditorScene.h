#pragma once

// The workshop editor, scene type 6: the map view below and the editor shell above it.
// Entering opens the current map's document; leaving reports the seconds spent to the server.

#include <cstdint>

#include "ui/scene/CommonScene.h"

class WorkshopEditorMapView;
class WorkshopEditorUILayer;

class WorkshopEditorScene : public CommonScene {
public:
    static constexpr const char* kSpriteSheet = "Gui/editor.plist";
    static constexpr int kStatusInEditor = 5;
    static constexpr int kStatusLeftEditor = 6;
    static constexpr int kActLeaveEditor = 1;

    static WorkshopEditorScene* create();
    const char* getKind() const override { return "WorkshopEditorScene"; }

    void onEnter() override;
    void onExit() override;
    void step(float dt) override;
    void initLayer();

    // The server time in whole seconds (the clock counts milliseconds).
    static int64_t nowSeconds();
    // The seconds since `enterTime`, held to the report's 32-bit field.
    static int32_t costTime(int64_t enterTime, int64_t now);

    WorkshopEditorMapView* mapView() const { return m_pMapEditorLayer; }
    WorkshopEditorUILayer* shell() const { return m_pEditorUILayer; }
    int64_t enterTime() const { return m_iEnterTime; }

private:
    WorkshopEditorMapView* m_pMapEditorLayer = nullptr;
    WorkshopEditorUILayer* m_pEditorUILayer = nullptr;
    int64_t m_iEnterTime = 0;
};
