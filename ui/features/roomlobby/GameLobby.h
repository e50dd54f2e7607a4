#pragma once

// The room and custom-map lobby: seven sub-tabs in one page area (recommended maps, open
// rooms, three map rank lists, the author feed, collected maps, map and room search), a page
// bar with arrows, refresh and the rooms-in-battle filter, and the requests behind each page.
//
// Its parts: GameLobby.cpp the window (tabs, page bar, paging, the map cells' marks, the table
// views' dispatch); GameLobbyRooms.cpp the room page; GameLobbyRank.cpp the rank page and every
// rank list's request; GameLobbyRecommend.cpp the recommended page; GameLobbySearch.cpp the
// search page, the style filter and the collection; GameLobbyFeed.cpp the author feed.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/LogicLink.h"
#include "engine/Node.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventArgs.h"
#include "events/LogicEventSet.h"
#include "events/LogicEventSystem.h"
#include "mapeditor/mapeditor.pb.h"
#include "rank/rank.pb.h"
#include "ui/common/Asker.h"
#include "ui/common/NoticeDoor.h"
#include "ui/common/RedrawDoor.h"

namespace config::fight {
struct GameOpenConfig;
}
namespace engine {
class Timeline;
}
namespace engine::ui {
class CheckBox;
class Text;
class TextField;
}  // namespace engine::ui

class GameLobby : public engine::Layer,
                  public engine::ui::TableViewDataSource,
                  public engine::ui::TableViewDelegate {
public:
    enum SubTabType {
        SUB_TAB_RECOMMEND = 0,
        SUB_TAB_ROOM = 1,
        SUB_TAB_RANK = 2,
        SUB_TAB_DYNAMIC = 3,
        SUB_TAB_COLLECTION = 4,
        SUB_TAB_SEARCH_MAP = 5,
        SUB_TAB_SEARCH_ROOM = 6,
    };
    enum PageType {
        PAGE_RECOMMEND = 0,
        PAGE_ROOM = 1,
        PAGE_RANK = 2,
        PAGE_DYNAMIC = 3,
        PAGE_COLLECTION = 4,
        PAGE_SEARCH = 5,
        PAGE_NONE = 6,
    };
    struct TabStruct {
        bool selected = false;
    };
    struct Page {
        engine::Node* pageNode = nullptr;
        engine::ui::TableView* tableView = nullptr;
        int curPage = 0;
        int maxPage = 0;
    };

    static constexpr const char* kLayout = "Gui/GameLobby_1.csb";
    static const engine::Color4B RANKLIST_TAB_GREY_COLOR;
    static const engine::Color4B RANKLIST_TAB_NORMAL_COLOR;
    static constexpr const char* SEARCH_RECORD_DATA_KEY = "GameLobby_SearchRecord";
    static constexpr const char* MAP_STYLE_DATA_KEY = "GameLobby_MapStyle";
    static constexpr const char* TEAM_COMBINE_DATA_KEY = "GameLobby_TeamCombine";
    static constexpr const char* OFFICIAL_TYPE_DATA_KEY = "GameLobby_OfficialType";
    static constexpr int kTeamCombineAll = 7;
    static constexpr int kOfficialAll = 3;
    static constexpr int kRecommendRank = 36;
    static constexpr int kFirstRankTab = 37;
    static constexpr int kRecommendPerPage = 4;
    static constexpr int kRankPerPage = 20;
    static constexpr int kRoomsPerPage = 8;
    static constexpr int kMapSearchPerPage = 10;
    static constexpr int kLoadingMs = 3000;
    static constexpr int kNoTab = 7;
    static constexpr int kTabCells = 5;
    static constexpr int kSearchRecords = 9;
    static constexpr int kStylesPerRow = 5;
    static constexpr int kMapStyleParam = 100060382;
    static constexpr const char* kStyleFilterLayout = "Gui/CreativeWorkshop_Screen.csb";

    static GameLobby* create();
    GameLobby();
    ~GameLobby() override;

    bool init() override;
    void onExit() override;
    void update(float dt) override;

    static PageType getPageType(int subTab);
    bool setSubTab(int tab);
    void refreshPageBar(PageType type, int maxPage, int curPage);
    void turnPage(PageType type, int page);
    void setRankListTab(int t);
    void SendGetCustomMapRankCmd(int type, int page);
    void refreshRankList();
    void refreshRecommendedMap();
    void sendGetRooms(int page);
    void loadRoomList(bool keepOffset);
    void loadRankList(bool keepOffset);
    void showLoadingUI();
    void hideLoadingUI();
    void updateLoadUI(float dt);
    void hideInBattleRoom();
    void showInBattleRoom();
    void UpdateStyleFilterBtnStatus();
    bool isStyleFilterChanged() const;

    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickQuickStartButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickCreateRoomButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickWorkshopButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickPageLButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickPageRButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickRefresh(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickFilterButton_HideInBattle(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickRankListTab(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickJumpSearchBtn(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickMap(engine::Ref* sender, engine::ui::TouchEventType type);
    // The enter window of a waiting room on an official map, as the window's "CustomMapInfo".
    void openOfficialMapInfoHud(int groupId, const config::fight::GameOpenConfig* conf);

    // Search page and search records.
    void onClickSearchTab(engine::Ref* sender);
    void onClickSearchButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void updateSearchBtn();
    void SendSearchMapCmd(int page);
    void setEmptySearchMapList();
    void refreshSearchList();
    int getSearchMapCount() const;
    void onMapSearchAnswered(const pto::mapeditor::SSearchMap& message);
    void onSearchTextFieldEvent(engine::Ref* sender, int type);
    void onClickSearchRecord(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickDelRecord(engine::Ref* sender, engine::ui::TouchEventType type);
    void addSearchRecord(const std::string& text);
    void saveSearchRecord();

    // Style filter panel.
    void onClickFilterButton_StyleFilter(engine::Ref* sender, engine::ui::TouchEventType type);
    void showStyleFilter();
    void refreshStyleFilter();
    void hideStyleFilter();
    void onClickStyleFilterBtn_CancelAll(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickStyleFilterBtn_SetDefault(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickStyleFilterBtn_Close(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickStyleFilterBtn_OK(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickStyleFilterBtn_TeamCombine(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickStyleFilterBtn_OfficialType(engine::Ref* sender, engine::ui::TouchEventType type);

    // The one draw: the room, rank, collection and feed tables, the recommended maps and the
    // authors' list as the stores hold them (the rank lists the rank store's).
    void drawTables();
    void drawRooms();
    void drawAuthors();
    // Notices: a searched map that is gone, a map whose file is out of date.
    void onMapNotExist();
    void onMapIsOld();
    void onClickSubscribeBtn(engine::Ref* sender);
    // The answer to the window's own rank request: the wait ends, a rank page starts at its top.
    void onRankAnswered(const pto::rank::SSendCustomMapRankList& message);
    void onRoomsAnswered();

    // Cell painters.
    static void SetMapMedal(engine::Node* node, int mapMark);
    static void SetMapType(engine::ui::Text* text, int mapStyle);
    static void setScoreToText(engine::Node* node, double score);

    // The engine's table-view callbacks, forwarded by view.
    engine::Size tableCellSizeForIndex(engine::ui::TableView* table, long idx) override;
    engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView* table, long idx) override;
    long numberOfCellsInTableView(engine::ui::TableView* table) override;
    void tableCellTouched(engine::ui::TableView*, engine::ui::TableViewCell*) override {}
    void tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell, engine::Touch* touch) override;

    void tableCellTouched_TabTableView(engine::ui::TableView* table, engine::ui::TableViewCell* cell, engine::Touch* touch);
    engine::Size tableCellSizeForIndex_TabTableView(engine::ui::TableView* table, long idx);
    engine::ui::TableViewCell* tableCellAtIndex_TabTableView(engine::ui::TableView* table, long idx);
    long numberOfCellsInTableView_TabTableView(engine::ui::TableView* table);
    void tableCellTouched_RoomTableView(engine::ui::TableView* table, engine::ui::TableViewCell* cell, engine::Touch* touch);
    // Asks to watch the room's match; the marker brings the lobby back afterwards.
    void watchRoom(uint64_t matchId, const std::string& captainId);
    engine::Size tableCellSizeForIndex_RoomTableView(engine::ui::TableView* table, long idx);
    engine::ui::TableViewCell* tableCellAtIndex_RoomTableView(engine::ui::TableView* table, long idx);
    long numberOfCellsInTableView_RoomTableView(engine::ui::TableView* table);
    void tableCellTouched_RankTableView(engine::ui::TableView* table, engine::ui::TableViewCell* cell, engine::Touch* touch);
    engine::Size tableCellSizeForIndex_RankTableView(engine::ui::TableView* table, long idx);
    engine::ui::TableViewCell* tableCellAtIndex_RankTableView(engine::ui::TableView* table, long idx);
    long numberOfCellsInTableView_RankTableView(engine::ui::TableView* table);
    void tableCellTouched_CollectionTableView(engine::ui::TableView* table, engine::ui::TableViewCell* cell, engine::Touch* touch);
    engine::Size tableCellSizeForIndex_CollectionTableView(engine::ui::TableView* table, long idx);
    engine::ui::TableViewCell* tableCellAtIndex_CollectionTableView(engine::ui::TableView* table, long idx);
    long numberOfCellsInTableView_CollectionTableView(engine::ui::TableView* table);
    void tableCellTouched_SearchRoomTableView(engine::ui::TableView* table, engine::ui::TableViewCell* cell, engine::Touch* touch);
    engine::Size tableCellSizeForIndex_SearchRoomTableView(engine::ui::TableView* table, long idx);
    engine::ui::TableViewCell* tableCellAtIndex_SearchRoomTableView(engine::ui::TableView* table, long idx);
    long numberOfCellsInTableView_SearchRoomTableView(engine::ui::TableView* table);
    void tableCellTouched_SearchMapTableView(engine::ui::TableView* table, engine::ui::TableViewCell* cell, engine::Touch* touch);
    engine::Size tableCellSizeForIndex_SearchMapTableView(engine::ui::TableView* table, long idx);
    engine::ui::TableViewCell* tableCellAtIndex_SearchMapTableView(engine::ui::TableView* table, long idx);
    long numberOfCellsInTableView_SearchMapTableView(engine::ui::TableView* table);
    void tableCellTouched_DynamicTableView(engine::ui::TableView* table, engine::ui::TableViewCell* cell, engine::Touch* touch);
    engine::Size tableCellSizeForIndex_DynamicTableView(engine::ui::TableView* table, long idx);
    engine::ui::TableViewCell* tableCellAtIndex_DynamicTableView(engine::ui::TableView* table, long idx);
    long numberOfCellsInTableView_DynamicTableView(engine::ui::TableView* table);
    void tableCellTouched_StyleTableView(engine::ui::TableView* table, engine::ui::TableViewCell* cell, engine::Touch* touch);
    engine::Size tableCellSizeForIndex_StyleTableView(engine::ui::TableView* table, long idx);
    engine::ui::TableViewCell* tableCellAtIndex_StyleTableView(engine::ui::TableView* table, long idx);
    long numberOfCellsInTableView_StyleTableView(engine::ui::TableView* table);

    // Read by tests and the neighbours.
    int getCurSubTab() const { return curSubTab; }
    int getCurRankType() const { return curRankType; }
    int getRankStartNumber() const { return rankStartNumber; }
    const Page& page(PageType type) const { return pages[type]; }
    int getMapStyleFilter() const { return mapStyleFilter; }
    int getTeamCombineFilter() const { return teamCombineFilter; }
    int getOfficialTypeFilter() const { return officialTypeFilter; }
    engine::Node* getRootNode() const { return rootNode; }
    engine::Node* getLoadingNode() const { return loadingNode; }
    // The lists the rank store holds for the rank tab shown (none while a filter mask is zero,
    // which matches no map) and for the recommended page; an empty list when it holds none.
    const pto::rank::SSendCustomMapRankList& getRankList() const;
    const pto::rank::SSendCustomMapRankList& getRecommendList() const;
    engine::ui::TableView* getTabTableView() const { return tabTableView; }
    engine::ui::TableView* getRoomTableView() const { return pages[PAGE_ROOM].tableView; }
    engine::ui::TableView* getCollectionTableView() const { return pages[PAGE_COLLECTION].tableView; }
    engine::ui::TableView* getSearchRoomTableView() const { return searchRoomTableView; }
    engine::ui::TableView* getSearchMapTableView() const { return searchMapTableView; }
    engine::ui::TableView* getStyleTableView() const { return styleTableView; }
    engine::ui::TableView* getDynamicTableView() const { return pages[PAGE_DYNAMIC].tableView; }
    engine::Node* getStyleFilterRoot() const { return styleFilterRoot; }
    const pto::mapeditor::SSearchMap& getSearchMapResult() const { return searchMapResult; }
    int getSearchRecordWritePos() const { return searchRecordWritePos; }
    int getEditMapStyle() const { return editMapStyle; }
    int getEditTeamCombine() const { return editTeamCombine; }
    int getEditOfficialType() const { return editOfficialType; }
    // The window's own golden-horn bar ("Rect/Txt" inside), which the lobby's horn lines fill too.
    engine::Node* goldenHornBar() const { return goldenHornNode; }

private:
    void initUI();
    // The tab a lobby opened now starts on, by the workshop switch: the room list while the
    // workshop is closed, else the recommended maps on the rank list's first tab; and what the
    // opening asks for it, the loading sign shown for `waitMs` (none for 0).
    void showOpeningTab();
    void askOpeningPages(int waitMs);
    // The workshop switch turned: its button follows it, and a lobby whose tab the player has
    // not chosen goes to the tab a lobby opened now starts on.
    void onWorkshopSwitch();
    // The workshop closed: the answers its lists were asked for will not come; the loading sign
    // waits for the room list alone, when one is asked for.
    void endWorkshopWaits();
    void dropRankAsks();
    void dropMapSearch();
    bool roomsAskOut() const;
    // Drops the window's events and server handlers (on exit, and when destroyed without one).
    void initTab();
    void initPageBar();
    void initRecommendedMapPage();
    void initRoomPage();
    void initRankListPage();
    void initDynamicPage();
    void initCollectionPage();
    void initSearchPage();
    void initChat();
    void initStyleFilter();
    engine::ui::TableView* makeListView(engine::Node* page, const std::string& listName,
                                        std::initializer_list<const char*> templates);
    bool hideInBattle() const;
    void requestRooms(int page);
    // Searches the rooms of a text; false when nothing will answer.
    bool requestRoomSearch(const std::string& text, int page);
    void reloadRoomTables();
    // Sends a rank request; on a refused send shows the not-sent tip and hides the loading node.
    void sendRank(int type, int page);
    void reloadKeepingOffset(engine::ui::TableView* view, bool keepOffset);
    void fillRoomCell(engine::Node* cell, long idx);
    void fillRankCell(engine::Node* cell, long idx);
    engine::ui::TableViewCell* cloneCell(engine::ui::TableView* table, engine::Node* templ);
    // Fills one half of a two-map row; false hides it.
    bool fillCollectedHalf(engine::Node* half, int index);
    bool fillSearchMapHalf(engine::Node* half, int index);
    // The first visible half of a two-map row that the touch hits, else null.
    engine::Node* touchedHalf(engine::ui::TableViewCell* cell, engine::Touch* touch);
    // Sends the map search of the held text; false (with the not-sent tip) when it was refused.
    bool sendSearchMap(int page);
    void loadSearchRecords();
    void touchRoom(engine::ui::TableViewCell* cell, engine::Touch* touch);
    // Asks for the next or the previous feed page when the list is pulled past an end.
    void checkFeedOverScroll();
    // Opens the detail of the map of feed post `index`, once its info is fetched.
    void openFeedMap(int index);
    void openAuthor(const std::string& userId);
    void paintAuthorHead(engine::Node* head, const pto::mapeditor::PublishInfo* post);
    // The map styles of the parameter record: display name and bit value.
    static std::vector<std::pair<std::string, int>> mapStyles();

    engine::Node* rootNode = nullptr;
    engine::ui::TextField* searchTextField = nullptr;
    engine::Node* emptyNode = nullptr;
    engine::Node* pageBar = nullptr;
    engine::Node* pageTurn = nullptr;
    engine::ui::Text* pageNumText = nullptr;
    engine::Node* pageLeftBtn = nullptr;
    engine::Node* pageRightBtn = nullptr;
    engine::Node* hideInBattleBtn = nullptr;
    engine::Node* hideInBattleOff = nullptr;
    engine::Node* hideInBattleOn = nullptr;
    engine::Node* goldenHornNode = nullptr;
    std::array<engine::ui::Widget*, 3> rankTabBtn{};
    // The rank list's tabs as the layout has them, none chosen: a lobby opened on a closed
    // workshop shows them so.
    struct RankTabLaid {
        bool bright = true, touch = true;
        engine::Color4B tag;
    };
    std::array<RankTabLaid, 3> rankTabLaid{};
    void clearRankListTab();
    engine::ui::Widget* quickStartBtn = nullptr;
    std::array<Page, 6> pages{};
    engine::Node* loadingNode = nullptr;
    engine::Node* searchRoomListNode = nullptr;
    engine::Node* searchMapListNode = nullptr;
    engine::Node* searchRecordNode = nullptr;
    engine::Node* styleFilterBtn = nullptr;
    engine::Node* styleFilteredBtn = nullptr;
    engine::Node* mapPagesNode = nullptr;
    engine::Node* refreshBtn = nullptr;
    engine::Node* roomSearchJumpBtn = nullptr;
    engine::ui::TableView* tabTableView = nullptr;
    engine::Node* tabTemplate = nullptr;
    engine::Node* roomTemplate = nullptr;
    engine::Node* rankTemplate = nullptr;
    int curSubTab = kNoTab;
    // The player chose a tab (a tab, the search button or a search kind): the workshop switch
    // leaves the lobby on it.
    bool tabChosen = false;
    static constexpr int kNoRankType = 5;
    int curRankType = kNoRankType;
    int rankStartNumber = 1;
    int loadingCountdownMs = 0;
    std::string searchMapText;
    std::string searchRoomText;
    int mapStyleFilter = 0;
    int teamCombineFilter = kTeamCombineAll;
    int officialTypeFilter = kOfficialAll;
    std::vector<bool> subTabSelected;
    // A page reacts only to the answer to its own request, not the late one of a lobby closed
    // since nor one for a tab or text left since (the rank lists it draws are the rank store's,
    // whoever asked). The room list and the room search share one answer,
    // told apart by its search text; the recommended maps and the rank tabs share one, each
    // list with its own asker, so that a rank tab's request replaces only the rank tab's.
    ui::common::Asker m_asker{"GameLobby", this};
    ui::common::Asker m_recommendAsker{"GameLobby", this};
    ui::common::Asker m_rankAsker{"GameLobby", this};

    // Search page.
    engine::ui::Widget* searchBtn = nullptr;
    engine::ui::Text* searchBtnText = nullptr;
    std::array<engine::Node*, kSearchRecords> searchRecordCell{};
    int searchRecordWritePos = 0;
    pto::mapeditor::SSearchMap searchMapResult;
    engine::ui::TableView* searchRoomTableView = nullptr;
    engine::ui::TableView* searchMapTableView = nullptr;
    engine::Node* searchRoomTemplate = nullptr;
    engine::Node* searchMapTemplate = nullptr;
    engine::Node* collectionTemplate = nullptr;

    // Style filter panel.
    engine::Node* styleFilterRoot = nullptr;
    engine::Timeline* styleFilterTimeline = nullptr;
    engine::ui::TableView* styleTableView = nullptr;
    engine::Node* styleTemplate = nullptr;
    std::array<engine::ui::CheckBox*, 3> teamCombineBoxes{};
    std::array<engine::ui::CheckBox*, 2> officialTypeBoxes{};
    engine::Node* officialTypeRow = nullptr;
    int editMapStyle = 0;
    int editTeamCombine = 0;
    int editOfficialType = 0;

    // Subscription feed page.
    engine::Node* feedMapTemplate = nullptr;
    engine::Node* feedTextTemplate = nullptr;
    engine::Node* authorTemplate = nullptr;
    // The feed page asked for and the held page it was asked from: one request per page, until
    // the feed moves, the connection refuses it or the connection closes.
    int feedRequestedPage = 0;
    int feedRequestedFrom = 0;
    bool feedRequestRefused = false;

    // What the room tables and the authors' list were last drawn for.
    std::string m_roomsDrawn;
    std::optional<std::string> m_authorsDrawn;
    ui::common::RedrawDoor m_redraw{this, [this] { drawTables(); },
                                    {&LogicEventSystem::RoomListUpdate, &LogicEventSystem::RoomInfoUpdate,
                                     &LogicEventSystem::WorkshopDataUpdate, &LogicEventSystem::CoverIconDownload,
                                     &LogicEventSystem::SubscribePublishInfo, &LogicEventSystem::PlayerSubscribeUpdate,
                                     &LogicEventSystem::CustomMapRankUpdate}};
    ui::common::NoticeDoor m_notices{this};
};
