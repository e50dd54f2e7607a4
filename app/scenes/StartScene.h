#pragma once

// The login scene: finds the logic server through the address server, connects, runs the
// platform login and the login request, reacts to every login result and enters the lobby.
// The address request runs on a worker thread; everything else on the game thread.

#include <atomic>
#include <functional>
#include <optional>
#include <string>

#include "engine/EventListener.h"
#include "engine/ui/Widget.h"
#include "ui/common/Asker.h"
#include "ui/common/NoticeDoor.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/scene/CommonScene.h"
#include "ui/scene/SceneEntry.h"
#include "util/Seams.h"

namespace engine {
class Node;
namespace ui {
class TextField;
class ListView;
}  // namespace ui
}  // namespace engine

// What the update scene hands over: its address reply, and the share link of that reply. The
// application answers it from the update manager; the default (tests without the application)
// accepted nothing and keeps the share fields here.
struct UpdateHandover {
    bool m_bAccepted = false;
    bool m_bOpenServer = false;
    std::string m_szIp;
    int m_iPort = 0;
    std::string m_szPromptInfo;
    int m_iMaintainNeedSecond = 0;
};

class UpdateDataCalls {
public:
    virtual ~UpdateDataCalls() = default;
    virtual UpdateHandover data() { SEAM_DEFAULT(); return {}; }
    virtual bool shareEnable() { SEAM_DEFAULT(); return shareEnable_; }
    virtual std::string shareUrl() { SEAM_DEFAULT(); return shareUrl_; }
    virtual void setShareEnable(bool on) { SEAM_DEFAULT(); shareEnable_ = on; }
    virtual void setShareUrl(const std::string& url) { SEAM_DEFAULT(); shareUrl_ = url; }

private:
    bool shareEnable_ = false;
    std::string shareUrl_;
};

// The keys of one address reply that were present with their table type.
struct AddressReply {
    std::optional<int> needLoad;
    std::optional<int> status;
    std::optional<std::string> ip;
    std::optional<int> port;
    std::optional<std::string> promptInfo;
    std::optional<int> shareEnable;
    std::optional<std::string> shareUrl;
    std::optional<int> maintainNeedSecond;
    std::optional<std::string> country;
    std::optional<std::string> countryCode;
    std::optional<std::string> clientIp;
    std::optional<float> latitude;
    std::optional<float> longitude;
    std::optional<std::string> region;
    std::optional<int> matchArea;
};

class StartScene : public CommonScene, public StartSceneEntry {
public:
    // Address states.
    enum AddressState : int { kAddressIdle = 0, kAddressRequesting = 1, kAddressReady = 2, kAddressFailed = 3 };
    // Login wait states.
    enum WaitState : int { kWaitNone = 0, kWaitPlatform = 1, kWaitPlatformSlow = 2, kWaitReply = 3 };

    static constexpr float kPlatformWaitSeconds = 300.0f;
    static constexpr float kShortWaitSeconds = 3.0f;
    static constexpr float kAccountForbidSeconds = 1.5f;
    static constexpr int kMaxSilentRedirects = 4;
    static constexpr int kUrlLimit = 511;
    static constexpr const char* kLayout = "Gui/Login.csb";
    static constexpr const char* kMusic = "event:/BGM/main_bg";
    static constexpr const char* kWorkerName = "StartScene-connectAddress";
    // The public registry of ICP filing numbers (a setting of this build).
    static constexpr const char* kIcpUrl = "https://beian.miit.gov.cn/";
    // The engine's device language code of Chinese.
    static constexpr int kChineseLanguage = 1;
    static constexpr int kBackKeyCode = 6;

    // Texts.
    static constexpr int kTextLoginStart = 401;
    static constexpr int kTextLoginSlow = 402;
    static constexpr int kTextLoginNotDone = 403;
    static constexpr int kTextLoginSent = 404;
    static constexpr int kTextNoReply = 405;
    static constexpr int kTextAgreementNeeded = 192000;
    static constexpr int kTextAddressRequest = 3008;
    static constexpr int kTextAddressFailed = 14;
    static constexpr int kTextNoIp = 15;
    static constexpr int kTextMustUpdate = 8000;
    static constexpr int kTextMaintainTime = 40049;
    static constexpr int kTextRedirectLimit = 3019;

    // Time limits of the address transfer; tests lower them.
    static inline long s_connectTimeoutMs = 10000;
    static inline long s_transferTimeoutMs = 20000;
    // The engine's random draw from lo to hi, both included (the shared generator once it exists).
    static std::function<int(int lo, int hi)> s_randomInt;

    static StartScene* create();
    StartScene();
    ~StartScene() override;
    const char* getKind() const override { return "StartScene"; }

    void onEnter() override;
    void onExit() override;
    void step(float dt) override;

    // The logic connection up (heard as the connection watch's notice while this scene is on
    // screen).
    void firstConnectLogicCallBack();
    void secondConnectLogicCallBack();
    // Platform callbacks.
    void sdkHasCallBack() override;
    void sdkHasCallBackFail() override;
    void endLoginWait() override { m_loginWait.release(); }
    void sdkHadInit() override;
    void setLoginOnConnect(bool on) override { m_bLoginOnConnect = on; }
    void pressPlay() override { touchEnterGame(nullptr, engine::ui::TouchEventType::Ended); }
    bool askLogin(const std::function<bool()>& send) override;
    bool OnLoginSuccess(const LogicEventArgs& args);

    // Touch handlers (touch-ended only).
    void touchService(engine::Ref* sender, engine::ui::TouchEventType type);
    void onSelectedCheckBox(engine::Ref* sender, int selected);
    void onClickAgreementUserURL(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickAgreementURL(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickChildProtect(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClick3rdSharingListURL(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickAge(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickICPURL(engine::Ref* sender, engine::ui::TouchEventType type);
    void touchSwitchAccount(engine::Ref* sender, engine::ui::TouchEventType type);
    void touchEnterGame(engine::Ref* sender, engine::ui::TouchEventType type);
    void touchEnterGuest(engine::Ref* sender, engine::ui::TouchEventType type);
    void touchEnterSingle(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickAccount(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickDelAccount(engine::Ref* sender, engine::ui::TouchEventType type);
    void initAni();
    void updateAccountList();
    void exitButtonSimulate(engine::Ref* sender, engine::ui::TouchEventType type);

    // --- the address server ---
    static void getAddressURL(int addressRetry);
    void getAddressURL() { getAddressURL(m_iAddressRetry); }
    static void connectAddress();
    // The transfer's write callback: appends size * count bytes to the reply string.
    static size_t RecHttpRequest(void* data, size_t size, size_t count, void* reply);
    // Parses a reply and applies it; false (nothing changed) when it is not a JSON object.
    static bool phaseJSON(const char* text);
    static bool phaseJSON(const std::string& text);
    // The reply's keys of their table types; false when the text is not a JSON object.
    static bool parseAddressReply(const std::string& text, AddressReply& out);
    static void applyAddressReply(const AddressReply& reply);
    // The address outcome, once a frame.
    void handleAddressState();
    // Back to the start values of the class-wide address state (tests).
    static void resetAddressStatics();

    static std::atomic<int> m_eAddressState;
    static int returnCode;
    static std::string m_szAddressURL;
    static int m_iIPAddressIndex;
    static bool m_bOpenServer;
    static bool m_bIsGetServerIP;
    static bool m_bIsConnectCandidate;
    static int m_iNeedLoad;
    static int m_iMaintainNeedSecond;
    static std::string m_strError;

    engine::ui::TextField* m_pAccountField = nullptr;
    engine::ui::TextField* m_pPasswordField = nullptr;
    std::string m_szAccount;
    std::string m_szPassword;
    engine::ui::ListView* m_pAccountList = nullptr;
    engine::Node* m_pAgeWindow = nullptr;
    bool m_bFirstConnect = true;
    bool m_bLoginOnConnect = false;
    float m_fLoginTimer = 0.f;
    int m_iLoginWaitState = kWaitNone;
    // The login's and the address request's own waits on the linking box.
    LinkingHold m_loginWait;
    static inline LinkingHold m_addressWait;
    int m_iAddressRetry = 0;
    int m_iAreaRedirectCount = 0;

    engine::Node* getLoginRoot() const { return m_pLogin; }

private:
    engine::Node* find(const char* path) const;
    bool isChinese() const;
    bool agreementAccepted() const;
    void startWait(int state, float seconds);
    void replaceLinkingBox(int text);
    void startPlatformLogin();
    void updateLoginTimer(float dt);
    void onSuccess(const LoginCodeEventArgs& result);
    void redirectArea();
    void requestAddressAgain();
    // The worker: one transfer of the URL it was started with.
    static void SendHttpRequest(unsigned generation, std::string url);

    engine::Node* m_pLogin = nullptr;
    engine::RefPtr<engine::EventListenerKeyboard> m_pBackListener;
    // The scene's login requests; they end with the scene.
    ui::common::Asker m_asker{"StartScene", this};
    // The connection watch's word while the scene is on screen: from its enter to its exit.
    std::optional<ui::common::NoticeDoor> m_sessionNotices;
};
