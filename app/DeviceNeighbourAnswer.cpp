#include "app/Answers.h"

#include "data/Neighbours.h"
#include "data/country/QuaryDataManager.h"
#include "engine/base/Log.h"
#include "platform/DeviceManager.h"
#include "platform/SDKManager.h"
#include "platform/SDKManager_Android.h"
#include "platform/VoiceMgr.h"

namespace app {

namespace {

// The stores' device data, recharge regions and pay call, from the device and SDK managers;
// the server's voice switches go to the voice manager.
class DeviceNeighbourAnswer : public data::DeviceNeighbour {
public:
    int getCountryIndex() override { return QuaryDataManager::s_Instance.getCountryIndex(); }
    void setVoiceOpenInfo(bool initOpen, bool openIM, bool openTalking, bool defaultTalking) override {
        CVoiceMgr::SetOpenInfo(initOpen, openIM, openTalking, defaultTalking);
    }
    bool isJapaneseRecharge() override { return DeviceManager::s_Instance.IsJapaneseRecharge(); }
    int getJapaneseRechargeRegion() override { return DeviceManager::s_Instance.GetJapaneseRechargeRegion(); }
    int getSDKRegion() override { return DeviceManager::s_Instance.GetSDKRegion(); }
    std::string getSDKVersion() override { return DeviceManager::s_Instance.GetSDKVersion(); }
    std::string getSDKMemo(const std::string& text, const std::string& price) override {
        return DeviceManager::s_Instance.GetSDKMemo(text.c_str(), price.c_str());
    }
    std::string getVersionString() override { return DeviceManager::s_Instance.GetVersionString(); }
    std::string getPackageName() override { return DeviceManager::s_Instance.GetPackageName(); }
    std::string overseaAndroidPackageName() override { return DeviceManager::VQ_OVERSEA_ANDROID_PACKAGE_NAME; }
    void pay(const std::string& document) override {
        SDKManager* sdk = SDKManager::current();
        if (sdk == nullptr) {
            // The document is a payment credential: its length only.
            engine::log("pay: no SDK manager yet; a pay document of %zu bytes is dropped", document.size());
            return;
        }
        sdk->pay(document);
    }
    int speechToText(const std::string& path, int timeoutMs) override {
        CVoiceMgr* voice = CVoiceMgr::Instance();
        return voice != nullptr ? voice->SpeechToText(path, timeoutMs) : -1;
    }
    std::string buildVersion() override { return orEmpty(DeviceManager::s_Instance.GetBuildVersion()); }
    std::string detailVersionName() override { return orEmpty(DeviceManager::s_Instance.GetDetailVersionName()); }
    std::string phoneBrand() override { return orEmpty(DeviceManager::s_Instance.GetPhoneBrand()); }
    std::string phoneModel() override { return orEmpty(DeviceManager::s_Instance.GetPhoneModel()); }
    std::string externalDir() override { return DeviceManager::s_Instance.GetExternalDir(); }

private:
    static std::string orEmpty(const char* text) { return text != nullptr ? text : ""; }
};

DeviceNeighbourAnswer g_deviceNeighbour;

}  // namespace

// The host answers the device's and the platform's asks (the clipboard, a ping, a network change,
// the SDK's results) through native entries: registered with the device's answers, at start-up.
void installDeviceNeighbourAnswer() {
    data::Neighbour<data::DeviceNeighbour>::install(&g_deviceNeighbour);
    DeviceManager::registerNativeEntries();
    SDKManager_Android::registerNativeEntries();
}
void uninstallDeviceNeighbourAnswer() { data::Neighbour<data::DeviceNeighbour>::install(nullptr); }

}  // namespace app
