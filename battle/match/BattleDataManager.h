#pragma once

// Per-player battle statistics that the scores do not hold, and the titles of the result
// screens computed from them when the battle ends. Statistics are fed from the logic step and
// its events, so every client counts them alike; the title arithmetic is single precision.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/match/FlatKeyIndex.h"
#include "events/LogicEventSet.h"

namespace config::achieve {
struct AchievementConfig;
}

struct BattleData {
    int32_t hurtTaken = 0;
    int32_t damageDealt = 0;
    int32_t joinFrame = 0;
    int32_t topLevelFrame = 0;
    int32_t topLevelKills = 0;
    int32_t scoreGained = 0;
    int32_t maxScore = 0;
    int32_t mushroomScore = 0;
    float topLevelTime = 0.0f;
    int32_t useType1 = 0;
    int32_t useType2 = 0;
    std::map<int32_t, int32_t> useTypes;
    int32_t useType3 = 0;
    int32_t selfKills = 0;
    int32_t skin = 0;
    int32_t demonCount = 0;
    int32_t beatMushroomTimes = 0;
    int32_t getMushroomTimes = 0;
    int32_t breakObstacleTimes = 0;
    int32_t getBreakpackTimes = 0;
};

class BattleDataManager : public ILogicEventHandler {
public:
    static constexpr int kTitleCount = 12;
    // The seat of a title nobody won. Seats 0 and up are players, so "nobody" cannot be 0.
    static constexpr int kNobody = -1;
    static constexpr float kMvpPower = 3.4028235e38f;

    struct TitleData {
        int32_t seatIndex = kNobody;
        float power = 0.0f;
        float value = 0.0f;
    };
    struct THREE_TITLE {
        int32_t seatIndex = kNobody;
        float power = 0.0f;
        int32_t titleIndex = 0;
    };

    static BattleDataManager s_Instance;
    static BattleDataManager& Instance() { return s_Instance; }

    BattleDataManager() = default;
    ~BattleDataManager() override;
    BattleDataManager(const BattleDataManager&) = delete;
    BattleDataManager& operator=(const BattleDataManager&) = delete;

    void init();
    void deInit();
    // A level of a multi-level map ends; the battle goes on with the same players, so their
    // statistics stay (only the handlers are taken down until the next level's init).
    void deInitLevel();
    void clearAll();
    void addPlayer(int seatIndex);
    void delPlayer(int seatIndex);
    BattleData* getBattleData(int seatIndex) { return seatIndex_.find(seatIndex); }  // inline: asked on every hit
    BattleData* getBattleDataByKey(int key);
    // Moves whenever a seat's statistics are added or dropped, so a copy of the seats can tell
    // it is out of date.
    uint64_t getSeatsVersion() const { return seatsVersion_; }
    const std::map<int32_t, std::unique_ptr<BattleData>>& getPlayers() const { return players; }
    void setMapInfo(const std::string& info) { mapInfo = info; }
    const std::string& getMapInfo() const { return mapInfo; }
    void setBattleStartTime(int32_t seconds) { battleStartTime = seconds; }
    int32_t getBattleStartTime() const { return battleStartTime; }
    // The stage of the last battle entry taken (-1: none), shared by every battle scene: an
    // entry is taken only above it. The lobby clears it at each match start, a battle scene when
    // it is left by its own exit; clearAll keeps it.
    int32_t getBattleStage() const { return battleStage; }
    void setBattleStage(int32_t stage) { battleStage = stage; }

    void calcTitle();
    void calcMVP();
    void calcCauseMostDamage();
    void calcKillMost();
    void calcContinueKillMost();
    void calcHighestKDA();
    void calcFirstDemon();
    void calcEscapeMaster();
    void calcAssistMost();
    void calcEatMostMushroom();
    void calcMaxComboCount();
    void calcTotalScore();
    void countAchievement();

    const TitleData* getTitleData(int i) const;
    const THREE_TITLE* getThreeTitle(int i) const;
    int getMvpIndex() const { return mvpIndex; }
    int getMaxComboCount() const { return maxComboCount; }
    const std::vector<const config::achieve::AchievementConfig*>& getBattleAchievements() const {
        return battleAchievements;
    }
    static bool sortByPower(const THREE_TITLE& a, const THREE_TITLE& b) { return a.power > b.power; }

    // Fed by the frame step (the hero's statistics go straight to getBattleData).
    void onTopLevel(int key, int frame);
    // The event handlers (public so the registered lambdas and tests reach them).
    void onUseType(int key, int type);
    void onHeroSkin(int key, int resource);
    void onLogicAchieveUpdate(int key, int eventId, const std::string& param);
    void onDemonChange(int key);

private:
    void registerHandlers();
    void unregisterHandlers();
    void buildAchievements();
    enum Kind { kMost, kLeast };
    // One title over a per-seat statistic (absent = not counted).
    template <class Stat>
    void calcOne(int index, Kind kind, Stat stat);

    std::map<int32_t, std::unique_ptr<BattleData>> players;
    FlatKeyIndex<BattleData> seatIndex_;  // players as a sorted block, rebuilt on every change
    uint64_t seatsVersion_ = 0;
    int32_t battleStartTime = 0;
    int32_t battleStage = -1;
    std::array<TitleData, kTitleCount> titles{};
    int32_t mvpIndex = kNobody;
    std::array<THREE_TITLE, 3> threeTitles{};
    std::string mapInfo;
    std::vector<const config::achieve::AchievementConfig*> battleAchievements;
    int32_t maxComboCount = 2;
    bool registered = false;
};
