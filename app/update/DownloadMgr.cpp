#include "app/update/DownloadMgr.h"

#include <curl/curl.h>
#include <pthread.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>

#include "engine/base/EncodingException.h"
#include "engine/base/Log.h"
#include "net/Encoding.h"
#include "net/Octets.h"

using zeph::dataformat::Encoding;
using zeph::dataformat::Octets;

DownloadMgr DownloadMgr::_mgr;

namespace {

constexpr size_t kMaxNamePart = 64;

bool fileSize(const std::string& path, int64_t& size) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    size = st.st_size;
    return true;
}

void eraseTask(std::vector<DownloadTask*>& list, DownloadTask* task) {
    list.erase(std::remove(list.begin(), list.end(), task), list.end());
}

bool startsWithNoCase(const char* data, size_t n, const char* prefix) {
    size_t len = std::strlen(prefix);
    if (n < len) return false;
    return strncasecmp(data, prefix, len) == 0;
}

}  // namespace

// ---- task ---------------------------------------------------------------------------------

const char* DownloadTask::GetError() const { return curl_easy_strerror(static_cast<CURLcode>(m_iErrorCode)); }

void DownloadTask::SetExtension(const char* text, int n) {
    if (text && n > 0) m_szNameSuffix.append(text, static_cast<size_t>(n));
}

bool DownloadTask::PrepareForWrite() {
    if (!m_pFile) m_pFile = DownloadMgr::FileOpen(m_szLocalPath.c_str(), "wb+");
    return m_pFile != nullptr;
}

// ---- index --------------------------------------------------------------------------------

std::vector<uint8_t> DownloadMgr::EncodeCacheIndex(int64_t counter, const CacheMap& cache) {
    Octets o;
    size_t need = 16;
    for (const auto& [url, info] : cache) need += url.size() + info.name.size() + 20;
    if (need < 0x7fffffff) o.ensureCapacity(int(need));
    Encoding::_packLong(counter, &o);
    Encoding::_packInt(static_cast<int>(cache.size()), &o);
    for (const auto& [url, info] : cache) {
        Encoding::packString(url, &o);
        Encoding::packString(info.name, &o);
        Encoding::_packInt(static_cast<int>(info.offset), &o);
        Encoding::_packInt(static_cast<int>(info.flags), &o);
    }
    return std::vector<uint8_t>(o.getRawData() + o.getOffset(), o.getRawData() + o.getTail());
}

bool DownloadMgr::DecodeCacheIndex(const uint8_t* data, size_t size, int64_t& counter, CacheMap& cache) {
    counter = 0;
    cache.clear();
    if (!data || size == 0 || size > 0x7fffffff) return false;
    Octets o;
    o.add(data, 0, static_cast<int>(size));
    int count = 0;
    try {
        counter = Encoding::_unpackLong(&o);
        count = Encoding::_unpackInt(&o);
    } catch (const zeph::dataformat::EncodingException&) {
        counter = 0;
        return false;
    }
    if (counter < 0) counter = 0;
    for (int i = 0; i < count && !o.isEmpty(); ++i) {
        std::string url;
        try {
            url = Encoding::unpackString(&o);
            CacheInfo info;
            info.name = Encoding::unpackString(&o);
            info.offset = static_cast<uint32_t>(Encoding::_unpackInt(&o));
            info.flags = static_cast<uint32_t>(Encoding::_unpackInt(&o));
            // Names are ours; one that would leave the folder is not.
            if (info.name.empty() || info.name != SafeNamePart(info.name)) {
                engine::log("download: cache entry with a bad file name dropped");
                continue;
            }
            cache[url] = std::move(info);
        } catch (const zeph::dataformat::EncodingException&) {
            engine::log("download: cache index ends early after %zu entries", cache.size());
            return false;
        }
    }
    return true;
}

std::string DownloadMgr::SafeNamePart(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (c == '/' || c == '\\' || c == '"' || c < 0x20 || c == 0x7f) continue;
        out += static_cast<char>(c);
    }
    size_t at;
    while ((at = out.find("..")) != std::string::npos) out.erase(at, 2);
    if (out.size() > kMaxNamePart) out.resize(kMaxNamePart);
    return out;
}

void DownloadMgr::InitCache() {
    const std::string path = m_szRoot + "/" + kIndexName;
    std::vector<uint8_t> bytes;
    if (FILE* f = FileOpen(path.c_str(), "rb")) {
        uint8_t buf[65536];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
        if (std::ferror(f)) bytes.clear();
        std::fclose(f);
    }
    std::lock_guard<std::mutex> lock(m_cacheMutex);
    DecodeCacheIndex(bytes.data(), bytes.size(), m_llCounter, m_cache);
}

void DownloadMgr::FlushCache(bool flush) {
    if (m_szRoot.empty()) return;
    // The download thread and the game both flush; they share the temporary file, and the
    // later writer must also write the later snapshot.
    std::lock_guard<std::mutex> writing(m_flushMutex);
    std::vector<uint8_t> bytes;
    {
        std::lock_guard<std::mutex> lock(m_cacheMutex);
        bytes = EncodeCacheIndex(m_llCounter, m_cache);
    }
    // A new file renamed over the old: a kill mid-write leaves the old index whole.
    const std::string path = m_szRoot + "/" + kIndexName;
    const std::string temp = path + ".tmp";
    FILE* f = FileOpen(temp.c_str(), "wb");
    if (!f) {
        engine::log("download: cannot write the cache index");
        return;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (flush) ok = std::fflush(f) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        engine::log("download: cache index not replaced");
        std::remove(temp.c_str());
    }
}

DownloadMgr::CacheMap DownloadMgr::CacheSnapshot() {
    std::lock_guard<std::mutex> lock(m_cacheMutex);
    return m_cache;
}

// ---- public operations --------------------------------------------------------------------

DownloadMgr::~DownloadMgr() { Shutdown(); }

FILE* DownloadMgr::FileOpen(const char* path, const char* mode) { return std::fopen(path, mode); }

void DownloadMgr::Start(const char* root, bool cacheBusting) {
    if (!m_bCurlInit) {
        curl_global_init(CURL_GLOBAL_ALL);
        m_bCurlInit = true;
    }
    if (!m_bStopped) return;
    m_pMulti = curl_multi_init();
    m_szRoot = root ? root : "";
    ::mkdir(m_szRoot.c_str(), 0755);
    m_bCacheBusting = cacheBusting;
    while (!m_szRoot.empty() && (m_szRoot.back() == '/' || m_szRoot.back() == '\\')) m_szRoot.pop_back();
    std::replace(m_szRoot.begin(), m_szRoot.end(), '\\', '/');
    InitCache();
    m_bStopped = false;
    m_thread = std::thread([this] {
        pthread_setname_np(pthread_self(), "download-mgr");
        while (!m_bStopped) RunDownloadThread();
    });
}

void DownloadMgr::Download(const std::string& url, DownloadTask* task) {
    task->m_szUrl = url;
    task->m_iRetriesLeft = task->m_iMaxRetries;
    task->m_ucFlags &= static_cast<uint8_t>(~DownloadTask::kManagerBits);
    task->m_fProgress = 0;
    task->m_szNameSuffix.clear();
    ++m_iInTransfer;
    {
        std::lock_guard<std::mutex> lock(m_pendingMutex);
        m_pending.push_back(task);
    }
    Wake();
}

void DownloadMgr::Cancel(DownloadTask* task) {
    {
        std::lock_guard<std::mutex> cancel(m_cancelMutex);
        std::lock_guard<std::mutex> handles(m_handleMutex);
        bool active = std::any_of(m_handles.begin(), m_handles.end(), [&](const auto& e) { return e.second == task; });
        if (!active) return;
        m_cancel.push_back(task);
    }
    Wake();
}

void DownloadMgr::CancelAll() {
    if (m_bStopped) return;
    {
        std::lock_guard<std::mutex> done(m_doneMutex);
        std::lock_guard<std::mutex> pending(m_pendingMutex);
        for (DownloadTask* t : m_pending) {
            t->m_ucFlags &= static_cast<uint8_t>(~DownloadTask::kSucceeded);
            pushDone(t);
        }
        m_pending.clear();
    }
    {
        std::lock_guard<std::mutex> cancel(m_cancelMutex);
        std::lock_guard<std::mutex> handles(m_handleMutex);
        for (const auto& [h, t] : m_handles)
            if (std::find(m_cancel.begin(), m_cancel.end(), t) == m_cancel.end()) m_cancel.push_back(t);
    }
    Wake();
    for (;;) {
        {
            std::lock_guard<std::mutex> handles(m_handleMutex);
            if (m_handles.empty()) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    FlushCache(true);
}

void DownloadMgr::Shutdown() {
    if (m_bStopped) return;
    CancelAll();
    m_bStopped = true;
    Wake();
    if (m_thread.joinable()) m_thread.join();
    // A task the thread had taken from the queue but not yet started when the cancels went
    // out was started after them: ended here, now that the thread is gone.
    std::vector<DownloadTask*> started;
    {
        std::lock_guard<std::mutex> handles(m_handleMutex);
        for (const auto& [h, t] : m_handles) started.push_back(t);
    }
    for (DownloadTask* t : started) _Cancel(t);
    // Tasks queued while shutting down end as failed too.
    {
        std::lock_guard<std::mutex> done(m_doneMutex);
        std::lock_guard<std::mutex> pending(m_pendingMutex);
        for (DownloadTask* t : m_pending) {
            t->m_ucFlags &= static_cast<uint8_t>(~DownloadTask::kSucceeded);
            pushDone(t);
        }
        m_pending.clear();
    }
    Update();
    curl_multi_cleanup(m_pMulti);
    m_pMulti = nullptr;
    m_handles.clear();
    m_cancel.clear();
}

void DownloadMgr::Update() {
    for (;;) {
        DownloadTask* t;
        {
            std::lock_guard<std::mutex> lock(m_doneMutex);
            if (m_done.empty()) return;
            t = m_done.back();
            m_done.pop_back();
        }
        t->m_ucFlags |= DownloadTask::kFinished;
        t->onCompleted();
    }
}

std::string DownloadMgr::GetDownloadedFilePath(const std::string& url) {
    std::lock_guard<std::mutex> lock(m_cacheMutex);
    auto it = m_cache.find(url);
    return it == m_cache.end() ? std::string() : m_szRoot + "/" + it->second.name;
}

bool DownloadMgr::DeleteFileByURL(const std::string& url) {
    std::lock_guard<std::mutex> lock(m_cacheMutex);
    auto it = m_cache.find(url);
    if (it == m_cache.end()) return false;
    // A file that is already gone counts as removed.
    if (std::remove((m_szRoot + "/" + it->second.name).c_str()) != 0 && errno != ENOENT) return false;
    m_cache.erase(it);
    return true;
}

void DownloadMgr::RemoveCache(const std::string& url) {
    std::lock_guard<std::mutex> lock(m_cacheMutex);
    m_cache.erase(url);
}

void DownloadMgr::Wake() {
    {
        std::lock_guard<std::mutex> lock(m_wakeMutex);
        m_bWoken = true;
    }
    m_wake.notify_all();
    if (m_pMulti) curl_multi_wakeup(m_pMulti);
}

void DownloadMgr::ToDone(DownloadTask* task) {
    std::lock_guard<std::mutex> lock(m_doneMutex);
    pushDone(task);
}

void DownloadMgr::pushDone(DownloadTask* task) {
    m_done.push_back(task);
    --m_iInTransfer;
}

// ---- the download thread ------------------------------------------------------------------

void DownloadMgr::RunDownloadThread() {
    std::vector<DownloadTask*> work;
    {
        std::lock_guard<std::mutex> lock(m_cancelMutex);
        work.swap(m_cancel);
    }
    for (DownloadTask* t : work) _Cancel(t);
    work.clear();
    {
        std::lock_guard<std::mutex> lock(m_pendingMutex);
        work.swap(m_pending);
    }
    for (DownloadTask* t : work) _Download(t);

    bool idle;
    {
        std::lock_guard<std::mutex> lock(m_handleMutex);
        idle = m_handles.empty();
    }
    if (idle) {
        // Idle: wait for work, or the idle limit.
        std::unique_lock<std::mutex> lock(m_wakeMutex);
        m_wake.wait_for(lock, std::chrono::milliseconds(m_iIdleWaitMs), [this] { return m_bWoken; });
        m_bWoken = false;
        return;
    }
    int running = 0;
    curl_multi_perform(m_pMulti, &running);
    bool flush = false;
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(m_pMulti, &left)) {
        if (msg->msg == CURLMSG_DONE) flush |= OnDownloadFinished(msg->easy_handle, msg->data.result);
    }
    if (flush) FlushCache(false);
    // Waits for socket activity (woken early by new work), not a busy loop.
    curl_multi_poll(m_pMulti, nullptr, 0, 50, nullptr);
}

void DownloadMgr::_Download(DownloadTask* task) {
    bool hit = false;
    task->m_dResumeOffset = 0;
    task->m_dReceived = 0;
    task->m_dTotal = 0;
    task->m_bBodyStarted = false;
    task->m_bRestarted = false;
    const bool resume = task->m_ucFlags & DownloadTask::kResume;
    {
        std::lock_guard<std::mutex> lock(m_cacheMutex);
        auto it = m_cache.find(task->m_szUrl);
        if (it != m_cache.end()) {
            CacheInfo& e = it->second;
            task->m_szLocalPath = m_szRoot + "/" + e.name;
            int64_t size = 0;
            bool exists = fileSize(task->m_szLocalPath, size);
            if ((e.flags & kComplete) && !exists) {
                e.flags &= ~kComplete;
                e.offset = 0;
            }
            if (exists && size != int64_t(e.offset)) {
                e.flags &= ~kComplete;
                e.offset = static_cast<uint32_t>(std::min<int64_t>(size, UINT32_MAX));
            }
            if (resume && (e.flags & kComplete)) {
                hit = true;
            } else if (resume && e.offset >= 1) {
                if (FILE* f = FileOpen(task->m_szLocalPath.c_str(), "rb+")) {
                    task->m_pFile = f;
                    task->m_ucFlags |= DownloadTask::kContinues;
                    std::fseek(f, long(e.offset), SEEK_SET);
                    task->m_dResumeOffset = e.offset;
                }
            } else {
                std::remove(task->m_szLocalPath.c_str());
                e.flags &= ~kComplete;
                e.offset = 0;
            }
        } else {
            ++m_llCounter;
            CacheInfo e;
            e.name = std::to_string(m_llCounter);
            task->m_szLocalPath = m_szRoot + "/" + e.name;
            m_cache[task->m_szUrl] = e;
        }
    }
    if (hit) {
        task->m_fProgress = 1.0f;
        task->m_ucFlags |= DownloadTask::kSucceeded;
        ToDone(task);
        return;
    }

    std::string url = task->m_szUrl;
    if (m_bCacheBusting) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
        url += (url.find('?') == std::string::npos ? "?treskrandom=" : "&treskrandom=") + std::to_string(ms);
    }
    CURL* h = curl_easy_init();
    if (!h) {
        engine::log("curl error %d", int(CURLE_FAILED_INIT));
        task->m_iErrorCode = CURLE_FAILED_INIT;
        if (task->m_pFile) {
            std::fclose(task->m_pFile);
            task->m_pFile = nullptr;
        }
        ToDone(task);
        return;
    }
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &DownloadMgr::WriteFn);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, task);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &DownloadMgr::ProgressFn);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, task);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &DownloadMgr::HeaderFn);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, task);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, m_lConnectTimeoutSec);
    curl_easy_setopt(h, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, task->m_szErrorText);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, m_lLowSpeedBytes);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, m_lLowSpeedTimeSec);
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_AUTOREFERER, 1L);
    curl_easy_setopt(h, CURLOPT_FILETIME, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (task->m_pFile) curl_easy_setopt(h, CURLOPT_RESUME_FROM_LARGE, curl_off_t(std::ftell(task->m_pFile)));
    task->m_pHandle = h;
    {
        std::lock_guard<std::mutex> lock(m_handleMutex);
        m_handles[h] = task;
    }
    CURLMcode rc = curl_multi_add_handle(m_pMulti, h);
    if (rc != CURLM_OK) engine::log("curl error %d", int(rc));
}

size_t DownloadMgr::WriteFn(char* data, size_t size, size_t n, void* arg) {
    auto* t = static_cast<DownloadTask*>(arg);
    const size_t count = size * n;
    if (!t->m_bBodyStarted) {
        t->m_bBodyStarted = true;
        long status = 0;
        curl_easy_getinfo(t->m_pHandle, CURLINFO_RESPONSE_CODE, &status);
        if (t->m_pFile && status == 200 && std::ftell(t->m_pFile) > 0) {
            // The server ignored the range: the whole body follows, so start from byte 0.
            engine::log("download: %s answered a range request with the whole file", t->m_szUrl.c_str());
            std::fclose(t->m_pFile);
            t->m_pFile = nullptr;
            t->m_dResumeOffset = 0;
            t->m_ucFlags &= static_cast<uint8_t>(~DownloadTask::kContinues);
        }
        if (!t->PrepareForWrite()) return 0;
    }
    if (!t->m_pFile && !t->PrepareForWrite()) return 0;
    return std::fwrite(data, 1, count, t->m_pFile);
}

int DownloadMgr::ProgressFn(void* arg, int64_t dlTotal, int64_t dlNow, int64_t, int64_t) {
    auto* t = static_cast<DownloadTask*>(arg);
    if (dlTotal > 0) {
        t->m_dReceived = double(dlNow);
        t->m_dTotal = double(dlTotal);
        t->m_fProgress = float(double(dlNow) / double(dlTotal));
    }
    return 0;
}

size_t DownloadMgr::HeaderFn(char* data, size_t size, size_t n, void* arg) {
    auto* t = static_cast<DownloadTask*>(arg);
    const size_t count = size * n;
    static const char kField[] = "Content-disposition:";
    static const char kKey[] = "filename=";
    // Each response (a redirect, a retry) starts its own name: only the last one's counts.
    if (startsWithNoCase(data, count, "HTTP/")) t->m_szNameSuffix.clear();
    if (startsWithNoCase(data, count, kField)) {
        const size_t keyLen = sizeof kKey - 1;
        size_t at = sizeof kField - 1;
        size_t found = std::string::npos;
        for (size_t i = at; i + keyLen <= count; ++i) {
            if (strncasecmp(data + i, kKey, keyLen) == 0) {
                found = i + keyLen;
                break;
            }
        }
        if (found == std::string::npos) {
            std::printf("No key-value for \"%s\" in \"%s\"\n", kKey, kField);
        } else {
            size_t end = found;
            while (end < count && data[end] != ';' && data[end] != '\r' && data[end] != '\n') ++end;
            t->SetExtension(data + found, int(end - found));
        }
    }
    return count;
}

std::string DownloadMgr::SuffixFor(DownloadTask* task) {
    std::string text = task->m_szNameSuffix;
    if (text.empty()) {
        text = task->m_szUrl;
        size_t scheme = text.find("://");
        if (scheme != std::string::npos) text = text.substr(scheme + 3);
        size_t slash = text.rfind('/');
        if (slash != std::string::npos) text = text.substr(slash + 1);
    }
    return SafeNamePart(text);
}

bool DownloadMgr::OnDownloadFinished(CURL* handle, int result) {
    curl_multi_remove_handle(m_pMulti, handle);
    DownloadTask* task = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_handleMutex);
        auto it = m_handles.find(handle);
        if (it == m_handles.end()) {
            curl_easy_cleanup(handle);
            return false;
        }
        task = it->second;
    }
    if (result == CURLE_OK)
        task->m_ucFlags |= DownloadTask::kSucceeded;
    else
        task->m_ucFlags &= static_cast<uint8_t>(~DownloadTask::kSucceeded);
    task->m_iErrorCode = result;
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    task->m_iHttpStatus = int32_t(status);

    if (result == CURLE_RANGE_ERROR && task->m_pFile && !task->m_bRestarted) {
        // The server ignores ranges: fetch the whole file again from byte 0 rather than
        // appending a whole body to the partial one.
        engine::log("download: %s cannot resume, starting again", task->m_szUrl.c_str());
        task->m_bRestarted = true;
        task->m_bBodyStarted = false;
        std::fclose(task->m_pFile);
        task->m_pFile = nullptr;
        std::remove(task->m_szLocalPath.c_str());
        task->m_dResumeOffset = 0;
        task->m_ucFlags &= static_cast<uint8_t>(~DownloadTask::kContinues);
        curl_easy_setopt(handle, CURLOPT_RESUME_FROM_LARGE, curl_off_t(0));
        curl_multi_add_handle(m_pMulti, handle);
        return true;
    }
    if ((result == CURLE_HTTP_RETURNED_ERROR || result == CURLE_RECV_ERROR) && task->m_iRetriesLeft > 0) {
        --task->m_iRetriesLeft;
        task->m_bBodyStarted = false;
        curl_off_t from = task->m_pFile ? curl_off_t(std::ftell(task->m_pFile)) : 0;
        if (task->m_pFile) task->m_dResumeOffset = double(from);
        curl_easy_setopt(handle, CURLOPT_RESUME_FROM_LARGE, from);
        curl_multi_add_handle(m_pMulti, handle);
        return true;
    }

    if (task->m_pFile) {
        const std::string suffix = SuffixFor(task);
        std::fflush(task->m_pFile);
        const long pos = std::ftell(task->m_pFile);
        bool wasNamed;
        std::string named;
        {
            std::lock_guard<std::mutex> lock(m_cacheMutex);
            CacheInfo& e = m_cache[task->m_szUrl];
            if (e.name.empty()) e.name = std::filesystem::path(task->m_szLocalPath).filename().string();
            e.offset = static_cast<uint32_t>(std::max(0L, pos));
            if (result == CURLE_OK)
                e.flags |= kComplete;
            else
                e.flags &= ~kComplete;
            wasNamed = e.flags & kNamed;
            if (!wasNamed) {
                if (!suffix.empty()) e.name += "." + suffix;
                e.flags |= kNamed;
            }
            named = m_szRoot + "/" + e.name;
        }
        std::fclose(task->m_pFile);
        task->m_pFile = nullptr;
        if (!wasNamed && named != task->m_szLocalPath) {
            std::remove(named.c_str());
            if (std::rename(task->m_szLocalPath.c_str(), named.c_str()) == 0) task->m_szLocalPath = named;
        }
    }
    {
        std::lock_guard<std::mutex> done(m_doneMutex);
        std::lock_guard<std::mutex> cancel(m_cancelMutex);
        eraseTask(m_cancel, task);
        std::lock_guard<std::mutex> handles(m_handleMutex);
        task->m_pHandle = nullptr;
        m_handles.erase(handle);
        pushDone(task);
    }
    curl_easy_cleanup(handle);
    return result == CURLE_OK;
}

void DownloadMgr::_Cancel(DownloadTask* task) {
    CURL* h = task->m_pHandle;
    if (!h) return;  // finished meanwhile
    task->m_pHandle = nullptr;
    curl_multi_remove_handle(m_pMulti, h);
    curl_easy_cleanup(h);
    if (task->m_pFile) {
        std::fflush(task->m_pFile);
        const long pos = std::ftell(task->m_pFile);
        {
            std::lock_guard<std::mutex> lock(m_cacheMutex);
            auto it = m_cache.find(task->m_szUrl);
            if (it != m_cache.end()) {
                it->second.offset = static_cast<uint32_t>(std::max(0L, pos));
                it->second.flags &= ~kComplete;
            }
        }
        std::fclose(task->m_pFile);
        task->m_pFile = nullptr;
    }
    task->m_ucFlags &= static_cast<uint8_t>(~DownloadTask::kSucceeded);
    std::lock_guard<std::mutex> done(m_doneMutex);
    pushDone(task);
    std::lock_guard<std::mutex> handles(m_handleMutex);
    m_handles.erase(h);
}
