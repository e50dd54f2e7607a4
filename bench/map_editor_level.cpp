// The map editor's saved form of a full level, 60 x 60 units with every one of the 21 layers
// taken (half of them with attributes): saving and serialising it, and parsing and loading it,
// against the protobuf runtime's own serialise and parse of the same message. The aim is to
// stay within three times the runtime.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/base/Log.h"
#include "mapeditor/mapeditor.pb.h"
#include "tests/workshop/MapEditorTables.h"
#include "workshop/model/MapEditorMgr.h"

namespace {

using namespace mapeditortables;

constexpr int kUnits = 60;
constexpr int kLayerEntityBase = 20000340;  // + layer * 10000

struct Stage {
    Stage() {
        engine::setLogSink([](const std::string&) {});
        registerTables();
        layerEntities(kLayerEntityBase);
        mgr = std::make_unique<MapEditorMgr>();
        level = std::make_unique<MapEditorMgr::LevelData>();
        level->BlockNumX = level->BlockNumY = kUnits / level->BlockSize;
        mgr->initLevelData(level.get());
        for (int y = 0; y < kUnits; ++y)
            for (int x = 0; x < kUnits; ++x)
                for (int layer = 0; layer < MapEditorMgr::kLayerNum; ++layer)
                    mgr->SetMapUnitData(level.get(), x, y, kLayerEntityBase + layer * 10000, false);
        mgr->SaveLevelToProto(level.get(), &saved);
        bytes = saved.SerializeAsString();
    }
    std::unique_ptr<MapEditorMgr> mgr;
    std::unique_ptr<MapEditorMgr::LevelData> level;
    pto::mapeditor::MapEditorLevelData saved;
    std::string bytes;
};

Stage& stage() {
    static Stage s;
    return s;
}

void BM_SaveLevelAndSerialise(benchmark::State& state) {
    Stage& s = stage();
    for (auto _ : state) {
        pto::mapeditor::MapEditorLevelData out;
        s.mgr->SaveLevelToProto(s.level.get(), &out);
        std::string bytes = out.SerializeAsString();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetLabel(std::to_string(s.bytes.size()) + " bytes");
}
BENCHMARK(BM_SaveLevelAndSerialise)->Unit(benchmark::kMillisecond);

// The same into one message saved again and again (a save clears it first, and protobuf keeps
// the cleared entries for reuse), as the editor saves on every tab switch.
void BM_SaveLevelAgainAndSerialise(benchmark::State& state) {
    Stage& s = stage();
    pto::mapeditor::MapEditorLevelData out;
    for (auto _ : state) {
        s.mgr->SaveLevelToProto(s.level.get(), &out);
        std::string bytes = out.SerializeAsString();
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_SaveLevelAgainAndSerialise)->Unit(benchmark::kMillisecond);

void BM_RuntimeSerialise(benchmark::State& state) {
    Stage& s = stage();
    for (auto _ : state) {
        std::string bytes = s.saved.SerializeAsString();
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_RuntimeSerialise)->Unit(benchmark::kMillisecond);

void BM_ParseAndLoadLevel(benchmark::State& state) {
    Stage& s = stage();
    MapEditorMgr::LevelData level;
    for (auto _ : state) {
        pto::mapeditor::MapEditorLevelData in;
        in.ParseFromString(s.bytes);
        s.mgr->LoadLevelDataFromProto(&level, in);
        benchmark::DoNotOptimize(level.units.data());
    }
}
BENCHMARK(BM_ParseAndLoadLevel)->Unit(benchmark::kMillisecond);

void BM_RuntimeParse(benchmark::State& state) {
    Stage& s = stage();
    for (auto _ : state) {
        pto::mapeditor::MapEditorLevelData in;
        in.ParseFromString(s.bytes);
        benchmark::DoNotOptimize(&in);
    }
}
BENCHMARK(BM_RuntimeParse)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
