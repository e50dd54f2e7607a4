/*
 * Drives the update scene through real HTTP requests against a loopback server and checks the
 * states it publishes, the window it shows and the files it leaves behind. The fixture replaces
 * the host's answers, the address templates, the texts and the session's start-up hooks; a test
 * then embeds or caches an archive, sets a reply, enters the scene and steps frames until a
 * condition holds. Requests run on their own threads, so waiting goes through run() and the
 * recorded states sit behind a mutex. Much of the code under test keeps static state, which the
 * fixture resets both before and after a test. Plain tests further down call the text, percentage,
 * reply and diff record functions directly, without the fixture.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/update/DownloadInstall.h"
#include "app/update/Crc16.h"
#include "app/update/DownloadMgr.h"
#include "app/update/PatchTask.h"
#include "app/update/Patcher.h"
#include "app/update/UnzipManager.h"
#include "app/update/UpdateScene.h"
#include "config/TableConfigs.h"
#include "data/country/QuaryDataManager.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Language.h"
#include "engine/base/Random.h"
#include "engine/base/UserDefault.h"
#include "engine/host/HostBridge.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "net/Encoding.h"
#include "net/Md5.h"
#include "net/Octets.h"
#include "net/ini/UpdateIniConfig.h"
#include "session/NetEngine.h"
#include "session/UPSMgr.h"
#include "platform/DeviceManager.h"
#include "platform/audio/FMODAudioEngine.h"
#include "tests/app/UpdateWriters.h"
#include "testkit/LoopbackHttpServer.h"
#include "testkit/AppWays.h"
#include "tests/support/LeaveProbe.h"
#include "tests/support/ScreenTestHarness.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/scene/SceneManager.h"

namespace {

namespace fs = std::filesystem;
using tresk::testsupport::LoopbackHttpServer;
using tresk::testsupport::ScreenTestHarness;
using Response = LoopbackHttpServer::Response;
using updatefx::Bytes;

constexpr const char* kTextSig = "()Ljava/lang/String;";
constexpr const char* kOpenUrl = "openUrl";
// The placeholders take the package, version, area, country, region and language. The ggchannel,
// retrycount and userId members that the tests read are not part of the template; the scene
// appends them itself.
constexpr const char* kAddressTemplate = "/addr?pkg=%s&ver=%s&area=%d&country=%s&region=%s&lang=%d";
// Length of the filler in front of the archive inside the fake package. The host reports the same
// number as GetResOffset, so an archive read from the start of the file would yield filler.
constexpr int kApkPrefix = 100;

// A resource archive with a version in its head.
Bytes archive(uint16_t code, uint16_t res) {
    // The code version packs two numbers: 0x1003 with resource version 20 is sent as "1.3.20", and
    // 0x2005 with 7 as major 2, minor 5, res 7. The single small entry is there to give the
    // archive some content.
    updatefx::ArchiveSpec spec;
    spec.entries = {{"a.txt", updatefx::bytesOf("hello")}};
    spec.codeVersion = code;
    spec.resVersion = res;
    return updatefx::buildArchive(spec).bytes;
}

// Every state published, in order, from any thread.
std::mutex g_statesMutex;
// Written by the observer on whichever thread publishes a state, so reads and writes take
// g_statesMutex.
std::vector<int> g_states;
void observeState(int state) {
    std::lock_guard<std::mutex> lock(g_statesMutex);
    // A state published again straight away is dropped, so the list holds changes rather than
    // publications: 7, 7, 8, 10 is kept as 7, 8, 10. A state that returns after another one is
    // recorded again.
    if (g_states.empty() || g_states.back() != state) g_states.push_back(state);
}

// A transfer that never gets far: the request thread must publish a failure anyway.
int throwingTransfer(const std::string&, std::string&) { throw std::runtime_error("transfer blew up"); }

// Gives each test a fresh scene, a fake host and two loopback servers, one for the update queries
// and one for the status reports. By default there is plenty of free space, one domain template
// and no IP template, and no embedded archive; a test changes just what it is about.
class UpdateSceneTest : public ::testing::Test {
protected:
    // The session's hooks are copied before the body overwrites them, and the destructor puts this
    // copy back.
    UpdateSceneTest() : saved_(SceneManager::systems()) {
        auto& host = engine::HostBridge::getInstance();
        host.reset();
        DeviceManager::s_Instance.resetForTesting();
        UpdateIniConfig::ResetDefaults();
        UpdateScene::resetForTesting();
        // Three seconds bounds a request that hangs, so a failing test ends soon; the destructor
        // restores 30000.
        UpdateScene::s_transferTimeoutMs = 3000;
        QuaryDataManager::s_Instance = QuaryDataManager();
        engine::setCurrentLanguage(1);
        external_ = h.scratchDir() / "ext";
        fs::create_directories(external_);
        host.setAnswer("GetExternalFilesDir", kTextSig, engine::HostValue(external_.string()));
        host.setAnswer("GetPackageName", kTextSig, engine::HostValue(std::string("com.test.game")));
        // The host must know the method for a call to be recorded as found, which is what opened()
        // filters on. The call itself does nothing.
        host.setMethod(kOpenUrl, "(Ljava/lang/String;)V", [](const std::vector<engine::HostValue>&) {
            return engine::HostValue();
        });
        host.setMethod("PrepareGameResource", "(Ljava/lang/String;)V",
                       [](const std::vector<engine::HostValue>&) { return engine::HostValue(); });
        freeSpace(1e9f);

        // The texts become their own numbers, so "T6:" on screen tells which entry was chosen.
        // They are numbered from 1 while the lists are indexed from 0, hence entry 20 is "T21:".
        UpdateIniConfig::COUNT_OF_TEXT = 30;
        for (auto& list : UpdateIniConfig::TEXT_VECTORS) {
            list.clear();
            for (int i = 1; i <= 30; ++i) list.push_back("T" + std::to_string(i) + ":");
        }
        // One domain template and no IP template gives a budget of four tries, the number many
        // tests below wait for.
        setAddressTemplates({server.url(kAddressTemplate)}, {});
        UPSMgr::getInstance()->m_szReportAddress = reports.url("/ups");

        SceneManager::destroyInstance();
        SceneManager::setMaker(Scene_Update, [] { return UpdateScene::create(); });
        // A bare named scene stands in for the start scene, so reaching the login can be seen
        // without building the real one.
        SceneManager::setMaker(Scene_Start, [] {
            engine::Scene* s = engine::Scene::create();
            s->setName("start");
            return s;
        });
        auto& sys = SceneManager::systems();
        // Counting this hook shows that the session's second start-up stage ran. The other hooks
        // are empty, so no network is started and no tables are loaded.
        sys.initRegistry = [this] { ++stageTwo; };
        sys.logicNetStart = [] {};
        sys.logicNetShutdown = [] {};
        sys.battleNetStart = [] {};
        sys.battleNetShutdown = [] {};
        sys.makePlatform = []() -> SDKManager* { return nullptr; };
        sys.loadTables = [] { return true; };
        sys.storeTrace = nullptr;
    }

    ~UpdateSceneTest() override {
        // The transfer hook and the observer are static pointers to functions of this file; they
        // are cleared before the rest is taken down.
        UpdateScene::s_transfer = nullptr;
        UpdateManager::s_observer = nullptr;
        // Stalled replies are let go first, as a request thread held by one would otherwise keep
        // the wait below busy until its time-out. The wait itself must come before the resets,
        // since a running request thread still publishes into the static state they clear.
        server.releaseStalls();
        LoopbackHttpServer::waitUntil([] { return UpdateScene::requestsInFlight() == 0 && UPSMgr::inFlight() == 0; });
        UnzipManager::_mgr.stop();
        Patcher::_patcher.Cancel();
        DownloadInstall::_mgr.clear();
        DownloadInstall::_mgr.m_iState = DownloadInstall::kNone;
        DownloadInstall::_mgr.m_bConfirmed = false;
        DownloadMgr::_mgr.Shutdown();
        // Shutting the systems down makes sense after a test that got as far as starting them,
        // which stageTwo tells.
        if (stageTwo > 0) SceneManager::Instance()->deInit();
        PopBoxesManager::destroy();
        SceneManager::destroyInstance();
        SceneManager::setMaker(Scene_Update, nullptr);
        SceneManager::setMaker(Scene_Start, nullptr);
        SceneManager::systems() = saved_;
        FMODAudioEngine::shutdown();
        zeph::xconf::TableConfigs::releaseAllForTesting();
        engine::FileUtils::getInstance().setArchiveRoot(nullptr);
        UPSMgr::getInstance()->m_szReportAddress.clear();
        UPSMgr::getInstance()->setIsSendServerStateEvent(false);
        UpdateScene::resetForTesting();
        UpdateScene::s_transferTimeoutMs = 30000;
        QuaryDataManager::s_Instance = QuaryDataManager();
        UpdateIniConfig::ResetDefaults();
        engine::HostBridge::getInstance().reset();
        DeviceManager::s_Instance.resetForTesting();
        engine::setCurrentLanguage(0);
    }

    static void freeSpace(float bytes) {
        engine::HostBridge::getInstance().setAnswer("GetExternalFilesDirSize", "()F", engine::HostValue(bytes));
    }
    // Sets each list together with its separate count, because the scene goes by the count; one
    // test below sets them apart on purpose.
    static void setAddressTemplates(const std::vector<std::string>& domains, const std::vector<std::string>& ips) {
        UpdateIniConfig::NEW_ADDRESS_URLS = domains;
        UpdateIniConfig::NEW_ADDRESS_URL_COUNT = int(domains.size());
        UpdateIniConfig::IP_ADDRESS_URLS = ips;
        UpdateIniConfig::IP_ADDRESS_URL_COUNT = int(ips.size());
    }
    // The package carries an archive after a few bytes of its own.
    void embed(const Bytes& bytes) {
        // Builds the fake package as 100 filler bytes, the archive, then one more byte, so neither
        // the start nor the end of the file coincides with the archive's. Offset and length reach
        // the scene through the host's answers, with the length covering the archive alone.
        Bytes apk = updatefx::pattern(kApkPrefix, 3, false);
        updatefx::append(apk, bytes);
        apk.push_back(0);
        const std::string path = (h.scratchDir() / "base.apk").string();
        // A failed ASSERT returns from this helper only; the calling test carries on unless it
        // checks for fatal failures itself.
        ASSERT_TRUE(updatefx::writeFile(path, apk));
        auto& host = engine::HostBridge::getInstance();
        host.setAnswer("GetAPKPath", kTextSig, engine::HostValue(path));
        host.setAnswer("GetResOffset", "()J", engine::HostValue(static_cast<long long>(kApkPrefix)));
        host.setAnswer("GetResLength", "()J", engine::HostValue(static_cast<long long>(bytes.size())));
    }
    // Where the scene keeps its working copy: under the external folder named by the host's
    // GetExternalFilesDir answer.
    std::string cachedArchive() const { return (external_ / "Cache" / "asset.vfs").string(); }
    void cache(const Bytes& bytes) {
        fs::create_directories(external_ / "Cache");
        ASSERT_TRUE(updatefx::writeFile(cachedArchive(), bytes));
    }
    void reply(const std::string& body) { server.route("/addr", Response(200, body)); }

    int state() const { return UpdateManager::s_Instance.getState(); }
    // Null as soon as another scene runs, so a pointer taken earlier has to be read again after a
    // hand-over.
    UpdateScene* scene() const { return dynamic_cast<UpdateScene*>(h.runningScene()); }
    // Both halves are needed: the scene type shows that the start scene was entered, and stageTwo
    // that the session's systems were started on the way.
    bool loggedIn() const { return SceneManager::Instance()->getSceneType() == Scene_Start && stageTwo > 0; }

    // Enters the scene; from here every state published is recorded.
    void enter() {
        {
            // The list starts with the current state, as the observer hears just what is published
            // from now on. That is why the expected sequences begin with 0.
            std::lock_guard<std::mutex> lock(g_statesMutex);
            g_states = {state()};
        }
        UpdateManager::s_observer = &observeState;
        // As the app's launch enters it.
        tresk::testsupport::asLaunchOf("the update scene", [] { SceneManager::Instance()->enterScene(Scene_Update, false); });
        // A step of zero time lets the entered scene run its first frame without moving any timer.
        h.step(0.f);
    }
    // Enters over an unusable address reply, until every address was tried and the failure shows.
    void enterTillTheAddressFails() {
        // The reply breaks off before its body is complete, which counts as a failed transfer
        // rather than as an unreadable document; the latter would let the scene go on to the
        // login.
        server.route("/addr", Response(200, "x", 0));
        embed(archive(0x1003, 20));
        cache(archive(0x1003, 20));
        enter();
        // Four is the whole budget without IP templates. Waiting for no request in flight as well
        // makes sure that the last failure has been published, since the counter already rises
        // when an address is built.
        ASSERT_TRUE(run([&] { return UpdateScene::addressCounter() == 4 && UpdateScene::requestsInFlight() == 0; }));
        settle();
    }
    std::vector<int> states() const {
        std::lock_guard<std::mutex> lock(g_statesMutex);
        return g_states;
    }
    // Steps frames until pred holds (bounded in real time, as the request threads run).
    bool run(const std::function<bool()>& pred) {
        // The predicate is tried before and after each frame: a condition that already holds costs
        // no extra step, and one that a frame brings about is seen at once. The result is false
        // when the real-time bound runs out.
        return LoopbackHttpServer::waitUntil([&] {
            if (pred()) return true;
            h.step();
            return pred();
        });
    }
    // Runs on a few more frames once nothing is in flight, for states that stay.
    void settle(int frames = 5) {
        // The result of this wait is ignored, so a request that never ends shows up in the checks
        // that follow and not here.
        run([] { return UpdateScene::requestsInFlight() == 0; });
        for (int i = 0; i < frames; ++i) h.step();
    }
    bool errorShown() const { return node("Root/Error") != nullptr && node("Root/Error")->isVisible(); }
    // Gives null when the update scene is no longer running or has no root yet, so a predicate may
    // ask during a scene change.
    engine::Node* node(const std::string& path) const {
        UpdateScene* s = scene();
        return s != nullptr && s->m_pRootNode != nullptr ? s->m_pRootNode->getChildByPath(path) : nullptr;
    }
    std::string text(const std::string& path) const {
        auto* t = dynamic_cast<engine::ui::Text*>(node(path));
        return t != nullptr ? t->getString() : "<none>";
    }
    std::string errorText() const { return text("Root/Error/Wnd/Tips"); }
    void tap(const std::string& path) {
        engine::Node* n = node(path);
        ASSERT_NE(n, nullptr) << path;
        // The local origin converted from the anchor point gives the spot to touch on screen, so
        // the tap passes through the normal touch handling rather than calling the button's
        // callback.
        h.tap(n->convertToWorldSpaceAR(engine::Vec2(0, 0)));
    }
    std::vector<std::string> opened() const {
        std::vector<std::string> out;
        // Only calls that the host could answer and that carry an argument are counted, so each
        // entry is an address that was really passed on.
        for (const auto& c : engine::HostBridge::getInstance().getCalls())
            if (c.name == kOpenUrl && c.found && !c.args.empty()) out.push_back(std::get<std::string>(c.args[0]));
        return out;
    }
    std::vector<LoopbackHttpServer::Request> queries() const {
        // Leaves out the two manifest paths, which the patcher fetches, so that what remains are
        // the address and package queries.
        std::vector<LoopbackHttpServer::Request> out;
        for (const auto& r : server.requests())
            if (r.path != "/hot/android_hot_update.json" && r.path != "/hot/m.json") out.push_back(r);
        return out;
    }
    static std::string param(const LoopbackHttpServer::Request& r, const std::string& key) {
        // A leading "&" lets the first member match like the others and keeps a key from matching
        // the end of a longer one. For "&pkg=a&ver=1.3.20" and the key ver, the match is at 6 and
        // the value starts at 6 + 3 + 2 = 11. With no further "&" the count is huge and substr
        // stops at the end of the string.
        const std::string q = "&" + r.query;
        const size_t at = q.find("&" + key + "=");
        if (at == std::string::npos) return "<absent>";
        const size_t from = at + key.size() + 2;
        return q.substr(from, q.find('&', from) - from);
    }

    // Members are destroyed in reverse order, so the servers go before the harness and its scratch
    // folder. The destructor's body has already waited for the request threads by then.
    ScreenTestHarness h;
    LoopbackHttpServer server;
    LoopbackHttpServer reports;
    fs::path external_;
    // Number of times initRegistry ran. Tests that enter the scene repeatedly set it back to 0, or
    // loggedIn() could count an earlier round.
    int stageTwo = 0;

private:
    SceneManager::Systems saved_;
};

// ---- state sequences ------------------------------------------------------------------------

TEST_F(UpdateSceneTest, WithoutAnEmbeddedArchiveLoginComesAtOnceWithoutAQuery) {
    enter();
    EXPECT_TRUE(loggedIn());
    // No state is published at all: the 0 is the starting value that enter() put there.
    EXPECT_EQ(states(), std::vector<int>({0}));
    settle(1);
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(engine::FileUtils::getInstance().getArchiveRoot(), nullptr);
    EXPECT_TRUE(engine::UserDefault::getInstance().getBoolForKey("UserAgreementInUpdateScene", false));
    EXPECT_TRUE(fs::is_directory(external_ / "Cache"));
}

TEST_F(UpdateSceneTest, WithoutAnExternalFolderNothingIsCopiedOrAsked) {
    embed(archive(0x1003, 20));
    auto& host = engine::HostBridge::getInstance();
    // The host then has no such method, which differs from a method that answers with an empty
    // string. The archive is embedded, so the missing folder alone is what stops the copy and the
    // query.
    host.removeMethod(host.getActivityClass(), "GetExternalFilesDir", kTextSig);
    enter();
    EXPECT_TRUE(loggedIn());
    settle(1);
    EXPECT_TRUE(server.requests().empty());
    EXPECT_FALSE(DownloadMgr::_mgr.IsRunning());
    EXPECT_EQ(engine::FileUtils::getInstance().getArchiveRoot(), nullptr);
}

TEST_F(UpdateSceneTest, FirstRunCopiesTheArchiveAsksAndGoesOn) {
    const Bytes bytes = archive(0x1003, 20);
    embed(bytes);
    reply(R"({"needLoad":0,"status":1,"ip":"10.1.2.3","port":9100,"promptInfo":"hi","shareEnable":1,
              "shareUrl":"http://s/p.png","maintainNeedSecond":60,"matchArea":3,"country":"HK","countryCode":"852",
              "clientIp":"1.2.3.4","latitude":"22.25","longitude":"114.5","region":"Asia"})");
    enter();
    ASSERT_TRUE(run([&] { return loggedIn(); }));
    // The copy passes through 7 and 8 before the query's answer brings 10; no download state
    // appears, since needLoad is 0.
    EXPECT_EQ(states(), std::vector<int>({0, 7, 8, 10}));
    EXPECT_EQ(updatefx::readFile(cachedArchive()), bytes);
    EXPECT_NE(engine::FileUtils::getInstance().getArchiveRoot(), nullptr);
    const UpdateManager& m = UpdateManager::s_Instance;
    EXPECT_TRUE(m.m_data.m_bAccepted);
    EXPECT_TRUE(m.m_data.m_bOpenServer);
    EXPECT_EQ(m.m_data.m_szIp, "10.1.2.3");
    EXPECT_EQ(m.m_data.m_iPort, 9100);
    EXPECT_EQ(m.m_data.m_szPromptInfo, "hi");
    EXPECT_EQ(m.m_data.m_iMaintainNeedSecond, 60);
    EXPECT_TRUE(m.m_bShareEnable);
    EXPECT_EQ(m.m_szShareUrl, "http://s/p.png");
    const QuaryDataManager& where = QuaryDataManager::s_Instance;
    EXPECT_EQ(where.m_iMatchArea, 3);
    EXPECT_EQ(where.m_strCountry, "HK");
    EXPECT_EQ(where.m_strCountryCode, "852");
    EXPECT_EQ(where.m_strClientIP, "1.2.3.4");
    EXPECT_FLOAT_EQ(where.m_fLatitude, 22.25f);
    EXPECT_FLOAT_EQ(where.m_fLongitude, 114.5f);
    EXPECT_EQ(where.m_strRegion, "Asia");
    ASSERT_EQ(queries().size(), 1u);
    const auto q = queries()[0];
    EXPECT_EQ(param(q, "pkg"), "com.test.game.android");
    EXPECT_EQ(param(q, "ver"), "1.3.20");  // from the cached copy's head
    // No area_id has been stored, so -1 is sent; with area_id 4 stored, as in a later test, the
    // query carries 4.
    EXPECT_EQ(param(q, "area"), "-1");
    EXPECT_EQ(param(q, "lang"), "1");
    EXPECT_EQ(param(q, "ggchannel"), "0");
    EXPECT_EQ(param(q, "retrycount"), "0");
    EXPECT_EQ(param(q, "userId"), "");
}

TEST_F(UpdateSceneTest, HotUpdateOverACachedArchiveRunsThePatcherThenLogsIn) {
    embed(archive(0x1003, 20));
    const Bytes newer = archive(0x1003, 30);
    cache(newer);
    // The ending passes two layers of escaping: the four backslashes in the C++ literal are two in
    // the reply, and the JSON parser turns those into one. The scene therefore receives an address
    // ending in "/hot//\" and has to trim both kinds of slash.
    reply(R"({"needLoad":2,"updateAddress":")" + server.url("/hot//\\\\") + R"("})");
    enter();
    ASSERT_TRUE(run([&] { return loggedIn(); }));
    EXPECT_EQ(states(), std::vector<int>({0, 7, 8, 10, 11}));
    EXPECT_EQ(updatefx::readFile(cachedArchive()), newer);  // no copy over it
    EXPECT_GE(server.hits("/hot/android_hot_update.json"), 1u);  // the default manifest, slashes trimmed
    EXPECT_EQ(param(queries()[0], "ver"), "1.3.30");
    // A reply that asks for a hot update does not set the accepted flag, unlike the one with
    // needLoad 0 in the test before.
    EXPECT_FALSE(UpdateManager::s_Instance.m_data.m_bAccepted);
}

// One reply together with the host's conditions, and the state and window text where the scene
// must come to rest.
struct DecisionCase {
    const char* name;
    std::string reply;
    bool tapTap = false;
    float freeSpace = 1e9f;
    int finalState;
    int errorTextNumber;  // 0: no window
};

TEST_F(UpdateSceneTest, ThePackageDecisionByReply) {
    // Shared by the two cases that differ in free space alone. With 4096 bytes to fetch, 4097 free
    // bytes lead to the question in state 5, while exactly 4096 stop in state 6: the room must be
    // strictly greater than the package.
    const std::string pkg = R"("loadUrl":"http://127.0.0.1:1/new.apk","newMd5sum":"0123456789abcdef","packageSize":4096)";
    const std::vector<DecisionCase> cases = {
        {"taptap edition", R"({"needLoad":1})", true, 1e9f, 10, 20},
        {"page with an address", R"({"needLoad":1,"needOpenUrl":1,"loadUrl":"https://example.com/get"})", false, 1e9f,
         10, 20},
        {"page without an address", R"({"needLoad":1,"needOpenUrl":1})", false, 1e9f, 9, 6},
        {"package with room", "{\"needLoad\":1," + pkg + "}", false, 4097.f, 5, 18},
        {"package with exactly its size free", "{\"needLoad\":1," + pkg + "}", false, 4096.f, 6, 4},
        {"package without its MD5", R"({"needLoad":1,"loadUrl":"http://127.0.0.1:1/new.apk"})", false, 1e9f, 9, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case in a fresh process state.
        UpdateScene::resetForTesting();
        DownloadInstall::_mgr.clear();
        DownloadInstall::_mgr.m_iState = DownloadInstall::kNone;
        engine::HostBridge::getInstance().clearCalls();
        auto& host = engine::HostBridge::getInstance();
        if (c.tapTap) {
            // The store edition is recognised from what the host answers, so this case supplies
            // package name, channel and installed flag together. The other branch takes the
            // channel method away again, as the host keeps its answers from one case to the next.
            host.setAnswer("GetPackageName", kTextSig, engine::HostValue(std::string("dud.uvuriraruvor.izedizu")));
            host.setAnswer("getGGChannelID", "()I", engine::HostValue(1001));
            host.setAnswer("isTapTapInstalled", "()I", engine::HostValue(1));
        } else {
            host.setAnswer("GetPackageName", kTextSig, engine::HostValue(std::string("com.test.game")));
            host.removeMethod(host.getActivityClass(), "getGGChannelID", "()I");
        }
        // The device manager is reset after the host's answers have changed, so that nothing it
        // holds from the case before decides this one.
        DeviceManager::s_Instance.resetForTesting();
        freeSpace(c.freeSpace);
        embed(archive(0x1003, 20));
        cache(archive(0x1003, 20));
        reply(c.reply);
        SceneManager::destroyInstance();
        enter();
        ASSERT_TRUE(run([&] {
            // State 9 alone does not mean the end, as it can show before the retries are used up;
            // the counter must reach 4 as well. Otherwise a later request could change the state
            // under the checks.
            return state() == c.finalState && UpdateScene::requestsInFlight() == 0 &&
                   (c.errorTextNumber == 0 || errorShown()) && (c.finalState != 9 || UpdateScene::addressCounter() == 4);
        }));
        settle();
        EXPECT_EQ(state(), c.finalState);
        EXPECT_FALSE(loggedIn());
        if (c.errorTextNumber != 0) {
            EXPECT_TRUE(errorShown());
            // rfind with position 0 tests for a prefix, so a text may go on after its number, as
            // "T18:0MB" does.
            EXPECT_EQ(errorText().rfind("T" + std::to_string(c.errorTextNumber) + ":", 0), 0u) << errorText();
        }
        if (c.finalState == 5) {
            // The size is cut to whole megabytes: 4096 / 1048576 is 0.
            EXPECT_EQ(errorText(), "T18:0MB");
        }
        if (c.finalState == 9) {
            EXPECT_EQ(UpdateScene::addressCounter(), 4);  // the reply was retried
        }
        if (c.finalState == 10) {
            // State 10 is also passed on the way to the login, so the window and its button are
            // what tell these cases apart: OK opens a page instead of going on.
            tap("Root/Error/Wnd/OneBtn/Btn_OK");
            EXPECT_EQ(opened(), std::vector<std::string>({c.tapTap ? UpdateScene::kTapTapStoreLink
                                                                   : "https://example.com/get"}));
        }
    }
}

TEST_F(UpdateSceneTest, AReplyWithoutNeedLoadKeepsTheTypeAndAnUnusableOneGoesOn) {
    embed(archive(0x1003, 20));
    cache(archive(0x1003, 20));
    // Set before the scene is entered, as if an earlier reply had asked for a hot update; the
    // reply below must not overwrite it.
    UpdateScene::m_iAddressType = 2;
    reply(R"({"updateAddress":")" + server.url("/hot") + R"(","updateJson":"m.json","needLoad":"1"})");
    enter();
    ASSERT_TRUE(run([&] { return loggedIn(); }));
    EXPECT_EQ(states().back(), 11);  // the string "1" is not a type: the hot update still runs
    EXPECT_GE(server.hits("/hot/m.json"), 1u);
}

TEST_F(UpdateSceneTest, AnUnusableReplyGoesOnWithoutUpdate) {
    // In turn: no JSON, an array instead of an object, a needLoad beyond the 32-bit range
    // (5000000000 is above 2147483647), and an empty body. The transfers succeed, so none of them
    // is retried; the type stays 0, which means no update.
    for (const char* body : {"not json", "[1,2,3]", R"({"needLoad":5000000000})", ""}) {
        SCOPED_TRACE(body);
        UpdateScene::resetForTesting();
        SceneManager::destroyInstance();
        stageTwo = 0;
        embed(archive(0x1003, 20));
        cache(archive(0x1003, 20));
        reply(body);
        enter();
        ASSERT_TRUE(run([&] { return loggedIn(); }));
        EXPECT_EQ(UpdateScene::m_iAddressType, 0);
        EXPECT_TRUE(UpdateManager::s_Instance.m_data.m_bAccepted);
    }
}

// ---- the whole-package query ----------------------------------------------------------------

TEST_F(UpdateSceneTest, WholePackageReplies) {
    embed(archive(0x2005, 7));
    cache(archive(0x2005, 7));
    // This reply parks the scene in state 10 with its window open, so that it stays running and
    // the package query can be started by hand.
    reply(R"({"needLoad":1,"needOpenUrl":1,"loadUrl":"https://example.com/get"})");
    enter();
    ASSERT_TRUE(run([&] { return state() == 10 && errorShown(); }));
    UpdateScene* s = scene();
    ASSERT_NE(s, nullptr);
    UpdateIniConfig::WHOLE_PACKAGE_URLS = {server.url("/whole?pkg=%s&major=%d&minor=%d&res=%d")};
    UpdateIniConfig::WHOLE_PACKAGE_URL_COUNT = 1;

    // Asked for a download without its MD5: a failed query (retried), not an installer state.
    server.route("/whole", Response(200, R"({"needLoad":1,"loadUrl":"http://127.0.0.1:1/p.apk"})"));
    // The first query has used this counter, so it is set to zero to give the package query its
    // full budget of four.
    s->m_iRetryCount = 0;
    // The address is built first and the request then uses it. Building is also what raises the
    // package query's own counter.
    s->getNeedWholePackageURL();
    s->connectWholePackageAddress();
    ASSERT_TRUE(run([&] { return UpdateScene::wholePackageCounter() == 4 && UpdateScene::requestsInFlight() == 0; }));
    settle();
    EXPECT_EQ(state(), 3);
    // The installer must stay untouched: a reply without an MD5 fails before anything is handed to
    // it.
    EXPECT_EQ(DownloadInstall::_mgr.m_iState, DownloadInstall::kNone);
    EXPECT_EQ(errorText(), "T6:");
    const auto all = server.requests();
    ASSERT_FALSE(all.empty());
    // Version 0x2005 with resource 7 arrives as separate numbers, and the last of the four tries
    // carries retrycount 3, since counting starts at 0.
    EXPECT_EQ(all.back().query, "pkg=com.test.game.android&major=2&minor=5&res=7&retrycount=3");

    // With its MD5: the free-space test and the installer.
    server.route("/whole", Response(200, R"({"newMd5sum":"00ff","packageSize":10})"));
    // The new reply names neither needLoad nor loadUrl; both stay from the failed one, so the MD5
    // and the size are enough to complete the request. OK is what sends the query again.
    tap("Root/Error/Wnd/TwoBtn/Btn_OK");
    ASSERT_TRUE(run([&] { return state() == 5; }));
    EXPECT_EQ(DownloadInstall::_mgr.m_iState, DownloadInstall::kAsk);
    EXPECT_EQ(DownloadInstall::_mgr.m_szMd5, "00ff");
}

TEST_F(UpdateSceneTest, AWholePackageReplyWithoutADownloadCopiesAndAsksAgain) {
    embed(archive(0x1003, 20));
    cache(archive(0x1003, 20));
    reply(R"({"needLoad":1,"needOpenUrl":1,"loadUrl":"https://example.com/get"})");
    enter();
    ASSERT_TRUE(run([&] { return state() == 10 && errorShown(); }));
    UpdateIniConfig::WHOLE_PACKAGE_URLS = {server.url("/whole?")};
    UpdateIniConfig::WHOLE_PACKAGE_URL_COUNT = 1;
    // With no package to fetch the scene does not stay in the package query: it goes back through
    // the copy and asks for the address a second time.
    server.route("/whole", Response(200, R"({"needLoad":0})"));
    scene()->getNeedWholePackageURL();
    scene()->connectWholePackageAddress();
    // State 10 already held before the query was sent, so the second hit on /addr is what shows
    // that the round has been made.
    ASSERT_TRUE(run([&] { return server.hits("/addr") == 2 && state() == 10 && UpdateScene::requestsInFlight() == 0; }));
    // states() returns a copy, and both iterators below must come from the same one. Taking the
    // last five leaves out the first round, which ended in 10 as well.
    const std::vector<int> seen = states();
    const std::vector<int> tail(seen.end() - 5, seen.end());
    EXPECT_EQ(tail, std::vector<int>({2, 4, 7, 8, 10}));
}

// ---- retries and templates ------------------------------------------------------------------

TEST_F(UpdateSceneTest, RetryLimitFollowsTheIPTemplateCount) {
    for (int ips : {0, 2}) {
        SCOPED_TRACE(ips);
        UpdateScene::resetForTesting();
        SceneManager::destroyInstance();
        std::vector<std::string> ipTemplates;
        for (int i = 0; i < ips; ++i) ipTemplates.push_back(server.url("/cut?ip=" + std::to_string(i)));
        setAddressTemplates({server.url("/cut?domain")}, ipTemplates);
        server.route("/cut", Response(200, "0123456789", 0));  // cut short: a transfer error
        embed(archive(0x1003, 20));
        cache(archive(0x1003, 20));
        enter();
        // Without IP templates the scene gives up after four addresses. Two of them raise the
        // limit to six: three tries by domain and then three by IP.
        const int tries = ips == 0 ? 4 : 6;
        ASSERT_TRUE(run([&] { return UpdateScene::addressCounter() == tries && UpdateScene::requestsInFlight() == 0; }));
        // Ten more frames give a surplus retry the chance to show itself before the counter is
        // read again.
        settle(10);
        EXPECT_EQ(UpdateScene::addressCounter(), tries);
        EXPECT_EQ(state(), 9);
        EXPECT_EQ(errorText(), "T6:");
        EXPECT_NE(UpdateScene::returnCode, 0);
    }
}

TEST_F(UpdateSceneTest, DomainTemplatesFirstThenIPTemplatesInOrderAcrossOKPresses) {
    setAddressTemplates({server.url("/cut?t=domain")}, {server.url("/cut?t=ip1"), server.url("/cut?t=ip2")});
    server.route("/cut", Response(200, "0123456789", 0));
    // Contains a space and an "&", which must arrive as %20 and %26: left as it is, the "&" would
    // end the userId member early.
    engine::UserDefault::getInstance().setStringForKey("RoleInfoUserID", "u 7&x");
    engine::HostBridge::getInstance().setAnswer("getGGChannelID", "()I", engine::HostValue(12));
    embed(archive(0x1003, 20));
    cache(archive(0x1003, 20));
    enter();
    ASSERT_TRUE(run([&] { return UpdateScene::addressCounter() == 6 && UpdateScene::requestsInFlight() == 0; }));
    settle();
    // OK grants a new round of six tries, but neither the retry counter nor the position in the IP
    // list starts over.
    tap("Root/Error/Wnd/TwoBtn/Btn_OK");
    ASSERT_TRUE(run([&] { return UpdateScene::addressCounter() == 12 && UpdateScene::requestsInFlight() == 0; }));
    ASSERT_TRUE(server.waitForRequests(12));
    std::vector<std::string> used, counters;
    for (const auto& r : server.requests()) {
        used.push_back(param(r, "t"));
        counters.push_back(param(r, "retrycount"));
        EXPECT_EQ(param(r, "ggchannel"), "12");
        EXPECT_EQ(param(r, "userId"), "u%207%26x");
    }
    // In each round three domain tries come before the IP ones. The IP list goes round without
    // restarting: the first round ends on ip1, so the second begins with ip2.
    EXPECT_EQ(used, std::vector<std::string>({"domain", "domain", "domain", "ip1", "ip2", "ip1", "domain", "domain",
                                              "domain", "ip2", "ip1", "ip2"}));
    EXPECT_EQ(counters, std::vector<std::string>({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}));
}

TEST_F(UpdateSceneTest, TheTemplateDrawFavoursTheFirstEntry) {
    UpdateScene* s = UpdateScene::create();
    ASSERT_NE(s, nullptr);
    // A fixed seed makes the draws repeatable, so the counts below do not change from run to run.
    engine::seedRandom(20261227);
    setAddressTemplates({"/a?", "/b?", "/c?"}, {});
    std::map<char, int> picked;
    for (int i = 0; i < 3000; ++i) {
        s->getNewAddressURL();
        // The character after the slash names the template that was drawn.
        ++picked[UpdateScene::m_szNewAddressURL[1]];
    }
    // Out of 3000 draws the first template should get about half, 1500, and the other two share
    // the rest evenly, 750 each. The tolerance leaves room for the scatter of a random draw.
    EXPECT_NEAR(picked['a'], 1500, 150);
    EXPECT_NEAR(picked['b'], 750, 120);
    EXPECT_NEAR(picked['c'], 750, 120);

    setAddressTemplates({"/only?"}, {});
    for (int i = 0; i < 50; ++i) {
        s->getNewAddressURL();
        // With one template each draw must give that one, followed by the members the scene
        // appends.
        ASSERT_EQ(UpdateScene::m_szNewAddressURL.rfind("/only?&ggchannel=", 0), 0u);
    }
    // A count above the list's length gives no template at all.
    UpdateIniConfig::NEW_ADDRESS_URL_COUNT = 2;
    s->getNewAddressURL();
    EXPECT_EQ(UpdateScene::m_szNewAddressURL.rfind("&ggchannel=0&retrycount=", 0), 0u);

    // The server query: its own list and counter.
    UpdateIniConfig::REQUEST_SERVER_URLS = {"/srv?p=%s&v=%d.%d.%d"};
    UpdateIniConfig::REQUEST_SERVER_URL_COUNT = 1;
    // The fields are set by hand because this scene was created but never entered, so no archive
    // head has been read. Code 0x2007 and resource 9 give 2.7.9, and the space in the name is
    // escaped as %20.
    s->m_szPackageName = "a b";
    s->m_usCodeVersion = 0x2007;
    s->m_usResVersion = 9;
    s->getServerURL();
    EXPECT_EQ(UpdateScene::m_szServerURL, "/srv?p=a%20b&v=2.7.9&retrycount=0");
    s->getServerURL();
    EXPECT_EQ(UpdateScene::m_szServerURL, "/srv?p=a%20b&v=2.7.9&retrycount=1");
}

TEST_F(UpdateSceneTest, CountryAndRegionArriveEscaped) {
    // Placed in the location store before the scene is entered; the query then sends back what an
    // earlier reply would have left there.
    QuaryDataManager::s_Instance.m_strCountry = "Hong Kong&x=1";
    QuaryDataManager::s_Instance.m_strRegion = "a#b";
    engine::UserDefault::getInstance().setIntegerForKey("area_id", 4);
    embed(archive(0x1003, 20));
    cache(archive(0x1003, 20));
    reply("{}");
    enter();
    ASSERT_TRUE(run([&] { return loggedIn(); }));
    ASSERT_EQ(queries().size(), 1u);
    const auto q = queries()[0];
    // With "&" and "=" escaped, the text after them stays part of the country and does not become
    // a member x of its own.
    EXPECT_EQ(param(q, "country"), "Hong%20Kong%26x%3D1");
    EXPECT_EQ(LoopbackHttpServer::percentDecoded(param(q, "country")), "Hong Kong&x=1");
    EXPECT_EQ(param(q, "region"), "a%23b");
    EXPECT_EQ(param(q, "area"), "4");
}

// ---- limits and failures (mends) ------------------------------------------------------------

TEST_F(UpdateSceneTest, AStalledServerEndsEachQueryWithinTheLimit) {
    // Four tries have to run into the limit, so it is cut to 150 ms; together they then take about
    // 0.6 s of waiting.
    UpdateScene::s_transferTimeoutMs = 150;
    server.route("/addr", Response(200, "{\"needLoad\":0}", 0, true));
    embed(archive(0x1003, 20));
    cache(archive(0x1003, 20));
    enter();
    ASSERT_TRUE(run([&] { return UpdateScene::addressCounter() == 4 && UpdateScene::requestsInFlight() == 0; }));
    settle();
    EXPECT_EQ(state(), 9);
    EXPECT_EQ(UpdateScene::returnCode, 28);  // the transfer's time-out
    EXPECT_TRUE(errorShown());
}

TEST_F(UpdateSceneTest, AnOversizedReplyFailsItsTransfer) {
    // The text alone fills the limit, and the 17 characters of JSON around it push the body over.
    reply("{\"promptInfo\":\"" + std::string(UpdateScene::kMaxReplyBytes, 'x') + "\"}");
    embed(archive(0x1003, 20));
    cache(archive(0x1003, 20));
    enter();
    ASSERT_TRUE(run([&] { return UpdateScene::addressCounter() == 4 && UpdateScene::requestsInFlight() == 0; }));
    settle();
    EXPECT_EQ(state(), 9);
    EXPECT_EQ(UpdateScene::returnCode, 23);  // the write callback refused the rest
    // The part received before the refusal is not parsed, so the prompt stays empty.
    EXPECT_EQ(UpdateManager::s_Instance.m_data.m_szPromptInfo, "");
}

TEST_F(UpdateSceneTest, ARequestThreadThatThrowsPublishesTheFailure) {
    // Takes the place of the real transfer, so no server is involved. An exception that left the
    // thread's function would end the process, hence the scene has to turn it into a failed try.
    UpdateScene::s_transfer = &throwingTransfer;
    embed(archive(0x1003, 20));
    cache(archive(0x1003, 20));
    enter();
    ASSERT_TRUE(run([&] { return UpdateScene::addressCounter() == 4 && UpdateScene::requestsInFlight() == 0; }));
    settle();
    EXPECT_EQ(state(), 9);
    // Set when the try ended by an exception; the other failures here carry the transfer library's
    // own positive codes.
    EXPECT_EQ(UpdateScene::returnCode, -1);
    EXPECT_EQ(errorText(), "T6:");
}

TEST_F(UpdateSceneTest, OneReportPerBuiltAddressWhileTheFailureShowsEveryFrame) {
    server.route("/addr", Response(200, "x", 0));
    reports.route("/ups/ServerState", Response(200, "ok"));
    embed(archive(0x1003, 20));
    cache(archive(0x1003, 20));
    enter();
    ASSERT_TRUE(run([&] { return UpdateScene::addressCounter() == 4 && UpdateScene::requestsInFlight() == 0; }));
    // The failure is drawn again on each of these frames, so a report tied to showing it would
    // push the number beyond four.
    settle(20);
    // Reports are sent in the background as well, so they must have finished before they are
    // counted.
    ASSERT_TRUE(LoopbackHttpServer::waitUntil([] { return UPSMgr::inFlight() == 0; }));
    EXPECT_EQ(reports.hits("/ups/ServerState"), 4u);
    const auto last = reports.requests().back();
    EXPECT_NE(LoopbackHttpServer::percentDecoded(last.query).find("UPDATE_CONNECT_FAILED"), std::string::npos);
}

// ---- the window and its texts ---------------------------------------------------------------

TEST_F(UpdateSceneTest, TheBaseLanguageAlwaysShowsTheOneButtonWindow) {
    // The same failure under two languages: number 0 gets the single button, number 1 gets both OK
    // and Help.
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        UpdateScene::resetForTesting();
        SceneManager::destroyInstance();
        engine::setCurrentLanguage(language);
        // The helper uses ASSERT, which leaves just the helper; this wrapper makes a failure in
        // there end the test too.
        ASSERT_NO_FATAL_FAILURE(enterTillTheAddressFails());
        ASSERT_TRUE(errorShown());
        EXPECT_EQ(node("Root/Error/Wnd/OneBtn")->isVisible(), language == 0);
        EXPECT_EQ(node("Root/Error/Wnd/TwoBtn")->isVisible(), language == 1);
        EXPECT_EQ(text("Root/Error/Wnd/Title"), "T24:");
        EXPECT_EQ(text(language == 0 ? "Root/Error/Wnd/OneBtn/Btn_OK/Tag" : "Root/Error/Wnd/TwoBtn/Btn_OK/Tag"),
                  "T22:");
        // The Help label is checked in both languages, although with language 0 its button group
        // is hidden.
        EXPECT_EQ(text("Root/Error/Wnd/TwoBtn/Btn_Help/Tag"), "T27:");
        EXPECT_EQ(text("Root/Tips/1"), "T6:");
    }
}

// The update scene's hand-over to the login (the session's start, which starts the app's systems
// again and leaves for the start scene), read in the scene's chain while its window stands:
// nothing more of the update scene runs.
TEST_F(UpdateSceneTest, TheHandOverToTheLoginRunsNothingMoreOfTheUpdateScene) {
    ASSERT_NO_FATAL_FAILURE(enterTillTheAddressFails());
    // The reference keeps the scene alive once the scene manager has let go of it, so that the
    // probe can still watch it after the hand-over.
    const engine::RefPtr<UpdateScene> held(scene());
    ASSERT_NE(held.get(), nullptr);
    // The probe returns a list of what still ran in the scene after it was left; an empty list is
    // the pass.
    EXPECT_THAT(tresk::testsupport::leaveUnderAProbe(
                    held.get(), [&held] { held->enterLogin(); }, [this] { h.step(); }),
                ::testing::IsEmpty());
    h.step();
    h.step();
    EXPECT_TRUE(loggedIn());
}

TEST_F(UpdateSceneTest, HelpOpensTheReplysPageElseTheSettingsOne) {
    UpdateIniConfig::HELP_URL = "https://help.example.com/";
    ASSERT_NO_FATAL_FAILURE(enterTillTheAddressFails());
    tap("Root/Error/Wnd/TwoBtn/Btn_Help");
    // Set while the window is already open, so the address must be looked up when Help is pressed
    // and not when the window is built.
    UpdateScene::m_szAddressHelpUrl = "https://reply.example.com/help";
    tap("Root/Error/Wnd/TwoBtn/Btn_Help");
    EXPECT_EQ(opened(), std::vector<std::string>({"https://help.example.com/", "https://reply.example.com/help"}));
    EXPECT_EQ(state(), 9);  // Help changes nothing else
}

TEST(UpdateSceneTexts, SizesAndProgress) {
    // There is no fixture around this test, so it puts the texts and counts back to their defaults
    // itself, before and after.
    UpdateIniConfig::ResetDefaults();
    // The size question is text 21, at index 20, so the list and its count must reach that far for
    // the text to be used.
    UpdateIniConfig::COUNT_OF_TEXT = 21;
    UpdateIniConfig::TEXT_VECTORS[0].assign(21, "");
    UpdateIniConfig::TEXT_VECTORS[0][20] = "Size ";
    engine::setCurrentLanguage(0);
    const std::vector<std::pair<long long, std::string>> sizes = {
        {0, "Size 0B"}, {1023, "Size 1023B"}, {1024, "Size 1KB"}, {1048575, "Size 1023KB"}, {1048576, "Size 1MB"},
        {5 * 1048576 + 1, "Size 5MB"}};
    // The unit changes at 1024 and 1048576, and fractions are cut off, not rounded: 1048575 bytes
    // are 1023KB, not 1MB.
    for (const auto& [bytes, want] : sizes) EXPECT_EQ(UpdateScene::HotUpdateSizeText(bytes), want) << bytes;

    // Download: half of the share fetched, resumed bytes counted on both sides.
    EXPECT_FLOAT_EQ(UpdateScene::DownloadPercent(0, 500, 1000, 0), 25.f);
    // The resumed 500 count as fetched and as part of the whole: (500 + 500) of (500 + 500) is 100
    // percent, which fills the download's half of the bar, 50.
    EXPECT_FLOAT_EQ(UpdateScene::DownloadPercent(500, 500, 500, 0), 50.f);
    // The share is first cut to a whole percentage and then halved: 333 of 1000 gives 33, and half
    // of that is 16.5, not 16.65.
    EXPECT_FLOAT_EQ(UpdateScene::DownloadPercent(0, 333, 1000, 0), 16.5f);
    EXPECT_FLOAT_EQ(UpdateScene::DownloadPercent(0, 0, 0, 41), 20.f);  // sizes unknown: the patcher's own figure
    EXPECT_FLOAT_EQ(UpdateScene::DownloadPercent(0, 3e9, 4e9, 0), 50.f);  // saturated, no overflow
    EXPECT_EQ(UpdateScene::ApplyPercent(0), 50);
    // Applying fills the upper half of the bar. The halving is done in whole numbers: 51 / 2 is
    // 25, so the bar stands at 75.
    EXPECT_EQ(UpdateScene::ApplyPercent(51), 75);
    EXPECT_EQ(UpdateScene::ApplyPercent(100), 100);
    UpdateIniConfig::ResetDefaults();
}

// ---- replies on their own -------------------------------------------------------------------

TEST(UpdateSceneReplies, MembersOfAnotherTypeAreIgnoredAndFieldsKept) {
    UpdateScene::resetForTesting();
    QuaryDataManager::s_Instance = QuaryDataManager();
    // Feeds a body straight to the parser under the given kind of reply, without a request or a
    // scene.
    auto parse = [](const std::string& body, UpdateScene::Reply kind) {
        UpdateScene::phaseJSON(body.data(), body.size(), kind);
    };
    // The first reply fills the fields with valid values, so that the second can show which of
    // them it leaves alone.
    parse(R"({"needLoad":2,"port":8080,"packageSize":12,"updateAddress":"http://u","ip":"1.1.1.1"})",
          UpdateScene::Reply::kAddress);
    // Each member is present but unusable: a string for a number, 1e3 which is no integer token, a
    // number for a string, null, and integers outside 32 bits, where -2147483649 is one below the
    // smallest. The latitude is a bare number, while that field is read from a string.
    parse(R"({"needLoad":"1","port":1e3,"packageSize":"9","updateAddress":5,"ip":null,"status":99999999999,
              "matchArea":-2147483649,"latitude":3})",
          UpdateScene::Reply::kAddress);
    EXPECT_EQ(UpdateScene::m_iAddressType, 2);
    EXPECT_EQ(UpdateManager::s_Instance.m_data.m_iPort, 8080);
    EXPECT_EQ(UpdateScene::m_dDownloadFileSize, 12.0);
    EXPECT_EQ(UpdateScene::m_szHotUpdateURL, "http://u");
    EXPECT_EQ(UpdateManager::s_Instance.m_data.m_szIp, "1.1.1.1");
    EXPECT_FALSE(UpdateManager::s_Instance.m_data.m_bOpenServer);
    // Still the value of a fresh location store, since the out-of-range area was dropped rather
    // than cut down to 32 bits.
    EXPECT_EQ(QuaryDataManager::s_Instance.m_iMatchArea, -1);
    EXPECT_EQ(QuaryDataManager::s_Instance.m_fLatitude, 0.f);

    // Whole-package reply: any number for the size; "needLoad" never clears the flag.
    parse(R"({"needLoad":1,"packageSize":1.5e9,"newMd5sum":"ab","loadUrl":"http://p"})",
          UpdateScene::Reply::kWholePackage);
    parse(R"({"needLoad":0,"ip":"9.9.9.9"})", UpdateScene::Reply::kWholePackage);
    EXPECT_TRUE(UpdateScene::m_bNeedDownloadInstall);
    EXPECT_EQ(UpdateScene::m_dDownloadFileSize, 1.5e9);
    EXPECT_EQ(UpdateScene::m_szMD5, "ab");
    EXPECT_EQ(UpdateScene::m_szWholePackageDownloadUrl, "http://p");
    EXPECT_EQ(UpdateManager::s_Instance.m_data.m_szIp, "1.1.1.1");  // not a member of this reply

    // Bytes after the document's end make it unreadable.
    parse(R"({"needLoad":0} x)", UpdateScene::Reply::kAddress);
    EXPECT_EQ(UpdateScene::m_iAddressType, 2);
    UpdateScene::resetForTesting();
    QuaryDataManager::s_Instance = QuaryDataManager();
}

// ---- the hot update, the installation package and the copy, end to end --------------------

// An archive with some content, and a patch package taking one archive to the next.
Bytes richArchive(uint16_t res) {
    // The resource version goes into both entries, as text and as the seed of the pattern, so two
    // versions differ in content and not just in their heads. That gives a diff between them
    // something to carry.
    updatefx::ArchiveSpec spec;
    spec.codeVersion = 0x1003;
    spec.resVersion = res;
    spec.entries = {{"version.txt", updatefx::bytesOf("v" + std::to_string(res)), false},
                    {"gui/main.csb", updatefx::pattern(3000, res), true}};
    return updatefx::buildArchive(spec).bytes;
}
Bytes diffPackage(const Bytes& from, const Bytes& to) {
    // The versions are read from the target archive's own head, low byte first: resource 21 is
    // stored as 21, 0 at bytes 11 and 12, and the code version sits in the two bytes before. The
    // diff thus carries the versions of the archive it produces.
    const uint16_t res = uint16_t(to[11] | to[12] << 8);
    const uint16_t code = uint16_t(to[9] | to[10] << 8);
    // The size of the finished archive goes into the record next to the compressed differences.
    const Bytes content = updatefx::archiveDiff(res, code, uint32_t(to.size()),
                                                updatefx::lz4Blocks(updatefx::naiveDiff(from, to, 1000)), 512);
    return updatefx::package({{update::kRecordArchiveDiff, 0, updatefx::packed(content, update::kCrcArchivePayload)}});
}
std::string asText(const Bytes& b) { return std::string(b.begin(), b.end()); }
std::string md5Hex(const std::string& data) {
    ZEPH_MD5_CTX ctx;
    ZEPH_MD5_Init(&ctx);
    ZEPH_MD5_Update(&ctx, data.data(), static_cast<unsigned long>(data.size()));
    unsigned char d[16];
    ZEPH_MD5_Final(d, &ctx);
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char b : d) {
        // The high half of the byte comes first, so 0x3f becomes "3f"; a small byte keeps its
        // leading zero, which gives 32 characters in all.
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

TEST_F(UpdateSceneTest, AHotUpdateAsksForItsSizeOnceThenFetchesAndAppliesTheWholeChain) {
    const Bytes v20 = richArchive(20), v21 = richArchive(21), v22 = richArchive(22);
    const Bytes p1 = diffPackage(v20, v21), p2 = diffPackage(v21, v22);
    // A manifest version holds the minor code version above 16 bits of resource version: 3 << 16 |
    // 20 is 196628, and the next two are 196629 and 196630. The major version 1 appears as the
    // manifest's key and in the file names.
    const uint32_t from = 3u << 16 | 20, mid = 3u << 16 | 21, to = 3u << 16 | 22;
    // Must match the name the patcher asks for; the first package is "diff_c1_196628-196629".
    auto name = [](uint32_t a, uint32_t b) { return "diff_c1_" + std::to_string(a) + "-" + std::to_string(b); };
    // Two steps, 20 to 21 and 21 to 22, and no direct one, so the patcher has to follow the chain.
    // The sizes are the real package sizes, as the question shown to the player is checked against
    // their sum.
    server.route("/hot/m.json", Response(200, "{\"1\":[{\"from\":" + std::to_string(from) + ",\"to\":" +
                                                  std::to_string(mid) + ",\"size\":" + std::to_string(p1.size()) +
                                                  "},{\"from\":" + std::to_string(mid) + ",\"to\":" +
                                                  std::to_string(to) + ",\"size\":" + std::to_string(p2.size()) + "}]}"));
    server.route("/hot/" + name(from, mid), Response(200, asText(p1)));
    server.route("/hot/" + name(mid, to), Response(200, asText(p2)));
    embed(v20);
    cache(v20);
    reply(R"({"needLoad":2,"updateAddress":")" + server.url("/hot") + R"(","updateJson":"m.json"})");
    enter();
    ASSERT_TRUE(run([&] { return errorShown(); }));
    EXPECT_EQ(state(), 11);
    // The player is asked about the whole chain in one go, so both packages count.
    const size_t total = p1.size() + p2.size();
    const std::string question = "T21:" + (total < 1024 ? std::to_string(total) + "B" : std::to_string(total / 1024) + "KB");
    EXPECT_EQ(errorText(), question);
    EXPECT_EQ(text("Root/Tips/1"), question);

    std::vector<std::string> tips;
    float lowestApply = 100.f, highestDownload = 0.f;
    tap("Root/Error/Wnd/OneBtn/Btn_OK");
    ASSERT_TRUE(run([&] {
        // The texts and the bar are sampled inside the predicate because they change from frame to
        // frame and are gone once the login takes over.
        const std::string t = text("Root/Tips/1");
        auto* bar = dynamic_cast<engine::ui::LoadingBar*>(node("Root/Loading/Bar"));
        // The text tells the phase: T12 goes with downloading and T13 with applying. The extremes
        // start at 0 and 100, so a phase that was never seen leaves its check below satisfied.
        if (bar != nullptr && t.rfind("T12:", 0) == 0) highestDownload = std::max(highestDownload, bar->getPercent());
        if (bar != nullptr && t.rfind("T13:", 0) == 0) lowestApply = std::min(lowestApply, bar->getPercent());
        if (tips.empty() || tips.back() != t) tips.push_back(t);
        return loggedIn();
    }));
    // The cached file must equal version 22 byte for byte, which needs both diffs to have been
    // applied in order.
    EXPECT_EQ(updatefx::readFile(cachedArchive()), v22);
    while (!tips.empty() && tips.front() == question) tips.erase(tips.begin());
    // Downloading may fill the lower half of the bar at most, and applying never falls back below
    // the middle.
    EXPECT_LE(highestDownload, 50.f);
    EXPECT_GE(lowestApply, 50.f);
    int confirmations = 0;
    for (const auto& t : tips) confirmations += t.rfind("T21:", 0) == 0;
    EXPECT_EQ(confirmations, 0);  // the second diff was not asked about again
    // The counter in the text shows that the second package had a turn of its own.
    bool sawSecond = false;
    for (const auto& t : tips) sawSecond |= t.find("[2/2]") != std::string::npos;
    EXPECT_TRUE(sawSecond);
    EXPECT_EQ(tips.back(), "T7:");
    h.step();  // the start scene takes over; leaving clears the hot-update address
    EXPECT_EQ(UpdateScene::m_szHotUpdateURL, "");
}

TEST_F(UpdateSceneTest, AnInstallationPackageIsConfirmedFetchedCheckedAndHandedToTheHost) {
    const std::string apk = asText(updatefx::pattern(5000, 9, false));
    server.route("/new.apk", Response(200, apk));
    embed(archive(0x1003, 20));
    cache(archive(0x1003, 20));
    // The announced size, 3145728, is exactly 3 MB and not the 5000 bytes served. The question
    // must therefore show the reply's figure, while the MD5 is that of the real bytes.
    reply("{\"needLoad\":1,\"loadUrl\":\"" + server.url("/new.apk") + "\",\"newMd5sum\":\"" + md5Hex(apk) +
          "\",\"packageSize\":3145728}");
    enter();
    ASSERT_TRUE(run([&] { return state() == 5 && errorShown(); }));
    EXPECT_EQ(errorText(), "T18:3MB");
    tap("Root/Error/Wnd/OneBtn/Btn_OK");
    // kHandedOver is reached after the fetch and the checksum, so the file can be read from here
    // on.
    ASSERT_TRUE(run([] { return DownloadInstall::_mgr.m_iState == DownloadInstall::kHandedOver; }));
    std::vector<std::string> handed;
    for (const auto& c : engine::HostBridge::getInstance().getCalls())
        if (c.name == "PrepareGameResource" && c.found) handed.push_back(std::get<std::string>(c.args[0]));
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0], DownloadInstall::_mgr.m_szApkPath);
    // The path given to the host must already hold the complete package when the call is made.
    EXPECT_EQ(asText(updatefx::readFile(handed[0])), apk);
    settle();
    EXPECT_EQ(handed.size(), 1u);
    EXPECT_FALSE(loggedIn());
}

TEST_F(UpdateSceneTest, ACopyThatFailsShowsItsWindowOnceAndOKCopiesAgain) {
    const Bytes bytes = archive(0x1003, 20);
    embed(bytes);
    // The package ends before its archive does.
    const std::string apkPath = (h.scratchDir() / "base.apk").string();
    Bytes cut = updatefx::readFile(apkPath);
    // Twenty bytes of the archive are left, while the host still reports its full length. The head
    // can be read, but the copy runs out of data.
    cut.resize(kApkPrefix + 20);
    ASSERT_TRUE(updatefx::writeFile(apkPath, cut));
    reply(R"({"needLoad":0})");
    enter();
    ASSERT_TRUE(run([&] { return errorShown(); }));
    // The scene stays in the copy state while its window is open, and no address is asked for
    // until the copy succeeds.
    EXPECT_EQ(state(), 7);
    EXPECT_EQ(errorText(), "T2:");
    EXPECT_TRUE(node("Root/Error/Wnd/TwoBtn")->isVisible());
    // Hidden by hand, it stays hidden: the copier was stopped.
    scene()->setErrorVisible(false, 1, "", "", "");
    // If the copier were still reporting its failure on each frame, the window would be back after
    // these steps.
    settle();
    EXPECT_FALSE(errorShown());

    // The package is made whole again before OK is pressed, so the second copy can succeed. The
    // window has to be shown by hand, as its button could not be tapped while hidden.
    embed(bytes);
    scene()->setErrorVisible(true, 2, "T2:", "T22:", "");
    tap("Root/Error/Wnd/TwoBtn/Btn_OK");
    ASSERT_TRUE(run([&] { return loggedIn(); }));
    EXPECT_EQ(updatefx::readFile(cachedArchive()), bytes);
}

TEST_F(UpdateSceneTest, NoRoomForTheCopyShowsTheSpaceText) {
    embed(archive(0x1003, 20));
    // Ten bytes are fewer than the archive needs, so the copy is refused before any query is made.
    freeSpace(10.f);
    enter();
    ASSERT_TRUE(run([&] { return errorShown(); }));
    EXPECT_EQ(state(), 7);
    EXPECT_EQ(errorText(), "T4:");
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(UpdateSceneTest, VersionsComeFromThePackageUnlessTheCacheHeadReadsWell) {
    struct Case {
        const char* name;
        Bytes cached;  // empty: none
        unsigned short code, res;
    };
    // The versions sit at bytes 9 to 12 of the head, so a file of seven bytes ends before them and
    // the package's own versions must be used.
    Bytes shortHead(7, 1);
    const std::vector<Case> cases = {
        {"no cached archive", {}, 0x1003, 20},
        {"a cached head cut short", shortHead, 0x1003, 20},
        {"a newer cached archive", archive(0x1004, 2), 0x1004, 2},
    };
    server.route("/addr", Response(200, "{}", std::string::npos, true));  // the query waits
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UpdateScene::resetForTesting();
        SceneManager::destroyInstance();
        std::error_code ec;
        // The previous case's cached copy would otherwise decide this one. With the error_code
        // form a failed removal does not throw.
        fs::remove(cachedArchive(), ec);
        embed(archive(0x1003, 20));
        if (!c.cached.empty()) cache(c.cached);
        enter();
        ASSERT_NE(scene(), nullptr);
        // Read while the query is still waiting, so these values come from the archive heads and
        // not from a reply.
        EXPECT_EQ(scene()->m_usCodeVersion, c.code);
        EXPECT_EQ(scene()->m_usResVersion, c.res);
        // Lets the waiting reply finish; "{}" asks for nothing, so the scene goes on to the login
        // and the next case can start.
        server.releaseStalls();
        ASSERT_TRUE(run([&] { return loggedIn() && UpdateScene::requestsInFlight() == 0; }));
        stageTwo = 0;
    }
}

TEST(UpdateSceneDiffRecord, ReadsTheRecordOfThePatcher) {
    updatefx::ScopedDir dir{"diffrecord"};
    // Starting the manager with the scratch folder comes before the record's path is asked for, so
    // the record lies in a folder that is removed with the test.
    DownloadMgr::_mgr.Start((dir / "Cache").c_str(), false);
    const std::string path = Patcher::_patcher.GetDiffDBPath();
    EXPECT_EQ(UpdateScene::GetDiffFilePath(), "");  // no file
    zeph::dataformat::Octets o;
    zeph::dataformat::Encoding::packString("/cache/diff_c1_1-2", &o);
    // Writes just the packed part of the buffer, from its offset to its tail, so the file holds
    // exactly the string as the patcher's encoding stores it.
    ASSERT_TRUE(updatefx::writeFile(path, Bytes(o.getRawData() + o.getOffset(), o.getRawData() + o.getTail())));
    EXPECT_EQ(UpdateScene::GetDiffFilePath(), "/cache/diff_c1_1-2");
    // The first byte announces more text than the two bytes that follow, and the reader must
    // answer with an empty path rather than a partial one.
    ASSERT_TRUE(updatefx::writeFile(path, Bytes{40, 'a', 'b'}));  // cut short
    EXPECT_EQ(UpdateScene::GetDiffFilePath(), "");
    DownloadMgr::_mgr.Shutdown();
}

}  // namespace
