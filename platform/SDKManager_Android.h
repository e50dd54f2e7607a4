#pragma once

// The Android binding of the platform SDK manager: each operation calls one static method of
// the host activity class; the host answers through the native entries vqSDKCallBack and
// SingleSDKCallBack, which only queue the answer.

#include "platform/SDKManager.h"
#include "platform/SessionLink.h"

namespace pto::recharge {
class SPaySuccessNotice;
}

class SDKManager_Android : public SDKManager {
public:
    // Registers the pay-success notice handler on the logic connection (through the installed
    // session link); the destructor removes it by its token.
    SDKManager_Android();
    ~SDKManager_Android() override;

    void init() override;
    void Login() override;
    void Logout() override;
    void Exit() override;
    void Unsubscribe() override;
    void Policy() override;
    void Agreement() override;
    void pluginShareMenu() override;
    void childProtectGuide() override;
    void collectMenu(const std::string& areaId, const std::string& roleId) override;
    void privacyProtection(const std::string& areaId, const std::string& roleId) override;
    void bind(int channel) override;
    void pay(const std::string& order) override;
    void sharePhoto(const std::string& path, int channel) override;
    void shareLinks(const std::string& link, const std::string& title, const std::string& picture,
                    const std::string& description, int channel) override;
    void trackEvent(const std::string& name, const std::string& data) override;
    void showSDKCustomWindow(const std::string& text) override;
    void inviteFriends(const std::string& picture, const std::string& title, const std::string& description,
                       int channel, const std::string& params, int regionId, InviteFilterType filter) override;
    void submitRoleInfo(int stage, const std::string& t1, const std::string& t2, const std::string& t3,
                        const std::string& t4, const std::string& t5, const std::string& t6, const std::string& t7,
                        const std::string& t8, int number) override;
    int getSubChannelID() override;
    void setRegion(int) override {}
    int getRegion() override;
    void setLanguage(int) override {}
    void playAds(int adType, ADPlacement placement) override;
    void couldPlayAd(int adType, ADPlacement placement) override;
    void getThirdPartyProfile(int arg) override;
    void getThirdPartyFriendList(int arg) override;
    void realNameAuth() override {}
    void checkRealNameAuth() override {}
    void queryBindPhone(int arg) override;
    void getBindIdentify(const std::string& phone, int arg) override;
    void bindPhoneNumber(const std::string& phone, const std::string& code, int arg) override;
    using SDKManager::getBindIdentify;
    void touchService(const std::string& text) override;
    void touchZendeskChat(const std::string& a, const std::string& b, const std::string& c,
                          const std::string& d) override;
    virtual void getQueryPersonalInfo();

    void initCallback(LoginCallBackData& data) override;
    void loginCallback(LoginCallBackData& data) override;
    void exitCallback(LoginCallBackData& data) override;
    void realNameAuthCallback(LoginCallBackData& data) override;

    // Login channel type of a package name (exact match), 2 for any other.
    static int channelTypeOfPackage(const std::string& packageName);

    // Native entries, on whatever host thread calls them. A null text drops the answer, and
    // so does an answer that arrives before the manager exists (share results through
    // vqSDKCallBack excepted, which go to the share manager on the engine thread).
    static void vqSDKCallBack(int requestCode, int resultCode, const char* data);
    static void SingleSDKCallBack(int requestCode, int resultCode, const char* data, const char* packageName, int flag);
    // Registers both on the host bridge, on the activity class.
    static void registerNativeEntries();

private:
    void onPaySuccessNotice(const pto::recharge::SPaySuccessNotice* notice);

    platform::SessionLink::Token payNoticeToken_ = 0;
};
