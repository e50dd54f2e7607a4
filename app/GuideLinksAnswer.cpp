#include "app/Answers.h"
#include "battle/ui/UserGuide.h"
#include "data/enhance/CEnhanceMgr.h"
#include "ui/store/EnhanceCards.h"
#include "engine/ui/Widget.h"
#include "ui/lobby/MainScene.h"
#include "ui/neighbours/BattleSceneCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/scene/SceneManager.h"

namespace app {

namespace {

// The tutorial overlay's lobby, battle, account and card calls. The level-task ones wait for
// the task store.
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
    bool hasEnhancesOfType(int type) const override {
        const auto* list = store().GetEnhanceInfosByType(type);
        return list != nullptr && !list->empty();
    }
    void* findEnhanceInfo(int enhanceId) override { return store().FindEnhanceInfoByID(enhanceId); }
    void setEnhanceCardView(engine::Node* cell, void* record) override {
        storeview::SetEnhanceCardView(store(), cell, static_cast<const SEnhanceInfoWithConfig*>(record), false, false,
                                      true, true);
    }
    // The empty site's look.
    void setSitePetItemView(engine::Node* node) override { storeview::SetSitePetItemView(store(), node, nullptr, 1); }
    void enhance(int enhanceId) override { store().Enhance(enhanceId); }
    void chooseEnhance(int enhanceId) override { store().ChooseEnhance(enhanceId, 0, false); }

private:
    static CEnhanceMgr& store() { return *CEnhanceMgr::Instance(); }
};

GuideLinksAnswer g_guideLinksAnswer;

}  // namespace

void installGuideLinksAnswer() { Guide::install(&g_guideLinksAnswer); }
void uninstallGuideLinksAnswer() { Guide::install(nullptr); }

}  // namespace app
