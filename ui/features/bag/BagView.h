#pragma once

// The backpack: five tabs of owned items, four to a row, with new-item marks, red points on
// the tabs, an information panel with use and sell, quick sell of spent experience cards and
// the currency bar. Using an item opens the count dialog, sends the use request, or leads to
// the screen that consumes it. No store record is kept: the shown items are copies of ids
// and counts, rebuilt on every backpack change.

#include <array>
#include <map>
#include <vector>

#include "engine/Node.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "ui/common/Asker.h"
#include "ui/common/NoticeDoor.h"
#include "ui/common/RedrawDoor.h"

struct SEnhanceInfoWithConfig;
namespace config::item {
struct BaseItemConfig;
}

enum BagTabPublic : int {
    BagTab_All = 0,
    BagTab_Consume = 1,
    BagTab_Piece = 2,
    BagTab_Type7 = 3,
    BagTab_Story = 4,
};

// The tab of an item's type besides tab 0: type 1 → 1, 3 → 2, 7 → 3, 8 → 4, else (and null) -1.
int getItemPageIndexs(const config::item::BaseItemConfig* record);

class CBagView : public engine::Layer,
                 public engine::ui::TableViewDataSource,
                 public engine::ui::TableViewDelegate {
public:
    static constexpr const char* kClassName = "CBagView";
    static constexpr const char* kLayout = "Gui/02_Bag.csb";
    static constexpr int kTabs = 5;
    static constexpr int kPerRow = 4;
    static constexpr int kUseSound = 325;
    static constexpr const char* kGotoKey = "gotoItem";
    static constexpr float kGotoDelay = 0.02f;

    enum LastAction : int { Action_None = 0, Action_Used = 1, Action_Sold = 2 };

    static CBagView* create();
    ~CBagView() override;

    // False, with a log line, when the layout does not load.
    bool initLayer();
    void setTab(int tab);
    void setTabByBagTab(BagTabPublic tab);
    void gotoItem(int itemId);
    void refreshUI();
    bool isCanQuickSell(int itemId) const;
    static bool isNotSameExpCard(const SEnhanceInfoWithConfig* record, int cardValue);
    // The card page of this item's card; nothing (and a log line) once the bag holds none.
    void gotoEnhance(int itemId);
    static bool sort_for_all(int a, int b);
    static bool sort_for_fregment(int a, int b);

    void synItems2();
    void setItemInfoUI();
    void freshTableView(bool reload);

    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickUseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickSellButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickQuickSellButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickTabButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickEnhanceItemButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickByUserForExpCard(const LogicEventArgs& args);

    engine::Size tableCellSizeForIndex(engine::ui::TableView* table, long idx) override { return m_cellSize; }
    engine::Size cellSizeForTable(engine::ui::TableView* table) override { return m_cellSize; }
    engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView* table, long idx) override;
    long numberOfCellsInTableView(engine::ui::TableView* table) override;
    void tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell) override {}
    void tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell,
                          engine::Touch* touch) override;

    engine::Node* getRoot() const { return m_root; }
    engine::ui::TableView* getTable() const { return m_table; }
    int getCurrentTab() const { return m_currentTab; }
    int getSelection(int tab) const { return tab >= 0 && tab < kTabs ? m_selection[tab] : -1; }
    const std::vector<int>& getTabList(int tab) const { return m_tabLists[tab >= 0 && tab < kTabs ? tab : 0]; }
    int getLastAction() const { return m_lastAction; }
    int getCountBeforeAction() const { return m_countBeforeAction; }
    int shownCount(int itemId) const;

private:
    const std::vector<int>& currentList() const { return m_tabLists[m_currentTab]; }
    int& currentSelection() { return m_selection[m_currentTab]; }
    void normaliseSelection(int tab);
    void showButton(const config::item::BaseItemConfig& record);
    void updateRow(engine::Node* row, long rowIndex);
    // The use steps after the experience-card check, for that item; `confirmed` is the
    // continuation of the box, which names the item it asked about.
    void useItem(int itemId, bool confirmed);
    // False, with a log line, when the bag holds none of the item a box asked about.
    bool stillHeld(int itemId, const char* what) const;
    void useByCount(int itemId, bool countBefore);
    void openReadStoryTips(int itemId);
    void onBagPointNodes();
    // What the item, seen-item and exchange stores now decide: the lists, the selections of items
    // still listed, the details, the rows (in place, or laid out again keeping the scroll) and the
    // tabs' red points. Never acts.
    void drawBag();
    void drawBagPoints();
    void closeSelf(bool cleanup) { removeFromParentAndCleanup(cleanup); }

    engine::ui::TableView* m_table = nullptr;
    engine::Size m_cellSize;
    engine::Node* m_root = nullptr;
    std::map<int, int> m_shownItems;  // id → count
    int m_lastAction = Action_None;
    ui::common::Asker m_asker{"CBagView", this};
    std::array<std::vector<int>, kTabs> m_tabLists;
    std::array<int, kTabs> m_selection{-1, -1, -1, -1, -1};
    // Whether the player chose the tab's selection; one he did not is the list's first item at
    // each draw, as a window opened now selects it.
    std::array<bool, kTabs> m_chosen{};
    int m_currentTab = 0;
    int m_countBeforeAction = 0;
    // The rows the table was last laid out with.
    long m_laidRows = 0;
    bool m_listsBuilt = false;
    ui::common::NoticeDoor m_notices{this};
    ui::common::RedrawDoor m_redraw{this, [this] { drawBag(); },
                                    {&LogicEventSystem::BagItemCountChange, &LogicEventSystem::BagRedPointUpdate,
                                     &LogicEventSystem::ExchangeShopUpdate, &LogicEventSystem::ItemCountsChange}};
};
