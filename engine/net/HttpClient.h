#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Ref.h"

namespace engine::doors {
class Key;
}

namespace engine::net {

class HttpResponse;

// One request for the HTTP client.
class HttpRequest : public Ref {
public:
    enum class Type { Get, Post, Put, Delete };
    using Callback = std::function<void(HttpResponse*)>;

    static HttpRequest* create();

    void setUrl(const std::string& url) { url_ = url; }
    const std::string& getUrl() const { return url_; }
    void setRequestType(Type t) { type_ = t; }
    Type getRequestType() const { return type_; }
    void setRequestData(const std::string& data) { data_ = data; }
    const std::string& getRequestData() const { return data_; }
    // "Name: value" lines.
    void setHeaders(const std::vector<std::string>& headers) { headers_ = headers; }
    const std::vector<std::string>& getHeaders() const { return headers_; }
    void setTag(const std::string& tag) { tag_ = tag; }
    const std::string& getTag() const { return tag_; }
    // Who hears the reply. Only the holders of the door key (engine/base/DoorKey.h): window code
    // hears its web answers through its asks (AskKind::answerReplyOf in ui/common/Ask.h).
    void setResponseCallback(const doors::Key&, Callback cb) { callback_ = std::move(cb); }
    // This request's own connect and whole-transfer limits in milliseconds, in place of the
    // client's; 0 keeps the client's.
    void setTimeoutsMs(long connectMs, long readMs) {
        connectTimeoutMs_ = connectMs;
        readTimeoutMs_ = readMs;
    }
    long getConnectTimeoutMs() const { return connectTimeoutMs_; }
    long getReadTimeoutMs() const { return readTimeoutMs_; }

private:
    // Only the client calls the callback: one handed out would let a window answer a request
    // that another asked, with a reply the server never gave.
    friend class HttpClient;
    const Callback& getResponseCallback() const { return callback_; }

    HttpRequest() = default;
    std::string url_;
    Type type_ = Type::Get;
    std::string data_;
    std::vector<std::string> headers_;
    std::string tag_;
    Callback callback_;
    long connectTimeoutMs_ = 0;
    long readTimeoutMs_ = 0;
};

class HttpResponse : public Ref {
public:
    HttpRequest* getHttpRequest() const { return request_; }
    // True for a completed transfer with a status below 400.
    bool isSucceed() const { return succeed_; }
    long getResponseCode() const { return code_; }
    const std::string& getResponseData() const { return body_; }
    const std::vector<std::string>& getResponseHeaders() const { return headers_; }
    // The transfer's error text, empty when it completed.
    const std::string& getErrorBuffer() const { return error_; }
    ~HttpResponse() override;

private:
    friend class HttpClient;
    explicit HttpResponse(HttpRequest* r);
    HttpRequest* request_;  // retained
    bool succeed_ = false;
    long code_ = 0;
    std::string body_;
    std::vector<std::string> headers_;
    std::string error_;
};

// The engine's HTTP client over libcurl. send() queues the request; the transfer runs, and the
// callback is called, when the async tasks are pumped (once per frame), never on a thread of
// its own. sendImmediate() transfers at once.
class HttpClient {
public:
    static HttpClient& getInstance();

    // Scheme, host and path of a URL, for log lines: queries, fragments and user
    // information carry account data and never reach a log.
    static std::string urlForLog(const std::string& url);

    void send(HttpRequest* request);
    void sendImmediate(HttpRequest* request);
    void setTimeoutForConnect(int seconds) { connectTimeout_ = seconds; }
    int getTimeoutForConnect() const { return connectTimeout_; }
    void setTimeoutForRead(int seconds) { readTimeout_ = seconds; }
    int getTimeoutForRead() const { return readTimeout_; }
    // A response body larger than this fails the transfer instead of growing without end.
    void setMaxResponseSize(size_t bytes) { maxBody_ = bytes; }
    // The CA file https peers are verified against; empty: the library's default store.
    void setTrustStore(const std::string& caFile) { trustStore_ = caFile; }
    const std::string& getTrustStore() const { return trustStore_; }

private:
    HttpClient() = default;
    void perform(HttpRequest* request);

    int connectTimeout_ = 10;
    int readTimeout_ = 60;
    size_t maxBody_ = 64u << 20;
    std::string trustStore_;
};

}  // namespace engine::net
