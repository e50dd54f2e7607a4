#include "workshop/ui/DataEditorUILayer.h"
#include "workshop/ui/EditorPartsCalls.h"
#include "workshop/ui/MapEditorLayer.h"
#include "workshop/ui/MapEditorUILayer.h"
#include "workshop/ui/PlayEditorUILayer.h"
#include "workshop/ui/UiAnswers.h"

namespace workshop {

namespace {

// The editor's map view as the scene makes it, and its panels as the shell makes them on their
// first opening.
class EditorPartsAnswer : public EditorPartsCalls {
public:
    WorkshopEditorMapView* makeMapView() override { return MapEditorLayer::create(); }
    WorkshopEditorPanel* makeMapEditorPanel() override { return MapEditorUILayer::create(); }
    WorkshopEditorPanel* makePlayEditorPanel() override { return PlayEditorUILayer::create(); }
    WorkshopEditorPanel* makeDataEditorPanel() override { return DataEditorUILayer::create(); }
};

EditorPartsAnswer g_editorParts;

}  // namespace

void installEditorPartsAnswer() { EditorParts::install(&g_editorParts); }
void uninstallEditorPartsAnswer() { EditorParts::remove(&g_editorParts); }

}  // namespace workshop
