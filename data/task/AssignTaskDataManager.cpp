/*
 * Merges the static task tables with the progress the server reports. A full STaskInfo rebuilds
 * the lists from the tables and applies its records through updateTaskInfo; later messages change
 * the lists in place. After either, marked lists are sorted, the group index follows its list, and
 * current tasks and claimable counts are worked out, in that order, before listeners are told. The
 * getters read these cached results. Lookups store list positions, so moving or erasing a task
 * must mark them stale.
 */
#include "data/task/AssignTaskDataManager.h"

#include <algorithm>
#include <set>

#include "assign/assign.pb.h"
#include "config/TableConfigs.h"
#include "config/task/TaskRecords.h"
#include "data/StoreEvents.h"
#include "data/activity/ActivityDataManager.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/Log.h"

using zeph::xconf::TableConfigs;

AssignTaskDataManager AssignTaskDataManager::s_pInstance;

namespace {

namespace ct = config::task;

template <class T>
const std::map<int, zeph::xconf::IdConf*>& rows() {
    return TableConfigs::getTableConf_internal(T::runtime_typeid());
}

// The store's kind of a server TaskEnum: the first two are swapped.
AssignTaskType kindOf(int taskEnum) {
    if (taskEnum == 0) return Mainline;
    if (taskEnum == 1) return Level;
    return static_cast<AssignTaskType>(taskEnum);
}

// The static row of a task in the table of server kind K; null without one.
const ct::AbstractTaskConfig* rowOf(int taskEnum, int id) {
    switch (taskEnum) {
        case 0: return TableConfigs::get<ct::MainlineTaskConfig>(id);
        case 1: return TableConfigs::get<ct::LvTaskConfig>(id);
        case 2: return TableConfigs::get<ct::DailyRandomTaskConfig>(id);
        case 3: return TableConfigs::get<ct::GroupTaskConfig>(id);
        case 4: return TableConfigs::get<ct::WeeklyTaskConfig>(id);
        case 5: return TableConfigs::get<ct::PetFightTaskConfig>(id);
        case 6: return TableConfigs::get<ct::AnniversaryJigsawTaskConfig>(id);
        case 7: return TableConfigs::get<ct::PetGrowthTaskConfig>(id);
        case 8: return TableConfigs::get<ct::DailyTaskConfig>(id);
        case 9: return TableConfigs::get<ct::PVETaskConfig>(id);
        default: return nullptr;
    }
}

const std::vector<AssignTaskData>& emptyTasks() {
    static const std::vector<AssignTaskData> none;
    return none;
}

bool validKind(int type) { return type >= 0 && type < kAssignTaskTypeCount; }

// Kinds whose current task and claimable count the status pass keeps.
constexpr AssignTaskType kCounted[] = {Level, Mainline, DailyRandom, Group, Weekly, PetFight, PetGrowth};

// First position whose task is not done, or the last when all are.
template <class At>
int firstUndone(int count, At statusAt) {
    // No tasks means no position, hence -1. Statuses 3, 3, 1 give 2, while 3, 3 give 1, so a
    // completed list still points at its last task.
    if (count == 0) return -1;
    for (int i = 0; i < count; ++i)
        if (statusAt(i) != 3) return i;
    return count - 1;
}

}  // namespace

AssignTaskDataManager::~AssignTaskDataManager() { unregisterHandlers(); }

// Earlier registrations are dropped first, so a second init does not make a message run twice.
void AssignTaskDataManager::init() {
    unregisterHandlers();
    m_handlers.push_back(data::LogicLink::on(engine::doors::key(), this, &AssignTaskDataManager::processSTaskInfo));
    m_handlers.push_back(data::LogicLink::on(engine::doors::key(), this, &AssignTaskDataManager::processSUpdateTaskProgress));
    m_handlers.push_back(data::LogicLink::on(engine::doors::key(), this, &AssignTaskDataManager::processSResetDailyTask));
    m_handlers.push_back(data::LogicLink::on(engine::doors::key(), this, &AssignTaskDataManager::processSGetTaskInfo));
}

void AssignTaskDataManager::unregisterHandlers() {
    for (auto& r : m_handlers) data::LogicLink::off(engine::doors::key(), r);
    m_handlers.clear();
}

// rebuild leaves the reset count, weekly stamp and limit alone because it also serves the full
// task message, whose handler sets the first two but not the limit. The event goes last so that
// listeners read the reset state.
void AssignTaskDataManager::clearData() {
    rebuild();
    // The next account must not start with this one's reset count and limit.
    m_dailyResetCount = 0;
    m_weeklyRefreshStamp = 0;
    m_dailyResetLimit = 0;
    data::fireEvent(&LogicEventSystem::TaskInfoUpdate);
}

// Resets the lists and what is derived from them, then fills Level, Group, PetGrowth and Pve from
// their tables; other kinds stay empty until the server names their tasks. Current indexes stay -1
// and counts 0 until calculateTasksStatus runs.
void AssignTaskDataManager::rebuild() {
    m_dailyOrder.clear();
    m_orderCounter = 0;
    m_nextRefreshStamp = 0;
    m_newRewardTask = false;
    m_petGrowth.clear();
    for (int k = 0; k < kAssignTaskTypeCount; ++k) {
        m_tasks[k].clear();
        m_needSort[k] = false;
        m_curIndex[k] = -1;
        m_rewardCount[k] = 0;
        m_positions[k].clear();
        m_positionsStale[k] = false;
    }
    m_group = GroupIndex{};
    for (auto& list : m_strategies) list.clear();
    m_heroInfos.clear();

    fillFromTable(Level, 1);
    sortMarked();
    // Sorting Group also builds its big and small type index, so sortMarked must follow this fill.
    fillFromTable(Group, 3);
    sortMarked();
    for (const auto& [id, rec] : rows<ct::PlayerGuidanceConfig>()) {
        const auto* r = static_cast<const ct::PlayerGuidanceConfig*>(rec);
        // Type codes start at 1001, so 1003 lands in list 2. Other codes would index outside the
        // array and are skipped.
        const int type = r->StrategyType - 1001;
        if (type < 0 || type >= kGuildStrategyTypeCount) {
            engine::log("AssignTaskDataManager: strategy %d has type code %d, outside 1001 to 1004; skipped", id,
                        r->StrategyType);
            continue;
        }
        m_strategies[type].push_back(GuildStrategyData{id, r->Name, r->Tips, static_cast<GuildStrategyType>(type),
                                                       r->Icon, r->GoAction, r->GoParam});
    }
    for (auto& list : m_strategies)
        std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    // These point at the table's own rows, so the list is usable only while that table stays
    // loaded.
    for (const auto& [id, rec] : rows<ct::HeroInfoGuidanceConfig>())
        m_heroInfos.push_back(static_cast<const ct::HeroInfoGuidanceConfig*>(rec));
    fillFromTable(PetGrowth, 7);
    sortMarked();
    fillFromTable(Pve, 9);
    sortMarked();
}

// type is set before setTaskData, which branches on it. The kind is marked for sorting even when
// its table is empty, so the Group index is still rebuilt.
void AssignTaskDataManager::fillFromTable(AssignTaskType type, int taskEnum) {
    auto fill = [&](const std::map<int, zeph::xconf::IdConf*>& table) {
        for (const auto& [id, rec] : table) {
            AssignTaskData task;
            task.type = type;
            task.taskEnum = taskEnum;
            setTaskData(task, *static_cast<const ct::AbstractTaskConfig*>(rec));
            m_positions[type][task.id] = static_cast<int>(m_tasks[type].size());
            m_tasks[type].push_back(std::move(task));
        }
    };
    switch (type) {
        case Level: fill(rows<ct::LvTaskConfig>()); break;
        case Group: fill(rows<ct::GroupTaskConfig>()); break;
        case PetGrowth: fill(rows<ct::PetGrowthTaskConfig>()); break;
        case Pve: fill(rows<ct::PVETaskConfig>()); break;
        default: return;
    }
    m_needSort[type] = true;
}

// Fills the static half of a task. The caller sets progress and finished beforehand, so
// updateStatus, run here once the target is known, works on the complete values.
void AssignTaskDataManager::setTaskData(AssignTaskData& task, const ct::AbstractTaskConfig& row) {
    task.id = row.Id;
    task.title = row.Title;
    task.description = row.Description;
    task.icon = row.Icon;
    task.target = row.TargetCount;
    task.order = row.SortWeight;
    task.jumpType = row.JumpType;
    task.jumpParam = row.JumpParams;
    task.updateStatus();
    // Entries become flat pairs: (4, 10) and (7, 1) give 4, 10, 7, 1. A null entry drops out as a
    // whole pair, which keeps the rest aligned.
    task.params.clear();
    for (const auto& p : row.Params) {
        if (!p) continue;
        task.params.push_back(p->Values[0]);
        task.params.push_back(p->Values[1]);
    }
    task.rewards.clear();
    for (const auto& prize : row.Prizes)
        if (prize) task.rewards.push_back(TaskFallingItem{prize->ItemId, prize->Count});
    // Daily tasks use their numbering instead of the table's weight. A missing entry is created as
    // 0, meaning not numbered yet. If the server's sequence took 1 to 3, a task outside it gets 4;
    // a known id keeps its number.
    if (task.type == DailyRandom) {
        int& order = m_dailyOrder[task.id];
        if (order == 0) order = ++m_orderCounter;
        task.order = order;
    }
    if (task.type == PetGrowth) m_petGrowth[task.id] = task;
}

// The id map is rebuilt at the first lookup after it went stale, so several removals in a row cost
// one rebuild.
int AssignTaskDataManager::findTask(AssignTaskType type, int id) {
    if (m_positionsStale[type]) {
        m_positions[type].clear();
        const auto& list = m_tasks[type];
        // Walking backward lets the lowest position win when an id occurs twice.
        for (int i = static_cast<int>(list.size()) - 1; i >= 0; --i) m_positions[type][list[i].id] = i;
        m_positionsStale[type] = false;
    }
    auto it = m_positions[type].find(id);
    return it == m_positions[type].end() ? -1 : it->second;
}

// position must be valid. The erase shifts later tasks down, so references and positions taken
// before the call no longer hold.
void AssignTaskDataManager::removeTask(AssignTaskType type, int position) {
    m_tasks[type].erase(m_tasks[type].begin() + position);
    m_positionsStale[type] = true;
    m_needSort[type] = true;
}

// Changes a listed task in place or creates an unlisted one from its table row; a record with an
// unknown kind, an id beyond int range or no row is dropped. Lists may be unsorted afterwards, so
// callers finish the batch with afterTaskChange.
void AssignTaskDataManager::updateTaskInfo(const pto::assign::TaskProgress& progress) {
    const int k = static_cast<int>(progress.taskenum());
    if (k < 0 || k > 9) return;
    if (progress.taskid() > static_cast<uint32_t>(INT32_MAX)) return;
    const int id = static_cast<int>(progress.taskid());
    // Clamped before the cast: 3000000000 is stored as 2147483647 instead of turning negative.
    const int32_t value = static_cast<int32_t>(std::min<uint32_t>(progress.progress(), INT32_MAX));
    const AssignTaskType t = kindOf(k);
    const int at = findTask(t, id);
    if (at >= 0) {
        AssignTaskData& task = m_tasks[t][at];
        task.progress = value;
        task.finished = progress.finish();
        const int old = task.status;
        task.updateStatus();
        // Only the step from 1 to 2 raises the flag. A repeated record for a task already at 2
        // does not raise it again after setNewRewardTask has cleared it.
        if (task.status == 2 && old == 1) {
            // A level-1 task is taken at once by the guide; it never raises the tip.
            if (k == 1 && task.target == 1) return;
            m_newRewardTask = true;
        }
        // task refers into the list and dangles once removeTask has run, hence the immediate
        // return.
        if (k == 2 && task.status == 3) {
            removeTask(DailyRandom, at);
            return;
        }
        // Small types with a claimable task are indexed first, so a status change can reorder
        // them. The sort mark is what gets the group index rebuilt.
        if (k == 3 && task.status != old) m_needSort[Group] = true;
        if (k == 7) {
            auto copy = m_petGrowth.find(id);
            if (copy != m_petGrowth.end()) copy->second = task;
        }
        return;
    }
    // Pve tasks come from the table alone, so progress for an unlisted id adds nothing.
    if (k == 9) return;
    const ct::AbstractTaskConfig* row = rowOf(k, id);
    if (row == nullptr) return;
    // A daily task already done stays out: target 5, progress 5, finish set. Widening to 64 bits
    // keeps the unsigned progress and the target comparable without wraparound.
    if (k == 2 && static_cast<int64_t>(progress.progress()) >= row->TargetCount && progress.finish()) return;
    m_needSort[t] = true;
    AssignTaskData task;
    task.type = t;
    task.taskEnum = k;
    task.progress = value;
    task.finished = progress.finish();
    setTaskData(task, *row);
    // findTask has just refreshed the id map, so one new entry keeps it right, and a second record
    // for this id in the same batch finds the task instead of duplicating it.
    m_positions[t][id] = static_cast<int>(m_tasks[t].size());
    m_tasks[t].push_back(std::move(task));
}

// Equal orders keep their relative place. The group index stores list positions, so it is rebuilt
// after the sort; built earlier, it would point at the wrong tasks.
void AssignTaskDataManager::sortMarked() {
    for (int k = 0; k < kAssignTaskTypeCount; ++k) {
        if (!m_needSort[k]) continue;
        m_needSort[k] = false;
        std::stable_sort(m_tasks[k].begin(), m_tasks[k].end(),
                         [](const AssignTaskData& a, const AssignTaskData& b) { return a.order < b.order; });
        m_positionsStale[k] = true;
        if (k == Group) resetGroupTaskIndexMap();
    }
}

// The first pass collects the types and which of them are claimable, the second files list
// positions under them. Both skip tasks without a table row, so the second pass finds each type it
// looks up.
void AssignTaskDataManager::resetGroupTaskIndexMap() {
    m_group = GroupIndex{};
    const auto& list = m_tasks[Group];
    std::map<int, std::set<int>> smalls;
    std::set<std::pair<int, int>> claimable;
    for (const AssignTaskData& task : list) {
        const auto* row = TableConfigs::get<ct::GroupTaskConfig>(task.id);
        if (row == nullptr) continue;
        smalls[row->BigType].insert(row->SmallType);
        if (task.status == 2) claimable.insert({row->BigType, row->SmallType});
    }
    for (const auto& [big, types] : smalls) {
        const int bigIndex = static_cast<int>(m_group.bigTypes.size());
        m_group.bigTypes.push_back(big);
        m_group.bigIndex[big] = bigIndex;
        // Claimable small types are numbered first, then the rest, each part ascending. Types 1,
        // 2, 3 with 3 claimable give 3 index 0, 1 index 1 and 2 index 2.
        std::map<int, int> index;
        for (int small : types)
            if (claimable.count({big, small}) != 0) index.emplace(small, static_cast<int>(index.size()));
        for (int small : types)
            if (claimable.count({big, small}) == 0) index.emplace(small, static_cast<int>(index.size()));
        m_group.smallIndex.push_back(index);
        m_group.positions.emplace_back(index.size());
        m_group.current.emplace_back(index.size(), -1);
    }
    m_group.rewardCount.assign(m_group.bigTypes.size(), 0);
    // The list is already sorted, so each small type's positions come out in task order, which
    // firstUndone depends on.
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
        const auto* row = TableConfigs::get<ct::GroupTaskConfig>(list[i].id);
        if (row == nullptr) continue;
        const int big = m_group.bigIndex[row->BigType];
        m_group.positions[big][m_group.smallIndex[big][row->SmallType]].push_back(i);
    }
}

// Must follow sortMarked, since it stores positions. Kinds outside kCounted keep the -1 and 0 that
// rebuild gave them.
void AssignTaskDataManager::calculateTasksStatus() {
    for (AssignTaskType k : kCounted) {
        const auto& list = m_tasks[k];
        m_rewardCount[k] = static_cast<int>(std::count_if(list.begin(), list.end(), [](const auto& t) { return t.status == 2; }));
        m_curIndex[k] = firstUndone(static_cast<int>(list.size()), [&](int i) { return list[i].status; });
    }
    const auto& groups = m_tasks[Group];
    // For Group the plain count above is replaced: a small type adds one if its current task is
    // claimable. Statuses 3, 2, 2 count as 1, and 1, 2 count as 0. m_curIndex[Group] keeps its
    // plain result.
    m_rewardCount[Group] = 0;
    for (size_t big = 0; big < m_group.positions.size(); ++big) {
        m_group.rewardCount[big] = 0;
        for (size_t small = 0; small < m_group.positions[big].size(); ++small) {
            const auto& at = m_group.positions[big][small];
            const int cur = firstUndone(static_cast<int>(at.size()), [&](int i) { return groups[at[i]].status; });
            m_group.current[big][small] = cur;
            if (cur >= 0 && groups[at[cur]].status == 2) {
                ++m_group.rewardCount[big];
                ++m_rewardCount[Group];
            }
        }
    }
}

void AssignTaskDataManager::afterTaskChange() {
    sortMarked();
    calculateTasksStatus();
}

// rebuild clears the refresh stamp and daily numbering, so both are set after it. The sequence is
// numbered before the records are applied, so daily tasks take the server's order: ids 12, 7 get 1
// and 2.
void AssignTaskDataManager::processSTaskInfo(const pto::assign::STaskInfo& message) {
    rebuild();
    m_nextRefreshStamp = static_cast<double>(message.refreshstamp());
    m_dailyResetCount = static_cast<int>(std::min<uint32_t>(message.dailytaskresetcount(), INT32_MAX));
    m_weeklyRefreshStamp = message.weeklyrefreshstamp();
    for (uint32_t id : message.dailytasksequence())
        if (id <= static_cast<uint32_t>(INT32_MAX)) m_dailyOrder[static_cast<int>(id)] = ++m_orderCounter;
    for (const auto& info : message.infos()) updateTaskInfo(info);
    afterTaskChange();
    // Applying records to fresh table rows can raise the flag; rewards already waiting in a full
    // list do not count as new.
    m_newRewardTask = false;
    data::fireEvent(&LogicEventSystem::TaskInfoUpdate);
    ActivityDataManager::Instance()->processSAnniversaryJigsanInfo(nullptr);
}

void AssignTaskDataManager::processSUpdateTaskProgress(const pto::assign::SUpdateTaskProgress& message) {
    for (const auto& info : message.infos()) updateTaskInfo(info);
    afterTaskChange();
    data::fireEvent(&LogicEventSystem::TaskInfoUpdate);
    ActivityDataManager::Instance()->processSAnniversaryJigsanInfo(nullptr);
}

void AssignTaskDataManager::processSResetDailyTask(const pto::assign::SResetDailyTask& message) {
    m_dailyResetCount = static_cast<int>(std::min<uint32_t>(message.dailytaskresetcount(), INT32_MAX));
    // A negative id means no task is removed.
    if (message.rmtaskid() >= 0) {
        const int at = findTask(DailyRandom, message.rmtaskid());
        if (at >= 0) {
            // Giving up the number sends the task to the end if it returns, not to its former
            // place.
            m_dailyOrder[message.rmtaskid()] = 0;
            removeTask(DailyRandom, at);
        }
    }
    updateTaskInfo(message.addtask());
    afterTaskChange();
    data::fireEvent(&LogicEventSystem::TaskInfoUpdate);
}

void AssignTaskDataManager::processSGetTaskInfo(const pto::assign::SGetTaskInfo& message) {
    m_nextRefreshStamp = static_cast<double>(message.refreshstamp());
    // The open growth window draws the countdown to this stamp.
    data::fireEvent(&LogicEventSystem::TaskInfoUpdate);
}

const std::vector<AssignTaskData>& AssignTaskDataManager::getAssignTasksByType(int type) const {
    return validKind(type) ? m_tasks[type] : emptyTasks();
}

// m_curIndex holds 0 before the first rebuild, while the lists are empty; the bounds check turns
// that into -1.
int AssignTaskDataManager::getCurGrowupAssignTasksIndex(int type) const {
    if (!validKind(type)) return -1;
    const int i = m_curIndex[type];
    return i >= 0 && i < static_cast<int>(m_tasks[type].size()) ? i : -1;
}

const AssignTaskData* AssignTaskDataManager::getCurGrowupAssignTasksByType(int type) const {
    const int i = getCurGrowupAssignTasksIndex(type);
    return i < 0 ? nullptr : &m_tasks[type][i];
}

int AssignTaskDataManager::getRewardTaskCountByType(int type) const { return validKind(type) ? m_rewardCount[type] : 0; }

// Weekly, PetFight and PetGrowth have their own counts but stay out of this sum.
int AssignTaskDataManager::getTotalRewardTaskCount() const {
    return m_rewardCount[Level] + m_rewardCount[Mainline] + m_rewardCount[DailyRandom] + m_rewardCount[Group];
}

int AssignTaskDataManager::getGroupBigIndexByBigType(int bigType) const {
    auto it = m_group.bigIndex.find(bigType);
    return it == m_group.bigIndex.end() ? -1 : it->second;
}

// The index depends on which small types are claimable, so it can change with a task's status.
// Look it up again rather than storing it.
int AssignTaskDataManager::getGroupSmallIndexBySmallType(int bigType, int smallType) const {
    const int big = getGroupBigIndexByBigType(bigType);
    if (big < 0) return -1;
    auto it = m_group.smallIndex[big].find(smallType);
    return it == m_group.smallIndex[big].end() ? -1 : it->second;
}

const std::vector<std::vector<int>>* AssignTaskDataManager::getGroupTaskIndexsByBigType(int bigType) const {
    const int big = getGroupBigIndexByBigType(bigType);
    return big < 0 ? nullptr : &m_group.positions[big];
}

const std::vector<int>* AssignTaskDataManager::getGroupTaskIndexsBySmallType(int bigType, int smallType) const {
    const int small = getGroupSmallIndexBySmallType(bigType, smallType);
    return small < 0 ? nullptr : &m_group.positions[getGroupBigIndexByBigType(bigType)][small];
}

// The result is a position within the small type's own list. With Group positions 4, 9, 12 and
// current 1 it returns 1, and getCurGroupTaskByType then yields the task at 9.
int AssignTaskDataManager::getCurGroupTaskIndexByType(int bigType, int smallType) const {
    const int small = getGroupSmallIndexBySmallType(bigType, smallType);
    if (small < 0) return -1;
    const int big = getGroupBigIndexByBigType(bigType);
    const int cur = m_group.current[big][small];
    const auto& at = m_group.positions[big][small];
    if (cur < 0 || cur >= static_cast<int>(at.size())) return -1;
    if (at[cur] < 0 || at[cur] >= static_cast<int>(m_tasks[Group].size())) return -1;
    return cur;
}

const AssignTaskData* AssignTaskDataManager::getCurGroupTaskByType(int bigType, int smallType) const {
    const int cur = getCurGroupTaskIndexByType(bigType, smallType);
    if (cur < 0) return nullptr;
    const int big = getGroupBigIndexByBigType(bigType);
    const int small = getGroupSmallIndexBySmallType(bigType, smallType);
    return &m_tasks[Group][m_group.positions[big][small][cur]];
}

int AssignTaskDataManager::getGroupRewardTaskCountByBigType(int bigType) const {
    const int big = getGroupBigIndexByBigType(bigType);
    return big < 0 ? 0 : m_group.rewardCount[big];
}

const std::vector<GuildStrategyData>& AssignTaskDataManager::getGuildStrategyDataArrayByType(int type) const {
    static const std::vector<GuildStrategyData> none;
    return type >= 0 && type < kGuildStrategyTypeCount ? m_strategies[type] : none;
}

// The pointer leads into a list that rebuild clears, so it ends with the next full task message.
const GuildStrategyData* AssignTaskDataManager::getGuildStrategyDataById(int id) const {
    for (const auto& list : m_strategies)
        for (const auto& s : list)
            if (s.id == id) return &s;
    return nullptr;
}

AssignTaskData AssignTaskDataManager::getPetGrowthTaskData(int id) const {
    auto it = m_petGrowth.find(id);
    return it == m_petGrowth.end() ? AssignTaskData{} : it->second;
}

bool AssignTaskDataManager::sendGetTaskInfo() { return data::LogicLink::send(pto::assign::CGetTaskInfo()); }

bool AssignTaskDataManager::sendGetTaskPrize(int taskId) {
    pto::assign::CGetTaskPrize m;
    m.set_taskid(static_cast<uint32_t>(taskId));
    return data::LogicLink::send(m);
}

// Nothing changes locally; processSResetDailyTask makes the swap when the server sends it.
bool AssignTaskDataManager::sendResetDailyTask(int taskId) {
    pto::assign::CResetDailyTask m;
    m.set_taskid(taskId);
    return data::LogicLink::send(m);
}
