#pragma once

// The PvE world as the logic server reports it: per-map progress, the stamina account and its
// purchase prices, the talent levels, the equipment-box plans and the equipment popups waiting
// to be shown; and what the tables give once: the world's stage groups, the level count of
// their maps, the purchase and talent cost tables and the PvE tasks of each map. It answers
// the PvE button's red points. It draws nothing; the popup comes from the store views.

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/LogicLink.h"
#include "equip/equip.pb.h"
#include "events/LogicEventSet.h"
#include "room2/room2.pb.h"
#include "shop/shop.pb.h"

class LogicEventSystem;
namespace config::genius {
struct GeniusLevelUpCostConfig;
}

class CPveStageDataMgr : public ILogicEventHandler {
public:
    static constexpr int kTalentCapSetting = 11010240;
    static constexpr int kMaxPowerSetting = 560240;
    static constexpr int kRecoverMinutesSetting = 570240;
    static constexpr int kStageGroupsSetting = 12070240;
    static constexpr int kBoxOneFreeSetting = 12010240;
    static constexpr int kBoxThreeFreeSetting = 12030240;
    static constexpr int kPveTaskKind = 45;
    static constexpr const char* kPopupName = "showEquipGet";
    static constexpr int kPopupZ = 700;

    struct GeniusLevelInfo {
        uint32_t GeniusId = 0;
        uint32_t Level = 0;
    };

    static CPveStageDataMgr* Instance();

    CPveStageDataMgr();
    ~CPveStageDataMgr() override;
    CPveStageDataMgr(const CPveStageDataMgr&) = delete;
    CPveStageDataMgr& operator=(const CPveStageDataMgr&) = delete;

    // What the tables give: read at construction and again by Init, which start-up runs after
    // every table load.
    void readTables();
    void Init();
    void Deinit();
    // Logout: the account's data, stamina included, go; what the tables gave stays.
    void Clear();

    void processSGeniusInfo(const pto::equip::SGeniusInfo& m);
    void processSShowUserLevelData(const pto::room2::SShowUserLevelData& m);
    void processSEquipBoxData(const pto::shop::SEquipBoxData& m);

    int getMapIdForLevel(uint64_t mapId) const;
    bool getNeedCostPower(uint64_t mapId) const;
    int getMapIdForPassMaxLevel(uint64_t mapId) const;
    uint64_t getMapIdForPlayTime(uint64_t mapId) const;
    int getMapIdForMaxLevel(uint64_t mapId) const;
    bool getMapIdForMultiStamina(uint64_t mapId) const;
    void setMapIdForMultiStamina(uint64_t mapId, bool on);

    int getPhysicalNum(bool withRegen) const;
    bool physicalIsEnough() const;
    int getCountForCurrency(uint32_t ordinal) const;

    std::vector<int> getTaskIDForMapid(uint64_t mapId);
    static bool sortTaskIdByWeight(int a, int b);
    static bool stSortDropItemByWeight(const pto::shop::PlanDropItem& a, const pto::shop::PlanDropItem& b);

    static bool mallHasFree();
    bool talentCanUp() const;
    bool equipCanCompose() const { return m_equipCanCompose; }
    void comEquipCanCompose();
    bool onEquipChanged(const LogicEventArgs& args);

    // The plan of an open type, or an empty plan (nothing inserted).
    const pto::shop::EquipBoxPlan& boxPlan(int openType) const;
    const std::vector<pto::shop::PlanDropItem>& boxDropItems(int openType) const;
    // Free single draw of box 1 (open type 1) or box 2 (open type 3) due at `nowSeconds`; false
    // for the other types and when the box's cool-down setting is missing.
    bool boxFreeDue(int openType, int64_t nowSeconds) const;
    // LastFreeOpenTime of the single draw plus its cool-down, in 64 bits; none without the setting.
    std::optional<int64_t> boxFreeTime(int openType) const;

    // In the lobby: the popup of that piece, or queued behind the one on the screen.
    void showEquipGet(int itemId, bool allowDuplicate);
    void showNextEquipGet();
    // The popup tells it as it enters and leaves the screen: the store keeps whether one shows.
    void equipPopupShown(bool shown);
    void setFirstMapLastMaxLevel();

    std::vector<GeniusLevelInfo> m_geniusLevels;
    uint32_t m_levelUpTimes = 0;
    int m_talentLevelCap = 0;
    std::map<uint64_t, std::vector<int>> m_taskIdsByMap;
    std::map<uint64_t, uint32_t> m_mapLevel;
    std::map<uint64_t, bool> m_mapIsCostPower;
    std::map<uint64_t, uint32_t> m_mapMaxLevel;
    std::map<uint64_t, uint64_t> m_mapLastPlayTime;
    std::map<uint64_t, bool> m_mapMultiStamina;
    // Level-up ordinal to the id of its cost row, looked up at each use.
    std::map<int, int> m_geniusCostByLevel;
    std::map<uint64_t, uint32_t> m_mapLevelCount;
    std::vector<std::vector<int>> m_stageGroups;
    uint32_t m_maxPower = 0;
    uint32_t m_powerRecoverInterval = 0;
    int m_powerBuyTimes = 0;
    int64_t m_powerRecoverTime = 0;
    uint32_t m_powerNumber = 0;
    int m_powerBuyCount = 0;
    std::map<uint32_t, uint32_t> m_powerBuyPrice;
    int m_powerBuyCurrency = 0;
    std::map<pto::shop::EquipBoxOpenType, pto::shop::EquipBoxPlan> m_boxPlans;
    std::map<pto::shop::EquipBoxOpenType, std::vector<pto::shop::PlanDropItem>> m_boxDropItems;
    std::string m_boxTip;
    std::deque<std::pair<int, bool>> m_pendingEquipShows;
    int m_equipPopupsShown = 0;
    bool m_equipCanCompose = false;
    int m_firstMapLastMaxLevel = -1;
    bool m_firstMapJustCompleted = false;

private:
    void resetStamina();

    // The stamina values the tables give, restored on logout.
    uint32_t m_tableMaxPower = 0;
    uint32_t m_tableRecoverInterval = 0;
    // The cool-downs of the two free draws, none without their settings.
    std::optional<int> m_boxOneCooldown;
    std::optional<int> m_boxThreeCooldown;
    std::vector<data::LogicLink::Registration> m_registrations;
    LogicEventSystem* m_subscribed = nullptr;
};
