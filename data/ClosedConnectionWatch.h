#pragma once
// A store's reset on the logic connection's closed event: the answers a store waits for go
// with the connection, so what it marked as asked is forgotten there. It joins the closed event
// as a store does, so it takes the door key (engine/base/DoorKey.h): a window hears the close
// through its doors (its asks end with the connection).

#include <functional>

#include "engine/base/DoorKey.h"
#include "events/LogicEventSystem.h"

namespace data {

class ClosedConnectionWatch {
public:
    // Joins the running event system, if any; the reset runs on each closed event.
    void start(engine::doors::Key key, std::function<void()> reset);
    // Leaves it; a system that is gone took the subscription with it.
    void stop();

private:
    ILogicEventHandler m_handler;
    LogicEventSystem* m_joined = nullptr;
};

}  // namespace data
