#pragma once

// The beginners' tutorial overlay: one hint window at a time over the lobby or the battle,
// with a "Click" button over the real control it points at. A press runs that control's
// action and moves the tutorial progress on; the hint shown is always the progress's own.

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "engine/EventListener.h"
#include "engine/Node.h"
#include "events/LogicEventSystem.h"
#include "ui/common/RedrawDoor.h"
#include "util/Neighbour.h"

namespace engine::ui {
enum class TouchEventType;
}

// What the overlay needs of the lobby, the battle scene, the enhance system and the level
// tasks, none of which it may include. The lobby installs its own; the default has no lobby,
// no cards and no tasks.
class GuideLinks {
public:
    virtual ~GuideLinks() = default;
    // The lobby scene exists; its exit button pressed (the back key).
    virtual bool hasMainScene() const { SEAM_DEFAULT(); return false; }
    virtual void mainSceneExitButton() { SEAM_DEFAULT(); }
    // The battle scene exists and plays an exercise game; the account logout.
    virtual bool isExerciseBattle() const { SEAM_DEFAULT(); return false; }
    virtual void logout() { SEAM_DEFAULT(); }
    virtual void trackEvent(const std::string& name, const std::string& value) { SEAM_DEFAULT(); }
    // The enhance system: whether the player owns cards of a type, the record of an id (the
    // click's user data, null without one), the card and pet views, unlocking and choosing.
    virtual bool hasEnhancesOfType(int type) const { SEAM_DEFAULT(); return false; }
    virtual void* findEnhanceInfo(int enhanceId) { SEAM_DEFAULT(); return nullptr; }
    virtual void setEnhanceCardView(engine::Node* cell, void* record) { SEAM_DEFAULT(); }
    virtual void setSitePetItemView(engine::Node* node) { SEAM_DEFAULT(); }
    virtual void enhance(int enhanceId) { SEAM_DEFAULT(); }
    virtual void chooseEnhance(int enhanceId) { SEAM_DEFAULT(); }
    // The level tasks (type 0): their number, the state of one as the task store numbers it
    // (1 in progress, 2 reward claimable, 3 reward claimed), its cell view.
    virtual int levelTaskCount() const { SEAM_DEFAULT(); return 0; }
    virtual int levelTaskState(int index) const { SEAM_DEFAULT(); return 0; }
    virtual void setLevelTaskCell(engine::Node* cell, int index) { SEAM_DEFAULT(); }
};
using Guide = korvo_util::Neighbour<GuideLinks>;

class UserGuide : public engine::Layer {
public:
    using Handler = std::function<void(engine::Ref*, engine::ui::TouchEventType)>;
    // A real control's action: its handler, or the node's own button callback.
    struct ButtonAction {
        Handler handler;
        engine::Node* node = nullptr;
    };

    // Ability pets the tutorial unlocks and chooses.
    static constexpr int kFirstPet = 2040170;
    static constexpr int kSecondPet = 2030170;
    static constexpr int kSlotPet = 3020170;
    static constexpr int kPetCardType = 100;
    // The task store's states of a level task whose reward can be taken, and was taken.
    static constexpr int kTaskClaimable = 2;
    static constexpr int kTaskClaimed = 3;
    // The part of a step whose guided window is left by the close hint.
    static constexpr int kStepDone = 100;
    // The part of a battle step once its battle button was pressed in the old lobby: its enter
    // hint.
    static constexpr int kBattleChosen = 1;
    // The tag of a choice's click once its pet was chosen.
    static constexpr int kChosenTag = 2;

    static UserGuide* create();
    ~UserGuide() override;
    // The tutorial progress is at the in-battle tutorial (guide type 0), whose overlay the
    // battle HUD builds.
    static bool battleTutorialActive();

    bool initLayer();
    // The lobby's overlay: from its opening on it shows the hint of the tutorial's step, as the
    // tutorial store holds it, and again at every change of the step.
    void followLobbySteps() { m_lobbySteps.open(); }
    static void RunFunction(const ButtonAction& action);

    void ShowGuideBattleIgnoreButton();
    void ShowGoToBattle();
    void ShowGoToAbility();
    void ShowGoToReward();
    void HideAllWnd();

    void onClickIgnoreBattleButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickIgnoreGuideBattleButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickSwitchAccountButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickBattleButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickEnterBattleButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickAbilityButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onExitEnhancePanelAndFightButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onExitRewardButton(engine::Ref* sender, engine::ui::TouchEventType type);

    void SetGoAbilityWndFunc(Handler h, engine::Node* n) { goAbilityWndAction = {std::move(h), n}; }
    void SetGoAbilityPetWndFunc(Handler h, engine::Node* n) { goAbilityPetWndAction = {std::move(h), n}; }
    void SetEnhanceAbilityFunc(Handler h, engine::Node* n) { enhanceAbilityAction = {std::move(h), n}; }
    void SetChooseAbilityFunc(Handler h, engine::Node* n) { chooseAbilityAction = {std::move(h), n}; }
    void SetBattleFunc(Handler h, engine::Node* n) { battleAction = {std::move(h), n}; }
    void SetExitEnhancePanel(Handler h, engine::Node* n) { exitEnhancePanelAction = {std::move(h), n}; }
    void SetPlayerInfoFunc(Handler h, engine::Node* n) { playerInfoAction = {std::move(h), n}; }
    void SetGoRewardFunc(Handler h, engine::Node* n) { goRewardAction = {std::move(h), n}; }
    void SetGetLevelRewardFunc(Handler h, engine::Node* n) { getLevelRewardAction = {std::move(h), n}; }
    void SetExitRewardFunc(Handler h, engine::Node* n) { exitRewardAction = {std::move(h), n}; }
    // The growth road's claim of a level-road station, which a level reward hint runs on the
    // claimable station it fills (its button tagged with the task).
    void SetLevelClaimFunc(Handler h) { levelClaim = std::move(h); }
    void SetSlotPetFunc(Handler h, engine::Node* n) { slotPetAction = {std::move(h), n}; }
    void SetUnlockSlotPetFunc(Handler h, engine::Node* n) { unlockSlotPetAction = {std::move(h), n}; }
    void SetGameBeginFunc(Handler h, engine::Node* n) { gameBeginAction = {std::move(h), n}; }
    void SetModeSelectFunc(Handler h, engine::Node* n) { modeSelectAction = {std::move(h), n}; }
    void SetChooseWawaliFunc(Handler h, engine::Node* n) { chooseWawaliAction = {std::move(h), n}; }
    void SetChooseHeroFunc(Handler h, engine::Node* n) { chooseHeroAction = {std::move(h), n}; }
    void SetNewBattleFunc(Handler h, engine::Node* n) { newBattleAction = {std::move(h), n}; }

    engine::Node* guideRoot = nullptr;
    ButtonAction goAbilityWndAction, goAbilityPetWndAction, enhanceAbilityAction, chooseAbilityAction, battleAction,
        exitEnhancePanelAction, playerInfoAction, goRewardAction, getLevelRewardAction, exitRewardAction, slotPetAction,
        unlockSlotPetAction, gameBeginAction, modeSelectAction, chooseWawaliAction, chooseHeroAction, newBattleAction;
    Handler levelClaim;

private:
    template <class T, class... Args>
    friend T* engine::createObject(Args&&... args);
    UserGuide() = default;
    engine::Node* window(const std::string& name) const;
    // Shows a window with its "Click" calling `onClickAbilityButton`; null when it is missing.
    engine::Node* showWindow(const std::string& name);
    void setClick(engine::Node* window, void (UserGuide::*callback)(engine::Ref*, engine::ui::TouchEventType));
    void setClickTag(engine::Node* window, int tag);
    void showCard(engine::Node* window, int enhanceId);
    void choose(engine::Node* window, int enhanceId);
    // Fills a level cell of a reward window with task `index` and takes its claim button.
    void fillLevelCell(engine::Node* window, const std::string& cell, int index);

    // The hint of the tutorial's step and part as the tutorial store holds them (none for a
    // step without one): what a press shows is this draw of the progress it left.
    void drawStepHint();

    engine::RefPtr<engine::EventListenerKeyboard> m_keyListener;
    // The progress at which this overlay's battle hint was pressed in the new lobby, which starts
    // the battle itself: no hint shows while the progress stays there, whatever redraws it.
    std::optional<std::pair<int, int>> m_battleStartedAt;
    ui::common::RedrawDoor m_lobbySteps{
        this, [this] { drawStepHint(); }, {&LogicEventSystem::UserGuideUpdate, &LogicEventSystem::UserGuidePartUpdate}};
};
