/*
 * Shows the market store's goods in a table of four-slot rows, reading them from the shared list
 * on each callback and keeping no copy. Since that list can change length between two draws,
 * m_laidRows remembers how many rows the table was laid out for, and freshTableView compares it to
 * choose between refilling rows and laying them out again. A slot carries its goods id as a tag; a
 * tap, or the delayed call after building, leads through onClickItemButton to the buy dialog.
 */
#include "ui/features/store/CNewStoreGoldHouseView.h"

#include <vector>

#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "data/item/ItemManager.h"
#include "data/market/MarketDataManager.h"
#include "data/role/RoleInfoManager.h"
#include "data/shop/CStoreDataInfoMgr.h"
#include "engine/base/Log.h"
#include "events/LogicEventSystem.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/store/CNewStoreBuyItemView.h"
#include "ui/features/store/StoreSlotFill.h"
#include "ui/store/ItemCells.h"
#include "util/TextFormatUtil.h"
#include "util/TierPrice.h"

using config::item::BaseItemConfig;
using zeph::xconf::TableConfigs;

namespace {

constexpr int kGhTextLevel = 10705;
constexpr int kGhPieceClass = 3;

// Returns a reference to the live list, so callers see its present content and should not hold on
// to it past their own call.
const std::vector<pto::shop::Goods>& gh_goods() { return MarketDataManager::s_Instance.m_goldHouseGoods; }
// A limit below 1 means no limit. With a limit of 3, the third sale makes the goods sold out.
bool gh_soldOut(const pto::shop::Goods& g) { return g.limitnum() >= 1 && g.sellnums() >= g.limitnum(); }
// A level equal to the needed one is enough: level 20 against 20 is not locked, 19 is.
bool gh_locked(const pto::shop::Goods& g) {
    return static_cast<int64_t>(RoleInfoManager::s_Instance.m_selfInfo.level) < g.needlvl();
}

}  // namespace

CNewStoreGoldHouseView* CNewStoreGoldHouseView::create() { return engine::createObject<CNewStoreGoldHouseView>(); }

CNewStoreGoldHouseView::~CNewStoreGoldHouseView() = default;

void CNewStoreGoldHouseView::initLayer(int tab, int itemId) {
    // A second call leaves the built page alone; after a failed load m_root is null, so the call
    // can be repeated.
    if (m_root != nullptr) return;
    m_tab = tab;
    m_itemId = itemId;
    m_root = HelpFunc::CreateUINode(kLayout, false);
    if (m_root == nullptr) {
        engine::log("CNewStoreGoldHouseView: %s did not load", kLayout);
        return;
    }
    addChild(m_root, 0, kRootName);
    // All goods sit in one list here, so the layout's tab bar has nothing to switch.
    nodes::showAt(m_root, "Page_2/TabBar", false);
    setVisible(false);
    engine::Node* model = nodes::child(m_root, "Page_2/Cell");
    nodes::show(model, false);
    // Needed before the table is added, because tableCellSizeForIndex answers with it.
    if (model != nullptr) m_rowSize = model->getContentSize();

    m_table = storefill::addGoodsTable(nodes::child(m_root, "Page_2"), this, this);
    // Notes the row count from the start, so that the first redraw can refill in place if the
    // number of rows has not changed.
    if (m_table != nullptr) m_laidRows = numberOfCellsInTableView(m_table);
    m_redraw.open();
    scheduleOnce([this](float dt) { showItemButton(dt); }, kOpenDelay, kOpenKey);
}

// Matches by item id, while the click handler wants a goods id. If several goods sell the item,
// the first in the list is opened.
void CNewStoreGoldHouseView::showItemButton(float) {
    if (m_itemId == -1) return;
    for (const pto::shop::Goods& g : gh_goods()) {
        if (g.goodsitemid() != m_itemId) continue;
        onClickItemButton(g.goodsid());
        return;
    }
}

// Looks the id up in the present list. Goods that left the list after the slot was drawn are not
// found, and the tap ends in a log line.
void CNewStoreGoldHouseView::onClickItemButton(int goodsId) {
    const std::vector<pto::shop::Goods>& list = gh_goods();
    for (const pto::shop::Goods& g : list) {
        if (g.goodsid() != goodsId) continue;
        // The dialog copies the goods from the list itself; this copy only decides the marks.
        const pto::shop::Goods goods = g;
        CNewStoreBuyItemView::openOnStore(goodsId, gh_soldOut(goods), true,
                                          CStoreDataInfoMgr::isOwnedOrEnough(goods, true), -1);
        return;
    }
    engine::log("CNewStoreGoldHouseView: goods %d is not in the gold house", goodsId);
}

// The redraw door calls this with false, which keeps the scroll layout where it can. Rows decide,
// not goods: going from 9 goods to 12 keeps 3 rows and refills them, while 13 goods need a fourth
// row and a reload.
void CNewStoreGoldHouseView::freshTableView(bool reload) {
    if (m_table == nullptr) return;
    if (reload) {
        reloadTable();
        return;
    }
    const long rows = numberOfCellsInTableView(m_table);
    // Refilling in place keeps the old layout: a list of another length (a logout's clear, a
    // new answer) needs the table laid out again.
    if (rows != m_laidRows) {
        reloadTable();
        return;
    }
    // Only the rows in view hold a cell: a row scrolled to later is filled then, as on a page
    // built now.
    for (long i = 0; i < rows; ++i)
        if (m_table->cellAtIndex(i) != nullptr) m_table->updateCellAtIndex(i);
}

void CNewStoreGoldHouseView::reloadTable() {
    // Recorded together with each reload, so the next comparison is against the layout the table
    // really has.
    m_laidRows = numberOfCellsInTableView(m_table);
    m_table->reloadData();
}

// Prices count units that follow the start already sold; fillSlot asks for one unit after
// sellnums, which is what the next purchase costs.
int CNewStoreGoldHouseView::getItemPrice(int start, int count, const std::string& prices) {
    return util::tierPrice(start, count, prices);
}

bool CNewStoreGoldHouseView::isChinese() { return storefill::isChinese(); }

long CNewStoreGoldHouseView::numberOfCellsInTableView(engine::ui::TableView*) {
    const auto n = static_cast<long>(gh_goods().size());
    // Rounds up: 5 goods give (5 + 3) / 4 = 2 rows, no goods give 0.
    return (n + kSlotsPerRow - 1) / kSlotsPerRow;
}

engine::Size CNewStoreGoldHouseView::tableCellSizeForIndex(engine::ui::TableView*, long) { return m_rowSize; }

engine::ui::TableViewCell* CNewStoreGoldHouseView::tableCellAtIndex(engine::ui::TableView* table, long idx) {
    engine::ui::TableViewCell* cell = table->dequeueCell();
    // A cell scrolled out of view is used again if there is one; goodsRow then supplies the row
    // inside it, and without a row the cell is returned empty.
    if (cell == nullptr) cell = engine::ui::TableViewCell::create();
    engine::Node* row = storefill::goodsRow(cell, nodes::child(m_root, "Page_2/Cell"));
    if (row == nullptr) return cell;
    fillRow(row, idx);
    return cell;
}

void CNewStoreGoldHouseView::fillRow(engine::Node* row, long index) {
    const std::vector<pto::shop::Goods>& list = gh_goods();
    for (int k = 0; k < kSlotsPerRow; ++k) {
        engine::Node* slot = nodes::child(row, "Item_" + std::to_string(k + 1));
        if (slot == nullptr) continue;
        // Row 1 with k = 2 is entry 6 and sits in "Item_3". Slots past the end of the list are
        // hidden, which also clears what a reused row showed there.
        const long e = index * kSlotsPerRow + k;
        const bool used = e >= 0 && e < static_cast<long>(list.size());
        slot->setVisible(used);
        if (used) fillSlot(slot, list[static_cast<size_t>(e)]);
    }
}

void CNewStoreGoldHouseView::fillSlot(engine::Node* slot, const pto::shop::Goods& goods) {
    // An id whose tag would overflow gets no tag: a tap on it opens nothing.
    slot->setTag(storefill::tagOf(goods.goodsid()).value_or(0));
    nodes::setTextAt(slot, "Name", goods.goodsname());
    ItemManager& items = ItemManager::s_pItemManager;
    storeview::setItemView(items, nodes::child(slot, "Item"), goods.goodsitemid(), -1, false);
    engine::Node* cost = nodes::child(slot, "Cost");
    storeview::setMoneyView(items, cost, static_cast<config::shop::MoneyType>(goods.moneytype()),
                            getItemPrice(goods.sellnums(), 1, goods.buyprice()), false);
    // One state drives all the marks, so two can't show together. The order matters: locked goods
    // show the level even when sold out, and sold-out goods do not show as owned.
    enum { kPrice, kLocked, kGone, kOwned } state = kPrice;
    if (gh_locked(goods))
        state = kLocked;
    else if (gh_soldOut(goods))
        state = kGone;
    else if (CStoreDataInfoMgr::isOwnedOrEnough(goods, true))
        state = kOwned;
    nodes::showAt(cost, "Icon", state == kPrice);
    nodes::showAt(cost, "Num", state == kPrice);
    // The backing belongs to the sold-out and owned marks; the level text stands without it.
    nodes::showAt(cost, "Tag_back", state == kGone || state == kOwned);
    nodes::showAt(cost, "Tag", state == kGone);
    nodes::showAt(cost, "Tag_Limit", state == kLocked);
    nodes::showAt(cost, "Tag_Get", state == kOwned);
    if (state == kLocked)
        nodes::setTextAt(cost, "Tag_Limit",
                         TextFormatUtil::getSingleton()->formatText(nodes::text(kGhTextLevel), int64_t{goods.needlvl()}));

    engine::Node* count = nodes::child(slot, "Count");
    // Hidden first, because a reused slot may still show the piece count of other goods; only the
    // matching branch below shows it again.
    nodes::show(count, false);
    if (goods.goodsitemid() % 10000 == 110) {
        // Without the item's record only the piece progress is skipped: the rest of the slot
        // and the row are still this row's goods.
        const auto* item = TableConfigs::get<BaseItemConfig>(goods.goodsitemid());
        if (item == nullptr) {
            engine::log("CNewStoreGoldHouseView: goods %d has no item record %d", goods.goodsid(), goods.goodsitemid());
        } else if (item->Classification[0] == kGhPieceClass) {
            nodes::show(count, true);
            storefill::showCardPieces(count, *item);
        }
    }
    // Stays empty when the goods carry no label value, which keeps a missing value apart from a
    // value of 0.
    std::optional<int64_t> value;
    if (goods.has_labelvar()) value = static_cast<int64_t>(goods.labelvar());
    // The table reuses its rows: a label without a value shows as the laid slot of its place.
    storefill::showCornerLabel(slot, goods.has_suggestlabel() ? static_cast<int>(goods.suggestlabel()) : 0, value,
                               nodes::child(m_root, "Page_2/Cell/" + slot->getName()));
    nodes::showAt(slot, "Back_Special", !goods.bgpic().empty());
}

void CNewStoreGoldHouseView::tableCellTouched(engine::ui::TableView*, engine::ui::TableViewCell* cell,
                                              engine::Touch* touch) {
    engine::Node* row = cell != nullptr ? cell->getChildByName("Cell") : nullptr;
    if (row == nullptr || touch == nullptr) return;
    // touchedSlotTag finds the slot under the touch; tags below the base, such as the 0 set for an
    // id without a tag, open nothing.
    const int tag = storefill::touchedSlotTag(row, *touch);
    if (tag >= storefill::kTagBase) onClickItemButton(tag - storefill::kTagBase);
}
