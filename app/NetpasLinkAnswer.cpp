#include "util/AddressRules.h"
#include "app/Answers.h"
#include "config/Role/ProfileRecords.h"
#include "config/TableConfigs.h"
#include "data/country/QuaryDataManager.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/net/HttpClient.h"
#include "net/ini/ReadIniConfig.h"
#include "session/Netpas.h"

namespace app {

namespace {

// The home country's row of the country table.
constexpr int kHomeCountryRow = 20103;

class NetpasLinkAnswer : public session::NetpasLink {
public:
    // Without the home row no country is the home one.
    bool domestic() override {
        const auto* home = zeph::xconf::TableConfigs::get<config::Role::CountryConfig>(kHomeCountryRow);
        return home != nullptr && QuaryDataManager::s_Instance.m_strCountry == home->CountryCode;
    }
    std::string regionName() override { return QuaryDataManager::s_Instance.getCountryNetpasName(); }
    // The client's address goes to this service: it must be https (http only to a local test
    // service), else there is no lookup address.
    std::string lookupUrl(bool domestic) override {
        const std::string& url =
            domestic ? ReadIniConfig::NETPASIP_GET_ADDR : ReadIniConfig::NETPASIP_GET_ADDR_OVERSEA;
        if (url.empty() || util::isOwnServiceAddress(url)) return url;
        engine::log("NetpasLinkAnswer: lookup address %s is not https; refused",
                    engine::net::HttpClient::urlForLog(url).c_str());
        return {};
    }
    std::string clientIP() override { return QuaryDataManager::s_Instance.m_strClientIP; }
    std::string readText(const std::string& path) override {
        return engine::FileUtils::getInstance().getStringFromFile(path).value_or(std::string());
    }
};

NetpasLinkAnswer g_netpasLinkAnswer;

}  // namespace

void installNetpasLinkAnswer() { session::NetpasLink::install(&g_netpasLinkAnswer); }
void uninstallNetpasLinkAnswer() { session::NetpasLink::remove(&g_netpasLinkAnswer); }

}  // namespace app
