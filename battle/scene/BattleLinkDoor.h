#pragma once

// The battle scene's door onto the battle connection's handler table: the scene's own handlers
// (the entry, the frame units handed out before the start, the sync, the room's end) are put on
// the table here and taken off with the door, each only while it is still the one registered.
// Window code reaches the table only through a door (engine/base/DoorKey.h). Main thread only.

#include <memory>
#include <vector>

#include "net/PtoInvoker.h"

class BattleLinkDoor {
public:
    BattleLinkDoor() = default;
    ~BattleLinkDoor() { close(); }
    BattleLinkDoor(const BattleLinkDoor&) = delete;
    BattleLinkDoor& operator=(const BattleLinkDoor&) = delete;

    // The handler of id on the running battle connection's table; nothing without one.
    void on(int id, zeph::net::PtoInvoker::Handler handler);
    // Takes off every handler of the door that is still the one registered.
    void close();
    bool empty() const { return m_handlers.empty(); }

private:
    // Known by the handler the table holds, not only by its token: a later connection's table
    // (a reconnect's) numbers its tokens afresh and never loses a handler of its own to this close.
    struct Own {
        int id = 0;
        zeph::net::PtoInvoker::Token token = 0;
        std::weak_ptr<const zeph::net::PtoInvoker::Handler> handler;
    };
    std::vector<Own> m_handlers;
};
