/*
 * Posts multipart forms with libcurl and runs transfer jobs on a small set of threads.
 * postMultipart checks the address, builds the form, blocks until the exchange ends and collects
 * the reply up to a limit. MultipartPost::post maps its own parts and time limits onto that call,
 * then judges the status and passes the body to the writer. TransferWorkers queues jobs under one
 * mutex and gives each the abort flag that shutdown raises; after a shutdown it takes no jobs
 * until reopen.
 */
#include "session/MultipartPost.h"

#include <curl/curl.h>
#include <pthread.h>

#include <chrono>
#include <mutex>

#include "engine/base/Log.h"

namespace session {

namespace multipartdetail {

// Lives on the stack of postMultipart and only borrows its pointers; libcurl calls back on the
// same thread, inside curl_easy_perform.
struct PostState {
    std::string* body;
    size_t limit;
    bool overflow = false;
    const std::atomic<bool>* abort;
};

size_t collectReply(char* data, size_t size, size_t count, void* user) {
    auto* s = static_cast<PostState*>(user);
    const size_t n = size * count;
    // A reply of exactly the limit passes. With a limit of 100 and 90 bytes held, 10 more are
    // taken, while 11 set overflow and none of them is added.
    if (s->body->size() + n > s->limit) {
        s->overflow = true;
        return 0;  // ends the transfer
    }
    s->body->append(data, n);
    return n;
}

// A non-zero result makes libcurl end the transfer. It asks from time to time, so a raised flag
// takes effect with a short delay; a null flag means the post cannot be cancelled.
int abortCheck(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* s = static_cast<PostState*>(user);
    return s->abort != nullptr && s->abort->load() ? 1 : 0;
}

// The scheme is compared without regard to case, and something must follow it: the bare 7
// characters of the first prefix are refused.
bool isHttpAddress(const std::string& url) {
    auto starts = [&](const char* p) {
        const size_t n = std::char_traits<char>::length(p);
        if (url.size() <= n) return false;
        for (size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
        return true;
    };
    return starts("http://") || starts("https://");
}

// The address without its query, for log lines (a query may carry credentials).
std::string addressForLog(const std::string& url) { return url.substr(0, url.find_first_of("?#")); }

}  // namespace multipartdetail

using namespace multipartdetail;

MultipartReply postMultipart(const std::string& url, const std::vector<MultipartPart>& parts,
                             const MultipartLimits& limits, const std::atomic<bool>* abort) {
    MultipartReply reply;
    if (!isHttpAddress(url)) {
        engine::log("multipart: address \"%s\" is not http or https; not posted", addressForLog(url).c_str());
        return reply;
    }
    static std::once_flag once;
    // Two workers may arrive here together; one does the global setup and the other waits until it
    // is done.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
        engine::log("multipart: no transfer handle");
        return reply;
    }
    curl_mime* form = curl_mime_init(curl);
    // Turns false at the first step that fails; the remaining steps are then skipped and the
    // cleanup below is reached from one place.
    bool built = form != nullptr;
    for (const MultipartPart& p : parts) {
        if (!built) break;
        curl_mimepart* part = curl_mime_addpart(form);
        built = part != nullptr && curl_mime_name(part, p.name.c_str()) == CURLE_OK;
        // A file path takes precedence over the text. Text is passed with its length, so it may
        // contain NUL bytes.
        if (built && !p.filePath.empty())
            built = curl_mime_filedata(part, p.filePath.c_str()) == CURLE_OK;
        else if (built)
            built = curl_mime_data(part, p.text.data(), p.text.size()) == CURLE_OK;
        // Only for text sent as if it were a file; for a real file libcurl takes the name from the
        // path itself.
        if (built && p.filePath.empty() && !p.fileName.empty())
            built = curl_mime_filename(part, p.fileName.c_str()) == CURLE_OK;
        if (built && !p.contentType.empty()) built = curl_mime_type(part, p.contentType.c_str()) == CURLE_OK;
    }
    if (!built) {
        engine::log("multipart: the form to %s cannot be built", addressForLog(url).c_str());
        curl_mime_free(form);
        curl_easy_cleanup(curl);
        return reply;
    }
    PostState state{&reply.body, limits.maxReplyBytes, false, abort};
    // From here on the caller must assume that something may have been sent; the earlier returns
    // leave this false.
    reply.started = true;
    char error[CURL_ERROR_SIZE] = {};
    // No wait for a 100-continue before the body.
    curl_slist* headers = curl_slist_append(nullptr, "Expect:");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect is not followed, so the form goes to no other address and a status such as 302
    // comes back as the reply.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, form);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collectReply);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &state);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, abortCheck);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &state);
    // libcurl calls abortCheck only when its progress reporting is switched on.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!limits.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, limits.caFile.c_str());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, limits.connectSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, limits.totalSeconds);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, limits.lowSpeedBytes);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, limits.lowSpeedSeconds);
    const CURLcode rc = curl_easy_perform(curl);
    if (rc == CURLE_OK) {
        // Says that the exchange completed, whatever the status; a 500 reply is transferred too.
        reply.transferred = true;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    } else {
        // The buffer holds the more detailed text but may stay empty, and then the general text
        // for the code is used.
        reply.error = std::string(error[0] != '\0' ? error : curl_easy_strerror(rc)) +
                      (state.overflow ? " (reply too long)" : "");
        engine::log("multipart: post to %s failed: %s", addressForLog(url).c_str(), reply.error.c_str());
        // Part of a reply may have arrived before the failure; the caller must not take it for a
        // whole one.
        reply.body.clear();
    }
    // libcurl keeps a pointer to this list, not a copy, so it may be freed only after the
    // transfer.
    curl_slist_free_all(headers);
    curl_mime_free(form);
    curl_easy_cleanup(curl);
    return reply;
}

// ---- the workshop's post

namespace {

std::mutex g_trustMutex;
std::string g_trustStore = MultipartPost::kSystemTrustStore;

// The whole reply the workshop's writer may see; the writer holds its own, smaller cap.
constexpr size_t kWorkshopReplyCeiling = 1024 * 1024;

}  // namespace

// An empty path goes back to the system store. A post already under way keeps the copy it took
// when it began.
void MultipartPost::setTrustStore(const std::string& caFile) {
    std::lock_guard<std::mutex> lock(g_trustMutex);
    g_trustStore = caFile.empty() ? kSystemTrustStore : caFile;
}

std::string MultipartPost::trustStore() {
    std::lock_guard<std::mutex> lock(g_trustMutex);
    return g_trustStore;
}

MultipartPost::Result MultipartPost::post(const std::string& url, const std::vector<FormPart>& parts, Writer writer,
                                          const std::atomic<bool>* cancel) {
    std::vector<MultipartPart> form;
    form.reserve(parts.size());
    for (const FormPart& p : parts) {
        MultipartPart part;
        part.name = p.name;
        part.text = p.value;
        // A file name makes the value go out as an uploaded file from memory. filePath stays
        // empty, so nothing is read from disk.
        if (!p.fileName.empty()) {
            part.fileName = p.fileName;
            part.contentType = "application/octet-stream";
        }
        form.push_back(std::move(part));
    }
    MultipartLimits limits;
    limits.connectSeconds = kConnectTimeoutSeconds;
    // Zero means no limit on the whole transfer, so a large upload may take its time. Only a stall
    // ends it: less than 1 byte a second for kStallSeconds.
    limits.totalSeconds = 0;
    limits.lowSpeedBytes = 1;
    limits.lowSpeedSeconds = kStallSeconds;
    limits.maxReplyBytes = kWorkshopReplyCeiling;
    limits.caFile = trustStore();
    const MultipartReply reply = postMultipart(url, form, limits, cancel);

    Result result;
    result.status = reply.status;
    result.error = reply.error;
    if (!reply.started) return result;
    // Set before the checks, so each early return below already reports a failure; only the last
    // step turns it into kDone.
    result.outcome = Outcome::kFailed;
    if (!reply.transferred) return result;
    if (reply.status >= 400) {
        result.error = "HTTP status " + std::to_string(reply.status);
        return result;
    }
    std::string body = reply.body;
    // The writer follows libcurl's convention and must return the full count: for a body of 500
    // bytes, anything but 500 refuses the reply and drops what it wrote. It gets the whole body in
    // one call, and no call for an empty one.
    if (writer != nullptr && !body.empty() && writer(body.data(), 1, body.size(), &result.reply) != body.size()) {
        result.reply.clear();
        result.error = "the reply was refused";
        return result;
    }
    if (writer == nullptr) result.reply = std::move(body);
    result.outcome = Outcome::kDone;
    return result;
}

// ---- transfer workers

TransferWorkers& TransferWorkers::instance() {
    static TransferWorkers workers;
    return workers;
}

// The threads must be joined before the members go, since destroying a joinable std::thread ends
// the process.
TransferWorkers::~TransferWorkers() { shutdown(); }

bool TransferWorkers::start(std::string threadName, Job job) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_) {
        engine::log("transfer workers: shut down; %s not started", threadName.c_str());
        return false;
    }
    // Queued first, so the test below counts this job. With one idle thread 0 + 1 > 1 is false and
    // that thread takes it; with that thread busy 1 + 1 > 1 holds and a second is made, if
    // kMaxWorkers allows.
    queue_.push_back({std::move(threadName), std::move(job)});
    // Threads stay once made; a second one only when both would be needed.
    if (threads_.size() < static_cast<size_t>(kMaxWorkers) && busy_ + queue_.size() > threads_.size())
        threads_.emplace_back([this] { run(); });
    wake_.notify_one();
    return true;
}

// The mutex is held except while a job runs, so other threads can queue, count or shut down in the
// meantime.
void TransferWorkers::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return closed_ || !queue_.empty(); });
        // Closing wins over waiting jobs: an entry still in the queue is not begun.
        if (closed_) return;
        Entry e = std::move(queue_.front());
        queue_.pop_front();
        // Raised before the lock is released, so pending and waitIdle never miss a job that has
        // left the queue but not finished.
        ++busy_;
        lock.unlock();
        // Thread names are limited to 15 bytes.
        pthread_setname_np(pthread_self(), e.name.substr(0, 15).c_str());
        // A job must not let an exception out, as one leaving the thread function ends the
        // process.
        e.job(abort_);
        // Destroys the job and what it captured before the worker counts as free, and outside the
        // lock in case those destructors call back in.
        e = {};
        lock.lock();
        --busy_;
        if (busy_ == 0 && queue_.empty()) idle_.notify_all();
    }
}

// Waits for running jobs, which see the raised abort flag. It must not be called from a job,
// because a thread cannot join itself.
void TransferWorkers::shutdown() {
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        closed_ = true;
        abort_ = true;
        if (!queue_.empty()) engine::log("transfer workers: %zu waiting transfers dropped", queue_.size());
        queue_.clear();
        // Taken out under the lock and joined without it, since each worker needs the mutex to
        // finish.
        threads.swap(threads_);
    }
    wake_.notify_all();
    for (std::thread& t : threads)
        if (t.joinable()) t.join();
    std::lock_guard<std::mutex> lock(mutex_);
    busy_ = 0;
    // The queue was emptied here and not by a worker, so threads in waitIdle have to be woken from
    // here.
    idle_.notify_all();
}

// Call it only after shutdown has returned: a worker that had not yet seen closed_ would go back
// to waiting, and the join would not end. New threads are made as jobs arrive.
void TransferWorkers::reopen() {
    std::lock_guard<std::mutex> lock(mutex_);
    closed_ = false;
    abort_ = false;
}

size_t TransferWorkers::pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return busy_ + queue_.size();
}

// True at once when nothing runs or waits, false when the limit passes first. Another thread may
// queue a new job right after the return.
bool TransferWorkers::waitIdle(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(mutex_);
    return idle_.wait_for(lock, limit, [this] { return busy_ == 0 && queue_.empty(); });
}

}  // namespace session
