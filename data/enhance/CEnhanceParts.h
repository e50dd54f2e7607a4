#pragma once

// What the parts of the card store (CEnhanceMgr.cpp, CEnhancePopups.cpp, CEnhanceSites.cpp,
// CEnhanceFightPower.cpp, CEnhanceSkins.cpp) share.

#include <algorithm>
#include <cstdint>

#include "config/item/ItemRecords.h"
#include "data/clock/CTimeMgr.h"

namespace enhance_detail {

inline constexpr int kPieceType = 3;
inline constexpr int kMaxSiteLevel = 10;

inline int64_t enhanceNowMs() { return CTimeMgr::Instance()->GetCurTime(); }

inline bool isPiece(const config::item::BaseItemConfig* item) {
    return item != nullptr && item->Classification[0] == kPieceType;
}

inline int cardInt(uint32_t v) { return static_cast<int>(std::min<uint32_t>(v, INT32_MAX)); }

}  // namespace enhance_detail
