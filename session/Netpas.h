#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "session/SessionLinks.h"
#include "util/Seams.h"

namespace session {

// What the accelerator lookup asks of the address store, the settings and the resources.
class NetpasLink : public Installed<NetpasLink> {
public:
    virtual ~NetpasLink() = default;
    // The own country is the home country (CountryConfig row 20103).
    virtual bool domestic() { SEAM_DEFAULT(); return true; }
    // The accelerator region name of the own country.
    virtual std::string regionName() { SEAM_DEFAULT(); return {}; }
    // The lookup address of the ini settings, home or overseas.
    virtual std::string lookupUrl(bool domestic) { SEAM_DEFAULT(); return {}; }
    // The client address the address store holds.
    virtual std::string clientIP() { SEAM_DEFAULT(); return {}; }
    // A resource text file, empty when missing.
    virtual std::string readText(const std::string& path) { SEAM_DEFAULT(); return {}; }
};

}  // namespace session

// Looks up an accelerator endpoint: posts the client's address to the lookup service once the
// logic server switches the accelerator on, keeps the returned IP for the battle connection.
// The request thread and the main thread share the fields under one lock.
class Netpas {
public:
    static constexpr long kLookupTimeoutMs = 5000;
    static inline std::atomic<long> s_lookupTimeoutMs{kLookupTimeoutMs};
    static constexpr const char* kOverseaRegionsFile = "temp/netpasConfigOversea.txt";
    static constexpr const char* kDomesticRegionsFile = "temp/netpasConfig.txt";

    static Netpas* getInstance();
    // Forgets the singleton (tests); a running lookup is waited for.
    static void destroyInstance();

    static void setIsOpenNetpas(bool open);
    static bool getIsOpenNetpas();
    static void setIsNetpasIPFail(bool failed);
    static bool getIsNetpasIPFail();
    // The accelerator route as the reports read it.
    static std::string getAddress();
    static int getPort();
    static bool isInUse() { return getInstance()->getIsNetpasIPValid() && !getIsNetpasIPFail(); }
    static void setAddress(const std::string& address, int port);

    static std::vector<std::string> splitLocalIP(const std::string& text);

    void init();
    void sendGetLocalIP();
    void setLocalIP(const std::string& text);
    void sendGetNetpasIP();
    void setNetpasIP(const std::string& reply);
    bool getIsNetpasIPValid() const;
    std::string getNetpasIP() const;
    void setNetpasPort(int port);
    int getNetpasPort() const;
    bool isSending() const { return m_sending.load(); }
    // The body the next lookup posts.
    std::string requestBody() const;
    int failReports() const { return m_failReports.load(); }
    bool regionSupported() const;
    bool regionAccepted() const;

    ~Netpas();

private:
    Netpas() = default;
    void runLookup(std::string url, std::string body);

    mutable std::recursive_mutex m_lock;
    bool m_domestic = true;
    std::string m_lookupUrl;
    std::string m_localIP;
    std::string m_regionName;
    std::string m_netpasIP;
    std::string m_replyRegion;
    int m_netpasPort = 0;
    bool m_open = false;
    bool m_hasLocalIP = false;
    bool m_regionSupported = true;
    bool m_regionAccepted = true;
    bool m_valid = false;
    bool m_failed = false;
    std::vector<std::string> m_overseaRegions;
    std::vector<std::string> m_domesticRegions;
    std::atomic<bool> m_sending{false};
    std::atomic<int> m_failReports{0};
    std::thread m_thread;
    std::string m_netBuffer;

    static inline std::mutex s_instanceLock;
    static inline Netpas* s_instance = nullptr;
};
