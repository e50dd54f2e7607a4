/*
 * Shows one growth task of a pet and runs its action. initLayer keeps the two ids and an untouched
 * clone of the window, then opens the redraw door, whose callback is drawTask. Each draw reads the
 * task, its row and the pet afresh and fills one of three prize panels by the task's kind, using
 * the clone to restore parts that have no data. The button reads the task again, runs its action,
 * jumps to another page if that asks for it, and closes the popup.
 */
#include "ui/features/petfight/CPetGrowUpTask.h"

#include <algorithm>
#include <cstdint>

#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "config/petfight/PetFightRecords.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/petfight/CPetFightingModel.h"
#include "engine/base/Log.h"
#include "events/LogicEventSystem.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/UiEvents.h"
#include "ui/features/petfight/PetGrowthTasks.h"
#include "ui/store/PetFightWidgets.h"
#include "util/TextFormatUtil.h"

namespace {

using Phase = engine::ui::TouchEventType;
using petgrowth::TaskRow;

}  // namespace

CPetGrowUpTask* CPetGrowUpTask::create() { return engine::createObject<CPetGrowUpTask>(); }

// Fails only when the layout is missing. The ids and the window clone must be in place before the
// redraw door opens, because drawTask uses them all.
bool CPetGrowUpTask::initLayer(int task, int petCardId) {
    rootNode = HelpFunc::CreateUINode(kLayout, true);
    if (rootNode == nullptr) {
        engine::log("CPetGrowUpTask: %s is missing; no popup", kLayout);
        return false;
    }
    addChild(rootNode, 0, kClassName);
    nodes::showAt(rootNode, "Root/Wnd_1", false);
    // Cloned before the first draw, so it still holds the layout's own texts and an empty icon
    // node. Taken later, it would restore the data of an earlier draw.
    if (const engine::Node* wnd = nodes::child(rootNode, "Root/Wnd")) wndLaid = wnd->clone();
    taskId = task;
    petCard = petCardId;
    nodes::bindTouchAt(rootNode, "Root/Wnd/Btn_Close", this, &CPetGrowUpTask::onClickCloseButton);
    nodes::bindTouchAt(rootNode, "Root/Wnd/Btn", this, &CPetGrowUpTask::onClickOkButton);
    // The layout's bar is a slider: a touch would move the progress it shows.
    nodes::disableTouch(nodes::child(rootNode, "Root/Wnd/Info/Panel_Progress/ProcessBar"));
    m_redraw.open();
    ui::common::addBackKeyListener(this, [this] { removeFromParentAndCleanup(true); });
    return true;
}

const SEnhanceInfoWithConfig* CPetGrowUpTask::currentPet() const { return petgrowth::petRecord(petCard); }

// The clone is of Root/Wnd itself, so the same relative path finds the live node under that prefix
// and its original in the clone. If either is missing, nothing changes.
void CPetGrowUpTask::textAsLaid(const char* path) {
    engine::Node* now = nodes::child(rootNode, std::string("Root/Wnd/") + path);
    const engine::Node* laid = wndLaid ? wndLaid->getChildByPath(path) : nullptr;
    if (now != nullptr && laid != nullptr) nodes::setText(now, nodes::getText(laid));
}

// Swaps a live node for a new copy of the laid-out one. The copy keeps the name and the z order,
// so later lookups by path find it and it is drawn at the same depth.
void CPetGrowUpTask::layAgain(const char* path) {
    engine::Node* now = nodes::child(rootNode, std::string("Root/Wnd/") + path);
    const engine::Node* laid = wndLaid ? wndLaid->getChildByPath(path) : nullptr;
    engine::Node* parent = now != nullptr ? now->getParent() : nullptr;
    if (parent == nullptr || laid == nullptr) return;
    // Read before the removal, which may free the node.
    const int z = now->getLocalZOrder();
    parent->removeChild(now, true);
    parent->addChild(laid->clone(), z, laid->getName());
}

// Returns early when the task has no record or no config row, leaving the last picture as it was.
void CPetGrowUpTask::drawTask() {
    const AssignTaskData task = petgrowth::taskRecord(taskId);
    const TaskRow* row = petgrowth::taskRow(taskId);
    if (task.id == 0 || row == nullptr || rootNode == nullptr) return;
    engine::Node* wnd = nodes::child(rootNode, "Root/Wnd");
    nodes::setTextAt(wnd, "Title", row->Title);
    nodes::setTextAt(wnd, "Info/Panel_Tips/Tips", row->Description);

    // Picks the prize panel: 0 for info, 1 for skill, 2 for skin. Exactly the matching one is
    // shown, so a redraw also hides the other two.
    const int kind = CPetFightingModel::getPetGrowupTaskType(taskId);
    engine::Node* info = nodes::child(wnd, "Info/Panel_Info");
    engine::Node* skill = nodes::child(wnd, "Info/Panel_Skill");
    engine::Node* skin = nodes::child(wnd, "Info/Panel_Skin");
    nodes::show(info, kind == 0);
    nodes::show(skill, kind == 1);
    nodes::show(skin, kind == 2);
    if (kind == 2) {
        // Only the first prize is looked at. An empty list, a null entry or an unknown item gives
        // null, and the skin panel is then not written.
        const auto* item = row->Prizes.empty() || row->Prizes.front() == nullptr
                               ? nullptr
                               : zeph::xconf::TableConfigs::get<config::item::BaseItemConfig>(row->Prizes.front()->ItemId);
        if (item != nullptr) {
            nodes::setTextAt(skin, "Tag", item->Name);
            petgrowth::showPrizeModel(*row, nodes::child(skin, "Model"), false);
        }
    } else if (kind == 1) {
        CEnhanceMgr* store = CEnhanceMgr::existing();
        const SEnhanceInfoWithConfig* card =
            store != nullptr ? store->FindEnhanceInfoByID(petgrowth::prizeCard(*row)) : nullptr;
        // Drawn into a node made anew each time: what one card's icon showed stays on no other.
        layAgain("Info/Panel_Skill/Item");
        // Looked up after layAgain, because that call replaced the Item node and an earlier
        // pointer would be stale. With no prize card the fresh node stays as the layout has it.
        if (card != nullptr)
            storeview::setPetIcon(*CPetFightingModel::Instance(), nodes::child(skill, "Item"), card, false, false,
                                  false, false, true);
        const SEnhanceInfoWithConfig* pet = currentPet();
        const auto* data = pet != nullptr && pet->config != nullptr ? CPetFightingModel::getPetData(pet) : nullptr;
        // A skill level past the list names no skill: the panel shows the layout's texts.
        const size_t at = data == nullptr ? 0 : data->Skills.size() < 2 ? static_cast<size_t>(pet->growthSkillLv) : 1;
        // With two or more skills the entry at index 1 is taken, whatever the pet's skill level.
        // With a single skill the level is the index: level 0 finds it, level 1 is past the end
        // and gives null.
        const auto* entry = data != nullptr && at < data->Skills.size() ? data->Skills[at] : nullptr;
        if (entry != nullptr) {
            nodes::setTextAt(skill, "Title", entry->Name);
            nodes::setTextAt(skill, "Tips", entry->Description);
        } else {
            textAsLaid("Info/Panel_Skill/Title");
            textAsLaid("Info/Panel_Skill/Tips");
        }
    } else {
        nodes::setTextAt(info, "Tag", row->RewardTag);
    }
    const int value = petgrowth::shownProgress(task, *row);
    nodes::setTextAt(wnd, "Info/Panel_Progress/Tips",
                     TextFormatUtil::getSingleton()->formatText(nodes::text(petgrowth::kTextProgress), value,
                                                                task.target));
    // In 64 bits and held to the bar: the server's progress may lie far past the goal.
    const int64_t share = static_cast<int64_t>(value) * 100 / (task.target >= 2 ? task.target : 1);
    // A value of 7 out of 20 gives 35; 50 out of 20 gives 250, held to 100. A target below 2
    // divides by 1, so a target of 0 cannot divide by zero and a value of 1 already fills the bar.
    nodes::setPercent(nodes::child(wnd, "Info/Panel_Progress/ProcessBar"),
                      static_cast<int>(std::clamp<int64_t>(share, 0, 100)));
    // The icon belongs to the info panel, so it is loaded for kind 0 only. Status 3 selects the
    // finished picture.
    if (CPetFightingModel::getPetGrowupTaskType(taskId) == 0)
        nodes::loadFrame(nodes::child(wnd, "Info/Panel_Info/Icon"), task.status == 3 ? row->FinishIcon : row->Icon);
    nodes::setTextAt(wnd, "Btn/Tag", petgrowth::actionLabel(task, *row));
}

// The level page is reached by firing PetGrowUpJump for whoever listens; other jumps go through
// openSharedJump, which also needs the row.
void CPetGrowUpTask::jumpToUI(const config::task::PetGrowthTaskConfig* row) {
    if (row == nullptr) return;
    const petgrowth::Jump jump = petgrowth::jumpOf(row->ConditionType);
    if (jump == petgrowth::Jump::LevelPage)
        ui::common::fireUi(&LogicEventSystem::PetGrowUpJump);
    else
        petgrowth::openSharedJump(jump, *row);
}

// Works on the task's state at the press, not on what was last drawn. The jump follows only when
// runTaskAction returns true, while the popup closes in every case, even if the record or row is
// gone.
void CPetGrowUpTask::onClickOkButton(engine::Ref*, Phase type) {
    if (type != Phase::Ended) return;
    const AssignTaskData task = petgrowth::taskRecord(taskId);
    const TaskRow* row = petgrowth::taskRow(taskId);
    if (task.id != 0 && row != nullptr && petgrowth::runTaskAction(task, *row, currentPet())) jumpToUI(row);
    // Last: the parent may hold the only reference.
    removeFromParentAndCleanup(true);
}

void CPetGrowUpTask::onClickCloseButton(engine::Ref*, Phase type) {
    if (type != Phase::Ended) return;
    removeFromParentAndCleanup(true);
}
