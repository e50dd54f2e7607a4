/*
 * Builds lists of message ids for code that must walk whole groups of handlers. LogicLink::idOf
 * turns each generated message class into its number, so no id is written by hand and a class that
 * is renamed or removed stops the build. The three functions share no state; each call returns a
 * new vector that the caller owns. A message missing from its list goes unnoticed by whatever
 * loops over it, so a new handler needs its class added here.
 */
#pragma once

// Every message class the card store, the hero upgrade data and the pet stores handle, for the
// tests and the store fuzz target.

#include <vector>

#include "activity/activity.pb.h"
#include "data/LogicLink.h"
#include "common/common.pb.h"
#include "friends/friends.pb.h"
#include "logic/logic.pb.h"
#include "shop/shop.pb.h"

namespace storetest {

// One list serves two owners: the last two entries belong to the hero upgrade data, the others to
// the card store.
inline std::vector<int> enhanceMessageIds() {
    using data::LogicLink;
    return {
        LogicLink::idOf<pto::logic::SEnhance>(),
        LogicLink::idOf<pto::logic::SChooseEnhance>(),
        LogicLink::idOf<pto::logic::SEnhanceCode>(),
        LogicLink::idOf<pto::logic::SSyncEnhanceInfo>(),
        LogicLink::idOf<pto::activity::SGetLimitTimeFree>(),
        LogicLink::idOf<pto::logic::SOPerateEnhanceResult>(),
        LogicLink::idOf<pto::logic::SEnhanceOpenInfo>(),
        LogicLink::idOf<pto::logic::SPetGrowthInfo>(),
        LogicLink::idOf<pto::logic::SPetLvup>(),
        LogicLink::idOf<pto::logic::SPetStepup>(),
        LogicLink::idOf<pto::logic::SPetGrowthRepeatCostPiece>(),
        LogicLink::idOf<pto::logic::SHeroUpgradeList>(),
        LogicLink::idOf<pto::logic::SHeroUpgrade>(),
    };
}

// The mushroom-god, pet egg and island stores' messages.
inline std::vector<int> petStoreMessageIds() {
    using data::LogicLink;
    // These classes come from four packages: logic, common, shop and friends. An entry from
    // another package needs its generated header included above.
    return {
        LogicLink::idOf<pto::logic::SGetNewMushroomGodComponent>(),
        LogicLink::idOf<pto::logic::SMushroomGodComponentMixUse>(),
        LogicLink::idOf<pto::common::SGetMushroomGodInfo>(),
        LogicLink::idOf<pto::shop::SEggSystemData>(),
        LogicLink::idOf<pto::shop::SOpenEggResult>(),
        LogicLink::idOf<pto::shop::SEggSysLuckyStar>(),
        LogicLink::idOf<pto::common::SPetWeaponInfo>(),
        LogicLink::idOf<pto::friends::SGetShowPetWeaponInfo>(),
        LogicLink::idOf<pto::common::SPetWeaponAddPet>(),
    };
}

// The pet fighting model's nine.
inline std::vector<int> petFightMessageIds() {
    using data::LogicLink;
    // Kept apart from the pet stores' list, so a caller that wants both has to join them.
    return {
        LogicLink::idOf<pto::logic::SPetFightArrayInfo>(),     LogicLink::idOf<pto::logic::SPetFightStayPve>(),
        LogicLink::idOf<pto::logic::SPetFightSearch>(),        LogicLink::idOf<pto::logic::SPetFightPositionUnlock>(),
        LogicLink::idOf<pto::logic::SGetPetFightStayPrize>(),  LogicLink::idOf<pto::logic::SResetPetFightPveLoseNum>(),
        LogicLink::idOf<pto::logic::SPetFightStayPrizeList>(), LogicLink::idOf<pto::logic::SGetPetExpStayPrize>(),
        LogicLink::idOf<pto::logic::SUpdateUseTeamIdx>(),
    };
}

}  // namespace storetest
