// The lobby's rank lists: the page of the three map rank tabs with its cells, and the requests
// and answers of every rank list, the recommended maps' among them.

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

#include "data/clock/CTimeMgr.h"
#include "data/rank/RankingListManager.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "rank/rank.pb.h"
#include "ui/common/Ask.h"
#include "ui/features/matchflow/MatchFlowCommon.h"
#include "ui/features/roomlobby/GameLobby.h"
#include "ui/features/roomlobby/GameLobbyShared.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/RoomLobbyCalls.h"

namespace {

using namespace roomlobby::detail;
using engine::ui::TouchEventType;
using matchflow::find;
using ui::neighbours::Neighbour;
using ui::neighbours::RoomLobbyCalls;

// "%H:%M" for a time of today, else "%Y.%m.%d", in local time.
std::string createdText(time_t created, time_t now) { return localDayText(created, now, "%H:%M", "%Y.%m.%d"); }

constexpr int kTextStars = 100155;
constexpr int kTextHotUp = 3517;
constexpr int kTextCreated = 3521;

using RankAnswer = MessageArgs<pto::rank::SSendCustomMapRankList>;

// Answered once the rank store keeps the list, about its rank type: every window waiting for
// that list hears it (two room lobbies up at once ask the same lists, and the server's answers
// to both are one list the store keeps; the oldest ask alone would leave the other waiting).
ui::common::AskKind<RankAnswer>& rankAsk() {
    // One static object, built at first use, serves every lobby window, so that an answer can
    // reach all of them.
    static ui::common::AskKind<RankAnswer> kind(
        "a custom map rank list", &LogicEventSystem::StoreAnswer,
        [](const RankAnswer& a) -> std::optional<ui::common::Answers> {
            // An event without a message names no list, so it answers no request.
            if (a.message == nullptr) return std::nullopt;
            // The key must equal the type that sendRank passes to ask, or the answer would not
            // find its request.
            return ui::common::Answers::of(static_cast<int64_t>(a.message->ranktype()));
        },
        ui::common::AskKindBase::Reach::kEvery);
    return kind;
}

// Falls back to protobuf's shared default message, so callers can read a list the store does not
// hold as one with no rows, without a null check.
const pto::rank::SSendCustomMapRankList& heldList(int type) {
    const pto::rank::SSendCustomMapRankList* held = RankingListManager::s_Instance.mapRankList(type);
    return held != nullptr ? *held : pto::rank::SSendCustomMapRankList::default_instance();
}

}  // namespace

// The grey is for the tags of the tabs not chosen, the normal colour for the chosen one.
const engine::Color4B GameLobby::RANKLIST_TAB_GREY_COLOR{179, 185, 255, 255};
const engine::Color4B GameLobby::RANKLIST_TAB_NORMAL_COLOR{255, 255, 255, 255};

void GameLobby::initRankListPage() {
    Page& p = pages[PAGE_RANK];
    p.pageNode = find(mapPagesNode, "RankList");
    rankTemplate = find(p.pageNode, "Cell");
    if (p.pageNode != nullptr) p.tableView = makeListView(p.pageNode, "List_2", {"Cell"});
    for (int k = 0; k < 3; ++k) {
        auto* b = find<engine::ui::Widget>(p.pageNode, "TabBar/Tab_" + std::to_string(k + 1));
        rankTabBtn[k] = b;
        if (b == nullptr) continue;
        // The look from the layout is saved before setRankListTab first changes it;
        // clearRankListTab puts it back.
        rankTabLaid[k].bright = b->isBright();
        rankTabLaid[k].touch = b->isTouchEnabled();
        if (auto* tag = find<engine::ui::Text>(b, "Tag")) rankTabLaid[k].tag = tag->getTextColor();
        // Node names count from 1 but tags from 0: Tab_1 carries 0, the index onClickRankListTab
        // hands to setRankListTab.
        b->setTag(k);
        b->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { onClickRankListTab(s, t); });
    }
}

// Sends the request with the current filters and registers for the answer. The recommended list
// has its own asker, so asking for a tab's list does not replace a pending request for it. If the
// request is refused, no answer will reach onRankAnswered to hide the loading display, so it is
// hidden here.
void GameLobby::sendRank(int type, int page) {
    pto::rank::CGetCustomMapRank m;
    m.set_ranktype(static_cast<pto::rank::RankType>(type));
    m.set_mapstype(mapStyleFilter);
    m.set_teamcombine(teamCombineFilter);
    m.set_pageindex(static_cast<uint32_t>(page));
    // One request out per list: a new one replaces what an earlier one of the list left.
    if (!rankAsk().ask(
            type == kRecommendRank ? m_recommendAsker : m_rankAsker, type, [&m] { return matchflow::sendOrTip(m); },
            [this](const RankAnswer& a) { onRankAnswered(*a.message); }, {.sayRefused = false}))
        hideLoadingUI();
}

// Both askers have to be dropped, because sendRank files the recommended list under one and the
// tabs' lists under the other.
void GameLobby::dropRankAsks() {
    rankAsk().drop(m_recommendAsker);
    rankAsk().drop(m_rankAsker);
}

void GameLobby::setRankListTab(int t) {
    // Also turns away indexes that onRankAnswered works out from a rank type belonging to no tab.
    if (t < 0 || t > 2 || rankTabBtn[t] == nullptr) return;
    if (curRankType == kFirstRankTab + t) return;
    curRankType = kFirstRankTab + t;
    for (int k = 0; k < 3; ++k) {
        engine::ui::Widget* b = rankTabBtn[k];
        if (b == nullptr) continue;
        // The chosen tab is neither bright nor touchable, so tapping it again sends nothing.
        b->setBright(k != t);
        b->setTouchEnabled(k != t);
        if (auto* tag = find<engine::ui::Text>(b, "Tag"))
            tag->setTextColor(k == t ? RANKLIST_TAB_NORMAL_COLOR : RANKLIST_TAB_GREY_COLOR);
    }
}

// Leaves no tab chosen. With the type reset, setRankListTab does its full work even for the tab
// chosen last, instead of returning early.
void GameLobby::clearRankListTab() {
    curRankType = kNoRankType;
    for (int k = 0; k < 3; ++k) {
        engine::ui::Widget* b = rankTabBtn[k];
        if (b == nullptr) continue;
        b->setBright(rankTabLaid[k].bright);
        b->setTouchEnabled(rankTabLaid[k].touch);
        if (auto* tag = find<engine::ui::Text>(b, "Tag")) tag->setTextColor(rankTabLaid[k].tag);
    }
}

void GameLobby::onClickRankListTab(engine::Ref* sender, TouchEventType type) {
    if (!released(type)) return;
    auto* b = dynamic_cast<engine::Node*>(sender);
    if (b == nullptr) return;
    // Comes first because both the redraw and the request below use the rank type it sets.
    setRankListTab(b->getTag());
    m_redraw.redraw();  // the tab's list as the store holds it, until the answer
    SendGetCustomMapRankCmd(curRankType, 1);
}

void GameLobby::SendGetCustomMapRankCmd(int type, int page) {
    // Refusing pages below 1 also keeps a negative number from becoming a huge one when sendRank
    // casts it to unsigned.
    if (type < kRecommendRank || type > kFirstRankTab + 2 || page < 1) return;
    // The recommended list is asked for even with a zero mask, as getRecommendList does not look
    // at the filters.
    if (type == kRecommendRank || (mapStyleFilter != 0 && teamCombineFilter != 0)) {
        sendRank(type, page);
        return;
    }
    // A zero mask matches nothing: the page shows no list (getRankList) and asks for none.
    rankAsk().drop(m_rankAsker);
    refreshRankList();
    // refreshRankList reloads at the old offset; this second reload goes back to the top.
    loadRankList(false);
}

// The row count, the cells and the page bar all read the list through here, so a zero mask empties
// them together.
const pto::rank::SSendCustomMapRankList& GameLobby::getRankList() const {
    if (mapStyleFilter == 0 || teamCombineFilter == 0) return pto::rank::SSendCustomMapRankList::default_instance();
    return heldList(curRankType);
}

const pto::rank::SSendCustomMapRankList& GameLobby::getRecommendList() const { return heldList(kRecommendRank); }

void GameLobby::refreshRankList() {
    const pto::rank::SSendCustomMapRankList& list = getRankList();
    // Capped before the cast, so a huge unsigned index cannot turn negative as an int.
    const int pageIndex = static_cast<int>(std::min<uint32_t>(list.pageindex(), 1u << 20));
    // A page index below 1 from the server still numbers rows from 1.
    rankStartNumber = std::max(pageIndex, 1) * kRankPerPage - (kRankPerPage - 1);
    refreshPageBar(PAGE_RANK, pagesOf(static_cast<int>(std::min<uint32_t>(list.allmapnum(), 1u << 28)), kRankPerPage),
                   pageIndex);
    // Reloaded after rankStartNumber is set, since fillRankCell numbers the rows from it.
    loadRankList(true);
}

// Takes only the rank type from the message; the rows are read from the store. Choosing the tab
// must come before the refresh, which shows the list of the current type. An answer for the
// recommended list just hides the loading display here.
void GameLobby::onRankAnswered(const pto::rank::SSendCustomMapRankList& message) {
    if (message.ranktype() != kRecommendRank) {
        // The tab of the list asked for, which starts at its top.
        setRankListTab(static_cast<int>(message.ranktype()) - kFirstRankTab);
        refreshRankList();
        loadRankList(false);
    }
    hideLoadingUI();
}

void GameLobby::loadRankList(bool keepOffset) { reloadKeepingOffset(pages[PAGE_RANK].tableView, keepOffset); }

engine::Size GameLobby::tableCellSizeForIndex_RankTableView(engine::ui::TableView*, long) {
    return rankTemplate != nullptr ? rankTemplate->getContentSize() : engine::Size();
}

long GameLobby::numberOfCellsInTableView_RankTableView(engine::ui::TableView*) { return getRankList().maplist_size(); }

engine::ui::TableViewCell* GameLobby::tableCellAtIndex_RankTableView(engine::ui::TableView* table, long idx) {
    engine::ui::TableViewCell* cell = cloneCell(table, rankTemplate);
    fillRankCell(cell->getChildByName("Cell"), idx);
    return cell;
}

void GameLobby::fillRankCell(engine::Node* cell, long idx) {
    if (cell == nullptr) return;
    const pto::rank::SSendCustomMapRankList& rankList = getRankList();
    // A row the list no longer has is hidden rather than left with old data; the cell is made
    // visible again when it is reused for a valid row.
    if (idx < 0 || idx >= rankList.maplist_size()) {
        cell->setVisible(false);
        return;
    }
    cell->setVisible(true);
    cell->setTag(static_cast<int>(idx));
    const pto::mapeditor::DetailMapInfo& m = rankList.maplist(static_cast<int>(idx));
    // Taken from the list itself rather than the chosen tab, so that the labels match the rows
    // being drawn.
    const int type = static_cast<int>(rankList.ranktype());
    setText(cell, "Star", formatted(kTextStars, m.collectnum()));
    engine::Node* hot = find(cell, "Hot");
    // The "Hot" text depends on the list: type 39 shows the creation time, or nothing when that is
    // 0, type 38 the rise in interest, and other types the interest itself.
    if (type == 39) {
        show(hot, m.createtime() != 0);
        if (m.createtime() != 0)
            setText(cell, "Hot", formatted(kTextCreated, createdText(static_cast<time_t>(m.createtime()),
                                                                      static_cast<time_t>(CTimeMgr::Instance()->GetCurTime() / 1000))));
    } else {
        // A reused cell may have been hidden here by a row without a creation time.
        show(hot, true);
        setText(cell, "Hot", type == 38 ? formatted(kTextHotUp, m.interestup()) : formatted(kTextHot, m.interest()));
    }
    setText(cell, "Name", m.mapname());
    setText(cell, "Author", formatted(kTextAuthor, m.authorinfo().authorname()));
    SetMapType(find<engine::ui::Text>(cell, "Type"), m.mapstyle());
    const bool numbered = type == 37 || type == 38;
    // The place across pages: with a start of 1, row 2 is place 3 and uses "Rank", while row 3 is
    // place 4 and uses "Rank_1".
    const int n = static_cast<int>(idx) + rankStartNumber;
    show(find(cell, "_Rank"), numbered);
    show(find(cell, "Rank"), numbered && n < 4);
    show(find(cell, "Rank_1"), numbered && n >= 4);
    if (numbered) setText(cell, n < 4 ? "Rank" : "Rank_1", std::to_string(n));
}
