#include "events/LogicEventSet.h"

#include <algorithm>
#include <atomic>
#include <new>

#include "engine/base/Log.h"
#include "events/LogicEventSystem.h"

namespace {

// Never reset: a set's id is its place in the order of construction.
int32_t s_nextSetId = 0;

// Never reused, so an order can never be mistaken for that of a destroyed handler. Atomic
// only so that a handler built off the main thread is not a data race; delivery order is
// meaningful only among handlers built on the main thread.
std::atomic<uint64_t> s_nextHandlerNumber{0};

}  // namespace

// ---- LogicEventSet

LogicEventSet::LogicEventSet(LogicEventSystem& system) : m_id(s_nextSetId++) {
    system.m_allSets.push_back(this);
}

LogicEventSet::~LogicEventSet() {
    FireScope* outermost = nullptr;
    if (m_frames != nullptr) {
        engine::log("LogicEventSet %d destroyed while it fires", m_id);
        for (FireScope* frame = m_frames; frame != nullptr; frame = frame->m_outer) {
            frame->m_dirty = true;
            frame->m_setDestroyed = true;
            outermost = frame;
        }
    }
    // Handlers outlive the system in the odd case; they must not find this set in their lists.
    for (Slot& slot : m_slots) {
        if (!slot.entry->removed) {
            slot.entry->handler->forgetLiveSet(this);
            slot.entry->handler->UnRegisterEvent(this);
        }
    }
    // The callables die after the table is empty, in case their captures come back to it;
    // while the set fires, only once the outermost fire has returned.
    if (outermost != nullptr) {
        try {
            outermost->m_orphans = new std::vector<Slot>(std::move(m_slots));
        } catch (const std::bad_alloc&) {
            // Leaked rather than destroyed under a running call.
            engine::log("LogicEventSet %d: out of memory, its callables are leaked", m_id);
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

std::vector<LogicEventSet::Slot>::iterator LogicEventSet::findLive(uint64_t order) {
    auto it = std::lower_bound(m_slots.begin(), m_slots.end(), order,
                               [](const Slot& slot, uint64_t key) { return slot.order < key; });
    for (; it != m_slots.end() && it->order == order; ++it) {
        if (!it->entry->removed) {
            return it;
        }
    }
    return m_slots.end();
}

std::vector<LogicEventSet::Slot>::const_iterator LogicEventSet::findLive(uint64_t order) const {
    return const_cast<LogicEventSet*>(this)->findLive(order);
}

std::size_t LogicEventSet::indexAfter(uint64_t order) const {
    auto it = std::upper_bound(m_slots.begin(), m_slots.end(), order,
                               [](uint64_t key, const Slot& slot) { return key < slot.order; });
    return static_cast<std::size_t>(it - m_slots.begin());
}

void LogicEventSet::RegisterCallback(ILogicEventHandler* handler, LogicEventCallback callback) {
    if (handler == nullptr) {
        engine::log("LogicEventSet::RegisterCallback: null handler refused on set %d", m_id);
        return;
    }
    if (!callback) {
        // Stored, it would throw at every later fire of the set, in whoever fires it.
        engine::log("LogicEventSet::RegisterCallback: empty callback refused on set %d", m_id);
        return;
    }
    const uint64_t order = handler->m_creationNumber;
    if (findLive(order) != m_slots.end()) {
        return;  // the first callback stays
    }
    // Everything that can fail to allocate happens before the set and the handler change, or
    // is undone, so they never disagree about the entry.
    auto entry = std::make_unique<Entry>(Entry{handler, std::move(callback)});
    handler->m_eventSets.push_back(this);
    try {
        handler->m_liveSets.push_back(this);
        // After any marked slot of the same handler, so the walk's next entry stays right.
        auto at = m_slots.begin() + static_cast<std::ptrdiff_t>(indexAfter(order));
        m_slots.insert(at, Slot{order, std::move(entry)});
    } catch (...) {
        if (!handler->m_liveSets.empty() && handler->m_liveSets.back() == this) {
            handler->m_liveSets.pop_back();
        }
        handler->m_eventSets.pop_back();
        throw;
    }
    for (FireScope* frame = m_frames; frame != nullptr; frame = frame->m_outer) {
        frame->m_dirty = true;
    }
}

void LogicEventSet::UnRegisterCallback(ILogicEventHandler* handler) {
    if (handler == nullptr) {
        return;
    }
    auto it = findLive(handler->m_creationNumber);
    if (it == m_slots.end()) {
        return;
    }
    handler->forgetLiveSet(this);
    std::replace(handler->m_eventSets.begin(), handler->m_eventSets.end(), this,
                 static_cast<LogicEventSet*>(nullptr));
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

bool LogicEventSet::IsRegisted(const ILogicEventHandler* handler) const {
    return handler != nullptr && findLive(handler->m_creationNumber) != m_slots.end();
}

void LogicEventSet::eraseRemoved() {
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

// ---- ILogicEventHandler

ILogicEventHandler::ILogicEventHandler()
    : m_creationNumber(s_nextHandlerNumber.fetch_add(1, std::memory_order_relaxed)) {}

ILogicEventHandler::~ILogicEventHandler() {
    // The sets that really hold an entry, in the order they were joined. Each removal takes
    // its set off the front; a callable destroyed on the way may even add one.
    while (!m_liveSets.empty()) {
        LogicEventSet* set = m_liveSets.front();
        if (!set->IsRegisted(this)) {
            m_liveSets.erase(m_liveSets.begin());  // cannot happen; never loop on it
            continue;
        }
        set->UnRegisterCallback(this);
    }
}

void ILogicEventHandler::RegisterEvent(LogicEventSet* set) { m_eventSets.push_back(set); }

void ILogicEventHandler::UnRegisterEvent(LogicEventSet* set) {
    std::replace(m_eventSets.begin(), m_eventSets.end(), set, static_cast<LogicEventSet*>(nullptr));
}

void ILogicEventHandler::forgetLiveSet(LogicEventSet* set) {
    auto it = std::find(m_liveSets.begin(), m_liveSets.end(), set);
    if (it != m_liveSets.end()) {
        m_liveSets.erase(it);
    }
}
