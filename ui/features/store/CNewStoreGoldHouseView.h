#pragma once

// The store's gold-house page: the market store's gold-house goods four to a row, each with its
// name, item, the next unit's tier price, the level, sold-out or owned mark, piece progress and
// labels; a tap opens the buy dialog in its gold-house mode. Opened for an item, it opens that
// item's goods by itself a quarter of a second after it is built.

#include <string>

#include "engine/Node.h"
#include "engine/ui/TableView.h"
#include "events/LogicEventSet.h"
#include "ui/common/RedrawDoor.h"
#include "shop/shop.pb.h"
#include "ui/features/store/StorePages.h"

class CNewStoreGoldHouseView : public StorePage,
                               public engine::ui::TableViewDataSource,
                               public engine::ui::TableViewDelegate {
public:
    static constexpr const char* kLayout = "Gui/Mall_Buy.csb";
    static constexpr const char* kRootName = "newstorebuy";
    static constexpr int kSlotsPerRow = 4;
    static constexpr float kOpenDelay = 0.25f;
    static constexpr const char* kOpenKey = "showItemButton";

    static CNewStoreGoldHouseView* create();
    ~CNewStoreGoldHouseView() override;

    using StorePage::initLayer;
    void initLayer(int tab, int itemId) override;
    void showItemButton(float dt);
    void onClickItemButton(int goodsId) override;
    void freshTableView(bool reload) override;
    static int getItemPrice(int start, int count, const std::string& prices);
    static bool isChinese();

    long numberOfCellsInTableView(engine::ui::TableView* table) override;
    engine::Size tableCellSizeForIndex(engine::ui::TableView* table, long idx) override;
    engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView* table, long idx) override;
    void tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell,
                          engine::Touch* touch) override;
    void tableCellTouched(engine::ui::TableView*, engine::ui::TableViewCell*) override {}
    void scrollViewDidScroll(engine::ui::TableView*) override {}
    void scrollViewDidZoom(engine::ui::TableView*) override {}

    engine::ui::TableView* getTable() const { return m_table; }
    engine::Node* getRoot() const { return m_root; }

private:
    void reloadTable();
    void fillRow(engine::Node* row, long index);
    void fillSlot(engine::Node* slot, const pto::shop::Goods& goods);

    engine::ui::TableView* m_table = nullptr;
    engine::Size m_rowSize;
    engine::Node* m_root = nullptr;
    int m_tab = 0;
    int m_itemId = -1;
    // The rows the table was last laid out for.
    long m_laidRows = 0;
    // The goods as the market store holds them (sent anew, or none after a logout), against the
    // pieces and cards owned and the player's level (a goods' level mark).
    ui::common::RedrawDoor m_redraw{this, [this] { freshTableView(false); },
                                    {&LogicEventSystem::PiecesInfoUpdate, &LogicEventSystem::StoreOpenNotice,
                                     &LogicEventSystem::EnhanceInfoUpdate, &LogicEventSystem::RoleLevelInfoUpdate}};
};
