#pragma once

// The first scene after launch. Before any server connection it reads the versions of the
// resources it carries, copies the archive embedded in the package on first run, asks the
// address server what to do, then runs the hot update or the whole-package download, sends the
// player to a store or web page, or goes straight on; it ends by making the cached archive the
// file root and starting the scene manager's second stage. Everything is driven by the one
// integer state of UpdateManager, polled each frame: worker threads never touch the screen.

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/update/UpdateManager.h"
#include "engine/Node.h"
#include "engine/ui/Widget.h"

class UpdateScene : public engine::Scene {
public:
    // The detached request threads (the system shows at most 15 bytes of a name).
    static constexpr const char* kAddressThreadName = "updateScene-ConnectServer";
    static constexpr const char* kWholePackageThreadName = "updateScene-WholePackage";
    static constexpr const char* kLayout = "Update.csb";
    static constexpr const char* kDefaultManifest = "android_hot_update.json";
    // Build setting: the page of this game in the TapTap store app, opened by the TapTap
    // edition when a new package must be installed (the update settings file has no key for it).
    static constexpr const char* kTapTapStoreLink = "https://www.taptap.cn/app/korvo";
    // Time limits of one query: connecting, and the whole transfer (a server that accepts and
    // never answers). Tests lower them.
    static inline long s_connectTimeoutSeconds = 10;
    static inline long s_transferTimeoutMs = 30000;
    // A reply larger than this fails its transfer.
    static constexpr size_t kMaxReplyBytes = 1 << 20;

    // The transfer of one query: the curl result code (0 for a completed transfer) and the body.
    // Tests put their own in; null is the real one.
    using Transfer = int (*)(const std::string& url, std::string& body);
    static inline Transfer s_transfer = nullptr;

    enum class Reply { kAddress, kWholePackage };

    static UpdateScene* create();
    ~UpdateScene() override;
    const char* getKind() const override { return "UpdateScene"; }
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    void initData();
    void unzipResource();
    void startPatch();
    void enterLogin();
    void setErrorVisible(bool visible, int type, const std::string& tips, const std::string& okLabel,
                         const std::string& helpLabel);
    void setLoadingVisible(bool visible);
    void updateProgress(float percent);
    void setTipsVisible(bool visible, const std::string& text);
    void PrepareGameResource(const char* path);
    void onClickErrorOK(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickErrorHelp(engine::Ref* sender, engine::ui::TouchEventType type);

    // The queries and their replies.
    void getNewAddressURL();
    void connectNewAddress();
    void connectAddress() { connectNewAddress(); }
    void getNeedWholePackageURL();
    void connectWholePackageAddress();
    void getServerURL();
    static void* SendHttpRequest(void* unused);
    static size_t RecHttpRequest(void* data, size_t size, size_t count, void* body);
    // Reads a reply into the fields; anything but a JSON object changes nothing, and a member
    // of another type than expected is ignored.
    static void phaseJSON(const char* body, size_t size, Reply kind);

    // The patch record the patcher keeps of the diff it applies; empty when unreadable.
    static std::string GetDiffFilePath();
    // The host's facts about the embedded archive; a missing method means none.
    static long long GetResLength();
    static long long GetResOffset();
    static std::string GetAPKPath();

    // The hot update's size question (text 21 and whole B, KB or MB) and its bar: the
    // download fills 0 to 50 (v, the patcher's own percent, when nothing is known of the
    // sizes), applying 50 to 100.
    static std::string HotUpdateSizeText(long long bytes);
    static float DownloadPercent(double resumeOffset, double received, double total, int v);
    static int ApplyPercent(int v) { return v / 2 + 50; }

    // Request threads still running.
    static int requestsInFlight();
    // The counters each query sends as "retrycount".
    static int addressCounter();
    static int wholePackageCounter();
    // Back to the values of a fresh process (tests).
    static void resetForTesting();

    // Members.
    unsigned short m_usCodeVersion = 0;
    unsigned short m_usResVersion = 0;
    std::string m_szPackageName;
    std::string m_szApkPath;
    long long m_llResOffset = 0;
    long long m_llResLength = 0;
    engine::Node* m_pRootNode = nullptr;
    engine::Node* m_pErrorNode = nullptr;
    engine::Node* m_pLoadingNode = nullptr;
    engine::Node* m_pTipsNode = nullptr;
    int m_iRetryCount = 0;
    bool m_bPatchConfirmed = false;
    bool m_bTapTapEdition = false;

    // Process-wide, they outlive the scene.
    static inline std::string m_szNewAddressURL;
    static inline std::string m_szWholePackageURL;
    static inline std::string m_szServerURL;
    static inline std::string m_szHotUpdateURL;
    static inline std::string m_szHotUpdateJson;
    static inline std::string m_szWholePackageDownloadUrl;
    static inline std::string m_szMD5;
    static inline std::string m_szAddressHelpUrl;
    static inline int m_iAddressType = 0;
    static inline bool m_bOpenUrl = false;
    static inline bool m_bNeedDownloadInstall = false;
    static inline double m_dDownloadFileSize = 0;
    static inline int m_iIPAddressIndex = 0;
    static inline int returnCode = 0;

private:
    UpdateScene() = default;
    void stepCopy();
    void stepAddressFailed();
    void stepAddressReply();
    void stepHotUpdate();
    void stepInstall();
    void stepWholePackageFailed();
    void stepWholePackageReply();
    // Free-space test and installer start for a package the replies describe.
    void startInstall();
    void startRequest(int state, const char* threadName);
    // The loading group shown with its bar at a percent.
    void showBar(float percent) {
        setLoadingVisible(true);
        updateProgress(percent);
    }
    void showError(int text) { setErrorVisible(true, 1, text_(text), "", ""); }
    void showRetryError(int text) { setErrorVisible(true, 2, text_(text), text_(22), ""); }
    static const std::string& text_(int n);

    bool m_bHandedOver = false;
};
