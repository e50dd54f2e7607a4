#include "net/NetLooper.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>

#include "engine/base/Log.h"
#include "net/SysTime.h"

namespace zeph::net {

namespace {

constexpr uint64_t kWakeMarker = ~uint64_t{0};
// Whole frames read for one readiness event before the loop goes on.
constexpr int kMaxReadsPerEvent = 256;

}  // namespace

// Serves a connected or listening socket.
class NetLooper::NetEventCallback : public EventCallback {
public:
    using EventCallback::EventCallback;

    void onEvents(uint32_t events) override {
        bool broken = (events & (EPOLLERR | EPOLLHUP)) != 0;
        if (broken) {
            engine::log("NetLooper: socket error or hang-up (events 0x%x)", events);
            watcher->setCloseReason("socket_error");
            watcher->handleBroken();
        } else {
            if ((events & EPOLLIN) && watcher->isValid()) {
                if (accept) {
                    acceptOne();
                } else {
                    // Bounded: a peer that keeps whole frames coming would otherwise hold
                    // the thread here, and no close request or ping check would ever run.
                    // The readiness is level-triggered, so the rest waits one iteration.
                    for (int i = 0; i < kMaxReadsPerEvent && watcher->handleRead(); ++i) {
                    }
                }
            }
            if ((events & EPOLLOUT) && watcher->isValid()) watcher->handleWrite();
        }
        // A broken socket ends the watcher even when its handleBroken left it open, or the
        // level-triggered error would come back on every wait.
        if (broken || !watcher->isValid()) {
            dead = true;
            looper->markClosing(watcher, nullptr);
        }
    }

private:
    void acceptOne() {
        int fd = ::accept(watcher->sock, nullptr, nullptr);
        if (fd < 0) return;
        NetLooper::makeNonBlocking(fd, true);
        NetWatcher* remote = watcher->createRemoteWatcher(fd);
        if (remote == nullptr) {
            ::close(fd);
            return;
        }
        looper->registerWatcher(remote, kRead);
    }
};

// Watches a connect in progress; replaced by a NetEventCallback once it completes.
class NetLooper::ConnectionCallback : public EventCallback {
public:
    using EventCallback::EventCallback;

    void onEvents(uint32_t events) override {
        dead = true;
        int error = 0;
        socklen_t len = sizeof(error);
        int fd = watcher->sock;
        bool unreadable = fd < 0 || getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) != 0;
        bool failed = unreadable || error != 0 || (events & (EPOLLERR | EPOLLHUP)) != 0;
        if (failed) {
            // Reported once, by the close step.
            engine::log("NetLooper: connect failed (%d)", error);
            watcher->setCloseReason("epoll_connection_failed");
            looper->markClosing(watcher, nullptr);
            return;
        }
        watcher->onConnectionCallback(true);
        auto* next = new NetEventCallback(looper, watcher);
        // Writability too: frames queued while connecting leave now, and the first write
        // call drops the interest when nothing is queued.
        epoll_event ev{};
        ev.events = EPOLLIN | EPOLLOUT;
        ev.data.ptr = next;
        if (epoll_ctl(looper->epollFd_, EPOLL_CTL_MOD, fd, &ev) != 0) {
            engine::log("epoll error %d", errno);
            delete next;
            looper->markClosing(watcher, nullptr);
            return;
        }
        looper->callbacks_[watcher] = next;
    }
};

NetLooper::NetLooper(int maxEvents) : maxEvents_(maxEvents > 0 ? maxEvents : 1) {
    // No signal handling is changed here: sends use MSG_NOSIGNAL, so a closed peer cannot
    // raise SIGPIPE, and the host's own handlers stay as they are.
    epollFd_ = epoll_create(1);
    events_.resize(static_cast<size_t>(maxEvents_));
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = kWakeMarker;
    if (wakeFd_ < 0 || epoll_ctl(epollFd_, EPOLL_CTL_ADD, wakeFd_, &ev) != 0) {
        engine::log("epoll notify fd error %d", errno);
    }
}

NetLooper::~NetLooper() {
    for (auto& [w, cb] : callbacks_) delete cb;
    for (EventCallback* cb : deadCallbacks_) delete cb;
    if (wakeFd_ >= 0) ::close(wakeFd_);
    if (epollFd_ >= 0) ::close(epollFd_);
}

void NetLooper::registerWatcher(NetWatcher* w, int flags) {
    if (w == nullptr) return;
    bool wake;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (w->closed_) {
            // A closed watcher may already be gone: nothing may reach it again.
            return;
        }
        w->looper = this;
        // Requests already pending mean the next iteration starts without waiting: either a
        // wake-up was sent for the first of them, or the loop thread posted it during an
        // iteration, and the next one takes the requests before it waits. So only the first
        // request from another thread wakes the loop.
        wake = pending_.empty() && !inLoopThread();
        auto it = pending_.find(w);
        if (it == pending_.end()) {
            pending_.emplace(w, flags);
        } else if (it->second != kClose) {
            // A close request stays in force; a connect in progress stays watched.
            it->second = flags == kClose ? kClose : flags | (it->second & kConnecting);
        }
    }
    if (wake) wakeup();
}

void NetLooper::closeWatcher(NetWatcher* w) { registerWatcher(w, kClose); }

void NetLooper::wakeup() {
    if (wakeFd_ >= 0) eventfd_write(wakeFd_, 1);
}

void NetLooper::markClosing(NetWatcher* w, EventCallback* cb) {
    if (cb != nullptr) {
        cb->dead = true;
        deadCallbacks_.insert(cb);
    }
    closing_.insert(w);
    auto it = callbacks_.find(w);
    if (it != callbacks_.end()) {
        // The callback is dead once its watcher is closing, whoever found out.
        it->second->dead = true;
        deadCallbacks_.insert(it->second);
        callbacks_.erase(it);
    }
}

void NetLooper::applyRequest(NetWatcher* w, int flags) {
    auto it = callbacks_.find(w);
    EventCallback* current = it == callbacks_.end() ? nullptr : it->second;
    if (flags == kClose) {
        int fd = w->sock;
        if (fd >= 0) epoll_ctl(epollFd_, EPOLL_CTL_DEL, fd, nullptr);
        w->setCloseReason("epoll_EV_NONE");
        markClosing(w, nullptr);
        return;
    }
    uint32_t mask = 0;
    if (flags & (kRead | kAccept)) mask = EPOLLIN;
    if (flags & (kWrite | kConnecting)) mask |= EPOLLOUT;
    EventCallback* fresh = nullptr;
    if (flags & kConnecting) {
        fresh = new ConnectionCallback(this, w);
    } else if (current == nullptr) {
        fresh = new NetEventCallback(this, w);
    }
    if (flags & kAccept) (fresh ? fresh : current)->accept = true;
    epoll_event ev{};
    ev.events = mask;
    ev.data.ptr = fresh ? fresh : current;
    if (epoll_ctl(epollFd_, current ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, w->sock, &ev) != 0) {
        engine::log("epoll error %d", errno);
        delete fresh;
        return;
    }
    if (fresh != nullptr) {
        if (current != nullptr) {
            current->dead = true;
            deadCallbacks_.insert(current);
        }
        callbacks_[w] = fresh;
    }
}

void NetLooper::finishClose(NetWatcher* w) {
    w->onConnectionCallback(false);
    w->closeSocket();
    callbacks_.erase(w);
    {
        // Refuse and drop every request for it before the owner may delete it.
        std::lock_guard<std::mutex> lock(mutex_);
        w->closed_ = true;
        pending_.erase(w);
        resets_.erase(w);
    }
    // After the flag: a send racing the close is either refused or dropped here.
    w->onClosed();
    w->disposed.store(true, std::memory_order_release);
}

bool NetLooper::run() {
    loopThread_.store(std::this_thread::get_id());
    {
        std::lock_guard<std::mutex> lock(mutex_);
        working_.swap(pending_);
        resetting_.swap(resets_);
    }
    for (auto& [w, flags] : working_) applyRequest(w, flags);
    working_.clear();
    for (NetWatcher* w : resetting_) {
        // The stream is cut where it stands: the connection ends here.
        w->onResetRequest();
        int fd = w->sock;
        if (fd >= 0) epoll_ctl(epollFd_, EPOLL_CTL_DEL, fd, nullptr);
        w->setCloseReason("reset");
        markClosing(w, nullptr);
    }
    resetting_.clear();

    bool active = false;
    // A close the requests started ends in this iteration: no waiting before it.
    int n = epoll_wait(epollFd_, events_.data(), maxEvents_, closing_.empty() ? kWaitMillis : 0);
    for (int i = 0; i < n; ++i) {
        const epoll_event& ev = events_[static_cast<size_t>(i)];
        if (ev.data.u64 == kWakeMarker) {
            eventfd_t value;
            eventfd_read(wakeFd_, &value);
            continue;
        }
        active = true;
        auto* cb = static_cast<EventCallback*>(ev.data.ptr);
        if (cb == nullptr || cb->dead) continue;
        cb->onEvents(ev.events);
        if (cb->dead) deadCallbacks_.insert(cb);
    }

    for (auto it = callbacks_.begin(); it != callbacks_.end();) {
        NetWatcher* w = it->first;
        EventCallback* cb = it->second;
        ++it;
        if (w->isPingTimeOut()) {
            engine::log("NetLooper: no pong in %d s, closing", w->pingTimeout.load());
            w->setCloseReason("ping_time_out");
            markClosing(w, cb);
        } else if (w->needsPing()) {
            w->lastPingTime = sysTime();
            w->ping();
        }
    }

    for (NetWatcher* w : closing_) finishClose(w);
    closing_.clear();
    for (EventCallback* cb : deadCallbacks_) delete cb;
    deadCallbacks_.clear();
    return active;
}

bool NetLooper::requestReset(NetWatcher* w) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (w->closed_) return false;
        resets_.insert(w);
    }
    wakeup();
    return true;
}

void NetLooper::closeNow(NetWatcher* w) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (w->closed_) return;
        pending_.erase(w);
        resets_.erase(w);
    }
    int fd = w->sock;
    if (fd >= 0) epoll_ctl(epollFd_, EPOLL_CTL_DEL, fd, nullptr);
    auto it = callbacks_.find(w);
    if (it != callbacks_.end()) {
        delete it->second;
        callbacks_.erase(it);
    }
    closing_.erase(w);
    w->setCloseReason("epoll_EV_NONE");
    finishClose(w);
}

void NetLooper::connect(NetWatcher* w, int port, sockaddr_storage* addr, size_t addrLength) {
    {
        // A connect starts a new life for the watcher.
        std::lock_guard<std::mutex> lock(mutex_);
        w->closed_ = false;
    }
    w->disposed = false;
    w->closeReason.clear();
    // The keep-alive starts afresh, as at construction: a ping the last connection left
    // unanswered would time the new one out at once.
    int64_t now = sysTime();
    w->lastPongTime = now;
    w->lastPingTime = now;
    // sin_port and sin6_port sit at the same place.
    reinterpret_cast<sockaddr_in*>(addr)->sin_port = htons(static_cast<uint16_t>(port));
    for (;;) {
        int rc = ::connect(w->sock, reinterpret_cast<sockaddr*>(addr), static_cast<socklen_t>(addrLength));
        if (rc == 0) {
            // The looper first: the owner may send as soon as it hears of the connection.
            w->looper = this;
            w->onConnectionCallback(true);
            registerWatcher(w, kRead);
            return;
        }
        int err = errno;
        if (err == EINTR) continue;
        if (err == EINPROGRESS || err == EAGAIN) {
            registerWatcher(w, kConnecting);
        } else if (err == EISCONN) {
            w->onConnectionCallback(true);
        } else if (err == EALREADY) {
            // already under way
        } else {
            engine::log("NetLooper: connect error %d", err);
            w->setCloseReason("connect_failed_reason:call_connect_other_error");
            if (w->looper != nullptr) {
                closeWatcher(w);
            } else {
                w->onConnectionCallback(false);
                w->disposed = true;
            }
        }
        return;
    }
}

int NetLooper::createSocket(bool ipv6) {
    int fd = ipv6 ? ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0)
                  : ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0) return -1;
    int one = 1;
    if (setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool NetLooper::makeNonBlocking(int fd, bool) { return fcntl(fd, F_SETFL, O_NONBLOCK) == 0; }

bool NetLooper::enableNagle(int fd, bool on) {
    int noDelay = on ? 0 : 1;
    return setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof(noDelay)) == 0;
}

bool NetLooper::setKeepAliveVars(int fd, bool, int, int, int) {
    int one = 1;
    return setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &one, sizeof(one)) == 0;
}

bool NetLooper::setRecvTimeout(int fd, int microseconds) {
    timeval tv{0, microseconds};
    return setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv)) == 0;
}

bool NetLooper::setSendTimeout(int fd, int microseconds) {
    timeval tv{0, microseconds};
    return setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof(tv)) == 0;
}

bool NetLooper::enableLinger(int fd, bool on, int seconds) {
    linger l{on ? 1 : 0, seconds};
    return setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof(l)) == 0;
}

bool NetLooper::enableDeferAccept(int, int) { return false; }

bool NetLooper::setRecvLowBound(int, int) { return false; }

}  // namespace zeph::net
