/*
 * Drives a window that searches for a player by typed or pasted id and shows player lists on tabs.
 * A press changes the page number in m_page or sends an ask through m_asker; the answer comes back
 * as an event and ends in loadOnlineFans(), which sets the page and asks the redraw door to draw.
 * drawPage() then rebuilds the page's rows from the friend store, so the window keeps no list of
 * its own. initLayer() has to load the layout first, because loadOnlineFans() and drawPage() do
 * nothing without m_root.
 */
#include "ui/features/profile/SearchFriend.h"

#include "data/friend/CFriendDataMgr.h"
#include "data/role/RoleInfoManager.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/LayoutLoader.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextField.h"
#include "events/LogicEventSystem.h"
#include "platform/DeviceManager.h"
#include "ui/common/Ask.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/store/RoleWidgets.h"
#include "ui/store/FollowButton.h"

namespace {

using engine::ui::TouchEventType;
using nodes::child;

CFriendDataMgr& searchFriendStore() { return *CFriendDataMgr::Instance(); }

engine::ui::TextField* searchInput(engine::Node* root) { return nodes::childAs<engine::ui::TextField>(root, "Root/Wnd/Page_1/Search/Input"); }

// A search by user id, answered by the search-result list's update.
ui::common::AskKind<FriendInfoUpdateEventArgs>& searchAsk() {
    // The function-local static is built on first use and then shared by every SearchFriend
    // window; what belongs to one window is its m_asker.
    static ui::common::AskKind<FriendInfoUpdateEventArgs> kind(
        "a player search", &LogicEventSystem::FriendInfoUpdate,
        [](const FriendInfoUpdateEventArgs& a) -> std::optional<ui::common::Answers> {
            // FriendInfoUpdate also reports other friend lists, so an update without the search
            // bit is no answer and the ask goes on waiting. A kind of 17 (16 + 1) passes, since 17
            // & 16 is 16; a kind of 8 gives 0 and is passed over.
            if ((a.kind & SearchFriend::kSearchBit) == 0) return std::nullopt;
            return ui::common::Answers::nothing();
        });
    return kind;
}

// The device clipboard's text, one paste out at a time.
ui::common::AskKind<StringArgs>& pasteAsk() {
    // The clipboard event carries nothing to match against a request, so whichever one arrives is
    // taken as the answer.
    static ui::common::AskKind<StringArgs> kind(
        "the clipboard's text", &LogicEventSystem::ClipboardText,
        [](const StringArgs&) { return std::optional(ui::common::Answers::nothing()); },
        ui::common::AskKindBase::Reach::kLatest, ui::common::AskKindBase::Channel::kOther);
    return kind;
}

// Tab nodes are numbered like the pages they open: n = 2 gives "Root/Wnd/TabBar/Tab_2", the tab of
// kPageLatest1.
std::string searchTabPath(int n) { return "Root/Wnd/TabBar/Tab_" + std::to_string(n); }

// One row of a player list: the player's view, the follow marks and the follow button.
void fillSearchRow(engine::Node* row, const SFriendInfo& f, const engine::ui::Widget::TouchCallback& onFollow) {
    // drawPage() hides the template before handing it to the list as the row model, so a row is
    // switched on here explicitly.
    row->setVisible(true);
    nodes::show(child(row, "Back_VIP"), f.monthlyCard);
    storeview::setRoleInfoView(RoleInfoManager::s_Instance, row, f.userId, RoleInfoManager::getSimpleName(f.nickName),
                               f.headIcon, f.customHeadIcon, f.monthlyCard, static_cast<int>(f.sex), f.nationalFlag,
                               static_cast<int>(f.fightLevel), static_cast<int>(f.fightStar), 1, f.onlineStatus,
                               f.officialVerify, false, f.vipLevel, f.frozen);
    engine::Node* follow = child(row, "Btn_Follow");
    nodes::bindTouch(follow, onFollow);
    // The button carries the row's user id as its string tag. onClickFollowButton() reads it back
    // from the sender, so one handler serves all rows without knowing their index.
    if (follow != nullptr) follow->setStringTag(f.userId);
    const bool followed = searchFriendStore().IsMyFriend(CFriendDataMgr::kFollow, f.userId);
    // Mutual implies followed here, so the marks have three states: Normal when not followed,
    // Press with child 1 when followed one way, Press with child 2 when both follow each other.
    // Btn_Blacklist shows just in the first state.
    const bool mutual = followed && searchFriendStore().IsMutualFriend(f.userId);
    nodes::show(child(follow, "Normal"), !followed);
    nodes::show(child(follow, "Press"), followed);
    nodes::show(child(follow, "Press/1"), followed && !mutual);
    nodes::show(child(follow, "Press/2"), mutual);
    nodes::show(child(row, "Btn_Blacklist"), !followed);
}

}  // namespace

SearchFriend* SearchFriend::create() { return engine::createObject<SearchFriend>(); }

void SearchFriend::initLayer() {
    // A second call returns at once, so the nodes are not added twice and the handlers are not
    // bound again.
    if (m_root != nullptr) return;
    m_root = HelpFunc::CreateUINode(kLayout, true);
    if (m_root == nullptr) {
        engine::log("SearchFriend: %s does not load; the window stays empty", kLayout);
        return;
    }
    addChild(m_root, 0, kClassName);
    nodes::bindTouchAt(m_root, "Root/Wnd/Btn_Close", [this](engine::Ref* s, TouchEventType t) { onClickCloseButton(s, t); });
    nodes::bindTouchAt(m_root, "Root/Wnd/Page_1/Search/Btn_Find",
                       [this](engine::Ref* s, TouchEventType t) { onClickSearchButton(s, t); });
    nodes::bindTouchAt(m_root, "Root/Wnd/Page_1/Search/Btn_Paste",
                       [this](engine::Ref* s, TouchEventType t) { onClickPasteButton(s, t); });
    if (engine::ui::TextField* field = searchInput(m_root)) field->setTextVerticalAlignment(engine::ui::TextVAlignment::Center);
    // The page is set before the door opens and before the tabs are lit, since both drawPage() and
    // the loop below depend on it.
    m_page = kPageSearch;
    m_redraw.open();
    for (int n = 1; n <= 3; ++n) {
        engine::Node* tab = child(m_root, searchTabPath(n));
        if (tab == nullptr) continue;
        nodes::bindTouch(tab, [this](engine::Ref* s, TouchEventType t) { onClickTabButton(s, t); });
        // The tag is the page number itself; onClickTabButton() passes it to loadOnlineFans()
        // unchanged. The result page, 0, has no tab.
        tab->setTag(n);
        // The tab of the current page is the one that is not bright; onClickTabButton() keeps the
        // same rule.
        nodes::setBright(tab, n != m_page);
    }
    if (engine::Timeline* timeline = engine::LayoutLoader::createTimeline(kLayout)) {
        m_root->runAction(timeline);
        timeline->play("Birth", false);
    }
    ui::common::addBackKeyListener(this, [this] { close(); });
}

void SearchFriend::loadOnlineFans(int page, bool refresh) {
    if (m_root == nullptr) return;
    // Any negative page keeps the current one. The result page needs its own test because its
    // number, 0, fails page > 0.
    if (page > 0 || page == kPageResult) m_page = page;
    if (refresh) {
        // The second argument separates fetching from reading: true here, false in drawPage(). A
        // draw that fetched would bring on another list event and so another draw. The plain
        // search page has no list and fetches nothing.
        if (m_page == kPageResult) (void)searchFriendStore().GetFriendsInfo(kSearchBit, true);
        if (m_page == kPageLatest1 || m_page == kPageLatest2)
            (void)searchFriendStore().GetLatestPlayers(m_page == kPageLatest1 ? 1 : 2, true);
    }
    m_redraw.redraw();
}

void SearchFriend::drawPage() {
    if (m_root == nullptr) return;
    const int page = m_page;
    engine::Node* page1 = child(m_root, "Root/Wnd/Page_1");
    engine::Node* page2 = child(m_root, "Root/Wnd/Page_2");
    auto* resultList = nodes::childAs<engine::ui::ListView>(page1, "Result/List");
    auto* playerList = nodes::childAs<engine::ui::ListView>(page2, "List");
    auto* cell = nodes::childAs<engine::ui::Widget>(m_root, "Root/Wnd/Cell");
    // All nodes are checked before anything is changed, so a layout lacking one of them leaves the
    // window as it was.
    if (page1 == nullptr || page2 == nullptr || resultList == nullptr || playerList == nullptr || cell == nullptr) {
        engine::log("SearchFriend: %s lacks a page, a list or the row template", kLayout);
        return;
    }
    engine::ui::ListView* list = resultList;
    // A null list and an empty list mean different things below: null hides the list and shows no
    // tip, while an empty one shows the page's "nothing found" text.
    const CFriendDataMgr::FriendList* data = nullptr;
    int emptyText = 0;
    switch (page) {
        case kPageResult:
            data = searchFriendStore().GetFriendsInfo(kSearchBit, false);
            emptyText = kTextNoResult;
            break;
        // The search page stays with resultList and null data, so Page_1 is shown with its list
        // hidden. The result page uses the same Page_1 and fills that list.
        case kPageSearch: break;
        case kPageLatest1:
            list = playerList;
            data = searchFriendStore().GetLatestPlayers(1, false);
            emptyText = kTextNoLatest1;
            break;
        case kPageLatest2:
            list = playerList;
            data = searchFriendStore().GetLatestPlayers(2, false);
            emptyText = kTextNoLatest2;
            break;
        default:
            engine::log("SearchFriend: page %d unknown", page);
            return;
    }
    page1->setVisible(list == resultList);
    page2->setVisible(list == playerList);
    // Rows are rebuilt from nothing on each draw, otherwise a redraw would append the same players
    // again. The other list sits on the hidden page and is cleared when its own page is drawn.
    list->removeAllItems();
    list->setVisible(data != nullptr);
    cell->setVisible(false);
    engine::Node* tips = child(m_root, "Root/Wnd/Tips");
    const bool empty = data != nullptr && data->empty() && emptyText != 0;
    nodes::show(tips, empty);
    if (empty) nodes::setTextAt(tips, "Tag", nodes::text(emptyText));
    if (data == nullptr) return;
    list->setItemModel(cell);
    auto onFollow = [this](engine::Ref* s, TouchEventType t) { onClickFollowButton(s, t); };
    for (const SFriendInfo& f : *data) {
        list->pushBackDefaultItem();
        // pushBackDefaultItem() appends a copy of the model, so the new row is the last item.
        engine::ui::Widget* row = list->getItem(list->getItems().size() - 1);
        // A row without both follow marks is logged and left unfilled, and the loop goes on with
        // the next player.
        if (row == nullptr || child(row, "Btn_Follow/Normal") == nullptr || child(row, "Btn_Follow/Press") == nullptr) {
            engine::log("SearchFriend: a row lacks Btn_Follow with Normal and Press");
            continue;
        }
        fillSearchRow(row, f, onFollow);
    }
}

void SearchFriend::onClickCloseButton(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) close();
}

void SearchFriend::close() {
    // Removal from the parent can drop the last reference while a handler of this object is still
    // running; keep holds the window until close() returns.
    engine::RefPtr<SearchFriend> keep(this);
    removeFromParentAndCleanup(true);
}

void SearchFriend::onClickTabButton(engine::Ref* sender, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    const int tag = nodes::tagOf(sender);
    // Pressing the tab of the page shown does nothing. After a search m_page is 0, which matches
    // no tab, so tab 1 then leads back from the result to the empty search page.
    if (tag == m_page) return;
    for (int n = 1; n <= 3; ++n) nodes::setBright(child(m_root, searchTabPath(n)), n != tag);
    loadOnlineFans(tag, true);
}

void SearchFriend::onClickSearchButton(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    engine::ui::TextField* field = searchInput(m_root);
    if (field == nullptr) return;
    // Sent as typed: the server answers an id it does not know with an empty result.
    const std::string text = field->getString();
    if (text.empty()) {
        MessageTip::CreateTips(nodes::text(kTextEmptySearch));
        return;
    }
    // The text is captured by value, so the request does not depend on the input field, which
    // onSearchAnswered() empties later. The same text is part of the ask's key.
    searchAsk().ask(
        m_asker, {0, text}, [text] { return searchFriendStore().GetFriendsInfoFromServer(kSearchBit, text); },
        [this](const FriendInfoUpdateEventArgs&) { onSearchAnswered(); });
}

void SearchFriend::onClickPasteButton(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended || searchInput(m_root) == nullptr) return;
    // The text comes back later through the clipboard event.
    pasteAsk().ask(
        m_asker, {},
        [] {
            (void)DeviceManager::s_Instance.PasteFromClipboard();
            return true;
        },
        [this](const StringArgs& pasted) { onPasteCallback(pasted); });
}

void SearchFriend::onClickFollowButton(engine::Ref* sender, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    auto* button = dynamic_cast<engine::Node*>(sender);
    if (button == nullptr || button->getStringTag().empty()) return;
    const std::string userId = button->getStringTag();
    // The follow state is read from the store at the press and not from the marks drawn on the
    // row, so the operation fits the store's present state: 2 for a followed player, 1 for one who
    // is not.
    const bool followed = searchFriendStore().IsMyFriend(CFriendDataMgr::kFollow, userId);
    storeview::operateFriend(followed ? 2 : 1, userId);
}

void SearchFriend::onSearchAnswered() {
    // The result stays shown, through later list changes, until a tab is pressed.
    loadOnlineFans(kPageResult, false);
    // Emptying the input comes after the page switch and touches the field alone; the result list
    // does not depend on it.
    if (engine::ui::TextField* field = searchInput(m_root)) field->setString("");
}

bool SearchFriend::onPasteCallback(const LogicEventArgs& args) {
    engine::ui::TextField* field = searchInput(m_root);
    if (field != nullptr) {
        // The parameter is the base event type, so the cast recovers the text. Arguments of
        // another type count as an empty clipboard and bring up the tip, leaving the typed input
        // as it was.
        const auto* pasted = dynamic_cast<const StringArgs*>(&args);
        const std::string text = pasted != nullptr ? pasted->text : std::string();
        if (!text.empty())
            field->setString(text);
        else
            MessageTip::CreateTips(nodes::text(kTextEmptyClipboard));
    }
    engine::log("SearchFriend::onPasteCallback");
    return true;
}
