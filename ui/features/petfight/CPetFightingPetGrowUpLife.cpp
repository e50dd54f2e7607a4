// The life page of the pet growth screen: the growth task chain of grades 4 to 6 drawn as a path,
// the current task panel and its action, the slot taps, the finish animation, the story and the
// repeated-piece exchange.

#include <string>

#include "config/skill/EnhanceRecords.h"
#include "data/enhance/CEnhanceMgr.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/petfight/CPetFightingPetGrowUp.h"
#include "ui/features/petfight/CPetGrowUpExchange.h"
#include "ui/features/petfight/CPetGrowUpStory.h"
#include "ui/features/petfight/CPetGrowUpTask.h"
#include "ui/features/petfight/PetGrowthTasks.h"
#include "util/TextFormatUtil.h"
#include "ui/neighbours/WindowOpening.h"

namespace {

using Phase = engine::ui::TouchEventType;
using petgrowth::TaskRow;

constexpr const char* kShineLayout = "Gui/PetPVE_LevelUp_icon_effect.csb";

// Layout of one grade's path: slots counts the Mission_1.. nodes, lines the Di/Line_1..
// connectors. Each row has one line fewer than slots, so the last slot is drawn without a
// connector.
struct GradePanel {
    int grade;
    const char* name;
    int slots;
    int lines;
};
constexpr GradePanel kPanels[] = {
    {6, "Panel_LifeS", 7, 6},
    {5, "Panel_LifeA", 5, 4},
    {4, "Panel_LifeB", 3, 3},
};

// Gives null for a grade outside 4 to 6. The pointer refers to the static table, so it stays
// valid, and freshPetLifeNode can compare it by address to choose which panel to show.
const GradePanel* panelOf(int grade) {
    for (const GradePanel& p : kPanels)
        if (p.grade == grade) return &p;
    return nullptr;
}

// Status 3 means the prize has been taken. A record with id 0 counts as no record and so as not
// taken.
bool taken(int taskId) {
    const AssignTaskData t = petgrowth::taskRecord(taskId);
    return t.id != 0 && t.status == 3;
}

// A task whose prize may be taken now: reached, or a hand-in the bag covers, after a taken
// preceding task.
bool claimable(int taskId) {
    // Answers from the current records without changing anything. Only the first entry of
    // PreTaskIds is looked at, and hasBefore has to be tested ahead of front(), which is undefined
    // on an empty container.
    const AssignTaskData t = petgrowth::taskRecord(taskId);
    const TaskRow* row = petgrowth::taskRow(taskId);
    if (t.id == 0 || row == nullptr) return false;
    const bool hasBefore = !row->PreTaskIds.empty();
    if (t.status == 2) return !hasBefore || taken(row->PreTaskIds.front());
    // A hand-in can count as claimable while still at status 1, because what decides is the number
    // of items owned, not the recorded status. With a target of 10, owning 9 gives false and
    // owning 10 gives true, provided the preceding task is taken.
    if (t.status == 1 && row->ConditionType == petgrowth::kHandIn)
        return petgrowth::ownedCount(petgrowth::handInItem(*row)) >= t.target && hasBefore &&
               taken(row->PreTaskIds.front());
    return false;
}

}  // namespace

// Without a selected pet the list is empty, so the callers' index checks fail and they stop
// without a separate null test.
std::vector<int32_t> CPetFightingPetGrowUp::lifeTasks() const {
    const SEnhanceInfoWithConfig* pet = selectedPet();
    return pet != nullptr ? model().getEnhanceIdForTasks(static_cast<int>(pet->info.uid())) : std::vector<int32_t>{};
}

// Redraws the whole page for one pet. The slots are drawn first because setTaskNode works out
// currentTaskSlot along the way; the task panel and the Select mark depend on that result and must
// follow the loop.
void CPetFightingPetGrowUp::freshPetLifeNode(const SEnhanceInfoWithConfig* pet) {
    if (pet == nullptr) return;
    engine::Node* tab = nodes::child(rootNode, "Root/Panel_LifeTab");
    engine::Node* piece = nodes::child(tab, "Piece");
    const std::vector<int32_t> tasks = model().getEnhanceIdForTasks(static_cast<int>(pet->info.uid()));
    const int grade = CEnhanceMgr::cardGrade(pet);
    const GradePanel* grown = panelOf(grade);
    int gain = 0;
    for (const GradePanel& p : kPanels) nodes::show(nodes::child(tab, p.name), grown == &p);
    if (grown != nullptr) {
        if (engine::Node* panel = nodes::child(tab, grown->name)) {
            // Starts one past the last slot index, and setTaskNode lowers it to the first
            // unfinished slot. If it still equals slots after the loop, no drawn slot was
            // unfinished. For grade 5 with two tasks taken it goes from 5 to 2, so Mission_3 gets
            // the Select mark.
            currentTaskSlot = grown->slots;
            const int count = static_cast<int>(tasks.size());
            for (int i = 0; i < grown->slots; ++i) {
                engine::Node* slot = panel->getChildByName("Mission_" + std::to_string(i + 1));
                engine::Node* line =
                    i < grown->lines ? nodes::child(panel, "Di/Line_" + std::to_string(i + 1)) : nullptr;
                // The task list may be shorter than the panel. Slots past its end are left as they
                // are and do not affect currentTaskSlot.
                if (i < count) setTaskNode(slot, line, tasks[static_cast<size_t>(i)], i);
            }
            const int last = grown->slots - 1;
            // The last slot's task stands for the whole chain: once its prize is taken, both the
            // glow and the piece exchange entry appear. The check against count keeps the index
            // inside the list.
            if (last < count) {
                if (engine::Node* glow = panel->getChildByName("Glow")) {
                    const bool done = taken(tasks[static_cast<size_t>(last)]);
                    glow->setVisible(done);
                    nodes::show(piece, done);
                }
            }
            freshPetLifeTaskView(currentTaskSlot == grown->slots);
            // Has to come after the loop, since setTaskNode hides Select on every unfinished slot
            // it draws. Node names count from 1 while currentTaskSlot counts from 0, hence the +
            // 1.
            nodes::showAt(panel, "Mission_" + std::to_string(currentTaskSlot + 1) + "/Panel_Start/Select", true);
        }
        gain = CPetGrowUpExchange::gainOf(grade);
    } else {
        freshPetLifeTaskView(true);
    }

    // Works as a flag, not a tally: the loop stops at the first claimable task, so the badge reads
    // 1 even when several prizes are waiting.
    int claimCount = 0;
    for (int32_t id : tasks)
        if (claimable(id)) {
            claimCount = 1;
            break;
        }
    nodes::showAt(rootNode, "Root/Panel_Tab/Btn_2/Point", claimCount > 0);
    nodes::setTextAt(rootNode, "Root/Panel_Tab/Btn_2/Point/Num", std::to_string(claimCount));
    nodes::showAt(tab, "Btn_Huiyilu/Point",
                  pet->config != nullptr && model().getEnhanceStoryRedPointFlag(pet->config->Id));
    // Widened to 64 bits before multiplying so that a large product does not overflow int. A
    // repeatCostNum of 3 with a gain of 20 would show 60; a grade without a panel keeps gain at 0
    // and shows 0.
    const int64_t total = static_cast<int64_t>(pet->repeatCostNum) * gain;
    nodes::setTextAt(tab, "Piece/Tag",
                     TextFormatUtil::getSingleton()->formatText(nodes::text(petgrowth::kTextPieceTag),
                                                                std::to_string(total)));
}

// Draws one task into its slot and feeds currentTaskSlot. When the slot, row or record is missing
// it returns before touching anything, so such a slot is not counted as unfinished either. The
// line is null for the last slot of a panel.
void CPetFightingPetGrowUp::setTaskNode(engine::Node* slot, engine::Node* line, int taskId, int slotIndex) {
    const TaskRow* row = petgrowth::taskRow(taskId);
    const AssignTaskData task = petgrowth::taskRecord(taskId);
    if (slot == nullptr || row == nullptr || task.id == 0) return;
    engine::Node* icon = slot->getChildByName("Di_Icon");
    engine::Node* skill = slot->getChildByName("Di_Skill");
    // The two backgrounds exclude each other, so they are switched together and only when both
    // nodes and the extra prize exist.
    if (icon != nullptr && skill != nullptr && row->ExtraPrize != nullptr) {
        skill->setVisible(row->ExtraPrize->GivesSkill);
        icon->setVisible(!row->ExtraPrize->GivesSkill);
    }
    if (engine::Node* btn = slot->getChildByName("Btn")) {
        // The tag carries the task id to onClickButton, which lets one handler serve all the
        // slots. It must be set again on each draw because the same slot node can show another
        // pet's task.
        btn->setTag(taskId);
        nodes::bindTouch(btn, [this](engine::Ref* s, Phase t) { onClickButton(s, t); });
    }
    // Lit only by the finish it marks, just after this draw (the notice door hears after it).
    nodes::showAt(slot, "Panel_Finish/Shine", false);
    engine::Node* start = slot->getChildByName("Panel_Start");
    engine::Node* finish = slot->getChildByName("Panel_Finish");
    // Only a taken prize gets the finished look. A task at status 2, reached but not yet taken,
    // still falls into the other branch and counts as the current one.
    if (task.status == 3) {
        nodes::show(start, false);
        nodes::show(finish, true);
        nodes::setTextAt(finish, "Tag", row->RewardTag);
        nodes::loadFrame(nodes::child(finish, "Icon"), row->FinishIcon);
        nodes::show(line, true);
    } else {
        // Taking the minimum makes the result independent of the order in which slots are drawn:
        // with slots 2, 3 and 4 unfinished it ends at 2.
        currentTaskSlot = std::min(currentTaskSlot, slotIndex);
        nodes::show(start, true);
        nodes::showAt(start, "Select", false);
        nodes::setTextAt(start, "Tag", row->RewardTag);
        nodes::loadFrame(nodes::child(start, "Icon"), row->Icon);
        nodes::show(finish, false);
        nodes::show(line, false);
    }
    // Slots are reused between redraws, so for any other task type a pkArNode child left on the
    // slot is removed, or it would stay visible beside the new task.
    if (CPetFightingModel::getPetGrowupTaskType(taskId) == 2)
        petgrowth::showPrizeModel(*row, slot->getChildByName("Model"), true);
    else if (engine::Node* model = slot->getChildByName("pkArNode"))
        model->removeFromParentAndCleanup(true);
}

// Fills the panel of the current task from currentTaskSlot, so that field must be up to date
// before the call. With allDone set, the panel stays only if the final task is at status 2;
// otherwise it is hidden and the texts are left alone.
void CPetFightingPetGrowUp::freshPetLifeTaskView(bool allDone) {
    engine::Node* panel = nodes::child(rootNode, "Root/Panel_LifeTab/Mission");
    const std::vector<int32_t> tasks = lifeTasks();
    const int count = static_cast<int>(tasks.size());
    if (allDone) {
        // The count test comes first because back() on an empty vector is undefined.
        const bool lastReached = count > 0 && [&] {
            const AssignTaskData t = petgrowth::taskRecord(tasks.back());
            return t.id != 0 && t.status == 2;
        }();
        nodes::show(panel, lastReached);
        if (!lastReached) return;
    } else {
        nodes::show(panel, true);
    }
    // A slot index equal to the task count is one past the end and is mapped to the last task:
    // with 5 tasks, 5 becomes 4. Any other index outside the list ends the call on the next line.
    const int k = currentTaskSlot == count ? count - 1 : currentTaskSlot;
    if (k < 0 || k >= count) return;
    const int id = tasks[static_cast<size_t>(k)];
    const AssignTaskData task = petgrowth::taskRecord(id);
    const TaskRow* row = petgrowth::taskRow(id);
    if (task.id == 0 || row == nullptr) return;
    nodes::setTextAt(panel, "Panel_Tips/Tips", row->Description);
    nodes::setTextAt(panel, "Panel_Reward/Tips", row->RewardTag);
    nodes::setTextAt(panel, "Panel_Progress/Tips",
                     TextFormatUtil::getSingleton()->formatText(nodes::text(petgrowth::kTextProgress),
                                                                petgrowth::shownProgress(task, *row), task.target));
    nodes::setTextAt(panel, "Btn/Tag", petgrowth::actionLabel(task, *row));
}

// The level page belongs to this same screen, so reaching it is just a tab switch; every other
// target goes through the shared jump.
void CPetFightingPetGrowUp::jumpToUI(const config::task::PetGrowthTaskConfig* row) {
    if (row == nullptr) return;
    const petgrowth::Jump jump = petgrowth::jumpOf(row->ConditionType);
    if (jump == petgrowth::Jump::LevelPage)
        setRightTab(0);
    else
        petgrowth::openSharedJump(jump, *row);
}

// Acts on the current task without opening the task popup. Once currentTaskSlot has moved past the
// last task, the range check makes the press do nothing.
void CPetFightingPetGrowUp::onClickQuickUpButton(engine::Ref*, Phase type) {
    if (type != Phase::Ended) return;
    const SEnhanceInfoWithConfig* pet = selectedPet();
    if (pet == nullptr) return;
    const std::vector<int32_t> tasks = lifeTasks();
    if (currentTaskSlot < 0 || currentTaskSlot >= static_cast<int>(tasks.size())) return;
    const int id = tasks[static_cast<size_t>(currentTaskSlot)];
    const AssignTaskData task = petgrowth::taskRecord(id);
    if (task.id == 0) return;
    // The id and the status before the action are stored ahead of runTaskAction, because
    // playTaskFinishAni later compares this old status with the new one. Storing them afterwards
    // could record the new status and hide the change.
    actedTaskId = id;
    actedTaskState = task.status;
    // Builds the path to the slot's Shine node. For grade 4 with currentTaskSlot 1 it is
    // Root/Panel_LifeTab/Panel_LifeB/Mission_2/Panel_Finish/Shine.
    if (const GradePanel* p = panelOf(CEnhanceMgr::cardGrade(pet)))
        finishHighlight = nodes::child(rootNode, std::string("Root/Panel_LifeTab/") + p->name + "/Mission_" +
                                                     std::to_string(currentTaskSlot + 1) + "/Panel_Finish/Shine");
    const TaskRow* row = petgrowth::taskRow(id);
    if (row != nullptr && petgrowth::runTaskAction(task, *row, pet)) jumpToUI(row);
}

void CPetFightingPetGrowUp::onClickButton(engine::Ref* sender, Phase type) {
    if (type != Phase::Ended) return;
    const int id = nodes::tagOf(sender);
    const AssignTaskData task = petgrowth::taskRecord(id);
    const SEnhanceInfoWithConfig* pet = selectedPet();
    if (task.id == 0 || pet == nullptr) return;
    const std::vector<int32_t> tasks = lifeTasks();
    // Taken tasks and the current one may be opened, later ones only give a tip. With
    // currentTaskSlot at 2, the tasks at indexes 0 to 2 pass and the one at 3 does not.
    bool reachable = false;
    for (int i = 0; i < static_cast<int>(tasks.size()) && i <= currentTaskSlot; ++i)
        if (tasks[static_cast<size_t>(i)] == id) {
            reachable = true;
            break;
        }
    if (!reachable) {
        MessageTip::CreateTips(nodes::text(petgrowth::kTextLaterTask));
        return;
    }
    // Removes a popup still attached under this name, so repeated taps do not stack windows.
    removeChildByName(CPetGrowUpTask::kClassName, true);
    CPetGrowUpTask* popup = ui::neighbours::openWindow<CPetGrowUpTask>(
        this,
        [](int task, int card) -> CPetGrowUpTask* {
            CPetGrowUpTask* made = CPetGrowUpTask::create();
            return made != nullptr && made->initLayer(task, card) ? made : nullptr;
        },
        id, static_cast<int>(pet->info.uid()));
    // If the popup could not be made, the method leaves before storing the acted task, so no
    // finish animation is awaited for a window that never opened.
    if (popup == nullptr) return;
    addChild(popup, 0, CPetGrowUpTask::kClassName);
    auto* node = dynamic_cast<engine::Node*>(sender);
    // The sender is the slot's Btn, so its parent is the slot that holds the Shine node. A null
    // highlight is allowed: playTaskFinishAni then skips the shine and can still show the banner.
    finishHighlight = node != nullptr ? nodes::child(node->getParent(), "Panel_Finish/Shine") : nullptr;
    actedTaskId = id;
    actedTaskState = task.status;
}

// The redraw door draws the tasks; the finish of the task the player acted on is lit here.
bool CPetFightingPetGrowUp::onUpdateTaskInfoEvent(const LogicEventArgs&) {
    // Without a selected pet the stored task is kept, not consumed, so a later update can still
    // play its finish.
    if (selectedPet() == nullptr) return true;
    playTaskFinishAni();
    return true;
}

void CPetFightingPetGrowUp::playTaskFinishAni() {
    const AssignTaskData task = petgrowth::taskRecord(actedTaskId);
    const TaskRow* row = petgrowth::taskRow(actedTaskId);
    if (task.id == 0 || row == nullptr) return;
    // A hand-in counts as finished when it goes from status 1 to 2, other tasks when they go from
    // 2 to 3. An ordinary task that merely moves from 1 to 2 has been reached but its prize not
    // taken, so nothing plays.
    const bool advanced = row->ConditionType == petgrowth::kHandIn ? actedTaskState == 1 && task.status == 2
                                                                   : actedTaskState == 2 && task.status == 3;
    if (advanced) {
        if (finishHighlight != nullptr) {
            finishHighlight->setVisible(true);
            // Stops a shine still running from an earlier finish before the new timeline is
            // attached to the same node.
            finishHighlight->stopAllActions();
            if (engine::Timeline* t = engine::LayoutLoader::createTimeline(kShineLayout)) {
                finishHighlight->runAction(t);
                t->play("animation0", false);
            }
        }
        engine::Node* banner = nodes::child(rootNode, "Root/Panel_LifeTab/Reward_Show");
        if (banner != nullptr && rewardTimeline != nullptr) {
            nodes::setTextAt(banner, "Text_19", row->RewardTag);
            banner->setVisible(true);
            rewardTimeline->play("animation0", false);
        }
    }
    // The marks serve one update and are cleared whether or not the status advanced, so a later
    // update cannot replay the animation. Only the early return above, for a missing record or
    // row, leaves them in place.
    finishHighlight = nullptr;
    actedTaskId = -1;
    actedTaskState = 1;
}

void CPetFightingPetGrowUp::onClickMemoriButton(engine::Ref*, Phase type) {
    if (type != Phase::Ended) return;
    const SEnhanceInfoWithConfig* pet = selectedPet();
    if (pet == nullptr) return;
    removeChildByName(CPetGrowUpStory::kClassName, true);
    CPetGrowUpStory* story = ui::neighbours::openWindow<CPetGrowUpStory>(
        this,
        [](int card) -> CPetGrowUpStory* {
            CPetGrowUpStory* made = CPetGrowUpStory::create();
            return made != nullptr && made->initLayer(card) ? made : nullptr;
        },
        pet->storeId());
    if (story != nullptr) addChild(story, 0, CPetGrowUpStory::kClassName);
    // Clears the story's red point even if the window failed to open. The redraw has to come after
    // it, because freshPetLifeNode reads this flag when it sets the point on the story button.
    if (pet->config != nullptr) model().setEnhanceStoryRedPointFlag(pet->config->Id, false);
    m_redraw.redraw();
}

void CPetFightingPetGrowUp::onClickPieceButton(engine::Ref*, Phase type) {
    if (type != Phase::Ended) return;
    const SEnhanceInfoWithConfig* pet = selectedPet();
    if (pet == nullptr) return;
    removeChildByName(CPetGrowUpExchange::kClassName, true);
    // Like the story window, this one is given storeId(), whereas the task popup takes the pet's
    // uid; the two must not be swapped. The factory returns null if creation or initLayer fails,
    // and then nothing is attached.
    CPetGrowUpExchange* popup = ui::neighbours::openWindow<CPetGrowUpExchange>(
        this,
        [](int card) -> CPetGrowUpExchange* {
            CPetGrowUpExchange* made = CPetGrowUpExchange::create();
            return made != nullptr && made->initLayer(card) ? made : nullptr;
        },
        pet->storeId());
    if (popup != nullptr) addChild(popup, 0, CPetGrowUpExchange::kClassName);
}
