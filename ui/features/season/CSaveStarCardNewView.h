#pragma once

// The star-protection card windows: the team room's window that uses a card for the next
// ranked match or buys cards with diamonds, and the rules popup of the battle result.

#include "engine/Node.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "ui/common/NoticeDoor.h"
#include "ui/common/RedrawDoor.h"
#include "ui/common/Asker.h"
#include "ui/features/bag/ItemAddSubtractBar.h"

class CSaveStarCardNewView : public engine::Layer {
public:
    static constexpr const char* kLayout = "Gui/CreateTeam_SaveStarCard.csb";
    static constexpr const char* kName = "savestarcardnew";
    static constexpr const char* kGainName = "getsavestarcard";
    static constexpr int kCardItem = 600010110;
    static constexpr float kCloseDelay = 0.5f;
    static constexpr int kTextUsed = 11521;
    static constexpr int kTextOwned = 11523;
    static constexpr int kTextNoCard = 11524;
    static constexpr int kTextPriceChanged = 10717;
    static constexpr int kTextRecharge = 217;
    using CountBar = ItemAddSubtractBar<CSaveStarCardNewView, int>;

    static CSaveStarCardNewView* create();
    ~CSaveStarCardNewView() override;

    bool initLayer(bool useMode, bool canUse, bool buyOnly);
    // The panel of the mode shown: the buy panel starts from the lowest count; then drawn.
    void refreshUI();
    // The one draw: the diamonds held, the mode's panel with the cards owned, the price of the
    // count chosen. Never acts.
    void drawCard();
    void showDiamond();
    void itemBarChangedCallback(int* count);
    // The price line for the count the bar holds, from the store's prices now.
    void drawPrice();
    void delayRefreshUI();

    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickUseCardToUseUseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickUseCardToUseBuyButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onUseCardToBuyBuyButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickBuyCardCancelButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickBuyCardBuyButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickAddDiamondsButton(engine::Ref* sender, engine::ui::TouchEventType type);

    // The owned count redrawn; its own purchase's answer closes the window half a second later.
    void onCardsBought();
    void processGetProtectStarCard(int itemId, int count);

    // The unit price of a card now and its kind (0 none, 1 normal, 2 discount, 3 the item's own).
    static int unitPrice(int* kind, int* moneyType = nullptr);
    // The largest count bought at once: the item's maximum, at least 1.
    static int maxBuyCount();

    engine::Node* root() const { return m_root; }
    CountBar* countBar() const { return m_bar.get(); }
    bool useMode() const { return m_useMode; }

private:
    void close();
    void resetBar();

    engine::Node* m_root = nullptr;
    engine::Node* m_countNode = nullptr;
    CountBar::Holder m_bar;
    bool m_useMode = true;
    bool m_canUse = false;
    bool m_buyOnly = false;
    int m_priceKind = 0;
    ui::common::Asker m_asker{kName, this};
    // The diamonds, a shop sync's price (the count chosen stays), the cards owned.
    ui::common::RedrawDoor m_redraw{this, [this] { drawCard(); },
                                    {&LogicEventSystem::CurrencyUpdate, &LogicEventSystem::StoreDataChange,
                                     &LogicEventSystem::SaveStarCardCountChange, &LogicEventSystem::ItemCountsChange}};
    ui::common::NoticeDoor m_notices{this};
};

class CSaveStarCardNewRule : public engine::Layer, public ILogicEventHandler {
public:
    static constexpr const char* kLayout = "Gui/BattleResult_SaveStarCard_Rule.csb";
    static constexpr const char* kName = "savestarcardnew2rule";

    static CSaveStarCardNewRule* create();
    bool initLayer();
    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);

    engine::Node* root() const { return m_root; }

private:
    engine::Node* m_root = nullptr;
};
