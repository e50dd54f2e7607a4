#pragma once

// Multipart form posts to the web services whose addresses the logic server sends (avatar and
// workshop uploads and deletions): one post with its limits, the workshop's form of it, and the
// few worker threads that run such transfers.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace session {

// One part of the form: a text, or a file read when the transfer runs.
struct MultipartPart {
    std::string name;
    std::string text;
    std::string filePath;     // a file part when not empty
    std::string contentType;  // optional
    std::string fileName;     // a text part sent as a file of this name when not empty
};

// Every limit a transfer has; tests lower them.
struct MultipartLimits {
    long connectSeconds = 10;
    long totalSeconds = 120;  // 0: no overall limit
    // Slower than this many bytes a second for lowSpeedSeconds ends the transfer.
    long lowSpeedBytes = 1;
    long lowSpeedSeconds = 30;
    size_t maxReplyBytes = 64 * 1024;
    // The CA file the peer is verified against; empty: the library's default.
    std::string caFile;
};

struct MultipartReply {
    bool started = false;      // a transfer was made and run
    bool transferred = false;  // the exchange completed (whatever the status)
    long status = 0;
    std::string body;
    std::string error;  // why it did not complete, never the address
};

// Posts the form: parts in order, no signals, no redirects, the peer's certificate and host
// verified, no wait for a 100-continue; only http and https addresses are used. `abort`, when
// given, ends the transfer soon after it turns true. A reply longer than maxReplyBytes fails the
// transfer.
MultipartReply postMultipart(const std::string& url, const std::vector<MultipartPart>& parts,
                             const MultipartLimits& limits, const std::atomic<bool>* abort = nullptr);

struct FormPart {
    std::string name;
    std::string value;     // the text, or the file's bytes
    std::string fileName;  // non-empty: a file part with this name
};

// The workshop's post over postMultipart: a 10 s connect time-out, no overall limit but a
// stalled transfer ended after 30 s, the trust-store setting, the reply through the caller's
// capped writer, and an HTTP error status counted as a failure.
class MultipartPost {
public:
    // Appends a received block to the reply; returning anything but size * count fails the
    // transfer (a reply over its cap).
    using Writer = std::size_t (*)(char* data, std::size_t size, std::size_t count, std::string* reply);

    enum class Outcome {
        kNoTransfer,  // no transfer could be created
        kFailed,      // refused, timed out, TLS failure, an HTTP error status, a writer refusal
        kDone,
    };
    struct Result {
        Outcome outcome = Outcome::kNoTransfer;
        long status = 0;
        std::string reply;
        std::string error;  // the transfer's error text, never the address
    };

    static constexpr long kConnectTimeoutSeconds = 10;
    // A transfer may take as long as it needs, but one that moves nothing for this long ends.
    static constexpr long kStallSeconds = 30;
    static constexpr const char* kSystemTrustStore = "/etc/ssl/certs/ca-certificates.crt";

    // The CA file every transfer verifies against; an empty path restores the system's.
    static void setTrustStore(const std::string& caFile);
    static std::string trustStore();

    // cancel (may be null): set from another thread, it ends the transfer as failed.
    static Result post(const std::string& url, const std::vector<FormPart>& parts, Writer writer,
                       const std::atomic<bool>* cancel = nullptr);
};

// Runs jobs on at most kMaxWorkers threads; later jobs wait in the order they came. shutdown()
// (also at exit) raises the abort flag the jobs hand to their transfers, drops waiting jobs
// and joins the threads; start() then refuses until reopen().
class TransferWorkers {
public:
    static constexpr int kMaxWorkers = 2;
    using Job = std::function<void(const std::atomic<bool>& abort)>;

    static TransferWorkers& instance();
    ~TransferWorkers();

    // False (nothing runs) after shutdown.
    bool start(std::string threadName, Job job);
    void shutdown();
    void reopen();
    // Jobs started and not yet finished, waiting ones included.
    size_t pending() const;
    // Waits until nothing is pending; false when the limit passed first.
    bool waitIdle(std::chrono::milliseconds limit);

private:
    TransferWorkers() = default;
    void run();

    struct Entry {
        std::string name;
        Job job;
    };
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Entry> queue_;
    std::vector<std::thread> threads_;
    size_t busy_ = 0;
    bool closed_ = false;
    std::atomic<bool> abort_{false};
};

}  // namespace session
