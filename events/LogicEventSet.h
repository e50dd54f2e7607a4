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
    bool IsFiring() const { return m_frames != nullptr; }

private:
    // Entries live on the heap so that an insertion during a fire never moves the callable
    // that is running. An entry removed during a fire is only marked: its slot stays until
    // the outermost fire of the set ends, so removal never allocates and never destroys a
    // running callable. A handler that leaves and rejoins during a fire has a marked slot and
    // a live one with the same order, the live one after it.
    struct Entry {
        ILogicEventHandler* handler;
        LogicEventCallback callback;
        bool removed = false;
    };
    struct Slot {
        uint64_t order;  // the handler's creation number
        std::unique_ptr<Entry> entry;
    };

    // One per running fire of the set, innermost first. An insertion into the table marks
    // every frame dirty, so its walk finds its place again. When the set is destroyed while
    // it fires (its system torn down from inside a callback), every frame learns of it and
    // the outermost one takes the table, so the running callables outlive their calls.
    class FireScope {
    public:
        explicit FireScope(LogicEventSet& set) : m_set(set), m_outer(set.m_frames) { m_set.m_frames = this; }
        ~FireScope() {
            if (m_setDestroyed) [[unlikely]] {
                delete m_orphans;  // what the set left here when it was destroyed
                return;
            }
            m_set.m_frames = m_outer;
            if (m_outer == nullptr && m_set.m_removedCount != 0) {
                m_set.eraseRemoved();
            }
        }
        FireScope(const FireScope&) = delete;
        FireScope& operator=(const FireScope&) = delete;

    private:
        friend class LogicEventSet;

        LogicEventSet& m_set;
        FireScope* m_outer;
        bool m_dirty = false;
        bool m_setDestroyed = false;
        std::vector<Slot>* m_orphans = nullptr;
    };

    std::vector<Slot>::iterator findLive(uint64_t order);
    std::vector<Slot>::const_iterator findLive(uint64_t order) const;
    std::size_t indexAfter(uint64_t order) const;
    void eraseRemoved();

    std::vector<Slot> m_slots;  // sorted by order; at most one live slot per handler
    std::size_t m_removedCount = 0;
    FireScope* m_frames = nullptr;  // the innermost running fire
    int32_t m_id;
};

inline void LogicEventSet::FireEvent(const LogicEventArgs& args, bool /*flag*/) {
    FireScope scope(*this);
    // Until the frame turns dirty the table's storage and size stay put, and the walk keeps
    // them in registers. A removal during the fire only marks its entry.
    const Slot* slots = m_slots.data();
    std::size_t count = m_slots.size();
    std::size_t i = 0;
    while (i < count) {
        Entry& entry = *slots[i].entry;
        if (entry.removed) [[unlikely]] {
            ++i;
            continue;
        }
        const uint64_t order = slots[i].order;
        entry.callback(args);
        if (!scope.m_dirty) [[likely]] {
            ++i;
            continue;
        }
        if (scope.m_setDestroyed) {
            return;
        }
        // The next entry is found from the one just called, after it returned.
        scope.m_dirty = false;
        slots = m_slots.data();
        count = m_slots.size();
        i = indexAfter(order);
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
