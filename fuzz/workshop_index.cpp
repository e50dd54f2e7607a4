// Feeds arbitrary bytes as the workshop's index file over a folder of small documents: the
// login load with its upgrade, the lookups, ring additions to every list, the save and the
// logout. Whatever the index names, nothing outside the folder may be touched.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "fuzz/WorkshopFuzzStage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace workshopfuzz;
    setUpOnce();
    writeDocuments();
    std::ofstream(root() / "Cache" / WorkshopMgr::FILE_DIR_NAME / "outside", std::ios::binary) << "keep";
    std::ofstream(folder() / WorkshopMgr::SAVE_FILE_NAME, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    WorkshopMgr& mgr = WorkshopMgr::Instance();
    WorkshopMgr::s_iMaxVersionNum = size > 0 ? static_cast<int32_t>(data[0] % 8) : 6;
    mgr.Init();
    auto* index = mgr.m_pWorkshopMapInfo.get();
    if (index == nullptr) __builtin_trap();
    int out = 0;
    for (const char* key : {"d0", "d1", "", "../outside"}) {
        for (int type = -1; type <= 3; ++type) {
            mgr.GetMapInfoByLocalFileName(key, &out, type);
            mgr.GetTestMapInfoByLocalFileName(key, type);
            mgr.GetMapInfoByUrl(key, &out, type);
            mgr.GetTestMapInfoByUrl(key, type);
        }
    }
    for (int type = 0; type < 3; ++type) {
        auto* list = type == 0 ? index->mutable_uploadlist() : type == 1 ? index->mutable_collectlist() : index->mutable_historylist();
        if (list->empty()) continue;
        WorkshopMgr::MapInfo* e = list->Mutable(0);
        mgr.GetMapInfoByMapId(e->mapid(), -1);
        WorkshopMgr::AddVersionInfo(e);
        WorkshopMgr::SortVersionList(e);
        mgr.AddHistoryMapInfo(e);
    }
    mgr.SortCollectMapList();
    mgr.SetTmpMapInfo(nullptr);
    if (index->uploadlist_size() > 0) mgr.DelMapInfo(index->mutable_uploadlist(0), true);
    mgr.Deinit();  // saves the index
    std::string kept;
    {
        std::ifstream in(root() / "Cache" / WorkshopMgr::FILE_DIR_NAME / "outside", std::ios::binary);
        kept.assign(std::istreambuf_iterator<char>(in), {});
    }
    if (kept != "keep") __builtin_trap();
    WorkshopMgr::s_iMaxVersionNum = 6;
    return 0;
}
