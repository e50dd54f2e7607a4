#pragma once

// A window's handler on the logic connection's table that stands in for the one registered
// before it while the window is open, and gives that one back when the window closes, as long
// as nobody registered over the window since. Only its own registration is ever removed.

#include <functional>

#include "data/LogicLink.h"
#include "engine/base/Log.h"
#include "net/PtoInvoker.h"

namespace settings {

class HandlerStandIn {
public:
    HandlerStandIn() = default;
    HandlerStandIn(const HandlerStandIn&) = delete;
    HandlerStandIn& operator=(const HandlerStandIn&) = delete;
    ~HandlerStandIn() { release(); }

    // Registers the handler for T's id; a registration of this stand-in that is still open is
    // given back first.
    template <class T>
    void stand(std::function<void(const T&)> handler) {
        release();
        const int id = data::LogicLink::idOf<T>();
        if (id < 0) {
            engine::log("HandlerStandIn: %s has no message id; not registered", T().GetTypeName().c_str());
            return;
        }
        auto& table = data::LogicLink::invoker();
        previous_ = table.current(id);
        id_ = id;
        token_ = table.registerHandler(id, [handler = std::move(handler)](pto::Message* m, zeph::net::PtoWatcher*) {
            if (const T* typed = pto::message_cast<T>(m)) handler(*typed);
        });
    }
    // Gives the earlier handler back (or empties the id) while ours is still registered. Stood
    // over since, ours is withdrawn instead, so the one over us never puts it back after we go.
    void release() {
        if (token_ != 0) {
            auto& table = data::LogicLink::invoker();
            if (!table.putBack(id_, token_, previous_)) table.unregisterHandler(id_, token_);
        }
        id_ = 0;
        token_ = 0;
        previous_ = {};
    }
    bool standing() const { return token_ != 0; }

private:
    int id_ = 0;
    zeph::net::PtoInvoker::Token token_ = 0;
    zeph::net::PtoInvoker::Registered previous_;
};

}  // namespace settings
