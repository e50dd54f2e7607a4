/*
 * Carries the app from launch to shutdown and decides which scene is shown. initUpdate opens the
 * update scene; init brings up tables, network, platform, stores and notices and moves on to the
 * start scene; deInit takes them down. Scene changes go through enterScene, which asks permission,
 * makes the scene with the maker registered for its type and hands it to the director.
 * m_eSceneType and m_pCurScene then tell the other methods what is current. A return to the start
 * scene first ends the session. update is called from the running scene's frame and drives queued
 * reads, the revive countdown and the texture purge.
 */
#include "ui/scene/SceneManager.h"

#include "ui/common/NoticeDoor.h"
#include "ui/common/UiEvents.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "config/InitConfigData.h"
#include "config/Role/ProfileRecords.h"
#include "data/avatar/CustomHeadIconManager.h"
#include "data/chat/CChatDataMgr.h"
#include "config/TableConfigs.h"
#include "config/resource/ResourceRecords.h"
#include "data/DataStores.h"
#include "data/Neighbours.h"
#include "data/clock/CTimeMgr.h"
#include "data/role/RoleInfoManager.h"
#include "data/text/ForbiddenWord.h"
#include "data/notice/NoticeMgr.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Value.h"
#include "engine/base/Acts.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Language.h"
#include "engine/base/DebugLog.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "engine/media/Texture.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "events/LogicEventSystem.h"
#include "net/ini/ReadIniConfig.h"
#include "session/BattleNet.h"
#include "session/DeterminismFileUtil.h"
#include "session/LogicNet.h"
#include "session/MultipartPost.h"
#include "session/NetEngine.h"
#include "session/NetworkStatusManager.h"
#include "platform/AntiAddictionMgr.h"
#include "platform/GameConfigManager.h"
#include "platform/SDKManager.h"
#include "platform/SDKManager_Android.h"
#include "platform/audio/FMODAudioEngine.h"
#include "protocol/PtoRegistry.h"
#include "ui/common/CommonSceneSlots.h"
#include "ui/common/MessageTip.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/scene/SceneEntry.h"
#include "ui/store/CountryFlags.h"

SceneManager* SceneManager::s_pInstance = nullptr;
session::LoginData SceneManager::m_LoginData;

namespace {

// A static inside a function is built on first use, so setMaker works even when called from
// another source file's static initializer.
std::map<int, SceneManager::Maker>& makers() {
    static std::map<int, SceneManager::Maker> m;
    return m;
}

// The functions init and deInit start and stop the larger systems with. cityEventsStart and
// cityEventsShutdown get no default, so their callers test them first.
SceneManager::Systems defaultSystems() {
    SceneManager::Systems s;
    s.initRegistry = [] { pto::PtoRegistry::initRegistry(); };
    s.logicNetStart = [] { NetEngine::Start(); };
    s.logicNetShutdown = [] { NetEngine::Shutdown(); };
    s.battleNetStart = [] { BattleNet::Start(); };
    s.battleNetShutdown = [] { BattleNet::Shutdown(); };
    s.makePlatform = []() -> SDKManager* { return new SDKManager_Android(); };
    s.loadTables = [] { return InitConfigData::init(); };
    return s;
}

// The event bus made by stage 1 (the bus sets its own singleton pointer).
std::unique_ptr<LogicEventSystem>& ownedEvents() {
    static std::unique_ptr<LogicEventSystem> events;
    return events;
}

}  // namespace

SceneManager* SceneManager::Instance() {
    if (s_pInstance == nullptr) {
        s_pInstance = new SceneManager();
        // These two callbacks capture nothing and look the instance up when they run. After
        // destroyInstance they therefore answer -1 and a hidden flag instead of reading a deleted
        // object.
        ui::common::setSceneTypeSource([] { return s_pInstance != nullptr ? s_pInstance->m_eSceneType : -1; });
        storeview::setFlagIconSetter([](engine::Node* image, const std::string& picture) {
            if (auto* view = dynamic_cast<engine::ui::ImageView*>(image))
                view->loadTexture(picture, engine::ui::TextureResType::Plist);
            image->setVisible(s_pInstance != nullptr && s_pInstance->m_flags.showFlag);
        });
    }
    return s_pInstance;
}

void SceneManager::destroyInstance() {
    delete s_pInstance;
    s_pInstance = nullptr;
    ui::common::setSceneTypeSource(nullptr);
}

SceneManager::~SceneManager() {
    m_notices.reset();
    // Cleared before the delete so that current() does not keep pointing at a freed platform. A
    // platform that someone else made current is left in place.
    if (SDKManager::current() == m_pSDKManager) SDKManager::setCurrent(nullptr);
    delete m_pSDKManager;
}

// A second maker for the same type replaces the first. An empty one counts as none, and enterScene
// then treats the scene as one that could not be made.
void SceneManager::setMaker(int type, Maker maker) { makers()[type] = std::move(maker); }

SceneManager::Systems& SceneManager::systems() {
    static Systems s = defaultSystems();
    return s;
}

// The declaration has to run at program start, and initializing a static is what runs it; the bool
// itself is not read.
[[maybe_unused]] static const bool g_systemsSeam = korvo_util::Slots<SceneManager::Systems>::declareAt(&SceneManager::systems);

namespace {
const char* sceneTypeName(int type);
}  // namespace

// Runs before init, so it touches just what the update scene needs: saved switches, button sounds,
// the event bus and the frame interval. Tables, network and stores wait for init.
void SceneManager::initUpdate() {
    // The app's launch is the update scene's opening: what it starts runs in it.
    asLaunch(sceneTypeName(Scene_Update), [this] {
        // The second argument is what a player with nothing saved gets: automatic skill choice is
        // off, the other four switches are on.
        auto& settings = engine::UserDefault::getInstance();
        m_flags.highShadowOn = settings.getBoolForKey("isHighShadowOn", true);
        m_flags.atkRangeOn = settings.getBoolForKey("isAtkRangeOn", true);
        m_flags.autoSelectSkill = settings.getBoolForKey("isAutoSelectSkill_NEW", false);
        m_flags.fixedRocker = settings.getBoolForKey("isFixedRocker", true);
        m_flags.showFlag = settings.getBoolForKey("ShowFlag", true);

        engine::ui::Button::setCommonClickSound(kButtonSound);
        engine::ui::Button::setCommonClickSoundEnabled(m_flags.soundEffectOn);
        engine::ui::Button::setClickSoundPlayer([](const std::string& path) { FMODAudioEngine::playEvent(path); });

        // A bus that already exists is kept and not owned here, so deInit's reset of the owned
        // pointer does not destroy it.
        if (Singleton<LogicEventSystem>::ms_Singleton == nullptr) ownedEvents() = std::make_unique<LogicEventSystem>();
        if (systems().cityEventsStart) systems().cityEventsStart();

        engine::Director::getInstance().setAnimationInterval(kRunningFrameInterval);
        // The engine's translation file comes with its language manager.
        enterScene(Scene_Update, false);
    });
}

// The order matters: the ini file is read before its default font and check switches are used, the
// tables load before the language row is looked up, and the stores are set up before the notices
// and the first scene. A caller that ran deInit may call this again.
void SceneManager::init() {
    // The session's start is the start scene's opening, whichever scene ran before it.
    asLaunch(sceneTypeName(Scene_Start), [this] {
        Systems& sys = systems();
        // Undoes the shutdown that deInit does on the transfer workers, so a second init can
        // transfer again.
        session::TransferWorkers::instance().reopen();
        handleRes();
        GameConfigManager::getInstance()->init();
        ReadIniConfig::ReadInit();
        engine::ui::FontSettings::setDefaultFontName(ReadIniConfig::DEFAULT_FONT);

        // The registry is complete before any network thread runs.
        if (sys.initRegistry) sys.initRegistry();
        if (sys.logicNetStart) sys.logicNetStart();
        if (sys.battleNetStart) sys.battleNetStart();

        // A failed load is only logged and the start goes on, so later code must still expect a
        // table row to be null.
        if (sys.loadTables && !sys.loadTables()) engine::log("SceneManager::init: the static tables did not load\n");
        const int language = engine::getCurrentLanguage();
        // The row key is built from the language: language 1 looks up 20104, language 3 looks up
        // 40104.
        const auto* row = zeph::xconf::TableConfigs::get<config::Role::LanguageConfig>(language * 10000 + 10104);
        // A language without a row, or with a disabled one, falls back to language 1. The choice
        // is saved, so the next start begins with it, and both font overrides are dropped. The
        // tables then load a second time because the first load ran under the refused language.
        if (row == nullptr || !row->Enabled) {
            engine::UserDefault::getInstance().setIntegerForKey("LanguageSelect", 1);
            engine::setCurrentLanguage(1);
            engine::ui::FontSettings::clearTemporaryFontName();
            engine::ui::FontSettings::setDefaultFontName("");
            if (sys.loadTables) sys.loadTables();
        }

        ForbiddenWord::m_Instance.Init();
        PopBoxesManager::Instance();
        CTimeMgr::Instance()->Init();
        DeterminismFileUtil::s_bAllowGenerateFile = ReadIniConfig::SYNC_CHECK_ENABLE || ReadIniConfig::OPEN_GM;

        NetworkStatusManager::getSingleton()->init();
        // The platform is made once and kept over a later init. It becomes the current one only if
        // no other platform holds that place.
        if (m_pSDKManager == nullptr && sys.makePlatform) {
            m_pSDKManager = sys.makePlatform();
            if (SDKManager::current() == nullptr) SDKManager::setCurrent(m_pSDKManager);
        }

        // The stores run their own start steps here, after the tables and the platform they may
        // draw on are up.
        data::DataStores::runSteps(data::DataStores::initSteps(), sys.storeTrace);
        NoticeMgr::getInstance()->init();

        auto& settings = engine::UserDefault::getInstance();
        const bool music = settings.getBoolForKey("isMusicOn", true);
        // The engine's switch is set before applyMusicSwitch may start a track; setIsMusicOn keeps
        // the same order.
        FMODAudioEngine::setBGMOpen(music);
        if (music != m_flags.musicOn) applyMusicSwitch(music);
        m_flags.soundEffectOn = settings.getBoolForKey("isSoundEffctOn", true);
        FMODAudioEngine::setEventOpen(m_flags.soundEffectOn);

        // The play-time reminders are the anti-addiction store's notices: heard through a door on a
        // holder of the manager's own, since they show on whichever scene runs (or wait for the lobby).
        if (!m_noticeHolder) {
            m_noticeHolder = engine::RefPtr<engine::Node>(engine::Node::create());
            m_noticeHolder->setName("SceneManager");
        }
        m_notices = std::make_unique<ui::common::NoticeDoor>(m_noticeHolder.get());
        // Both handlers capture this, so the door must not outlive the manager: deInit and the
        // destructor each drop it.
        m_notices->onEvent(&LogicEventSystem::OnlineReminder, [this](const LogicEventArgs& a) { OnReachOnlineReminderTime(a); });
        m_notices->onEvent(&LogicEventSystem::AntiAddictionTimeReached,
                           [this](const LogicEventArgs& a) { OnReachAntiAddictionTime(a); });

        // Asked before anything is torn down: enterScene asks again, but by then endSession would
        // have closed the connection and cleared the stores for a switch that is refused.
        if (!maySwitchTo(Scene_Start)) return;
        asLeave([this] {
            endSession();
            enterScene(Scene_Start, false);
        });
    });
}

// Tells the texture cache which files to treat as pixel textures and which as HD ones, from two
// optional property lists. It runs early in init, ahead of the start scene and its textures.
void SceneManager::handleRes() {
    auto& files = engine::FileUtils::getInstance();
    auto& textures = engine::TextureCache::getInstance();
    // Bad input is skipped without a message: a list file that is not there, one without a
    // FileList array, an entry that is no string, or an entry naming a file that cannot be found.
    // Entries are registered under the name in the list, not under the resolved path.
    auto registerList = [&](const std::string& file, bool hd) {
        if (files.fullPathForFilename(file).empty()) return;
        engine::ValueMap map = engine::PropertyList::getValueMapFromFile(file);
        auto it = map.find("FileList");
        if (it == map.end() || it->second.getType() != engine::Value::Type::Vector) return;
        for (const engine::Value& v : it->second.asValueVector()) {
            if (v.getType() != engine::Value::Type::String) continue;
            if (files.fullPathForFilename(v.asString()).empty()) continue;
            if (hd)
                textures.addHDTexture(v.asString());
            else
                textures.addPixelTexture(v.asString());
        }
    };
    registerList("temp/PixelTexture.xml", false);
    // HD mode depends on the list file being present, whatever it contains. Mode and scale are set
    // before the first HD texture is registered.
    if (!files.fullPathForFilename("temp/HDTexture.xml").empty()) {
        textures.setHDMode(true);
        textures.setHDScale(2.0f);
        registerList("temp/HDTexture.xml", true);
    }
}

namespace {

// These names label the contexts and the switch requests. A type without a case still gets a
// usable name, so a new scene type works before it is added here.
const char* sceneTypeName(int type) {
    switch (type) {
        case Scene_Update: return "the update scene";
        case Scene_Start: return "the start scene";
        case Scene_Main: return "the lobby";
        case Scene_Game: return "the battle";
        case Scene_City: return "the city";
        case Scene_CreativeWorkshop: return "the workshop editor";
        case Scene_PetFighting: return "the pet fighting scene";
        default: return "a scene";
    }
}

}  // namespace

bool SceneManager::maySwitchTo(int type) { return engine::acts::allow(engine::acts::Act::Switch, sceneTypeName(type)); }

// The name is taken before run starts, so the context carries the scene being left even though
// enterScene changes m_eSceneType inside it.
void SceneManager::asLeave(const std::function<void()>& run) const { leaveIn(sceneTypeName(m_eSceneType), run); }

// Does nothing when the switch is refused. Otherwise it drops what belongs to the scene being
// left, records the new type, makes the scene and shows it. Callers that need something from the
// new scene fetch it afterwards and must expect null.
void SceneManager::enterScene(int type, bool force) {
    engine::debugLog("SceneManager::enterScene, cur_scene = %d, new_scene = %d\n", m_eSceneType, type);
    if (!maySwitchTo(type)) return;
    asLeave([&] {
        // Asking for the current type without force makes no new scene. For example,
        // enterStartScene(false) from the start scene still ends the session, but the same scene
        // then carries on.
        if (type == m_eSceneType && !force) {
            engine::log("m_eSceneType == scene_type, m_eSceneType = %d, scene_type = %d\n", type, type);
            // The scene stays: a session's end that cut it leaves it taking input again.
            engine::Director::getInstance().uncutRunningScene();
            return;
        }
        // The revive countdown belongs to the battle. A forced battle over a battle keeps it
        // running.
        if (type != Scene_Game) stopRepick();
        // The lobby's return target is set by a request that leads through a battle (or the
        // editor's exit) back to the lobby. A switch anywhere else means that request ended without
        // it (a refused match, a watch that never started): left set, it would reopen its page in
        // some later lobby for nothing.
        if (type != Scene_Game && type != Scene_Main && m_iLobbyReturnTarget != 0) {
            engine::log("SceneManager: lobby return target %d dropped on the switch to scene %d\n", m_iLobbyReturnTarget, type);
            m_iLobbyReturnTarget = 0;
        }
        // Watching (a spectated match, a replay) ends with its battle: the next game started
        // locally (the practice) is the player's own.
        if (m_eSceneType == Scene_Game && type != Scene_Game) RoleInfoManager::s_Instance.m_watching = false;
        // Set before the maker runs, so code in the new scene's making already sees the new type.
        // m_pCurScene still points at the old scene until the maker has returned.
        m_eSceneType = type;
        engine::Scene* scene = nullptr;
        auto it = makers().find(type);
        if (it != makers().end() && it->second) {
            // The new scene's making is its own opening, of no scene being left.
            scene = make(sceneTypeName(type), it->second);
        }
        m_pCurScene = scene;
        if (scene != nullptr) {
            engine::Director& director = engine::Director::getInstance();
            // At launch no scene is running, so there is nothing to replace and the director has
            // to be started with this one.
            if (director.getRunningScene() == nullptr)
                director.runWithScene(scene);
            else
                director.replaceScene(scene);
        } else {
            // The engine keeps showing the old scene, taking input again; nothing is current here.
            engine::debugLog("SceneManager::enterScene: scene %d could not be made\n", type);
            engine::Director::getInstance().uncutRunningScene();
        }
        // The new scene gets a full purge interval, instead of a purge soon after it opens because
        // of time spent in the old one.
        m_fPurgeTimer = 0.f;
        engine::debugLog("SceneManager::enterScene ==== 22222\n");
    });
}

void SceneManager::enterUpdateScene() { enterScene(Scene_Update, false); }

// Ends the session on the way, which the other enter methods do not. As in init, permission is
// asked before the first thing is torn down.
void SceneManager::enterStartScene(bool force) {
    if (!maySwitchTo(Scene_Start)) return;
    asLeave([&] {
        // A return to the start scene may bring another account: the play-time limits are that
        // account's to receive. Only the language relogin brings back the same one.
        if (!m_bQuickRelogin) AntiAddictionMgr::s_Instance.Deinit();
        endSession();
        enterScene(Scene_Start, force);
    });
}

void SceneManager::enterMainScene(bool flag) {
    // Stored before the switch, so the lobby can read it while it is being made.
    m_bEnterLobbyFlag = flag;
    enterScene(Scene_Main, false);
    engine::log("enterMainScene\n");
}

void SceneManager::enterMainSceneForRebattle(bool flag) {
    m_bEnterLobbyFlag = false;
    enterScene(Scene_Main, false);
    // A maker takes no arguments, so the request is passed once the lobby is there. If the lobby
    // was already running, the existing one receives it. The cast gives null when no lobby with
    // this interface is current.
    if (auto* main = dynamic_cast<MainSceneEntry*>(getMainScene())) main->setRebattleRequest(flag);
}

void SceneManager::enterGameScene(bool force) { enterScene(Scene_Game, force); }

void SceneManager::enterSingleGame() {
    // A single game is played without the battle server, so the battle link is closed before the
    // scene is entered.
    session::BattleLink::get().close(0, false);
    enterScene(Scene_Game, false);
    if (auto* game = dynamic_cast<GameSceneEntry*>(getGameScene())) game->setSingleMode(true);
}

void SceneManager::enterMapEditorTest() { enterSingleGame(); }

// An exercise is a single game with one more mode on top, so the scene gets setSingleMode first
// and setExerciseMode after it.
void SceneManager::enterExerciseGame() {
    enterSingleGame();
    if (auto* game = dynamic_cast<GameSceneEntry*>(getGameScene())) game->setExerciseMode(true);
}

void SceneManager::enterBattleGame(bool force, bool useNetpas, const char* netpasInfo, int netpasPort) {
    enterScene(Scene_Game, force);
    if (auto* game = dynamic_cast<GameSceneEntry*>(getGameScene())) {
        // Turned off explicitly: without force a running battle scene is kept, and it could still
        // be in single mode from enterSingleGame.
        game->setSingleMode(false);
        // Null becomes an empty string here, because building a std::string from a null pointer is
        // undefined.
        game->setNetpas(useNetpas, netpasInfo != nullptr ? netpasInfo : "", netpasPort);
    }
}

void SceneManager::enterCityScene(bool force) { enterScene(Scene_City, force); }
void SceneManager::enterCreativeWorkshopEditor(bool force) { enterScene(Scene_CreativeWorkshop, force); }

void SceneManager::enterPetfightingScene(bool force) {
    enterScene(Scene_PetFighting, force);
    engine::log("enterPetfightingScene\n");
}

// Leaves the running scene cut. Both callers follow it with enterScene, which replaces that scene
// or lets it take input again.
void SceneManager::endSession() {
    // In this order: the old scene's input, boxes, timers and waits act for no one from here;
    // the connection goes before the stores clear, so nothing their events make windows send
    // can leave (a send racing the close would reach the server or not by the network
    // thread's timing).
    asLeave([&] {
        engine::Director::getInstance().cutRunningScene();
        LogicNet::Instance()->Close();
        clearData();
    });
}

void SceneManager::clearData() {
    data::DataStores::runSteps(data::DataStores::clearSteps(), systems().storeTrace);
    // The server's setting is the player's who logged in: the next one's comes with their login.
    m_flags.hideSelf = false;
    // Fired last, so listeners that read the settings find the stores already cleared and hideSelf
    // already off.
    ui::common::fireUi(&LogicEventSystem::SettingsChanged);
}

// Takes down what init and initUpdate brought up. Chat is saved while its store still exists, the
// notice door closes before the event bus it listens to, and the bus itself goes last.
void SceneManager::deInit() {
    Systems& sys = systems();
    GameConfigManager::destroyInstance();
    saveChatData();
    korvo_util::Neighbour<data::WorkshopNeighbour>::get().Deinit();
    korvo_util::Neighbour<data::WorkshopNeighbour>::get().creatorClearData();
    m_notices.reset();
    NetworkStatusManager::getSingleton()->deinit();
    // The avatar and workshop transfers end before the logic connection they confirm on.
    session::TransferWorkers::instance().shutdown();
    if (sys.logicNetShutdown) sys.logicNetShutdown();
    if (sys.battleNetShutdown) sys.battleNetShutdown();
    PopBoxesManager::destroy();
    NoticeMgr::getInstance()->end();
    data::DataStores::deInit();
    if (sys.cityEventsShutdown) sys.cityEventsShutdown();
    // A system that was never made is skipped.
    ownedEvents().reset();
}

namespace {
// Guards the queue below, so a read may be queued from another thread than the one that runs
// update.
std::mutex g_chainMutex;
std::vector<std::function<void()>> g_chainReads;
}  // namespace

// Queues a function to run once, in the order queued, at the next update. An empty one is dropped
// here because calling an empty std::function throws.
void SceneManager::readInChain(std::function<void()> what) {
    if (!what) return;
    std::lock_guard<std::mutex> lock(g_chainMutex);
    g_chainReads.push_back(std::move(what));
}

void SceneManager::update(float dt) {
    if (m_pSDKManager != nullptr) m_pSDKManager->update();
    std::vector<std::function<void()>> reads;
    {
        std::lock_guard<std::mutex> lock(g_chainMutex);
        // The queue is taken under the lock but run without it. A read that calls readInChain
        // would otherwise wait on a mutex its own thread holds; this way its addition runs in the
        // next frame.
        reads.swap(g_chainReads);
    }
    // A read may switch scenes. The checks further down look at m_eSceneType afterwards, so they
    // go by the new scene.
    for (auto& read : reads) read();
    AntiAddictionMgr::s_Instance.Update(dt);
    FMODAudioEngine::update();
    korvo_util::Neighbour<data::WorkshopNeighbour>::get().update(dt);
    korvo_util::Neighbour<data::WorkshopNeighbour>::get().coverUpdate(dt);
    CustomHeadIconManager::s_Instance.update(dt);

    if (m_bRepickActive && m_eSceneType == Scene_Game) {
        m_fRepickCountdown -= dt;
        // With 0.01 s left and a frame of 0.016 s the countdown falls to -0.006 and ends in this
        // frame. The state is cleared before reviveHero runs, so a countdown started from inside
        // that call is not wiped out.
        if (!(m_fRepickCountdown > 0.f)) {
            m_bRepickActive = false;
            m_fRepickCountdown = 0.f;
            if (auto* game = dynamic_cast<GameSceneEntry*>(m_pCurScene)) game->reviveHero();
        }
    }

    // In a battle, in the city or while purging is blocked, the timer stands still. A purge
    // request made then is not lost: the flag stays set until a frame gets past this line.
    if (m_eSceneType == Scene_Game || m_eSceneType == Scene_City || m_bPurgeBlocked) return;
    m_fPurgeTimer += dt;
    // Either reason leads to one purge and restarts the interval, so a requested purge also pushes
    // the next timed one back.
    if (m_fPurgeTimer > kPurgeSeconds || m_bPurgeRequested) {
        m_bPurgeRequested = false;
        m_fPurgeTimer = 0.f;
        PurgeCachedData();
    }
}

void SceneManager::PurgeCachedData() {
    auto& textures = engine::TextureCache::getInstance();
    // Textures without a user go first; the idle ones are then held to the limit.
    textures.removeUnusedTextures();
    textures.removeIdleTextures(kIdleTextureLimit);
}

// Calling this during a running countdown starts it again at the full time. update counts it down
// in the battle only.
void SceneManager::startRepick() {
    m_bRepickActive = true;
    m_fRepickCountdown = kRepickSeconds;
}

// For callers that know the request behind the target is over before a scene switch shows it. The
// reason goes into the log, and without a target there is no log line.
void SceneManager::endLobbyReturnTarget(const char* why) {
    if (m_iLobbyReturnTarget == 0) return;
    engine::log("SceneManager: lobby return target %d dropped: %s\n", m_iLobbyReturnTarget, why);
    m_iLobbyReturnTarget = 0;
}

void SceneManager::stopRepick() {
    if (!m_bRepickActive) return;
    m_bRepickActive = false;
    m_fRepickCountdown = 0.f;
}

// Acts on a change only, so setting the same value again does not restart the track. Turned on
// while the microphone is open, it just records the switch, and setMicOpen(false) starts the music
// later.
void SceneManager::applyMusicSwitch(bool on) {
    if (on == m_flags.musicOn) return;
    m_flags.musicOn = on;
    if (!on)
        FMODAudioEngine::stopBackgroundMusic(false);
    else if (!m_bMicOpen && !m_strBGMName.empty())
        FMODAudioEngine::playBackgroundMusic(m_strBGMName);
}

void SceneManager::setIsMusicOn(bool on) {
    FMODAudioEngine::setBGMOpen(on);
    applyMusicSwitch(on);
}

void SceneManager::setIsSoundEffectOn(bool on) {
    m_flags.soundEffectOn = on;
    FMODAudioEngine::setEventOpen(on);
}

// An open microphone stops the music and lowers the volume to 0.4. Closing it restores 1.0 and
// restarts the track if music is on and a name is known. With force the same steps run again
// although the state is unchanged, which reapplies volume and music.
void SceneManager::setMicOpen(bool open, bool force) {
    if (open == m_bMicOpen && !force) return;
    m_bMicOpen = open;
    if (open) {
        FMODAudioEngine::stopBackgroundMusic(false);
        FMODAudioEngine::setVolume(0.4f);
    } else {
        if (m_flags.musicOn && !m_strBGMName.empty()) FMODAudioEngine::playBackgroundMusic(m_strBGMName);
        FMODAudioEngine::setVolume(1.0f);
    }
}

void SceneManager::playMusic(bool) {
    if (m_flags.musicOn && !m_strBGMName.empty() && !m_bMicOpen) FMODAudioEngine::playBackgroundMusic(m_strBGMName);
}

void SceneManager::stopMusic(bool clear) { FMODAudioEngine::stopBackgroundMusic(clear); }
void SceneManager::resumeFmod() { FMODAudioEngine::Resume(); }

int SceneManager::playSoundEffect(int id) {
    // -1 stands for no sound played, here when effects are off and below when the id has no row. A
    // caller that keeps the id for stopSoundEffect should expect it.
    if (!m_flags.soundEffectOn) return -1;
    // The row key is built from the sound's id: sound 12 looks up 120081.
    const auto* row = zeph::xconf::TableConfigs::get<config::resource::SoundResourceConfig>(id * 10000 + 81);
    if (row == nullptr) return -1;
    return FMODAudioEngine::playEvent(row->ResourcePath, 1.0f);
}

int SceneManager::playSoundEffect(const std::string& path) {
    if (!m_flags.soundEffectOn) return -1;
    return FMODAudioEngine::playEvent(path, 1.0f);
}

void SceneManager::stopSoundEffect(int id) { FMODAudioEngine::stopEventById(id); }

void SceneManager::updateReconnData(const char* token, const char* userId) {
    // The text is copied, so the caller's buffers may go after the call. Null clears the stored
    // value.
    m_strReconnToken = token != nullptr ? token : "";
    m_strReconnUserId = userId != nullptr ? userId : "";
}

void SceneManager::saveChatData() {
    // Works on a chat store that is already there; with none, there is nothing to save.
    if (CChatDataMgr* chat = CChatDataMgr::existing()) chat->saveChatData();
}

// Shows the reminder in the lobby and otherwise marks it as pending. The scene pointer is tested
// too, since it is null after a lobby that could not be made.
bool SceneManager::OnReachOnlineReminderTime(const LogicEventArgs&) {
    if (m_eSceneType == Scene_Main && m_pCurScene != nullptr) {
        MessageTip::CreateTips(AntiAddictionMgr::s_Instance.GetOnlineReminderText());
        m_bOnlineReminderPending = false;
    } else {
        m_bOnlineReminderPending = true;
    }
    return false;
}

// Outside the lobby the notice is only marked as pending. In the lobby a verified account gets a
// box that just informs, while an unverified one gets a button that opens the verification window.
bool SceneManager::OnReachAntiAddictionTime(const LogicEventArgs&) {
    if (m_eSceneType != Scene_Main || m_pCurScene == nullptr) {
        m_bAntiAddictionPending = true;
        return false;
    }
    m_bAntiAddictionPending = false;
    const std::string text = AntiAddictionMgr::s_Instance.GetOnlineReminderText();
    // The lobby owns the box: its button only opens the verification window there, while the
    // account is still not verified.
    if (AntiAddictionMgr::s_Instance.IsCertified()) {
        PopBoxesManager::Instance()->showSingleButtonBox(text.c_str());
    } else {
        PopBoxesManager::Instance()->showSingleButtonBox(
            {m_pCurScene,
             []() -> std::string { return AntiAddictionMgr::s_Instance.IsCertified() ? "the account is verified now" : ""; }},
            text.c_str(),
            [] { AntiAddictionMgr::s_Instance.OpenVerificationHUD(engine::Director::getInstance().getRunningScene()); });
    }
    return false;
}

// Maps a platform prefix plus event name to the token sent for it: 17 events, one row per
// platform. The size in the type must follow the rows. Too small does not compile, while too large
// leaves null keys, which trackEvent would turn into strings.
const std::array<std::pair<const char*, const char*>, 34>& SceneManager::analyticsTokens() {
    // Development identifiers: the account's real tokens are configuration of the analytics account.
    static const std::array<std::pair<const char*, const char*>, 34> tokens = {{
        {"android_Month_card", "dva001"},      {"ios_Month_card", "dvi001"},
        {"android_AdvancedPet_1", "dva002"},   {"ios_AdvancedPet_1", "dvi002"},
        {"android_AdvancedPet_10", "dva003"},  {"ios_AdvancedPet_10", "dvi003"},
        {"android_Enter_shop", "dva004"},      {"ios_Enter_shop", "dvi004"},
        {"android_BuyHero_1", "dva005"},       {"ios_BuyHero_1", "dvi005"},
        {"android_BuySkin_1", "dva006"},       {"ios_BuySkin_1", "dvi006"},
        {"android_A-pet_1", "dva007"},         {"ios_A-pet_1", "dvi007"},
        {"android_S-pet_1", "dva008"},         {"ios_S-pet_1", "dvi008"},
        {"android_Diamond1", "dva009"},        {"ios_Diamond1", "dvi009"},
        {"android_PetFight_3", "dva010"},      {"ios_PetFight_3", "dvi010"},
        {"android_ArenaChest_ads", "dva011"},  {"ios_ArenaChest_ads", "dvi011"},
        {"android_Zuvizedoraz_ads", "dva012"}, {"ios_Zuvizedoraz_ads", "dvi012"},
        {"android_MainFree_ads", "dva013"},    {"ios_MainFree_ads", "dvi013"},
        {"android_KeepStars_ads", "dva014"},   {"ios_KeepStars_ads", "dvi014"},
        {"android_FL-Purple_1", "dva015"},     {"ios_FL-Purple_1", "dvi015"},
        {"android_FL-Orange_1", "dva016"},     {"ios_FL-Orange_1", "dvi016"},
        {"android_Cancel_purchase", "dva017"}, {"ios_Cancel_purchase", "dvi017"},
    }};
    return tokens;
}

void SceneManager::trackEvent(const char* name, const char* value) {
    const std::string event = name != nullptr ? name : "";
    const std::string data = value != nullptr ? value : "";
    std::map<std::string, std::string> table;
    for (const auto& [key, token] : analyticsTokens()) table.emplace(key, token);
    // The manager's own platform comes first; the current one serves until init has made it. With
    // neither, the event is dropped.
    SDKManager* sdk = m_pSDKManager != nullptr ? m_pSDKManager : SDKManager::current();
    if (sdk == nullptr) return;
    auto it = table.find("android_" + event);
    // The caller passes the bare event name: "Enter_shop" is looked up as "android_Enter_shop" and
    // sent as that row's token. An event without a row goes out under its own name.
    sdk->trackEvent(it != table.end() ? it->second : event, data);
}

void SceneManager::touchService(const char* text) {
    // The same choice of platform as in trackEvent, so this also works before init has made the
    // manager's own.
    SDKManager* sdk = m_pSDKManager != nullptr ? m_pSDKManager : SDKManager::current();
    if (sdk != nullptr) sdk->touchService(text != nullptr ? text : "");
}
