// The monkey with the input's bytes choosing its steps instead of a seed: the app launched once
// into the lobby, then each input from the lobby (open, tap, close, server messages, time,
// drops and relogins in the order the bytes say, at most 200 steps). A fault ends the process
// with its steps.
//
// The app carries its state from input to input, and what an input covers varies a little from
// run to run with the timing of the servers' threads, so coverage cannot choose a repeatable
// run's inputs (-runs given): there each input after the seeds is the next of a fixed walk over
// the seeds' bytes, whatever the corpus has become, so they are the same on every machine.
// Exploring (-max_total_time) mutates as libFuzzer does, steered by coverage.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "testkit/Monkey.h"

namespace {

tresk::testkit::Monkey* g_monkey = nullptr;
bool g_repeatable = false;
std::vector<std::string> g_seeds;
uint64_t g_made = 0;

bool flag(const char* arg, const char* name) { return std::strncmp(arg, name, std::strlen(name)) == 0; }

// The corpus as given: files, and the files of the folders, in name order.
void readSeeds(const char* path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<fs::path> files;
    if (fs::is_directory(path, ec)) {
        for (const auto& e : fs::directory_iterator(path, ec))
            if (e.is_regular_file(ec)) files.push_back(e.path());
    } else if (fs::is_regular_file(path, ec)) {
        files.emplace_back(path);
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
        std::ifstream in(f, std::ios::binary);
        g_seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
}

uint64_t mix(uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// The n-th input of the fixed walk: a seed with a few bytes changed, put in or cut.
std::string made(uint64_t n, size_t most) {
    std::string out = g_seeds.empty() ? std::string(1, '\0') : g_seeds[n % g_seeds.size()];
    uint64_t r = mix(n);
    for (int edits = 1 + static_cast<int>(r % 4); edits > 0; --edits) {
        r = mix(r);
        const size_t at = out.empty() ? 0 : (r >> 8) % out.size();
        const char byte = static_cast<char>(r >> 40);
        switch (r % 3) {
            case 0:
                if (!out.empty()) out[at] = byte;
                break;
            case 1:
                out.insert(out.begin() + static_cast<std::ptrdiff_t>(at), byte);
                break;
            default:
                if (out.size() > 1) out.erase(at, 1);
                break;
        }
    }
    if (out.empty()) out.push_back('\0');
    if (out.size() > most) out.resize(most);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    bool runs = false, explores = false;
    for (int i = 1; i < *argc; ++i) {
        const char* a = (*argv)[i];
        if (flag(a, "-runs=")) runs = true;
        if (flag(a, "-max_total_time=")) explores = true;
        if (a[0] != '-') readSeeds(a);
    }
    g_repeatable = runs && !explores;
    if (g_repeatable) {
        // libFuzzer reads its flags after this call. A length limit that grows with new coverage
        // would cut the walk's inputs by it, and the leak check runs an input again when more was
        // allocated than freed in it, which the servers' threads decide: neither depends on the
        // input alone.
        static std::vector<char*> args(*argv, *argv + *argc);
        static char fixedLength[] = "-len_control=0";
        static char noRerun[] = "-detect_leaks=0";
        args.insert(args.begin() + 1, {fixedLength, noRerun});
        args.push_back(nullptr);
        *argc += 2;
        *argv = args.data();
    }
    tresk::testkit::Monkey::Options o;
    o.resRoot = TRESK_SOURCE_DIR + "/res";
    o.protocolRoot = TRESK_SOURCE_DIR + "/protocol";
    o.progressEvery = 0;
    o.lobbyEvery = 0;
    // A copy that ends its process is a fault here too; its differences are the CI seeds' to judge.
    o.freshCopies = tresk::testkit::Monkey::Options::FreshCopies::Count;
    g_monkey = new tresk::testkit::Monkey(o);
    if (!g_monkey->launch()) std::abort();
    // Torn down at exit before the statics the launch made, so no server thread is left
    // joinable when they go.
    std::atexit([] { delete g_monkey; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    g_monkey->backToLobby();
    g_monkey->chooseFrom(data, size < 4096 ? size : 4096);
    for (int i = 0; i < 200 && g_monkey->step(); ++i) {
    }
    return 0;
}

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int) {
    if (!g_repeatable) return LLVMFuzzerMutate(data, size, maxSize);
    const std::string next = made(g_made++, maxSize);
    std::memcpy(data, next.data(), next.size());
    return next.size();
}
