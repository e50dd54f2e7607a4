#pragma once

// The logic event bus: one LogicEventSet per event kind, subscribers derived from
// ILogicEventHandler. Everything runs on the main thread; there are no locks. Delivery order
// and the walk during a fire are those of events/OrderedEventSet.h.

#include <cstdint>
#include <functional>
#include <utility>

#include "engine/base/DoorKey.h"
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

    // Joins the set. Only the holders of the door key join (engine/base/DoorKey.h): the stores,
    // session/, the battle's match and the doors; window code hears through its doors.
    void RegisterCallback(engine::doors::Key, Handler* handler, Callback callback) {
        OrderedEventSet::RegisterCallback(handler, std::move(callback));
    }
    // Without the key: the battle's views, which hear the world's own events, and the windows
    // that still join a store's set directly; for the stores' sets it goes once those windows
    // have moved onto the doors.
    using OrderedEventSet::RegisterCallback;
};

class ILogicEventHandler : public event_bus::OrderedEventHandler<LogicEventSet> {
public:
    // Takes the next number of the process-wide counter: the delivery order among handlers.
    ILogicEventHandler() = default;
    // Removes every callback of this handler that is still registered.
    ~ILogicEventHandler() override = default;
};
