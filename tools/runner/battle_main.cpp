// tresk_headless: the battle and its replays in a process that holds only the battle's layers, so
// a replay starts without loading the app's shared libraries (curl and what it brings, full
// protobuf, the crypto); every other mode is the whole app's runner beside it, run in its place.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#endif

#include "tools/runner/Args.h"
#include "tools/runner/BattleMode.h"

namespace {

constexpr const char* kAppRunner = "tresk_headless_app";

// Runs the app's runner, from this binary's folder, with these arguments; returns only when it
// cannot.
int runAppRunner(char** argv) {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::string app = (ec ? std::filesystem::path(argv[0]) : self).parent_path() / kAppRunner;
    ::execv(app.c_str(), argv);
    std::printf("runner: cannot run %s: %s\n", app.c_str(), std::strerror(errno));
    return 1;
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TRESK_RUNNER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TRESK_RUNNER_ASAN 1
#endif

// The battle's heap is a few megabytes, each page touched first by the tables or the battle: on
// transparent huge pages that is a handful of faults rather than several hundred, and the frames
// miss the TLB less. glibc's heap only, and only where the kernel takes the advice.
void putHeapOnHugePages() {
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE) && !defined(TRESK_RUNNER_ASAN)
    constexpr std::uintptr_t kHuge = std::uintptr_t{2} << 20;
    constexpr int kPad = 8 << 20;
    const auto breakAt = [] { return reinterpret_cast<std::uintptr_t>(::sbrk(0)); };
    // The heap grows a pad at a time and serves every block below it (the fixed threshold also
    // keeps freed big blocks from moving it).
    if (::mallopt(M_MMAP_THRESHOLD, kPad) == 0 || ::mallopt(M_TOP_PAD, kPad) == 0) return;
    // One block larger than the free top grows the heap now; freed, it is the top again.
    const std::uintptr_t before = breakAt();
    void* volatile grow = std::malloc(kPad / 2);
    std::free(grow);
    const std::uintptr_t lo = (before + kHuge - 1) & ~(kHuge - 1);
    const std::uintptr_t hi = breakAt() & ~(kHuge - 1);
    if (hi <= lo || ::madvise(reinterpret_cast<void*>(lo), hi - lo, MADV_HUGEPAGE) != 0) return;
    // The top below the first huge page goes to a block that is kept and never touched, so the
    // blocks that follow start on huge pages. A block of this size comes from the top.
    void* volatile probe = std::malloc(kHuge / 4);
    const auto top = reinterpret_cast<std::uintptr_t>(probe);
    std::free(probe);
    constexpr std::uintptr_t kSlack = 64;  // the block's own header and the next one's
    if (top < lo && lo - top > kSlack) {
        static void* volatile kept = nullptr;
        kept = std::malloc(lo - top - kSlack);
        (void)kept;
    }
#endif
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--road-client") return runAppRunner(argv);
    if (runner::helpAsked(argc, argv)) return runner::printUsage();
    for (int i = 1; i < argc; ++i)
        if (runner::modeFlag(argv[i])) return runAppRunner(argv);
    putHeapOnHugePages();
    runner::libraryLogsAtDebug();
    return runBattleMode(argc, argv);
}
