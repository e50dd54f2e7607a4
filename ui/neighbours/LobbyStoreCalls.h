#pragma once

// What the lobby's red points, guides and openers read and write in stores not built yet: the
// enhance store's new cards, the activity, limited-draw, ranking and achievement stores, the
// task store's growth road, the guild store's pending rewards and the hero upgrade store. Each
// store installs its own when it lands; the defaults hold nothing.

#include <cstdint>

#include "util/Seams.h"

namespace engine {
class Node;
}

namespace ui::neighbours {

class LobbyStoreCalls {
public:
    virtual ~LobbyStoreCalls() = default;

    // CEnhanceMgr: new cards of one enhance type, and the collect button's red-point flag.
    virtual int enhanceNewCount(int type) { SEAM_DEFAULT(); return 0; }
    virtual bool enhanceRedPointFlag() { SEAM_DEFAULT(); return false; }

    // ActivityDataManager.
    virtual int finishedActivityNum() { SEAM_DEFAULT(); return 0; }
    // The sum of the anniversary pages' red points.
    virtual int anniversaryPagePoints() { SEAM_DEFAULT(); return 0; }
    // The anniversary flags the event-driven refresh reads.
    virtual bool anniversaryFlag() { SEAM_DEFAULT(); return false; }
    // The jigsaw info's piece count; false when the store holds no jigsaw info.
    virtual bool jigsawPieces(int& pieces) { SEAM_DEFAULT(); return false; }
    virtual bool jigsawRedPoint() { SEAM_DEFAULT(); return false; }
    virtual bool hasBonusPool() { SEAM_DEFAULT(); return false; }
    virtual bool isDoubleRewardOpen(int type) { SEAM_DEFAULT(); return false; }
    // The seen flags of the anniversary pages 2 (lucky draw), 3 (bonus pool), 5 (timed ranking).
    virtual bool pageSeen(int page) { SEAM_DEFAULT(); return false; }
    virtual void setPageSeen(int page) { SEAM_DEFAULT(); }
    // The limited-time draw store holds draw data; the ranking store a timed ranking.
    virtual bool hasLimitedDraw() { SEAM_DEFAULT(); return false; }
    virtual bool hasTimedRanking() { SEAM_DEFAULT(); return false; }
    // MarketDataManager's red-point flag.
    virtual bool marketRedPoint() { SEAM_DEFAULT(); return false; }
    // The achievement store's load state: 0 none, 1 requested, 2 loaded.
    virtual int achievementLoadState() { SEAM_DEFAULT(); return 0; }
    virtual void setAchievementLoadState(int state) { SEAM_DEFAULT(); }

    // AssignTaskDataManager: the current growth task of type 0 (false when none), with its
    // level and first reward item (itemId 0 when it has none).
    struct GrowupTask {
        int level = 0;
        int itemId = 0;
        int count = 0;
    };
    virtual bool currentGrowupTask(GrowupTask& out) { SEAM_DEFAULT(); return false; }
    // Tasks with a reward to take: of every type, and of one type.
    virtual int totalRewardTaskCount() { SEAM_DEFAULT(); return 0; }
    virtual int rewardTaskCount(int type) { SEAM_DEFAULT(); return 0; }
    virtual bool hasNewRewardTask() { SEAM_DEFAULT(); return false; }
    virtual void setNewRewardTask(bool on) { SEAM_DEFAULT(); }

    // ClanDataManager::getGuildRewardAndDelete: takes the next pending guild reward.
    virtual bool takeGuildReward(int& id, int& count) { SEAM_DEFAULT(); return false; }

    // HeroUpgradeDataManager: the first record's (lowest hero key) total level; false when the
    // store is empty. The luck jump of an open hero window.
    virtual bool firstHeroTotalLevel(int& level) { SEAM_DEFAULT(); return false; }
    virtual void jumpToHeroLuck(engine::Node* heroUpgradeHud) { SEAM_DEFAULT(); }
};

}  // namespace ui::neighbours
