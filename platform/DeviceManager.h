#pragma once

// The game's one view of the phone and of the host activity: installation, device and
// edition data, the client version texts, requests to the host, and the native entries the
// host calls back. Every host call is a static method of the activity class looked up by
// name and signature on the host bridge; a missing method gives the operation's default and
// calls nothing. Engine thread only; the native entries hand their work to the engine thread.

#include <functional>
#include <string>

#include "engine/Types.h"
#include "engine/base/DoorKey.h"

class DeviceManager {
public:
    static DeviceManager s_Instance;

    // Edition package ids.
    static constexpr const char* VQ_ANDROID_PACKAGE_NAME = "dud.uvuriraruvor.izedizu.android";
    static constexpr const char* VQ_IOS_PACKAGE_NAME = "dud.uvuriraruvor.izedizu.ios.ios";
    static constexpr const char* VQ_OVERSEA_IOS_PACKAGE_NAME = "dud.uvuriraruvor.izedizuoversea.ios.ios";
    static constexpr const char* VQ_OVERSEA_ANDROID_PACKAGE_NAME = "dud.uvuriraruvor.izedizuoversea.android";
    static constexpr const char* LUMORA_IOS_PACKAGE_NAME = "vn.lumora.tarvekvn.ios";
    static constexpr const char* LUMORA_ANDROID_PACKAGE_NAME = "com.lumora.tarvekvn.android";
    static constexpr const char* VQ_ANDROID_JINLI_PACKAGE_NAME = "dud.uvuriraruvor.izedizu.am.android";
    static constexpr const char* LUMORATHAI_IOS_PACKAGE_NAME = "vn.lumora.tarvekth.ios";
    static constexpr const char* LUMORATHAI_ANDROID_PACKAGE_NAME = "com.lumora.tarvekth.android";
    static constexpr const char* VQ_ANDRIOD_OPPE_PACKE_NAME = "dud.uvuriraruvor.izedizu.nearme.gamecenter.android";
    static constexpr const char* VQ_ANDROID_MI_PACKAGE_NAME = "dud.uvuriraruvor.izedizu.mi.android";

    // The host class whose native method reports network changes (fixed by the host).
    static constexpr const char* kNetworkStatusClass = "com/quelnet/util/JavaNativeCalls";
    // Bytes of the packed archive's head that hold its versions.
    static constexpr size_t kArchiveHeadSize = 13;

    // Cached text getters: the host is asked while the member is empty.
    const char* GetPackageName();
    const char* GetSDKVersion();
    const char* GetADName();
    const char* GetADChannel();
    const char* GetVersionName();
    const char* GetVersionCode();
    const char* GetDeviceId();
    const char* GetMacAddress();
    const char* GetPhoneBrand();
    const char* GetPhoneModel();
    const char* GetBuildVersion();
    const char* GetSimOpertorName();

    const char* GetSDKMemo(const char* first, const char* second);
    std::string GetExternalDir();
    std::string PasteFromClipboard();

    int GetBuildLevel();
    int GetGGChannelID();
    int getNetType();
    int GetSignalStrangth();
    int GetLocaleLanguage();
    bool IsFacebookLogin();
    bool isTapTapInstalled();
    float GetBatteryLevel();

    void CopyToClipboard(const std::string& text);
    // Only http and https addresses reach the host; anything else is dropped with a log line.
    void openUrl(const std::string& url);
    void showWebPageWithURL(const std::string& url, int mode);
    // Only a host name or an IP literal reaches the host.
    void PingIP(const std::string& address, int count);
    void AddLocalNotification(int id, const std::string& title, const std::string& text, int delaySeconds);
    void GameSirInit();
    void GameSirConnect();
    void GameSirDisconnect();

    bool GetIsOfficialPackage();
    bool GetIsExternalPackage();
    bool isTapTapPackege();
    bool IsJapaneseRecharge();
    int GetJapaneseRechargeRegion() { return 20001; }
    bool HasAD() { return false; }
    int GetADEnable();
    int GetSimOpertor();
    const char* GetVersionString();
    const char* GetDetailVersionName();
    std::string GetWriteFileDir() { return GetExternalDir() + "/"; }
    // First the latitude, then the longitude.
    engine::Vec2 GetGPSPosition();
    std::string ReplaceLv(int level, const std::string& prefix);
    bool IsUpdateScene();
    // The SDK manager's region and sub-channel; 0 before the manager exists.
    int GetSDKRegion();
    int GetSubChannelID();

    // Ends the process with code 0 through the host bridge (a test's hook returns).
    void QuitGame();
    // The host's network-change notice runs it: only the key's holders (the session's status
    // manager) set it; window code hears the change as the status manager's event.
    void setNetworkStatusChanged(engine::doors::Key, std::function<void()> callback) {
        networkStatusChanged_ = std::move(callback);
    }
    void onNetStatusChanged();
    void didReceiveMemoryWarning();
    void GameSirEvent(int) {}
    void GameSirStick(float x, float y);
    void GameSirButton(bool pressed, int keyCode, int eventType);

    bool isWideScreen() const { return wideScreen_; }
    void setWideScreen(bool on) { wideScreen_ = on; }

    // Registers the seven native entries on the host bridge (activity class and the host's
    // network-status class).
    static void registerNativeEntries();
    // Native entries, as the host calls them (any thread): each copies its arguments and
    // runs its work on the engine thread.
    static void onClipboardText(const char* text);
    static void onPingResult(const char* text);
    static void onButton(bool pressed, int buttonBit);

    // Parsers of host answers, for tests and fuzzing.
    // The carrier code of a SIM operator text "name_code": 0 China Mobile, 1 China Unicom,
    // 2 China Telecom, 3 any other code, -1 without "_".
    static int parseSimOperator(const std::string& name);
    // A ping tool's output: the average round trip (-1 when unreadable) and the address
    // between "pingIP{" and "}pingIP" (empty without both).
    static void parsePingResult(const std::string& text, std::string& address, float& average);
    // The engine key code of a gamepad button bit, 0 for an unknown bit.
    static int keyCodeOfButton(int buttonBit);
    static bool isPingTarget(const std::string& address);
    static bool isWebAddress(const std::string& url);

    // Back to the start values (tests).
    void resetForTesting();
    // The package read from the host again at its next use: a test's second device (another
    // package on the same host).
    void forgetPackageName() { packageName_.clear(); }

private:
    const char* cachedText(std::string& member, const char* method);
    int intOr(const char* method, int def);

    std::string packageName_;
    std::string detailVersion_;
    std::string versionString_;
    std::string versionName_;
    std::string versionCode_;
    std::string deviceId_;
    std::string macAddress_;
    std::string phoneBrand_;
    std::string phoneModel_;
    std::string buildVersion_;
    std::string simOperatorName_;
    std::string sdkVersion_;
    std::string sdkMemo_;
    std::string adName_;
    std::string adChannel_;
    int simOperator_ = -1;
    int netType_ = 0;
    bool wideScreen_ = false;
    int adState_ = 0;
    std::function<void()> networkStatusChanged_;
};
