/*
 * Fetches queued URLs one at a time into the external files directory and records in a property
 * list which ones arrived. addDownload works out the target path, enters the URL as false and
 * starts a repeating scheduler step; the step hands one request at a time to a detached thread,
 * which turns the entry to true. The map and the record file are shared with that thread under
 * m_mutex. The queue and m_bScheduled have no lock, so addDownload and the step must run on the
 * same thread.
 */
#include "session/HttpFileDownload.h"

#include <curl/curl.h>

#include <cstdio>
#include <thread>

#include "engine/Director.h"
#include "engine/base/Acts.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/FileOps.h"
#include "engine/base/Log.h"
#include "engine/net/HttpClient.h"
#include "session/SessionLinks.h"

using engine::net::HttpClient;

namespace {

// schedule and unschedule must be given the same key and target, or the step would not be found
// again.
constexpr const char* kScheduleKey = "HttpFileDownload::updateDownloading";

// libcurl compares the result with the number of bytes it delivered and ends the transfer when
// they differ. It passes a size of 1, so the item count of fwrite is that number, and a full disk
// fails the transfer.
size_t process_data(void* data, size_t size, size_t count, FILE* file) {
    return std::fwrite(data, size, count, file);
}

}  // namespace

HttpFileDownload* HttpFileDownload::getInstance() {
    // The initializer runs once even when first calls race, and no caller gets the pointer before
    // init is done. The object is never deleted, so a detached transfer can go on using it.
    static HttpFileDownload* instance = [] {
        auto* d = new HttpFileDownload();
        d->init();
        return d;
    }();
    return instance;
}

bool HttpFileDownload::init() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    m_szConfigPath = session::PlatformLink::get().externalDir() + "/" + kRecordFile;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!engine::FileOps::isFileExist(m_szConfigPath)) {
            m_downloadMap.clear();
            writeRecordLocked();
        } else {
            m_downloadMap = engine::PropertyList::getValueMapFromFile(m_szConfigPath);
        }
        m_iFileCount = static_cast<int>(m_downloadMap.size());
    }
    m_bScheduled = false;
    return true;
}

// The caller holds m_mutex; taking it here again would deadlock, as std::mutex is not recursive. A
// failed write is only logged, and the map in memory keeps the new state.
void HttpFileDownload::writeRecordLocked() {
    if (!engine::PropertyList::writeValueMapToFile(m_downloadMap, m_szConfigPath)) {
        engine::log("HttpFileDownload: cannot write %s", m_szConfigPath.c_str());
    }
}

// The explicit std::string picks the other overload; passing url itself would call this one
// without end.
std::string HttpFileDownload::getLocalFilePathFromURL(const char* url) {
    return url != nullptr ? getLocalFilePathFromURL(std::string(url)) : std::string();
}

std::string HttpFileDownload::getLocalFilePathFromURL(const std::string& url) {
    const size_t slash = url.rfind('/');
    if (slash == std::string::npos) return {};
    // "x/a/b.zip" gives "b.zip", and "x/a/" gives an empty name, which is refused below. A query
    // stays in the name: "x/b.zip?v=2" is stored as "b.zip?v=2".
    const std::string name = url.substr(slash + 1);
    // The name comes from outside: it must stay a plain file name in the folder.
    if (name.empty() || name == "." || name == ".." || name.find('\\') != std::string::npos ||
        name.find('\0') != std::string::npos) {
        engine::log("HttpFileDownload: %s names no file of its own", HttpClient::urlForLog(url).c_str());
        return {};
    }
    return session::PlatformLink::get().externalDir() + "/" + name;
}

void HttpFileDownload::addDownload(const char* url) {
    if (url == nullptr) return;
    const std::string u(url);
    const std::string local = getLocalFilePathFromURL(u);
    if (local.empty()) return;
    for (const auto& r : m_queue)
        if (r.url == u) return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_downloadMap.find(u);
        // Only a true entry ends the call. A false one, left by a failed transfer or an earlier
        // run, lets the URL be queued again.
        if (it != m_downloadMap.end() && it->second.asBool()) return;
        m_downloadMap[u] = engine::Value(false);
        writeRecordLocked();
    }
    engine::log("HttpFileDownload::addDownload:%s, %s\n", HttpClient::urlForLog(u).c_str(), local.c_str());
    m_queue.push_back(Request{u, local});
    if (!m_bScheduled) {
        // The queue's own step, whichever window asked for the first file.
        const engine::acts::Outside own(engine::doors::key(), "HttpFileDownload");
        engine::Director::getInstance().getScheduler().schedule([this](float dt) { updateDownloading(dt); }, this,
                                                                kStepSeconds, false, kScheduleKey);
        m_bScheduled = true;
    }
}

bool HttpFileDownload::getIsDownloadFile(const char* url) {
    if (url == nullptr) return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_downloadMap.find(url);
    return it != m_downloadMap.end() && it->second.asBool();
}

// Empties the map in memory only. The record file keeps its entries until the next write replaces
// them or init reads them back.
void HttpFileDownload::clearDownloadCache() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_downloadMap.clear();
}

// Does nothing while a transfer runs, else starts one request. The step removes itself when it
// finds the queue empty and no transfer running, and the next addDownload schedules it again.
void HttpFileDownload::updateDownloading(float) {
    if (bIsInHttpFileDownload.load()) return;
    if (!m_queue.empty()) {
        bIsInHttpFileDownload.store(true);
        Request r = std::move(m_queue.front());
        m_queue.pop_front();
        download(r.url, r.localPath);
        return;
    }
    engine::Director::getInstance().getScheduler().unschedule(kScheduleKey, this);
    m_bScheduled = false;
}

void HttpFileDownload::download(const std::string& url, const std::string& localPath) {
    // The file is written under a temporary name and takes its own only when complete.
    const std::string part = localPath + ".part";
    // Tries the file on the calling thread, so a path that cannot be created costs no thread and
    // the turn is given back at once. The worker opens it anew.
    FILE* file = std::fopen(part.c_str(), "wb");
    if (file == nullptr) {
        engine::log("HttpFileDownload: cannot create %s", part.c_str());
        bIsInHttpFileDownload.store(false);
        return;
    }
    std::fclose(file);
    bIsInHttpFileDownload.store(true);
    // The thread gets its own copies of both strings, since the request they come from is gone
    // when updateDownloading returns.
    std::thread(&HttpFileDownload::transfer, this, url, localPath).detach();
}

void HttpFileDownload::transfer(HttpFileDownload* self, std::string url, std::string localPath) {
    const std::string part = localPath + ".part";
    bool done = false;
    long status = 0;
    if (FILE* file = std::fopen(part.c_str(), "wb")) {
        if (CURL* curl = curl_easy_init()) {
            curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
            // Server-named addresses: nothing but the web reaches the file.
            curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
            curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, process_data);
            curl_easy_setopt(curl, CURLOPT_WRITEDATA, file);
            curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
            curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
            curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(s_connectTimeoutSeconds));
            // Less than a byte a second for the stall limit: the transfer is given up.
            curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
            curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(s_stallSeconds));
            const CURLcode rc = curl_easy_perform(curl);
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
            // CURLE_OK only says that the exchange completed, so a 404 page would pass without the
            // status check. Redirects are not followed, so a 302 counts as failed too.
            done = rc == CURLE_OK && status >= 200 && status < 300;
            if (!done) {
                engine::log("HttpFileDownload: %s failed (%s, status %ld)", HttpClient::urlForLog(url).c_str(),
                            curl_easy_strerror(rc), status);
            }
            curl_easy_cleanup(curl);
        }
        // fclose stands first so that the file is closed in every case, and because the last
        // buffered bytes may fail to be written only here.
        done = std::fclose(file) == 0 && done;
    }
    if (done && !engine::FileOps::renameFile(part, localPath)) done = false;
    if (!done) std::remove(part.c_str());
    if (done) {
        // Recorded after the rename, so a URL is marked true only once its file stands under its
        // own name.
        std::lock_guard<std::mutex> lock(self->m_mutex);
        self->m_downloadMap[url] = engine::Value(true);
        self->m_iFileCount++;
        self->writeRecordLocked();
        engine::log("_doingHttpFileDownload:%s\n", HttpClient::urlForLog(url).c_str());
    }
    // Cleared last, after success and failure alike; from here the next step may start another
    // transfer.
    bIsInHttpFileDownload.store(false);
}
