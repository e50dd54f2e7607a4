#pragma once

// The ids the PvE store handles: talents, stage progress with stamina, equipment-box plans.

#include <vector>

namespace storetest {

inline std::vector<int> pveMessageIds() { return {10009, 2110, 10021}; }

}  // namespace storetest
