#pragma once

// The beginners' tutorial overlay (UserGuide) as the lobby drives it: the overlay lives above
// the lobby's layer, so the lobby makes it and hands it its actions through here; the overlay
// shows the hint of the tutorial's step itself. The default makes no overlay.

#include <functional>

#include "util/Seams.h"

namespace engine {
class Node;
class Ref;
namespace ui {
enum class TouchEventType;
}
}  // namespace engine

namespace ui::neighbours {

class LobbyGuideCalls {
public:
    using Handler = std::function<void(engine::Ref*, engine::ui::TouchEventType)>;
    // The overlay's hand-overs, one per setter.
    enum Action {
        GoAbilityWnd,
        ExitEnhancePanel,
        Battle,
        NewBattle,
        PlayerInfo,
        GoReward,
        // The ability window's.
        ChooseAbility,
        EnhanceAbility,
        SlotPet,
        UnlockSlotPet,
        GoAbilityPetWnd,
        // The hero window's: select the tutorial's hero, choose the shown hero.
        ChooseWawali,
        ChooseHero
    };

    virtual ~LobbyGuideCalls() = default;
    // A new, initialised overlay (autoreleased); null when none can be made.
    virtual engine::Node* createUserGuide() { SEAM_DEFAULT(); return nullptr; }
    virtual void setAction(engine::Node* overlay, Action action, Handler handler, engine::Node* node) {
        SEAM_DEFAULT();
    }
    // The lobby's overlay (its child "UserGuide") takes a room's start handler and start
    // button; false without a lobby or an overlay.
    virtual bool setGameBeginFunc(Handler handler, engine::Node* startButton) {
        SEAM_DEFAULT();
        return false;
    }
    // The lobby's overlay takes the growth road's close as its exit-reward action
    // (UserGuide::SetExitRewardFunc); false without a lobby or an overlay.
    virtual bool setExitRewardFunc(Handler handler, engine::Node* node) {
        SEAM_DEFAULT();
        return false;
    }
    // The lobby's overlay takes the growth road's claim of a level-road station as the claim its
    // level reward hints run (UserGuide::SetLevelClaimFunc; the sender's tag is the task id);
    // false without a lobby or an overlay.
    virtual bool setLevelClaimFunc(Handler handler) {
        SEAM_DEFAULT();
        return false;
    }
};

}  // namespace ui::neighbours
