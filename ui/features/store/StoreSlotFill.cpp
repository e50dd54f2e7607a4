/*
 * Lays out goods tables for store pages, fills their slots and finds which slot a touch hit. A
 * commodity has to pass listable before fillCommodityCell draws it, since the fill takes the first
 * item id unchecked. The slot tag links drawing to touch: tagOf derives it from an id, and
 * touchedSlotTag reads it back from the slot that was hit. Nothing is stored here between calls; a
 * table cell keeps its row clone, so the drawing functions set what is hidden as well as what is
 * shown.
 */
#include "ui/features/store/StoreSlotFill.h"

#include <climits>

#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/item/ItemManager.h"
#include "engine/Event.h"
#include "engine/base/Language.h"
#include "engine/base/Log.h"
#include "engine/ui/TableView.h"
#include "ui/common/TouchHit.h"
#include "ui/features/bag/CoinBar.h"
#include "engine/ui/Controls.h"
#include "ui/common/NodeHelpers.h"
#include "ui/store/ItemCells.h"
#include "util/TextFormatUtil.h"

namespace storefill {

// The limit is tested before adding, because a signed overflow would be undefined. The largest id
// accepted is INT_MAX - 10001 = 2147473646; id 0 gives tag 10001.
std::optional<int> tagOf(int id) {
    if (id > INT_MAX - kTagBase) return std::nullopt;
    return id + kTagBase;
}

void showCardPieces(engine::Node* count, const config::item::BaseItemConfig& item) {
    if (count == nullptr || item.Enhance == nullptr) return;
    const SEnhanceInfoWithConfig* card = CEnhanceMgr::Instance()->FindEnhanceInfoByID(item.Enhance->Id);
    if (card == nullptr) return;
    auto* bar = nodes::childAs<engine::ui::LoadingBar>(count, "Bar");
    // An owned card ignores ownPieces and shows the needed count on both sides, so with 60 needed
    // it reads "60/60" and the bar is full.
    if (card->hasCard) {
        nodes::setTextAt(count, "State", std::to_string(card->needPieces) + "/" + std::to_string(card->needPieces));
        if (bar != nullptr) bar->setPercent(100.f);
        return;
    }
    nodes::setTextAt(count, "State", std::to_string(card->ownPieces) + "/" + std::to_string(card->needPieces));
    // The zero test keeps the division defined; the bar then stays as it was. With 15 pieces of 60
    // it is set to 25 percent.
    if (bar != nullptr && card->needPieces != 0)
        bar->setPercent(static_cast<float>(card->ownPieces) * 100.f / static_cast<float>(card->needPieces));
}

bool showPieceProgress(engine::Node* count, int itemId, const char* page) {
    nodes::show(count, false);
    // Only ids whose last four digits are 0110 can be piece items: 120110 goes on, 120111 returns
    // here. Such other ids count as success and are never looked up, so a missing row is reported
    // only for ids that pass this test.
    if (itemId % 10000 != 110) return true;
    const auto* item = zeph::xconf::TableConfigs::get<config::item::BaseItemConfig>(itemId);
    if (item == nullptr) {
        engine::log("%s: item %d has no item row", page, itemId);
        return false;
    }
    if (item->Classification[0] != 3) return true;
    nodes::show(count, true);
    showCardPieces(count, *item);
    return true;
}

void showCornerLabel(engine::Node* slot, int label, std::optional<int64_t> value, const engine::Node* laid) {
    engine::Node* discount = nodes::child(slot, "Img_Discount");
    engine::Node* hot = nodes::child(slot, "Img_Hot");
    engine::Node* fresh = nodes::child(slot, "Img_New");
    nodes::show(discount, label == 2);
    nodes::show(hot, label == 1);
    nodes::show(fresh, label == 3);
    // With neither a value nor a laid slot the "Tag" text is left alone, so a caller that reuses
    // slots has to pass one of the two.
    if (label == 2 && value)
        nodes::setTextAt(discount, "Tag",
                         TextFormatUtil::getSingleton()->formatText(nodes::text(kDiscountLabelText), *value));
    else if (label == 2 && laid != nullptr)
        nodes::setTextAt(discount, "Tag", nodes::getText(nodes::child(laid, "Img_Discount/Tag")));
    if (label == 1 && isChinese()) nodes::loadFrame(hot, "hot_cn.png");
    if (label == 3 && isChinese()) nodes::loadFrame(fresh, "new_cn.png");
}

// The "List" node stays in the page and only lends its size and position. Each call adds another
// table, so call it once per page; only the currency bar is guarded against doubling. Without
// "List" the result is null, yet the bar is still added.
engine::ui::TableView* addGoodsTable(engine::Node* page, engine::ui::TableViewDataSource* source,
                                     engine::ui::TableViewDelegate* delegate) {
    engine::Node* list = nodes::child(page, "List");
    engine::ui::TableView* table = nullptr;
    if (list != nullptr) {
        list->removeAllChildren();
        table = engine::ui::TableView::create(source, list->getContentSize());
        table->setTag(0);
        table->setDirection(engine::ui::TableView::Direction::Vertical);
        table->setVerticalFillOrder(engine::ui::TableView::VerticalFillOrder::TopDown);
        table->setAnchorPoint(engine::Vec2(0, 0));
        table->setIgnoreAnchorPointForPosition(false);
        table->setPosition(list->getPosition());
        table->setDelegate(delegate);
        table->reloadData();
        page->addChild(table);
    } else {
        engine::log("store page: the layout has no Page_2/List");
    }
    addCoinBar(page);
    return table;
}

engine::Node* goodsRow(engine::ui::TableViewCell* cell, engine::Node* model) {
    // The child name "Cell" marks a table cell that already has its row, so a reused cell is not
    // given a second clone.
    engine::Node* row = cell->getChildByName("Cell");
    if (row != nullptr || model == nullptr) return row;
    row = model->clone();
    if (row == nullptr) return nullptr;
    row->setPosition(engine::Vec2(0, 0));
    nodes::disableTouch(row);
    // A clone takes over the model's visibility, so a hidden model would otherwise give hidden
    // rows.
    row->setVisible(true);
    cell->addChild(row, 1, "Cell");
    return row;
}

int touchedSlotTag(engine::Node* row, const engine::Touch& touch) {
    for (int n = 1; n <= 4; ++n) {
        engine::Node* slot = nodes::child(row, "Item_" + std::to_string(n));
        // Stopping here relies on slots being filled from "Item_1" on without gaps; a shown slot
        // after a hidden one could not be hit.
        if (slot == nullptr || !slot->isVisible()) return -1;
        if (nodes::touchInBox(slot->getChildByName("Back"), &touch)) return slot->getTag();
    }
    return -1;
}

int64_t balanceOf(int moneyType) {
    const ItemManager& items = ItemManager::s_pItemManager;
    switch (moneyType) {
        case 1: return items.getBootyNum();
        case 2: return items.getCoinNum();
        case 3: return items.getDragonNum();
        case 4: return items.getChickenNum();
        default: return 0;
    }
}

const config::item::TreasureCaseFallingPreviewConfig* treasurePreviewOf(const config::item::BaseItemConfig* item) {
    if (item == nullptr) return nullptr;
    const config::item::TreasureCaseFallingPreviewConfig* last = nullptr;
    for (const auto& [id, conf] : zeph::xconf::TableConfigs::getTableConf_internal(
             config::item::TreasureCaseFallingPreviewConfig::runtime_typeid())) {
        const auto* row = static_cast<const config::item::TreasureCaseFallingPreviewConfig*>(conf);
        // Rows are matched by pointer, so the item must be the config table's own object, not a
        // copy. The scan runs through the whole table at each call.
        if (row != nullptr && row->Item == item) last = row;
    }
    return last;
}

void addCoinBar(engine::Node* page) {
    if (page == nullptr || page->getChildByName("CoinBar") != nullptr) return;
    CoinBar* coins = CoinBar::create();
    if (coins == nullptr) return;
    coins->show(static_cast<COINBAR_TYPE>(4), static_cast<COINBAR_TYPE>(2), static_cast<COINBAR_TYPE>(1), false, false);
    const engine::Size& s = page->getContentSize();
    coins->setPosition(engine::Vec2(s.width, s.height));
    page->addChild(coins, 999, "CoinBar");
}

bool inShowWindow(const Commodity& c, int64_t now) {
    // With a window of 100 to 200, both 100 and 200 are shown, while 99 and 201 are not.
    if (c.showStart != -1 && c.showStart > now) return false;
    return c.showEnd == -1 || c.showEnd >= now;
}

bool listable(const Commodity& c, bool discounted, const char* page) {
    if (!c.itemIds.empty() && !c.prices.empty() && (!discounted || !c.discountPrices.empty()) && tagOf(c.id))
        return true;
    engine::log("%s: commodity %d left out (no item, no price or id out of range)", page, c.id);
    return false;
}

void fillCommodityCell(engine::Node* cell, const Commodity& c, int64_t now) {
    nodes::setTextAt(cell, "Name", c.name);
    ItemManager& items = ItemManager::s_pItemManager;
    storeview::setItemView(items, nodes::child(cell, "Item"), c.itemIds.front(), -1, false);
    engine::Node* cost = nodes::child(cell, "Cost");
    if (const Price* price = CStoreDataInfoMgr::priceInForce(c, now))
        storeview::setMoneyView(items, cost, static_cast<config::shop::MoneyType>(price->moneyType), price->moneyNums,
                                false);
    const bool gone = CStoreDataInfoMgr::isSoldOut(c);
    // Ownership is asked only when the goods are not sold out, so at most one of the two marks is
    // set.
    const bool owned = !gone && CStoreDataInfoMgr::isOwnedOrEnough(c, true);
    showCostState(cost, gone, owned, true);
}

void showCostState(engine::Node* cost, bool soldOut, bool owned, bool withBack) {
    // Exactly one of three looks results: price, sold out or owned. Sold out wins if a caller
    // passes both flags.
    const bool plain = !soldOut && !owned;
    nodes::showAt(cost, "Icon", plain);
    nodes::showAt(cost, "Num", plain);
    if (withBack) nodes::showAt(cost, "Tag_back", !plain);
    nodes::showAt(cost, "Tag", soldOut);
    nodes::showAt(cost, "Tag_Get", !soldOut && owned);
}

bool isChinese() {
    const int language = engine::getCurrentLanguage();
    return language == 0 || language == 2;
}

}  // namespace storefill
