// Feeds arbitrary bytes as the upload service's reply through parseJSON, over an index that
// has a test version named by the reply seeds, a release with a known address and another
// entry holding an address: the index must stay whole and name only files in the folder.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "fuzz/WorkshopFuzzStage.h"

namespace {

using MapInfo = WorkshopMgr::MapInfo;
using VersionInfo = WorkshopMgr::VersionInfo;
namespace me = pto::mapeditor;

void put(const std::string& name) {
    std::ofstream(workshopfuzz::folder() / name, std::ios::binary) << name;
}

VersionInfo* version(VersionInfo* v, uint32_t number, const std::string& file, const std::string& url) {
    WorkshopMgr::InitVersionInfo(v);
    v->set_version(number);
    v->set_versionflag(number == 0 ? me::VersionFlag_0 : me::VersionFlag_1);
    v->set_state(me::LocalFileState_0);
    v->set_localfilename(file);
    v->set_mapurl(url);
    put(file);
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace workshopfuzz;
    setUpOnce();
    static engine::Scene* scene = fuzzsupport::runningScene();
    (void)scene;
    std::error_code ec;
    fs::remove_all(folder(), ec);
    fs::create_directories(folder(), ec);
    std::ofstream(root() / "Cache" / WorkshopMgr::FILE_DIR_NAME / "outside", std::ios::binary) << "keep";

    WorkshopMgr& mgr = WorkshopMgr::Instance();
    mgr.Init();
    auto* index = mgr.m_pWorkshopMapInfo.get();
    MapInfo* own = index->add_uploadlist();
    WorkshopMgr::InitMapInfo(own, 0);
    own->set_mapid(7);
    version(own->add_versionlist(), 1, "r1", "maps/7/1");
    version(own->mutable_testmap(), 0, "draft", "");
    MapInfo* other = index->add_collectlist();
    WorkshopMgr::InitMapInfo(other, 1);
    other->set_mapid(8);
    version(other->add_versionlist(), 1, "c1", "maps/8/1");
    version(other->mutable_testmap(), 0, "ctest", "maps/8/t");
    mgr.m_pCurMapInfo = own;
    mgr.m_iCurVersionIndex = 0;
    mgr.m_bUploading = size > 0 && (data[0] & 1) != 0;

    // The reply lands in the workshop's frame update, in the running scene's step.
    tresk::testsupport::asSceneStep([&mgr, data, size] { mgr.parseJSON(std::string(reinterpret_cast<const char*>(data), size)); });

    // Every name the index holds is a plain name of the folder.
    for (const auto* list : {&index->uploadlist(), &index->collectlist(), &index->historylist()})
        for (const MapInfo& e : *list) {
            for (const VersionInfo& v : e.versionlist())
                if (!v.localfilename().empty() && !WorkshopMgr::IsPlainFileName(v.localfilename())) __builtin_trap();
            if (!e.testmap().localfilename().empty() && !WorkshopMgr::IsPlainFileName(e.testmap().localfilename()))
                __builtin_trap();
        }
    mgr.m_bUploading = 0;
    mgr.Deinit();
    std::string kept;
    {
        std::ifstream in(root() / "Cache" / WorkshopMgr::FILE_DIR_NAME / "outside", std::ios::binary);
        kept.assign(std::istreambuf_iterator<char>(in), {});
    }
    if (kept != "keep") __builtin_trap();
    return 0;
}
