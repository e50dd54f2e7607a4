#pragma once

// What the life page and the task popup share about one growth task: its row and record, the
// item it takes and how much of it the bag holds, the action label, the action itself and the
// jumps every screen makes alike.

#include <string>

#include "config/task/TaskRecords.h"
#include "data/task/AssignTaskData.h"

namespace engine {
class Node;
}

struct SEnhanceInfoWithConfig;

namespace petgrowth {

using TaskRow = config::task::PetGrowthTaskConfig;

inline constexpr int kHandIn = 33;
inline constexpr int kTextProgress = 92011;
inline constexpr int kTextLaterTask = 92013;
inline constexpr int kTextPieceTag = 92018;
inline constexpr int kTextTaken = 94027;
inline constexpr int kTextClaim = 94028;
inline constexpr int kTextGo = 94029;

const TaskRow* taskRow(int id);
// The enhance store's record of a card now, or null; popups keep a card id, not the record.
const SEnhanceInfoWithConfig* petRecord(int cardId);
// The task store's record; id 0 when the store has none.
AssignTaskData taskRecord(int id);
// The item a hand-in task takes (the first value of its first condition entry), or 0.
int handInItem(const TaskRow& row);
int ownedCount(int itemId);
// The card id of the task's extra prize, or 0.
int prizeCard(const TaskRow& row);
// The progress a task shows: the bag's count of the item for a hand-in in progress.
int shownProgress(const AssignTaskData& task, const TaskRow& row);
std::string actionLabel(const AssignTaskData& task, const TaskRow& row);

enum class Jump { None, LevelPage, Store, EnhancePanel };
Jump jumpOf(int conditionType);
// The store and the enhance panel; the level page is the caller's own.
void openSharedJump(Jump jump, const TaskRow& row);

// The claim or the hand-in of a task; true when the task's jump should run instead. A request
// the connection refused shows tip 3004 and leaves the story red point as it was.
bool runTaskAction(const AssignTaskData& task, const TaskRow& row, const SEnhanceInfoWithConfig* pet);

// The armature of a model prize (the first reward's card) inside `holder`; nothing when a link
// is missing.
void showPrizeModel(const TaskRow& row, engine::Node* holder, bool ownParameters);

}  // namespace petgrowth
