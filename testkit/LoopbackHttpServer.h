#pragma once

// An HTTP/1.1 server on 127.0.0.1 for tests of anything that fetches or reports over HTTP.
// Header-only, in testkit/: any test executable or tool may include it.
//
//   tresk::testsupport::LoopbackHttpServer server;
//   server.route("/pic.png", {200, "bytes"});             // exact path, query not compared
//   server.route("/gone", {404, "no"});
//   server.route("/cut", {200, "0123456789", 4});         // 4 body bytes, then the close
//   server.route("/slow", {200, "abc", 1, true});          // headers and 1 byte, then
//                                                          // silence until released
//   fetch(server.url("/pic.png?x=1"));
//   server.waitForRequests(1);
//   server.requests()[0].method, .path, .query, .target, .headers, .body
//   Response r{200, body}; r.ranges = true;                // "Range: bytes=N-[M]" → 206
//   server.hits("/pic.png"); server.header(req, "range");
//   server.route("/echo", [](const Request& r) { return Response{200, r.body}; });
//                                                          // built from each request, on its
//                                                          // connection's thread
//
// Every connection is served on its own thread (a stalled one holds only itself), with
// "Connection: close". Unrouted paths answer 404. GET and POST (with Content-Length) are read
// whole; other methods are logged like them. Waits are bounded (kWait).
//
//   server.setAnswerGate(wait);    // each answer waits until wait() returns (a frame's end)
//   server.enableTls(cert, key);   // PEM files; url() then says "https://", every connection
//                                  // is TLS (a client that refuses the certificate is closed)

#include <arpa/inet.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/time.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "testkit/Loopback.h"

namespace tresk::testsupport {

class LoopbackHttpServer {
public:
    static constexpr std::chrono::milliseconds kWait{5000};

    struct Response {
        Response() = default;
        Response(int status, std::string body, size_t cutAfter = std::string::npos, bool stall = false)
            : status(status), body(std::move(body)), cutAfter(cutAfter), stall(stall) {}

        int status = 200;
        std::string body;
        std::vector<std::string> headers;  // extra "Name: value" lines
        // Send only this many body bytes (Content-Length still announces the whole body).
        size_t cutAfter = std::string::npos;
        // After the headers and the bytes sent, hold the connection silent until
        // releaseStalls() or the server's end; then close it.
        bool stall = false;
        // Answer a "Range: bytes=N-" or "bytes=N-M" request with 206 and that slice (416 past
        // the end). Off, a Range header is ignored and the whole body sent with the status.
        bool ranges = false;
    };

    struct Request {
        std::string method;
        std::string target;  // path and query as sent
        std::string path;
        std::string query;  // without the '?'
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
    };

    LoopbackHttpServer() {
        fd_ = listenOnLoopback(16, port_);
        acceptor_ = std::thread([this] { acceptLoop(); });
    }

    ~LoopbackHttpServer() {
        stop_ = true;
        releaseStalls();
        if (acceptor_.joinable()) acceptor_.join();
        std::vector<std::thread> workers;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            workers.swap(workers_);
        }
        for (auto& t : workers) t.join();
        ::close(fd_);
        if (tls_ != nullptr) SSL_CTX_free(tls_);
    }

    // Serves TLS with this certificate chain and key from now on; false when they do not load.
    bool enableTls(const std::string& certPem, const std::string& keyPem) {
        // A client that drops the connection mid-write must not end the test process.
        ::signal(SIGPIPE, SIG_IGN);
        SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
        if (ctx == nullptr) return false;
        if (SSL_CTX_use_certificate_chain_file(ctx, certPem.c_str()) != 1 ||
            SSL_CTX_use_PrivateKey_file(ctx, keyPem.c_str(), SSL_FILETYPE_PEM) != 1) {
            SSL_CTX_free(ctx);
            return false;
        }
        std::lock_guard<std::mutex> lock(mutex_);
        if (tls_ != nullptr) SSL_CTX_free(tls_);
        tls_ = ctx;
        return true;
    }

    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:<port>" followed by path (which may carry a query).
    std::string url(const std::string& path = "") const {
        std::lock_guard<std::mutex> lock(mutex_);
        return std::string(tls_ != nullptr ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
    }

    void route(const std::string& path, Response response) {
        std::lock_guard<std::mutex> lock(mutex_);
        routes_[path] = std::move(response);
    }
    // An answer made from the request (a service that names what it was asked about).
    using Responder = std::function<Response(const Request&)>;
    void route(const std::string& path, Responder answer) {
        std::lock_guard<std::mutex> lock(mutex_);
        responders_[path] = std::move(answer);
    }

    // Ends every stall now (and those to come).
    void releaseStalls() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            released_ = true;
        }
        cv_.notify_all();
    }

    // Answers wait while held (each at most kWait), so that a test can finish a step of its own
    // before a request it started is answered.
    void holdAnswers() {
        std::lock_guard<std::mutex> lock(mutex_);
        held_ = true;
    }
    void releaseAnswers() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            held_ = false;
        }
        cv_.notify_all();
    }

    // Called on a connection's thread once its request is read and logged, before its answer is
    // written, under no lock: a client stepped in frames gets its answers between frames only,
    // whatever the machine's threads do. Unlike holdAnswers, no time limit: the gate decides, and
    // lets every answer go before the server ends (its end waits for them).
    void setAnswerGate(std::function<void()> gate) {
        std::lock_guard<std::mutex> lock(mutex_);
        gate_ = std::move(gate);
    }
    // Answers waiting at the gate now.
    int atGate() const { return atGate_.load(); }
    // How long a request may take to arrive whole before its connection is closed unanswered
    // (kWait by default): a client whose own wait for the answer is the hang bound sets a longer one.
    void setReadLimit(std::chrono::milliseconds limit) { readLimitMs_ = limit.count(); }

    std::vector<Request> requests() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }
    bool waitForRequests(size_t count, std::chrono::milliseconds limit = kWait) const {
        return waitUntil([&] { return requests().size() >= count; }, limit);
    }
    // Lets more connections wait to be accepted (listening again sets the queue's length), for
    // clients that open hundreds at once.
    void setBacklog(int connections) { ::listen(fd_, connections); }

    // Requests logged for a path.
    size_t hits(const std::string& path) const {
        std::lock_guard<std::mutex> lock(mutex_);
        return static_cast<size_t>(std::count_if(requests_.begin(), requests_.end(),
                                                 [&](const Request& r) { return r.path == path; }));
    }
    // A request header's value by case-insensitive name, empty when absent.
    static std::string header(const Request& r, const std::string& name) {
        for (const auto& [k, v] : r.headers)
            if (lower(k) == lower(name)) return v;
        return "";
    }
    // Connections whose answer has been sent in full (or cut as asked) and closed.
    int answered() const { return answered_.load(); }

    static bool waitUntil(const std::function<bool()>& pred, std::chrono::milliseconds limit = kWait) {
        return waitUntilOrLimit(pred, limit);
    }

    // Decodes %XX escapes (and nothing else).
    static std::string percentDecoded(const std::string& s) {
        std::string out;
        for (size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
                std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
                out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                out += s[i];
            }
        }
        return out;
    }

private:
    void acceptLoop() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 5) <= 0) continue;
            int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) continue;
            std::lock_guard<std::mutex> lock(mutex_);
            workers_.emplace_back([this, c] { serve(c); });
        }
    }

    // One accepted connection, plain or TLS.
    struct Conn {
        int fd = -1;
        SSL* ssl = nullptr;
    };

    static bool readable(const Conn& c) {
        if (c.ssl != nullptr && SSL_pending(c.ssl) > 0) return true;
        pollfd q{c.fd, POLLIN, 0};
        return ::poll(&q, 1, 5) > 0;
    }
    static ssize_t recvSome(const Conn& c, char* buf, size_t n) {
        if (c.ssl == nullptr) return ::recv(c.fd, buf, n, 0);
        const int got = SSL_read(c.ssl, buf, static_cast<int>(n));
        return got > 0 ? got : -1;
    }

    // Reads one request (bounded); false when the client went away first.
    bool readRequest(const Conn& c, Request& r) {
        std::string raw;
        char buf[4096];
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(readLimitMs_.load());
        size_t headerEnd = std::string::npos;
        size_t want = 0;
        while (std::chrono::steady_clock::now() < deadline && !stop_) {
            if (!readable(c)) continue;
            ssize_t n = recvSome(c, buf, sizeof buf);
            if (n <= 0) return false;
            raw.append(buf, static_cast<size_t>(n));
            if (headerEnd == std::string::npos) {
                headerEnd = raw.find("\r\n\r\n");
                if (headerEnd == std::string::npos) continue;
                parseHead(raw.substr(0, headerEnd), r);
                for (const auto& [k, v] : r.headers)
                    if (lower(k) == "content-length") want = std::stoul(v);
            }
            if (raw.size() >= headerEnd + 4 + want) {
                r.body = raw.substr(headerEnd + 4, want);
                return true;
            }
        }
        return false;
    }

    static std::string lower(std::string s) {
        for (auto& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        return s;
    }

    static void parseHead(const std::string& head, Request& r) {
        size_t lineEnd = head.find("\r\n");
        const std::string first = head.substr(0, lineEnd);
        size_t sp1 = first.find(' ');
        size_t sp2 = first.find(' ', sp1 + 1);
        r.method = first.substr(0, sp1);
        r.target = first.substr(sp1 + 1, sp2 - sp1 - 1);
        size_t q = r.target.find('?');
        r.path = r.target.substr(0, q);
        r.query = q == std::string::npos ? "" : r.target.substr(q + 1);
        size_t at = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
        while (at < head.size()) {
            size_t end = head.find("\r\n", at);
            if (end == std::string::npos) end = head.size();
            const std::string line = head.substr(at, end - at);
            size_t colon = line.find(':');
            if (colon != std::string::npos) {
                size_t v = line.find_first_not_of(' ', colon + 1);
                r.headers.emplace_back(line.substr(0, colon), v == std::string::npos ? "" : line.substr(v));
            }
            at = end + 2;
        }
    }

    static void sendAll(const Conn& c, const std::string& s) {
        size_t done = 0;
        while (done < s.size()) {
            ssize_t n = c.ssl != nullptr ? SSL_write(c.ssl, s.data() + done, static_cast<int>(s.size() - done))
                                         : ::send(c.fd, s.data() + done, s.size() - done, MSG_NOSIGNAL);
            if (n <= 0) return;
            done += static_cast<size_t>(n);
        }
    }

    // The TLS handshake, bounded by the socket's time-outs; null for a plain server.
    bool startTls(Conn& c) {
        SSL_CTX* ctx = nullptr;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ctx = tls_;
        }
        if (ctx == nullptr) return true;
        timeval limit{static_cast<time_t>(kWait.count() / 1000), 0};
        ::setsockopt(c.fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        ::setsockopt(c.fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        c.ssl = SSL_new(ctx);
        if (c.ssl == nullptr) return false;
        SSL_set_fd(c.ssl, c.fd);
        if (SSL_accept(c.ssl) == 1) return true;
        ERR_clear_error();
        return false;
    }
    static void closeConn(Conn& c) {
        if (c.ssl != nullptr) {
            SSL_shutdown(c.ssl);
            SSL_free(c.ssl);
            c.ssl = nullptr;
        }
        ::shutdown(c.fd, SHUT_RDWR);
        ::close(c.fd);
    }

    void serve(int fd) {
        Conn c{fd, nullptr};
        Request r;
        if (!startTls(c) || !readRequest(c, r)) {
            closeConn(c);
            return;
        }
        Response resp;
        std::function<void()> gate;
        Responder responder;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            gate = gate_;
            requests_.push_back(r);
            auto it = routes_.find(r.path);
            if (it != routes_.end()) {
                resp = it->second;
            } else if (auto made = responders_.find(r.path); made != responders_.end()) {
                responder = made->second;
            } else {
                resp.status = 404;
                resp.body = "not found";
            }
        }
        if (responder) resp = responder(r);
        {
            std::unique_lock<std::mutex> lock(mutex_);
            cv_.wait_for(lock, kWait, [this] { return !held_ || stop_.load(); });
        }
        if (gate) {
            ++atGate_;
            gate();
            --atGate_;
        }
        if (resp.ranges) applyRange(r, resp);
        std::string head = "HTTP/1.1 " + std::to_string(resp.status) + " " + reason(resp.status) +
                           "\r\nContent-Length: " + std::to_string(resp.body.size()) + "\r\nConnection: close\r\n";
        for (const auto& h : resp.headers) head += h + "\r\n";
        head += "\r\n";
        sendAll(c, head);
        const std::string body = resp.body.substr(0, std::min(resp.cutAfter, resp.body.size()));
        if (r.method != "HEAD") sendAll(c, body);
        if (resp.stall) {
            std::unique_lock<std::mutex> lock(mutex_);
            cv_.wait(lock, [this] { return released_ || stop_.load(); });
        }
        closeConn(c);
        answered_++;
    }

    // Narrows a routed answer to the slice a Range header asks for.
    static void applyRange(const Request& r, Response& resp) {
        const std::string range = header(r, "range");
        if (resp.status != 200 || range.rfind("bytes=", 0) != 0) return;
        const size_t dash = range.find('-', 6);
        if (dash == std::string::npos || dash == 6) return;
        const size_t total = resp.body.size();
        size_t first = 0, last = total ? total - 1 : 0;
        try {
            first = std::stoul(range.substr(6, dash - 6));
            if (dash + 1 < range.size()) last = std::min<size_t>(std::stoul(range.substr(dash + 1)), last);
        } catch (...) {
            return;
        }
        if (first >= total || last < first) {
            resp.status = 416;
            resp.headers.push_back("Content-Range: bytes */" + std::to_string(total));
            resp.body.clear();
            return;
        }
        resp.status = 206;
        resp.headers.push_back("Content-Range: bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" +
                               std::to_string(total));
        resp.body = resp.body.substr(first, last - first + 1);
    }

    static const char* reason(int status) {
        switch (status) {
            case 200: return "OK";
            case 206: return "Partial Content";
            case 301: return "Moved Permanently";
            case 302: return "Found";
            case 304: return "Not Modified";
            case 400: return "Bad Request";
            case 403: return "Forbidden";
            case 404: return "Not Found";
            case 416: return "Range Not Satisfiable";
            case 500: return "Internal Server Error";
            case 503: return "Service Unavailable";
            default: return "Status";
        }
    }

    int fd_ = -1;
    int port_ = 0;
    SSL_CTX* tls_ = nullptr;
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    bool released_ = false;
    bool held_ = false;
    std::map<std::string, Response> routes_;
    std::map<std::string, Responder> responders_;
    std::vector<Request> requests_;
    std::vector<std::thread> workers_;
    std::function<void()> gate_;
    std::atomic<int> answered_{0};
    std::atomic<int> atGate_{0};
    std::atomic<long long> readLimitMs_{kWait.count()};
    std::atomic<bool> stop_{false};
    std::thread acceptor_;
};

}  // namespace tresk::testsupport
