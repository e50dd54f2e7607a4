#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

// Copies the resource archive stored in the installed package, byte for byte, to the cache on
// a thread of its own; the update scene polls the status and the counters each frame.
class UnzipManager {
public:
    enum Status : int32_t {
        kStarted = 1,
        kCopying = 2,
        kFailed = 3,
        kDone = 4,
        kAcknowledged = 5,
        kNoSpace = 6,
    };
    static constexpr size_t kBlock = 1024;

    static UnzipManager _mgr;

    UnzipManager() = default;
    ~UnzipManager() { stop(); }
    UnzipManager(const UnzipManager&) = delete;
    UnzipManager& operator=(const UnzipManager&) = delete;

    void init(unsigned short codeVersion, unsigned int resVersion, const char* srcPath, long long offset,
              long long length, const char* destPath);
    void start();
    void stop();
    static double GetExternalSize();
    static double GetAndroidSize();
    static void* _UnZipThread(void* self);
    // 0 copied, 1 failed, 2 not enough space.
    int RunUnZipThread();

    std::thread m_thread;
    std::atomic<int32_t> m_iTotal{0};
    std::atomic<int32_t> m_iDone{0};
    int32_t m_iFreeSpace = 0;
    std::atomic<int32_t> m_iStatus{0};
    bool m_bStopped = false;
    std::string m_szSrcPath;
    std::string m_szDestPath;
    int64_t m_llOffset = 0;
    int64_t m_llLength = 0;
};
