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
class StoreEventSet;
class WorldEventSet;
class UiEventSet;

// The bus ignores the result.
using LogicEventCallback = std::function<bool(const LogicEventArgs&)>;

// What every set of the bus shares. Joining and leaving take the door key; how a set is fired
// is its kind's (below). The unkeyed forms of the machinery are private here and in its base, so
// neither a reference to a base nor a qualified name reaches them.
class LogicEventSet : public event_bus::OrderedEventSet<LogicEventSet, LogicEventArgs> {
public:
    // Takes the next set id and appends itself to the system's list of all sets.
    explicit LogicEventSet(LogicEventSystem& system);
    virtual ~LogicEventSet() = default;

    // Joins the set. Only the holders of the door key join (engine/base/DoorKey.h): the stores,
    // session/, the battle's match and the doors; window code hears through its doors.
    void RegisterCallback(engine::doors::Key, Handler* handler, Callback callback) {
        join(handler, std::move(callback));
    }
    // Leaves it: with the key too, or a window could silence a store's own handler.
    void UnRegisterCallback(engine::doors::Key, Handler* handler) { leave(handler); }

private:
    friend class StoreEventSet;
    friend class WorldEventSet;
    friend class UiEventSet;

    void join(Handler* handler, Callback callback) { OrderedEventSet::RegisterCallback(handler, std::move(callback)); }
    void leave(Handler* handler) { OrderedEventSet::UnRegisterCallback(handler); }
    void fire(const LogicEventArgs& args, bool flag) { OrderedEventSet::FireEvent(args, flag); }
};

// Each kind derives from LogicEventSet as a virtual base, so a LogicEventSet& (or a reference to
// its base) cannot be cast down to a kind, not even by a C-style cast: a store's set cast down to
// a world's or a window's set would be joined or fired without the key.

// A set the stores, session/ or platform/ fire: joined and fired with the key only, so window
// code, which hears it through its doors, never fires it: what it tells is what a store holds,
// which only the store changes (a window calls the store).
class StoreEventSet final : public virtual LogicEventSet {
public:
    using LogicEventSet::LogicEventSet;
    void FireEvent(engine::doors::Key, const LogicEventArgs& args, bool flag = true) { fire(args, flag); }
    // The form without the key, which a window would reach, names why it does not compile.
    template <class... Rest>
    void FireEvent(const LogicEventArgs&, Rest...) {
        static_assert(sizeof...(Rest) != sizeof...(Rest), "a store's set is fired by its store only, with the door key: a window calls the store");
    }
};

// A set the battle's world fires (battle/model, battle/match, the world layer): the battle's
// views hear it without a key, since nothing of a store or the server passes there.
class WorldEventSet final : public virtual LogicEventSet {
public:
    using LogicEventSet::LogicEventSet;
    using LogicEventSet::RegisterCallback;
    using LogicEventSet::UnRegisterCallback;
    void RegisterCallback(Handler* handler, Callback callback) { join(handler, std::move(callback)); }
    void UnRegisterCallback(Handler* handler) { leave(handler); }
    void FireEvent(const LogicEventArgs& args, bool flag = true) { fire(args, flag); }
};

// A set windows fire for other windows (a panel closed, a value edited): heard, as a store's
// set, through the doors; anyone fires it.
class UiEventSet final : public virtual LogicEventSet {
public:
    using LogicEventSet::LogicEventSet;
    void FireEvent(const LogicEventArgs& args, bool flag = true) { fire(args, flag); }
};

class ILogicEventHandler : public event_bus::OrderedEventHandler<LogicEventSet> {
public:
    // Takes the next number of the process-wide counter: the delivery order among handlers.
    ILogicEventHandler() = default;
    // Removes every callback of this handler that is still registered.
    ~ILogicEventHandler() override = default;
};
