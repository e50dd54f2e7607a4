#pragma once

// The role record of a player as the role store keeps it, and the small records it holds.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "common/common.pb.h"

// One recent game.
struct GameInfo {
    int32_t assistNum = 0;
    int32_t deadNum = 0;
    int32_t killNum = 0;
    uint32_t timeFromNow = 0;
    int32_t mapLevel = 0;
    int32_t rank = 0;
    int32_t playDuration = 0;  // kept for map level 1 only
};

// Recent games first.
bool sortByTime(const GameInfo& a, const GameInfo& b);

// The statistics of one map level.
struct RoleInfoInBattle {
    int32_t playTimes = 0;
    int32_t deadNum = 0;
    int32_t killNum = 0;
    int32_t playDuration = 0;
    int32_t maxScore = 0;
    int32_t mapLevel = 0;
    int32_t firstRankTimes = 0;
    int32_t amongBestTimes = 0;
    std::vector<GameInfo> games;
};

struct HistoryLevelInfo {
    int32_t seasonId = 0;
    int32_t level = 0;
    int32_t star = 0;
};

// One jewel box kind of the own role.
struct JewelBoxData {
    int32_t boxKeyNums = 0;
    int32_t openBoxTimes = 0;
    int32_t obtainSegLevel = 0;
    int32_t unlockState = -1;  // -1 before the first sync
    bool newlyUnlocked = false;
    int32_t gainedKeys = 0;
    int32_t dailyAiGameTimes = 0;
    int32_t openBoxLimit = 0;
    int32_t collectBoxTimes = 0;
    int32_t maxKeyNums = 0;
    int32_t boxType = 0;
    int32_t progressBefore = 0;
    int32_t collectBoxTimesBefore = 0;
    int32_t dailyKeyNums = 0;
    int64_t refreshTime = -1;
};

// A head icon or frame: owned for ever (negative), until a time (positive), or not owned (0).
struct SHeadIcon {
    uint32_t id = 0;
    int64_t validTime = 0;
};

class RoleInfo {
public:
    // Every field back to its initial value.
    void clear();

    std::string nickName;
    std::string userId;
    std::string playerId;
    uint32_t headIcon = 0;
    std::string customHeadIcon;
    std::string signature;
    int32_t userLevel = -1;
    int32_t userExp = 0;
    int32_t vipLevel = 0;
    bool vipFrozen = false;
    int32_t resetSkillTimes = 0;
    uint32_t level = 1;
    uint32_t levelExp = 0;
    uint32_t age = 0;
    uint32_t sex = 0;
    uint32_t fightLevel = 0;
    uint32_t fightStar = 0;
    uint32_t followNum = 0;
    uint32_t fansNum = 0;
    uint32_t praiseNum = 0;
    uint32_t matchValue = 0;
    uint32_t status = 0;
    uint32_t protectScore = 0;
    uint32_t petWeaponLevel = 0;
    uint32_t createTime = 0;
    int32_t areaId = 1;
    int32_t nationalFlag = 0;
    bool isDemonFirstReward = false;
    bool monthlyCard = false;
    int64_t guildId = -1;
    std::string guildName;
    uint32_t obPraiseCount = 0;
    bool certified = false;
    bool hideSelf = false;
    std::string title;
    int32_t comboWin = 0;
    double geoCoor[2] = {0, 0};  // longitude, latitude
    std::string phoneNumber;
    std::string mail;
    std::map<int, RoleInfoInBattle> battleStats;
    std::vector<HistoryLevelInfo> historyLevels;
    std::array<JewelBoxData, 2> jewelBoxes;  // kind 1, kind 2
    std::vector<SHeadIcon> headIcons;
    std::vector<SHeadIcon> headFrames;
    // The lists are seeded from the table once per reset, not whenever they are empty.
    bool headIconsSeeded = false;
    pto::common::AchieveInfo achieveInfo;
    pto::common::EnhanceInfo enhanceInfo;
};

namespace pto::rank {
class HistorySeasonInfo;
class HistorySeasonInfo_SeasonUserInfo;
}  // namespace pto::rank

// One season player of a past season's top list.
struct SSeasonUserInfo {
    void set(const pto::rank::HistorySeasonInfo_SeasonUserInfo& info);
    std::string userId;
    int32_t rank = 0;
    int32_t sex = 0;
    uint32_t headIcon = 0;
    std::string customHeadIcon;
    std::string nickName;
    int32_t level = 0;
    int32_t star = 0;
    int32_t fansNum = 0;
    int32_t nationalFlag = 0;
    int32_t vipLevel = 0;
    bool frozen = false;
};

struct SHistorySeasonInfo {
    int32_t seasonId = 0;
    std::vector<SSeasonUserInfo> users;
    void set(const pto::rank::HistorySeasonInfo& info);
};

bool sortHistorySeasonInfoBySeasonId(const SHistorySeasonInfo& a, const SHistorySeasonInfo& b);

// The daily state of one activity game.
struct SActivityGameInfo {
    int32_t mapId = 0;
    int32_t dailyLimitTimes = 0;
    int32_t dailyPlayTimes = 0;
    int32_t nextUpdateTime = 0;
    int64_t syncTime = 0;
    bool todayFirstWin = false;
    int32_t dailyRewardTimes = 0;
    int32_t todayRewardTimes = 0;
};

// The per-hero season statistics a hero screen shows.
struct HeroInfoKDA {
    int32_t kill = 0;
    int32_t death = 0;
    int32_t assist = 0;
    int32_t chooseTimes = 0;
    int32_t rankTimes = 0;
    int32_t proficiency = 0;
    int32_t masteryLevel = 1;
    int32_t star = 0;
};
