#pragma once

// The level purchase of the battle pass: a count of levels on a count bar, their booty price,
// the level reached and a grid of the rewards those levels give on the passes owned.

#include <cstdint>
#include <vector>

#include "data/battlepass/CBattlePassDataMgr.h"
#include "events/LogicEventSystem.h"
#include "ui/common/RedrawDoor.h"
#include "ui/common/TableViewBaseView.h"
#include "ui/features/bag/ItemAddSubtractBar.h"

class CBuyLevelView : public CTableViewBaseView {
public:
    using CountBar = ItemAddSubtractBar<CBuyLevelView, int>;
    static constexpr const char* kClassName = "CBuyLevelView";
    static constexpr const char* kLayout = "Gui/Wnd_BuyLevel.csb";
    static constexpr int kBootyItem = 20110;

    static CBuyLevelView* create();
    ~CBuyLevelView() override;

    bool initLayer();
    void initData() override;
    void initUI(const std::string& path);
    void getAllLevelItems();
    void setCell(engine::Node* node, TableViewSign sign, long row, uint32_t index) override;
    void itemBarChangedCallback(int* count);
    void onClickCloseButton();
    void onClickBuyButton();

    engine::Node* root() const { return m_pRoot; }
    engine::ui::TableView* table() const { return m_TableViews.empty() ? nullptr : m_TableViews[0]; }
    int getBuyCount() const { return buyCount; }
    int getMaxCount() const { return maxCount; }
    CountBar* bar() const { return itemBar.get(); }
    const std::vector<CBattlePassDataMgr::PassRewardItem>& getRewardItems() const { return rewardItems; }

private:
    void countChanged();
    // The bar's bounds, the price and the rewards, from the pass store as it is now.
    void redraw();

    engine::Node* selectNumNode = nullptr;
    int buyCount = 1;
    int maxCount = 0;
    bool barSet = false;
    CountBar::Holder itemBar;
    std::vector<CBattlePassDataMgr::PassRewardItem> rewardItems;
    // The levels, the passes owned and the price are the store's at each draw: a pass update
    // while the window is up draws it anew.
    ui::common::RedrawDoor m_redraw{this, [this] { redraw(); }, {&LogicEventSystem::BattlePassInfoChange}};
};
