// The monkey's launch: the app's world set up on a scratch folder and the scripted servers, the
// launch to the start scene, the platform's login per account and the stores' full syncs; and
// its teardown, leaving the process as it found it for the next monkey or test.
#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>
#include <limits>

#include "app/AppLinks.h"
#include "app/scenes/PlaceholderScenes.h"
#include "app/scenes/StartScene.h"
#include "app/update/DownloadMgr.h"
#include "app/update/UpdateManager.h"
#include "config/TableConfigs.h"
#include "data/role/RoleInfoManager.h"
#include "engine/Director.h"
#include "engine/base/Acts.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Random.h"
#include "engine/base/UserDefault.h"
#include "engine/host/HostBridge.h"
#include "events/LogicEventSystem.h"
#include "net/ini/ReadIniConfig.h"
#include "platform/SDKManager.h"
#include "platform/audio/FMODAudioEngine.h"
#include "protocol/PtoRegistry.h"
#include "session/LogicNet.h"
#include "session/NetEngine.h"
#include "session/ReplaySystem.h"
#include "session/UPSMgr.h"
#include "testkit/MonkeyImpl.h"
#include "testkit/MonkeyWatchdog.h"
#include "testkit/Spawn.h"
#include "workshop/model/WorkshopMgr.h"
#include "ui/common/MessageTip.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/lobby/GuiJumpManager.h"
#include "ui/lobby/LobbyWindows.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/scene/SceneManager.h"
#include "engine/UnopenedLayers.h"
#include "engine/base/DoorKeyRing.h"

namespace tresk::testkit {

namespace fs = std::filesystem;

std::atomic<long> MonkeyClocks::serverSeconds{1700000000};
std::atomic<int64_t> MonkeyClocks::appMs{1'000'000};
int64_t MonkeyClocks::readApp() { return appMs.load(); }
int MonkeyClocks::readServer(struct timeval* tv, void*) {
    tv->tv_sec = serverSeconds.load();
    tv->tv_usec = 0;
    return 0;
}

// Waits out the machine's part of the start scene (the address worker's answer, a connect under
// way) before a look, so the frames a launch or a relogin takes are the run's, not the load's: a
// loaded machine took a frame more there and walked the seed another way.
void monkeyAwaitStartScene() {
    monkeyAwait("the start scene's address", [] { return StartScene::m_eAddressState.load() != StartScene::kAddressRequesting; });
    monkeyAwait("the logic connect", [] {
        LogicNet* net = LogicNet::Instance();
        return net->isConnected() || !net->isBusy() || LogicNet::hasPendingResult();
    });
}

Monkey::Impl::Impl(Monkey& owner)
    : m(owner), choices(owner.options_.seed), messages(choices), server(owner.stepNumber_),
      steps(owner.counts_, owner.messagesSent_, owner.stepNumber_, choices, messages, server, boot, windows, faults, scenes, jumps,
            boxes, wayBoxes, copies, *this),
      boot(messages, *this),
      faults(owner.stepNumber_, owner.options_.stopOnFault, windows, steps),
      scenes(choices, messages, server, windows, faults, boot.launched, *this, steps),
      jumps(messages, server, windows, faults, stepLog, scenes.now, *this, steps),
      boxes(choices, messages, server, windows, faults, wayBoxes, stepLog, *this, steps),
      wayBoxes(choices, messages, server, windows, faults, jumps, boxes, *this, steps),
      copies(owner.options_.freshCopies, owner.options_.stopOnFault, owner.stepNumber_, messages, server, windows, faults, *this,
             steps) {
    messages.ownUserId = kMonkeyAccounts[0].userId;
    windows.onSeen = [this](const engine::Node* w, const std::string& cls) { copies.noteSeen(w, cls); };
    if (owner.options_.freshCopies != Monkey::Options::FreshCopies::Off) {
        lobby::watchPanelOpenings([this](engine::Node* w, const std::string& cls, const lobby::WindowInit& init) {
            copies.noteOpened(w, cls);
            copies.panelInits[w] = {cls, init};
        });
        GuiJumpManager::watchSteps([this](engine::Node* w, const GuiJumpManager::Plan& plan) { copies.noteJumpStep(w, plan); });
    }
}

int Monkey::Impl::below(int n) { return n <= 1 ? 0 : static_cast<int>(draw(static_cast<uint64_t>(n))); }
int Monkey::Impl::cardId() { return oneOf(messages.cardIds); }
int Monkey::Impl::tableId() { return oneOf(messages.tableIds); }
int Monkey::Impl::serverInt() {
    switch (draw(6)) {
        case 0: return 0;
        case 1: return -1;
        case 2: return std::numeric_limits<int>::max();
        case 3: return std::numeric_limits<int>::min();
        default: return static_cast<int>(draw(1000));
    }
}
void Monkey::Impl::fill(google::protobuf::MessageLite& out) { messages.fill(out); }

bool Monkey::Impl::fail(const std::string& why) {
    m.failure_ = why;
    return false;
}

std::string Monkey::Impl::protocolRoot() const {
    const Options& o = m.options_;
    if (!o.protocolRoot.empty()) return o.protocolRoot;
    const fs::path beside = fs::absolute(o.resRoot).parent_path() / "protocol";
    std::error_code ec;
    if (fs::is_regular_file(beside / "MessageIds.inc", ec)) return beside.string();
#ifdef TRESK_SOURCE_DIR
    return std::string(TRESK_SOURCE_DIR) + "/protocol";
#else
    return beside.string();
#endif
}

bool Monkey::Impl::launch() {
    const Options& o = m.options_;
    if (const std::string why = messages.load(protocolRoot()); !why.empty()) return fail(why);
    faults.loadKnown(m.options_.knownFaultsPath);
    if (!o.tracePath.empty()) {
        traceFile.open(o.tracePath, std::ios::trunc);
        if (!traceFile) return fail("the trace file " + o.tracePath + " cannot be written");
    }
    static int counter = 0;
    std::string noTemp;
    const std::string temp = engine::temporaryFolder(noTemp);
    if (temp.empty()) return fail("the monkey's scratch folder cannot be made: the temporary folder " + noTemp);
    boot.scratch = fs::path(temp) / ("tresk-monkey-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    if (const std::string why = makeScratchFolder((boot.scratch / "ext").string()); !why.empty()) return fail(why);
    monkeySetScratch(boot.scratch.string());
    setenv("TZ", "CST-8", 1);
    tzset();
    // The app's own dice (the island's pets placed at random, the loading picture) roll the seed's
    // numbers, never the machine's.
    engine::seedRandom(static_cast<uint32_t>(o.seed));
    std::srand(static_cast<unsigned>(o.seed));
    boot.previousSink = engine::setLogSink([this](const std::string& l) {
        if (boot.logTail.size() >= 40) boot.logTail.erase(boot.logTail.begin());
        boot.logTail.push_back(l);
        stepLog.add(l);
    });
    // An act the guard refused (engine/base/Acts.h) is a fault of the window it ran for.
    boot.previousActSink = engine::acts::setFaultSink([this](const std::string& line) {
        const std::optional<engine::acts::Running> where = engine::acts::current();
        faults.fault(where && !where->window.empty() ? where->window : "the app", "refused act", line);
    });
    boot.unopenedFaults = std::make_unique<engine::unopened::FaultsOn>(engine::doors::key());
    boot.previousClock = CTimeMgr::setDeviceClock(&MonkeyClocks::readServer);
    boot.previousTeamClock = TeamRoomComms::setMonotonicClock(&MonkeyClocks::readApp);
    boot.previousHolyPetClock = HolyPetWndUp::setMonotonicClock(&MonkeyClocks::readApp);
    boot.previousInviteClock = InviteFriendView::setMonotonicClock(&MonkeyClocks::readApp);
    // The battle over the relay paces its frames by this clock: the frames' time, or how many
    // frames a frame runs would be the machine's.
    boot.previousBattleClock = SysTime::setClock(&MonkeyClocks::readApp);
    auto& files = engine::FileUtils::getInstance();
    files.setResourceRoot(fs::absolute(o.resRoot).string());
    files.setSearchPaths({});
    files.setWritablePath(boot.scratch.string() + "/");
    engine::UserDefault::getInstance().setFilePath((boot.scratch / "settings.txt").string());
    if (Singleton<LogicEventSystem>::ms_Singleton == nullptr) boot.events = std::make_unique<LogicEventSystem>();
    pto::PtoRegistry::initRegistry();
    engine::Director::getInstance().reset();
    NetEngine::Start();
    SceneManager::destroyInstance();
    engine::HostBridge::getInstance().reset();
    engine::HostBridge::getInstance().setAnswer("GetExternalFilesDir", "()Ljava/lang/String;",
                                                engine::HostValue((boot.scratch / "ext").string()));
    // The quit box's yes ends the process on a phone; here the session goes on in the lobby.
    engine::HostBridge::getInstance().setEndProcessHook([](int) {});
    StartScene::resetAddressStatics();
    // The server's switch as a new process has it: a launch before this one in the process (the
    // fresh-open check's, a class each) may have had the workshop opened.
    WorkshopMgr::s_bIsOpenCreativeWorkshop = false;
    // The app's own limits, whose failure would change the walk: past the monkey's hang bound, so
    // the hand-over's wait for the address request says a transfer that long hung first.
    StartScene::s_connectTimeoutMs = static_cast<long>(kMonkeyWaitNs / 1'000'000) * 2;
    StartScene::s_transferTimeoutMs = static_cast<long>(kMonkeyWaitNs / 1'000'000) * 2;
    ReadIniConfig::ResetDefaults();

    server.open();

    app::installLinks();
    app::registerSceneMakers();
    UPSMgr::getInstance()->m_szReportAddress = server.http->url("/ups");
    windows.sm()->init();
    boot.launched = true;
    // The downloader the update scene starts, which the launch passes by: the workshop's maps
    // and the pictures come down through it, from the scripted servers alone.
    if (const std::string cache = UpdateManager::CacheDir(); !cache.empty()) DownloadMgr::_mgr.Start(cache.c_str(), false);
    ReadIniConfig::INI_NEW_ADDRESS_COUNT = 1;
    ReadIniConfig::INI_NEW_ADDRESS_IPS = {server.http->url("/address") +
                                          "?package=%s&version=%s&area=%d&country=%s&region=%s&language=%d"};
    engine::UserDefault::getInstance().setBoolForKey("UserAgreement", true);
    frame(0.f);
    if (windows.sm()->getSceneType() != Scene_Start) return fail("launch: the start scene did not run");
    if (!until([] {
            monkeyAwaitStartScene();
            return StartScene::m_eAddressState.load() != StartScene::kAddressRequesting && LogicNet::Instance()->isConnected();
        }, 3000))
        return fail("launch: no address or no logic connection");
    SDKManager* sdk = windows.sm()->m_pSDKManager;
    if (sdk == nullptr) return fail("launch: no platform");
    sdk->addLoginCallBack({SDKManager::kInit, 0, "", "", 0});
    frame();
    if (!boot.logIn(0)) return fail("launch: the lobby was not reached with the own role");
    messages.collectIds();
    windows.classNames = o.windows.empty() ? ui::neighbours::WindowMakers::names() : o.windows;
    if (o.windows.empty()) windows.jumpCodes = GuiJumpManager::jumpTypes();
    windows.takeBase();
    steps.fillStores();
    watchdog.start();
    return true;
}

bool MonkeyLaunchState::logIn(int who) {
    SDKManager* sdk = MonkeyWindowState::sm()->m_pSDKManager;
    if (sdk == nullptr) return false;
    const MonkeyAccount& a = kMonkeyAccounts[who];
    sdk->addLoginCallBack({SDKManager::kLogin, 0,
                           std::string(R"({"accountid":")") + a.accountId +
                               R"(","account":"acc","logintype":"LT","token":"tok","sign":"sg","timestamp":"ts"})",
                           "", 2});
    const std::string userId = a.userId;
    if (!frames_.untilPaced([&userId] {
            return MonkeyWindowState::sm()->getSceneType() == Scene_Main && MonkeyWindowState::sm()->getMainScene() != nullptr &&
                   RoleInfoManager::s_Instance.m_selfInfo.userId == userId;
        }, 3000, MonkeyLaunchState::kLoginFrames))
        return false;
    account = who;
    messages_.ownUserId = a.userId;
    frames_.frames(3);
    return true;
}


void Monkey::Impl::teardown() {
    lobby::watchPanelOpenings(nullptr);
    GuiJumpManager::watchSteps(nullptr);
    copies.panelInits.clear();
    copies.jumpSteps.clear();
    copies.noted.clear();
    server.openGate();
    watchdog.stop();
    scenes.endRelayBattle();
    if (!boot.launched) return;
    windows.windowClass.clear();
    windows.base.clear();
    engine::Director::getInstance().reset();
    MessageTip::deinit();
    SpectatorSystem::getInstance()->Clear();
    windows.sm()->clearData();
    app::uninstallLinks();
    windows.sm()->deInit();
    PopBoxesManager::destroy();
    SceneManager::destroyInstance();
    for (int type = Scene_Update; type <= Scene_PetFighting; ++type) SceneManager::setMaker(type, nullptr);
    StartScene::resetAddressStatics();
    ReadIniConfig::ResetDefaults();
    FMODAudioEngine::shutdown();
    // Before the scratch folder goes: its thread writes the cache there.
    DownloadMgr::_mgr.Shutdown();
    LogicNet* net = LogicNet::Instance();
    net->Close();
    net->UpdateNet();
    net->clearHandler(engine::doors::key());
    NetEngine::Shutdown();
    engine::Director::getInstance().reset();
    server.close();
    pto::PtoRegistry::deInit();
    boot.events.reset();
    engine::HostBridge::getInstance().reset();
    // The last match's map stays with the role past a logout, pointing into the tables
    // released below: the next monkey of this process would read it on its first scene.
    RoleInfoManager::s_Instance.m_mapInfo.Clear();
    zeph::xconf::TableConfigs::releaseAllForTesting();
    CTimeMgr::setDeviceClock(boot.previousClock);
    TeamRoomComms::setMonotonicClock(boot.previousTeamClock);
    HolyPetWndUp::setMonotonicClock(boot.previousHolyPetClock);
    InviteFriendView::setMonotonicClock(boot.previousInviteClock);
    SysTime::setClock(boot.previousBattleClock);
    engine::setLogSink(boot.previousSink);
    engine::acts::setFaultSink(boot.previousActSink);
    boot.unopenedFaults.reset();
    std::error_code ec;
    fs::remove_all(boot.scratch, ec);
    monkeySetScratch("");
}

}  // namespace tresk::testkit
