// The lobby's room page: the room list asked for with the page's filters, its answers, the
// room cells, opening a room's map and watching its match.

#include <climits>
#include <cstdint>
#include <optional>
#include <string>

#include "config/TableConfigs.h"
#include "config/fight/GameModeRecords.h"
#include "config/mapeditor/MapEditorRecords.h"
#include "data/role/RoleInfoManager.h"
#include "data/room/RoomMgr.h"
#include "engine/ui/Controls.h"
#include "events/LogicEventSystem.h"
#include "room/room.pb.h"
#include "ui/common/Ask.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/features/matchflow/MatchFlowCommon.h"
#include "ui/features/roomlobby/GameLobby.h"
#include "ui/features/roomlobby/GameLobbyShared.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/RoomLobbyCalls.h"
#include "util/TextNumber.h"

namespace {

using namespace roomlobby::detail;
using engine::ui::TouchEventType;
using matchflow::find;
using ui::neighbours::Neighbour;
using ui::neighbours::RoomLobbyCalls;

constexpr int kTextOwner = 3506;
constexpr int kTextWatchConfirm = 3507;
constexpr int kReturnAfterWatching = 2;

constexpr int kCoverParam = 100010382;

// Official maps have int ids; a workshop map's wider id must not wrap onto one of them.
const config::fight::GameOpenConfig* officialMap(uint64_t mapId) {
    return mapId <= static_cast<uint64_t>(INT32_MAX)
               ? zeph::xconf::TableConfigs::get<config::fight::GameOpenConfig>(static_cast<int>(mapId))
               : nullptr;
}

// An official map shows its configured picture; a workshop map its built-in cover, which the
// cover painter replaces by a downloaded one when it has it.
void paintRoomIcon(engine::Node* icon, const pto::room::_RoomInfo& r) {
    auto* image = dynamic_cast<engine::ui::ImageView*>(icon);
    if (r.official() == 2) {
        const auto* conf = officialMap(r.mapid());
        if (image != nullptr && conf != nullptr) image->loadTexture(conf->MapIcon);
        return;
    }
    const auto* covers = zeph::xconf::TableConfigs::get<config::mapeditor::EnumTypeParamConfig>(kCoverParam);
    if (image != nullptr && covers != nullptr && r.custommapicon() < covers->Choices.size() &&
        covers->Choices[r.custommapicon()] != nullptr)
        image->loadTexture(covers->Choices[r.custommapicon()]->Value);
    calls().paintCover(icon, static_cast<int>(r.custommapicon()), true, r.custommapiconurl(), 0, false);
}

// Earlier asks of the kind still count: several pages may be out at once. The room store and
// the sends tell of a refusal themselves.
const ui::common::AskOptions kKeepAsking{.keepEarlier = true, .sayRefused = false};

constexpr int64_t kAskRooms = 1;
constexpr int64_t kAskRoomSearch = 2;

// The room list's answer is the store's list event, a search's named by its text; the logout's
// clear is no answer.
ui::common::AskKind<LogicEventArgs>& roomsAsk() {
    static ui::common::AskKind<LogicEventArgs> kind(
        "the room list", &LogicEventSystem::RoomListUpdate,
        [](const LogicEventArgs&) -> std::optional<ui::common::Answers> {
            if (RoomMgr::Instance()->cleared()) return std::nullopt;
            const bool search = !RoomMgr::Instance()->roomList().searchmsg().empty();
            return ui::common::Answers::of(search ? kAskRoomSearch : kAskRooms);
        });
    return kind;
}

}  // namespace

void GameLobby::initRoomPage() {
    Page& p = pages[PAGE_ROOM];
    p.pageNode = find(rootNode, "Root/Page/Page_2");
    roomTemplate = find(p.pageNode, "Cell");
    if (p.pageNode != nullptr) p.tableView = makeListView(p.pageNode, "List", {"Cell"});
    roomSearchJumpBtn = find(p.pageNode, "Btn_Search");
    matchflow::bind(p.pageNode, "Btn_Search", [this](engine::Ref* s, TouchEventType t) { onClickJumpSearchBtn(s, t); });
}

bool GameLobby::roomsAskOut() const { return roomsAsk().out(m_asker); }

bool GameLobby::hideInBattle() const { return hideInBattleOn != nullptr && hideInBattleOn->isVisible(); }

void GameLobby::requestRooms(int page) {
    // Recorded before the send: a filter that matches nothing is answered within the call.
    roomsAsk().ask(
        m_asker, kAskRooms,
        [this, page] {
            return RoomMgr::Instance()->requestRoomList(pto::room::RoomListType_1, page, hideInBattle(), false,
                                                        mapStyleFilter, teamCombineFilter, officialTypeFilter);
        },
        [this](const LogicEventArgs&) { onRoomsAnswered(); }, kKeepAsking);
    reloadRoomTables();
}

bool GameLobby::requestRoomSearch(const std::string& text, int page) {
    const bool sent = roomsAsk().ask(
        m_asker, kAskRoomSearch,
        [this, &text, page] {
            return RoomMgr::Instance()->searchRoom(text, page, hideInBattle(), mapStyleFilter, teamCombineFilter,
                                                   officialTypeFilter);
        },
        [this](const LogicEventArgs&) { onRoomsAnswered(); }, kKeepAsking);
    reloadRoomTables();
    return sent;
}

// A room request empties the store's list until its answer: the tables show no rooms meanwhile.
void GameLobby::reloadRoomTables() {
    loadRoomList(false);
    if (searchRoomTableView != nullptr) searchRoomTableView->reloadData();
}

void GameLobby::sendGetRooms(int page) { requestRooms(page); }

void GameLobby::onClickFilterButton_HideInBattle(engine::Ref*, TouchEventType type) {
    if (!released(type) || hideInBattleOn == nullptr || hideInBattleOff == nullptr) return;
    const bool on = hideInBattleOn->isVisible();
    hideInBattleOn->setVisible(!on);
    hideInBattleOff->setVisible(on);
    if (curSubTab == SUB_TAB_ROOM) requestRooms(1);
}

void GameLobby::hideInBattleRoom() {
    show(hideInBattleOn, true);
    show(hideInBattleOff, false);
}

void GameLobby::showInBattleRoom() {
    show(hideInBattleOn, false);
    show(hideInBattleOff, true);
}

void GameLobby::loadRoomList(bool keepOffset) { reloadKeepingOffset(pages[PAGE_ROOM].tableView, keepOffset); }

void GameLobby::drawRooms() {
    const RoomMgr& rooms = *RoomMgr::Instance();
    const pto::room::SRoomList& list = rooms.roomList();
    // Which list the store holds: another list starts the tables at their first row, a change of
    // a room's record in the same list keeps the player's place.
    std::string held = "cleared";
    if (!rooms.cleared())
        held = std::to_string(list.type()) + "|" + list.searchmsg() + "|" + std::to_string(list.page()) + "|" +
               std::to_string(list.mapid()) + "|" + std::to_string(list.allroomnum()) + "|" +
               std::to_string(list.roomlist_size());
    const bool another = held != m_roomsDrawn;
    m_roomsDrawn = held;
    if (!another) {
        loadRoomList(true);
        if (searchRoomTableView != nullptr) searchRoomTableView->reloadData();
        return;
    }
    if (rooms.cleared()) {
        // The logout's clear: the last account's rooms go; the filters and the tab are the
        // player's and stay.
        refreshPageBar(PAGE_ROOM, 0, 0);
        if (curSubTab == SUB_TAB_SEARCH_ROOM) refreshSearchList();
        reloadRoomTables();
        if (getPageType(curSubTab) == PAGE_ROOM || curSubTab == SUB_TAB_SEARCH_ROOM) show(emptyNode, true);
        hideLoadingUI();
        return;
    }
    // Both room tables read the store, which holds this list now; the filters, tab and pages
    // follow only this window's own request (its ask's reaction).
    reloadRoomTables();
}

void GameLobby::onRoomsAnswered() {
    const pto::room::SRoomList& list = RoomMgr::Instance()->roomList();
    const bool search = !list.searchmsg().empty();
    mapStyleFilter = list.mapstyle();
    teamCombineFilter = list.teamcombine();
    officialTypeFilter = list.official();
    if (search) {
        if (curSubTab != SUB_TAB_SEARCH_ROOM) {
            // The search page was left: its list waits in the store for the return.
            hideLoadingUI();
            UpdateStyleFilterBtnStatus();
            return;
        }
        searchRoomText = list.searchmsg();
        if (searchTextField != nullptr) searchTextField->setString(searchRoomText);
        refreshSearchList();
        show(emptyNode, pages[PAGE_SEARCH].maxPage == 0);
        loadRoomList(false);  // the room page's table reads the same list
    } else {
        refreshPageBar(PAGE_ROOM, pagesOf(static_cast<int>(std::min<uint32_t>(list.allroomnum(), 1u << 28)), kRoomsPerPage),
                       static_cast<int>(std::min<uint32_t>(list.page(), 1u << 20)));
        if (list.type() == pto::room::RoomListType_1) setSubTab(SUB_TAB_ROOM);
        show(emptyNode, pages[PAGE_ROOM].maxPage == 0);
        reloadRoomTables();
    }
    hideLoadingUI();
    UpdateStyleFilterBtnStatus();
}

void GameLobby::tableCellTouched_RoomTableView(engine::ui::TableView*, engine::ui::TableViewCell* cell, engine::Touch* touch) {
    touchRoom(cell, touch);
}

void GameLobby::touchRoom(engine::ui::TableViewCell* cell, engine::Touch* touch) {
    engine::Node* body = cell->getChildByName("Cell");
    if (body == nullptr || !body->isVisible()) return;
    engine::Node* hot = find(body, "Btn_Hot");
    if (!hits(hot, touch)) return;
    const pto::room::SRoomList& list = RoomMgr::Instance()->roomList();
    const int idx = hot->getTag();
    if (idx < 0 || idx >= list.roomlist_size()) return;
    const pto::room::_RoomInfo& r = list.roomlist(idx);
    const auto* conf = officialMap(r.mapid());
    if (r.matchid() == 0) {
        if (conf != nullptr)
            openOfficialMapInfoHud(static_cast<int>(r.groupid()), conf);
        else
            calls().openCustomMapInfo(static_cast<int>(r.groupid()), r.mapid(), static_cast<int>(r.version()));
        return;
    }
    if (conf == nullptr) return;  // a match on a workshop map cannot be watched from here
    const uint64_t matchId = r.matchid();
    const std::string captain = r.captainid();
    PopBoxesManager::Instance()->showConfirmBox({this, "matchid", std::to_string(matchId),
                                                 [matchId]() -> std::string {
                                                     for (const auto& room : RoomMgr::Instance()->roomList().roomlist())
                                                         if (room.matchid() == matchId) return "";
                                                     return "the match left the room list";
                                                 }},
                                                matchflow::text(kTextWatchConfirm).c_str(),
                                                [this, matchId, captain] { watchRoom(matchId, captain); }, nullptr);
}

void GameLobby::openOfficialMapInfoHud(int groupId, const config::fight::GameOpenConfig* conf) {
    if (conf == nullptr) return;
    removeChildByName("CustomMapInfo", true);
    calls().openOfficialMapInfo(this, groupId, conf->Id);
}

void GameLobby::watchRoom(uint64_t matchId, const std::string& captainId) {
    pto::room::CMatchObserve m;
    m.set_matchid(matchId);
    m.set_obuserid(captainId);
    m.set_version(RoomMgr::matchVersion());
    // A request that never left must not bring the lobby back after a watch that never starts.
    if (!matchflow::sendOrTip(m)) {
        hideLoadingUI();
        return;
    }
    calls().setLobbyReturnTarget(kReturnAfterWatching);
}

engine::Size GameLobby::tableCellSizeForIndex_RoomTableView(engine::ui::TableView*, long) {
    return roomTemplate != nullptr ? roomTemplate->getContentSize() : engine::Size();
}

long GameLobby::numberOfCellsInTableView_RoomTableView(engine::ui::TableView*) {
    return RoomMgr::Instance()->roomList().roomlist_size();
}

engine::ui::TableViewCell* GameLobby::tableCellAtIndex_RoomTableView(engine::ui::TableView* table, long idx) {
    engine::ui::TableViewCell* cell = cloneCell(table, roomTemplate);
    fillRoomCell(cell->getChildByName("Cell"), idx);
    return cell;
}

void GameLobby::fillRoomCell(engine::Node* cell, long idx) {
    const pto::room::SRoomList& list = RoomMgr::Instance()->roomList();
    if (cell == nullptr || idx < 0 || idx >= list.roomlist_size()) return;
    const pto::room::_RoomInfo& r = list.roomlist(static_cast<int>(idx));
    const bool official = r.official() == 2;
    paintRoomIcon(find(cell, "Icon"), r);
    show(find(cell, "Vip"), r.monthcard());
    show(find(cell, "Locked"), r.passwd());
    setText(cell, "Name", official ? matchflow::text(util::textToInt(r.title())) : r.title());
    const bool full = r.curnum() >= r.maxnum();
    show(find(cell, "Count_Full"), full);
    show(find(cell, "Count"), !full);
    setText(cell, full ? "Count_Full/Num" : "Count/Num", std::to_string(r.curnum()) + "/" + std::to_string(r.maxnum()));
    setText(cell, "Owner", formatted(kTextOwner, RoleInfoManager::getSimpleName(r.captainname())));
    show(find(cell, "State/InBattle"), r.matchid() != 0);
    show(find(cell, "State/Waiting"), r.matchid() == 0);
    if (engine::Node* hot = find(cell, "Btn_Hot")) {
        hot->setTag(static_cast<int>(idx));
        // The row's table takes the touch and asks whether it hit the button: a button taking
        // touches of its own would swallow every tap on the row.
        if (auto* w = dynamic_cast<engine::ui::Widget*>(hot)) w->setTouchEnabled(false);
    }
}
