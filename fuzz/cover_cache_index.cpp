// The cover cache's index file from disk: arbitrary bytes as the index read at start-up. Every
// entry kept must name an existing file directly in the cover folder.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>


#include "engine/base/FileOps.h"
#include "engine/host/HostBridge.h"
#include "fuzz/FuzzSupport.h"
#include "platform/DeviceManager.h"
#include "workshop/model/CustomCoverIconManager.h"

namespace {

std::string g_root;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::quietLogs();
    g_root = fuzzsupport::scratchDir("covers");
    engine::HostBridge::getInstance().setAnswer("GetExternalFilesDir", "()Ljava/lang/String;", g_root);
    DeviceManager::s_Instance.resetForTesting();
    CustomCoverIconManager& covers = CustomCoverIconManager::s_Instance;
    covers.init();
    // Files an index may name: one in the folder, one beside it.
    engine::FileOps::writeDataToFile(std::vector<uint8_t>{1}, covers.coverFolder() + "/a-b.png");
    engine::FileOps::writeDataToFile(std::vector<uint8_t>{1}, g_root + "/Cache/outside.png");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 64 * 1024) return 0;
    CustomCoverIconManager& covers = CustomCoverIconManager::s_Instance;
    const std::string folder = covers.coverFolder();
    engine::FileOps::writeDataToFile(std::vector<uint8_t>(data, data + size),
                                     folder + "/" + CustomCoverIconManager::kIndexFileName);
    covers.m_mapLocalPics.clear();
    covers.readLocalPic();
    for (const auto& [url, path] : covers.m_mapLocalPics) {
        if (url.empty() || path.rfind(folder + "/", 0) != 0 ||
            path.find('/', folder.size() + 1) != std::string::npos || !engine::FileOps::isFileExist(path))
            __builtin_trap();
    }
    return 0;
}
