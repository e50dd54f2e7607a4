#pragma once

// Small helpers the room lobby's pages share: node look-ups and texts, the touch test of the
// lists' cells, the lobby's neighbours, the local-day time texts, the page count and the texts
// several pages show.

#include <algorithm>
#include <ctime>
#include <string>

#include "engine/Event.h"
#include "engine/Node.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/matchflow/MatchFlowCommon.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/RoomLobbyCalls.h"
#include "util/TextFormatUtil.h"

namespace roomlobby::detail {

inline ui::neighbours::RoomLobbyCalls& calls() { return ui::neighbours::Neighbour<ui::neighbours::RoomLobbyCalls>::get(); }

inline bool released(engine::ui::TouchEventType type) { return type == engine::ui::TouchEventType::Ended; }

inline constexpr int kTextWorkshopClosed = 100190;
inline constexpr int kTextHot = 100154;
inline constexpr int kTextAuthor = 100194;

inline int pagesOf(int items, int perPage) { return items <= 0 ? 0 : (items + perPage - 1) / perPage; }

using nodes::show;

// Plain texts only.
inline void setText(engine::Node* root, const std::string& path, const std::string& value) {
    nodes::setTextOfAt<engine::ui::Text>(root, path, value);
}

// UI text `id` with its "#1" filled by the value.
template <class V>
std::string formatted(int id, const V& value) {
    return TextFormatUtil::getSingleton()->formatText(matchflow::text(id), value);
}

// The node is visible and the touch lies inside its box in world space (no touch: a hit).
inline bool hits(engine::Node* node, engine::Touch* touch) {
    if (node == nullptr || !node->isVisible()) return false;
    if (touch == nullptr) return true;
    const engine::Vec2 at = touch->getLocation();
    const engine::Size size = node->getContentSize();
    const engine::Vec2 lo = node->convertToWorldSpace(engine::Vec2());
    const engine::Vec2 hi = node->convertToWorldSpace(engine::Vec2(size.width, size.height));
    return at.x >= std::min(lo.x, hi.x) && at.x <= std::max(lo.x, hi.x) && at.y >= std::min(lo.y, hi.y) &&
           at.y <= std::max(lo.y, hi.y);
}

// A time in local time: `today` for a time of the same local day as `now`, else `other`.
inline std::string localDayText(time_t at, time_t now, const char* today, const char* other) {
    struct tm c {};
    struct tm n {};
    localtime_r(&at, &c);
    localtime_r(&now, &n);
    const bool sameDay = c.tm_year == n.tm_year && c.tm_mon == n.tm_mon && c.tm_mday == n.tm_mday;
    char buffer[128];
    const size_t len = std::strftime(buffer, sizeof buffer, sameDay ? today : other, &c);
    return std::string(buffer, len);
}

}  // namespace roomlobby::detail
