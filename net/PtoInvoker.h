#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "engine/base/DoorKey.h"
#include "net/Message.h"
#include "net/ProtocolMap.h"
#include "net/PtoWatcher.h"

namespace zeph::net {

// Message id to handler. One handler per id; used from one thread only.
class PtoInvoker {
public:
    using Handler = std::function<void(pto::Message*, PtoWatcher*)>;
    // Names one registration, so that its owner can remove it without removing the handler
    // a newer owner registered for the same id. Never 0.
    using Token = uint64_t;

    // Sets the handler of id, replacing an earlier one; returns the registration's token. Only
    // the holders of the door key register (engine/base/DoorKey.h): window code hears the
    // server through its doors.
    Token registerHandler(engine::doors::Key, int id, const Handler& handler) { return set(id, handler); }
    // Sets the handler of T's registered id; the handler gets the message as a T (a
    // message of another class under that id never reaches it). 0, and nothing set, when
    // T has no id.
    template <class T>
    Token registerHandler(engine::doors::Key key, const std::function<void(T*, PtoWatcher*)>& handler) {
        int id = ProtocolMap::idOf<T>();
        if (id < 0) return 0;
        return registerHandler(key, id, [handler](pto::Message* m, PtoWatcher* w) {
            if (T* typed = pto::message_cast<T>(m)) handler(typed, w);
        });
    }
    // Every other change of the table takes the key too: a handler removed, replaced or put
    // back is as much the server's traffic taken as one registered.
    template <class T>
    void unregisterHandler(engine::doors::Key key) {
        unregisterHandler(key, ProtocolMap::idOf<T>());
    }
    // Removes whatever handler id has.
    void unregisterHandler(engine::doors::Key, int id);
    // Removes the handler of id only while it is still the one registered with token;
    // true when it was removed.
    bool unregisterHandler(engine::doors::Key, int id, Token token);
    void clearHandler(engine::doors::Key);

    // What an id has on the table: the handler with its token; token 0 when there is none. The
    // handler itself is the store's: read with the key only.
    struct Registered {
        Token token = 0;
        std::shared_ptr<const Handler> handler;
    };
    Registered current(engine::doors::Key, int id) const;
    // A window that stood in for an earlier handler while it was open gives it back: while
    // `own` is still id's registration, `previous` goes back with its own token (so its owner
    // can still remove it), or id is emptied when there was none or when its owner already
    // tried to remove it while it was stood in for. False, and nothing changed, once another
    // owner has registered since.
    bool putBack(engine::doors::Key, int id, Token own, const Registered& previous);

    // Calls the handler of unit.id with (unit.message, watcher); nothing without one. The
    // message stays the caller's. The handler may register or remove handlers, its own too.
    // With the key: a message handed in here reaches a store as the server's word.
    void invokeProtocolHandler(engine::doors::Key, const PtoWatcher::PtoUnit& unit, PtoWatcher* watcher);

private:
    Token set(int id, const Handler& handler);
    struct Entry {
        Token token;
        std::shared_ptr<const Handler> handler;
    };
    std::unordered_map<int, Entry> handlers_;
    // Tokens whose owners asked for removal while another handler stood in their place.
    std::unordered_set<Token> withdrawn_;
    Token nextToken_ = 1;
};

}  // namespace zeph::net
