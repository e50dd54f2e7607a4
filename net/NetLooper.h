#pragma once

#include <sys/epoll.h>
#include <sys/socket.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <set>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/base/ForkHeld.h"
#include "net/NetWatcher.h"

namespace zeph::net {

// Single-threaded epoll loop over NetWatchers. Any thread may post registration and close
// requests; one thread calls run() in a loop and every watcher callback runs on it.
class NetLooper {
public:
    // Request flags of registerWatcher.
    enum : int {
        kClose = 0,
        kRead = 1,
        kWrite = 2,
        kAccept = 4,
        kConnecting = 8,
    };

    // The epoll user data of every watched socket; owned by the looper.
    class EventCallback {
    public:
        EventCallback(NetLooper* looper, NetWatcher* watcher) : looper(looper), watcher(watcher) {}
        virtual ~EventCallback() = default;
        virtual void onEvents(uint32_t events) = 0;

        bool dead = false;
        bool accept = false;
        NetLooper* looper;
        NetWatcher* watcher;
    };
    class ConnectionCallback;
    class NetEventCallback;

    explicit NetLooper(int maxEvents);
    virtual ~NetLooper();
    NetLooper(const NetLooper&) = delete;
    NetLooper& operator=(const NetLooper&) = delete;

    virtual void registerWatcher(NetWatcher* w, int flags);
    virtual void closeWatcher(NetWatcher* w);
    // Ends a wait of run() at once.
    void wakeup();
    // One iteration; true when a socket event (not a wake-up) was handled.
    bool run();
    // Starts a connect of w's socket to addr, port in host order.
    void connect(NetWatcher* w, int port, sockaddr_storage* addr, size_t addrLength);

    // True on the thread that last ran an iteration.
    bool inLoopThread() const { return loopThread_.load() == std::this_thread::get_id(); }
    // The thread that ran the loop stops doing so (its id may be reused by a later thread).
    void leaveLoopThread() { loopThread_.store(std::thread::id()); }
    // Has the looper call w->onResetRequest() at the start of its next iteration and then
    // close w. False, and nothing queued, when the looper has already closed w.
    bool requestReset(NetWatcher* w);
    // Closes w on the calling thread, as an iteration would (close callback, socket, closed
    // flag, onClosed, disposed). Only for owners that know no thread runs the loop.
    void closeNow(NetWatcher* w);

    static int createSocket(bool ipv6);
    static bool makeNonBlocking(int fd, bool unused);
    static bool enableNagle(int fd, bool on);
    static bool setKeepAliveVars(int fd, bool unused, int idle, int interval, int count);
    static bool setRecvTimeout(int fd, int microseconds);
    static bool setSendTimeout(int fd, int microseconds);
    static bool enableLinger(int fd, bool on, int seconds);
    static bool enableDeferAccept(int fd, int unused);
    static bool setRecvLowBound(int fd, int unused);

    // How long one wait may last.
    static constexpr int kWaitMillis = 500;

private:
    void applyRequest(NetWatcher* w, int flags);
    void markClosing(NetWatcher* w, EventCallback* cb);
    void finishClose(NetWatcher* w);

    int epollFd_ = -1;
    int maxEvents_;
    std::mutex mutex_;                              // guards pending_ (and watchers' closed flag)
    engine::forkheld::Joined mutexHeld_{mutex_, engine::forkheld::kLooper};
    std::unordered_map<NetWatcher*, int> pending_;  // requests posted since the last iteration
    std::unordered_map<NetWatcher*, int> working_;  // the requests being applied
    std::set<NetWatcher*> resets_;                  // reset requests posted (under mutex_)
    std::set<NetWatcher*> resetting_;
    std::atomic<std::thread::id> loopThread_{};
    std::set<NetWatcher*> closing_;
    std::set<EventCallback*> deadCallbacks_;
    std::unordered_map<NetWatcher*, EventCallback*> callbacks_;
    std::vector<epoll_event> events_;
    int wakeFd_ = -1;
};

}  // namespace zeph::net
