#pragma once

// Every message class the card store and the hero upgrade data handle, for the tests and the
// store fuzz target.

#include <vector>

#include "activity/activity.pb.h"
#include "data/LogicLink.h"
#include "logic/logic.pb.h"

namespace storetest {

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

}  // namespace storetest
