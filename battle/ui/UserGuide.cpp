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

constexpr int kSendRefusedText = 3004;

CUserGuideMgr& progress() { return *CUserGuideMgr::Instance(); }
bool at(int type, int sub) { return progress().CheckStep(type, sub); }
// The tutorial goes on where the player is; a step the server did not get is said, not hidden.
void upload(int step) {
    if (!progress().UploadGuideStep(step)) Controls::get().showTip(kSendRefusedText);
}

}  // namespace

UserGuide* UserGuide::create() { return engine::createObject<UserGuide>(); }

bool UserGuide::battleTutorialActive() { return progress().mainStep == 0; }

UserGuide::~UserGuide() {
    if (m_keyListener) engine::Director::getInstance().getEventDispatcher().removeEventListener(m_keyListener.get());
}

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
    click->setUserData(record);
    if (engine::Node* cell = click->getChildByName("Cell")) Guide::get().setEnhanceCardView(cell, record);
}

void UserGuide::choose(engine::Node* w, int enhanceId) {
    if (w == nullptr) return;
    w->setTag(enhanceId);
    chooseAbilityAction.node = w;
    RunFunction(chooseAbilityAction);
}

void UserGuide::fillLevelCell(engine::Node* w, const std::string& cellName, int index) {
    engine::Node* cell = w != nullptr ? w->getChildByName(cellName) : nullptr;
    if (cell == nullptr) return;
    Guide::get().setLevelTaskCell(cell, index);
    auto* hot = cell->getChildByPathAs<engine::ui::Widget>("Level/Item/Btn_Hot");
    if (hot == nullptr) return;
    const bool claims = levelClaim && Guide::get().levelTaskState(index) == kTaskClaimable;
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
        if (Guide::get().hasMainScene()) Guide::get().mainSceneExitButton();
        event->stopPropagation();
    };
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(m_keyListener.get(), this);
    return true;
}

void UserGuide::drawStepHint() {
    switch (progress().mainStep) {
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
}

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
    upload(progress().mainStep + 1);
    HideAllWnd();
}

void UserGuide::onClickIgnoreGuideBattleButton(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    auto* m = new pto::battle::COperateMessage__GMCommand();
    m->set_commandstring("-end");
    if (!sendBattleOperation(m, true, "GMCommand")) {
        Controls::get().showTip(kSendRefusedText);
        return;
    }
    if (engine::Node* w = window("Root/InBattle")) w->setVisible(false);
}

void UserGuide::onClickSwitchAccountButton(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended && Guide::get().isExerciseBattle()) Guide::get().logout();
}

void UserGuide::ShowGoToBattle() {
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
    progress().subStep = 0;
    HideAllWnd();
    if (ReadIniConfig::USE_NEW_MAINSCENE) return;
    if (engine::Node* w = window("Root/FirstBattle_2")) {
        w->setVisible(true);
        setClick(w, &UserGuide::onClickEnterBattleButton);
    }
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
    if (at(1, 0) || at(2, 0) || at(4, 0) || at(5, 0) || at(10, 0)) {
        HideAllWnd();
        setClickTag(showWindow("Root/GoWndAbility"), 1);
    }
}

void UserGuide::ShowGoToReward() {
    auto& links = Guide::get();
    if (at(9, 1) && links.levelTaskCount() >= 2) {
        engine::Node* w = showWindow("Root/GetLevelReward_3");
        fillLevelCell(w, "Level_2", 1);
        return;
    }
    HideAllWnd();
    engine::Node* w = window("Root/GetLevelReward_1");
    if (w == nullptr) return;
    if (at(8, 0) || at(9, 0)) w->setVisible(true);
    engine::Node* slot = w->getChildByPath("Click/Btn_Growup/Slot");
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
    HideAllWnd();
    g.subStep += 1;
    const int type0 = g.mainStep;
    const int sub = g.subStep;
    auto is = [&](int t, int s) { return type0 == t && sub == s; };
    auto closeHint = [&](void (UserGuide::*callback)(engine::Ref*, TouchEventType)) {
        if (engine::Node* w = window("Root/CloseAbility")) {
            w->setVisible(true);
            setClick(w, callback);
        }
    };
    if (is(1, 1)) {
        RunFunction(goAbilityWndAction);
        engine::Node* w = showWindow("Root/FirstUnlockAbility");
        setClickTag(w, 1);
        if (links.hasEnhancesOfType(kPetCardType)) showCard(w, kFirstPet);
    } else if (is(1, 2)) {
        showWindow("Root/FirstUnlockAbility_2");
    } else if (is(1, 3)) {
        links.enhance(kFirstPet);
        upload(2);
        g.subStep += 2;
        showWindow("Root/FirstUnlockAbility_3");
    } else if (is(2, 1)) {
        RunFunction(goAbilityWndAction);
        HideAllWnd();
        engine::Node* w = showWindow("Root/FirstUnlockAbility");
        setClickTag(w, 1);
        showCard(w, kFirstPet);
    } else if (is(2, 2)) {
        HideAllWnd();
        choose(showWindow("Root/FirstUnlockAbility_3"), kFirstPet);
    } else if (is(2, 3)) {
        HideAllWnd();
        links.chooseEnhance(kFirstPet);
        upload(3);
        g.subStep = 100;
        if (pressed != nullptr) pressed->setTag(2);
        RunFunction(goAbilityWndAction);
        closeHint(&UserGuide::onExitEnhancePanelAndFightButton);
    } else if (is(4, 1) || is(5, 1)) {
        RunFunction(goAbilityWndAction);
        HideAllWnd();
        engine::Node* w = showWindow("Root/SecondUnlockAbility");
        setClickTag(w, 1);
        if (is(5, 1) || links.hasEnhancesOfType(kPetCardType)) showCard(w, kSecondPet);
    } else if (is(4, 2)) {
        HideAllWnd();
        choose(showWindow("Root/SecondUnlockAbility_2"), kSecondPet);
    } else if (is(4, 3)) {
        RunFunction(enhanceAbilityAction);
        upload(-1);
        g.subStep += 2;
        HideAllWnd();
        showWindow("Root/FirstUnlockAbility_3");
    } else if (is(5, 2)) {
        HideAllWnd();
        choose(showWindow("Root/FirstUnlockAbility_3"), kSecondPet);
    } else if (is(5, 3)) {
        links.chooseEnhance(kSecondPet);
        upload(-1);
        g.subStep = 100;
        HideAllWnd();
        if (pressed != nullptr) pressed->setTag(2);
        RunFunction(goAbilityWndAction);
        closeHint(&UserGuide::onExitEnhancePanelAndFightButton);
    } else if (is(8, 1)) {
        RunFunction(goRewardAction);
        HideAllWnd();
        engine::Node* w = showWindow("Root/GetLevelReward_2");
        if (links.levelTaskCount() >= 1) fillLevelCell(w, "Level_1", 0);
    } else if (is(8, 2)) {
        RunFunction(getLevelRewardAction);
        HideAllWnd();
        upload(-1);
        g.subStep += 1;
    } else if (is(9, 1)) {
        // On to the second reward once the first one was taken.
        if (links.levelTaskCount() >= 2 && links.levelTaskState(0) == kTaskClaimed) {
            RunFunction(goRewardAction);
            HideAllWnd();
            fillLevelCell(showWindow("Root/GetLevelReward_3"), "Level_2", 1);
        } else {
            g.restartStep();
        }
    } else if (is(9, 2)) {
        RunFunction(getLevelRewardAction);
        HideAllWnd();
        upload(-1);
        g.subStep = 100;
        closeHint(&UserGuide::onExitRewardButton);
    } else if (is(10, 1)) {
        RunFunction(goAbilityWndAction);
        RunFunction(goAbilityPetWndAction);
        HideAllWnd();
        showCard(showWindow("Root/UnlockPet_1"), kSlotPet);
    } else if (is(10, 2)) {
        HideAllWnd();
        choose(showWindow("Root/UnlockPet_2"), kSlotPet);
    } else if (is(10, 3)) {
        HideAllWnd();
        links.chooseEnhance(kSlotPet);
        upload(-1);
        if (engine::Node* mask = window("Root/Mask")) mask->setVisible(false);
        RunFunction(unlockSlotPetAction);
    }
}

void UserGuide::onExitEnhancePanelAndFightButton(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    RunFunction(exitEnhancePanelAction);
    // The last step's window left: the tutorial moves on before the step starts again.
    if (progress().mainStep == 7) {
        upload(-1);
        Guide::get().trackEvent("Tutorial_completion", "");
    }
    progress().restartStep();
}

void UserGuide::onExitRewardButton(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    RunFunction(exitRewardAction);
    progress().restartStep();
}
