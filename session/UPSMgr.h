#pragma once

#include <atomic>
#include <climits>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine/Ref.h"

// Network-quality statistics of a battle and the short reports about them and about
// connection failures, each one HTTP GET of the report service on a detached thread:
//   <report address>/<event>?appid=<application id>&data=<v1>,<v2>,...
// Every value is escaped; the commas between them are not. Main thread, but for the
// sending threads, which own a copy of their request.
class UPSMgr : public engine::Ref {
public:
    enum ServerStateType : int { kAddressService = 0, kPlatform = 1, kLogicServer = 2 };

    // Build constants: the application's id at the report service and the hosts pinged
    // after a delay report (two large portals and the accelerator service's own API host).
    static constexpr const char* kApplicationId = "1104466820";
    static constexpr const char* kPingHosts[3] = {"www.baidu.com", "www.qq.com", "api.netpas.co"};
    // Time limits, lowered by tests.
    static inline int s_connectTimeoutSeconds = 10;
    static inline int s_lookupTimeoutSeconds = 30;
    // Wall-clock milliseconds; tests install their own.
    using WallClock = double (*)();
    static inline WallClock s_clock = nullptr;
    static double getCurrTime();

    static constexpr int kDelayThresholdMs = 150;
    static constexpr double kDelayWindowMs = 120000.0;
    static constexpr int kDelaysPerWindow = 4;

    static UPSMgr* getInstance();

    void init();
    void setMatchInfo(const char* userId, const char* serverAddress, int mapId, long long matchId);
    void setMapID(int mapId) { m_iMapId = mapId; }
    void setUserID(const char* userId) { m_szUserId = userId != nullptr ? userId : ""; }
    void resetData();

    void setPing(int ms);
    void setServerRespTime(int ms);
    void setFPS(int fps);

    void sendBattleEvent();
    void sendReconnectEvent();
    void sendDelayEvent();
    void getPingIP(const char* host);
    void updatePing(float dt);
    void sendPingEvent(const char* host, float ms);
    void sendDebugEvent(int a, int b);
    void sendNetpasFailEvent(const char* address, int port);
    void sendNetpasGetFailEvent(bool flag, int code, const char* text);
    void setIsSendServerStateEvent(bool armed) { m_bServerStateArmed = armed; }
    void sendServerStateEvent(ServerStateType type, int code, const char* label, const char* address, bool isUrl);

    // Sends the current request on a new detached thread; with a host, its address (and
    // ":" port unless port is -1) is appended as one more value.
    void startCurlThread(const char* host, int port);

    // The last built request.
    const std::string& requestText() const { return m_request; }
    // Report threads still running.
    static int inFlight() { return s_inFlight.load(); }

    // Fields, in the record's order.
    std::string m_szUserId;
    std::string m_szServerAddress;
    int m_iMapId = -1;
    std::string m_szMatchId;
    std::string m_szPackageName;
    int m_iAveragePing = -1;
    std::string m_szPhoneBrand;
    std::string m_szSystemName = "Android";
    std::string m_szBuildVersion;
    int m_iNetworkType = -1;
    int m_iSimOperator = 3;
    int m_iMinPing = INT_MAX;
    int m_iMaxPing = -1;
    int m_iDelayCount = 0;
    int m_iMinSignal = INT_MAX;
    int m_iMaxSignal = INT_MIN;
    int m_iAverageResponse = -1;
    int m_iMinResponse = INT_MAX;
    int m_iMaxResponse = -1;
    std::string m_szReportAddress;
    std::string m_request;
    int64_t m_llPingSum = 0;
    int m_iPingCount = 0;
    int64_t m_llResponseSum = 0;
    int m_iResponseCount = 0;
    bool m_bInDelay = false;
    double m_dDelayWindowStart = -1;
    int m_iWindowDelays = 0;
    double m_dLastDelayTime = -1;
    bool m_bPinging = false;
    int m_iPingBatches = 0;
    std::deque<std::string> m_pingHosts;
    int m_iLowFrames27 = 0;
    int m_iLowFrames24 = 0;
    int m_iLowFramesBelow24 = 0;
    bool m_bServerStateArmed = false;

private:
    UPSMgr() = default;
    std::vector<std::string> battleValues(bool lowFrames) const;
    void build(const char* event, const std::vector<std::string>& values, bool trailingComma = false);
    void computeAverages(bool zeroWhenEmpty);

    static inline std::atomic<int> s_inFlight{0};
};

// The address text of host: itself when it is a dotted IPv4 address, else the first
// address it resolves to. 0 on success; -3 for a null host; negative on failure.
int domainToIP(const char* host, std::string& address);
