/*
 * Runs the lobby window: it loads the layout, builds the tab, page and search views, and switches
 * between seven sub-tabs that share six page records. Presses on tabs, arrows and refresh become
 * requests, and incoming answers redraw the tables through m_redraw or refreshPageBar. The object
 * is data source and delegate for all its table views, so each callback finds its view by
 * comparing pointers. curSubTab, pages, the two search texts and loadingCountdownMs are the state
 * that most methods share. initUI must run before notices and requests, because they work on the
 * nodes it finds.
 */
#include "ui/features/roomlobby/GameLobby.h"
#include "ui/features/roomlobby/GameLobbyShared.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "data/Neighbours.h"
#include "engine/Director.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "events/LogicEventSystem.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/features/matchflow/MatchFlowCommon.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/LobbyMatchCalls.h"
#include "ui/neighbours/RoomLobbyCalls.h"
#include "ui/neighbours/TeamRoomCalls.h"
#include "util/TextFormatUtil.h"

namespace {

using namespace roomlobby::detail;
using engine::ui::TouchEventType;
using matchflow::find;
using ui::neighbours::Neighbour;
using ui::neighbours::RoomLobbyCalls;

constexpr int kTextSearchMapHint = 3519;
constexpr int kTextSearchRoomHint = 3520;
constexpr int kReturnToWorkshop = 3;

constexpr const char* kCreateRoomName = "CreateRoomHUD";
// Read afresh at each call, so a stored filter is compared with the full style set as the data
// holds it now.
int mapStyleAll() { return Neighbour<data::WorkshopNeighbour>::get().mapStyleAll(); }

}  // namespace

GameLobby* GameLobby::create() { return engine::createObject<GameLobby>(); }

// The three filters survive between sessions in UserDefault. Their defaults are the "all" values,
// so a player who never saved a filter starts with nothing filtered out and with the unfiltered
// button shown.
GameLobby::GameLobby() {
    auto& settings = engine::UserDefault::getInstance();
    mapStyleFilter = settings.getIntegerForKey(MAP_STYLE_DATA_KEY, mapStyleAll());
    teamCombineFilter = settings.getIntegerForKey(TEAM_COMBINE_DATA_KEY, kTeamCombineAll);
    officialTypeFilter = settings.getIntegerForKey(OFFICIAL_TYPE_DATA_KEY, kOfficialAll);
}

// Gives back the references held on objects outside the node tree. Either pointer stays null when
// the layout did not load or its part was not set up.
GameLobby::~GameLobby() {
    if (tabTemplate != nullptr) tabTemplate->release();
    if (styleFilterTimeline != nullptr) styleFilterTimeline->release();
}

// Maps a sub-tab to the page record it draws. Sub-tabs 5 and 6 both give PAGE_SEARCH, so map and
// room search share one page count. Anything outside 0 to 6, such as the initial kNoTab of 7,
// gives PAGE_NONE, which must not be used to index pages.
GameLobby::PageType GameLobby::getPageType(int subTab) {
    static constexpr PageType kPages[7] = {PAGE_RECOMMEND, PAGE_ROOM,       PAGE_RANK,  PAGE_DYNAMIC,
                                           PAGE_COLLECTION, PAGE_SEARCH, PAGE_SEARCH};
    return subTab >= 0 && subTab <= 6 ? kPages[subTab] : PAGE_NONE;
}

// The order matters: views first, then the redraw and notice handlers that touch them, and the
// first requests last, so that a connection closing on them is already listened for. A layout that
// fails to load still returns true and leaves rootNode null.
bool GameLobby::init() {
    if (!engine::Layer::init()) return false;
    initUI();
    scheduleUpdate();
    // A player who left for a match from the workshop hall comes back to it. The button's own
    // handler is reused with a made-up release, which works because it ignores its sender.
    if (calls().lobbyReturnTarget() == kReturnToWorkshop) onClickWorkshopButton(nullptr, TouchEventType::Ended);
    m_redraw.open();
    // The lobby tells of a searched map that is gone, or of one whose file is out of date.
    m_notices.onEvent(&LogicEventSystem::SearchListRefresh, [this](const LogicEventArgs&) { onMapNotExist(); });
    m_notices.onEvent(&LogicEventSystem::MapIsOld, [this](const LogicEventArgs&) { onMapIsOld(); });
    m_notices.onEvent(&LogicEventSystem::GMSwitch, [this](const LogicEventArgs&) { onWorkshopSwitch(); });
    // A closed connection brings no feed page: the next pull asks again. Nor any answer the
    // loading sign waits for: it goes with the asks.
    m_notices.onEvent(&LogicEventSystem::LogicNetClosed, [this](const LogicEventArgs&) {
        // Both feed numbers go back to 0 together, as they name one request: the page asked for
        // and the page it was asked from.
        feedRequestedPage = feedRequestedFrom = 0;
        feedRequestRefused = false;
        loadingCountdownMs = 0;
        hideLoadingUI();
    });
    askOpeningPages(kLoadingMs);
    return true;
}

// Only chooses what is visible. The matching requests are made by askOpeningPages, which callers
// run afterwards.
void GameLobby::showOpeningTab() {
    if (!calls().workshopOpen()) {
        setSubTab(SUB_TAB_ROOM);
        clearRankListTab();
    } else {
        setSubTab(SUB_TAB_RECOMMEND);
        setRankListTab(0);
    }
}

// Asks for what the opening tab needs. With the workshop closed that is the room list alone; with
// it open, the recommended maps, the first rank tab, the collected maps and the feed are all asked
// for at once, so those tabs can fill before they are opened.
void GameLobby::askOpeningPages(int waitMs) {
    // The sign waits for these answers as long as any other wait, not for as long as none comes;
    // a refused or locally answered ask hides it at once.
    if (waitMs > 0) {
        showLoadingUI();
        // Must follow showLoadingUI, which sets the countdown to the full kLoadingMs. With 1200
        // passed in, the sign stays for 1200 ms and not 3000.
        loadingCountdownMs = waitMs;
    }
    if (!calls().workshopOpen()) {
        requestRooms(1);
        return;
    }
    sendRank(kRecommendRank, 1);
    SendGetCustomMapRankCmd(kFirstRankTab, 1);
    calls().sendCustomMapInfo(0, "");
    calls().requestSubscribePublishInfo(1);
    // Draws the recommended maps already held, without waiting for the answer to the request
    // above.
    refreshRecommendedMap();
}

void GameLobby::onWorkshopSwitch() {
    // Without a layout there is no button to show and no page to move.
    if (rootNode == nullptr) return;
    const bool open = calls().workshopOpen();
    show(find(rootNode, "Root/Btn_Workshop"), open);
    // The switch's asks join the wait the opening or a press started, for what is left of its
    // bound, and start none: a lobby opened as long ago on the switch's side shows no sign by then.
    const int waitLeftMs = loadingCountdownMs;
    if (!open) endWorkshopWaits();
    // A player's own choice of tab wins over the switch, and a lobby already on the right opening
    // tab is not asked for twice.
    if (tabChosen || curSubTab == (open ? SUB_TAB_RECOMMEND : SUB_TAB_ROOM)) return;
    showOpeningTab();
    askOpeningPages(waitLeftMs);
}

void GameLobby::endWorkshopWaits() {
    dropRankAsks();
    dropMapSearch();
    // A room request still out keeps both the sign and its countdown, since rooms do not depend on
    // the workshop switch.
    if (roomsAskOut()) return;
    loadingCountdownMs = 0;
    hideLoadingUI();
}

// Updates and notices stop before the base class leaves the scene, so neither handler runs on a
// window that is being taken down.
void GameLobby::onExit() {
    unscheduleUpdate();
    m_notices.close();
    engine::Layer::onExit();
}

// Finds the nodes and builds every page. If the layout is missing it logs and stops, leaving the
// node pointers null and tabTableView unset, in which case setSubTab refuses every tab.
void GameLobby::initUI() {
    rootNode = HelpFunc::CreateUINode(kLayout, true);
    if (rootNode == nullptr) {
        engine::log("GameLobby: %s does not load", kLayout);
        return;
    }
    addChild(rootNode, 0, "GameLobby");
    // Turns a member function into the callable that bind takes. The callable holds a plain this
    // pointer, so the widgets must not outlive the lobby; they sit under rootNode, which is its
    // child.
    auto on = [this](void (GameLobby::*h)(engine::Ref*, TouchEventType)) {
        return [this, h](engine::Ref* s, TouchEventType t) { (this->*h)(s, t); };
    };
    matchflow::bind(rootNode, "Root/Btn_Close", on(&GameLobby::onClickCloseButton));
    quickStartBtn = find<engine::ui::Widget>(rootNode, "Root/Btn_QuickStart");
    matchflow::bind(rootNode, "Root/Btn_QuickStart", on(&GameLobby::onClickQuickStartButton));
    matchflow::bind(rootNode, "Root/Btn_CreateRoom", on(&GameLobby::onClickCreateRoomButton));
    matchflow::bind(rootNode, "Root/Btn_Workshop", on(&GameLobby::onClickWorkshopButton));
    show(find(rootNode, "Root/Btn_Workshop"), calls().workshopOpen());
    styleFilterBtn = find(rootNode, "Root/Btn_Screen");
    styleFilteredBtn = find(rootNode, "Root/Btn_Screened");
    // The official-type filter is left out here because it counts only on the room tabs.
    // showOpeningTab below settles the two buttons again for the tab it picks.
    const bool changed = mapStyleFilter != mapStyleAll() || teamCombineFilter != kTeamCombineAll;
    show(styleFilteredBtn, changed);
    show(styleFilterBtn, !changed);
    loadingNode = find(rootNode, "Root/Page/Loading");
    mapPagesNode = find(rootNode, "Root/Page/Page_1");
    emptyNode = find(rootNode, "Root/Page/Empty");
    show(emptyNode, false);
    ui::common::addBackKeyListener(this, [this] { removeFromParentAndCleanup(true); });
    initTab();
    initPageBar();
    initRecommendedMapPage();
    initRoomPage();
    initRankListPage();
    initDynamicPage();
    initCollectionPage();
    initSearchPage();
    initChat();
    initStyleFilter();
    // The in-battle filter starts with its On mark showing.
    show(hideInBattleOff, false);
    show(hideInBattleOn, true);
    // Comes last because setSubTab shows and hides nodes that the init calls above have just
    // looked up.
    showOpeningTab();
}

// Replaces the layout's list by a table view of the same size, anchor and position. The flags are
// sized first, as setSubTab insists on exactly 7 of them.
void GameLobby::initTab() {
    subTabSelected.assign(7, false);
    engine::Node* bar = find(rootNode, "Root/TabBar");
    engine::Node* list = find(bar, "List");
    engine::Node* first = find(bar, "Tab_1");
    if (bar == nullptr || list == nullptr || first == nullptr) return;
    list->setVisible(false);
    tabTemplate = first->clone();
    // The clone has no parent to keep it alive, so it is retained here and released in the
    // destructor. It serves only to give the cell size.
    tabTemplate->retain();
    tabTemplate->setVisible(false);
    list->removeAllChildren();
    // Stored in the member before reloadData, because the callbacks recognise the tab table by
    // this pointer.
    tabTableView = engine::ui::TableView::create(this, list->getContentSize());
    tabTableView->setDirection(engine::ui::TableView::Direction::Vertical);
    tabTableView->setVerticalFillOrder(engine::ui::TableView::VerticalFillOrder::TopDown);
    tabTableView->setDelegate(this);
    tabTableView->setAnchorPoint(list->getAnchorPoint());
    tabTableView->setPosition(list->getPosition());
    tabTableView->setTouchEnabled(true);
    // Added to the bar and not to the list, since a child of the hidden list would be hidden too.
    bar->addChild(tabTableView);
    tabTableView->reloadData();
    if (auto* search = find<engine::ui::Widget>(bar, "Btn_Search")) {
        // The search button is not one of the five table cells, so it carries its sub-tab, 5, as
        // its tag in the same way the cells carry theirs.
        search->setTag(SUB_TAB_SEARCH_MAP);
        search->addTouchEventListener([this](engine::Ref* s, TouchEventType t) {
            if (released(t)) onClickSearchTab(s);
        });
    }
}

void GameLobby::initPageBar() {
    pageBar = find(rootNode, "Root/Page/PageBar");
    pageTurn = find(rootNode, "Root/Page/PageBar/PageTurn");
    pageNumText = find<engine::ui::Text>(rootNode, "Root/Page/PageBar/PageTurn/Num");
    pageLeftBtn = find(rootNode, "Root/Page/PageBar/PageTurn/Btn_L");
    pageRightBtn = find(rootNode, "Root/Page/PageBar/PageTurn/Btn_R");
    hideInBattleBtn = find(rootNode, "Root/Page/PageBar/Btn_Filter");
    hideInBattleOff = find(hideInBattleBtn, "Off");
    hideInBattleOn = find(hideInBattleBtn, "On");
    refreshBtn = find(rootNode, "Root/Page/PageBar/Btn_Refresh");
    // Nothing has been answered yet, so the bar starts without pages and without arrows.
    if (pageNumText != nullptr) pageNumText->setString("0/0");
    show(pageLeftBtn, false);
    show(pageRightBtn, false);
    auto on = [this](void (GameLobby::*h)(engine::Ref*, TouchEventType)) {
        return [this, h](engine::Ref* s, TouchEventType t) { (this->*h)(s, t); };
    };
    matchflow::bind(rootNode, "Root/Page/PageBar/PageTurn/Btn_L", on(&GameLobby::onClickPageLButton));
    matchflow::bind(rootNode, "Root/Page/PageBar/PageTurn/Btn_R", on(&GameLobby::onClickPageRButton));
    matchflow::bind(rootNode, "Root/Page/PageBar/Btn_Filter", on(&GameLobby::onClickFilterButton_HideInBattle));
    matchflow::bind(rootNode, "Root/Page/PageBar/Btn_Refresh", on(&GameLobby::onClickRefresh));
}

// Puts a table view in the place of a layout list and hides the template nodes, which cells are
// later cloned from. Returns null when the page has no such list, so callers must allow for a
// missing view.
engine::ui::TableView* GameLobby::makeListView(engine::Node* page, const std::string& listName,
                                                std::initializer_list<const char*> templates) {
    engine::Node* list = find(page, listName);
    if (list == nullptr) return nullptr;
    list->setVisible(false);
    for (const char* t : templates) show(find(page, t), false);
    list->removeAllChildren();
    auto* view = engine::ui::TableView::create(this, list->getContentSize());
    view->setDirection(engine::ui::TableView::Direction::Vertical);
    view->setVerticalFillOrder(engine::ui::TableView::VerticalFillOrder::TopDown);
    view->setDelegate(this);
    view->setAnchorPoint(list->getAnchorPoint());
    view->setPosition(list->getPosition());
    view->setTouchEnabled(true);
    page->addChild(view);
    // The caller has not stored the view yet, so the callbacks do not recognise it and report 0
    // rows. Rows appear with the first reload after the pointer is stored.
    view->reloadData();
    return view;
}

void GameLobby::initCollectionPage() {
    Page& p = pages[PAGE_COLLECTION];
    p.pageNode = find(mapPagesNode, "Collection");
    collectionTemplate = find(p.pageNode, "Cell");
    if (p.pageNode != nullptr) p.tableView = makeListView(p.pageNode, "List", {"Cell"});
}

void GameLobby::initChat() {
    goldenHornNode = find(rootNode, "Root/Chat_Golden");
    show(goldenHornNode, false);
    // The chat is filled by the neighbour; the lobby only hands over the node to build it on.
    if (engine::Node* chat = find(rootNode, "Root/Chat")) calls().setChatRoot(chat, 1);
}

// Switches the window to a sub-tab and returns true only when it really changed. It returns false
// for an index outside 0 to 6, a tab already selected or a missing tab table. Apart from repeating
// a held search it sends no requests, so callers ask for the tab's data themselves.
bool GameLobby::setSubTab(int tab) {
    if (tab < 0 || tab > 6 || subTabSelected.size() != 7 || subTabSelected[tab] || tabTableView == nullptr) return false;
    for (int i = 0; i < 7; ++i) subTabSelected[i] = i == tab;
    // Reloading repaints the selected marks. For the search tabs, 5 and 6, no cell matches, so all
    // five cells appear unselected.
    tabTableView->reloadData();
    const int d = tab;
    if (d == curSubTab) return false;
    curSubTab = d;
    show(pages[PAGE_RECOMMEND].pageNode, d == 0);
    show(pages[PAGE_ROOM].pageNode, d == 1);
    show(pages[PAGE_RANK].pageNode, d == 2);
    show(pages[PAGE_DYNAMIC].pageNode, d == 3);
    show(pages[PAGE_COLLECTION].pageNode, d == 4);
    show(pages[PAGE_SEARCH].pageNode, d == 5 || d == 6);
    const PageType type = getPageType(d);
    // Runs after curSubTab is set, because refreshPageBar paints only the page on show. The 0
    // keeps the page number the tab was left on.
    refreshPageBar(type, pages[type].maxPage, 0);
    // The room list and the room search are the two tabs with the in-battle filter. Quick start is
    // enabled on the room list alone.
    if (d == 1 || d == 6) {
        show(pageBar, true);
        show(pageTurn, true);
        show(hideInBattleBtn, true);
        if (quickStartBtn != nullptr) {
            quickStartBtn->setTouchEnabled(d == 1);
            HelpFunc::SetButtonBright(quickStartBtn, d == 1);
        }
    } else {
        // The feed and the collected maps have no numbered pages, so the whole bar goes.
        show(pageBar, d != 3 && d != 4);
        show(pageTurn, d != 3 && d != 4);
        show(hideInBattleBtn, false);
        show(emptyNode, false);
        if (quickStartBtn != nullptr) {
            quickStartBtn->setTouchEnabled(false);
            HelpFunc::SetButtonBright(quickStartBtn, false);
        }
    }
    if (searchTextField != nullptr && (d == 5 || d == 6))
        searchTextField->setPlaceHolder(matchflow::text(d == 5 ? kTextSearchMapHint : kTextSearchRoomHint));
    // Depends on curSubTab, so it cannot move above the assignment.
    UpdateStyleFilterBtnStatus();
    show(mapPagesNode, d == 0 || d == 2 || d == 3 || d == 4);
    show(refreshBtn, d == 1 || d == 5 || d == 6);
    show(roomSearchJumpBtn, d == 1);
    if (d == 5 || d == 6) {
        // Both search kinds share one text field and one page record, but each keeps its own text
        // and result list. Coming back to a kind restores its text; without one, the search
        // records are shown in place of results.
        const std::string& text = d == 5 ? searchMapText : searchRoomText;
        show(d == 5 ? searchRoomListNode : searchMapListNode, false);
        show(d == 5 ? searchMapListNode : searchRoomListNode, !text.empty());
        show(searchRecordNode, text.empty());
        if (searchTextField != nullptr) searchTextField->setString(text);
        if (d == 6) show(emptyNode, !text.empty() && pages[PAGE_SEARCH].maxPage == 0);
        if (text.empty()) {
            if (pageNumText != nullptr) pageNumText->setString("0/0");
            show(pageLeftBtn, false);
            show(pageRightBtn, false);
        } else {
            onClickSearchButton(nullptr, TouchEventType::Ended);  // repeats the last search of this kind
        }
    }
    return true;
}

// Stores the page numbers for a page and paints the bar if that page is on show, so a late answer
// for another tab updates its record without disturbing the display. A curPage of 0 means keep the
// present one, while a maxPage of 0 resets it to 0.
void GameLobby::refreshPageBar(PageType type, int maxPage, int curPage) {
    if (type < 0 || type >= PAGE_NONE) return;
    Page& p = pages[type];
    if (curPage > 0) p.curPage = curPage;
    p.maxPage = maxPage;
    if (maxPage == 0) p.curPage = 0;
    if (type != getPageType(curSubTab)) return;
    if (pageNumText != nullptr) pageNumText->setString(std::to_string(p.curPage) + "/" + std::to_string(p.maxPage));
    // At 1/3 only the right arrow shows, at 2/3 both, at 3/3 only the left, and at 0/0 neither.
    show(pageLeftBtn, p.curPage > 1);
    show(pageRightBtn, p.curPage < p.maxPage);
}

// Sends the request behind a page turn. The feed and the collected maps fall to the default, as
// they are not turned by number.
void GameLobby::turnPage(PageType type, int page) {
    switch (type) {
    case PAGE_RECOMMEND:
        if (page >= 1) sendRank(kRecommendRank, page);
        break;
    case PAGE_ROOM: requestRooms(page); break;
    case PAGE_RANK: SendGetCustomMapRankCmd(curRankType, page); break;
    case PAGE_SEARCH:
        // Set before the search branches, because refreshSearchList takes no page argument.
        pages[PAGE_SEARCH].curPage = page;
        if (curSubTab == SUB_TAB_SEARCH_ROOM) {
            requestRoomSearch(searchRoomText, page);
            loadingCountdownMs = kLoadingMs;
            show(loadingNode, true);
            show(emptyNode, false);
        } else if (curSubTab == SUB_TAB_SEARCH_MAP) {
            // Index of the page's first map among those held. With 25 maps held, page 3 starts at
            // 20 and is drawn at once; page 4 starts at 30 and has to be asked for.
            const long first = (static_cast<long>(page) - 1) * kMapSearchPerPage;
            if (first >= 0 && first < searchMapResult.mapinfos_size()) {
                refreshSearchList();  // the page is already held
                break;
            }
            // A refused send has already shown its tip, so no loading sign is put up for an answer
            // that will not come.
            if (!sendSearchMap(page)) break;
            loadingCountdownMs = kLoadingMs;
            show(loadingNode, true);
            show(emptyNode, false);
        }
        break;
    default: break;
    }
}

void GameLobby::onClickPageLButton(engine::Ref*, TouchEventType type) {
    if (!released(type)) return;
    const PageType t = getPageType(curSubTab);
    if (t == PAGE_NONE) return;
    const int page = pages[t].curPage - 1;
    // Never goes below page 1, even when the record still stands at 0.
    turnPage(t, page <= 0 ? 1 : page);
}

void GameLobby::onClickPageRButton(engine::Ref*, TouchEventType type) {
    if (!released(type)) return;
    const PageType t = getPageType(curSubTab);
    if (t == PAGE_NONE) return;
    const Page& p = pages[t];
    // On the last page this asks for that page again and does not run past it.
    turnPage(t, p.curPage < p.maxPage ? p.curPage + 1 : p.maxPage);
}

// Asks for the first page of the current tab again. The search branches set the page themselves
// and return; the others, including a search tab without text, reach the reset at the end.
void GameLobby::onClickRefresh(engine::Ref*, TouchEventType type) {
    if (!released(type)) return;
    const PageType t = getPageType(curSubTab);
    if (t == PAGE_NONE) return;
    switch (t) {
    case PAGE_RECOMMEND: sendRank(kRecommendRank, 1); break;
    case PAGE_ROOM: requestRooms(1); break;
    case PAGE_RANK: SendGetCustomMapRankCmd(curRankType, 1); break;
    case PAGE_COLLECTION: calls().sendCustomMapInfo(0, ""); break;
    case PAGE_SEARCH:
        if (curSubTab == SUB_TAB_SEARCH_ROOM && !searchRoomText.empty()) {
            requestRoomSearch(searchRoomText, 1);
            pages[t].curPage = 1;
            showLoadingUI();
            return;
        }
        if (curSubTab == SUB_TAB_SEARCH_MAP && !searchMapText.empty()) {
            pages[t].curPage = 1;
            if (sendSearchMap(1)) showLoadingUI();
            return;
        }
        break;
    default: break;
    }
    pages[t].curPage = 1;
}

// Always starts a full wait of kLoadingMs. The empty mark goes off so that it never stands beside
// the loading sign.
void GameLobby::showLoadingUI() {
    show(loadingNode, true);
    loadingCountdownMs = kLoadingMs;
    show(emptyNode, false);
}

// Leaves loadingCountdownMs alone. Code that ends the wait for good must also set it to 0, because
// onWorkshopSwitch reads it as the time still left.
void GameLobby::hideLoadingUI() { show(loadingNode, false); }

void GameLobby::updateLoadUI(float dt) {
    if (loadingCountdownMs <= 0) return;
    // Fractions of a millisecond are dropped: at 60 frames a second each frame takes off 16, so
    // 3000 lasts 188 frames, a little over 3.1 seconds.
    loadingCountdownMs -= static_cast<int>(dt * 1000.f);
    if (loadingCountdownMs <= 0) hideLoadingUI();
}

void GameLobby::update(float dt) {
    updateLoadUI(dt);
    updateSearchBtn();
    checkFeedOverScroll();
}

// The official type matters only where rooms are listed. If it alone differs from kOfficialAll,
// the filter counts as changed on sub-tabs 1 and 6 but not on the rank list.
bool GameLobby::isStyleFilterChanged() const {
    if (mapStyleFilter != mapStyleAll() || teamCombineFilter != kTeamCombineAll) return true;
    return (curSubTab == SUB_TAB_ROOM || curSubTab == SUB_TAB_SEARCH_ROOM) && officialTypeFilter != kOfficialAll;
}

void GameLobby::UpdateStyleFilterBtnStatus() {
    // The recommended maps, the feed and the collected maps take no style filter, so neither
    // button is shown there. Elsewhere exactly one of the two is.
    if (curSubTab == 0 || curSubTab == 3 || curSubTab == 4) {
        show(styleFilterBtn, false);
        show(styleFilteredBtn, false);
        return;
    }
    const bool changed = isStyleFilterChanged();
    show(styleFilteredBtn, changed);
    show(styleFilterBtn, !changed);
}

// Mark and tag numbers do not run in the same order: mark 2 shows Tag_3, 3 shows Tag_4 and 4 shows
// Tag_2. Any mark outside 1 to 4 shows Tag_5. The loop also hides the other tags, which a reused
// cell may still have on from its last map.
void GameLobby::SetMapMedal(engine::Node* node, int mapMark) {
    if (node == nullptr) return;
    int shown = 5;
    switch (mapMark) {
    case 1: shown = 1; break;
    case 2: shown = 3; break;
    case 3: shown = 4; break;
    case 4: shown = 2; break;
    default: break;
    }
    for (int k = 1; k <= 5; ++k) show(find(node, "Tag_" + std::to_string(k)), k == shown);
}

void GameLobby::SetMapType(engine::ui::Text* text, int mapStyle) {
    if (text == nullptr) return;
    std::vector<std::string> names;
    // With no names to show, the text is left as it was. Otherwise names are joined with a slash,
    // so A and B read "A/B".
    if (!calls().mapStyleNames(mapStyle, names)) return;
    std::string joined;
    for (const std::string& n : names) joined += (joined.empty() ? "" : "/") + n;
    text->setString(joined);
}

void GameLobby::setScoreToText(engine::Node* node, double score) {
    if (node == nullptr) return;
    // Written as the negation of score > 0 so that exactly one of the two nodes shows, even for a
    // value that is not a number. A score of 4.26 reads "4.3".
    show(find(node, "Tips"), !(score > 0));
    show(find(node, "Mushroom"), score > 0);
    if (score > 0) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.1f", score);
        setText(node, "Mushroom/Num", buffer);
    }
}

// Reloads a view and then either goes to its first row or keeps the rows in sight where they were.
void GameLobby::reloadKeepingOffset(engine::ui::TableView* view, bool keepOffset) {
    if (view == nullptr) return;
    const float oldHeight = view->getContainerSize().height;
    const engine::Vec2 oldOffset = view->getContentOffset();
    view->reloadData();
    const float newHeight = view->getContainerSize().height;
    if (!keepOffset)
        view->setContentOffset(view->minContainerOffset());  // a new list starts at its first row
    else if (view->getViewSize().height < newHeight)
        view->setContentOffset(engine::Vec2(oldOffset.x, oldHeight + oldOffset.y - newHeight));
}

// Redraws every page, hidden ones too, so a tab already has current rows when it is opened.
// m_redraw calls it for the events listed at its declaration.
void GameLobby::drawTables() {
    drawRooms();
    refreshRankList();
    refreshRecommendedMap();
    if (pages[PAGE_COLLECTION].tableView != nullptr) pages[PAGE_COLLECTION].tableView->reloadData();
    if (pages[PAGE_DYNAMIC].tableView != nullptr) pages[PAGE_DYNAMIC].tableView->reloadData();
    drawAuthors();
}

void GameLobby::onMapNotExist() {
    // The result is emptied and the page set to 0 before the refresh, which draws from both.
    searchMapResult.Clear();
    pages[PAGE_SEARCH].curPage = 0;
    refreshSearchList();
    hideLoadingUI();
}

void GameLobby::onMapIsOld() {
    // The notice may come while the detail window is already up; a second one is not opened over
    // it.
    if (!calls().mapDetailOpen()) calls().openMapDetail(this);
}

void GameLobby::onClickCloseButton(engine::Ref*, TouchEventType type) {
    if (released(type)) removeFromParentAndCleanup(true);
}

void GameLobby::onClickQuickStartButton(engine::Ref*, TouchEventType) {}

void GameLobby::onClickCreateRoomButton(engine::Ref*, TouchEventType type) {
    if (!released(type)) return;
    // The creation window goes on the lobby scene; without its maker the neighbour opens it.
    auto& make = ui::neighbours::RoomWindows::get().createRoomHUD;
    engine::Scene* lobby = engine::Director::getInstance().getRunningScene();
    if (!make || lobby == nullptr || !Neighbour<ui::neighbours::LobbyMatchCalls>::get().isLobbyScene()) {
        calls().openCreateRoom(0, 0);
        return;
    }
    // Removing any window of this name first means a second press replaces the creation window and
    // does not stack another. The maker may return null, and then nothing is added.
    lobby->removeChildByName(kCreateRoomName, true);
    if (engine::Node* hud = make(this, 0, 0)) lobby->addChild(hud, 0, kCreateRoomName);
}

void GameLobby::onClickWorkshopButton(engine::Ref*, TouchEventType type) {
    if (!released(type)) return;
    // The old hall goes before a new one is made, so at most one hangs on the lobby under this
    // name.
    removeChildByName("CreativeWorkshopHall", true);
    if (engine::Node* hall = calls().makeWorkshopHall(this)) addChild(hall, 0, "CreativeWorkshopHall");
}

void GameLobby::onClickJumpSearchBtn(engine::Ref*, TouchEventType type) {
    if (!released(type)) return;
    // Marks the tab as the player's own choice, so a later turn of the workshop switch does not
    // move the lobby away. From the room list the jump leads to the room search, from elsewhere to
    // the map search.
    tabChosen = true;
    setSubTab(curSubTab == SUB_TAB_ROOM ? SUB_TAB_SEARCH_ROOM : SUB_TAB_SEARCH_MAP);
}

// --- table views ---

engine::ui::TableViewCell* GameLobby::cloneCell(engine::ui::TableView* table, engine::Node* templ) {
    engine::ui::TableViewCell* cell = table->dequeueCell();
    if (cell != nullptr) return cell;
    cell = engine::ui::TableViewCell::create();
    if (templ != nullptr) {
        engine::Node* body = templ->clone();
        body->setVisible(true);
        body->setPosition(engine::Vec2());
        body->setAnchorPoint(engine::Vec2());
        cell->addChild(body, 1, "Cell");
    }
    return cell;
}

// The four dispatchers compare the view with the stored pointers, so a new table view needs a
// branch in each of them. A view that is unknown or not stored yet gets an empty size here and 0
// rows below.
engine::Size GameLobby::tableCellSizeForIndex(engine::ui::TableView* table, long idx) {
    if (table == nullptr) return {};
    if (table == tabTableView) return tableCellSizeForIndex_TabTableView(table, idx);
    if (table == pages[PAGE_ROOM].tableView) return tableCellSizeForIndex_RoomTableView(table, idx);
    if (table == pages[PAGE_RANK].tableView) return tableCellSizeForIndex_RankTableView(table, idx);
    if (table == pages[PAGE_COLLECTION].tableView) return tableCellSizeForIndex_CollectionTableView(table, idx);
    if (table == searchRoomTableView) return tableCellSizeForIndex_SearchRoomTableView(table, idx);
    if (table == searchMapTableView) return tableCellSizeForIndex_SearchMapTableView(table, idx);
    if (table == styleTableView) return tableCellSizeForIndex_StyleTableView(table, idx);
    if (table == pages[PAGE_DYNAMIC].tableView) return tableCellSizeForIndex_DynamicTableView(table, idx);
    return {};
}

engine::ui::TableViewCell* GameLobby::tableCellAtIndex(engine::ui::TableView* table, long idx) {
    if (table == nullptr) return nullptr;
    if (table == tabTableView) return tableCellAtIndex_TabTableView(table, idx);
    if (table == pages[PAGE_ROOM].tableView) return tableCellAtIndex_RoomTableView(table, idx);
    if (table == pages[PAGE_RANK].tableView) return tableCellAtIndex_RankTableView(table, idx);
    if (table == pages[PAGE_COLLECTION].tableView) return tableCellAtIndex_CollectionTableView(table, idx);
    if (table == searchRoomTableView) return tableCellAtIndex_SearchRoomTableView(table, idx);
    if (table == searchMapTableView) return tableCellAtIndex_SearchMapTableView(table, idx);
    if (table == styleTableView) return tableCellAtIndex_StyleTableView(table, idx);
    if (table == pages[PAGE_DYNAMIC].tableView) return tableCellAtIndex_DynamicTableView(table, idx);
    // An unknown view still gets a cell, since the engine expects one for a row it asks about.
    engine::ui::TableViewCell* cell = table->dequeueCell();
    return cell != nullptr ? cell : engine::ui::TableViewCell::create();
}

long GameLobby::numberOfCellsInTableView(engine::ui::TableView* table) {
    if (table == nullptr) return 0;
    if (table == tabTableView) return numberOfCellsInTableView_TabTableView(table);
    if (table == pages[PAGE_ROOM].tableView) return numberOfCellsInTableView_RoomTableView(table);
    if (table == pages[PAGE_RANK].tableView) return numberOfCellsInTableView_RankTableView(table);
    if (table == pages[PAGE_COLLECTION].tableView) return numberOfCellsInTableView_CollectionTableView(table);
    if (table == searchRoomTableView) return numberOfCellsInTableView_SearchRoomTableView(table);
    if (table == searchMapTableView) return numberOfCellsInTableView_SearchMapTableView(table);
    if (table == styleTableView) return numberOfCellsInTableView_StyleTableView(table);
    if (table == pages[PAGE_DYNAMIC].tableView) return numberOfCellsInTableView_DynamicTableView(table);
    return 0;
}

void GameLobby::tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell, engine::Touch* touch) {
    if (table == nullptr || cell == nullptr) return;
    if (table == tabTableView) tableCellTouched_TabTableView(table, cell, touch);
    else if (table == pages[PAGE_ROOM].tableView) tableCellTouched_RoomTableView(table, cell, touch);
    else if (table == pages[PAGE_RANK].tableView) tableCellTouched_RankTableView(table, cell, touch);
    else if (table == pages[PAGE_COLLECTION].tableView) tableCellTouched_CollectionTableView(table, cell, touch);
    else if (table == searchRoomTableView) tableCellTouched_SearchRoomTableView(table, cell, touch);
    else if (table == searchMapTableView) tableCellTouched_SearchMapTableView(table, cell, touch);
    else if (table == styleTableView) tableCellTouched_StyleTableView(table, cell, touch);
    else if (table == pages[PAGE_DYNAMIC].tableView) tableCellTouched_DynamicTableView(table, cell, touch);
}

engine::Size GameLobby::tableCellSizeForIndex_TabTableView(engine::ui::TableView*, long) {
    return tabTemplate != nullptr ? tabTemplate->getContentSize() : engine::Size();
}

long GameLobby::numberOfCellsInTableView_TabTableView(engine::ui::TableView*) { return kTabCells; }

engine::ui::TableViewCell* GameLobby::tableCellAtIndex_TabTableView(engine::ui::TableView* table, long idx) {
    engine::ui::TableViewCell* cell = table->dequeueCell();
    if (cell == nullptr) cell = engine::ui::TableViewCell::create();
    // Each index has its own layout node, Tab_1 for index 0 up to Tab_5 for index 4, so a reused
    // body would belong to another tab and is rebuilt.
    cell->removeAllChildren();
    // The touch handler reads the sub-tab back from this tag.
    cell->setTag(static_cast<int>(idx));
    engine::Node* layoutTab = find(rootNode, "Root/TabBar/Tab_" + std::to_string(idx + 1));
    if (layoutTab == nullptr) return cell;
    layoutTab->setVisible(false);
    engine::Node* body = layoutTab->clone();
    body->setPosition(engine::Vec2(table->getViewSize().width, 0));
    // With the anchor at the right edge and the position at the view's width, tabs of different
    // widths line up on the right.
    body->setAnchorPoint(engine::Vec2(1, 0));
    // The body would otherwise take the touch itself and the table view would not report the cell
    // as touched.
    if (auto* w = dynamic_cast<engine::ui::Widget*>(body)) w->setTouchEnabled(false);
    body->setVisible(true);
    cell->addChild(body, 1, "Cell");
    const bool selected = idx >= 0 && static_cast<size_t>(idx) < subTabSelected.size() && subTabSelected[idx];
    // The selected tab uses the widget's non-bright look, with Tag_2 in place of Tag_1.
    if (auto* w = dynamic_cast<engine::ui::Widget*>(body)) w->setBright(!selected);
    show(find(body, "Tag_1"), !selected);
    show(find(body, "Tag_2"), selected);
    return cell;
}

void GameLobby::tableCellTouched_TabTableView(engine::ui::TableView*, engine::ui::TableViewCell* cell, engine::Touch* touch) {
    engine::Node* body = cell->getChildByName("Cell");
    if (body == nullptr || !body->isVisible()) return;
    // The body need not fill its cell, so a touch beside it chooses nothing.
    if (!hits(body, touch)) return;
    const int tab = cell->getTag();
    tabChosen = true;
    // Touching the tab already selected ends here. The reload paints the cells afresh from the
    // unchanged flags, and no request is sent.
    if (!setSubTab(tab)) {
        if (tabTableView != nullptr) tabTableView->reloadData();
        return;
    }
    // The switch to the tab has already happened; the tip only explains why its list will not
    // fill.
    if (!calls().workshopOpen() && tab != SUB_TAB_ROOM) MessageTip::CreateTips(matchflow::text(kTextWorkshopClosed));
    if (tab == SUB_TAB_ROOM) {
        requestRooms(1);
        // Shows the rooms already held, from the first row, while the new list is on its way.
        loadRoomList(false);
    }
}
