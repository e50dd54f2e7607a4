#pragma once

// The store's buy page: every commodity of the store data on seven tabs by the type of its
// first item, four to a row, each slot with its name, item, price in force, sold-out or owned
// mark, piece progress and corner label; a tap opens the buy dialog after checking that no
// shown discount ended or began since the page was last refreshed.

#include <array>
#include <cstdint>
#include <vector>

#include "data/shop/CStoreDataInfoMgr.h"
#include "engine/Node.h"
#include "engine/ui/TableView.h"
#include "events/LogicEventSet.h"
#include "ui/common/RedrawDoor.h"
#include "ui/features/store/StorePages.h"

class CNewStoreBuyView : public StorePage,
                         public engine::ui::TableViewDataSource,
                         public engine::ui::TableViewDelegate {
public:
    static constexpr const char* kLayout = "Gui/Mall_Buy.csb";
    static constexpr const char* kRootName = "newstorebuy";
    static constexpr int kTabCount = 7;
    static constexpr int kSlotsPerRow = 4;
    static constexpr float kOpenDelay = 0.25f;
    static constexpr const char* kOpenKey = "showItemButton";

    static CNewStoreBuyView* create();
    ~CNewStoreBuyView() override;

    using StorePage::initLayer;
    // Builds on a tab (0 to 6) and remembers the commodity to open; builds nothing otherwise.
    void initLayer(int tab, int commodityId) override;
    bool isBuilt() const { return m_root != nullptr; }
    void setTab(int tab);
    void onClickItemButton(int commodityId) override;
    void synItems();
    void showItemButton(float dt);
    void refreshUI();
    bool onRefreshUI(const LogicEventArgs& args);
    void freshTableView(bool reload) override;
    static bool isChinese();

    engine::Size tableCellSizeForIndex(engine::ui::TableView* table, long idx) override;
    engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView* table, long idx) override;
    long numberOfCellsInTableView(engine::ui::TableView* table) override;
    void tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell,
                          engine::Touch* touch) override;
    void tableCellTouched(engine::ui::TableView*, engine::ui::TableViewCell*) override {}
    void scrollViewDidScroll(engine::ui::TableView*) override {}
    void scrollViewDidZoom(engine::ui::TableView*) override {}

    engine::ui::TableView* getTable() const { return m_table; }
    engine::Node* getRoot() const { return m_root; }
    int getCurrentTab() const { return m_currentTab; }
    const std::vector<Commodity>& tabList(int tab) const { return m_tabLists.at(static_cast<size_t>(tab)); }
    int64_t getPageTime() const { return m_pageTime; }

    // The tab of a commodity's first item, -1 for none.
    static int tabOf(const Commodity& c);

private:
    void fillRow(engine::Node* row, long index, int64_t now);
    void fillSlot(engine::Node* slot, const Commodity& c, int64_t now);
    void reload();
    // The goods of every tab, their prices, limits and owned marks, as the shop and item stores
    // hold them, on the tab chosen.
    void drawGoods();

    engine::ui::TableView* m_table = nullptr;
    engine::Size m_cellSize;
    engine::Node* m_root = nullptr;
    int m_currentTab = 0;
    std::array<std::vector<Commodity>, kTabCount> m_tabLists;
    int m_openId = -1;
    int64_t m_pageTime = 0;
    ui::common::RedrawDoor m_redraw{this, [this] { drawGoods(); },
                                    {&LogicEventSystem::StoreDataChange, &LogicEventSystem::StoreItemBought,
                                     &LogicEventSystem::StoreItemClicked, &LogicEventSystem::ItemCountsChange}};
};
