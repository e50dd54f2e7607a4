#pragma once

// Fires a set of the bus as the code that owns it would: a store's set with the door key, the
// battle world's and the windows' own without it; a set named only as a set of the bus by its kind.

#include "engine/base/DoorKeyRing.h"
#include "events/LogicEventSystem.h"

namespace testsupport {

inline void fireSet(StoreEventSet& set, const LogicEventArgs& args = LogicEventArgs()) {
    set.FireEvent(engine::doors::key(), args, true);
}
inline void fireSet(LogicEventSet& set, const LogicEventArgs& args = LogicEventArgs()) {
    if (auto* store = dynamic_cast<StoreEventSet*>(&set)) return fireSet(*store, args);
    if (auto* world = dynamic_cast<WorldEventSet*>(&set)) return world->FireEvent(args, true);
    if (auto* ui = dynamic_cast<UiEventSet*>(&set)) return ui->FireEvent(args, true);
}

}  // namespace testsupport
