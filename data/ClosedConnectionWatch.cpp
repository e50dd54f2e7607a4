/*
 * Ties one store's reset to the logic connection's closed event: m_handler identifies the
 * subscription, and m_joined remembers which event system holds it, for stop() to leave.
 */
#include "data/ClosedConnectionWatch.h"

#include <utility>

namespace data {

void ClosedConnectionWatch::start(engine::doors::Key key, std::function<void()> reset) {
    LogicEventSystem* events = Singleton<LogicEventSystem>::ms_Singleton;
    if (events == nullptr) return;
    auto onClosed = [reset = std::move(reset)](const LogicEventArgs&) {
        reset();
        return true;
    };
    events->LogicNetClosed.RegisterCallback(key, &m_handler, std::move(onClosed));
    m_joined = events;
}

void ClosedConnectionWatch::stop() {
    // Only pointer values are compared, so a replaced system is never dereferenced.
    if (m_joined != nullptr && m_joined == Singleton<LogicEventSystem>::ms_Singleton)
        m_joined->LogicNetClosed.UnRegisterCallback(engine::doors::key(), &m_handler);
    m_joined = nullptr;
}

}  // namespace data
