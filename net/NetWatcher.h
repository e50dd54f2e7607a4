#pragma once

#include <sys/socket.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "net/Octets.h"

namespace zeph::net {

class NetLooper;

// One socket endpoint driven by a NetLooper. The owner creates it, gives it a socket and
// starts a connect; the looper calls it on its own thread and closes it, after which
// `disposed` is set and the owner may delete it.
class NetWatcher {
public:
    NetWatcher();
    virtual ~NetWatcher();
    NetWatcher(const NetWatcher&) = delete;
    NetWatcher& operator=(const NetWatcher&) = delete;

    // A listening watcher's subclass makes the watcher of an accepted socket; null refuses it.
    virtual NetWatcher* createRemoteWatcher(int fd);
    // A completed connect (true), or the end of the connection or of the attempt (false).
    virtual void onConnectionCallback(bool connected);
    // Reads what is available; true when a whole unit was handled and the looper should call again.
    virtual bool handleRead() = 0;
    // Writes what is pending; returns the bytes written.
    virtual int handleWrite() = 0;
    // The socket reported an error or hang-up.
    virtual void handleBroken();
    virtual void ping();
    // The looper has closed the watcher: what belonged to the connection that ended (bytes
    // in flight, queued frames) is dropped here, so that a later connect starts clean.
    virtual void onClosed();
    // A reset asked for on another thread, run by the looper on its own thread.
    virtual void onResetRequest();

    void createSocket(int ipv6);
    void closeSocket();
    // getaddrinfo of host: 0, getaddrinfo's error, or -1 without a result.
    static int resolve(const char* host, sockaddr_storage& out, size_t& length);
    bool listen(const char* ip, int port);
    // True while sock is an open socket.
    bool isValid() const;
    bool needsPing() const;
    bool isPingTimeOut() const;
    // Asks the looper to close the watcher; without a looper it is closed at once.
    void dispose();

    // Records why the connection ended. The first reason stays: a later close on request
    // must not hide the failure that really ended it.
    void setCloseReason(const std::string& reason);
    // True once the looper has closed this watcher: it refuses sends and registrations.
    bool isClosed() const { return closed_.load(std::memory_order_acquire); }

    std::atomic<int> sock{-1};
    std::atomic<NetLooper*> looper{nullptr};
    std::atomic<int64_t> lastPongTime;
    std::atomic<int> pingInterval{-1};  // seconds; negative: never ping
    zeph::dataformat::Octets readBuffer;
    std::atomic<int64_t> lastPingTime;
    std::atomic<int> pingTimeout{-1};  // seconds; negative: no limit
    std::atomic<bool> disposed{false};
    std::string closeReason;

private:
    friend class NetLooper;
    // Guarded by the looper mutex of `looper`.
    std::atomic<bool> closed_{false};
};

}  // namespace zeph::net
