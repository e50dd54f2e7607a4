#pragma once

// The player's enhance cards (ability pets, holy pets, hero cards and skins, pet skins,
// expressions...): one record per card from the logic server's enhance messages and the bag's
// piece items, sorted per-type lists for the screens, choices (carried cards), timed openings,
// limited-time-free periods, trials, pet growth, the card-obtained popup queue, and the
// queries and fight power the other screens ask for.
//
// Its parts: CEnhanceMgr.cpp the store (records, lists, choices, openings, pieces, trials,
// limited-time-free periods, pet growth, result codes, queries and marks); CEnhancePopups.cpp
// the card-obtained popups; CEnhanceSites.cpp the holy-pet sites, their slaves and costs;
// CEnhanceFightPower.cpp fight power; CEnhanceSkins.cpp skins. CEnhanceParts.h holds what
// they share.

#include <array>
#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "data/ClosedConnectionWatch.h"
#include "data/LogicLink.h"
#include "data/enhance/EnhanceRecord.h"

namespace pto::activity {
class SGetLimitTimeFree;
}

// The hero-skin types (all listed in type list 102) and the hero of each, position by position.
inline constexpr std::array<int, 14> g_iHeroSkin = {102, 103, 108, 109, 110, 111, 112,
                                                    113, 114, 116, 117, 118, 119, 120};
inline constexpr std::array<int, 14> g_iHeroId = {10280,  20280,  30280,  40280,  50280,  60280,  80280,
                                                  70280,  90280,  100280, 110280, 120280, 130280, 140280};

// List order: true when a comes first. `now` is the one clock reading of the whole sort.
bool less_len(const SEnhanceInfoWithConfig* a, const SEnhanceInfoWithConfig* b, int64_t now);
bool less_len(const SEnhanceInfoWithConfig* a, const SEnhanceInfoWithConfig* b);
// A level-0 card whose price the player can pay (strictly more held than it costs).
bool EnhanceInfoEnoughCost(const SEnhanceInfoWithConfig* r);
// Chosen-card order: site, then config id / 10000.
bool sortByChoosedSite(const SEnhanceInfoWithConfig* a, const SEnhanceInfoWithConfig* b);

class CEnhanceMgr {
public:
    static constexpr int kHeroSkinList = 102;
    static constexpr int kPetType = 105;
    static constexpr int kPetPopupType = 115;
    static constexpr int kDiType = 150;
    static constexpr int kChoiceTypes = 100;
    static constexpr int kDefaultHeroEnhance = 10010170;
    static constexpr int kSlaveMaster = 3000170;
    static constexpr int kOwnPieceItem = -170110;
    static constexpr int kPetFightSetting = 13100240;
    static constexpr int kPetWeaponSetting = 13110240;
    static constexpr int kWorkshopSetting = 13120240;
    static constexpr int kPopupZ = 700;
    static constexpr const char* kPopupName = "ShowSkillGet";
    // How often the lobby checks whether the shown popup has gone and the next may come.
    static constexpr float kPopupPollInterval = 0.1f;

    // Built on first use, after the tables (the thresholds are read here); registers its handlers.
    static CEnhanceMgr* Instance();
    // Drops the store (tests build fresh ones; the next Instance() builds again).
    static void destroyInstance();
    // The store when it was built, else null (clearing builds nothing).
    static CEnhanceMgr* existing() { return s_pInstance; }

    CEnhanceMgr();
    ~CEnhanceMgr();
    CEnhanceMgr(const CEnhanceMgr&) = delete;
    CEnhanceMgr& operator=(const CEnhanceMgr&) = delete;

    bool Init();
    void Deinit();
    // Logout: every account value goes; the relation map, thresholds and handlers stay. Fires
    // the full refresh, so no window keeps drawing the dropped records.
    void clear();

    // Requests; false (nothing sent) without a record or when the send was refused.
    bool Enhance(int id);
    bool ChooseEnhance(int id, int pos, bool hero);
    void GetEnhanceInfo();

    SEnhanceInfoWithConfig* FindEnhanceInfoByID(int id);
    const SEnhanceInfoWithConfig* FindEnhanceInfoByID(int id) const;
    std::vector<SEnhanceInfoWithConfig*>* GetEnhanceInfosByType(int type);
    std::vector<SEnhanceInfoWithConfig*>* GetPetEnhanceByIndex(int i);

    void UpdateEnhanceInfoArray();
    void UpdatePetEnhanceArray();
    void setOwnedHeroEnhances();
    void UpdateEnhanceChoose(int id, int site, bool hero);
    void UpdateEnhancePieces(int itemId, int count);
    void findEnhancePieces();
    void InitEnhancePieces();
    void initExperienceCarData(const pto::logic::EnhanceInfo& e);
    void UpdateEnhanceOpenInfo(bool fire);
    void updateLimitInfo();

    // Card-obtained popups: in the lobby, the popup of that card, or queued behind the one on
    // the screen. showNextEnhanceGet shows the next queued once none is on the screen (the
    // popup's close and the lobby's look for its popup call it).
    void showEnhanceGet(int id, bool repeat);
    void showNextEnhanceGet();
    // The popup tells it as it enters and leaves the screen: the store keeps whether one shows.
    void cardPopupShown(bool shown);
    void convItemShowEnhanceGet(int id, bool repeat) { showEnhanceGet(id, repeat); }

    // Handlers.
    void processSEnhance(const pto::logic::SEnhance& m);
    void processSChooseEnhance(const pto::logic::SChooseEnhance& m);
    void processSEnhanceCode(const pto::logic::SEnhanceCode& m);
    void processSSyncEnhanceInfo(const pto::logic::SSyncEnhanceInfo& m);
    void processSGetLimitTimeFree(const pto::activity::SGetLimitTimeFree& m);
    void processSSyncHolyPet(const pto::logic::SOPerateEnhanceResult& m);
    void processSEnhanceOpenInfo(const pto::logic::SEnhanceOpenInfo& m);
    void processSPetGrowthInfo(const pto::logic::SPetGrowthInfo& m);
    void processSPetLvup(const pto::logic::SPetLvup& m);
    void processSPetStepup(const pto::logic::SPetStepup& m);
    void processSPetGrowthRepeatCostPiece(const pto::logic::SPetGrowthRepeatCostPiece& m);

    // --- queries
    static bool IsSkinType(int type);
    static int HeroId(int type);
    static int GetSkinTypeByIndex(int i);

    SEnhanceInfoWithConfig* GetMainChooseEnhanceInfo(int type);
    int GetMainChooseId(int type);
    std::vector<SEnhanceInfoWithConfig*> GetChooseEnhanceInfos(int type);
    std::vector<int> GetChooseIds(int type);
    void GetChooseAttachEffects(const SEnhanceInfoWithConfig* record, std::vector<SkillArgs>& out);
    int getCurSelectHeroEnhanceId();
    bool checkCarryHeroUpdate(int id);
    int getCurSelectDiEnhanceId();
    bool checkCarryDiUpdate(int id);

    static int getEnhanceSiteLevel(const SEnhanceInfoWithConfig* record, int i, bool withTrial);
    static int getEnhanceSiteLevel(const pto::logic::EnhanceInfo& info, int i, bool withTrial);
    static int getEnhanceSiteCount(const SEnhanceInfoWithConfig* record, bool withTrial);
    std::vector<int> getEnchanceSlaveIds(int id);
    bool setEnchanceSlave(int id, int site, int index);

    // {pieces needed, coins needed, pieces held, state}: 0 nothing to show, 1 top level, 2
    // affordable, 3 coins short, 4 only pieces short.
    struct UpCost {
        int needPieces = 0;
        int needCoins = 0;
        int heldPieces = 0;
        int state = 0;
        bool operator==(const UpCost&) const = default;
    };
    UpCost getPetEnhanceUpNeedPieces(const SEnhanceInfoWithConfig* record);
    bool isEnhanceCanUp(const SEnhanceInfoWithConfig* record);
    struct FrequentInfo {
        bool needed = false;
        int count = 0;
        int third = 0;
        int fourth = 0;
        bool operator==(const FrequentInfo&) const = default;
    };
    FrequentInfo getFrequentInfo(int itemId);

    int getEnhanceFightPower(SEnhanceInfoWithConfig* record);
    static int getEnhanceFightPower(const SEnhanceInfoWithConfig* record, int siteLevelSum);
    int getAllFightPower() const;
    static int getHeroFightPower(const SEnhanceInfoWithConfig* record);

    static bool getEnhanceLockFlag(const SEnhanceInfoWithConfig* record, bool withCost);
    static int getEnhanceNewCount(const std::vector<SEnhanceInfoWithConfig*>* list);
    std::vector<SEnhanceInfoWithConfig*> GetOpenEnhanceInfos(int type);
    int getHasOwnedPetsCount() const;
    bool petFightCanOpen() const { return getHasOwnedPetsCount() >= petFightOpenCount; }
    bool petWeaponCanOpen() const { return getHasOwnedPetsCount() >= petWeaponOpenCount; }
    bool workShopCanOpen() const;

    std::vector<int> getPetSkins(int id);
    int getEnhanceSkinSkillId(const SEnhanceInfoWithConfig* record);
    int getSkinGradeIdByEnhanceId(int id);
    int getHeroSkinIdByEnhanceId(int id);

    // The current skill id of a card: its level entry's skill, 0 without one.
    static int currentSkillId(const SEnhanceInfoWithConfig* record);
    // Quality (1 to 7) and grade of a card: its current level's for an owned card, else its
    // piece item's; quality 1 and grade 0 when neither says.
    static int cardQuality(const SEnhanceInfoWithConfig* record);
    static int cardGrade(const SEnhanceInfoWithConfig* record);

    // --- fields
    std::map<int, SEnhanceInfoWithConfig> records;
    std::vector<std::vector<SEnhanceInfoWithConfig*>> typeLists;
    std::vector<SEnhanceLimitTimeFree> limitTimeFrees;
    bool collectRedPoint = true;
    bool petRedPoint = true;
    std::vector<std::vector<SEnhanceInfoWithConfig*>> petLists;
    pto::logic::SEnhanceOpenInfo openInfo;
    std::map<int, std::vector<int>> slaveIds;
    int newPetShowCount = 0;
    std::list<std::pair<int, bool>> getQueue;
    int cardPopupsShown = 0;
    std::map<int, std::vector<int>> petSkins;
    std::map<int, int> skinGradeIds;
    std::map<int, int> heroSkinIds;
    std::vector<SEnhanceInfoWithConfig*> playableHeroes;
    int petFightOpenCount = 8;
    int petWeaponOpenCount = 5;
    int workshopOpenLevel = 1;

private:
    static CEnhanceMgr* s_pInstance;

    // True when a pet's growth was taken.
    bool updatePetGrowth(const pto::logic::SPetGrowthInfo& m);

    std::vector<SEnhanceInfoWithConfig*>* choiceList(int type);
    bool storeServerRecord(const pto::logic::EnhanceInfo& e);
    void storePlaceholder(const config::item::BaseItemConfig* piece, int count);
    void applyUpdate(const pto::logic::EnhanceInfo& e, bool& levelChanged);
    void dropRecords();
    SEnhanceInfoWithConfig* petRecord(uint32_t configId);
    void fireRefresh(bool heroChoice = false);
    // Shows the queue's next entries until one is shown or none is left.
    void pumpQueue();
    bool showPopup(int id, bool repeat);

    std::vector<data::LogicLink::Registration> m_registrations;
    // The stale periods already asked about, so a reply that is still stale asks no more.
    std::set<std::pair<int64_t, int64_t>> m_askedPeriods;
    // Forgets those periods on the closed event.
    data::ClosedConnectionWatch m_closedWatch;
};
