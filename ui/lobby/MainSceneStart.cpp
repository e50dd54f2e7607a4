// Leaving for a battle (match start, observe start, replay start) and the room server's error
// codes.

#include <memory>
#include <string>

#include "mapinfo/SMapInfo.h"
#include "data/LobbyNeighbours.h"
#include "data/Neighbours.h"
#include "data/clock/CTimeMgr.h"
#include "data/role/RoleClamp.h"
#include "data/role/RoleInfoManager.h"
#include "data/spectator/SpectatorInfoManager.h"
#include "engine/base/Log.h"
#include "events/LogicEventSystem.h"
#include "mapeditor/mapeditor.pb.h"
#include "net/ini/ReadIniConfig.h"
#include "session/BattleNet.h"
#include "session/LogicNet.h"
#include "session/Netpas.h"
#include "session/NetworkStatusManager.h"
#include "session/ReplaySystem.h"
#include "session/UPSMgr.h"
#include "platform/DeviceManager.h"
#include "platform/VoiceMgr.h"
#include "room/room.pb.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/lobby/MainScene.h"
#include "ui/lobby/MainSceneNeighbours.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/TeamRoomCalls.h"
#include "ui/lobby/LobbyWindows.h"
#include "ui/scene/SceneManager.h"
#include "util/Neighbour.h"
#include "util/TextFormatUtil.h"

namespace {

using lobby::workshop;

constexpr int kPveMapType = 7;
constexpr int kAiRoomType = 3;
constexpr int kSingleReplayMap = 30223;
constexpr int kAutoRunReplaySpeed = 16;
constexpr int kTextRejoin = 322;
constexpr int kTextQuit = 4004;

// The simple codes: code → tip text.
int tipOfCode(int code) {
    switch (code) {
        case 1: return 307;
        case 3: return 309;
        case 4: return 310;
        case 6: return 312;
        case 7: return 313;
        case 9: return 316;
        case 10: return 317;
        case 12: return 549;
        case 13: return 550;
        case 14: return 551;
        case 15: return 552;
        case 17: return 685;
        case 18: return 686;
        case 21: return 86;
        case 22: return 694;
        case 24: return 87;
        case 25: return 91;
        case 26: return 92;
        case 27: return 93;
        case 29: return 3003;
        case 35: return 571;
        case 38: return 572;
        case 39: return 120016;
        case 40: return 120015;
        default: return 0;
    }
}

std::string format(int textId, const std::string& a) { return TextFormatUtil::getSingleton()->formatText(lobby::text(textId), a); }

}  // namespace

bool MainScene::roomHandlesMatchCodes() const {
    if (!m_pRoomWindow || !m_bRoomHandlesMatchCodes) return false;
    engine::Node* w = m_pRoomWindow.get();
    return w->getParent() != nullptr && w->getName() == "CreateTeam";
}

void MainScene::processSMatchStart(const pto::room::SMatchStart& msg) {
    const auto* m = &msg;
    runMatchStart(*m);
}

void MainScene::runMatchStart(const pto::room::SMatchStart& m) {
    const pto::room::SMatchInfo& mi = m.matchinfo();
    auto& role = RoleInfoManager::s_Instance;
    auto& battle = korvo_util::Neighbour<data::BattleDataNeighbour>::get();
    battle.setBattleStage(-1);

    // Only this match's PvE set-up may reach its battle: the last stage's data, level and
    // pending level would otherwise go to a match that has none.
    role.m_pveLevel = 0;
    role.m_pveLevelIndex = -1;
    role.m_pveData.clear();
    role.m_pveBringData.clear();
    if (m.has_pvelevel() && mi.mapinfo().has_systemmapinfo()) {
        SMapInfo pve(static_cast<int>(static_cast<uint32_t>(mi.mapinfo().systemmapinfo().mapid())));
        if (pve.gameOpenConfig() != nullptr && pve.GetMapType() == kPveMapType) {
            const int value = pve.GetParseValue("V_I_StartingPoint")->GetValue(nullptr);
            const int level = workshop().GetLevelByConfigId(value);
            const int64_t index = int64_t{level} + int64_t{m.pvelevel()} - 1;
            // An index outside the level table would start a level that does not exist.
            if (index < 0 || index >= workshop().levelCount()) {
                engine::log("MainScene: PvE level %lld is outside the level table; no PvE set-up\n",
                            static_cast<long long>(index));
            } else {
                workshop().InitPVEData(static_cast<int>(index));
                workshop().InitPVEPlay(static_cast<int>(index));
                role.m_pveLevel = level;
                role.m_pveLevelIndex = static_cast<int>(index);
                role.m_pveData = m.pvedata();
                role.m_pveBringData = m.pvebringdata();
            }
        }
    }
    role.m_roomFightLevel = static_cast<int>(mi.roomfightlevel());
    std::string editorLevel;
    if (!workshop().saveEditorLevel(editorLevel)) editorLevel.clear();
    role.setMapInfo(mi.mapinfo(), editorLevel);
    role.m_needPrepare = mi.needprepare();
    battle.setStartTime(mi.starttime());
    role.m_matchEnhanceInfo = m.enhanceinfo();
    // Empty without one: the battle-start record would send back an earlier match's map.
    battle.setDefineMapInfo(mi.has_definemapinfo() ? mi.definemapinfo() : std::string());

    bool aiRoom = false;
    if (mi.mapinfo().has_systemmapinfo()) {
        SMapInfo map(static_cast<int>(static_cast<uint32_t>(mi.mapinfo().systemmapinfo().mapid())));
        aiRoom = map.gameOpenConfig() != nullptr && map.GetRoomType() == kAiRoomType;
    } else {
        aiRoom = mi.mapinfo().has_custommapinfo();
    }
    // Another room's AI players would join this battle on this client alone.
    if (aiRoom)
        role.m_aiInfos.assign(mi.aiinfos().begin(), mi.aiinfos().end());
    else
        role.m_aiInfos.clear();
    role.clearTeamMember();
    if (m.has_groupsize()) role.m_groupSize = static_cast<int>(m.groupsize());
    if (BattleNet* b = BattleNet::Instance()) b->setInMatch(true);
    ReplaySystem::getInstance()->RecordMatchProtocol(&m);
    if (m_bMatchStarting) {
        m_bMatchStarting = false;
        return;
    }

    std::string ip = mi.ip();
    int port = static_cast<int>(mi.port());
    bool accelerated = false;
    Netpas* netpas = Netpas::getInstance();
    if (mi.netpasstatus() && netpas->getIsNetpasIPValid()) {
        ip = netpas->getNetpasIP();
        Netpas::setIsNetpasIPFail(false);
        netpas->setNetpasPort(port);
        accelerated = true;
    }
    const BattleServerOverride& override = BattleServerOverride::get();
    if (override.active()) {
        ip = override.address;
        port = override.port;
    }
    ReplaySystem* replay = ReplaySystem::getInstance();
    role.m_watching = (m.has_obplayer() && m.obplayer()) || replay->isPlaying();
    NetworkStatusManager* net = NetworkStatusManager::getSingleton();
    net->setBattleServer(ip.c_str(), port, mi.matchid(), static_cast<int>(m.playerindex()),
                         static_cast<int>(m.teamindex()));
    if (!replay->isPlaying()) {
        if (BattleNet* b = BattleNet::Instance()) b->tryResume(ip);
        net->connectBattleNet(false, 0);
    }
    if (m.has_ymtalkserverinfo()) {
        if (CVoiceMgr* voice = CVoiceMgr::Instance()) {
            const auto& t = m.ymtalkserverinfo();
            voice->SetRoomServerInfo(static_cast<int>(t.serverzone()), static_cast<int>(t.serverregion()),
                                     t.regionname());
        }
    }
    role.m_frameIp = mi.frameip();
    role.m_framePort = static_cast<int>(mi.frameport());
    UPSMgr::getInstance()->setMatchInfo(role.m_selfInfo.userId.c_str(), mi.ip().c_str(), 0,
                                        static_cast<long long>(mi.matchid()));
    resetTeamExistTime();
    SceneManager::Instance()->enterBattleGame(false, accelerated, mi.ip().c_str(), static_cast<int>(mi.port()));
}

void MainScene::processSMatchObserveStart(const pto::room::SMatchObserveStart& msg) {
    const auto* m = &msg;
    // Before the connect, which carries the observer flag: left from a battle of one's own it
    // would announce a player at seat 0 to the watched battle.
    RoleInfoManager::s_Instance.m_watching = true;
    NetworkStatusManager* net = NetworkStatusManager::getSingleton();
    net->setBattleServer(m->observeip().c_str(), m->observeport(), m->matchid(), 0, -1);
    if (BattleNet* b = BattleNet::Instance()) b->tryResume(m->observeip());
    net->connectBattleNet(false, 0);

    SpectatorSystem* spectator = SpectatorSystem::getInstance();
    spectator->SetFrameName(m->framename());
    spectator->SetMode(1);
    spectator->SetMatchId(m->matchid());
    spectator->SetWatchedPlayer(m->battleplayerinfo().userid());
    spectator->SetWatchedName(m->battleplayerinfo().nickname());

    auto& obs = SpectatorInfoManager::s_Instance;
    obs.m_obPraiseCount = data::clampToInt32(data::toInt64(m->battleplayerinfo().obpraisecount()));
    obs.m_obPlayers.clear();
    for (const auto& p : m->obplayerinfo()) obs.addOBPlayerInfo(p);

    m_bMatchStarting = true;
    pto::room::SMatchStart copy = m->matchinfo();
    runMatchStart(copy);
    m_bMatchStarting = false;
    spectator->SetPlayerIndex(static_cast<int>(copy.playerindex()));
    SceneManager::Instance()->enterBattleGame(false, false, m->observeip().c_str(), m->observeport());
}

bool MainScene::StartReplay(const char* path) {
    ReplaySystem* replay = ReplaySystem::getInstance();
    if (!replay->StartReplay(path)) return false;
    auto& role = RoleInfoManager::s_Instance;
    if (replay->fileHead().local != 0) {
        role.m_mapInfo = SMapInfo(kSingleReplayMap);
        role.clearTeamMember();
        role.m_needPrepare = false;
        role.m_watching = true;
        if (ReadIniConfig::AUTO_RUN) replay->SetPlaySpeed(static_cast<float>(kAutoRunReplaySpeed));
        SceneManager::Instance()->enterSingleGame();
        korvo_util::Neighbour<data::BattleDataNeighbour>::get().setStartTime(CTimeMgr::Instance()->GetCurTime() / 1000);
        return true;
    }
    pto::room::SMatchStart recorded = replay->cachedMatchStart();
    recorded.mutable_matchinfo()->set_netpasstatus(false);
    runMatchStart(recorded);
    return true;
}

void MainScene::resetTeamExistTime() {
    if (ReadIniConfig::USE_NEW_MAINSCENE && m_pTeamPanel != nullptr) m_pTeamPanel->resetTeamExistTime();
}

const lobby::Place kMatchingPlace = ui::neighbours::lobbyPlace("MatchingView", "SennaruMatchingView", 100);

void MainScene::showMatchingView(int expectedSeconds) {
    lobby::openWindowOn(this, kMatchingPlace, true, expectedSeconds);
}

bool MainScene::processSErrorCode(const LogicEventArgs& args) {
    const auto* event = dynamic_cast<const PointEventArgs*>(&args);
    const auto* m = event != nullptr ? static_cast<const pto::room::SErrorCode*>(event->pointer) : nullptr;
    m_matchWait.release();
    if (m == nullptr) return true;
    const int code = static_cast<int>(m->errorcode());
    // A refusal ends the request the return target was set for.
    if (code == 2 || tipOfCode(code) != 0) SceneManager::Instance()->endLobbyReturnTarget("its request was refused");
    const bool has = m->has_value();
    const int v = static_cast<int32_t>(static_cast<uint64_t>(m->value()));
    auto* team = m_pTeamPanel;
    const bool panel = ReadIniConfig::USE_NEW_MAINSCENE && team != nullptr;

    if (const int tip = tipOfCode(code)) {
        lobby::showTip(tip);
        return true;
    }
    switch (code) {
        case 0:
            if (!roomHandlesMatchCodes()) showMatchingView(v);
            break;
        case 2:
            lobby::showTip(308);
            if (panel) team->resetInitView();
            break;
        case 5:
            endMapWaits();
            if (has && v <= 0 && panel) team->resetInitView();
            break;
        case 8:
            lobby::showTip(314);
            if (has) offerRejoin(v);
            break;
        case 11:
            lobby::showTipText(format(110007, std::to_string(static_cast<long long>(m->value()))));
            break;
        case 16: {
            if (engine::Node* view = getChildByName("SennaruMatchingView"))
                ui::neighbours::Neighbour<ui::neighbours::MatchScreensCalls>::get().closeMatchingView(view, args);
            if (engine::Node* room = getChildByName("CreateTeam"); room != nullptr && m_nSmallMatchType >= 0)
                room->setVisible(true);
            m_nSmallMatchType = -1;
            if (m_pSmallMatching != nullptr) m_pSmallMatching->setVisible(false);
            endMapWaits();
            break;
        }
        case 19: {
            const int s = has ? v : -1;
            std::string t;
            if (s < 0) {
                t = lobby::text(105);
            } else if (s < 86400) {
                t = TextFormatUtil::getSingleton()->formatText(lobby::text(107), s % 86400 / 3600, s % 3600 / 60, s % 60);
            } else {
                t = TextFormatUtil::getSingleton()->formatText(lobby::text(106), s / 86400, s % 86400 / 3600,
                                                               s % 3600 / 60);
            }
            lobby::showTipText(t);
            break;
        }
        case 20:
            lobby::showTipText(format(5023, std::to_string(static_cast<long long>(m->value()))));
            break;
        case 23:
            // The server ends the game: either button quits.
            PopBoxesManager::Instance()->showConfirmBox(
                {this, BoxRecheck::nothingElse()}, lobby::text(kTextQuit).c_str(),
                [] { DeviceManager::s_Instance.QuitGame(); }, [] { DeviceManager::s_Instance.QuitGame(); });
            break;
        case 30: {
            pto::mapeditor::DetailMapInfo detail;
            if (has && v > 0 && workshop().InitCurMapInfoByMapId(static_cast<uint64_t>(v), 0)) {
                if (workshop().GetCurMapData(detail)) CreateGroupTeam(detail, "");
            } else {
                lobby::showTip(3502);
            }
            break;
        }
        case 31:
            endMapWaits();
            workshop().OnUploadComplete(false, 100165);
            break;
        case 32: {
            endMapWaits();
            lobby::showTip(100164);
            auto* events = Singleton<LogicEventSystem>::ms_Singleton;
            if (events != nullptr && events->SearchListRefresh != nullptr) events->SearchListRefresh->FireEvent(LogicEventArgs());
            break;
        }
        case 33: {
            auto* events = Singleton<LogicEventSystem>::ms_Singleton;
            if (has && events != nullptr && events->MapIsOld != nullptr) {
                IntArgs a;
                a.value = v;
                events->MapIsOld->FireEvent(a);
            }
            lobby::showTip(100174);
            break;
        }
        case 34:
            if (has) lobby::showTipText(TextFormatUtil::getSingleton()->formatText(lobby::text(100161), v));
            workshop().OnUploadComplete(false, 0);
            break;
        case 36:
            if (has) lobby::showTipText(TextFormatUtil::getSingleton()->formatText(lobby::text(100195), v));
            workshop().OnUploadComplete(false, 0);
            break;
        case 37:
            endMapWaits();
            workshop().OnUploadComplete(false, 100190);
            break;
        default:
            lobby::showTipText(lobby::text(11) + ":" + std::to_string(code));
            break;
    }
    return true;
}

void MainScene::offerRejoin(int mapId) {
    SMapInfo map(mapId);
    if (map.GetMapType() == 7) return;
    if (map.kind != SMapInfo::kOfficial) {
        bool loaded = false;
        if (map.gameOpenConfig() == nullptr) {
            loaded = workshop().InitCurMapInfo(workshop().GetSrvMapIndexById(static_cast<uint64_t>(static_cast<int64_t>(mapId)))) &&
                     workshop().InitGameData();
        } else if (map.kind == SMapInfo::kMapFile) {
            loaded = workshop().InitGameData(map.parseValues ? map.parseValues->mapPath() : std::string());
        }
        if (!loaded) return;
        std::string bytes;
        if (workshop().saveEditorLevel(bytes)) map.SetCustomMapData(bytes);
    }
    const std::string t = format(kTextRejoin, map.GetMapName());
    // The request names no battle: the box names the reconnect it asks for, which holds while the
    // lobby searches no match of its own; the server answers a battle that ended meanwhile with
    // its own refusal.
    PopBoxesManager::Instance()->showConfirmBox(
        {this, "reconnect", "true",
         [this]() -> std::string { return m_nSmallMatchType >= 0 ? "a match search has started since" : ""; }},
        t.c_str(),
        [] {
            auto* m = new pto::room::CMatchUp();
            m->set_reconnect(true);
            m->set_version(getMatchVersion());
            if (!LogicNet::Instance()->SendCmd(m)) lobby::refusedSend("CMatchUp");
        },
        nullptr);
}
