#include "workshop/ui/EditorPartsCalls.h"
#include "workshop/ui/MapEditorUILayer.h"
#include "workshop/ui/UiAnswers.h"

namespace workshop {

namespace {

// The editor's parts that are built: the map editor panel. The map view and the play and data
// editor panels keep the seam's defaults until they land.
class EditorPartsAnswer : public EditorPartsCalls {
public:
    WorkshopEditorPanel* makeMapEditorPanel() override { return MapEditorUILayer::create(); }
};

EditorPartsAnswer g_editorParts;

}  // namespace

void installEditorPartsAnswer() { EditorParts::install(&g_editorParts); }
void uninstallEditorPartsAnswer() { EditorParts::remove(&g_editorParts); }

}  // namespace workshop
