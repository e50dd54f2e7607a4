#include "tools/runner/Args.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>

#include <google/protobuf/stubs/logging.h>

#include "engine/base/DebugLog.h"
#include "util/TextNumber.h"

namespace runner {

const char* const kUsage =
    "usage: tresk_headless [RESOURCE_ROOT] [--seed N] [--frames N] [--heroes 1..12] [--game-seconds N] "
    "[--record FILE] [--replay FILE] | --scenes [RESOURCE_ROOT] | --seams [RESOURCE_ROOT] [--check WAITING_LIST] | "
    "--road [RESOURCE_ROOT] [--loss PERCENT] | --monkey [RESOURCE_ROOT] [--seed N] [--steps N] [--known-faults FILE] [--trace FILE] | "
    "--help\n";

bool modeFlag(std::string_view a) { return a == "--scenes" || a == "--seams" || a == "--road" || a == "--monkey"; }

bool helpAsked(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--help" || a == "-h") return true;
    }
    return false;
}

int printUsage() {
    std::printf("%s", kUsage);
    return 0;
}

void libraryLogsAtDebug() {
    google::protobuf::SetLogHandler([](google::protobuf::LogLevel, const char* file, int line, const std::string& message) {
        engine::debugLog("libprotobuf %s:%d: %s", file, line, message.c_str());
    });
}

int refuse(const std::string& why) {
    std::printf("runner: %s\n%s", why.c_str(), kUsage);
    return 2;
}

namespace {

// A sign at most, then digits only.
bool wholeNumberText(std::string_view t) {
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) t.remove_prefix(1);
    return !t.empty() && t.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

std::string readNumber(const NumberOption& o, int argc, char** argv, int& i, long& out) {
    if (i + 1 >= argc) return std::string(o.name) + " needs a value, a whole number " + o.range();
    const char* text = argv[++i];
    const std::optional<int64_t> v = util::parseWholeInt64(text);
    // Too many digits for any number is a whole number still, one out of range.
    if (!v && !wholeNumberText(text)) return std::string(o.name) + " takes a whole number " + o.range() + ", not '" + text + "'";
    if (!v || *v < o.lo || *v > o.hi) return std::string(o.name) + " " + text + " is out of its range " + o.range();
    out = static_cast<long>(*v);
    return {};
}

std::string fromSourceTree(const std::string& relative) {
    std::error_code ec;
    if (std::filesystem::path(relative).is_absolute() || std::filesystem::exists(relative, ec)) return relative;
    const std::string inTree = TRESK_SOURCE_DIR + "/" + relative;
    return std::filesystem::exists(inTree, ec) ? inTree : relative;
}

std::string defaultRoot() { return fromSourceTree("res"); }

std::string Given::takeRoot(const std::string& a) {
    if (!root.empty()) return "two resource roots given, '" + root + "' and '" + a + "': one a run";
    root = a;
    return {};
}

std::string Given::once(const std::string& option) {
    if (!options.insert(option).second) return option + " is given twice: once a run";
    return {};
}

}  // namespace runner
