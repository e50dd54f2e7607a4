#pragma once

// Custom avatars: the own avatar list and those of the players whose profile was asked for (by
// player, the newest kept), the pick, clip and upload
// handshake, deletion and reports, and a download cache of other players' avatar pictures with
// a local index. Names and addresses come from other players and the server: names are checked
// before they name a file or an address, and every file stays inside the avatar folder.

#include <atomic>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/LogicLink.h"
#include "logic/logic.pb.h"
#include "session/MultipartPost.h"

// One player's avatar list.
struct CustomHeadIconInfo {
    std::vector<pto::logic::SCustomHeadIconInfo_CustomHeadIcon> icons;
    // Per kept icon: its position in the server's list, the slot delete and report requests name.
    std::vector<int32_t> indexes;
    int32_t useIndex = -1;
    std::string guid;
    void reset() {
        icons.clear();
        indexes.clear();
        useIndex = -1;
        guid.clear();
    }
};

struct HeadIconDownloadInfo {
    std::string name;
    int32_t failCount = 0;
};

// A clip square in pixels of the picked picture, origin at its top-left pixel, y downward.
struct AvatarClipRect {
    float x = 0.f;
    float y = 0.f;
    float width = 0.f;
    float height = 0.f;
    bool isZero() const { return x == 0.f && y == 0.f && width == 0.f && height == 0.f; }
};

class CustomHeadIconManager {
public:
    static CustomHeadIconManager s_Instance;

    static constexpr int kLockLevelSetting = 5320240;
    static constexpr const char* kFolderName = "korvo_custom_head_icon";
    static constexpr const char* kNoClipFile = "customHeadIconNoClip.png";
    static constexpr const char* kOriginalFile = "customHeadIconOriginal.png";
    static constexpr const char* kThumbnailFile = "customHeadIconThumbnail.png";
    static constexpr const char* kIndexFile = "customHeadIconData.dat";
    static constexpr size_t kMaxNameBytes = 200;
    static constexpr int kMaxFailures = 3;
    static constexpr int kDownloadRetries = 2;
    static constexpr int kPickerKind = 1;
    static constexpr float kClipDelay = 0.2f;
    static constexpr int kTextNotSent = 3004;
    // Other players' lists kept at once; the oldest asked goes first.
    static constexpr std::size_t kKeptOthers = 16;

    CustomHeadIconManager() = default;
    ~CustomHeadIconManager();
    CustomHeadIconManager(const CustomHeadIconManager&) = delete;
    CustomHeadIconManager& operator=(const CustomHeadIconManager&) = delete;

    // Lifecycle.
    bool init();
    void update(float dt);
    void clearData();
    void initCustomHeadIconLockLevel();
    void readLocalPic();
    void saveLocalPic();
    void unregisterHandlers();

    // Picking and clipping.
    void openPhoto();
    void openCamera();
    // What the player picked reaches the crop window as the host's notice
    // (platform::AvatarPictureSaved); the crop window hands its square here.
    void afterClip(const AvatarClipRect& rect);
    // 0 written; 1 target below 2 pixels or a writer error; 2 not a PNG or it does not decode;
    // 3 a colour type other than RGB or RGBA in the header; 4 no source, or the target cannot be
    // written; 5 no memory, or the picture over the caps; 6 the clip empty or not finite.
    static int save_png(const char* src, const char* dst, int width, int height, AvatarClipRect rect);

    // Download cache.
    std::string getLocalCustomHeadIconPath(const std::string& name);
    // The cache file of an avatar name (hex MD5 + ".png"); "" for a name that is refused.
    static std::string getLocalFileName(const std::string& name);
    // A name from the server that may name a cached file and an address.
    static bool isAcceptableName(const std::string& name);
    // The name percent-encoded for an address: every byte but unreserved ones and '/'.
    static std::string encodeNameForUrl(const std::string& name);
    void startDownload(const std::string& name);

    // Requests.
    bool sendCPreuploadCustomHeadIcon();
    bool sendCDeleteCustomHeadIcon(int index);
    bool sendCUpdateCustomHeadIcon();
    // Any thread: the confirmation of an upload with the token of its own reply.
    static bool sendCUpdateCustomHeadIcon(const std::string& token);
    bool sendCShowCustomHeadIconInfo(const std::string& guid);
    bool sendCWhistleBlowingCustomHeadIcon(const std::string& guid, int index, const std::string& name2);

    // Handlers.
    void processSCustomHeadIconInfo(const pto::logic::SCustomHeadIconInfo& m);
    void processSPreuploadCustomHeadIcon(const pto::logic::SPreuploadCustomHeadIcon& m);
    void processSDeleteCustomHeadIconInWeb(const pto::logic::SDeleteCustomHeadIconInWeb& m);
    void processSUpdateCustomHeadIconUrl(const pto::logic::SUpdateCustomHeadIconUrl& m);

    // Transfers (each on a transfer worker, with copies taken when started).
    void uploadFilePost();
    void delFilePost();
    struct UploadJob {
        std::string url;
        std::string token;
        std::string originalPath;
        std::string thumbnailPath;
        session::MultipartLimits limits;
    };
    struct DeleteJob {
        std::string url;
        std::string token;
        session::MultipartLimits limits;
    };
    static int SendHttpRequest(const UploadJob& job, const std::atomic<bool>* abort);
    static int SendDelHttpRequest(const DeleteJob& job, const std::atomic<bool>* abort);
    // The limits every avatar transfer runs with; tests lower them.
    static session::MultipartLimits& transferLimits();
    static size_t RecHttpRequest(void* data, size_t size, size_t count, std::string* body);
    // The token of an upload reply: a JSON object with a string member "token".
    static std::optional<std::string> phaseJSON(const std::string& body);

    // Accessors.
    const CustomHeadIconInfo& selfInfo() const { return m_selfInfo; }
    // Another player's list as his last answer brought it; null when none is kept.
    const CustomHeadIconInfo* othersInfo(const std::string& guid) const;
    const std::vector<int32_t>& lockLevels() const { return m_lockLevels; }
    const std::vector<int32_t>& monthCardLockLevels() const { return m_monthCardLockLevels; }
    const std::string& cacheDir() const { return m_szCacheDir; }
    const std::string& noClipPath() const { return m_szNoClipPath; }
    const std::string& originalPath() const { return m_szOriginalPath; }
    const std::string& thumbnailPath() const { return m_szThumbnailPath; }
    const std::map<std::string, std::string>& localPics() const { return m_localPics; }
    const std::vector<HeadIconDownloadInfo>& downloadQueue() const { return m_downloadQueue; }
    int downloadState() const { return m_downloadState; }
    bool isOpen() const { return m_isOpen; }

    int32_t m_uploadIndex = -1;
    std::string m_szPreuploadToken;
    std::string m_szUploadToken;
    std::string m_szDelToken;

    static std::string m_szUploadUrl;
    static std::string m_szDownloadUrl;
    static std::string m_szDelUrl;

private:
    void setAddresses(const std::string& upload, const std::string& download, const std::string& del, bool open);
    void failAttempt();
    // A file the index may record: directly in the avatar folder, not one of the four own files.
    bool isCacheFile(const std::string& path) const;

    std::map<std::string, std::string> m_localPics;
    std::vector<HeadIconDownloadInfo> m_downloadQueue;
    bool m_downloadTask = false;  // the downloader holds our task
    int m_downloadState = 0;
    std::string m_szCacheDir;
    bool m_isOpen = false;
    std::string m_szNoClipPath;
    std::string m_szOriginalPath;
    std::string m_szThumbnailPath;
    CustomHeadIconInfo m_selfInfo;
    std::vector<CustomHeadIconInfo> m_others;  // by guid, the newest last
    std::vector<int32_t> m_lockLevels;
    std::vector<int32_t> m_monthCardLockLevels;
    data::LogicLink::Registration m_infoHandler, m_preuploadHandler, m_deleteHandler, m_urlHandler;
};
