#pragma once

// The editor's map view and its map, play and data editor panels come with their own views;
// the editor scene and its shell make them through this seam. The default makes none: the
// scene then runs without a map view and those tabs open nothing.

#include "engine/Node.h"
#include "ui/neighbours/WindowOpening.h"
#include "util/Neighbour.h"
#include "util/Seams.h"

class WorkshopEditorUILayer;
class MapEditorUILayer;
class PlayEditorUILayer;
class DataEditorUILayer;
class MapEditorLayer;

// What the scene and the shell ask of the map view.
class WorkshopEditorMapView : public engine::Layer {
public:
    // Draws the current level.
    virtual void ReloadMap() { SEAM_DEFAULT(); }
    virtual void deInit() { SEAM_DEFAULT(); }
    // The stick's scroll direction in degrees; negative stops the scrolling.
    virtual void setScrollDirection(int degrees) {
        SEAM_DEFAULT();
        (void)degrees;
    }
};

// What the shell asks of an editor panel.
class WorkshopEditorPanel : public engine::Layer {
public:
    virtual void deInit() { SEAM_DEFAULT(); }
    WorkshopEditorUILayer* m_pOwner = nullptr;
    // The map editor panel's virtual stick, read by the shell every frame.
    bool m_bStickIdle = true;
    float m_fStickAngle = 0.f;
};

namespace workshop {

class EditorPartsCalls {
public:
    virtual ~EditorPartsCalls() = default;
    // Each a new part, initialised and autoreleased, or null when it cannot be made: the map view
    // in the scene that shows it, a panel in the shell that opens it.
    virtual WorkshopEditorMapView* makeMapView(ui::neighbours::OpenedIn<MapEditorLayer> in) {
        SEAM_DEFAULT();
        (void)in;
        return nullptr;
    }
    virtual WorkshopEditorPanel* makeMapEditorPanel(ui::neighbours::OpenedIn<MapEditorUILayer> in) {
        SEAM_DEFAULT();
        (void)in;
        return nullptr;
    }
    virtual WorkshopEditorPanel* makePlayEditorPanel(ui::neighbours::OpenedIn<PlayEditorUILayer> in) {
        SEAM_DEFAULT();
        (void)in;
        return nullptr;
    }
    virtual WorkshopEditorPanel* makeDataEditorPanel(ui::neighbours::OpenedIn<DataEditorUILayer> in) {
        SEAM_DEFAULT();
        (void)in;
        return nullptr;
    }
};

using EditorParts = korvo_util::Neighbour<EditorPartsCalls>;

}  // namespace workshop
