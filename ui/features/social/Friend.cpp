/*
 * Shows one of the friend store's lists at a time in a table, with tabs to switch between them, a
 * search page, and buttons to follow, unblock or fetch more fans. A tab press sets m_curTab, asks
 * the server if the store lacks that list and redraws; the table callbacks then read the list of
 * m_curTab straight from CFriendDataMgr, so no rows are kept here. Cells are reused, and the
 * string tags on rows and buttons carry the player's id to the touch handlers.
 */
#include "ui/features/social/Friend.h"

#include <utility>

#include "data/friend/CFriendDataMgr.h"
#include "data/role/RoleInfoManager.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/ui/TextField.h"
#include "platform/SDKManager.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/TableReload.h"
#include "ui/neighbours/LobbyFeatureCalls.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/WindowPlaces.h"
#include "ui/store/FollowButton.h"
#include "ui/store/PlayerAsks.h"
#include "ui/store/RoleWidgets.h"

namespace {

using engine::ui::TouchEventType;
using Friends = CFriendDataMgr;

constexpr const char* kFriendPage = "Root/Wnd/Page/Friend";
constexpr const char* kFindPanel = "Root/FindPlayer";
constexpr const char* kFindInput = "Root/FindPlayer/Wnd/Search/Input";
constexpr const char* kFindResult = "Root/FindPlayer/Wnd/Result";
constexpr int kFriendTierStyle = 1;

// The store list each tab shows; the new-fans tab reads the store's own list.
int friendTypeOfTab(int tab) {
    // 0 means that no store type belongs to the tab. The new-fans tab and an unknown index both
    // get it, so callers must test for it before asking the store.
    switch (tab) {
        case Friend::kTabFollowing: return Friends::kFollow;
        case Friend::kTabFans: return Friends::kFan;
        case Friend::kTabBlacklist: return Friends::kBlock;
        case Friend::kTabPlatform: return Friends::kPlatform;
        default: return 0;
    }
}

// Null when the tab is unknown or the store has no such list; the new-fans list is always there.
// The pointer leads into the store, so callers fetch it anew for each use instead of keeping it.
const Friends::FriendList* friendListOfTab(int tab) {
    Friends* store = Friends::Instance();
    if (tab == Friend::kTabNewFans) return &store->newFans();
    const int type = friendTypeOfTab(tab);
    return type != 0 ? store->list(type) : nullptr;
}

// Returns a reference, so the fallback for a sender that is no node must outlive the call; hence
// the static empty string.
const std::string& friendIdOf(engine::Ref* sender) {
    static const std::string none;
    auto* n = dynamic_cast<engine::Node*>(sender);
    return n != nullptr ? n->getStringTag() : none;
}

}  // namespace

Friend* Friend::create() { return engine::createObject<Friend>(); }

const std::vector<SFriendInfo>* Friend::tabList(int tab) { return friendListOfTab(tab); }

// Loads the layout, binds the buttons and sets up the table before it shows the first tab. If the
// layout does not load it still returns true, and the window is an empty layer without a back key.
bool Friend::initLayer() {
    m_root = HelpFunc::CreateUINode(kLayout, true);
    if (m_root == nullptr) {
        engine::log("Friend: %s does not load; no friends window\n", kLayout);
        return true;
    }
    addChild(m_root, 0, kClassName);
    nodes::bindTouchAt(m_root, "Root/Wnd/Top/Btn_Close", this, &Friend::onClickCloseButton);
    nodes::bindTouchAt(m_root, "Root/Space", this, &Friend::onClickCloseButton);
    if (engine::Node* find = nodes::child(m_root, "Root/Wnd/Btn_Find")) {
        find->setVisible(false);
        nodes::bindTouchAt(m_root, "Root/Wnd/Btn_Find", this, &Friend::onClickSearchFriendButton);
    }
    nodes::bindTouchAt(m_root, "Root/FindPlayer/Wnd/Top/Btn_Close", this, &Friend::onClickSearchPanelCloseButton);
    nodes::bindTouchAt(m_root, "Root/FindPlayer/Space", this, &Friend::onClickSearchPanelCloseButton);
    nodes::bindTouchAt(m_root, "Root/FindPlayer/Wnd/Search/Btn", this, &Friend::onClickSearchFriendByUserIdButton);
    nodes::bindTouchAt(m_root, "Root/FindPlayer/Wnd/Search/Btn_Paste", this, &Friend::onClickPasteFriendByUserIdButton);
    nodes::bindTouchAt(m_root, "Root/FindPlayer/Wnd/Result/Player/Btn_Follow", this, &Friend::onClickFollowFriendButton);
    if (auto* input = nodes::childAs<engine::ui::TextField>(m_root, kFindInput)) {
        input->setLineBreakWithoutSpace(true);
        input->setTextVerticalAlignment(engine::ui::TextVAlignment::Center);
    }

    engine::Node* page = nodes::child(m_root, kFriendPage);
    // This cell is only the template: it stays hidden, and tableCellAtIndex clones it and shows
    // the copies it fills.
    nodes::show(nodes::child(page, "Cell"), false);
    // The layout's list gives the table its place and stays hidden itself; without it m_table is
    // not set here and no rows appear.
    if (engine::Node* list = nodes::child(page, "List")) {
        list->setVisible(false);
        m_table = ui::common::tableInPlaceOf(list, this, this);
    }
    // Follows the table's creation because it opens the redraw door, and a draw needs m_table.
    loadFriendsList(kTabFollowing);

    if (engine::Timeline* t = engine::LayoutLoader::createTimeline(kLayout)) {
        m_root->runAction(t);
        t->play("Birth", false);
    }
    ui::common::addBackKeyListener(this, [this] { removeFromParent(); });
    return true;
}

// Binds the tabs, makes `tab` the current one, asks for its list and opens the redraw door. Unlike
// pressTab, it passes over a refused ask without a tip.
void Friend::loadFriendsList(int tab) {
    for (int i = 0; i < kTabs; ++i) {
        // The layout counts its tabs from 1 and the code from 0: index 0 is Tab_1. The tag set
        // below holds the index from 0, which onClickSubFriendPage reads back.
        const std::string path = std::string(kFriendPage) + "/TabBar/Tab_" + std::to_string(i + 1);
        m_tabs[i] = nodes::childAs<engine::ui::Widget>(m_root, path);
        if (m_tabs[i] == nullptr) continue;
        m_tabs[i]->setTag(i);
        m_tabs[i]->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { onClickSubFriendPage(s, t); });
    }
    if (m_tabs[kTabPlatform] != nullptr) m_tabs[kTabPlatform]->setVisible(false);
    showFriendTabButtonState(tab);
    askTabList();
    // Set before the door opens, so that the first draw already finds it.
    m_toTop = true;
    m_redraw.open();
}

// Changes only the current tab and the look of the tab buttons; asking for the list and redrawing
// are left to the caller. The table callbacks read m_curTab, so this has to run before the table
// reloads.
void Friend::showFriendTabButtonState(int tab) {
    m_curTab = tab;
    for (int i = 0; i < kTabs; ++i) {
        engine::ui::Widget* b = m_tabs[i];
        if (b == nullptr) continue;
        nodes::show(b->getChildByName("Up"), i != tab);
        nodes::show(b->getChildByName("Down"), i == tab);
        b->setBright(i != tab);
    }
}

// False only when a list was needed and the request for it did not go out. A tab without a store
// type and a list already held both count as success, with nothing sent.
bool Friend::askTabList() {
    const int type = friendTypeOfTab(m_curTab);
    if (type == 0 || Friends::Instance()->GetFriendsInfo(type, false) != nullptr) return true;
    return Friends::Instance()->GetFriendsInfoFromServer(type, "");
}

void Friend::pressTab() {
    // The press's own ask: a refused one says so.
    if (!askTabList()) MessageTip::CreateTips(nodes::text(Friends::kTextNotSent));
    // Reached after a refused ask as well: the tab has changed, so the table must drop the former
    // tab's rows.
    m_toTop = true;
    m_redraw.redraw();
}

void Friend::drawLists() {
    // std::exchange reads the flag and clears it in one step, so one tab press affects one draw;
    // redraws caused by later changes pass false.
    ui::common::reloadTable(m_table, std::exchange(m_toTop, false));
    // Until this window has sent a search of its own, a result the store may still hold from
    // before is not drawn.
    if (m_searched) fillSearchResult();
}

// Shows the first hit of the search, or the tips when the list is null or empty. The visibility of
// each part is set before the early return, so an empty answer also hides the player found by the
// search before.
void Friend::fillSearchResult() {
    const Friends::FriendList* found = Friends::Instance()->list(Friends::kSearch);
    const bool any = found != nullptr && !found->empty();
    nodes::showAt(m_root, std::string(kFindResult) + "/Tips", !any);
    engine::Node* player = nodes::child(m_root, std::string(kFindResult) + "/Player");
    nodes::show(player, any);
    engine::Node* follow = nodes::child(player, "Btn_Follow");
    nodes::show(follow, any);
    nodes::showAt(m_root, kFindResult, true);
    if (!any || player == nullptr) return;
    const SFriendInfo& e = found->front();
    nodes::setText(player->getChildByName("ID"), e.playerId);
    storeview::setRoleInfoView(RoleInfoManager::s_Instance, player, e.userId, e.nickName, e.headIcon, e.customHeadIcon,
                               e.monthlyCard, static_cast<int>(e.sex), e.nationalFlag, static_cast<int>(e.fightLevel),
                               static_cast<int>(e.fightStar), kFriendTierStyle, e.onlineStatus, false, false, e.vipLevel,
                               e.frozen);
    if (follow == nullptr) return;
    follow->setStringTag(e.userId);
    // Followed or not is asked of the store here, whereas fillRow reads it from the bits of the
    // entry itself.
    const bool followed = Friends::Instance()->IsMyFriend(Friends::kFollow, e.userId);
    nodes::show(follow->getChildByName("Normal"), !followed);
    nodes::show(follow->getChildByName("Press"), followed);
}

// --- touches

void Friend::onClickCloseButton(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) removeFromParent();
}

// Added without a name: each press opens one of its own.
const ui::neighbours::WindowPlace kSearchPlace = ui::neighbours::ownerPlace<Friend>("SearchFriend", "", 0);

void Friend::onClickSearchFriendButton(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    // Each step can refuse: no window made, or its setup failed. The window is added only after
    // both succeed, so a half-built one never shows.
    engine::Node* search = ui::neighbours::WindowMakers::make(kSearchPlace.className);
    if (search == nullptr) return;
    if (!ui::neighbours::Neighbour<ui::neighbours::LobbyFeatureCalls>::get().initPanel(kSearchPlace.className.c_str(),
                                                                                       search, 0))
        return;
    addChild(search, kSearchPlace.z, kSearchPlace.name);
}

// Hides the search page alone; the friends window behind it stays open.
void Friend::onClickSearchPanelCloseButton(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) nodes::showAt(m_root, kFindPanel, false);
}

void Friend::onClickSearchFriendByUserIdButton(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    // The text is passed on as typed, without a check for an empty one. m_searched is set only if
    // the request went out; the result itself is filled in by a later draw.
    const std::string id = nodes::getText(nodes::child(m_root, kFindInput));
    if (Friends::Instance()->GetFriendsInfoFromServer(Friends::kSearch, id))
        m_searched = true;
    else
        MessageTip::CreateTips(nodes::text(Friends::kTextNotSent));
}

void Friend::onClickPasteFriendByUserIdButton(engine::Ref*, TouchEventType) {}

// Acts on the first hit, the same one fillSearchResult shows, but reads it again from the store at
// the moment of the press. The search page closes first, even if there is no hit to follow.
void Friend::onClickFollowFriendButton(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    nodes::showAt(m_root, kFindPanel, false);
    const Friends::FriendList* found = Friends::Instance()->list(Friends::kSearch);
    if (found != nullptr && !found->empty()) Friends::Instance()->OperateFriend(1, found->front().userId);
}

void Friend::onClickSubFriendPage(engine::Ref* sender, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    const int tab = nodes::tagOf(sender);
    // nodes::tagOf may yield a number that is no tab, and m_curTab must stay within 0 to kTabs -
    // 1.
    if (tab < 0 || tab >= kTabs) return;
    // Must come before pressTab, which asks for and draws whatever m_curTab names.
    showFriendTabButtonState(tab);
    if (tab == kTabPlatform) {
        // The platform's friends are also asked of the SDK, in addition to the store's own ask in
        // pressTab; without an SDK only that one is made.
        if (SDKManager* sdk = SDKManager::current()) sdk->getThirdPartyFriendList(0);
    }
    pressTab();
}

void Friend::onClickFollowButton(engine::Ref* sender, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    // A copy and not a reference, because the operation could lead to a redraw that gives the
    // button another player's tag.
    const std::string id = friendIdOf(sender);
    if (id.empty()) return;
    // One button serves both ways: 2 goes out for a player who is followed already, 1 for one who
    // is not. The store decides this at the press, not the picture on the button, which may be
    // older.
    storeview::operateFriend(Friends::Instance()->IsMyFriend(Friends::kFollow, id) ? 2 : 1, id);
}

void Friend::onClickCancelBlockButton(engine::Ref* sender, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    const std::string id = friendIdOf(sender);
    if (id.empty()) return;
    Friends* store = Friends::Instance();
    // Sent only while the store still lists the player as blocked, so a press on a row that is out
    // of date does nothing.
    if (store->IsMyFriend(Friends::kBlock, id)) store->OperateFriend(4, id);
}

void Friend::onClickMoreFansButton(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) Friends::Instance()->GetMoreFansFromServer();
}

// --- the table

engine::Size Friend::tableCellSizeForIndex(engine::ui::TableView*, long) {
    // Player rows and the more-fans row are two looks of one template, so one size fits every
    // index.
    engine::Node* cell = nodes::child(m_root, std::string(kFriendPage) + "/Cell");
    return cell != nullptr ? cell->getContentSize() : engine::Size();
}

long Friend::numberOfCellsInTableView(engine::ui::TableView*) {
    const Friends::FriendList* list = friendListOfTab(m_curTab);
    const long n = list != nullptr ? static_cast<long>(list->size()) : 0;
    // The fans tab gets one extra row while the store holds fewer fans than the total: 20 of 45
    // makes 21 rows, 45 of 45 makes 45. The test in tableCellAtIndex has to match this one, or the
    // extra row would stay unfilled.
    if (m_curTab == kTabFans && n < Friends::Instance()->totalFans()) return n + 1;
    return n;
}

void Friend::fillRow(engine::Node* row, const SFriendInfo& e) const {
    // Cell_1 is the player's look and Cell_2 the more-fans look of the same row. Both are set each
    // time, as a reused cell may have served as the other kind.
    engine::Node* look = row->getChildByName("Cell_1");
    nodes::show(look, true);
    nodes::show(row->getChildByName("Cell_2"), false);
    if (look == nullptr) return;
    storeview::setRoleInfoView(RoleInfoManager::s_Instance, look, e.userId, RoleInfoManager::getSimpleName(e.nickName),
                               e.headIcon, e.customHeadIcon, e.monthlyCard, static_cast<int>(e.sex), e.nationalFlag,
                               static_cast<int>(e.fightLevel), static_cast<int>(e.fightStar), kFriendTierStyle,
                               e.onlineStatus, e.officialVerify, false, e.vipLevel, e.frozen);
    const char* label = Friends::GetFriendTypeString(e.friendType);
    // A type without a label clears the text, so a reused row does not keep the label of another
    // player.
    nodes::setText(look->getChildByName("Tag"), label != nullptr ? label : "");
    nodes::show(look->getChildByName("Back_VIP"), e.monthlyCard);

    // On the blacklist tab the unblock button takes the place of the follow button; on the other
    // tabs it is the reverse.
    const bool blacklist = m_curTab == kTabBlacklist;
    if (engine::Node* follow = look->getChildByName("Btn_Follow")) {
        follow->setStringTag(e.userId);
        follow->setVisible(!blacklist);
        // friendType is a set of bits. The follow bit alone shows picture "1"; together with the
        // fan bit the tie is mutual and picture "2" shows instead.
        const bool followed = (e.friendType & Friends::kFollow) != 0;
        nodes::show(follow->getChildByName("Normal"), !followed);
        engine::Node* press = follow->getChildByName("Press");
        nodes::show(press, followed);
        if (followed) {
            const bool mutual = (e.friendType & Friends::kFan) != 0;
            nodes::show(nodes::child(press, "1"), !mutual);
            nodes::show(nodes::child(press, "2"), mutual);
        }
    }
    if (engine::Node* unblock = look->getChildByName("Btn_Blacklist")) {
        // The handler learns the player only from this tag, so it is renewed with each fill.
        unblock->setStringTag(e.userId);
        unblock->setVisible(blacklist);
    }
}

// Reuses a cell the table has free, or makes one around a clone of the template. The buttons are
// bound once per clone; which player they act on is settled later, by the tags fillRow writes.
engine::ui::TableViewCell* Friend::tableCellAtIndex(engine::ui::TableView* table, long idx) {
    engine::Node* rowTemplate = nodes::child(m_root, std::string(kFriendPage) + "/Cell");
    engine::ui::TableViewCell* cell = table->dequeueCell();
    if (cell == nullptr) {
        cell = engine::ui::TableViewCell::create();
        if (rowTemplate != nullptr) {
            engine::Node* copy = rowTemplate->clone();
            if (copy != nullptr) {
                copy->setPosition(engine::Vec2(0, 0));
                nodes::disableTouch(copy);
                nodes::bindTouch(nodes::child(copy, "Cell_1/Btn_Follow"), this, &Friend::onClickFollowButton);
                nodes::bindTouch(nodes::child(copy, "Cell_1/Btn_Blacklist"), this, &Friend::onClickCancelBlockButton);
                // The name "Cell" is how the row is found again, below and in tableCellTouched.
                cell->addChild(copy, 1, "Cell");
            }
        }
    }
    engine::Node* row = cell->getChildByName("Cell");
    // A negative index must be turned away before the cast to size_t, which would make it a huge
    // number.
    if (row == nullptr || idx < 0) return cell;
    const Friends::FriendList* list = friendListOfTab(m_curTab);
    const auto i = static_cast<size_t>(idx);
    if (list != nullptr && i < list->size()) {
        row->setVisible(true);
        // Tells tableCellTouched whose row this is, and replaces the more-fans mark a reused cell
        // may still carry.
        row->setStringTag((*list)[i].userId);
        fillRow(row, (*list)[i]);
        return cell;
    }
    // Past the end of the list only the extra row of the fans tab is left. It gets kMoreFansTag in
    // place of an id, so that a touch fetches more fans instead of opening a player's card.
    const long held = list != nullptr ? static_cast<long>(list->size()) : 0;
    if (m_curTab == kTabFans && held < Friends::Instance()->totalFans()) {
        row->setVisible(true);
        row->setStringTag(kMoreFansTag);
        nodes::show(row->getChildByName("Cell_1"), false);
        nodes::show(row->getChildByName("Cell_2"), true);
    }
    return cell;
}

// The row's string tag decides what a touch does, so the handler needs neither the index nor the
// list, which may have changed since the row was drawn.
void Friend::tableCellTouched(engine::ui::TableView*, engine::ui::TableViewCell* cell) {
    engine::Node* row = cell != nullptr ? cell->getChildByName("Cell") : nullptr;
    if (row == nullptr) return;
    const std::string& id = row->getStringTag();
    if (id == kMoreFansTag) {
        Friends::Instance()->GetMoreFansFromServer();
        return;
    }
    // A row without an id and the player's own row do not react.
    if (id.empty() || id == RoleInfoManager::s_Instance.m_selfInfo.userId) return;
    storeview::askRoleCard(m_asker, id);
}
