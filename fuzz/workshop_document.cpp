// Feeds arbitrary bytes as the current version's document through the workshop manager:
// opened into the three editors, every level entered, saved, and opened and saved again. A
// save must read back as a document, and the document a save opens saves to the same bytes.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include "events/LogicEventSystem.h"
#include "fuzz/WorkshopFuzzStage.h"
#include "workshop/model/MapEditorMgr.h"

namespace {

// The level list is as long as the input says: at most this many are entered.
constexpr int kMaxLevelsVisited = 16;

std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Opens the version's file, enters every level and saves under `saveAs`; the bytes written.
std::string openAndSave(const std::string& from, const std::string& saveAs) {
    using namespace workshopfuzz;
    WorkshopMgr& mgr = WorkshopMgr::Instance();
    mgr.m_pCurMapInfo->mutable_testmap()->set_localfilename(from);
    mgr.InitGameData();
    const int levels = mgr.m_pMapEditorMgr != nullptr ? static_cast<int>(mgr.m_pMapEditorMgr->m_vecLevelList.size()) : 0;
    for (int i = 0; i < levels && i < kMaxLevelsVisited; ++i) mgr.ChangeLevel(i);
    mgr.ChangeLevel(0);
    mgr.m_pCurMapInfo->mutable_testmap()->set_localfilename(saveAs);
    mgr.SaveMapData();
    return readAll(folder() / saveAs);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace workshopfuzz;
    setUpOnce();
    static const bool ready = [] {
        static LogicEventSystem bus;
        writeDocuments();
        WorkshopMgr::Instance().Init();
        WorkshopMgr::Instance().InitCurMapInfo(0, 0, -1);
        return true;
    }();
    (void)ready;
    std::error_code ec;
    for (const char* name : {"s1", "s2", "s3"}) std::filesystem::remove(folder() / name, ec);
    std::ofstream(folder() / "doc", std::ios::binary) << std::string(reinterpret_cast<const char*>(data), size);

    const std::string first = openAndSave("doc", "s1");
    std::unique_ptr<pto::mapeditor::WorkshopData> saved(
        FilePtoHelper::ReadPtoFromFile<pto::mapeditor::WorkshopData>((folder() / "s1").c_str()));
    if (saved == nullptr) __builtin_trap();  // a save that does not read back
    // A level left implicit by the input is explicit once saved: the second round is fixed.
    const std::string second = openAndSave("s1", "s2");
    const std::string third = openAndSave("s2", "s3");
    if (second != third) __builtin_trap();
    WorkshopMgr::Instance().DeinitGameData();
    return 0;
}
