#pragma once

// The player's upgrade (star) state of every enabled hero, keyed by hero id and linked to the
// hero's enhance card: built from the hero table at start-up, filled by the logic server's
// hero upgrade messages.

#include <cstdint>
#include <map>
#include <vector>

#include "events/LogicEventArgs.h"
#include "data/LogicLink.h"
#include "logic/logic.pb.h"

namespace config::hero {
struct HeroUpgradeConfig;
}

struct HeroUpgradeInfo {
    int heroId = 0;
    int lv = 0;
    int safeValue = 0;
    int experLvl = 0;
    int64_t experValidTime = 0;
    // The hero's enhance card; -1 when its row has none.
    int heroCardId = -1;
    int groupId = 0;
    int totalLv = 0;
    int64_t luckExpireTime = 0;
    int luckCount = 0;
    int luckLeftCount = 0;
};

// The update an upgrade's answer fires: the level change and the critical flag as every update
// carries them, and the hero it answers for.
class HeroUpgradeAnswerArgs : public Int2Args {
public:
    int heroId = 0;
};

class HeroUpgradeDataManager {
public:
    static HeroUpgradeDataManager s_Instance;

    // Reads no table: init() does, once they are loaded.
    HeroUpgradeDataManager() = default;
    ~HeroUpgradeDataManager();
    HeroUpgradeDataManager(const HeroUpgradeDataManager&) = delete;
    HeroUpgradeDataManager& operator=(const HeroUpgradeDataManager&) = delete;

    void init();
    void unregisterHandlers();
    void initHeroListConfig();
    // Logout: the heroes stay with their table values; everything the server said goes.
    void clear();

    void processSHeroUpgradeList(const pto::logic::SHeroUpgradeList& m);
    void processSHeroUpgrade(const pto::logic::SHeroUpgrade& m);

    bool isMaxUpgradeLevel(const HeroUpgradeInfo* info) const;
    const config::hero::HeroUpgradeConfig* getHeroUpgradeConfig(int key) const;
    int getHeroStarFromEnhanceId(int enhanceId, bool withTrial) const;
    int getHeroTotalLevelFromEnhanceId(int enhanceId, bool withTrial) const;
    const HeroUpgradeInfo* getHeroLuckInfo() const;
    int getHeroIdForEnhanceId(int enhanceId) const;
    const HeroUpgradeInfo* findHero(int heroId) const;

    // The last single-upgrade answer, kept before its event fires: a list sync fires the same
    // (0, 0) pair as a plain failure, so screens tell a result by `count` having advanced.
    struct UpgradeAnswer {
        int heroId = 0;
        int lvAdd = 0;
        bool addMultiPercent = false;
        uint64_t count = 0;
    };
    const UpgradeAnswer& lastAnswer() const { return m_lastAnswer; }

    std::map<int, HeroUpgradeInfo> heroes;
    std::map<int, const config::hero::HeroUpgradeConfig*> upgradeConfigs;

private:
    const HeroUpgradeInfo* firstByCard(int enhanceId) const;
    std::vector<data::LogicLink::Registration> m_registrations;
    UpgradeAnswer m_lastAnswer;
};
