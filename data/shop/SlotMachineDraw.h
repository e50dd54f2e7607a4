#pragma once

// One draw of the slot machine as the server answered it: what the page lights and what the
// prize window lists, kept by the slot machine store so both read it by the draw's number.

#include <cstdint>
#include <vector>

namespace data {

struct SlotMachineDraw {
    struct Prize {
        int32_t position = 0;  // on the ring, from 1 (as the server sends it)
        int32_t itemId = 0;
        int32_t count = 0;
    };
    // From 1 for the session's first draw.
    int serial = 0;
    std::vector<Prize> prizes;
};

}  // namespace data
