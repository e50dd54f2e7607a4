// What the connections and the stores ask of the layers above them, answered by the app's own
// links: the role store's account and frame server in a spectator's reconnect, the server's
// switches in the role store, tips as floating tips with their arguments, the accelerator
// lookup's settings, and the pictures the stores name fetched from a server on 127.0.0.1.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/AppLinks.h"
#include "app/scenes/StartScene.h"
#include "battle/scene/GameScene.h"
#include "battle/ui/ControlLinks.h"
#include "battle/ui/RespawnPanel.h"
#include "battle/ui/UILayer.h"
#include "battle/ui/UserGuide.h"
#include "config/Role/ProfileRecords.h"
#include "config/TableConfigs.h"
#include "config/common/CommonRecords.h"
#include "data/Neighbours.h"
#include "data/country/QuaryDataManager.h"
#include "data/role/RoleInfoManager.h"
#include "data/text/MissingTexts.h"
#include "engine/Director.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/FileUtils.h"
#include "engine/host/HostBridge.h"
#include "engine/ui/Text.h"
#include "logic/logic.pb.h"
#include "net/ProtocolMap.h"
#include "net/ini/ReadIniConfig.h"
#include "platform/SDKManager_Android.h"
#include "session/HttpFileDownload.h"
#include "session/Netpas.h"
#include "session/NetworkStatusManager.h"
#include "session/ReplaySystem.h"
#include "session/SessionLinks.h"
#include "session/SessionNotices.h"
#include "session/UPSMgr.h"
#include "testkit/AppWays.h"
#include "testkit/LoopbackHttpServer.h"
#include "tests/app/AppRoad.h"
#include "tests/battle_scene/SceneFixture.h"
#include "tests/battlenet/BattleNetFixture.h"
#include "tests/support/ScreenTestHarness.h"
#include "tests/ui/UiFixture.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/scene/SceneManager.h"
#include "ui/scene/SceneStoreBoxes.h"
#include "user/user.pb.h"
#include "util/Notices.h"

namespace {

namespace fs = std::filesystem;
using tresk::testsupport::LoopbackHttpServer;
using tresk::testsupport::ScreenTestHarness;

void addTipText(int id, const std::string& text) {
    auto* r = new config::common::TipsModule();
    r->Id = static_cast<int>(static_cast<uint32_t>(id) * 10000u + 180u);
    r->Text = text;
    zeph::xconf::TableConfigs::registerConf(config::common::TipsModule::runtime_typeid(), r);
}

using approad::floatingTip;

// A running network battle watched by this client, with the app's links under it; only the
// scene's own links (not the ones tested here) stand in for a battle scene.
class SpectatorReconnect : public ::testing::Test {
protected:
    void SetUp() override {
        app::installLinks();
        session::BattlePresenceLink::swap(&presence);
        BattleNet::Start();
        session::UiLink::swap(&ui);
        session::BattleSceneLink::swap(&battle);
        SpectatorSystem::getInstance()->SetMode(1);
        watch->m_bReconnectEnabled = true;
        watch->m_fBattleConnectTimer = 0;
        watch->m_iBattleReconnectAttempts = 0;
        watch->m_bBattleReconnectPending = false;
    }
    void TearDown() override {
        BattleNet::Shutdown();
        SpectatorSystem::getInstance()->Clear();
        watch->m_iBattleReconnectAttempts = 0;
        watch->m_bBattleReconnectPending = false;
        role.m_selfInfo.userId.clear();
        role.m_frameIp.clear();
        role.m_framePort = 0;
        // The stand-in goes with this fixture: the next test's links must not find it.
        session::UiLink::install(nullptr);
        app::uninstallLinks();
        session::BattleSceneLink::install(nullptr);
        session::BattlePresenceLink::install(nullptr);
        SceneManager::destroyInstance();
    }

    ScreenTestHarness h;
    battlenettest::FakePresence presence;
    battlenettest::RunningBattleUi ui;
    battlenettest::RunningBattleScene battle;
    RoleInfoManager& role = RoleInfoManager::s_Instance;
    NetworkStatusManager* watch = NetworkStatusManager::getSingleton();
};

TEST_F(SpectatorReconnect, CarriesTheOwnAccountAndTheFrameServer) {
    role.m_selfInfo.userId = "own-account-7";
    role.m_frameIp = "10.20.30.40";
    role.m_framePort = 7100;
    battlenettest::ServerHost server;
    ASSERT_NE(server.host, nullptr);
    watch->setBattleServer("127.0.0.1", server.port(), 9, 2, 1);
    ASSERT_TRUE(BattleNet::Instance()->tryResume("127.0.0.1"));
    // The first check finds the connection down and reconnects; the next one, connected again,
    // re-announces the spectator.
    // Each check in the scene's frame step, as the common scene runs it.
    auto check = [&] {
        tresk::testsupport::asSceneStep([&] { watch->checkBattleNetState(NetworkStatusManager::kCheckInterval); });
    };
    check();
    ASSERT_TRUE(
        server.pumpUntil([&] { return server.peer != nullptr && BattleNet::Instance()->IsConnected(); }));
    check();
    ASSERT_TRUE(server.pumpUntil([&] { return server.countOf(5) == 1; }));
    pto::battle::CNetReconnect sent;
    ASSERT_TRUE(server.lastOf(5, sent));
    EXPECT_EQ(sent.matchid(), 9u);
    EXPECT_EQ(sent.accountid(), "own-account-7");
    EXPECT_EQ(sent.frameip(), "10.20.30.40");
    EXPECT_EQ(sent.frameport(), 7100u);

    // A port past the int range names no port rather than a wrapped one.
    role.m_framePort = -5;
    EXPECT_EQ(session::DataLink::get().frameServerPort(), 0);
}

TEST(ConnectionLinks, TheServersSwitchesReachTheRoleStore) {
    ScreenTestHarness h;
    app::installLinks();
    RoleInfoManager& role = RoleInfoManager::s_Instance;
    pto::StockMessage<pto::user::SGMSwitch> on;
    on.get()->set_gmswitch(true);
    on.get()->set_tipsbindphone(true);
    NetworkStatusManager::getSingleton()->processSGMSwitch(&on, nullptr);
    EXPECT_TRUE(role.m_gmSwitch);
    EXPECT_TRUE(role.m_bindPhone);
    // Absent fields switch both off again.
    pto::StockMessage<pto::user::SGMSwitch> bare;
    NetworkStatusManager::getSingleton()->processSGMSwitch(&bare, nullptr);
    EXPECT_FALSE(role.m_gmSwitch);
    EXPECT_FALSE(role.m_bindPhone);
    app::uninstallLinks();
    engine::Director::getInstance().setDisplayStats(false);
    SceneManager::destroyInstance();
}

// The tutorial overlay's account and analytics calls reach the scene manager's platform layer;
// without a lobby or a battle it finds neither.
TEST(ConnectionLinks, TheTutorialReachesTheSceneManagersPlatformLayer) {
    ScreenTestHarness h;
    auto& host = engine::HostBridge::getInstance();
    host.reset();
    const auto nothing = [](const std::vector<engine::HostValue>&) { return engine::HostValue(); };
    host.setMethod("trackEvent", "(Ljava/lang/String;Ljava/lang/String;)V", nothing);
    host.setMethod("logout", "()V", nothing);
    app::installLinks();
    SDKManager_Android sdk;
    SDKManager::setCurrent(&sdk);

    EXPECT_FALSE(Guide::get().hasMainScene());
    EXPECT_FALSE(Guide::get().isExerciseBattle());
    Guide::get().mainSceneExitButton();  // no lobby: nothing happens
    Guide::get().trackEvent("Tutorial_completion", "");
    Guide::get().logout();
    std::string event = "Tutorial_completion";
    for (const auto& [key, token] : SceneManager::analyticsTokens())
        if (std::string(key) == "android_Tutorial_completion") event = token;
    std::vector<std::string> calls;
    for (const auto& c : host.getCalls()) {
        if (!c.found) continue;
        std::string line = c.name;
        for (const auto& a : c.args)
            if (const auto* text = std::get_if<std::string>(&a)) line += " [" + *text + "]";
        calls.push_back(line);
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"trackEvent [" + event + "] []", "logout"}));

    SDKManager::setCurrent(nullptr);
    app::uninstallLinks();
    host.reset();
    SceneManager::destroyInstance();
}

class TipLinks : public ::testing::Test {
protected:
    void SetUp() override {
        app::installLinks();
        scene = uitest::TestCommonScene::create();
        h.runScene(scene);
        // The replay player's tips reach the scene as its notices, as a common scene hears them.
        tresk::testsupport::asSceneEntry([this] { scenes::hearStoreBoxes(*scene); });
    }
    void TearDown() override {
        scenes::stopStoreBoxes(*scene);
        MessageTip::deinit();
        app::uninstallLinks();
        scene->removeAllChildrenWithCleanup(true);
        zeph::xconf::TableConfigs::releaseAllForTesting();
        SceneManager::destroyInstance();
    }
    // A tip as the replay player posts it.
    static bool replayTip(int id, const std::vector<std::string>& args) {
        return korvo_util::Notices<session::ReplayTipNotice>::post(engine::doors::key(), {id, args});
    }
    ScreenTestHarness h;
    uitest::TestCommonScene* scene = nullptr;
};

// A replay of another client version is refused with its tip, both versions filled in.
TEST_F(TipLinks, AReplayTipShowsItsArgumentsFilledIn) {
    addTipText(ReplaySystem::kTipVersion, "replay of #1, this is #2");
    const fs::path dir = h.scratchDir() / "replays";
    fs::create_directories(dir);
    ReplaySystem* replay = ReplaySystem::getInstance();
    replay->Init(dir.string() + "/", "1.2.3", "acct");
    const fs::path file = dir / "old.replay";
    approad::writeReplayHead(file, "0.9.0");

    // Started by the replay list's press.
    EXPECT_FALSE(tresk::testsupport::asPressOf(scene, [&] { return replay->StartReplay(file.string().c_str()); }));
    EXPECT_EQ(floatingTip(), "replay of 0.9.0, this is 1.2.3");
    replay->EndRecordOrRelay(true);
}

// The battle scene's tips (a refused send among them) take the same road.
TEST_F(TipLinks, TheBattleScenesTipIsAFloatingTip) {
    addTipText(3004, "not sent");
    ASSERT_TRUE(GameSceneHooks::get().tip);
    tresk::testsupport::asPressOf(scene, [] { GameSceneHooks::get().tip(3004); });
    EXPECT_EQ(floatingTip(), "not sent");
    EXPECT_EQ(scene->tipSlot, MessageTip::getInstance());
}

// The session's net-error box belongs to the scene running when it shows, and names what its
// Yes sends about as the session passed it; a cut scene shows none.
using BoxLinks = TipLinks;
TEST_F(BoxLinks, TheSessionsNetErrorBoxBelongsToTheRunningScene) {
    PopBoxesManager* boxes = PopBoxesManager::Instance();
    tresk::testsupport::asSceneEntry([&] {
        boxes->init();
        scenes::hearStoreBoxes(*scene);
    });
    // As the logic connection's loss shows it.
    const std::string text = "lost";
    const std::function<void()> none;
    const korvo_util::BoxAbout about{"matchid", "88", korvo_util::Recheck([] { return std::string(); })};
    auto lost = [&] {
        return tresk::testsupport::asHandlingOf("the logic connection's loss", [&] {
            return korvo_util::Notices<session::NetErrorBoxNotice>::post(engine::doors::key(), {text, none, none, about});
        });
    };
    engine::Director::getInstance().cutRunningScene();
    EXPECT_FALSE(lost());
    EXPECT_EQ(boxes->shownNetErrorSubject(), nullptr);
    engine::Director::getInstance().uncutRunningScene();
    EXPECT_TRUE(lost());
    const BoxSubjectNames* shown = boxes->shownNetErrorSubject();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->owner, scene->getName().empty() ? std::string(scene->getKind()) : scene->getName());
    EXPECT_EQ(shown->field + " " + shown->id, "matchid 88");
    scenes::stopStoreBoxes(*scene);
    PopBoxesManager::destroy();
}

// After the battle fell out of step the session switches the net-error boxes off: the running
// scene's box manager hears it as the scene's notice (a cut scene does not), and no later box shows.
TEST_F(BoxLinks, TheSessionsSwitchOfTheNetErrorBoxReachesTheBoxManagerAsANotice) {
    PopBoxesManager* boxes = PopBoxesManager::Instance();
    tresk::testsupport::asSceneEntry([&] {
        boxes->init();
        scenes::hearStoreBoxes(*scene);
    });
    auto off = [] {
        return tresk::testsupport::asHandlingOf("the battle's sync error", [] {
            return korvo_util::Notices<session::NetErrorBoxesOffNotice>::post(engine::doors::key(), {});
        });
    };
    engine::Director::getInstance().cutRunningScene();
    EXPECT_FALSE(off());
    EXPECT_TRUE(boxes->m_bNetErrorBoxEnabled);
    engine::Director::getInstance().uncutRunningScene();
    EXPECT_TRUE(off());
    EXPECT_FALSE(boxes->m_bNetErrorBoxEnabled);
    const std::string text = "lost";
    const std::function<void()> none;
    const korvo_util::BoxAbout about{korvo_util::Recheck::nothingElse()};
    tresk::testsupport::asHandlingOf("the logic connection's loss", [&] {
        korvo_util::Notices<session::NetErrorBoxNotice>::post(engine::doors::key(), {text, none, none, about});
    });
    EXPECT_EQ(boxes->shownNetErrorSubject(), nullptr);
    scenes::stopStoreBoxes(*scene);
    PopBoxesManager::destroy();
}

// An id the text table does not hold (or holds empty) floats the empty tip every road shows
// for it, and a line names the id.
TEST_F(TipLinks, AnIdWithoutATextIsNamedOnce) {
    addTipText(70001, "");
    for (int id : {987654, 70001}) {
        h.logs.clear();
        tresk::testsupport::asPressOf(scene, [&] { replayTip(id, {"x"}); });
        EXPECT_EQ(floatingTip(), " ") << id;
        EXPECT_TRUE(h.logs.contains("text " + std::to_string(id) + " has no text")) << id;
    }
    // Asked for again, it is counted, not named again.
    h.logs.clear();
    tresk::testsupport::asPressOf(scene, [&] { replayTip(987654, {}); });
    EXPECT_FALSE(h.logs.contains("has no text"));
    EXPECT_EQ(texts::missing().at(987654), 2);
}

// A tip without a text is counted in one place whatever asks for it: the replay player's notice,
// the battle's controls, a screen's own lookup, a blank text; a tip with a text is not.
TEST_F(TipLinks, EveryTipWithoutATextIsCounted) {
    const int before = texts::blankTips();
    tresk::testsupport::asPressOf(scene, [&] { replayTip(987655, {"x"}); });
    tresk::testsupport::asPressOf(scene, [&] { ControlLinks().showTip(987656); });
    tresk::testsupport::asPressOf(scene, [&] { MessageTip::CreateTips(nodes::text(987657)); });
    tresk::testsupport::asPressOf(scene, [&] { MessageTip::CreateTips(""); });
    tresk::testsupport::asPressOf(scene, [&] { MessageTip::CreateTips(" \t "); });
    EXPECT_EQ(texts::blankTips(), before + 5);
    addTipText(3004, "not sent");
    tresk::testsupport::asPressOf(scene, [&] { ControlLinks().showTip(3004); });
    EXPECT_EQ(floatingTip(), "not sent");
    EXPECT_EQ(texts::blankTips(), before + 5);
}

// A send the battle connection refuses in a running battle (here: while a replay plays) shows
// the network error tip once, through the control panels' links and the scene's tip hook.
TEST(ConnectionLinks, ARefusedBattleSendShowsTheNotSentTipOnce) {
    ScreenTestHarness h;
    scenetest::SceneEnvironment env;
    ASSERT_TRUE(env.loaded);
    app::installLinks();
    for (int type : {Scene_Start, Scene_Main}) SceneManager::setMaker(type, [] { return engine::Scene::create(); });
    GameScene* scene = scenetest::startSingleGame();
    ASSERT_TRUE(scene->isBattleStarted());
    ASSERT_NE(scene->getUILayer(), nullptr);
    RespawnPanel* respawn = scene->getUILayer()->respawnPanel;
    ASSERT_NE(respawn, nullptr);
    addTipText(RespawnPanel::kSendRefusedText, "not sent");

    // Counts the tips on their way to the app's answer (each tip replaces the one on screen).
    std::function<void(int)>& hook = GameSceneHooks::get().tip;
    const std::function<void(int)> app = hook;
    ASSERT_TRUE(app);
    std::vector<int> ids;
    hook = [&ids, &app](int id) {
        ids.push_back(id);
        app(id);
    };

    ReplaySystem::getInstance()->SetState(ReplaySystem::kPlaying);
    tresk::testsupport::asPressOf(respawn, [&] { respawn->sendSelectIndex(1); });
    ReplaySystem::getInstance()->SetState(ReplaySystem::kIdle);
    hook = app;
    EXPECT_EQ(ids, std::vector<int>{RespawnPanel::kSendRefusedText});
    EXPECT_EQ(floatingTip(), "not sent");
    EXPECT_EQ(h.logs.count("operation AddHero was not taken"), 1);

    // The scene hands back the links it stood in front of before the app removes them.
    MessageTip::deinit();
    engine::Director::getInstance().reset();
    ASSERT_EQ(GameScene::current(), nullptr);
    app::uninstallLinks();
    SceneManager::destroyInstance();
}

// The accelerator lookup takes the home country from the country table, the address from the
// settings, the client address from the address store and the region lists from resources.
TEST(ConnectionLinks, TheAcceleratorLookupReadsItsSettingsAndTheAddressStore) {
    ScreenTestHarness h;
    LoopbackHttpServer server;
    server.route("/netpas", {200, R"({"status":0,"target":"9.9.9.9","region":"cn-south"})"});
    auto* home = new config::Role::CountryConfig();
    home->Id = 20103;
    home->CountryIndex = 1;
    home->CountryCode = "CN";
    home->NetpasName = "cn";
    zeph::xconf::TableConfigs::registerConf(config::Role::CountryConfig::runtime_typeid(), home);
    const fs::path files = h.scratchDir() / "files";
    fs::create_directories(files / "temp");
    std::ofstream(files / Netpas::kDomesticRegionsFile) << "cn-east,cn-south";
    engine::FileUtils::getInstance().addSearchPath(files.string(), true);
    QuaryDataManager::s_Instance.m_strCountry = "CN";
    QuaryDataManager::s_Instance.m_strClientIP = "10.0.0.7,10.0.0.8";
    ReadIniConfig::NETPASIP_GET_ADDR = server.url("/netpas");
    ReadIniConfig::NETPASIP_GET_ADDR_OVERSEA = "https://example.invalid/netpas";
    app::installLinks();
    Netpas::destroyInstance();

    Netpas::setIsOpenNetpas(true);
    Netpas* netpas = Netpas::getInstance();
    ASSERT_TRUE(LoopbackHttpServer::waitUntil([&] { return !netpas->isSending(); }));
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].body, R"({"ip":"10.0.0.7"})");
    EXPECT_TRUE(netpas->getIsNetpasIPValid());
    EXPECT_EQ(netpas->getNetpasIP(), "9.9.9.9");
    EXPECT_EQ(session::NetpasLink::get().readText("temp/none.txt"), "");

    // Another country goes overseas; our own settings may name only https (or the local test
    // service) for the client's address.
    auto& link = session::NetpasLink::get();
    QuaryDataManager::s_Instance.m_strCountry = "JP";
    EXPECT_FALSE(link.domestic());
    EXPECT_EQ(link.lookupUrl(false), "https://example.invalid/netpas");
    struct Case {
        const char* url;
        bool kept;
    };
    const Case cases[] = {
        {"HTTPS://example.invalid/x", true},   {"http://127.0.0.1/x", true},
        {"http://example.invalid/x", false},   {"http://127.0.0.1.example.invalid/x", false},
        {"http://127.0.0.1:80@evil/x", false}, {"ftp://127.0.0.1/x", false},
        {"https:// example.invalid/", false},
    };
    for (const auto& c : cases) {
        ReadIniConfig::NETPASIP_GET_ADDR_OVERSEA = c.url;
        h.logs.clear();
        EXPECT_EQ(link.lookupUrl(false), c.kept ? c.url : "") << c.url;
        EXPECT_EQ(h.logs.contains("refused"), !c.kept) << c.url;
    }

    Netpas::destroyInstance();
    app::uninstallLinks();
    ReadIniConfig::NETPASIP_GET_ADDR.clear();
    ReadIniConfig::NETPASIP_GET_ADDR_OVERSEA.clear();
    QuaryDataManager::s_Instance = QuaryDataManager();
    zeph::xconf::TableConfigs::releaseAllForTesting();
    SceneManager::destroyInstance();
}

// After login, the server's accelerator switch starts one lookup from what the address reply
// put in the country store: the home form of the body, or the two-member form for an overseas
// country the region file lists; a country it does not list looks nothing up. A usable reply
// gives the address the match start connects to; one that does not parse is reported once.
TEST(ConnectionLinks, TheAcceleratorSwitchLooksUpTheAddressTheCountryStoreHolds) {
    ScreenTestHarness h;
    for (const auto& [row, code, name] : {std::tuple{20103, "CN", "cn"}, {30103, "JP", "jp"}, {40103, "KR", "kr"}}) {
        auto* country = new config::Role::CountryConfig();
        country->Id = row;
        country->CountryCode = code;
        country->NetpasName = name;
        zeph::xconf::TableConfigs::registerConf(config::Role::CountryConfig::runtime_typeid(), country);
    }
    const fs::path files = h.scratchDir() / "files";
    fs::create_directories(files / "temp");
    std::ofstream(files / Netpas::kDomesticRegionsFile) << "cn-east,cn-south";
    std::ofstream(files / Netpas::kOverseaRegionsFile) << "sg,jp";
    engine::FileUtils::getInstance().addSearchPath(files.string(), true);
    app::installLinks();
    NetworkStatusManager::getSingleton()->init();
    ASSERT_TRUE(h.connect());

    struct Case {
        const char* name;
        const char* country;
        const char* reply;
        const char* body;  // null: no lookup
        const char* address;
        int failReports;
    };
    const Case cases[] = {
        {"home", "CN", R"({"status":0,"target":"9.9.9.9","region":"cn-south"})", R"({"ip":"10.0.0.7"})", "9.9.9.9", 0},
        {"overseas, listed", "JP", R"({"status":1,"target":"8.8.4.4","region":"ap"})",
         R"({"ip":"10.0.0.7", "region_ab":"jp"})", "8.8.4.4", 0},
        {"reply does not parse", "CN", "<html>busy</html>", R"({"ip":"10.0.0.7"})", "", 1},
        {"overseas, not listed", "KR", "{}", nullptr, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackHttpServer lookup;
        lookup.route("/netpas", {200, c.reply});
        ReadIniConfig::NETPASIP_GET_ADDR = ReadIniConfig::NETPASIP_GET_ADDR_OVERSEA = lookup.url("/netpas");
        UPSMgr::getInstance()->m_szReportAddress = lookup.url("/report");
        Netpas::destroyInstance();  // a new session: the country is read when the lookup is first made
        ASSERT_TRUE(StartScene::phaseJSON(std::string(R"({"country":")") + c.country +
                                          R"(","clientIp":"10.0.0.7,10.0.0.9"})"));

        pto::user::SNetpasSwitch on;
        on.set_netpasswitch(true);
        ASSERT_TRUE(h.deliver(zeph::net::ProtocolMap::idOf<pto::user::SNetpasSwitch>(), on));
        h.handleAll();
        Netpas* netpas = Netpas::getInstance();
        ASSERT_TRUE(LoopbackHttpServer::waitUntil([&] { return !netpas->isSending(); }));
        const auto sent = lookup.requests();
        if (c.body == nullptr) {
            EXPECT_TRUE(sent.empty());
            EXPECT_FALSE(netpas->regionSupported());
        } else {
            ASSERT_GE(sent.size(), 1u);
            EXPECT_EQ(sent[0].method, "POST");
            EXPECT_EQ(sent[0].path, "/netpas");
            EXPECT_EQ(sent[0].body, c.body);
        }
        EXPECT_EQ(netpas->getIsNetpasIPValid(), *c.address != '\0');
        EXPECT_EQ(netpas->getNetpasIP(), c.address);
        if (c.failReports > 0) {
            ASSERT_TRUE(LoopbackHttpServer::waitUntil([&] { return lookup.requests().size() >= 2; }));
        }
        // A second switch while the first lookup's outcome stands asks nothing more.
        Netpas::setIsOpenNetpas(true);
        ASSERT_TRUE(LoopbackHttpServer::waitUntil([&] { return !netpas->isSending() && UPSMgr::inFlight() == 0; }));
        int lookups = 0, reports = 0;
        for (const auto& r : lookup.requests()) {
            lookups += r.path == "/netpas";
            reports += r.path == "/report/NetpasGetFail";
        }
        EXPECT_EQ(lookups, c.body != nullptr ? 1 : 0);
        EXPECT_EQ(reports, c.failReports);
        EXPECT_EQ(netpas->failReports(), c.failReports);
    }

    Netpas::destroyInstance();
    NetworkStatusManager::getSingleton()->deinit();
    app::uninstallLinks();
    ReadIniConfig::NETPASIP_GET_ADDR.clear();
    ReadIniConfig::NETPASIP_GET_ADDR_OVERSEA.clear();
    UPSMgr::getInstance()->m_szReportAddress.clear();
    QuaryDataManager::s_Instance = QuaryDataManager();
    zeph::xconf::TableConfigs::releaseAllForTesting();
    SceneManager::destroyInstance();
}

class PictureLinks : public ::testing::Test {
protected:
    void SetUp() override {
        engine::HostBridge::getInstance().reset();
        external = h.scratchDir() / "ext";
        fs::create_directories(external);
        engine::HostBridge::getInstance().setAnswer("GetExternalFilesDir", "()Ljava/lang/String;",
                                                    engine::HostValue(external.string()));
        app::installLinks();
        downloads = HttpFileDownload::getInstance();
        downloads->init();  // the record of this test's folder
        HttpFileDownload::s_stallSeconds = 1;
    }
    void TearDown() override {
        drain();
        HttpFileDownload::s_stallSeconds = kStallSeconds;
        app::uninstallLinks();
        engine::HostBridge::getInstance().reset();
        SceneManager::destroyInstance();
    }
    void drain() { ASSERT_TRUE(approad::drainDownloads(h)); }
    static std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    static inline const int kStallSeconds = HttpFileDownload::s_stallSeconds;
    ScreenTestHarness h;
    LoopbackHttpServer server;
    fs::path external;
    HttpFileDownload* downloads = nullptr;
};

// The match sign-up's pictures the role store is sent are fetched into the external folder.
TEST_F(PictureLinks, ThePicturesAStoreIsSentAreFetched) {
    server.route("/heads/7.png", {200, "HEAD-7"});
    server.route("/banners/b.png", {200, "BANNER"});
    pto::logic::SMatchConfigInfo config;
    auto* first = config.add_matchconfiginfo();
    first->set_icon(server.url("/heads/7.png"));
    first->set_picture(server.url("/banners/b.png"));
    // The queue outlives the tests before this one and may hold what they left.
    const size_t before = downloads->queued();
    tresk::testsupport::asHandlingOf(config.GetTypeName(),
                                     [&] { RoleInfoManager::s_Instance.processSMatchConfigInfo(config); });
    EXPECT_EQ(downloads->queued(), before + 2);
    drain();
    auto& neighbour = data::Neighbour<data::DownloadNeighbour>::get();
    EXPECT_TRUE(neighbour.isDownloaded(server.url("/heads/7.png")));
    EXPECT_TRUE(neighbour.isDownloaded(server.url("/banners/b.png")));
    EXPECT_EQ(read(external / "7.png"), "HEAD-7");
    EXPECT_EQ(read(external / "b.png"), "BANNER");

    // Fetched: the same message asks for nothing more.
    tresk::testsupport::asHandlingOf(config.GetTypeName(),
                                     [&] { RoleInfoManager::s_Instance.processSMatchConfigInfo(config); });
    EXPECT_EQ(downloads->queued(), 0u);
    EXPECT_EQ(server.requests().size(), 2u);
    RoleInfoManager::s_Instance.m_matchConfig.reset();
}

TEST_F(PictureLinks, AddressesThatAreNotHttpOrHttpsAreRefused) {
    auto& neighbour = data::Neighbour<data::DownloadNeighbour>::get();
    const size_t before = downloads->queued();
    const std::string local = server.url("/a.png");
    // A space or a NUL would have the transfer read another address than the one checked.
    for (const std::string& url : {std::string("file:///etc/hosts"), std::string("ftp://127.0.0.1/a.png"),
                                   std::string("gopher://127.0.0.1/a.png"), std::string("http:///a.png"),
                                   "http:// " + local.substr(7), local + std::string(1, '\0') + "x"}) {
        h.logs.clear();
        neighbour.addDownload(url);
        EXPECT_EQ(downloads->queued(), before) << url;
        EXPECT_TRUE(h.logs.contains("refused")) << url;
    }
    h.logs.clear();
    neighbour.addDownload("");
    EXPECT_EQ(downloads->queued(), before);
    EXPECT_FALSE(h.logs.contains("refused"));  // no address at all: nothing to refuse
    // The scheme is read in any case.
    server.route("/b.png", {200, "B"});
    neighbour.addDownload("HTTP" + server.url("/b.png").substr(4));
    EXPECT_EQ(downloads->queued(), before + 1);
    drain();
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].path, "/b.png");
    EXPECT_FALSE(fs::exists(external / "hosts"));
}

}  // namespace
