/*
 * Works out what the battle pass windows show and allow from the list of passes, the player's
 * level and booty, and keeps no state. A pass or reward line outside its list gives an empty or
 * zero result. Reward lists are zero-based while levels count from 1, so level 5 sits at index 4.
 */
#include "ui/features/battlepass/BattlePassRules.h"

#include <algorithm>

#include "ui/common/NodeHelpers.h"
#include "util/TextFormatUtil.h"

namespace battlepass {

namespace {

template <class... Args>
std::string passText(int id, const Args&... args) {
    return TextFormatUtil::getSingleton()->formatText(nodes::text(id), args...);
}

// A negative index becomes a huge size_t and fails the same bound check, so it gives null too.
const CBattlePassDataMgr::BattlePassInfo* passAt(const PassInfos& passes, int index) {
    return static_cast<size_t>(index) < passes.size() ? &passes[static_cast<size_t>(index)] : nullptr;
}

}  // namespace

std::string getshowTime(int64_t s) {
    if (s < 0) return "";
    // The days form drops the seconds: 90061 is formatted as 1, 1, 1.
    if (s >= 86400) return passText(471, s / 86400, (s / 3600) % 24, (s / 60) % 60);
    if (s >= 3600) return passText(472, s / 3600, (s / 60) % 60, s % 60);
    if (s >= 60) return passText(473, s / 60, s % 60);
    return passText(474, s);
}

RewardCell getData(const PassInfos& passes, int32_t level, long line, uint32_t index) {
    RewardCell cell;
    if (line < 0) return cell;
    const uint32_t column = index % 3;
    const auto* info = passAt(passes, column == 0 ? CBattlePassDataMgr::kNormalPass : CBattlePassDataMgr::kAdvancedPass);
    if (info == nullptr || static_cast<size_t>(line) >= info->rewards.size()) return cell;
    const CBattlePassDataMgr::PassRewardInfo& reward = info->rewards[static_cast<size_t>(line)];
    const size_t item = column == 2 ? 1 : 0;
    if (column == 1) cell.position = reward.items.size() == 1 ? 1 : 2;
    cell.rewardLevel = reward.level;
    // A locked pass is not reachable at any level. On an unlocked one at level 12, an unrewarded
    // entry of level 10 is claimable.
    cell.reachable = info->unlocked && level >= reward.level;
    cell.rewarded = reward.rewarded;
    cell.claimable = cell.reachable && !cell.rewarded;
    // Without an item the id stays 0 though the level and flags are set, so callers test itemId
    // first.
    if (item < reward.items.size()) {
        cell.itemId = reward.items[item].itemId;
        cell.itemNum = reward.items[item].itemNum;
    }
    return cell;
}

int32_t specialLevelFor(const std::vector<int32_t>& fineLevels, int32_t x) {
    if (fineLevels.empty()) return 0;
    // Takes the first match in list order: with 10, 20, 30, an x of 10 gives 20 and an x of 35
    // gives 30.
    for (int32_t l : fineLevels)
        if (l > x) return l;
    return fineLevels.back();
}

size_t longestRewards(const PassInfos& passes) {
    size_t n = 0;
    if (passes.size() >= 2) n = passes[1].rewards.size();
    if (passes.size() >= 3) n = std::max(n, passes[2].rewards.size());
    return n;
}

int32_t levelsLeft(const PassInfos& passes, int32_t level) {
    int64_t highest = 1;
    if (passes.size() >= 2 && passes[1].rewards.size() >= 2) highest = static_cast<int64_t>(passes[1].rewards.size());
    if (passes.size() >= 3 && static_cast<int64_t>(passes[2].rewards.size()) > highest)
        highest = static_cast<int64_t>(passes[2].rewards.size());
    // Subtracted in 64 bits so that an extreme level cannot overflow; a level past the end goes
    // negative and is clamped to 0.
    const int64_t left = highest - level;
    return static_cast<int32_t>(std::clamp<int64_t>(left, 0, INT32_MAX));
}

int32_t maxBuyCount(const PassInfos& passes, int32_t level, int64_t booty, int32_t levelCost) {
    const int64_t left = levelsLeft(passes, level);
    // A zero cost affords nothing, which also avoids a division by zero. With 2500 booty at 300 a
    // level, 8 are affordable; if 5 are left, the answer is 5.
    const int64_t affordable = levelCost == 0 ? 0 : booty / levelCost;
    return static_cast<int32_t>(std::max<int64_t>(0, std::min(affordable, left)));
}

RewardItems levelRewards(const PassInfos& passes, int32_t level, int32_t count) {
    RewardItems out;
    auto walk = [&](int index, bool advanced) {
        const auto* info = passAt(passes, index);
        if (info == nullptr || !info->unlocked) return;
        for (int64_t i = 0; i < count; ++i) {
            // Index `level` is the entry after the current level: from level 4, a count of 2 reads
            // indexes 4 and 5, the rewards of levels 5 and 6.
            const int64_t at = static_cast<int64_t>(level) + i;
            if (at < 0 || at >= static_cast<int64_t>(info->rewards.size())) continue;
            const auto& items = info->rewards[static_cast<size_t>(at)].items;
            if (!advanced) {
                if (!items.empty() && items[0].itemId > 0) out.push_back(items[0]);
            } else if (items.size() == 1 || items.size() == 2) {
                for (const auto& item : items)
                    if (item.itemId > 0) out.push_back(item);
            }
        }
    };
    walk(CBattlePassDataMgr::kNormalPass, false);
    walk(CBattlePassDataMgr::kAdvancedPass, true);
    return out;
}

}  // namespace battlepass
