#include "tools/runner/MonkeyMode.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "testkit/Monkey.h"
#include "util/TextNumber.h"

namespace {

constexpr long long kMaxSteps = 10'000'000;

int refuseMonkey(const std::string& why, const char* usage) {
    std::printf("runner: %s\n%s", why.c_str(), usage);
    return 2;
}

}  // namespace

int runMonkeyMode(int argc, char** argv, const char* usage) {
    std::string root = "res";
    uint64_t seed = 1;
    long long steps = 20000;
    std::string knownFaults;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--seed" || a == "--steps") {
            const std::string range = a == "--seed" ? "0..4294967295" : "1.." + std::to_string(kMaxSteps);
            if (i + 1 >= argc) return refuseMonkey(a + " needs a value, a whole number " + range, usage);
            const char* text = argv[++i];
            const std::optional<int64_t> v = util::parseWholeInt64(text);
            if (!v) return refuseMonkey(a + " takes a whole number " + range + ", not '" + text + "'", usage);
            const bool fits = a == "--seed" ? *v >= 0 && *v <= 4294967295LL : *v >= 1 && *v <= kMaxSteps;
            if (!fits) return refuseMonkey(a + " " + text + " is out of its range " + range, usage);
            if (a == "--seed")
                seed = static_cast<uint64_t>(*v);
            else
                steps = *v;
        } else if (a == "--known-faults") {
            if (i + 1 >= argc) return refuseMonkey("--known-faults needs a file", usage);
            knownFaults = argv[++i];
        } else if (!a.empty() && a[0] != '-') {
            root = a;
        } else {
            return refuseMonkey("--monkey does not take '" + a + "'", usage);
        }
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec)) {
        std::printf("runner: the resource root %s is not a folder\n", root.c_str());
        return 1;
    }
    const auto tables = std::filesystem::path(root) / "ConfigData";
    if (!std::filesystem::is_directory(tables, ec) || std::filesystem::is_empty(tables, ec)) {
        std::printf("runner: the resource root %s holds no tables (no ConfigData/ or an empty one)\n", root.c_str());
        return 1;
    }
    tresk::testkit::Monkey::Options o;
    o.resRoot = root;
    o.seed = seed;
    // The faults found and not mended yet: given, else the source tree's beside the root.
    if (knownFaults.empty()) {
        const auto beside = std::filesystem::absolute(root).parent_path() / "testkit" / "monkey-known-faults.txt";
        if (std::filesystem::is_regular_file(beside, ec)) knownFaults = beside.string();
    } else if (!std::filesystem::is_regular_file(knownFaults, ec)) {
        std::printf("runner: the known-faults file %s is not a file\n", knownFaults.c_str());
        return 1;
    }
    o.knownFaultsPath = knownFaults;
    std::printf("runner: monkey: seed %llu, %lld steps, resource root %s\n", static_cast<unsigned long long>(seed),
                steps, root.c_str());
    std::fflush(stdout);
    tresk::testkit::Monkey monkey(o);
    if (!monkey.launch()) {
        std::printf("runner: monkey: %s\n", monkey.failure().c_str());
        return 1;
    }
    std::printf("runner: monkey: in the lobby, %d message types from the schemas, known faults: %s\n", monkey.schemaCount(),
                knownFaults.empty() ? "none" : knownFaults.c_str());
    std::fflush(stdout);
    const int status = monkey.run(static_cast<int>(steps));
    std::printf("%s", monkey.table().c_str());
    std::printf("runner: monkey: %s\n", status == 0 ? "clean" : "not clean");
    std::fflush(stdout);
    return status;
}
