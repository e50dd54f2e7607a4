#pragma once

#include <cstdint>
#include <string>

class DownloadMgr;
class DetachableTask;

// Fetches a whole installation package into the cache, checks its MD5 and hands its path to
// the host, whose installer only accepts a package signed like the installed one.
class DownloadInstall {
public:
    enum State : int {
        kNone = 0,
        kInit = 1,
        kAsk = 5,
        kDownloading = 6,
        kFailed = 7,
        kReady = 8,
        kHandedOver = 10,
    };
    enum FailReason : int {
        kRemoveFailed = 1,
        kMd5Mismatch = 2,
        kMoveFailed = 3,
        kTransferFailed = 4,
    };
    static constexpr size_t kMaxMd5Text = 63;

    static DownloadInstall _mgr;

    DownloadInstall();
    ~DownloadInstall();
    DownloadInstall(const DownloadInstall&) = delete;
    DownloadInstall& operator=(const DownloadInstall&) = delete;

    void init(const char* url, const char* md5);
    int update();
    void start();
    static bool checkFileMD5(const char* path, const char* expected, char* out);
    void clear();

    std::string GetTempPath() const;
    std::string GetTempOKPath() const;
    std::string GetTempUnzipPath() const;
    std::string GetPatchedBundlePath() const;

    int m_iState = kNone;
    DetachableTask* m_pTask = nullptr;
    double m_dTotal = 0;
    double m_dDownloaded = 0;
    std::string m_szUrl;
    std::string m_szApkPath;
    bool m_bConfirmed = false;
    std::string m_szMd5;
    int m_iFailReason = 0;

    DownloadMgr* m_pDownloads;

private:
    void DropTask();
};
