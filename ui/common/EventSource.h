#pragma once

// One event set of the logic bus as LogicEventSystem holds it, by value or by pointer, found in
// the running bus when a door registers on it (ui/common/RedrawDoor.h, ui/common/NoticeDoor.h).

#include "events/LogicEventSystem.h"

namespace ui::common {

class EventSource {
public:
    EventSource(LogicEventSet LogicEventSystem::*set) : m_value(set) {}     // NOLINT: a set names its source
    EventSource(LogicEventSet* LogicEventSystem::*set) : m_pointer(set) {}  // NOLINT
    // The set in that bus; null for a pointer set the bus has not made.
    LogicEventSet* in(LogicEventSystem& system) const { return m_value != nullptr ? &(system.*m_value) : system.*m_pointer; }

private:
    LogicEventSet LogicEventSystem::*m_value = nullptr;
    LogicEventSet* LogicEventSystem::*m_pointer = nullptr;
};

}  // namespace ui::common
