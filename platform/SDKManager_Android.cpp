/*
 * Carries requests to the host as a method name plus a JVM signature string, and turns the host's
 * answers back into LoginCallBackData records. Requests leave through call; the two queries with a
 * result read it from the host at once. Answers enter through the functions set up by
 * registerNativeEntries, are packed on the calling thread, and reach the callbacks here when
 * SDKManager::update runs. Share results of vqSDKCallBack skip that queue. Pay notices come over
 * the session link instead, so a link has to be installed before a manager is constructed.
 */
#include "platform/SDKManager_Android.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/base/DoorKeyRing.h"
#include "engine/base/Log.h"
#include "engine/host/HostBridge.h"
#include "platform/AntiAddictionMgr.h"
#include "platform/JsonPayload.h"
#include "platform/PlatformShell.h"
#include "platform/ShareMgr.h"
#include "recharge/recharge.pb.h"

namespace {

constexpr int kPaySuccessNoticeId = 8612;
// The JVM descriptor of a String parameter. Its closing semicolon is part of it, so descriptors
// are joined without a separator.
constexpr const char* S = "Ljava/lang/String;";

engine::HostBridge& host() { return engine::HostBridge::getInstance(); }

// The signature has to agree with args in number, order and type, because nothing here derives one
// from the other. Change both together.
void call(const char* name, const std::string& signature, std::vector<engine::HostValue> args = {}) {
    host().callVoid(name, signature, std::move(args));
}

// Wraps parameter descriptors into a full method signature, void unless ret says otherwise: two
// strings and an int become (Ljava/lang/String;Ljava/lang/String;I)V.
std::string sig(const std::string& params, const char* ret = "V") { return "(" + params + ")" + ret; }

std::string repeat(const char* part, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += part;
    return out;
}

// Reads the current manager once, so the null check and the call use the same pointer. The queue
// keeps its own copy, so the caller may pass a local record.
void enqueue(const LoginCallBackData& data) {
    if (SDKManager* sdk = SDKManager::current()) {
        sdk->addLoginCallBack(data);
    } else {
        engine::log("SDK answer %d before the SDK manager exists; dropped", data.requestCode);
    }
}

}  // namespace

SDKManager_Android::SDKManager_Android() {
    // The handler captures this, so the registration must not outlive the object. The token is
    // kept for the destructor, which needs it to take the handler out again.
    payNoticeToken_ = platform::sessionLink().registerHandler(engine::doors::key(),
        kPaySuccessNoticeId, [this](pto::Message* m, zeph::net::PtoWatcher*) {
            onPaySuccessNotice(pto::message_cast<pto::recharge::SPaySuccessNotice>(m));
        });
}

SDKManager_Android::~SDKManager_Android() {
    // Token 0 is what a link without a handler table returns, so there is nothing to remove in
    // that case.
    if (payNoticeToken_ != 0) platform::sessionLink().unregisterHandler(engine::doors::key(), kPaySuccessNoticeId, payNoticeToken_);
}

void SDKManager_Android::onPaySuccessNotice(const pto::recharge::SPaySuccessNotice* notice) {
    // Notices are reported only in region 1. getRegion also answers 1 when the host gives no
    // value, so a notice still passes then.
    if (!notice || getRegion() != 1) return;
    rapidjson::StringBuffer buf;
    rapidjson::Writer<rapidjson::StringBuffer> w(buf);
    // The writer needs a key and its value in strict alternation, which this helper keeps. Passing
    // the size preserves the whole value even if it contains a null character.
    auto pair = [&](const char* key, const std::string& value) {
        w.Key(key);
        w.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
    };
    w.StartObject();
    // The price is written as a JSON string, like the other four fields, so the receiver has to
    // parse it from text.
    pair("price", std::to_string(notice->price()));
    pair("proName", notice->proname());
    pair("proId", notice->proid());
    pair("orderId", notice->orderid());
    pair("currency", notice->currency());
    w.EndObject();
    trackEvent("pay", std::string(buf.GetString(), buf.GetSize()));
}

void SDKManager_Android::init() { call("initSDK", "()V"); }
void SDKManager_Android::Login() { call("login", "()V"); }
void SDKManager_Android::Logout() { call("logout", "()V"); }
void SDKManager_Android::Exit() { call("exit", "()V"); }
void SDKManager_Android::Unsubscribe() { call("unsubscribe", "()V"); }
void SDKManager_Android::Policy() { call("policy", "()V"); }
void SDKManager_Android::Agreement() { call("agreement", "()V"); }
void SDKManager_Android::pluginShareMenu() { call("pluginShareMenu", "()V"); }
void SDKManager_Android::childProtectGuide() { call("childProtectGuide", "()V"); }

void SDKManager_Android::collectMenu(const std::string& areaId, const std::string& roleId) {
    engine::log("SDKManager_Android::collectMenu areaID:\n");
    engine::log("%s", areaId.c_str());
    engine::log("SDKManager_Android::collectMenu roleID\n");
    engine::log("%s", roleId.c_str());
    call("collectMenu", sig(repeat(S, 2)), {areaId, roleId});
}

void SDKManager_Android::privacyProtection(const std::string& areaId, const std::string& roleId) {
    engine::log("SDKManager_Android::privacyProtection areaID:\n");
    engine::log("%s", areaId.c_str());
    engine::log("SDKManager_Android::privacyProtection roleID\n");
    engine::log("%s", roleId.c_str());
    call("privacyProtection", sig(repeat(S, 2)), {areaId, roleId});
}

void SDKManager_Android::bind(int channel) { call("bind", "(I)V", {channel}); }
void SDKManager_Android::pay(const std::string& order) { call("pay", sig(S), {order}); }
void SDKManager_Android::sharePhoto(const std::string& path, int channel) {
    // S is a plain char pointer, so it must become a std::string before "I" can be appended. The
    // calls that use repeat already have one.
    call("sharePhoto", sig(std::string(S) + "I"), {path, channel});
}
void SDKManager_Android::shareLinks(const std::string& link, const std::string& title, const std::string& picture,
                                    const std::string& description, int channel) {
    call("shareLinks", sig(repeat(S, 4) + "I"), {link, title, picture, description, channel});
}
void SDKManager_Android::trackEvent(const std::string& name, const std::string& data) {
    call("trackEvent", sig(repeat(S, 2)), {name, data});
}
void SDKManager_Android::showSDKCustomWindow(const std::string& text) { call("showSDKCustomWindow", sig(S), {text}); }
void SDKManager_Android::inviteFriends(const std::string& picture, const std::string& title,
                                       const std::string& description, int channel, const std::string& params,
                                       int regionId, InviteFilterType filter) {
    // The signature spells three strings, an int, a string and two ints, matching the seven
    // arguments in order. The filter enum is cast because the host takes it as an int.
    call("inviteFriends", sig(repeat(S, 3) + "I" + S + "II"),
         {picture, title, description, channel, params, regionId, static_cast<int>(filter)});
}
void SDKManager_Android::submitRoleInfo(int stage, const std::string& t1, const std::string& t2, const std::string& t3,
                                        const std::string& t4, const std::string& t5, const std::string& t6,
                                        const std::string& t7, const std::string& t8, int number) {
    // Ten arguments: the stage, eight texts and the number. The repeat count has to change with
    // the number of texts.
    call("submitRoleInfo", sig("I" + repeat(S, 8) + "I"), {stage, t1, t2, t3, t4, t5, t6, t7, t8, number});
}
// Yields -1 when the host returns no value.
int SDKManager_Android::getSubChannelID() { return host().callInt("getSubChannelID", "()I").value_or(-1); }
// The host method behind the region is named getVQMode. Without a value from it the region is
// taken as 1.
int SDKManager_Android::getRegion() { return host().callInt("getVQMode", "()I").value_or(1); }
void SDKManager_Android::playAds(int adType, ADPlacement placement) {
    // Only the placement goes to the host. The ad type stays here, stored before the call, so that
    // it is already in place when the answer is handled and getAdType is read.
    adType_ = adType;
    call("playAd", "(I)V", {static_cast<int>(placement)});
}
void SDKManager_Android::couldPlayAd(int adType, ADPlacement placement) {
    adType_ = adType;
    call("couldPlayAd", "(I)V", {static_cast<int>(placement)});
}
void SDKManager_Android::getThirdPartyProfile(int arg) { call("getThirdPartyProfile", "(I)V", {arg}); }
void SDKManager_Android::getThirdPartyFriendList(int arg) { call("getThirdPartyFriendList", "(I)V", {arg}); }
void SDKManager_Android::queryBindPhone(int arg) { call("queryBindPhone", "(I)V", {arg}); }
void SDKManager_Android::getBindIdentify(const std::string& phone, int arg) {
    call("getBindIdentify", sig(std::string(S) + "I"), {phone, arg});
}
void SDKManager_Android::bindPhoneNumber(const std::string& phone, const std::string& code, int arg) {
    call("bindPhoneNumber", sig(repeat(S, 2) + "I"), {phone, code, arg});
}
void SDKManager_Android::touchService(const std::string& text) { call("touchService", sig(S), {text}); }
void SDKManager_Android::touchZendeskChat(const std::string& a, const std::string& b, const std::string& c,
                                          const std::string& d) {
    call("touchZendeskChat", sig(repeat(S, 4)), {a, b, c, d});
}
void SDKManager_Android::getQueryPersonalInfo() { call("getQueryPersonalInfo", "()V"); }

// --- answers ---

void SDKManager_Android::initCallback(LoginCallBackData& data) {
    // Replaces the base handling. Any nonzero result reaches the shell as state 1 and a zero
    // result as state 5, with empty login texts and the channel type of the answer.
    platform::shell().loginCallBack(data.resultCode != 0 ? 1 : 5, platform::LoginTexts{}, data.channelType);
}

void SDKManager_Android::loginCallback(LoginCallBackData& data) { SDKManager::loginCallback(data); }

void SDKManager_Android::exitCallback(LoginCallBackData& data) {
    // Only result 0 ends the game; any other code leaves it running.
    if (data.resultCode != 0) return;
    GameUserInfo info;
    info.roleId = "0";
    info.roleLevel = "0";
    info.zoneId = "1";
    info.serverName = "Plimsox";
    info.vipLevel = "0";
    info.balance = "0";
    auto& s = platform::shell();
    // Both shell calls have to come before endProcess, since the process is asked to end right
    // after them. The record holds fixed values, not those of the current player.
    s.updateGameUserInfo(info);
    s.setGameUserInfo(4, info);
    host().endProcess(0);
}

void SDKManager_Android::realNameAuthCallback(LoginCallBackData& data) {
    // Both flags start false and become true only on a field equal to 1. A failed result, a
    // missing field or another number therefore reports the player as neither certified nor adult,
    // and SetCertification is still called. For example, isRealNameAuth 1 with isAdult 0 gives
    // true and false.
    bool certified = false, adult = false;
    if (data.resultCode == 0) {
        platform::JsonPayload json(data.resultString);
        if (auto v = json.integer("isRealNameAuth")) {
            engine::log("realNameAuthCallback isRealNameAuthValue: %d", *v);
            certified = *v == 1;
        }
        if (auto v = json.integer("isAdult")) {
            engine::log("realNameAuthCallback isAdultValue: %d", *v);
            adult = *v == 1;
        }
    }
    AntiAddictionMgr::s_Instance.SetCertification(certified, adult, false);
}

// The whole name is compared, so a known name with an added suffix yields 2, the same type
// vqSDKCallBack gives its answers.
int SDKManager_Android::channelTypeOfPackage(const std::string& name) {
    if (name == "dud.uvuriraruvor.izedizu.yyb") return 3;
    if (name == "dud.uvuriraruvor.izedizu.nearme.gamecenter") return 5;
    if (name == "rav.urizidavovaz.uzoziva.voze") return 6;
    if (name == "dud.uvuriraruvor.izedizu.huawei") return 7;
    if (name == "com.lumora.tarvekvn") return 9;
    if (name == "com.lumora.tarvekth") return 10;
    return 2;
}

void SDKManager_Android::vqSDKCallBack(int requestCode, int resultCode, const char* data) {
    // Must come before the assignment to resultString, because a std::string cannot be built from
    // a null pointer.
    if (!data) return;
    LoginCallBackData d;
    d.requestCode = requestCode;
    d.resultCode = resultCode;
    d.resultString = data;
    d.channelType = 2;
    engine::log("vqSDKCallBack requestCode %d resultCode %d", requestCode, resultCode);
    // Share results need no SDK manager and do not wait for update. The closure captures just the
    // bool by value, as it may run after this function has returned. Share answers arriving
    // through SingleSDKCallBack do go through the queue.
    if (requestCode == kShare) {
        const bool ok = resultCode == 0;
        engine::HostBridge::runOnEngineThread([ok] { ShareMgr::getInstance()->callHandler(ok); });
        return;
    }
    enqueue(d);
}

void SDKManager_Android::SingleSDKCallBack(int requestCode, int resultCode, const char* data, const char* packageName,
                                           int) {
    if (!data || !packageName) return;
    LoginCallBackData d;
    d.requestCode = requestCode;
    d.resultCode = resultCode;
    d.resultString = data;
    d.extraString = packageName;
    d.channelType = channelTypeOfPackage(d.extraString);
    engine::log("SingleSDKCallBack package %s channelType %d requestCode %d resultCode %d", d.extraString.c_str(),
                d.channelType, requestCode, resultCode);
    enqueue(d);
}

void SDKManager_Android::registerNativeEntries() {
    using Args = std::vector<engine::HostValue>;
    // Reads one int argument. A missing index or another type returns false and leaves out
    // unchanged.
    auto intAt = [](const Args& a, size_t i, int& out) {
        if (i >= a.size()) return false;
        const int* v = std::get_if<int>(&a[i]);
        if (!v) return false;
        out = *v;
        return true;
    };
    // Returns null for a missing or non-string argument, which the entries treat as a dropped
    // answer. The pointer belongs to the argument list and is valid only during the call, so the
    // entries copy the text into their record.
    auto textAt = [](const Args& a, size_t i) -> const char* {
        if (i >= a.size()) return nullptr;
        const std::string* s = std::get_if<std::string>(&a[i]);
        return s ? s->c_str() : nullptr;
    };
    auto& h = host();
    const std::string activity = h.getActivityClass();
    // Argument order is request code, result code, text. The helpers are captured by value because
    // the registered function is called after this one has returned. Arguments 1, 0 and a text
    // become a kLogin answer with result 0.
    h.registerNative(engine::doors::key(), activity, "vqSDKCallBack", [intAt, textAt](const Args& a) {
        int request = 0, result = 0;
        if (!intAt(a, 0, request) || !intAt(a, 1, result)) {
            engine::log("vqSDKCallBack: codes are not ints; dropped");
            return;
        }
        vqSDKCallBack(request, result, textAt(a, 2));
    });
    // Same first three arguments, then the package name at index 3 and an int flag at index 4. The
    // flag stays 0 when it is absent or not an int, and the answer is still delivered.
    h.registerNative(engine::doors::key(), activity, "SingleSDKCallBack", [intAt, textAt](const Args& a) {
        int request = 0, result = 0, flag = 0;
        if (!intAt(a, 0, request) || !intAt(a, 1, result)) {
            engine::log("SingleSDKCallBack: codes are not ints; dropped");
            return;
        }
        intAt(a, 4, flag);
        SingleSDKCallBack(request, result, textAt(a, 2), textAt(a, 3), flag);
    });
}
