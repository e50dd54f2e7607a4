/*
 * Drives the start-up update as a state machine: onEnter picks the way in, update reads the state
 * held by UpdateManager on each frame and calls the matching step, and the buttons act on the same
 * state. The way runs from copying the packaged archive through the address query to login, a hot
 * patch or a package install. Queries run on detached threads, which fill static members and
 * publish a reply or failed state last, so the frame step uses the results only after that.
 * enterLogin ends the scene's work, once.
 */
#include "app/update/UpdateScene.h"

#include <curl/curl.h>
#include <pthread.h>
#include <rapidjson/document.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <limits>
#include <new>
#include <optional>
#include <thread>
#include <vector>

#include "app/update/DownloadInstall.h"
#include "app/update/DownloadMgr.h"
#include "app/update/Patcher.h"
#include "app/update/UnzipManager.h"
#include "app/update/VfsArchiveRoot.h"
#include "data/country/QuaryDataManager.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Language.h"
#include "engine/base/DebugLog.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/UserDefault.h"
#include "engine/host/HostBridge.h"
#include "engine/net/HttpClient.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "net/Encoding.h"
#include "net/Octets.h"
#include "net/ini/UpdateIniConfig.h"
#include "net/ini/UrlTemplate.h"
#include "session/UPSMgr.h"
#include "platform/DeviceManager.h"
#include "ui/common/HelpFunc.h"
#include "ui/scene/SceneManager.h"

using engine::ui::TouchEventType;
using zeph::ini::escapeQueryValue;
using zeph::ini::fillUrlTemplate;
using zeph::ini::UrlArg;

namespace {

// The three request counters, never reset in a process.
std::atomic<int> g_addressCounter{0};
std::atomic<int> g_wholePackageCounter{0};
std::atomic<int> g_serverCounter{0};
std::atomic<int> g_inFlight{0};

UpdateManager& manager() { return UpdateManager::s_Instance; }

// Entry r mod N of a list for a draw r from 0 to N (so entry 0 comes up twice as often);
// nothing when the list is shorter than its count.
std::string randomTemplate(const std::vector<std::string>& list, int count) {
    if (count < 1 || list.size() < size_t(count)) return "";
    return list[size_t(engine::randomInt(0, count) % count)];
}

// The versions in the first 13 bytes of an archive at offset; false when they cannot be read.
bool readVersions(const std::string& path, long long offset, unsigned short& code, unsigned short& res,
                  bool& opened) {
    // opened tells a file that cannot be opened from one whose head cannot be read; initData
    // treats the two differently. code and res are written only on success.
    opened = false;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    opened = true;
    unsigned char head[DeviceManager::kArchiveHeadSize] = {};
    bool ok = offset >= 0 && fseeko(f, off_t(offset), SEEK_SET) == 0 &&
              std::fread(head, 1, sizeof head, f) == sizeof head;
    std::fclose(f);
    if (!ok) return false;
    // Both versions are stored low byte first: bytes 0x05, 0x10 at 9 and 10 give 0x1005, which is
    // major 1 in the top 4 bits and minor 5 in the low 12.
    code = static_cast<unsigned short>(head[9] | head[10] << 8);
    res = static_cast<unsigned short>(head[11] | head[12] << 8);
    return true;
}

bool fileExists(const std::string& path) { return engine::FileUtils::getInstance().isFileExist(path); }

// JSON members of the expected type only; numbers converted with range checks.
const rapidjson::Value* member(const rapidjson::Value& root, const char* name) {
    auto it = root.FindMember(name);
    return it == root.MemberEnd() ? nullptr : &it->value;
}
// Accepts integers that fit an int: 5 is returned, while 5.0 and 3000000000 are logged and
// dropped. A missing member or a non-number gives nullopt without a log line.
std::optional<int> intMember(const rapidjson::Value& root, const char* name) {
    const rapidjson::Value* v = member(root, name);
    if (v == nullptr) return std::nullopt;
    if (v->IsInt()) return v->GetInt();
    if (v->IsInt64() || v->IsUint64() || v->IsNumber())
        engine::log("update reply: \"%s\" is out of range or not an integer, ignored", name);
    return std::nullopt;
}
std::optional<std::string> stringMember(const rapidjson::Value& root, const char* name) {
    const rapidjson::Value* v = member(root, name);
    if (v == nullptr || !v->IsString()) return std::nullopt;
    return std::string(v->GetString(), v->GetStringLength());
}
std::optional<double> numberMember(const rapidjson::Value& root, const char* name) {
    const rapidjson::Value* v = member(root, name);
    if (v == nullptr || !v->IsNumber()) return std::nullopt;
    return v->GetDouble();
}

// Returns the CURLcode, 0 for a finished transfer. An HTTP status such as 404 also gives 0, as
// CURLOPT_FAILONERROR is not set, and its body then goes to phaseJSON.
int curlTransfer(const std::string& url, std::string& body) {
    CURL* curl = curl_easy_init();
    if (curl == nullptr) return CURLE_FAILED_INIT;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &UpdateScene::RecHttpRequest);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    // Runs on a request thread, where libcurl must not use signals for its timeouts.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, UpdateScene::s_connectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, UpdateScene::s_transferTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    return int(code);
}

// Out-of-range doubles have no defined conversion to int; sizes from a reply or a download are
// clamped instead, so 5e9 becomes 2147483647 and NaN becomes 0.
int saturatedInt(double v) {
    if (std::isnan(v)) return 0;
    if (v >= double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (v <= double(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return int(v);
}

std::string progressText(const std::string& prefix, int percent, int index, int count) {
    return prefix + std::to_string(percent) + "%[" + std::to_string(index) + "/" + std::to_string(count) + "]";
}

}  // namespace

// ---- the scene -----------------------------------------------------------------------------

UpdateScene* UpdateScene::create() {
    auto* scene = new (std::nothrow) UpdateScene();
    if (scene == nullptr) return nullptr;
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->setName(scene->getKind());
    scene->autorelease();
    return scene;
}

UpdateScene::~UpdateScene() = default;

const std::string& UpdateScene::text_(int n) { return UpdateIniConfig::getTextByIndex(n); }

// Sizes are cut, not rounded: 1023 gives 1023B, 1536 gives 1KB, 1048575 gives 1023KB and 1572864
// gives 1MB.
std::string UpdateScene::HotUpdateSizeText(long long bytes) {
    const std::string& prefix = text_(21);
    if (bytes <= 1023) return prefix + std::to_string(bytes) + "B";
    if (bytes < 1048576) return prefix + std::to_string(bytes / 1024) + "KB";
    return prefix + std::to_string(bytes / 1048576) + "MB";
}

// Maps a download to the lower half of the bar, so a finished one gives 50. total leaves out the
// resumed part, so resume is added above and below the line: resume 100, received 50 and total 300
// give 150 * 100 / 400 = 37 and a result of 18.5.
float UpdateScene::DownloadPercent(double resumeOffset, double received, double total, int v) {
    // Each figure cut to an integer first, as the patcher reports them.
    const long long resume = saturatedInt(resumeOffset);
    const long long got = saturatedInt(received);
    const long long denominator = saturatedInt(total) + resume;
    // No size is known yet: the status value v, halved to the same scale, stands in, and a
    // division by zero is avoided.
    if (denominator == 0) return float(v / 2);
    return float(double((resume + got) * 100 / denominator) * 0.5);
}

int UpdateScene::requestsInFlight() { return g_inFlight.load(); }
int UpdateScene::addressCounter() { return g_addressCounter.load(); }
int UpdateScene::wholePackageCounter() { return g_wholePackageCounter.load(); }

// Clears the statics that outlive a scene. Call it with requestsInFlight at 0, because a detached
// request thread would write its result over the cleared values.
void UpdateScene::resetForTesting() {
    m_szNewAddressURL.clear();
    m_szWholePackageURL.clear();
    m_szServerURL.clear();
    m_szHotUpdateURL.clear();
    m_szHotUpdateJson.clear();
    m_szWholePackageDownloadUrl.clear();
    m_szMD5.clear();
    m_szAddressHelpUrl.clear();
    m_iAddressType = 0;
    m_bOpenUrl = false;
    m_bNeedDownloadInstall = false;
    m_dDownloadFileSize = 0;
    m_iIPAddressIndex = 0;
    returnCode = 0;
    g_addressCounter = 0;
    g_wholePackageCounter = 0;
    g_serverCounter = 0;
    s_transfer = nullptr;
    manager().setState(UpdateManager::kIdle);
    manager().m_data = UpdateManagerData();
    manager().m_bShareEnable = false;
    manager().m_szShareUrl.clear();
}

void UpdateScene::onEnter() {
    engine::Scene::onEnter();
    scheduleUpdate();
    // Makes the cache folder before initData hands it to the download manager and before a copy
    // writes to it.
    manager().init();
    m_iRetryCount = 0;

    // A layout that does not load is only logged: setErrorVisible, setLoadingVisible,
    // updateProgress and setTipsVisible test their node for null, so the update does not depend on
    // the screen parts.
    m_pRootNode = HelpFunc::CreateScenePart(kLayout, false);
    if (m_pRootNode != nullptr) {
        HelpFunc::ResetRootSize(m_pRootNode);
        if (engine::Node* root = m_pRootNode->getChildByName("Root")) HelpFunc::RePosAsMM(root);
        addChild(m_pRootNode);
        m_pErrorNode = m_pRootNode->getChildByPath("Root/Error");
        m_pLoadingNode = m_pRootNode->getChildByPath("Root/Loading");
        m_pTipsNode = m_pRootNode->getChildByPath("Root/Tips");
        for (engine::Node* n : {m_pErrorNode, m_pLoadingNode, m_pTipsNode, m_pRootNode->getChildByPath("Root/UserAgreement")})
            if (n != nullptr) n->setVisible(false);
        if (auto* title = m_pRootNode->getChildByPathAs<engine::ui::Text>("Root/Error/Wnd/Title"))
            title->setString(text_(24));
        if (m_pErrorNode != nullptr) {
            auto bind = [this](const char* path, void (UpdateScene::*fn)(engine::Ref*, TouchEventType)) {
                if (auto* b = m_pErrorNode->getChildByPathAs<engine::ui::Widget>(path))
                    b->addTouchEventListener([this, fn](engine::Ref* s, TouchEventType t) { (this->*fn)(s, t); });
            };
            bind("Wnd/OneBtn/Btn_OK", &UpdateScene::onClickErrorOK);
            bind("Wnd/TwoBtn/Btn_OK", &UpdateScene::onClickErrorOK);
            bind("Wnd/TwoBtn/Btn_Help", &UpdateScene::onClickErrorHelp);
        }
    } else {
        engine::log("UpdateScene: %s does not load", kLayout);
    }

    engine::UserDefault::getInstance().setBoolForKey("UserAgreementInUpdateScene", true);
    // Must run before the choice below, which rests on m_llResLength: without a packaged archive
    // the scene goes straight to login, with one it goes to the copy, whose end starts the address
    // query.
    initData();
    DeviceManager& device = DeviceManager::s_Instance;
    m_bTapTapEdition = device.isTapTapPackege() && device.isTapTapInstalled();
    if (m_llResLength > 0 && UpdateManager::CacheDir().empty()) {
        // Nowhere to keep a copy: the package's own resources are used as they are.
        engine::log("UpdateScene: no cache folder; no update check");
        enterLogin();
    } else if (m_llResLength > 0) {
        unzipResource();
    } else {
        enterLogin();
    }
}

// Does not wait for a running request. Its thread is detached and touches static members and
// singletons, not this scene, so it may end after the scene has gone.
void UpdateScene::onExit() {
    m_szHotUpdateURL.clear();
    m_szServerURL.clear();
    engine::Scene::onExit();
}

// Asks the activity for the length of the packaged archive. No answer, or one that is not a long
// long, gives 0, which initData and onEnter take as no packaged archive.
long long UpdateScene::GetResLength() {
    auto v = engine::HostBridge::getInstance().callStatic(engine::HostBridge::getInstance().getActivityClass(),
                                                         "GetResLength", "()J", {});
    if (!v || !std::holds_alternative<long long>(*v)) return 0;
    return std::get<long long>(*v);
}

long long UpdateScene::GetResOffset() {
    auto v = engine::HostBridge::getInstance().callStatic(engine::HostBridge::getInstance().getActivityClass(),
                                                         "GetResOffset", "()J", {});
    if (!v || !std::holds_alternative<long long>(*v)) return 0;
    return std::get<long long>(*v);
}

std::string UpdateScene::GetAPKPath() {
    return engine::HostBridge::getInstance().callString("GetAPKPath", "()Ljava/lang/String;").value_or("");
}

// Gathers what the later steps need: package path, archive range and versions. The versions of the
// cached copy, when they can be read, replace those of the package, while the patcher is
// initialised with the package's own.
void UpdateScene::initData() {
    const std::string cacheDir = UpdateManager::CacheDir();
    if (!cacheDir.empty()) DownloadMgr::_mgr.Start(cacheDir.c_str(), false);
    m_szApkPath = GetAPKPath();
    engine::debugLog("getPackageCodePath %s", m_szApkPath.c_str());
    m_szPackageName = DeviceManager::s_Instance.GetPackageName();
    m_llResOffset = GetResOffset();
    engine::debugLog("GetResOffset %lld", m_llResOffset);
    m_llResLength = GetResLength();
    engine::debugLog("GetResLength %lld", m_llResLength);
    if (m_llResLength < 1) m_llResOffset = 0;

    unsigned short code = 0;
    unsigned short res = 0;
    if (m_llResLength < 1) {
        // Packs the built-in version as the archive head does: major 1 and minor 5 give (1 << 12)
        // + 5 = 4101.
        code = static_cast<unsigned short>((UpdateIniConfig::VERSION_MAJOR << 12) + UpdateIniConfig::VERSION_MINOR);
        res = static_cast<unsigned short>(UpdateIniConfig::VERSION_MICRO);
    } else {
        bool opened = false;
        if (!readVersions(m_szApkPath, m_llResOffset, code, res, opened)) {
            // The package opened but gave no head: initData ends here, leaving the patcher without
            // Init and the version members as they were. A package that cannot be opened counts as
            // version 0 instead.
            if (opened) {
                engine::log("UpdateScene: the package's archive head cannot be read");
                return;
            }
            code = res = 0;
        }
        engine::log("apk codever: %d, resVer: %d\n", code, res);
        Patcher::_patcher.Init(code, code, res);
    }
    unsigned short cachedCode = 0;
    unsigned short cachedRes = 0;
    bool opened = false;
    const std::string cached = UpdateManager::CachedArchivePath();
    if (!cached.empty() && readVersions(cached, 0, cachedCode, cachedRes, opened)) {
        code = cachedCode;
        res = cachedRes;
    }
    m_usCodeVersion = code;
    m_usResVersion = res;
}

// stepCopy follows the copier from here. When the cached archive already exists, init reports
// kDone at once, so the next frame moves on to the address query without copying.
void UpdateScene::unzipResource() {
    manager().setState(UpdateManager::kCopying);
    UnzipManager::_mgr.init(m_usCodeVersion, m_usResVersion, m_szApkPath.c_str(), m_llResOffset, m_llResLength,
                            UpdateManager::CachedArchivePath().c_str());
}

// Patches the bundle the patcher names from the address in the reply. The manifest name also comes
// from the reply, or is kDefaultManifest when none was given. Without an address the query counts
// as failed, and stepAddressFailed asks again.
void UpdateScene::startPatch() {
    if (m_szHotUpdateURL.empty()) {
        manager().setState(UpdateManager::kAddressFailed);
        return;
    }
    manager().setState(UpdateManager::kHotUpdate);
    // Trailing slashes of both kinds are dropped so that exactly one separates the base from the
    // file name: a/b// becomes a/b/.
    std::string url = m_szHotUpdateURL;
    while (!url.empty() && (url.back() == '/' || url.back() == '\\')) url.pop_back();
    const std::string base = url + "/";
    const std::string manifest = base + (m_szHotUpdateJson.empty() ? std::string(kDefaultManifest) : m_szHotUpdateJson);
    const std::string archive = Patcher::_patcher.GetPatchedBundlePath();
    // Without the archive there is nothing to patch; unzipResource replaces kHotUpdate by
    // kCopying, and the address is queried again after the copy.
    if (fileExists(archive))
        Patcher::_patcher.StartPatch(archive.c_str(), manifest.c_str(), base.c_str());
    else
        unzipResource();
}

// Several steps can end here; m_bHandedOver lets the first call through and makes update return at
// once from then on.
void UpdateScene::enterLogin() {
    if (m_bHandedOver) return;
    m_bHandedOver = true;
    auto& files = engine::FileUtils::getInstance();
    const std::string archive = UpdateManager::CachedArchivePath();
    if (!archive.empty() && files.isFileExist(archive)) {
        const std::string full = files.fullPathForFilename(archive);
        update::setArchiveRoot(full.c_str());
    }
    SceneManager::Instance()->init();
}

void UpdateScene::PrepareGameResource(const char* path) {
    const std::string p = path != nullptr ? path : "";
    engine::log("preparegameresource %s", p.c_str());
    engine::HostBridge::getInstance().callVoid("PrepareGameResource", "(Ljava/lang/String;)V", {p});
}

// Decodes the patcher's diff file as one packed string. A missing or empty file, a read error or a
// decoder exception gives an empty string, so callers cannot tell these apart.
std::string UpdateScene::GetDiffFilePath() {
    const std::string path = Patcher::_patcher.GetDiffDBPath();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return "";
    std::vector<unsigned char> bytes;
    unsigned char buf[4096];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && bytes.size() < (1u << 20)) bytes.insert(bytes.end(), buf, buf + n);
    const bool whole = std::feof(f) && !std::ferror(f);
    std::fclose(f);
    if (!whole || bytes.empty()) return "";
    zeph::dataformat::Octets o;
    o.add(bytes.data(), 0, int(bytes.size()));
    try {
        return zeph::dataformat::Encoding::unpackString(&o);
    } catch (const std::exception&) {
        return "";
    }
}

// ---- screen parts --------------------------------------------------------------------------

void UpdateScene::setErrorVisible(bool visible, int type, const std::string& tips, const std::string& okLabel,
                                  const std::string& helpLabel) {
    if (m_pErrorNode == nullptr) return;
    m_pErrorNode->setVisible(visible);
    // Language 0 gets the one-button window whatever the caller asked for, so the help button does
    // not show there.
    if (engine::getCurrentLanguage() == 0) type = 1;
    if (engine::Node* one = m_pErrorNode->getChildByPath("Wnd/OneBtn")) one->setVisible(type == 1);
    if (engine::Node* two = m_pErrorNode->getChildByPath("Wnd/TwoBtn")) two->setVisible(type == 2);
    auto set = [this](const char* path, const std::string& text) {
        if (auto* t = m_pErrorNode->getChildByPathAs<engine::ui::Text>(path)) t->setString(text);
    };
    set("Wnd/Tips", tips);
    // An empty label selects the default text: 23 for OK and 27 for help. Both button groups are
    // filled, so the one that is shown has its labels whatever the type.
    const std::string& ok = okLabel.empty() ? text_(23) : okLabel;
    set("Wnd/OneBtn/Btn_OK/Tag", ok);
    set("Wnd/TwoBtn/Btn_OK/Tag", ok);
    set("Wnd/TwoBtn/Btn_Help/Tag", helpLabel.empty() ? text_(27) : helpLabel);
}

void UpdateScene::setLoadingVisible(bool visible) {
    if (m_pLoadingNode != nullptr) m_pLoadingNode->setVisible(visible);
}

void UpdateScene::updateProgress(float percent) {
    if (m_pLoadingNode == nullptr) return;
    if (auto* bar = m_pLoadingNode->getChildByPathAs<engine::ui::LoadingBar>("Bar")) bar->setPercent(percent);
}

void UpdateScene::setTipsVisible(bool visible, const std::string& text) {
    if (m_pTipsNode == nullptr) return;
    m_pTipsNode->setVisible(visible);
    if (auto* t = m_pTipsNode->getChildByPathAs<engine::ui::Text>("1")) t->setString(text);
}

// ---- the frame step ------------------------------------------------------------------------

void UpdateScene::update(float) {
    if (m_bHandedOver) return;
    // A step runs again on each frame until the state changes, so one-time actions such as
    // starting a request go together with a state change.
    switch (manager().getState()) {
        case UpdateManager::kCopying:
            stepCopy();
            break;
        case UpdateManager::kAddressQuery:
            setLoadingVisible(false);
            setTipsVisible(true, text_(5));
            break;
        case UpdateManager::kAddressFailed:
            stepAddressFailed();
            break;
        case UpdateManager::kAddressReply:
            stepAddressReply();
            break;
        case UpdateManager::kHotUpdate:
            stepHotUpdate();
            break;
        case UpdateManager::kInstallPackage:
            stepInstall();
            break;
        case UpdateManager::kInstallNoSpace:
            setLoadingVisible(false);
            setTipsVisible(true, text_(4));
            showError(4);
            break;
        case UpdateManager::kWholePackageQuery:
            setLoadingVisible(false);
            setTipsVisible(true, text_(14));
            break;
        case UpdateManager::kWholePackageFailed:
            stepWholePackageFailed();
            break;
        case UpdateManager::kWholePackageReply:
            stepWholePackageReply();
            break;
        default:
            break;
    }
}

void UpdateScene::stepCopy() {
    UnzipManager& copier = UnzipManager::_mgr;
    switch (copier.m_iStatus.load()) {
        case UnzipManager::kCopying: {
            const int total = copier.m_iTotal.load();
            // The total is 0 until the worker has stored the length, and it is the divisor below.
            if (total == 0) break;
            showBar(float(double(copier.m_iDone.load()) * 100.0 / total));
            setTipsVisible(true, text_(1));
            break;
        }
        case UnzipManager::kFailed:
            // stop leaves the status at kFailed, so m_bStopped makes this branch act once; the
            // message stays until OK calls unzipResource.
            if (copier.m_bStopped) break;
            setLoadingVisible(false);
            setTipsVisible(true, text_(2));
            showRetryError(2);
            copier.stop();
            break;
        case UnzipManager::kNoSpace:
            if (copier.m_bStopped) break;
            setLoadingVisible(false);
            setTipsVisible(true, text_(4));
            showError(4);
            copier.stop();
            break;
        case UnzipManager::kDone:
            // Marks the result as taken. This case does not test m_bStopped, because init reports
            // kDone with the copier already stopped when the archive exists.
            copier.m_iStatus = UnzipManager::kAcknowledged;
            copier.stop();
            setLoadingVisible(false);
            setTipsVisible(true, text_(3));
            getNewAddressURL();
            connectNewAddress();
            break;
        default:
            break;
    }
}

void UpdateScene::stepAddressFailed() {
    // Sent before the retry, because getNewAddressURL replaces the URL that failed.
    UPSMgr::getInstance()->sendServerStateEvent(UPSMgr::kAddressService, returnCode, "UPDATE_CONNECT_FAILED",
                                                m_szNewAddressURL.c_str(), true);
    const int ipCount = UpdateIniConfig::IP_ADDRESS_URL_COUNT;
    // Leaves room for two retries by template and the rest by IP address. With two IP addresses
    // the limit is 5: retries 1 and 2 use NEW_ADDRESS_URLS, and 3 to 5 use IP entries 0, 1, 0 when
    // the index starts at 0. With none the limit is 3.
    const int limit = ipCount > 2 ? 5 : ipCount + 3;
    if (m_iRetryCount < limit) {
        ++m_iRetryCount;
        getNewAddressURL();
        connectNewAddress();
        return;
    }
    setTipsVisible(true, text_(6));
    showRetryError(6);
}

void UpdateScene::stepAddressReply() {
    // m_iAddressType is needLoad of the reply: 2 asks for a hot patch, 1 for a new package, and
    // another value means nothing to update.
    if (m_iAddressType == 2) {
        startPatch();
        return;
    }
    if (m_iAddressType != 1) {
        // Set before the hand-over: this path ended without an update, so the address data is
        // meant for login.
        manager().m_data.m_bAccepted = true;
        enterLogin();
        return;
    }
    // The package comes from a page outside the game: the message is shown and onClickErrorOK
    // opens the link. The store edition uses its fixed link and needs none from the reply.
    if (m_bTapTapEdition || m_bOpenUrl) {
        if (!m_bTapTapEdition && m_szWholePackageDownloadUrl.empty()) {
            manager().setState(UpdateManager::kAddressFailed);
            return;
        }
        setTipsVisible(true, text_(20));
        showError(20);
        return;
    }
    // Both are needed, the address to fetch the package and the MD5 to check it; lacking one, the
    // reply counts as a failed query and is retried.
    if (!m_szMD5.empty() && !m_szWholePackageDownloadUrl.empty()) {
        startInstall();
        return;
    }
    manager().setState(UpdateManager::kAddressFailed);
}

void UpdateScene::startInstall() {
    // The free space must exceed the size, not just equal it. When the host gives no figure,
    // GetExternalSize is 0, and the result is kInstallNoSpace even for a size of 0.
    if (UnzipManager::GetExternalSize() > m_dDownloadFileSize) {
        DownloadInstall::_mgr.init(m_szWholePackageDownloadUrl.c_str(), m_szMD5.c_str());
        manager().setState(UpdateManager::kInstallPackage);
    } else {
        manager().setState(UpdateManager::kInstallNoSpace);
    }
}

void UpdateScene::stepHotUpdate() {
    DownloadMgr::_mgr.Update();
    Patcher& patcher = Patcher::_patcher;
    const uint64_t packed = patcher.Update();
    // The patcher packs two values in one: 0x0000006400000003 means status 3 with v = 100. What v
    // counts depends on the status: bytes under kConfirm, progress under kApplying.
    const int status = int(uint32_t(packed));
    const int v = int(uint32_t(packed >> 32));
    switch (status) {
        case Patcher::kUpToDate:
            setTipsVisible(true, text_(7));
            setLoadingVisible(false);
            // m_bAccepted is not set here, since this login follows a patch run.
            enterLogin();
            break;
        // While the state is kHotUpdate, an idle patcher is treated as a failed run; OK then calls
        // startPatch again.
        case Patcher::kIdle:
            setTipsVisible(true, text_(8));
            showRetryError(8);
            UPSMgr::getInstance()->sendServerStateEvent(UPSMgr::kAddressService, patcher.GetErrorCode(),
                                                        "RESOURCE_UPDATE_FAIL", m_szHotUpdateURL.c_str(), true);
            break;
        case Patcher::kFetchIndex:
        case Patcher::kLookupNext:
            setTipsVisible(true, text_(10));
            showBar(0);
            break;
        case Patcher::kConfirm:
            // One consent is enough: later confirm steps pass without a dialog.
            if (m_bPatchConfirmed) {
                patcher.ConfirmPatch();
            } else {
                const std::string t = HotUpdateSizeText(v);
                setTipsVisible(true, t);
                setErrorVisible(true, 1, t, "", "");
            }
            break;
        case Patcher::kDownloadDiff: {
            const float percent =
                DownloadPercent(double(patcher.m_llResumeOffset), patcher.m_dReceived, patcher.m_dTotal, v);
            setTipsVisible(true, progressText(text_(12), int(percent), patcher.m_iChainIndex, patcher.m_iChainCount));
            showBar(percent);
            break;
        }
        case Patcher::kApplying: {
            const int percent = ApplyPercent(v);
            setTipsVisible(true, progressText(text_(13), percent, patcher.m_iChainIndex, patcher.m_iChainCount));
            showBar(float(percent));
            break;
        }
        default:
            break;
    }
}

void UpdateScene::stepInstall() {
    DownloadMgr::_mgr.Update();
    DownloadInstall& install = DownloadInstall::_mgr;
    switch (install.update()) {
        case DownloadInstall::kAsk:
            // The size is shown in whole megabytes: 157810688 bytes are 150.5 and read 150MB.
            setErrorVisible(true, 1,
                            text_(18) + std::to_string(saturatedInt(m_dDownloadFileSize / 1024 / 1024)) + "MB", "",
                            "");
            break;
        case DownloadInstall::kDownloading: {
            const int percent = install.m_dTotal > 0 ? saturatedInt(install.m_dDownloaded * 100 / install.m_dTotal) : 0;
            setTipsVisible(true, text_(12) + std::to_string(percent) + "%");
            showBar(float(percent));
            break;
        }
        case DownloadInstall::kFailed:
            setTipsVisible(true, text_(16));
            showRetryError(16);
            UPSMgr::getInstance()->sendServerStateEvent(UPSMgr::kAddressService, install.m_iFailReason,
                                                        "PACKAGE_UPDATE_FAIL", m_szWholePackageDownloadUrl.c_str(),
                                                        true);
            break;
        case DownloadInstall::kReady:
            setLoadingVisible(false);
            PrepareGameResource(install.m_szApkPath.c_str());
            // Moves the installer off kReady, so the host is asked once and not again on the next
            // frame.
            install.m_iState = DownloadInstall::kHandedOver;
            break;
        default:
            break;
    }
}

void UpdateScene::stepWholePackageFailed() {
    UPSMgr::getInstance()->sendServerStateEvent(UPSMgr::kAddressService, returnCode, "WHOLE_PACKAGE_CONNECT_FAILED",
                                                m_szWholePackageURL.c_str(), true);
    // Three retries follow the first query; the count starts again at 0 when the player presses
    // OK.
    if (m_iRetryCount < 3) {
        ++m_iRetryCount;
        getNeedWholePackageURL();
        connectWholePackageAddress();
        return;
    }
    setTipsVisible(true, text_(6));
    showRetryError(6);
}

void UpdateScene::stepWholePackageReply() {
    if (m_bNeedDownloadInstall) {
        // A download without its MD5 cannot be checked: a failed query, not an installer
        // state nothing handles.
        if (m_szMD5.empty() || m_szWholePackageDownloadUrl.empty()) {
            manager().setState(UpdateManager::kWholePackageFailed);
            return;
        }
        startInstall();
        return;
    }
    if (m_llResLength > 0)
        unzipResource();
    else
        enterLogin();
}

// ---- buttons -------------------------------------------------------------------------------

void UpdateScene::onClickErrorOK(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    setErrorVisible(false, 1, "", "", "");
    switch (manager().getState()) {
        case UpdateManager::kCopying:
            unzipResource();
            break;
        case UpdateManager::kAddressFailed:
            // A fresh count allows the full set of retries again; m_iIPAddressIndex is kept, so
            // the IP addresses go on in turn.
            m_iRetryCount = 0;
            getNewAddressURL();
            connectNewAddress();
            break;
        case UpdateManager::kWholePackageFailed:
            m_iRetryCount = 0;
            getNeedWholePackageURL();
            connectWholePackageAddress();
            break;
        case UpdateManager::kAddressReply:
            // The link opens while the state stays kAddressReply, so stepAddressReply shows the
            // message again on the next frame.
            if (m_iAddressType != 1) break;
            if (m_bTapTapEdition)
                DeviceManager::s_Instance.openUrl(kTapTapStoreLink);
            else if (m_bOpenUrl && !m_szWholePackageDownloadUrl.empty())
                DeviceManager::s_Instance.openUrl(m_szWholePackageDownloadUrl);
            break;
        case UpdateManager::kHotUpdate: {
            // The dialog does not record which question it asked, so the patcher's current status
            // decides: an idle one starts over, a waiting one gets the consent. This call is an
            // extra Update outside the frame step.
            const int status = int(uint32_t(Patcher::_patcher.Update()));
            if (status == Patcher::kIdle) {
                startPatch();
            } else if (status == Patcher::kConfirm) {
                m_bPatchConfirmed = true;
                Patcher::_patcher.ConfirmPatch();
            }
            break;
        }
        case UpdateManager::kInstallPackage: {
            DownloadInstall& install = DownloadInstall::_mgr;
            const int result = install.update();
            // Under kAsk the press is recorded as consent; under kFailed it starts the download
            // again.
            if (result == DownloadInstall::kAsk)
                install.m_bConfirmed = true;
            else if (result == DownloadInstall::kFailed)
                install.start();
            break;
        }
        default:
            break;
    }
}

void UpdateScene::onClickErrorHelp(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    // The address from the reply goes before the built-in HELP_URL; with neither, the tap does
    // nothing.
    if (!m_szAddressHelpUrl.empty())
        DeviceManager::s_Instance.openUrl(m_szAddressHelpUrl);
    else if (!UpdateIniConfig::HELP_URL.empty())
        DeviceManager::s_Instance.openUrl(UpdateIniConfig::HELP_URL);
}

// ---- queries -------------------------------------------------------------------------------

void UpdateScene::getNewAddressURL() {
    std::string format;
    const int ipCount = UpdateIniConfig::IP_ADDRESS_URL_COUNT;
    // Retry counts 0 to 2 use a template drawn at random; from 3 on the IP addresses are taken in
    // turn, if there are any.
    if (m_iRetryCount < 3 || ipCount < 1) {
        format = randomTemplate(UpdateIniConfig::NEW_ADDRESS_URLS, UpdateIniConfig::NEW_ADDRESS_URL_COUNT);
    } else {
        // Wraps around at the end of the addresses. The size test below covers a list shorter than
        // its count, which leaves format empty.
        if (m_iIPAddressIndex >= ipCount || m_iIPAddressIndex < 0) m_iIPAddressIndex = 0;
        if (size_t(m_iIPAddressIndex) < UpdateIniConfig::IP_ADDRESS_URLS.size())
            format = UpdateIniConfig::IP_ADDRESS_URLS[size_t(m_iIPAddressIndex)];
        ++m_iIPAddressIndex;
    }
    auto& settings = engine::UserDefault::getInstance();
    const QuaryDataManager& where = QuaryDataManager::s_Instance;
    // The order of these values has to match the placeholders of the configured templates. Text is
    // escaped, so a character such as & in a region name cannot start a new query parameter.
    const std::vector<UrlArg> args = {escapeQueryValue(m_szPackageName),
                                      escapeQueryValue(DeviceManager::s_Instance.GetVersionString()),
                                      static_cast<long long>(settings.getIntegerForKey("area_id", -1)),
                                      escapeQueryValue(where.m_strCountry),
                                      escapeQueryValue(where.m_strRegion),
                                      static_cast<long long>(engine::getCurrentLanguage())};
    const std::vector<UrlArg> tail = {static_cast<long long>(DeviceManager::s_Instance.GetGGChannelID()),
                                      static_cast<long long>(g_addressCounter.load()),
                                      escapeQueryValue(settings.getStringForKey("RoleInfoUserID", ""))};
    m_szNewAddressURL = fillUrlTemplate(format, args) + fillUrlTemplate("&ggchannel=%d&retrycount=%d&userId=%s", tail);
    // The query carries account data: only its address part reaches the log.
    engine::log("getNewAddressURL %s", engine::net::HttpClient::urlForLog(m_szNewAddressURL).c_str());
    // Raised after the URL is built, so the first query carries retrycount=0.
    ++g_addressCounter;
    UPSMgr::getInstance()->setIsSendServerStateEvent(true);
}

void UpdateScene::getNeedWholePackageURL() {
    const std::string format =
        randomTemplate(UpdateIniConfig::WHOLE_PACKAGE_URLS, UpdateIniConfig::WHOLE_PACKAGE_URL_COUNT);
    // Splits the packed code version for the server: 4101 gives major 1 and minor 4101 & 4095 = 5.
    const std::vector<UrlArg> args = {escapeQueryValue(m_szPackageName), static_cast<long long>(m_usCodeVersion >> 12),
                                      static_cast<long long>(m_usCodeVersion & 4095),
                                      static_cast<long long>(m_usResVersion)};
    m_szWholePackageURL =
        fillUrlTemplate(format, args) + fillUrlTemplate("&retrycount=%d", {static_cast<long long>(g_wholePackageCounter.load())});
    engine::log("getWholePackage %s", engine::net::HttpClient::urlForLog(m_szWholePackageURL).c_str());
    ++g_wholePackageCounter;
}

// Builds its URL from the same four values as getNeedWholePackageURL, but from its own templates
// and with its own retry counter.
void UpdateScene::getServerURL() {
    const std::string format =
        randomTemplate(UpdateIniConfig::REQUEST_SERVER_URLS, UpdateIniConfig::REQUEST_SERVER_URL_COUNT);
    const std::vector<UrlArg> args = {escapeQueryValue(m_szPackageName), static_cast<long long>(m_usCodeVersion >> 12),
                                      static_cast<long long>(m_usCodeVersion & 4095),
                                      static_cast<long long>(m_usResVersion)};
    m_szServerURL =
        fillUrlTemplate(format, args) + fillUrlTemplate("&retrycount=%d", {static_cast<long long>(g_serverCounter.load())});
    engine::log("getserverurl %s", engine::net::HttpClient::urlForLog(m_szServerURL).c_str());
    ++g_serverCounter;
}

void UpdateScene::connectNewAddress() { startRequest(UpdateManager::kAddressQuery, kAddressThreadName); }

void UpdateScene::connectWholePackageAddress() {
    startRequest(UpdateManager::kWholePackageQuery, kWholePackageThreadName);
}

void UpdateScene::startRequest(int state, const char* threadName) {
    // The state goes first: SendHttpRequest reads it on the new thread to choose the URL and the
    // kind of reply.
    manager().setState(state);
    ++g_inFlight;
    try {
        std::thread([name = std::string(threadName)] {
            // Linux limits a thread name to 15 characters plus the end mark; a longer one is
            // refused, so it is cut.
            pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
            SendHttpRequest(nullptr);
        }).detach();
    } catch (const std::exception&) {
        // No thread will lower the counter or publish a result, so both are done here and the
        // frame step can retry.
        --g_inFlight;
        engine::log("UpdateScene: the request thread cannot start");
        manager().setState(state == UpdateManager::kAddressQuery ? UpdateManager::kAddressFailed
                                                                 : UpdateManager::kWholePackageFailed);
    }
}

// Body of the request thread. It takes its job from the published state, runs the transfer, fills
// the results and publishes the outcome after them, so the frame step sees them complete.
void* UpdateScene::SendHttpRequest(void*) {
    const int state = manager().getState();
    const bool address = state == UpdateManager::kAddressQuery;
    const int failed = address ? UpdateManager::kAddressFailed : UpdateManager::kWholePackageFailed;
    // An exception that leaves a thread's function ends the process, so nothing may escape from
    // here.
    try {
        if (state == UpdateManager::kAddressQuery || state == UpdateManager::kWholePackageQuery) {
            const std::string url = address ? m_szNewAddressURL : m_szWholePackageURL;
            std::string body;
            const int code = s_transfer != nullptr ? s_transfer(url, body) : curlTransfer(url, body);
            returnCode = code;
            if (code != 0) {
                manager().setState(failed);
            } else {
                // phaseJSON reports nothing back: a body that is not a JSON object leaves the
                // members as they were, and the reply state still follows.
                phaseJSON(body.data(), body.size(), address ? Reply::kAddress : Reply::kWholePackage);
                manager().setState(address ? UpdateManager::kAddressReply : UpdateManager::kWholePackageReply);
            }
        }
    } catch (...) {
        // Published as a failed query, so the scene retries instead of waiting for good.
        returnCode = -1;
        manager().setState(failed);
    }
    // Lowered after the state is published, so a count of 0 means that no result is still to come.
    --g_inFlight;
    return nullptr;
}

// libcurl's write callback; body is the string given as CURLOPT_WRITEDATA. The limit is tested
// before the append, so the string does not grow past kMaxReplyBytes, and a refused block fails
// the transfer.
size_t UpdateScene::RecHttpRequest(void* data, size_t size, size_t count, void* body) {
    auto* out = static_cast<std::string*>(body);
    const size_t n = size * count;
    if (out->size() + n > kMaxReplyBytes) return 0;  // ends the transfer with an error
    out->append(static_cast<const char*>(data), n);
    return n;
}

// Runs on the request thread, before the reply state is published. A member that is absent or of
// the wrong type leaves its target alone, so a value from an earlier reply remains.
void UpdateScene::phaseJSON(const char* body, size_t size, Reply kind) {
    if (body == nullptr) return;
    rapidjson::Document doc;
    doc.Parse(body, size);
    if (doc.HasParseError() || !doc.IsObject()) {
        engine::log("update reply: not a JSON object");
        return;
    }
    if (kind == Reply::kWholePackage) {
        if (auto v = intMember(doc, "needLoad"); v && *v > 0) m_bNeedDownloadInstall = true;
        if (auto v = stringMember(doc, "loadUrl")) m_szWholePackageDownloadUrl = *v;
        if (auto v = numberMember(doc, "packageSize")) m_dDownloadFileSize = *v;
        if (auto v = stringMember(doc, "newMd5sum")) m_szMD5 = *v;
        return;
    }
    UpdateManagerData& data = manager().m_data;
    QuaryDataManager& where = QuaryDataManager::s_Instance;
    // Here needLoad is kept as a number, for stepAddressReply to choose by; in the whole package
    // reply it is just a yes or no.
    if (auto v = intMember(doc, "needLoad")) m_iAddressType = *v;
    if (auto v = intMember(doc, "needOpenUrl")) m_bOpenUrl = *v > 0;
    if (auto v = stringMember(doc, "loadUrl")) m_szWholePackageDownloadUrl = *v;
    if (auto v = numberMember(doc, "packageSize")) m_dDownloadFileSize = *v;
    if (auto v = stringMember(doc, "newMd5sum")) m_szMD5 = *v;
    // Status 1 alone means open; 0 or 2 means closed, and a missing status keeps the former value.
    if (auto v = intMember(doc, "status")) data.m_bOpenServer = *v == 1;
    if (auto v = stringMember(doc, "ip")) data.m_szIp = *v;
    if (auto v = intMember(doc, "port")) data.m_iPort = *v;
    if (auto v = stringMember(doc, "promptInfo")) data.m_szPromptInfo = *v;
    if (auto v = intMember(doc, "shareEnable")) manager().m_bShareEnable = *v > 0;
    if (auto v = stringMember(doc, "shareUrl")) manager().m_szShareUrl = *v;
    if (auto v = intMember(doc, "maintainNeedSecond")) data.m_iMaintainNeedSecond = *v;
    if (auto v = intMember(doc, "matchArea")) where.m_iMatchArea = *v;
    if (auto v = stringMember(doc, "updateAddress")) m_szHotUpdateURL = *v;
    if (auto v = stringMember(doc, "updateJson")) m_szHotUpdateJson = *v;
    if (auto v = stringMember(doc, "addressHelpUrl")) m_szAddressHelpUrl = *v;
    if (auto v = stringMember(doc, "country")) where.m_strCountry = *v;
    if (auto v = stringMember(doc, "countryCode")) where.setCountryCode(*v);
    if (auto v = stringMember(doc, "clientIp")) where.m_strClientIP = *v;
    // The coordinates are read from JSON strings; a JSON number is ignored, and text with no
    // leading number gives 0.
    if (auto v = stringMember(doc, "latitude")) where.m_fLatitude = std::strtof(v->c_str(), nullptr);
    if (auto v = stringMember(doc, "longitude")) where.m_fLongitude = std::strtof(v->c_str(), nullptr);
    if (auto v = stringMember(doc, "region")) where.m_strRegion = *v;
}
