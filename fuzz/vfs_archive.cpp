// Arbitrary bytes as a packed asset archive: opening, lookups and every stream operation.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/update/Vfs.h"
#include "fuzz/FuzzSupport.h"

namespace {

const std::string& archivePath() {
    static const std::string path = fuzzsupport::scratchDir("vfs") + "/archive";
    return path;
}

// The second name is the first with other letter case and a backslash, and the empty name is
// looked up as well.
const char* const kNames[] = {"ui/main.csb", "UI\\Main.csb", "ui/big.png", "sound/hit.ogg", "empty.txt",
                              "gui/item_1.csb", "a.png", "", "x"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::quietLogs();
    if (size > (1u << 20)) return 0;
    FILE* f = std::fopen(archivePath().c_str(), "wb");
    if (!f) return 0;
    // With empty input the file is still created and truncated, so a zero-length archive gets
    // opened too.
    if (size) std::fwrite(data, 1, size, f);
    // Closing flushes the buffered bytes, which must be on file before the archive is opened by
    // path.
    std::fclose(f);

    VFs vfs(archivePath().c_str(), nullptr, 0, 0, nullptr, 0, 0);
    (void)vfs.codeVersion();
    for (const char* name : kNames) {
        (void)vfs.file_exists(name);
        VFsInputStream* s = vfs.open(name);
        if (!s) continue;
        static uint8_t buf[1 << 16];
        // The entry's size can exceed the buffer, so the request is capped: 70000 becomes 65536.
        unsigned n = s->size() < sizeof buf ? s->size() : sizeof buf;
        // A short read is accepted; a count above the request aborts the run.
        if (s->read(buf, n) > n) __builtin_trap();
        if (s->seek(-1, 2)) (void)s->read(buf, 16);
        if (s->seek(0, 0)) (void)s->map(s->size() / 2);
        (void)s->read(buf, 7);
        (void)s->filename();
        s->close();
    }
    return 0;
}
