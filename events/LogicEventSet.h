#pragma once

// The logic event bus: one LogicEventSet per event kind, subscribers derived from
// ILogicEventHandler. Everything runs on the main thread; there are no locks.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "events/LogicEventArgs.h"

class ILogicEventHandler;
class LogicEventSystem;

// The bus ignores the result.
using LogicEventCallback = std::function<bool(const LogicEventArgs&)>;

class LogicEventSet {
public:
    // Takes the next set id and appends itself to the system's list of all sets.
    explicit LogicEventSet(LogicEventSystem& system);
    // Detaches every handler still registered, so none of them touches this set later.
    virtual ~LogicEventSet();

    LogicEventSet(const LogicEventSet&) = delete;
    LogicEventSet& operator=(const LogicEventSet&) = delete;

    // Stores a copy of the callback under the handler. A handler that already has an entry
    // keeps its first callback. A null handler or an empty callback is refused with a log line.
    void RegisterCallback(ILogicEventHandler* handler, LogicEventCallback callback);
    void UnRegisterCallback(ILogicEventHandler* handler);
    bool IsRegisted(const ILogicEventHandler* handler) const;

    // Calls every callback in order of the handlers' creation numbers, earliest first. An
    // entry added during the fire with a later number than the one being called is called in
    // this fire, one with an earlier number is not; an entry removed before its turn is not
    // called. Nested fires, of this set or others, are allowed. Allocates nothing. `flag` is
    // passed as true by every caller and does not change delivery.
    void FireEvent(const LogicEventArgs& args, bool flag = true);

    int32_t GetId() const { return m_id; }
    std::size_t GetCallbackCount() const { return m_slots.size() - m_removedCount; }
    // True while a fire of this set runs, nested ones included.
    bool IsFiring() const { return m_fireDepth != 0; }

private:
    struct Entry {
        ILogicEventHandler* handler;
        LogicEventCallback callback;
    };
    // Entries live on the heap so that an insertion during a fire never moves the callable
    // that is running. An entry removed during a fire is only marked: its slot stays until
    // the outermost fire of the set ends, so removal never allocates and never destroys a
    // running callable. A handler that leaves and rejoins during a fire has a marked slot and
    // a live one with the same order, the live one after it.
    struct Slot {
        uint64_t order;  // the handler's creation number
        bool removed;
        std::unique_ptr<Entry> entry;
    };

    // One per running fire of the set, innermost first. When the set is destroyed while it
    // fires (its system torn down from inside a callback), every frame learns of it and the
    // outermost one takes the table, so the running callables outlive their calls.
    class FireScope {
    public:
        explicit FireScope(LogicEventSet& set) : m_set(set), m_outer(set.m_frames) {
            m_set.m_frames = this;
            ++m_set.m_fireDepth;
        }
        ~FireScope() {
            if (m_setDestroyed) {
                return;  // the set is gone; m_orphans frees what it left here
            }
            m_set.m_frames = m_outer;
            if (--m_set.m_fireDepth == 0 && m_set.m_removedCount != 0) {
                m_set.eraseRemoved();
            }
        }
        FireScope(const FireScope&) = delete;
        FireScope& operator=(const FireScope&) = delete;

        bool setDestroyed() const { return m_setDestroyed; }

    private:
        friend class LogicEventSet;

        LogicEventSet& m_set;
        FireScope* m_outer;
        bool m_setDestroyed = false;
        std::vector<Slot> m_orphans;
    };

    std::vector<Slot>::iterator findLive(uint64_t order);
    std::vector<Slot>::const_iterator findLive(uint64_t order) const;
    std::size_t indexAfter(uint64_t order) const;
    void eraseRemoved();

    std::vector<Slot> m_slots;  // sorted by order; at most one live slot per handler
    std::size_t m_removedCount = 0;
    FireScope* m_frames = nullptr;  // the innermost running fire
    uint32_t m_fireDepth = 0;
    // Grows on every insertion into or erasure from m_slots, so a running walk knows to find
    // its place again.
    uint32_t m_changes = 0;
    int32_t m_id;
};

inline void LogicEventSet::FireEvent(const LogicEventArgs& args, bool /*flag*/) {
    FireScope scope(*this);
    // While m_changes stays put, so do the table's storage and size, and the walk can keep
    // them in registers. A removal during the fire only marks its slot.
    const Slot* slots = m_slots.data();
    std::size_t count = m_slots.size();
    std::size_t i = 0;
    while (i < count) {
        if (slots[i].removed) {
            ++i;
            continue;
        }
        const uint64_t order = slots[i].order;
        const uint32_t changes = m_changes;
        slots[i].entry->callback(args);
        if (scope.setDestroyed()) {
            return;
        }
        if (m_changes == changes) {
            ++i;
        } else {
            // The next entry is found from the one just called, after it returned.
            slots = m_slots.data();
            count = m_slots.size();
            i = indexAfter(order);
        }
    }
}

class ILogicEventHandler {
public:
    // Takes the next number of a process-wide counter: the delivery order among handlers.
    ILogicEventHandler();
    // Removes every callback of this handler that is still registered.
    virtual ~ILogicEventHandler();

    // A handler's identity is its creation number and its registrations; a copy would share
    // neither soundly.
    ILogicEventHandler(const ILogicEventHandler&) = delete;
    ILogicEventHandler& operator=(const ILogicEventHandler&) = delete;

    // Append the set to / clear it from the list of sets; neither touches the set itself.
    void RegisterEvent(LogicEventSet* set);
    void UnRegisterEvent(LogicEventSet* set);

    uint64_t GetCreationNumber() const { return m_creationNumber; }
    // One entry per registration; a removal clears its entry to null in place.
    const std::vector<LogicEventSet*>& GetEventSets() const { return m_eventSets; }

private:
    friend class LogicEventSet;

    void forgetLiveSet(LogicEventSet* set);

    std::vector<LogicEventSet*> m_eventSets;
    // The sets that hold an entry for this handler, kept apart from the list above so that
    // RegisterEvent and UnRegisterEvent, which change only the list, can neither make the
    // destructor touch a freed set nor leave an entry behind it.
    std::vector<LogicEventSet*> m_liveSets;
    uint64_t m_creationNumber;
};
