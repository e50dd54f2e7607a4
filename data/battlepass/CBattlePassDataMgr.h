#pragma once

// The season's battle pass as the logic server reports it: the season's end, the pass level
// and experience, the reward track of each pass, the weekly and lasting pass tasks and the
// task-page box. One server message fills it (and may ask for a window); every message fires
// the info change event, preceded by the level change event when the level rose. A pass's
// unlock is only told on: what the pass holds comes with the state message that follows it.

#include <cstdint>
#include <vector>

#include "activity/activity.pb.h"
#include "data/LogicLink.h"

// A pass the server unlocked, whether the unlock request or a payment brought it: posted to
// the windows that show it (data/StoreNotices.h) before the asks of the request hear it.
struct PassUnlockedNotice {
    int index = 0;
};

class CBattlePassDataMgr {
public:
    struct PassRewardItem {
        int32_t itemId = 0;
        int32_t itemNum = 0;
    };
    struct PassRewardInfo {
        int32_t level = 0;
        bool rewarded = false;
        std::vector<PassRewardItem> items;
    };
    struct BattlePassInfo {
        bool unlocked = false;
        int32_t rechargeType = 1;
        std::vector<PassRewardInfo> rewards;
        int32_t boxItemNum = 0;
    };

    // Indexes of passInfos (the server's pass indexes).
    static constexpr int kNormalPass = 1;
    static constexpr int kAdvancedPass = 2;
    static constexpr int kPassCount = 3;
    // Child names of the two windows on the lobby.
    static constexpr const char* kPassViewName = "BattlePassView";
    static constexpr const char* kBuyPassViewName = "CBuyPassView";
    static constexpr int kWindowZ = 100;

    static CBattlePassDataMgr* Instance();
    ~CBattlePassDataMgr();
    CBattlePassDataMgr(const CBattlePassDataMgr&) = delete;
    CBattlePassDataMgr& operator=(const CBattlePassDataMgr&) = delete;

    bool Init();
    void Deinit();
    // Logout: every account value goes; an open pass window hears of it.
    void Clear();

    void processSBattlePassInfo(const pto::activity::SBattlePassInfo& message);
    void processSUnlockBattlePass(const pto::activity::SUnlockBattlePass& message);
    static bool canReceiveTask(const pto::activity::TaskInfo& task);
    // The battle-pass red points: the box not opened yet or a task to claim.
    bool showRedPoint() const { return !boxOpened || receivableTaskCount > 0; }
    // The pass is owned (false for an index outside the list).
    bool passUnlocked(int index) const;

    // Super-box windows alive: card popups wait while any is.
    void superBoxViewOpened() { ++superBoxViews; }
    void superBoxViewClosed() {
        if (superBoxViews > 0) --superBoxViews;
    }
    bool superBoxViewOpen() const { return superBoxViews > 0; }

    int32_t endTime = 0;
    int32_t level = -1;
    int32_t curExp = 0;
    int32_t maxExp = 0;
    int32_t buyLevelCost = 0;
    int32_t weekTaskEndTime = 0;
    bool boxOpened = true;
    int32_t curWeekExp = 0;
    int32_t maxWeekExp = 0;
    std::vector<BattlePassInfo> passInfos;
    std::vector<int32_t> fineRewardLevels;
    std::vector<pto::activity::TaskInfo> weekTasks;
    std::vector<pto::activity::TaskInfo> lastingTasks;
    int superBoxViews = 0;
    int32_t receivableTaskCount = 0;

private:
    // The values of no account; told to nobody (the constructor runs it too).
    void reset();
    CBattlePassDataMgr();
    data::LogicLink::Registration m_handler;
    data::LogicLink::Registration m_unlockHandler;
};
