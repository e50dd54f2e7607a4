// The lobby's subscription feed page: posts of the subscribed workshop authors (with or
// without a map), paged by pulling the list past its ends, and the list of those authors.

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "data/clock/CTimeMgr.h"
#include "data/role/RoleInfoManager.h"
#include "engine/Event.h"
#include "engine/base/Log.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "events/LogicEventSystem.h"
#include "ui/common/AskKinds.h"
#include "ui/features/matchflow/MatchFlowCommon.h"
#include "ui/features/roomlobby/GameLobby.h"
#include "ui/features/roomlobby/GameLobbyShared.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/RoomLobbyCalls.h"
#include "ui/store/RoleWidgets.h"
#include "util/TextFormatUtil.h"

namespace {

using namespace roomlobby::detail;
using engine::ui::TouchEventType;
using matchflow::find;
using ui::neighbours::Neighbour;
using ui::neighbours::RoomLobbyCalls;

constexpr int kFeedTextHot = 100154;
constexpr int kFeedTextAuthor = 100194;
constexpr int kPublishRated = 3;
constexpr int kStars = 5;
constexpr int kKindWithMap = 1;
constexpr int kKindText = 0;


// "%H:%M" for a time of today, else "%Y-%m-%d", in local time.
std::string publishedText(time_t at, time_t now) { return localDayText(at, now, "%H:%M", "%Y-%m-%d"); }

// The clock's value is divided by 1000 to give the whole seconds that time_t and the posts'
// publish times are compared in.
time_t now() { return static_cast<time_t>(CTimeMgr::Instance()->GetCurTime() / 1000); }

// Null while no feed is held, so callers check it before reading.
const pto::mapeditor::SSendSubscribePublishInfo* feed() { return calls().subscribeFeed(); }

// Gives the post of a feed row, or null when there is no feed or the row is outside it: with 3
// posts, rows 0 to 2 give a post and -1 or 3 give null. The pointer leads into the held feed
// message, so use it within the call and look the row up again later.
const pto::mapeditor::PublishInfo* post(long idx) {
    const auto* f = feed();
    if (f == nullptr || idx < 0 || idx >= f->publishlist_size()) return nullptr;
    return &f->publishlist(static_cast<int>(idx));
}

}  // namespace

// Another author's page opens on the posts tab once the profile asked for here has come.
void GameLobby::openAuthor(const std::string& userId) {
    ui::common::askCreatorPage(m_asker, userId, 0, [&userId] { return calls().sendCustomMapInfo(0, userId); },
                               {.sayRefused = false});
}

void GameLobby::initDynamicPage() {
    Page& p = pages[PAGE_DYNAMIC];
    p.pageNode = find(mapPagesNode, "Dynamic");
    // Without the page node the list and both templates are not looked up, and checkFeedOverScroll
    // then stops at its check for a null list.
    if (p.pageNode == nullptr) {
        engine::log("GameLobby: the layout has no feed page");
        return;
    }
    if (auto* b = find<engine::ui::Widget>(p.pageNode, "Btn_Subscribe"))
        b->addTouchEventListener([this](engine::Ref* s, TouchEventType t) {
            // The listener hears every phase of a touch; acting on the end alone opens the page
            // once per tap.
            if (t == TouchEventType::Ended) onClickSubscribeBtn(s);
        });
    // Rows are cloned from these two nodes and take their heights from them: Cell_1 serves a post
    // with a map, Cell_2 a post without one.
    feedMapTemplate = find(p.pageNode, "Cell_1");
    feedTextTemplate = find(p.pageNode, "Cell_2");
    p.tableView = makeListView(p.pageNode, "List_1", {"Cell_1", "Cell_2"});
    authorTemplate = find(p.pageNode, "AuthorList/Cell_1");
    // The template stays in the layout but hidden; drawAuthors clones it and makes each clone
    // visible again.
    if (authorTemplate != nullptr) {
        authorTemplate->setVisible(false);
        authorTemplate->setAnchorPoint(engine::Vec2());
    }
}

long GameLobby::numberOfCellsInTableView_DynamicTableView(engine::ui::TableView*) {
    const auto* f = feed();
    return f != nullptr ? f->publishlist_size() : 0;
}

// The template is chosen by the same test as in tableCellAtIndex_DynamicTableView. The two must
// stay alike, or a row's height would not fit the body put into it.
engine::Size GameLobby::tableCellSizeForIndex_DynamicTableView(engine::ui::TableView*, long idx) {
    const pto::mapeditor::PublishInfo* p = post(idx);
    engine::Node* templ = p != nullptr && p->has_mapinfo() ? feedMapTemplate : feedTextTemplate;
    return templ != nullptr ? templ->getContentSize() : engine::Size();
}

// Draws the author's head icon and leaves the author's user id in the head's string tag, where
// tableCellTouched_DynamicTableView reads it to pick the page to open. Both branches set the tag,
// since a reused cell still carries the id of the row it showed before.
void GameLobby::paintAuthorHead(engine::Node* head, const pto::mapeditor::PublishInfo* p) {
    RoleInfoManager& roles = RoleInfoManager::s_Instance;
    if (p != nullptr && p->has_authorinfo()) {
        const auto& a = p->authorinfo();
        storeview::setHeadIcon(roles, head, a.headicon(), "", a.customheadicon(), 1, false,
                               static_cast<int>(a.viplevel()), a.frozen());
        if (head != nullptr) head->setStringTag(a.authoruserid());
        return;
    }
    // A post without its author is the player's own.
    const RoleInfo& self = roles.m_selfInfo;
    storeview::setHeadIcon(roles, head, self.headIcon, "", self.customHeadIcon, 1, false, self.vipLevel,
                           self.vipFrozen);
    if (head != nullptr) head->setStringTag(self.userId);
}

// Takes a spare cell or builds one from the template of the row's kind, then fills in every part
// that depends on the post. Since cells are reused, anything shown for one post must be hidden or
// overwritten for the next, which is why parts are shown and hidden explicitly rather than only
// shown.
engine::ui::TableViewCell* GameLobby::tableCellAtIndex_DynamicTableView(engine::ui::TableView* table, long idx) {
    const pto::mapeditor::PublishInfo* p = post(idx);
    const int kind = p != nullptr && p->has_mapinfo() ? kKindWithMap : kKindText;
    engine::ui::TableViewCell* cell = table->dequeueCell();
    // Cells of the two kinds have different parts: a cell is reused for its own kind only.
    if (cell == nullptr || cell->getTag() != kind) {
        cell = engine::ui::TableViewCell::create();
        cell->setTag(kind);
        // Without a template the new cell gets no "Cell" child and is returned empty by the check
        // below.
        if (engine::Node* templ = kind == kKindWithMap ? feedMapTemplate : feedTextTemplate) {
            engine::Node* body = templ->clone();
            body->setVisible(true);
            body->setAnchorPoint(engine::Vec2());
            body->setPosition(engine::Vec2());
            cell->addChild(body, 0, "Cell");
        }
    }
    engine::Node* body = cell->getChildByName("Cell");
    if (body == nullptr || p == nullptr) return cell;
    // Rewritten at each fill, as a reused body still has the index of its former row.
    body->setTag(static_cast<int>(idx));
    paintAuthorHead(find(body, "Head"), p);
    const std::string authorName =
        p->has_authorinfo() ? p->authorinfo().authorname() : RoleInfoManager::s_Instance.m_selfInfo.nickName;
    setText(body, "Name", authorName);
    if (p->has_mapinfo()) {
        const pto::mapeditor::PublishMapInfo& m = p->mapinfo();
        engine::Node* map = find(body, "MapInfo");
        setText(map, "Hot", formatted(kFeedTextHot, m.interest()));
        calls().paintCover(find(map, "Icon"), m.icon(), true, m.iconurl(), 0, false);
        setText(map, "Name", m.mapname());
        // A map whose author name is unset or empty is credited to the author of the post.
        setText(map, "Author", formatted(kFeedTextAuthor, m.has_authorname() && !m.authorname().empty() ? m.authorname() : authorName));
        // A score under 1.0 counts as not rated: 0.9 shows the tips, while 4.26 shows the mushroom
        // with "4.3".
        const bool rated = m.has_score() && m.score() >= 1.0;
        show(find(map, "Grade/Mushroom"), rated);
        show(find(map, "Grade/Tips"), !rated);
        if (rated) {
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "%.1f", m.score());
            setText(map, "Grade/Mushroom/Num", buffer);
        }
        SetMapMedal(find(map, "Grade/Tag"), m.mapmark());
        SetMapType(find<engine::ui::Text>(map, "Type"), m.mapstyle());
    }
    // Stars belong to posts of the rated type with a score above zero. A score of 4 shows Icon_1
    // to Icon_4 and hides Icon_5; anything above 5 shows all five.
    const bool stars = p->publishtype() == kPublishRated && p->score() > 0;
    engine::Node* score = find(body, "Score");
    show(score, stars);
    if (stars)
        for (int k = 1; k <= kStars; ++k) show(find(score, "Icon_" + std::to_string(k)), k <= p->score());
    setText(body, "CreationData", publishedText(static_cast<time_t>(p->publishtime()), now()));
    setText(body, "Tag", p->context());
    return cell;
}

// Each frame, from the window's own timer: a pull past the feed's ends asks for the next page (a
// redraw that lays the rows out again never asks).
void GameLobby::checkFeedOverScroll() {
    engine::ui::TableView* view = pages[PAGE_DYNAMIC].tableView;
    const auto* f = feed();
    if (view == nullptr || f == nullptr || curSubTab != SUB_TAB_DYNAMIC) return;
    const float y = view->getContentOffset().y;
    // The offset's lower limit: a view 600 high over rows 1000 high gives -400. An offset below it
    // is a pull towards the previous page, an offset above 0 a pull towards the next one. Pages
    // count from 1, so page 1 has no previous page and the last page no next one.
    const float min = view->getViewSize().height - view->getContainerSize().height;
    const int page = f->pageindex();
    int wanted = 0;
    if (page > 1 && y < min)
        wanted = page - 1;
    else if (y > 0 && page < f->totalpagenum())
        wanted = page + 1;
    if (wanted == 0) {
        // A refused request has no answer to move the feed: the next pull asks again.
        if (feedRequestRefused) feedRequestedPage = feedRequestedFrom = 0;
        feedRequestRefused = false;
        return;
    }
    // Every cell built while pulled would ask again: one request per page until the feed moves.
    if (wanted == feedRequestedPage && page == feedRequestedFrom) return;
    // The wanted page is remembered together with the page it was asked from. On page 2 a pull
    // past the end stores 3 and 2, and the following frames stop at the check above; once the feed
    // stands at page 3, the next such pull wants 4 from 3 and is sent.
    feedRequestedPage = wanted;
    feedRequestedFrom = page;
    // A refusal is only noted here. The remembered pair is cleared when the list is no longer
    // pulled, so holding the pull does not repeat the request each frame.
    feedRequestRefused = !calls().requestSubscribePublishInfo(wanted);
}

void GameLobby::tableCellTouched_DynamicTableView(engine::ui::TableView* table, engine::ui::TableViewCell* cell,
                                                  engine::Touch* touch) {
    engine::Node* body = cell != nullptr ? cell->getChildByName("Cell") : nullptr;
    if (body == nullptr || !body->isVisible()) return;
    // A row at the edge can reach beyond the table, and a touch out there must not count as a
    // touch on the row.
    if (touch != nullptr && !hits(table, touch)) return;
    // The map part is tested before the head, so one touch opens either the map or an author, not
    // both.
    if (hits(find(body, "MapInfo"), touch)) {
        onClickMap(body, TouchEventType::Ended);
        return;
    }
    engine::Node* head = find(body, "Head");
    if (!hits(head, touch)) return;
    const std::string& id = head->getStringTag();
    if (id == RoleInfoManager::s_Instance.m_selfInfo.userId)
        ui::common::openCreatorPage(true, 0);
    else
        openAuthor(id);
}

void GameLobby::drawAuthors() {
    auto* list = find<engine::ui::ListView>(pages[PAGE_DYNAMIC].pageNode, "AuthorList/List");
    if (list == nullptr) return;
    std::vector<pto::mapeditor::SubscribeInfo> authors;
    calls().subscribedAuthors(authors);
    // Latest publisher first; the stable sort keeps the store's order among authors with equal
    // times.
    std::stable_sort(authors.begin(), authors.end(),
                     [](const auto& a, const auto& b) { return a.lastpublishtime() > b.lastpublishtime(); });
    // Built again only when the authors changed, so that another store's change leaves the
    // list where the player scrolled it.
    std::string held;
    // The text is built after sorting, so a changed order counts as a change just as changed data
    // does.
    for (const auto& a : authors) held += a.SerializeAsString() + "\n";
    // The null check tells a list never drawn from one drawn empty, whose text is also empty.
    if (m_authorsDrawn && *m_authorsDrawn == held) return;
    m_authorsDrawn = held;
    list->removeAllItems();
    auto* templ = dynamic_cast<engine::ui::Widget*>(authorTemplate);
    if (templ == nullptr) return;
    for (const auto& a : authors) {
        auto* item = dynamic_cast<engine::ui::Widget*>(templ->clone());
        if (item == nullptr) continue;
        item->setVisible(true);
        const auto& info = a.authorinfo();
        storeview::setHeadIcon(RoleInfoManager::s_Instance, find(item, "Head"), info.headicon(), "",
                               info.customheadicon(), 1, false, static_cast<int>(info.viplevel()),
                               info.frozen());
        setText(item, "Name", info.authorname());
        show(find(item, "Time"), a.has_lastpublishtime());
        if (a.has_lastpublishtime())
            setText(item, "Time", publishedText(static_cast<time_t>(a.lastpublishtime()), now()));
        // The tag holds the id that the listener below reads when the item is tapped.
        item->setStringTag(info.authoruserid());
        item->setTouchEnabled(true);
        item->addTouchEventListener([this, item](engine::Ref*, TouchEventType t) {
            if (t == TouchEventType::Ended) openAuthor(item->getStringTag());
        });
        list->pushBackCustomItem(item);
    }
}

void GameLobby::onClickSubscribeBtn(engine::Ref*) { ui::common::openCreatorPage(true, 2); }

// The row is looked up again at the time of the call, so an index the feed no longer has, or a
// post without a map, opens nothing.
void GameLobby::openFeedMap(int index) {
    if (const pto::mapeditor::PublishInfo* p = post(index); p != nullptr && p->has_mapinfo())
        calls().openMapDetailById(p->mapinfo().mapid(), this);
}
