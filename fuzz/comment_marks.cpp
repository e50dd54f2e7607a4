// Feeds arbitrary bytes as a player's comment marks file: the login reads it, the save writes
// the set back, and a second login must read exactly the same set from what was written.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <set>
#include <string>

#include "fuzz/WorkshopFuzzStage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace workshopfuzz;
    setUpOnce();
    const fs::path marks = root() / "Cache" / WorkshopMgr::COMMENT_FILE_DIR_NAME / "fuzzer" / "comment";
    std::error_code ec;
    fs::create_directories(marks.parent_path(), ec);
    std::ofstream(marks, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    WorkshopMgr& mgr = WorkshopMgr::Instance();
    mgr.Init();
    const std::set<uint64_t> read = mgr.m_setCommentedMapId;
    if (read.count(0) != 0) __builtin_trap();
    mgr.saveCommentOfMapid();
    mgr.Deinit();
    if (!mgr.m_setCommentedMapId.empty()) __builtin_trap();
    mgr.Init();
    if (mgr.m_setCommentedMapId != read) __builtin_trap();
    mgr.Deinit();
    return 0;
}
