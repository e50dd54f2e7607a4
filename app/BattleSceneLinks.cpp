/*
 * Lets code outside the battle query and steer the battle scene that is current at the time of the
 * call. No scene pointer is kept: each method asks GameScene again, and without a scene the
 * queries return false and the commands do nothing.
 */
#include "app/BattleSceneLinks.h"

#include "battle/match/BattleManager.h"
#include "battle/scene/GameScene.h"
#include "battle/view/GameLayer.h"
#include "ui/neighbours/BattleSceneCalls.h"
#include "ui/neighbours/Neighbour.h"

namespace app {
namespace {

class BattleSceneAnswer : public ui::neighbours::BattleSceneCalls {
public:
    bool hasGameScene() override { return GameScene::current() != nullptr; }
    bool isExercise() override {
        const BattleManager* bm = BattleManager::ConstInstance();
        // The manager alone is not enough: an exercise flag it still holds after the scene has
        // gone must not count.
        return GameScene::current() != nullptr && bm != nullptr && bm->isExercise();
    }
    // The practice exit logs out, which replaces the scene without its own exit: the mark
    // makes its leaving clear the battle stage all the same.
    void markLeaving() override {
        if (GameScene* s = GameScene::current()) s->setResetStageOnExit();
    }
    void exitGameScene(bool first, bool second) override {
        if (GameScene* s = GameScene::current()) s->ExitGameScene(first, second);
    }
    void sendLeaveBattle() override {
        if (GameScene* s = GameScene::current()) s->sendLeaveBattle();
    }
    void setBodyShadowVisible(bool visible) override {
        GameScene* s = GameScene::current();
        // A scene can be current without a game layer; the request is then dropped, not stored for
        // later.
        if (s != nullptr && s->getGameLayer() != nullptr) s->getGameLayer()->setBodyShadowVisible(visible);
    }
};

BattleSceneAnswer g_answer;

}  // namespace

void installBattleSceneLinks() { ui::neighbours::Neighbour<ui::neighbours::BattleSceneCalls>::install(&g_answer); }

void uninstallBattleSceneLinks() {
    auto& slot = ui::neighbours::Neighbour<ui::neighbours::BattleSceneCalls>::get();
    // The slot is emptied only while it still holds this object, so an answer installed later by
    // someone else survives.
    if (&slot == &g_answer) ui::neighbours::Neighbour<ui::neighbours::BattleSceneCalls>::install(nullptr);
}

}  // namespace app
