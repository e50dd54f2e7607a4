// Room windows on a group-open message, invitations and their acceptance, and the short
// waits for a workshop map's info.

#include <memory>
#include <string>
#include <vector>

#include "mapinfo/SMapInfo.h"
#include "data/LobbyNeighbours.h"
#include "data/Neighbours.h"
#include "data/role/RoleInfoManager.h"
#include "data/team/CTeamMgr.h"
#include "engine/base/Log.h"
#include "mapeditor/mapeditor.pb.h"
#include "session/LogicNet.h"
#include "room/room.pb.h"
#include "ui/common/Ask.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/lobby/LobbyWindows.h"
#include "ui/lobby/MainScene.h"
#include "ui/lobby/MainSceneNeighbours.h"
#include "ui/lobby/OwnMember.h"
#include "ui/lobby/RoomChoice.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/TeamRoomCalls.h"
#include "ui/neighbours/WorkshopScreensCalls.h"
#include "ui/scene/SceneManager.h"
#include "net/ini/ReadIniConfig.h"
#include "util/Neighbour.h"

namespace {

using lobby::workshop;
using lobby::currentLobby;

using ui::neighbours::Neighbour;
using lobby::RoomChoice;

// The window of that name nearest to the root, level by level; layout roots are no windows (a
// room keeps its own layout under the room's name).
engine::Node* shallowestNamed(engine::Node* root, const std::string& name) {
    std::vector<engine::Node*> level{root};
    while (!level.empty()) {
        std::vector<engine::Node*> next;
        for (engine::Node* n : level)
            for (engine::Node* c : n->getChildren()) {
                if (c->getName() == name && c->getTag() != HelpFunc::kLayoutRootTag) return c;
                next.push_back(c);
            }
        level = std::move(next);
    }
    return nullptr;
}

}  // namespace

namespace lobby {

// The room window for a room's map, by room type, map kind, map type and map id.
RoomChoice chooseRoom(const SMapInfo& map, bool newLayout) {
    const int roomType = map.GetRoomType();
    const int mapType = map.GetMapType();
    auto windowOrPanel = [newLayout](const char* cls, const char* layout, int z) {
        return newLayout ? RoomChoice{RoomChoice::kPanel} : RoomChoice{RoomChoice::kWindow, cls, layout, z};
    };
    if (roomType == 2) {
        if (map.kind == SMapInfo::kMapFile) {
            if (mapType == 7) return {RoomChoice::kGroupMatchUp};
            if (map.mapId == 380223) return {RoomChoice::kWindow, "CreateTeamRedPacket", "Gui/CreateTeam_Activity_2.csb", 0};
            if (mapType == 8) return windowOrPanel("CreateTeamThreeHero", "Gui/CreateTeam_Common.csb", 0);
            return {};
        }
        if (mapType == 4) return {RoomChoice::kWindow, "CreateTeamActivity", "Gui/CreateTeam_Activity_1.csb", 0};
        if (mapType == 1) return windowOrPanel("CreateTeam_PUBG", "Gui/CreateTeam_PUBG_1.csb", 100);
        if (mapType == 3) return {RoomChoice::kWindow, "MatchBattle1v1View", "", 100};
        return windowOrPanel("CreateTeam", "Gui/CreateTeam_1.csb", 100);
    }
    if (roomType == 3) {
        if (map.kind == SMapInfo::kCustom)
            return {RoomChoice::kWorkshopWindow, "CreateCustomTeam2", "Gui/CreateRoom_Common.csb", 0};
        return {RoomChoice::kWindow, "CreateCustomTeam", "Gui/CreateRoom_2.csb", 0};
    }
    return {};
}

}  // namespace lobby

bool MainScene::onGroupOpen(const LogicEventArgs& args) {
    m_matchWait.release();
    CTeamMgr::ClearTeamMessages();
    removeInviteList();
    removeChildByName("ChatPanel", true);
    const auto* event = dynamic_cast<const GroupOpenEventArgs*>(&args);
    if (event == nullptr || event->message == nullptr) return false;
    const pto::room::SGroupOpen& open = *event->message;
    engine::Node* top = GetTopWin(200);
    if (top == nullptr) return false;

    SMapInfo map(open.mapinfo());
    const RoomChoice choice = lobby::chooseRoom(map, ReadIniConfig::USE_NEW_MAINSCENE);
    if (choice.action == RoomChoice::kNone) return true;

    // A map that carries its own level data loads it before any window opens.
    if (map.kind == SMapInfo::kMapFile && map.GetMapType() != 7 && !workshop().InitGameData(map.parseValues ? map.parseValues->mapPath() : std::string())) {
        engine::log("MainScene: the room's level data did not load; no room window\n");
        return true;
    }
    switch (choice.action) {
        case RoomChoice::kGroupMatchUp:
            if (!LogicNet::Instance()->SendCmd(new pto::room::CGroupMatchUp()))
                engine::log("MainScene: CGroupMatchUp not sent\n");
            return true;
        case RoomChoice::kPanel:
            if (m_pTeamPanel != nullptr) m_pTeamPanel->groupOpenCallback();
            return true;
        case RoomChoice::kWorkshopWindow: {
            const auto& custom = open.mapinfo().custommapinfo();
            const bool current = custom.versionflag() == 1
                                     ? workshop().InitCurMapInfoByMapId(custom.mapid(), custom.version())
                                     : workshop().InitCurMapInfoForTest(custom.mapid(), custom.version());
            if (!current || !workshop().InitGameData()) {
                engine::log("MainScene: the workshop map of the room is not known; no room window\n");
                return true;
            }
            break;
        }
        default:
            break;
    }
    const ui::neighbours::RoomMaker* maker = ui::neighbours::RoomMakers::find(choice.className);
    if (maker == nullptr) {
        engine::log("MainScene: no %s window can be made\n", choice.className);
        return true;
    }
    // The new room replaces the open one. The open room is the top window itself (its layout
    // root is its child), so it goes first, wherever it sits, and the top window is found after.
    removeRoomWindow();
    top = GetTopWin(200);
    if (top == nullptr) return false;
    if (engine::Node* window = maker->make(open, choice.layout)) {
        top->addChild(window, choice.z, "CreateTeam");
        m_pRoomWindow = window;
        m_bRoomHandlesMatchCodes = maker->handlesMatchCodes;
    }
    return true;
}

void MainScene::removeRoomWindow() {
    if (m_pRoomWindow && m_pRoomWindow->getParent() != nullptr) m_pRoomWindow->removeFromParentAndCleanup(true);
    m_pRoomWindow = nullptr;
    if (engine::Node* room = shallowestNamed(this, "CreateTeam")) room->removeFromParentAndCleanup(true);
}

bool MainScene::inviteListUp() const { return m_pInviteList && m_pInviteList->getParent() == this; }

void MainScene::removeInviteList() {
    if (inviteListUp()) m_pInviteList->removeFromParentAndCleanup(true);
    m_pInviteList = nullptr;
}

const lobby::Place kGroupInvitePlace = ui::neighbours::lobbyPlace("GroupInvite", "GroupInvite", 200);

bool MainScene::onGroupInvite(const LogicEventArgs& args) {
    const auto* event = dynamic_cast<const GroupInviteEventArgs*>(&args);
    if (event == nullptr || event->message == nullptr) return false;
    const pto::room::SGroupInvite& invite = *event->message;
    if (invite.inviteeid() != RoleInfoManager::s_Instance.m_selfInfo.userId) return true;
    // An invitation that names no map cannot be joined (its answer would ask for map 0, which no
    // answer names): no window opens for it.
    if (SMapInfo(invite.mapinfo()).mapId == 0) {
        engine::log("MainScene: the invitation of %s names no map; dropped\n", invite.inviterid().c_str());
        return true;
    }
    for (const char* busy : {"CreateTeam", "CPetFightingIdleView", "SennaruMatchingView"})
        if (getChildByName(busy) != nullptr) return true;
    // The list draws the team store's invitations: the invitation is listed there, and the list
    // opens on nothing when none is up.
    if (!inviteListUp()) {
        m_pInviteList = lobby::addWindowOn(this, kGroupInvitePlace);
        if (!m_pInviteList) return true;
    }
    CTeamMgr::Instance()->listInvitation(invite);
    SceneManager::Instance()->playSoundEffect(std::string("event:/UI/invite"));
    return true;
}

bool MainScene::AcceptMapInvite(int mapKind, int groupId, const std::string& inviterId, int versionFlag,
                                uint64_t mapId, int version) {
    if (mapKind == SMapInfo::kCustom) {
        // The window holds the invitation's map: another window's choice of the workshop's
        // current map does not move it.
        const data::WorkshopMapPick map{mapId, versionFlag != 1, version};
        if (workshop().holdsMap(map)) {
            OpenCustomMapInfoHud(groupId, inviterId, map, nullptr);
        } else if (MainScene* scene = currentLobby()) {
            scene->readyToOpenCustomMapInfoHud(mapId, groupId, inviterId);
        }
        return true;
    }
    auto* m = new pto::room::CGroupAnswer();
    m->set_accept(true);
    m->set_inviteuserid(inviterId);
    m->set_groupid(static_cast<uint32_t>(groupId));
    m->set_version(getMatchVersion());
    lobby::fillOwnMemberInfo(m->mutable_memberinfo());
    m->set_mapid(mapId);
    if (!LogicNet::Instance()->SendCmd(m)) {
        lobby::refusedSend("CGroupAnswer");
        return false;
    }
    return true;
}

void lobby::fillOwnMemberInfo(pto::room::MemberInfo* member) {
    const RoleInfo& self = RoleInfoManager::s_Instance.m_selfInfo;
    member->set_userid(self.userId);
    member->set_nickname(self.nickName);
    member->set_headicon(self.headIcon);
    member->set_sex(self.sex);
    member->set_iscaptain(false);
    member->set_fightlevel(self.fightLevel);
    member->set_fightstar(self.fightStar);
    member->set_nationalflag(self.nationalFlag);
    member->set_customheadicon(self.customHeadIcon);
    member->set_officialverify(self.certified);
}

void MainScene::OpenCustomMapInfoHud(int roomId, std::string inviterId, const data::WorkshopMapPick& map,
                                     engine::Node* parent) {
    if (parent == nullptr) parent = SceneManager::Instance()->getMainScene();
    if (parent == nullptr) return;
    parent->removeChildByName("CustomMapInfo", true);
    engine::Node* hud = Neighbour<ui::neighbours::WorkshopScreensCalls>::get().makeCustomMapInfo(roomId, inviterId, map);
    if (hud == nullptr) {
        engine::log("MainScene: no map-info window for room %d\n", roomId);
        return;
    }
    parent->addChild(hud, 200, "CustomMapInfo");
}

namespace {

// A map's details, asked for a room invitation's window or a detail page; the workshop's update
// naming that map answers it (an update naming none answers no map request).
using MapAsk = ui::common::AskKind<UpdateCreativeWorkshopDataEventArgs>;
std::optional<ui::common::Answers> mapAnswered(const UpdateCreativeWorkshopDataEventArgs& a) {
    if (a.value == 0) return std::nullopt;
    return ui::common::Answers::of(static_cast<int64_t>(a.value));
}
MapAsk& mapInfoAsk() {
    static MapAsk kind("a map's details for its room", &LogicEventSystem::WorkshopDataUpdate, mapAnswered);
    return kind;
}
MapAsk& mapDetailAsk() {
    static MapAsk kind("a map's details for its page", &LogicEventSystem::WorkshopDataUpdate, mapAnswered);
    return kind;
}

// The version of the map an answer names.
data::WorkshopMapPick answeredMap(const UpdateCreativeWorkshopDataEventArgs& a) {
    return {a.value, a.value1 == 0, a.value2};
}

// The answer's map becomes the workshop's current one, which the detail page works on: it is
// the map this wait asked about.
bool takeAnsweredMap(const UpdateCreativeWorkshopDataEventArgs& a) {
    const data::WorkshopMapPick map = answeredMap(a);
    return map.test ? workshop().InitCurMapInfoForTest(map.mapId, map.version)
                    : workshop().InitCurMapInfoByMapId(map.mapId, map.version);
}

}  // namespace

bool MainScene::waitingForMapInfo() const { return mapInfoAsk().out(m_asker); }
bool MainScene::waitingForMapDetail() const { return mapDetailAsk().out(m_asker); }

void MainScene::endMapInfoWait() { mapInfoAsk().drop(m_asker); }
void MainScene::endMapDetailWait() { mapDetailAsk().drop(m_asker); }
void MainScene::endMapWaits() {
    endMapInfoWait();
    endMapDetailWait();
}

void MainScene::readyToOpenCustomMapInfoHud(uint64_t mapId, int roomId, std::string inviterId) {
    if (waitingForMapInfo()) return;
    m_fWaitMapInfoTime = 0.f;
    mapInfoAsk().ask(
        m_asker, static_cast<int64_t>(mapId), [mapId, roomId] { return workshop().SendGetMapInfoCmd(mapId, roomId); },
        [this, roomId, inviterId = std::move(inviterId)](const UpdateCreativeWorkshopDataEventArgs& a) {
            const data::WorkshopMapPick map = answeredMap(a);
            if (!workshop().holdsMap(map)) return;
            // Opened on the next frame, out of the store's event.
            m_nPendingMapInfoId = roomId;
            m_strPendingMapInfoText = inviterId;
            m_pendingMapInfoMap = map;
            m_bOpenMapInfoReady = true;
        },
        {.sayRefused = false});
}

void MainScene::readyToOpenCustomMapDetailInfoHud(uint64_t mapId, engine::Node* parent) {
    // No answer names map 0: its wait would only hold every later page until it timed out.
    if (mapId == 0) {
        engine::log("MainScene: a map detail asked for no map id; not asked\n");
        return;
    }
    if (waitingForMapDetail()) return;
    m_fWaitMapDetailTime = 0.f;
    // The wait holds its parent, and lets it go when it ends.
    mapDetailAsk().ask(
        m_asker, static_cast<int64_t>(mapId), [mapId] { return workshop().SendGetMapInfoCmd(mapId, 0); },
        [this, held = engine::RefPtr<engine::Node>(parent)](const UpdateCreativeWorkshopDataEventArgs& a) {
            if (!takeAnsweredMap(a)) return;
            m_pPendingMapDetailParent = held;
            m_bOpenMapDetailReady = true;
        },
        {.sayRefused = false});
}

bool MainScene::onMapIsOld(const LogicEventArgs& args) {
    const auto* event = dynamic_cast<const IntArgs*>(&args);
    if (event == nullptr) return false;
    const auto mapId = static_cast<uint64_t>(static_cast<int64_t>(event->value));
    if (workshop().currentMapId() != mapId) workshop().InitCurMapInfoByMapId(mapId, 0);
    workshop().SendGetMapInfoCmd(mapId, 0);
    return false;
}
