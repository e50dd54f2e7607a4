#include "app/Answers.h"
#include "battle/ui/UserGuide.h"
#include "engine/ui/Widget.h"
#include "ui/lobby/MainScene.h"
#include "ui/neighbours/BattleSceneCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/scene/SceneManager.h"

namespace app {

namespace {

// The tutorial overlay's lobby, battle and account calls. The enhance calls wait for the
// enhance store, the level-task ones for the task store.
class GuideLinksAnswer : public GuideLinks {
public:
    bool hasMainScene() const override { return SceneManager::Instance()->getMainScene() != nullptr; }
    void mainSceneExitButton() override {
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
};

GuideLinksAnswer g_guideLinksAnswer;

}  // namespace

void installGuideLinksAnswer() { Guide::install(&g_guideLinksAnswer); }
void uninstallGuideLinksAnswer() { Guide::install(nullptr); }

}  // namespace app
