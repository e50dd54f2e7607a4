/*
 * Maps the tutorial progress held in CUserGuideMgr, a main step and a sub step, to a hint window,
 * and turns a press on that window into a call of the control it stands for. drawStepHint hides
 * the windows and picks one by the (step, sub) pair; onClickAbilityButton raises the sub step,
 * runs what the new pair asks for and draws again. The calls go through ButtonAction members set
 * from outside, though fillLevelCell replaces the reward claim while drawing. initLayer must
 * succeed first, since the windows are looked up under guideRoot.
 */
#include "battle/ui/UserGuide.h"

#include "battle/battle.pb.h"
#include "battle/ui/ControlLinks.h"
#include "data/guide/CUserGuideMgr.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/base/Log.h"
#include "engine/media/Skeleton.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSystem.h"
#include "events/Singleton.h"
#include "net/ini/ReadIniConfig.h"
#include "ui/common/HelpFunc.h"

using engine::ui::TouchEventType;

namespace {

// Shown both when a guide step upload is refused and when the command that ends the guided battle
// is.
constexpr int kSendRefusedText = 3004;

CUserGuideMgr& progress() { return *CUserGuideMgr::Instance(); }
bool at(int type, int sub) { return progress().CheckStep(type, sub); }
// The tutorial goes on where the player is; a step the server did not get is said, not hidden.
void upload(int step) {
    // A refusal changes nothing for the caller: the press handlers go on to set the sub step and
    // redraw either way.
    if (!progress().UploadGuideStep(step)) Controls::get().showTip(kSendRefusedText);
}

}  // namespace

UserGuide* UserGuide::create() { return engine::createObject<UserGuide>(); }

bool UserGuide::battleTutorialActive() { return progress().mainStep == 0; }

UserGuide::~UserGuide() {
    // The listener is still null when initLayer was not run or found no layout.
    if (m_keyListener) engine::Director::getInstance().getEventDispatcher().removeEventListener(m_keyListener.get());
}

// An installed handler wins and gets the node as its sender, even a null one; the node's own
// listener is the fallback. With neither, the press does nothing. The node is a plain pointer, so
// it must still be alive when the hint is pressed.
void UserGuide::RunFunction(const ButtonAction& action) {
    if (action.handler) {
        action.handler(action.node, TouchEventType::Ended);
        return;
    }
    auto* button = dynamic_cast<engine::ui::Widget*>(action.node);
    if (button != nullptr && button->getTouchEventListener()) button->getTouchEventListener()(button, TouchEventType::Ended);
}

engine::Node* UserGuide::window(const std::string& name) const {
    return guideRoot != nullptr ? guideRoot->getChildByPath(name) : nullptr;
}

void UserGuide::setClick(engine::Node* w, void (UserGuide::*callback)(engine::Ref*, TouchEventType)) {
    auto* click = w != nullptr ? w->getChildByPathAs<engine::ui::Widget>("Click") : nullptr;
    // The lambda keeps a bare `this`, which holds because the widget sits in the layout that is
    // this overlay's child.
    if (click != nullptr) click->addTouchEventListener([this, callback](engine::Ref* s, TouchEventType t) { (this->*callback)(s, t); });
}

engine::Node* UserGuide::showWindow(const std::string& name) {
    engine::Node* w = window(name);
    if (w == nullptr) return nullptr;
    w->setVisible(true);
    setClick(w, &UserGuide::onClickAbilityButton);
    return w;
}

void UserGuide::setClickTag(engine::Node* w, int tag) {
    if (engine::Node* click = w != nullptr ? w->getChildByName("Click") : nullptr) click->setTag(tag);
}

void UserGuide::showCard(engine::Node* w, int enhanceId) {
    engine::Node* click = w != nullptr ? w->getChildByName("Click") : nullptr;
    if (click == nullptr) return;
    void* record = Guide::get().findEnhanceInfo(enhanceId);
    // Only the pointer is stored, and it may be null for an unknown id, so the record has to
    // outlive its use through the click.
    click->setUserData(record);
    if (engine::Node* cell = click->getChildByName("Cell")) Guide::get().setEnhanceCardView(cell, record);
}

// The window itself becomes the sender, with the pet id as its tag, and replaces any node given to
// SetChooseAbilityFunc. Without the window the action does not run at all.
void UserGuide::choose(engine::Node* w, int enhanceId) {
    if (w == nullptr) return;
    w->setTag(enhanceId);
    chooseAbilityAction.node = w;
    RunFunction(chooseAbilityAction);
}

void UserGuide::fillLevelCell(engine::Node* w, const std::string& cellName, int index) {
    engine::Node* cell = w != nullptr ? w->getChildByName(cellName) : nullptr;
    if (cell == nullptr) return;
    // The cell is filled before its button's listener is read below, so a listener set by the
    // filling is the one taken.
    Guide::get().setLevelTaskCell(cell, index);
    auto* hot = cell->getChildByPathAs<engine::ui::Widget>("Level/Item/Btn_Hot");
    if (hot == nullptr) return;
    const bool claims = levelClaim && Guide::get().levelTaskState(index) == kTaskClaimable;
    // Decided at drawing time, not at the press. With levelClaim set, a task in state 2 gets
    // levelClaim with this button as sender; in state 1 or 3 it gets the button's own listener. If
    // the cell or button is missing, the earlier action stays.
    getLevelRewardAction = {claims ? levelClaim : hot->getTouchEventListener(), hot};
}

bool UserGuide::initLayer() {
    const char* path = ReadIniConfig::USE_NEW_MAINSCENE ? "Gui/NewBieGuide_01.csb" : "Gui/NewBieGuide.csb";
    guideRoot = HelpFunc::CreateUINode(path, true);
    if (guideRoot == nullptr) {
        engine::log("UserGuide: no layout %s", path);
        return false;
    }
    addChild(guideRoot, 0, "UserGuide");
    for (const char* p : {"Root/FirstUnlockAbility/Click", "Root/FirstUnlockAbility_2/Click", "Root/FirstUnlockAbility_3/Click"})
        if (engine::Node* click = window(p)) click->setStringTag(std::to_string(kFirstPet));
    // Buttons missing from the loaded layout are skipped, so the two layouts need not have the
    // same ones.
    auto bind = [this](const char* p, void (UserGuide::*callback)(engine::Ref*, TouchEventType)) {
        if (auto* b = guideRoot->getChildByPathAs<engine::ui::Widget>(p))
            b->addTouchEventListener([this, callback](engine::Ref* s, TouchEventType t) { (this->*callback)(s, t); });
    };
    bind("Root/FirstBattle/Btn_Exit", &UserGuide::onClickIgnoreBattleButton);
    bind("Root/InBattle/Btn_Exit", &UserGuide::onClickIgnoreGuideBattleButton);
    bind("Root/InBattle/Btn_Switch", &UserGuide::onClickSwitchAccountButton);
    HideAllWnd();

    m_keyListener.reset(engine::EventListenerKeyboard::create());
    m_keyListener->onKeyReleased = [](engine::KeyCode key, engine::Event* event) {
        if (key != engine::KeyCode::Back || event->isStopped()) return;
        engine::Node* target = event->getCurrentTarget();
        if (target == nullptr || !target->isVisible()) return;
        // The key is consumed below even without a main scene: while the overlay is visible, Back
        // does not reach listeners after this one.
        if (Guide::get().hasMainScene()) Guide::get().mainSceneExitButton();
        event->stopPropagation();
    };
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(m_keyListener.get(), this);
    return true;
}

void UserGuide::drawStepHint() {
    HideAllWnd();
    const int step = progress().mainStep, sub = progress().subStep;
    // The slot pet's step lifts the mask for the pet slot under it.
    if (engine::Node* mask = window("Root/Mask")) mask->setVisible(step < 11);
    // After a battle press at step 3 in the new lobby the mark is (3, 0). Redraws at (3, 0) stop
    // here with the windows already hidden; at (4, 0) the mark is dropped and the ability hint
    // shows.
    if (m_battleStartedAt) {
        if (*m_battleStartedAt == std::make_pair(step, sub)) return;
        m_battleStartedAt.reset();
    }
    // Compares the step and sub step copied above, whereas the ShowGoTo methods ask the store
    // again through `at`.
    auto is = [&](int t, int s) { return step == t && sub == s; };
    if (sub == 0) {
        // Steps not listed, such as 0, 6 and 11, have no opening hint and leave the windows
        // hidden.
        switch (step) {
        case 1:
        case 2:
        case 4:
        case 5:
        case 10:
            ShowGoToAbility();
            break;
        case 3:
        case 7:
            ShowGoToBattle();
            break;
        case 8:
        case 9:
            ShowGoToReward();
            break;
        default:
            break;
        }
    } else if (is(1, 1) || is(2, 1)) {
        engine::Node* w = showWindow("Root/FirstUnlockAbility");
        setClickTag(w, 1);
        // Step 1 fills the card only if the player owns cards of the pet type; step 2 fills it
        // regardless.
        if (step == 2 || Guide::get().hasEnhancesOfType(kPetCardType)) showCard(w, kFirstPet);
    } else if (is(1, 2)) {
        showWindow("Root/FirstUnlockAbility_2");
    } else if (is(2, 2) || is(5, 2)) {
        engine::Node* w = showWindow("Root/FirstUnlockAbility_3");
        // One window serves both choices, so its tag must be set at each draw: 2040170 at step 2,
        // 2030170 at step 5.
        if (w != nullptr) w->setTag(step == 2 ? kFirstPet : kSecondPet);
        // Its click was the first pet's choice: once that is made it says so.
        if (step >= 3) setClickTag(w, kChosenTag);
    } else if (is(4, 1) || is(5, 1)) {
        engine::Node* w = showWindow("Root/SecondUnlockAbility");
        setClickTag(w, 1);
        if (step == 5 || Guide::get().hasEnhancesOfType(kPetCardType)) showCard(w, kSecondPet);
    } else if (is(4, 2)) {
        if (engine::Node* w = showWindow("Root/SecondUnlockAbility_2")) w->setTag(kSecondPet);
    } else if (is(8, 1)) {
        engine::Node* w = showWindow("Root/GetLevelReward_2");
        if (Guide::get().levelTaskCount() >= 1) fillLevelCell(w, "Level_1", 0);
    } else if (is(9, 1)) {
        ShowGoToReward();
    } else if (is(10, 1)) {
        showCard(showWindow("Root/UnlockPet_1"), kSlotPet);
    } else if (is(10, 2)) {
        if (engine::Node* w = showWindow("Root/UnlockPet_2")) w->setTag(kSlotPet);
    } else if ((is(3, kBattleChosen) || is(7, kBattleChosen)) && !ReadIniConfig::USE_NEW_MAINSCENE) {
        // The battle is chosen: the old lobby points at its start.
        if (engine::Node* w = window("Root/FirstBattle_2")) {
            w->setVisible(true);
            setClick(w, &UserGuide::onClickEnterBattleButton);
        }
    } else if (sub == kStepDone && (step == 3 || step == 6 || step == 10)) {
        // The guided window is left by its close: the fight's or the reward's.
        if (engine::Node* w = window("Root/CloseAbility")) {
            w->setVisible(true);
            // The same close window serves both exits, so its callback is set again on each draw:
            // (10, 100) leaves the reward, (3, 100) and (6, 100) leave the enhance panel.
            setClick(w, step == 10 ? &UserGuide::onExitRewardButton : &UserGuide::onExitEnhancePanelAndFightButton);
        }
    }
}

// Hides just the direct children of Root. The mask is left as it is, so callers that need it
// changed set it themselves.
void UserGuide::HideAllWnd() {
    engine::Node* root = window("Root");
    if (root == nullptr) return;
    for (engine::Node* child : root->getChildren())
        if (child->getName() != "Mask") child->setVisible(false);
}

void UserGuide::ShowGuideBattleIgnoreButton() {
    if (engine::Node* mask = window("Root/Mask")) mask->setVisible(false);
    if (engine::Node* w = window("Root/InBattle")) w->setVisible(true);
}

void UserGuide::onClickIgnoreBattleButton(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    // Skips the battle step by uploading the next one, for example 4 from step 3.
    upload(progress().mainStep + 1);
    drawStepHint();
}

void UserGuide::onClickIgnoreGuideBattleButton(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    auto* m = new pto::battle::COperateMessage__GMCommand();
    m->set_commandstring("-end");
    if (!sendBattleOperation(m, true, "GMCommand")) {
        // Returning here keeps the button window visible, so the player can press again after a
        // refusal.
        Controls::get().showTip(kSendRefusedText);
        return;
    }
    if (engine::Node* w = window("Root/InBattle")) w->setVisible(false);
}

void UserGuide::onClickSwitchAccountButton(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended && Guide::get().isExerciseBattle()) Guide::get().logout();
}

void UserGuide::ShowGoToBattle() {
    // In the new lobby (7, 0) finds no target, so no hint shows for the second battle and whatever
    // was visible stays.
    const char* target = nullptr;
    if (at(3, 0)) target = "Root/FirstBattle";
    if (!ReadIniConfig::USE_NEW_MAINSCENE && at(7, 0)) target = "Root/SecondBattle";
    engine::Node* w = target != nullptr ? window(target) : nullptr;
    if (w == nullptr) return;
    HideAllWnd();
    w->setVisible(true);
    setClick(w, &UserGuide::onClickBattleButton);
}

void UserGuide::onClickBattleButton(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended || !Guide::get().hasMainScene()) return;
    RunFunction(newBattleAction);
    if (ReadIniConfig::USE_NEW_MAINSCENE) {
        // The new lobby starts the battle itself: no hint follows until the progress moves on.
        m_battleStartedAt = std::make_pair(progress().mainStep, 0);
        // The mark above is set before the store is touched, so a redraw caused by this call
        // already finds it. Its sub step is 0 to match the value written here; otherwise the next
        // draw would drop it.
        progress().setSubStep(0);
        drawStepHint();
        return;
    }
    // Through the store, as every other part: each overlay, and one opened now, draws the hint
    // of the chosen battle.
    progress().setSubStep(kBattleChosen);
    drawStepHint();
}

void UserGuide::onClickEnterBattleButton(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) RunFunction(gameBeginAction);
}

void UserGuide::ShowGoToAbility() {
    if (at(11, 1)) {
        HideAllWnd();
        engine::Node* w = showWindow("Root/UnlockPet_3");
        if (engine::Node* slot = w != nullptr ? w->getChildByPath("Click/Slot_1") : nullptr) Guide::get().setSitePetItemView(slot);
        return;
    }
    // In any other state nothing is hidden or shown, so a direct call does not disturb the current
    // hint.
    if (at(1, 0) || at(2, 0) || at(4, 0) || at(5, 0) || at(10, 0)) {
        HideAllWnd();
        setClickTag(showWindow("Root/GoWndAbility"), 1);
    }
}

void UserGuide::ShowGoToReward() {
    auto& links = Guide::get();
    // The second reward's window is shown without hiding the others; drawStepHint has done that
    // before it calls here.
    if (at(9, 1) && links.levelTaskCount() >= 2) {
        engine::Node* w = showWindow("Root/GetLevelReward_3");
        fillLevelCell(w, "Level_2", 1);
        return;
    }
    HideAllWnd();
    engine::Node* w = window("Root/GetLevelReward_1");
    if (w == nullptr) return;
    // Outside (8, 0) and (9, 0) the window stays hidden, though its animation and click are still
    // prepared.
    if (at(8, 0) || at(9, 0)) w->setVisible(true);
    engine::Node* slot = w->getChildByPath("Click/Btn_Growup/Slot");
    // The child's name marks the slot as done, so repeated draws do not stack a second animation
    // on it.
    if (slot != nullptr && slot->getChildByName("wawali") == nullptr) {
        if (auto* heart = engine::SkeletonAnimation::createWithJsonFile("Spine/wawali_heart.json", "Spine/wawali_heart.atlas", 1.f)) {
            heart->setPosition(slot->getContentSize().width * 0.5f, slot->getContentSize().height * 0.5f);
            slot->addChild(heart, 0, "wawali");
            heart->setAnimation(0, "animation", true);
        }
    }
    setClick(w, &UserGuide::onClickAbilityButton);
}

void UserGuide::onClickAbilityButton(engine::Ref* sender, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    auto& g = progress();
    auto& links = Guide::get();
    auto* pressed = dynamic_cast<engine::Node*>(sender);
    // Through the store, so that every overlay draws the part the press moved to.
    g.setSubStep(g.subStep + 1);
    // Read after the increment, so the pairs below name the state a press moves to: a press on the
    // hint of (1, 0) runs the (1, 1) branch. Pairs without a branch, such as (1, 2), just draw the
    // next window.
    const int type0 = g.mainStep;
    const int sub = g.subStep;
    auto is = [&](int t, int s) { return type0 == t && sub == s; };
    // What the step runs; the hint it leaves is the progress's own draw.
    if (is(1, 1) || is(2, 1) || is(4, 1) || is(5, 1)) {
        RunFunction(goAbilityWndAction);
    } else if (is(1, 3)) {
        links.enhance(kFirstPet);
        upload(2);
        // The sub step is read again after the upload, not taken from `sub`. If the upload left
        // the progress at (2, 0), this gives (2, 2), whose hint is FirstUnlockAbility_3.
        g.setSubStep(g.subStep + 2);
    } else if (is(2, 2)) {
        choose(window("Root/FirstUnlockAbility_3"), kFirstPet);
    } else if (is(2, 3)) {
        links.chooseEnhance(kFirstPet);
        upload(3);
        // Part 100 makes the next draw offer the close window instead of another ability hint,
        // provided the step is then 3.
        g.setSubStep(kStepDone);
        if (pressed != nullptr) pressed->setTag(kChosenTag);
        RunFunction(goAbilityWndAction);
    } else if (is(4, 2)) {
        choose(window("Root/SecondUnlockAbility_2"), kSecondPet);
    } else if (is(4, 3)) {
        RunFunction(enhanceAbilityAction);
        upload(-1);
        g.setSubStep(g.subStep + 2);
    } else if (is(5, 2)) {
        choose(window("Root/FirstUnlockAbility_3"), kSecondPet);
    } else if (is(5, 3)) {
        links.chooseEnhance(kSecondPet);
        upload(-1);
        g.setSubStep(kStepDone);
        if (pressed != nullptr) pressed->setTag(kChosenTag);
        RunFunction(goAbilityWndAction);
    } else if (is(8, 1)) {
        RunFunction(goRewardAction);
    } else if (is(8, 2)) {
        // Runs what fillLevelCell stored when the (8, 1) hint was drawn, so that draw has to come
        // before this press.
        RunFunction(getLevelRewardAction);
        upload(-1);
        g.setSubStep(g.subStep + 1);
    } else if (is(9, 1)) {
        // On to the second reward once the first one was taken.
        if (links.levelTaskCount() < 2 || links.levelTaskState(0) != kTaskClaimed) {
            // Reached with fewer than two tasks, or while the first task is still in state 1 or 2;
            // the reward window is not opened then.
            g.restartStep();
            drawStepHint();
            return;
        }
        RunFunction(goRewardAction);
    } else if (is(9, 2)) {
        // By now the draw of (9, 1) has replaced the stored claim with the second task's, if that
        // cell was found.
        RunFunction(getLevelRewardAction);
        upload(-1);
        g.setSubStep(kStepDone);
    } else if (is(10, 1)) {
        RunFunction(goAbilityWndAction);
        // Runs after the ability window's action, whose window the pet page belongs to.
        RunFunction(goAbilityPetWndAction);
    } else if (is(10, 2)) {
        choose(window("Root/UnlockPet_2"), kSlotPet);
    } else if (is(10, 3)) {
        links.chooseEnhance(kSlotPet);
        upload(-1);
        // Here the hint is drawn before the action runs, unlike the other branches, and the early
        // return keeps it from being drawn again afterwards.
        drawStepHint();
        RunFunction(unlockSlotPetAction);
        return;
    }
    drawStepHint();
}

void UserGuide::onExitEnhancePanelAndFightButton(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    RunFunction(exitEnhancePanelAction);
    // The last step's window left: the tutorial moves on before the step starts again.
    if (progress().mainStep == 7) {
        upload(-1);
        Guide::get().trackEvent("Tutorial_completion", "");
    }
    // Needed at the other steps too: while the sub step stays 100 the close hint would be drawn
    // again. There is no draw here; an overlay following the lobby steps redraws on the progress
    // update.
    progress().restartStep();
}

void UserGuide::onExitRewardButton(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    RunFunction(exitRewardAction);
    progress().restartStep();
}
