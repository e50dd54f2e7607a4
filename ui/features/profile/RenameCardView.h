#pragma once

// The window between a new player name and the change itself: with a rename card in the bag it
// offers to use one (the profile editor below then sends the change), without one it offers to
// buy cards with a count bar. Its own purchase's answer closes it half a second later.

#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "ui/common/Asker.h"
#include "ui/common/RedrawDoor.h"
#include "ui/features/bag/ItemAddSubtractBar.h"

struct Price;

class RenameCardView : public engine::Layer {
public:
    static constexpr const char* kClassName = "RenameCardView";
    static constexpr const char* kRootName = "RenameCardview";
    static constexpr const char* kLayout = "Gui/RenameCard.csb";
    static constexpr const char* kRefreshKey = "delayRefreshUI";
    static constexpr int kRenameCardItem = 600640110;
    static constexpr int kRechargePage = 2;
    static constexpr int kTextOwned = 11800;
    static constexpr int kTextNames = 11801;
    static constexpr int kTextUsed = 11802;
    static constexpr int kTextPriceChanged = 10717;
    static constexpr int kTextShort = 217;
    static constexpr float kCloseDelay = 0.5f;

    using CountBar = ItemAddSubtractBar<RenameCardView, int>;

    static RenameCardView* create();
    ~RenameCardView() override;

    void initLayer(bool usePage, bool hasCard, const std::string& oldName, const std::string& newName, bool buyOnly);
    void refreshUI();
    void showDiamond();
    void itemBarChangedCallback(int* count);
    // The price line for the count the bar holds, from the store's prices now.
    void drawPrice();
    void delayRefreshUI(float dt);

    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickUseCardToUseUseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onUseCardToBuyBuyButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickBuyCardCancelButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickBuyCardBuyButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickAddDiamondsButton(engine::Ref* sender, engine::ui::TouchEventType type);


    // The card's price now and its kind (0 not sold, 1 store price, 2 store discount, 3 the
    // item's own price); a store kind without any price counts as not sold.
    static std::vector<Price> currentPrices(int& kind);
    // The purchase limit of the card's item row, at least 1.
    static int purchaseLimit();

    engine::Node* root() const { return m_root; }
    bool onUsePage() const { return m_usePage; }
    int priceKind() const { return m_priceKind; }
    CountBar* bar() const { return m_bar.get(); }

private:
    void close();
    void resetBar();
    void setOwnedTexts();
    void onCardsBought();
    // The diamonds, the card's price for the count chosen and the cards owned, as the stores
    // hold them.
    void drawHeld();

    engine::Node* m_root = nullptr;
    bool m_usePage = true;
    bool m_hasCard = false;
    bool m_buyOnly = false;
    int m_priceKind = 0;
    std::string m_oldName;
    std::string m_newName;
    engine::Node* m_barHost = nullptr;
    CountBar::Holder m_bar;
    ui::common::Asker m_asker{kClassName, this};
    ui::common::RedrawDoor m_redraw{this, [this] { drawHeld(); },
                                    {&LogicEventSystem::CurrencyUpdate, &LogicEventSystem::StoreDataChange,
                                     &LogicEventSystem::RenameCardCountChange}};
};
