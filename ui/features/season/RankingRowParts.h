#pragma once

// The parts of a ranking row that the ranking windows share: the rank mark, the hidden pet
// slots, the monthly-card light and the tip of a request that was not sent.

#include <cstdint>
#include <string>

#include "engine/Node.h"

struct RankingInfo;

namespace rankrows {

// Rank 1 to 3 by its medal, any other by its number.
void fillRank(engine::Node* row, uint32_t rank);
void hideItems(engine::Node* row);
// A player row's start: only the player panel shown, no pet slots, the rank, and the name on the
// plain or the monthly-card label.
void fillPlayerStart(engine::Node* row, const RankingInfo& r);
// The light on the monthly-card background, added once and started again on every fill.
void startVipLight(engine::Node* vipBack);
void showRefusedSend();
const std::string& ownId();

}  // namespace rankrows
