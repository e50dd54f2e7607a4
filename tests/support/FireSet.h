#pragma once

// Fires a set of the bus as the code that owns it would: a store's set with the door key.

#include "engine/base/DoorKeyRing.h"
#include "events/LogicEventSystem.h"

namespace testsupport {

inline void fireSet(LogicEventSet& set, const LogicEventArgs& args = LogicEventArgs()) { set.FireEvent(args, true); }
inline void fireSet(StoreEventSet& set, const LogicEventArgs& args = LogicEventArgs()) {
    set.FireEvent(engine::doors::key(), args, true);
}

}  // namespace testsupport
