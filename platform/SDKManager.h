#pragma once

// The game's gateway to the host platform's services. Requests go out through the virtual
// operations a platform binding implements; answers come back on host threads as
// LoginCallBackData records, which only enter the queue. update(), once per frame on the
// engine thread, hands each queued answer to its handler.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// One answer of the host.
struct LoginCallBackData {
    int requestCode = 0;
    int resultCode = 0;
    std::string resultString;
    std::string extraString;
    int channelType = 0;
};

// One profile of the platform friend list: platform id, name, link (empty here), picture.
struct FBProfile {
    std::string id;
    std::string name;
    std::string link;
    std::string picture;
};

class SDKManager {
public:
    // Chosen by the invite chooser and passed through unchanged.
    enum InviteFilterType : int {};
    enum ADPlacement : int {};

    // The request codes of the host's answers.
    enum RequestCode : int {
        kInit = 0,
        kLogin = 1,
        kPay = 2,
        kExit = 3,
        kLogout = 4,
        kAdPlayed = 5,
        kShare = 6,
        kInvite = 21,
        kRealNameAuth = 22,
        kBind = 23,
        kAdAvailable = 25,
        kThirdPartyProfile = 26,
        kThirdPartyFriendList = 27,
        kBindIdentify = 28,
        kBindPhoneNumber = 29,
        kForcedLogout = 32,
        kQueryBindPhone = 99,
    };

    SDKManager() = default;
    virtual ~SDKManager();
    SDKManager(const SDKManager&) = delete;
    SDKManager& operator=(const SDKManager&) = delete;

    // The one manager the scene manager keeps, or null before it is made; answers that the
    // host delivers before then are dropped. Safe from any thread.
    static SDKManager* current();
    static void setCurrent(SDKManager* manager);

    virtual void init() = 0;
    virtual void Login() = 0;
    virtual void Logout() = 0;
    virtual void Exit() = 0;
    virtual void Unsubscribe() = 0;
    virtual void Policy() = 0;
    virtual void Agreement() = 0;
    virtual void pluginShareMenu() = 0;
    virtual void childProtectGuide() = 0;
    virtual void collectMenu(const std::string& areaId, const std::string& roleId) = 0;
    virtual void privacyProtection(const std::string& areaId, const std::string& roleId) = 0;
    virtual void bind(int channel) = 0;
    virtual void pay(const std::string& order) = 0;
    virtual void sharePhoto(const std::string& path, int channel) = 0;
    virtual void shareLinks(const std::string& link, const std::string& title, const std::string& picture,
                            const std::string& description, int channel) = 0;
    virtual void trackEvent(const std::string& name, const std::string& data) = 0;
    virtual void showSDKCustomWindow(const std::string& text) = 0;
    virtual void inviteFriends(const std::string& picture, const std::string& title, const std::string& description,
                               int channel, const std::string& params, int regionId, InviteFilterType filter) = 0;
    virtual void submitRoleInfo(int stage, const std::string& t1, const std::string& t2, const std::string& t3,
                                const std::string& t4, const std::string& t5, const std::string& t6,
                                const std::string& t7, const std::string& t8, int number) = 0;
    virtual int getSubChannelID() = 0;
    virtual void setRegion(int region) = 0;
    virtual int getRegion() = 0;
    virtual void setLanguage(int language) = 0;
    virtual void playAds(int adType, ADPlacement placement) = 0;
    virtual void couldPlayAd(int adType, ADPlacement placement) = 0;
    virtual void getThirdPartyProfile(int arg) = 0;
    virtual void getThirdPartyFriendList(int arg) = 0;
    virtual void realNameAuth() = 0;
    virtual void checkRealNameAuth() = 0;
    virtual void queryBindPhone(int arg) = 0;
    virtual void getBindIdentify(const std::string& phone, int arg) = 0;
    virtual void bindPhoneNumber(const std::string& phone, const std::string& code, int arg) = 0;

    virtual void initCallback(LoginCallBackData& data);
    virtual void loginCallback(LoginCallBackData& data);
    virtual void logoutCallback(LoginCallBackData& data);
    virtual void exitCallback(LoginCallBackData& data) {}
    virtual void bindCallback(LoginCallBackData& data);
    virtual void shareCallback(LoginCallBackData& data);
    virtual void inviteCallback(LoginCallBackData& data);
    virtual void payCallback(LoginCallBackData& data);
    virtual void playAdCallback(LoginCallBackData& data);
    virtual void thirdPartyProfileCallback(LoginCallBackData& data) {}
    virtual void thirdPartyFriendListCallback(LoginCallBackData& data);
    virtual void realNameAuthCallback(LoginCallBackData& data) {}
    virtual void queryBindPhoneCallback(LoginCallBackData& data);
    virtual void getBindIdentify(LoginCallBackData& data);
    virtual void bindPhoneNumberCallBack(LoginCallBackData& data);
    virtual void touchService(const std::string& text) {}
    virtual void touchZendeskChat(const std::string& a, const std::string& b, const std::string& c,
                                  const std::string& d) {}

    // Any thread: appends a copy to the queue.
    void addLoginCallBack(const LoginCallBackData& data);
    // Engine thread, once per frame. The queued answers are taken out under the lock and
    // handled without it, so a handler may call the host while a host thread delivers an
    // answer; answers that arrive meanwhile are handled in the next frame.
    void update();

    const std::vector<FBProfile>& getFBFriendList() const { return friendList_; }
    const std::vector<FBProfile>& getIncomingFriendList() const { return incomingFriendList_; }
    // Empties the platform friend list and the pages gathered for the next one (the scene
    // manager's logout; an account's unfinished pages must not join the next account's list).
    void clearFriendLists();
    std::string getFBID() const { return ownId_; }
    std::string getFBName() const { return ownName_; }
    std::string getFBLinkUri() const { return ownLink_; }
    std::string getFBHeadIconUri() const { return ownPicture_; }
    int getAdType() const { return adType_; }

protected:
    void dispatch(LoginCallBackData& data);
    void forcedLogout(LoginCallBackData& data);

    // The SHARE_TYPE of the latest playAds or couldPlayAd.
    int adType_ = 0;

private:
    std::mutex queueLock_;
    std::vector<LoginCallBackData> queue_;
    std::atomic<size_t> queued_{0};

    std::string ownId_, ownName_, ownLink_, ownPicture_;
    std::vector<FBProfile> friendList_;
    std::vector<FBProfile> incomingFriendList_;

    static std::atomic<SDKManager*> s_current;
};
