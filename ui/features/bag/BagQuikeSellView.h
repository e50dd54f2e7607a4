#pragma once

// The backpack's quick sell: every spent experience card with its owned count, the currencies
// selling them brings (summed per currency), and one sell request for them all. The lists are
// drawn from the bag and the cards at the opening and at each of their changes.

#include <vector>

#include "data/item/Item.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSystem.h"
#include "ui/common/RedrawDoor.h"
#include "ui/common/TableViewBaseView.h"

class CBagQuikeSellView : public CTableViewBaseView {
public:
    static constexpr const char* kLayout = "Gui/02_Bag_QuickSell.csb";

    static CBagQuikeSellView* create();

    // Builds the lists from the stores and the two grids.
    void initView();
    void initUI(const std::string& layout);
    void initData() override;
    void setCell(engine::Node* cell, TableViewSign sign, long row, uint32_t index) override;
    using CTableViewBaseView::tableCellTouched;
    void tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell,
                          engine::Touch* touch) override;
    void onClickOkButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickCancelButton(engine::Ref* sender, engine::ui::TouchEventType type);

    static bool stSortForItem(const Item& a, const Item& b);

    const std::vector<Item>& sellList() const { return m_sellList; }
    const std::vector<Item>& rewardList() const { return m_rewardList; }
    engine::Node* getRoot() const { return m_pRoot; }

private:
    void drawLists();

    std::vector<Item> m_sellList;
    std::vector<Item> m_rewardList;
    ui::common::RedrawDoor m_redraw{this, [this] { drawLists(); },
                                    {&LogicEventSystem::BagItemCountChange, &LogicEventSystem::ItemCountsChange,
                                     &LogicEventSystem::EnhanceInfoUpdate, &LogicEventSystem::HeroUpgradeUpdate}};
};
