#pragma once

// The pet weapon's effect on what the stage popups show: value 402 lowers a stage's enemy
// power by that percentage; 403 and 405 raise the hourly gold and experience.

#include <cstdint>

#include "data/island/PetWeaponDataManager.h"
#include "util/SaturatingCast.h"

namespace petfight {

inline constexpr int kWeaponEnemyPower = 402;
inline constexpr int kWeaponGold = 403;
inline constexpr int kWeaponExp = 405;

inline int weaponValue(int type) {
    return PetWeaponDataManager::Instance()->getWeaponConfigValueForType(type, -1, true);
}

// The enemy power cut towards zero after the weapon's reduction.
inline int shownEnemyPower(int enemyPower) {
    const int64_t w = weaponValue(kWeaponEnemyPower);
    return korvo_util::saturatingToInt(
        static_cast<double>(static_cast<int64_t>(enemyPower) * (100 - w) / 100));
}

// An hourly gain raised by the weapon: a value v below 100 adds v percent, any other doubles.
// Worked in whole numbers so that the cut towards zero is exact.
inline int weaponRaised(int perHour, int type) {
    const int64_t v = weaponValue(type);
    const int64_t raised =
        v < 100 ? static_cast<int64_t>(perHour) * (v + 100) / 100 : static_cast<int64_t>(perHour) * 2;
    return korvo_util::saturatingToInt(static_cast<double>(raised));
}

}  // namespace petfight
