#pragma once

// What both egg windows share: what a draw costs, whether a machine's single draw is free now,
// and how their buttons take clicks. Plans the server never sent read as empty (cost 0, last free time 0).

#include <cstdint>
#include <functional>

#include "shop/shop.pb.h"

namespace engine {
class Node;
class Ref;
}  // namespace engine

namespace petegg {

inline constexpr int kMachineOneSingle = 1;
inline constexpr int kMachineOneTen = 2;
inline constexpr int kMachineTwoSingle = 3;
inline constexpr int kMachineTwoTen = 4;

const pto::shop::SEggSystemData_EggSysPlan& plan(int openType);
// DiscountNums when at least 1, else ConsumeItemNums.
int32_t drawCost(const pto::shop::SEggSystemData_EggSysPlan& p);
inline int32_t drawCost(int openType) { return drawCost(plan(openType)); }
// Current server time in whole seconds.
int64_t nowSeconds();
// LastFreeOpenTime plus the machine's interval, summed in 64 bits; INT64_MAX (never free) when
// the interval setting is missing. Only the single draws (1, 3) have one; others get INT64_MAX.
int64_t nextFreeTime(int openType);
// Strictly past the next free time.
inline bool isFree(int openType, int64_t now) { return nextFreeTime(openType) < now; }

// A click handler on a widget; nothing for a null node or one that is no widget.
void bindClick(engine::Node* n, std::function<void(engine::Ref*)> fn);

}  // namespace petegg
