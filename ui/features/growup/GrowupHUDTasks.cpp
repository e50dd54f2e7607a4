// The growth road's task pages: the current main-line task, the daily tasks with their
// replacements, the go-to-screen button every task list shares and the pet upgrade tutorial.

#include <algorithm>

#include "config/TableConfigs.h"
#include "config/task/TaskRecords.h"
#include "data/guide/CUserGuideMgr.h"
#include "data/item/ItemManager.h"
#include "data/recharge/RechargeManager.h"
#include "data/task/AssignTaskDataManager.h"
#include "engine/WindowPart.h"
#include "engine/base/Log.h"
#include "events/LogicEventSystem.h"
#include "net/ini/ReadIniConfig.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/Ask.h"
#include "ui/features/growup/GrowupHUD.h"
#include "ui/features/growup/GrowupPages.h"
#include "ui/neighbours/LobbyJumpCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/store/ItemCells.h"

using engine::Node;
using engine::ui::TouchEventType;
using zeph::xconf::TableConfigs;
using namespace growup;

namespace {

// Progress can run past the target, and the display stops at it: 7 of 5 is shown as 5 of 5.
int grShownProgress(const AssignTaskData& t) { return std::min(t.progress, t.target); }

// The pet upgrade tutorial's step, answered by the guide's next sync.
ui::common::AskKind<UserGuideEventArgs>& grGuideAsk() {
    static ui::common::AskKind<UserGuideEventArgs> kind(
        "the pet upgrade tutorial's step", &LogicEventSystem::UserGuideUpdate,
        [](const UserGuideEventArgs&) { return std::optional(ui::common::Answers::nothing()); });
    return kind;
}

// The tutorial step's asker, a child of the window that shows the guide: its wait ends with
// the answer, a lost connection or that window, so a window closed before the answer leaves no
// box over the next one. A part of that window, drawing nothing of its own.
class GrGuideWait : public engine::Node, public engine::WindowPart {
public:
    const char* getKind() const override { return "GrowupGuideWait"; }
    // Sends the tutorial step and starts the wait. A false result is left to the caller to report,
    // and showGuide does so with its own tip.
    bool ask(const std::string& wait) {
        return grGuideAsk().ask(m_asker, {}, [] { return CUserGuideMgr::sendStep(1, 3); }, {},
                                {.wait = wait, .waitHidesItself = true, .sayRefused = false});
    }

private:
    ui::common::Asker m_asker{"GrowupGuideWait", this};
};

// The window a jump put on `parent`: a child that was not there before it; null for none.
Node* grOpenedSince(Node* parent, const std::vector<Node*>& before) {
    if (parent == nullptr) return nullptr;
    for (Node* child : parent->getChildren())
        if (std::find(before.begin(), before.end(), child) == before.end()) return child;
    return nullptr;
}

// The task record its id's last four digits name; null for another class or a missing row.
const config::task::AbstractTaskConfig* grTaskRecord(int id) {
    // The remainder just selects the table; the lookup uses the whole id. An id of 50321, for
    // example, leaves 321 and is looked up as 50321 among the level tasks.
    switch (id % 10000) {
    case 320: return TableConfigs::get<config::task::MainlineTaskConfig>(id);
    case 321: return TableConfigs::get<config::task::LvTaskConfig>(id);
    case 322: return TableConfigs::get<config::task::DailyRandomTaskConfig>(id);
    case 323: return TableConfigs::get<config::task::GroupTaskConfig>(id);
    default: return nullptr;
    }
}

// Enabled and bright are set apart: the first decides whether the button takes touches, the second
// how it looks. The call also makes the button visible, so it is used after both buttons have been
// hidden.
void grSetButton(Node* button, bool enabled, bool bright, int label) {
    if (button == nullptr) return;
    button->setVisible(true);
    if (auto* w = dynamic_cast<engine::ui::Widget*>(button)) w->setEnabled(enabled);
    HelpFunc::SetButtonBright(button, bright);
    nodes::setText(button->getChildByName("Tag"), text(label));
}

}  // namespace

// Shows the current task of type 1 with its rewards and at most one of the two buttons. The nodes
// are reused between refreshes, so the method also clears or hides what the last task left behind.
void GrowupHUD::refreshGrowupTaskPanel() {
    if (!pageShown(1)) return;
    Node* page = attachPage(1);
    Node* reward = page != nullptr ? page->getChildByName("Mission_Reward") : nullptr;
    if (reward == nullptr) return;
    const AssignTaskData* task = tasks().getCurGrowupAssignTasksByType(1);
    Node* get = reward->getChildByName("Btn_Get");
    Node* go = reward->getChildByName("Btn_GotoUI");
    // Without a task nothing of the last one stays: its title, hero and rewards go with it.
    Node* hero = reward->getChildByName("Hero");
    nodes::show(hero, task != nullptr);
    // With three rewards, cells 1 to 3 show and 4 to 6 hide. Rewards beyond the sixth have no cell
    // and are not drawn.
    for (size_t i = 1; i <= 6; ++i)
        if (Node* cell = reward->getChildByName("Cell_" + std::to_string(i)))
            cell->setVisible(task != nullptr && i <= task->rewards.size());
    if (task == nullptr) {
        nodes::setText(reward->getChildByName("Title"), std::string());
        nodes::setText(reward->getChildByName("Text"), text(kTextNoGrowthTask));
        for (Node* n : {reward->getChildByName("Progress"), get, go}) nodes::show(n, false);
        return;
    }
    nodes::loadFrame(nodes::child(hero, "0/Hero"), task->icon);
    nodes::setText(reward->getChildByName("Title"), task->title);
    nodes::setText(reward->getChildByName("Text"), task->description);
    if (Node* progress = reward->getChildByName("Progress")) {
        progress->setVisible(true);
        nodes::setText(progress, textWith(kTextProgress, grShownProgress(*task), task->target));
    }
    for (size_t i = 1; i <= 6; ++i) {
        Node* cell = reward->getChildByName("Cell_" + std::to_string(i));
        if (cell == nullptr) break;
        if (i <= task->rewards.size())
            storeview::setItemView(ItemManager::s_pItemManager, cell, task->rewards[i - 1].itemId,
                                   task->rewards[i - 1].count, true);
    }
    bindTo(get, &GrowupHUD::onClickTaskGetButton);
    bindTo(go, &GrowupHUD::onClickTaskGotoUIButton);
    // Both buttons are hidden and given the task's id before the switch shows one of them. A
    // status outside 1 to 3 therefore leaves neither on screen.
    for (Node* b : {get, go}) {
        if (b == nullptr) continue;
        b->setVisible(false);
        b->setTag(task->id);
    }
    switch (task->status) {
    case 3: grSetButton(get, false, false, kTextGot); break;
    case 2: grSetButton(get, true, true, kTextGet); break;
    case 1:
        // An unfinished task offers the go button when it has a screen to jump to. Otherwise the
        // claim button appears, greyed out and disabled, so the player still sees where the reward
        // will be claimed.
        if (task->jumpType != 0) {
            nodes::show(go, true);
            nodes::setText(nodes::child(go, "Tag"), text(kTextGo));
        } else {
            grSetButton(get, false, false, kTextGet);
        }
        break;
    default: break;
    }
}

// Fills up to three cells from the daily list, hides the spare ones and shows one of two tip
// lines, depending on whether there are any tasks.
void GrowupHUD::refreshDailyTaskPanel() {
    if (!pageShown(2)) return;
    Node* page = attachPage(2);
    if (page == nullptr) return;
    const auto& list = tasks().getAssignTasksByType(2);
    for (size_t i = 1; i <= 3; ++i) {
        Node* cell = page->getChildByName("Cell_" + std::to_string(i));
        if (cell == nullptr) continue;
        cell->setVisible(false);
        if (i <= list.size()) setDailyTaskCellByTaskData(cell, list[i - 1]);
    }
    m_noDailyTimerText = page->getChildByName("Tips");
    nodes::show(m_noDailyTimerText, list.empty());
    m_dailyTimerText = page->getChildByName("Tips_1");
    nodes::show(m_dailyTimerText, !list.empty());
    if (Node* resets = page->getChildByName("Tips_2")) {
        const long limit = static_cast<long>(tasks().getDailyTaskResetLimitNum());
        // Held at 0 when more replacements were used than the limit now allows: a limit of 3 with
        // 5 used shows 0, not -2. The month card below just picks the wording; it does not change
        // this number.
        const long left = std::max(0L, limit - tasks().getDailyTaskResetCount());
        const bool monthCard = RechargeManager::s_Instance.getMonthCardLeftTime() >= 1;
        nodes::setText(resets, textWith(monthCard ? kTextResetsLeftMonthCard : kTextResetsLeft, left));
    }
    // Comes last because the two timer texts must already point at this page's nodes.
    updateTime(0.f);
}

// Maps the status to what the cell shows: 1 gives the go button, 2 the claim button and 3 the
// finished mark. Both count labels get the same text, and the status decides which one is seen.
void GrowupHUD::setDailyTaskCellByTaskData(Node* cell, const AssignTaskData& task) {
    cell->setVisible(true);
    nodes::setText(cell->getChildByName("Title"), task.title);
    nodes::setText(cell->getChildByName("Txt"), task.description);
    fillRewards(cell, task);
    const std::string count = textWith(kTextCount, grShownProgress(task), task.target);
    Node* num = cell->getChildByName("Num");
    Node* numFinish = cell->getChildByName("Num_Finish");
    nodes::setText(num, count);
    nodes::setText(numFinish, count);
    nodes::show(num, task.status == 1);
    nodes::show(numFinish, task.status == 2 || task.status == 3);
    Node* go = cell->getChildByName("Btn_Go");
    Node* get = cell->getChildByName("Btn_Get");
    nodes::show(go, task.status == 1);
    bindTo(go, &GrowupHUD::onClickTaskGotoUIButton);
    nodes::show(get, task.status == 2);
    bindTo(get, &GrowupHUD::onClickTaskGetButton);
    nodes::show(cell->getChildByName("Finish"), task.status == 3);
    for (Node* b : {go, get})
        if (b != nullptr) b->setTag(task.id);
    if (Node* replace = cell->getChildByName("Btn_close")) {
        bindTo(replace, &GrowupHUD::onClickChangeDailyTaskButton);
        replace->setTag(task.id);
        const bool left = tasks().getDailyTaskResetCount() < static_cast<int>(tasks().getDailyTaskResetLimitNum());
        // A task with status 2 has a reward waiting, so it cannot be swapped away before the
        // claim. For the others the button shows while replacements remain: with a limit of 3 it
        // disappears once 3 are used.
        replace->setVisible(left && task.status != 2);
    }
}

void GrowupHUD::onClickChangeDailyTaskButton(engine::Ref* sender, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    if (!tasks().sendResetDailyTask(nodes::tagOf(sender))) MessageTip::CreateTips(text(kTextNotSent));
}

// Jumps to the screen named in the task's table record and hides this window. The main-line and
// daily go buttons both end here, with the task's id in their tag; a task without a record or jump
// type does nothing.
void GrowupHUD::onClickTaskGotoUIButton(engine::Ref* sender, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    const int id = nodes::tagOf(sender);
    const config::task::AbstractTaskConfig* record = grTaskRecord(id);
    if (record == nullptr || record->JumpType == 0) return;
    engine::RefPtr<Node> keep(this);  // the jump may take the window off the lobby
    engine::RefPtr<Node> lobby(getParent());
    // The parent and a copy of its children are taken before the jump. Afterwards this window may
    // have no parent, and the new window could no longer be told from the old ones.
    const std::vector<Node*> before = lobby ? lobby->getChildren() : std::vector<Node*>{};
    ui::neighbours::Neighbour<ui::neighbours::LobbyJumpCalls>::get().jumpUIByType(record->JumpType, record->JumpParams,
                                                                                  nullptr);
    hide();
    // The guide starts just for the pet upgrade task, with guides switched on and the tutorial
    // still at step 0. Its owner is the window the jump opened, or null if the jump added none.
    if (id == kPetUpgradeTask && ReadIniConfig::OPEN_USER_GUIDE && CUserGuideMgr::Instance()->petUpgradeStep == 0)
        showGuide(grOpenedSince(lobby.get(), before));
}

// Sends the tutorial step and returns whether it went out. With an owner the wait box hangs on
// that window; without one the step is sent bare and a log line notes the missing box.
bool GrowupHUD::showGuide(Node* owner) {
    // The pet upgrade tutorial is guide type 3.
    if (owner == nullptr) {
        // Nothing would take a tap under the box nor end it with its window.
        if (!CUserGuideMgr::sendStep(1, 3)) {
            MessageTip::CreateTips(text(kTextNotSent));
            return false;
        }
        engine::log("GrowupHUD: the jump opened no window for the pet upgrade tutorial; no waiting box");
        return true;
    }
    auto* wait = engine::createObject<GrGuideWait>();
    if (wait == nullptr) return false;
    // Attached before asking, so that the wait already belongs to the owner's window when it
    // begins and goes away with it.
    owner->addChild(wait, 0, "GrowupGuideWait");
    if (!wait->ask(text(kTextWaiting))) {
        // The step was not sent and no answer will come, so the wait node is taken off again
        // before the tip appears.
        wait->removeFromParentAndCleanup(true);
        MessageTip::CreateTips(text(kTextNotSent));
        return false;
    }
    return true;
}
