/*
 * Runs HTTP requests through libcurl and hands each result to the request's callback. Both ways of
 * sending end in perform, which blocks the calling thread for the whole transfer, fills a response
 * through two libcurl callbacks and then calls back. References keep the request alive until its
 * callback has returned, and the response keeps its request alive in turn. Timeouts, size limit
 * and CA file are shared client settings, read when a transfer starts, not when it is queued.
 */
#include "engine/net/HttpClient.h"

#include <curl/curl.h>

#include <mutex>

#include "engine/AsyncTasks.h"
#include "engine/base/Log.h"

namespace engine::net {

HttpRequest* HttpRequest::create() {
    auto* r = new HttpRequest();
    r->autorelease();
    return r;
}

HttpResponse::HttpResponse(HttpRequest* r) : request_(r) {
    if (request_) request_->retain();
}

HttpResponse::~HttpResponse() {
    if (request_) request_->release();
}

// Allocated once and not deleted, so no destructor runs at exit while other code may still use the
// client.
HttpClient& HttpClient::getInstance() {
    static HttpClient* c = new HttpClient();
    return *c;
}

void HttpClient::send(HttpRequest* request) {
    if (!request) return;
    // Held by the task, so a queue cleared before the pump frees it too.
    RefPtr<HttpRequest> keep(request);
    AsyncTasks::getInstance().post([this, keep] { perform(keep.get()); });
}

void HttpClient::sendImmediate(HttpRequest* request) {
    if (!request) return;
    // Holds the request through perform, so a callback that drops the last outside reference
    // cannot free it in mid-call.
    request->retain();
    perform(request);
    request->release();
}

namespace {

// What the two libcurl callbacks share for one transfer. The strings belong to the response; max
// is a copy, so changing the client's limit does not affect a transfer under way.
struct Transfer {
    std::string* body;
    std::vector<std::string>* headers;
    size_t max;
    bool tooLarge = false;
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    // Checked before appending, so the body never grows past max. With max 10 and 8 bytes held, a
    // chunk of 2 is taken and a chunk of 3 is refused.
    if (t->body->size() + n > t->max) {
        t->tooLarge = true;
        return 0;  // aborts the transfer
    }
    t->body->append(data, n);
    return n;
}

// libcurl passes one header line at a time, without a terminating zero. The line end is trimmed
// and the blank line that closes the headers is dropped. Lines past 256 are dropped too, but n is
// still returned, since any other count would abort the transfer.
size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    std::string line(data, n);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    if (!line.empty() && t->headers->size() < 256) t->headers->push_back(line);
    return n;
}

void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

std::string HttpClient::urlForLog(const std::string& url) {
    std::string out = url.substr(0, url.find_first_of("?#"));
    size_t scheme = out.find("://");
    size_t hostStart = scheme == std::string::npos ? 0 : scheme + 3;
    size_t pathStart = out.find('/', hostStart);
    size_t at = out.rfind('@', pathStart == std::string::npos ? out.size() : pathStart);
    if (at != std::string::npos && at >= hostStart) out.erase(hostStart, at + 1 - hostStart);
    return out;
}

void HttpClient::perform(HttpRequest* request) {
    initCurlOnce();
    auto* response = new HttpResponse(request);
    Transfer t{&response->body_, &response->headers_, maxBody_};
    CURL* curl = curl_easy_init();
    if (!curl) {
        response->error_ = "cannot create a transfer";
    } else {
        char err[CURL_ERROR_SIZE] = {0};
        curl_slist* headers = nullptr;
        for (const auto& h : request->getHeaders()) headers = curl_slist_append(headers, h.c_str());
        curl_easy_setopt(curl, CURLOPT_URL, request->getUrl().c_str());
        // Keeps libcurl from using signals for its timeouts, which matters in a program with
        // several threads.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        if (request->getConnectTimeoutMs() > 0)
            curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, request->getConnectTimeoutMs());
        else
            curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(connectTimeout_));
        if (request->getReadTimeoutMs() > 0)
            curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, request->getReadTimeoutMs());
        else
            curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(readTimeout_));
        if (!trustStore_.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, trustStore_.c_str());
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, err);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        // libcurl does not copy POSTFIELDS, so this must stay a reference into the request, which
        // outlives the transfer.
        const std::string& data = request->getRequestData();
        switch (request->getRequestType()) {
            case HttpRequest::Type::Get:
                break;
            case HttpRequest::Type::Post:
                curl_easy_setopt(curl, CURLOPT_POST, 1L);
                curl_easy_setopt(curl, CURLOPT_POSTFIELDS, data.c_str());
                // The explicit size lets a body with zero bytes in it go out whole; otherwise
                // libcurl would measure it as a C string.
                curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(data.size()));
                break;
            case HttpRequest::Type::Put:
                // POSTFIELDS alone would make this a POST; CUSTOMREQUEST replaces the method word
                // and keeps the body.
                curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "PUT");
                curl_easy_setopt(curl, CURLOPT_POSTFIELDS, data.c_str());
                curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(data.size()));
                break;
            case HttpRequest::Type::Delete:
                curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "DELETE");
                break;
        }
        CURLcode rc = curl_easy_perform(curl);
        // Read even after a failure, so a response cut off for its size can still carry a status
        // such as 200.
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response->code_);
        if (rc != CURLE_OK) {
            // The size limit is tested first because libcurl reports that abort only as a write
            // error.
            response->error_ = t.tooLarge ? "response too large" : (err[0] ? err : curl_easy_strerror(rc));
            log("HttpClient: %s failed: %s", urlForLog(request->getUrl()).c_str(), response->error_.c_str());
            response->body_.clear();
        } else {
            // A 404 is a completed transfer: isSucceed is false, but the body is kept and the
            // error text stays empty.
            response->succeed_ = response->code_ > 0 && response->code_ < 400;
        }
        // The list is not copied by libcurl, so it can be freed only once the transfer is over.
        if (headers) curl_slist_free_all(headers);
        curl_easy_cleanup(curl);
    }
    if (request->getResponseCallback()) {
        // Runs after failures too, also when no handle could be made. The copy keeps the function
        // alive if the callback replaces the one set on the request.
        auto cb = request->getResponseCallback();
        cb(response);
    }
    // Drops the client's own reference, so a callback that wants the response later has to retain
    // it.
    response->release();
}

}  // namespace engine::net
