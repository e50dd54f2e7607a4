#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/ForkHeld.h"

typedef void CURL;
typedef void CURLM;

// A download the caller creates, queues with DownloadMgr::Download and owns. The caller polls
// the finished and succeeded bits, which DownloadMgr::Update sets on the main thread.
class DownloadTask {
public:
    enum Flag : uint8_t {
        kResume = 1 << 0,     // resuming allowed (set by the creator)
        kContinues = 1 << 1,  // the transfer continues an existing file
        kFinished = 1 << 2,
        kSucceeded = 1 << 3,
        kManagerBits = kContinues | kFinished | kSucceeded,
    };

    DownloadTask() = default;
    DownloadTask(bool resume, int maxRetries) : m_iMaxRetries(maxRetries) { m_ucFlags = resume ? kResume : 0; }
    virtual void onCompleted() {}
    virtual ~DownloadTask() = default;
    DownloadTask(const DownloadTask&) = delete;
    DownloadTask& operator=(const DownloadTask&) = delete;

    bool IsFinished() const { return m_ucFlags & kFinished; }
    bool IsSucceeded() const { return m_ucFlags & kSucceeded; }
    const char* GetError() const;
    void SetExtension(const char* text, int n);
    bool PrepareForWrite();

    std::string m_szUrl;
    std::string m_szLocalPath;
    std::string m_szNameSuffix;
    CURL* m_pHandle = nullptr;
    std::atomic<float> m_fProgress{0};
    std::atomic<double> m_dReceived{0};
    std::atomic<double> m_dTotal{0};
    std::atomic<double> m_dResumeOffset{0};
    int32_t m_iMaxRetries = 0;
    int32_t m_iRetriesLeft = 0;
    int32_t m_iErrorCode = 0;
    int32_t m_iHttpStatus = 0;
    char m_szErrorText[256] = {};
    FILE* m_pFile = nullptr;
    std::atomic<uint8_t> m_ucFlags{0};

private:
    friend class DownloadMgr;
    bool m_bBodyStarted = false;  // the current attempt has delivered body bytes
    bool m_bRestarted = false;    // a refused resume was started again from byte 0
};

// A task its owner may drop before it has finished: the manager still refers to it then, so
// it deletes itself once the manager has finished it.
class DetachableTask : public DownloadTask {
public:
    using DownloadTask::DownloadTask;
    // Ends the owner's interest; the task must have been queued.
    void Detach() {
        if (IsFinished())
            delete this;
        else
            m_bDetached = true;
    }
    void onCompleted() override {
        if (m_bDetached) delete this;
    }

private:
    bool m_bDetached = false;
};

// Downloads by URL on one "download-mgr" thread over one curl multi handle, into a cache
// folder whose index ("__dlcache__") survives restarts: complete files are served again
// without a transfer, partial ones resumed with a range request.
//
// Lock order: done list, pending list, cancel list, handle map, cache map.
class DownloadMgr {
public:
    struct CacheInfo {
        std::string name;
        uint32_t offset = 0;
        uint32_t flags = 0;  // kComplete, kNamed
    };
    static constexpr uint32_t kComplete = 1;
    static constexpr uint32_t kNamed = 2;
    using CacheMap = std::map<std::string, CacheInfo>;

    static constexpr const char* kIndexName = "__dlcache__";
    // Time limits of a transfer and of the idle loop; tests may lower them.
    long m_lConnectTimeoutSec = 20;
    long m_lLowSpeedBytes = 10;
    long m_lLowSpeedTimeSec = 60;
    int m_iIdleWaitMs = 200;

    static DownloadMgr _mgr;

    DownloadMgr() = default;
    ~DownloadMgr();
    DownloadMgr(const DownloadMgr&) = delete;
    DownloadMgr& operator=(const DownloadMgr&) = delete;

    void Start(const char* root, bool cacheBusting);
    void Download(const std::string& url, DownloadTask* task);
    void Cancel(DownloadTask* task);
    void CancelAll();
    void Shutdown();
    void Update();

    std::string GetDownloadedFilePath(const std::string& url);
    bool DeleteFileByURL(const std::string& url);
    void RemoveCache(const std::string& url);
    static FILE* FileOpen(const char* path, const char* mode);
    void FlushCache(bool flush);

    const std::string& GetRoot() const { return m_szRoot; }
    bool IsRunning() const { return !m_bStopped.load(); }
    // A task queued and not yet finished by the thread (its end may still wait for Update).
    bool InTransfer() const { return m_iInTransfer.load() > 0; }
    CacheMap CacheSnapshot();

    // The index's bytes and back. Reading keeps every entry read before the data broke off.
    static std::vector<uint8_t> EncodeCacheIndex(int64_t counter, const CacheMap& cache);
    static bool DecodeCacheIndex(const uint8_t* data, size_t size, int64_t& counter, CacheMap& cache);
    // One plain file-name part from outside text: no separators, "..", control characters.
    static std::string SafeNamePart(const std::string& text);

private:
    void InitCache();
    void RunDownloadThread();
    void _Download(DownloadTask* task);
    void _Cancel(DownloadTask* task);
    bool OnDownloadFinished(CURL* handle, int result);
    void Wake();
    std::string SuffixFor(DownloadTask* task);
    void ToDone(DownloadTask* task);
    // Every task queued reaches the done list once; under m_doneMutex.
    void pushDone(DownloadTask* task);

    static size_t WriteFn(char* data, size_t size, size_t n, void* task);
    static int ProgressFn(void* task, int64_t dlTotal, int64_t dlNow, int64_t, int64_t);
    static size_t HeaderFn(char* data, size_t size, size_t n, void* task);

    std::string m_szRoot;
    bool m_bCacheBusting = true;
    std::mutex m_cacheMutex;
    std::mutex m_flushMutex;
    CacheMap m_cache;
    int64_t m_llCounter = 0;
    std::thread m_thread;
    std::atomic<bool> m_bStopped{true};
    bool m_bCurlInit = false;
    CURLM* m_pMulti = nullptr;
    std::mutex m_handleMutex;
    std::map<CURL*, DownloadTask*> m_handles;
    std::mutex m_pendingMutex, m_cancelMutex, m_doneMutex;
    std::vector<DownloadTask*> m_pending, m_cancel, m_done;
    std::atomic<int> m_iInTransfer{0};
    std::mutex m_wakeMutex;
    std::condition_variable m_wake;
    bool m_bWoken = false;
    // A child forked while the thread holds one of them (its idle loop takes three of them five
    // times a second) finds it free: the main thread's Update and Download take them there.
    engine::forkheld::Joined m_doneHeld{m_doneMutex, engine::forkheld::kDownloadDone};
    engine::forkheld::Joined m_pendingHeld{m_pendingMutex, engine::forkheld::kDownloadPending};
    engine::forkheld::Joined m_cancelHeld{m_cancelMutex, engine::forkheld::kDownloadCancel};
    engine::forkheld::Joined m_handleHeld{m_handleMutex, engine::forkheld::kDownloadHandles};
    engine::forkheld::Joined m_flushHeld{m_flushMutex, engine::forkheld::kDownloadFlush};
    engine::forkheld::Joined m_cacheHeld{m_cacheMutex, engine::forkheld::kDownloadCache};
    engine::forkheld::Joined m_wakeHeld{m_wakeMutex, engine::forkheld::kDownloadWake};
};
