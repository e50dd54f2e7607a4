#pragma once

// The player's achievements as the server reports them, and what the achievement window shows
// of them: the level of the score, the last level award received, per kind the best reached
// tier (or the tier still open), and the newly reached ids behind the red point.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "assign/assign.pb.h"
#include "data/LogicLink.h"

struct AwardedAchieve {
    int32_t kind = 0;
    int32_t id = 0;
    int64_t firstReachedTime = 0;  // milliseconds since 1970
    int32_t tier = 0;              // 1 to 3: the id's place in its kind
    bool isNew = false;
};

struct LossAchieve {
    int32_t kind = 0;
    int32_t id = 0;  // the last tier looked at
    int32_t progress = 0;
    int32_t tier = 0;
};

class AchievementDataManager {
public:
    static constexpr int kAwardSuffix = 163;
    static AchievementDataManager s_Instance;

    ~AchievementDataManager();
    void init();
    void unregisterHandlers();
    // Logout; the kind index (tables only) stays.
    void clear();

    // Thresholds passed + 1, so the top award stays claimable past the top threshold.
    static int getLevelByScore(int score);
    bool findInAchieveInfo(int id, const pto::assign::AchieveInfo** out) const;
    // Empties the new ids and fires the red point event.
    void clearNewAchieveID();
    bool isNewAchieve(int id) const;
    // Answers whether the claim was queued.
    bool sendAchievePrize(int awardId);

    void processSSyncAchieveInfo(const pto::assign::SSyncAchieveInfo& message);
    void processSAchievePrize(const pto::assign::SAchievePrize& message);
    void processSSetAchieveShowPos(const pto::assign::SSetAchieveShowPos& message);

    const std::map<int, std::vector<int>>& kindIndex() const { return m_kinds; }
    const std::vector<std::unique_ptr<AwardedAchieve>>& awarded() const { return m_awarded; }
    const std::vector<std::unique_ptr<LossAchieve>>& loss() const { return m_loss; }
    const std::vector<int>& newIds() const { return m_newIds; }
    // 0 nothing asked, 1 asked by the lobby button, 2 loaded.
    int loadState = 0;
    int score = 0;
    int receivedAward = 0;
    int level = 0;

private:
    void buildKindIndex();
    void rebuildEntries();

    std::map<int, std::vector<int>> m_kinds;
    std::map<int, pto::assign::AchieveInfo> m_records;
    std::vector<std::unique_ptr<AwardedAchieve>> m_awarded;
    std::vector<std::unique_ptr<LossAchieve>> m_loss;
    std::vector<int> m_newIds;
    std::vector<data::LogicLink::Registration> m_handlers;
};
