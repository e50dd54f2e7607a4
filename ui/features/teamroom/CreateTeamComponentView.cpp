/*
 * Runs the lobby's team panel on a container node it is given: it draws the player's own card,
 * model and jewel boxes, follows the group through server notices, and turns presses into group
 * requests. A press that needs a group puts its number in pendingAction and calls
 * checkOpenGroupUp, which runs it at once while the group counts as alive, or asks for a group and
 * runs it on the answer. modeType picks the mode shown and the map of a new group. initLayer must
 * fill the tables and bind the nodes before openDoors, which starts the drawing.
 */
#include "ui/common/AskKinds.h"
#include "ui/features/teamroom/CreateTeamComponentView.h"

#include "config/TableConfigs.h"
#include "config/activity/ActivityRecords.h"
#include "config/fight/GameModeRecords.h"
#include "data/Neighbours.h"
#include "data/clock/CTimeMgr.h"
#include "data/role/RoleInfoManager.h"
#include "data/team/CTeamMgr.h"
#include "engine/Ref.h"
#include "engine/base/Log.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "events/LogicEventSystem.h"
#include "room/room.pb.h"
#include "room2/room2.pb.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/features/matchflow/InviteFriendView.h"
#include "ui/features/matchflow/MatchFlowCommon.h"
#include "ui/features/teamroom/CreateTeamBase.h"
#include "ui/features/teamroom/CreateTeamSwitchGameMode.h"
#include "ui/neighbours/LobbyMatchCalls.h"
#include "ui/neighbours/DeclaredOwner.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/TeamPanelCalls.h"
#include "ui/neighbours/TeamRoomCalls.h"
#include "ui/neighbours/WindowOpening.h"

// The lobby, which builds this panel: the owner of the windows its presses open.
class MainScene;

namespace {

using ui::neighbours::Neighbour;
using TouchType = engine::ui::TouchEventType;

ui::neighbours::LobbyMatchCalls& lobbyCalls() { return Neighbour<ui::neighbours::LobbyMatchCalls>::get(); }
ui::neighbours::TeamPanelCalls& panelCalls() { return Neighbour<ui::neighbours::TeamPanelCalls>::get(); }
int64_t nowMs() { return CTimeMgr::Instance()->GetCurTime(); }
// The gate of the group handlers: while this is false, they leave the panel's own group and mode
// state alone.
bool sysGame() { return CTeamMgr::Instance()->checkInMainSceneSysGame(); }

// The team room a press asks for; the server's group notice names nothing, so the oldest
// request out takes it.
using GroupAsk = ui::common::AskKind<pto::room2::SGroupInfo>;
GroupAsk& groupAsk() {
    // Built on first use and shared from then on. The matcher never returns an empty optional, so
    // any SGroupInfo that arrives counts as an answer.
    static GroupAsk kind("the team panel's group", GroupAsk::FromMessage{},
                         [](const pto::room2::SGroupInfo&) { return std::optional(ui::common::Answers::nothing()); });
    return kind;
}

const config::fight::GameOpenConfig* mapRow(uint64_t mapId) {
    // Checked before the narrowing cast, which would otherwise turn an id such as 4294967297 into
    // 1 and find an unrelated row.
    if (mapId > static_cast<uint64_t>(INT32_MAX)) return nullptr;
    return zeph::xconf::TableConfigs::get<config::fight::GameOpenConfig>(static_cast<int>(mapId));
}

// Every activity mode record in ascending id that links a map row.
template <class F>
void forEachModeRecord(F&& f) {
    const auto& table = zeph::xconf::TableConfigs::getTableConf_internal(
        config::activity::ActivityGameOpenConfig::runtime_typeid());
    for (const auto& [id, conf] : table) {
        const auto* rec = dynamic_cast<const config::activity::ActivityGameOpenConfig*>(conf);
        // Records without a GameOpen link are dropped here, so the callbacks may dereference
        // GameOpen without testing it.
        if (rec != nullptr && rec->GameOpen != nullptr) f(*rec);
    }
}

// The mode windows the team panel opens over the lobby.
const ui::neighbours::WindowPlace kEntertainmentPlace =
    ui::neighbours::lobbyPlace("CreateTeamEntertainmentMode", "CreateTeamEntertainmentMode", 0);
const ui::neighbours::WindowPlace kSwitchModePlace =
    ui::neighbours::lobbyPlace("CreateTeamSwitchGameMode", "CreateTeamSwitchGameMode", 100);
}  // namespace

CreateTeamComponentView::CreateTeamComponentView() : CreateTeamComponentView(true) {}

// The mode starts from the team manager's map type, which processSSwitchMap writes, so a panel
// built later opens on the mode last switched to.
CreateTeamComponentView::CreateTeamComponentView(bool threePlayer)
    : isThreePlayer(threePlayer), modeType(CTeamMgr::Instance()->m_mapType) {}

CreateTeamComponentView::~CreateTeamComponentView() = default;

void CreateTeamComponentView::openDoors() {
    // The panel is no node of its own: its doors are the container's, which it holds while they
    // are open.
    m_holder = rootNode;
    // Both doors are created here and not in the constructor because they need the container,
    // which is known only from initLayer on.
    m_redraw.emplace(
        rootNode, [this] { drawPanel(); },
        std::initializer_list<ui::common::EventSource>{
            &LogicEventSystem::SettingsChanged, &LogicEventSystem::JewelBoxDataSync,
            &LogicEventSystem::OpenJewelBoxResult, &LogicEventSystem::RoleLevelInfoUpdate,
            &LogicEventSystem::VIPInfoChange, &LogicEventSystem::EnhanceInfoUpdate});
    // These handlers change the panel's fields, while the redraw door above only draws. A handler
    // that affects what is shown has to update the nodes itself.
    m_notices.emplace(rootNode);
    // The group's news keeps what the presses act on (the group, its age, its captain).
    // A group opens for every member, whoever asked for it (the leader, an accepted invitation).
    m_notices->onStateEvent(&LogicEventSystem::GroupOpenTeamView, [this](const LogicEventArgs& a) { onGroupOpen(a); });
    // The group's members reach every member, whoever asked.
    m_notices->onStateEvent(&LogicEventSystem::GroupMemberInfo, [this](const LogicEventArgs& a) { onGroupMemberInfo(a); });
    // The group is gone for every member, whoever left it.
    m_notices->onStateEvent(&LogicEventSystem::QuitGroupRoom, [this](const LogicEventArgs& a) { onQuitGroupRoom(a); });
    // The group request's answer went with the connection: a group opened after the reconnect
    // (an invitation) must not run the press that waited for it.
    m_notices->onEvent(&LogicEventSystem::LogicNetClosed, [this](const LogicEventArgs&) { pendingAction = 0; });
    m_notices->onEvent(&LogicEventSystem::EnhancePanelClosed, [this](const LogicEventArgs& a) { onCloseEnhancePanel(a); });
    // The server takes the hero chosen on the hero screen.
    m_notices->onEvent(&LogicEventSystem::HeroWindowClosed, [this](const LogicEventArgs&) { SendCGroupUpdate(groupId); });
    m_notices->onStateAnswer<pto::room2::SSwitchMap>([this](const pto::room2::SSwitchMap& m) { processSSwitchMap(m); });
    // Opened last, so the notices are already in place when the panel starts drawing.
    m_redraw->open();
}

// What the panel draws from the stores: the jewel boxes, the own card while alone, and the own
// hero model (the carried cards, the hero they dress, the VIP level's companion).
void CreateTeamComponentView::drawPanel() {
    // Two boxes are drawn, and the array index is one less than the number in the node's name.
    auto& boxes = RoleInfoManager::s_Instance.m_selfInfo.jewelBoxes;
    updateBoxView(node("Box/Box_1"), boxes[0]);
    updateBoxView(node("Box/Box_2"), boxes[1]);
    // Draws only while the player is alone, so a store event during a group does not overwrite the
    // party's cards with the solo view.
    freshPartyForSelf();
    drawOwnModel();
}

// Gives null before initLayer has a container as well as for an unknown path; callers test the
// result, so a layout may lack a node.
engine::Node* CreateTeamComponentView::node(const std::string& path) const {
    return rootNode != nullptr ? rootNode->getChildByPath(path) : nullptr;
}

engine::Node* CreateTeamComponentView::lobby() { return lobbyCalls().lobbyNode(); }

// --- building

void CreateTeamComponentView::initLayer(engine::Node* container) {
    // Runs even when there is no container. In that case the rest is skipped: no tables, no
    // bindings and no doors.
    initModelData();
    rootNode = container;
    if (rootNode == nullptr) {
        engine::log("CreateTeamComponentView: no container; the panel is not built\n");
        return;
    }
    if (engine::Node* holder = node("Party/Model/Node_Hero")) {
        outlineNode = panelCalls().createModelOutline();
        if (outlineNode != nullptr) holder->addChild(outlineNode, 0, "OutlineNode");
    }
    // Only the three-player form wires the member cards here; onGroupMemberInfo makes the same
    // distinction before drawing them.
    if (isThreePlayer) initPlayerInfoLayerFor3P();
    buildTables();
    bindButtons();
    showSwitchModel(false);
    bindBoxes();
    // Has to stay last: opening the doors draws the panel, and that reads modeConfigByType and the
    // nodes prepared above.
    openDoors();
}

void CreateTeamComponentView::buildTables() {
    // The map holds pointers to rows of the config table, which it does not own. Since the records
    // come in ascending id, the one with the lowest id stands for its map type.
    modeConfigByType.clear();
    forEachModeRecord([this](const config::activity::ActivityGameOpenConfig& rec) {
        modeConfigByType.emplace(rec.GameOpen->MapType, &rec);  // the first of a type wins
    });
    // Map type to the id of the map row whose rules onClickModeInfo shows.
    defaultMapByType = {{1, 20223}, {2, 50223}, {6, 480223}, {8, 470223}};
}

// Binds one action to a widget's completed touch; a path that is missing or is no widget is
// silently left unbound. The listener stays on the widget and the actions passed in capture the
// panel, so the panel must outlive the touches it can receive.
void CreateTeamComponentView::bindPress(const std::string& path, bool feedback,
                                        std::function<void(engine::Ref*)> action) {
    auto* w = dynamic_cast<engine::ui::Widget*>(node(path));
    if (w == nullptr) return;
    w->addTouchEventListener([feedback, action = std::move(action)](engine::Ref* sender, TouchType type) {
        auto* n = dynamic_cast<engine::Node*>(sender);
        // With feedback on, Began enlarges the button, and Canceled or Ended undoes it. The Ended
        // reset comes before the action, which may put a window over the button.
        if (feedback && type == TouchType::Began) lobbyCalls().scaleBarButtonMax(n);
        if (feedback && type == TouchType::Canceled) lobbyCalls().scaleBarButtonMin(n);
        if (type != TouchType::Ended) return;
        if (feedback) lobbyCalls().scaleBarButtonReset(n);
        action(sender);
    });
}

void CreateTeamComponentView::bindButtons() {
    for (int i = 1; i <= 3; ++i) {
        bindPress("Party/Image_" + std::to_string(i), true, [this](engine::Ref*) {
            // Set before checkOpenGroupUp, because that call runs the pending action immediately
            // when the group is still alive. In the other order the press would find the previous
            // value.
            pendingAction = 1;
            checkOpenGroupUp();
        });
    }
    bindPress("Party/Model/Node_Hero_Touch", false, [this](engine::Ref* sender) {
        // This press is bound without feedback, so it resets the button's scale itself.
        lobbyCalls().scaleBarButtonReset(dynamic_cast<engine::Node*>(sender));
        showSwitchModel(true);
    });
    bindPress("Game/Mode", false, [this](engine::Ref*) {
        // Changing the mode goes through the group as well: the window opens from runPending, at
        // once or after the group request is answered.
        pendingAction = 2;
        checkOpenGroupUp();
        showSwitchModel(false);
    });
    if (auto* play = dynamic_cast<engine::ui::Widget*>(node("Game/Play")))
        play->addTouchEventListener([this](engine::Ref* s, TouchType t) { onClickPlayBtn(s, t); });
    bindPress("Game/Btn_Yule/Btn", true, [this](engine::Ref*) {
        // The lobby is tested first so that no window is created that could not be added anywhere.
        if (lobby() != nullptr) openLobbyWindow(panelCalls().createEntertainmentMode(), kEntertainmentPlace);
        showSwitchModel(false);
    });
    // A CQuitGroup without a user id takes the player out of the group; with an id it would remove
    // that member.
    bindPress("Game/Btn_Team/Btn", false,
              [](engine::Ref*) { matchflow::sendOrTip(pto::room::CQuitGroup()); });
    // This area is shown while the player is ready as a member; it takes the presses meant for
    // what lies below and answers with a tip.
    bindPress("Game/Space", false, [](engine::Ref*) { matchflow::tipText(kTextReadyBlocker); });
    // The panel is built while the lobby is still being made: the chat opener finds the lobby
    // when pressed (and does nothing outside it).
    if (engine::Node* chat = node("Game/Space/Chat")) {
        chat->setTag(2);
        bindPress("Game/Space/Chat", false,
                  [](engine::Ref* s) { lobbyCalls().touchGlobalChat(dynamic_cast<engine::Node*>(s)); });
    }
    bindPress("Switch/Space", false, [this](engine::Ref*) { showSwitchModel(false); });
    bindPress("Switch/Node_Hero_Touch", false, [this](engine::Ref*) {
        // Set before the hero screen opens, so that it is already in effect when that screen runs.
        newSelectHeroFlag = true;
        openHeroHud();
        showSwitchModel(false);
    });
    bindPress("Switch/Btn_Left", false, [this](engine::Ref*) { onClickMainModelLeftBtn(); });
    bindPress("Switch/Btn_Right", false, [this](engine::Ref*) { onClickMainModelRightBtn(); });
    // Only the first party slot is left visible at the start; the other two are shown when the
    // party is drawn.
    for (int i = 2; i <= 3; ++i) matchflow::setVisible(rootNode, "Party/Image_" + std::to_string(i), false);
}

void CreateTeamComponentView::openLobbyWindow(engine::Node* window, const ui::neighbours::WindowPlace& place) {
    openLobbyWindow(window, place.name.c_str(), place.z);
}

void CreateTeamComponentView::openLobbyWindow(engine::Node* window, const char* name, int z) {
    engine::Node* scene = lobby();
    // Without a lobby or a window nothing happens, so callers may pass the result of a creator
    // that failed.
    if (scene == nullptr || window == nullptr) return;
    // An earlier window of the same name is removed first, so pressing twice replaces the window
    // and does not stack a second one.
    scene->removeChildByName(name, true);
    scene->addChild(window, z, name);
}

// --- the lobby's calls

void CreateTeamComponentView::showYulePoint(bool show) {
    matchflow::setVisible(rootNode, "Game/Btn_Yule/Point", show);
}

// Starts a game as if the play button had been pressed in its start state. A temporary button
// carries the tag, so the result does not depend on what the real button currently shows. The
// RefPtr keeps it alive for the length of the call, and onClickPlayBtn does not store it.
void CreateTeamComponentView::playGame() {
    engine::RefPtr<engine::ui::Button> button(engine::ui::Button::create());
    button->setTag(PLAY_BTN_START);
    onClickPlayBtn(button.get(), TouchType::Ended);
}

void CreateTeamComponentView::onClickPlayBtn(engine::Ref* sender, TouchType type) {
    if (type != TouchType::Ended) return;
    auto* button = dynamic_cast<engine::Node*>(sender);
    // The button's tag decides the action. setPlayBtnState sets it together with the visible
    // label, so the two must be changed in the same place.
    switch (button != nullptr ? button->getTag() : 0) {
        case PLAY_BTN_READY:
            SendReadyStatus(true);
            break;
        case PLAY_BTN_CANCEL_READY:
            SendReadyStatus(false);
            break;
        case PLAY_BTN_START:
            pendingAction = 3;
            checkOpenGroupUp();
            break;
        default:
            break;
    }
    // Every completed press closes the model switcher, including one whose tag matches no action.
    showSwitchModel(false);
}

bool CreateTeamComponentView::SendReadyStatus(bool ready) { return CreateTeamBase::SendReadyStatus(ready); }

// Reports the team manager's current map and not the panel's modeType, which can differ when a
// map's type has no mode record.
bool CreateTeamComponentView::SendCGroupUpdate(int32_t id) {
    pto::room::CGroupUpdate m;
    m.set_groupid(static_cast<uint32_t>(id));
    m.set_mapid(static_cast<uint64_t>(static_cast<int64_t>(CTeamMgr::Instance()->m_mapId)));
    return data::LogicLink::send(m);
}

bool CreateTeamComponentView::CheckEquipUpdate(engine::Node* cards) const {
    return CreateTeamBase::CheckEquipUpdate(cards);
}

bool CreateTeamComponentView::CheckAndSendCGroupUpdate(engine::Node* cards, int32_t id) {
    return CreateTeamBase::CheckAndSendCGroupUpdate(cards, static_cast<uint32_t>(id));
}

// --- group messages

bool CreateTeamComponentView::onGroupOpen(const LogicEventArgs& args) {
    const auto* a = dynamic_cast<const GroupOpenEventArgs*>(&args);
    if (a == nullptr || a->message == nullptr || !sysGame()) return true;
    // Each group message renews this time, and checkOpenGroupUp measures the group's age from it.
    // The pending press is not run here; it waits for the SGroupInfo answer.
    teamExistTime = nowMs();
    initUIForPto(*a->message);
    return true;
}

void CreateTeamComponentView::applyMapInfo(const pto::room::SGroupOpen* open,
                                           const pto::room::SGroupMemberInfo* list) {
    const pto::room::MapInfo* info = nullptr;
    if (open != nullptr && open->has_mapinfo()) info = &open->mapinfo();
    // The member list's map takes precedence over the opening message's when both are given; the
    // callers here pass one of them.
    if (list != nullptr && list->has_mapinfo()) info = &list->mapinfo();
    // Only system maps select a lobby mode. For any other map the mode already shown stays.
    if (info == nullptr || !info->has_systemmapinfo()) return;
    const auto* row = mapRow(info->systemmapinfo().mapid());
    if (row == nullptr) return;
    // A map type without a mode record keeps the previous mode, because setGameModeInfo would have
    // no title or picture to show for it.
    if (modeConfigByType.count(row->MapType) != 0) modeType = row->MapType;
    setGameModeInfo();
}

void CreateTeamComponentView::initUIForPto(const pto::room::SGroupOpen& open) {
    groupId = static_cast<int32_t>(open.groupid());
    groupMatchArea = static_cast<int32_t>(open.groupmatcharea());
    mapInfo.SetMapInfo(open.mapinfo());
    // Overwritten only when the message carries it, so an earlier number survives a message that
    // leaves it out.
    if (open.has_showgroupid()) showGroupId = static_cast<int32_t>(open.showgroupid());
    applyMapInfo(&open, nullptr);
}

// Takes over the group's state from a member list and then draws the cards. The order matters: the
// map and the captaincy are settled before onGroupMemberInfoFor3P runs.
bool CreateTeamComponentView::onGroupMemberInfo(const LogicEventArgs& args) {
    const auto* a = dynamic_cast<const GroupMemberInfoEventArgs*>(&args);
    if (a == nullptr || a->message == nullptr || !sysGame()) return true;
    const pto::room::SGroupMemberInfo& m = *a->message;
    teamExistTime = nowMs();
    groupMatchArea = static_cast<int32_t>(m.groupmatcharea());
    memberCount = m.members_size();
    groupId = static_cast<int32_t>(m.groupid());
    // A larger group does not fit this panel. Its age, area, size and id have been stored by now,
    // but its password, map, captain and cards are not taken.
    if (memberCount > 3) return true;
    groupPassword = m.has_passwd() ? m.passwd() : std::string();
    if (m.has_mapinfo()) {
        mapInfo.SetMapInfo(m.mapinfo());
        // A room of type 2 on a map file needs the map's data before its mode can be used; map
        // type 7 is exempt. If the data does not load, the captain and the cards keep their
        // earlier state.
        if (mapInfo.GetRoomType() == 2 && mapInfo.kind == SMapInfo::kMapFile && mapInfo.GetMapType() != 7) {
            const std::string path = mapInfo.parseValues ? mapInfo.parseValues->mapPath() : std::string();
            if (!Neighbour<data::WorkshopNeighbour>::get().InitGameData(path)) {
                engine::log("CreateTeamComponentView: the workshop map's data does not load\n");
                return true;
            }
        }
        applyMapInfo(nullptr, &m);
    }
    // Worked out afresh from each list, so a player who has lost the captaincy drops the flag even
    // though no message says so directly.
    selfIsCaptain = false;
    const std::string& self = RoleInfoManager::s_Instance.m_selfInfo.userId;
    for (const auto& member : m.members()) {
        if (!member.iscaptain()) continue;
        if (member.userid() == self) selfIsCaptain = true;
        // Stays unchanged if the list names no captain.
        captainUserId = member.userid();
    }
    if (isThreePlayer) onGroupMemberInfoFor3P(m);
    return true;
}

bool CreateTeamComponentView::onQuitGroupRoom(const LogicEventArgs&) {
    // Asked before the group's data is cleared, so that the answer concerns the group being left.
    // The clearing itself happens in either case.
    const bool mine = sysGame();
    CTeamMgr::Instance()->clearGroupOpenInfo();
    if (mine) resetInitView();
    return true;
}

// The answer to the request made in checkOpenGroupUp. It renews the group's age first and then
// runs the press that was waiting.
void CreateTeamComponentView::processSGroupInfo(const pto::room2::SGroupInfo&) {
    if (!sysGame()) return;
    teamExistTime = nowMs();
    groupOpenCallback();
}

void CreateTeamComponentView::processSSwitchMap(const pto::room2::SSwitchMap& m) {
    // The window that asked for the switch closes through its ask, whether or not this panel
    // takes the new mode.
    CreateTeamSwitchGameMode::mapSwitched(m);
    // A message without a result counts as success; only an explicit false is a refusal.
    if (!sysGame() || (m.has_result() && !m.result())) return;
    const auto* row = mapRow(m.mapid());
    if (row == nullptr) return;
    if (modeConfigByType.count(row->MapType) != 0) modeType = row->MapType;
    CTeamMgr* team = CTeamMgr::Instance();
    // The team manager takes the new map even when its type has no mode record, while modeType
    // keeps its old value. Later group updates send this map id.
    team->m_mapType = row->MapType;
    team->m_mapId = row->Id;
    setGameModeInfo();
}

// --- open group and pending action

void CreateTeamComponentView::checkOpenGroupUp() {
    // A group counts as alive up to and including kGroupAliveMs after its last message.
    // resetInitView sets the time to 0, which makes the age the whole clock value, so the next
    // press asks for a new group.
    if (nowMs() - teamExistTime <= kGroupAliveMs) {
        groupOpenCallback();
        return;
    }
    // Without a group request nothing answers this press: a group opened later some other way
    // (an invitation) must not run it.
    auto it = modeConfigByType.find(modeType);
    if (it == modeConfigByType.end() || it->second->GameOpen == nullptr || !lobbyCalls().isLobbyScene()) {
        pendingAction = 0;
        return;
    }
    // The new group is opened on the map of the mode on display, so what the player sees is what
    // is requested.
    const int mapId = it->second->GameOpen->Id;
    // When ask returns false no answer will come, so the player is told and the press is
    // forgotten; left in place, it would run with the next group.
    if (!groupAsk().ask(m_asker, {}, [mapId] { return lobbyCalls().createGroupTeam(mapId, std::string()); },
                        [this](const pto::room2::SGroupInfo& m) { processSGroupInfo(m); },
                        {.keepEarlier = true, .sayRefused = false})) {
        matchflow::tipText(matchflow::kTextNotSent);
        pendingAction = 0;
    }
}

void CreateTeamComponentView::groupOpenCallback() {
    if (!sysGame()) {
        // The player has moved elsewhere in the meantime; the reset also drops the pending press.
        resetInitView();
        return;
    }
    runPending();
}

// Runs the stored press once: each case sets pendingAction back to 0, even when its action could
// not be carried out, so a later group answer does not repeat it. A value of 0 does nothing.
void CreateTeamComponentView::runPending() {
    switch (pendingAction) {
        case 3: {
            ui::common::roomMatchAsk().ask(m_asker, {}, pto::room::CGroupMatchUp(), {},
                                           {.wait = matchflow::text(kTextLinking), .waitHidesItself = true});
            pendingAction = 0;
            break;
        }
        case 2:
            openLobbyWindow(panelCalls().createSwitchGameMode(), kSwitchModePlace);
            pendingAction = 0;
            break;
        case 1: {
            CTeamMgr* team = CTeamMgr::Instance();
            // The invite window needs an open group with a map and a lobby to stand in; if one is
            // missing, the press is dropped without a message.
            if (team->m_groupId > 0 && team->m_mapId > 0 && lobby() != nullptr) {
                // Opened in the lobby, whose party slot the press was.
                auto* view = ui::neighbours::openWindow<InviteFriendView>(
                    ui::neighbours::DeclaredOwner<MainScene>(lobby()), []() -> InviteFriendView* {
                        auto* made = engine::createObject<InviteFriendView>();
                        // A view whose layout does not initialise is reported as null, and the
                        // check below then adds nothing to the lobby.
                        return made != nullptr && made->initLayer(true, InviteFriendView::kLayout) ? made : nullptr;
                    });
                if (view != nullptr) openLobbyWindow(view, InviteFriendView::kChildName, 400);
            }
            pendingAction = 0;
            break;
        }
        default:
            break;
    }
}

// --- state and buttons

void CreateTeamComponentView::resetInitView() {
    // Must come first: freshPartyForSelf below returns at once in any state but solo.
    playerState = PLAYER_STATE_SOLO;
    teamExistTime = 0;
    // The group a press waited for is gone (refused by the server, left): a later one must
    // not run it.
    pendingAction = 0;
    freshPartyForSelf();
    setHeroModel(false);
}

void CreateTeamComponentView::freshPartyForSelf() {
    if (playerState != PLAYER_STATE_SOLO) return;
    // Alone, the player occupies slot 0, and the other two slots are hidden.
    setPlayerNodeShow(0, true);
    setPlayerNodeShow(1, false);
    setPlayerNodeShow(2, false);
    freshSelfInfo();
    showPlayerBtnState();
}

// Translates playerState into the mode display, the play button, the team or entertainment button,
// and the blocking area. Captain and solo both get the start button and differ in the second one:
// a captain can quit the team, a solo player gets the entertainment modes. The blocking area is up
// only for a member who is ready, so readiness must be cancelled before anything beneath it can be
// pressed.
void CreateTeamComponentView::showPlayerBtnState() {
    switch (playerState) {
        case PLAYER_STATE_CAPTAIN:
            setGameModeInfo();
            setPlayBtnState(PLAY_BTN_START);
            setEntertainmentBtnState(ENTERTAINMENT_BTN_QUIT_TEAM);
            setSpaceShow(false);
            break;
        case PLAYER_STATE_MEMBER_READY:
            setGameModeInfo();
            setPlayBtnState(PLAY_BTN_CANCEL_READY);
            setEntertainmentBtnState(ENTERTAINMENT_BTN_QUIT_TEAM);
            setSpaceShow(true);
            break;
        case PLAYER_STATE_MEMBER_NOT_READY:
            setGameModeInfo();
            setPlayBtnState(PLAY_BTN_READY);
            setEntertainmentBtnState(ENTERTAINMENT_BTN_QUIT_TEAM);
            setSpaceShow(false);
            break;
        case PLAYER_STATE_SOLO:
            setGameModeInfo();
            setPlayBtnState(PLAY_BTN_START);
            setEntertainmentBtnState(ENTERTAINMENT_BTN_SHOW);
            setSpaceShow(false);
            break;
        default:
            setSpaceShow(false);
            break;
    }
}

void CreateTeamComponentView::setPlayBtnState(int state) {
    // Indexed by state, with an unused first entry; the range check on the next line must stay
    // ahead of any access.
    static constexpr const char* kChildren[4] = {nullptr, "Tag/Tag_3", "Tag/Tag_2", "Tag/Tag_1"};
    if (state < PLAY_BTN_READY || state > PLAY_BTN_START) return;
    engine::Node* play = node("Game/Play");
    if (play == nullptr) return;
    // onClickPlayBtn acts on this tag, so it has to change together with the label shown below.
    play->setTag(state);
    for (int s = PLAY_BTN_READY; s <= PLAY_BTN_START; ++s)
        matchflow::setVisible(play, kChildren[s], s == state);
}

void CreateTeamComponentView::setEntertainmentBtnState(int state) {
    engine::Node* yule = node("Game/Btn_Yule");
    engine::Node* team = node("Game/Btn_Team");
    if (yule == nullptr || team == nullptr) return;
    // The two buttons exclude each other, and a state that is neither of the two hides both.
    yule->setVisible(state == ENTERTAINMENT_BTN_SHOW);
    team->setVisible(state == ENTERTAINMENT_BTN_QUIT_TEAM);
}

void CreateTeamComponentView::setSpaceShow(bool show) { matchflow::setVisible(rootNode, "Game/Space", show); }

// Only stores the type and ignores one without a mode record; the display follows at the next
// setGameModeInfo.
void CreateTeamComponentView::syncMapType(int type) {
    if (modeConfigByType.count(type) != 0) modeType = type;
}

void CreateTeamComponentView::setGameModeInfo() {
    auto it = modeConfigByType.find(modeType);
    // Without a record the texts and the picture stay as they were, but the icon below still
    // follows modeType.
    if (it != modeConfigByType.end()) {
        const auto& rec = *it->second;
        matchflow::setText(rootNode, "Game/Mode/Info/Tag_1", rec.Title);
        matchflow::setText(rootNode, "Game/Mode/Info/Tag_2", rec.Param3);
        if (auto* icon = dynamic_cast<engine::ui::ImageView*>(node("Game/Mode/Info/Icon")))
            icon->loadTexture(rec.ButtonImage, engine::ui::TextureResType::Plist);
        if (engine::Node* info = node("Game/Mode/DI/But_info")) info->setTag(rec.RuleTextId);
    }
    matchflow::setVisible(rootNode, "Game/Mode/DI/Icon", modeType == 2);
}

// Goes from the mode to its default map and from there to that map's rules. For modeType 1 the
// table gives 20223, the record whose GameOpen has that id is found, and its RuleTextId is shown.
void CreateTeamComponentView::onClickModeInfo(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    std::map<int, const config::activity::ActivityGameOpenConfig*> byMap;
    forEachModeRecord([&byMap](const config::activity::ActivityGameOpenConfig& rec) {
        // If several records link the same map, the first one visited is kept.
        byMap.emplace(rec.GameOpen->Id, &rec);
    });
    // A type without a default map opens nothing; the table stays as it is.
    auto def = defaultMapByType.find(modeType);
    if (def == defaultMapByType.end()) return;
    auto it = byMap.find(def->second);
    // A default map that no mode record links opens nothing.
    if (it == byMap.end()) return;
    openLobbyWindow(Neighbour<ui::neighbours::TeamRoomCalls>::get().createRuleTips(it->second->RuleTextId),
                    "CommonRulerTipsView", 0);
}
