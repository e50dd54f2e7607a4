// Linked into every benchmark: an act the guard refuses says so on standard error, once per
// kind, whatever the benchmark did with the log. A benchmark that drives a window where the app
// never would measures the wrong thing.

#include <cstdio>
#include <set>
#include <string>

#include "engine/base/Acts.h"

namespace {

const bool g_sinkSet = [] {
    engine::acts::setFaultSink([](const std::string& line) {
        static std::set<std::string> said;
        if (said.insert(line).second) std::fprintf(stderr, "bench: %s\n", line.c_str());
    });
    return true;
}();

}  // namespace
