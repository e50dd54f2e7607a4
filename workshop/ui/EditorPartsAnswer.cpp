#include "workshop/ui/DataEditorUILayer.h"
#include "workshop/ui/EditorPartsCalls.h"
#include "workshop/ui/MapEditorUILayer.h"
#include "workshop/ui/PlayEditorUILayer.h"
#include "workshop/ui/UiAnswers.h"

namespace workshop {

namespace {

// The editor's panels as the shell makes them on their first opening. The map view keeps the
// seam's default until it lands.
class EditorPartsAnswer : public EditorPartsCalls {
public:
    WorkshopEditorPanel* makeMapEditorPanel() override { return MapEditorUILayer::create(); }
    WorkshopEditorPanel* makePlayEditorPanel() override { return PlayEditorUILayer::create(); }
    WorkshopEditorPanel* makeDataEditorPanel() override { return DataEditorUILayer::create(); }
};

EditorPartsAnswer g_editorParts;

}  // namespace

void installEditorPartsAnswer() { EditorParts::install(&g_editorParts); }
void uninstallEditorPartsAnswer() { EditorParts::remove(&g_editorParts); }

}  // namespace workshop
