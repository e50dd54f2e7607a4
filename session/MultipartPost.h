#pragma once

// Multipart form posts to the web services whose addresses the logic server sends: the
// workshop's blocking post (parts in order, a 10 s connect time-out, a stalled transfer ended
// after 30 s, no signals, http or https only, no redirects, the peer and host verified against a
// trust-store setting, the reply through a capped writer, a cancel flag), and the avatar store's
// post with its limits and the few worker threads that run such transfers.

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

struct FormPart {
    std::string name;
    std::string value;     // the text, or the file's bytes
    std::string fileName;  // non-empty: a file part with this name
};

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

// ---- the avatar store's posts and transfer workers


// One part of the form: a text, or a file read when the transfer runs.
struct MultipartPart {
    std::string name;
    std::string text;
    std::string filePath;     // a file part when not empty
    std::string contentType;  // optional
};

// Every limit a transfer has; tests lower them.
struct MultipartLimits {
    long connectSeconds = 10;
    long totalSeconds = 120;
    // Slower than this many bytes a second for lowSpeedSeconds ends the transfer.
    long lowSpeedBytes = 1;
    long lowSpeedSeconds = 30;
    size_t maxReplyBytes = 64 * 1024;
};

struct MultipartReply {
    bool transferred = false;  // the exchange completed (whatever the status)
    long status = 0;
    std::string body;
};

// Posts the form; only http and https addresses are used. `abort`, when given, ends the
// transfer soon after it turns true. A reply longer than maxReplyBytes fails the transfer.
MultipartReply postMultipart(const std::string& url, const std::vector<MultipartPart>& parts,
                             const MultipartLimits& limits, const std::atomic<bool>* abort = nullptr);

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
