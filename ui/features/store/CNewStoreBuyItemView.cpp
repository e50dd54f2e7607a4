/*
 * Builds the store's buy dialog, keeps its price and marks drawn, and turns a press on buy into a
 * refusal or a sent purchase. openOnStore makes the dialog and initLayer fills it once, choosing
 * between a commodity, copied at opening, and a gold-house goods, looked up again by id whenever
 * it is needed. The count bar and, for gold-house goods, the redraw door lead to drawPrice, which
 * prices through priceFor and then sets the marks. The buy press trusts nothing drawn: it works
 * out the cost anew, checks the balance, sends, and closes only when the send was accepted.
 */
#include "ui/features/store/CNewStoreBuyItemView.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "config/TableConfigs.h"
#include "config/hero/HeroRosterRecords.h"
#include "config/item/ItemRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/LogicLink.h"
#include "data/StoreSlots.h"
#include "data/clock/CTimeMgr.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/item/ItemManager.h"
#include "data/market/MarketDataManager.h"
#include "data/role/RoleClamp.h"
#include "data/role/RoleInfoManager.h"
#include "engine/Director.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "events/LogicEventSystem.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/OfferBoxes.h"
#include "ui/common/UiEvents.h"
#include "ui/features/bag/BagButtons.h"
#include "ui/features/bag/CoinBar.h"
#include "ui/features/bag/BuyConform.h"
#include "ui/features/store/CStoreView.h"
#include "ui/features/store/StoreSlotFill.h"
#include "ui/store/ItemCells.h"
#include "ui/store/StoreOffer.h"
#include "util/TextFormatUtil.h"
#include "util/TierPrice.h"
#include "ui/neighbours/WindowOpening.h"

using config::item::BaseItemConfig;
using engine::ui::TouchEventType;
using zeph::xconf::TableConfigs;

namespace {

constexpr int kBiTextCoinShort = 201;
constexpr int kBiTextBootyShort = 217;
constexpr int kBiTextStock = 450;
constexpr int kBiTextPiecesMissing = 455;
constexpr int kBiTextChickenShort = 2503;
constexpr int kBiTextDragonShort = 10704;
constexpr int kBiTextLevel = 10705;
constexpr int kBiTextOwned = 10708;
constexpr int kBiTextSoldOut = 10716;
constexpr int kBiTextDiscountChanged = 10717;
constexpr int kBiRechargePage = 2;
// Compared with Classification[0], while the three type values below are compared with
// Classification[1]; the two columns are not interchangeable.
constexpr int kBiPieceClass = 3;
constexpr int kBiTreasureCaseType = 1;
constexpr int kBiHeroType = 2;
constexpr int kBiSkinType = 18;
constexpr const engine::Color4B kBiWhite{255, 255, 255, 255};
constexpr const char* kBiCost = "Root/Wnd/Main/Btn_Buy/Cost";

int64_t bi_now() { return CTimeMgr::Instance()->GetCurTime(); }
ItemManager& bi_items() { return ItemManager::s_pItemManager; }

std::string bi_formatted(int textId, int64_t value) {
    return TextFormatUtil::getSingleton()->formatText(nodes::text(textId), value);
}

// Saturates instead of wrapping: 3,000,000,000 becomes 2,147,483,647, so a huge price or stock
// never turns negative in an int.
int bi_clampInt(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }

int64_t bi_level() { return static_cast<int64_t>(RoleInfoManager::s_Instance.m_selfInfo.level); }

// A limit below 1 means no limit, so such goods never sell out. With a limit of 5, 4 sold is still
// open and 5 sold is gone.
bool bi_goodsSoldOut(const pto::shop::Goods& g) { return g.limitnum() >= 1 && g.sellnums() >= g.limitnum(); }

}  // namespace

// Gives a bare layer: nothing is loaded until initLayer has returned true.
CNewStoreBuyItemView* CNewStoreBuyItemView::create() { return engine::createObject<CNewStoreBuyItemView>(); }

CNewStoreBuyItemView::~CNewStoreBuyItemView() = default;

CNewStoreBuyItemView* CNewStoreBuyItemView::openOnStore(int id, bool soldOut, bool marketGoods, bool owned,
                                                        int buyTab) {
    if (data::StoreSlots::sceneType() != data::kSceneLobby) return nullptr;
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    // Opened in the store window alone: its owner by type, so it is known to open there.
    auto* store = scene != nullptr ? dynamic_cast<CStoreView*>(scene->getChildByName(kStoreViewName)) : nullptr;
    if (store == nullptr) return nullptr;
    // The open dialog goes before the new one is tried, so two never share kName. It is gone even
    // when the new offer is then refused.
    store->removeChildByName(kName, true);
    // A refused one is never added and goes with the pool.
    CNewStoreBuyItemView* dialog = ui::neighbours::openWindow<CNewStoreBuyItemView>(
        store,
        [](int goods, bool gone, bool market, bool had, int tab) -> CNewStoreBuyItemView* {
            CNewStoreBuyItemView* made = create();
            return made != nullptr && made->initLayer(goods, gone, market, had, tab) ? made : nullptr;
        },
        id, soldOut, marketGoods, owned, buyTab);
    if (dialog == nullptr) return nullptr;
    // Added by name, since the name is how the next opening finds this dialog to replace it.
    store->addChild(dialog, kZOrder, kName);
    return dialog;
}

int CNewStoreBuyItemView::getItemPrice(int start, int count, const std::string& priceText) {
    return util::tierPrice(start, count, priceText);
}

// The pointer leads into the market store's own list, so it must not be kept past a change of that
// list. Callers use it at once, and initLayer copies the record it needs for longer.
const pto::shop::Goods* CNewStoreBuyItemView::goods() const {
    const auto& list = MarketDataManager::s_Instance.m_goldHouseGoods;
    const int id = m_goodsId;
    auto it = std::find_if(list.begin(), list.end(), [id](const pto::shop::Goods& g) { return g.goodsid() == id; });
    return it != list.end() ? &*it : nullptr;
}

// On false the two outputs are left as they were, so callers set them to 0 first. Both kinds of
// offer answer for the whole count, not for one unit.
bool CNewStoreBuyItemView::priceFor(int count, int64_t now, int& price, int& moneyType) const {
    if (m_marketGoods) {
        const pto::shop::Goods* g = goods();
        if (g == nullptr) return false;
        // Every unit at its own tier: what is shown is what is checked.
        price = getItemPrice(g->sellnums(), count, g->buyprice());
        moneyType = g->moneytype();
        return true;
    }
    // The moment passed in decides which price holds, so the same commodity can cost something
    // else at a later call.
    const Price* unit = CStoreDataInfoMgr::priceInForce(m_commodity, now);
    if (unit == nullptr) return false;
    // Multiplied in 64 bits before the clamp: 30,000 a unit times 100,000 units is 3,000,000,000,
    // which would overflow an int.
    price = bi_clampInt(int64_t{unit->moneyNums} * count);
    moneyType = unit->moneyType;
    return true;
}

// Works once for each dialog: a second call finds m_root set and returns false. All refusals come
// before the layout is added, so a false return leaves no children; from there on, missing nodes
// only leave parts of the dialog out.
bool CNewStoreBuyItemView::initLayer(int id, bool soldOut, bool marketGoods, bool owned, int buyTab) {
    if (m_root != nullptr) return false;
    m_soldOut = soldOut;
    m_marketGoods = marketGoods;
    m_owned = owned;
    m_buyTab = buyTab;
    // Kept for the press, which compares it with the discount's start to tell whether the discount
    // began while the dialog was open.
    m_openTime = bi_now();
    pto::shop::Goods opened;
    if (marketGoods) {
        m_goodsId = id;
        const pto::shop::Goods* g = goods();
        if (g == nullptr) {
            engine::log("CNewStoreBuyItemView: goods %d is not in the gold house", id);
            return false;
        }
        // A copy, so the stock, the count limit and the price tiers below come from one record.
        opened = *g;
        m_itemId = opened.goodsitemid();
    } else {
        // Copied into the member and not read again from the store data while the dialog lives;
        // only the time it is judged at moves on.
        m_commodity = CStoreDataInfoMgr::Instance()->getCommodityForID(id);
        if (m_commodity.id == -1 || m_commodity.prices.empty() || !storefill::tagOf(m_commodity.id)) {
            engine::log("CNewStoreBuyItemView: commodity %d is not on sale, has no price or an id out of range", id);
            return false;
        }
        // A commodity may hold several items, but only the first is shown. With none the id is -1,
        // and the item lookups below have to cope with finding no row.
        m_itemId = m_commodity.itemIds.empty() ? -1 : m_commodity.itemIds.front();
    }

    const BaseItemConfig* item = TableConfigs::get<BaseItemConfig>(m_itemId);
    const int itemType = item != nullptr ? item->Classification[1] : 0;
    const config::item::TreasureCaseFallingPreviewConfig* preview =
        itemType == kBiTreasureCaseType ? storefill::treasurePreviewOf(item) : nullptr;
    // A type 1 item with a preview gets the preview layout, and a type 18 item opened from the
    // skin tab gets the skin layout. The same type 18 item opened from another tab, or a type 1
    // item without a preview, gets the plain one.
    m_layoutFile = preview != nullptr                                 ? kShowLayout
                   : itemType == kBiSkinType && buyTab == kSkinTab ? kSkinLayout
                                                                      : kLayout;
    m_root = HelpFunc::CreateUINode(m_layoutFile, true);
    if (m_root == nullptr) {
        engine::log("CNewStoreBuyItemView: %s did not load", m_layoutFile);
        return false;
    }
    addChild(m_root, 0, kRootName);
    // The item pointer can be null, but not here: a preview needs type 1 and the skin layout needs
    // type 18, and a missing item counts as type 0.
    if (preview != nullptr) buildTreasureCase(*item);
    if (m_layoutFile == kSkinLayout) buildSkin(*item);
    if (engine::Timeline* t = engine::LayoutLoader::createTimeline(m_layoutFile)) {
        m_root->runAction(t);
        t->play("Birth", false);
    }

    auto onClose = [this](engine::Ref* s, TouchEventType t) { onClickCloseButton(s, t); };
    nodes::bindTouchAt(m_root, "Root/Wnd/Btn_Close", onClose);
    nodes::bindTouchAt(m_root, "Root/Space", onClose);
    engine::Node* itemCell = nodes::child(m_root, "Root/Wnd/Main/Item");
    if (itemCell != nullptr && itemCell->isVisible()) storeview::setItemView(bi_items(), itemCell, m_itemId, -1, false);
    // Count and Type are hidden before fillTitle, which shows again the one that fits the item. In
    // the other order its choice would be lost.
    nodes::showAt(m_root, "Root/Wnd/Main/Count", false);
    nodes::showAt(m_root, "Root/Wnd/Main/Type", false);
    fillTitle();

    int price = 0;
    int moneyType = 0;
    // The count is still 1, so this is the price of a single unit, which the division further down
    // relies on. If there is no price, both values stay 0 and the bar is held at one unit.
    priceFor(m_count, m_openTime, price, moneyType);
    const int64_t balance = storefill::balanceOf(moneyType);
    if (m_marketGoods) {
        // A limit of 10 with 4 sold leaves 6, and 12 sold leaves 0 rather than -2. No limit is
        // written as kNoLimit, so the smaller-of-two steps below need no special case.
        m_stock = opened.limitnum() < 1 ? kNoLimit
                                        : bi_clampInt(std::max<int64_t>(0, int64_t{opened.limitnum()} - opened.sellnums()));
    } else if (CStoreDataInfoMgr::isDiscountInForce(m_commodity, m_openTime)) {
        // The stock the charged price has: the discount's while it is in force.
        m_stock = bi_clampInt(std::max<int64_t>(0, int64_t{m_commodity.discountLimit} - m_commodity.discountBought));
    } else {
        m_stock = bi_clampInt(std::max<int64_t>(0, int64_t{m_commodity.limitCount} - m_commodity.boughtCount));
    }
    int largest = 1;
    // Guards the division: a price of 0 skips the whole step and leaves the largest count at 1.
    if (price != 0) {
        if (m_marketGoods) {
            // Tier prices can differ from unit to unit, so dividing the balance by the first price
            // would not do. The count starts from the units already sold.
            largest = util::affordableUnits(util::parseTierPrices(opened.buyprice()), opened.sellnums(), m_stock,
                                            balance);
        } else {
            // With a balance of 950, a price of 100 and a stock of 5, the bar ends at 5, since 9
            // are affordable but only 5 are left.
            largest = bi_clampInt(std::min<int64_t>(balance / price, m_stock));
        }
        // A balance of 50 against a price of 100 gives 0, raised to 1 here. The bar keeps a valid
        // range, and the shortage is answered at the press.
        largest = std::max(1, largest);
    }

    m_countNode = nodes::child(m_root, "Root/Wnd/Main/BuyMany");
    engine::Node* stock = nodes::child(m_countNode, "StockNum");
    nodes::setText(stock, bi_formatted(kBiTextStock, m_stock));
    // Asks the limit itself, not m_stock: an unlimited commodity with 3 bought has a stock of
    // 99996, which no longer equals kNoLimit.
    const bool unlimited = m_marketGoods ? opened.limitnum() < 1 : m_commodity.limitCount == kNoLimit;
    nodes::show(stock, !unlimited);
    // Without this node there is no bar, and the count stays at 1.
    if (m_countNode != nullptr) {
        CountBar* bar = CountBar::create();
        m_countBar.hold(bar);
        // A sold out or owned offer gets a range of 1 to 1. The callback is set only after this,
        // so the bar's setup cannot pass for a change of count by the player.
        bar->initData(m_countNode, 1, m_soldOut || m_owned ? 1 : largest, 1, m_count, 10, false);
        bar->setCallback(this, &CNewStoreBuyItemView::itemBarChangedCallback);
    }
    storeview::setMoneyView(bi_items(), nodes::child(m_root, kBiCost), static_cast<config::shop::MoneyType>(moneyType),
                            price, true);
    showMarks(true);
    nodes::bindTouchAt(m_root, "Root/Wnd/Main/Btn_Buy",
                       [this](engine::Ref* s, TouchEventType t) { onClickButtonBuyItem(s, t); });

    engine::Node* count = nodes::child(m_root, "Root/Wnd/Main/Count");
    // For an item that is being collected: with 3 held of 10 needed the hint gets 7 and the state
    // reads "3/10". With 12 held the hint gets 0 and the state reads "12/10".
    const CEnhanceMgr::FrequentInfo need = CEnhanceMgr::Instance()->getFrequentInfo(m_itemId);
    engine::Node* hint = nodes::child(m_root, "Root/Wnd/Main/Tips_2");
    if (need.needed) {
        const int have = bi_items().getItemNum(m_itemId);
        nodes::show(hint, true);
        nodes::setText(hint, bi_formatted(kBiTextPiecesMissing, std::max<int64_t>(0, int64_t{need.count} - have)));
        nodes::showAt(count, "Icon", false);
        nodes::showAt(count, "Icon_Levelup", true);
        nodes::setTextAt(count, "State", std::to_string(have) + "/" + std::to_string(need.count));
    } else {
        nodes::show(hint, false);
        nodes::showAt(count, "Icon_Levelup", false);
    }
    // The back key leaves the same way as the close button and is tracked as a cancelled purchase
    // too.
    ui::common::addBackKeyListener(this, [this] { close(true); });
    // Opened last, when the nodes it redraws exist. A commodity is a copy from opening, so the
    // news of the list and the level is not followed for it.
    if (m_marketGoods) m_redraw.open();
    return true;
}

// The layout's own cell serves as a pattern: it is hidden and cloned once for each id, so
// "101|102|103" gives three cells.
void CNewStoreBuyItemView::buildTreasureCase(const BaseItemConfig& item) {
    const auto* preview = storefill::treasurePreviewOf(&item);
    auto* model = nodes::childAs<engine::ui::Widget>(m_root, "Root/Wnd/Main/Show/Cell");
    auto* list = nodes::childAs<engine::ui::ListView>(m_root, "Root/Wnd/Main/Show/List");
    // Hidden before the check below, so the empty pattern does not show when the list or the
    // preview is missing.
    nodes::show(model, false);
    if (preview == nullptr || model == nullptr || list == nullptr) return;
    std::vector<int> ids;
    HelpFunc::split(preview->PreviewItems, "|", ids);
    for (int id : ids) {
        engine::ui::Widget* cell = model->clone();
        cell->setVisible(true);
        storeview::setItemNodeView(bi_items(), nodes::child(cell, "Icon"), id, -1, true, false, false);
        list->pushBackCustomItem(cell);
    }
}

void CNewStoreBuyItemView::buildSkin(const BaseItemConfig& item) {
    engine::Node* skin = nodes::child(m_root, "Root/Wnd/Main/Skin");
    nodes::showAt(m_root, "Root/Wnd/Main/Type", false);
    for (const char* hidden : {"Cost", "Star", "Tag"}) nodes::showAt(skin, hidden, false);
    nodes::setTextAt(skin, "Name", item.Name);
    engine::Node* grades = nodes::child(skin, "Grade");
    // Hides Grade_1, Grade_2 and so on until a number is missing, so the layout sets how many
    // there are. The numbering must have no gap, or the marks after it would stay as the layout
    // has them.
    for (int n = 1;; ++n) {
        engine::Node* mark = nodes::child(grades, "Grade_" + std::to_string(n));
        if (mark == nullptr) break;
        mark->setVisible(false);
    }
    engine::Node* info = nodes::child(m_root, "Root/Wnd/Main/Skin_Info");
    // Without an enhance row the id is -1, the grade is null, and the info block is hidden. The
    // return then leaves the grade marks hidden and the layout's own picture in place.
    const int gradeId = item.Enhance != nullptr ? CEnhanceMgr::Instance()->getSkinGradeIdByEnhanceId(item.Enhance->Id) : -1;
    const auto* grade = gradeId >= 1 ? TableConfigs::get<config::hero::HeroSkinGradeConfig>(gradeId) : nullptr;
    if (grade == nullptr) {
        nodes::show(info, false);
        return;
    }
    // Shown only after the loop has hidden all the marks, so a single grade is visible.
    nodes::showAt(grades, "Grade_" + std::to_string(grade->Grade), true);
    nodes::show(info, grade->ShowInfo);
    if (grade->ShowInfo) {
        auto* list = nodes::childAs<engine::ui::ListView>(info, "List");
        auto* line = nodes::childAs<engine::ui::Widget>(info, "Info");
        nodes::show(line, false);
        if (list != nullptr) list->removeAllItems();
        if (list != nullptr && line != nullptr) {
            for (const auto& entry : grade->InfoLines) {
                // An entry can be null, so it is skipped and the other lines still appear.
                if (entry == nullptr) continue;
                engine::ui::Widget* copy = line->clone();
                copy->setVisible(true);
                nodes::setTextAt(copy, "Tip", entry->Line);
                list->pushBackCustomItem(copy);
            }
        }
    }
    // The skin's row has the same leading digits as its grade and ends in 0281: a grade id of
    // 120003 gives 120000 + 281 = 120281.
    if (const auto* row = TableConfigs::get<config::hero::HeroSkinConfig>(gradeId - gradeId % 10000 + 281))
        nodes::loadFrame(nodes::child(skin, "Icon"), row->Icon);
}

void CNewStoreBuyItemView::fillTitle() {
    engine::Node* main = nodes::child(m_root, "Root/Wnd/Main");
    // The last four digits of the id tell which table holds the texts: 50111 gives 111 and is read
    // as a head icon, 20110 gives 110 and is read as an item. Any other ending, and the id -1,
    // keeps the layout's own texts.
    if (m_itemId % 10000 == 111) {
        if (const auto* icon = TableConfigs::get<config::item::HeadIconConfig>(m_itemId)) {
            nodes::setTextAt(main, "Title", icon->Name);
            nodes::setTextAt(main, "Scroll/Tips", icon->Tips);
        }
        return;
    }
    if (m_itemId % 10000 != 110) return;
    const auto* item = TableConfigs::get<BaseItemConfig>(m_itemId);
    if (item == nullptr) return;
    nodes::setTextAt(m_root, "Root/Wnd/Title", item->Name);
    nodes::setTextAt(main, "Scroll/Tips", item->Description);
    // Pieces show their count in place of a type tag, hence the return before the type is looked
    // up.
    if (item->Classification[0] == kBiPieceClass) {
        engine::Node* count = nodes::child(main, "Count");
        nodes::show(count, true);
        storefill::showCardPieces(count, *item);
        return;
    }
    const auto* type = TableConfigs::get<config::item::ItemSmallTypeSortConfig>(data::levelRowId(item->Classification[1], 113));
    if (type == nullptr) return;
    // The type tag stays hidden for an offer opened from the skin tab; its text is set either way.
    if (m_buyTab != kSkinTab) nodes::showAt(main, "Type", true);
    nodes::setTextAt(main, "Type/Tag", type->Name);
}

// The price node's marks: level (gold house), sold out (or a goods no longer listed), owned (at
// opening only), else the price.
void CNewStoreBuyItemView::showMarks(bool withOwned) {
    engine::Node* cost = nodes::child(m_root, kBiCost);
    const pto::shop::Goods* g = m_marketGoods ? goods() : nullptr;
    enum { kPrice, kLocked, kGone, kOwned } state = kPrice;
    // The level is asked first, so goods that are both sold out and above the player's level show
    // the level needed.
    if (g != nullptr && bi_level() < g->needlvl()) {
        state = kLocked;
    } else if (m_marketGoods ? g == nullptr || bi_goodsSoldOut(*g) : m_soldOut) {
        state = kGone;
    } else if (withOwned && m_owned) {
        state = kOwned;
    }
    nodes::showAt(cost, "Icon", state == kPrice);
    nodes::showAt(cost, "Num", state == kPrice);
    nodes::showAt(cost, "Tag", state == kGone);
    // A commodity has no level to reach, so its tag is put away at the first call and need not be
    // touched again.
    if (withOwned || m_marketGoods) nodes::showAt(cost, "Tag_Limit", state == kLocked);
    if (withOwned) nodes::showAt(cost, "Tag_Get", state == kOwned);
    // The goods pointer cannot be null here, since the locked state is only set when it was found.
    if (state == kLocked) nodes::setTextAt(cost, "Tag_Limit", bi_formatted(kBiTextLevel, g->needlvl()));
}

// The value is copied out at once and the pointer is not kept.
void CNewStoreBuyItemView::itemBarChangedCallback(int* value) {
    if (value == nullptr || m_root == nullptr) return;
    m_count = *value;
    m_countChanged = true;
    drawPrice();
}

// Reached both from a change of count and from the redraw door, so it reads the goods and the time
// afresh instead of using values from opening.
void CNewStoreBuyItemView::drawPrice() {
    if (m_root == nullptr) return;
    int price = 0;
    int moneyType = 0;
    engine::Node* cost = nodes::child(m_root, kBiCost);
    if (priceFor(m_count, bi_now(), price, moneyType)) {
        if (auto* num = nodes::childAs<engine::ui::Text>(cost, "Num")) {
            num->setString(std::to_string(price));
            num->setTextColor(kBiWhite);
        }
        storeview::setMoneyView(bi_items(), cost, static_cast<config::shop::MoneyType>(moneyType), price, true);
    } else if (!m_marketGoods) {
        // With no price in force for a commodity, the last price drawn stays on the button.
        return;
    }
    // A goods no longer listed shows as sold out.
    showMarks(!m_countChanged);
}

// True only when the balance covers the cost. Otherwise the player gets an offer or a tip for that
// currency and the purchase stops, with this dialog still open. A currency outside 1 to 4 is
// refused without a message.
bool CNewStoreBuyItemView::passesCurrencyCheck(int moneyType, int64_t cost) {
    if (moneyType < 1 || moneyType > 4) return false;
    if (storefill::balanceOf(moneyType) >= cost) return true;
    // Captures the currency and cost by value and not the dialog, and reads the balance when it is
    // called, so a box that asks later sees what the player has by then.
    const auto stillShort = [moneyType, cost] { return storefill::balanceOf(moneyType) < cost; };
    switch (moneyType) {
        case 1:
            offerbox::recharge(this, nodes::text(kBiTextBootyShort), stillShort, kBiRechargePage);
            break;
        case 2:
            // The general coin box is opened only when offerStoreCoins answers false, so the
            // player is not asked twice.
            if (!storeview::offerStoreCoins())
                offerbox::opening(this, nodes::text(kBiTextCoinShort), BuyConform::kName, [] { coinbar::openMushroomDialog(1); },
                                  stillShort);
            break;
        case 3: MessageTip::CreateTips(nodes::text(kBiTextDragonShort)); break;
        default: MessageTip::CreateTips(nodes::text(kBiTextChickenShort)); break;
    }
    return false;
}

void CNewStoreBuyItemView::onClickButtonBuyItem(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended || m_root == nullptr) return;
    if (m_marketGoods) {
        // The goods as the market store holds it at the press: sold since, a tier price moved, a
        // level reached, or gone from a list sent anew.
        const pto::shop::Goods* g = goods();
        if (g == nullptr) engine::log("CNewStoreBuyItemView: goods %d is no longer in the gold house", m_goodsId);
        if (g == nullptr || bi_goodsSoldOut(*g)) {
            MessageTip::CreateTips(nodes::text(kBiTextSoldOut));
            return;
        }
        if (m_owned) {
            MessageTip::CreateTips(nodes::text(kBiTextOwned));
            return;
        }
        if (bi_level() < g->needlvl()) {
            MessageTip::CreateTips(bi_formatted(kBiTextLevel, g->needlvl()));
            return;
        }
        // Worked out from the sold count of this moment, so it can differ from the price last
        // drawn.
        const int cost = getItemPrice(g->sellnums(), m_count, g->buyprice());
        if (!passesCurrencyCheck(g->moneytype(), cost)) return;
        pto::shop::CBuyGoods buy;
        buy.set_shoptype(pto::shop::ShopType_2);
        buy.set_goodsid(g->goodsid());
        buy.set_buynums(m_count);
        // A send that is refused keeps the dialog open for another press, and neither tracks a
        // purchase nor closes as one.
        if (!data::LogicLink::send(buy)) {
            bag::showRefusedSend();
            return;
        }
        storeTrackEvent();
        close(false);
        return;
    }
    // For a commodity these two flags are the ones given at opening; they are not asked again
    // here.
    if (m_soldOut) {
        MessageTip::CreateTips(nodes::text(kBiTextSoldOut));
        return;
    }
    if (m_owned) {
        MessageTip::CreateTips(nodes::text(kBiTextOwned));
        return;
    }
    // One reading of the clock serves all the checks below, so the discount cannot end between
    // choosing the price and filling the message.
    const int64_t now = bi_now();
    const Commodity& c = m_commodity;
    // The comparison is strict: with an end of 1000, a press at 1000 goes on and one at 1001 is
    // refused.
    if (!c.discountPrices.empty() && c.discountEnd < now) {
        MessageTip::CreateTips(nodes::text(kBiTextDiscountChanged));
        CStoreDataInfoMgr::Instance()->refreshDataInfo();
        close(false);
        return;
    }
    // Begun since the dialog opened: what it shows is not what would be charged.
    if (CStoreDataInfoMgr::isDiscountInForce(c, now) && m_openTime < c.discountStart) {
        // With a start of 1000, a dialog opened at 900 and pressed at 1100 during the discount
        // comes here. One opened at 1000 does not, as it was already priced with the discount's
        // start reached.
        MessageTip::CreateTips(nodes::text(kBiTextDiscountChanged));
        ui::common::fireUi(&LogicEventSystem::StoreItemBought);
        close(false);
        return;
    }
    // The flag and the unit price come from the same commodity and moment, so the message names
    // the discount exactly when the balance was checked against the price then in force.
    const bool discount = CStoreDataInfoMgr::isDiscountInForce(c, now);
    const Price* unit = CStoreDataInfoMgr::priceInForce(c, now);
    if (unit == nullptr) return;
    // Uses the full 64-bit product, not the clamped price on the button, so a very large cost is
    // compared at its true size.
    if (!passesCurrencyCheck(unit->moneyType, int64_t{unit->moneyNums} * m_count)) return;
    pto::shop::CBuyShop buy;
    // The casts to unsigned rest on earlier checks: an id of -1 was refused at opening, and the
    // currency has just passed as 1 to 4.
    buy.set_shopid(static_cast<uint32_t>(c.id));
    buy.set_usediscount(discount);
    buy.set_moneytype(static_cast<uint32_t>(unit->moneyType));
    buy.set_count(static_cast<uint32_t>(m_count));
    if (!data::LogicLink::send(buy)) {
        bag::showRefusedSend();
        return;
    }
    storeTrackEvent();
    close(false);
}

// Called only after an accepted send. An item without a row tracks nothing, and neither does a
// type other than 2 or 18.
void CNewStoreBuyItemView::storeTrackEvent() {
    const auto* item = TableConfigs::get<BaseItemConfig>(m_itemId);
    if (item == nullptr) return;
    const int type = item->Classification[1];
    if (type == kBiSkinType && m_count == m_commodity.limitCount)
        data::StoreSlots::sceneManager().trackEvent("BuySkin_1", "");
    else if (type == kBiHeroType)
        data::StoreSlots::sceneManager().trackEvent("BuyHero_1", "");
}

void CNewStoreBuyItemView::onClickCloseButton(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) close(true);
}

// The flag separates giving up from the other endings: the close button, the space around the
// window and the back key pass true, while a purchase sent or a changed discount passes false.
void CNewStoreBuyItemView::close(bool tracked) {
    if (tracked) data::StoreSlots::sceneManager().trackEvent("Cancel_purchase", "");
    // The bar's widgets go with the layout; the bar itself first, while its container lives.
    m_countBar.reset();
    // Must stay the last step: removal can destroy the dialog, so callers return right after close
    // and touch no member.
    removeFromParentAndCleanup(true);
}
