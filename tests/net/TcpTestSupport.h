#pragma once

// What the transport tests share: a recording watcher, a looper thread, a plain
// blocking TCP peer on 127.0.0.1 and an injected clock.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/NetLooper.h"
#include "net/PtoHelper.h"
#include "net/PtoWatcher.h"
#include "net/SysTime.h"
#include "testkit/Loopback.h"

namespace tcptest_support {

using Bytes = std::vector<unsigned char>;
constexpr auto kWait = std::chrono::seconds(5);
// The ids the tests register tcptest::Chat and tcptest::RoleInfo under.
constexpr int kChatId = 6001;
constexpr int kRoleId = 16384;

inline Bytes frameOf(int id, const google::protobuf::MessageLite& msg) {
    std::unique_ptr<zeph::dataformat::Octets> o(zeph::net::PtoHelper::toOctets(id, msg));
    return Bytes(o->getRawData() + o->getOffset(), o->getRawData() + o->getTail());
}

inline Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A watcher that records what the looper reports; safe to read from the test thread.
class RecordingWatcher : public zeph::net::PtoWatcher {
public:
    struct Received {
        int id;
        std::string typeName;
        std::string body;  // the message serialized again
    };

    ~RecordingWatcher() override {
        for (auto* m : owned_) delete m;
    }

    void onConnectionCallback(bool connected) override {
        std::lock_guard<std::mutex> lock(mutex_);
        (connected ? connects : closes)++;
        if (connected && onConnected) onConnected(this);
        cv_.notify_all();
    }
    void processProtocol(const PtoUnit& unit) override {
        std::lock_guard<std::mutex> lock(mutex_);
        received.push_back({unit.id, unit.message->GetTypeName(), unit.message->SerializePartialAsString()});
        owned_.push_back(unit.message);
        cv_.notify_all();
    }
    void handleUnknownProtocol(int id, unsigned char* body, int length) override {
        std::lock_guard<std::mutex> lock(mutex_);
        unknown.push_back({id, std::string(reinterpret_cast<char*>(body), static_cast<size_t>(length))});
        cv_.notify_all();
    }

    // Waits (bounded) until pred holds under the watcher's lock. The looper sets `disposed`
    // after the close callback, with no notification of its own, so the predicate is also
    // looked at again every few milliseconds rather than only when a callback notifies.
    bool waitFor(const std::function<bool()>& pred, std::chrono::milliseconds limit = kWait) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        std::unique_lock<std::mutex> lock(mutex_);
        while (!pred()) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            cv_.wait_for(lock, std::chrono::milliseconds(5));
        }
        return true;
    }
    template <class F>
    auto locked(F f) {
        std::lock_guard<std::mutex> lock(mutex_);
        return f();
    }
    int connects = 0;
    int closes = 0;
    std::vector<Received> received;
    std::vector<std::pair<int, std::string>> unknown;
    std::function<void(RecordingWatcher*)> onConnected;  // called under the lock

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<pto::Message*> owned_;
};

// Runs a looper on its own thread, as the network engine does.
class LooperThread {
public:
    explicit LooperThread(zeph::net::NetLooper& looper) : looper_(looper) {
        thread_ = std::thread([this] {
            while (!stop_) {
                looper_.run();
                iterations_++;
            }
        });
    }
    ~LooperThread() { stop(); }
    void stop() {
        if (!thread_.joinable()) return;
        stop_ = true;
        looper_.wakeup();
        thread_.join();
    }
    // Wakes the looper and waits until two more iterations have finished, so that one
    // whole iteration ran after this call.
    bool settle() {
        long target = iterations_ + 2;
        auto deadline = std::chrono::steady_clock::now() + kWait;
        while (iterations_ < target) {
            looper_.wakeup();
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::yield();
        }
        return true;
    }

private:
    zeph::net::NetLooper& looper_;
    std::atomic<bool> stop_{false};
    std::atomic<long> iterations_{0};
    std::thread thread_;
};

// Time that only moves when the test says so.
class FakeClock {
public:
    FakeClock() {
        now_ = 1'000'000;
        previous_ = zeph::net::setTimeSource(&FakeClock::read);
    }
    ~FakeClock() { zeph::net::setTimeSource(previous_); }
    void advance(int64_t ms) { now_ += ms; }

private:
    static int64_t read() { return now_.load(); }
    static inline std::atomic<int64_t> now_{0};
    zeph::net::TimeSource previous_;
};

inline bool waitReadable(int fd, int ms = 5000) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, ms) == 1;
}

inline void sendAll(int fd, const Bytes& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

// Reads exactly n bytes (bounded wait); fewer when the peer closed or time ran out.
inline Bytes readBytes(int fd, size_t n, int ms = 5000) {
    Bytes out;
    while (out.size() < n && waitReadable(fd, ms)) {
        unsigned char buf[4096];
        size_t want = n - out.size() < sizeof(buf) ? n - out.size() : sizeof(buf);
        ssize_t got = ::recv(fd, buf, want, 0);
        if (got <= 0) break;
        out.insert(out.end(), buf, buf + got);
    }
    return out;
}

// A plain blocking TCP server on 127.0.0.1 with an ephemeral port.
class TestServer {
public:
    TestServer() {
        listenFd_ = tresk::testsupport::listenOnLoopback(8, port);
    }
    ~TestServer() {
        closeClient();
        ::close(listenFd_);
    }
    // Accepts one client (bounded wait); returns its descriptor or -1.
    int accept() {
        if (!waitReadable(listenFd_)) return -1;
        client = ::accept(listenFd_, nullptr, nullptr);
        int one = 1;
        setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
        return client;
    }
    void closeClient() {
        if (client >= 0) ::close(client);
        client = -1;
    }

    int port = 0;
    int client = -1;

private:
    int listenFd_ = -1;
};

// Starts a connect of w to 127.0.0.1:port through looper.
inline void connectTo(zeph::net::NetLooper& looper, zeph::net::NetWatcher& w, int port) {
    sockaddr_storage addr{};
    size_t len = 0;
    zeph::net::NetWatcher::resolve("127.0.0.1", addr, len);
    w.createSocket(addr.ss_family == AF_INET6);
    zeph::net::NetLooper::makeNonBlocking(w.sock, true);
    looper.connect(&w, port, &addr, len);
}

// A port with nothing listening on it.
inline int closedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    socklen_t len = sizeof(addr);
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

}  // namespace tcptest_support
