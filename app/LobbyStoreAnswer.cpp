#include "app/Answers.h"

#include "activity/activity.pb.h"
#include "data/achieve/AchievementDataManager.h"
#include "data/activity/ActivityDataManager.h"
#include "data/activity/LTDDataMgr.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/enhance/HeroUpgradeDataManager.h"
#include "data/guild/ClanDataManager.h"
#include "data/market/MarketDataManager.h"
#include "data/rank/RankingListManager.h"
#include "data/task/AssignTaskDataManager.h"
#include "ui/features/hero/HeroUpgradeHUD.h"
#include "ui/neighbours/LobbyStoreCalls.h"
#include "ui/neighbours/Neighbour.h"

namespace app {

namespace {

using LobbyStoreSlot = ui::neighbours::Neighbour<ui::neighbours::LobbyStoreCalls>;

ActivityDataManager& activities() { return *ActivityDataManager::Instance(); }
AssignTaskDataManager& tasks() { return AssignTaskDataManager::s_pInstance; }

// What the lobby reads of the stores that have landed: the card and hero upgrade stores, the
// activity, limited-draw, achievement and task stores, the ranking and guild stores. The seam holds one answer, so the stores still to
// come extend this class.
class LobbyStoreAnswer : public ui::neighbours::LobbyStoreCalls {
public:
    int enhanceNewCount(int type) override {
        return CEnhanceMgr::getEnhanceNewCount(CEnhanceMgr::Instance()->GetEnhanceInfosByType(type));
    }
    bool enhanceRedPointFlag() override { return CEnhanceMgr::Instance()->collectRedPoint; }
    bool firstHeroTotalLevel(int& level) override {
        const auto& heroes = HeroUpgradeDataManager::s_Instance.heroes;
        if (heroes.empty()) return false;
        level = heroes.begin()->second.totalLv;
        return true;
    }

    int finishedActivityNum() override { return activities().getFinishedActivityNum(); }
    int anniversaryPagePoints() override { return activities().anniversaryRedPointSum(); }
    bool jigsawPieces(int& pieces) override {
        const auto* jigsaw = activities().activityJigsawInfo();
        if (jigsaw == nullptr) return false;
        pieces = jigsaw->taskinfos_size();
        return true;
    }
    bool jigsawRedPoint() override { return activities().jigsawRedPoint; }
    // The event-driven refresh of the anniversary point: the anniversary jigsaw's red point.
    bool anniversaryFlag() override { return activities().jigsawRedPoint; }
    bool hasBonusPool() override { return activities().blessingDonateInfo() != nullptr; }
    bool isDoubleRewardOpen(int type) override { return activities().isDoubleRewardOpen(type); }
    // The lobby's opened flags of the lucky draw (2), bonus pool (3) and timed ranking (5).
    bool pageSeen(int page) override {
        bool* flag = openedFlag(page);
        return flag != nullptr && *flag;
    }
    void setPageSeen(int page) override {
        if (bool* flag = openedFlag(page)) *flag = true;
    }

    int achievementLoadState() override { return AchievementDataManager::s_Instance.loadState; }
    void setAchievementLoadState(int state) override { AchievementDataManager::s_Instance.loadState = state; }

    bool currentGrowupTask(GrowupTask& out) override {
        const AssignTaskData* task = tasks().getCurGrowupAssignTasksByType(Level);
        if (task == nullptr) return false;
        out.level = task->target;
        out.itemId = task->rewards.empty() ? 0 : task->rewards.front().itemId;
        out.count = task->rewards.empty() ? 0 : task->rewards.front().count;
        return true;
    }
    int totalRewardTaskCount() override { return tasks().getTotalRewardTaskCount(); }
    int rewardTaskCount(int type) override { return tasks().getRewardTaskCountByType(type); }
    bool hasNewRewardTask() override { return tasks().getHeroInfoById(0); }
    void setNewRewardTask(bool on) override { tasks().setNewRewardTask(on); }

    // A free goods of the private shop not yet taken.
    bool marketRedPoint() override { return MarketDataManager::s_Instance.m_freeGoodsAvailable; }

    bool hasLimitedDraw() override { return LTDDataMgr::s_Instance.info() != nullptr; }
    bool hasTimedRanking() override { return RankingListManager::s_Instance.timeLimitedRankInfo() != nullptr; }
    // The luck button: the hero with a running luck bonus on its awaken line.
    void jumpToHeroLuck(engine::Node* heroUpgradeHud) override {
        if (auto* hud = dynamic_cast<HeroUpgradeHUD*>(heroUpgradeHud))
            hud->jumpToUpgrade(HeroUpgradeDataManager::s_Instance.getHeroLuckInfo());
    }

    // The guild's rewards, the last received first; each is handed out once.
    bool takeGuildReward(int& id, int& count) override {
        return ClanDataManager::s_Instance.getGuildRewardAndDelete(id, count);
    }

private:
    static bool* openedFlag(int page) {
        switch (page) {
            case 2: return &activities().luckyDrawOpened;
            case 3: return &activities().bonusPoolOpened;
            case 5: return &activities().limitRankOpened;
            default: return nullptr;
        }
    }
};

LobbyStoreAnswer g_lobbyStoreAnswer;

}  // namespace

void installLobbyStoreAnswer() { LobbyStoreSlot::install(&g_lobbyStoreAnswer); }
void uninstallLobbyStoreAnswer() { LobbyStoreSlot::remove(&g_lobbyStoreAnswer); }

}  // namespace app
