/*
 * Draws a two-page window, one page for using a rename card and one for buying some, and sends the
 * purchase. initLayer loads the layout, binds the buttons and sets the page flag; refreshUI turns
 * that flag into visible nodes. Prices are read anew from the store manager for each draw and each
 * buy press, while the price kind seen at opening is kept for comparison. Store events redraw
 * through drawHeld, which leaves the chosen count alone. An answered purchase leads to
 * onCardsBought, then delayRefreshUI, then close.
 */
#include "ui/features/profile/RenameCardView.h"

#include <algorithm>
#include <cstdint>
#include <functional>

#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "data/LogicLink.h"
#include "data/item/ItemManager.h"
#include "ui/store/RechargeAsk.h"
#include "data/shop/CStoreDataInfoMgr.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/ui/Text.h"
#include "events/LogicEventSystem.h"
#include "shop/shop.pb.h"
#include "ui/common/Ask.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/ConfirmRecheck.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/OfferBoxes.h"
#include "ui/features/bag/BagButtons.h"
#include "ui/features/profile/CreateRole.h"
#include "util/TextFormatUtil.h"

namespace {

using engine::ui::TouchEventType;

constexpr const char* kCardUsePage = "Root/Wnd/UseCard";
constexpr const char* kCardBuyPage = "Root/Wnd/BuyCard";
constexpr const char* kCardCostLabel = "Root/Wnd/BuyCard/Btn_Buy/Num";
constexpr engine::Color4B kCardRed(255, 0, 0, 255);
constexpr engine::Color4B kCardWhite(255, 255, 255, 255);

// The card purchase, answered by the card count's change (the store fires it only when the count
// changed).
ui::common::AskKind<LogicEventArgs>& cardBuyAsk() {
    // A function-local static is built at the first call and shared by every window after that, so
    // the purchase is one and the same ask kind throughout.
    static ui::common::AskKind<LogicEventArgs> kind(
        "the rename card purchase", &LogicEventSystem::RenameCardCountChange,
        [](const LogicEventArgs&) { return std::optional(ui::common::Answers::nothing()); });
    return kind;
}

int cardOwnedCards() { return ItemManager::s_pItemManager.getItemNum(RenameCardView::kRenameCardItem); }

std::string cardOwnedText() {
    return TextFormatUtil::getSingleton()->formatText(nodes::text(RenameCardView::kTextOwned), cardOwnedCards());
}

// What the first price costs for a count, and what the player owns of its money; a list
// without a price costs nothing.
int64_t cardCostOf(const std::vector<Price>& prices, int count) {
    // The count is widened to 64 bits before the multiplication, so a large product keeps its
    // value. Three cards at 200 cost 600.
    return prices.empty() ? 0 : static_cast<int64_t>(count) * prices.front().moneyNums;
}
int64_t cardOwnedMoney(const std::vector<Price>& prices) {
    // With no price there is no money type to look up, so the diamond count stands in. The
    // matching cost is 0, so the label stays white for any balance that is not negative.
    if (prices.empty()) return ItemManager::s_pItemManager.getBootyNum();
    const int item = ItemManager::getItemIdForMoneyType(static_cast<config::shop::MoneyType>(prices.front().moneyType));
    // A negative id means no item stands for this money. The player then counts as owning 0, so a
    // positive cost shows as too expensive.
    return item < 0 ? 0 : ItemManager::s_pItemManager.getItemNum(item);
}

}  // namespace

RenameCardView* RenameCardView::create() { return engine::createObject<RenameCardView>(); }

RenameCardView::~RenameCardView() = default;

// Returns the price list and reports the kind through the reference. After the check below, a
// store kind comes with at least one price, and the buy handler relies on that when it reads the
// first entry.
std::vector<Price> RenameCardView::currentPrices(int& kind) {
    kind = 0;
    std::vector<Price> prices = CStoreDataInfoMgr::Instance()->getItemPrice(kRenameCardItem, kind);
    // A store kind needs a price to name its money; without one the card is not on sale.
    if ((kind == CStoreDataInfoMgr::kRecommended || kind == CStoreDataInfoMgr::kDiscount) && prices.empty())
        kind = CStoreDataInfoMgr::kNotSold;
    return prices;
}

int RenameCardView::purchaseLimit() {
    const auto* row = zeph::xconf::TableConfigs::get<config::item::BaseItemConfig>(kRenameCardItem);
    // A missing row gives 1, and an entry of 0 or less is raised to 1, so the bar's maximum is not
    // below its minimum of 1. An entry of 20 stays 20.
    return std::max(1, row != nullptr ? row->Prices[4] : 1);
}

void RenameCardView::initLayer(bool usePage, bool hasCard, const std::string& oldName, const std::string& newName,
                               bool buyOnly) {
    // A second call changes nothing once the layout is loaded. If loading failed, m_root is still
    // null, so root() tells the caller that there is no window.
    if (m_root != nullptr) return;
    m_root = HelpFunc::CreateUINode(kLayout, true);
    if (m_root == nullptr) {
        engine::log("RenameCardView: %s does not load; no window", kLayout);
        return;
    }
    addChild(m_root, 0, kRootName);
    m_usePage = usePage;
    m_hasCard = hasCard;
    m_buyOnly = buyOnly;
    // The kind is remembered as the player first sees it, and the returned list is dropped. The
    // buy press compares this kind with the one valid at that moment.
    currentPrices(m_priceKind);
    m_oldName = oldName;
    m_newName = newName;

    nodes::bindTouchAt(m_root, "Root/Wnd/Btn_Close", [this](engine::Ref* s, TouchEventType t) { onClickCloseButton(s, t); });
    nodes::bindTouchAt(m_root, "Root/Wnd/UseCard/ToUse/Btn_Sure",
                       [this](engine::Ref* s, TouchEventType t) { onClickUseCardToUseUseButton(s, t); });
    nodes::bindTouchAt(m_root, "Root/Wnd/UseCard/ToBuy/Btn_Buy",
                       [this](engine::Ref* s, TouchEventType t) { onUseCardToBuyBuyButton(s, t); });
    nodes::bindTouchAt(m_root, "Root/Wnd/BuyCard/Btn_Cancel",
                       [this](engine::Ref* s, TouchEventType t) { onClickBuyCardCancelButton(s, t); });
    nodes::bindTouchAt(m_root, "Root/Wnd/BuyCard/Btn_Buy",
                       [this](engine::Ref* s, TouchEventType t) { onClickBuyCardBuyButton(s, t); });

    // Without the host node no bar is made, and the price and purchase code then work with a count
    // of 1.
    m_barHost = nodes::child(m_root, "Root/Wnd/BuyCard/SelectNum");
    if (m_barHost != nullptr) {
        m_bar.hold(CountBar::create());
        m_bar->initData(m_barHost, 1, purchaseLimit(), 1, 1, 10, false);
        m_bar->setCallback(this, &RenameCardView::itemBarChangedCallback);
    }

    // In a buy-only window the add button is greyed, untouchable and has no listener, so the
    // recharge page cannot be reached from it.
    if (auto* add = nodes::childAs<engine::ui::Widget>(m_root, "Root/Wnd/Coin/Btn_Add")) {
        HelpFunc::SetButtonBright(add, !buyOnly);
        add->setBright(!buyOnly);
        add->setTouchEnabled(!buyOnly);
        if (!buyOnly)
            add->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { onClickAddDiamondsButton(s, t); });
    }
    nodes::setTextAt(m_root, "Root/Wnd/UseCard/ToUse/Tips_3",
                     TextFormatUtil::getSingleton()->formatText(nodes::text(kTextNames), oldName, newName));

    refreshUI();
    // The door opens after the first full draw, so redraws caused by the stores start with the
    // pages and the bar already set up.
    m_redraw.open();
    if (engine::Timeline* timeline = engine::LayoutLoader::createTimeline(kLayout)) {
        m_root->runAction(timeline);
        timeline->play("Birth", false);
    }
    ui::common::addBackKeyListener(this, [this] { close(); });
}

void RenameCardView::close() {
    // Removal from the parent may release the last reference. This one keeps the object alive
    // until the function returns.
    engine::RefPtr<RenameCardView> keep(this);
    removeFromParentAndCleanup(true);
}

// Puts the bar back to its starting count with its range unchanged. The value is 1 clamped to the
// range: with 1 to 5, max(1, 1) is 1 and min(1, 5) is 1.
void RenameCardView::resetBar() {
    CountBar* b = m_bar.get();
    if (b == nullptr || m_barHost == nullptr) return;
    const int value = std::min(std::max(b->getMinimum(), 1), b->getMaximum());
    b->initData(m_barHost, b->getMinimum(), b->getMaximum(), 1, value, 10, false);
    // The callback is called by hand with the value the bar now holds, so the price label follows
    // the reset without relying on the bar to report it.
    int reported = b->getValue();
    itemBarChangedCallback(&reported);
}

void RenameCardView::setOwnedTexts() {
    nodes::setTextAt(m_root, "Root/Wnd/UseCard/ToUse/Tips_1", cardOwnedText());
    nodes::setTextAt(m_root, "Root/Wnd/BuyCard/Tips", cardOwnedText());
}

// Drawing the buy page also resets the count to its start. Redraws that must keep the player's
// choice go through drawHeld instead.
void RenameCardView::refreshUI() {
    if (m_root == nullptr) return;
    showDiamond();
    if (m_usePage) {
        nodes::showAt(m_root, kCardUsePage, true);
        nodes::showAt(m_root, kCardBuyPage, false);
        nodes::showAt(m_root, "Root/Wnd/UseCard/ToBuy", !m_hasCard);
        nodes::showAt(m_root, "Root/Wnd/UseCard/ToUse", m_hasCard);
        if (m_hasCard) nodes::setTextAt(m_root, "Root/Wnd/UseCard/ToUse/Tips_1", cardOwnedText());
        return;
    }
    nodes::showAt(m_root, kCardUsePage, false);
    nodes::showAt(m_root, kCardBuyPage, true);
    nodes::setTextAt(m_root, "Root/Wnd/BuyCard/Tips", cardOwnedText());
    resetBar();
}

void RenameCardView::drawPrice() {
    int count = m_bar.get() != nullptr ? m_bar->getValue() : 1;
    itemBarChangedCallback(&count);
}

void RenameCardView::showDiamond() {
    nodes::loadFrame(nodes::child(m_root, "Root/Wnd/Coin/Icon"), "coin_2.png");
    nodes::setTextAt(m_root, "Root/Wnd/Coin/Num", std::to_string(ItemManager::s_pItemManager.getBootyNum()));
}

// Writes the cost for the given count on the buy button. The comparison is strict: a cost of 600
// is red with 599 owned and white with exactly 600.
void RenameCardView::itemBarChangedCallback(int* count) {
    if (count == nullptr) return;
    int kind = 0;
    const std::vector<Price> prices = currentPrices(kind);
    const int64_t cost = cardCostOf(prices, *count);
    auto* label = nodes::childAs<engine::ui::Text>(m_root, kCardCostLabel);
    if (label == nullptr) return;
    label->setString(std::to_string(cost));
    label->setTextColor(cardOwnedMoney(prices) < cost ? kCardRed : kCardWhite);
}

void RenameCardView::delayRefreshUI(float) {
    refreshUI();
    // Closing comes last because it takes the window out of the tree.
    close();
}

void RenameCardView::onClickCloseButton(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) close();
}

void RenameCardView::onClickUseCardToUseUseButton(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    // The change itself is sent by the parent, so this window has to be a direct child of a
    // CreateRole. Under another parent the press is logged and the window stays open.
    auto* editor = dynamic_cast<CreateRole*>(getParent());
    if (editor == nullptr) {
        engine::log("RenameCardView: no profile editor below; nothing to send");
        return;
    }
    // The card as the bag holds it at the press, as the editor judged it at the opening: one
    // spent or gone meanwhile leaves the buy page.
    if (!ui::common::confirmHolds(this, [] { return cardOwnedCards() > 0 ? "" : "the rename card is no longer in the bag"; })) {
        // Runs the buy button's handler as if it had been tapped. The null sender is fine because
        // that handler ignores it.
        onUseCardToBuyBuyButton(nullptr, TouchEventType::Ended);
        return;
    }
    // A change the connection refused has shown its tip; the card is not spent, so we stay.
    if (!editor->sendChange()) return;
    // The card's count changes when the server spends it: the item store tells that, and a
    // purchase still waited for is not answered by a use.
    MessageTip::CreateTips(nodes::text(kTextUsed));
    close();
}

void RenameCardView::onUseCardToBuyBuyButton(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    m_usePage = false;
    refreshUI();
}

void RenameCardView::onClickBuyCardCancelButton(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    // A buy-only window has no use page to go back to, so cancelling closes it.
    if (m_buyOnly) {
        close();
        return;
    }
    m_usePage = true;
    // The reset is done here because refreshUI returns from its use-page branch before reaching
    // its own reset.
    resetBar();
    refreshUI();
}

void RenameCardView::onClickBuyCardBuyButton(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    int kind = 0;
    const std::vector<Price> prices = currentPrices(kind);
    // Only the kind is compared. If the window opened on a discount and the card now has the plain
    // store price, the player gets a tip and the window closes. A new amount within the same kind
    // passes, and the cost below uses it.
    if (kind != m_priceKind) {
        MessageTip::CreateTips(nodes::text(kTextPriceChanged));
        close();
        return;
    }
    const int count = m_bar.get() != nullptr ? m_bar->getValue() : 1;
    if (cardOwnedMoney(prices) < cardCostOf(prices, count)) {
        // The condition handed over reads prices and balance again when called and is true while
        // the money is still short. The count is captured by value, so it stays the one that was
        // pressed.
        offerbox::recharge(this, nodes::text(kTextShort),
                           [count] {
                               int k = 0;
                               const std::vector<Price> now = currentPrices(k);
                               return cardOwnedMoney(now) < cardCostOf(now, count);
                           },
                           kRechargePage);
        return;
    }
    // The switch picks the message for the price kind and wraps it in send. Each lambda copies its
    // message, because the local one ends with its case block.
    std::function<bool()> send;
    switch (kind) {
        case CStoreDataInfoMgr::kRecommended:
        case CStoreDataInfoMgr::kDiscount: {
            const int shop = CStoreDataInfoMgr::Instance()->findShopIDByItemID(kRenameCardItem, false);
            if (shop < 0) {
                engine::log("RenameCardView: no store goods sell the card; nothing bought");
                return;
            }
            pto::shop::CBuyShop m;
            m.set_shopid(static_cast<uint32_t>(shop));
            m.set_usediscount(kind == CStoreDataInfoMgr::kDiscount);
            // Reading the first price is valid here: currentPrices turns both store kinds into
            // kNotSold when the list is empty.
            m.set_moneytype(static_cast<uint32_t>(prices.front().moneyType));
            m.set_count(static_cast<uint32_t>(count));
            send = [m] { return data::LogicLink::send(m); };
            break;
        }
        case CStoreDataInfoMgr::kSold: {
            pto::shop::CBuyBaseItem m;
            m.set_itemid(kRenameCardItem);
            m.set_count(static_cast<uint32_t>(count));
            send = [m] { return data::LogicLink::send(m); };
            break;
        }
        default:
            engine::log("RenameCardView: the card is not sold; nothing bought");
            return;
    }
    // The ask is told not to announce a refused send, so this window shows the bag's notice itself
    // when the ask returns false.
    if (!cardBuyAsk().ask(m_asker, {}, send, [this](const LogicEventArgs&) { onCardsBought(); }, {.sayRefused = false}))
        bag::showRefusedSend();
}

void RenameCardView::onClickAddDiamondsButton(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) storeview::askRechargePage(m_asker, kRechargePage);
}

void RenameCardView::drawHeld() {
    showDiamond();
    // A shop sync may change the card's price; the count chosen stays.
    drawPrice();
    setOwnedTexts();
}

// Its own purchase arrived: the use page, then closed half a second later.
void RenameCardView::onCardsBought() {
    // The flag changes at once, but the pages follow it when the delayed call runs refreshUI. A
    // buy-only window stays on its buy page.
    if (!m_buyOnly) m_usePage = true;
    scheduleOnce([this](float dt) { delayRefreshUI(dt); }, kCloseDelay, kRefreshKey);
}
