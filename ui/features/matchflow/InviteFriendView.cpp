/*
 * Builds the invite window on its layout, keeps one table filled with the rows of the tab drawn,
 * and sends room invitations to single players or to the world channel. init() must come first,
 * since it subscribes to the notices and asks for lists not yet held; initLayer() then finds the
 * widgets and makes the first draw. Tab presses and list answers end in redrawFans(), which fixes
 * drawnTab before the table reads its rows through currentRows(). Rows are read from the social
 * store at each use, so presses carry a user id and look it up again. The time of each sent
 * invitation is kept in invitedAt, which drives both the row's label and the repeat guard.
 */
#include "ui/features/matchflow/InviteFriendView.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <chrono>

#include "data/ServerSettings.h"
#include "data/role/RoleInfoManager.h"
#include "data/team/CTeamMgr.h"
#include "engine/base/Log.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "events/LogicEventSystem.h"
#include "guild/guild.pb.h"
#include "room/room.pb.h"
#include "ui/common/AskKinds.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/features/matchflow/CustomInviteMsgHUD.h"
#include "ui/features/matchflow/InviteLists.h"
#include "ui/neighbours/MatchServiceCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/store/RoleWidgets.h"
#include "ui/store/PlayerAsks.h"

namespace {

// The kText values are ids handed to text() or tipText(), which turn them into the wording shown.
constexpr int kTextTeamFull = 320;
constexpr int kTextInvite = 546;
constexpr int kTextInvited = 547;
constexpr int kTextLevelLow = 702;
constexpr int kTextPosted = 727;
constexpr int kTabCount = 4;
// A row's invite button is visible just for this onlineStatus; with another status the player is
// listed without it.
constexpr int kInvitableStatus = 3;
constexpr int kWorldChannel = 2;
constexpr int kInviteChatType = 9;
constexpr int kTeamInviteMsgType = 1;
constexpr const char* kCampCount = "V_I_Value_Camp1Count";

using ui::neighbours::Neighbour;

ui::neighbours::SocialCalls& social() { return Neighbour<ui::neighbours::SocialCalls>::get(); }

int64_t steadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
// Null means the steady clock. A monotonic source matters because the repeat guard compares two
// readings, and a wall clock set back would stretch it.
InviteFriendView::MonotonicClock s_clock = nullptr;
int64_t nowMs() { return s_clock != nullptr ? s_clock() : steadyMs(); }


}  // namespace

using matchflow::find;
using matchflow::text;
using matchflow::TouchType;

// Hands back the clock that was in place, so that a caller can restore it afterwards. The clock is
// shared by all windows of this class.
InviteFriendView::MonotonicClock InviteFriendView::setMonotonicClock(MonotonicClock clock) {
    MonotonicClock old = s_clock;
    s_clock = clock;
    return old;
}

bool InviteFriendView::init() {
    if (!engine::Layer::init()) return false;
    // The group is gone for every member, whoever left it.
    m_notices.onStateEvent(&LogicEventSystem::QuitGroupRoom, [this](const LogicEventArgs& a) { onQuitGroupRoom(a); });
    // The editor is a window: its text is heard as a notice, taken only from the editor this one opened.
    m_notices.onEvent(&LogicEventSystem::CustomInviteMsgEdit,
                      [this](const LogicEventArgs& a) { onCustomInviteMsgEditComplete(a); });
    // A null list is one the store does not hold yet, so just those are requested. Kind 2 fills
    // tab 3 and kind 1 fills tab 2.
    for (int type : {2, 1})
        if (social().latestPlayers(type, false) == nullptr) social().latestPlayers(type, true);
    return true;
}

// Returns true even when the layout fails to load; the window then stays empty, with rootNode
// null, no back key listener and no per-frame update.
bool InviteFriendView::initLayer(bool limitedTeam, const std::string& layoutPath) {
    limited = limitedTeam;
    rootNode = HelpFunc::CreateUINode(layoutPath, true);
    if (rootNode == nullptr) {
        engine::log("InviteFriendView: %s does not load", layoutPath.c_str());
        return true;
    }
    addChild(rootNode, 0, kChildName);
    matchflow::bind(rootNode, "Root/Wnd/Top/Btn_Close", [this](engine::Ref* s, TouchType t) { onClickLeaveButton(s, t); });
    inviteButton = find<engine::ui::Widget>(rootNode, "Root/Btn_Invite");
    if (inviteButton != nullptr) {
        inviteButton->addTouchEventListener([this](engine::Ref* s, TouchType t) { onClickGlobalInviteButton(s, t); });
        inviteButtonLabel = find<engine::ui::Text>(inviteButton, "Tag");
        // The label's own wording is saved here because update() overwrites it with the seconds
        // left during the cool time and has to put it back.
        if (inviteButtonLabel != nullptr) inviteButtonText = inviteButtonLabel->getString();
    }
    initFriend(find(rootNode, "Root/Wnd/Page/Friend"));
    // Opened once initFriend() has stored the page and the table, which redrawFans() works on.
    m_redraw.open();
    ui::common::addBackKeyListener(this, [this] {
        // Removal drops the parent's reference, which may be the last one. The extra reference
        // keeps the window alive until the callback has returned; the other closing paths do the
        // same.
        engine::RefPtr<InviteFriendView> keep(this);
        removeFromParentAndCleanup(true);
    });
    scheduleUpdate();
    return true;
}

// Takes the page's widgets from the layout and replaces its list placeholder with a real table.
// Without a page nothing is set up and tableView stays null, which reloadKeepingPlace() accepts.
void InviteFriendView::initFriend(engine::Node* page) {
    if (page == nullptr) return;
    friendPage = page;
    cellTemplate = find<engine::ui::Widget>(page, "Cell");
    // The layout's cell is a pattern: it stays hidden, gives the cell size and is cloned for each
    // new table cell.
    if (cellTemplate != nullptr) cellTemplate->setVisible(false);
    if (engine::Node* bar = find(page, "TabBar")) bar->setLocalZOrder(5);
    for (int i = 1; i <= kTabCount; ++i) {
        auto* tab = find<engine::ui::Widget>(page, "TabBar/Tab_" + std::to_string(i));
        if (tab == nullptr) continue;
        // The tag carries the tab's number, 1 to 4, to the press handler, which has no other way
        // to tell the tabs apart.
        tab->setTag(i);
        tab->addTouchEventListener([this](engine::Ref* s, TouchType t) { onClickTabInviteTypeButton(s, t); });
    }
    if (engine::Node* holder = find(page, "List")) {
        // The placeholder is hidden and lends the table its size and position.
        holder->setVisible(false);
        tableView = engine::ui::TableView::create(this, holder->getContentSize());
        tableView->setTag(0);
        tableView->setAnchorPoint({0, 0});
        tableView->setPosition(holder->getPosition());
        tableView->setDirection(engine::ui::TableView::Direction::Vertical);
        tableView->setVerticalFillOrder(engine::ui::TableView::VerticalFillOrder::TopDown);
        tableView->setDelegate(this);
        page->addChild(tableView);
    }
    // Runs last because it draws at once: the tabs, the table and its delegate have to be in
    // place.
    loadOnlineFans(0, true);
}

// A positive type is the player's own pick and is kept in pickedTab. Zero makes the automatic
// choice, and a negative type requests nothing and just redraws. An automatic choice leaves
// pickedTab alone, so an answer that arrives after a press does not move the player off his tab.
void InviteFriendView::loadOnlineFans(int type, bool refresh) {
    if (type > 0) {
        pickedTab = type;
        GetFriends(refresh);
    } else if (type == 0) {
        // The choice's requests: with `refresh` the players met lately, whose answer (or the
        // connection's close before it) makes the choice again; then the list it falls back on.
        const Rows* list = nullptr;
        // The repeat passes refresh as false, so the answer does not ask for the same players
        // again and start a loop. The tab returned is not used here, because redrawFans() works it
        // out anew from the store.
        matchflow::chooseInviteTab(
            m_asker, refresh, list, [this] { loadOnlineFans(0, false); }, [this] { m_redraw.redraw(); });
    }
    redrawFans();
}

// Called after pickedTab is set, so chosenTab() gives the tab just pressed and the refresh goes to
// that tab's list.
const InviteFriendView::Rows* InviteFriendView::GetFriends(bool refresh) {
    return matchflow::inviteList(chosenTab(), refresh);
}

// While the request for the players met lately is out, a list not yet held still counts as a
// reason to stay on tab 2; see inviteTabNow().
int InviteFriendView::chosenTab() const {
    if (pickedTab > 0) return pickedTab;
    return matchflow::inviteTabNow(ui::common::metPlayersAsk().out(m_asker));
}

const InviteFriendView::Rows* InviteFriendView::rowsOfTab(int tab) { return matchflow::inviteList(tab, false); }

// The rows of the tab drawn: the table's cells and its presses are of the list it counted.
const InviteFriendView::Rows* InviteFriendView::currentRows() const { return rowsOfTab(drawnTab); }

void InviteFriendView::reloadKeepingPlace(engine::ui::TableView* table, bool resetScroll) {
    if (table == nullptr) return;
    // Scrolled to its last rows: only a list taller than its view is (a shorter one sits at its
    // top, past the end's offset, and would be put below its first rows once it grew).
    const engine::Vec2 offset = table->getContentOffset();
    // The offset is negative at the top and reaches 0 at the last rows. With a view of 400 and
    // rows of 1000 it runs from -600 to 0. Rows of 300 in that view sit at 100, which would pass
    // the offset test alone, hence the height test before it.
    const bool atEnd = table->getContainerSize().height > table->getViewSize().height && offset.y > -0.0001f;
    // The reload keeps the rows in view from the top by itself.
    table->reloadData();
    if (resetScroll) return;
    // Heights are compared again because the reload may have shrunk the list until it fits its
    // view, and the old end offset would then misplace it.
    if (atEnd && table->getViewSize().height < table->getContainerSize().height) table->setContentOffset(offset, false);
}

void InviteFriendView::freshTableView(bool tabSwitched) { reloadKeepingPlace(tableView, tabSwitched); }

// Gives the member count at which both invite buttons refuse. It is worked out at each press, so
// the result follows a change of map.
int InviteFriendView::GetMaxMemberCount() const {
    if (!limited) return kUnlimitedTeamSize;
    // The room's map as the team store holds it now: the leader may have changed it.
    const SMapInfo map(CTeamMgr::Instance()->m_mapId);
    if (map.kind == SMapInfo::kMapFile) {
        const int size = Neighbour<ui::neighbours::MatchServiceCalls>::get().playEditorCampSize();
        // A negative size means the editor has no answer; the map's own camp count is then used,
        // as for the other kinds of map.
        if (size >= 0) return size;
    }
    return map.GetInt(kCampCount);
}

engine::Size InviteFriendView::cellSizeForTable(engine::ui::TableView*) {
    return cellTemplate != nullptr ? cellTemplate->getContentSize() : engine::Size();
}

long InviteFriendView::numberOfCellsInTableView(engine::ui::TableView*) {
    const Rows* rows = currentRows();
    return rows != nullptr ? static_cast<long>(rows->size()) : 0;
}

// Fills a reused or new cell from the list of drawnTab. The index is checked against the list as
// it is now, since the store may have replaced it after the table counted; a cell without a row is
// returned as it stands.
engine::ui::TableViewCell* InviteFriendView::tableCellAtIndex(engine::ui::TableView* table, long idx) {
    engine::ui::TableViewCell* cell = table->dequeueCell();
    if (cell == nullptr) {
        cell = engine::ui::TableViewCell::create();
        // A dequeued cell already holds its clone, so the template is copied just for new cells.
        // The clone is made visible because the template is hidden.
        if (cellTemplate != nullptr) {
            engine::ui::Widget* copy = cellTemplate->clone();
            copy->setPosition({0, 0});
            copy->setTouchEnabled(false);
            copy->setVisible(true);
            cell->addChild(copy, 1, "Cell");
        }
    }
    engine::Node* row = find(cell, "Cell/Cell_1");
    const Rows* rows = currentRows();
    if (row == nullptr || rows == nullptr || idx < 0 || static_cast<size_t>(idx) >= rows->size()) return cell;
    const ui::neighbours::FriendRow& r = (*rows)[static_cast<size_t>(idx)];
    row->setStringTag(r.userId);
    storeview::setRoleInfoView(RoleInfoManager::s_Instance, row, r.userId,
                               RoleInfoManager::getSimpleName(r.name), r.headIcon, r.customHeadIcon,
                               r.vipMark, r.sex, r.nationalFlag, r.fightLevel, r.fightStar, 1, r.onlineStatus,
                               r.verified, false, r.vipLevel, r.frozen);
    if (auto* hot = find<engine::ui::Widget>(row, "Btn_Hot")) {
        // The id is stored on the button rather than captured, so the listener reads whichever
        // player the cell shows when it is pressed.
        hot->setStringTag(r.userId);
        hot->addTouchEventListener([this](engine::Ref* s, TouchType t) {
            if (t != TouchType::Ended) return;
            auto* w = dynamic_cast<engine::Node*>(s);
            auto close = [this] {
                engine::RefPtr<InviteFriendView> keep(this);
                removeFromParentAndCleanup(true);
            };
            // The window waits hidden for the card: its answer opens the profile and closes it.
            if (w != nullptr && !w->getStringTag().empty() && storeview::askRoleCard(m_asker, w->getStringTag(), close)) {
                setVisible(false);
                return;
            }
            // Reached when the button has no id or the card could not be asked for: no answer will
            // come to close the window, so it closes now.
            close();
        });
    }
    matchflow::setText(row, "Tag", social().friendTypeString(r.relation));
    row->setTag(static_cast<int>(idx));
    matchflow::setVisible(row, "Back_VIP", r.vipMark);
    if (auto* invite = find<engine::ui::Widget>(row, "Btn_Invitation")) {
        invite->setVisible(r.onlineStatus == kInvitableStatus);
        // The id, not the row: the answer's list is refilled under the shown cells.
        invite->setStringTag(r.userId);
        invite->addTouchEventListener([this](engine::Ref* s, TouchType t) { onClickInviteFriendButton(s, t); });
        // invitedAt is not cleared while the window lives, so an invited player keeps this label
        // across scrolling, tab changes and redraws.
        matchflow::setText(invite, "Tag", text(invitedAt.count(r.userId) != 0 ? kTextInvited : kTextInvite));
    }
    return cell;
}

void InviteFriendView::onClickTabInviteTypeButton(engine::Ref* sender, TouchType type) {
    if (type != TouchType::Ended) return;
    auto* tab = dynamic_cast<engine::Node*>(sender);
    // Refuses senders whose tag is no tab number, and the tab already drawn, so pressing that one
    // sends no request.
    if (tab == nullptr || tab->getTag() < 1 || tab->getTag() > kTabCount || tab->getTag() == drawnTab) return;
    loadOnlineFans(tab->getTag(), true);
}

// The checks run from the team to the player: room in the team, still listed, not just invited.
// Only then is the message built, from the team store and the player's own role as they are at the
// press.
void InviteFriendView::onClickInviteFriendButton(engine::Ref* sender, TouchType type) {
    if (type != TouchType::Ended) return;
    if (CTeamMgr::Instance()->getGroupMemberNum() >= GetMaxMemberCount()) {
        matchflow::tipText(kTextTeamFull);
        return;
    }
    auto* button = dynamic_cast<engine::Node*>(sender);
    const std::string userId = button != nullptr ? button->getStringTag() : std::string();
    const Rows* rows = currentRows();
    if (userId.empty() || rows == nullptr) return;
    const auto listed = std::find_if(rows->begin(), rows->end(),
                                     [&userId](const ui::neighbours::FriendRow& f) { return f.userId == userId; });
    // A player gone from the list since the cell was drawn is invited no more.
    if (listed == rows->end()) return;
    const int64_t now = nowMs();
    // With the guard at 5 ms, a player invited at 1000 is skipped at 1004, as 1000 > 999, and may
    // be invited again at 1005, as 1000 > 1000 fails. The label saying he was invited does not
    // block a later press.
    if (auto it = invitedAt.find(userId); it != invitedAt.end() && it->second > now - kRepeatGuardMs) return;
    const RoleInfo& self = RoleInfoManager::s_Instance.m_selfInfo;
    const CTeamMgr* team = CTeamMgr::Instance();
    const SMapInfo map(team->m_mapId);
    pto::room::CGroupInvite invite;
    invite.set_userid(userId);
    invite.set_groupid(team->m_groupId);
    // Going through 32 bits first stops sign extension: an id of -1 becomes 4294967295 and not the
    // largest 64-bit value.
    invite.mutable_mapinfo()->mutable_systemmapinfo()->set_mapid(static_cast<uint64_t>(static_cast<uint32_t>(map.mapId)));
    invite.set_nickname(self.nickName);
    invite.set_headicon(self.headIcon);
    invite.set_nationalflag(self.nationalFlag);
    invite.set_fightlevel(self.fightLevel);
    invite.set_fightstar(self.fightStar);
    invite.set_sex(self.sex);
    invite.set_customheadicon(self.customHeadIcon);
    invite.set_groupmatcharea(static_cast<uint32_t>(team->m_groupMatchArea));
    invite.set_viplevel(static_cast<uint32_t>(self.vipLevel));
    invite.set_frozen(self.vipFrozen);
    // A refused send leaves the row as it was: not invited, and free to try again at once.
    if (!matchflow::sendOrTip(invite)) return;
    // The time is recorded after the send succeeded, and the label is changed by hand because no
    // redraw follows from this press.
    invitedAt[userId] = now;
    matchflow::setText(button, "Tag", text(kTextInvited));
}

// Checks the player's level against the server setting, then the team's size; both refusals show a
// tip. During the cool time the press is dropped silently, as the button already shows the seconds
// left.
void InviteFriendView::onClickGlobalInviteButton(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    if (static_cast<int64_t>(RoleInfoManager::s_Instance.m_selfInfo.fightLevel) <
        data::serverSettingInt(kWorldLevelSetting, 0)) {
        matchflow::tipText(kTextLevelLow);
        return;
    }
    if (CTeamMgr::Instance()->getGroupMemberNum() >= GetMaxMemberCount()) {
        matchflow::tipText(kTextTeamFull);
        return;
    }
    if (social().worldInviteCoolTime() != 0) return;
    // The invitation is not sent here. The editor's number is kept so that
    // onCustomInviteMsgEditComplete() can recognise its text later.
    if (CustomInviteMsgHUD* editor = CustomInviteMsgHUD::Open(this, kTeamInviteMsgType))
        m_inviteEditor = editor->editorNumber();
}

// The player's own id goes under "inviteuserid", while "sender" carries the map's name. The writer
// escapes quotes in that name, and the result is copied out before the local buffer is destroyed.
std::string InviteFriendView::roomDescription() const {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    const CTeamMgr* team = CTeamMgr::Instance();
    const SMapInfo mapInfo(team->m_mapId);
    const std::string name = mapInfo.GetMapName();
    const std::string& self = RoleInfoManager::s_Instance.m_selfInfo.userId;
    w.StartObject();
    w.Key("type");
    w.Int(kTeamInviteMsgType);
    w.Key("value");
    w.Int(team->m_groupId);
    w.Key("sender");
    w.String(name.c_str(), static_cast<rapidjson::SizeType>(name.size()));
    w.Key("maptype");
    w.Int(mapInfo.kind);
    w.Key("inviteuserid");
    w.String(self.c_str(), static_cast<rapidjson::SizeType>(self.size()));
    w.Key("mapid");
    w.Int(mapInfo.mapId);
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

bool InviteFriendView::onCustomInviteMsgEditComplete(const LogicEventArgs& args) {
    // Only the text of the editor this window opened.
    const auto* message = dynamic_cast<const EditedTextArgs*>(&args);
    // Number 0 is refused by itself because m_inviteEditor starts at 0: without that test, a
    // notice numbered 0 would match a window that has opened no editor.
    if (message == nullptr || message->editor == 0 || message->editor != m_inviteEditor) return true;
    // A refusal shows the chat store's own tip (blank line, level, no connection), never a second one.
    if (!social().sendChatMessage(kWorldChannel, kInviteChatType, "", message->text, roomDescription())) {
        engine::log("InviteFriendView: world invitation not sent");
        return true;
    }
    matchflow::tipText(kTextPosted);
    return true;
}

// The shown tab's rows as the friend store holds them. Until the player presses a tab the
// lists and this window's wait for the players met lately choose it, as on a window opened now.
void InviteFriendView::redrawFans() {
    const int shown = chosenTab();
    const bool switched = shown != drawnTab;
    // Must be set before the table reloads: the table's callbacks take their rows from drawnTab,
    // and the old value would fill the new tab with the former tab's players.
    drawnTab = shown;
    drawTabs(shown);
    const Rows* list = rowsOfTab(shown);
    for (int i = 1; i <= kTabCount; ++i)
        matchflow::setVisible(friendPage, "Tips_" + std::to_string(i),
                              i == shown && (list == nullptr || list->empty()));
    freshTableView(switched);
}

void InviteFriendView::drawTabs(int shown) {
    // The shown tab is the one not bright, which marks it as selected.
    for (int i = 1; i <= kTabCount; ++i)
        if (engine::Node* tab = find(friendPage, "TabBar/Tab_" + std::to_string(i))) HelpFunc::SetButtonBright(tab, i != shown);
}

bool InviteFriendView::onQuitGroupRoom(const LogicEventArgs&) {
    // The window is removed from a scheduled callback, not in the middle of the notice's delivery.
    // The key stops a second notice from scheduling another removal.
    if (!isScheduled("DestroySelf"))
        scheduleOnce(
            [this](float) {
                engine::RefPtr<InviteFriendView> keep(this);
                removeFromParentAndCleanup(true);
            },
            kCloseDelay, "DestroySelf");
    return true;
}

void InviteFriendView::onClickLeaveButton(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    engine::RefPtr<InviteFriendView> keep(this);
    removeFromParentAndCleanup(true);
}

// Runs each frame, so the button follows the cool time without an event. The time is in
// milliseconds and is cut to whole seconds: 3500 shows 3, and the last 999 show 0 before the saved
// wording returns.
void InviteFriendView::update(float) {
    const int64_t cool = social().worldInviteCoolTime();
    if (inviteButton != nullptr) HelpFunc::SetButtonBright(inviteButton, cool < 1);
    if (inviteButtonLabel != nullptr)
        inviteButtonLabel->setString(cool >= 1 ? std::to_string(cool / 1000) : inviteButtonText);
}

void InviteFriendView::onClickPlayerInfoButton_impl(engine::Ref* sender, TouchType type) {
    if (type != TouchType::Ended) return;
    auto* w = dynamic_cast<engine::Node*>(sender);
    // Asked without a closing callback, unlike the row's "Btn_Hot", so this window stays open
    // behind the card.
    if (w != nullptr && !w->getStringTag().empty()) storeview::askRoleCard(m_asker, w->getStringTag());
}

void InviteFriendView::onClickInviteButton(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    matchflow::setVisible(rootNode, "Root/Wnd_Invite", true);
    // A type of -1 redraws the present tab without a request and without changing the player's
    // pick.
    loadOnlineFans(-1, false);
}

void InviteFriendView::onClickInviteCloseButton(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    matchflow::setVisible(rootNode, "Root/Wnd_Invite", false);
}

// The bar is simply hidden; the path and the text are not used.
void InviteFriendView::InitBtnBar(engine::Node* bar, const std::string&, const std::string&) {
    if (bar != nullptr) bar->setVisible(false);
}
