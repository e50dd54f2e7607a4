#include "battle/scene/GameScene.h"
#include "mapeditor/mapeditor.pb.h"
#include "workshop/model/WorkshopMgr.h"
#include "workshop/ui/UiAnswers.h"

namespace workshop {

namespace {

WorkshopMgr& sceneMgr() { return WorkshopMgr::Instance(); }

// What the battle scene asks of the workshop manager: the current map's play time and the
// editors of the open document (none until a document is opened).
class SceneWorkshopAnswer : public SceneWorkshop {
public:
    bool touchLastPlayTime(uint32_t now) override {
        if (sceneMgr().m_pCurMapInfo == nullptr) return false;
        sceneMgr().m_pCurMapInfo->set_lastplaytime(now);
        return true;
    }
    PlayEditorMgr* playEditor() override { return sceneMgr().m_pPlayEditorMgr.get(); }
    DataEditorMgr* dataEditor() override { return sceneMgr().m_pDataEditorMgr.get(); }
};

SceneWorkshopAnswer g_sceneWorkshop;

}  // namespace

void installSceneWorkshopAnswer() { SceneWorkshops::install(&g_sceneWorkshop); }
void uninstallSceneWorkshopAnswer() { SceneWorkshops::remove(&g_sceneWorkshop); }

}  // namespace workshop
