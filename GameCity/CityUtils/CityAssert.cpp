/*
 * Passes each city assertion to the replaceable sink, or to the log when none is set.
 */
#include "GameCity/CityUtils/CityAssert.h"

#include <utility>

#include "engine/base/Log.h"

namespace CityUtils {

namespace {

AssertSink& sink() {
    // Made on first use, so an early assertion already finds it.
    static AssertSink s;
    return s;
}

}  // namespace

void cityAssert(const char* file, const char* function, int line) {
    if (sink()) {
        sink()(file, function, line);
        return;
    }
    engine::log("E/city: assertion failed in %s, %s, line %d", file, function, line);
}

AssertSink setAssertSink(AssertSink next) { return std::exchange(sink(), std::move(next)); }

}  // namespace CityUtils
