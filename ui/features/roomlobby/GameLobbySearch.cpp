// The lobby's search page (map and room search, the saved search records and the button
// lock), the style filter panel, the two-map rows of the collection and the map search, and
// opening a map from any of the map lists.

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "config/TableConfigs.h"
#include "config/mapeditor/MapEditorRecords.h"
#include "data/Neighbours.h"
#include "data/role/RoleInfoManager.h"
#include "data/room/RoomMgr.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "ui/common/Ask.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/features/matchflow/MatchFlowCommon.h"
#include "ui/features/roomlobby/GameLobby.h"
#include "ui/features/roomlobby/GameLobbyShared.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/RoomLobbyCalls.h"
#include "util/TextFormatUtil.h"
#include "util/TextNumber.h"

namespace {

using namespace roomlobby::detail;
using engine::ui::TouchEventType;
using matchflow::find;
using ui::neighbours::Neighbour;
using ui::neighbours::RoomLobbyCalls;

// Runs the search page, the style filter panel and the opening of maps. A search text goes out as
// an ask; its answer is merged into searchMapResult, or for rooms into the RoomMgr store, and
// refreshSearchList then redraws the table of the current sub tab. The filter panel works on edit
// copies of the masks, which become the real filters, are saved and trigger a new request only on
// confirm. Map cells carry their list index as tag, and onClickMap turns that tag and curSubTab
// back into a map record.
constexpr int kTextDeleteRecords = 3513;
constexpr int kTextSearchButton = 3516;
constexpr int kTextVersion = 40100;
// The countdown a search starts with. updateSearchBtn shows it in whole seconds on the locked
// button, so 3000 reads 3 and 2999 reads 2.
constexpr int kSearchLockMs = 3000;
// Matches the Cell_1 and Cell_2 halves of a row, which touchedHalf looks up by name; a different
// number needs a change there and in the layout.
constexpr int kMapsPerRow = 2;

data::WorkshopNeighbour& searchWorkshop() { return Neighbour<data::WorkshopNeighbour>::get(); }

// Line breaks would split one text into several records of the line-separated store.
std::string withoutLineBreaks(std::string text) {
    // remove_if only moves the kept characters forward; erase then cuts off the leftover tail.
    // "a\r\nb" becomes "ab".
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }), text.end());
    return text;
}

// The records have no list of their own: the text shown in a cell is the record, and this reads it
// back for comparing and saving.
std::string recordText(engine::Node* cell) {
    auto* tag = find<engine::ui::Text>(cell, "Tag");
    return tag != nullptr ? tag->getString() : std::string();
}

void setBox(engine::ui::CheckBox* box, bool on) {
    if (box != nullptr) box->setSelected(on);
}

}  // namespace

// Reads the style choices from the config table on each call, as pairs of label and mask value.
// Null entries are left out, so a position in the result can differ from the one in Choices; the
// panel's tags are positions in this result. Without the config record the result is empty and the
// panel has no rows.
std::vector<std::pair<std::string, int>> GameLobby::mapStyles() {
    std::vector<std::pair<std::string, int>> out;
    const auto* rec = zeph::xconf::TableConfigs::get<config::mapeditor::EnumTypeParamConfig>(kMapStyleParam);
    if (rec == nullptr) return out;
    for (const auto& c : rec->Choices) {
        if (c == nullptr) continue;
        out.emplace_back(c->Label, util::textToInt(c->Value));
    }
    return out;
}

// --- search page ---

void GameLobby::initSearchPage() {
    engine::Node* page = find(rootNode, "Root/Page/Search");
    pages[PAGE_SEARCH].pageNode = page;
    if (page == nullptr) {
        engine::log("GameLobby: the layout has no search page");
        return;
    }
    for (int k = 0; k < 2; ++k) {
        auto* tab = find<engine::ui::Widget>(page, "Type/Tab_" + std::to_string(k + 1));
        if (tab == nullptr) continue;
        // The tag holds the sub tab itself, which onClickSearchTab passes on to setSubTab.
        tab->setTag(k == 0 ? SUB_TAB_SEARCH_MAP : SUB_TAB_SEARCH_ROOM);
        tab->addTouchEventListener([this](engine::Ref* s, TouchEventType t) {
            if (released(t)) onClickSearchTab(s);
        });
    }
    searchTextField = find<engine::ui::TextField>(page, "Lookup/TextField");
    if (searchTextField != nullptr) {
        searchTextField->setTextVerticalAlignment(engine::ui::TextVAlignment::Center);
        searchTextField->addEventListener([this](engine::Ref* s, engine::ui::TextField::EventType t) {
            // The event goes on as a plain int, so that the delete button below can call the same
            // handler.
            onSearchTextFieldEvent(s, static_cast<int>(t));
        });
    }
    searchBtn = find<engine::ui::Widget>(page, "Lookup/Btn_Find");
    searchBtnText = find<engine::ui::Text>(searchBtn, "Tag");
    if (searchBtn != nullptr)
        searchBtn->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { onClickSearchButton(s, t); });
    searchRecordNode = find(page, "Record");
    matchflow::bind(page, "Lookup/Btn_Delete", [this](engine::Ref*, TouchEventType t) {
        if (!released(t) || searchTextField == nullptr) return;
        searchTextField->setString("");
        // Called by hand after the text is emptied: the handler acts only on a delete event that
        // finds the field empty, and then brings the records back.
        onSearchTextFieldEvent(searchTextField, static_cast<int>(engine::ui::TextField::EventType::DeleteBackward));
    });
    // Needs searchRecordNode, found above, because the record cells are looked up under it.
    loadSearchRecords();
    matchflow::bind(searchRecordNode, "Btn_Delete", [this](engine::Ref* s, TouchEventType t) { onClickDelRecord(s, t); });

    searchRoomListNode = find(page, "Room");
    searchRoomTemplate = find(searchRoomListNode, "Cell");
    if (searchRoomListNode != nullptr) {
        searchRoomTableView = makeListView(searchRoomListNode, "List", {"Cell"});
        searchRoomListNode->setVisible(false);
    }
    searchMapListNode = find(page, "Map");
    searchMapTemplate = find(searchMapListNode, "Cell");
    if (searchMapListNode != nullptr) {
        searchMapTableView = makeListView(searchMapListNode, "List", {"Cell"});
        searchMapListNode->setVisible(false);
    }
    // The page opens with the saved records in view and both result lists hidden, the same state
    // that emptying the text field returns to.
    show(searchRecordNode, true);
}

// Splits the saved string at its line feeds and puts the parts into the record cells in order.
// "a\nb\n" gives two records, shows two cells and leaves the write position at 2; an empty string
// gives none and position 0.
void GameLobby::loadSearchRecords() {
    const std::string saved = engine::UserDefault::getInstance().getStringForKey(SEARCH_RECORD_DATA_KEY, "");
    std::vector<std::string> records;
    size_t from = 0;
    for (size_t at = saved.find('\n'); at != std::string::npos; at = saved.find('\n', from)) {
        records.push_back(saved.substr(from, at - from));
        from = at + 1;
    }
    // What follows the last line feed is not a complete record.
    const int n = static_cast<int>(records.size());
    // The next free slot, or slot 0 when the records fill the cells, so that the position is a
    // valid index into searchRecordCell.
    searchRecordWritePos = n > kSearchRecords - 1 ? 0 : n;
    for (int i = 0; i < kSearchRecords; ++i) {
        engine::Node* cell = find(searchRecordNode, "Cell_" + std::to_string(i + 1));
        searchRecordCell[i] = cell;
        if (cell == nullptr) continue;
        if (auto* w = dynamic_cast<engine::ui::Widget*>(cell)) {
            w->setTouchEnabled(true);
            w->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { onClickSearchRecord(s, t); });
        }
        setText(cell, "Tag", i < n ? records[i] : std::string());
        cell->setVisible(i < n);
    }
}

// Handles a tap on the map or room tab. The chosen tab loses its touch and its bright look so it
// can't be tapped again, and the other gets both back.
void GameLobby::onClickSearchTab(engine::Ref* sender) {
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (node == nullptr) return;
    const int kind = node->getTag();
    // The main tab bar's search button carries the chosen kind as its tag, so it has to follow a
    // switch made on the page itself.
    if (auto* main = find(rootNode, "Root/TabBar/Btn_Search")) main->setTag(kind);
    for (int k = 0; k < 2; ++k) {
        auto* tab = find<engine::ui::Widget>(pages[PAGE_SEARCH].pageNode, "Type/Tab_" + std::to_string(k + 1));
        if (tab == nullptr) continue;
        const bool bright = tab->getTag() != kind;
        tab->setBright(bright);
        tab->setTouchEnabled(bright);
        show(find(tab, "Tag_1"), bright);
        show(find(tab, "Tag_2"), !bright);
    }
    tabChosen = true;
    if (setSubTab(kind)) {
        if (!calls().workshopOpen()) MessageTip::CreateTips(matchflow::text(kTextWorkshopClosed));
    } else if (tabTableView != nullptr) {
        // When setSubTab returns false, the tab table is still redrawn here.
        tabTableView->reloadData();
    }
}

namespace {

// A map search's answer names its page and its text: the pages of one text may be out together.
ui::common::AskKind<pto::mapeditor::SSearchMap>& mapSearchAsk() {
    // One kind for the whole program, built on the first call. Asks are added and dropped under
    // the window's m_asker.
    static ui::common::AskKind<pto::mapeditor::SSearchMap> kind(
        "a map search", ui::common::AskKind<pto::mapeditor::SSearchMap>::FromMessage{},
        [](const pto::mapeditor::SSearchMap& m) {
            // The text is stripped just as the asked one was, because the two are compared as
            // keys: an answer left with a line break would match no ask.
            return std::optional(ui::common::Answers::of({m.pageindex(), withoutLineBreaks(m.searchmsg())}));
        });
    return kind;
}

// As earlier asks stay out, a change of text has to drop them itself, which onClickSearchButton
// does.
const ui::common::AskOptions kKeepSearching{.keepEarlier = true, .sayRefused = false};

}  // namespace

// Starts a search for the typed text from page 1. Confirming the style filter calls it too, with a
// null sender, so the sender must stay unused. An empty text does nothing.
void GameLobby::onClickSearchButton(engine::Ref*, TouchEventType type) {
    if (!released(type) || searchTextField == nullptr) return;
    const std::string text = withoutLineBreaks(searchTextField->getString());
    if (text.empty()) return;
    if (curSubTab == SUB_TAB_SEARCH_ROOM) {
        searchRoomText = text;
        requestRoomSearch(text, 1);
    } else if (curSubTab == SUB_TAB_SEARCH_MAP && calls().workshopOpen()) {
        searchMapText = text;
        // Answers are appended to this list page by page, so maps of the last text would otherwise
        // mix with those of the new one.
        searchMapResult.clear_mapinfos();
        // A new text: the pages of the last one that are still out are not this search's.
        mapSearchAsk().drop(m_asker);
        if (!sendSearchMap(1)) {
            // Not sent: the not-sent tip is up; no loading and no lock for a search that never left.
            addSearchRecord(text);
            return;
        }
        // Only a map search locks the button. The cleared touch flag is itself the mark of the
        // lock, and updateSearchBtn undoes it once the countdown has run out.
        if (searchBtn != nullptr) {
            searchBtn->setTouchEnabled(false);
            HelpFunc::SetButtonBright(searchBtn, false);
        }
    } else {
        // Reached on another sub tab, or for a map search while the workshop is closed: the page
        // stays as it is and no record is added.
        return;
    }
    show(searchRecordNode, false);
    show(loadingNode, true);
    loadingCountdownMs = kSearchLockMs;
    show(emptyNode, false);
    // Adding is left to the end of the path, and addSearchRecord itself skips a text that is
    // already shown.
    addSearchRecord(text);
}

// Moves the locked button along: it shows the seconds left while the countdown runs, then restores
// touch, look and label. An enabled button returns at once, so repeated calls cost little. It has
// to be called again after the countdown ends, or the button stays locked.
void GameLobby::updateSearchBtn() {
    if (searchBtn == nullptr || searchBtn->isTouchEnabled()) return;
    if (loadingCountdownMs > 0) {
        // Whole division rounds down, so the last second before the release reads 0.
        if (searchBtnText != nullptr) searchBtnText->setString(std::to_string(loadingCountdownMs / 1000));
        return;
    }
    searchBtn->setTouchEnabled(true);
    HelpFunc::SetButtonBright(searchBtn, true);
    if (searchBtnText != nullptr) searchBtnText->setString(matchflow::text(kTextSearchButton));
}

void GameLobby::dropMapSearch() { mapSearchAsk().drop(m_asker); }

// For callers with no use for the result; on a failed send, sendSearchMap has already hidden the
// loading display.
void GameLobby::SendSearchMapCmd(int page) { static_cast<void>(sendSearchMap(page)); }

// Asks for one page of searchMapText under the current masks. Returns false only when the request
// could not be sent; nothing to search for, or a result settled locally, counts as success.
bool GameLobby::sendSearchMap(int page) {
    if (searchMapText.empty()) return true;
    // Both masks must have at least one bit set. The official type plays no part here, as the
    // request has no field for it.
    if (mapStyleFilter != 0 && teamCombineFilter != 0) {
        pto::mapeditor::CSearchMap m;
        m.set_searchmsg(searchMapText);
        m.set_mapstyle(mapStyleFilter);
        m.set_teamcombine(teamCombineFilter);
        // A negative page would wrap to a huge unsigned number: -1 would become 4294967295.
        m.set_pageindex(static_cast<uint32_t>(std::max(page, 0)));
        // The pages of one text may be out together; each answer names its page and text.
        if (!mapSearchAsk().ask(
                m_asker, {m.pageindex(), searchMapText}, [&m] { return matchflow::sendOrTip(m); },
                [this](const pto::mapeditor::SSearchMap& a) { onMapSearchAnswered(a); }, kKeepSearching)) {
            hideLoadingUI();
            return false;
        }
        // Set when the page is asked for, not when it arrives. The table counts its cells from
        // this page, so until the answer comes it can have none to show.
        pages[PAGE_SEARCH].curPage = page;
        return true;
    }
    // A cleared mask matches nothing: answer locally.
    mapSearchAsk().drop(m_asker);
    // Comes after the drop, so that an answer still on its way can't refill the list emptied here.
    setEmptySearchMapList();
    return true;
}

// Brings the total, the page and the held maps to zero together before the redraw, since the page
// bar reads the total and the table reads the maps.
void GameLobby::setEmptySearchMapList() {
    searchMapResult.set_allnum(0);
    searchMapResult.set_pageindex(0);
    searchMapResult.clear_mapinfos();
    pages[PAGE_SEARCH].curPage = 0;
    refreshSearchList();
}

// Shows the list of the current sub tab, hides the other, and brings the page bar and table in
// line with the data. Rooms come from the shared store and maps from this window's
// searchMapResult. On a sub tab outside search both lists end up hidden.
void GameLobby::refreshSearchList() {
    show(searchMapListNode, curSubTab == SUB_TAB_SEARCH_MAP);
    show(searchRoomListNode, curSubTab == SUB_TAB_SEARCH_ROOM);
    if (curSubTab == SUB_TAB_SEARCH_ROOM) {
        const pto::room::SRoomList& list = RoomMgr::Instance()->roomList();
        // The cap of 268435456 keeps the cast positive and leaves room for the rounding sum below.
        const int all = static_cast<int>(std::min<uint32_t>(list.allroomnum(), 1u << 28));
        // Rounds up to whole pages, so one room more than a full page makes a second page. Zero
        // rooms make zero pages.
        refreshPageBar(PAGE_SEARCH, all <= 0 ? 0 : (all + kRoomsPerPage - 1) / kRoomsPerPage,
                       static_cast<int>(std::min<uint32_t>(list.page(), 1u << 20)));
        if (searchRoomTableView != nullptr) searchRoomTableView->reloadData();
    } else if (curSubTab == SUB_TAB_SEARCH_MAP) {
        const int all = static_cast<int>(std::min<uint32_t>(searchMapResult.allnum(), 1u << 28));
        refreshPageBar(PAGE_SEARCH, all <= 0 ? 0 : (all + kMapSearchPerPage - 1) / kMapSearchPerPage, 0);
        if (searchMapTableView != nullptr) searchMapTableView->reloadData();
    }
}

// How many held maps fall on the current page. searchMapResult gathers the pages one after
// another, so the maps of earlier pages are taken off first. If a page had 10 maps, 23 held maps
// on page 3 would give 23 - 20 = 3, and 10 held maps on page 2 would give 0 until that answer
// arrives.
int GameLobby::getSearchMapCount() const {
    const long held = searchMapResult.mapinfos_size();
    const long shown = held - (static_cast<long>(pages[PAGE_SEARCH].curPage) - 1) * kMapSearchPerPage;
    return static_cast<int>(std::clamp<long>(shown, 0, kMapSearchPerPage));
}

// A page this window asked for, of the text it searches now.
void GameLobby::onMapSearchAnswered(const pto::mapeditor::SSearchMap& message) {
    // The window takes over the text and masks the answer was made for, so that the field, the
    // filter button and the next page request agree with the list on screen.
    searchMapText = withoutLineBreaks(message.searchmsg());
    if (searchTextField != nullptr) searchTextField->setString(searchMapText);
    mapStyleFilter = message.mapstyle();
    teamCombineFilter = message.teamcombine();
    searchMapResult.set_searchmsg(message.searchmsg());
    searchMapResult.set_allnum(message.allnum());
    searchMapResult.set_pageindex(message.pageindex());
    // Appends only maps not yet held, compared by mapid. A page that is answered twice therefore
    // adds nothing the second time, while maps of earlier pages stay for paging back.
    for (const auto& m : message.mapinfos()) {
        const bool held = std::any_of(searchMapResult.mapinfos().begin(), searchMapResult.mapinfos().end(),
                                      [&](const pto::mapeditor::DetailMapInfo& h) { return h.mapid() == m.mapid(); });
        if (!held) *searchMapResult.add_mapinfos() = m;
    }
    refreshSearchList();
    hideLoadingUI();
    UpdateStyleFilterBtnStatus();
}

// Returns the page to the saved records once a deletion has emptied the field. Other events, and
// deletions that leave some text, change nothing.
void GameLobby::onSearchTextFieldEvent(engine::Ref*, int type) {
    if (type != static_cast<int>(engine::ui::TextField::EventType::DeleteBackward) || searchTextField == nullptr ||
        !searchTextField->getString().empty())
        return;
    show(searchMapListNode, false);
    show(searchRoomListNode, false);
    show(searchRecordNode, true);
    show(emptyNode, false);
    // Only the current kind's text is forgotten; the other tab keeps its own. With searchMapText
    // empty, sendSearchMap sends nothing.
    if (curSubTab == SUB_TAB_SEARCH_ROOM) searchRoomText.clear();
    if (curSubTab == SUB_TAB_SEARCH_MAP) searchMapText.clear();
}

// Only copies the record into the field. The search itself waits for the search button.
void GameLobby::onClickSearchRecord(engine::Ref* sender, TouchEventType type) {
    auto* cell = dynamic_cast<engine::Node*>(sender);
    if (!released(type) || cell == nullptr || searchTextField == nullptr) return;
    searchTextField->setString(recordText(cell));
}

void GameLobby::onClickDelRecord(engine::Ref*, TouchEventType type) {
    if (!released(type)) return;
    // The Yes only clears the search records on this device: the box names just the window.
    PopBoxesManager::Instance()->showConfirmBox(
        {this, BoxRecheck::nothingElse()}, matchflow::text(kTextDeleteRecords).c_str(),
        [this] {
            // The cells are only hidden and keep their text. That is enough, because saving and
            // the duplicate check both pass over hidden cells; the save below then writes an empty
            // string.
            for (engine::Node* cell : searchRecordCell) show(cell, false);
            searchRecordWritePos = 0;
            saveSearchRecord();
        },
        nullptr);
}

// Puts a text into the next slot and saves. The slots form a ring: after the last one the position
// returns to 0 and the record there is overwritten. A text already in a visible cell returns
// early, keeping its slot and the write position.
void GameLobby::addSearchRecord(const std::string& text) {
    for (engine::Node* cell : searchRecordCell)
        if (cell != nullptr && cell->isVisible() && recordText(cell) == text) return;
    engine::Node* cell = searchRecordCell[static_cast<size_t>(searchRecordWritePos)];
    if (cell != nullptr) {
        setText(cell, "Tag", text);
        cell->setVisible(true);
    }
    searchRecordWritePos = (searchRecordWritePos + 1) % kSearchRecords;
    saveSearchRecord();
}

// Rebuilds the saved string from the visible cells in slot order, which need not be the order of
// the searches. Each record ends with a line feed, the last one too, as loadSearchRecords drops an
// unfinished tail. Cells "ab" and "c" give "ab\nc\n".
void GameLobby::saveSearchRecord() {
    std::string value;
    for (engine::Node* cell : searchRecordCell)
        if (cell != nullptr && cell->isVisible()) value += recordText(cell) + '\n';
    engine::UserDefault::getInstance().setStringForKey(SEARCH_RECORD_DATA_KEY, value);
}

// --- style filter ---

void GameLobby::initStyleFilter() {
    matchflow::bind(rootNode, "Root/Btn_Screen",
                    [this](engine::Ref* s, TouchEventType t) { onClickFilterButton_StyleFilter(s, t); });
    matchflow::bind(rootNode, "Root/Btn_Screened",
                    [this](engine::Ref* s, TouchEventType t) { onClickFilterButton_StyleFilter(s, t); });
    styleFilterRoot = find(rootNode, "Root/Screen");
    if (styleFilterRoot == nullptr) {
        engine::log("GameLobby: the layout has no style filter panel");
        return;
    }
    // Turns a handler method into a touch listener. The method pointer is captured by value, since
    // the parameter h is gone by the time a touch arrives.
    auto on = [this](void (GameLobby::*h)(engine::Ref*, TouchEventType)) {
        return [this, h](engine::Ref* s, TouchEventType t) { (this->*h)(s, t); };
    };
    matchflow::bind(styleFilterRoot, "Root/Wnd/Btn_Allcancel", on(&GameLobby::onClickStyleFilterBtn_CancelAll));
    matchflow::bind(styleFilterRoot, "Root/Wnd/Btn_Recovery", on(&GameLobby::onClickStyleFilterBtn_SetDefault));
    matchflow::bind(styleFilterRoot, "Root/Wnd/Btn_Cancel", on(&GameLobby::onClickStyleFilterBtn_Close));
    matchflow::bind(styleFilterRoot, "Root/Wnd/Btn_Confirm", on(&GameLobby::onClickStyleFilterBtn_OK));
    officialTypeRow = find(styleFilterRoot, "Root/Wnd/Type_2");
    for (int k = 0; k < 3; ++k) {
        const std::string path = "Root/Wnd/Team/Btn_" + std::to_string(k + 1);
        if (auto* b = find<engine::ui::Widget>(styleFilterRoot, path)) {
            // The tag is the number of the bit this button stands for in the team mask: 0, 1 and 2
            // for the values 1, 2 and 4.
            b->setTag(k);
            b->addTouchEventListener(on(&GameLobby::onClickStyleFilterBtn_TeamCombine));
        }
        teamCombineBoxes[k] = find<engine::ui::CheckBox>(styleFilterRoot, path + "/Icon");
    }
    for (int k = 0; k < 2; ++k) {
        const std::string path = "Root/Wnd/Type_2/Btn_" + std::to_string(k + 1);
        if (auto* b = find<engine::ui::Widget>(styleFilterRoot, path)) {
            // Again a bit number, here for the official type mask: 0 and 1 for the values 1 and 2.
            b->setTag(k);
            b->addTouchEventListener(on(&GameLobby::onClickStyleFilterBtn_OfficialType));
        }
        officialTypeBoxes[k] = find<engine::ui::CheckBox>(styleFilterRoot, path + "/Icon");
    }
    if (engine::Node* types = find(styleFilterRoot, "Root/Wnd/Type")) {
        styleTemplate = find(types, "Cell");
        styleTableView = makeListView(types, "List", {"Cell"});
    }
    styleFilterRoot->setVisible(false);
}

void GameLobby::onClickFilterButton_StyleFilter(engine::Ref*, TouchEventType type) {
    if (released(type)) showStyleFilter();
}

// Opens the panel on fresh copies of the filters. The buttons change only these edit values, so
// closing without confirming leaves the filters alone, and the next opening starts from the
// filters again.
void GameLobby::showStyleFilter() {
    if (styleFilterRoot == nullptr) return;
    // The same timeline object is run at each opening, so the last run is stopped before it starts
    // again.
    styleFilterRoot->stopAllActions();
    styleFilterRoot->setVisible(true);
    if (styleFilterTimeline == nullptr) {
        styleFilterTimeline = engine::LayoutLoader::createTimeline(kStyleFilterLayout);
        // The window keeps this pointer for later openings, so it holds its own reference.
        if (styleFilterTimeline != nullptr) styleFilterTimeline->retain();
    }
    if (styleFilterTimeline != nullptr) {
        styleFilterRoot->runAction(styleFilterTimeline);
        styleFilterTimeline->play("animation0", false);
    }
    // Only the room requests carry the official type, so the row is hidden where the choice would
    // have no effect.
    show(officialTypeRow, curSubTab == SUB_TAB_ROOM || curSubTab == SUB_TAB_SEARCH_ROOM);
    editMapStyle = mapStyleFilter;
    editTeamCombine = teamCombineFilter;
    editOfficialType = officialTypeFilter;
    refreshStyleFilter();
}

void GameLobby::refreshStyleFilter() {
    if (styleTableView != nullptr) styleTableView->reloadData();
    // Bit k drives box k: a mask of 5 ticks boxes 0 and 2 and leaves box 1 empty. The toggle
    // handlers rely on boxes and mask agreeing in this way.
    for (int k = 0; k < 3; ++k) setBox(teamCombineBoxes[k], (editTeamCombine & (1 << k)) != 0);
    for (int k = 0; k < 2; ++k) setBox(officialTypeBoxes[k], (editOfficialType & (1 << k)) != 0);
}

void GameLobby::hideStyleFilter() { show(styleFilterRoot, false); }

void GameLobby::onClickStyleFilterBtn_CancelAll(engine::Ref*, TouchEventType type) {
    if (!released(type)) return;
    // Clears the styles only; the team and official choices stay. If confirmed like this, a map
    // search is answered locally with an empty list.
    editMapStyle = 0;
    refreshStyleFilter();
}

void GameLobby::onClickStyleFilterBtn_SetDefault(engine::Ref*, TouchEventType type) {
    if (!released(type)) return;
    // Sets the styles to the workshop's full mask and, like the cancel button, leaves the two
    // other masks alone.
    editMapStyle = searchWorkshop().mapStyleAll();
    refreshStyleFilter();
}

void GameLobby::onClickStyleFilterBtn_Close(engine::Ref*, TouchEventType type) {
    if (released(type)) hideStyleFilter();
}

// Makes the edited masks the real filters, saves them on the device and asks again for the page in
// view. The filters are set before the request because the request methods read them from the
// members.
void GameLobby::onClickStyleFilterBtn_OK(engine::Ref*, TouchEventType type) {
    if (!released(type)) return;
    mapStyleFilter = editMapStyle;
    teamCombineFilter = editTeamCombine;
    officialTypeFilter = editOfficialType;
    auto& settings = engine::UserDefault::getInstance();
    settings.setIntegerForKey(MAP_STYLE_DATA_KEY, mapStyleFilter);
    settings.setIntegerForKey(TEAM_COMBINE_DATA_KEY, teamCombineFilter);
    settings.setIntegerForKey(OFFICIAL_TYPE_DATA_KEY, officialTypeFilter);
    switch (getPageType(curSubTab)) {
    case PAGE_ROOM: requestRooms(1); break;
    // Acts as a press of the search button, so it searches for the text now in the field and does
    // nothing if that is empty.
    case PAGE_SEARCH: onClickSearchButton(nullptr, TouchEventType::Ended); break;
    case PAGE_RANK: SendGetCustomMapRankCmd(curRankType, 1); break;
    default: break;
    }
    hideStyleFilter();
    UpdateStyleFilterBtnStatus();
}

void GameLobby::onClickStyleFilterBtn_TeamCombine(engine::Ref* sender, TouchEventType type) {
    auto* b = dynamic_cast<engine::Node*>(sender);
    // The bound keeps the tag within the three boxes and the shift within the mask's three bits.
    if (!released(type) || b == nullptr || b->getTag() < 0 || b->getTag() > 2) return;
    engine::ui::CheckBox* box = teamCombineBoxes[static_cast<size_t>(b->getTag())];
    const bool on = box != nullptr ? box->isSelected() : (editTeamCombine & (1 << b->getTag())) != 0;
    // Adding and subtracting stand in for setting and clearing the bit, which holds only while the
    // box shows the bit's true state. From mask 5, tapping tag 1 gives 7, and tapping it again
    // gives 5.
    editTeamCombine += on ? -(1 << b->getTag()) : (1 << b->getTag());
    setBox(box, !on);
}

void GameLobby::onClickStyleFilterBtn_OfficialType(engine::Ref* sender, TouchEventType type) {
    auto* b = dynamic_cast<engine::Node*>(sender);
    // Two buttons here, so the highest valid tag is 1.
    if (!released(type) || b == nullptr || b->getTag() < 0 || b->getTag() > 1) return;
    engine::ui::CheckBox* box = officialTypeBoxes[static_cast<size_t>(b->getTag())];
    const bool on = box != nullptr ? box->isSelected() : (editOfficialType & (1 << b->getTag())) != 0;
    // Works like the team toggle: from mask 3, tapping tag 0 leaves 2, and a further tap brings
    // back 3.
    editOfficialType += on ? -(1 << b->getTag()) : (1 << b->getTag());
    setBox(box, !on);
}

engine::Size GameLobby::tableCellSizeForIndex_StyleTableView(engine::ui::TableView*, long) {
    return styleTemplate != nullptr ? styleTemplate->getContentSize() : engine::Size();
}

long GameLobby::numberOfCellsInTableView_StyleTableView(engine::ui::TableView*) {
    const long n = static_cast<long>(mapStyles().size());
    // Rounds up, so a last row that is only partly filled still gets a cell.
    return (n + kStylesPerRow - 1) / kStylesPerRow;
}

engine::ui::TableViewCell* GameLobby::tableCellAtIndex_StyleTableView(engine::ui::TableView* table, long idx) {
    engine::ui::TableViewCell* cell = cloneCell(table, styleTemplate);
    engine::Node* row = cell->getChildByName("Cell");
    const auto styles = mapStyles();
    for (int k = 0; k < kStylesPerRow; ++k) {
        auto* b = find<engine::ui::Widget>(row, "Btn_" + std::to_string(k + 1));
        if (b == nullptr) continue;
        // The position in the whole style list. It becomes the tag, by which the touch handler
        // finds the style again.
        const long index = idx * kStylesPerRow + k;
        const bool exists = index >= 0 && index < static_cast<long>(styles.size());
        // Spare buttons of the last row are hidden, and the touch handler skips hidden ones.
        b->setVisible(exists);
        b->setTouchEnabled(false);
        b->setTag(static_cast<int>(index));
        if (!exists) continue;
        const auto& [name, value] = styles[static_cast<size_t>(index)];
        setBox(find<engine::ui::CheckBox>(b, "Icon"), (editMapStyle & value) != 0);
        setText(b, "Tag", name);
    }
    return cell;
}

// Finds the button under the touch and toggles its style in the edit mask. At most one button
// changes, as the loop returns at the first hit.
void GameLobby::tableCellTouched_StyleTableView(engine::ui::TableView*, engine::ui::TableViewCell* cell, engine::Touch* touch) {
    engine::Node* row = cell->getChildByName("Cell");
    const auto styles = mapStyles();
    for (int k = 0; k < kStylesPerRow; ++k) {
        auto* b = find<engine::ui::Widget>(row, "Btn_" + std::to_string(k + 1));
        if (b == nullptr || !b->isVisible() || b->getTag() < 0 || b->getTag() >= static_cast<int>(styles.size()) ||
            !hits(b, touch))
            continue;
        const int value = styles[static_cast<size_t>(b->getTag())].second;
        auto* box = find<engine::ui::CheckBox>(b, "Icon");
        const bool on = box != nullptr ? box->isSelected() : (editMapStyle & value) != 0;
        // A plain sum, so it needs style values that share no bits and a box that agrees with the
        // mask. With values 1 and 4 picked the mask is 5, and dropping 4 leaves 1.
        editMapStyle += on ? -value : value;
        setBox(box, !on);
        return;
    }
}

// --- two-map rows: collection and map search ---

engine::Node* GameLobby::touchedHalf(engine::ui::TableViewCell* cell, engine::Touch* touch) {
    engine::Node* row = cell != nullptr ? cell->getChildByName("Cell") : nullptr;
    for (const char* name : {"Cell_1", "Cell_2"})
        if (engine::Node* half = find(row, name); hits(half, touch)) return half;
    return nullptr;
}

engine::Size GameLobby::tableCellSizeForIndex_CollectionTableView(engine::ui::TableView*, long) {
    return collectionTemplate != nullptr ? collectionTemplate->getContentSize() : engine::Size();
}

long GameLobby::numberOfCellsInTableView_CollectionTableView(engine::ui::TableView*) {
    const long n = std::max(searchWorkshop().collectMapCount(), 0);
    // Five collected maps take (5 + 1) / 2 = 3 rows, the last with one half in use.
    return (n + kMapsPerRow - 1) / kMapsPerRow;
}

// Fills one half with a collected map and returns whether there was one to show; the caller uses
// the result as the half's visibility. A map without details or without versions counts as
// missing.
bool GameLobby::fillCollectedHalf(engine::Node* half, int index) {
    if (index >= searchWorkshop().collectMapCount()) return false;
    pto::mapeditor::WorkshopMapInfo_MapInfo map;
    if (!searchWorkshop().GetDetailCollectMapInfo(index, map) || map.versionlist_size() == 0) return false;
    // The name, version, cover and type come from the last entry of the version list, which the
    // check above has shown to exist.
    const auto& v = map.versionlist(map.versionlist_size() - 1);
    calls().paintCover(find(half, "Icon"), static_cast<int>(v.icon()), map.useiconurl(), map.iconurl(),
                       static_cast<int>(map.iconauditstatus()), true);
    setText(half, "Version/Tag", formatted(kTextVersion, v.version()));
    SetMapMedal(find(half, "Grade/Tag"), map.mapmark());
    setScoreToText(find(half, "Grade"), map.score());
    setText(half, "Name", v.mapname());
    calls().writeLastPlayed(find(half, "LastPlayed"), map.lastplaytime());
    // Without an author the label is hidden, not shown with a blank name.
    show(find(half, "Author"), !map.authorname().empty());
    if (!map.authorname().empty()) setText(half, "Author", formatted(kTextAuthor, map.authorname()));
    SetMapType(find<engine::ui::Text>(half, "Type"), v.mapstyle());
    return true;
}

engine::ui::TableViewCell* GameLobby::tableCellAtIndex_CollectionTableView(engine::ui::TableView* table, long idx) {
    engine::ui::TableViewCell* cell = cloneCell(table, collectionTemplate);
    engine::Node* row = cell->getChildByName("Cell");
    for (int k = 0; k < kMapsPerRow; ++k) {
        engine::Node* half = find(row, "Cell_" + std::to_string(k + 1));
        if (half == nullptr) continue;
        // Row 2 covers the collected maps 4 and 5. The index is also the tag that onClickMap
        // passes to the workshop.
        const int index = static_cast<int>(idx) * kMapsPerRow + k;
        if (auto* w = dynamic_cast<engine::ui::Widget*>(half)) w->setTouchEnabled(false);
        half->setTag(index);
        half->setVisible(fillCollectedHalf(half, index));
    }
    return cell;
}

void GameLobby::tableCellTouched_CollectionTableView(engine::ui::TableView*, engine::ui::TableViewCell* cell,
                                                     engine::Touch* touch) {
    // The half is passed on as a finished press, and onClickMap reads the map index from its tag.
    if (engine::Node* half = touchedHalf(cell, touch)) onClickMap(half, TouchEventType::Ended);
}

engine::Size GameLobby::tableCellSizeForIndex_SearchMapTableView(engine::ui::TableView*, long) {
    return searchMapTemplate != nullptr ? searchMapTemplate->getContentSize() : engine::Size();
}

long GameLobby::numberOfCellsInTableView_SearchMapTableView(engine::ui::TableView*) {
    return (getSearchMapCount() + kMapsPerRow - 1) / kMapsPerRow;
}

// The index counts over all the held pages, not within the page on screen.
bool GameLobby::fillSearchMapHalf(engine::Node* half, int index) {
    if (index < 0 || index >= searchMapResult.mapinfos_size()) return false;
    const pto::mapeditor::DetailMapInfo& m = searchMapResult.mapinfos(index);
    calls().paintMapCover(find(half, "Icon"), m);
    setText(half, "Version/Tag", formatted(kTextVersion, m.version()));
    SetMapMedal(find(half, "Grade/Tag"), m.mapmark());
    setScoreToText(find(half, "Grade"), m.score());
    setText(half, "Name", m.mapname());
    setText(half, "Hot", formatted(kTextHot, m.interest()));
    const std::string& author = m.authorinfo().authorname();
    show(find(half, "Author"), !author.empty());
    if (!author.empty()) setText(half, "Author", formatted(kTextAuthor, author));
    SetMapType(find<engine::ui::Text>(half, "Type"), m.mapstyle());
    return true;
}

engine::ui::TableViewCell* GameLobby::tableCellAtIndex_SearchMapTableView(engine::ui::TableView* table, long idx) {
    engine::ui::TableViewCell* cell = cloneCell(table, searchMapTemplate);
    engine::Node* row = cell->getChildByName("Cell");
    const int shown = getSearchMapCount();
    // Index of the page's first map in the gathered list. Page 0 is treated as page 1, so the
    // index can't become negative.
    const int first = (std::max(pages[PAGE_SEARCH].curPage, 1) - 1) * kMapSearchPerPage;
    for (int k = 0; k < kMapsPerRow; ++k) {
        engine::Node* half = find(row, "Cell_" + std::to_string(k + 1));
        if (half == nullptr) continue;
        const int onPage = static_cast<int>(idx) * kMapsPerRow + k;
        const int index = first + onPage;
        if (auto* w = dynamic_cast<engine::ui::Widget*>(half)) w->setTouchEnabled(false);
        // The tag is the index in the whole gathered list, because onClickMap looks it up in
        // searchMapResult and knows nothing of pages.
        half->setTag(index);
        // The page limit is tested too: a half past the page's share stays empty even if the list
        // already holds a map at that index.
        half->setVisible(onPage < shown && fillSearchMapHalf(half, index));
    }
    return cell;
}

void GameLobby::tableCellTouched_SearchMapTableView(engine::ui::TableView*, engine::ui::TableViewCell* cell,
                                                    engine::Touch* touch) {
    if (engine::Node* half = touchedHalf(cell, touch)) onClickMap(half, TouchEventType::Ended);
}

// --- room search: the room list's cells and touches over the search page's template ---

engine::Size GameLobby::tableCellSizeForIndex_SearchRoomTableView(engine::ui::TableView*, long) {
    return searchRoomTemplate != nullptr ? searchRoomTemplate->getContentSize() : engine::Size();
}

long GameLobby::numberOfCellsInTableView_SearchRoomTableView(engine::ui::TableView* table) {
    // Both room tables show the list held in the RoomMgr store, so they share the count, the cell
    // filling and the touch handling; only the template differs.
    return numberOfCellsInTableView_RoomTableView(table);
}

engine::ui::TableViewCell* GameLobby::tableCellAtIndex_SearchRoomTableView(engine::ui::TableView* table, long idx) {
    engine::ui::TableViewCell* cell = cloneCell(table, searchRoomTemplate);
    fillRoomCell(cell->getChildByName("Cell"), idx);
    return cell;
}

void GameLobby::tableCellTouched_SearchRoomTableView(engine::ui::TableView*, engine::ui::TableViewCell* cell,
                                                     engine::Touch* touch) {
    touchRoom(cell, touch);
}

// --- opening a map ---

void GameLobby::tableCellTouched_RankTableView(engine::ui::TableView*, engine::ui::TableViewCell* cell, engine::Touch* touch) {
    engine::Node* body = cell != nullptr ? cell->getChildByName("Cell") : nullptr;
    if (hits(body, touch)) onClickMap(body, TouchEventType::Ended);
}

// Opens the map behind a tapped node. The tag is an index whose meaning depends on curSubTab, so
// it must have been set for the list of that sub tab. The detail window opens only after the
// workshop has accepted the map as its current one.
void GameLobby::onClickMap(engine::Ref* sender, TouchEventType type) {
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (!released(type) || node == nullptr || node->getTag() < 0) return;
    const int t = node->getTag();
    const google::protobuf::RepeatedPtrField<pto::mapeditor::DetailMapInfo>* list = nullptr;
    switch (curSubTab) {
    case SUB_TAB_RECOMMEND: list = &getRecommendList().maplist(); break;
    case SUB_TAB_RANK: list = &getRankList().maplist(); break;
    case SUB_TAB_SEARCH_MAP: list = &searchMapResult.mapinfos(); break;
    case SUB_TAB_COLLECTION: {
        pto::mapeditor::WorkshopMapInfo_MapInfo map;
        // The conditions run in order: the index must still be in the collection, its details must
        // be found, and the map must be selected before the window opens.
        if (t < searchWorkshop().collectMapCount() && searchWorkshop().GetDetailCollectMapInfo(t, map) &&
            searchWorkshop().InitCurMapInfoByMapId(map.mapid(), 0))
            calls().openMapDetail(this);
        return;
    }
    case SUB_TAB_DYNAMIC: openFeedMap(t); return;
    // The cases that reach the code below have set the list; the others return, so it is not null
    // there.
    default: return;
    }
    // The list may have become shorter since the cell was tagged.
    if (t >= list->size()) return;
    const pto::mapeditor::DetailMapInfo& map = list->Get(t);
    // The record is handed over before the selection, which names the map only by its id and
    // version.
    searchWorkshop().AddCustomMapInfo(map);
    const std::string& author = map.authorinfo().authoruserid();
    // A map without an author id counts as the player's own. Own maps are selected through the
    // test call, others by their id and listed version.
    const bool own = author.empty() || author == RoleInfoManager::s_Instance.m_selfInfo.userId;
    const bool selected = own ? searchWorkshop().InitCurMapInfoForTest(map.mapid(), 0)
                              : searchWorkshop().InitCurMapInfoByMapId(map.mapid(), static_cast<int>(map.version()));
    if (selected) calls().openMapDetail(this);
}
