/*
 * Works out how many of the next stamina purchases the player can pay for, and turns the chosen
 * count into one request. The config table and the count of purchases made feed affordableCount,
 * whose result caps m_count; refreshAddView then redraws the number, the buttons, the price and
 * the stamina from m_count. Taps, held buttons and the redraw door change the count and end in
 * that same refresh. initLayer has to succeed before the other members are used, since they write
 * into m_root.
 */
#include "ui/features/bag/BuyPhysicalView.h"

#include <algorithm>
#include <limits>

#include "config/TableConfigs.h"
#include "config/fight/PveRecords.h"
#include "config/item/ItemRecords.h"
#include "data/LogicLink.h"
#include "data/item/ItemManager.h"
#include "data/role/RoleClamp.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "events/LogicEventSystem.h"
#include "room2/room2.pb.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/bag/BagButtons.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/PveStageCalls.h"
#include "ui/store/ItemCells.h"

using config::fight::PVEPowerBuyConfig;
using engine::ui::TouchEventType;

namespace {

// Purchase numbers start at 1, so a smaller number has no row. Callers treat a null row as price 0
// and stamina 0.
const PVEPowerBuyConfig* purchaseRow(int n) {
    if (n < 1) return nullptr;
    return zeph::xconf::TableConfigs::get<PVEPowerBuyConfig>(data::levelRowId(n, 452));
}

// The table's row count is the cap on purchases, so adding or removing a row changes how many can
// be bought.
int purchaseLimit() {
    return static_cast<int>(
        zeph::xconf::TableConfigs::getTableConf_internal(PVEPowerBuyConfig::runtime_typeid()).size());
}

int purchasesMade() {
    return ui::neighbours::Neighbour<ui::neighbours::PveStageCalls>::get().powerBuyTimes();
}

// Without a currency item the balance counts as 0, so nothing that has a price is affordable.
int ownedCurrency() {
    const int item = BuyPhysicalView::currencyItem();
    return item != 0 ? ItemManager::s_pItemManager.getItemNum(item) : 0;
}

}  // namespace

BuyPhysicalView* BuyPhysicalView::create() { return engine::createObject<BuyPhysicalView>(); }

// A row without a cost also answers 0, which affordableCount would take as free; its bound on the
// rows left keeps it from running on past the table.
int BuyPhysicalView::priceOf(int n) {
    const PVEPowerBuyConfig* row = purchaseRow(n);
    return row != nullptr && row->Cost ? row->Cost->Count : 0;
}

int BuyPhysicalView::staminaOf(int n) {
    const PVEPowerBuyConfig* row = purchaseRow(n);
    return row != nullptr ? row->Amount : 0;
}

// The first row that names a cost item decides for the whole dialog, so the rows are expected to
// share one currency.
int BuyPhysicalView::currencyItem() {
    for (const auto& [id, rec] :
         zeph::xconf::TableConfigs::getTableConf_internal(PVEPowerBuyConfig::runtime_typeid())) {
        const auto* row = static_cast<const PVEPowerBuyConfig*>(rec);
        if (row->Cost && row->Cost->Item != nullptr) return row->Cost->Item->Id;
    }
    return 0;
}

// Prices are added up purchase by purchase, because each may differ. With 2 made, 5 rows, 180
// owned and prices 50, 100 and 100 for purchases 3 to 5, the totals run 50, 150, 250; the third
// passes 180, so the answer is 2. With the limit reached or passed, the loop does not start and
// the answer is 0.
int BuyPhysicalView::affordableCount() {
    const int made = purchasesMade();
    const int left = purchaseLimit() - std::max(0, made);
    const int64_t owned = ownedCurrency();
    int64_t total = 0;
    int n = 0;
    while (n < left) {
        total += priceOf(made + n + 1);
        if (total > owned) break;
        ++n;
    }
    return n;
}

bool BuyPhysicalView::initLayer(int itemId, const std::string& title, const std::string& tips) {
    m_itemId = itemId;
    m_maxCount = affordableCount();
    m_root = HelpFunc::CreateUINode(kLayout, true);
    if (m_root == nullptr) {
        engine::log("BuyPhysicalView: %s did not load", kLayout);
        return false;
    }
    addChild(m_root, 0, kName);
    initBtnConnect();
    nodes::setTextAt(m_root, "Wnd/Title", title);
    nodes::setTextAt(m_root, "Wnd/Tips", tips);
    // BuyConform uses the same layout file, so the card part is shown and the other part hidden
    // explicitly.
    nodes::showAt(m_root, "Wnd/Card", true);
    nodes::showAt(m_root, "Wnd/BuyGold", false);
    setItem();
    setButton();
    // Opened after the root is in place, because drawCounts writes into m_root.
    m_redraw.open();
    if (engine::Timeline* t = engine::LayoutLoader::createTimeline(kLayout)) {
        m_root->runAction(t);
        t->play("Birth", false);
    }
    ui::common::addBackKeyListener(this, [this] { removeFromParentAndCleanup(true); });
    return true;
}

// The new limit must be stored before clamp runs, as clamp reads m_maxCount.
void BuyPhysicalView::drawCounts() {
    m_maxCount = affordableCount();
    m_count = clamp(m_count);
    refreshAddView();
}

void BuyPhysicalView::initBtnConnect() {
    nodes::bindTouchAt(m_root, "Wnd/Btn_Close",
                       [this](engine::Ref* s, TouchEventType t) { onClickCloseButton(s, t); });
    nodes::bindTouchAt(m_root, "Wnd/SelectNum/Btn_U",
                       [this](engine::Ref* s, TouchEventType t) { onClickItemBarRightButton(s, t); });
    nodes::bindTouchAt(m_root, "Wnd/SelectNum/Btn_D",
                       [this](engine::Ref* s, TouchEventType t) { onClickItemBarLeftButton(s, t); });
    nodes::bindTouchAt(m_root, "Wnd/SelectNum/Btn_Max",
                       [this](engine::Ref* s, TouchEventType t) { onClickItemBarMaxButton(s, t); });
    nodes::bindTouchAt(m_root, "Wnd/Btn_Buy",
                       [this](engine::Ref* s, TouchEventType t) { onClickPurchaseButton(s, t); });
}

// The count on the item node is filled later by refreshAddView, which writes the stamina total
// there. An id without a record gets an empty name.
void BuyPhysicalView::setItem() {
    nodes::showAt(m_root, "Wnd/Card/Bar", false);
    storeview::setItemNodeView(ItemManager::s_pItemManager, nodes::child(m_root, "Wnd/Card/Item"), m_itemId,
                               -1, true, false, false);
    const auto* item = zeph::xconf::TableConfigs::get<config::item::BaseItemConfig>(m_itemId);
    nodes::setTextAt(m_root, "Wnd/Card/Name", item != nullptr ? item->Name : std::string());
}

void BuyPhysicalView::setButton() {
    engine::Node* buy = nodes::child(m_root, "Wnd/Btn_Buy");
    if (buy == nullptr) return;
    bag::setUsable(buy, affordableCount() != 0);
    const int made = purchasesMade();
    const int64_t owned = ownedCurrency();
    int64_t price = 0;
    for (int n = 1; n <= m_count; ++n) {
        // The purchases made are the server's count: the next one past the largest has no price.
        if (made > INT32_MAX - n) break;
        const int64_t next = price + priceOf(made + n);
        if (next > owned) break;
        price = next;
    }
    // The cast cannot overflow: price grows only while it stays within owned, and owned comes from
    // an int.
    storeview::setItemMoneyView(ItemManager::s_pItemManager, buy, currencyItem(), static_cast<int>(price),
                                true);
}

// Every change of the count ends here. Reaching a bound also stops the repeat that was heading to
// it, so a held button does not tick on at the limit.
void BuyPhysicalView::refreshAddView() {
    nodes::setTextAt(m_root, "Wnd/SelectNum/Num", std::to_string(m_count));
    const bool aboveMin = m_minCount < m_count;
    const bool belowMax = m_count < m_maxCount;
    bag::setUsable(nodes::child(m_root, "Wnd/SelectNum/Btn_D"), aboveMin);
    if (!aboveMin) unschedule(kSubKey);
    bag::setUsable(nodes::child(m_root, "Wnd/SelectNum/Btn_U"), belowMax);
    if (!belowMax) unschedule(kAddKey);
    bag::setUsable(nodes::child(m_root, "Wnd/SelectNum/Btn_Max"), belowMax);
    setButton();
    // The count is 0 when nothing is affordable; the stamina figure is then left as it was.
    if (m_count < 1) return;
    const int made = purchasesMade();
    int64_t stamina = 0;
    for (int n = 1; n <= m_count && made <= INT32_MAX - n; ++n) stamina += staminaOf(made + n);
    if (stamina == 0) return;
    if (engine::Node* num = nodes::child(m_root, "Wnd/Card/Item/Num")) {
        nodes::setText(num, std::to_string(stamina));
        num->setVisible(true);
    }
}

// The upper bound is applied last and wins: with a minimum of 1 and a maximum of 0, any value
// gives 0.
int BuyPhysicalView::clamp(int v) const { return std::min(std::max(m_minCount, v), m_maxCount); }

void BuyPhysicalView::step(int by) {
    m_count = clamp(m_count + by);
    refreshAddView();
}

void BuyPhysicalView::onClickCloseButton(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) removeFromParentAndCleanup(true);
}

// A press stops the opposite repeat and starts its own; a release inside takes the tap step.
void BuyPhysicalView::countButton(TouchEventType type, const char* key, const char* opposite, int sign) {
    switch (type) {
        case TouchEventType::Began:
            m_heldTime = 0.f;
            unschedule(opposite);
            // The repeat starts ticking at once, but repeat() holds the steps back until the hold
            // delay has passed.
            schedule([this, sign](float dt) { sign > 0 ? successiveAdd(dt) : successiveSub(dt); },
                     m_repeatInterval, key);
            break;
        case TouchEventType::Ended:
            m_heldTime = 0.f;
            // The tap step is taken on release after a long hold too; a cancelled touch takes
            // none.
            step(sign * m_tapStep);
            unschedule(key);
            break;
        case TouchEventType::Canceled:
            unschedule(key);
            break;
        case TouchEventType::Moved:
            break;
    }
}

void BuyPhysicalView::onClickItemBarRightButton(engine::Ref*, TouchEventType type) {
    countButton(type, kAddKey, kSubKey, 1);
}

void BuyPhysicalView::onClickItemBarLeftButton(engine::Ref*, TouchEventType type) {
    countButton(type, kSubKey, kAddKey, -1);
}

// With the default values ticks come every 0.04 s and do nothing for the first 0.6 s; after that
// each adds or removes one, about 25 a second.
void BuyPhysicalView::repeat(float dt, int sign) {
    m_heldTime += dt;
    if (m_heldTime > m_holdDelay) step(sign * m_holdStep);
}

void BuyPhysicalView::successiveAdd(float dt) { repeat(dt, 1); }

void BuyPhysicalView::successiveSub(float dt) { repeat(dt, -1); }

void BuyPhysicalView::onClickItemBarMaxButton(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    m_heldTime = 0.f;
    // Both repeats are stopped first, so that no later tick moves the count away from the maximum.
    unschedule(kAddKey);
    unschedule(kSubKey);
    m_count = affordableCount();
    refreshAddView();
}

void BuyPhysicalView::onClickPurchaseButton(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    // The currency may have fallen since the count was chosen: never ask for more than it pays.
    m_maxCount = affordableCount();
    // When the balance no longer covers the count, nothing is sent: the count is lowered and
    // redrawn, and the player has to press again.
    if (m_count > m_maxCount || m_maxCount == 0) {
        m_count = clamp(m_count);
        refreshAddView();
        return;
    }
    // The request carries just the number of purchases, not the price the dialog showed.
    pto::room2::CPVEFightPowerBuy m;
    m.set_buynumber(m_count);
    if (!data::LogicLink::send(m)) {
        // A refused send leaves the dialog open with its count, so the player can try again.
        bag::showRefusedSend();
        return;
    }
    // Kept as the last statement, since the removal can destroy the dialog.
    removeFromParentAndCleanup(true);
}
