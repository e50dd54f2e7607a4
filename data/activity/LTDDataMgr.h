#pragma once

// The limited-time draw: the last draw message from the server (three prize pools with their
// tasks and statuses, and the winners once the draw is held), answers per pool, and the winners
// flattened into one table with a title row before each group.

#include <cstdint>
#include <memory>
#include <vector>

#include "activity/activity.pb.h"
#include "data/LogicLink.h"

class LTDDataMgr {
public:
    enum WinnerCellType : int32_t { kTitle1 = 0, kTitle2 = 1, kTitle3 = 2, kUser = 3 };

    // One row of the winners table: a group title (no user) or a winner of group 1 to 3.
    struct CellInfo {
        WinnerCellType type = kTitle1;
        int32_t level = 0;
        std::unique_ptr<pto::activity::LimitDrawUser> user;
    };

    using DrawLevel = pto::activity::DrawLevel;
    using Users = google::protobuf::RepeatedPtrField<pto::activity::LimitDrawUser>;

    static LTDDataMgr s_Instance;

    void Init();
    void Deinit();
    // Logout: the next account sees neither the last draw nor its winners.
    void Clear();
    // False when the request was not queued (no connection, a replay playing).
    bool RequestLimitDrawInfo();

    void processSLimitDrawInfo(const pto::activity::SLimitDrawInfo& message);

    // The pool queries look at the first LevelInfo of that level only.
    const pto::backpack::ItemInfo* GetDrawPoolReward(DrawLevel level, int index) const;
    int GetItemCountInReward(DrawLevel level) const;
    // The server's uint32 whole.
    int64_t GetRewardCount(DrawLevel level) const;
    int GetDrawPoolStatus(DrawLevel level) const;
    // The pool's task; the empty task when the pool has none; null without such a pool.
    const pto::activity::SDynamicSubActivityConfig* GetTaskInfo(DrawLevel level) const;

    void InitWinnerCellDataList(const Users& all, const Users& two, const Users& first);

    const pto::activity::SLimitDrawInfo* info() const { return m_info.get(); }
    const std::vector<std::unique_ptr<CellInfo>>& allCells() const { return m_allCells; }
    const std::vector<CellInfo*>& userCells() const { return m_userCells; }

private:
    const pto::activity::LimitDrawLevelInfo* pool(DrawLevel level) const;

    std::vector<std::unique_ptr<CellInfo>> m_allCells;
    std::vector<CellInfo*> m_userCells;
    std::unique_ptr<pto::activity::SLimitDrawInfo> m_info;
    data::LogicLink::Registration m_handler;
};
