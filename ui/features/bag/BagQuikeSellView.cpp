/*
 * Pairs the spent cards with the money their sale brings and sends the whole list as one sell
 * message. initData rebuilds both lists together with m_ItemCounts, and the grids are told apart
 * by sign: 0 for the cards, 1 for the rewards. drawLists repeats that build when the stores
 * change, so setCell and tableCellTouched look an index up in the lists as last built. Yes checks
 * the listed counts against the bag again before it sends, and closes the window after a send that
 * went through.
 */
#include "ui/features/bag/BagQuikeSellView.h"

#include <algorithm>
#include <limits>
#include <map>
#include <string>
#include <utility>

#include "backpack/backpack.pb.h"
#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "data/LogicLink.h"
#include "data/item/ItemManager.h"
#include "engine/Event.h"
#include "events/LogicEventSystem.h"
#include "ui/common/ConfirmRecheck.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/bag/BagButtons.h"
#include "ui/features/bag/BagOrder.h"
#include "ui/features/bag/BagRows.h"
#include "ui/features/bag/BagSpentCards.h"
#include "ui/neighbours/LobbyFeatureCalls.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/store/ItemCells.h"

using config::item::BaseItemConfig;
using engine::ui::TouchEventType;

namespace {

constexpr const char* kItemDetail = "ItemDetail";

// The general order, with each entry's rows looked up once.
void sortByGeneralOrder(std::vector<Item>& items) {
    std::vector<std::pair<bagorder::SortKey, Item>> keyed;
    keyed.reserve(items.size());
    for (const Item& i : items) keyed.emplace_back(bagorder::keyOf(i.itemId), i);
    // Entries that rank equal keep the order they came in. The rewards come out of a std::map, so
    // their ties fall by ascending id.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return bagorder::generalBefore(a.first, b.first); });
    // keyed has exactly one entry per item, so the sorted items go back into the same slots
    // without a resize.
    for (size_t k = 0; k < keyed.size(); ++k) items[k] = keyed[k].second;
}

}  // namespace

CBagQuikeSellView* CBagQuikeSellView::create() { return engine::createObject<CBagQuikeSellView>(); }

// Makes both keys anew at each call, which suits a single comparison. The lists of this window go
// through sortByGeneralOrder instead, where each key is made once before the sort.
bool CBagQuikeSellView::stSortForItem(const Item& a, const Item& b) {
    return bagorder::generalBefore(bagorder::keyOf(a.itemId), bagorder::keyOf(b.itemId));
}

// The data is built before the layout, so the counts are there when the grids are made. If the
// layout does not load, the method ends before the grids and the redraw door, and the door stays
// unopened.
void CBagQuikeSellView::initView() {
    initData();
    initUI(kLayout);
    if (m_pRoot == nullptr) return;
    // A grid's place in this list is its sign, so the order must match the one in m_ItemCounts and
    // the choice of list in setCell.
    initTableView({{"Root/Wnd/Item", 0, 0, 1}, {"Root/Wnd/Reward", 0, 0, 1}});
    m_redraw.open();
}

// The lists as the bag and the cards hold them now: a card used, sold or raised since the
// opening leaves them, one spent since joins them.
void CBagQuikeSellView::drawLists() {
    // Copied before initData overwrites it. The flag below is true for a grid whose length changed
    // or that had no count before: going from 5 cards to 4 gives true for sign 0, while a single
    // currency with a new amount gives false for sign 1, which still needs its cells redrawn.
    const std::vector<uint32_t> before = m_ItemCounts;
    initData();
    for (TableViewSign sign = 0; sign < m_ItemCounts.size(); ++sign)
        freshTableView(sign, sign >= before.size() || before[sign] != m_ItemCounts[sign]);
}

void CBagQuikeSellView::initUI(const std::string& layout) {
    initTableLayer(layout);
    if (m_pRoot == nullptr) return;
    nodes::bindTouchAt(m_pRoot, "Root/Wnd/Btn_Close",
                       [this](engine::Ref* s, TouchEventType t) { onClickCloseButton(s, t); });
    nodes::bindTouchAt(m_pRoot, "Root/Wnd/Btn_Yes", [this](engine::Ref* s, TouchEventType t) { onClickOkButton(s, t); });
    nodes::bindTouchAt(m_pRoot, "Root/Wnd/Btn_No",
                       [this](engine::Ref* s, TouchEventType t) { onClickCancelButton(s, t); });
}

// Can run many times for one window, so it starts from empty lists. Prices[0] of a card's row
// names the currency and Prices[1] the price of one unit; the values are added up per currency, so
// three kinds of card sold for the same currency give one reward entry.
void CBagQuikeSellView::initData() {
    m_sellList.clear();
    m_rewardList.clear();
    std::map<int, int> rewards;
    for (const Item& c : bag::spentCards()) {
        m_sellList.emplace_back(c.itemId, c.itemNum);
        const BaseItemConfig* r = zeph::xconf::TableConfigs::get<BaseItemConfig>(c.itemId);
        if (r == nullptr) continue;
        const int currency = ItemManager::getItemIdForMoneyType(config::shop::MoneyType(r->Prices[0]));
        // Widened to 64 bits before the multiplication, because the product can pass the int
        // range: 50000 cards at 50000 each make 2500000000, which clampToInt then holds at
        // 2147483647.
        const int64_t value = int64_t{c.itemNum} * r->Prices[1];
        // The running sum is clamped at each addition as well. A currency's own item row is looked
        // up while the currency is not in the map yet; without that row its value is left out of
        // the rewards, though the cards stay in the sell list.
        auto it = rewards.find(currency);
        if (it != rewards.end())
            it->second = bagrows::clampToInt(int64_t{it->second} + value);
        else if (zeph::xconf::TableConfigs::get<BaseItemConfig>(currency) != nullptr)
            rewards.emplace(currency, bagrows::clampToInt(value));
    }
    sortByGeneralOrder(m_sellList);
    for (const auto& [id, amount] : rewards) m_rewardList.emplace_back(id, amount);
    sortByGeneralOrder(m_rewardList);
    // Written in sign order, and after both lists are final: a count left over from an earlier
    // build would let a grid ask for cells its list no longer has.
    m_ItemCounts = {static_cast<uint32_t>(m_sellList.size()), static_cast<uint32_t>(m_rewardList.size())};
}

// The sign picks the list. Another sign, or an index past the end, leaves the cell as it is. The
// row goes unused because the index already runs through the whole list.
void CBagQuikeSellView::setCell(engine::Node* cell, TableViewSign sign, long, uint32_t index) {
    if (cell == nullptr) return;
    const std::vector<Item>* list = sign == 0 ? &m_sellList : sign == 1 ? &m_rewardList : nullptr;
    if (list == nullptr || index >= list->size()) return;
    const Item& e = (*list)[index];
    storeview::setItemNodeView(ItemManager::s_pItemManager, cell->getChildByName("Item"), e.itemId, e.itemNum, false,
                               false, false);
}

// The table's tag is its sign. The touch is tested against the Select box of each visible slot in
// turn, and the first slot hit decides: it opens that item's detail or ends the search.
void CBagQuikeSellView::tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell,
                                         engine::Touch* touch) {
    if (table == nullptr || cell == nullptr || touch == nullptr) return;
    const long sign = table->getTag();
    if (!validSign(sign)) return;
    const std::vector<Item>& list = sign == 0 ? m_sellList : m_rewardList;
    const uint32_t perLine = at(m_ItemsPerLine, static_cast<TableViewSign>(sign), "items per line");
    for (uint32_t k = 1; k <= perLine; ++k) {
        engine::Node* sub = cell->getChildByPath("Cell/Cell_" + std::to_string(k));
        if (sub == nullptr || !sub->isVisible()) continue;
        engine::Node* select = sub->getChildByName("Select");
        if (select == nullptr || select->getParent() == nullptr) continue;
        engine::Rect box = select->getBoundingBox();
        // A bounding box is given in its parent's coordinates while the touch is compared in world
        // ones, so the origin is converted first. The size is used as it is.
        box.origin = select->getParent()->convertToWorldSpace(box.origin);
        if (!box.containsPoint(touch->getLocation())) continue;
        // The slot's tag is read as an index into the list. It is checked against the list's
        // present length, and an entry without a positive id opens nothing.
        const int index = sub->getTag();
        if (index < 0 || static_cast<size_t>(index) >= list.size() || list[index].itemId <= 0) return;
        removeChildByName(kItemDetail, true);
        engine::Node* detail = ui::neighbours::WindowMakers::make(kItemDetail);
        if (detail == nullptr) return;
        // This hold keeps the node alive through initPanel. If initPanel returns false the node is
        // never added, and the release below gives up the hold; otherwise the window is its parent
        // by then.
        detail->retain();
        if (ui::neighbours::Neighbour<ui::neighbours::LobbyFeatureCalls>::get().initPanel(kItemDetail, detail,
                                                                                            list[index].itemId))
            addChild(detail, 0, kItemDetail);
        detail->release();
        return;
    }
}

// The list can become empty while the window is open, since drawLists rebuilds it; a press then
// does nothing.
void CBagQuikeSellView::onClickOkButton(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended || m_sellList.empty()) return;
    // The bag at the press: a sale of more than it holds now (an item used or sold since the
    // window opened) is not sent.
    if (!ui::common::confirmHolds(this, [this]() -> std::string {
            // One card held in a smaller number than listed stops the whole sale: 5 listed and 3
            // held refuses it. Holding more than listed passes, and the listed number is what gets
            // sold.
            for (const Item& e : m_sellList)
                if (ItemManager::s_pItemManager.getItemNum(e.itemId) < e.itemNum) return "the bag no longer holds what it sells";
            return "";
        }))
        return;
    // The request carries the cards and their counts alone. The rewards are for display and are
    // not sent.
    pto::backpack::CSellBatch m;
    for (const Item& e : m_sellList) {
        pto::backpack::ItemInfo* info = m.add_infos();
        info->set_itemid(static_cast<uint32_t>(e.itemId));
        info->set_itemnum(static_cast<uint32_t>(e.itemNum));
    }
    if (!data::LogicLink::send(m)) {
        bag::showRefusedSend();
        return;
    }
    // Nothing may touch the object after this, since the removal can drop the last reference to
    // it. A refused send returns earlier and leaves the window open for another press.
    removeFromParentAndCleanup(true);
}

void CBagQuikeSellView::onClickCloseButton(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) removeFromParentAndCleanup(true);
}

void CBagQuikeSellView::onClickCancelButton(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) removeFromParentAndCleanup(true);
}
