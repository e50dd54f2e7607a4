// The battle scene: its hooks, its making and unmaking, and entering and leaving it. The rest
// of its flow is in the GameScene*.cpp files beside it, each named for what it holds.

#include "battle/scene/GameScene.h"
#include "battle/scene/GameSceneParts.h"

#include <memory>

#include "battle/battle.pb.h"
#include "battle/match/BattleDataManager.h"
#include "battle/match/BattleFieldController.h"
#include "battle/match/BattleManager.h"
#include "battle/match/CustomTimer.h"
#include "battle/match/MatchRules.h"
#include "battle/match/PlayerInfoManager.h"
#include "battle/ui/BattleChatLines.h"
#include "battle/view/LayerNode.h"
#include "data/Neighbours.h"
#include "data/WindowNotices.h"
#include "data/role/RoleInfoManager.h"
#include "data/spectator/SpectatorInfoManager.h"
#include "data/team/CTeamMgr.h"
#include "data/text/MissingTexts.h"
#include "data/text/TextConfigLoader.h"
#include "engine/Director.h"
#include "engine/EventListener.h"
#include "engine/media/Armature.h"
#include "events/LogicEventSystem.h"
#include "friends/friends.pb.h"
#include "net/ProtocolMap.h"
#include "session/BattleClock.h"
#include "session/BattleNet.h"
#include "session/DeterminismFileUtil.h"
#include "session/LogicNet.h"
#include "room/room.pb.h"
#include "room2/room2.pb.h"
#include "ui/common/MessageTip.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/scene/SceneManager.h"
#include "ui/store/StoreWindowViews.h"
#include "util/TextFormatUtil.h"

using pto::battle::SFrameUpdate_Impl;

using gamescene::logicUp;
using gamescene::mapInfo;
using gamescene::net;
using gamescene::netErrorBox;
using gamescene::role;
using gamescene::status;
using gamescene::workshop;
using gamescene::workshopEntrySteps;

GameScene* GameScene::s_current = nullptr;
int GameScene::battleStage() { return BattleDataManager::Instance().getBattleStage(); }
void GameScene::resetBattleStage() { BattleDataManager::Instance().setBattleStage(-1); }
int GameScene::s_iLastThumbnailDir = -1;

namespace {

const char* text(int id) { return TextConfigLoader::s_pInstance.getTextByID(id); }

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
    // An id without a text is named by the lookup and its empty tip counted as every tip is.
    tip = [](int id) { MessageTip::CreateTips(TextFormatUtil::getSingleton()->formatTextList(texts::tipText(id), {})); };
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
    // Before the HUD is made: it draws the lines from its opening.
    BattleChatLines::get().join();
    es->HeroReborn.RegisterCallback(this, [this](const LogicEventArgs& a) { return onHeroReborn(a); });
    es->PlayerLeaveBattle.RegisterCallback(this, [this](const LogicEventArgs& a) { return onPlayerLeaveBattle(a); });
    es->HeroScoreLevelup.RegisterCallback(this, [this](const LogicEventArgs& a) { return onHeroScoreLevelup(a); });
    es->HeroKilled.RegisterCallback(this, [this](const LogicEventArgs& a) { return onHeroKilled(a); });
    es->RoomEnd.RegisterCallback(this, [this](const LogicEventArgs& a) { return onRoomEnd(a); });
    es->RoomInvalid.RegisterCallback(this, [this](const LogicEventArgs& a) { return onRoomInvalid(a); });
    es->TeamOut.RegisterCallback(this, [this](const LogicEventArgs& a) { return onTeamOut(a); });
    es->KDAGameEnd.RegisterCallback(this, [this](const LogicEventArgs& a) { return onRoomEnd(a); });
    es->EntityFunctionView.RegisterCallback(this, [this](const LogicEventArgs& a) { return onEntityFunctionEvent(a); });
    m_sessionNotices.emplace(this);
    // A login's result is the session's state, whoever sent it (a reconnect in the battle).
    m_sessionNotices->onStateEvent(&LogicEventSystem::LoginResult, [this](const LogicEventArgs& a) { OnLoginSuccess(a); });
    // The host's word on the revive ad, which no window of the battle asked for.
    m_sessionNotices->onEvent(&LogicEventSystem::AdPlayResult, [this](const LogicEventArgs& a) { onPVEReviveAdCallBack(a); });
    // Over its result the battle shows the items gained.
    m_sessionNotices->onStoreNotice<data::ItemsGainedNotice>([this](const data::ItemsGainedNotice& n) {
        if (getChildByName("BattleResult") == nullptr) return false;
        storeview::showItemsGained(*this);
        return true;
    });
    // The match's end told by the battle's windows (the spectator's leave, the scene's reports).
    m_sessionNotices->onEvent(&LogicEventSystem::MatchToGameOver,
                              [this](const LogicEventArgs& a) { onHeroMatch2GameOver(a); });
    // A player's drop-out (its first field is the seat).
    m_sessionNotices->onEvent(&LogicEventSystem::PlayerLeaveRequest,
                              [this](const LogicEventArgs& a) { onHeroDisconnected(a); });
}

void GameScene::onExit() {
    uninstallOwnWindows();
    // The layers' sort keeps the views they last drew: they go with this battle, not at the next
    // battle's first frame, where their bars would hand their layouts to that battle's pool.
    LayerNode::clearSortBuffer();
    BattleChatLines::get().leave();
    if (LogicEventSystem* es = events()) {
        es->HeroReborn.UnRegisterCallback(this);
        es->PlayerLeaveBattle.UnRegisterCallback(this);
        es->HeroScoreLevelup.UnRegisterCallback(this);
        es->HeroKilled.UnRegisterCallback(this);
        es->RoomEnd.UnRegisterCallback(this);
        es->RoomInvalid.UnRegisterCallback(this);
        es->TeamOut.UnRegisterCallback(this);
        es->KDAGameEnd.UnRegisterCallback(this);
        es->EntityFunctionView.UnRegisterCallback(this);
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
    m_pDebugDraw.reset();
    if (m_bMatchRules) {
        match_rules::endBattle();
        m_bMatchRules = false;
    }
    deInitUILayer();
    removeLayers();
    if (m_bResetStageOnExit) {
        resetBattleStage();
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
