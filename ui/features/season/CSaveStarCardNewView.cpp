/*
 * Offers the player a star card to use or more of them to buy, on two panels of one window of
 * which m_useMode shows one. The count bar drives the price line through itemBarChangedCallback. A
 * purchase re-reads the price, checks the balance, sends one of two requests and, once the card
 * count changes, ends in onCardsBought, which closes the window after a delay. Balance, owned
 * count and price are read from the item and store managers each time they are needed. A small
 * rules popup at the end opens and closes in the same way.
 */
#include "ui/features/season/CSaveStarCardNewView.h"

#include <cstdint>
#include <functional>
#include <string>

#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "data/item/ItemManager.h"
#include "ui/store/RechargeAsk.h"
#include "data/shop/CStoreDataInfoMgr.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "events/LogicEventSystem.h"
#include "room/room.pb.h"
#include "shop/shop.pb.h"
#include "ui/common/Ask.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/OfferBoxes.h"
#include "ui/features/activities/ActivityCommon.h"
#include "ui/features/season/SeasonWindowParts.h"
#include "ui/features/store/NewItemHUD.h"
#include "ui/neighbours/WindowOpening.h"

using engine::ui::TouchEventType;

namespace starcard {

ItemManager& items() { return ItemManager::s_pItemManager; }
int ownedCards() { return items().getItemNum(CSaveStarCardNewView::kCardItem); }
std::string ownedText() { return activities::textOf(CSaveStarCardNewView::kTextOwned, ownedCards()); }

// The card purchase, answered by the card count's change (the store fires it only when the count
// changed).
ui::common::AskKind<LogicEventArgs>& buyAsk() {
    // Built on first use and shared by all openings of the window. The reader takes nothing from
    // the event's arguments: its firing is the whole answer.
    static ui::common::AskKind<LogicEventArgs> kind(
        "the star card purchase", &LogicEventSystem::SaveStarCardCountChange,
        [](const LogicEventArgs&) { return std::optional(ui::common::Answers::nothing()); });
    return kind;
}

// A refused purchase says so as the window's other refusals do.
template <class M>
void askToBuy(ui::common::Asker& asker, const M& buy, const char* what, std::function<void()> bought) {
    // True means the request went out, and the answer comes later, so `bought` is captured by copy
    // to outlive this call. The ask's own refusal message is turned off because the toast below
    // gives it; otherwise the player could be told twice.
    if (buyAsk().ask(asker, {}, buy, [bought](const LogicEventArgs&) { bought(); }, {.sayRefused = false})) return;
    engine::log("CSaveStarCardNewView: %s not sent, the logic connection refused it\n", what);
    activities::toastId(activities::kTipNotSent);
}

void playBirth(engine::Node* root, const char* layout) {
    if (root == nullptr) return;
    if (engine::Timeline* t = engine::LayoutLoader::createTimeline(layout)) {
        root->runAction(t);
        // False plays the animation once instead of looping it.
        t->play("Birth", false);
    }
}

}  // namespace starcard

using namespace starcard;

CSaveStarCardNewView* CSaveStarCardNewView::create() { return engine::createObject<CSaveStarCardNewView>(); }

CSaveStarCardNewView::~CSaveStarCardNewView() { m_bar.reset(); }

int CSaveStarCardNewView::unitPrice(int* kind, int* moneyType) {
    int k = 0;
    // Only the first price entry counts. An item with no entries gives price 0 and money type 0,
    // and callers that need just the amount may pass null for either output.
    const std::vector<Price> prices = CStoreDataInfoMgr::Instance()->getItemPrice(kCardItem, k);
    if (kind != nullptr) *kind = k;
    if (moneyType != nullptr) *moneyType = prices.empty() ? 0 : prices.front().moneyType;
    return prices.empty() ? 0 : prices.front().moneyNums;
}

// A maximum below 1 would leave the bar no count to stand on.
int CSaveStarCardNewView::maxBuyCount() {
    const auto* row = zeph::xconf::TableConfigs::get<config::item::BaseItemConfig>(kCardItem);
    // A configured 20 allows up to 20 cards; a missing row, 0 or a negative value allows 1.
    return row != nullptr && row->Param16 >= 1 ? row->Param16 : 1;
}

// `useMode` picks the first panel and `canUse` which half of the use panel is shown. `buyOnly`
// cuts off the way back to the use panel and disables the top-up button.
bool CSaveStarCardNewView::initLayer(bool useMode, bool canUse, bool buyOnly) {
    m_useMode = useMode;
    m_canUse = canUse;
    m_buyOnly = buyOnly;
    // Remembers the kind of price in force at opening; the buy button compares it with the kind at
    // the press.
    unitPrice(&m_priceKind);
    m_root = HelpFunc::CreateUINode(kLayout, true);
    if (m_root == nullptr) {
        engine::log("CSaveStarCardNewView: %s does not load; the window stays empty\n", kLayout);
        return true;
    }
    addChild(m_root, 0, "csavestarcardview");
    nodes::bindTouchAt(m_root, "Root/Wnd/Btn_Close", this, &CSaveStarCardNewView::onClickCloseButton);
    engine::Node* use = nodes::child(m_root, "Root/Wnd/UseCard");
    nodes::bindTouchAt(use, "ToUse/Btn_Use", this, &CSaveStarCardNewView::onClickUseCardToUseUseButton);
    nodes::bindTouchAt(use, "ToUse/Btn_Buy", this, &CSaveStarCardNewView::onClickUseCardToUseBuyButton);
    nodes::bindTouchAt(use, "ToBuy/Btn_Buy", this, &CSaveStarCardNewView::onUseCardToBuyBuyButton);
    engine::Node* buy = nodes::child(m_root, "Root/Wnd/BuyCard");
    nodes::bindTouchAt(buy, "Btn_Cancel", this, &CSaveStarCardNewView::onClickBuyCardCancelButton);
    nodes::bindTouchAt(buy, "Btn_Buy", this, &CSaveStarCardNewView::onClickBuyCardBuyButton);
    m_countNode = nodes::child(buy, "SelectNum");
    // A layout without SelectNum leaves the window with no bar, and the methods below then work
    // with a count of 1.
    if (m_countNode != nullptr) {
        m_bar.hold(CountBar::create());
        // The fifth argument is the starting count, as in resetBar.
        m_bar->initData(m_countNode, 1, maxBuyCount(), 1, 1, 10, false);
        m_bar->setCallback(this, &CSaveStarCardNewView::itemBarChangedCallback);
    }
    if (auto* add = nodes::childAs<engine::ui::Widget>(m_root, "Root/Wnd/Coin/Btn_Add")) {
        add->setBright(!buyOnly);
        add->setTouchEnabled(!buyOnly);
        // In a buy-only window the button is dimmed, ignores touches and gets no handler at all.
        if (!buyOnly) nodes::bindTouch(add, this, &CSaveStarCardNewView::onClickAddDiamondsButton);
    }
    // Star cards gained outside the lobby and the battle, whoever's request brought them.
    m_notices.onEvent(&LogicEventSystem::ProtectStarCardGain, [this](const LogicEventArgs& a) {
        // The event passes a general argument type; arguments that are not an Int2Args are
        // ignored.
        if (const auto* gain = dynamic_cast<const Int2Args*>(&a)) processGetProtectStarCard(gain->value1, gain->value2);
    });
    refreshUI();
    playBirth(m_root, kLayout);
    // The back key closes the window from either panel, whereas Btn_Cancel on the buy panel may
    // lead back to the use panel.
    ui::common::addBackKeyListener(this, [this] { season::closeWindow(this); });
    return true;
}

void CSaveStarCardNewView::refreshUI() {
    // Entering or refreshing the buy panel starts again at the lowest count. In use mode the bar
    // is left alone, so a caller that wants it reset must do so itself.
    if (!m_useMode) resetBar();
    m_redraw.open();
}

void CSaveStarCardNewView::drawCard() {
    showDiamond();
    engine::Node* use = nodes::child(m_root, "Root/Wnd/UseCard");
    engine::Node* buy = nodes::child(m_root, "Root/Wnd/BuyCard");
    nodes::show(use, m_useMode);
    nodes::show(buy, !m_useMode);
    if (m_useMode) {
        // m_canUse is what the opener passed in and is not worked out from the card count, so a
        // player may own cards and still see ToBuy.
        nodes::showAt(use, "ToUse", m_canUse);
        nodes::showAt(use, "ToBuy", !m_canUse);
        if (m_canUse) {
            nodes::setTextAt(use, "ToUse/Tips", ownedText());
        } else {
            // With 2 cards owned Tips_1 shows the count; with 0 Tips_2 shows the fixed text.
            const bool none = ownedCards() <= 0;
            nodes::showAt(use, "ToBuy/Tips_2", none);
            nodes::showAt(use, "ToBuy/Tips_1", !none);
            if (none)
                nodes::setTextAt(use, "ToBuy/Tips_2", nodes::text(kTextNoCard));
            else
                nodes::setTextAt(use, "ToBuy/Tips_1", ownedText());
        }
        return;
    }
    nodes::setTextAt(buy, "Tips", ownedText());
    drawPrice();
}

// The bar back at its lowest count, redrawn, and the price line for it.
void CSaveStarCardNewView::resetBar() {
    int count = 1;
    if (CountBar* bar = m_bar.get()) {
        // The start is the bar's minimum but at least 1, then clamped to its range: a range of 1
        // to 20 gives 1.
        count = bar->clamp(std::max(bar->getMinimum(), 1));
        bar->initData(m_countNode, bar->getMinimum(), bar->getMaximum(), 1, count, 10, false);
    }
    // Called directly so that the price line is also written when there is no bar.
    itemBarChangedCallback(&count);
}

void CSaveStarCardNewView::drawPrice() {
    int count = m_bar.get() != nullptr ? m_bar->getValue() : 1;
    itemBarChangedCallback(&count);
}

void CSaveStarCardNewView::showDiamond() {
    nodes::loadFrame(nodes::child(m_root, "Root/Wnd/Coin/Icon"), "coin_2.png");
    // The figure shown is the same balance that the price colour and the buy button compare with
    // the cost.
    nodes::setTextAt(m_root, "Root/Wnd/Coin/Num", std::to_string(items().getBootyNum()));
}

void CSaveStarCardNewView::itemBarChangedCallback(int* count) {
    if (count == nullptr) return;
    // Widened before multiplying: 50,000 cards at 50,000 each make 2,500,000,000, which does not
    // fit a 32-bit int.
    const int64_t cost = static_cast<int64_t>(*count) * unitPrice(nullptr);
    auto* num = nodes::childAs<engine::ui::Text>(m_root, "Root/Wnd/BuyCard/Btn_Buy/Num");
    if (num == nullptr) return;
    num->setString(std::to_string(cost));
    // An exact balance is enough: with a cost of 300, 300 owned stays white and 299 turns red.
    // Both colours are set, so the red goes away again when the count is lowered.
    const bool short_ = items().getBootyNum() < cost;
    num->setTextColor(short_ ? engine::Color4B(255, 0, 0, 255) : engine::Color4B(255, 255, 255, 255));
}

// The switch and the close follow only a request that went out: a refused one changes nothing.
void CSaveStarCardNewView::onClickUseCardToUseUseButton(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    pto::room::CSelProtectStarCard use;
    use.set_usestarcard(true);
    if (!activities::sendOrTip(use, "CSaveStarCardNewView", "CSelProtectStarCard")) return;
    activities::toastId(kTextUsed);
    // The local flag is set as soon as the request is out; nothing here waits for a reply.
    items().setProtectStarCard(true);
    close();
}

void CSaveStarCardNewView::onClickUseCardToUseBuyButton(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    m_useMode = false;
    refreshUI();
}

void CSaveStarCardNewView::onUseCardToBuyBuyButton(engine::Ref* sender, TouchEventType type) {
    // The touch type is passed on, so the test for Ended still happens there.
    onClickUseCardToUseBuyButton(sender, type);
}

void CSaveStarCardNewView::onClickBuyCardCancelButton(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    // A buy-only window has no use panel to go back to, so cancel closes it.
    if (m_buyOnly) {
        close();
        return;
    }
    m_useMode = true;
    // Needed here because refreshUI skips the bar once m_useMode is true.
    resetBar();
    refreshUI();
}

void CSaveStarCardNewView::onClickBuyCardBuyButton(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    int kind = 0;
    int moneyType = 0;
    const int price = unitPrice(&kind, &moneyType);
    // Only the kind is compared. The amount was read afresh just above, so the cost below uses the
    // current price.
    if (kind != m_priceKind) {
        activities::toastId(kTextPriceChanged);
        close();
        return;
    }
    const int count = m_bar.get() != nullptr ? m_bar->getValue() : 1;
    const int64_t cost = static_cast<int64_t>(count) * price;
    // With 5 cards at 60 the cost is 300: a balance of 250 leads to the recharge offer and no
    // purchase is sent. The lambda reads the balance again when called, holding its own copy of
    // the cost, and is true while the player is still short.
    if (items().getBootyNum() < cost) {
        offerbox::recharge(this, nodes::text(kTextRecharge), [cost] { return items().getBootyNum() < cost; });
        return;
    }
    // Kinds 1 and 2 buy through the shop entry found for the card, with 2 setting the discount
    // flag. Kind 3 buys by item id and sends no money type. Other kinds, such as the 0 that `kind`
    // starts with, send nothing.
    if (kind == 1 || kind == 2) {
        pto::shop::CBuyShop buy;
        buy.set_shopid(static_cast<uint32_t>(CStoreDataInfoMgr::Instance()->findShopIDByItemID(kCardItem, false)));
        buy.set_usediscount(kind == 2);
        buy.set_moneytype(static_cast<uint32_t>(moneyType));
        buy.set_count(static_cast<uint32_t>(count));
        starcard::askToBuy(m_asker, buy, "CBuyShop", [this] { onCardsBought(); });
    } else if (kind == 3) {
        pto::shop::CBuyBaseItem buy;
        buy.set_itemid(static_cast<uint32_t>(kCardItem));
        buy.set_count(static_cast<uint32_t>(count));
        starcard::askToBuy(m_asker, buy, "CBuyBaseItem", [this] { onCardsBought(); });
    }
}

void CSaveStarCardNewView::onClickAddDiamondsButton(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) storeview::askRechargePage(m_asker, 2);
}

void CSaveStarCardNewView::onClickCloseButton(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) close();
}

// Its own purchase arrived: the use panel, then closed half a second later.
void CSaveStarCardNewView::onCardsBought() {
    // A buy-only window keeps its mode. For the others the mode is only recorded here, and the
    // redraw is left to delayRefreshUI.
    if (!m_buyOnly) m_useMode = true;
    scheduleOnce([this](float) { delayRefreshUI(); }, kCloseDelay, "delayRefreshUI");
}

void CSaveStarCardNewView::delayRefreshUI() {
    refreshUI();
    close();
}

void CSaveStarCardNewView::processGetProtectStarCard(int itemId, int count) {
    engine::Node* parent = getParent();
    if (parent == nullptr) return;
    // Takes down an earlier gain popup, so the parent shows one at a time.
    parent->removeChildByName(kGainName, true);
    NewItemHUD* popup = ui::neighbours::openWindow<NewItemHUD>(
        this,
        [](int item, int n) {
            NewItemHUD* made = NewItemHUD::create();
            if (made != nullptr) made->addItem(item, n, 0, 0);
            return made;
        },
        itemId, count);
    if (popup == nullptr) return;
    // Added to the parent and not to this window, so the popup stays up when the window closes
    // after a purchase.
    parent->addChild(popup, 999, kGainName);
}

void CSaveStarCardNewView::close() { season::closeWindow(this); }

// --- the rules popup

CSaveStarCardNewRule* CSaveStarCardNewRule::create() { return engine::createObject<CSaveStarCardNewRule>(); }

// A failed layout still returns true, leaving the caller an empty popup with neither buttons nor a
// back key listener.
bool CSaveStarCardNewRule::initLayer() {
    m_root = HelpFunc::CreateUINode(kLayout, true);
    if (m_root == nullptr) {
        engine::log("CSaveStarCardNewRule: %s does not load; the popup stays empty\n", kLayout);
        return true;
    }
    addChild(m_root, 0, "csavestarcardviewrule");
    nodes::bindTouchAt(m_root, "Root/Wnd/Btn_Close", this, &CSaveStarCardNewRule::onClickCloseButton);
    // Ok and Close share one handler, as the popup has nothing to confirm.
    nodes::bindTouchAt(m_root, "Root/Wnd/Btn_Ok", this, &CSaveStarCardNewRule::onClickCloseButton);
    playBirth(m_root, kLayout);
    ui::common::addBackKeyListener(this, [this] { season::closeWindow(this); });
    return true;
}

void CSaveStarCardNewRule::onClickCloseButton(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) season::closeWindow(this);
}
