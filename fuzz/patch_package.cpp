// Arbitrary bytes as a patch package, applied by a patch task in a temporary root.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/update/PatchFiles.h"
#include "app/update/PatchTask.h"
#include "fuzz/FuzzSupport.h"

namespace {

const std::string& root() {
    // Made on the first call and kept for the whole process, so every input works in the same
    // directory.
    static const std::string path = fuzzsupport::scratchDir("patch");
    return path;
}

void writeFile(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    // An empty input still leaves a zero-length package, since opening with "wb" has already
    // created or truncated the file.
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::quietLogs();
    if (size > (1u << 20)) return 0;
    // A small archive head at versions 1.3.20 for the diffs to work on.
    uint8_t archive[64] = {'M', 'E', 'R', 'I', 'P', 'A', 'K', 0, 0, 0x03, 0x10, 20, 0};
    // Bytes 13 to 63 each hold their own offset, so no two of them are alike.
    for (int i = 13; i < 64; ++i) archive[i] = uint8_t(i);
    const std::string bundle = update::files::inRoot(root(), update::files::kPatchedBundle);
    writeFile(bundle, archive, sizeof archive);
    const std::string pkg = root() + "/package";
    writeFile(pkg, data, size);
    PatchTask task(bundle, pkg, "", root(), {});
    task.m_libraryPin = std::array<uint8_t, 32>{};
    PatchTask::execute(&task);
    if (task.m_bRunning.load()) __builtin_trap();
    // Success and error code must agree: success with a nonzero code traps, and so does failure
    // with code 0.
    if (task.m_bSuccess.load() != (task.m_iErrorCode.load() == 0)) __builtin_trap();
    std::error_code ec;
    // Only the entries go, as root() returns this same path for the next input.
    for (const auto& e : std::filesystem::directory_iterator(root(), ec)) std::filesystem::remove_all(e.path(), ec);
    return 0;
}
