// Saving the open document when nothing changed, as every tab switch of the editor does: one
// full 60 x 60 level with all 21 layers taken. Against the least any save must do, one
// serialise of the same document and one read of its file. The aim is within three times.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "battle/match/DataEditorMgr.h"
#include "battle/match/PlayEditorMgr.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "events/LogicEventSystem.h"
#include "mapeditor/mapeditor.pb.h"
#include "protocol/PtoRegistry.h"
#include "tests/workshop/MapEditorTables.h"
#include "workshop/model/MapEditorMgr.h"
#include "workshop/model/WorkshopMgr.h"

namespace {

namespace fs = std::filesystem;
using namespace mapeditortables;

// With 21 layers the ids run from 20000340 for layer 0 to 20200340 for layer 20, one entity per
// layer.
constexpr int kLayerEntityBase = 20000340;  // + layer * 10000

// The fixture both benchmarks share. Members are constructed before the constructor body runs, so
// the event bus already exists when the managers are set up, and as the first member it is also
// the last destroyed.
struct Stage {
    Stage() {
        engine::setLogSink([](const std::string&) {});
        pto::PtoRegistry::initRegistry();
        registerTables();
        layerEntities(kLayerEntityBase);
        // The process id keeps two runs at the same time out of each other's folder, which the
        // destructor deletes whole.
        root = fs::temp_directory_path() / ("tresk-bench-document-" + std::to_string(::getpid()));
        fs::create_directories(root);
        auto& settings = engine::UserDefault::getInstance();
        settings.setFilePath((root / "settings.txt").string());
        // These are not units: a side of 15 gives the level its 60 units, four to one.
        settings.setIntegerForKey(WorkshopMgr::CREATED_MAP_WIDTH_KEY, 15);
        settings.setIntegerForKey(WorkshopMgr::CREATED_MAP_HEIGHT_KEY, 15);
        WorkshopMgr& mgr = WorkshopMgr::Instance();
        mgr.m_strWorkshopDir = root.string() + "/";
        mgr.m_pWorkshopMapInfo = std::make_unique<WorkshopMgr::Index>();
        WorkshopMgr::InitWorkshopMapInfo(mgr.m_pWorkshopMapInfo.get());
        mgr.InitCurMapInfo(0, 0, -1);
        mgr.InitGameData();
        MapEditorMgr* editor = mgr.m_pMapEditorMgr;
        MapEditorMgr::LevelData* level = editor->GetCurLevel();
        for (int y = 0; y < level->height; ++y)
            for (int x = 0; x < level->width; ++x)
                for (int layer = 0; layer < MapEditorMgr::kLayerNum; ++layer)
                    editor->SetMapUnitData(level, x, y, kLayerEntityBase + layer * 10000, false);
        // This first save creates the file. The timed saves then meet an unchanged document, and
        // both the write time check and the raw read need the path to exist.
        mgr.SaveMapData();
        path = mgr.LocalFilePath(mgr.GetCurMapLocalFileName());
        // Three managers write into one message, so the floor can serialise the whole document
        // without asking them again.
        mgr.m_pDataEditorMgr->SaveDataToProto(&doc);
        editor->SaveDataToProto(&doc);
        mgr.m_pPlayEditorMgr->GetPlayMgr()->SaveDataToProto(&doc);
        units = level->width * level->height;
    }
    ~Stage() {
        // The overload with an error code reports a failure instead of throwing; an exception
        // leaving a destructor would end the process.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    LogicEventSystem bus;
    fs::path root;
    std::string path;
    pto::mapeditor::WorkshopData doc;
    int units = 0;
};

Stage& stage() {
    // Built on the first call, so either benchmark can run alone under a filter, and destroyed at
    // normal exit, which removes the folder.
    static Stage s;
    return s;
}

void BM_SaveUnchangedDocument(benchmark::State& state) {
    Stage& s = stage();
    // Taken after stage() has made its own save, so a difference after the loop points to a timed
    // save.
    const auto written = fs::last_write_time(s.path);
    for (auto _ : state) WorkshopMgr::Instance().SaveMapData();
    if (fs::last_write_time(s.path) != written) state.SkipWithError("an unchanged document was written");
    state.SetLabel(std::to_string(s.units) + " units, " + std::to_string(fs::file_size(s.path)) + " bytes");
}
BENCHMARK(BM_SaveUnchangedDocument)->Unit(benchmark::kMillisecond);

void BM_SerialiseOnceAndReadTheFile(benchmark::State& state) {
    Stage& s = stage();
    for (auto _ : state) {
        std::string bytes = s.doc.SerializeAsString();
        benchmark::DoNotOptimize(bytes.data());
        std::ifstream in(s.path, std::ios::binary);
        std::string file((std::istreambuf_iterator<char>(in)), {});
        benchmark::DoNotOptimize(file.data());
    }
}
BENCHMARK(BM_SerialiseOnceAndReadTheFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
