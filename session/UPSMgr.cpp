/*
 * Gathers ping, response-time, signal and frame figures for a match and sends them as short GET
 * reports. The setters keep running extremes, sums and counts; a send method turns the sums into
 * averages, joins the values into m_request and hands a copy to a detached thread. Slow responses
 * are grouped into episodes, and enough of them, or one long one, trigger a delay report by
 * themselves. A delay report also queues hosts to ping, which updatePing takes one at a time and
 * sendPingEvent completes. setMatchInfo has to come before a match's samples, because it clears
 * the figures.
 */
#include "session/UPSMgr.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netdb.h>
#include <sys/time.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "engine/Director.h"
#include "engine/base/Acts.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/DebugLog.h"
#include "engine/base/Log.h"
#include "engine/net/HttpClient.h"
#include "net/ini/UpdateIniConfig.h"
#include "session/Netpas.h"
#include "session/SessionLinks.h"
#include "util/TextNumber.h"

using session::PlatformLink;

namespace {

// The buffer belongs to curl, so it is copied and released with curl_free. A failed escape gives
// an empty string, which still keeps the value's place between its commas.
std::string escaped(const std::string& value) {
    char* e = curl_easy_escape(nullptr, value.data(), static_cast<int>(value.size()));
    if (e == nullptr) return {};
    std::string out(e);
    curl_free(e);
    return out;
}

// Without a write callback curl prints the body to stdout, and returning less than size * count
// would make it abort the transfer.
size_t discard(char*, size_t size, size_t count, void*) { return size * count; }

bool isDottedQuad(const char* host) {
    int parts = 0;
    const char* p = host;
    while (true) {
        if (*p < '0' || *p > '9') return false;
        int value = 0;
        int digits = 0;
        while (*p >= '0' && *p <= '9') {
            value = value * 10 + (*p - '0');
            if (++digits > 3 || value > 255) return false;
            ++p;
        }
        ++parts;
        if (*p == '\0') return parts == 4;
        if (*p != '.' || parts == 4) return false;
        ++p;
    }
}

// The report thread: owns its copy of the request.
void sendReport(std::string request, std::string host, int port, int connectTimeout) {
    if (!host.empty()) {
        std::string address;
        std::string tail;
        if (domainToIP(host.c_str(), address) == 0) {
            tail = address;
            if (port != -1) tail += ":" + std::to_string(port);
        } else {
            // A name that does not resolve is reported as the name itself, so the value is still
            // filled.
            tail = host + ":" + std::to_string(port);
        }
        request += escaped(tail);
    }
    if (CURL* curl = curl_easy_init()) {
        curl_easy_setopt(curl, CURLOPT_URL, request.c_str());
        // Several of these threads may run at once, and curl must not use signals for its timeouts
        // in a threaded program.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(connectTimeout));
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
        curl_easy_perform(curl);  // the answer does not matter
        curl_easy_cleanup(curl);
    }
}

}  // namespace

int domainToIP(const char* host, std::string& address) {
    if (host == nullptr) return -3;
    if (isDottedQuad(host)) {
        address = host;
        return 0;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* result = nullptr;
    int rc = getaddrinfo(host, nullptr, &hints, &result);
    // The sign of getaddrinfo's error codes differs between platforms, so it is forced negative
    // here; callers need only compare with 0. On failure the address is left untouched.
    if (rc != 0 || result == nullptr) return rc != 0 ? (rc < 0 ? rc : -rc) : -1;
    char text[INET_ADDRSTRLEN] = {};
    const auto* in = reinterpret_cast<const sockaddr_in*>(result->ai_addr);
    const bool ok = inet_ntop(AF_INET, &in->sin_addr, text, sizeof(text)) != nullptr;
    freeaddrinfo(result);
    if (!ok) return -1;
    address = text;
    return 0;
}

double UPSMgr::getCurrTime() {
    if (s_clock != nullptr) return s_clock();
    timeval tv{};
    gettimeofday(&tv, nullptr);
    return static_cast<double>(tv.tv_sec) * 1000.0 + static_cast<double>(tv.tv_usec / 1000);
}

UPSMgr* UPSMgr::getInstance() {
    // The static's initializer runs once even with concurrent callers, and init() finishes inside
    // it, so nobody gets a half-set instance. For the same reason init() must not call
    // getInstance().
    static UPSMgr* instance = [] {
        auto* m = new UPSMgr();
        m->init();
        return m;
    }();
    return instance;
}

void UPSMgr::init() {
    // Once, on the main thread: the report threads' handles need it done.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    m_szReportAddress = UpdateIniConfig::UPS_SERVER_ADDR;
    PlatformLink& device = PlatformLink::get();
    m_szPackageName = device.packageName();
    m_szPhoneBrand = device.phoneBrand();
    m_szBuildVersion = device.buildVersion();
    m_iSimOperator = device.simOperator();
    m_szSystemName = "Android";
    engine::debugLog("UPSMgr::init Address:%s\n", engine::net::HttpClient::urlForLog(m_szReportAddress).c_str());
    // The reports' own clock, whoever started them.
    const engine::acts::Outside own(engine::doors::key(), "UPSMgr");
    engine::Director::getInstance().getScheduler().schedule([this](float dt) { updatePing(dt); }, this, 1.5f, false,
                                                            "UPSMgr::updatePing");
}

void UPSMgr::resetData() {
    // Minima start at INT_MAX and maxima at -1 or INT_MIN, so the first sample sets both; the
    // signal maximum starts lowest so that a negative reading counts too. Ping batches, low-frame
    // counts and queued hosts are not touched here.
    m_iAveragePing = -1;
    m_iMinPing = INT_MAX;
    m_iMaxPing = -1;
    m_iDelayCount = 0;
    m_iMinSignal = INT_MAX;
    m_iMaxSignal = INT_MIN;
    m_iAverageResponse = -1;
    m_iMinResponse = INT_MAX;
    m_iMaxResponse = -1;
    m_llPingSum = 0;
    m_iPingCount = 0;
    m_llResponseSum = 0;
    m_iResponseCount = 0;
    m_bInDelay = false;
    m_dDelayWindowStart = -1;
    m_iWindowDelays = 0;
    m_dLastDelayTime = -1;
}

void UPSMgr::setMatchInfo(const char* userId, const char* serverAddress, int mapId, long long matchId) {
    resetData();
    m_szUserId = userId != nullptr ? userId : "";
    m_szServerAddress = serverAddress != nullptr ? serverAddress : "";
    m_iMapId = mapId;
    char text[32];
    // The id is printed as unsigned: -1 becomes 18446744073709551615, whose 20 digits fit the
    // buffer.
    std::snprintf(text, sizeof(text), "%llu", static_cast<unsigned long long>(matchId));
    m_szMatchId = text;
    m_iNetworkType = PlatformLink::get().netType();
    m_iPingBatches = 0;
    m_iLowFrames27 = m_iLowFrames24 = m_iLowFramesBelow24 = 0;
}

void UPSMgr::setPing(int ms) {
    // Zero and negative values are not samples; letting one in would spoil the minimum and the
    // average.
    if (ms <= 0) return;
    if (ms < m_iMinPing) m_iMinPing = ms;
    if (ms > m_iMaxPing) m_iMaxPing = ms;
    m_llPingSum += ms;
    m_iPingCount++;
}

void UPSMgr::setServerRespTime(int ms) {
    if (ms < 1) return;
    if (ms < m_iMinResponse) m_iMinResponse = ms;
    if (ms > m_iMaxResponse) m_iMaxResponse = ms;
    m_llResponseSum += ms;
    m_iResponseCount++;
    const int signal = PlatformLink::get().signalStrength();
    if (signal < m_iMinSignal) m_iMinSignal = signal;
    if (signal > m_iMaxSignal) m_iMaxSignal = signal;

    // Exactly 150 ms is still a normal response. Further slow responses within an episode return
    // early, so an episode counts once however many responses it spans.
    if (ms > kDelayThresholdMs) {
        if (m_bInDelay) return;
        m_bInDelay = true;
        m_iDelayCount++;
        m_iWindowDelays++;
        const double now = getCurrTime();
        // With episodes starting at 0, 10, 20, 30 and 40 s, the first opens the window with a
        // count of 1 and the fifth makes it 5, above kDelaysPerWindow, so the report goes out.
        // Closing the window then makes the next episode start a fresh count.
        if (m_dDelayWindowStart < 0 || now - m_dDelayWindowStart > kDelayWindowMs) {
            // No window, or it has run out: this episode opens a new one.
            m_dDelayWindowStart = now;
            m_iWindowDelays = 1;
        } else if (m_iWindowDelays > kDelaysPerWindow) {
            m_dDelayWindowStart = -1;
            m_iWindowDelays = 0;
            sendDelayEvent();
        }
        // This is the start of the episode, since later slow responses never get this far; the
        // recovery branch measures the episode's length from it.
        m_dLastDelayTime = now;
    } else if (m_bInDelay) {
        m_bInDelay = false;
        // An episode that lasted two minutes or more is reported on its first normal response,
        // even if it was the only one in its window.
        if (getCurrTime() - m_dLastDelayTime >= kDelayWindowMs) sendDelayEvent();
    }
}

void UPSMgr::setFPS(int fps) {
    // Rates of 30 and up are not counted. Of the rest, 29 falls in the first group, 26 in the
    // second and 23 in the last.
    if (fps >= 30) return;
    if (fps >= 27) {
        m_iLowFrames27++;
    } else if (fps >= 24) {
        m_iLowFrames24++;
    } else {
        m_iLowFramesBelow24++;
    }
}

// Without samples an average either becomes 0 or keeps what it held, which is -1 after resetData()
// unless a delay report has set it to 0 since.
void UPSMgr::computeAverages(bool zeroWhenEmpty) {
    if (m_iPingCount != 0) {
        m_iAveragePing = static_cast<int>(m_llPingSum / m_iPingCount);
    } else if (zeroWhenEmpty) {
        m_iAveragePing = 0;
    }
    if (m_iResponseCount != 0) {
        m_iAverageResponse = static_cast<int>(m_llResponseSum / m_iResponseCount);
    } else if (zeroWhenEmpty) {
        m_iAverageResponse = 0;
    }
}

std::vector<std::string> UPSMgr::battleValues(bool lowFrames) const {
    auto n = [](long long v) { return std::to_string(v); };
    // The request carries no names for these values, so their position is their only meaning:
    // adding or moving one shifts the rest. Without low-frame counts three zeros hold the places,
    // keeping the list at 25 values either way.
    return {m_szUserId,
            m_szServerAddress,
            n(m_iMapId),
            m_szMatchId,
            m_szPackageName,
            n(m_iAveragePing),
            m_szPhoneBrand,
            m_szSystemName,
            m_szBuildVersion,
            n(m_iNetworkType),
            n(m_iSimOperator),
            n(m_iMinPing),
            n(m_iMaxPing),
            n(m_iDelayCount),
            n(m_iMinSignal),
            n(m_iMaxSignal),
            n(m_iAverageResponse),
            n(m_iMinResponse),
            n(m_iMaxResponse),
            n(Netpas::isInUse() ? 1 : 0),
            Netpas::getAddress(),
            n(Netpas::getPort()),
            n(lowFrames ? m_iLowFrames27 : 0),
            n(lowFrames ? m_iLowFrames24 : 0),
            n(lowFrames ? m_iLowFramesBelow24 : 0)};
}

void UPSMgr::build(const char* event, const std::vector<std::string>& values, bool trailingComma) {
    // Values are escaped before joining, so a comma inside one cannot split it: "a,b" and "7"
    // become a%2Cb,7. Each build replaces m_request, so the send has to follow before another
    // build.
    std::string r = m_szReportAddress + "/" + event + "?appid=" + kApplicationId + "&data=";
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) r += ",";
        r += escaped(values[i]);
    }
    if (trailingComma) r += ",";
    m_request = std::move(r);
}

void UPSMgr::startCurlThread(const char* host, int port) {
    // Counted before the thread starts, so inFlight() already includes it when this call returns.
    // The host text is copied into the lambda because the caller's pointer may be to a local
    // string.
    s_inFlight++;
    std::thread([request = m_request, h = std::string(host != nullptr ? host : ""), port,
                 timeout = s_connectTimeoutSeconds] {
        sendReport(request, h, port, timeout);
        s_inFlight--;
    }).detach();
}

void UPSMgr::sendDelayEvent() {
    computeAverages(true);
    build("delay", battleValues(false));
    startCurlThread(nullptr, -1);
    // The report itself is not limited, only the pings after it: counts 0, 1 and 2 pass, giving
    // three batches until setMatchInfo() resets the count.
    if (Netpas::getIsNetpasIPFail() || m_iPingBatches > 2) return;
    for (const char* host : kPingHosts) getPingIP(host);
    m_iPingBatches++;
}

void UPSMgr::sendBattleEvent() {
    computeAverages(false);
    build("battle", battleValues(true));
    startCurlThread(nullptr, -1);
}

void UPSMgr::sendReconnectEvent() {
    // Both averages need at least one sample, otherwise nothing is sent.
    if (m_iPingCount == 0 || m_iResponseCount == 0) return;
    computeAverages(false);
    build("reconnect", battleValues(false));
    startCurlThread(nullptr, -1);
}

void UPSMgr::getPingIP(const char* host) {
    // The queue holds at most six hosts, which is two full batches; further ones are dropped.
    if (host == nullptr || m_pingHosts.size() > 5) return;
    m_pingHosts.emplace_back(host);
}

void UPSMgr::updatePing(float) {
    // One ping is out at a time. m_bPinging stays set until sendPingEvent() clears it, so a ping's
    // result must come back through there, failed or not, or the queue stops.
    if (m_pingHosts.empty() || m_bPinging) return;
    m_bPinging = true;
    const std::string host = m_pingHosts.front();
    m_pingHosts.pop_front();
    PlatformLink::get().pingHost(host, 1);
}

void UPSMgr::sendPingEvent(const char* host, float ms) {
    engine::log("UPSMgr::sendPingEvent:%s,%f\n", host != nullptr ? host : "", static_cast<double>(ms));
    // A negative time sends no report but still falls through to release the queue.
    if (ms >= 0) {
        char value[64];
        std::snprintf(value, sizeof(value), "%f", static_cast<double>(ms));
        build("Ping", {m_szUserId, host != nullptr ? host : "", value});
        // The query holds the user id: only the address part is logged.
        engine::log("UPSMgr::sendPingEvent %s\n", engine::net::HttpClient::urlForLog(m_request).c_str());
        startCurlThread(nullptr, -1);
    }
    m_bPinging = false;
}

void UPSMgr::sendDebugEvent(int a, int b) {
    build("Debug", {std::to_string(a), std::to_string(b)});
    startCurlThread(nullptr, -1);
}

void UPSMgr::sendNetpasFailEvent(const char* address, int port) {
    build("NetpasFail", {m_szUserId, address != nullptr ? address : "", std::to_string(port)});
    startCurlThread(nullptr, -1);
}

void UPSMgr::sendNetpasGetFailEvent(bool flag, int code, const char* text) {
    build("NetpasGetFail", {m_szUserId, flag ? "1" : "0", std::to_string(code), text != nullptr ? text : ""});
    startCurlThread(nullptr, -1);
}

void UPSMgr::sendServerStateEvent(ServerStateType type, int code, const char* label, const char* address,
                                  bool isUrl) {
    // Each arming allows one call through, and the flag is spent before the address is looked at,
    // so a URL that does not parse uses it up as well.
    if (!m_bServerStateArmed) return;
    m_bServerStateArmed = false;
    PlatformLink& device = PlatformLink::get();
    std::vector<std::string> values = {m_szUserId,
                                       std::to_string(static_cast<int>(type)),
                                       std::to_string(code),
                                       device.versionString(),
                                       std::to_string(device.netType()),
                                       label != nullptr ? label : ""};
    const std::string where = address != nullptr ? address : "";
    if (!isUrl) {
        values.push_back(where);
        build("ServerState", values);
        startCurlThread(nullptr, -1);
        return;
    }
    const size_t slashes = where.find("//");
    if (slashes == std::string::npos) return;
    const size_t colon = where.find(':', slashes + 2);
    if (colon == std::string::npos) return;
    const size_t slash = where.find('/', colon + 1);
    if (slash == std::string::npos) return;
    const std::string host = where.substr(slashes + 2, colon - slashes - 2);
    const int port = util::textToInt(where.substr(colon + 1, slash - colon - 1));
    // The trailing comma opens the place for the address value, which the report thread appends
    // after its lookup.
    build("ServerState", values, true);
    startCurlThread(host.c_str(), port);
}
