// The mushroom-god store's automatic mix selection. The mixing window asks for the next pair
// after every mix: over 200 free components of one position with 1 to 3 skills each, all of one
// skill count carrying the same skills (no pair qualifies: the worst case of the walk over the
// pairs), it should cost at most twice a plain pass counting the distinct skill ids of all those
// pairs in a fixed-size set.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "config/TableRows.h"
#include "config/TableConfigs.h"
#include "config/common/CommonRecords.h"
#include "config/pet/PetRecords.h"
#include "data/mushroomgod/MushRoomGodItemDataManager.h"

namespace {

using configrows::row;

struct Components {
    Components() {
        for (int id = 1; id <= 3; ++id) row<config::pet::MushroomGodSkillConfig>(id)->SortOrder = 2;
        std::string maxSkills(1, '3');  // assigning the literal trips a gcc 12 false warning
        row<config::common::SvrGameConfig>(7400240)->Value.swap(maxSkills);
        pto::logic::SPetGrowthInfo m;
        for (uint32_t uid = 1; uid <= 200; ++uid) {
            auto* c = m.add_mushroomgodcomponents();
            c->set_uid(uid);
            c->set_position(0);
            for (uint32_t s = 1; s <= 1 + uid % 3; ++s) c->add_skills(s);
        }
        store.updateSPetGrowthInfo(m);
    }
    ~Components() { zeph::xconf::TableConfigs::releaseAllForTesting(); }
    MushRoomGodItemDataManager store;
};

void BM_AutoMix(benchmark::State& state) {
    Components components;
    std::vector<int> pair;
    for (auto _ : state) benchmark::DoNotOptimize(components.store.getAutoMixData(pair));
}
BENCHMARK(BM_AutoMix);

// The floor: the components' skill ids grouped by count once, then each pair's distinct ids
// counted in a fixed-size set.
void BM_AutoMixFloor(benchmark::State& state) {
    Components components;
    std::array<std::vector<std::vector<int32_t>>, 4> byCount;
    for (const auto& [uid, record] : components.store.items) {
        std::vector<int32_t> ids;
        for (const auto& s : record.skills) ids.push_back(s.skillId);
        byCount[ids.size()].push_back(std::move(ids));
    }
    for (auto _ : state) {
        int qualifying = 0;
        for (size_t c = 1; c < byCount.size(); ++c) {
            const auto& same = byCount[c];
            for (size_t i = 0; i < same.size(); ++i)
                for (size_t j = i + 1; j < same.size(); ++j) {
                    std::array<bool, 8> seen{};
                    size_t n = 0;
                    for (int32_t id : same[i]) n += !std::exchange(seen[static_cast<size_t>(id)], true);
                    for (int32_t id : same[j]) n += !std::exchange(seen[static_cast<size_t>(id)], true);
                    qualifying += n != c;
                }
        }
        benchmark::DoNotOptimize(qualifying);
    }
}
BENCHMARK(BM_AutoMixFloor);

}  // namespace

BENCHMARK_MAIN();
