#pragma once

// The pet egg draws as the shop server reports them: the draw plans with their periodic free
// draws, the opened progress chests, the lucky-star feed, the prize pools and the last open
// result. It draws nothing itself; the egg screens, the lobby's egg button, the coin bar and
// the item-source lookup read it.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "backpack/backpack.pb.h"
#include "data/LogicLink.h"
#include "shop/shop.pb.h"

class PetEggSystemDataManager {
public:
    static constexpr int kLuckyStarSetting = 7500240;
    // Lucky stars kept when the setting is missing.
    static constexpr int kDefaultLuckyStars = 20;
    static constexpr int kPlanOneIntervalSetting = 7520240;
    static constexpr int kPlanThreeIntervalSetting = 7540240;
    static constexpr int kNoOpenType = 5;
    static constexpr int kInitialGuideStep = 2;
    static constexpr int kGuideType = 7;

    static PetEggSystemDataManager* Instance();

    PetEggSystemDataManager() = default;
    ~PetEggSystemDataManager();
    PetEggSystemDataManager(const PetEggSystemDataManager&) = delete;
    PetEggSystemDataManager& operator=(const PetEggSystemDataManager&) = delete;

    void init();
    void deInit();
    // Logout: every field back to its first value.
    void clear();

    void processSEggSystemData(const pto::shop::SEggSystemData& m);
    void processSEggSysLuckyStar(const pto::shop::SEggSysLuckyStar& m);
    void processSOpenEggResult(const pto::shop::SOpenEggResult& m);

    // Reports the egg guidance step; false when the message was not queued.
    bool sendGuideStep();
    // The ItemId of every prize of the plan, in order; empty when none came.
    std::vector<int> planDropItemIds(int planType) const;

    virtual int getNowGuideStep() const { return guideStep; }
    virtual void setNowGuideStep(int step) { guideStep = step; }
    virtual bool getFreeChance() const { return freeChance; }
    virtual bool getShowPetEggAni() const { return showPetEggAni; }
    virtual void setShowPetEggAni(bool show) { showPetEggAni = show; }
    virtual pto::shop::EGGSYS_OPEN_TYPE getNotEnoughOpenType() const { return notEnoughOpenType; }
    virtual void setNotEnoughOpenType(pto::shop::EGGSYS_OPEN_TYPE type) { notEnoughOpenType = type; }

    int32_t eggPlanId = 0;
    std::map<int, pto::shop::SEggSystemData_EggSysPlan> plans;
    std::vector<pto::shop::SEggSystemData_OpenedEggBox> openedBoxes;
    // Newest first, at most the setting's number.
    std::vector<pto::shop::EggSysLuckyStar> luckyStars;
    std::vector<pto::shop::SOpenEggResult_OpenShow> openShowItems;
    std::unique_ptr<pto::backpack::SOptItemNotice> openNotice;
    int32_t lastOpenType = kNoOpenType;
    int32_t guideStep = kInitialGuideStep;
    std::map<int, std::vector<pto::shop::SEggSystemData_PlanDropItem>> planDrops;
    bool freeChance = false;
    bool showPetEggAni = true;
    pto::shop::EGGSYS_OPEN_TYPE notEnoughOpenType = pto::shop::EGGSYS_OPEN_TYPE_5;

private:
    bool planFree(int planType, int setting, int64_t nowS);
    void addLuckyStars(const google::protobuf::RepeatedPtrField<pto::shop::EggSysLuckyStar>& stars);

    std::vector<data::LogicLink::Registration> m_registrations;
};
