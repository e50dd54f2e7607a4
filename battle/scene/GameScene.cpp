#include "battle/scene/GameScene.h"
#include "battle/scene/GameSceneParts.h"

#include <algorithm>
#include <memory>
#include <cJSON.h>

#include "battle/battle.pb.h"
#include "mapinfo/SMapInfo.h"
#include "battle/match/BattleDataManager.h"
#include "battle/match/BattleFieldController.h"
#include "battle/match/BattleManager.h"
#include "battle/match/BattleReports.h"
#include "battle/match/CustomTimer.h"
#include "battle/match/DataEditorMgr.h"
#include "battle/match/LogicPlayMgr.h"
#include "battle/match/MatchRules.h"
#include "battle/match/PlayEditorMgr.h"
#include "battle/match/PlayerInfoManager.h"
#include "battle/model/CBattleSceneManager.h"
#include "battle/model/Entity.h"
#include "battle/model/Hero.h"
#include "battle/model/RandNum.h"
#include "battle/ui/BattleHUD_Ready.h"
#include "battle/ui/BattleResult2.h"
#include "battle/ui/BattleResult_Activity.h"
#include "battle/ui/BattleResult_PUBG.h"
#include "battle/ui/BattleResult_PVE.h"
#include "battle/ui/DemonDataInstance.h"
#include "battle/ui/ResultScreenChoice.h"
#include "battle/ui/Stick.h"
#include "battle/ui/UILayer.h"
#include "battle/view/ViewEntity.h"
#include "config/Role/RewardRecords.h"
#include "config/TableConfigs.h"
#include "config/common/CommonRecords.h"
#include "config/resource/ResourceRecords.h"
#include "data/Neighbours.h"
#include "data/role/RoleInfoManager.h"
#include "data/spectator/SpectatorInfoManager.h"
#include "data/team/CTeamMgr.h"
#include "data/vip/VIPDataMgr.h"
#include "data/text/TextConfigLoader.h"
#include "engine/Director.h"
#include "engine/EventListener.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/media/Armature.h"
#include "engine/media/Sprite3D.h"
#include "engine/media/TiledMap.h"
#include "engine/base/UserDefault.h"
#include "engine/render/GraphicsCalls.h"
#include "events/LogicEventSystem.h"
#include "friends/friends.pb.h"
#include "mapeditor/mapeditor.pb.h"
#include "net/ProtocolMap.h"
#include "net/ini/ReadIniConfig.h"
#include "session/FilePtoHelper.h"
#include "session/BattleClock.h"
#include "session/BattleNet.h"
#include "session/DeterminismFileUtil.h"
#include "session/LogicNet.h"
#include "session/Netpas.h"
#include "session/NetworkStatusManager.h"
#include "session/ReplaySystem.h"
#include "platform/DeviceManager.h"
#include "platform/VoiceMgr.h"
#include "room/room.pb.h"
#include "room2/room2.pb.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/LoadingLayer.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/scene/SceneManager.h"
#include "util/JsonValue.h"
#include "util/SaturatingCast.h"

using pto::battle::SFrameUpdate_Impl;

using gamescene::mapInfo;
using gamescene::replaying;
using gamescene::role;
using gamescene::spectating;
using gamescene::workshop;

GameScene* GameScene::s_current = nullptr;
int GameScene::s_iBattleStage = -1;
int GameScene::s_iLastThumbnailDir = -1;

namespace {

BattleNet* net() { return BattleNet::Instance(); }
NetworkStatusManager* status() { return NetworkStatusManager::getSingleton(); }

// Hands an operation to the battle connection, which numbers it.
template <class T>
void sendBattle(T* message, bool reliable) {
    if (BattleNet* n = net()) {
        n->SendCmd(message, reliable);
    } else {
        delete message;
    }
}

template <class T>
void sendLogic(T* message) {
    if (auto& send = GameSceneHooks::get().sendLogic) {
        send(std::unique_ptr<google::protobuf::MessageLite>(message));
    } else {
        LogicNet::Instance()->SendCmd(message);
    }
}

bool logicUp() {
    auto& up = GameSceneHooks::get().logicUp;
    return up ? up() : false;
}

const char* text(int id) { return TextConfigLoader::s_pInstance.getTextByID(id); }

void netErrorBox(int id, BoxSubject subject, GameSceneHooks::Button sure, GameSceneHooks::Button cancel) {
    if (auto& box = GameSceneHooks::get().netErrorBox) box(id, std::move(subject), std::move(sure), std::move(cancel));
}
void confirmBox(int id, BoxSubject subject, GameSceneHooks::Button sure, GameSceneHooks::Button cancel) {
    if (auto& box = GameSceneHooks::get().confirmBox) box(id, std::move(subject), std::move(sure), std::move(cancel));
}

// A box whose Yes leaves the battle names the match where the leave reports it (the own seat's
// battle log, the end of a watch), with the id that report carries; a leave that reports
// nothing leaves the box naming the scene alone. Either holds while the battle's match is the
// one it was shown on.
BoxSubject leaving(GameScene* scene, bool reports, uint64_t named) {
    const uint64_t match = status()->m_ullMatchId;
    BoxRecheck still = [match]() -> std::string {
        return status()->m_ullMatchId == match ? "" : "another match is the battle's now";
    };
    return reports ? BoxSubject{scene, "matchid", std::to_string(named), std::move(still)}
                   : BoxSubject{scene, std::move(still)};
}
// A watcher's exit ends the watch, which names the match; a player's exit sends nothing.
BoxSubject exiting(GameScene* scene) { return leaving(scene, spectating() && !replaying(), status()->m_ullMatchId); }



// The time limit of a battle played by the workshop's rules: the current level's, the
// longest when the play editor has no rules, the default without a play editor.
float rulesTimeLimit() {
    PlayEditorMgr* editor = workshop().playEditor();
    if (editor == nullptr) return static_cast<float>(GameScene::kDefaultGameLimit);
    const LogicPlayMgr* rules = editor->GetPlayMgr();
    if (rules == nullptr) return LogicPlayMgr::MAX_TIME_LIMIT;
    return rules->GetTimeLimit(rules->curLevel());
}

// A module file of the workshop's editors (one framed record); null (logged) when missing,
// malformed or of another class.
template <class T>
std::unique_ptr<T> readLevelFile(const std::string& path) {
    std::unique_ptr<T> level(FilePtoHelper::ReadPtoFromFile<T>(path.c_str()));
    if (!level) engine::log("battle scene: level file '%s' missing or not a %s record", path.c_str(), T().GetTypeName().c_str());
    return level;
}

// The entry steps of the workshop that follow the creation of the battle world.
void workshopEntrySteps() {
    const SMapInfo& map = mapInfo();
    if (map.kind == 2) {
        auto& now = GameSceneHooks::get().nowSeconds;
        workshop().touchLastPlayTime(now ? now() : 0u);
    } else if (map.kind != 3 && map.GetMapType() != 7) {
        workshop().deinitGameData();
    }
    if (PlayEditorMgr* editor = workshop().playEditor()) {
        editor->setLevelFileReader(&readLevelFile<pto::mapeditor::PlayEditorLevelData>);
        editor->InitBattleMgr();
    }
    if (DataEditorMgr* data = workshop().dataEditor())
        data->setLevelFileReader(&readLevelFile<pto::mapeditor::DataEditorLevelData>);
}

int gameLimitSetting() {
    const auto* row = zeph::xconf::TableConfigs::get<config::common::SvrGameConfig>(GameScene::kGameLimitSettingRow);
    if (row == nullptr) return GameScene::kDefaultGameLimit;
    return std::atoi(row->Value.c_str());
}

}  // namespace

GameSceneHooks::GameSceneHooks() {
    netErrorBox = [](int id, BoxSubject subject, Button sure, Button cancel) {
        PopBoxesManager::Instance()->showNetErrorBox(std::move(subject), text(id), sure, cancel);
    };
    confirmBox = [](int id, BoxSubject subject, Button sure, Button cancel) {
        PopBoxesManager::Instance()->showConfirmBox(std::move(subject), text(id), sure, cancel);
    };
    confirmInfo = [](int id) { PopBoxesManager::Instance()->showConfirmBox(text(id)); };
    // The exit's wait: it lasts until the scene goes, which ends every hold.
    linkingBox = [](int id) { PopBoxesManager::Instance()->holdLinkingBox(text(id), false); };
    tip = [](int id) { session::TipLink::get().showTip(id, {}); };
    logicUp = [] { return LogicNet::Instance()->isConnected(); };
    reconnectLogic = [] { status()->connectLogicServer(); };
    nowSeconds = [] { return static_cast<uint32_t>(getTime() / 1000); };
}

GameScene* GameScene::create() {
    auto* scene = new GameScene();
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

namespace {
template <class M>
std::string messageName() {
    return M().GetTypeName();
}
}  // namespace

// What the battle still sends once its exit is decided: its leave on the battle connection, and
// the reports, the watch's end and the user status on the logic connection.
GameScene::GameScene() {
    setLeaveMessages({messageName<pto::battle::COperateMessage__LeaveBattle>(), messageName<pto::room::CBattleLogInfo>(),
                      messageName<pto::room::CAIBattleLogs>(), messageName<pto::friends::CSendEnemyInfo>(),
                      messageName<pto::room::CMatchObserveOver>(), messageName<pto::user::CUpdateUserStatus>()});
}

GameScene::~GameScene() {
    engine::Director::getInstance().getScheduler().unscheduleUpdate(&m_iExitCountdown);
    // Left without its exit: the after-draw listener must not outlive the scene.
    if (m_pAfterDrawListener != nullptr)
        engine::Director::getInstance().getEventDispatcher().removeEventListener(m_pAfterDrawListener);
    m_answers.uninstall();
    clearPreload();
    for (auto& u : m_vecFrameUnits) delete u.message;
    m_vecFrameUnits.clear();
    if (s_current == this) s_current = nullptr;
}

void GameScene::setUseNetpasInfo(bool useNetpas, const char* directAddress, int directPort) {
    m_bDirectTried = false;
    m_bUseNetpas = useNetpas;
    m_strDirectAddress = directAddress != nullptr ? directAddress : "";
    m_iDirectPort = directPort;
    m_fDirectTimer = 0.0f;
    m_bEnterBattleReceived = false;
}

// ---------------------------------------------------------------------------------------------
// Entering and leaving

void GameScene::onEnter() {
    CommonScene::onEnter();
    s_current = this;
    m_answers.install();
    loadPreRes();
    m_pFieldController = std::make_unique<BattleFieldController>();
    registerHandlers();
    subscribe();
    m_bExitToRebattle = false;
    m_bExitToMain = false;
    CTeamMgr::ClearTeamMessages();
    createBattleMgr();
    if (mapInfo().roomFlag) workshop().initGameData();
    workshopEntrySteps();
    installOwnWindows();
}

void GameScene::registerHandlers() {
    using zeph::net::ProtocolMap;
    m_battleLink.on(ProtocolMap::idOf<pto::room::SEnterBattle>(),
                    [this](pto::Message* m, zeph::net::PtoWatcher* w) { processSEnterBattle(m, w); });
    // Frame units the connection hands out itself (UpdateNet, before the battle starts); the
    // frame loop applies the units it fetches directly.
    m_battleLink.on(BattleNet::kFrameUnitId, [this](pto::Message* m, zeph::net::PtoWatcher*) {
        if (auto* impl = pto::message_cast<SFrameUpdate_Impl>(m)) m_pFieldController->handleFrameUpdate(*impl);
    });
    m_battleLink.on(ProtocolMap::idOf<pto::battle::SSync>(),
                    [this](pto::Message*, zeph::net::PtoWatcher*) { m_pFieldController->handleSync(); });
    m_battleLink.on(ProtocolMap::idOf<pto::room::SRoomInexistence>(),
                    [this](pto::Message* m, zeph::net::PtoWatcher* w) { processSRoomInexistence(m, w); });
    m_battleLink.on(ProtocolMap::idOf<pto::room::SBattleGameOver>(),
                    [this](pto::Message* m, zeph::net::PtoWatcher* w) { processSBattleGameOver(m, w); });
    m_battleLink.on(ProtocolMap::idOf<pto::battle::SSendFrequency>(), [this](pto::Message* m, zeph::net::PtoWatcher*) {
        if (auto* f = pto::message_cast<pto::battle::SSendFrequency>(m)) {
            m_iServerPackFrequency = static_cast<int>(f->esendfrequency());
            if (BattleNet* b = net()) b->SetServerPackFrequency(m_iServerPackFrequency);
        }
    });
    m_battleLink.on(ProtocolMap::idOf<pto::room2::SUploadLevelData>(), [](pto::Message* m, zeph::net::PtoWatcher*) {
        auto* s = pto::message_cast<pto::room2::SUploadLevelData>(m);
        LogicEventSystem* es = events();
        if (s == nullptr || es == nullptr) return;
        IntArgs a;
        a.value = s->succ() ? 2 : 3;
        es->LevelSaveState->FireEvent(a, true);
    });
}

void GameScene::unregisterHandlers() { m_battleLink.close(); }

void GameScene::subscribe() {
    LogicEventSystem* es = events();
    if (es == nullptr) return;
    es->HeroReborn.RegisterCallback(this, [this](const LogicEventArgs& a) { return onHeroReborn(a); });
    es->PlayerLeaveBattle.RegisterCallback(this, [this](const LogicEventArgs& a) { return onPlayerLeaveBattle(a); });
    es->HeroScoreLevelup.RegisterCallback(this, [this](const LogicEventArgs& a) { return onHeroScoreLevelup(a); });
    es->HeroKilled.RegisterCallback(this, [this](const LogicEventArgs& a) { return onHeroKilled(a); });
    es->MatchToGameOver.RegisterCallback(this, [this](const LogicEventArgs& a) { return onHeroMatch2GameOver(a); });
    es->RoomEnd.RegisterCallback(this, [this](const LogicEventArgs& a) { return onRoomEnd(a); });
    es->RoomInvalid.RegisterCallback(this, [this](const LogicEventArgs& a) { return onRoomInvalid(a); });
    es->TeamOut.RegisterCallback(this, [this](const LogicEventArgs& a) { return onTeamOut(a); });
    es->KDAGameEnd.RegisterCallback(this, [this](const LogicEventArgs& a) { return onRoomEnd(a); });
    es->EntityFunctionView.RegisterCallback(this, [this](const LogicEventArgs& a) { return onEntityFunctionEvent(a); });
    m_sessionNotices.emplace(this);
    m_sessionNotices->onEvent(&LogicEventSystem::LoginResult, [this](const LogicEventArgs& a) { OnLoginSuccess(a); });
    es->AdPlayResult->RegisterCallback(this, [this](const LogicEventArgs& a) { return onPVEReviveAdCallBack(a); });
    // A player's drop-out (its first field is the seat).
    es->PlayerLeaveRequest.RegisterCallback(this, [this](const LogicEventArgs& a) { return onHeroDisconnected(a); });
}

void GameScene::onExit() {
    uninstallOwnWindows();
    if (LogicEventSystem* es = events()) {
        es->HeroReborn.UnRegisterCallback(this);
        es->PlayerLeaveBattle.UnRegisterCallback(this);
        es->HeroScoreLevelup.UnRegisterCallback(this);
        es->HeroKilled.UnRegisterCallback(this);
        es->MatchToGameOver.UnRegisterCallback(this);
        es->RoomEnd.UnRegisterCallback(this);
        es->RoomInvalid.UnRegisterCallback(this);
        es->TeamOut.UnRegisterCallback(this);
        es->KDAGameEnd.UnRegisterCallback(this);
        es->EntityFunctionView.UnRegisterCallback(this);
        es->AdPlayResult->UnRegisterCallback(this);
        es->PlayerLeaveRequest.UnRegisterCallback(this);
    }
    m_sessionNotices.reset();
    unregisterHandlers();
    if (BattleNet* n = net()) {
        n->ResetData();
        n->Close(0, true);
    }
    m_pFieldController.reset();
    CommonScene::onExit();
    if (BattleManager* bm = BattleManager::Instance()) bm->deInit();
    BattleManager::destroyInstance();
    CustomTimer::s_Instance.Clear();
    DeterminismFileUtil::DeInit();
    PlayerInfoManager::Instance().clear();
    if (m_pAfterDrawListener != nullptr) {
        engine::Director::getInstance().getEventDispatcher().removeEventListener(m_pAfterDrawListener);
        m_pAfterDrawListener = nullptr;
    }
    m_pDebugDraw.reset();
    if (m_bMatchRules) {
        match_rules::endBattle();
        m_bMatchRules = false;
    }
    deInitUILayer();
    removeLayers();
    if (m_bResetStageOnExit) {
        s_iBattleStage = -1;
        m_bResetStageOnExit = false;
    }
    if (SceneManager* sm = SceneManager::Instance()) {
        sm->stopMusic(true);
        sm->setMicOpen(false, false);
    }
    clearPreload();
    PopBoxesManager::Instance()->m_bNetErrorBoxEnabled = true;
    m_bExitToRebattle = false;
    m_bExitToMain = false;
    setViewUpdateScale(1.0f);
    role().m_enemies.clear();
    // The battle's armature data goes with it (the next scene loads its own).
    engine::ArmatureDataManager::getInstance().clear();
    data::Neighbour<data::ChatNeighbour>::get().clearBattleMessages();
    SpectatorInfoManager::s_Instance.clear();
    for (auto& u : m_vecFrameUnits) delete u.message;
    m_vecFrameUnits.clear();
    if (s_current == this) s_current = nullptr;
    // The views are gone: the bars no longer hand layouts back.
    m_answers.uninstall();
}

// ---------------------------------------------------------------------------------------------
// Preloading, world and layers

void GameScene::loadPreRes() {
    auto& table = zeph::xconf::TableConfigs::getTableConf_internal(config::resource::HeroResourceConfig::runtime_typeid());
    for (const auto& [id, conf] : table) {
        const auto* row = static_cast<const config::resource::HeroResourceConfig*>(conf);
        if (row == nullptr || !row->Preload) continue;
        addResource(row->BodyPath, 0);
        addResource(row->SecondBodyPath, 0);
    }
    for (int i = 0; i < kHpBarPreloads; ++i) addResource(kHpBarLayout, 2);
    if (LoadingLayer* loading = getLoadingLayer()) loading->show();
    showLoading(0.0f);
    m_bPreloading = true;
}

void GameScene::addResource(const std::string& path, int kind) {
    m_vecPreload.push_back(std::make_unique<PreloadEntry>(PreloadEntry{path, kind}));
    ++m_iPreloadTotal;
}

void GameScene::clearPreload() {
    m_vecPreload.clear();
    m_iPreloadTotal = 0;
    m_iPreloadDone = 0;
    m_barPool.clear();
}

void GameScene::updatePreload() {
    for (int i = 0; i < kPreloadPerFrame && !m_vecPreload.empty(); ++i) {
        std::unique_ptr<PreloadEntry> e = std::move(m_vecPreload.back());
        m_vecPreload.pop_back();
        if (e->kind == 2) {
            if (engine::Node* node = HelpFunc::CreateUINode(e->path, false)) m_barPool.give(node);
        }
        // A file that does not resolve is skipped.
        if (e->kind == 0 && !e->path.empty() && engine::FileUtils::getInstance().isFileExist(e->path))
            engine::ArmatureDataManager::getInstance().addArmatureFileInfo(e->path);
        ++m_iPreloadDone;
    }
    if (m_vecPreload.empty()) m_iPreloadDone = m_iPreloadTotal;
    const int percent = (m_iPreloadTotal == 0 || m_iPreloadDone >= m_iPreloadTotal)
                            ? 50
                            : m_iPreloadDone * 50 / m_iPreloadTotal;
    showLoading(static_cast<float>(percent));
    if (percent >= 50) {
        initLayer();
        m_bPreloading = false;
        m_bMusicPending = true;
    }
}

void GameScene::showLoading(float percent) {
    if (auto* loading = dynamic_cast<LoadingLayer*>(m_pLoadingLayer)) loading->updatePercent(percent);
}

void GameScene::createBattleMgr() {
    if (!m_bMatchRules) {
        match_rules::install();
        match_rules::beginBattle();
        m_bMatchRules = true;
    }
    BattleManager::InitData d;
    d.isSingleGame = m_bSingleMode;
    d.isExerciseMode = m_bExerciseMode;
    d.hasAI = ReadIniConfig::NO_AI ? false : mapInfo().GetInt("V_I_Bool_HasAI") != 0;
    d.needPrepare = role().m_needPrepare;
    d.mapInfo = &mapInfo();
    d.roomFightLevel = role().m_roomFightLevel;
    BattleManager::create(d);
}

void GameScene::initLayer() {
    // The record file, when the start-up or the server's GM switch allowed it: a replay reads it.
    DeterminismFileUtil::s_bIsReadMode = replaying();
    if (const std::string dir = DeviceManager::s_Instance.GetExternalDir(); !dir.empty())
        DeterminismFileUtil::Init((dir + "/").c_str());
    if (replaying()) {
        // Nor has a replay: its stored entry is the first of its own battle.
        s_iBattleStage = -1;
        pto::StockMessage<pto::room::SEnterBattle> stored(
            new pto::room::SEnterBattle(ReplaySystem::getInstance()->cachedBattleStart()));
        processSEnterBattle(&stored, nullptr);
    } else if (m_bSingleMode) {
        initSingleGame();
    } else {
        initBattleGame();
    }
    initGameAndUILayer();
}

void GameScene::removeLayers() {
    if (m_pGameLayer != nullptr) {
        m_pGameLayer->deInit();
        m_pGameLayer->removeFromParent();
        m_pGameLayer = nullptr;
    }
    if (m_pUILayer != nullptr) {
        m_pUILayer->deInit();
        m_pUILayer->removeFromParent();
        m_pUILayer = nullptr;
    }
}

void GameScene::initGameAndUILayer() {
    removeLayers();
    auto* layer = new GameLayer();
    layer->setLinks(&m_answers.links);
    if (layer->init()) {
        layer->autorelease();
        addChild(layer, 0);
        m_pGameLayer = layer;
    } else {
        delete layer;
    }
    auto* hud = new UILayer();
    if (hud->init()) {
        hud->autorelease();
        addChild(hud, 1);
        m_pUILayer = hud;
    } else {
        delete hud;
    }
    // Each layer reaches the other.
    if (m_pGameLayer != nullptr) m_pGameLayer->setUILayer(m_pUILayer);
    if (m_pUILayer != nullptr) m_pUILayer->gameLayer = m_pGameLayer;
}

void GameScene::deInitUILayer() {
    ReplaySystem* replay = ReplaySystem::getInstance();
    if (replay->GetState() != ReplaySystem::kIdle) replay->EndRecordOrRelay(true);
    if (!replaying()) SpectatorSystem::getInstance()->Clear();
}

void GameScene::initTerrain() {
    const SMapInfo& map = mapInfo();
    if (map.kind == 2 || map.kind == 3) {
        RoleInfoManager& r = role();
        if (r.m_pveLevelIndex >= 0 && map.GetMapType() == 7) {
            workshop().initPveMap(r.m_pveLevelIndex);
            workshop().changeLevel(r.m_pveLevelIndex);
            r.m_pveLevelIndex = -1;
            if (m_pUILayer != nullptr) m_pUILayer->updatePVELevelInfo();
        }
        pto::mapeditor::MapEditorLevelData level;
        if (workshop().mapEditorLevel(&level)) {
            if (m_pGameLayer == nullptr) {
                if (!CBattleSceneManager::Instance()->InitBattleScene(level))
                    engine::log("GameScene: the map-editor level cannot be laid out");
            } else if (!m_pGameLayer->initCustomMap(level)) {
                dropWorldLayer();
            }
            return;
        }
    }
    // The layer lays the blocks out and builds its map over them: one layout per battle, or
    // the scene's random draws would repeat.
    const SParseValueInfo* scenes = map.GetParseValue("A_I_SceneList");
    if (m_pGameLayer == nullptr) {
        if (!CBattleSceneManager::Instance()->InitBattleScene(scenes, map.GetMapType(), m_bExerciseMode))
            engine::log("GameScene: the scene of map %d cannot be laid out", map.mapId);
        return;
    }
    if (!m_pGameLayer->initRandomMap(scenes, map.GetMapType(), m_bExerciseMode)) dropWorldLayer();
}

void GameScene::dropWorldLayer() {
    // Without its map the layer has nowhere to hang views: the battle runs without them.
    engine::log("GameScene: map %d cannot be shown; the battle runs without its world layer", mapInfo().mapId);
    m_pGameLayer->deInit();
    m_pGameLayer->removeFromParent();
    m_pGameLayer = nullptr;
    if (m_pUILayer != nullptr) m_pUILayer->gameLayer = nullptr;
}

void GameScene::setHudTime(float prepare, float lastPrepare, float limit, float extra) {
    // The HUD shows the clock; the match decides its end from the same four times.
    MatchClock::Instance().setTime(prepare, lastPrepare, limit, extra);
    if (m_pUILayer != nullptr) m_pUILayer->setTime(prepare, lastPrepare, limit, extra);
}

void GameScene::initLevel() {
    if (DataEditorMgr* data = workshop().dataEditor()) {
        pto::mapeditor::DataEditorLevelData level;
        data->SaveCurLvlToProto(&level);
        role().setMapInfo(level.SerializeAsString());
    }
    createBattleMgr();
    workshopEntrySteps();
    initGameAndUILayer();
    CustomTimer::s_Instance.UnFreezeTimer();
    initTerrain();
    if (BattleManager* bm = BattleManager::Instance()) {
        bm->init();
        setHudTime(0.0f, 0.0f, rulesTimeLimit(), 0.0f);
        bm->enterBattle(nullptr, role().m_aiInfos, mapInfo().GetMapType(), mapInfo().GetRoomType(), role().m_difficulty);
    }
    m_bBattleStarted = true;
}

void GameScene::deinitLevel() {
    m_bBattleStarted = false;
    // The statistics and the map information stay: the next level of the map goes on with
    // them (only the world and the layers are rebuilt).
    if (BattleManager* bm = BattleManager::Instance()) bm->deInit();
    BattleManager::destroyInstance();
    if (m_pUILayer != nullptr) m_pUILayer->CheckMainInMap(false);
    m_bSelfInited = false;
    deInitUILayer();
    removeLayers();
}

void GameScene::ChangeLevel(int index) {
    PlayerInfoManager::Instance().savePlayerData(nullptr);
    deinitLevel();
    workshop().changeLevel(index);
    initLevel();
    PlayerInfoManager::Instance().loadPlayerData();
    checkSelf();
}

bool GameScene::watchOnly() const { return role().m_watching || replaying() || spectating(); }

int GameScene::ownIndex() const { return status()->m_iPlayerIndex; }

void GameScene::checkSelf() {
    if (m_bSelfInited || m_pGameLayer == nullptr) return;
    if (watchOnly()) {
        // The layer picks the view to follow as the heroes appear (the spectated seat's).
        if (m_pGameLayer->selfView == nullptr) return;
        const int key = m_pGameLayer->selfView->getKey();
        m_pGameLayer->setMainHeroKey(key);
        if (m_pUILayer != nullptr) m_pUILayer->CheckMainInMap(true);
        m_bSelfInited = true;
        return;
    }
    const PlayInfo* p = PlayerInfoManager::Instance().getPlayInfoByIndex(ownIndex());
    if (p == nullptr) return;
    m_pGameLayer->setMainHeroKey(p->common.key);
    if (m_pUILayer != nullptr) m_pUILayer->CheckMainInMap(true);
    ViewEntity* view = m_pGameLayer->getViewEntityByKey(p->common.key);
    if (view == nullptr) return;
    view->calcWeight();
    if (m_pUILayer != nullptr) {
        const bool demon = view->logicEntity != nullptr &&
                           DemonDataInstance::s_pInstance.isDemon(view->logicEntity->getScore(), mapInfo().GetMaxSkillNum());
        m_pUILayer->setWeight(view->getWeight(), demon);
    }
    m_bSelfInited = true;
}

LoadingLayer* GameScene::getLoadingLayer() const { return dynamic_cast<LoadingLayer*>(m_pLoadingLayer); }

std::string GameScene::battleMusic(int index) const {
    const auto& list = CBattleSceneManager::Instance()->bgmList;
    return index >= 0 && static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)] : std::string();
}

ViewEntity* GameScene::getViewEntityByKey(int key) const {
    return m_pGameLayer != nullptr ? m_pGameLayer->getViewEntityByKey(key) : nullptr;
}

int GameScene::getMainHeroKey() const { return m_pGameLayer != nullptr ? m_pGameLayer->getMainHeroKey() : -1; }

int GameScene::getLocalPlayerKey() const { return PlayerInfoManager::Instance().findKeyByIndex(ownIndex()); }

void GameScene::changePlayerView(int key) {
    if (m_pGameLayer == nullptr || m_pGameLayer->getViewEntityByKey(key) == nullptr) return;
    m_pGameLayer->setMainHeroKey(key);
    if (m_pUILayer != nullptr) m_pUILayer->CheckMainInMap(true);
}

void GameScene::resetInitSelf() {
    if (m_pUILayer != nullptr) m_pUILayer->CheckMainInMap(false);
    m_bSelfInited = false;
}

void GameScene::setViewUpdateScale(float scale) {
    m_fViewUpdateScale = scale;
    engine::Armature::SetUpdateScale(scale);
    engine::Animate3D::SetUpdateScale(scale);
}

// ---------------------------------------------------------------------------------------------
// The render frame

void GameScene::update(float dt) {
    if (m_bLoadingAnimating) {
        m_fLoadingPercent += kLoadingRate * dt;
        showLoading(m_fLoadingPercent);
        if (m_fLoadingPercent >= 100.0f) {
            m_fLoadingPercent = 50.0f;
            afterPursueFrame();
            m_bLoadingAnimating = false;
        }
    }
    CommonScene::update(dt);
}

void GameScene::step(float dt) {
    if (m_pUILayer != nullptr) {
        m_pUILayer->updateUILayer(dt);
        updateStick();
    }
    if (!m_bRunning) {
        if (m_bGameOverPending && logicUp()) {
            m_bGameOverPending = false;
            if (!replaying()) notifyServerGameEnd(true, true);
        }
        return;
    }
    if (m_bPreloading) {
        updatePreload();
        return;
    }
    if (m_pPendingEnterBattle) {
        std::unique_ptr<pto::room::SEnterBattle> entry = std::move(m_pPendingEnterBattle);
        processSEnterBattle_impl(*entry);
    }
    checkSelf();
    if (m_pDebugDraw && m_pGameLayer != nullptr && m_pGameLayer->tiledMap != nullptr) {
        const engine::Vec2 at = m_pGameLayer->tiledMap->getPosition();
        m_pDebugDraw->setOffset(at.x, at.y);
    }
    updateBgMusic(dt);
    if (m_pursue.pursuing) m_pursue.time += dt;
    checkBattleNetDisconnect(dt);
    checkFrameFrequency(dt);
    if (m_bBattleStarted) {
        updateLogicFrame(dt);
    } else {
        if (m_fNetResetTimer > kNetResetEvery) {
            m_fNetResetTimer = 0.0f;
            sendCNetReset();
        }
        m_fNetResetTimer += dt;
        // Only the entry and the other messages: a frame that comes with the entry waits for
        // the world the entry makes (run now, it would go into no world and be lost to it).
        if (BattleNet* n = net()) n->ProcessNonFrameProtocols();
    }
    updateConnectBNDirectly(dt);
    if (m_pGameLayer != nullptr) m_pGameLayer->update(dt * m_fViewUpdateScale);
    if (m_iLevelRequest >= 0 && m_bLevelChangeArmed) {
        ChangeLevel(m_iLevelRequest);
        m_iLevelRequest = -1;
        m_bLevelChangeArmed = false;
    } else if (m_iLevelRequest == -2) {
        m_iLevelRequest = -1;
        ExitGameScene(false, true);
        sendLeaveBattle();
    }
}

void GameScene::updateBgMusic(float dt) {
    if (!m_bMusicPending || m_bMusicStarted) return;
    m_fMusicTimer += dt;
    if (m_fMusicTimer >= m_fMusicDelay) {
        if (SceneManager* sm = SceneManager::Instance()) {
            sm->m_strBGMName = m_strBattleMusic;
            sm->playMusic();
        }
        m_fMusicTimer = 0.0f;
        m_fMusicDelay = 0.1f;
        m_bMusicStarted = true;
    }
}

void GameScene::updateStick() {
    if (m_pUILayer == nullptr) return;
    const Stick* stick = m_pUILayer->stick;
    const bool held = stick != nullptr && !stick->m_isIdle;
    // The HUD's key slots hold 0°, 90°, 180° and 270° in that order.
    const auto& keys = m_pUILayer->heldDirectionKeys;
    const int q = pacing::stickDirection(keys[0], keys[2], keys[1], keys[3], !held, held ? stick->m_angle : 0.0f);
    if (q == s_iLastThumbnailDir) return;
    s_iLastThumbnailDir = q;
    auto* move = new pto::battle::COperateMessage__ThumbnailMove();
    move->set_thumbnaildir(q);
    sendBattle(move, false);
    if (ViewEntity* view = getViewEntityByKey(getMainHeroKey())) view->setHandleDir(q * 4);
}

void GameScene::checkBattleNetDisconnect(float dt) {
    BattleNet* n = net();
    if (n == nullptr || !n->IsConnected()) return;
    if (m_dead.check(dt, m_window.lastWindowEmpty, m_vecFrameUnits.empty(), ReadIniConfig::BATTLENET_DISCONNECT_FRAMES,
                     ReadIniConfig::BATTLENET_DISCONNECT_TIME)) {
        n->Close(1, false);
    }
}

void GameScene::checkFrameFrequency(float dt) {
    BattleNet* n = net();
    if (n == nullptr || !n->IsConnected() || spectating()) return;
    const int ask = m_frequency.check(dt, m_window.lastWindowEmpty, ReadIniConfig::HIGH_FRENQUENCY_FRAMES,
                                      ReadIniConfig::HIGH_FRENQUENCY_TIME, ReadIniConfig::LOW_FRENQUENCY_FRAMES,
                                      ReadIniConfig::LOW_FRENQUENCY_TIME);
    if (ask != 0) {
        auto* m = new pto::battle::COperateMessage__SendFrequency();
        m->set_esendfrequency(static_cast<pto::battle::SendFrequencyEnum>(ask));
        sendBattle(m, true);
    }
}

void GameScene::updateConnectBNDirectly(float dt) {
    if (!m_bUseNetpas || m_bDirectTried || m_bEnterBattleReceived) return;
    m_fDirectTimer += dt;
    if (m_fDirectTimer < kDirectRouteWait) return;
    NetworkStatusManager* s = status();
    const uint64_t match = s->m_ullMatchId;
    const int player = s->m_iPlayerIndex;
    const int team = s->m_iTeamIndex;
    if (BattleNet* n = net()) {
        n->Close(0, true);
        n->tryResume(m_strDirectAddress);
    }
    s->setBattleServer(m_strDirectAddress.c_str(), m_iDirectPort, static_cast<unsigned long>(match), player, team);
    s->connectBattleNet(false, 0);
    sendCNetReset();
    m_bDirectTried = true;
    Netpas::setIsNetpasIPFail(true);
    engine::log("GameScene: no battle entry through the accelerator, direct route %s:%d tried",
                m_strDirectAddress.c_str(), m_iDirectPort);
}

GameScene::Source GameScene::currentSource() const {
    if (spectating()) return Source::kSpectator;
    if (replaying()) return Source::kReplay;
    const BattleManager* bm = BattleManager::ConstInstance();
    if (bm != nullptr && bm->isSingleGameMode()) return Source::kLocal;
    return Source::kNetwork;
}

void GameScene::drainUnits() {
    BattleNet* n = net();
    if (n == nullptr || m_vecFrameUnits.size() >= kMaxBufferedUnits) return;
    std::vector<zeph::net::PtoWatcher::PtoUnit> fetched;
    n->FetchProtocols(fetched, kMaxBufferedUnits - m_vecFrameUnits.size());
    m_vecFrameUnits.insert(m_vecFrameUnits.end(), fetched.begin(), fetched.end());
}

void GameScene::updateLogicFrame(float dt) {
    BattleManager* bm = BattleManager::Instance();
    BattleNet* n = net();
    if (bm == nullptr) return;
    const int frameBefore = bm->getFrameCount();
    int planned = 0;
    bool paused = false;
    switch (currentSource()) {
        case Source::kSpectator: {
            SpectatorSystem* spec = SpectatorSystem::getInstance();
            const int r = spec->GetRunFrameCount();
            if (n != nullptr) {
                n->ProcessNonFrameProtocols();
                n->UpdatePing();
            }
            drainUnits();
            bool slow = false;
            paused = spec->IsPaused();
            planned = pacing::spectatorFrames(r, static_cast<int>(m_vecFrameUnits.size()), spec->GetPlaySpeed(), paused, slow);
            if (slow) {
                spec->SetPlaySpeed(1.0f);
                if (auto& tip = GameSceneHooks::get().tip) tip(kTextSpectatorSlow);
            }
            break;
        }
        case Source::kReplay: {
            ReplaySystem* replay = ReplaySystem::getInstance();
            const int r = replay->GetRunFrameCount();
            const int c = static_cast<int>(m_vecFrameUnits.size());
            for (int i = 0; i < r - c; ++i) {
                SFrameUpdate_Impl* unit = replay->GetFrame();
                if (unit == nullptr) break;
                m_vecFrameUnits.push_back({BattleNet::kFrameUnitId, unit});
            }
            drainUnits();
            if (m_vecFrameUnits.empty() && replay->isPlayFinished()) {
                if (LogicEventSystem* es = events()) {
                    LogicEventArgs a;
                    es->RoomEnd.FireEvent(a, true);
                }
                processSBattleGameOver(nullptr, nullptr);
                return;
            }
            planned = std::min(r, static_cast<int>(m_vecFrameUnits.size()));
            break;
        }
        case Source::kLocal: {
            planned = m_local.step(dt, ReadIniConfig::AUTO_RUN);
            if (n != nullptr) {
                for (int i = 0; i < planned; ++i) n->ProcessLocalProtocol();
            }
            drainUnits();
            break;
        }
        case Source::kNetwork: {
            if (n != nullptr) {
                n->ProcessNonFrameProtocols();
                n->UpdatePing();
            }
            drainUnits();
            const int c = static_cast<int>(m_vecFrameUnits.size());
            const int64_t now = korvo_util::saturatingToInt(
                static_cast<double>(SysTime::Instance()->getTimeSinceBattleStart()) * 1000.0);
            const int64_t start = n != nullptr ? n->m_minLag.load() : 0;
            const int elapsed = static_cast<int>(std::clamp<int64_t>(now - start, INT32_MIN, INT32_MAX));
            const int received = n != nullptr ? n->m_logicFramesBuilt.load() : 0;
            // Before the connection has timed its first frame its start is a sentinel far ahead,
            // and the difference can leave the int range (the receive thread counts frames first).
            const int lag = static_cast<int>(std::clamp<int64_t>(
                static_cast<int64_t>(elapsed) - pacing::unitTimeMs(received), INT32_MIN, INT32_MAX));
            m_iRespDelay = m_lag.sample(lag);
            planned = pacing::networkFrames(c, pacing::dueFrames(elapsed, frameBefore, m_iRespDelay));
            break;
        }
    }
    processPursueFrame(static_cast<int>(std::clamp<int64_t>(
        static_cast<int64_t>(m_iServerFrame) - bm->getFrameCount(), INT32_MIN, INT32_MAX)));
    for (int i = 0; i < planned && !m_vecFrameUnits.empty(); ++i) {
        if (!ProcessProtcol()) continue;  // a dropped unit steps nothing
        if (!m_bRunning || m_bSkillChoicePause) break;
        if (BattleManager* world = BattleManager::Instance()) {
            world->updateSingleFrame();
            if (onLogicFrame) onLogicFrame(world->getFrameCount());
        }
    }
    if (paused) return;
    m_iLastRunFrames = planned;
    m_window.count(planned);
}

bool GameScene::ProcessProtcol() {
    if (m_vecFrameUnits.empty()) return false;
    zeph::net::PtoWatcher::PtoUnit unit = m_vecFrameUnits.front();
    m_vecFrameUnits.pop_front();
    // A fetched unit is the scene's: it goes once the world has applied (or dropped) it.
    const std::unique_ptr<pto::Message> owned(unit.message);
    const BattleManager* bm = BattleManager::ConstInstance();
    const int f = bm != nullptr ? bm->getFrameCount() : 0;
    auto* impl = pto::message_cast<SFrameUpdate_Impl>(unit.message);
    if (impl == nullptr || impl->frames_size() == 0) {
        // The intake only makes units with frames; anything else never steps the world.
        engine::log("GameScene: frame unit %d without frames dropped at frame %d", unit.id, f);
        return false;
    }
    if (f % pacing::kSyncEvery == 0) {
        auto* sync = new pto::battle::COperateMessage__Sync();
        const RandNum& rn = RandNum::Instance();
        sync->set_frame(static_cast<uint32_t>(f));
        sync->set_randomnum(static_cast<uint32_t>(rn.drawCount()));
        sync->set_randomcallmark(rn.lastCallMark());
        sendBattle(sync, true);
    }
    if (BattleNet* n = net()) {
        std::vector<BattleNet::LocalCommand> none;
        n->CombineAndRealeaseSubProtocols(impl, none);
    }
    m_pFieldController->handleFrameUpdate(*impl);
    return true;
}

void GameScene::processPursueFrame(int behind) {
    const bool watching = replaying() || spectating();
    switch (m_pursue.decide(behind, watching)) {
        case pacing::Pursue::Act::kStart:
            // The catch-up shows the cover, whether or not the entry's is still up.
            if (LoadingLayer* loading = getLoadingLayer()) loading->show();
            showLoading(50.0f);
            [[fallthrough]];
        case pacing::Pursue::Act::kProgress: {
            auto* reset = new pto::battle::COperateMessage__ResetPurseFrame();
            reset->set_start(true);
            sendBattle(reset, true);
            showLoading(m_pursue.coverPercent());
            break;
        }
        case pacing::Pursue::Act::kHold: {
            auto* reset = new pto::battle::COperateMessage__ResetPurseFrame();
            reset->set_start(true);
            sendBattle(reset, true);
            break;
        }
        case pacing::Pursue::Act::kEnd:
            afterPursueFrame();
            break;
        case pacing::Pursue::Act::kLoadingOnly:
            simulatePursueFrame();
            break;
        case pacing::Pursue::Act::kNone:
            break;
    }
}

void GameScene::simulatePursueFrame() {
    m_fLoadingPercent = 50.0f;
    m_bLoadingAnimating = true;
}

void GameScene::afterPursueFrame() {
    showLoading(100.0f);
    showReadyCountdown();
    if (m_pUILayer != nullptr) m_pUILayer->bestPlayerTimer = kBestPlayerInterval;
}

void GameScene::showReadyCountdown() {
    const SMapInfo& map = mapInfo();
    const ReadyCountdown ready = chooseReadyCountdown(watchOnly(), map.GetMapType(), map.GetRoomType(), map.mapId);
    BattleHUD_ReadyCountdown* overlay = nullptr;
    const char* name = nullptr;
    switch (ready) {
        case ReadyCountdown::Nothing:
        case ReadyCountdown::CompleteNow:
            break;
        case ReadyCountdown::FootBall:
            overlay = BattleHUD_FootBallReady::create();
            name = "FootBallReady";
            break;
        case ReadyCountdown::RedPacket:
            overlay = BattleHUD_RedPacketReady::create();
            name = "RedPacketReady";
            break;
    }
    if (overlay != nullptr) {
        // In the scene before it starts: a countdown without its animations ends at once.
        addChild(overlay, 12, name);
        overlay->show([this] { readyStep(); });
    } else if (ready != ReadyCountdown::Nothing) {
        // Also when the countdown's layout did not load: the player still gets the panels.
        readyStep();
    }
}

void GameScene::readyStep() {
    const PlayInfo* p = PlayerInfoManager::Instance().getPlayInfoByIndex(ownIndex());
    if (p != nullptr && p->live) return;
    if (!m_bSingleMode) {
        if (SceneManager* sm = SceneManager::Instance()) sm->startRepick();
    }
    if (m_pUILayer == nullptr) return;
    if (p != nullptr)
        m_pUILayer->setRespawnPanel(true, false);
    else
        m_pUILayer->showSelectHero(false);
}

// ---------------------------------------------------------------------------------------------
// Entry

void GameScene::initBattleGame() {
    sendCNetReset();
    auto* freq = new pto::battle::COperateMessage__SendFrequency();
    freq->set_esendfrequency(static_cast<pto::battle::SendFrequencyEnum>(1));
    m_frequency.high = false;
    sendBattle(freq, true);
}

void GameScene::initSingleGame() {
    // A local game has no server entry to keep apart from, and a stage an earlier battle left
    // (a network battle replaced by a forced logout) would refuse this entry.
    s_iBattleStage = -1;
    status()->setBattleServer("", 0, 0, 1, 1);
    pto::room::SEnterBattle enter;
    auto& now = GameSceneHooks::get().nowSeconds;
    enter.set_seed(now ? now() : 1u);
    enter.set_battlestage(1);
    enter.set_serverframe(0);
    enter.set_framepersecond(90);
    enter.set_preparetime(0);
    enter.set_lastpreparetime(0);
    const int limit = mapInfo().roomFlag ? korvo_util::saturatingToInt(rulesTimeLimit()) : gameLimitSetting();
    enter.set_gamelimittime(static_cast<uint32_t>(std::max(0, limit)));
    pto::StockMessage<pto::room::SEnterBattle> wrapped(new pto::room::SEnterBattle(enter));
    processSEnterBattle(&wrapped, nullptr);
}

void GameScene::sendCNetReset() {
    auto* reset = new pto::battle::CNetReset();
    NetworkStatusManager* s = status();
    reset->set_isfirst(s_iBattleStage == -1);
    reset->set_matchid(s->m_ullMatchId);
    reset->set_teamindex(static_cast<uint32_t>(s->m_iTeamIndex));
    session::RoleProfileLink& profile = session::RoleProfileLink::get();
    auto* info = reset->mutable_playerinfo();
    info->set_nickname(profile.nickname());
    info->set_accountid(profile.accountId());
    info->set_headicon(profile.headIcon());
    info->set_customheadicon(profile.customHeadIcon());
    info->set_nationalflag(profile.nationalFlag());
    info->set_openmic(CVoiceMgr::s_bOpen && CVoiceMgr::s_bOpenTalking &&
                      engine::UserDefault::getInstance().getBoolForKey("STRING_OPEN_MIC", false));
    info->set_monthlycard(profile.monthCardLeftTime() > 0);
    const VIPDataMgr* vip = VIPDataMgr::s_pInstance;
    info->set_viplvl(vip == nullptr || vip->m_frozen ? -1 : vip->m_vipLevel);
    RoleInfoManager& r = role();
    if (!r.m_matchEnhanceInfo.empty()) reset->set_enhanceinfo(r.m_matchEnhanceInfo);
    if (!BattleDataManager::Instance().getMapInfo().empty())
        reset->set_definemapinfo(BattleDataManager::Instance().getMapInfo());
    reset->set_frameip(r.m_frameIp);
    reset->set_frameport(static_cast<uint32_t>(std::max(0, r.m_framePort)));
    if (r.m_mapInfo.GetMapType() == 7) {
        reset->set_pvedata(r.m_pveData);
        reset->set_pvebringdata(r.m_pveBringData);
    }
    const std::string& frameName = SpectatorSystem::getInstance()->GetFrameName();
    if (!frameName.empty()) reset->mutable_obplayerinfo()->set_framename(frameName);
    sendBattle(reset, true);
}

void GameScene::processSEnterBattle(pto::Message* msg, zeph::net::PtoWatcher*) {
    const pto::room::SEnterBattle* enter = nullptr;
    if (auto* stock = dynamic_cast<pto::StockMessage<pto::room::SEnterBattle>*>(msg)) enter = stock->get();
    if (enter == nullptr) {
        engine::log("GameScene: battle entry of the wrong kind ignored");
        return;
    }
    if (static_cast<int64_t>(enter->battlestage()) > static_cast<int64_t>(s_iBattleStage)) {
        m_pPendingEnterBattle = std::make_unique<pto::room::SEnterBattle>(*enter);
        s_iBattleStage = static_cast<int>(std::min<uint32_t>(enter->battlestage(), INT32_MAX));
        SysTime::Instance()->resetBattleStartTime();
        if (BattleNet* n = net()) n->m_minLag.store(INT32_MAX);
    } else {
        engine::log("GameScene: battle entry of stage %u not above %d ignored", enter->battlestage(), s_iBattleStage);
    }
    m_bEnterBattleReceived = true;
    const SMapInfo& map = mapInfo();
    const int type = map.GetMapType();
    if (!spectating() && type != 4 && type != 7 && map.kind != 2 && map.kind != 3 && !replaying()) {
        ReplaySystem::getInstance()->StartRecord(enter, m_bSingleMode);
    }
}

void GameScene::processSEnterBattle_impl(const pto::room::SEnterBattle& msg) {
    if (m_bBattleStarted) {
        // A later stage of the same match starts a fresh world and fresh layers.
        deinitLevel();
        PlayerInfoManager::Instance().clear();
        createBattleMgr();
        initGameAndUILayer();
    }
    CustomTimer::s_Instance.UnFreezeTimer();
    RandNum::Instance().Initialize(static_cast<int>(msg.seed()), false);
    if (msg.framepersecond() >= 30) {
        int32_t frame = 0;
        if (BattleNet::serverLogicFrame(msg.serverframe(),
                                        BattleNet::framesPerLogicFrame(msg.framepersecond()), frame))
            m_iServerFrame = frame;
        else
            engine::log("GameScene: battle entry at server frame %u is past any battle; no catch-up target",
                        msg.serverframe());
        m_pursue.checkPending = true;
    }
    initTerrain();
    BattleManager* bm = BattleManager::Instance();
    if (bm == nullptr) return;
    bm->init();
    if (mapInfo().GetMapType() == 7) {
        setHudTime(0.0f, 0.0f, rulesTimeLimit(), 0.0f);
    } else {
        setHudTime(static_cast<float>(msg.preparetime()), static_cast<float>(msg.lastpreparetime()),
                   static_cast<float>(msg.gamelimittime()), static_cast<float>(msg.extratime()));
    }
    if (ReadIniConfig::OPEN_B2WORLD) setDebugDraw();
    bm->enterBattle(&msg, role().m_aiInfos, mapInfo().GetMapType(), mapInfo().GetRoomType(), role().m_difficulty);
    ReplaySystem::getInstance()->setMapType(mapInfo().GetMapType());
    checkSelf();
    m_bBattleStarted = true;
    if (BattleNet* n = net()) n->setHasSendCBattleReady(true);
    if (SceneManager* sm = SceneManager::Instance()) sm->stopMusic(false);
    m_strBattleMusic = battleMusic(bm->getMatchState() != 0 ? 1 : 0);
    if (SceneManager* sm = SceneManager::Instance()) sm->m_strBGMName = m_strBattleMusic;
}

// ---------------------------------------------------------------------------------------------
// Exit

void GameScene::sendLeaveBattle() {
    m_bRunning = false;
    sendBattle(new pto::battle::COperateMessage__LeaveBattle(), true);
    sendBattleLog(ownIndex(), 1, false, true);
    sendEnemyInfo();
    const SMapInfo& map = mapInfo();
    if (m_bSingleMode && !m_bExerciseMode && map.kind != 2 && map.kind != 3 && map.GetMapType() != 7) {
        if (SceneManager* sm = SceneManager::Instance()) sm->sendUpdateUserStatus(3, -1);
    }
}

void GameScene::ExitGameScene(bool toRebattle, bool toMain) {
    if (auto& box = GameSceneHooks::get().linkingBox) box(kTextLinking);
    m_iExitCountdown = 1;
    m_bExitToRebattle = toRebattle;
    m_bExitToMain = toMain;
    m_bResetStageOnExit = true;
    if (spectating() && !replaying()) {
        auto* over = new pto::room::CMatchObserveOver();
        over->set_matchid(status()->m_ullMatchId);
        over->set_isobend(!m_bRunning);
        sendLogic(over);
    }
    // The exit is decided: nothing of the battle runs from here but its leave messages. The
    // switch follows two frames later, as the exit's wait shows and the battle connection sends
    // what the exit queued; the clock that counts them is no part of the battle.
    engine::Director& director = engine::Director::getInstance();
    if (director.getRunningScene() == this) director.cutRunningScene();
    director.getScheduler().scheduleUpdate(
        &m_iExitCountdown, kStepPriority, false,
        [this](float) {
            if (m_iExitCountdown > 0) {
                --m_iExitCountdown;
                return;
            }
            performExit();
        },
        false);
}

void GameScene::performExit() {
    m_iExitCountdown = -1;
    engine::Director::getInstance().getScheduler().unscheduleUpdate(&m_iExitCountdown);
    SceneManager* sm = SceneManager::Instance();
    if (sm == nullptr) return;
    const bool wasReplay = replaying();
    const bool autoRun = ReadIniConfig::AUTO_RUN;
    if (m_bExitToRebattle) {
        m_bExitToRebattle = false;
        sm->enterMainSceneForRebattle(autoRun && !wasReplay);
    } else if (m_bSingleMode && !sm->m_bLoggedIn) {
        sm->enterStartScene(false);
    } else if (autoRun) {
        sm->enterMainSceneForRebattle(!wasReplay);
    } else if (mapInfo().roomFlag) {
        sm->enterCreativeWorkshopEditor(false);
    } else if (wasReplay || m_bSingleMode || m_bExitToMain) {
        sm->enterMainScene(false);
    } else {
        sm->enterMainSceneForRebattle(false);
    }
}

void GameScene::leaveFromGameScene(bool sendLeave) {
    SceneManager* sm = SceneManager::Instance();
    if (m_bSingleMode && sm != nullptr && !sm->m_bLoggedIn) {
        m_bResetStageOnExit = true;
        deInitUILayer();
        sm->enterStartScene(false);
        return;
    }
    if (sendLeave) sendLeaveBattle();
    m_bResetStageOnExit = true;
    deInitUILayer();
    if (sm != nullptr) sm->enterMainScene(false);
}

void GameScene::playerLeaveBattle(int playerIndex) {
    if (m_bSingleMode) return;
    const PlayInfo* p = PlayerInfoManager::Instance().getPlayInfoByIndex(playerIndex);
    const BattleManager* bm = BattleManager::ConstInstance();
    if (p == nullptr || bm == nullptr || bm->findEntityByKey(p->common.key) == nullptr) return;
    const ViewEntity* main = getViewEntityByKey(getMainHeroKey());
    const int mainCamp = main != nullptr ? main->getCamp() : -1;
    if (bm->findEntityByKey(p->common.key)->getCamp() != mainCamp) return;
    if (m_pUILayer != nullptr) {
        std::string name = p->common.nickName;
        m_pUILayer->setTeamMemberLeaveBattle(name.data());
    }
}

bool GameScene::onHeroDisconnected(const LogicEventArgs& base) {
    if (m_bSingleMode) return true;
    const int index = static_cast<const IntArgs&>(base).value;
    playerLeaveBattle(index);
    if (index != ownIndex() && PlayerInfoManager::Instance().CanSendLogInfo(ownIndex(), index))
        sendBattleLog(index, 2, false, false);
    return true;
}

void GameScene::SingleGameOver() {
    if (LogicEventSystem* es = events()) {
        LogicEventArgs a;
        es->RoomEnd.FireEvent(a, true);
    }
    processSBattleGameOver(nullptr, nullptr);
}

void GameScene::processSBattleGameOver(pto::Message*, zeph::net::PtoWatcher*) {
    const bool hasOwn = PlayerInfoManager::Instance().getPlayInfoByIndex(ownIndex()) != nullptr;
    if (!m_pursue.pursuing && (hasOwn || watchOnly())) return;
    auto leave = [this] {
        sendLeaveBattle();
        ExitGameScene(false, false);
    };
    // The leave sends the own seat's battle log (a single game's names match 0): none without
    // an own record.
    confirmBox(kTextBattleOver, leaving(this, hasOwn, m_bSingleMode ? 0 : status()->m_ullMatchId), leave, leave);
}

void GameScene::processSRoomInexistence(pto::Message*, zeph::net::PtoWatcher*) {
    if (spectating() && SpectatorSystem::getInstance()->IsStreamEnded()) return;
    if (!m_bRunning) return;
    auto exit = [this] { ExitGameScene(false, false); };
    netErrorBox(spectating() ? kTextRoomGoneWatching : kTextRoomGone, exiting(this), exit, exit);
}

void GameScene::setDebugDraw() {
    BattleManager* bm = BattleManager::Instance();
    b2World* world = bm != nullptr ? bm->getB2World() : nullptr;
    if (world == nullptr) return;
    if (!m_pDebugDraw) m_pDebugDraw = std::make_unique<GLESDebugDraw>(100.0f);
    m_pDebugDraw->SetFlags(b2Draw::e_shapeBit | b2Draw::e_jointBit | b2Draw::e_aabbBit | b2Draw::e_pairBit |
                           b2Draw::e_centerOfMassBit);
    world->SetDebugDraw(m_pDebugDraw.get());
    if (m_pAfterDrawListener == nullptr)
        m_pAfterDrawListener = engine::Director::getInstance().getEventDispatcher().addCustomEventListener(
            engine::Director::kEventAfterDraw, [this](engine::EventCustom*) { onAfterDraw(); });
}

void GameScene::onAfterDraw() {
    engine::gl::enableVertexAttribs(engine::gl::kAttribPosition);
    drawB2World();
}

void GameScene::drawB2World() {
    BattleManager* bm = BattleManager::Instance();
    b2World* world = bm != nullptr ? bm->getB2World() : nullptr;
    // Reads the bodies only: the drawing never touches the simulation.
    if (m_pDebugDraw && world != nullptr) world->DebugDraw();
}

void GameScene::ReviveSelf() {
    sendBattle(new pto::battle::COperateMessage__Revive(), true);
    if (SceneManager* sm = SceneManager::Instance()) sm->stopRepick();
}

int GameScene::loginTip(int code) {
    switch (code) {
        case 1: case 15: return 0;
        case 2: return 3003;
        case 3: return 3005;
        case 4: case 5: return 3017;
        case 6: return 3001;
        case 7: return 3006;
        case 8: return 3004;
        case 9: case 13: return 3012;
        case 10: return 3002;
        case 11: return 3008;
        case 12: return 3014;
        case 14: return 3015;
        case 17: return 3019;
        case 19: return 3093;
        default: return 3009;
    }
}

bool GameScene::OnLoginSuccess(const LogicEventArgs& base) {
    const auto& a = static_cast<const LoginCodeEventArgs&>(base);
    const int code = a.code;
    if ((code == 1 || code == 17) && a.value != -1) engine::UserDefault::getInstance().setIntegerForKey("area_id", a.value);
    if (code == 6 || code == 10) {
        NetworkStatusManager* s = status();
        s->m_bReconnectEnabled = false;
        if (BattleNet* n = net()) n->Close(1, false);
        auto leave = [] {
            status()->m_bReconnectEnabled = true;
            SceneManager* sm = SceneManager::Instance();
            if (sm != nullptr && sm->getSceneType() == Scene_Game) {
                sm->enterStartScene(false);
                LogicNet::Instance()->Close();
            }
        };
        // Either button leaves, while the connection is still given up (nothing took it back).
        netErrorBox(code == 6 ? 3001 : 3002,
                    {this, []() -> std::string {
                         return status()->m_bReconnectEnabled ? "the connection was taken back" : "";
                     }},
                    leave, leave);
    } else if (code == 14) {
        if (auto& box = GameSceneHooks::get().confirmInfo) box(3015);
    } else if (code == 15) {
        const SMapInfo& map = mapInfo();
        if (m_bSingleMode && !m_bExerciseMode && map.kind != 2 && map.kind != 3 && map.GetMapType() != 7) {
            if (SceneManager* sm = SceneManager::Instance()) sm->sendUpdateUserStatus(2, -1);
        }
    }
    const int tip = loginTip(code);
    if (tip != 0) {
        if (auto& show = GameSceneHooks::get().tip) show(tip);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// End-of-battle reports

namespace {

battle_reports::GameOverContext gameOverContext(bool single, bool exercise) {
    battle_reports::GameOverContext c;
    const SMapInfo& map = mapInfo();
    c.singleMode = single;
    c.exerciseMode = exercise;
    c.spectating = spectating();
    c.mapKind = map.kind;
    c.mapType = map.GetMapType();
    c.mapId = static_cast<uint64_t>(std::max(0, map.mapId));
    c.matchId = status()->m_ullMatchId;
    c.ownSeat = status()->m_iPlayerIndex;
    c.singleAiLevel = role().m_difficulty;
    c.md5Method = battle_reports::md5Method();
    if (c.mapKind == 2) {
        c.rankingOpen = SceneWorkshops::get().curOpenRanking();
        c.mapVersion = static_cast<int>(SceneWorkshops::get().curNewestReleaseMapVersion());
    }
    return c;
}

battle_reports::BattleLogContext logContext(bool single, float pursueTime) {
    battle_reports::BattleLogContext c;
    const BattleManager* bm = BattleManager::ConstInstance();
    c.singleGame = single;
    c.matchId = status()->m_ullMatchId;
    c.mapType = bm != nullptr ? bm->getMapType() : mapInfo().GetMapType();
    c.roomType = bm != nullptr ? bm->getRoomType() : mapInfo().GetRoomType();
    c.ownSeat = status()->m_iPlayerIndex;
    c.groupSize = role().m_groupSize;
    c.fightLevel = role().m_roomFightLevel;
    c.pursueTime = pursueTime;
    return c;
}

}  // namespace

void GameScene::sendCGameOver(bool result) {
    auto over = std::make_unique<pto::room::CGameOver>();
    const battle_reports::GameOverResult r =
        battle_reports::buildGameOver(gameOverContext(m_bSingleMode, m_bExerciseMode), result, *over);
    switch (r.kind) {
        case battle_reports::GameOverKind::kNothing:
            return;
        case battle_reports::GameOverKind::kUserStatus:
            if (SceneManager* sm = SceneManager::Instance()) sm->sendUpdateUserStatus(4, r.userStatusLevel);
            return;
        case battle_reports::GameOverKind::kObserveResult: {
            auto* watched = new pto::room::CMatchObserveResult();
            watched->set_matchid(status()->m_ullMatchId);
            sendLogic(watched);
            return;
        }
        case battle_reports::GameOverKind::kReport:
            sendLogic(over.release());
            return;
    }
}

void GameScene::notifyServerGameEnd(bool settled, bool result) {
    if (settled) sendCGameOver(result);
    sendAIBattleLog();
    sendBattleLog(ownIndex(), 0, true, true);
    sendEnemyInfo();
}

void GameScene::sendBattleLog(int playerIndex, int, bool settled, bool withCatchUpTime) {
    auto log = std::make_unique<pto::room::CBattleLogInfo>();
    if (!battle_reports::updateCBattleLogInfo(logContext(m_bSingleMode, m_pursue.time), *log, playerIndex, settled,
                                              withCatchUpTime))
        return;
    sendLogic(log.release());
}

void GameScene::sendAIBattleLog() {
    auto logs = std::make_unique<pto::room::CAIBattleLogs>();
    if (!battle_reports::buildAIBattleLogs(logContext(m_bSingleMode, m_pursue.time), *logs)) return;
    sendLogic(logs.release());
}

void GameScene::sendEnemyInfo() {
    auto info = std::make_unique<pto::friends::CSendEnemyInfo>();
    if (!battle_reports::buildEnemyInfo(m_bSingleMode, role().m_enemies, *info)) return;
    role().m_enemies.clear();
    sendLogic(info.release());
}

void GameScene::uploadSaveData(int level) {
    auto* upload = new pto::room2::CUploadLevelData();
    auto* data = upload->mutable_savedata();
    data->set_mapid(mapInfo().mapId);
    data->set_level(level + 1);
    PlayerInfoManager::Instance().savePlayerData(upload);
    if (data->datalist_size() < 1) {
        delete upload;
        return;
    }
    sendBattle(upload, true);
    if (LogicEventSystem* es = events()) {
        IntArgs a;
        a.value = 1;
        es->LevelSaveState->FireEvent(a, true);
    }
}

void GameScene::openBattleResult() {
    m_barPool.clear();
    PlayerInfoManager::Instance().sortAllInfos();
    if (spectating()) {
        if (m_pUILayer != nullptr) m_pUILayer->endSpectator();
        return;
    }
    if (PlayerInfoManager::Instance().getPlayInfoByIndex(ownIndex()) != nullptr || watchOnly()) {
        if (LogicEventSystem* es = events()) {
            LogicEventArgs a;
            es->MatchToGameOver.FireEvent(a, true);
        }
    }
}

bool GameScene::onHeroMatch2GameOver(const LogicEventArgs&) {
    if (auto& open = GameSceneHooks::get().openBattleResult) {
        open();
        return true;
    }
    const SMapInfo& map = mapInfo();
    battleresult::ResultChoice choice =
        battleresult::chooseGameOverScreen(map.GetRoomType(), map.GetMapType(), ownResultRecord());
    // A match of the team-out kind that ends on time or by the server's room end had no
    // team-out of the own camp, so no screen is open: without one the player would be left in
    // a finished battle with no way back, so the own camp's screen opens now.
    const std::optional<battleresult::OwnPlayer> own = ownResultRecord();
    if (choice.screen == battleresult::ResultScreen::None && map.GetMapType() == 1 && own &&
        getChildByName("BattleResult") == nullptr) {
        choice.screen = battleresult::ResultScreen::BattleRoyale;
        choice.entityKey = getMainHeroKey();
        choice.rank = own->teamRank > 0 ? own->teamRank : 1;
        choice.zOrder = 0;
        choice.childName = "BattleResult";
    }
    showResultScreen(choice);
    return true;
}

bool GameScene::hasCommentViewInBattleResult() const {
    const engine::Node* result = getChildByName("BattleResult");
    return result != nullptr && result->getChildByName("CTextValueEditPanelForComment") != nullptr;
}

std::optional<battleresult::OwnPlayer> GameScene::ownResultRecord() const {
    const PlayInfo* own = PlayerInfoManager::Instance().getPlayInfoByIndex(ownIndex());
    if (own == nullptr) return std::nullopt;
    battleresult::OwnPlayer p;
    p.entityKey = own->common.key;
    p.camp = own->common.camp;
    p.teamRank = own->teamRank;
    return p;
}

void GameScene::showResultScreen(const battleresult::ResultChoice& choice) {
    // The room-invalid notice shows only while the battle runs, and it has ended here.
    switch (choice.screen) {
    case battleresult::ResultScreen::None: return;
    case battleresult::ResultScreen::Standard: {
        removeChildByName(choice.childName, true);
        BattleResult2* screen = BattleResult2::create();
        if (screen == nullptr || !screen->initLayer(choice.showExpBar)) {
            engine::log("battle scene: the result screen did not build");
            return;
        }
        addChild(screen, choice.zOrder, choice.childName);
        return;
    }
    case battleresult::ResultScreen::PvE: {
        removeChildByName(choice.childName, true);
        BattleResult_PVE* screen = BattleResult_PVE::create();
        if (screen == nullptr) {
            engine::log("battle scene: the PvE result screen did not build");
            return;
        }
        addChild(screen, choice.zOrder, choice.childName);
        return;
    }
    case battleresult::ResultScreen::Activity: {
        removeChildByName(choice.childName, true);
        BattleResult_Activity* screen = BattleResult_Activity::create();
        if (screen == nullptr) return;
        // A screen without the own record still shows its layout and leaves by its buttons.
        if (!screen->initLayer(choice.entityKey, choice.rank))
            engine::log("battle scene: the activity result screen has no record of key %d", choice.entityKey);
        addChild(screen, choice.zOrder, choice.childName);
        return;
    }
    case battleresult::ResultScreen::BattleRoyale: {
        removeChildByName(choice.childName, true);
        BattleResult_PUBG* screen = BattleResult_PUBG::create();
        if (screen == nullptr) return;
        if (!screen->initLayer(choice.entityKey, choice.rank))
            engine::log("battle scene: the battle-royale result screen has no record of key %d", choice.entityKey);
        addChild(screen, choice.zOrder, choice.childName);
        return;
    }
    }
}

void GameScene::endOfMatchReports(bool result) {
    if (logicUp()) {
        if (!replaying()) notifyServerGameEnd(true, result);
    } else {
        if (auto& reconnect = GameSceneHooks::get().reconnectLogic) reconnect();
        m_bGameOverPending = true;
    }
}

bool GameScene::onRoomEnd(const LogicEventArgs&) {
    if (!m_bRunning) return true;  // one end per battle: a second end rule on the same death changes nothing
    if (PlayerInfoManager::Instance().getPlayInfoByIndex(ownIndex()) == nullptr && !watchOnly()) {
        processSBattleGameOver(nullptr, nullptr);
        return true;
    }
    m_bRunning = false;
    BattleDataManager::Instance().calcTitle();
    openBattleResult();
    endOfMatchReports(true);
    m_bMusicPending = false;
    if (SceneManager* sm = SceneManager::Instance()) sm->stopMusic(true);
    if (BattleNet* n = net()) n->Close(0, true);
    return true;
}

bool GameScene::onTeamOut(const LogicEventArgs& base) {
    const auto& a = static_cast<const Int3Args&>(base);
    const int camp = a.value1;
    const int rank = a.value3;
    const BattleManager* bm = BattleManager::ConstInstance();
    if (bm == nullptr) return true;
    PlayerInfoManager& players = PlayerInfoManager::Instance();
    const SMapInfo& map = mapInfo();
    if (bm->getMapType() != 1) {
        const PlayInfo* own = players.getPlayInfoByKey(getMainHeroKey());
        if (map.kind == 2 || map.kind == 3 || map.GetMapType() == 7) {
            if (own != nullptr && (own->common.camp == camp || rank == 2)) {
                showLoading(100.0f);
                if (LogicEventSystem* es = events()) {
                    LogicEventArgs end;
                    es->RoomEnd.FireEvent(end, true);
                }
            }
        } else if (m_bRunning) {
            sendLeaveBattle();
            m_bRunning = true;  // the leave cleared it: the match end runs, once
            if (LogicEventSystem* es = events()) {
                LogicEventArgs end;
                es->RoomEnd.FireEvent(end, true);
            }
        }
        return true;
    }
    auto* teamEnd = new pto::battle::CBattleTeamEnd();
    battle_reports::buildBattleTeamEnd(camp, rank, *teamEnd);
    sendBattle(teamEnd, true);
    const PlayInfo* own = players.getPlayInfoByIndex(ownIndex());
    if (own == nullptr) return true;
    const bool ownCamp = own->common.camp == camp;
    const bool ownEnd = (ownCamp && rank != 2) || (!ownCamp && rank == 1);
    // One result per battle: several leaves in one frame after the match is decided (or a
    // replay's repeated team end) name the winner again.
    if (ownEnd && !m_bRunning)
        engine::log("GameScene: camp %d out at rank %d after the battle ended; no second result", camp, rank);
    if (ownEnd && m_bRunning) {
        if (m_pUILayer != nullptr) m_pUILayer->setVisible(false);
        showLoading(100.0f);
        if (!role().m_watching && m_pGameLayer != nullptr) {
            m_pGameLayer->setMainHeroKey(players.findKeyByIndex(ownIndex()));
            if (m_pUILayer != nullptr) m_pUILayer->CheckMainInMap(true);
        }
        if (auto& open = GameSceneHooks::get().openBattleResult)
            open();
        else
            showResultScreen(battleresult::chooseTeamOutScreen(bm->getMapType(), ownResultRecord(), camp, rank, getMainHeroKey()));
        m_bRunning = false;
        m_bMusicPending = false;
        if (SceneManager* sm = SceneManager::Instance()) sm->stopMusic(true);
        if (logicUp()) {
            notifyServerGameEnd(false, true);
        } else {
            if (auto& reconnect = GameSceneHooks::get().reconnectLogic) reconnect();
            m_bGameOverPending = true;
        }
    }
    if (rank == 1) {
        setViewUpdateScale(0.1f);
        if (BattleNet* n = net()) n->Close(0, true);
    }
    return true;
}

bool GameScene::onRoomInvalid(const LogicEventArgs&) {
    if (m_bRunning) {
        auto exit = [this] { ExitGameScene(false, false); };
        netErrorBox(kTextRoomInvalid, exiting(this), exit, nullptr);
    }
    return true;
}

bool GameScene::onHeroReborn(const LogicEventArgs& base) {
    const auto& a = static_cast<const HeroRebornEventArgs&>(base);
    if (a.entityKey != getMainHeroKey()) return false;
    if (!m_bSingleMode) {
        if (SceneManager* sm = SceneManager::Instance()) sm->startRepick();
    }
    const int count = mapInfo().GetInt("V_I_Value_ReviveCount");
    const PlayInfo* p = PlayerInfoManager::Instance().getPlayInfoByKey(a.entityKey);
    const bool remain = count == -1 || (p != nullptr && revivesRemain(count, p->deaths));
    if (m_pUILayer != nullptr) m_pUILayer->setRespawnPanelDisableRevive(true);
    if (!watchOnly()) {
        if (auto& panel = GameSceneHooks::get().respawnPanel)
            panel(remain);
        else if (m_pUILayer != nullptr)
            m_pUILayer->setRespawnPanel(remain, false);
    }
    return true;
}

bool GameScene::onHeroKilled(const LogicEventArgs& base) {
    const auto& a = static_cast<const KillEventArgs&>(base);
    const std::string enemy = battle_reports::enemyOfKill(ownIndex(), a.killedKey, a.killerKey);
    if (!enemy.empty()) role().m_enemies[enemy] += 1;
    // The own hero fell with a score at or above the row below the top score reward.
    PlayerInfoManager& players = PlayerInfoManager::Instance();
    if (players.findIndexByKey(a.killedKey) != ownIndex()) return true;
    const PlayInfo* p = players.getPlayInfoByKey(a.killedKey);
    const auto* top = config::Role::RewardModule::maxScoreReward;
    const auto* row = top != nullptr ? zeph::xconf::TableConfigs::get<config::Role::ScoreRewardConfig>(top->Id - 10000)
                                     : nullptr;
    LogicEventSystem* es = events();
    if (p == nullptr || row == nullptr || es == nullptr || p->score < row->Score) return true;
    std::vector<int32_t> skills;
    p->skillRandom.GetSelectedSkillsID(&skills);
    HeroLeaveForOverScoreArgs over(p->kills, p->assists, p->deaths, p->score, 0, p->maxKillStreak, &skills);
    es->HeroLeaveForOverScore.FireEvent(over, true);
    return true;
}

bool GameScene::onHeroScoreLevelup(const LogicEventArgs&) {
    if (mapInfo().GetMapType() == 7 && m_iLevelRequest >= 0) uploadSaveData(m_iLevelRequest);
    return true;
}

bool GameScene::onPlayerLeaveBattle(const LogicEventArgs& base) {
    if (m_bSingleMode) return true;
    const auto& a = static_cast<const LeaveBattleEventArgs&>(base);
    PlayerInfoManager& players = PlayerInfoManager::Instance();
    const PlayInfo* p = players.getPlayInfoByIndex(a.playerIndex);
    if (p == nullptr) return true;
    const BattleManager* bm = BattleManager::ConstInstance();
    std::vector<const PlayInfo*> camp;
    players.getPlayersInfoByCamp(p->common.camp, &camp);
    if (bm != nullptr && (bm->getRankingFlags() & 0x20000u) != 0 && camp.size() <= 1) {
        // The match ends once: another lone leaver of the frame that ended it ends nothing.
        if (!m_bRunning) return true;
        sendLeaveBattle();
        m_bRunning = true;  // the leave cleared it: the match end below runs, once
        LogicEventArgs end;
        onRoomEnd(end);
    } else {
        playerLeaveBattle(a.playerIndex);
    }
    return true;
}

bool GameScene::onEntityFunctionEvent(const LogicEventArgs& base) {
    const auto& a = static_cast<const EntityFunctionEventArgs&>(base);
    if (a.eventId != 21 || a.param.empty()) return true;
    const BattleManager* bm = BattleManager::ConstInstance();
    const Entity* e = bm != nullptr ? bm->findEntityByKey(a.entityKey) : nullptr;
    if (e == nullptr) return true;
    korvo_util::JsonDoc doc = korvo_util::jsonParse(a.param);
    if (!doc || !cJSON_IsObject(doc.get())) return true;
    const std::optional<int> level = korvo_util::jsonInt(doc.get(), "level");
    if (!level) return true;
    if (*level >= 0) {
        m_iLevelRequest = korvo_util::saturatingToInt(e->getValueByType(*level, 100.0f, nullptr) - 1.0f);
    } else if (*level == -4) {
        m_bLevelChangeArmed = true;
    } else {
        m_iLevelRequest = *level;
    }
    if (m_iLevelRequest == -3) m_iLevelRequest = 0;  // the current level of a map without workshop levels
    const cJSON* save = korvo_util::jsonMember(doc.get(), "saveData");
    if (save != nullptr && cJSON_IsTrue(save) && m_iLevelRequest >= 0) uploadSaveData(m_iLevelRequest);
    return true;
}

bool GameScene::onPVEReviveAdCallBack(const LogicEventArgs& base) {
    const auto& a = static_cast<const Int2Args&>(base);
    if (a.value1 == 5) notifyServerGameEnd(true, a.value2 == 0);
    return true;
}
