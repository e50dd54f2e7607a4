#include "events/LogicEventSet.h"

#include <algorithm>
#include <atomic>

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
    if (m_fireDepth != 0) {
        engine::log("LogicEventSet %d destroyed while it fires", m_id);
    }
    // Handlers outlive the system in the odd case; they must not find this set in their list.
    for (Slot& slot : m_slots) {
        slot.entry->handler->UnRegisterEvent(this);
    }
}

std::vector<LogicEventSet::Slot>::iterator LogicEventSet::findSlot(uint64_t order) {
    auto it = std::lower_bound(m_slots.begin(), m_slots.end(), order,
                               [](const Slot& slot, uint64_t key) { return slot.order < key; });
    return it != m_slots.end() && it->order == order ? it : m_slots.end();
}

std::vector<LogicEventSet::Slot>::const_iterator LogicEventSet::findSlot(uint64_t order) const {
    auto it = std::lower_bound(m_slots.begin(), m_slots.end(), order,
                               [](const Slot& slot, uint64_t key) { return slot.order < key; });
    return it != m_slots.end() && it->order == order ? it : m_slots.end();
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
    auto it = std::lower_bound(m_slots.begin(), m_slots.end(), order,
                               [](const Slot& slot, uint64_t key) { return slot.order < key; });
    if (it != m_slots.end() && it->order == order) {
        return;  // the first callback stays
    }
    m_slots.insert(it, Slot{order, std::make_unique<Entry>(Entry{handler, std::move(callback)})});
    ++m_changes;
    handler->m_eventSets.push_back(this);
}

void LogicEventSet::UnRegisterCallback(ILogicEventHandler* handler) {
    if (handler == nullptr) {
        return;
    }
    auto it = findSlot(handler->m_creationNumber);
    if (it == m_slots.end()) {
        return;
    }
    std::unique_ptr<Entry> entry = std::move(it->entry);
    m_slots.erase(it);
    ++m_changes;
    std::replace(handler->m_eventSets.begin(), handler->m_eventSets.end(), this,
                 static_cast<LogicEventSet*>(nullptr));
    if (m_fireDepth != 0) {
        // The callable may be the one running now (its handler leaving from inside its own
        // callback): keep it alive until the outermost fire of this set ends.
        m_retired.push_back(std::move(entry));
    }
    // Otherwise the callable is destroyed last, once the set and the handler are consistent,
    // in case its captures' destructors come back to the bus.
}

bool LogicEventSet::IsRegisted(const ILogicEventHandler* handler) const {
    return handler != nullptr && findSlot(handler->m_creationNumber) != m_slots.end();
}

void LogicEventSet::releaseRetired() {
    // Move out first: destroying a callable may come back to this set.
    std::vector<std::unique_ptr<Entry>> retired;
    retired.swap(m_retired);
}

// ---- ILogicEventHandler

ILogicEventHandler::ILogicEventHandler()
    : m_creationNumber(s_nextHandlerNumber.fetch_add(1, std::memory_order_relaxed)) {}

ILogicEventHandler::~ILogicEventHandler() {
    // By index: the list may grow while callables are destroyed.
    for (std::size_t i = 0; i < m_eventSets.size(); ++i) {
        LogicEventSet* set = m_eventSets[i];
        if (set != nullptr && set->IsRegisted(this)) {
            set->UnRegisterCallback(this);
        }
    }
}

void ILogicEventHandler::RegisterEvent(LogicEventSet* set) { m_eventSets.push_back(set); }

void ILogicEventHandler::UnRegisterEvent(LogicEventSet* set) {
    std::replace(m_eventSets.begin(), m_eventSets.end(), set, static_cast<LogicEventSet*>(nullptr));
}
