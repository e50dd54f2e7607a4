// The start scene's address request: the URL, the transfer on its worker thread, the reply,
// and what the scene does with the outcome each frame.

#include <curl/curl.h>
#include <pthread.h>
#include <rapidjson/document.h>

#include <cstdlib>
#include <mutex>
#include <thread>

#include "app/scenes/StartScene.h"
#include "data/country/QuaryDataManager.h"
#include "engine/base/Language.h"
#include "engine/base/DebugLog.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/UserDefault.h"
#include "net/ini/ReadIniConfig.h"
#include "net/ini/UrlTemplate.h"
#include "session/HttpFileDownload.h"
#include "session/NetworkStatusManager.h"
#include "session/UPSMgr.h"
#include "platform/DeviceManager.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/PopBoxesManager.h"
#include "util/Neighbour.h"
#include "util/TextFormatUtil.h"

// Goes from idle to requesting, then to ready or failed, and handleAddressState acts on the last
// two. Workers store it under the mutex of shared(); the release store pairs with the acquire load
// on the game thread.
std::atomic<int> StartScene::m_eAddressState{StartScene::kAddressIdle};
// The game thread's copy of the last CURLcode. A failed request with 0 here means the transfer
// worked but the reply could not be parsed.
int StartScene::returnCode = 0;
std::string StartScene::m_szAddressURL;
// The next fallback address to use. It may equal the count after the last entry; getAddressURL
// then wraps it to 0.
int StartScene::m_iIPAddressIndex = 0;
bool StartScene::m_bOpenServer = false;
bool StartScene::m_bIsGetServerIP = false;
// Set once an open server was reported without an ip, so that the next such reply shows a box
// instead of asking again.
bool StartScene::m_bIsConnectCandidate = false;
int StartScene::m_iNeedLoad = 0;
int StartScene::m_iMaintainNeedSecond = 0;
std::string StartScene::m_strError;

// Both bounds are inclusive. A replacement must stay within them: getAddressURL turns the result
// into an index, and a negative one would land far outside the list.
std::function<int(int, int)> StartScene::s_randomInt = [](int lo, int hi) { return engine::randomInt(lo, hi); };

namespace {

// A reply larger than this is not an address reply; the transfer is cut.
constexpr size_t kMaxReplyBytes = 1 << 20;

// What a worker hands to the game thread. Only the worker of the current request may publish;
// a request started later (a new scene while one ran) makes the older one's result stale.
// Never destroyed: a worker may still finish while the process ends.
struct WorkerResult {
    // Guards the other fields here, which the worker and the game thread both touch.
    std::mutex mutex;
    // Number of the current request. A worker carries the number it was started with and may
    // publish only while the two are equal.
    unsigned generation = 0;
    // True from a parsed reply until handleAddressState takes it; reply has meaning only in that
    // time.
    bool hasReply = false;
    AddressReply reply;
    int returnCode = 0;
};
WorkerResult& shared() {
    // The language makes the first initialisation of a local static thread-safe, so a worker and
    // the game thread may both call this.
    static WorkerResult* result = new WorkerResult();
    return *result;
}

// A text as one value of a URL query.
std::string queryValue(const std::string& text) { return zeph::ini::escapeQueryValue(text); }

void nameThisThread(const char* name) {
    // Thread names are limited to 15 bytes here: the name is cut to fit.
    char shortName[16] = {};
    // Copies at most 15 characters; the zeroed array supplies the terminator.
    for (size_t i = 0; i < sizeof(shortName) - 1 && name[i] != '\0'; ++i) shortName[i] = name[i];
    pthread_setname_np(pthread_self(), shortName);
}

// A missing key, a quoted number, a fraction or a value outside int all count as absent. root must
// be an object, which parseAddressReply has checked.
std::optional<int> intMember(const rapidjson::Value& root, const char* key) {
    auto it = root.FindMember(key);
    if (it == root.MemberEnd() || !it->value.IsInt()) return std::nullopt;
    return it->value.GetInt();
}

std::optional<std::string> stringMember(const rapidjson::Value& root, const char* key) {
    auto it = root.FindMember(key);
    if (it == root.MemberEnd() || !it->value.IsString()) return std::nullopt;
    // Uses the stored length, so a zero character inside the text does not cut it short.
    return std::string(it->value.GetString(), it->value.GetStringLength());
}

// Expects the number as JSON text: "12.5" gives 12.5, while a bare 12.5 counts as absent. Text
// that does not start with a number gives 0.
std::optional<float> decimalMember(const rapidjson::Value& root, const char* key) {
    std::optional<std::string> text = stringMember(root, key);
    if (!text) return std::nullopt;
    return std::strtof(text->c_str(), nullptr);
}

}  // namespace

void StartScene::resetAddressStatics() {
    std::lock_guard<std::mutex> lock(shared().mutex);
    // Makes a worker that is still running stale, so it cannot publish into the state cleared
    // below. Both this and the publishing happen under the same mutex.
    ++shared().generation;
    shared().hasReply = false;
    m_eAddressState.store(kAddressIdle, std::memory_order_release);
    returnCode = 0;
    m_szAddressURL.clear();
    m_iIPAddressIndex = 0;
    m_bOpenServer = false;
    m_bIsGetServerIP = false;
    m_bIsConnectCandidate = false;
    m_iNeedLoad = 0;
    m_iMaintainNeedSecond = 0;
    m_strError.clear();
}

// Builds the next request address into m_szAddressURL. From a retry count of 3 on, it walks the
// fallback list in turn, if there is one; otherwise it draws from the regular list at random.
// area_id is -1 until a login has stored an area.
void StartScene::getAddressURL(int addressRetry) {
    const int area = engine::UserDefault::getInstance().getIntegerForKey("area_id", -1);
    std::string format;
    const int fallbackCount = ReadIniConfig::IP_ADDRESS_URL_COUNT;
    if (addressRetry >= 3 && fallbackCount >= 1) {
        // The index is wrapped before use and advanced after it: with two fallbacks the picks run
        // 0, 1, 0, 1.
        if (m_iIPAddressIndex >= fallbackCount || m_iIPAddressIndex < 0) m_iIPAddressIndex = 0;
        const auto index = static_cast<size_t>(m_iIPAddressIndex);
        // The count and the list are separate values, so the index is also held against the list's
        // real size.
        if (index < ReadIniConfig::IP_ADDRESS_URLS.size()) format = ReadIniConfig::IP_ADDRESS_URLS[index];
        ++m_iIPAddressIndex;
    } else {
        const int n = ReadIniConfig::INI_NEW_ADDRESS_COUNT;
        // 0..n inclusive: entry 0 comes up twice as often as each other one.
        const int drawn = s_randomInt(0, n < 0 ? 0 : n);
        // With n = 3 the draws 0, 1, 2, 3 pick entries 0, 1, 2, 0. The size check covers a count
        // larger than the list.
        if (n >= 1 && ReadIniConfig::INI_NEW_ADDRESS_IPS.size() >= static_cast<size_t>(n))
            format = ReadIniConfig::INI_NEW_ADDRESS_IPS[static_cast<size_t>(drawn % n)];
    }

    DeviceManager& device = DeviceManager::s_Instance;
    const QuaryDataManager& where = QuaryDataManager::s_Instance;
    std::string url;
    if (!format.empty()) {
        url = zeph::ini::fillUrlTemplate(
            format, {queryValue(device.GetPackageName()), queryValue(device.GetVersionString()),
                     static_cast<long long>(area), queryValue(where.m_strCountry), queryValue(where.m_strRegion),
                     static_cast<long long>(engine::getCurrentLanguage())});
        if (url.size() > static_cast<size_t>(kUrlLimit)) url.resize(static_cast<size_t>(kUrlLimit));
    }
    // Taken before the channel and user id are added, so the log line below holds neither.
    const std::string logged = url;
    url += "&ggchannel=" + std::to_string(device.GetGGChannelID()) + "&userId=" +
           queryValue(engine::UserDefault::getInstance().getStringForKey("RoleInfoUserID", ""));
    // The tail can push the address past the limit again, so it is cut a second time, from the
    // end.
    if (url.size() > static_cast<size_t>(kUrlLimit)) url.resize(static_cast<size_t>(kUrlLimit));
    m_szAddressURL = url;
    engine::debugLog("StartScene::getAddressURL %s\n", logged.c_str());
    UPSMgr::getInstance()->setIsSendServerStateEvent(true);
}

// Starts one worker for m_szAddressURL and returns at once; the outcome arrives through
// m_eAddressState. getAddressURL must have run before.
void StartScene::connectAddress() {
    unsigned generation = 0;
    {
        std::lock_guard<std::mutex> lock(shared().mutex);
        // Raised before the state is set to requesting: an older worker either published before
        // this and is overwritten below, or finds itself stale. The other order would let its
        // result pass for the new request's.
        generation = ++shared().generation;
        shared().hasReply = false;
    }
    m_eAddressState.store(kAddressRequesting, std::memory_order_release);
    try {
        // std::thread copies the address for the worker, so later changes to the static do not
        // reach a running transfer.
        std::thread(&StartScene::SendHttpRequest, generation, m_szAddressURL).detach();
    } catch (const std::system_error& e) {
        // No worker, no answer: a failed request, retried like one.
        engine::log("StartScene::connectAddress: no worker thread (%s)\n", e.what());
        std::lock_guard<std::mutex> lock(shared().mutex);
        shared().returnCode = CURLE_FAILED_INIT;
        m_eAddressState.store(kAddressFailed, std::memory_order_release);
    }
    m_addressWait.hold(nodes::text(kTextAddressRequest), false);
}

// libcurl's write callback, called once per received piece. Returning fewer bytes than were
// offered makes libcurl end the transfer with a write error, which is how an oversized reply
// becomes a failed request.
size_t StartScene::RecHttpRequest(void* data, size_t size, size_t count, void* reply) {
    auto* body = static_cast<std::string*>(reply);
    const size_t bytes = size * count;
    if (body->size() + bytes > kMaxReplyBytes) return 0;
    body->append(static_cast<const char*>(data), bytes);
    return bytes;
}

// Runs on the worker thread. It works on its own copies and locals until the end, then publishes
// under the mutex, and it uses no scene object, so the scene may be gone by then.
void StartScene::SendHttpRequest(unsigned generation, std::string url) {
    nameThisThread(kWorkerName);
    std::string body;
    CURLcode code = CURLE_FAILED_INIT;
    if (CURL* curl = curl_easy_init()) {
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        // Keeps libcurl from using signals for its timeouts, which does not suit a process with
        // several threads.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, s_connectTimeoutMs);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, s_transferTimeoutMs);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &StartScene::RecHttpRequest);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
        code = curl_easy_perform(curl);
        curl_easy_cleanup(curl);
    }
    AddressReply reply;
    // A finished transfer with an unreadable body also counts as failed; its code stays CURLE_OK,
    // which handleAddressState reports as ADDRESS_JSON_ERROR.
    const bool taken = code == CURLE_OK && parseAddressReply(body, reply);
    std::lock_guard<std::mutex> lock(shared().mutex);
    if (generation != shared().generation) return;
    shared().returnCode = static_cast<int>(code);
    shared().hasReply = taken;
    if (taken) shared().reply = std::move(reply);
    // Stored last and under the lock, after the fields it announces.
    m_eAddressState.store(taken ? kAddressReady : kAddressFailed, std::memory_order_release);
}

// Touches no shared state, as the worker calls it. Every field is optional, so even {} is
// accepted; out changes only on success.
bool StartScene::parseAddressReply(const std::string& text, AddressReply& out) {
    rapidjson::Document doc;
    doc.Parse(text.data(), text.size());
    if (doc.HasParseError() || !doc.IsObject()) return false;
    AddressReply r;
    r.needLoad = intMember(doc, "needLoad");
    r.status = intMember(doc, "status");
    r.ip = stringMember(doc, "ip");
    r.port = intMember(doc, "port");
    r.promptInfo = stringMember(doc, "promptInfo");
    r.shareEnable = intMember(doc, "shareEnable");
    r.shareUrl = stringMember(doc, "shareUrl");
    r.maintainNeedSecond = intMember(doc, "maintainNeedSecond");
    r.country = stringMember(doc, "country");
    r.countryCode = stringMember(doc, "countryCode");
    r.clientIp = stringMember(doc, "clientIp");
    r.latitude = decimalMember(doc, "latitude");
    r.longitude = decimalMember(doc, "longitude");
    r.region = stringMember(doc, "region");
    r.matchArea = intMember(doc, "matchArea");
    out = std::move(r);
    return true;
}

// Copies just the fields the reply had; an absent one keeps its earlier value. It writes unguarded
// statics and singletons, so it belongs on the game thread.
void StartScene::applyAddressReply(const AddressReply& r) {
    UpdateDataCalls& update = korvo_util::Neighbour<UpdateDataCalls>::get();
    QuaryDataManager& where = QuaryDataManager::s_Instance;
    if (r.needLoad) m_iNeedLoad = *r.needLoad;
    // Only status 1 means open; any other number closes the server.
    if (r.status) m_bOpenServer = *r.status == 1;
    if (r.ip) {
        ReadIniConfig::INI_SERVER_IP = *r.ip;
        m_bIsGetServerIP = !r.ip->empty();
    }
    if (r.port) ReadIniConfig::INI_SERVER_PORT = *r.port;
    if (r.promptInfo) m_strError = *r.promptInfo;
    if (r.shareEnable) update.setShareEnable(*r.shareEnable > 0);
    if (r.shareUrl) update.setShareUrl(*r.shareUrl);
    if (r.maintainNeedSecond) m_iMaintainNeedSecond = *r.maintainNeedSecond;
    if (r.country) where.m_strCountry = *r.country;
    if (r.countryCode) where.setCountryCode(*r.countryCode);
    if (r.clientIp) where.m_strClientIP = *r.clientIp;
    if (r.latitude) where.m_fLatitude = *r.latitude;
    if (r.longitude) where.m_fLongitude = *r.longitude;
    if (r.region) where.m_strRegion = *r.region;
    if (r.matchArea) where.m_iMatchArea = *r.matchArea;
}

bool StartScene::phaseJSON(const std::string& text) {
    AddressReply reply;
    if (!parseAddressReply(text, reply)) return false;
    applyAddressReply(reply);
    return true;
}

// The null check has to come first, because a std::string cannot be built from a null pointer.
bool StartScene::phaseJSON(const char* text) { return text != nullptr && phaseJSON(std::string(text)); }

void StartScene::requestAddressAgain() {
    getAddressURL();
    connectAddress();
}

// Called every frame by step. It takes over a finished request and picks one way on: ask again,
// demand an update, connect to the logic server, or show why that is not possible. While idle or
// requesting it does nothing.
void StartScene::handleAddressState() {
    const int state = m_eAddressState.load(std::memory_order_acquire);
    if (state != kAddressReady && state != kAddressFailed) return;
    {
        // The worker's result becomes the scene's state here, on the game thread.
        std::lock_guard<std::mutex> lock(shared().mutex);
        // Ready without a reply happens when onEnter took the address from the update; no transfer
        // took place then, so returnCode stays as it was.
        if (state == kAddressFailed || shared().hasReply) returnCode = shared().returnCode;
        if (shared().hasReply) {
            shared().hasReply = false;
            // Runs with the mutex held, so nothing called from here may lock it again, as
            // connectAddress and resetAddressStatics do.
            applyAddressReply(shared().reply);
            shared().reply = AddressReply();
        }
    }
    PopBoxesManager* boxes = PopBoxesManager::Instance();
    auto again = [this] { requestAddressAgain(); };
    // Either button asks for the address again, unless a request is out already.
    auto notAsking = [this]() -> BoxSubject {
        return {this, []() -> std::string {
                    return m_eAddressState.load(std::memory_order_acquire) == kAddressRequesting
                               ? "the address is being asked for already"
                               : "";
                }};
    };

    if (state == kAddressFailed) {
        UPSMgr::getInstance()->sendServerStateEvent(UPSMgr::kAddressService, returnCode,
                                                    returnCode != 0 ? "ADDRESS_STATE_FAIL" : "ADDRESS_JSON_ERROR",
                                                    m_szAddressURL.c_str(), true);
        const int fallbackCount = ReadIniConfig::IP_ADDRESS_URL_COUNT;
        // The fallback count plus 3, but at most 5: no fallbacks give 3 retries, one gives 4, two
        // or more give 5.
        const int limit = fallbackCount > 2 ? 5 : fallbackCount + 3;
        if (m_iAddressRetry < limit) {
            ++m_iAddressRetry;
            requestAddressAgain();
        } else {
            m_addressWait.release();
            auto restart = [this] {
                m_iAddressRetry = 0;
                requestAddressAgain();
            };
            boxes->showConfirmBox(notAsking(), nodes::text(kTextAddressFailed).c_str(), restart, restart);
        }
        return;
    }

    m_addressWait.release();
    // Checked before the server status, so a client that must update does not connect even to an
    // open server.
    if (m_iNeedLoad == 1 || m_iNeedLoad == 2) {
        // Back to idle, or the next frame would handle the same outcome and show the box again.
        // The branches below do this for the same reason.
        m_eAddressState.store(kAddressIdle, std::memory_order_release);
        boxes->showConfirmBox(notAsking(), nodes::text(kTextMustUpdate).c_str(), again, again);
    } else if (m_bOpenServer && m_bIsGetServerIP) {
        engine::log("StartScene::connectLogicServer %s, %d\n", ReadIniConfig::INI_SERVER_IP.c_str(),
                    ReadIniConfig::INI_SERVER_PORT);
        m_eAddressState.store(kAddressIdle, std::memory_order_release);
        NetworkStatusManager::getSingleton()->connectLogicServer();
        // Cleared after a usable address, so a later reply without an ip gets its one silent
        // repeat again.
        m_bIsConnectCandidate = false;
        UpdateDataCalls& update = korvo_util::Neighbour<UpdateDataCalls>::get();
        if (update.shareEnable()) HttpFileDownload::getInstance()->addDownload(update.shareUrl().c_str());
    } else if (m_bOpenServer) {
        // The first open reply without an ip is asked for again silently; the second in a row
        // brings the box.
        if (m_bIsConnectCandidate) {
            m_eAddressState.store(kAddressIdle, std::memory_order_release);
            boxes->showConfirmBox(notAsking(), nodes::text(kTextNoIp).c_str(), again, again);
        } else {
            m_bIsConnectCandidate = true;
            requestAddressAgain();
        }
    } else {
        std::string second;
        if (m_iMaintainNeedSecond >= 1) {
            // Whole hours and the minutes left over: 3725 seconds become 1 and 2, and the odd
            // seconds are dropped.
            second = TextFormatUtil::getSingleton()->formatText(nodes::text(kTextMaintainTime), m_iMaintainNeedSecond / 3600,
                                                                (m_iMaintainNeedSecond / 60) % 60);
            if (second.size() > static_cast<size_t>(kUrlLimit)) second.resize(static_cast<size_t>(kUrlLimit));
        }
        m_eAddressState.store(kAddressIdle, std::memory_order_release);
        boxes->showConfirmBox(notAsking(), m_strError.c_str(), again, again, second.c_str());
    }
}
