#pragma once

// The share manager: the screens share pictures and links through it, and the share results
// come back through it as the share-finished event. It configures the sharing SDK for the two
// chat platforms at first use, captures the running scene as a picture (the
// screenshot-finished event), and copies pictures out of the packed archive to share them.
// Main thread only.

#include <string>

#include "engine/Ref.h"
#include "engine/host/ShareSdk.h"
#include "platform/SDKManager.h"

// The social channel a caller shares to; passed through to the platform unchanged.
enum SOCIAL_CHANNEL_TYPE : int { SOCIAL_CHANNEL_NONE = 0 };

class ShareMgr : public engine::Ref {
public:
    static constexpr const char* kConfigFile = "ShareSDK.xml";
    static constexpr const char* kScreenshotName = "screenshot.jpg";
    static constexpr const char* kCopyJpg = "/shareCopy.jpg";
    static constexpr const char* kCopyPng = "/shareCopy.png";
    static constexpr int kTextTitle = 2005;
    static constexpr int kTextDescription = 2006;
    static constexpr float kMenuX = 100.f;
    static constexpr float kMenuY = 100.f;

    // Build settings: the sharing SDK's application key (13 lowercase hex digits) and the
    // address of the product icon shared with links.
    static inline std::string s_applicationKey;
    static inline std::string s_iconPictureUrl;

    // Created on first use (configured, not awaiting a result) and kept for the life of the process.
    static ShareMgr* getInstance();
    // The configuration again; true.
    bool init();
    void initShareSDKConfig();

    // Captures the running scene into external dir + "/screenshot.jpg" and fires the
    // screenshot-finished event; with frameSize the view's frame size, else the window's.
    void screenshot(bool frameSize, SOCIAL_CHANNEL_TYPE channel);
    void share(const std::string& path, bool awaitResult, SOCIAL_CHANNEL_TYPE channel);
    void shareVFSPicture(const char* path, SOCIAL_CHANNEL_TYPE channel);
    void inviteFriends(const char* path, SOCIAL_CHANNEL_TYPE channel, SDKManager::InviteFilterType filter);
    void shareLink(const char* url, SOCIAL_CHANNEL_TYPE channel);
    void shareGetNow(std::string& url, SOCIAL_CHANNEL_TYPE channel);
    void genLinkAndShare(std::string& url, std::string& picture, SOCIAL_CHANNEL_TYPE channel);
    // The anniversary web-page share: the SDK's own menu in the store-channel editions.
    void shareLink(std::string url, std::string title, std::string text, std::string picture);

    // When a share result is awaited: fires the share-finished event with ok and stops waiting.
    void callHandler(bool ok);

    bool isAwaitingResult() const { return m_bAwaitingResult; }
    void setAwaitingResult(bool on) { m_bAwaitingResult = on; }

    // The area info of an invitation: region id in the high 16 bits, the server type's low 16 bits.
    static int areaInfo(int regionId, int serverType);

private:
    ShareMgr() = default;
    // Copies a picture (from the archive too) to the external folder; "" when it cannot.
    static std::string copyPicture(const char* path, const char* name);
    bool m_bAwaitingResult = false;
};

// The result callback of the sharing SDK's share menu.
void shareContentResultHandler(int reqId, int state, int platform, const engine::ShareSdk::Dictionary& result);
