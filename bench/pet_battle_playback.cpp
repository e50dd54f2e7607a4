// The pet battle playback of a 1000-step battle at 30 frames a second: one frame of the tree
// with the view's update (a scheduler pass, both hit-point bars, the round text) against the
// same tree's frame with the view's update unscheduled, which it should cost at most 1.2 times;
// and one scheduler pass alone over battles of 10 and of 1000 rounds, which should cost the same.

#include <benchmark/benchmark.h>

#include <climits>

#include "bench/ScreenStage.h"
#include "config/TableConfigs.h"
#include "engine/Director.h"
#include "engine/media/LayoutKinds.h"
#include "tests/petfight/BattleFixtures.h"
#include "ui/features/petfight/CPetFightingView.h"

namespace {

namespace fix = battlefix;
constexpr float kFrame = 1.f / 30.f;
constexpr int kFrames = 10000;

// `rounds` rounds sharing `steps` steps of hits and heals.
fix::Battle longBattle(int rounds, int steps) {
    fix::Battle b;
    b.players = fix::pair(1e6f, 1e6f);
    for (int r = 0; r < rounds; ++r) {
        fix::Round round;
        for (int s = 0; s < steps / rounds; ++s) {
            const bool hit = s % 2 == 0;
            const std::string hp = std::to_string(1e6 - r * 100 - s);
            round.push_back(hit ? fix::Atom{fix::kFoe, fix::SufferAtk, {"0", "3", hp}, s}
                                : fix::Atom{fix::kSelf, fix::HealHp, {"2", hp}, s});
        }
        b.rounds.push_back(round);
    }
    return b;
}

struct ViewStage {
    explicit ViewStage(bool withUpdate)
        : stage(engine::registerMediaLayoutKinds, [this](engine::Scene* s) {
              view = CPetFightingView::create();
              if (!view->initLayer()) {
                  view = nullptr;
                  return;
              }
              view->initProcessSPetFightPveBalance(fix::result(longBattle(10, 1000)), {3, 7, 2, 0}, "");
              s->addChild(view);
          }) {
        // Past the versus screen, into the steps.
        for (int i = 0; i < 200 && view != nullptr && view->playback().state() < PetFightingPlayback::kRunning; ++i)
            engine::Director::getInstance().mainLoop(kFrame);
        if (view != nullptr && !withUpdate) view->unscheduleUpdate();
    }
    ~ViewStage() {
        engine::Director::getInstance().reset();
        zeph::xconf::TableConfigs::releaseAllForTesting();
    }
    // Before the stage, which sets it while it is built.
    CPetFightingView* view = nullptr;
    benchstage::ScreenStage stage;
};

void frames(benchmark::State& state, bool withUpdate) {
    ViewStage s(withUpdate);
    if (s.view == nullptr || s.view->playback().state() != PetFightingPlayback::kRunning) {
        state.SkipWithError(s.view == nullptr ? "the view did not build" : "the playback did not start");
        return;
    }
    for (auto _ : state) engine::Director::getInstance().mainLoop(kFrame);
    state.counters["round_reached"] = s.view->playback().roundIndex();
}

void BM_ViewFrame(benchmark::State& state) { frames(state, true); }
void BM_TreeFrameWithoutTheView(benchmark::State& state) { frames(state, false); }
BENCHMARK(BM_ViewFrame)->Iterations(kFrames);
BENCHMARK(BM_TreeFrameWithoutTheView)->Iterations(kFrames);

// Steps that never end: every pass looks at the running step only.
struct Endless : StepPresenter {
    int token = 0;
    StepWait presentStep(const PetFightingBattleAtomicStep&, const PetFightingStepOperands&) override {
        return {true, &token, INT_MAX / 2};
    }
};

void BM_SchedulerPass(benchmark::State& state) {
    const int rounds = static_cast<int>(state.range(0));
    PetFightingBattleRecord record = petbattle::buildRecord(fix::result(longBattle(rounds, 1000)), {3, 7, 2, 0}, "");
    Endless presenter;
    PetFightingPlayback playback(record, presenter);
    playback.start();
    playback.versusEnded();
    playback.frame();
    for (auto _ : state) benchmark::DoNotOptimize(playback.frame());
}
BENCHMARK(BM_SchedulerPass)->Arg(10)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
