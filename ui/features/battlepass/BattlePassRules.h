#pragma once

// The battle pass windows' rules that need no node: the time-left text, what a reward cell
// holds, the highlighted level shown, and the level purchase's limits and reward list.

#include <cstdint>
#include <string>
#include <vector>

#include "data/battlepass/CBattlePassDataMgr.h"

namespace battlepass {

using PassInfos = std::vector<CBattlePassDataMgr::BattlePassInfo>;
using RewardItems = std::vector<CBattlePassDataMgr::PassRewardItem>;

constexpr int kSuperBoxItem = 101330110;

// Days-hours-minutes (471), hours-minutes-seconds (472), minutes-seconds (473) or seconds
// (474); empty for a negative time.
std::string getshowTime(int64_t seconds);

// What one reward cell shows: column 0 is the normal pass's first item of that level, columns
// 1 and 2 the advanced pass's first and second. `position` 1 or 2 places a column-1 cell at
// the first or second cell's x (0: the cell keeps its place).
struct RewardCell {
    int32_t itemId = 0;
    int32_t itemNum = 0;
    int32_t rewardLevel = 0;
    bool reachable = false;
    bool rewarded = false;
    bool claimable = false;
    int position = 0;
};
RewardCell getData(const PassInfos& passes, int32_t level, long line, uint32_t index);

// The first highlighted level above `x`, else the last; 0 when there is none.
int32_t specialLevelFor(const std::vector<int32_t>& fineLevels, int32_t x);

// The longest reward list of the normal and the advanced pass (0 with neither).
size_t longestRewards(const PassInfos& passes);

// The level purchase: how many levels may be bought now (affordable and left), and the
// rewards `count` levels from `level` give on the passes owned.
int32_t maxBuyCount(const PassInfos& passes, int32_t level, int64_t booty, int32_t levelCost);
// The levels between `level` and the highest one the passes reach; 0 at or past it.
int32_t levelsLeft(const PassInfos& passes, int32_t level);
RewardItems levelRewards(const PassInfos& passes, int32_t level, int32_t count);
// The price of `count` levels, in 64 bits so that a large count cannot wrap.
inline int64_t levelsPrice(int32_t levelCost, int32_t count) {
    return static_cast<int64_t>(levelCost) * static_cast<int64_t>(count);
}

}  // namespace battlepass
