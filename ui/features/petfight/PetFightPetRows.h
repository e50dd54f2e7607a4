#pragma once

// A pet's current skill: the entry of its pet data row's skill list at the pet's skill level;
// null for a level outside the list or an entry without its skill, which screens take as
// "keep the texts".

#include <cstddef>

#include "config/petfight/PetFightRecords.h"
#include "data/enhance/EnhanceRecord.h"

namespace petfight {

inline const config::petfight::UserPetSkillConfig* currentSkill(const SEnhanceInfoWithConfig* pet,
                                                                const config::petfight::PetDataConfig& data) {
    if (pet == nullptr || pet->growthSkillLv < 0) return nullptr;
    const auto level = static_cast<size_t>(pet->growthSkillLv);
    return level < data.Skills.size() ? data.Skills[level] : nullptr;
}

}  // namespace petfight
