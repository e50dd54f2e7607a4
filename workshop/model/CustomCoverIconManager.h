#pragma once

// Custom map covers: picking a picture through the host, cropping and scaling it into the
// 370 x 220 cover, uploading it with a server token, switching a map's cover and asking for
// its audit, and the local cache of downloaded cover pictures with its index file. One
// object; everything but the upload's transfer runs on the main thread.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "data/LogicLink.h"

namespace pto::mapeditor {
class DetailMapInfo;
class SPreUploadIcon;
class SUploadIcon;
class SUseCustomIcon;
class SMapIconAudit;
}  // namespace pto::mapeditor

class CustomCoverIconManager {
public:
    static CustomCoverIconManager s_Instance;

    static constexpr const char* kCoverDirName = "korvo_custom_cover_icon";
    static constexpr const char* kPickedFileName = "CustomCoverNoClip.png";
    static constexpr const char* kClipFileName = "CustomCoverOriginal.png";
    static constexpr const char* kIndexFileName = "CustomCoverIconData.dat";
    static constexpr const char* kUploadThreadName = "CustomCoverIcon-uploadFile";
    static constexpr int kCoverWidth = 370;
    static constexpr int kCoverHeight = 220;
    // The host's picker mode for a cover picture.
    static constexpr int kPickerMode = 2;
    static constexpr int kMaxDownloadFailures = 3;
    static constexpr int kDownloadRetries = 2;
    static constexpr std::size_t kMaxFileNameBytes = 255;
    // A reply of the cover service longer than this fails the upload.
    static constexpr std::size_t kMaxReplyBytes = 16 * 1024;
    // The built-in covers' parameter record.
    static constexpr int kCoverEnumParam = 100010382;

    static constexpr int kTextNotPng = 40402;
    static constexpr int kTextNoFile = 40403;
    static constexpr int kTextWriteFailed = 40410;
    static constexpr int kTextUploaded = 100261;
    static constexpr int kTextCoverUsed = 100268;
    static constexpr int kTextCoverUnused = 100269;
    static constexpr int kTextNotSent = 3004;

    // A rectangle in the picked picture's pixels, origin top-left.
    struct ClipRect {
        float x = 0.f;
        float y = 0.f;
        float width = 0.f;
        float height = 0.f;
        bool isZero() const { return x == 0.f && y == 0.f && width == 0.f && height == 0.f; }
    };
    struct CoverDownload {
        std::string url;
        int32_t failTimes = 0;
    };
    // What a cover view shows: a built-in cover's picture (empty when the index is outside
    // the list) and, when the custom cover applies and is cached, its local file instead.
    struct CoverChoice {
        std::string builtInPicture;
        std::string localFile;
    };
    // What the upload thread takes, copied before it starts.
    struct UploadJob {
        std::string url;
        std::string token;
        uint64_t mapId = 0;
        std::string clipPath;
        std::string caFile;
    };

    CustomCoverIconManager() = default;
    ~CustomCoverIconManager();
    CustomCoverIconManager(const CustomCoverIconManager&) = delete;
    CustomCoverIconManager& operator=(const CustomCoverIconManager&) = delete;

    // ---- lifecycle
    bool init();
    // Logout: ends the upload, forgets the account's cover state; the picture cache stays.
    void clearData();
    void update(float dt);
    void resetForTesting();

    // ---- paths
    // <external dir>/Cache/korvo_custom_cover_icon
    std::string coverFolder() const;
    std::string pickedPicturePath() const;
    std::string clipPicturePath() const;

    // ---- picking
    void openPhoto();
    void openCamera();
    // What the player picked reaches the crop window as the host's notice
    // (platform::CoverPictureSaved); the crop window's confirm comes back as afterClip.

    // ---- crop, save, upload
    // The crop window's confirm: the cover is written and its upload asked for. Returns
    // save_png's result.
    int afterClip(const ClipRect& crop);
    // 0 written; 1 output below 2 pixels or a writer error; 2 not a PNG or it does not decode;
    // 3 neither RGB nor RGBA after expansion (grey); 4 no source or the target cannot be
    // written; 5 no memory or the picture over the caps; 6 the crop empty, not finite, or its
    // origin outside the picture.
    static int save_png(const char* source, const char* target, int width, int height, ClipRect crop);
    // Each returns whether the connection queued it.
    bool sendCPreUploadIcon();
    bool sendCUploadIcon();
    // The switch of map `mapId`'s cover (0: a map not uploaded, which the server refuses).
    bool sendCUseCustomIcon(uint64_t mapId, bool use);
    // Nothing for 0.
    bool sendCMapIconAudit(uint64_t mapId);
    void uploadFilePost();
    // The thread's body: one multipart post; the reply's body, empty when the transfer failed.
    static std::string SendHttpRequest(const UploadJob& job, const std::atomic<bool>* abort);
    // The service's reply, on the main thread: {"token": text} sends CUploadIcon.
    void phaseJSON(const std::string& body);
    // Waits for the upload thread (its result is dropped).
    void joinUpload();

    // ---- covers and their cache
    // Asking for a custom cover that is not cached queues its download.
    CoverChoice chooseCover(const pto::mapeditor::DetailMapInfo& info, bool approvedOnly);
    std::string getLocalCustomCoverIconPath(const std::string& url);
    bool isCustomCoverUploaded();
    void startDownload(const std::string& url);
    // The cache file of a cover address: '/' becomes '-'; empty for a name refused.
    static std::string getLocalFileName(const std::string& url);
    void readLocalPic();
    void saveLocalPic();

    // ---- handlers
    void processSPreUploadIcon(const pto::mapeditor::SPreUploadIcon& msg);
    void processSUploadIcon(const pto::mapeditor::SUploadIcon& msg);
    void processSUseCustomIcon(const pto::mapeditor::SUseCustomIcon& msg);
    void processSMapIconAudit(const pto::mapeditor::SMapIconAudit& msg);

    // ---- state
    static std::string m_szUploadUrl;
    static std::string m_szDownloadUrl;

    std::map<std::string, std::string> m_mapLocalPics;
    std::vector<CoverDownload> m_vecDownloadList;
    uint32_t m_uDownloadTask = 0;
    // 0 idle, 1 downloading, 2 the last attempt failed, 3 the last one succeeded.
    int32_t m_iDownloadState = 0;
    std::string m_strCoverDir;
    // The map a cover is uploaded or switched for; 0 none.
    uint64_t m_ullCoverMapId = 0;
    std::string m_strUploadToken;
    std::string m_strServiceToken;
    bool m_bCoverApproved = false;
    int32_t m_iCurDailyUploadIconNum = 0;
    int32_t m_iMaxUploadIconNum = 0;
    std::string m_strLatestIconUrl;
    uint32_t m_iLatestIconAuditStatus = 0;
    // The last confirmed crop and how many there were (the crop window's tests read them).
    ClipRect m_lastClip;
    int m_iClipCount = 0;

    // Whether the upload thread is still posting (it ends by itself once the service answered).
    bool isUploadRunning() const { return m_uploadBusy.load(); }

private:
    void registerHandlers();
    void unregisterHandlers();
    void drainUploads();
    // True when the download completed and its picture is held.
    bool finishDownload();
    void failAttempt(const char* why);
    bool isCoverFile(const std::string& path) const;

    std::vector<data::LogicLink::Registration> m_handlers;
    bool m_bPreUploadRequested = false;
    std::thread m_uploadThread;
    std::atomic<bool> m_uploadAbort{false};
    std::atomic<bool> m_uploadBusy{false};
    std::mutex m_replyMutex;
    std::deque<std::string> m_replies;
};
