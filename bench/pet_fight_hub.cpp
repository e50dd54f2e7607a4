// One frame of the pet fighting hub with its 25 stage cells, 6 pets and 12 defenders (10 of them
// in their attack loop) while the team stays on the shown stage (loot, experience and gold, the
// reset countdown and the red points refreshed every frame), against the same tree's frame with
// the hub's own update unscheduled: the hub's update should cost at most one plain frame more;
// the blocks left live by 10,000 frames (no more than the plain frame's), the allocations per
// frame after them, and the armature files registered (one name: once).

// The counting operator new (bench/CountingNew.h) pairs malloc with free; gcc cannot see that
// through inlining.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

#include <benchmark/benchmark.h>

#include "bench/CountingNew.h"
#include "bench/ScreenStage.h"
#include "config/TableConfigs.h"
#include "config/TableRows.h"
#include "config/resource/ResourceRecords.h"
#include "config/petfight/PveStageRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/clock/CTimeMgr.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/petfight/CPetFightingModel.h"
#include "engine/Director.h"
#include "ui/features/petfight/CPetFightingIdle.h"

namespace {

using configrows::row;

constexpr int kPets = 12;
constexpr int kFirstCard = 4000170;
constexpr float kFrame = 1.f / 30.f;

void fill() {
    auto* model = row<config::resource::HeroResourceConfig>(4000080);
    model->BodyPath = "Armature/Pet/pet_slime.ExportJson";
    pto::logic::SSyncEnhanceInfo cards;
    pto::logic::SPetFightArrayInfo state;
    auto* team = state.add_infos();
    team->set_idx(0);
    for (int i = 0; i < kPets; ++i) {
        const int id = kFirstCard + 10000 * i;
        auto* c = row<config::skill::EnhanceConfig>(id);
        c->CardType = 105;
        c->Model = model;
        auto* e = cards.add_enhanceinfos();
        e->set_uid(static_cast<uint32_t>(id));
        e->set_level(1);
        e->set_curlevelpourtimes(0);
        e->set_unlocked(true);
        e->set_choosedsite(-1);
        if (i < 6) team->add_petids(id);
    }
    CEnhanceMgr::Instance()->processSSyncEnhanceInfo(cards);
    auto* p = state.add_pveprogress();
    p->set_stageid(2);
    p->set_substageid(10);
    p->set_difficult(pto::logic::PET_FIGHT_DIFFICULT(1));
    // Staying on 2-10 for half an hour, on a stage with its loot intervals and hourly rates.
    auto* prize = row<config::petfight::PveStageStayPrize>(7710);
    prize->BoxSeconds = {600, 600, 600, 600};
    prize->ExpPerHour = 120;
    prize->GoldPerHour = 3600;
    auto* stage = row<config::petfight::PveStageConfig>(9210);
    stage->StageId = 2;
    stage->SubStageId = 10;
    stage->Difficulty = 1;
    stage->BarSeconds = 60;
    stage->StayPrize = prize;
    const uint64_t now = static_cast<uint64_t>(CTimeMgr::Instance()->GetCurTime());
    *state.mutable_pvestaystage() = *p;
    state.set_pvestaystamp(now - 1800 * 1000);
    state.mutable_petexpstayinfo()->set_petexpstamp(now - 1800 * 1000);
    CPetFightingModel& m = *CPetFightingModel::Instance();
    m._processSPetFightArrayInfo(state);
    m.guidePassed = true;
    // Each run registers its own rows: the lookups are built again from them.
    m.stageConfigIds.clear();
    m.stagePets.clear();
    m.getHurdlesPets({2, 10, 1, 0});
    std::vector<int32_t>& defenders = m.stagePets[PetFightingCheckpoint{2, 10, 1, 0}.key()];
    for (int i = 0; i < kPets; ++i) defenders.push_back(kFirstCard + 10000 * i);
}

struct HubStage {
    explicit HubStage(bool withUpdate)
        : stage(fill, [this, withUpdate](engine::Scene* s) {
              hub = CPetFightingIdle::create();
              if (!hub->initLayer(false)) {
                  hub = nullptr;
                  return;
              }
              if (!withUpdate) hub->unscheduleUpdate();
              s->addChild(hub);
          }) {}
    ~HubStage() {
        engine::Director::getInstance().reset();
        zeph::xconf::TableConfigs::releaseAllForTesting();
    }
    CPetFightingIdle* hub = nullptr;
    benchstage::ScreenStage stage;
};

void frames(benchmark::State& state, bool withUpdate) {
    HubStage s(withUpdate);
    if (s.hub == nullptr || s.hub->getStageActors().size() != static_cast<size_t>(kPets)) {
        state.SkipWithError("the hub did not build");
        return;
    }
    // A few frames settle the one-time allocations; then 10,000 frames, and the blocks they left.
    for (int i = 0; i < 30; ++i) engine::Director::getInstance().mainLoop(kFrame);
    const long liveBefore = g_allocs.load() - g_frees.load();
    for (int i = 0; i < 10000; ++i) engine::Director::getInstance().mainLoop(kFrame);
    state.counters["live_blocks_added_10k"] = static_cast<double>(g_allocs.load() - g_frees.load() - liveBefore);
    const long before = g_allocs.load();
    long count = 0;
    for (auto _ : state) {
        engine::Director::getInstance().mainLoop(kFrame);
        ++count;
    }
    state.counters["allocs_per_frame"] =
        count != 0 ? static_cast<double>(g_allocs.load() - before) / static_cast<double>(count) : 0.0;
    state.counters["armature_registrations"] = s.hub->armatureRegistrations();
}

void BM_HubFrame(benchmark::State& state) { frames(state, true); }
BENCHMARK(BM_HubFrame);

// The floor: the same tree without the hub's own update.
void BM_HubFrameWithoutUpdate(benchmark::State& state) { frames(state, false); }
BENCHMARK(BM_HubFrameWithoutUpdate);

}  // namespace

BENCHMARK_MAIN();
