/*
 * Runs a purchase dialog with a quantity picker, opened either for the missing pieces of an
 * enhance card or for one item record. Each init loads a fresh layout through openLayout, stores
 * its record and mode, reads currency, unit price and maximum, binds the buttons and ends with
 * finishOpening. The count and these limits are shared state: buttons and redraws change them, and
 * freshCountView then repaints the number, the price and the preview. A tap on buy checks the
 * balance first and offers a way to get more currency if it is short. A pieces purchase waits for
 * its answer before closing, a goods purchase closes once sent, and a mushroom purchase leaves the
 * dialog open.
 */
#include "ui/features/bag/BuyConform.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/LogicLink.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/item/ItemManager.h"
#include "data/shop/CStoreDataInfoMgr.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/ui/Controls.h"
#include "events/LogicEventSystem.h"
#include "recharge/recharge.pb.h"
#include "shop/shop.pb.h"
#include "ui/common/Ask.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/OfferBoxes.h"
#include "ui/common/UiEvents.h"
#include "ui/features/bag/BagButtons.h"
#include "ui/neighbours/EnhanceCalls.h"
#include "ui/neighbours/LobbyStoreCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/store/ItemCells.h"
#include "ui/store/StoreOffer.h"
#include "util/TextFormatUtil.h"

using config::item::BaseItemConfig;
using engine::ui::TouchEventType;
using ui::neighbours::Neighbour;

namespace {

// Currency ids as they stand in an item's Prices. checkedBalance knows a balance for these two
// alone and answers -1 for another id.
constexpr int kMoneyBooty = 1;
constexpr int kMoneyCoin = 2;
constexpr int kTextRecharge = 217;
constexpr int kTextNoStoreOffer = 10011;
constexpr int kTextEnhanceTitle = 231;
constexpr int kTextEnhanceTips = 232;

// Title and tips text of each sub-mode, and whether both take the item's name.
struct ModeTexts {
    int title;
    int tips;
    bool withName;
};
// Indexed directly by m_mode, so the row order must follow the BuyItem values. A new sub-mode
// needs its row here and a matching upper bound in setItemTexts.
constexpr ModeTexts kModeTexts[] = {
    {10807, 10808, false}, {93502, 93503, false}, {93504, 93505, false}, {10823, 10824, false},
    {10828, 10829, true},  {10828, 10830, true},  {10807, 82002, true},
};

// Slot 2 of Prices is the currency id and slot 3 the amount for one unit. The maximum, the balance
// check and the price label all start from these two.
int priceCurrency(const BaseItemConfig& item) { return item.Prices[2]; }
int pricePerUnit(const BaseItemConfig& item) { return item.Prices[3]; }

// Fits a wide total into the int that the price label takes: 5,000,000,000 is shown as
// 2,147,483,647 instead of wrapping. isMoneyEnough compares the total without this clamp.
int saturated(int64_t v) {
    return static_cast<int>(
        std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The falling item and amount of one drop entry; false when the entry names none.
bool dropEntry(const config::item::FallingGroupCombineConfig::ItemFallingGroupConfig* entry, int& itemId,
               int& amount) {
    // Each test guards the dereference after it. On false both outputs keep the caller's values.
    if (entry == nullptr || entry->Bag == nullptr || !entry->Bag->Drop) return false;
    itemId = entry->Bag->Drop->Values[0];
    amount = entry->Bag->Drop->Values[2];
    return true;
}

}  // namespace

BuyConform* BuyConform::create() { return engine::createObject<BuyConform>(); }

// Announces the closing whichever way the dialog went. The text is kName even when the root was
// added as "BuyPetGem", so listeners must compare with kName.
BuyConform::~BuyConform() {
    StringArgs closed;
    closed.text = kName;
    ui::common::fireUi(&LogicEventSystem::PanelClosed, closed);
}

// The common first step of the three inits. It wipes the record, mode and timers before loading,
// so callers must set their own values after it returns. On false m_root is null and the dialog
// has no record.
bool BuyConform::openLayout(int configType, const char* rootName) {
    setConfigType(configType);
    // Nothing of an earlier opening carries over: its record would answer the wrong events.
    m_enhanceId = 0;
    m_itemConfig = nullptr;
    m_mode = BuyItem_Mushroom;
    // Timers outlive the layout. A running repeat would go on changing the new count, and a
    // pending delayed close would remove the dialog just opened.
    unschedule(kAddKey);
    unschedule(kDelKey);
    unschedule(kCloseKey);
    // The old tree goes before the new one loads, so two layouts never lie on top of each other,
    // and a failed load leaves m_root null, which drawDialog tests.
    if (m_root != nullptr) {
        m_root->removeFromParentAndCleanup(true);
        m_root = nullptr;
    }
    m_root = HelpFunc::CreateUINode(kLayout, true);
    if (m_root == nullptr) {
        engine::log("BuyConform: %s did not load", kLayout);
        return false;
    }
    addChild(m_root, 0, rootName);
    return true;
}

void BuyConform::finishOpening(const char* animation) {
    // A missing timeline costs only the opening animation; the dialog still opens.
    if (engine::Timeline* t = engine::LayoutLoader::createTimeline(kLayout)) {
        m_root->runAction(t);
        t->play(animation, false);
    }
    // Opened after the inits have set record, mode and limits, because drawDialog reads them all.
    m_redraw.open();
    // A dialog opened again keeps the one listener it has.
    if (!m_backKeyBound) {
        m_backKeyBound = true;
        ui::common::addBackKeyListener(this, [this] { removeFromParentAndCleanup(true); });
    }
}

void BuyConform::hearCardGone(bool enhanceMode) {
    // Drops what an earlier opening listened to, so a dialog reopened for an item no longer reacts
    // to the card store.
    m_notices.close();
    if (!enhanceMode) return;
    // The card store no longer holds the card (a sync without it, a logout's clear): nothing is
    // left to buy pieces of, and the dialog closes. The sync holds whoever asked for it.
    m_notices.onStateEvent(&LogicEventSystem::EnhanceInfoUpdate, [this](const LogicEventArgs&) {
        // The pending-close test keeps a repeated event from starting the delay again, for
        // instance when onPiecesBought has already scheduled the close. Going through closeLater
        // also means the dialog is not removed while its own listener is running.
        if (m_enhanceId != 0 && enhanceRecord() == nullptr && !isScheduled(kCloseKey)) closeLater();
    });
}

// Brings the dialog in line with the stores: limits first, then the count against the new maximum,
// then the painting, which uses both.
void BuyConform::drawDialog() {
    if (m_root == nullptr) return;
    if (m_configType == kConfigEnhance) {
        const SEnhanceInfoWithConfig* card = enhanceRecord();
        if (card != nullptr) {
            readEnhanceLimits(*card);
            if (engine::Node* cell = nodes::child(m_root, "Wnd/Card"))
                Neighbour<ui::neighbours::EnhanceCalls>::get().setEnhanceCardView(cell, card, false, false, true, true);
        }
    } else if (m_configType == kConfigItem) {
        readItemLimits();
    }
    // The player's count stays as far as what the store now allows.
    if (m_buyCount > m_maxCount) m_buyCount = m_maxCount;
    // The lower bound comes last and wins. With a count of 5, a maximum of 3 gives 3, while a
    // maximum of 0 gives 0 and then 1, so the picker shows at least 1 even when nothing can be
    // bought.
    if (m_buyCount < 1) m_buyCount = 1;
    freshCountView();
    refreshDoubelReward();
}

// The card is looked up before openLayout, so an unknown id returns false without disturbing a
// dialog that is already open.
bool BuyConform::initLayerWithEnhanceId(int id) {
    const CEnhanceMgr* store = CEnhanceMgr::existing();
    if (store == nullptr || store->FindEnhanceInfoByID(id) == nullptr) {
        engine::log("BuyConform: enhance card %d is not in the card store; nothing to buy", id);
        return false;
    }
    if (!openLayout(kConfigEnhance, kName)) return false;
    // Must stand between openLayout, which zeroes the id, and initData, which finds the card by
    // it.
    m_enhanceId = id;
    initData();
    initBtnConnect();
    hearCardGone(true);
    finishOpening("Birth");
    return true;
}

bool BuyConform::initLayerWithBuyMushroomInfo(const BaseItemConfig* item, int openAnimation) {
    if (item == nullptr) {
        engine::log("BuyConform: no item to buy mushrooms with");
        return false;
    }
    if (!openLayout(kConfigItem, kName)) return false;
    // The pointer is kept, not a copy, so the record has to outlive the dialog.
    m_itemConfig = item;
    m_mode = BuyItem_Mushroom;
    initDataForItem();
    // Hides the card area at opening. freshCountViewForItem shows it again when the item has no
    // drop groups.
    nodes::showAt(m_root, "Wnd/Card", false);
    initBtnConnect();
    hearCardGone(false);
    finishOpening(openAnimation == 1 ? "Birth_CoinBar" : "Birth");
    return true;
}

bool BuyConform::initLayerWithBuyItem(const BaseItemConfig* item, int openAnimation, BuyItem mode) {
    if (item == nullptr) {
        engine::log("BuyConform: no item to buy");
        return false;
    }
    if (!openLayout(kConfigItem, "BuyPetGem")) return false;
    m_itemConfig = item;
    // Set after openLayout, which resets the mode to BuyItem_Mushroom. The mode later picks the
    // texts, the offer on a short balance and the request that is sent.
    m_mode = mode;
    initDataForItem();
    initBtnConnect();
    hearCardGone(false);
    finishOpening(openAnimation == 1 ? "Birth_CoinBar" : "Birth");
    return true;
}

void BuyConform::setBuyCount(int count) {
    // A count out of range is ignored, not clamped: with a maximum of 3, asking for 4 leaves the
    // current count.
    if (count <= 0 || count > m_maxCount) return;
    m_buyCount = count;
    freshCountView();
}

// -1 stands for a currency whose balance is not tracked here, not for an empty purse.
// readItemLimits then allows one unit and isMoneyEnough lets the purchase through.
int BuyConform::checkedBalance() const {
    if (m_currency == kMoneyCoin) return ItemManager::s_pItemManager.getCoinNum();
    if (m_currency == kMoneyBooty) return ItemManager::s_pItemManager.getBootyNum();
    return -1;
}

// Looks the card up afresh on each call and keeps no pointer, because the store can drop the card
// while the dialog is open. Null also in item mode.
const SEnhanceInfoWithConfig* BuyConform::enhanceRecord() const {
    if (m_configType != kConfigEnhance || m_enhanceId == 0) return nullptr;
    const CEnhanceMgr* store = CEnhanceMgr::existing();
    return store != nullptr ? store->FindEnhanceInfoByID(m_enhanceId) : nullptr;
}

// On null the dialog has already removed itself, so the caller must return at once.
const SEnhanceInfoWithConfig* BuyConform::enhanceRecordOrClose(const char* where) {
    if (const SEnhanceInfoWithConfig* r = enhanceRecord()) return r;
    engine::log("BuyConform: enhance card %d is gone from the card store (%s); closing", m_enhanceId, where);
    m_enhanceId = 0;
    removeFromParentAndCleanup(true);
    return nullptr;
}

// The maximum is the number of missing pieces, whatever the balance: 50 needed and 30 owned give
// 20, 60 owned give 0. Whether the player can pay is checked at the tap on buy.
void BuyConform::readEnhanceLimits(const SEnhanceInfoWithConfig& card) {
    // Pieces already complete (or the card owned) leave nothing to buy.
    m_maxCount = std::max(0, card.needPieces - card.ownPieces);
    if (card.pieceItem != nullptr) {
        m_currency = priceCurrency(*card.pieceItem);
        m_unitPrice = pricePerUnit(*card.pieceItem);
    }
    if (card.hasCard) m_maxCount = 0;
}

void BuyConform::initData() {
    m_buyCount = 1;
    const SEnhanceInfoWithConfig* card = enhanceRecord();
    if (card == nullptr) return;
    readEnhanceLimits(*card);
    nodes::setTextAt(m_root, "Wnd/Title", nodes::text(kTextEnhanceTitle));
    nodes::setTextAt(m_root, "Wnd/Tips", nodes::text(kTextEnhanceTips));
    // The buy button is bound here and in initDataForItem, not in initBtnConnect, because the two
    // kinds of dialog have different purchase handlers.
    nodes::bindTouchAt(m_root, "Wnd/Btn_Buy",
                       [this](engine::Ref* s, TouchEventType t) { onClickPurchaseButton(s, t); });
    if (engine::Node* cell = nodes::child(m_root, "Wnd/Card"))
        Neighbour<ui::neighbours::EnhanceCalls>::get().setEnhanceCardView(cell, card, false, false, true, true);
    nodes::showAt(m_root, "Wnd/BuyGold", false);
}

void BuyConform::readItemLimits() {
    if (m_itemConfig == nullptr) return;
    m_currency = priceCurrency(*m_itemConfig);
    m_unitPrice = pricePerUnit(*m_itemConfig);
    const int balance = checkedBalance();
    // Whole units the balance covers: 1000 at a price of 300 gives 3. An untracked currency or a
    // price of 0, which would divide by zero, gives 1. A balance of 200 gives 0, yet drawDialog
    // still shows a count of 1, so a tap on buy reaches the recharge offer.
    m_maxCount = balance != -1 && m_unitPrice != 0 ? balance / m_unitPrice : 1;
}

// Sets values and binds the buy button, but paints nothing; number, price and texts come from
// freshCountView.
void BuyConform::initDataForItem() {
    m_buyCount = 1;
    if (m_itemConfig == nullptr) return;
    readItemLimits();
    nodes::bindTouchAt(m_root, "Wnd/Btn_Buy",
                       [this](engine::Ref* s, TouchEventType t) { onClickBuyMushroomButton(s, t); });
}

bool BuyConform::isMoneyEnough() const {
    const int balance = checkedBalance();
    return balance == -1 || balance >= totalPrice();
}

void BuyConform::freshCountView() {
    if (m_configType == kConfigItem) freshCountViewForItem();
    if (m_configType == kConfigEnhance) freshCountViewForEnhance();
}

void BuyConform::freshCountViewForEnhance() {
    nodes::setTextAt(m_root, "Wnd/SelectNum/Num", std::to_string(m_buyCount));
    if (engine::Node* buy = nodes::child(m_root, "Wnd/Btn_Buy")) {
        // The count alone would not do, since drawDialog holds it at 1 or more; a maximum of 0 is
        // what disables the button.
        bag::setUsable(buy, m_buyCount != 0 && m_maxCount > 0);
        storeview::setMoneyView(ItemManager::s_pItemManager, buy, config::shop::MoneyType(m_currency),
                                saturated(totalPrice()), true);
    }
    const SEnhanceInfoWithConfig* card = enhanceRecord();
    if (card == nullptr) return;
    // Summed wide: pieces owned at the int's end plus the count would wrap negative.
    const int64_t have = int64_t{m_buyCount} + card->ownPieces;
    const int needed = card->needPieces;
    // Shows the state after the purchase: 30 owned plus a count of 5 out of 50 gives 70 percent
    // and the text "35/50". The bar stops at 100 while the text does not, and a need of 0 counts
    // as full instead of dividing by zero.
    const double percent = needed > 0 ? std::min(100.0, static_cast<double>(have) * 100.0 / needed) : 100.0;
    if (auto* bar = nodes::childAs<engine::ui::Slider>(m_root, "Wnd/Card/Bar"))
        bar->setPercent(static_cast<int>(percent));
    // Large enough for the longest case: 20 characters, a slash, 11 characters and the terminator
    // make 33.
    char text[48];
    std::snprintf(text, sizeof text, "%lld/%d", static_cast<long long>(have), needed);
    nodes::setTextAt(m_root, "Wnd/Card/Bar/Num", text);
}

void BuyConform::freshCountViewForItem() {
    nodes::setTextAt(m_root, "Wnd/SelectNum/Num", std::to_string(m_buyCount));
    if (engine::Node* buy = nodes::child(m_root, "Wnd/Btn_Buy")) {
        // Unlike the card's button, this one ignores the maximum, so an item the player cannot
        // afford can still be tapped and leads to the offer for more currency.
        bag::setUsable(buy, m_buyCount != 0, false);
        storeview::setMoneyView(ItemManager::s_pItemManager, buy, config::shop::MoneyType(m_currency),
                                saturated(totalPrice()), true);
    }
    // The preview uses the table's record for this id. If the table has none, neither preview is
    // touched and only the texts below are set.
    const BaseItemConfig* item =
        m_itemConfig != nullptr ? zeph::xconf::TableConfigs::get<BaseItemConfig>(m_itemConfig->Id) : nullptr;
    // An item without drop groups is shown as itself; one with them is shown as the first two
    // drops of its first group.
    if (item != nullptr && item->DropGroups.empty()) {
        nodes::showAt(m_root, "Wnd/Card", true);
        nodes::showAt(m_root, "Wnd/BuyGold", false);
        nodes::showAt(m_root, "Wnd/Card/Bar", false);
        storeview::setItemNodeView(ItemManager::s_pItemManager, nodes::child(m_root, "Wnd/Card/Item"),
                                   item->Id, -1, true, false, false);
        nodes::setTextAt(m_root, "Wnd/Card/Name", item->Name);
    } else if (item != nullptr) {
        nodes::showAt(m_root, "Wnd/Card", false);
        nodes::showAt(m_root, "Wnd/BuyGold", true);
        const auto* group = item->DropGroups.front();
        int ids[2] = {0, 0};
        int amounts[2] = {0, 0};
        const BaseItemConfig* rows[2] = {nullptr, nullptr};
        // All or nothing: both entries must name a drop and both items must be in the table,
        // otherwise neither of the two cards is filled in.
        bool both = group != nullptr && group->Entries.size() >= 2;
        for (int k = 0; both && k < 2; ++k) {
            both = dropEntry(group->Entries[k].get(), ids[k], amounts[k]);
            if (both) rows[k] = zeph::xconf::TableConfigs::get<BaseItemConfig>(ids[k]);
            both = both && rows[k] != nullptr;
        }
        for (int k = 0; both && k < 2; ++k) {
            const std::string card = "Wnd/BuyGold/Card_" + std::to_string(k + 1);
            nodes::setTextAt(m_root, card + "/Name", rows[k]->Name);
            nodes::loadFrame(nodes::child(m_root, card + "/Icon"), rows[k]->Icon);
            // The amount is for the whole purchase, so 500 a unit at a count of 3 shows 1500. The
            // product is taken in 64 bits because two ints can overflow.
            nodes::setTextAt(m_root, card + "/Num", std::to_string(int64_t{amounts[k]} * m_buyCount));
        }
    }
    setItemTexts();
}

void BuyConform::setItemTexts() {
    // Guards the table index below; a mode outside the range leaves the layout's own texts.
    if (m_mode < 0 || m_mode > BuyItem_6) return;
    const ModeTexts& t = kModeTexts[m_mode];
    std::string title = nodes::text(t.title);
    std::string tips = nodes::text(t.tips);
    if (t.withName) {
        const std::string name = m_itemConfig != nullptr ? m_itemConfig->Name : std::string();
        title = TextFormatUtil::getSingleton()->formatText(title, name);
        tips = TextFormatUtil::getSingleton()->formatText(tips, name);
    }
    nodes::setTextAt(m_root, "Wnd/Title", title);
    nodes::setTextAt(m_root, "Wnd/Tips", tips);
}

// Called from drawDialog and not from freshCountView, so stepping the count does not ask the store
// again.
void BuyConform::refreshDoubelReward() {
    if (m_mode != BuyItem_2 || m_configType != kConfigItem) return;
    nodes::showAt(m_root, "Wnd/BuyGold/Icon_Anniversary",
                  Neighbour<ui::neighbours::LobbyStoreCalls>::get().isDoubleRewardOpen(2));
}

void BuyConform::initBtnConnect() {
    nodes::bindTouchAt(m_root, "Wnd/Btn_Close",
                       [this](engine::Ref* s, TouchEventType t) { onClickCloseButton(s, t); });
    nodes::bindTouchAt(m_root, "Wnd/SelectNum/Btn_U",
                       [this](engine::Ref* s, TouchEventType t) { onClickAddCountButton(s, t); });
    nodes::bindTouchAt(m_root, "Wnd/SelectNum/Btn_D",
                       [this](engine::Ref* s, TouchEventType t) { onClickDelCountButton(s, t); });
    nodes::bindTouchAt(m_root, "Wnd/SelectNum/Btn_Max",
                       [this](engine::Ref* s, TouchEventType t) { onClickMaxCountButton(s, t); });
}

void BuyConform::onClickCloseButton(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) removeFromParentAndCleanup(true);
}

bool BuyConform::stepAdd() {
    // Compared wide: a maximum at the int's end must not let the count wrap past it.
    if (m_buyCount < 0 || int64_t{m_buyCount} + 1 > m_maxCount) return false;
    ++m_buyCount;
    freshCountView();
    return true;
}

bool BuyConform::stepDel() {
    // The lowest count is 1. The second test refuses a step whose result would still be above the
    // maximum.
    if (m_buyCount < 2 || m_buyCount - 1 > m_maxCount) return false;
    --m_buyCount;
    freshCountView();
    return true;
}

// A press starts the per-frame repeat, a release inside takes one step, a release outside none.
void BuyConform::countButton(TouchEventType type, const char* key, void (BuyConform::*repeat)(float),
                             bool (BuyConform::*tapStep)()) {
    switch (type) {
        case TouchEventType::Began:
            // One counter serves both buttons, so a press on either begins its own wait before the
            // repeat starts.
            m_holdCounter = 0;
            schedule([this, repeat](float dt) { (this->*repeat)(dt); }, key);
            break;
        // The release step is also taken after a long hold, on top of what the repeat has added.
        case TouchEventType::Ended:
            (this->*tapStep)();
            unschedule(key);
            break;
        case TouchEventType::Canceled:
            unschedule(key);
            break;
        case TouchEventType::Moved:
            break;
    }
}

void BuyConform::onClickAddCountButton(engine::Ref*, TouchEventType type) {
    countButton(type, kAddKey, &BuyConform::addBuyCountUpdate, &BuyConform::stepAdd);
}

void BuyConform::onClickDelCountButton(engine::Ref*, TouchEventType type) {
    countButton(type, kDelKey, &BuyConform::delBuyCountUpdate, &BuyConform::stepDel);
}

void BuyConform::onClickMaxCountButton(engine::Ref*, TouchEventType type) {
    // With a maximum of 0 the tap is ignored, as it would otherwise set the count to 0.
    if (type != TouchEventType::Ended || m_maxCount < 1) return;
    m_buyCount = m_maxCount;
    freshCountView();
}

// Faster the longer the press: one a frame after 20 frames, two after 40, six after 80.
void BuyConform::addBuyCountUpdate(float) {
    const int n = ++m_holdCounter;
    if (n >= 21) stepAdd();
    if (n >= 41) stepAdd();
    // The block of four is taken whole or not at all, and the single steps cover the rest. With a
    // maximum of 95 and a count of 90, the two steps give 92, the block would reach 96 and is
    // skipped, and later frames step on to 95.
    if (n >= 81 && m_buyCount >= -3 && int64_t{m_buyCount} + 4 <= m_maxCount) {
        m_buyCount += 4;
        freshCountView();
    }
}

void BuyConform::delBuyCountUpdate(float) {
    const int n = ++m_holdCounter;
    if (n >= 21) stepDel();
    if (n >= 41) stepDel();
    // At least 5 are needed so that the block leaves 1 or more: from 8 the two steps give 6 and
    // the block 2, and the next frame stops at 1.
    if (n >= 81 && m_buyCount >= 5 && m_buyCount - 4 <= m_maxCount) {
        m_buyCount -= 4;
        freshCountView();
    }
}

void BuyConform::onClickPurchaseButton(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended || m_configType != kConfigEnhance || m_enhanceId == 0) return;
    const SEnhanceInfoWithConfig* card = enhanceRecordOrClose("buy");
    if (card == nullptr) return;
    // Nothing is missing: there is no piece to buy.
    if (m_maxCount <= 0) return;
    if (!isMoneyEnough()) {
        // The shortage is passed as a function, not as a result, so the balance is read anew
        // whenever it is called.
        offerbox::recharge(this, nodes::text(kTextRecharge), [this] { return !isMoneyEnough(); });
        return;
    }
    const BaseItemConfig* piece = card->pieceItem;
    if (piece == nullptr || piece->ComposeTarget == nullptr) {
        engine::log("BuyConform: the piece item of enhance card has no compose target; nothing bought");
        return;
    }
    // The pieces' count change answers the purchase: the window closes once nothing is left to buy.
    static ui::common::AskKind<Int2Args> piecesAsk(
        "a card's pieces purchase", &LogicEventSystem::PiecesInfoUpdate,
        [](const Int2Args& a) { return std::optional(ui::common::Answers::of(a.value1)); });
    // Plain copies for the send function, which thus holds no pointer into the card store.
    const int targetId = piece->ComposeTarget->Id;
    const int pieceId = piece->Id;
    const int count = m_buyCount;
    // The piece id goes with the request as the counterpart of value1 in the event that answers
    // it. When ask returns false the refusal notice appears and the dialog stays open.
    if (!piecesAsk.ask(
            m_asker, pieceId, [targetId, pieceId, count] { return ItemManager::s_pItemManager.ComposeItem(targetId, 1, pieceId, count); },
            [this](const Int2Args&) { onPiecesBought(); }, {.sayRefused = false}))
        bag::showRefusedSend();
}

void BuyConform::onPiecesBought() {
    const SEnhanceInfoWithConfig* card = enhanceRecord();
    // Read again before the test, since the maximum still dates from before the purchase. With 5
    // pieces missing, buying 5 gives 0 and closes, while buying 3 leaves 2 and the dialog stays
    // for another purchase.
    if (card != nullptr) readEnhanceLimits(*card);
    if (card == nullptr || m_maxCount == 0) closeLater();
}

void BuyConform::onClickBuyMushroomButton(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended || m_itemConfig == nullptr) return;
    if (!isMoneyEnough()) {
        // BuyItem_1 leads to the store's coin offer, and to a message if that offer cannot be
        // made; the other modes lead to recharging.
        if (m_mode != BuyItem_1) {
            offerbox::recharge(this, nodes::text(kTextRecharge), [this] { return !isMoneyEnough(); });
        } else if (!storeview::offerStoreCoins()) {
            MessageTip::CreateTips(nodes::text(kTextNoStoreOffer));
        }
        return;
    }
    if (m_mode == BuyItem_Mushroom) {
        pto::recharge::CBuyMushroom m;
        m.set_mushroomnums(m_buyCount);
        if (!data::LogicLink::send(m)) bag::showRefusedSend();
        return;
    }
    if (m_mode < BuyItem_1 || m_mode > BuyItem_6) return;
    pto::shop::CBuyGoods m;
    m.set_shoptype(m_mode == BuyItem_Stardust || m_mode == BuyItem_Protect ? pto::shop::ShopType_4
                                                                           : pto::shop::ShopType_3);
    m.set_goodsid(m_itemConfig->Id);
    m.set_buynums(m_buyCount);
    // A refused send keeps the dialog and its count, so the player can tap again.
    if (!data::LogicLink::send(m)) {
        bag::showRefusedSend();
        return;
    }
    // Kept as the last statement, because removal can destroy the dialog and no member may be used
    // after it.
    removeFromParentAndCleanup(true);
}

void BuyConform::closeLater() {
    // The key lets openLayout cancel a pending close and lets the card listener see that one is
    // already under way.
    scheduleOnce([this](float) { removeFromParentAndCleanup(true); }, kCloseDelay, kCloseKey);
}
