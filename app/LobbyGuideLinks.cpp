/*
 * Connects the lobby to the tutorial overlay: it builds the overlay and hands it the callbacks and
 * nodes that its steps use. Some calls receive the overlay from the caller, while others look it
 * up under the main scene, so those work only once it has been attached there by name.
 */
#include "app/LobbyGuideLinks.h"

#include "battle/ui/UserGuide.h"
#include "engine/base/Log.h"
#include "ui/scene/SceneManager.h"
#include "ui/neighbours/LobbyGuideCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/WindowOpening.h"

namespace app {

namespace {

// The lobby's overlay, its child "UserGuide"; null without a lobby or an overlay.
UserGuide* lobbyTutorialOverlay() {
    engine::Node* lobby = SceneManager::Instance()->getMainScene();
    // The child is found by its name, so an overlay attached under another name is not seen. The
    // cast also turns a missing child, or one of another class, into null.
    return lobby != nullptr ? dynamic_cast<UserGuide*>(lobby->getChildByName("UserGuide")) : nullptr;
}

class GuideAnswer : public ui::neighbours::LobbyGuideCalls {
public:
    engine::Node* createUserGuide() override {
        return ui::neighbours::openWindow<UserGuide>(nullptr, []() -> UserGuide* {
            UserGuide* guide = UserGuide::create();
            if (guide == nullptr) return nullptr;
            if (!guide->initLayer()) {
                engine::log("LobbyGuideLinks: the tutorial overlay could not be built\n");
                return nullptr;
            }
            // Reached only after initLayer has succeeded, so an overlay that could not be built
            // never starts following the lobby's steps.
            guide->followLobbySteps();
            return guide;
        });
    }
    // The handler is taken by value and moved into the one setter that matches the action; each
    // case breaks, so it is never moved twice. If the node is not a UserGuide, or the action has
    // no case here, the handler is dropped without any sign to the caller.
    void setAction(engine::Node* overlay, Action action, Handler handler, engine::Node* node) override {
        auto* guide = dynamic_cast<UserGuide*>(overlay);
        if (guide == nullptr) return;
        switch (action) {
        case GoAbilityWnd: guide->SetGoAbilityWndFunc(std::move(handler), node); break;
        case ExitEnhancePanel: guide->SetExitEnhancePanel(std::move(handler), node); break;
        case Battle: guide->SetBattleFunc(std::move(handler), node); break;
        case NewBattle: guide->SetNewBattleFunc(std::move(handler), node); break;
        case PlayerInfo: guide->SetPlayerInfoFunc(std::move(handler), node); break;
        case GoReward: guide->SetGoRewardFunc(std::move(handler), node); break;
        case ChooseAbility: guide->SetChooseAbilityFunc(std::move(handler), node); break;
        case EnhanceAbility: guide->SetEnhanceAbilityFunc(std::move(handler), node); break;
        case SlotPet: guide->SetSlotPetFunc(std::move(handler), node); break;
        case UnlockSlotPet: guide->SetUnlockSlotPetFunc(std::move(handler), node); break;
        case GoAbilityPetWnd: guide->SetGoAbilityPetWndFunc(std::move(handler), node); break;
        case ChooseWawali: guide->SetChooseWawaliFunc(std::move(handler), node); break;
        case ChooseHero: guide->SetChooseHeroFunc(std::move(handler), node); break;
        }
    }
    // Takes no overlay, unlike setAction, but finds the current one itself. False means none was
    // found and the handler was not stored, so the caller has to set it again once an overlay is
    // in place.
    bool setGameBeginFunc(Handler handler, engine::Node* startButton) override {
        UserGuide* guide = lobbyTutorialOverlay();
        if (guide == nullptr) return false;
        guide->SetGameBeginFunc(std::move(handler), startButton);
        return true;
    }
    bool setExitRewardFunc(Handler handler, engine::Node* node) override {
        UserGuide* guide = lobbyTutorialOverlay();
        if (guide == nullptr) return false;
        guide->SetExitRewardFunc(std::move(handler), node);
        return true;
    }
    // Passes on a handler alone, as this step takes no node.
    bool setLevelClaimFunc(Handler handler) override {
        UserGuide* guide = lobbyTutorialOverlay();
        if (guide == nullptr) return false;
        guide->SetLevelClaimFunc(std::move(handler));
        return true;
    }
};

GuideAnswer g_guide;

}  // namespace

void installLobbyGuideLinks() { ui::neighbours::Neighbour<ui::neighbours::LobbyGuideCalls>::install(&g_guide); }

void uninstallLobbyGuideLinks() { ui::neighbours::Neighbour<ui::neighbours::LobbyGuideCalls>::remove(&g_guide); }

}  // namespace app
