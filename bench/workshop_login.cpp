// The workshop's login load of a full local index (46 own maps of 6 releases and a test
// version each, every version with a current 60 x 60-unit document) against the floor of
// reading and parsing the same index and documents once. Nothing is rewritten: the documents
// are current, so the load should stay within twice the floor.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "data/role/RoleInfoManager.h"
#include "engine/base/Log.h"
#include "engine/host/HostBridge.h"
#include "mapeditor/mapeditor.pb.h"
#include "protocol/PtoRegistry.h"
#include "session/FilePtoHelper.h"
#include "tests/workshop/WorkshopTables.h"
#include "workshop/model/WorkshopMgr.h"

namespace {

namespace fs = std::filesystem;

// 46 maps of 6 releases and 1 test version make 46 * 7 = 322 documents.
constexpr int kEntries = 46;
constexpr int kReleases = 6;
constexpr int kUnits = 60;

const fs::path& root() {
    static const fs::path r = fs::temp_directory_path() / ("tresk-bench-workshop-" + std::to_string(::getpid()));
    return r;
}

// One document serves for every version: a play level, a data level and a map level of 60 * 60 =
// 3600 objects with one entity each. The pointers from the add and mutable calls belong to doc, so
// nothing is freed here.
pto::mapeditor::WorkshopData currentDocument() {
    pto::mapeditor::WorkshopData doc;
    auto* play = doc.mutable_playeditordata();
    play->add_levellist(0);
    auto* level = play->add_datalist();
    for (uint64_t id : {10360, 20360, 30360, 40360}) level->add_classificationlist()->set_id(id);
    // Index 3 is the fourth classification, id 40360, so the loop above must have added all four
    // first.
    level->mutable_classificationlist(3)->add_datalist()->set_id(160361);
    doc.mutable_dataeditordata()->add_levellist(0);
    doc.mutable_dataeditordata()->add_datalist()->set_name("data");
    auto* map = doc.mutable_mapeditordata();
    map->add_levellist(0);
    auto* ml = map->add_datalist();
    // 60 / 4 = 15 blocks a side; kUnits must stay a multiple of 4, or the blocks would cover fewer
    // units than the loops place.
    ml->set_blocknumx(kUnits / 4);
    ml->set_blocknumy(kUnits / 4);
    for (uint32_t y = 0; y < kUnits; ++y)
        for (uint32_t x = 0; x < kUnits; ++x) {
            auto* o = ml->add_specifiedobjectlist();
            o->set_unitposx(x);
            o->set_unitposy(y);
            auto* e = o->add_entitylist();
            e->set_id(7000340);
            e->mutable_attrilist()->set_id(7000340);
        }
    return doc;
}

// The tables, the folder, the index and its 322 documents, made once.
WorkshopMgr& stage() {
    // A static reference set by a lambda that runs once: the first benchmark to ask pays for the
    // set-up outside its timed loop, and later calls return the same manager.
    static WorkshopMgr& mgr = [] () -> WorkshopMgr& {
        engine::setLogSink([](const std::string&) {});
        pto::PtoRegistry::initRegistry();
        fs::remove_all(root());
        engine::HostBridge::getInstance().setAnswer("GetExternalFilesDir", "()Ljava/lang/String;", root().string());
        RoleInfoManager::s_Instance.m_selfInfo.userId = "bench";
        workshoptables::registerTables();
        WorkshopMgr& m = WorkshopMgr::Instance();
        // The host's folder answer, the user id and the tables are in place before Init;
        // m_strWorkshopDir is read after it.
        m.Init();
        const auto doc = currentDocument();
        pto::mapeditor::WorkshopMapInfo index;
        WorkshopMgr::InitWorkshopMapInfo(&index);
        // Captured by reference, so it counts on across maps. Map i takes doc(7i) to doc(7i+6),
        // the test version last: for i = 1, releases doc7 to doc12 and test doc13.
        int file = 0;
        auto version = [&](WorkshopMgr::VersionInfo* v, uint32_t number, bool release) {
            // InitVersionInfo goes first, so that it cannot overwrite the fields set below.
            WorkshopMgr::InitVersionInfo(v);
            v->set_version(number);
            v->set_versionflag(release ? pto::mapeditor::VersionFlag_1 : pto::mapeditor::VersionFlag_0);
            v->set_state(pto::mapeditor::LocalFileState_0);
            v->set_mapstyle(1);
            v->set_localfilename("doc" + std::to_string(file++));
            FilePtoHelper::WritePtoToFile((m.m_strWorkshopDir + v->localfilename()).c_str(), &doc);
        };
        for (int i = 0; i < kEntries; ++i) {
            auto* e = index.add_uploadlist();
            WorkshopMgr::InitMapInfo(e, 0);
            e->set_mapid(1000 + i);
            for (uint32_t r = 1; r <= kReleases; ++r) version(e->add_versionlist(), r, true);
            version(e->mutable_testmap(), 0, false);
        }
        FilePtoHelper::WritePtoToFile((m.m_strWorkshopDir + WorkshopMgr::SAVE_FILE_NAME).c_str(), &index);
        return m;
    }();
    return mgr;
}

void BM_LoginLoad(benchmark::State& state) {
    WorkshopMgr& mgr = stage();
    for (auto _ : state) {
        mgr.LoadLocalMapInfo();
        benchmark::DoNotOptimize(mgr.m_vecSrvMapId.data());
    }
    // The size after the last load; 0 would mean that the timed loads accepted nothing.
    state.counters["playable"] = static_cast<double>(mgr.m_vecSrvMapId.size());
}
BENCHMARK(BM_LoginLoad)->Unit(benchmark::kMillisecond);

// The floor: the index and every document read and parsed once.
void BM_ReadAndParseOnce(benchmark::State& state) {
    // Called for the files it writes, so this benchmark also works when it runs alone.
    WorkshopMgr& mgr = stage();
    const std::string dir = mgr.m_strWorkshopDir;
    for (auto _ : state) {
        std::unique_ptr<pto::mapeditor::WorkshopMapInfo> index(
            FilePtoHelper::ReadPtoFromFile<pto::mapeditor::WorkshopMapInfo>((dir + WorkshopMgr::SAVE_FILE_NAME).c_str()));
        // Relies on stage() numbering its files from doc0 to doc321 without a gap.
        for (int i = 0; i < kEntries * (kReleases + 1); ++i) {
            // Each document is freed before the next is read, so its destruction is part of the
            // measured time.
            std::unique_ptr<pto::mapeditor::WorkshopData> doc(
                FilePtoHelper::ReadPtoFromFile<pto::mapeditor::WorkshopData>((dir + "doc" + std::to_string(i)).c_str()));
            benchmark::DoNotOptimize(doc.get());
        }
        benchmark::DoNotOptimize(index.get());
    }
}
BENCHMARK(BM_ReadAndParseOnce)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
