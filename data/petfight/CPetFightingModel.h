#pragma once

// The idle pet fighting mode as the logic server reports it: the pet teams, progress at the
// three difficulties, where the team stays and searches, uncollected staying prizes, the
// lost-battle counter, the stay-prize activities and the mushroom-god stage data. It also keeps
// the table lookups every pet screen needs, the team edits sent back to the server, the limits
// read from server settings and the pet story red points kept in the persisted settings.
// Model only: what draws pets, heroes and buff cards is in ui/store/PetFightWidgets.h.

#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/LogicLink.h"
#include "data/enhance/EnhanceRecord.h"
#include "events/LogicEventSet.h"
#include "logic/logic.pb.h"

#include "config/pet/PetRecords.h"

namespace config::petfight {
struct PetDataConfig;
}

class CEnhanceMgr;
class LogicEventSystem;

// One stage of the mode: map (from 1), stage on the map (0: none passed yet), difficulty 1 to
// 3, and a fourth int that carries the server's stage type where a reply has one (0 where the
// model builds a checkpoint) and is never compared.
struct PetFightingCheckpoint {
    int32_t map = 1;
    int32_t stage = 0;
    int32_t difficulty = 1;
    int32_t spare = 0;

    static PetFightingCheckpoint fromStage(const pto::logic::PetFightPveStage& s);
    // Same map, stage and difficulty.
    bool samePlace(const PetFightingCheckpoint& o) const {
        return map == o.map && stage == o.stage && difficulty == o.difficulty;
    }
    // The table key: map * 1,000,000 + stage * 1,000 + difficulty, in 64 bits; kNoRow, which no
    // row has, for a negative map or a stage or difficulty past three digits (it would name a
    // neighbour's row).
    static constexpr int64_t kNoRow = -1;
    int64_t key() const;
    bool operator==(const PetFightingCheckpoint&) const = default;
};

// The key of a stage information row by its map and difficulty: map * 1,000 + difficulty, in 64
// bits, so a server's map number or a table's never overflows it.
inline int64_t stageRowKey(int64_t map, int64_t difficulty) { return map * 1000 + difficulty; }

// A battle the server computed, as the playback shows it: a stage's (its checkpoint, the type
// in `spare`) or a mushroom god duel's (on {1, 1, 1, 0}, with the opponent's id).
struct PetFightBattleReply {
    pto::logic::PetFightBalanceResult result;
    PetFightingCheckpoint checkpoint{1, 1, 1, 0};
    std::string opponentId;
};

// One first-round trigger rule of a team.
struct PetFightTriggerRate {
    int32_t rate = 0;
    std::vector<int32_t> mustPetIds;
    std::vector<int32_t> otherPetIds;
};

// One pet team. The record pointers are the card store's; the ids the message (or the last
// edit) named are kept too, so the lists are resolved again whenever the card store's records
// change, and an id without a record is left out.
struct OneArrayInfo {
    int32_t idx = 0;
    std::vector<int32_t> petIds;
    std::vector<int32_t> heroIds;
    std::vector<SEnhanceInfoWithConfig*> pets;
    std::vector<SEnhanceInfoWithConfig*> heros;
    float speed = 0;
    float defence = 0;
    float dodge = 0;
    float morale = 0;
    float hp = 0;
    int32_t firstRoundPetTriggerRate = 0;
    std::vector<PetFightTriggerRate> firstRoundTriggerList;
    float heroHp = 0;
    float petHp = 0;
    float skinHp = 0;
    float mushroomGodHp = 0;

    static OneArrayInfo fromArray(const pto::logic::PetFightArray& a);
    // Looks the kept ids up again.
    void resolve(CEnhanceMgr& store);
    // The kept ids follow an edit of the lists.
    void keepIds();
};

// A stay-prize activity: times in server milliseconds, every stage combination of the
// message (map outermost, then stage, then difficulty), its items and its running number.
struct PetFightActivity {
    int64_t startTime = 0;
    int64_t endTime = 0;
    std::vector<PetFightingCheckpoint> stages;
    std::vector<uint32_t> itemIds;
    int32_t number = -1;
};

// One opponent of the mushroom-god player-versus-player mode; an empty one has index -1.
struct MushroomGodPvpUserInfo {
    int index = -1;
    std::string guid;
    uint32_t headIcon = 0;
    std::string customHeadIcon;
    uint32_t fightPower = 0;
    std::string nickName;
    uint32_t compoScore = 0;
    std::vector<int> defaultPrizeList;
    std::vector<int> advancedPrizeList;
    int vipLevel = 0;
    bool frozen = false;

    MushroomGodPvpUserInfo() = default;
    MushroomGodPvpUserInfo(int listIndex, const pto::logic::MushroomGodPvpUserInfo& m);
    bool operator==(const MushroomGodPvpUserInfo&) const = default;
};

// One mushroom-god event stage as the server reports it; stageId -1 when unknown.
struct MushGodStageInfo {
    int32_t stageId = -1;
    int32_t dailyNum = 0;
    int32_t progress = 0;
    bool operator==(const MushGodStageInfo&) const = default;
};

class CPetFightingModel : public ILogicEventHandler {
public:
    static constexpr int kPetType = 105;
    static constexpr int kHeroType = 102;
    static constexpr int kHeroClass = 2;
    static constexpr int kBuffCount = 15;
    static constexpr size_t kMaxTeamPets = 40;
    static constexpr int kPrizeBaseSetting = 6700240;
    static constexpr int kPrizeCardSetting = 6710240;
    static constexpr int kDefaultPrizeBase = 3;
    static constexpr int kLoseLimitSetting = 7210240;
    static constexpr int kResetIntervalSetting = 7220240;
    static constexpr int kResetPriceSetting = 7230240;
    static constexpr int kMaxStayHoursSetting = 7260240;
    static constexpr int kMushGodTimesSetting = 8110240;
    static constexpr int kWeaponPrizeBonusType = 404;
    static constexpr int kStoryIdSuffix = 170;
    static constexpr int kGuideType = 5;
    static constexpr int kGuideVersion = 3;
    static inline const std::string szGrowUpStoryRedPoint = "PVE_GROWUP_STORY_RED_POINT";

    // The lost-battle reset settings, read once.
    struct ResetTableInfo {
        int32_t loseLimit = 0;
        int32_t resetIntervalMs = 0;
        int32_t resetPriceA = 0;
        int32_t resetPriceB = 0;
        bool loaded = false;
    };
    // The four pet-fight attributes of a card.
    struct Dimensional {
        float speed = 0;
        float defence = 0;
        float dodge = 0;
        float morale = 0;
        int spare = 0;
    };

    // Made on first use; registers its handlers then. Lives for the process.
    static CPetFightingModel* Instance();
    // The model when it was made, else null (clearing makes nothing).
    static CPetFightingModel* existing() { return s_pInstance; }

    CPetFightingModel();
    ~CPetFightingModel() override;
    CPetFightingModel(const CPetFightingModel&) = delete;
    CPetFightingModel& operator=(const CPetFightingModel&) = delete;

    // Registers the ten handlers and the card update subscription; again replaces them.
    bool Init();
    void Deinit();
    // Logout: every account value goes; the buff tables, the table lookups and the cached
    // settings stay.
    void Clear();

    // --- handlers
    void _processSPetFightArrayInfo(const pto::logic::SPetFightArrayInfo& m);
    void _processSPetFightStayingHurdles(const pto::logic::SPetFightStayPve& m);
    void _processSPetFightSearchingHurdles(const pto::logic::SPetFightSearch& m);
    void _processSPetFightPositionUnlock(const pto::logic::SPetFightPositionUnlock& m);
    void _processSGetPetFightStayPrize(const pto::logic::SGetPetFightStayPrize& m);
    void _processResetPetFightPveLoseNum(const pto::logic::SResetPetFightPveLoseNum& m);
    void _processSPetFightStayPrizeList(const pto::logic::SPetFightStayPrizeList& m);
    void _processSGetPetExpStayPrize(const pto::logic::SGetPetExpStayPrize& m);
    void _processSUpdateUseTeamIdx(const pto::logic::SUpdateUseTeamIdx& m);
    void _processSShowPetFightStayPrize(const pto::logic::SShowPetFightStayPrize& m);
    bool _onEnhanceInfoUpdate(const LogicEventArgs& args);

    // --- lookups
    PetFightingCheckpoint getHurdlesProgress(int difficulty) const;
    // Why the team may not start staying on stage `c` now, "" when it may: only a stage won at
    // its difficulty, and neither the one it stays on nor the one being searched.
    std::string whyNoStay(const PetFightingCheckpoint& c) const;
    int getHurdlesConfigId(const PetFightingCheckpoint& c);
    int getMushGodHurdlesConfigId(const PetFightingCheckpoint& c);
    std::vector<int32_t> getHurdlesPets(const PetFightingCheckpoint& c);
    bool inUnReceivePrizeList(PetFightingCheckpoint c) const;
    ResetTableInfo getPetFightingResetTableInfo();
    int getPetUnlockSiteCount() const { return unlockSiteCount; }
    // The index of a buff card item id, -1 for any other id.
    int getBuffToIndex(int itemId) const;
    // The team at that index of arrayInfos, or null outside it. Screens read teams only here.
    OneArrayInfo* team(int teamIndex);
    const OneArrayInfo* team(int teamIndex) const;
    // The team in use (UseTeamIdx), or null.
    const OneArrayInfo* currentTeam() const { return team(UseTeamIdx); }

    // --- pet and hero lists, team edits
    static bool sort_by_power(SEnhanceInfoWithConfig* a, SEnhanceInfoWithConfig* b);
    std::vector<SEnhanceInfoWithConfig*>& getAllPets();
    void resetAllPets();
    std::vector<SEnhanceInfoWithConfig*>& getOwnedPets();
    void resetUnLockPets();
    std::vector<SEnhanceInfoWithConfig*>& getAllHeros();
    // The team edits below fire PVEArrayedChange when the team changes: the windows drawing it
    // redraw before the server's answer.
    bool setPetAutoArrayed(int teamIndex);
    bool addPetIntoArrayed(bool add, int teamIndex, int enhanceId, int position);
    int changeHeroArrayed(int teamIndex, int heroEnhanceId);
    int changePetSort(int teamIndex, bool up, int position);
    // Puts back the heroes an edit replaced (a save that could not be sent).
    void restoreHeros(int teamIndex, const std::vector<SEnhanceInfoWithConfig*>& heros);
    // Asks to switch the team in use; true when the request was queued (an equal index sends
    // nothing and answers false).
    bool setCurArrayedIndex(int teamIndex);
    // Saves a team; true when the request was queued.
    bool sendSeverData(int teamIndex);
    std::vector<int32_t> getPetSiteMapForCount(bool own, int petCount);
    int getHeroConfigForEnhance(int heroEnhanceId, int levelIndex);
    // A card is a pet the player owns: the server's card with a level above 0.
    static bool ownsCard(const SEnhanceInfoWithConfig* r);

    // --- derived values of a card (the widgets of ui/store/PetFightWidgets.h use them)
    Dimensional getEnhanceDimensional(const SEnhanceInfoWithConfig* info) const;
    int getEnhanceDimensionalNum(const SEnhanceInfoWithConfig* info) const;
    // The pet data row of a card (the one its dimensions come from), or null.
    static const config::petfight::PetDataConfig* getPetData(const SEnhanceInfoWithConfig* info);
    static bool isEnhanceDimensional(int a, int b) { return (a & b) != 0; }
    int getUpConfigForId(const SEnhanceInfoWithConfig* info, bool next);
    int getStepConfigForId(const SEnhanceInfoWithConfig* info, int delta);
    std::vector<int32_t> getEnhanceIdForTasks(int petId);
    static bool sort_by_enhance_task(int a, int b);
    static int getPetGrowupTaskType(int taskId);
    using StoryEntry = config::pet::PetStoryConfig::PetStoryItem;
    // The story chapters of the first story record of that pet; empty when none.
    std::vector<const StoryEntry*> getEnhanceStory(int petId);
    // Quality of a card: its level's for an owned card (1 past the list), else its piece's.
    static int recordQuality(const SEnhanceInfoWithConfig* info);
    static std::vector<std::string> splitStr(const std::string& text, const std::string& separator);
    // Pieces cut at the separator read as numbers; a piece that is not one is skipped with a
    // log line.
    static std::vector<int32_t> _splitSites(const std::string& text, const std::string& separator);

    // What the hub and its windows still tell the server as a scene that hosts them is left:
    // that the player left the hub, the loot window's collect and the team screen's edits. Such
    // a scene declares them as its leave messages.
    static std::vector<std::string> hubLeaveMessages();

    // --- limits, activities, the guide and the story flags
    static int getPrizeMaxCount();
    int getMaxStayingTime();
    int getMapOpenCount();
    PetFightActivity inPetFightingActive() const;
    PetFightActivity getPetFightingActivePrize(int number) const;
    std::set<int32_t> getMushGodOpenStages() const { return MushroomGodStage; }
    MushGodStageInfo getMushGodStageData(int stageId) const;
    MushGodStageInfo getMushGodStageProgress(int stageId) const { return getMushGodStageData(stageId); }
    int getMushGodOpenStageMaxTimes(int stageId);
    bool checkOpenStageLegitimacy(int stageId) const;
    // Whether the guide was passed when the hub asked. The first ask of an account that has not
    // passed it tells the server step 1, and from then the store holds it passed, as the server
    // does: a later ask (another hub, a copy of this one) sends nothing and shows no new guide.
    // A refused send is asked again at the next ask.
    bool getPetFightGuide();
    // The server's step as the tutorial store reports it: 1 or more marks the guide passed. A
    // step the store has seen stays its own: a later 0 does not undo it (a logout does).
    void heardGuideStep(bool passed) {
        if (passed) guidePassed = true;
    }
    // The first-time guide's step is the model's, so every hub shows the same panel and a hub
    // opened now shows it too. Each change fires PetFightingGuideStep.
    // Begins the guide at its first panel, unless one runs.
    void beginGuide();
    // The guide shows that panel (hidden: it waits for the hero choice); past the last, it ends.
    void moveGuide(int step, bool hidden);
    void endGuide() { moveGuide(0, false); }
    // The hero choice closed: a guide that waited for it shows again; true when one did.
    bool handGuideBack();
    bool getEnhanceStoryRedPointFlag(int storyId);
    void setEnhanceStoryRedPointFlag(int storyId, bool on);
    void parseStoryRedPointFlags();
    void saveStoryRedPointFlags();

    // --- state (the screens read these; see the comments for who writes)
    std::vector<OneArrayInfo> arrayInfos;
    std::vector<PetFightingCheckpoint> PveProgress;
    PetFightingCheckpoint PveStayStage;
    int64_t PveStayStamp = 0;
    // The items of the stay's boxes as the server last listed them (item id, the count whole),
    // whichever request the list answered; emptied when the loot is collected.
    std::vector<std::pair<int32_t, int64_t>> stayLootItems;
    // The special prizes other players won while staying, as the last list asked for gave them:
    // the list window draws them from here at each draw.
    pto::logic::SGetSpecialStayPrizeList specialStayPrizes;
    PetFightingCheckpoint SearchStage;
    int64_t StartSearchStamp = 0;
    int32_t unlockSiteCount = 0;
    std::map<int32_t, std::vector<int32_t>> petSitesA;
    std::map<int32_t, std::vector<int32_t>> petSitesB;
    std::map<int32_t, std::vector<int32_t>> heroLevelRows;
    std::vector<SEnhanceInfoWithConfig*> allPets;
    std::vector<SEnhanceInfoWithConfig*> ownedPets;
    std::vector<SEnhanceInfoWithConfig*> allHeros;
    std::map<int64_t, int32_t> stageConfigIds;
    std::map<int64_t, int32_t> mushGodStageConfigIds;
    std::map<int64_t, std::vector<int32_t>> stagePets;
    int32_t UseTeamIdx = 0;
    std::vector<int32_t> buffItemIds;
    std::vector<std::string> buffIcons;
    int32_t lastUseBuffItem = -1;
    // The server's pet fighting step was at least 1, or the store told it step 1 (see above).
    bool guidePassed = false;
    static constexpr int kGuideSteps = 7;
    // The running guide's panel (1 to kGuideSteps), 0 while none runs; written through the
    // guide's calls above.
    int guideStep = 0;
    // After its hero step the guide is hidden until the hero choice closes.
    bool guideHidden = false;
    // Written by the hub, read by the battle playback.
    PetFightingCheckpoint lastBattleStage{1, 1, 1, 0};
    // The last sweep's reply and its number: replies count from 1 since the store was made or
    // cleared, 0 before any (null then). The sweep's ask kind, which takes the reply while a
    // sweep is out, hands each one here before its asker reacts.
    const pto::logic::SPetFightPveSweep* lastSweep() const { return m_sweepSerial != 0 ? &m_lastSweep : nullptr; }
    uint32_t sweepSerial() const { return m_sweepSerial; }
    void keepSweep(const pto::logic::SPetFightPveSweep& reply);
    // The last battle's result and its number, as for the sweep; the battle's and the duel's
    // ask kinds hand each one here.
    const PetFightBattleReply* lastBattle() const { return battle(m_battleSerial); }
    uint32_t battleSerial() const { return m_battleSerial; }
    // A battle by its number, among the last few kept: a playback opened on one finds it after
    // a later result came, null once it is no longer kept.
    const PetFightBattleReply* battle(uint32_t serial) const;
    static constexpr size_t kBattlesKept = 4;
    void keepBattle(const pto::logic::SPetFightPveBalance& reply);
    void keepBattle(const pto::logic::SPetFightMushroomGodPvpBalance& reply);
    int32_t mapOpenCount = 0;
    int32_t loseNum = 0;
    int64_t RefreshStamp = 0;
    ResetTableInfo resetTableInfo;
    std::vector<PetFightingCheckpoint> unReceivePrizeList;
    // Set by the hub and the opponent window when they ask for a battle.
    bool battleRequested = false;
    std::map<int64_t, int32_t> petLevelRows;
    std::map<int64_t, int32_t> petStepRows;
    std::map<int32_t, std::vector<int32_t>> growthTaskIds;
    int32_t PetExpExtraNum = 0;
    int32_t GoldExtraNum = 0;
    int64_t PetExpStamp = 0;
    int32_t maxStayingSeconds = 0;
    std::map<int32_t, std::vector<const StoryEntry*>> storyIds;
    std::vector<PetFightActivity> activStayprizes;
    // The number the next activity takes; no clear resets it, so a number a screen holds never
    // names another activity, a logout or a reconnect between.
    int32_t nextActivityNumber = 0;
    std::map<int32_t, MushGodStageInfo> mushGodStageInfos;
    // Read and cleared by the hub.
    bool openStayingPrizeView = true;
    std::map<int32_t, int32_t> mushGodStageMaxTimes;
    // Written by the opponent window.
    MushroomGodPvpUserInfo mushGodPvpUser;
    int32_t DailyMushroomGodPvpNum = 0;
    std::set<int32_t> MushroomGodStage;
    bool storyFlagsUnparsed = true;
    std::map<int32_t, int32_t> storyRedPoints;

private:
    static inline CPetFightingModel* s_pInstance = nullptr;

    void buildStageLookups();
    void buildMushGodLookups();
    void buildSites();
    void buildHeroLevelRows();
    void fillPets(std::vector<SEnhanceInfoWithConfig*>& out, bool ownedOnly);
    void loadStoryFlags();
    // Team records pointing into the card store are looked up again.
    void resolveTeams();
    // True when the teams' resolved cards differ from the last call's; read only while the
    // records are the store's current ones.
    bool teamCardsMoved();
    void keepBattle(PetFightBattleReply&& reply);
    // Fires PVEArrayedChange when an edit changed the teams' cards.
    void afterTeamEdit();

    std::vector<data::LogicLink::Registration> m_registrations;
    pto::logic::SPetFightPveSweep m_lastSweep;
    uint32_t m_sweepSerial = 0;
    // The last results by number, the newest last.
    std::deque<std::pair<uint32_t, PetFightBattleReply>> m_battles;
    uint32_t m_battleSerial = 0;
    LogicEventSystem* m_subscribed = nullptr;
    // The teams' resolved card ids as last drawn (index, pets, 0, heroes, -1 per team): ids,
    // since the store may free the records they were read from.
    std::vector<int32_t> m_teamCards;
    // The last pet sort: its input (power and record in the card store's order) and result.
    std::vector<std::pair<int, SEnhanceInfoWithConfig*>> m_petKeys;
    std::vector<std::pair<int, SEnhanceInfoWithConfig*>> m_sortedFrom;
    std::vector<SEnhanceInfoWithConfig*> m_sorted;
    std::map<int, int> m_buffIndex;
};
