#pragma once

// The buy dialog of one store offer over the store window ("storeview"/"newstorebuyitem"): a
// commodity of the store data (bought with CBuyShop) or a goods of the gold house (bought with
// CBuyGoods). It shows the offer's item, price, stock and a count bar, and on the buy button
// refuses (sold out, owned, level, a discount that changed while it was open, the balance) or
// sends the purchase and closes. A gold-house goods is known by its id and read from the market
// store at each draw of its price and marks and at the press.

#include <cstdint>
#include <string>

#include "data/shop/CStoreDataInfoMgr.h"
#include "engine/Node.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "shop/shop.pb.h"
#include "ui/common/RedrawDoor.h"
#include "ui/features/bag/ItemAddSubtractBar.h"

namespace config::item {
struct BaseItemConfig;
}

class CNewStoreBuyItemView : public engine::Layer, public ILogicEventHandler {
public:
    static constexpr const char* kName = "newstorebuyitem";
    static constexpr const char* kStoreViewName = "storeview";
    static constexpr const char* kRootName = "CNewStoreBuyItemView";
    static constexpr const char* kLayout = "Gui/Mall_BuyItem.csb";
    static constexpr const char* kShowLayout = "Gui/Mall_BuyItem_Show.csb";
    static constexpr const char* kSkinLayout = "Gui/Mall_BuyItem_Skin.csb";
    static constexpr int kZOrder = 10;
    static constexpr int kNoLimit = 99999;
    static constexpr int kSkinTab = 1;

    using CountBar = ItemAddSubtractBar<CNewStoreBuyItemView, int>;

    static CNewStoreBuyItemView* create();
    ~CNewStoreBuyItemView() override;

    // Opens the dialog on the store window, in place of an open one; only in the lobby with
    // the store window on the running scene, and only for an offer the dialog can sell.
    static CNewStoreBuyItemView* openOnStore(int id, bool soldOut, bool marketGoods, bool owned, int buyTab);

    // `id` is a commodity id, or with `marketGoods` a gold-house goods id. False (nothing
    // built) for an offer that is not listed or has no price.
    bool initLayer(int id, bool soldOut, bool marketGoods, bool owned, int buyTab);
    // The price of `count` purchases after `start` were made, from "a|b|c" tier prices.
    static int getItemPrice(int start, int count, const std::string& priceText);
    void itemBarChangedCallback(int* value);
    void onClickButtonBuyItem(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void storeTrackEvent();

    engine::Node* getRoot() const { return m_root; }
    int getCount() const { return m_count; }
    int getItemId() const { return m_itemId; }
    const char* getLayoutFile() const { return m_layoutFile; }
    CountBar* getCountBar() const { return m_countBar.get(); }
    int getStock() const { return m_stock; }
    bool isSoldOut() const { return m_soldOut; }
    bool isOwned() const { return m_owned; }

private:
    // The price of `count` units at now and its currency; false when there is nothing to price.
    bool priceFor(int count, int64_t now, int& price, int& moneyType) const;
    void buildTreasureCase(const config::item::BaseItemConfig& item);
    void buildSkin(const config::item::BaseItemConfig& item);
    void fillTitle();
    void showMarks(bool withOwned);
    // The price of the count chosen and the marks, from the stores now.
    void drawPrice();
    // The gold-house goods as the market store holds it now; null once a list without it came.
    const pto::shop::Goods* goods() const;
    bool passesCurrencyCheck(int moneyType, int64_t cost);
    void close(bool tracked);

    engine::Node* m_root = nullptr;
    engine::Node* m_countNode = nullptr;
    int m_count = 1;
    int m_itemId = -1;
    bool m_soldOut = false;
    bool m_marketGoods = false;
    bool m_owned = false;
    int m_buyTab = -1;
    Commodity m_commodity;
    int m_goodsId = -1;
    // The owned mark shows until the count is first changed.
    bool m_countChanged = false;
    CountBar::Holder m_countBar;
    int64_t m_openTime = 0;
    // Derived at opening: the units left to buy and the layout loaded.
    int m_stock = 0;
    const char* m_layoutFile = "";
    // A gold-house goods' price and marks: the list sent anew, the player's level.
    ui::common::RedrawDoor m_redraw{this, [this] { drawPrice(); },
                                    {&LogicEventSystem::StoreOpenNotice, &LogicEventSystem::RoleLevelInfoUpdate}};
};
