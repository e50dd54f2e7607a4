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
};

// A set the stores, session/ or platform/ fire: joined with the key only.
using StoreEventSet = LogicEventSet;

// A set the battle's world fires (battle/model, battle/match, the world layer): the battle's
// views hear it without a key, since nothing of a store or the server passes there.
class WorldEventSet final : public LogicEventSet {
public:
    using LogicEventSet::LogicEventSet;
    using LogicEventSet::RegisterCallback;
    void RegisterCallback(Handler* handler, Callback callback) {
        OrderedEventSet::RegisterCallback(handler, std::move(callback));
    }
};

// A set windows fire for other windows (a panel closed, a value edited): heard, as a store's
// set, through the doors, so it is a store's set by type.
using UiEventSet = LogicEventSet;

class ILogicEventHandler : public event_bus::OrderedEventHandler<LogicEventSet> {
public:
    // Takes the next number of the process-wide counter: the delivery order among handlers.
    ILogicEventHandler() = default;
    // Removes every callback of this handler that is still registered.
    ~ILogicEventHandler() override = default;
};
