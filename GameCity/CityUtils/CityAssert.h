#pragma once

// City assertions are reports only: the file, the function and the line go to the system log
// at error priority, and execution goes on. Tests replace the sink to count them.

#include <functional>

namespace CityUtils {

using AssertSink = std::function<void(const char* file, const char* function, int line)>;

void cityAssert(const char* file, const char* function, int line);
// Replaces the sink (null restores the log); returns the one it replaced.
AssertSink setAssertSink(AssertSink sink);

}  // namespace CityUtils

#define CITY_ASSERT(file, function) ::CityUtils::cityAssert((file), (function), __LINE__)
