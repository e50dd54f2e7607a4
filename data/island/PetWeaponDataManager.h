#pragma once

// The pet weapon island: the last own island record, the placed pets and their production, the
// pets that can still be placed, the experience store worked out locally between records, the
// soul items' experience, the island guide step, the last island of another player asked for,
// the last add-pet answer, and the level table's bonuses per class type.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/common.pb.h"
#include "data/LogicLink.h"
#include "friends/friends.pb.h"

struct SEnhanceInfoWithConfig;

class PetWeaponDataManager {
public:
    static constexpr int kDefaultExpLimitSetting = 8000240;
    static constexpr int kIntervalSetting = 8010240;
    static constexpr int kInitialGuideStep = 3;
    static constexpr int kGuideType = 6;
    static constexpr const char* kWeaponView = "WeaponView";
    // Soul items: i * 10000 + 110 for i from 152 to 157.
    static constexpr int kFirstSoul = 1520110;
    static constexpr int kLastSoul = 1570110;
    static constexpr int kSoulStep = 10000;

    static PetWeaponDataManager* Instance();

    PetWeaponDataManager();
    ~PetWeaponDataManager();
    PetWeaponDataManager(const PetWeaponDataManager&) = delete;
    PetWeaponDataManager& operator=(const PetWeaponDataManager&) = delete;

    void init();
    void deInit();
    // Logout: the island, its lists, store, production, souls, guide step and cap all go back.
    void clear();

    void processSPetWeaponInfo(const pto::common::SPetWeaponInfo& m);
    void processSGetShowPetWeaponInfo(const pto::friends::SGetShowPetWeaponInfo& m);
    void processSPetWeaponAddPet(const pto::common::SPetWeaponAddPet& m);

    // The pets' production since the last collect (capped), plus the souls (not capped).
    void updateExpStore();
    int32_t CaculateSoulExp();
    std::map<int32_t, int32_t> getSoulHad() const { return soulHad; }
    // The largest (or smallest) bonus of the class type up to the level (-1: the own island's).
    int getWeaponConfigValueForType(int type, int level, bool takeLargest);
    int getWeaponIslandLevel() const;
    // False when the message was not queued.
    bool requestOtherPetWeaponInfo(const std::string& guid);
    bool sendGuideStep();

    // The owned records of the pets that can still be placed, in message order; looked up on
    // each call, since the card store may have replaced its records since.
    std::vector<SEnhanceInfoWithConfig*> getEnhancePetList() const;

    virtual int getTotalExpNow() const { return totalExpNow; }
    virtual int getNowGuideStep() const { return nowGuideStep; }
    virtual void setNowGuideStep(int step) { nowGuideStep = step; }
    virtual int getExpLimit() const { return expLimit; }
    virtual int getExpPerInterval() const { return expPerInterval; }

    std::unique_ptr<pto::common::SPetWeaponInfo> petWeaponInfo;
    std::unique_ptr<pto::friends::SGetShowPetWeaponInfo> showPetWeaponInfo;
    // Every other player's island answered since the login, by its owner's id: a window keeps
    // the owner it shows and looks the island up, whoever asked for another one since.
    std::map<std::string, pto::friends::SGetShowPetWeaponInfo> shownIslands;
    const pto::friends::SGetShowPetWeaponInfo* shownIsland(const std::string& owner) const;
    // Ids of the placeable pets the player owns, in message order.
    std::vector<int32_t> enhancePetList;
    // The placed pets the player owns, in message order.
    std::vector<pto::common::SPetWeaponInfo_PetWeaponExp> petExpList;
    std::unique_ptr<pto::common::SPetWeaponAddPet> addPetInfo;
    int32_t totalExpNow = 0;
    int32_t nowGuideStep = kInitialGuideStep;
    int32_t expLimit = 0;
    int32_t expPerInterval = 0;
    std::map<int, std::vector<int32_t>> classTypeRows;
    std::map<int32_t, int32_t> soulHad;

private:
    void rebuildPetExpList(const pto::common::SPetWeaponInfo& m);
    void rebuildEnhancePetList(const pto::common::SPetWeaponInfo& m);
    void mergeExp(const pto::common::SPetWeaponInfo& m);

    std::vector<data::LogicLink::Registration> m_registrations;
};
