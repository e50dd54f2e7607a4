/*
 * Lets the tutorial overlay act on the lobby, the battle state, the card store and the level tasks
 * without including their headers itself. The answer object keeps no data: a call is passed on to
 * the singleton that owns the data, so results reflect that store at the moment of the call. The
 * overlay reaches the object through Guide once it is installed, and uninstalling puts null in its
 * place.
 */
#include "app/Answers.h"
#include "battle/ui/UserGuide.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/task/AssignTaskDataManager.h"
#include "ui/store/EnhanceCards.h"
#include "ui/store/TaskCells.h"
#include "engine/ui/Widget.h"
#include "ui/lobby/MainScene.h"
#include "ui/neighbours/BattleSceneCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/scene/SceneManager.h"

namespace app {

namespace {

// The tutorial overlay's lobby, battle, account, card and level-task calls.
class GuideLinksAnswer : public GuideLinks {
public:
    bool hasMainScene() const override { return SceneManager::Instance()->getMainScene() != nullptr; }
    void mainSceneExitButton() override {
        // The cast gives null both when there is no main scene and when it is of another class, so
        // the press is then dropped. Otherwise the exit handler runs as for a finished touch, with
        // no sender.
        if (auto* lobby = dynamic_cast<MainScene*>(SceneManager::Instance()->getMainScene()))
            lobby->exitButtonSimulate(nullptr, engine::ui::TouchEventType::Ended);
    }
    bool isExerciseBattle() const override {
        return korvo_util::Neighbour<ui::neighbours::BattleSceneCalls>::get().isExercise();
    }
    void logout() override { SceneManager::Instance()->logout(); }
    void trackEvent(const std::string& name, const std::string& value) override {
        SceneManager::Instance()->trackEvent(name.c_str(), value.c_str());
    }
    bool hasEnhancesOfType(int type) const override {
        const auto* list = store().GetEnhanceInfosByType(type);
        return list != nullptr && !list->empty();
    }
    void* findEnhanceInfo(int enhanceId) override { return store().FindEnhanceInfoByID(enhanceId); }
    // The record travels as void* and the static_cast checks nothing at run time, so callers must
    // pass a pointer to a SEnhanceInfoWithConfig.
    void setEnhanceCardView(engine::Node* cell, void* record) override {
        storeview::SetEnhanceCardView(store(), cell, static_cast<const SEnhanceInfoWithConfig*>(record), false, false,
                                      true, true);
    }
    // The empty site's look.
    void setSitePetItemView(engine::Node* node) override { storeview::SetSitePetItemView(store(), node, nullptr, 1); }
    void enhance(int enhanceId) override { store().Enhance(enhanceId); }
    void chooseEnhance(int enhanceId) override { store().ChooseEnhance(enhanceId, 0, false); }
    // The task store's level road (kind 0), its states as the store numbers them.
    int levelTaskCount() const override { return static_cast<int>(levelTasks().size()); }
    int levelTaskState(int index) const override {
        const AssignTaskData* task = levelTask(index);
        // An index outside the list also reads as 0, the same as a task whose status is 0.
        return task != nullptr ? task->status : 0;
    }
    // The tutorial shows the cell without its claim button: it runs the claim itself.
    void setLevelTaskCell(engine::Node* cell, int index) override {
        if (const AssignTaskData* task = levelTask(index))
            storeview::setLevelTaskCellInfoByTaskData(AssignTaskDataManager::s_pInstance, cell, *task);
    }

private:
    static constexpr int kLevelTasks = 0;
    static const std::vector<AssignTaskData>& levelTasks() {
        return AssignTaskDataManager::s_pInstance.getAssignTasksByType(kLevelTasks);
    }
    // With three tasks, index 2 gives the last one, while 3 and -1 give null. The pointer leads
    // into the store's own vector, so use it at once: a change to that vector can leave it
    // dangling.
    static const AssignTaskData* levelTask(int index) {
        const auto& list = levelTasks();
        return index >= 0 && static_cast<std::size_t>(index) < list.size() ? &list[static_cast<std::size_t>(index)]
                                                                           : nullptr;
    }
    static CEnhanceMgr& store() { return *CEnhanceMgr::Instance(); }
};

GuideLinksAnswer g_guideLinksAnswer;

}  // namespace

void installGuideLinksAnswer() { Guide::install(&g_guideLinksAnswer); }
void uninstallGuideLinksAnswer() { Guide::install(nullptr); }

}  // namespace app
