// Sorting a guild's members with their records rebuilt, against a plain stable sort of
// pointers to the same members in the same order: at 300 members the store should cost at
// most about three times the bare sort. The copying sort is the form it replaced.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "data/guild/ClanDataManager.h"
#include "util/KorvoSort.h"

namespace {

ClanDataManager::Members sampleMembers(int n) {
    ClanDataManager::Members members;
    for (int i = 0; i < n; ++i) {
        auto* m = members.Add();
        auto* b = m->mutable_baseinfo();
        b->set_userid("user-" + std::to_string(i * 7919 % 1000003));
        b->set_nickname("Player#" + std::to_string(i));
        b->set_status(static_cast<pto::user::OnlineStatus>(i % 6));
        b->set_monthlycard(i % 5 == 0);
        b->set_fightlevel(static_cast<uint32_t>(i * 31 % 40));
        b->set_fightstar(static_cast<uint32_t>(i * 17 % 5));
        b->set_headicon(3);
        m->set_post(i % 11 == 0 ? i % 3 + 1 : 0);
        m->set_dayexp(static_cast<uint64_t>(i * 131 % 500));
    }
    return members;
}

// A fresh copy of the sample for the next round, made untimed; the last round's copy is freed
// untimed too, since freeing 300 records is no part of a sort.
void renew(benchmark::State& state, const ClanDataManager::Members& sample,
           std::unique_ptr<ClanDataManager::Members>& members) {
    state.PauseTiming();
    members.reset();
    members = std::make_unique<ClanDataManager::Members>(sample);
    state.ResumeTiming();
}

void BM_StoreSortMemberList(benchmark::State& state) {
    const ClanDataManager::Members sample = sampleMembers(static_cast<int>(state.range(0)));
    ClanDataManager& store = ClanDataManager::s_Instance;
    std::unique_ptr<ClanDataManager::Members> members;
    for (auto _ : state) {
        renew(state, sample, members);
        store.sortMemberList(&*members);
        benchmark::DoNotOptimize(store.memberFriendList.data());
    }
}
BENCHMARK(BM_StoreSortMemberList)->Arg(100)->Arg(300);

void BM_StableSortOfPointers(benchmark::State& state) {
    const ClanDataManager::Members sample = sampleMembers(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::vector<const pto::guild::PBGuildMemberInfo*> order;
        order.reserve(static_cast<size_t>(sample.size()));
        for (const auto& m : sample) order.push_back(&m);
        std::stable_sort(order.begin(), order.end(),
                         [](const auto* a, const auto* b) { return ClanDataManager::lessMember(*a, *b); });
        benchmark::DoNotOptimize(order.data());
    }
}
BENCHMARK(BM_StableSortOfPointers)->Arg(100)->Arg(300);

// The records copied out, insertion-sorted as values and written back: what sorting by
// pointers replaced.
void BM_CopyingSort(benchmark::State& state) {
    const ClanDataManager::Members sample = sampleMembers(static_cast<int>(state.range(0)));
    std::unique_ptr<ClanDataManager::Members> members;
    for (auto _ : state) {
        renew(state, sample, members);
        std::vector<pto::guild::PBGuildMemberInfo> copies(members->begin(), members->end());
        korvo_util::sort(copies.begin(), copies.end(), ClanDataManager::lessMember);
        members->Clear();
        for (const auto& m : copies) *members->Add() = m;
        benchmark::DoNotOptimize(members->data());
    }
}
BENCHMARK(BM_CopyingSort)->Arg(100)->Arg(300);

}  // namespace

BENCHMARK_MAIN();
