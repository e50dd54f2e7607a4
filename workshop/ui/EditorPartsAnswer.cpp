#include "workshop/ui/DataEditorUILayer.h"
#include "workshop/ui/EditorPartsCalls.h"
#include "workshop/ui/MapEditorLayer.h"
#include "workshop/ui/MapEditorUILayer.h"
#include "workshop/ui/PlayEditorUILayer.h"
#include "workshop/ui/UiAnswers.h"
#include "ui/neighbours/WindowOpening.h"

namespace workshop {

namespace {

// The editor's map view as the scene makes it, and its panels as the shell makes them on their
// first opening.
class EditorPartsAnswer : public EditorPartsCalls {
public:
    WorkshopEditorMapView* makeMapView(ui::neighbours::OpenedIn<MapEditorLayer> in) override {
        // The map drawn in its opening, so a view opened again draws it too.
        return ui::neighbours::openWindow<MapEditorLayer>(in.get(), [] {
            MapEditorLayer* view = MapEditorLayer::create();
            if (view != nullptr) view->ReloadMap();
            return view;
        });
    }
    WorkshopEditorPanel* makeMapEditorPanel(ui::neighbours::OpenedIn<MapEditorUILayer> in) override {
        return ui::neighbours::openWindow<MapEditorUILayer>(in.get(), [] { return MapEditorUILayer::create(); });
    }
    WorkshopEditorPanel* makePlayEditorPanel(ui::neighbours::OpenedIn<PlayEditorUILayer> in) override {
        return ui::neighbours::openWindow<PlayEditorUILayer>(in.get(), [] { return PlayEditorUILayer::create(); });
    }
    WorkshopEditorPanel* makeDataEditorPanel(ui::neighbours::OpenedIn<DataEditorUILayer> in) override {
        return ui::neighbours::openWindow<DataEditorUILayer>(in.get(), [] { return DataEditorUILayer::create(); });
    }
};

EditorPartsAnswer g_editorParts;

// The parts it makes answer what the scene and the shell ask of them, for as long as they live
// (the ledger cannot tell when).
[[maybe_unused]] const bool g_mapViewSeam = korvo_util::seams::answeredWhile(
    typeid(WorkshopEditorMapView), "MapEditorLayer", nullptr,
    {SEAM_ANSWERS(MapEditorLayer, ReloadMap), SEAM_ANSWERS(MapEditorLayer, deInit),
     SEAM_ANSWERS(MapEditorLayer, setScrollDirection)});
[[maybe_unused]] const bool g_mapPanelSeam = korvo_util::seams::answeredWhile(
    typeid(WorkshopEditorPanel), "MapEditorUILayer", nullptr, {SEAM_ANSWERS(MapEditorUILayer, deInit)});
[[maybe_unused]] const bool g_playPanelSeam = korvo_util::seams::answeredWhile(
    typeid(WorkshopEditorPanel), "PlayEditorUILayer", nullptr, {SEAM_ANSWERS(PlayEditorUILayer, deInit)});
[[maybe_unused]] const bool g_dataPanelSeam = korvo_util::seams::answeredWhile(
    typeid(WorkshopEditorPanel), "DataEditorUILayer", nullptr, {SEAM_ANSWERS(DataEditorUILayer, deInit)});

}  // namespace

void installEditorPartsAnswer() { EditorParts::install(&g_editorParts); }
void uninstallEditorPartsAnswer() { EditorParts::remove(&g_editorParts); }

}  // namespace workshop
