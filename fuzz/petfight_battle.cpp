// Feeds arbitrary bytes to the pet battle playback: the first byte picks the balance message
// (stage or player versus player), the next eight give the presentations' lengths per kind
// (signed, so 0 and below wait for nothing) and which of them never end, and the rest is the
// message, refused as the connection refuses it. What decodes is converted and played by the
// scheduler for a bounded number of frames: it must always reach the result.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/FuzzSupport.h"
#include "logic/logic.pb.h"
#include "ui/features/petfight/PetFightingPlayback.h"

namespace {

struct Presenter : StepPresenter {
    int8_t lengths[11] = {};
    bool stuck[11] = {};
    int tokens[11] = {};
    StepWait presentStep(const PetFightingBattleAtomicStep& a, const PetFightingStepOperands&) override {
        const int k = a.stepType >= 1 && a.stepType <= 10 ? a.stepType : 0;
        return {k != 8, &tokens[k], lengths[k]};
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::quietLogs();
    constexpr size_t kHead = 9;
    if (size < kHead || size > (1u << 16)) return 0;
    pto::logic::PetFightBalanceResult result;
    PetFightingCheckpoint checkpoint{1, 1, 1, 0};
    std::string opponent;
    const auto* body = data + kHead;
    const int length = static_cast<int>(size - kHead);
    if ((data[0] & 1) == 0) {
        pto::logic::SPetFightPveBalance m;
        if (!m.ParseFromArray(body, length)) return 0;
        result = m.result();
        if (m.has_stage()) {
            checkpoint = PetFightingCheckpoint::fromStage(m.stage());
            checkpoint.spare = m.stage().has_type() ? static_cast<int32_t>(m.stage().type()) : 0;
        }
    } else {
        pto::logic::SPetFightMushroomGodPvpBalance m;
        if (!m.ParseFromArray(body, length)) return 0;
        result = m.result();
        opponent = m.has_guid() ? m.guid() : std::string();
    }
    PetFightingBattleRecord record = petbattle::buildRecord(result, checkpoint, opponent);
    record.selfIndex = petbattle::findSelfIndex(record.players, "me-1");
    Presenter presenter;
    for (int k = 1; k <= 10; ++k) {
        const uint8_t b = data[1 + (k - 1) % 8];
        presenter.lengths[k] = static_cast<int8_t>(k > 8 ? b ^ 0x5a : b);
        presenter.stuck[k] = ((data[0] >> (k % 7 + 1)) & 1) != 0;
    }
    PetFightingPlayback playback(record, presenter);
    playback.start();
    if ((data[0] & 0x80) != 0) playback.skip();
    playback.versusEnded();
    size_t steps = 0;
    for (const auto& round : record.rounds) steps += round.steps.size() + 1;
    const size_t bound = (steps + 4) * (127 + PetFightingPlayback::kStepMarginFrames + 3);
    int started = 0;
    bool opened = false;
    for (size_t frame = 0; frame < bound && !opened; ++frame) {
        if (playback.awaiting()) {
            const StepWait& w = playback.awaited();
            const int kind = w.token == nullptr ? 0 : static_cast<int>(static_cast<const int*>(w.token) - presenter.tokens);
            if (!presenter.stuck[kind] && ++started >= w.frames) {
                started = 0;
                if (w.onTimeline) playback.timelineEnded(w.token);
                else playback.armatureEnded(w.token, "stand_0");
            }
        } else {
            started = 0;
        }
        opened = playback.frame();
    }
    // Every battle that decodes ends on its result window.
    if (!opened || playback.state() != PetFightingPlayback::kFinished) std::abort();
    return 0;
}
