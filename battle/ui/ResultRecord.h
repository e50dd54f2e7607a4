#pragma once

// The record panel that the activity and battle-royale screens share: the rank entrance, the
// rewards of the game-over summary, the reveal after the screenshot, and the request for the
// summary.

#include <cstdint>
#include <functional>

#include "engine/Node.h"

namespace pto {
class Message;
}
namespace pto::common {
class SSyncGameOverInfo;
}

namespace resultrecord {

constexpr const char* kRecord = "Root/Node_LT/Record";
constexpr int kRankScoreAward = 3;
constexpr float kShowDelay = 2.1f;
constexpr float kRequestInterval = 3.0f;
constexpr float kButtonDelay = 1.0f;

// Item rows into "Record/List" (coins into "Record/Reward", its tag 1 when any); returns the
// rank-score gain (the last award of that type, 0 without one).
int64_t fillAwards(engine::Node* layout, const pto::common::SSyncGameOverInfo& info);
// Rank score: tag 1 and "+gain" for a positive gain, tag 0 otherwise; without a gain its text is
// emptied when the score shows only with one, and left as the screen wrote it else.
void setRankScore(engine::Node* layout, int64_t gain, bool onlyWithGain);
// Shows the record after the screenshot: "Rank" only past the podium, the list with items,
// coins with a tag; "Rank_Score" always or only with its tag.
void revealRecord(engine::Node* layout, int rank, bool rankScoreOnlyWithTag);
// One CPlayerGameOver for the current match; false when it was not queued (disconnected,
// replaying).
bool sendGameOverRequest();
// One tick of the screen's "sendCGetGameOverInfo" schedule: the ticks stop once the summary
// came, until then each asks again through `ask`.
void requestSummaryTick(engine::Node* screen, bool received, const std::function<void()>& ask);
// The podium entrance for ranks 1 to 3 (the layout's birth, the rank animation and the rank's
// sound), then the sound every rank hears.
void playRankEntrance(engine::Node* layout, int rank);

// The summary into the record: rewards and rank score, the item list hidden until the record is
// revealed (once it is, revealed again as it is now).
void drawSummary(engine::Node* layout, const pto::common::SSyncGameOverInfo& info, int rank, bool revealed,
                 bool rankScoreOnlyWithTag);

}  // namespace resultrecord
