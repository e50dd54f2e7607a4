#pragma once

// The ability window's rules about one card that its detail area and its actions share: the
// level entries, the price of the next step, the compose price, the carry button's look.

#include <algorithm>
#include <cstdint>
#include <string>

#include "config/item/ItemRecords.h"
#include "config/shop/ShopRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/enhance/EnhanceRecord.h"
#include "data/item/ItemManager.h"

namespace enhancerules {

inline bool trialRuns(const SEnhanceInfoWithConfig* card, int64_t now) { return now < card->info.validtime(); }

// Index Level - 1 (0 at level 0) of a card with hasCard; null past the last entry.
inline const config::skill::EnhanceLevelConfig* currentLevelEntry(const SEnhanceInfoWithConfig* card) {
    if (card == nullptr || card->config == nullptr || !card->hasCard) return nullptr;
    const auto& levels = card->config->Levels;
    const uint32_t level = card->info.level();
    const size_t i = level == 0 ? 0 : level - 1;
    return i < levels.size() ? levels[i] : nullptr;
}

// Index Level, or the last entry at or past the end; null without entries.
inline const config::skill::EnhanceLevelConfig* nextLevelEntry(const SEnhanceInfoWithConfig* card) {
    if (card == nullptr || card->config == nullptr || card->config->Levels.empty()) return nullptr;
    const auto& levels = card->config->Levels;
    return levels[std::min<size_t>(card->info.level(), levels.size() - 1)];
}

// The price of a level step: coins, else booty, else skill points (each divided by the entry's
// divisor, 0 for a divisor of 0), else its material, which always counts as affordable.
struct Price {
    int amount = 0;
    std::string icon;
    bool affordable = true;
    int coins = 0;  // the coin price per step
};

inline Price levelPrice(const config::skill::EnhanceLevelConfig* entry, const ItemManager& items) {
    Price p;
    if (entry == nullptr) return p;
    const int d = entry->PourCount;
    auto per = [d](int v) { return data::costPerPour(v, d); };
    p.coins = per(entry->Costs[2]);
    const int booty = per(entry->Costs[3]);
    const int skill = per(entry->Costs[4]);
    if (p.coins >= 1) {
        p.amount = p.coins;
        p.icon = "coin_1.png";
        p.affordable = p.amount <= items.getCoinNum();
    } else if (booty >= 1) {
        p.amount = booty;
        p.icon = "coin_2.png";
        p.affordable = p.amount <= items.getBootyNum();
    } else if (skill >= 1) {
        p.amount = skill;
        p.icon = "coin_3.png";
        p.affordable = p.amount <= items.getSkillPointNum();
    } else if (entry->Material != nullptr) {
        p.amount = entry->Material->Count;
        if (entry->Material->Item != nullptr) p.icon = entry->Material->Item->Icon;
    }
    return p;
}

// The money of the compose recipe of the item the card's pieces compose into.
inline config::shop::MoneyType composeCurrency(const SEnhanceInfoWithConfig* card) {
    const auto* piece = card->pieceItem;
    const auto* target = piece != nullptr ? piece->ComposeTarget : nullptr;
    const int type = target != nullptr && target->Compose != nullptr ? target->Compose->Param2 : 0;
    return static_cast<config::shop::MoneyType>(type);
}

// The first level's coin price plus the compose money.
inline int composePrice(const SEnhanceInfoWithConfig* card) {
    const auto& levels = card->config->Levels;
    const int first = !levels.empty() && levels.front() != nullptr ? levels.front()->Costs[2] : 0;
    return first + card->composeCoin;
}

// The piece item's purchase price; 0 without a piece item.
inline int purchasePrice(const SEnhanceInfoWithConfig* card) {
    return card->pieceItem != nullptr ? card->pieceItem->Prices[3] : 0;
}

// The carry button: C0 for a card without hasCard, C1 at level 0, C2 from level 1. `text` 0
// leaves the label as it is.
struct CarryLook {
    bool shown = false;
    bool bright = false;
    bool enabled = false;
    int text = 0;
    bool operator==(const CarryLook&) const = default;
};

inline CarryLook carryLook(const SEnhanceInfoWithConfig* card, int64_t now) {
    const bool free = card->info.choosedsite() == -1;
    const CarryLook carry{true, true, true, 233};
    const CarryLook chosen{true, false, false, 234};
    const CarryLook none{false, false, false, 0};
    if (!card->hasCard || card->info.level() == 0) {
        if (free) return trialRuns(card, now) || card->limitFree ? carry : none;
        return card->hasCard ? chosen : none;
    }
    return free ? carry : chosen;
}

}  // namespace enhancerules
