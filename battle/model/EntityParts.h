#pragma once

// What the parts of Entity (Entity.cpp, EntitySkills.cpp, EntityMotion.cpp, EntityScore.cpp)
// share.

#include <cstdint>

namespace entity_detail {

// Sums of configured numbers held at the int32 limits rather than wrapping.
inline int entitySatAdd(int a, int64_t b) {
    const int64_t r = static_cast<int64_t>(a) + b;
    return r > INT32_MAX ? INT32_MAX : (r < INT32_MIN ? INT32_MIN : static_cast<int>(r));
}

}  // namespace entity_detail
