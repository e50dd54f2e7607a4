#pragma once

// The logic event bus: one LogicEventSet per event kind, subscribers derived from
// ILogicEventHandler. Everything runs on the main thread; there are no locks. Delivery order
// and the walk during a fire are those of events/OrderedEventSet.h.

#include <cstdint>
#include <functional>

#include "events/LogicEventArgs.h"
#include "events/OrderedEventSet.h"

class LogicEventSet;
class LogicEventSystem;

// The bus ignores the result.
using LogicEventCallback = std::function<bool(const LogicEventArgs&)>;

class LogicEventSet : public event_bus::OrderedEventSet<LogicEventSet, LogicEventArgs> {
public:
    // Takes the next set id and appends itself to the system's list of all sets.
    explicit LogicEventSet(LogicEventSystem& system);
    virtual ~LogicEventSet() = default;
};

class ILogicEventHandler : public event_bus::OrderedEventHandler<LogicEventSet> {
public:
    // Takes the next number of the process-wide counter: the delivery order among handlers.
    ILogicEventHandler() = default;
    // Removes every callback of this handler that is still registered.
    ~ILogicEventHandler() override = default;
};
