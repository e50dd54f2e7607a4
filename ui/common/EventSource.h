#pragma once

// One event set of the logic bus as LogicEventSystem holds it, by value or by pointer, found in
// the running bus when a door registers on it (ui/common/RedrawDoor.h, ui/common/NoticeDoor.h).

#include "events/LogicEventSystem.h"

namespace ui::common {

class EventSource {
public:
    EventSource(UiEventSet LogicEventSystem::*set) : m_value(set) {}     // NOLINT: a set names its source
    EventSource(UiEventSet* LogicEventSystem::*set) : m_pointer(set) {}  // NOLINT
    EventSource(StoreEventSet LogicEventSystem::*set) : m_storeValue(set) {}     // NOLINT
    EventSource(StoreEventSet* LogicEventSystem::*set) : m_storePointer(set) {}  // NOLINT
    // The battle world's sets: a door hears them as it hears a store's.
    EventSource(WorldEventSet LogicEventSystem::*set) : m_worldValue(set) {}     // NOLINT
    EventSource(WorldEventSet* LogicEventSystem::*set) : m_worldPointer(set) {}  // NOLINT
    // A set only the stores fire: what it tells while a message is handled is that message's.
    bool storeFired() const { return m_storeValue != nullptr || m_storePointer != nullptr; }
    // The set in that bus; null for a pointer set the bus has not made.
    LogicEventSet* in(LogicEventSystem& system) const {
        if (m_value != nullptr) return &(system.*m_value);
        if (m_pointer != nullptr) return system.*m_pointer;
        if (m_storeValue != nullptr) return &(system.*m_storeValue);
        if (m_storePointer != nullptr) return system.*m_storePointer;
        if (m_worldValue != nullptr) return &(system.*m_worldValue);
        return m_worldPointer != nullptr ? system.*m_worldPointer : nullptr;
    }

private:
    UiEventSet LogicEventSystem::*m_value = nullptr;
    UiEventSet* LogicEventSystem::*m_pointer = nullptr;
    StoreEventSet LogicEventSystem::*m_storeValue = nullptr;
    StoreEventSet* LogicEventSystem::*m_storePointer = nullptr;
    WorldEventSet LogicEventSystem::*m_worldValue = nullptr;
    WorldEventSet* LogicEventSystem::*m_worldPointer = nullptr;
};

}  // namespace ui::common
