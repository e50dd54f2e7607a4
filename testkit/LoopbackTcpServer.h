#pragma once

// A framed-message server on 127.0.0.1 for tests of anything that talks to the logic
// server. Header-only, in testkit/: any test executable or tool may include it.
//
//   tresk::testsupport::LoopbackTcpServer server;        // listens on an ephemeral port
//   LogicNet::Instance()->Connect("127.0.0.1", server.port());
//   server.waitForClient();
//   server.sendMessage(1006, reply);                     // a stock or positional message
//   server.send(bytes);                                   // or raw bytes, in one write
//   server.waitForFrames(1);                              // what the client sent
//   server.frames()[0].id, .body
//
// The server runs on its own thread. It takes one client at a time (a new client replaces
// the old one), splits what the client sends into frames (4-byte big-endian length, the id
// as the transport's prefix-length integer, the body), counts pings (length 0) and answers
// them with a pong unless told to stay silent. Every wait is bounded (kWait by default) and
// returns false when its condition did not come true in time.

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
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/Message.h"
#include "net/PtoHelper.h"
#include "testkit/Loopback.h"

namespace tresk::testsupport {

using Bytes = std::vector<unsigned char>;

class LoopbackTcpServer {
public:
    static constexpr std::chrono::milliseconds kWait{5000};

    struct Frame {
        int id;
        std::string body;
    };

    LoopbackTcpServer() {
        listenFd_ = listenOnLoopback(8, port_);
        thread_ = std::thread([this] { loop(); });
    }

    ~LoopbackTcpServer() {
        stop();
        std::lock_guard<std::mutex> lock(mutex_);
        if (client_ >= 0) ::close(client_);
        ::close(listenFd_);
    }

    LoopbackTcpServer(const LoopbackTcpServer&) = delete;
    LoopbackTcpServer& operator=(const LoopbackTcpServer&) = delete;

    int port() const { return port_; }
    // Ends the server thread, a frame hook running on it included; the server stays usable for
    // its counts. An owner whose hook reaches the server through a pointer it is about to clear
    // stops it first.
    void stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }

    // Pongs off: a silent server, for keep-alive time-outs.
    void setAnswerPings(bool on) { answerPings_ = on; }
    // Called on the server thread for every frame, under no lock; may call send().
    void setOnFrame(std::function<void(const Frame&)> f) {
        std::lock_guard<std::mutex> lock(mutex_);
        onFrame_ = std::move(f);
    }

    // Clients accepted so far.
    int accepted() const { return accepted_.load(); }
    bool hasClient() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return client_ >= 0;
    }
    bool waitForClient(int count = 1, std::chrono::milliseconds limit = kWait) {
        return waitUntil([&] { return accepted_.load() >= count; }, limit);
    }
    // True once the current client has hung up (or was closed).
    bool waitForHangUp(std::chrono::milliseconds limit = kWait) {
        return waitUntil([&] { return !hasClient(); }, limit);
    }

    // Sends bytes to the current client in one write; false without a client.
    bool send(const Bytes& bytes) { return write(bytes, false); }
    // One frame; counted in traffic() once written whole.
    bool sendMessage(int id, const pto::Message& msg) { return write(frameOf(id, msg), true); }
    bool sendMessage(int id, const google::protobuf::MessageLite& msg) { return write(frameOf(id, msg), true); }

    // The current client's peer port (0 without one), the frames of it whose hook has returned
    // and the frames sendMessage wrote to it: a test compares them with the client's own counts
    // to know that every frame either side wrote has been taken by the other.
    // The generation is the client's number in accepted().
    struct Traffic {
        int clientPort = 0;
        int generation = 0;
        uint64_t handled = 0, written = 0;
    };
    Traffic traffic() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return {client_ >= 0 ? clientPort_ : 0, accepted_.load(), handled_, written_};
    }

    template <class M>
    static Bytes frameOf(int id, const M& msg) {
        std::unique_ptr<zeph::dataformat::Octets> o(zeph::net::PtoHelper::toOctets(id, msg));
        if (!o) return {};
        return Bytes(o->getRawData() + o->getOffset(), o->getRawData() + o->getTail());
    }
    static Bytes concat(std::initializer_list<Bytes> parts) {
        Bytes out;
        for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    }

    // Closes the current client's socket.
    void closeClient() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (client_ >= 0) ::close(client_);
        client_ = -1;
        buffer_.clear();
    }

    std::vector<Frame> frames() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return frames_;
    }
    void clearFrames() {
        std::lock_guard<std::mutex> lock(mutex_);
        frames_.clear();
    }
    bool waitForFrames(size_t count, std::chrono::milliseconds limit = kWait) {
        return waitUntil([&] { return frames().size() >= count; }, limit);
    }
    int pings() const { return pings_.load(); }
    bool waitForPings(int count, std::chrono::milliseconds limit = kWait) {
        return waitUntil([&] { return pings_.load() >= count; }, limit);
    }

    // Polls pred every millisecond until it holds or the limit passes.
    static bool waitUntil(const std::function<bool()>& pred, std::chrono::milliseconds limit = kWait) {
        return waitUntilOrLimit(pred, limit);
    }

    // A port on 127.0.0.1 with nothing listening on it.
    static int closedPort() {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
        socklen_t len = sizeof(addr);
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        ::close(fd);
        return ntohs(addr.sin_port);
    }

    // The transport's prefix-length integer at p (at most n bytes); -1 when cut or bad.
    static int64_t decodeId(const unsigned char* p, size_t n, size_t* used) {
        if (n == 0) return -1;
        unsigned char b = p[0];
        size_t len = b < 0x80 ? 1 : b < 0xC0 ? 2 : b < 0xE0 ? 3 : b < 0xF0 ? 4 : b == 0xF0 ? 5 : 0;
        if (len == 0 || len > n) return -1;
        int64_t v = len == 5 ? 0 : (b & (0xFF >> len));
        for (size_t i = 1; i < len; ++i) v = (v << 8) | p[i];
        *used = len;
        return v;
    }

private:
    void loop() {
        while (!stop_) {
            int client;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                client = client_;
            }
            pollfd fds[2] = {{listenFd_, POLLIN, 0}, {client, POLLIN, 0}};
            int n = ::poll(fds, client >= 0 ? 2 : 1, 5);
            if (n <= 0) continue;
            if (fds[0].revents & POLLIN) acceptOne();
            if (client >= 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) readFrom(client);
        }
    }

    bool write(const Bytes& bytes, bool frame) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (client_ < 0) return false;
        size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = ::send(client_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0) return false;
            done += static_cast<size_t>(n);
        }
        if (frame) written_++;
        return true;
    }

    void acceptOne() {
        sockaddr_in peer{};
        socklen_t peerLength = sizeof(peer);
        int fd = ::accept4(listenFd_, reinterpret_cast<sockaddr*>(&peer), &peerLength, SOCK_CLOEXEC);
        if (fd < 0) return;
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
        std::lock_guard<std::mutex> lock(mutex_);
        if (client_ >= 0) ::close(client_);
        client_ = fd;
        clientPort_ = ntohs(peer.sin_port);
        handled_ = 0;
        written_ = 0;
        buffer_.clear();
        accepted_++;
    }

    void readFrom(int client) {
        unsigned char chunk[4096];
        ssize_t got = ::recv(client, chunk, sizeof(chunk), MSG_DONTWAIT);
        // Acknowledged at once (the kernel drops back to delayed acknowledgements after a while):
        // the app's socket keeps Nagle's algorithm, so a frame that gets no answer would hold
        // the client's next one for the delayed acknowledgement, some 40 ms of wall time.
        int quick = 1;
        ::setsockopt(client, IPPROTO_TCP, TCP_QUICKACK, &quick, sizeof(quick));
        std::vector<Frame> fresh;
        std::function<void(const Frame&)> onFrame;
        int pongs = 0;
        int generation = 0;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (client_ != client) return;  // replaced or closed meanwhile
            generation = accepted_.load();
            if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) {
                ::close(client_);
                client_ = -1;
                buffer_.clear();
                return;
            }
            if (got < 0) return;
            buffer_.insert(buffer_.end(), chunk, chunk + got);
            size_t at = 0;
            while (buffer_.size() - at >= 4) {
                const unsigned char* p = buffer_.data() + at;
                uint32_t length = (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
                if (length == 0) {
                    pings_++;
                    if (answerPings_) pongs++;
                    at += 4;
                    continue;
                }
                if (length == 0xFFFFFFFFu) {
                    at += 4;
                    continue;
                }
                if (buffer_.size() - at - 4 < length) break;
                size_t used = 0;
                int64_t id = decodeId(p + 4, length, &used);
                Frame f{static_cast<int>(id), std::string(reinterpret_cast<const char*>(p + 4 + used), length - used)};
                if (id < 0) f = Frame{-1, std::string(reinterpret_cast<const char*>(p + 4), length)};
                frames_.push_back(f);
                fresh.push_back(f);
                at += 4 + length;
            }
            buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(at));
            onFrame = onFrame_;
        }
        for (int i = 0; i < pongs; ++i) send(Bytes{0xFF, 0xFF, 0xFF, 0xFF});
        for (const auto& f : fresh) {
            if (onFrame) onFrame(f);
            std::lock_guard<std::mutex> lock(mutex_);
            if (client_ >= 0 && accepted_.load() == generation) handled_++;
        }
    }

    int listenFd_ = -1;
    int port_ = 0;
    mutable std::mutex mutex_;
    int client_ = -1;
    Bytes buffer_;
    std::vector<Frame> frames_;
    int clientPort_ = 0;
    uint64_t handled_ = 0, written_ = 0;
    std::function<void(const Frame&)> onFrame_;
    std::atomic<int> accepted_{0};
    std::atomic<int> pings_{0};
    std::atomic<bool> answerPings_{true};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace tresk::testsupport
