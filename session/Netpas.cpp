/*
 * Finds an accelerator address for this client and keeps it for readers on other threads.
 * Switching the accelerator on takes the client address from the link, posts it as JSON from a
 * worker thread, and stores the address in the reply if its status and region pass. m_lock guards
 * the plain fields; the atomic m_sending covers the whole lookup, so a second one cannot start and
 * getNetpasIP answers empty until the first is done. The region lists and the lookup address are
 * read once, in init, before any lookup.
 */
#include "session/Netpas.h"

#include <cJSON.h>
#include <curl/curl.h>

#include "engine/base/Log.h"
#include "session/UPSMgr.h"

using session::NetpasLink;

Netpas* Netpas::getInstance() {
    std::lock_guard<std::mutex> lock(s_instanceLock);
    // init runs with s_instanceLock held, and that mutex is not recursive, so nothing init calls
    // may come back to getInstance.
    if (s_instance == nullptr) {
        // init reads the country and the settings once, for the whole process.
        if (NetpasLink::installed() == nullptr) engine::log("Netpas: made before its link is installed; no lookup will be made");
        s_instance = new Netpas();
        s_instance->init();
    }
    return s_instance;
}

void Netpas::destroyInstance() {
    Netpas* old;
    {
        std::lock_guard<std::mutex> lock(s_instanceLock);
        old = s_instance;
        s_instance = nullptr;
    }
    // Deleted outside the lock because the destructor joins a running lookup; callers of
    // getInstance need not wait that out.
    delete old;
}

Netpas::~Netpas() {
    // The worker uses this object's fields, so it must end before they go; destroying a joinable
    // std::thread would also end the process.
    if (m_thread.joinable()) m_thread.join();
}

void Netpas::setIsOpenNetpas(bool open) {
    Netpas* n = getInstance();
    {
        std::lock_guard<std::recursive_mutex> lock(n->m_lock);
        n->m_open = open;
    }
    // Called for a switch-off too: sendGetLocalIP then returns at its m_open test.
    n->sendGetLocalIP();
}

bool Netpas::getIsOpenNetpas() {
    Netpas* n = getInstance();
    std::lock_guard<std::recursive_mutex> lock(n->m_lock);
    return n->m_open;
}

void Netpas::setIsNetpasIPFail(bool failed) {
    Netpas* n = getInstance();
    std::lock_guard<std::recursive_mutex> lock(n->m_lock);
    n->m_failed = failed;
}

bool Netpas::getIsNetpasIPFail() {
    Netpas* n = getInstance();
    std::lock_guard<std::recursive_mutex> lock(n->m_lock);
    return n->m_failed;
}

std::string Netpas::getAddress() { return getInstance()->getNetpasIP(); }
int Netpas::getPort() { return getInstance()->getNetpasPort(); }

void Netpas::setAddress(const std::string& address, int port) {
    Netpas* n = getInstance();
    std::lock_guard<std::recursive_mutex> lock(n->m_lock);
    n->m_netpasIP = address;
    // A non-empty address set here counts as a valid result, so sendGetNetpasIP makes no lookup
    // while it stands.
    n->m_valid = !address.empty();
    n->m_netpasPort = port;
}

// Splits at each comma and keeps empty pieces: "a,,b" gives "a", "", "b", and an empty text gives
// one empty string. The result is never empty, which lets setLocalIP call front() unchecked.
std::vector<std::string> Netpas::splitLocalIP(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) {
            out.push_back(text.substr(start));
            return out;
        }
        out.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
}

void Netpas::init() {
    NetpasLink& link = NetpasLink::get();
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_domestic = link.domestic();
    m_regionName = link.regionName();
    m_lookupUrl = link.lookupUrl(m_domestic);
    m_overseaRegions = splitLocalIP(link.readText(kOverseaRegionsFile));
    m_domesticRegions = splitLocalIP(link.readText(kDomesticRegionsFile));
    // At home the region always passes here and is judged from the reply instead. Abroad the own
    // region must equal a list entry exactly: with "AA,BB" in the file, "BB" passes and " BB" does
    // not.
    m_regionSupported = m_domestic;
    if (!m_domestic)
        for (const auto& r : m_overseaRegions) m_regionSupported |= r == m_regionName;
}

bool Netpas::regionSupported() const {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_regionSupported;
}

bool Netpas::regionAccepted() const {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_regionAccepted;
}

void Netpas::sendGetLocalIP() {
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        // Once a client address is stored, later switch-ons stop here. An empty address leaves
        // m_hasLocalIP false, so the next switch-on asks the link again.
        if (!m_open || !m_regionSupported || !m_regionAccepted || m_hasLocalIP || m_sending.load()) return;
    }
    setLocalIP(NetpasLink::get().clientIP());
}

void Netpas::setLocalIP(const std::string& text) {
    bool known;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        m_localIP = splitLocalIP(text).front();
        m_hasLocalIP = known = !m_localIP.empty();
    }
    if (known) sendGetNetpasIP();
}

namespace {

// A JSON string literal of text, escaped by the JSON writer.
std::string jsonString(const std::string& text) {
    cJSON* item = cJSON_CreateString(text.c_str());
    char* printed = item != nullptr ? cJSON_PrintUnformatted(item) : nullptr;
    std::string out = printed != nullptr ? printed : "\"\"";
    if (printed != nullptr) cJSON_free(printed);
    cJSON_Delete(item);
    return out;
}

size_t appendReply(char* data, size_t size, size_t count, void* user) {
    // libcurl takes any return value other than size * count as a write error and ends the
    // transfer.
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

}  // namespace

std::string Netpas::requestBody() const {
    // sendGetNetpasIP calls this with m_lock already held, which is why the mutex is recursive.
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (m_domestic) return "{\"ip\":" + jsonString(m_localIP) + "}";
    return "{\"ip\":" + jsonString(m_localIP) + ", \"region_ab\":" + jsonString(m_regionName) + "}";
}

void Netpas::sendGetNetpasIP() {
    std::string url, body;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        if (m_valid || m_sending.load()) return;
        body = requestBody();
        url = m_lookupUrl;
        // Set under the same lock as the test above, so two callers cannot both start a lookup.
        m_sending.store(true);
        m_netBuffer.clear();
    }
    // m_sending was false, so an earlier worker is past its last step and this join is short. It
    // is needed before m_thread can be assigned again.
    if (m_thread.joinable()) m_thread.join();
    m_thread = std::thread([this, url, body] { runLookup(url, body); });
}

void Netpas::runLookup(std::string url, std::string body) {
    std::string reply;
    CURL* curl = curl_easy_init();
    if (curl != nullptr) {
        curl_slist* headers = curl_slist_append(nullptr, "Accept-Language: zh-cn");
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // libcurl keeps only the pointer to the post data, so body has to outlive
        // curl_easy_perform; it is this function's own copy.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_HEADER, 0L);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        // Limits the whole transfer, and so also how long the destructor can wait in its join.
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, s_lookupTimeoutMs.load());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &appendReply);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
        const CURLcode rc = curl_easy_perform(curl);
        if (rc != CURLE_OK) engine::log("Netpas: lookup at %s failed: %s", url.c_str(), curl_easy_strerror(rc));
        curl_slist_free_all(headers);
        curl_easy_cleanup(curl);
    }
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        m_netBuffer = reply;
    }
    // A failed transfer comes here as well: an empty reply does not parse and is reported as a
    // parse failure.
    setNetpasIP(reply);
    // Cleared last, so a reader that sees false finds the fields of the finished lookup.
    m_sending.store(false);
}

void Netpas::setNetpasIP(const std::string& reply) {
    bool parseFailed = false;
    uint32_t status = 0;
    std::string ip;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        cJSON* root = cJSON_ParseWithLength(reply.data(), reply.size());
        if (root == nullptr || !cJSON_IsObject(root)) {
            parseFailed = true;
        } else {
            const cJSON* s = cJSON_GetObjectItemCaseSensitive(root, "status");
            // A missing, fractional or out-of-range status stays 0, which passes. A negative one
            // wraps: -1 becomes 4294967295, fails the test for less than 2, and is reported as -1
            // again.
            if (cJSON_IsNumber(s) && s->valuedouble == static_cast<double>(s->valueint))
                status = static_cast<uint32_t>(s->valueint);
            const cJSON* target = cJSON_GetObjectItemCaseSensitive(root, "target");
            if (cJSON_IsString(target)) m_netpasIP = target->valuestring;
            const cJSON* region = cJSON_GetObjectItemCaseSensitive(root, "region");
            if (cJSON_IsString(region)) m_replyRegion = region->valuestring;
        }
        cJSON_Delete(root);
        // A reply that does not parse names no region: it cannot refuse one.
        if (parseFailed) {
        } else if (m_domestic) {
            // At home the reply's region must equal an entry of the domestic list. A refusal also
            // stops later lookups in sendGetLocalIP.
            m_regionAccepted = false;
            for (const auto& r : m_domesticRegions) m_regionAccepted |= r == m_replyRegion;
        } else {
            m_regionAccepted = true;
        }
        m_valid = !parseFailed && status < 2 && !m_netpasIP.empty() && m_regionAccepted;
        ip = m_netpasIP;
    }
    // A refused region makes the result invalid but is not reported as a failure. The event goes
    // out after the lock is released.
    if (parseFailed || status >= 2 || ip.empty()) {
        m_failReports.fetch_add(1);
        UPSMgr::getInstance()->sendNetpasGetFailEvent(parseFailed, static_cast<int>(status), ip.c_str());
    }
}

bool Netpas::getIsNetpasIPValid() const {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_valid;
}

std::string Netpas::getNetpasIP() const {
    // While a lookup runs, the stored address may be about to change, so readers get none.
    if (m_sending.load()) return {};
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_netpasIP;
}

void Netpas::setNetpasPort(int port) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_netpasPort = port;
}

int Netpas::getNetpasPort() const {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_netpasPort;
}
