#pragma once

#include <cstdint>

namespace zeph::net {

// Milliseconds of the transport's clock. Monotonic, so that a change of the device's clock
// can neither fake nor hide a ping time-out.
int64_t sysTime();

// Replaces the clock (tests step time with their own); null restores the monotonic one.
// Returns the previous source.
using TimeSource = int64_t (*)();
TimeSource setTimeSource(TimeSource source);

}  // namespace zeph::net
