/*
 * Works out what a staying team has earned at a given moment from the model's stamps, its stage's
 * prize row and the pet weapon. Two clocks feed it: PveStayStamp drives the seconds and boxes,
 * PetExpStamp the gold and exp, so the two halves can cover different spans. Without a prize row
 * the boxes, gold and exp stay 0, while the cap and the seconds are still filled in.
 */
#include "ui/features/petfight/PetFightStayLoot.h"

#include <algorithm>
#include <cmath>

#include "config/TableConfigs.h"
#include "config/petfight/PveStageRecords.h"
#include "data/island/PetWeaponDataManager.h"
#include "data/petfight/CPetFightingModel.h"

namespace petfight {

namespace {

constexpr int kWeaponGoldType = 403;
constexpr int kWeaponExpType = 405;

// A pet weapon value as a multiplier: below 100 it adds that percentage, else it doubles.
float weaponRate(int type) {
    const int v = PetWeaponDataManager::Instance()->getWeaponConfigValueForType(type, -1, true);
    return v < 100 ? static_cast<float>(v + 100) / 100.f : 2.f;
}

int clampInt(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

StayLoot stayLoot(CPetFightingModel& m, int64_t nowMs) {
    StayLoot out;
    out.cap = CPetFightingModel::getPrizeMaxCount();
    const auto* stage =
        zeph::xconf::TableConfigs::get<config::petfight::PveStageConfig>(m.getHurdlesConfigId(m.PveStayStage));
    const config::petfight::PveStageStayPrize* prize = stage != nullptr ? stage->StayPrize : nullptr;

    const int64_t elapsed = (nowMs - m.PveStayStamp) / 1000;
    if (m.PveStayStamp >= 1) {
        out.seconds = elapsed < 1 ? 0 : clampInt(elapsed);
        if (prize != nullptr) {
            int64_t rest = std::max<int64_t>(elapsed, 0);
            int counted = 0;
            // An interval counts only when strictly shorter than the time left: with 60, 60, 60
            // and 130 seconds elapsed, rest goes 130, 70, 10 and two boxes count.
            for (int32_t v : prize->BoxSeconds) {
                // An interval of 0 (or less) is over as soon as it starts.
                if (v <= 0) {
                    ++counted;
                } else if (v < rest) {
                    ++counted;
                    rest -= v;
                }
            }
            out.boxes = std::min(counted, out.cap);
        }
    }

    if ((m.PveStayStage.stage > 0 || m.PveStayStamp > 0) && prize != nullptr) {
        const int64_t since = (nowMs - m.PetExpStamp) / 1000;
        // Time past the longest stay accrues nothing. The inner max keeps the upper bound from
        // falling below 0, which std::clamp does not allow.
        const int64_t t = std::clamp<int64_t>(since, 0, std::max(m.getMaxStayingTime(), 0));
        // The product is formed in 64 bits: a long stay at a high rate passes 32 bits.
        auto accrued = [t](int32_t perHour, float rate) {
            const int64_t product = t * static_cast<int64_t>(perHour);
            return static_cast<int64_t>(std::trunc(static_cast<double>(product) * rate / 3600.0));
        };
        // The weapon scales only the newly accrued part: 7200 seconds at 100 an hour and a rate of
        // 1.5 add 300 to the extra already held.
        out.exp = clampInt(m.PetExpExtraNum + accrued(prize->ExpPerHour, weaponRate(kWeaponExpType)));
        out.gold = clampInt(m.GoldExtraNum + accrued(prize->GoldPerHour, weaponRate(kWeaponGoldType)));
    }
    return out;
}

}  // namespace petfight
