// Feeds arbitrary bytes as one version's map document through the upgrade a download runs:
// an old one-level document, a current one or anything else. A document that does not parse
// stays byte for byte; one that was upgraded parses as a current document and upgrading it
// again changes nothing.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include "fuzz/WorkshopFuzzStage.h"
#include "workshop/model/WorkshopUpdateMgr.h"

namespace {

std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace workshopfuzz;
    setUpOnce();
    static const bool ready = [] {
        writeDocuments();
        WorkshopMgr::Instance().Init();
        return true;
    }();
    (void)ready;
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::ofstream(folder() / "doc", std::ios::binary) << input;

    WorkshopMgr::VersionInfo version;
    WorkshopMgr::InitVersionInfo(&version);
    version.set_localfilename("doc");
    WorkshopUpdateMgr::UpdateLocalData(&version);
    if (version.localfilename() != "doc") return 0;  // written under a new name
    const std::string after = readAll(folder() / "doc");
    if (after == input) return 0;
    std::unique_ptr<pto::mapeditor::WorkshopData> doc(
        FilePtoHelper::ReadPtoFromFile<pto::mapeditor::WorkshopData>((folder() / "doc").c_str()));
    if (doc == nullptr) __builtin_trap();  // rewritten into something unreadable
    WorkshopUpdateMgr::UpdateLocalData(&version);
    if (readAll(folder() / "doc") != after) __builtin_trap();  // not idempotent
    return 0;
}
