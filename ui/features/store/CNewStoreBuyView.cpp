/*
 * Sorts the store's commodities into one list per tab and lets a table draw the chosen list in
 * rows of slots. initLayer fixes the tab, loads the layout, adds the table and opens the redraw
 * door; a redraw then runs drawGoods, which rebuilds the lists and goes through setTab to mark the
 * tab and reload the table. The table calls back for row count, row size and row content, and each
 * of these answers from m_tabLists and m_currentTab. A tap travels the other way: the slot's tag
 * gives the commodity id, and the store is asked for that commodity afresh before a dialog opens.
 */
#include "ui/features/store/CNewStoreBuyView.h"

#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "data/clock/CTimeMgr.h"
#include "data/item/ItemManager.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "engine/base/Log.h"
#include "events/LogicEventSystem.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/UiEvents.h"
#include "ui/features/store/CNewStoreBuyItemView.h"
#include "ui/features/store/StoreSlotFill.h"
#include "ui/store/ItemCells.h"
#include "util/KorvoSort.h"

using config::item::BaseItemConfig;
using engine::ui::TouchEventType;
using zeph::xconf::TableConfigs;

namespace {

constexpr int kBvTextDiscountChanged = 10717;
constexpr int kBvPieceClass = 3;
constexpr const engine::Color4B kBvTabText{255, 255, 255, 255};
constexpr const engine::Color4B kBvChosenTabText{55, 67, 79, 255};

int64_t bv_now() { return CTimeMgr::Instance()->GetCurTime(); }
CStoreDataInfoMgr* bv_store() { return CStoreDataInfoMgr::Instance(); }

}  // namespace

CNewStoreBuyView* CNewStoreBuyView::create() { return engine::createObject<CNewStoreBuyView>(); }

CNewStoreBuyView::~CNewStoreBuyView() = default;

// The second classification number of the first item picks the tab, so 18 gives tab 1 and 16 gives
// tab 2. A number without a case goes to tab 6 if Param12 is set. The result -1 also covers a
// commodity without items or without an item record, and synItems leaves such a commodity out.
int CNewStoreBuyView::tabOf(const Commodity& c) {
    if (c.itemIds.empty()) return -1;
    const auto* item = TableConfigs::get<BaseItemConfig>(c.itemIds.front());
    if (item == nullptr) return -1;
    switch (item->Classification[1]) {
        case 2: return 0;
        case 18: return 1;
        case 16: return 2;
        case 12: return 3;
        case 15: return 4;
        case 14: return 5;
        default: return item->Param12 ? 6 : -1;
    }
}

void CNewStoreBuyView::initLayer(int tab, int commodityId) {
    // The range check keeps m_currentTab usable as an index into m_tabLists, which the table
    // callbacks read without a check of their own. A page already built is refused too, so the
    // layout is not added twice; after a failed load m_root is still null and another call may try
    // again.
    if (tab < 0 || tab >= kTabCount || m_root != nullptr) {
        engine::log("CNewStoreBuyView: tab %d refused", tab);
        return;
    }
    m_currentTab = tab;
    m_openId = commodityId;
    m_root = HelpFunc::CreateUINode(kLayout, false);
    if (m_root == nullptr) {
        engine::log("CNewStoreBuyView: %s did not load", kLayout);
        return;
    }
    addChild(m_root, 0, kRootName);
    setVisible(false);

    engine::Node* bar = nodes::child(m_root, "Page_2/TabBar");
    for (int i = 0; i < kTabCount; ++i) {
        engine::Node* button = nodes::child(bar, "Tab_" + std::to_string(i + 1));
        if (button == nullptr) continue;
        // Node names count from 1 and tags from 0: "Tab_1" carries tag 0. The touch handler and
        // setTab both work with the tag.
        button->setTag(i);
        nodes::bindTouch(button, [this](engine::Ref* s, TouchEventType t) {
            if (t == TouchEventType::Ended) setTab(nodes::tagOf(s));
        });
    }
    // The model row is hidden but stays in the layout, because tableCellAtIndex hands it to
    // goodsRow for each cell. Its size is taken before the table is added, since the table gets
    // its row size from m_cellSize.
    engine::Node* model = nodes::child(m_root, "Page_2/Cell");
    nodes::show(model, false);
    if (model != nullptr) m_cellSize = model->getContentSize();

    m_table = storefill::addGoodsTable(nodes::child(m_root, "Page_2"), this, this);
    m_redraw.open();
    // The delayed call searches the tab's list, so a commodity can be opened by then only if the
    // list has been filled.
    scheduleOnce([this](float dt) { showItemButton(dt); }, kOpenDelay, kOpenKey);
}

// Appends to m_tabLists without clearing them: a second call on filled lists would show each
// commodity twice. drawGoods therefore empties them first.
void CNewStoreBuyView::synItems() {
    std::array<std::vector<Commodity>, kTabCount> lists;
    for (const Commodity& c : bv_store()->m_commodities) {
        const int tab = tabOf(c);
        if (tab < 0) continue;
        // Neither can be sold: the price would be read from nothing, the slot tag overflow.
        if (c.prices.empty() || !storefill::tagOf(c.id)) {
            engine::log("CNewStoreBuyView: commodity %d left out (no price or id out of range)", c.id);
            continue;
        }
        lists[static_cast<size_t>(tab)].push_back(c);
    }
    // Each tab is sorted by itself before it is appended, so the order holds within one call's
    // goods.
    for (size_t i = 0; i < lists.size(); ++i) {
        korvo_util::sort(lists[i].begin(), lists[i].end(), sort_buy_rule);
        m_tabLists[i].insert(m_tabLists[i].end(), lists[i].begin(), lists[i].end());
    }
}

void CNewStoreBuyView::setTab(int tab) {
    if (tab < 0 || tab >= kTabCount) return;
    m_currentTab = tab;
    engine::Node* bar = nodes::child(m_root, "Page_2/TabBar");
    for (int i = 0; i < kTabCount; ++i) {
        engine::Node* button = nodes::child(bar, "Tab_" + std::to_string(i + 1));
        if (button == nullptr) continue;
        // The chosen tab is the one that is not bright, and its text takes the dark colour; the
        // other tabs are put back in the same pass.
        const bool chosen = button->getTag() == tab;
        nodes::setBright(button, !chosen);
        if (auto* label = nodes::childAs<engine::ui::Text>(button, "Tag"))
            label->setTextColor(chosen ? kBvChosenTabText : kBvTabText);
    }
    // onClickItemButton compares this time with a discount's start to tell whether the slots were
    // drawn before the discount began.
    m_pageTime = bv_now();
    reload();
}

void CNewStoreBuyView::reload() {
    if (m_table != nullptr) m_table->reloadData();
}

// Rebuilds the lists from the store but stays on the tab the player has chosen.
void CNewStoreBuyView::drawGoods() {
    for (auto& list : m_tabLists) list.clear();
    synItems();
    setTab(m_currentTab);
}

// Redraws from the lists as they stand; the store's commodities are not read again here.
void CNewStoreBuyView::refreshUI() { setTab(m_currentTab); }

bool CNewStoreBuyView::onRefreshUI(const LogicEventArgs&) {
    refreshUI();
    return true;
}

void CNewStoreBuyView::freshTableView(bool reloadAll) {
    m_pageTime = bv_now();
    if (m_table == nullptr) return;
    if (reloadAll) {
        m_table->reloadData();
        return;
    }
    // Refills the rows in place, without laying the table out again.
    const long rows = numberOfCellsInTableView(m_table);
    for (long i = 0; i < rows; ++i) m_table->updateCellAtIndex(i);
}

bool CNewStoreBuyView::isChinese() { return storefill::isChinese(); }

engine::Size CNewStoreBuyView::tableCellSizeForIndex(engine::ui::TableView*, long) { return m_cellSize; }

long CNewStoreBuyView::numberOfCellsInTableView(engine::ui::TableView*) {
    const auto n = static_cast<long>(m_tabLists[static_cast<size_t>(m_currentTab)].size());
    // Rounds up so that a part-filled row counts: 9 goods give (9 + 3) / 4 = 3 rows, and an empty
    // list gives 0.
    return (n + kSlotsPerRow - 1) / kSlotsPerRow;
}

engine::ui::TableViewCell* CNewStoreBuyView::tableCellAtIndex(engine::ui::TableView* table, long idx) {
    engine::ui::TableViewCell* cell = table->dequeueCell();
    if (cell == nullptr) cell = engine::ui::TableViewCell::create();
    engine::Node* row = storefill::goodsRow(cell, nodes::child(m_root, "Page_2/Cell"));
    if (row == nullptr) return cell;
    fillRow(row, idx, bv_now());
    return cell;
}

void CNewStoreBuyView::fillRow(engine::Node* row, long index, int64_t now) {
    const std::vector<Commodity>& list = m_tabLists[static_cast<size_t>(m_currentTab)];
    for (int n = 1; n <= kSlotsPerRow; ++n) {
        engine::Node* slot = nodes::child(row, "Item_" + std::to_string(n));
        if (slot == nullptr) continue;
        // Row 2, slot 3 is entry 2 * 4 + 3 - 1 = 10. In a list of 9 the last row shows just its
        // first slot, entry 8, and hides the other three.
        const long k = index * kSlotsPerRow + n - 1;
        const bool used = k >= 0 && k < static_cast<long>(list.size());
        slot->setVisible(used);
        if (used) fillSlot(slot, list[static_cast<size_t>(k)], now);
    }
}

// Rows are reused, so each mark is set both ways, shown or hidden, and nothing stays from the
// goods drawn before. Reading the first item id is sound because tabOf turns away commodities
// without items.
void CNewStoreBuyView::fillSlot(engine::Node* slot, const Commodity& c, int64_t now) {
    slot->setTag(storefill::tagOf(c.id).value_or(0));
    nodes::setTextAt(slot, "Name", c.name);
    ItemManager& items = ItemManager::s_pItemManager;
    const int itemId = c.itemIds.front();
    storeview::setItemView(items, nodes::child(slot, "Item"), itemId, -1, false);
    engine::Node* cost = nodes::child(slot, "Cost");
    if (const Price* price = CStoreDataInfoMgr::priceInForce(c, now))
        storeview::setMoneyView(items, cost, static_cast<config::shop::MoneyType>(price->moneyType), price->moneyNums,
                                false);
    nodes::showAt(cost, "Tag_Limit", false);
    const bool gone = CStoreDataInfoMgr::isSoldOut(c);
    // Sold out wins over owned, so a slot shows one of three things: the price with its icon,
    // "Tag" or "Tag_Get". The last two share the backing "Tag_back".
    const bool owned = !gone && CStoreDataInfoMgr::isOwnedOrEnough(c, true);
    nodes::showAt(cost, "Icon", !gone && !owned);
    nodes::showAt(cost, "Num", !gone && !owned);
    nodes::showAt(cost, "Tag_back", gone || owned);
    nodes::showAt(cost, "Tag", gone);
    nodes::showAt(cost, "Tag_Get", owned);

    engine::Node* count = nodes::child(slot, "Count");
    nodes::show(count, false);
    // The remainder test comes first and spares most ids the record lookup: 30110 leaves 110 and
    // goes on to the class check, 30111 does not.
    if (itemId % 10000 == 110) {
        const auto* item = TableConfigs::get<BaseItemConfig>(itemId);
        if (item != nullptr && item->Classification[0] == kBvPieceClass) {
            nodes::show(count, true);
            storefill::showCardPieces(count, *item);
        }
    }
    storefill::showCornerLabel(slot, c.suggestLabel, int64_t{c.labelVar});
    nodes::showAt(slot, "Back_Special", !c.bgPic.empty());
}

void CNewStoreBuyView::tableCellTouched(engine::ui::TableView*, engine::ui::TableViewCell* cell, engine::Touch* touch) {
    engine::Node* row = cell != nullptr ? cell->getChildByName("Cell") : nullptr;
    if (row == nullptr || touch == nullptr) return;
    const int tag = storefill::touchedSlotTag(row, *touch);
    // Takes the base off again to get the commodity id; a smaller tag means that no slot with
    // goods was hit.
    if (tag >= storefill::kTagBase) onClickItemButton(tag - storefill::kTagBase);
}

void CNewStoreBuyView::onClickItemButton(int commodityId) {
    // Read anew by id instead of from the tab's list, so the limits and discount times are the
    // store's present ones. An id of -1 marks a commodity the store does not have.
    const Commodity c = bv_store()->getCommodityForID(commodityId);
    if (c.id == -1) return;
    const bool owned = CStoreDataInfoMgr::isOwnedOrEnough(c, true);
    const bool soldOut = CStoreDataInfoMgr::isSoldOut(c);
    const int64_t now = bv_now();
    // A discount bought up to its limit skips both time checks.
    if (!c.discountPrices.empty() && c.discountBought < c.discountLimit) {
        if (c.discountEnd < now) {
            MessageTip::CreateTips(nodes::text(kBvTextDiscountChanged));
            bv_store()->refreshDataInfo();
            return;
        }
        // With a start of 150, an end of 300 and a tap at 200, a page drawn at 100 still shows the
        // price from before the discount. The tip appears and the event, one that m_redraw listens
        // to, has the page drawn again; a page drawn at 160 goes on to the dialog.
        if (c.discountStart < now && now < c.discountEnd && m_pageTime < c.discountStart) {
            MessageTip::CreateTips(nodes::text(kBvTextDiscountChanged));
            ui::common::fireUi(&LogicEventSystem::StoreItemClicked);
            return;
        }
    }
    CNewStoreBuyItemView::openOnStore(commodityId, soldOut, false, owned, m_currentTab);
}

void CNewStoreBuyView::showItemButton(float) {
    if (m_openId == -1 || m_currentTab < 0 || m_currentTab >= kTabCount) return;
    // Looks through the current tab alone: a commodity listed on another tab is not opened.
    for (const Commodity& c : m_tabLists[static_cast<size_t>(m_currentTab)]) {
        if (c.id != m_openId) continue;
        onClickItemButton(m_openId);
        return;
    }
}
