/*
 * Tallies loader warnings per table and kind in one shared map guarded by a mutex. Callers count
 * into it as they go, and the flush empties it and logs what was held back.
 */
#include "config/LoadWarnings.h"

#include <map>
#include <mutex>
#include <utility>

#include "engine/base/Log.h"

namespace zeph::xconf {

namespace {

struct Counts {
    std::mutex mutex;
    // The warnings seen of each (table, kind).
    std::map<std::pair<std::string, std::string>, int> seen;
};

Counts& counts() {
    // Never deleted, so it stays usable even while static objects are being destroyed.
    static Counts* c = new Counts;
    return *c;
}

}  // namespace

bool shownWarning(const std::string& table, const char* kind) {
    Counts& c = counts();
    std::lock_guard<std::mutex> lock(c.mutex);
    return ++c.seen[{table, kind}] <= kWarningsShownPerKind;
}

void flushWarnings() {
    Counts& c = counts();
    // Swapped out under the lock so the logging runs without holding it. For 12 warnings of one
    // kind, the line reports 7 more.
    std::map<std::pair<std::string, std::string>, int> seen;
    {
        std::lock_guard<std::mutex> lock(c.mutex);
        seen.swap(c.seen);
    }
    for (const auto& [key, n] : seen)
        if (n > kWarningsShownPerKind)
            engine::log("%s: %d more %s like those above, not shown", key.first.c_str(), n - kWarningsShownPerKind,
                        key.second.c_str());
}

}  // namespace zeph::xconf
