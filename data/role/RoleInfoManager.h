#pragma once

// The role store: the own role and the roles of the players whose profile card was asked for
// (each under his id), with what the logic server sends about the player outside battle, and
// the per-match data the lobby and battle code park here. One process-wide instance.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "assign/assign.pb.h"
#include "mapinfo/SMapInfo.h"
#include "common/common.pb.h"
#include "data/LogicLink.h"
#include "util/GameUserInfo.h"
#include "data/role/RoleInfo.h"
#include "logic/logic.pb.h"
#include "room/room.pb.h"
#include "user/user.pb.h"

namespace pto::friends {
class SGetSocialData;
}
namespace pto::rank {
class SSeasonInfo;
}

class RoleInfoManager {
public:
    struct FightRewardBox {
        int fightLevel = 0;
        bool unlocked = false;
        bool opened = false;
    };
    static constexpr int kJewelBoxKeysSetting = 20240;
    static constexpr int kJewelBoxKind2Setting = 1040240;
    static constexpr int kBaseMasterySetting = 4530240;
    static constexpr int kKeysWithoutSetting = 3;
    static constexpr int kGuildLostSound = 322;
    static constexpr int kTextNotSent = 3004;
    static constexpr const char* kUserIdKey = "RoleInfoUserID";

    static RoleInfoManager s_Instance;

    // Another player's profile as the last answers for him brought it: his role and his season
    // figures per card.
    struct ViewedPlayer {
        RoleInfo role;
        std::map<int, std::vector<pto::logic::KDA>> seasonKDA;
        // Whether the own account followed him when his card came: the card's fans count it so.
        bool followedAtCard = false;
    };
    // The viewed players kept at once; the one asked for longest ago goes first.
    static constexpr std::size_t kKeptViewed = 16;

    RoleInfoManager() = default;
    ~RoleInfoManager();
    RoleInfoManager(const RoleInfoManager&) = delete;
    RoleInfoManager& operator=(const RoleInfoManager&) = delete;

    void init();
    void clear();
    // Removes the handlers init registered (the destructor does too).
    void unregisterHandlers();

    // Direct operations.
    void clearTeamMember();
    void addTeamMember(std::string name);
    bool isInTeam(std::string name) const;
    void addEnemy(std::string userId, int count);
    void clearEnemy() { m_enemies.clear(); }
    void clearAIInfo() { m_aiInfos.clear(); }
    bool IsFightLevelOpen(int level) const;
    const pto::logic::SMatchConfigInfo_MatchConfigInfo* getFirstSMatchConfigInfo() const;
    // The announced tournament of that id; null when the store holds none.
    const pto::logic::SMatchConfigInfo_MatchConfigInfo* findMatchConfigInfo(uint32_t id) const;
    // The own role's, or a kept viewed player's, official mark.
    void setCertify(const std::string& userId, bool certified);
    // A viewed player as kept; null when none is (never asked, or gone with older ones).
    const ViewedPlayer* viewed(const std::string& userId) const;
    const RoleInfo* viewedRole(const std::string& userId) const;
    // A kept viewed player's fans with the own follow as it is now rather than when his card
    // came; 0 when none is kept. Never below 0 nor past the top.
    uint32_t viewedFans(const std::string& userId, bool followingNow) const;
    // A praise of a viewed player went through: his kept card counts it.
    void countPraise(const std::string& userId);
    // Asks for a player's role card (with the avatar and the season figures). False when the id
    // is too short to name a player, or when the connection refused the request (the network
    // tip shows then).
    bool sendGetRoleInfo(std::string userId);
    int getMatchNum(bool self) const;
    int getGameTime(bool self) const;
    int getDeathNum(bool self) const;
    int getKillNum(bool self) const;
    int getFirstRankTimes(bool self) const;
    int getHighestScore(bool self) const;

    // Name tags: the part of a name from its '#' to the next line break. The simple name is the
    // name without it; the tag goes to `tagOut` (empty when the name has none).
    static std::string getSimpleName(const std::string& name, std::string* tagOut = nullptr);
    // The own role has neither a phone number nor a mail address.
    bool isGuest() const;
    // The phone-binding entry is offered: an official package in SDK region 1, asked by the server.
    bool getBindPhone() const;

    // Rank tiers (drawn by ui/store/RankTiers.h). A tier name colour of kKeepColor keeps the
    // layout's colour.
    static constexpr int kKeepColor = -1;
    static constexpr int kFallbackTierRow = 9990220;
    int getFightLevelIndex(int level) const;
    std::string getFightLevelName(int level) const;

    // Role sync.
    void setRoleInfo(const RoleInfo* info);
    // Copies the synced fields into the kept viewed player of the record's id.
    void setViewedRole(const RoleInfo& info);
    void updateGameUserInfo(GameUserInfo& out) const;

    // Jewel boxes and fight reward boxes.
    int getJewelBoxKeys(int index);
    // Keys spent on the openings done, in 64 bits.
    int64_t spentJewelBoxKeys(int openings);
    void resetJewelBoxData(int kind);
    void reSetJewelBoxAnim(int kind);
    FightRewardBox getFightRewardBox(int fightLevel) const;
    int getCanOpenFightRewardBoxCount() const;

    SActivityGameInfo getActivityGameInfo(int mapId) const;
    SHeadIcon getHeadFrameForId(unsigned id) const;

    // Season KDA.
    void requesUserSeasonKDA(std::string userId, int seasonId);
    // Per hero, the own figures (no id, or the own id) or a viewed player's.
    std::map<int, HeroInfoKDA> getPlayerKDAByHero(const std::string& userId = {});

    // Handlers.
    void processSSynRoleInfo(const pto::common::SSynRoleInfo& m);
    void processSSyncJewelBoxData(const pto::common::SSyncJewelBoxData& m);
    void processSSyncJewelBoxOpenTimes(const pto::common::SSyncJewelBoxOpenTimes& m);
    void processSOpenJewelBoxResult(const pto::common::SOpenJewelBoxResult& m);
    void processSOptExecuteResult(const pto::common::SOptExecuteResult& m);
    void processSHeadIconList(const pto::common::SHeadIconList& m);
    void processSNoticeUpgrade(const pto::common::SNoticeUpgrade& m);
    void processSSeasonFightLevel(const pto::common::SSeasonFightLevel& m);
    // The settlement kept while no lobby took it, told once as the lobby enters: it becomes the
    // one shown whether or not a window showed it.
    void showPendingSeasonResult();
    // Makes the kept settlement the one shown, for a screen that opens its window itself (the
    // battle's result); false when none is kept.
    bool takePendingSeasonResult();
    // The settlement the result window shows, read at each of its draws and presses: the last
    // one told; null when none.
    const pto::common::SSeasonFightLevel* shownSeasonResult() const { return m_shownSeasonResult.get(); }
    // The shown settlement's rewards for the bag, once for each settlement however often a
    // window asks (a second window of the kind, a copy); null when none or taken.
    const pto::backpack::SOptItemNotice* takeSeasonRewards();
    void processSGetSocialData(const pto::friends::SGetSocialData& m);
    void processSSSeasonInfo(const pto::rank::SSeasonInfo& m);
    void processSSyncDailyData(const pto::common::SSyncDailyData& m);
    void processSSyncOpenFightLevel(const pto::common::SSyncOpenFightLevel& m);
    void processSSyncShareDate(const pto::common::SSyncShareDate& m);
    void processSInvateRewardInfo(const pto::assign::SInvateRewardInfo& m);
    void processSSyncVoiceOpenInfo(const pto::common::SSyncVoiceOpenInfo& m);
    void processEnhanceInfo(const pto::common::EnhanceInfo& m);
    void processSGetSeasonKDAResult(const pto::logic::SGetSeasonKDAResult& m);
    void processSSyncFightRewardBox(const pto::common::SSyncFightRewardBox& m);
    void processSSSyncMatchAreaInfo(const pto::user::SSyncMatchAreaInfo& m);
    void processSChooseMatchArea(const pto::user::SChooseMatchArea& m);
    void processSMatchConfigInfo(const pto::logic::SMatchConfigInfo& m);
    // The game-over summary of the match on now: kept as the match's latest (a later one
    // replaces it), told by MatchSummaryUpdate.
    void processSSyncGameOverInfo(const pto::common::SSyncGameOverInfo& m);
    // The latest summary of that match; null when none came for it.
    const pto::common::SSyncGameOverInfo* matchSummary(uint64_t matchId) const;
    // The latest summary, of whichever match it came in.
    const pto::common::SSyncGameOverInfo* lastMatchSummary() const { return m_matchSummary.get(); }

    // The current battle map: from the match's room map info, with the level editor's
    // serialized level (when one is open) for custom and map-file maps.
    void setMapInfo(const pto::room::MapInfo& map, const std::string& data);
    void setMapInfo(const std::string& data);
    const SParseValueInfo* getMapParseInfo(const std::string& name) const;

    RoleInfo m_selfInfo;
    std::vector<ViewedPlayer> m_viewed;  // by id, the newest last
    SMapInfo m_mapInfo;
    int m_prevFightLevel = -1;
    // The fight level the player last acknowledged with the season button; -1 until then.
    int m_ackFightLevel = -1;
    bool m_fightTierChanged = false;
    unsigned m_everReachMaxLevel = 1;
    std::map<int, std::string> m_fightLevelIcons;
    std::map<int, std::string> m_roomRoleIcons;
    bool m_needPrepare = false;
    std::vector<pto::room::AIInfo> m_aiInfos;
    std::string m_matchEnhanceInfo;
    std::vector<std::string> m_teamMembers;
    int m_groupSize = 0;
    std::map<std::string, int> m_enemies;
    std::vector<int> m_fightLevels;
    std::unique_ptr<pto::common::SSeasonFightLevel> m_pendingSeasonResult;
    std::unique_ptr<pto::common::SSeasonFightLevel> m_shownSeasonResult;
    bool m_seasonRewardsTaken = false;
    unsigned m_curSeasonId = 0;
    unsigned m_curSeasonRemainTime = 0;
    std::vector<SHistorySeasonInfo> m_historySeasons;
    bool m_gmDebug = false;
    bool m_gmSwitch = false;
    bool m_bindPhone = false;
    // The gift-code switch of the server's switch message (sent again after every login).
    bool m_serialOpen = false;
    bool m_watching = false;
    // The user referees the current match.
    bool m_referee = false;
    int m_difficulty = 0;
    int m_roomFightLevel = 1;
    unsigned m_weekCoinLimit = 0;
    unsigned m_weekCoinNum = 0;
    unsigned m_weekExpLimit = 0;
    unsigned m_weekExpNum = 0;
    unsigned m_dailySoloTimes = 0;
    unsigned m_nextUpdateSoloTime = 0;
    int m_oldLevel = -1;
    int m_newLevel = -1;
    bool m_levelUpPending = false;
    std::vector<int> m_openFightLevels;
    int m_shareTotalTimes = 0;
    int m_shareDailyTimes = 0;
    int64_t m_shareCdTime110 = 1;
    int64_t m_shareCdTime100 = 1;
    std::unique_ptr<pto::common::SSyncShareDate_ShareDate> m_lotteryAd;
    std::unique_ptr<pto::common::SSyncShareDate_ShareDate> m_protectStarAd;
    std::unique_ptr<pto::common::SSyncShareDate_ShareDate> m_jewelBoxAd;
    std::unique_ptr<pto::common::SSyncShareDate_ShareDate> m_mapShare;
    std::unique_ptr<pto::common::SSyncShareDate_ShareDate> m_petFightingAd;
    std::vector<pto::assign::SInvateRewardInfo_RewardInfo> m_inviteRewards;
    std::map<int, std::vector<pto::logic::KDA>> m_selfHeroKDA;
    std::map<int, std::vector<pto::logic::KDA>> m_selfSeasonKDA;
    std::map<int, int> m_jewelBoxKeys;
    std::map<int, FightRewardBox> m_fightRewardBoxes;
    int m_newFightRewardBox = 0;
    bool m_battleRoyaleRulesSeen = false;
    std::unique_ptr<pto::user::SSyncMatchAreaInfo> m_matchAreaInfo;
    unsigned m_chosenMatchArea = 0;
    std::string m_frameIp;
    int m_framePort = 0;
    std::map<int, SActivityGameInfo> m_activityGames;
    std::unique_ptr<pto::logic::SMatchConfigInfo> m_matchConfig;
    std::unique_ptr<pto::common::SSyncGameOverInfo> m_matchSummary;
    uint64_t m_matchSummaryMatch = 0;
    int m_pveLevelIndex = -1;
    int m_pveLevel = 0;
    std::string m_pveData;
    std::string m_pveBringData;
    bool m_closeHomeIos = false;
    bool m_closeOversea = false;

private:
    // Another player's figures are read from his viewed role.
    const RoleInfo& role(bool self) const;
    ViewedPlayer* mutableViewed(const std::string& userId);
    // The viewed player of that id, kept as the newest.
    ViewedPlayer& keepViewed(const std::string& userId);
    template <class F>
    int64_t sumStats(bool self, F field) const;
    void copyRole(RoleInfo& to, const RoleInfo& from);

    std::vector<data::LogicLink::Registration> m_handlers;
};
