#pragma once

// The engine's one shared random generator: a standard 32-bit Mersenne twister that every
// non-battle caller draws from (the battle has its own seeded source). Seeded from the device
// at first use; tests seed it to make their draws repeatable. Safe from any thread.

#include <cstdint>

namespace engine {

void seedRandom(uint32_t seed);
// A uniform integer from lo to hi, both included (lo when hi < lo).
int randomInt(int lo, int hi);

}  // namespace engine
