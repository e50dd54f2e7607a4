/*
 * Answers what a draw costs and when it is next free from the plans the egg store holds, caching
 * nothing, so an answer is as fresh as the store.
 */
#include "ui/features/petegg/PetEggCost.h"

#include <limits>

#include "data/ServerSettings.h"
#include "data/clock/CTimeMgr.h"
#include "data/petegg/PetEggSystemDataManager.h"
#include "engine/base/Log.h"
#include "engine/ui/Widget.h"

namespace petegg {

const pto::shop::SEggSystemData_EggSysPlan& plan(int openType) {
    // The reference returned points into the store or at protobuf's shared default instance; read
    // it before the store changes.
    const auto& plans = PetEggSystemDataManager::Instance()->plans;
    auto it = plans.find(openType);
    return it != plans.end() ? it->second : pto::shop::SEggSystemData_EggSysPlan::default_instance();
}

int32_t drawCost(const pto::shop::SEggSystemData_EggSysPlan& p) {
    return p.discountnums() >= 1 ? p.discountnums() : p.consumeitemnums();
}

int64_t nowSeconds() { return CTimeMgr::Instance()->GetCurTime() / 1000; }

int64_t nextFreeTime(int openType) {
    int setting = 0;
    if (openType == kMachineOneSingle) setting = PetEggSystemDataManager::kPlanOneIntervalSetting;
    if (openType == kMachineTwoSingle) setting = PetEggSystemDataManager::kPlanThreeIntervalSetting;
    // Zero marks the ten draws and unknown types, which have no interval.
    if (setting == 0) return std::numeric_limits<int64_t>::max();
    const std::optional<int> interval = data::serverSettingNumber(setting);
    if (!interval) {
        engine::log("PetEgg: setting %d is missing; plan %d has no free draw", setting, openType);
        return std::numeric_limits<int64_t>::max();
    }
    // Both sides are widened first: 2147483000 plus 86400 would not fit in 32 bits.
    return static_cast<int64_t>(plan(openType).lastfreeopentime()) + static_cast<int64_t>(*interval);
}

void bindClick(engine::Node* n, std::function<void(engine::Ref*)> fn) {
    if (auto* w = dynamic_cast<engine::ui::Widget*>(n)) w->addClickEventListener(std::move(fn));
}

}  // namespace petegg
