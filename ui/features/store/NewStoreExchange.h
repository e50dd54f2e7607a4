#pragma once

// The store's exchange page: the exchange shop's tabs (up to six), the goods of the chosen tab
// four to a row with what one exchange costs in items, the marks level-locked, sold out and
// owned, a coin bar of the tab's items, and the tab's description or a countdown to its end.
// A tapped goods opens the exchange popup on the store window. The page keeps only the chosen
// tab's index; drawPage() draws all of it from the exchange, item and card stores, at the opening
// and on each of their changes.

#include <cstdint>
#include <string>

#include "engine/Node.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "ui/common/RedrawDoor.h"
#include "ui/features/store/StorePages.h"

namespace engine::ui {
class ListView;
}
namespace pto::backpack {
class ItemInfo;
}
namespace pto::shop {
class Goods;
class SExchangeShopInfo;
class SExchangeShopInfo_TabInfo;
}  // namespace pto::shop

class NewStoreExchange : public StorePage {
public:
    static constexpr const char* kLayout = "Gui/Mall_Exchange.csb";
    static constexpr const char* kTimelineLayout = "Gui/Mall_Restrictions.csb";
    static constexpr const char* kRootName = "NewStoreExchange";
    static constexpr const char* kPanelName = "ActivityExchangePanel";
    static constexpr int kTabCount = 6;
    static constexpr int kSlotsPerRow = 4;

    static NewStoreExchange* create();
    ~NewStoreExchange() override;
    bool init() override;

    void initPage(int tab) override;
    void onClickTabBtn(engine::Ref* tabButton);
    // The one draw: the tab buttons, the chosen tab's grid (built again when it shows other goods
    // than the tab holds, else its marks in place, so it keeps its scroll), the coin bar and the
    // description. Never acts.
    void drawPage();
    // A slot's click; the activity panel calls it too. A tag no goods of the tab has opens
    // nothing.
    void onClickItemButton(int goodsId) override;
    void setItemInfo(engine::Node* cell, const pto::backpack::ItemInfo& cost);
    // The countdown, every frame while it runs.
    void update(float dt) override;
    static int getItemPrice(int start, int count, const std::string& prices);

    engine::Node* getRoot() const { return m_root; }
    engine::ui::ListView* getGoodsList() const { return m_goodsList; }
    int getCurrentTab() const { return m_currentTab; }
    int64_t getCountdownEnd() const { return m_countdownEnd; }
    bool isCountingDown() const { return m_countingDown; }
    // Slot k (1 to 4) of row `row`, null when none.
    engine::Node* slot(int row, int k) const;

private:
    void drawTabs();
    // The grid shows the goods the tab holds, in their order, one slot each.
    bool gridShows(const pto::shop::SExchangeShopInfo_TabInfo* info) const;
    void buildGrid(const pto::shop::SExchangeShopInfo_TabInfo* info);
    void drawCoinBar(const pto::shop::SExchangeShopInfo_TabInfo* info);
    void drawDescription(const pto::shop::SExchangeShopInfo_TabInfo* info);
    void fillSlot(engine::Node* slot, const pto::shop::Goods& goods);
    void fillCosts(engine::Node* slot, const pto::shop::Goods& goods);
    void setCountdown(bool on);
    static const pto::shop::SExchangeShopInfo_TabInfo* tabInfo(int tab);
    // The goods of that id on that tab as the store holds them now, or null.
    static const pto::shop::Goods* goodsOf(int tab, int goodsId);

    engine::Node* m_root = nullptr;
    engine::ui::ListView* m_goodsList = nullptr;
    int m_currentTab = 0;
    int64_t m_countdownEnd = 0;
    bool m_countingDown = false;
    // The tab whose goods the grid was built for; none (-2) before the first draw.
    int m_gridTab = -2;
    // Drawn from the page's opening (initPage) on; the goods' locks read the own level.
    bool m_opened = false;
    ui::common::RedrawDoor m_redraw{this, [this] { if (m_opened) drawPage(); },
                                    {&LogicEventSystem::ExchangeShopUpdate, &LogicEventSystem::ItemCountsChange,
                                     &LogicEventSystem::EnhanceInfoUpdate, &LogicEventSystem::RoleLevelInfoUpdate}};
};
