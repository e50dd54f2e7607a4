#include "workshop/ui/DataEditorUILayer.h"
#include "workshop/ui/EditorPartsCalls.h"
#include "workshop/ui/PlayEditorUILayer.h"
#include "workshop/ui/UiAnswers.h"

namespace workshop {

namespace {

// The editor's panels as the shell makes them on their first opening.
class EditorPartsAnswer : public EditorPartsCalls {
public:
    WorkshopEditorPanel* makePlayEditorPanel() override { return PlayEditorUILayer::create(); }
    WorkshopEditorPanel* makeDataEditorPanel() override { return DataEditorUILayer::create(); }
};

EditorPartsAnswer g_editorParts;

}  // namespace

void installEditorPartsAnswer() { EditorParts::install(&g_editorParts); }
void uninstallEditorPartsAnswer() { EditorParts::remove(&g_editorParts); }

}  // namespace workshop
