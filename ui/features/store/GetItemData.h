#pragma once

// One reward entry of a reward list: what was given and what it was turned into (0 and 0 when
// nothing). Every screen that builds a reward list uses this one definition.

#include <cstdint>

struct GetItemData {
    int32_t itemId = 0;
    int32_t count = 0;
    int32_t convertedId = 0;
    int32_t convertedCount = 0;
};
