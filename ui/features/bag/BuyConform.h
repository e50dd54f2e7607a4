#pragma once

// The buy confirmation dialog: the player picks how many to buy and confirms. Three openings
// on one layout: the missing pieces of an enhance card (a compose request), lottery mushrooms,
// and shop items in six sub-modes that pick the texts and the shop type.

#include <cstdint>
#include <string>

#include "engine/Node.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "ui/common/Asker.h"
#include "ui/common/NoticeDoor.h"
#include "ui/common/RedrawDoor.h"

struct SEnhanceInfoWithConfig;
namespace config::item {
struct BaseItemConfig;
}

class BuyConform : public engine::Layer {
public:
    enum BuyItem : int {
        BuyItem_Mushroom = 0,
        BuyItem_1 = 1,
        BuyItem_2 = 2,
        BuyItem_3 = 3,
        BuyItem_Stardust = 4,
        BuyItem_Protect = 5,
        BuyItem_6 = 6,
    };
    static constexpr const char* kLayout = "Gui/Wnd_BuyItems.csb";
    static constexpr const char* kName = "BuyConform";
    // The one-shot removal after an enhance event; its key is a single space.
    static constexpr const char* kCloseKey = " ";
    static constexpr float kCloseDelay = 0.1f;
    static constexpr const char* kAddKey = "addBuyCountUpdate";
    static constexpr const char* kDelKey = "delBuyCountUpdate";
    static constexpr int kConfigEnhance = 1;
    static constexpr int kConfigItem = 2;

    static BuyConform* create();
    ~BuyConform() override;

    // Each opening answers false, with a log line, when its record is null (for a card: the
    // card store holds none of the id) or the layout is missing. A second opening on an open
    // dialog replaces its root. The enhance opening takes the card's id only and looks its
    // record up in the card store at each use: a full card sync replaces every record, and a
    // card that is gone after one closes the dialog.
    bool initLayerWithEnhanceId(int cardId);
    bool initLayerWithBuyMushroomInfo(const config::item::BaseItemConfig* item, int openAnimation);
    bool initLayerWithBuyItem(const config::item::BaseItemConfig* item, int openAnimation, BuyItem mode);

    void setBuyCount(int count);
    void setConfigType(int type) { m_configType = type; }
    void initData();
    void initDataForItem();
    bool isMoneyEnough() const;
    void freshCountView();
    void freshCountViewForEnhance();
    void freshCountViewForItem();
    void refreshDoubelReward();
    void initBtnConnect();

    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickAddCountButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickDelCountButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickMaxCountButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickPurchaseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickBuyMushroomButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void addBuyCountUpdate(float dt);
    void delBuyCountUpdate(float dt);

    engine::Node* getRoot() const { return m_root; }
    int getBuyCount() const { return m_buyCount; }
    int getMaxCount() const { return m_maxCount; }
    int getUnitPrice() const { return m_unitPrice; }
    int getMode() const { return m_mode; }
    int getConfigType() const { return m_configType; }
    int getEnhanceId() const { return m_enhanceId; }

private:
    bool openLayout(int configType, const char* rootName);
    void finishOpening(const char* animation);
    // What the money, pieces, card and double-reward stores now decide: the limits, the count
    // kept within them, the price, the pieces bar and the mark; never acts.
    void drawDialog();
    // In enhance mode, the card gone from the card store closes the dialog.
    void hearCardGone(bool enhanceMode);
    // The price and the most the balance pays for, in item mode.
    void readItemLimits();
    void closeLater();
    // The answer to its own pieces purchase: closed once nothing is left to buy.
    void onPiecesBought();
    // The balance of the currency when the dialog checks it: -1 for a currency it does not.
    int checkedBalance() const;
    int64_t totalPrice() const { return int64_t{m_buyCount} * m_unitPrice; }
    bool stepAdd();
    bool stepDel();
    void countButton(engine::ui::TouchEventType type, const char* key, void (BuyConform::*repeat)(float),
                     bool (BuyConform::*tapStep)());
    void setItemTexts();
    // The card's record in the store now; null outside enhance mode or once the card is gone.
    const SEnhanceInfoWithConfig* enhanceRecord() const;
    // The record for a handler; when the card is gone the dialog closes (a log line) and null
    // comes back, after which the handler must not touch the dialog.
    const SEnhanceInfoWithConfig* enhanceRecordOrClose(const char* where);
    void readEnhanceLimits(const SEnhanceInfoWithConfig& card);

    engine::Node* m_root = nullptr;
    int m_buyCount = 1;
    int m_maxCount = 9999;
    int m_unitPrice = 1;
    int m_currency = 0;
    int m_mode = 0;
    int m_holdCounter = 0;
    // The card's enhance id in enhance mode, else 0.
    int m_enhanceId = 0;
    ui::common::Asker m_asker{"BuyConform", this};
    ui::common::NoticeDoor m_notices{this};
    ui::common::RedrawDoor m_redraw{this, [this] { drawDialog(); },
                                    {&LogicEventSystem::CurrencyUpdate, &LogicEventSystem::PiecesInfoUpdate,
                                     &LogicEventSystem::EnhanceInfoUpdate, &LogicEventSystem::DoubleRewardChange}};
    const config::item::BaseItemConfig* m_itemConfig = nullptr;
    int m_configType = -1;
    bool m_backKeyBound = false;
};
