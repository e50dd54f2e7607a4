#include "battle/scene/GameScene.h"
#include "mapeditor/mapeditor.pb.h"
#include "workshop/model/MapEditorMgr.h"
#include "workshop/model/WorkshopMgr.h"
#include "workshop/ui/UiAnswers.h"

namespace workshop {

namespace {

WorkshopMgr& sceneMgr() { return WorkshopMgr::Instance(); }

// What the battle scene asks of the workshop manager: the current map's play time, the open
// document and its editors (none until a document is opened), the PvE map and the level.
class SceneWorkshopAnswer : public SceneWorkshop {
public:
    bool touchLastPlayTime(uint32_t now) override {
        if (sceneMgr().m_pCurMapInfo == nullptr) return false;
        sceneMgr().m_pCurMapInfo->set_lastplaytime(now);
        return true;
    }
    PlayEditorMgr* playEditor() override { return sceneMgr().m_pPlayEditorMgr.get(); }
    DataEditorMgr* dataEditor() override { return sceneMgr().m_pDataEditorMgr.get(); }
    void initGameData() override { sceneMgr().InitGameData(); }
    void deinitGameData() override { sceneMgr().DeinitGameData(); }
    bool mapEditorLevel(pto::mapeditor::MapEditorLevelData* out) override {
        MapEditorMgr* editor = sceneMgr().m_pMapEditorMgr;
        if (editor == nullptr || out == nullptr) return false;
        editor->SaveCurLvlToProto(out);
        return true;
    }
    void initPveMap(int index) override { sceneMgr().InitPVEMap(index); }
    void changeLevel(int index) override { sceneMgr().ChangeLevel(index); }
    int levelNumber() override { return sceneMgr().m_iCurLevelNum; }
    bool curOpenRanking() override { return sceneMgr().GetCurOpenRanking(); }
    uint32_t curNewestReleaseMapVersion() override { return sceneMgr().GetCurNewestReleaseMapVersion(); }
};

SceneWorkshopAnswer g_sceneWorkshop;

}  // namespace

void installSceneWorkshopAnswer() { SceneWorkshops::install(&g_sceneWorkshop); }
void uninstallSceneWorkshopAnswer() { SceneWorkshops::remove(&g_sceneWorkshop); }

}  // namespace workshop
