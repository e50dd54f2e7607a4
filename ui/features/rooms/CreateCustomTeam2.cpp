/*
 * Runs a custom room whose camps can vary in number and size, and redraws it from the member lists
 * it is given. initLayer loads the layout, flattens the camps into header, place and separator
 * rows, and gives the spectator places the indexes that follow the last row. A member list passes
 * through drawMembers, which clears the old occupants, finds the row or spectator slot for a
 * member's position and redraws both parts. Touches come back as one of those indexes, read from a
 * tag, and placeAt turns it into the camp and position to ask for. A request to move changes no
 * row by itself; the next member list does.
 */
#include "ui/features/rooms/CreateCustomTeam2.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <chrono>

#include "data/Neighbours.h"
#include "data/ServerSettings.h"
#include "mapeditor/mapeditor.pb.h"
#include "ui/features/matchflow/CustomInviteMsgHUD.h"
#include "ui/neighbours/SocialCalls.h"
#include "data/clock/CTimeMgr.h"
#include "data/role/RoleInfoManager.h"
#include "engine/Director.h"
#include "engine/base/Log.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/base/UserDefault.h"
#include "events/LogicEventSystem.h"
#include "platform/VoiceMgr.h"
#include "room/room.pb.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/matchflow/MatchFlowCommon.h"
#include "ui/features/teamroom/CreateTeamBase.h"
#include "ui/neighbours/CustomRoomCalls.h"
#include "ui/neighbours/EnhanceCalls.h"
#include "ui/neighbours/LobbyMatchCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/RoomLobbyCalls.h"
#include "ui/neighbours/TeamRoomCalls.h"
#include "ui/features/rooms/RoomPassward.h"
#include "ui/store/CountryFlags.h"
#include "ui/store/RankTiers.h"
#include "ui/store/RoleWidgets.h"
#include "util/TextFormatUtil.h"
#include "ui/store/PlayerAsks.h"

namespace {

using korvo_util::Neighbour;
using matchflow::find;

constexpr const char* kDestroyKey = "DestroySelf";
constexpr float kDestroyDelay = 0.01f;

ui::neighbours::CustomRoomCalls& customRoom() { return Neighbour<ui::neighbours::CustomRoomCalls>::get(); }
int64_t customTeamNow() { return CTimeMgr::Instance()->GetCurTime(); }

// Accepts null, because dynamic_cast of a null pointer gives null; touchOffTree reads the children
// and so needs a real node.
void touchOff(engine::Node* n) {
    if (auto* w = dynamic_cast<engine::ui::Widget*>(n)) w->setTouchEnabled(false);
}

// The table finds the touched button itself: no widget of a row takes the touch.
void touchOffTree(engine::Node* n) {
    touchOff(n);
    for (engine::Node* c : n->getChildren()) touchOffTree(c);
}

// A visible child whose world box holds the point.
bool hit(engine::Node* root, const std::string& path, const engine::Vec2& p) {
    engine::Node* n = nodes::child(root, path);
    return nodes::shown(n) && n->getWorldBoundingBox().containsPoint(p);
}

// The -1 for a sender that is no node is an index placeAt answers with null, so the handlers find
// no member and no position for it.
int tagOf(engine::Ref* sender) {
    auto* n = dynamic_cast<engine::Node*>(sender);
    return n != nullptr ? n->getTag() : -1;
}

}  // namespace

void CreateCustomTeam2::registerRoomMaker() {
    ui::neighbours::RoomMaker maker;
    maker.make = [](const pto::room::SGroupOpen& open, const std::string& layout) -> engine::Node* {
        // The group may have ended by the time the lobby asks for its room; no layer is built
        // then, and the caller gets null just as when the layout fails.
        if (TeamRoomComms::groupEnded("CreateCustomTeam2")) return nullptr;
        CreateCustomTeam2* room = create();
        if (room == nullptr || !room->initLayer(&open, layout.empty() ? std::string(kLayout) : layout)) return nullptr;
        return room;
    };
    ui::neighbours::RoomMakers::install("CreateCustomTeam2", std::move(maker));
}

// A virtual call in a destructor stays in this class, so this runs exactly the deinit below; its
// deinitDone flag makes the call harmless when the room was already shut down.
CreateCustomTeam2::~CreateCustomTeam2() { deinit(); }

bool CreateCustomTeam2::init() {
    if (!engine::Layer::init()) return false;
    // What the server or another window tells the room unasked.
    // The group's members reach every member, whoever asked.
    m_notices.onStateEvent(&LogicEventSystem::GroupMemberInfo,
                      [this](const LogicEventArgs& a) { comms.noticeMemberList(a, captainUserId); });
    // The group is gone for every member, whoever left it.
    m_notices.onStateEvent(&LogicEventSystem::QuitGroupRoom, [this](const LogicEventArgs& a) { onQuitGroupRoom(a); });
    // selfEquipNode is the equipment node of the player's own row, which drawPlace stores when it
    // draws that row.
    m_notices.onEvent(&LogicEventSystem::EnhancePanelClosed, [this](const LogicEventArgs&) {
        Neighbour<ui::neighbours::TeamRoomCalls>::get().checkAndSendCGroupUpdate(selfEquipNode, groupId);
    });
    // A member joining is the group's state, whoever asked.
    m_notices.onStateEvent(&LogicEventSystem::JoinTeamRoom, [this](const LogicEventArgs& a) { comms.onJoinTeamRoom(a); });
    m_notices.onEvent(&LogicEventSystem::CustomInviteMsgEdit,
                      [this](const LogicEventArgs& a) { comms.onCustomInviteMsgEditComplete(a); });
    comms.init();
    // Must be known before initLayer builds the table: without the play editor initCellDataList
    // leaves no rows.
    hasPlayEditor = customRoom().hasPlayEditor();
    // Another member asks to swap places with the player.
    m_notices.onStateAnswer<pto::room::SChangePos>([this](const pto::room::SChangePos& m) { processSChangePos(m); });
    return true;
}

void CreateCustomTeam2::deinit() {
    if (deinitDone) return;
    deinitDone = true;
    comms.deinit();
    stopCustomRoom();
}

bool CreateCustomTeam2::initLayer(const pto::room::SGroupOpen* open, const std::string& layoutFile) {
    engine::Node* root = HelpFunc::CreateUINode(layoutFile, true);
    if (root == nullptr) {
        engine::log("CreateCustomTeam2: %s does not load\n", layoutFile.c_str());
        return false;
    }
    // Checks the needed nodes while the layout is still a local: on a failure rootNode stays unset
    // and this layer has gained no child, so the room maker can simply return null.
    for (const char* path : {"Root/Wnd/Btn_Switch", "Root/Wnd/RoomInfo/Btn_Edit", "Root/SwapWnd", "Root/Wnd/Team/List",
                             "Root/Wnd/Team/Cell_1", "Root/Wnd/Team/Cell_2", "Root/Wnd/Team/Cell_3"})
        if (root->getChildByPath(path) == nullptr) {
            engine::log("CreateCustomTeam2: %s lacks %s\n", layoutFile.c_str(), path);
            return false;
        }
    // The show id is taken over only if the message carries one; otherwise the member keeps the
    // value it had.
    if (open != nullptr) {
        groupId = static_cast<int32_t>(open->groupid());
        if (open->has_showgroupid()) showGroupId = open->showgroupid();
    }
    rootNode = root;
    addChild(rootNode, 0, "CreateTeam");
    // Wraps a member handler as a touch callback. It holds a bare this, which suits the widgets
    // below since they are descendants of this layer.
    auto on = [this](void (CreateCustomTeam2::*h)(engine::Ref*, TouchType)) {
        return [this, h](engine::Ref* s, TouchType t) { (this->*h)(s, t); };
    };
    matchflow::bind(rootNode, "Root/Wnd/Btn_Close", on(&CreateCustomTeam2::onClickLeaveButton));
    matchflow::bind(rootNode, "Root/Wnd/Btn_MapInfo", on(&CreateCustomTeam2::onClickMapInfoButton));
    comms.bindGlobalInvite(rootNode, "Root/Wnd/Btn_Invite");
    matchflow::setText(rootNode, "Root/Wnd/Title/Tag", Neighbour<data::WorkshopNeighbour>::get().GetCurMapName());
    ui::common::addBackKeyListener(this, [this] { leave(); });
    matchflow::bind(rootNode, "Root/Wnd/Btn_Play", on(&CreateCustomTeam2::onClickStartGameButton));
    openCustomRoomLayer(comms, showGroupId);
    // Has to run before the loop below, because it fills cellInfos and the spectator tags are
    // counted on from rowCount().
    initTeamList();
    // Spectator places are fixed nodes outside the table, so their buttons take touches
    // themselves. With 8 rows (0 to 7) the first place gets tag 8, which placeAt maps to
    // spectatorSlots[0]. The tags are set just once here: code that rebuilds the rows with another
    // count must set them again.
    for (int k = 1; k <= kSpectatorPlaces; ++k) {
        engine::Node* place = find(rootNode, "Root/Wnd/Team/Cell_OB/Cell_" + std::to_string(k));
        const int tag = rowCount() + k - 1;
        for (auto [name, handler] : {std::pair{"Btn_Hot", &CreateCustomTeam2::onClickHotButton},
                                     std::pair{"Btn_Swap", &CreateCustomTeam2::onClickChangePositionButton},
                                     std::pair{"Btn_Out", &CreateCustomTeam2::onClickQuitGroupButton}})
            if (auto* b = find<engine::ui::Widget>(place, name)) {
                b->addTouchEventListener(on(handler));
                b->setTag(tag);
            }
    }
    scheduleUpdate();
    nodes::showAt(rootNode, "Root/SwapWnd", false);
    drawSpectators();
    m_redraw.open();
    return true;
}

void CreateCustomTeam2::drawRoom() {
    comms.drawRoom([this](const pto::room::SGroupMemberInfo& members) { drawMembers(members); });
}

// Lays the camps out as table rows and numbers their positions from 1 across all camps. Sizes 2
// and 3 give header 0, positions 1 and 2 on rows 1 and 2, separator 3, header 4, and positions 3
// to 5 on rows 5 to 7. Each earlier camp thus adds two rows that hold no position, which
// drawMembers relies on when it turns a position into a row.
void CreateCustomTeam2::initCellDataList() {
    cellInfos.clear();
    campOccupancy.clear();
    campSizes.clear();
    campNames.clear();
    if (!hasPlayEditor) return;
    std::vector<ui::neighbours::CampRule> camps;
    int total = 0;
    if (customRoom().camps(camps)) {
        for (size_t i = 0; i < camps.size(); ++i) {
            // A negative size counts as none; the total is capped, and camps past it hold no place.
            const int size = std::clamp(camps[i].size, 0, kMaxCampPositions - total);
            const int camp = static_cast<int>(i);
            cellInfos.push_back({CellInfo::Header, camp, -1, nullptr});
            for (int k = 1; k <= size; ++k) cellInfos.push_back({CellInfo::Place, camp, total + k, nullptr});
            cellInfos.push_back({CellInfo::Separator, camp, -1, nullptr});
            campOccupancy.push_back(0);
            campSizes.push_back(size);
            campNames.push_back(camps[i].name);
            total += size;
        }
        // Separators stand between camps, so the one after the last camp goes.
        if (!cellInfos.empty()) cellInfos.pop_back();
    }
    campPositionCount = total;
    // Spectator positions follow the camp positions: with 5 of those the first spectator is
    // position 6. Their camp index is one past the last camp, for which campSize gives 0.
    for (int k = 0; k < kSpectatorPlaces; ++k) {
        spectatorSlots[static_cast<size_t>(k)].campIndex = static_cast<int32_t>(campSizes.size());
        spectatorSlots[static_cast<size_t>(k)].position = total + 1 + k;
    }
}

int CreateCustomTeam2::campSize(int camp) const {
    return camp >= 0 && camp < static_cast<int>(campSizes.size()) ? campSizes[static_cast<size_t>(camp)] : 0;
}

// Resolves the index space shared by table rows and spectator places, with null for anything
// outside it. The pointer goes into cellInfos or spectatorSlots, so it must not be kept across a
// rebuild of the rows.
const CreateCustomTeam2::CellInfo* CreateCustomTeam2::placeAt(int index) const {
    if (index < 0) return nullptr;
    if (index < rowCount()) return &cellInfos[static_cast<size_t>(index)];
    if (index < rowCount() + kSpectatorPlaces) return &spectatorSlots[static_cast<size_t>(index - rowCount())];
    return nullptr;
}

std::string CreateCustomTeam2::GetUserId(int index) const {
    const CellInfo* info = placeAt(index);
    // A header keeps the copy of a member at position 0 but shows no one.
    if (info == nullptr || info->type != CellInfo::Place || info->member == nullptr) return std::string();
    return info->member->userid();
}

// Asks for a place, free or taken; headers and separators carry position -1 and are refused.
// Requests closer together than the interval are dropped without a tip. The time is stored only
// after requestPosition succeeds, so a failed request does not make the player wait.
void CreateCustomTeam2::changePosition(int index) {
    const CellInfo* info = placeAt(index);
    const int position = info != nullptr ? info->position : -1;
    if (position < 1) return;
    const int64_t t = customTeamNow();
    if (t - lastChangePosTime < kChangePosIntervalMs) return;
    if (!requestPosition(position)) return;
    // A taken place means its holder has to agree, so the player is told that a swap was asked
    // for; a move to an empty place needs no tip.
    if (!GetUserId(index).empty()) matchflow::tipText(kTextSwapAsked);
    lastChangePosTime = t;
}

// Empties the places but keeps the rows, camp sizes and names. Without this a member who moved
// would stay drawn on the old place too, and the occupancy counts would grow with every list.
void CreateCustomTeam2::clearMembers() {
    for (auto& c : cellInfos) c.member.reset();
    for (auto& s : spectatorSlots) s.member.reset();
    std::fill(campOccupancy.begin(), campOccupancy.end(), 0);
}

// Treats the message as the whole state of the room, not as a change: a member missing from it
// disappears, and a missing password becomes empty.
void CreateCustomTeam2::drawMembers(const pto::room::SGroupMemberInfo& members) {
    const pto::room::SGroupMemberInfo& m = members;
    groupMatchArea = static_cast<int32_t>(m.groupmatcharea());
    memberCount = m.members_size();
    roomPassword = m.has_passwd() ? m.passwd() : std::string();
    selfIsCaptain = false;
    // A pass of its own ahead of the drawing, because selfIsCaptain decides which buttons the rows
    // and spectator places show, whatever the order of members in the list.
    for (const auto& member : m.members()) {
        const bool own = member.userid() == selfId();
        if (member.iscaptain() && own) selfIsCaptain = true;
        if (own) selfReadyStatus = static_cast<int32_t>(member.readystatus());
    }
    nodes::showAt(rootNode, "Root/Wnd/Btn_Play", selfIsCaptain);
    clearMembers();
    const int64_t t = campPositionCount;
    for (const auto& member : m.members()) {
        const int64_t p = member.position();
        // Positions above the camp total belong to spectators. With a total of 5, position 7 gives
        // k = 1, the second slot. A position beyond the last slot is drawn nowhere, though
        // memberCount includes it.
        if (p > t) {
            const int64_t k = p - t - 1;
            if (k < kSpectatorPlaces)
                spectatorSlots[static_cast<size_t>(k)].member = std::make_unique<pto::room::MemberInfo>(member);
            continue;
        }
        int64_t sum = 0;
        // Finds the camp by running total: with sizes 2 and 3, position 4 fails at sum 2, fits at
        // sum 5 with j = 1, and lands on row 4 + 2 * 1 = 6. An empty camp leaves the sum unchanged
        // and is passed over, yet its header and separator still count through j.
        for (size_t j = 0; j < campSizes.size(); ++j) {
            sum += campSizes[j];
            if (sum < p) continue;
            // Position 0 lands on the first camp's header row, which shows no member.
            const int64_t row = p + 2 * static_cast<int64_t>(j);
            if (row < rowCount()) cellInfos[static_cast<size_t>(row)].member = std::make_unique<pto::room::MemberInfo>(member);
            ++campOccupancy[j];
            break;
        }
    }
    // Comes after the loop because the headers print the finished occupancy counts; the scroll
    // position is kept so that a member update does not throw the player back to the top.
    loadTeamList(true);
    drawSpectators();
    nodes::showAt(rootNode, "Root/Wnd", true);
    drawRoomInfo(selfReadyStatus, m.has_passwd());
    showShuffleMode(m.shufflemode());
}

bool CreateCustomTeam2::onQuitGroupRoom(const LogicEventArgs&) {
    // Puts the removal off to a later scheduler call, so the layer is not destroyed while its own
    // event handler is still running.
    scheduleOnce([this](float) { removeSelf(); }, kDestroyDelay, kDestroyKey);
    return true;
}

void CreateCustomTeam2::removeSelf() {
    // Leaving the parent may drop the last other reference; this one keeps the object alive until
    // the removal call has returned.
    engine::RefPtr<CreateCustomTeam2> keep(this);
    removeFromParentAndCleanup(true);
}

// Shared by the close button and the back key. If the message cannot be sent the room stays open;
// once it is sent the layer goes at once, without waiting for the server's answer.
void CreateCustomTeam2::leave() {
    if (!matchflow::sendOrTip(pto::room::CQuitGroup())) return;
    removeSelf();
}

void CreateCustomTeam2::onClickLeaveButton(engine::Ref*, TouchType type) {
    if (type == TouchType::Ended) leave();
}

void CreateCustomTeam2::onClickMapInfoButton(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    // Removes the panel of an earlier click first, so repeated clicks do not stack copies.
    removeChildByName("HowToPlay", true);
    auto& workshop = Neighbour<data::WorkshopNeighbour>::get();
    const std::string text = workshop.GetCurMapDesc() + "\n" + workshop.GetCurMapDetailDesc();
    if (engine::Node* tips = Neighbour<ui::neighbours::TeamRoomCalls>::get().createRuleTipsWithText(std::string(), text))
        addChild(tips, 0, "HowToPlay");
}

void CreateCustomTeam2::onClickStartGameButton(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    // The return target is changed only once the match request has gone out; a failed send leaves
    // it as it was.
    if (!matchflow::sendOrTip(pto::room::CGroupMatchUp())) return;
    Neighbour<ui::neighbours::RoomLobbyCalls>::get().setLobbyReturnTarget(kReturnToRoomLobby);
}

// Serves the spectator places: an occupied one asks for its member's card, an empty one is
// requested for the player. Table places go through tableCellTouched instead.
void CreateCustomTeam2::onClickHotButton(engine::Ref* sender, TouchType type) {
    if (type != TouchType::Ended) return;
    const int index = tagOf(sender);
    const std::string id = GetUserId(index);
    if (!id.empty())
        storeview::askRoleCard(m_asker, id);
    else
        changePosition(index);
}

void CreateCustomTeam2::onClickChangePositionButton(engine::Ref* sender, TouchType type) {
    if (type == TouchType::Ended) changePosition(tagOf(sender));
}

void CreateCustomTeam2::onClickQuitGroupButton(engine::Ref* sender, TouchType type) {
    if (type == TouchType::Ended) quitGroupAt(tagOf(sender));
}

// Camps are counted from 0 here and from 1 in the request, so camp index 0 is sent as 1.
void CreateCustomTeam2::quitGroupAt(int index) {
    // An AI member on a spectator place has no camp to name: nothing is sent for it.
    const CellInfo* info = index < rowCount() ? placeAt(index) : nullptr;
    removeMember(GetUserId(index), info != nullptr ? info->campIndex + 1 : -1);
}

// Turns down occupied places and spectator places. It does not check the kind of row itself:
// tableCellTouched lets only place rows through to it.
void CreateCustomTeam2::addAIAt(int index) {
    const CellInfo* info = placeAt(index);
    if (info == nullptr || info->member != nullptr || index >= rowCount()) return;
    sendAIRequest(info->campIndex + 1, true);
}

// ---- the team table ----

void CreateCustomTeam2::initTeamList() {
    engine::Node* team = find(rootNode, "Root/Wnd/Team");
    engine::Node* list = find(team, "List");
    if (team == nullptr || list == nullptr) return;
    list->setVisible(false);
    if (auto* lv = dynamic_cast<engine::ui::ListView*>(list)) lv->removeAllItems();
    for (const char* t : {"Cell_1", "Cell_2", "Cell_3"}) nodes::showAt(team, t, false);
    teamTableView = engine::ui::TableView::create(this, list->getContentSize());
    teamTableView->setDelegate(this);
    teamTableView->setTag(0);
    teamTableView->setDirection(engine::ui::TableView::Direction::Vertical);
    teamTableView->setVerticalFillOrder(engine::ui::TableView::VerticalFillOrder::TopDown);
    // The anchor copied from the list affects the table's position only with this flag off.
    teamTableView->setIgnoreAnchorPointForPosition(false);
    teamTableView->setAnchorPoint(list->getAnchorPoint());
    teamTableView->setPosition(list->getPosition());
    teamTableView->setTouchEnabled(true);
    team->addChild(teamTableView);
    // The rows must exist before reloadData, which asks this object for their number and sizes.
    initCellDataList();
    teamTableView->reloadData();
}

// Redraws all rows and, if asked, keeps the distance from the top. The offset is measured from the
// bottom, so it has to shift by the change in height: with a view of 300, a height growing from
// 500 to 600 turns offset -150 into -250, which is 50 below the top both times.
void CreateCustomTeam2::loadTeamList(bool keepScroll) {
    if (teamTableView == nullptr) return;
    const float oldHeight = teamTableView->getContainer()->getContentSize().height;
    const engine::Vec2 oldOffset = teamTableView->getContentOffset();
    teamTableView->reloadData();
    // Content that fitted the view had no scroll position worth restoring.
    if (!keepScroll || oldHeight <= teamTableView->getViewSize().height) return;
    const float newHeight = teamTableView->getContainer()->getContentSize().height;
    teamTableView->setContentOffset({oldOffset.x, oldOffset.y + oldHeight - newHeight}, false);
}

// While TableView::create runs, teamTableView does not yet point to the new table, so a query made
// that early is answered with 0 rows.
long CreateCustomTeam2::numberOfCellsInTableView(engine::ui::TableView* table) {
    return table == teamTableView ? rowCount() : 0;
}

engine::Size CreateCustomTeam2::tableCellSizeForIndex(engine::ui::TableView* table, long idx) {
    if (table != teamTableView || idx < 0 || idx >= rowCount()) return engine::Size();
    const int type = cellInfos[static_cast<size_t>(idx)].type;
    // The template number is the row type plus one, so the order of the CellInfo types must match
    // Cell_1 to Cell_3 in the layout.
    engine::Node* tmpl = find(rootNode, "Root/Wnd/Team/Cell_" + std::to_string(type + 1));
    return tmpl != nullptr ? tmpl->getContentSize() : engine::Size();
}

engine::ui::TableViewCell* CreateCustomTeam2::tableCellAtIndex(engine::ui::TableView* table, long idx) {
    engine::ui::TableViewCell* cell = table->dequeueCell();
    if (cell == nullptr) cell = engine::ui::TableViewCell::create();
    if (table != teamTableView || idx < 0 || idx >= rowCount() || !hasPlayEditor) return cell;
    const CellInfo& info = cellInfos[static_cast<size_t>(idx)];
    // A row is reused only for a row of its own kind.
    const bool isPlace = cell->getChildByPath("Cell/Player") != nullptr;
    const bool isSeparator = cell->getChildByPath("Cell/VS") != nullptr;
    const bool fits = info.type == CellInfo::Place       ? isPlace
                      : info.type == CellInfo::Separator ? isSeparator
                                                         : !isPlace && !isSeparator;
    if (!fits) {
        cell = engine::ui::TableViewCell::create();
    }
    engine::Node* row = cell->getChildByName("Cell");
    if (row == nullptr) {
        auto* tmpl = find<engine::ui::Widget>(rootNode, "Root/Wnd/Team/Cell_" + std::to_string(info.type + 1));
        engine::ui::Widget* copy = tmpl != nullptr ? tmpl->clone() : nullptr;
        if (copy == nullptr) return cell;
        copy->setPosition({0, 0});
        touchOffTree(copy);
        // The clone is taken from a template that initTeamList has hidden, so it has to be shown
        // explicitly.
        copy->setVisible(true);
        cell->addChild(copy, 1, "Cell");
        row = copy;
    }
    // Set on every call, because a reused row still bears the index of its former place and
    // tableCellTouched trusts this tag.
    row->setTag(static_cast<int>(idx));
    if (info.type == CellInfo::Header) drawHeader(row, info);
    if (info.type == CellInfo::Place) drawPlace(row, info);
    return cell;
}

void CreateCustomTeam2::drawHeader(engine::Node* row, const CellInfo& info) {
    touchOff(row->getChildByName("Name"));
    const size_t camp = static_cast<size_t>(info.campIndex);
    matchflow::setText(row, "Name", camp < campNames.size() ? campNames[camp] : std::string());
    touchOff(row->getChildByName("Count"));
    const int held = camp < campOccupancy.size() ? campOccupancy[camp] : 0;
    matchflow::setText(row, "Count",
                       TextFormatUtil::getSingleton()->formatText(matchflow::text(kTextCampCount), held, campSize(info.campIndex)));
}

// Sets each of these nodes both ways, shown or hidden, since a reused row still has the look of
// the member drawn on it before. An empty place returns early and leaves the contents of the
// hidden Player and Equip nodes as they were.
void CreateCustomTeam2::drawPlace(engine::Node* row, const CellInfo& info) {
    const pto::room::MemberInfo* m = info.member.get();
    const bool own = m != nullptr && m->userid() == selfId();
    nodes::showAt(row, "Captain", m != nullptr && m->iscaptain());
    for (const char* n : {"Colour", "Player", "Equip"}) nodes::showAt(row, n, m != nullptr);
    nodes::showAt(row, "NotRedy", m != nullptr && m->readystatus() != 0 && !m->iscaptain());
    nodes::showAt(row, "Btn_Out", m != nullptr && !own && selfIsCaptain);
    nodes::showAt(row, "Btn_Swap", m != nullptr && !own);
    // Offered only on an empty place, only to the captain, and only where the level supports AI
    // members.
    nodes::showAt(row, "Btn_AI", m == nullptr && selfIsCaptain && customRoom().levelHasAI());
    for (const char* n : {"Empty", "_Back_Head"}) nodes::showAt(row, n, m == nullptr);
    if (m == nullptr) return;
    if (engine::Node* rank = find(row, "Player/Rank"))
        storeview::setFightLevel(RoleInfoManager::s_Instance, rank, static_cast<int>(m->fightlevel()), 0, 1,
                                 0, false);
    setFrame(find(row, "Player/Sex"), m->sex() != 0 ? "sex_1.png" : "sex_0.png");
    drawMember(find(row, "Player"), *m, true);
    CreateTeamBase::DrawEnhanceCells(row->getChildByName("Equip"), m->echanceinfo(), 3);
    nodes::showAt(row, "Equip/Btn_Change", own);
    if (own) selfEquipNode = row->getChildByName("Equip");
}

// Updates the fixed spectator nodes from spectatorSlots. An empty place hides its swap and remove
// buttons, but its Btn_Hot is left alone, as that is how a player asks for the place.
void CreateCustomTeam2::drawSpectators() {
    for (int k = 1; k <= kSpectatorPlaces; ++k) {
        engine::Node* place = find(rootNode, "Root/Wnd/Team/Cell_OB/Cell_" + std::to_string(k));
        if (place == nullptr) continue;
        const pto::room::MemberInfo* m = spectatorSlots[static_cast<size_t>(k - 1)].member.get();
        nodes::showAt(place, "Player", m != nullptr);
        nodes::showAt(place, "NotRedy", false);
        if (m == nullptr) {
            for (const char* n : {"Captain", "Btn_Swap", "Btn_Out"}) nodes::showAt(place, n, false);
            continue;
        }
        const bool own = m->userid() == selfId();
        drawMember(find(place, "Player"), *m, false);
        nodes::showAt(place, "Captain", m->iscaptain());
        nodes::showAt(place, "NotRedy", m->readystatus() == 1 && !m->iscaptain());
        nodes::showAt(place, "Btn_Swap", !own);
        nodes::showAt(place, "Btn_Out", !own && selfIsCaptain);
    }
}

// Finds the button under the touch by its box, as the row's widgets have their own touch switched
// off. The first match wins. The hot button of an AI member opens no card, so such a touch goes on
// to the later tests.
void CreateCustomTeam2::tableCellTouched(engine::ui::TableView*, engine::ui::TableViewCell* cell, engine::Touch* touch) {
    if (cell == nullptr || touch == nullptr) return;
    engine::Node* row = cell->getChildByName("Cell");
    if (row == nullptr) return;
    const int index = row->getTag();
    if (index < 0 || index >= rowCount() || cellInfos[static_cast<size_t>(index)].type != CellInfo::Place) return;
    const pto::room::MemberInfo* m = cellInfos[static_cast<size_t>(index)].member.get();
    const engine::Vec2 p = touch->getLocation();
    if (hit(row, "Player/Btn_Hot", p) && m != nullptr && !isAI(m->userid())) {
        storeview::askRoleCard(m_asker, m->userid());
    } else if (hit(row, "Btn_Out", p)) {
        quitGroupAt(index);
    } else if (hit(row, "Btn_Swap", p)) {
        changePosition(index);
    } else if (hit(row, "Btn_AI", p)) {
        // The button is visible only where drawPlace showed it, which is what limits this call to
        // the captain.
        addAIAt(index);
    } else if (hit(row, "Equip/Btn_Change", p) && row->getChildByName("Equip")->isVisible()) {
        Neighbour<ui::neighbours::EnhanceCalls>::get().openEnhancePanel(1, 2, 0, -1, this);
        CreateTeamBase::SendReadyStatus(false);
    } else if (hit(row, "Empty", p)) {
        changePosition(index);
    }
}

// ---- invitations ----

void CreateCustomTeam2::CommsHooks::fillInviteMap(pto::room::CGroupInvite& invite) const {
    // mutable_custommapinfo creates the submessage before the call can fail, so on failure it is
    // cleared again; otherwise the invitation would carry an empty map that counts as present.
    if (!Neighbour<data::WorkshopNeighbour>::get().GetCurMapData(*invite.mutable_mapinfo()->mutable_custommapinfo()))
        invite.mutable_mapinfo()->clear_custommapinfo();
}

// Builds the JSON text of a world invitation, or an empty string when there is no current map
// data. The key names are what a reader of the message looks up, so they must stay as they are;
// note that "sender" holds the map's name, while the player's id goes under "inviteuserid".
std::string CreateCustomTeam2::worldInvitePayload() const {
    pto::mapeditor::DetailMapInfo map;
    if (!Neighbour<data::WorkshopNeighbour>::get().GetCurMapData(map)) return std::string();
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    const std::string& self = selfId();
    w.StartObject();
    w.Key("type");
    w.Int(TeamRoomComms::kInviteMsgType);
    w.Key("value");
    // groupId is kept as a signed 32-bit number, so a large id is negative here: 3000000000 is
    // held as -1294967296, and the cast writes 3000000000 again.
    w.Uint(static_cast<unsigned>(groupId));
    w.Key("sender");
    w.String(map.mapname().c_str(), static_cast<rapidjson::SizeType>(map.mapname().size()));
    w.Key("maptype");
    w.Int(kWorkshopMapType);
    w.Key("istestmap");
    w.Int(static_cast<int>(map.versionflag()));
    w.Key("mapid");
    w.Uint64(map.mapid());
    w.Key("mapversion");
    w.Uint(map.version());
    w.Key("inviteuserid");
    w.String(self.c_str(), static_cast<rapidjson::SizeType>(self.size()));
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}
