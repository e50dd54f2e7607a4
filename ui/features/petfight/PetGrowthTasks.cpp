/*
 * Turns a growth task's record and its table row into what a screen shows and what a press does.
 * Nothing is stored here: records, rows and bag counts are read from the managers on each call. A
 * press goes through runTaskAction, which either sends a request or returns true to leave the jump
 * to the caller, who gets its target from jumpOf and can hand the shared ones to openSharedJump.
 * The label, the progress and the action all read the same status numbers and the same hand-in
 * count, so a change to one rule has to be made in all of them.
 */
#include "ui/features/petfight/PetGrowthTasks.h"

#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "config/resource/ResourceRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/enhance/EnhanceRecord.h"
#include "data/item/ItemManager.h"
#include "data/petfight/CPetFightingModel.h"
#include "data/task/AssignTaskDataManager.h"
#include "engine/Node.h"
#include "engine/base/Log.h"
#include "logic/logic.pb.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/activities/ActivityCommon.h"
#include "ui/neighbours/ActivityRoomCalls.h"
#include "ui/neighbours/EnhanceCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/store/PetFightWidgets.h"

namespace petgrowth {

using zeph::xconf::TableConfigs;
using ui::neighbours::Neighbour;

// An id of 0 or less gives null without asking the table.
const TaskRow* taskRow(int id) { return id > 0 ? TableConfigs::get<TaskRow>(id) : nullptr; }

const SEnhanceInfoWithConfig* petRecord(int cardId) {
    const CEnhanceMgr* store = CEnhanceMgr::existing();
    return store != nullptr && cardId != 0 ? store->FindEnhanceInfoByID(cardId) : nullptr;
}

AssignTaskData taskRecord(int id) { return AssignTaskDataManager::s_pInstance.getPetGrowthTaskData(id); }

// The 0 for a missing condition entry passes on to ownedCount, which answers 0 for it without
// asking the bag.
int handInItem(const TaskRow& row) {
    if (row.Params.empty() || row.Params.front() == nullptr) return 0;
    return row.Params.front()->Values[0];
}

int ownedCount(int itemId) { return itemId > 0 ? ItemManager::s_pItemManager.getItemNum(itemId) : 0; }

int prizeCard(const TaskRow& row) { return row.ExtraPrize != nullptr ? row.ExtraPrize->EnhanceId : 0; }

// With status 1, 7 items in the bag and a stored progress of 0, a hand-in shows 7; in another
// status it shows the stored progress again.
int shownProgress(const AssignTaskData& task, const TaskRow& row) {
    if (row.ConditionType == kHandIn && task.status == 1) return ownedCount(handInItem(row));
    return task.progress;
}

std::string actionLabel(const AssignTaskData& task, const TaskRow& row) {
    switch (task.status) {
    case 3: return nodes::text(kTextTaken);
    case 2: return nodes::text(kTextClaim);
    default:
        // Uses the same test as runTaskAction: with a target of 5 in status 1, a bag of 5 reads as
        // a claim and a press sends the hand-in, while a bag of 4 reads as go and a press jumps.
        if (row.ConditionType == kHandIn && ownedCount(handInItem(row)) >= row.TargetCount)
            return nodes::text(kTextClaim);
        return nodes::text(kTextGo);
    }
}

// Condition types not listed give None, and openSharedJump does nothing for None or LevelPage.
Jump jumpOf(int conditionType) {
    switch (conditionType) {
    case 31:
    case 32: return Jump::LevelPage;
    case kHandIn: return Jump::Store;
    case 3:
    case 5: return Jump::EnhancePanel;
    default: return Jump::None;
    }
}

void openSharedJump(Jump jump, const TaskRow& row) {
    if (jump == Jump::Store)
        Neighbour<ui::neighbours::ActivityRoomCalls>::get().openNewStorePublic(2, 2, -1, true);
    else if (jump == Jump::EnhancePanel)
        Neighbour<ui::neighbours::EnhanceCalls>::get().openEnhancePanel(1, 2, 0, prizeCard(row), nullptr);
}

namespace {

void markStory(const SEnhanceInfoWithConfig* pet) {
    if (pet != nullptr && pet->config != nullptr)
        CPetFightingModel::Instance()->setEnhanceStoryRedPointFlag(pet->config->Id, true);
}

}  // namespace

bool runTaskAction(const AssignTaskData& task, const TaskRow& row, const SEnhanceInfoWithConfig* pet) {
    // The result is false whether or not the claim was sent, so a refused claim does not turn into
    // a jump.
    if (task.status == 2) {
        if (AssignTaskDataManager::s_pInstance.sendGetTaskPrize(task.id)) {
            markStory(pet);
        } else {
            engine::log("petgrowth: the claim of task %d not sent, the logic connection refused it", task.id);
            activities::toastId(activities::kTipNotSent);
        }
        return false;
    }
    // From here on only status 1 acts; a press on a task already taken (3) does nothing.
    if (task.status != 1) return false;
    if (row.ConditionType != kHandIn) return true;
    const int item = handInItem(row);
    // Too few items: the caller's jump runs, which for a hand-in is the store.
    if (ownedCount(item) < row.TargetCount) return true;
    pto::logic::CPetGrowthCostItem m;
    m.set_itemid(static_cast<uint32_t>(item));
    m.set_petenhanceuid(static_cast<uint32_t>(prizeCard(row)));
    m.set_num(static_cast<uint32_t>(row.TargetCount));
    if (activities::sendOrTip(m, "petgrowth", "the item hand-in")) markStory(pet);
    return false;
}

void showPrizeModel(const TaskRow& row, engine::Node* holder, bool ownParameters) {
    // The model is reached through prize, item, card and model row, and each link is checked
    // before the next is read.
    if (holder == nullptr || row.Prizes.empty() || row.Prizes.front() == nullptr) return;
    const auto* item = TableConfigs::get<config::item::BaseItemConfig>(row.Prizes.front()->ItemId);
    if (item == nullptr || item->Enhance == nullptr || item->Enhance->Model == nullptr) return;
    float scale = 1.f, x = 0.f, y = 0.f;
    // A ScalePercent of 80 becomes a scale of 0.8; without the row's own parameters the model
    // stands at scale 1 with no offset.
    if (ownParameters && row.Model != nullptr) {
        scale = static_cast<float>(row.Model->ScalePercent) / 100.f;
        x = static_cast<float>(row.Model->OffsetX);
        y = static_cast<float>(row.Model->OffsetY);
    }
    storeview::createPetArmatrueNode(item->Enhance->Model->BodyPath, holder, scale, x, y);
}

}  // namespace petgrowth
