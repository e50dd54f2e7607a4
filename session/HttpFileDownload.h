#pragma once

#include <atomic>
#include <deque>
#include <mutex>
#include <string>

#include "engine/Ref.h"
#include "engine/Value.h"

// Fetches files named by full URLs into the external files directory, one at a time, and
// remembers across runs (in "DownloadFileConfig.plist") which URLs were fetched completely.
// Screens ask getIsDownloadFile(url) and load getLocalFilePathFromURL(url), or call
// addDownload(url) and look again later.
class HttpFileDownload : public engine::Ref {
public:
    static constexpr const char* kRecordFile = "DownloadFileConfig.plist";
    // The queue's step on the scheduler.
    static constexpr float kStepSeconds = 0.5f;
    // A transfer that moves no byte for this long ends as failed and the queue goes on;
    // lowered by tests.
    static inline int s_stallSeconds = 30;
    static inline int s_connectTimeoutSeconds = 15;

    static HttpFileDownload* getInstance();

    // (Re)reads the record file, writing an empty one when there is none. True.
    bool init();
    // The download folder followed by "/" and the URL's last segment; "" when the URL has
    // no '/' or the segment could leave the folder (empty, ".", "..", a separator, a NUL).
    static std::string getLocalFilePathFromURL(const char* url);
    static std::string getLocalFilePathFromURL(const std::string& url);
    void addDownload(const char* url);
    bool getIsDownloadFile(const char* url);
    void clearDownloadCache();
    void updateDownloading(float dt);
    void download(const std::string& url, const std::string& localPath);

    // A transfer is running.
    static bool isInTransfer() { return bIsInHttpFileDownload.load(); }
    size_t queued() const { return m_queue.size(); }
    int fileCount() const { return m_iFileCount.load(); }
    const std::string& configPath() const { return m_szConfigPath; }

private:
    struct Request {
        std::string url;
        std::string localPath;
    };

    HttpFileDownload() = default;
    void writeRecordLocked();
    static void transfer(HttpFileDownload* self, std::string url, std::string localPath);

    std::mutex m_mutex;  // the map and the record file
    engine::ValueMap m_downloadMap;
    std::string m_szConfigPath;
    std::atomic<int> m_iFileCount{0};
    std::deque<Request> m_queue;
    bool m_bScheduled = false;

    static inline std::atomic<bool> bIsInHttpFileDownload{false};
};
