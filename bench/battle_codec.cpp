// Encode and decode of a two-frame batch of ten operations in the positional battle
// encoding, against the stock protobuf-lite encoding of the same schema.

#include <benchmark/benchmark.h>

#include <string>

#include "battle/battle.pb.h"
#include "benchstock/battle_stock.pb.h"

namespace {

// The same accessors exist on both kinds of class.
template <typename Batch>
void fillBatch(Batch& batch) {
    // Frame one holds three moves numbered 100, 102 and 104, two skills numbered 120 and 122, and
    // a normal attack numbered 130. Numbers rise by two within a kind, and the values are
    // constants, so both instantiations encode the same battle.
    auto* f1 = batch.add_frames();
    for (uint32_t p = 0; p < 3; ++p) {
        auto* mv = f1->add_cmdmove();
        mv->set_number(100 + 2 * p);
        mv->set_playerindex(p);
        // Gives 22, 33 and 44 for players 0, 1 and 2. The cast is needed because p is unsigned.
        mv->set_thumbnaildir(static_cast<int32_t>(22 + 11 * p));
    }
    for (uint32_t p = 0; p < 2; ++p) {
        auto* sk = f1->add_cmdskill();
        sk->set_number(120 + 2 * p);
        sk->set_playerindex(p);
        sk->set_skillindex(4 + p);
        sk->set_thumbnaildir(-1);
    }
    auto* at = f1->add_cmdnormalattack();
    at->set_number(130);
    at->set_playerindex(2);

    auto* f2 = batch.add_frames();
    for (uint32_t p = 0; p < 2; ++p) {
        auto* mv = f2->add_cmdmove();
        mv->set_number(140 + 2 * p);
        mv->set_playerindex(p);
        mv->set_thumbnaildir(-1);
    }
    auto* as = f2->add_cmdaddskill();
    as->set_number(150);
    as->set_playerindex(1);
    as->set_skillid(2);
    auto* at2 = f2->add_cmdnormalattack();
    at2->set_number(152);
    at2->set_playerindex(0);
    auto* ch = f2->add_cmdbattlechat();
    ch->set_number(154);
    ch->set_playerindex(2);
    ch->set_camp(1);
    // The two batch classes may declare this field with different types, so the cast takes its
    // target from the getter of whichever class is being filled.
    ch->set_chattype(static_cast<decltype(ch->chattype())>(2));
    ch->set_fasttipstype(7);
}

template <typename Batch>
void encode(benchmark::State& state) {
    Batch batch;
    fillBatch(batch);
    // Must stay at least as large as either encoding of the batch: SerializeToArray is told the
    // encoded size n, not this capacity, so a bigger fillBatch needs a bigger buffer here.
    std::string out(256, '\0');
    for (auto _ : state) {
        // Computed inside the loop, so sizing the message counts as part of the encode time.
        const int n = static_cast<int>(batch.ByteSizeLong());
        batch.SerializeToArray(out.data(), n);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["bytes"] = static_cast<double>(batch.ByteSizeLong());
}

template <typename Batch>
void decode(benchmark::State& state) {
    Batch batch;
    fillBatch(batch);
    // Each class decodes bytes it wrote itself, since the two encodings differ.
    const std::string wire = batch.SerializeAsString();
    // One target is reused for the whole run. Parsing replaces its content, so stock protobuf can
    // reuse memory from earlier iterations and the loop measures a warm decode, not the first one.
    Batch in;
    for (auto _ : state) {
        bool ok = in.ParseFromArray(wire.data(), static_cast<int>(wire.size()));
        benchmark::DoNotOptimize(ok);
        benchmark::ClobberMemory();
    }
}

void BM_PositionalEncode(benchmark::State& s) { encode<pto::battle::SFrameUpdate_Impl>(s); }
void BM_StockEncode(benchmark::State& s) { encode<benchstock::SFrameUpdate_Impl>(s); }
void BM_PositionalDecode(benchmark::State& s) { decode<pto::battle::SFrameUpdate_Impl>(s); }
void BM_StockDecode(benchmark::State& s) { decode<benchstock::SFrameUpdate_Impl>(s); }

}  // namespace

BENCHMARK(BM_PositionalEncode);
BENCHMARK(BM_StockEncode);
BENCHMARK(BM_PositionalDecode);
BENCHMARK(BM_StockDecode);

BENCHMARK_MAIN();
