#pragma once

// The battle's register of players and camps: one record per player (human or AI) reachable
// by seat index and by hero key, the ranking list, camp records with their scores, the kill,
// streak and combo accounting, the rankings and team queries, and the carry-over of heroes
// between the levels of a multi-level map. Everything runs inside the logic step, so every
// walk is in ascending key order or in the ranking list's order.
//
// Its parts: PlayerInfoManager.cpp the records and the register (joins, leaves, lookups,
// setters, the logic events it hears); PlayerInfoScores.cpp camp scores, kills, streaks and
// combos; PlayerInfoRankings.cpp the rankings, team standing and the camp a newcomer or an AI
// player goes to; PlayerInfoCarryOver.cpp the carry-over between levels. PlayerInfoParts.h
// holds what the first three share.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/match/BattleDataManager.h"
#include "battle/match/FlatKeyIndex.h"
#include "battle/model/CSkillRandom.h"
#include "battle/model/Hero.h"
#include "events/LogicEventSet.h"

class LogicEventArgs;
namespace pto::room2 {
class CUploadLevelData;
class LevelSaveData;
}  // namespace pto::room2
namespace pto::equip {
class SPVEBringInfo;
}

struct SPetInfo {
    std::array<int32_t, 3> ids{0, 0, 0};
    std::array<int32_t, 3> values{100, 0, 0};
    bool operator==(const SPetInfo&) const = default;
};

class PlayInfo {
public:
    struct CommonData {
        // What every frame's ranking test and player pass read comes first (see PlayInfo).
        int32_t seatIndex = 0;
        int32_t key = -1;
        int32_t camp = 0;
        int32_t rank = 0;
        std::string nickName;
        int32_t heroId = 0;
        std::string accountId;
        int32_t headIcon = 0;
        std::string customHeadIcon;
        int64_t enterTime = 0;
        int32_t nationalFlag = 0;
        int32_t heroLevel = 0;
        int32_t vipLevel = 0;
        bool vipHidden = false;
        // Copies every field; the enter time only when the source has one.
        void assign(const CommonData& o);
    };
    struct DataForInit {
        CommonData common;
        const std::vector<int32_t>* extraSkills = nullptr;
        int32_t kills = 0, deaths = 0, assists = 0, killStreak = 0, maxKillStreak = 0, score = 0;
        const CSkillRandom* skillRandom = nullptr;
        const std::vector<SPetInfo>* pets = nullptr;
    };

    explicit PlayInfo(const DataForInit& d);

    // What every frame reads of every player (the ranking's unchanged test, the player pass),
    // together with the head of `common` in the record's first bytes: a few lines a frame, not
    // one for each field.
    int32_t score = 0;
    int32_t kills = 0;
    int32_t rankPenalty = 0;
    int32_t teamRank = -1;
    float comboTime = 0.0f;
    bool left = false;
    CommonData common;
    bool live = true;
    int32_t deaths = 0;
    int32_t assists = 0;
    int32_t killStreak = 0;
    float lastKillTime = 0.0f;
    int32_t maxKillStreak = 0;
    int32_t lastKillerKey = -1;
    std::map<int32_t, int32_t> heroKills;
    int32_t oldScore = 0;
    CSkillRandom skillRandom{-1};
    std::vector<int32_t> extraSkills;
    int32_t goals = 0;
    int32_t ownGoals = 0;
    SPetInfo pet;
    std::vector<SPetInfo> pets;
    int32_t displayScore = 0;
    std::vector<std::string> groupIds;
    float lastOperationTime = 0.0f;
    int32_t survivalTime = 0;
    int32_t aiType = 0;
    int32_t chests = 0;
    int32_t packages = 0;
    int32_t runes = 0;
    std::string runePath;
    int32_t achieveType = 0;
    int32_t teamKills = 0;
    int32_t maxSkill = 0;
    bool firstBlood = false;
    int32_t voiceState = -2;
    int32_t combo = 0;
    int32_t maxCombo = 0;
    int32_t eightCombos = 0;
    int32_t comboPoints = 0;
    bool monthCard = false;
    bool highHeroLevel = false;

    // What the hero reads of its player when it revives, refreshed from the fields above.
    const HeroPlayerRecord* heroRecord();
    // One more kill of the hero `uid` in heroKills; a first one takes a kept node.
    void countHeroKill(int32_t uid);
    // Keeps heroKills nodes for `heroes` heroes, counted ones included.
    void keepHeroKillNodes(std::size_t heroes);

private:
    HeroPlayerRecord heroRecord_;
    std::map<int32_t, int32_t> spareKillNodes_;  // nodes for heroKills, keys meaningless
};

struct CampScoreInfo {
    int32_t basicScore = 0;
    int32_t areaScore = 0;
    int32_t changeFrame = 0;
    void SetBasicScore(int32_t v);
    void AddBasicScore(int32_t v);
    void SetAreaScore(int32_t v);
    void AddAreaScore(int32_t v);
    void Clear() { basicScore = areaScore = changeFrame = 0; }
};

struct CampInfo {
    int32_t camp = -1;
    CampScoreInfo score;
    bool out = true;
    int32_t total() const { return score.basicScore + score.areaScore; }
};

// One seat's pick on the hero choice, from the hero-selection frame operation; the seat is the
// record's key. A seat picks before its hero enters, so the picks are kept apart from the players.
struct SelectTeammateInfo {
    int32_t playerIndex = 0;
    std::string nickname;
    int32_t chooseSkillId = 0;
    int32_t choosePetId = 0;  // the first chosen pet, 0 when none
    int32_t teamIndex = 0;
    int32_t heroSelectId = 0;
    int32_t heroLevel = 0;
};

class PlayerInfoManager : public ILogicEventHandler {
public:
    static constexpr int kCampCount = 102;
    static constexpr int kVoiceSeats = 306;
    static constexpr float kStreakWindow = 15.0f;
    static constexpr int kFirstBloodSkill = 355030020;

    struct RoleData {
        RoleData();
        ~RoleData();
        RoleData(const RoleData&) = delete;
        RoleData& operator=(const RoleData&) = delete;
        void SetSaveData(const pto::room2::LevelSaveData* d);
        void SetBringData(const pto::equip::SPVEBringInfo* d);
        std::unique_ptr<pto::room2::LevelSaveData> saveData;
        std::unique_ptr<pto::equip::SPVEBringInfo> bringData;
    };

    struct TEAM_INFO {
        int32_t camp = 0;
        int32_t members = 0;
        int32_t scoreSum = 0;
        int32_t aiCount = 0;
        int32_t total = 0;
    };

    // No camp seats more players: a crafted frame's further seats of a team are refused.
    static constexpr std::size_t kMaxChoicesPerTeam = 12;

    static PlayerInfoManager s_Instance;
    static PlayerInfoManager& Instance() { return s_Instance; }

    PlayerInfoManager();
    ~PlayerInfoManager() override;
    PlayerInfoManager(const PlayerInfoManager&) = delete;
    PlayerInfoManager& operator=(const PlayerInfoManager&) = delete;

    // ---- Registry.
    void addPlayer(const PlayInfo::DataForInit& data);
    void addAIPlayer(const PlayInfo::DataForInit& data, int aiType);
    void removePlayerByKey(int key);
    void eraseFromAllInfos(const PlayInfo* info);
    void clear();

    // ---- Lookups.
    // Inline: asked on every hit.
    PlayInfo* getPlayInfoByIndex(int seat) const { return seatIndex_.find(seat); }
    PlayInfo* getPlayInfoByKey(int key) const { return keyIndex_.find(key); }
    // The statistics of a player's key, as BattleDataManager::getBattleData(its seat) has
    // them, or null. Inline: asked twice on every hit.
    BattleData* getBattleDataByKey(int key) {
        if (!statsIndexFresh()) [[unlikely]] rebuildStatsIndex();
        return statsIndex_.find(key);
    }
    // The same in parts, for a caller that keeps the rebuild off its own hot path: the
    // answer of the second is right only while the first holds.
    bool statsIndexFresh() const { return statsVersion_ == BattleDataManager::Instance().getSeatsVersion(); }
    BattleData* findBattleDataByKeyInFreshIndex(int key) const { return statsIndex_.find(key); }
    void rebuildStatsIndex();
    int findIndexByKey(int key) const;
    int findKeyByIndex(int seat) const;
    class Entity* getHeroByPlayerIndex(int seat) const;
    void getPlayersInfoByCamp(int camp, std::vector<const PlayInfo*>* out) const;
    // What still shows the match after a player left it (a result screen opens as its team goes
    // out, often in the frame of the leave itself): the record at the seat, else the last record
    // of the player who left it, as it left. Not part of the match's state.
    const PlayInfo* getMatchRecordByIndex(int seat) const;
    // The camp's records and its leavers of seats no record holds now, by key.
    void getMatchRecordsByCamp(int camp, std::vector<const PlayInfo*>* out) const;
    // The look of the seat's hero by its statistics (a leaver's as it left); 0 when none.
    int getMatchSkinByIndex(int seat) const;
    // The picks of the seat's hero in the world (a leaver's as its hero had them); null when none.
    const CSkillRandom* getMatchSkillsByIndex(int seat) const;
    CampInfo* getCampInfo(int camp);
    const CampInfo* getCampInfo(int camp) const;
    int getScoreByCamp(int camp) const;
    int getPlayerNumByCamp(int camp) const;
    int getPlayOldScoreByKey(int key) const;
    int getPlayerIndexByVoiceMemberId(int camp, int member) const;
    int GetCampInitialScore(int camp) const;
    bool CanSendLogInfo(int seat, int excludedSeat) const;
    const std::vector<PlayInfo*>& getAllInfos() const { return allInfos; }
    const std::map<int32_t, PlayInfo*>& getByIndex() const { return byIndex; }
    // byIndex's (seat, record) pairs in the same order, for the walk made every frame.
    const std::vector<std::pair<int32_t, PlayInfo*>>& getSeatOrder() const { return seatOrder_; }
    const std::map<int32_t, PlayInfo*>& getByKey() const { return byKey; }
    const std::map<int32_t, int32_t>& getCampRanks() const { return campRanks; }
    int getCampCount() const { return campCount; }
    int getTeamCount() const { return teamCount; }
    uint64_t getMatchID() const { return matchId; }

    // ---- Setters.
    void setPlayerLive(int key, bool live);
    void setLeaveFlag(int seat, bool left);
    void setPlayerMonthCard(int seat, bool on);
    void setVoiceState(int seat, int state);
    void setLastOperationTime(int seat, float time);
    void setVoiceMemberId(int seat, int camp, int member);
    void setPlayScoreByKey(int key, int score);
    void setPlayOldScoreByKey(int key, int score);
    void setKDAInfoByKey(int key, int kills, int deaths, int assists, int killStreak, int lastKillTime,
                         int maxKillStreak, int lastKillerKey);
    void setRandomSkillsByKey(int key, const CSkillRandom* state);
    void setPlayerPetByIndex(int seat, int petIndex);
    // A seat's pick, in place of its last one; false (logged) for a new seat of a team that has
    // kMaxChoicesPerTeam already.
    bool setHeroChoice(const SelectTeammateInfo& choice);
    // The picks in the order their seats first picked, each seat's last one.
    const std::vector<SelectTeammateInfo>& getHeroChoices() const { return heroChoices_; }
    void clearPlayInfoByRepick(int seat);
    void setTeamRank(int camp, int rank);
    bool onTeamOut(const LogicEventArgs& args);
    void setMatchID(uint64_t id) { matchId = id; }
    bool onAssistChange(int key, int assists);
    bool onLearnMaxSKill(const LogicEventArgs& args);

    // ---- Camp scores.
    void SetBasicCampScore(int camp, int score);
    void SetAreaCampScore(int camp, int score);
    void AddBasicCampScore(int camp, int delta);
    void AddAreaCampScore(int camp, int delta);

    void RegistLogicEvent();
    void UnRegistLogicEvent();

    // ---- Kills, streaks and combos.
    bool onKDAChange(int killerKey, int victimKey);
    // A hero's death as it happened, kept for the windows that list the latest kills. The players
    // and the killing entity are told as they were at the kill: a fallen player's record may
    // leave the store soon after, a summoned creature the world.
    struct KillRecord {
        float time = 0.f;  // the battle's logic time
        int32_t victimKey = 0, killerKey = 0;
        bool victimHeld = false;
        std::string victimName;
        int32_t victimCamp = 0;
        // The player credited: the killer's own record, else the summoner's of the killing entity.
        bool killerHeld = false, summonerHeld = false;
        int32_t creditedKey = -1, creditedCamp = 0;
        std::string creditedName;
        bool killerEntity = false;  // the killer key named an entity of the world
        int32_t killerConfigId = 0;
    };
    static constexpr std::size_t kKillRecords = 8;
    // Called with each death the kill counts take (onKDAChange), at the given logic time.
    void noteKill(int killerKey, int victimKey, float time);
    // The latest deaths, oldest first, at most kKillRecords.
    const std::vector<KillRecord>& getKillRecords() const { return killRecords_; }
    bool onEntityFunc(const LogicEventArgs& args);
    void breakCombo(int key);
    void comboStep(PlayInfo& p, int value);

    // ---- Rankings and team standing.
    void sortAllInfos();
    void getAvailableCampInfoList(std::vector<const CampInfo*>& out) const;
    void getAliveCampInfoList(std::vector<const CampInfo*>& out) const;
    void getTeamList(std::vector<int>& out) const;
    void getAliveTeam(std::vector<int>& out) const;
    int getAliveTeamNum() const;
    int getAliveMemberNum(int camp, bool onlyLive) const;
    bool isDogfall() const;
    bool checkTeamNumAll();
    void getAITypeAndCamp(int& aiType, int& camp) const;
    int getIntoTeam(const std::string& groupId, int groupSize) const;
    static bool sortByScore(const PlayInfo* a, const PlayInfo* b);
    static bool sortByKillCount(const PlayInfo* a, const PlayInfo* b);
    bool sortPlayerByCampScore(const PlayInfo* a, const PlayInfo* b) const;
    static bool sortByCampScore(const CampInfo* a, const CampInfo* b);
    static bool sortByNumAndScore(const TEAM_INFO& a, const TEAM_INFO& b);

    // ---- Carry-over between levels.
    void savePlayerData(pto::room2::CUploadLevelData* upload);
    void loadPlayerData();
    void clearPlayerData();
    const std::vector<std::unique_ptr<RoleData>>& getRoleData() const { return roleData; }

    // Does this record count as an alive member (revive count r, negative = unlimited)?
    static bool isAliveMember(const PlayInfo& p, int reviveCount) {
        return reviveCount < 0 || p.deaths <= reviveCount || p.live;
    }

private:
    void storeRecord(PlayInfo* info);
    void takeOutOfAllInfos(const PlayInfo* info);
    int reviveCount() const;
    uint32_t rankingFlags() const;
    int frameCount() const;
    float logicTime() const;

    std::map<int32_t, PlayInfo*> byIndex;  // owning
    // The last record of each seat's player who left, kept out of the register.
    struct Leaver {
        std::unique_ptr<PlayInfo> record;
        int32_t skin = 0;
        bool heroSkills = false;  // the record's picks are its hero's as it left
    };
    std::map<int32_t, Leaver> leavers_;
    std::map<int32_t, PlayInfo*> byKey;
    // byKey and byIndex as sorted blocks and byIndex as a list, rebuilt by reindex() after
    // every change of either.
    FlatKeyIndex<PlayInfo> keyIndex_;
    FlatKeyIndex<PlayInfo> seatIndex_;
    std::vector<std::pair<int32_t, PlayInfo*>> seatOrder_;
    void reindex() {
        keyIndex_.rebuild(byKey);
        seatIndex_.rebuild(byIndex);
        seatOrder_.assign(byIndex.begin(), byIndex.end());
        statsVersion_ = kStaleStats;
    }
    // Key to statistics through byKey and each record's seat (fixed once the record is
    // stored), built for the seats version in statsVersion_; any other version, or a reindex,
    // makes the next lookup rebuild it. A join or leave rebuilds it at once, so the frames
    // after it allocate nothing.
    static constexpr uint64_t kStaleStats = ~uint64_t{0};
    FlatKeyIndex<BattleData> statsIndex_;
    uint64_t statsVersion_ = kStaleStats;
    std::vector<PlayInfo*> allInfos;
    std::vector<SelectTeammateInfo> heroChoices_;
    std::vector<KillRecord> killRecords_;
    std::map<int32_t, int32_t> campRanks;
    // What the last ranking read and wrote, entry by entry of allInfos. Sorting a list that
    // is already sorted, by keys that have not changed, gives the same list and ranks, so
    // sortAllInfos stops there; a change of membership drops the record.
    struct RankedEntry {
        int32_t score, kills, rankPenalty, camp, rank, teamRank;
        bool left;
        bool operator==(const RankedEntry&) const = default;
    };
    std::vector<RankedEntry> ranked_;
    uint32_t rankedFlags_ = 0;
    bool rankedValid_ = false;
    std::vector<std::pair<int32_t, int32_t>> campOrder_;  // (camp, rank) by first place; reused
    bool rankingUnchanged(uint32_t flags) const;
    std::array<int32_t, kCampCount> campKills{};
    std::array<int32_t, kCampCount> campPlayers{};
    std::array<int32_t, kCampCount> campEverPlayers{};
    int32_t nextAISeat = -1;
    uint64_t matchId = 0;
    int32_t campCount = 0;
    int32_t teamCount = 0;
    std::array<int32_t, kVoiceSeats> voiceSeats{};
    std::array<CampInfo, kCampCount> camps{};
    std::vector<std::unique_ptr<RoleData>> roleData;
};
