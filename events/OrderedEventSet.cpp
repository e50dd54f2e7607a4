#include "events/OrderedEventSet.h"

#include <atomic>

namespace event_bus {

namespace {

// Atomic only so that a handler built off the main thread is not a data race; delivery order
// is meaningful only among handlers built on the main thread.
std::atomic<uint64_t> s_nextHandlerNumber{0};

}  // namespace

uint64_t nextHandlerNumber() { return s_nextHandlerNumber.fetch_add(1, std::memory_order_relaxed); }

}  // namespace event_bus
