/*
 * Turns the game's questions into named host calls, and the host's calls into work on the engine
 * thread. Texts, the SIM carrier and the ad state are kept in members after a usable answer, while
 * numbers such as battery level are asked for on each call. The package checks, the carrier code
 * and the version texts are built on those getters, so they depend on what the host first gave. In
 * the other direction, registerNativeEntries binds lambdas that unpack the host's arguments and
 * post closures, which reach s_Instance, the event system or the session link.
 */
#include "platform/DeviceManager.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/Event.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/Language.h"
#include "engine/base/Log.h"
#include "engine/host/HostBridge.h"
#include "events/LogicEventSystem.h"
#include "net/ini/ReadIniConfig.h"
#include "platform/PlatformShell.h"
#include "platform/SDKManager.h"
#include "platform/SessionLink.h"

DeviceManager DeviceManager::s_Instance;

namespace {

// JNI signatures: no arguments, returning a String or an int. The bridge looks a method up by name
// and signature together, so both must match the Java side exactly.
constexpr const char* kTextSig = "()Ljava/lang/String;";
constexpr const char* kIntSig = "()I";

engine::HostBridge& host() { return engine::HostBridge::getInstance(); }

// The host's string argument: null for a missing string or any other kind.
const std::string* textArg(const std::vector<engine::HostValue>& args, size_t i) {
    if (i >= args.size()) return nullptr;
    return std::get_if<std::string>(&args[i]);
}

// Matches the held type exactly, with no conversion: an int sent where a float is expected gives
// false. On false, out keeps the caller's value.
template <class T>
bool valueArg(const std::vector<engine::HostValue>& args, size_t i, T& out) {
    if (i >= args.size()) return false;
    if (const T* v = std::get_if<T>(&args[i])) {
        out = *v;
        return true;
    }
    return false;
}

// The from text must not be empty, because find would then match at every position and the loop
// would not advance past real text.
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::string::npos) {
        text.replace(pos, from.size(), to);
        // Continues behind the inserted text, so a replacement that itself contains the searched
        // text is not replaced again and the loop ends.
        pos += to.size();
    }
    return text;
}

}  // namespace

// --- cached text getters ---

const char* DeviceManager::cachedText(std::string& member, const char* method) {
    // An empty answer is not remembered: the host is asked again at the next call. The returned
    // pointer belongs to the member, so it stays valid only until that member is changed or reset.
    if (member.empty()) {
        if (auto v = host().callString(method, kTextSig)) member = *v;
    }
    return member.c_str();
}

const char* DeviceManager::GetPackageName() {
    if (packageName_.empty()) {
        // With a host answer of "a.b" the cached id is "a.b.android"; with no answer it is just
        // ".android". Either way the member is no longer empty, so the host is not asked again
        // until forgetPackageName or resetForTesting clears it.
        if (auto v = host().callString("GetPackageName", kTextSig)) packageName_ = *v;
        // Appended once, whether or not the host answered.
        packageName_ += ".android";
    }
    return packageName_.c_str();
}

const char* DeviceManager::GetSDKVersion() { return cachedText(sdkVersion_, "getSDKVersion"); }
const char* DeviceManager::GetADName() { return cachedText(adName_, "getADName"); }
const char* DeviceManager::GetADChannel() { return cachedText(adChannel_, "getADChannel"); }
const char* DeviceManager::GetVersionName() { return cachedText(versionName_, "GetVersionName"); }
const char* DeviceManager::GetVersionCode() { return cachedText(versionCode_, "GetVersionCode"); }
const char* DeviceManager::GetDeviceId() { return cachedText(deviceId_, "GetDeviceId"); }
const char* DeviceManager::GetMacAddress() { return cachedText(macAddress_, "GetMacAddress"); }
const char* DeviceManager::GetPhoneBrand() { return cachedText(phoneBrand_, "GetPhoneBrand"); }
const char* DeviceManager::GetPhoneModel() { return cachedText(phoneModel_, "GetPhoneModel"); }
const char* DeviceManager::GetBuildVersion() { return cachedText(buildVersion_, "GetBuildVersion"); }
const char* DeviceManager::GetSimOpertorName() { return cachedText(simOperatorName_, "GetSimOpertorName"); }

// --- texts without a cache ---

const char* DeviceManager::GetSDKMemo(const char* first, const char* second) {
    // Null arguments become empty strings, since building a std::string from null is undefined.
    // When the call gives no value, the memo of the last successful call is returned, or "" if
    // there was none. A later call can overwrite the text behind an earlier pointer.
    if (auto v = host().callString("getSDKMemo", "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;",
                                   {std::string(first ? first : ""), std::string(second ? second : "")}))
        sdkMemo_ = *v;
    return sdkMemo_.c_str();
}

std::string DeviceManager::GetExternalDir() {
    auto v = host().callString("GetExternalFilesDir", kTextSig);
    if (!v) return std::string();
    engine::log("GetExternalFilesDir %s", v->c_str());
    return *v;
}

std::string DeviceManager::PasteFromClipboard() {
    engine::log("PasteFromClipboard");
    return host().callString("getFromClipboard", kTextSig).value_or(std::string());
}

// --- numbers ---

int DeviceManager::intOr(const char* method, int def) { return host().callInt(method, kIntSig).value_or(def); }

int DeviceManager::GetBuildLevel() { return intOr("GetBuildLevel", -1); }
int DeviceManager::GetGGChannelID() { return intOr("getGGChannelID", 0); }
int DeviceManager::getNetType() {
    // Falls back to 1 when the host gives no number; the member records the latest result but is
    // not used as a cache here.
    netType_ = intOr("getAPNType", 1);
    return netType_;
}
int DeviceManager::GetSignalStrangth() { return intOr("GetSignalStrangth", -1); }
int DeviceManager::GetLocaleLanguage() { return intOr("GetLocaleLanguage", -1); }
bool DeviceManager::IsFacebookLogin() { return intOr("getLoginType", 0) == 2; }
bool DeviceManager::isTapTapInstalled() { return intOr("isTapTapInstalled", 0) != 0; }

float DeviceManager::GetBatteryLevel() {
    float level = host().callFloat("GetBatteryLevel", "()F").value_or(0.f);
    // NaN has to be caught first: both range comparisons below are false for it, so it would
    // otherwise be returned as the level. The result is within 0 to 1.
    if (std::isnan(level)) return 0.f;
    if (level > 1.f) return 1.f;
    if (level < 0.f) return 0.f;
    return level;
}

// --- requests ---

void DeviceManager::CopyToClipboard(const std::string& text) {
    host().callVoid("CopyToClipboard", "(Ljava/lang/String;)V", {text});
}

bool DeviceManager::isWebAddress(const std::string& url) {
    auto starts = [&](const char* scheme) {
        size_t n = std::char_traits<char>::length(scheme);
        if (url.size() <= n) return false;
        for (size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
        return true;
    };
    return starts("http://") || starts("https://");
}

void DeviceManager::openUrl(const std::string& url) {
    if (!isWebAddress(url)) {
        engine::log("openUrl: not an http or https address; dropped");
        return;
    }
    host().callVoid("openUrl", "(Ljava/lang/String;)V", {url});
}

void DeviceManager::showWebPageWithURL(const std::string& url, int mode) {
    if (!isWebAddress(url)) {
        engine::log("showWebPageWithURL: not an http or https address; dropped");
        return;
    }
    host().callVoid("showWebPageWithURL", "(Ljava/lang/String;I)V", {url, mode});
}

bool DeviceManager::isPingTarget(const std::string& address) {
    if (address.empty()) return false;
    for (char c : address) {
        auto u = static_cast<unsigned char>(c);
        // Allows letters, digits, dot, hyphen and colon, the last for IPv6 literals such as
        // "fe80::1". One other character, such as a space or a slash, refuses the whole text.
        if (!(std::isalnum(u) || c == '.' || c == '-' || c == ':')) return false;
    }
    return true;
}

void DeviceManager::PingIP(const std::string& address, int count) {
    if (!isPingTarget(address)) {
        engine::log("PingIP: not a host name or IP address; dropped");
        return;
    }
    host().callVoid("PingIP", "(Ljava/lang/String;I)V", {address, count});
}

void DeviceManager::AddLocalNotification(int id, const std::string& title, const std::string& text,
                                         int delaySeconds) {
    // The host takes the delay third and the id fourth.
    host().callVoid("addNoticfy", "(Ljava/lang/String;Ljava/lang/String;III)V", {title, text, delaySeconds, id, 0});
}

void DeviceManager::GameSirInit() { host().callVoid("GameSirInit", "()V"); }
void DeviceManager::GameSirConnect() { host().callVoid("GameSirConnect", "()V"); }
void DeviceManager::GameSirDisconnect() { host().callVoid("GameSirDisconnect", "()V"); }

// --- derived answers ---

bool DeviceManager::GetIsOfficialPackage() {
    // The id already carries the ".android" that GetPackageName appends, so Android ids in these
    // comparisons must be written with that suffix.
    const std::string id = GetPackageName();
    return id == VQ_ANDROID_PACKAGE_NAME || id == "dud.uvuriraruvor.izedizuexp.android" || id == VQ_IOS_PACKAGE_NAME ||
           id == LUMORA_ANDROID_PACKAGE_NAME || id == LUMORA_IOS_PACKAGE_NAME;
}

bool DeviceManager::GetIsExternalPackage() {
    const std::string id = GetPackageName();
    return id == "dud.uvuriraruvor.izedizu.yyb.android" || id == "dud.uvuriraruvor.izedizu.nearme.gamecenter.android" ||
           id == "dud.uvuriraruvor.izedizu.huawei.android" || id == "rav.urizidavovaz.uzoziva.voze.android";
}

bool DeviceManager::isTapTapPackege() {
    // The channel is asked from the host only when the package matches, as && stops at the first
    // false.
    return std::string(GetPackageName()) == "dud.uvuriraruvor.izedizu.android" && intOr("getGGChannelID", 0) == 1001;
}

bool DeviceManager::IsJapaneseRecharge() {
    return std::string(GetPackageName()) == VQ_OVERSEA_ANDROID_PACKAGE_NAME && engine::getCurrentLanguage() == 12;
}

int DeviceManager::GetADEnable() {
    // 0 means undecided, 1 that an ad name was found and -1 that none was. The first decision is
    // kept, so a name that arrives later does not change it.
    if (adState_ != 0) return adState_;
    adState_ = GetADName()[0] != '\0' ? 1 : -1;
    return adState_;
}

int DeviceManager::parseSimOperator(const std::string& name) {
    // Splits at the first underscore: "x_46001" gives code "46001" and the answer 1, while
    // "x_y_46001" gives "y_46001", which matches no known code and returns 3.
    size_t us = name.find('_');
    if (us == std::string::npos) return -1;
    const std::string code = name.substr(us + 1);
    if (code == "46000" || code == "46002" || code == "46007") return 0;
    if (code == "46001") return 1;
    if (code == "46003") return 2;
    return 3;
}

int DeviceManager::GetSimOpertor() {
    // Fills simOperatorName_ as a side effect; the parse below reads the member, not the returned
    // pointer.
    if (simOperatorName_.empty()) GetSimOpertorName();
    if (simOperator_ != -1) return simOperator_;
    int code = parseSimOperator(simOperatorName_);
    // -1 is also the member's start value, so a failed parse is not stored and the next call tries
    // again. That helps when the name was still empty, because the host is then asked once more.
    if (code == -1) return -1;
    simOperator_ = code;
    return code;
}

const char* DeviceManager::GetVersionString() {
    // Rebuilt on every call, including the file read, so a pointer from an earlier call must not
    // be kept. The ini version is written first and stands unless the archive yields a full head.
    versionString_ = std::to_string(ReadIniConfig::VERSION_MAJOR) + "." + std::to_string(ReadIniConfig::VERSION_MINOR) +
                     "." + std::to_string(ReadIniConfig::VERSION_MICRO);
    // Without an external directory the path becomes "/Cache/asset.vfs"; if that cannot be opened,
    // the ini version is returned.
    const std::string path = GetExternalDir() + "/Cache" + "/" + "asset.vfs";
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        unsigned char head[kArchiveHeadSize];
        size_t n = std::fread(head, 1, sizeof head, f);
        std::fclose(f);
        // A head cut short holds no versions: the ini version stands.
        if (n == sizeof head) {
            // Both numbers are little-endian 16-bit values. Bytes 9 and 10 as 03 20 give 0x2003:
            // the top four bits are 2 and the low twelve are 3. Bytes 11 and 12 as 2C 01 give 300,
            // so the text is "2.3.300". The unsigned buffer prevents sign extension of bytes from
            // 0x80 up.
            unsigned code = head[9] | (head[10] << 8);
            unsigned res = head[11] | (head[12] << 8);
            versionString_ = std::to_string(code >> 12) + "." + std::to_string(code & 0xFFF) + "." + std::to_string(res);
        } else {
            engine::log("GetVersionString: %s holds %zu bytes; the ini version is used", path.c_str(), n);
        }
    }
    return versionString_.c_str();
}

const char* DeviceManager::GetDetailVersionName() {
    auto& s = platform::shell();
    char ids[48];
    // Each id is padded to at least three digits, not cut to three: 1, 20 and 3 give "001020003".
    // Three 32-bit ints at full width, with signs, still fit the buffer.
    std::snprintf(ids, sizeof ids, "%03d%03d%03d", s.regionId(), s.gatewayId(), s.serverType());
    detailVersion_ = std::string(GetVersionString()) + "." + ReadIniConfig::MATCH_VERSION + "." + ids;
    return detailVersion_.c_str();
}

engine::Vec2 DeviceManager::GetGPSPosition() {
    auto& s = platform::shell();
    return engine::Vec2(s.latitude(), s.longitude());
}

std::string DeviceManager::ReplaceLv(int level, const std::string&) {
    // Every "#1" in the text is replaced and the second parameter is ignored. With level 30,
    // "Reach #1" becomes "Reach 30".
    return replaceAll(platform::shell().getTextByID(1207), "#1", std::to_string(level));
}

bool DeviceManager::IsUpdateScene() { return platform::shell().currentSceneType() == platform::kSceneUpdate; }

int DeviceManager::GetSDKRegion() {
    SDKManager* sdk = SDKManager::current();
    return sdk ? sdk->getRegion() : 0;
}

int DeviceManager::GetSubChannelID() {
    SDKManager* sdk = SDKManager::current();
    return sdk ? sdk->getSubChannelID() : 0;
}

// --- actions ---

void DeviceManager::QuitGame() {
    engine::log("QuitGame");
    host().endProcess(0);
}

void DeviceManager::onNetStatusChanged() {
    // The callback may be unset, and calling an empty std::function throws.
    if (networkStatusChanged_) networkStatusChanged_();
}

void DeviceManager::didReceiveMemoryWarning() { platform::shell().purgeRequest(); }

void DeviceManager::GameSirStick(float x, float y) {
    auto& s = platform::shell();
    // Stick input outside the battle scene is dropped, releases included. The scene is read when
    // the closure runs, not when the host sent the input.
    if (s.currentSceneType() != platform::kSceneBattle) return;
    // Released only with both axes at rest; a push exactly along one axis still moves it.
    if (x == 0.f && y == 0.f) {
        s.stickSetReleased();
        return;
    }
    s.stickSetAngleToward(x, y);
}

void DeviceManager::GameSirButton(bool pressed, int keyCode, int eventType) {
    auto& s = platform::shell();
    if (s.currentSceneType() != platform::kSceneBattle) return;
    s.hudKey(pressed, keyCode, eventType);
}

int DeviceManager::keyCodeOfButton(int bit) {
    // The whole value is compared, not single bits: a combined value such as 3 gives 0, as do the
    // unlisted bits 16 and 32. onButton relies on 0 meaning no key.
    switch (bit) {
        case 1:
            return 146;  // W
        case 2:
            return 142;  // S
        case 4:
            return 124;  // A
        case 8:
            return 127;  // D
        case 64:
            return 59;  // space
        case 128:
            return 135;  // L
        case 256:
            return 133;  // J
        case 512:
            return 134;  // K
        default:
            return 0;
    }
}

void DeviceManager::parsePingResult(const std::string& text, std::string& address, float& average) {
    // Both outputs are set before any search, so a caller never sees old values when a part is
    // missing. The average and the address are then read independently; one can be found without
    // the other.
    average = -1.f;
    address.clear();
    static const std::string kSummary = "rtt min/avg/max/mdev = ";
    size_t s = text.find(kSummary);
    if (s != std::string::npos) {
        // The search starts behind the label, which contains slashes itself. For "rtt
        // min/avg/max/mdev = 10.1/12.5/15.0/1.2 ms" the first two slashes after it enclose "12.5",
        // the average.
        size_t a = text.find('/', s + kSummary.size());
        size_t b = a == std::string::npos ? a : text.find('/', a + 1);
        if (b != std::string::npos) {
            const std::string number = text.substr(a + 1, b - a - 1);
            char* end = nullptr;
            double v = std::strtod(number.c_str(), &end);
            // An unmoved end pointer means no number was read. Infinity and NaN, which strtod
            // accepts as words, are refused too, so the average stays -1.
            if (end != number.c_str() && std::isfinite(v)) {
                average = static_cast<float>(v);
                engine::log("avgPingF:%f\n", static_cast<double>(average));
            }
        }
    }
    static const std::string kOpen = "pingIP{";
    static const std::string kClose = "}pingIP";
    size_t o = text.find(kOpen);
    size_t c = text.find(kClose);
    if (o != std::string::npos && c != std::string::npos && c >= o + kOpen.size()) {
        address = text.substr(o + kOpen.size(), c - o - kOpen.size());
        engine::log("pingIP:%s\n", address.c_str());
    }
}

// --- native entries ---

void DeviceManager::onClipboardText(const char* text) {
    if (!text) return;
    // The closure may run after the host's call has returned, so it captures a copy, not the
    // pointer. The null check has to come before this line.
    std::string copy(text);
    engine::HostBridge::runOnEngineThread([copy] {
        engine::log("GetFromClipboardCallBack %s", copy.c_str());
        // Looked up inside the closure, at the moment of use; without an event system the text is
        // only logged.
        if (auto* events = Singleton<LogicEventSystem>::ms_Singleton) {
            StringArgs args;
            args.text = copy;
            events->ClipboardText.FireEvent(engine::doors::key(), args, true);
        }
        engine::log("GetFromClipboardCallBack111");
    });
}

void DeviceManager::onPingResult(const char* text) {
    if (!text) return;
    std::string copy(text);
    engine::HostBridge::runOnEngineThread([copy] {
        engine::log("PingIPCallBack:%s\n", copy.c_str());
        std::string address;
        float average = -1.f;
        parsePingResult(copy, address, average);
        // Sent for unreadable output as well, then with an empty address, an average of -1, or
        // both.
        platform::sessionLink().sendPingEvent(address, average);
    });
}

void DeviceManager::onButton(bool pressed, int buttonBit) {
    int key = keyCodeOfButton(buttonBit);
    // Unknown buttons stop here, before anything is handed to the engine thread.
    if (key == 0) return;
    engine::HostBridge::runOnEngineThread([pressed, key] {
        s_Instance.GameSirButton(pressed, key, static_cast<int>(engine::Event::Type::Keyboard));
    });
}

void DeviceManager::registerNativeEntries() {
    auto& h = host();
    const std::string activity = h.getActivityClass();
    using Args = std::vector<engine::HostValue>;
    // The lambdas capture nothing and reach the object through s_Instance, so they stay usable
    // after resetForTesting replaces its contents. A first argument that is not a string becomes
    // null, which the entry ignores.
    h.registerNative(engine::doors::key(), activity, "GetFromClipboardCallBack", [](const Args& a) {
        const std::string* t = textArg(a, 0);
        onClipboardText(t ? t->c_str() : nullptr);
    });
    h.registerNative(engine::doors::key(), activity, "PingIPCallBack", [](const Args& a) {
        const std::string* t = textArg(a, 0);
        onPingResult(t ? t->c_str() : nullptr);
    });
    h.registerNative(engine::doors::key(), activity, "didReceiveMemoryWarning", [](const Args&) {
        engine::HostBridge::runOnEngineThread([] { s_Instance.didReceiveMemoryWarning(); });
    });
    // Accepts the call and does nothing with its arguments.
    h.registerNative(engine::doors::key(), activity, "GameSirEvent", [](const Args&) {});
    h.registerNative(engine::doors::key(), activity, "GameSirStick", [](const Args& a) {
        float x = 0.f, y = 0.f;
        // Both axes must be floats; one bad argument drops the whole event, so the stick is never
        // moved with a default 0 in place of a missing axis.
        if (!valueArg(a, 0, x) || !valueArg(a, 1, y)) {
            engine::log("GameSirStick: arguments are not two floats; ignored");
            return;
        }
        engine::HostBridge::runOnEngineThread([x, y] { s_Instance.GameSirStick(x, y); });
    });
    h.registerNative(engine::doors::key(), activity, "GameSirButton", [](const Args& a) {
        bool pressed = false;
        int bit = 0;
        if (!valueArg(a, 0, pressed) || !valueArg(a, 1, bit)) {
            engine::log("GameSirButton: arguments are not a boolean and an int; ignored");
            return;
        }
        onButton(pressed, bit);
    });
    // Bound to the host's network class, not to the activity class used by the other entries.
    h.registerNative(engine::doors::key(), kNetworkStatusClass, "onNetworkStatusChanged", [](const Args&) {
        engine::HostBridge::runOnEngineThread([] { s_Instance.onNetStatusChanged(); });
    });
}

// Also drops the network callback and invalidates text pointers handed out earlier.
void DeviceManager::resetForTesting() {
    *this = DeviceManager();
}
