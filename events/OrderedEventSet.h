#pragma once

// The machinery every event bus of the program shares: one set per event kind, callbacks
// called in order of their handlers' creation numbers, and a walk that stays sound while a
// callback adds, removes, even destroys, entries of the set it runs in. The buses keep their
// own types (LogicEventSet, CityWorldEventSet), each derived from OrderedEventSet<Self, Args>;
// their handlers derive from OrderedEventHandler<Self>. Main thread only; no locks.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <vector>

#include "engine/base/Log.h"

namespace event_bus {

// Process-wide and never reused, so an order can never be mistaken for that of a destroyed
// handler, on whichever bus.
uint64_t nextHandlerNumber();

template <class Set, class Args>
class OrderedEventSet;

template <class Set>
class OrderedEventHandler {
public:
    OrderedEventHandler() : m_creationNumber(nextHandlerNumber()) {}
    // Removes every callback of this handler that is still registered.
    virtual ~OrderedEventHandler() {
        // The sets that really hold an entry, in the order they were joined. Each removal
        // takes its set off the front; a callable destroyed on the way may even add one.
        while (!m_liveSets.empty()) {
            Set* set = m_liveSets.front();
            if (!set->IsRegisted(this)) {
                m_liveSets.erase(m_liveSets.begin());  // cannot happen; never loop on it
                continue;
            }
            set->leaveOnHandlersEnd(this);
        }
    }

    // A handler's identity is its creation number and its registrations; a copy would share
    // neither soundly.
    OrderedEventHandler(const OrderedEventHandler&) = delete;
    OrderedEventHandler& operator=(const OrderedEventHandler&) = delete;

    // Append the set to / clear it from the list of sets; neither touches the set itself.
    void RegisterEvent(Set* set) { m_eventSets.push_back(set); }
    void UnRegisterEvent(Set* set) {
        std::replace(m_eventSets.begin(), m_eventSets.end(), set, static_cast<Set*>(nullptr));
    }

    uint64_t GetCreationNumber() const { return m_creationNumber; }
    // One entry per registration; a removal clears its entry to null in place.
    const std::vector<Set*>& GetEventSets() const { return m_eventSets; }

private:
    template <class S, class A>
    friend class OrderedEventSet;

    void forgetLiveSet(Set* set) {
        auto it = std::find(m_liveSets.begin(), m_liveSets.end(), set);
        if (it != m_liveSets.end()) {
            m_liveSets.erase(it);
        }
    }

    std::vector<Set*> m_eventSets;
    // The sets that hold an entry for this handler, kept apart from the list above so that
    // RegisterEvent and UnRegisterEvent, which change only the list, can neither make the
    // destructor touch a freed set nor leave an entry behind it.
    std::vector<Set*> m_liveSets;
    uint64_t m_creationNumber;
};

template <class Set, class Args>
class OrderedEventSet {
public:
    using Handler = OrderedEventHandler<Set>;
    // The bus ignores the result.
    using Callback = std::function<bool(const Args&)>;
    // Told of a registration or removal while the set fires (the bus that wants to hear it).
    using ChangeWhileFiring = void (*)(const char* function);

    OrderedEventSet(const OrderedEventSet&) = delete;
    OrderedEventSet& operator=(const OrderedEventSet&) = delete;

    bool IsRegisted(const Handler* handler) const {
        return handler != nullptr && findLive(handler->m_creationNumber) != m_slots.end();
    }
    int32_t GetId() const { return m_id; }
    std::size_t GetCallbackCount() const { return m_slots.size() - m_removedCount; }
    // True while a fire of this set runs, nested ones included.
    bool IsFiring() const { return m_frames != nullptr; }

protected:
    // `self` is the derived set, handed over by its own constructor; `label` names the kind
    // of set in log lines.
    OrderedEventSet(Set* self, const char* label, int32_t id, ChangeWhileFiring onChange = nullptr)
        : m_self(self), m_label(label), m_id(id), m_onChangeWhileFiring(onChange) {}
    // Detaches every handler still registered, so none of them touches this set later.
    ~OrderedEventSet();

private:
    // Joining, leaving and firing are the derived set's to offer, each as its bus allows (the
    // logic bus's store sets only with the door key): a reference to this base, or a call by
    // its qualified name, reaches none of them.
    friend Set;
    friend class OrderedEventHandler<Set>;

    // Stores a copy of the callback under the handler. A handler that already has an entry
    // keeps its first callback. A null handler or an empty callback is refused with a log line.
    void RegisterCallback(Handler* handler, Callback callback);
    void UnRegisterCallback(Handler* handler);
    // Calls every callback in order of the handlers' creation numbers, earliest first. An
    // entry added during the fire with a later number than the one being called is called in
    // this fire, one with an earlier number is not; an entry removed before its turn is not
    // called. Nested fires, of this set or others, are allowed. Allocates nothing. `flag` is
    // passed as true by every caller and does not change delivery. Most battle events have
    // no listener in a headless or replayed game: those cost the caller a test, not a call.
    void FireEvent(const Args& args, bool /*flag*/ = true) {
        if (!m_slots.empty()) fire(args);
    }
    // The handler's own destructor leaving, under a name no derived set hides.
    void leaveOnHandlersEnd(Handler* handler) { UnRegisterCallback(handler); }

    // Entries live on the heap so that an insertion during a fire never moves the callable
    // that is running. An entry removed during a fire is only marked: its slot stays until
    // the outermost fire of the set ends, so removal never allocates and never destroys a
    // running callable. A handler that leaves and rejoins during a fire has a marked slot and
    // a live one with the same order, the live one after it.
    struct Entry {
        Handler* handler;
        Callback callback;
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
        explicit FireScope(OrderedEventSet& set) : m_set(set), m_outer(set.m_frames) { m_set.m_frames = this; }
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
        friend class OrderedEventSet;

        OrderedEventSet& m_set;
        FireScope* m_outer;
        bool m_dirty = false;
        bool m_setDestroyed = false;
        std::vector<Slot>* m_orphans = nullptr;
    };

    typename std::vector<Slot>::iterator findLive(uint64_t order) {
        auto it = std::lower_bound(m_slots.begin(), m_slots.end(), order,
                                   [](const Slot& slot, uint64_t key) { return slot.order < key; });
        for (; it != m_slots.end() && it->order == order; ++it) {
            if (!it->entry->removed) {
                return it;
            }
        }
        return m_slots.end();
    }
    typename std::vector<Slot>::const_iterator findLive(uint64_t order) const {
        return const_cast<OrderedEventSet*>(this)->findLive(order);
    }
    std::size_t indexAfter(uint64_t order) const {
        auto it = std::upper_bound(m_slots.begin(), m_slots.end(), order,
                                   [](uint64_t key, const Slot& slot) { return key < slot.order; });
        return static_cast<std::size_t>(it - m_slots.begin());
    }
    void eraseRemoved();
    // FireEvent's walk, for a set with entries. A set of one entry (a hit with its one
    // listener) is called without the walk's set-up; the walk takes over only if the call
    // added entries.
    [[gnu::noinline]] void fire(const Args& args);
    void fireAll(const Args& args);
    // Walks on from entry `i` under the running fire's scope.
    void walk(FireScope& scope, const Args& args, std::size_t i);

    Set* m_self;
    const char* m_label;
    std::vector<Slot> m_slots;  // sorted by order; at most one live slot per handler
    std::size_t m_removedCount = 0;
    FireScope* m_frames = nullptr;  // the innermost running fire
    int32_t m_id;
    ChangeWhileFiring m_onChangeWhileFiring;
};

template <class Set, class Args>
void OrderedEventSet<Set, Args>::fire(const Args& args) {
    if (m_slots.size() != 1) [[unlikely]] {
        fireAll(args);
        return;
    }
    FireScope scope(*this);
    // The entry lives on the heap, so it stays put whatever the call does to the table.
    Entry& entry = *m_slots.front().entry;
    if (entry.removed) [[unlikely]] {
        return;
    }
    const uint64_t order = m_slots.front().order;
    entry.callback(args);
    if (scope.m_dirty) [[unlikely]] {
        if (scope.m_setDestroyed) {
            return;
        }
        scope.m_dirty = false;
        walk(scope, args, indexAfter(order));
    }
}

template <class Set, class Args>
void OrderedEventSet<Set, Args>::fireAll(const Args& args) {
    FireScope scope(*this);
    walk(scope, args, 0);
}

template <class Set, class Args>
void OrderedEventSet<Set, Args>::walk(FireScope& scope, const Args& args, std::size_t i) {
    // Until the frame turns dirty the table's storage and size stay put, and the walk keeps
    // them in registers. A removal during the fire only marks its entry.
    const Slot* slots = m_slots.data();
    std::size_t count = m_slots.size();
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

template <class Set, class Args>
OrderedEventSet<Set, Args>::~OrderedEventSet() {
    FireScope* outermost = nullptr;
    if (m_frames != nullptr) {
        engine::log("%s %d destroyed while it fires", m_label, m_id);
        for (FireScope* frame = m_frames; frame != nullptr; frame = frame->m_outer) {
            frame->m_dirty = true;
            frame->m_setDestroyed = true;
            outermost = frame;
        }
    }
    // Handlers outlive the system in the odd case; they must not find this set in their lists.
    for (Slot& slot : m_slots) {
        if (!slot.entry->removed) {
            slot.entry->handler->forgetLiveSet(m_self);
            slot.entry->handler->UnRegisterEvent(m_self);
        }
    }
    // The callables die after the table is empty, in case their captures come back to it;
    // while the set fires, only once the outermost fire has returned.
    if (outermost != nullptr) {
        try {
            outermost->m_orphans = new std::vector<Slot>(std::move(m_slots));
        } catch (const std::bad_alloc&) {
            // Leaked rather than destroyed under a running call.
            engine::log("%s %d: out of memory, its callables are leaked", m_label, m_id);
            for (Slot& slot : m_slots) {
                (void)slot.entry.release();
            }
            m_slots.clear();
        }
    } else {
        std::vector<Slot> slots;
        slots.swap(m_slots);
    }
    m_removedCount = 0;
}

template <class Set, class Args>
void OrderedEventSet<Set, Args>::RegisterCallback(Handler* handler, Callback callback) {
    if (handler == nullptr) {
        engine::log("%s::RegisterCallback: null handler refused on set %d", m_label, m_id);
        return;
    }
    if (!callback) {
        // Stored, it would throw at every later fire of the set, in whoever fires it.
        engine::log("%s::RegisterCallback: empty callback refused on set %d", m_label, m_id);
        return;
    }
    const uint64_t order = handler->m_creationNumber;
    if (findLive(order) != m_slots.end()) {
        return;  // the first callback stays
    }
    if (m_frames != nullptr && m_onChangeWhileFiring != nullptr) {
        m_onChangeWhileFiring("RegisterCallback");
    }
    // Everything that can fail to allocate happens before the set and the handler change, or
    // is undone, so they never disagree about the entry.
    auto entry = std::make_unique<Entry>(Entry{handler, std::move(callback)});
    handler->m_eventSets.push_back(m_self);
    try {
        handler->m_liveSets.push_back(m_self);
        // After any marked slot of the same handler, so the walk's next entry stays right.
        auto at = m_slots.begin() + static_cast<std::ptrdiff_t>(indexAfter(order));
        m_slots.insert(at, Slot{order, std::move(entry)});
    } catch (...) {
        if (!handler->m_liveSets.empty() && handler->m_liveSets.back() == m_self) {
            handler->m_liveSets.pop_back();
        }
        handler->m_eventSets.pop_back();
        throw;
    }
    for (FireScope* frame = m_frames; frame != nullptr; frame = frame->m_outer) {
        frame->m_dirty = true;
    }
}

template <class Set, class Args>
void OrderedEventSet<Set, Args>::UnRegisterCallback(Handler* handler) {
    if (handler == nullptr) {
        return;
    }
    auto it = findLive(handler->m_creationNumber);
    if (it == m_slots.end()) {
        return;
    }
    if (m_frames != nullptr && m_onChangeWhileFiring != nullptr) {
        m_onChangeWhileFiring("UnRegisterCallback");
    }
    handler->forgetLiveSet(m_self);
    std::replace(handler->m_eventSets.begin(), handler->m_eventSets.end(), m_self, static_cast<Set*>(nullptr));
    if (m_frames != nullptr) {
        // The callable may be the one running now (its handler leaving from inside its own
        // callback): mark it and leave it in place until the outermost fire of this set ends.
        it->entry->removed = true;
        ++m_removedCount;
        return;
    }
    // The callable is destroyed last, once the set and the handler are consistent, in case
    // its captures' destructors come back to the bus.
    std::unique_ptr<Entry> entry = std::move(it->entry);
    m_slots.erase(it);
}

template <class Set, class Args>
void OrderedEventSet<Set, Args>::eraseRemoved() {
    // One at a time, each callable destroyed only once its slot is gone: destroying one may
    // come back to this set, even fire it.
    while (m_removedCount != 0 && m_frames == nullptr) {
        auto it = std::find_if(m_slots.begin(), m_slots.end(),
                               [](const Slot& slot) { return slot.entry->removed; });
        if (it == m_slots.end()) {
            m_removedCount = 0;
            break;
        }
        std::unique_ptr<Entry> entry = std::move(it->entry);
        m_slots.erase(it);
        --m_removedCount;
    }
}

}  // namespace event_bus
