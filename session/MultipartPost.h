#pragma once

// One blocking multipart form POST (the workshop's file storage and deletion services): parts
// in the order given, a 10 s connect time-out, no signals, http or https only and no
// redirects, TLS with the peer's certificate and host name verified against the trust store.
// Safe to call from a worker thread; it touches nothing shared but the trust-store setting.

#include <atomic>
#include <cstddef>
#include <string>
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

}  // namespace session
