#pragma once

#include <google/protobuf/message_lite.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

#include "net/PtoWatcher.h"

namespace zeph::net {

// Message id to handler. One handler per id; used from one thread only.
class PtoInvoker {
public:
    using Handler = std::function<void(google::protobuf::MessageLite*, PtoWatcher*)>;
    // Names one registration, so that its owner can remove it without removing the handler
    // a newer owner registered for the same id. Never 0.
    using Token = uint64_t;

    // Sets the handler of id, replacing an earlier one; returns the registration's token.
    Token registerHandler(int id, const Handler& handler);
    // Removes whatever handler id has.
    void unregisterHandler(int id);
    // Removes the handler of id only while it is still the one registered with token;
    // true when it was removed.
    bool unregisterHandler(int id, Token token);
    void clearHandler();

    // Calls the handler of unit.id with (unit.message, watcher); nothing without one. The
    // message stays the caller's. The handler may register or remove handlers, its own too.
    void invokeProtocolHandler(const PtoWatcher::PtoUnit& unit, PtoWatcher* watcher);

private:
    struct Entry {
        Token token;
        std::shared_ptr<const Handler> handler;
    };
    std::unordered_map<int, Entry> handlers_;
    Token nextToken_ = 1;
};

}  // namespace zeph::net
