/*
 * Keeps the last limited-draw message and answers questions about its pools. Each message replaces
 * the copy, sets an anniversary red point from the stored seen flags, rebuilds the winners table
 * and then fires the change event. m_allCells owns the table's rows and m_userCells points at the
 * winners among them, so the two must be cleared and rebuilt together.
 */
#include "data/activity/LTDDataMgr.h"

#include <string>

#include "data/StoreEvents.h"
#include "data/activity/ActivityDataManager.h"
#include "engine/base/DoorKeyRing.h"

LTDDataMgr LTDDataMgr::s_Instance;

namespace {
constexpr int kDrawnStatus = 4;
constexpr int kDrawRedPoint = 2;
}  // namespace

void LTDDataMgr::Init() {
    // Releases the earlier registration, so calling Init again leaves one handler.
    data::LogicLink::off(engine::doors::key(), m_handler);
    m_handler = data::LogicLink::on(engine::doors::key(), this, &LTDDataMgr::processSLimitDrawInfo);
}

void LTDDataMgr::Deinit() { data::LogicLink::off(engine::doors::key(), m_handler); }

void LTDDataMgr::Clear() {
    m_info.reset();
    m_userCells.clear();
    m_allCells.clear();
    data::fireEvent(&LogicEventSystem::LimitDrawInfoChange);
}

bool LTDDataMgr::RequestLimitDrawInfo() {
    const bool sent = data::LogicLink::send(pto::activity::CLimitDrawInfo());
    if (!sent) engine::log("LTDDataMgr: the draw info request was not sent");
    return sent;
}

void LTDDataMgr::processSLimitDrawInfo(const pto::activity::SLimitDrawInfo& message) {
    m_info = std::make_unique<pto::activity::SLimitDrawInfo>(message);
    ActivityDataManager& activities = *ActivityDataManager::Instance();
    const std::string id = std::to_string(message.limitdrawid());
    const bool seen = activities.getLocalAnniversaryPointData(ActivityDataManager::kLtdSeen, id);
    // The result can only be unseen once the status is kDrawnStatus. Before that the point depends
    // on the draw's own flag alone; when the status arrives the point lights again until the
    // result has its flag too.
    const bool resultSeen = message.status() != kDrawnStatus ||
                            activities.getLocalAnniversaryPointData(ActivityDataManager::kLtdRankOverSeen, id);
    activities.setAnniversaryRedPoint(kDrawRedPoint, seen && resultSeen ? 0 : 1);
    const pto::activity::WinLimitDrawUsers& winners = message.winuser();
    InitWinnerCellDataList(winners.alllevelwinuser(), winners.twolevelwinuser(), winners.firstlevelwinuser());
    data::fireEvent(&LogicEventSystem::LimitDrawInfoChange);
}

void LTDDataMgr::InitWinnerCellDataList(const Users& all, const Users& two, const Users& first) {
    m_userCells.clear();
    m_allCells.clear();
    const Users* groups[] = {&all, &two, &first};
    for (int g = 0; g < 3; ++g) {
        auto title = std::make_unique<CellInfo>();
        // Relies on the first three WinnerCellType values being 0 to 2 in group order. A title is
        // added even for an empty group: groups of 2, 0 and 1 winners give 6 rows in all and 3
        // user rows.
        title->type = static_cast<WinnerCellType>(g);
        m_allCells.push_back(std::move(title));
        for (const auto& user : *groups[g]) {
            auto row = std::make_unique<CellInfo>();
            row->type = kUser;
            row->level = g + 1;
            row->user = std::make_unique<pto::activity::LimitDrawUser>(user);
            // The raw pointer is taken before the move empties row. It stays valid as m_allCells
            // grows, because the row itself does not move.
            m_userCells.push_back(row.get());
            m_allCells.push_back(std::move(row));
        }
    }
}

// The result points into m_info, so it must not be kept past the next message or Clear.
const pto::activity::LimitDrawLevelInfo* LTDDataMgr::pool(DrawLevel level) const {
    if (!m_info) return nullptr;
    for (const auto& entry : m_info->levelinfo())
        if (entry.level() == level) return &entry;
    return nullptr;
}

const pto::backpack::ItemInfo* LTDDataMgr::GetDrawPoolReward(DrawLevel level, int index) const {
    const auto* p = pool(level);
    if (p == nullptr || index < 0 || index >= p->iteminfos_size()) return nullptr;
    return &p->iteminfos(index);
}

int LTDDataMgr::GetItemCountInReward(DrawLevel level) const {
    const auto* p = pool(level);
    return p != nullptr ? p->iteminfos_size() : 0;
}

int64_t LTDDataMgr::GetRewardCount(DrawLevel level) const {
    const auto* p = pool(level);
    return p != nullptr ? int64_t{p->rewardnum()} : 0;
}

int LTDDataMgr::GetDrawPoolStatus(DrawLevel level) const {
    const auto* p = pool(level);
    // Without such a pool the answer is 0.
    return p != nullptr ? static_cast<int>(p->status()) : 0;
}

const pto::activity::SDynamicSubActivityConfig* LTDDataMgr::GetTaskInfo(DrawLevel level) const {
    const auto* p = pool(level);
    if (p == nullptr) return nullptr;
    return &p->taskinfo().task();
}
