/*
 * Shows the bag as a tabbed grid with a detail panel and buttons for the selected item. synItems2
 * copies the item store into m_shownItems and one sorted id list per tab, and the grid and the
 * selections work from those copies until drawBag rebuilds them. Use runs from onClickUseButton to
 * useItem, which leads to another screen or ends in useByCount; Sell opens the count dialog.
 * m_chosen marks selections the player made, and m_countBeforeAction and m_laidRows tell drawBag
 * whether the grid can be redrawn in place.
 */
#include "ui/features/bag/BagView.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "backpack/backpack.pb.h"
#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/LogicLink.h"
#include "data/StoreSlots.h"
#include "data/clock/CTimeMgr.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/enhance/HeroUpgradeDataManager.h"
#include "data/item/ItemManager.h"
#include "data/shop/CStoreDataInfoMgr.h"
#include "engine/Event.h"
#include "engine/base/Log.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "events/LogicEventSystem.h"
#include "shop/shop.pb.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/features/bag/BagButtons.h"
#include "ui/features/bag/BagOrder.h"
#include "ui/features/bag/BagQuikeSellView.h"
#include "ui/features/bag/BagRows.h"
#include "ui/features/bag/BagSpentCards.h"
#include "ui/features/bag/BagUseView.h"
#include "ui/features/bag/CoinBar.h"
#include "ui/neighbours/EnhanceCalls.h"
#include "ui/neighbours/LobbyFeatureCalls.h"
#include "ui/neighbours/LobbyJumpCalls.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/PetCalls.h"
#include "ui/neighbours/WindowNames.h"
#include "ui/store/ItemCells.h"
#include "util/TextFormatUtil.h"
#include "ui/neighbours/WindowOpening.h"

using config::item::BaseItemConfig;
using engine::ui::TouchEventType;
using ui::neighbours::Neighbour;
using namespace bagrows;

namespace {

constexpr int kTextExpCardConfirm = 1225;
constexpr int kTextPieceOwned = 1509;
constexpr int kTextPieceNotOwned = 1508;
constexpr int kTextNothingToSell = 1511;
constexpr int kJumpItem = 3000;
constexpr int kJumpExchangeShop = 15900;
constexpr int kJumpSubType36 = 30000;
constexpr int kJumpSubType39 = 31000;
constexpr int kCoinBarZ = 999;
constexpr const char* kUseView = "BagUseView";
constexpr const char* kQuickSellView = "CBagQuikeSellView";
constexpr const char* kStoryTips = "GrowupReadStoryTipsHUD";
constexpr const char* kPetHub = "CPetFightingIdleView";

int cardValueOf(const BaseItemConfig& r) { return r.UseLevelCap; }

ui::neighbours::LobbyJumpCalls& jumps() { return Neighbour<ui::neighbours::LobbyJumpCalls>::get(); }

// Null when the row has no enhancement or the manager does not exist yet, so callers must test the
// result.
const SEnhanceInfoWithConfig* enhanceOf(const BaseItemConfig& r) {
    if (r.Enhance == nullptr) return nullptr;
    CEnhanceMgr* mgr = CEnhanceMgr::existing();
    return mgr != nullptr ? mgr->FindEnhanceInfoByID(r.Enhance->Id) : nullptr;
}

// The first exchange shop tab that lists the item, or -1.
int exchangeTabOf(int itemId) {
    const pto::shop::SExchangeShopInfo* info =
        CStoreDataInfoMgr::s_pInstance != nullptr ? CStoreDataInfoMgr::s_pInstance->getExchangeShopInfo() : nullptr;
    // A negative id is turned away before the cast below, which would make 4294967295 out of -1
    // and compare that with the listed ids.
    if (info == nullptr || itemId < 0) return -1;
    for (int t = 0; t < info->tabinfos_size(); ++t)
        for (uint32_t id : info->tabinfos(t).itemorders())
            if (id == static_cast<uint32_t>(itemId)) return t;
    return -1;
}

int64_t bagClockMs() { return CTimeMgr::Instance()->GetCurTime(); }

}  // namespace

// Types 1, 3, 7 and 8 go to tabs 1 to 4. Another type gives -1, and synItems2 then lists the item
// in tab 0 alone, the tab that takes them all. kTypes in drawBagPoints repeats this pairing, so
// the two must change together.
int getItemPageIndexs(const BaseItemConfig* record) {
    if (record == nullptr) return -1;
    switch (typeOf(*record)) {
        case 1: return 1;
        case 3: return 2;
        case 7: return 3;
        case 8: return 4;
        default: return -1;
    }
}

CBagView* CBagView::create() { return engine::createObject<CBagView>(); }

CBagView::~CBagView() = default;

bool CBagView::sort_for_all(int a, int b) { return bagorder::generalBefore(bagorder::keyOf(a), bagorder::keyOf(b)); }
bool CBagView::sort_for_fregment(int a, int b) {
    return bagorder::pieceBefore(bagorder::keyOf(a), bagorder::keyOf(b));
}

// The lists are filled before the table is made, because laying it out asks for the number of
// rows. The redraw door opens only after the nodes a redraw touches are in place. A false return
// means a second call or a layout that did not load.
bool CBagView::initLayer() {
    if (m_root != nullptr) {
        engine::log("CBagView: built twice; the first build stands");
        return false;
    }
    m_root = HelpFunc::CreateUINode(kLayout, true);
    if (m_root == nullptr) {
        engine::log("CBagView: %s did not load", kLayout);
        return false;
    }
    addChild(m_root, 0, "bagview");
    synItems2();
    // The experience card guide's steps: one presses use, another closes the bag.
    m_notices.onEvent(&LogicEventSystem::ExpCardUse, [this](const LogicEventArgs& a) { onClickByUserForExpCard(a); });
    nodes::bindTouchAt(m_root, "Root/Btn_Close", [this](engine::Ref* s, TouchEventType t) { onClickCloseButton(s, t); });
    nodes::bindTouchAt(m_root, "Root/Info/Btn_Use", [this](engine::Ref* s, TouchEventType t) { onClickUseButton(s, t); });
    nodes::bindTouchAt(m_root, "Root/Info/Btn_Sell", [this](engine::Ref* s, TouchEventType t) { onClickSellButton(s, t); });
    nodes::bindTouchAt(m_root, "Root/BtnBar/Btn_QuickSell",
                       [this](engine::Ref* s, TouchEventType t) { onClickQuickSellButton(s, t); });
    for (int i = 0; i < kTabs; ++i) {
        engine::Node* tab = nodes::child(m_root, "Root/BtnBar/Tab_" + std::to_string(i + 1));
        if (tab == nullptr) continue;
        // The tag carries the tab index that onClickTabButton hands to setTab. The node names
        // count from 1, so Tab_1 is tab 0.
        tab->setTag(i);
        nodes::bindTouch(tab, [this](engine::Ref* s, TouchEventType t) { onClickTabButton(s, t); });
    }
    // The template row stays hidden; tableCellAtIndex clones it and makes the clone visible. Its
    // height is kept as the row height that gotoItem scrolls by.
    if (engine::Node* cell = nodes::child(m_root, "Root/Pack/Cell")) {
        cell->setVisible(false);
        m_cellSize = cell->getContentSize();
    }
    engine::Node* pack = nodes::child(m_root, "Root/Pack");
    engine::Node* list = nodes::child(m_root, "Root/Pack/List");
    if (pack != nullptr && list != nullptr) {
        // The layout's own list only marks a place: it is emptied, and the table takes over its
        // size and position. Both sit under Root/Pack, so the position carries over unchanged.
        if (auto* lv = dynamic_cast<engine::ui::ListView*>(list)) lv->removeAllItems();
        m_table = engine::ui::TableView::create(this, list->getContentSize());
        m_table->setDelegate(this);
        m_table->setTag(0);
        m_table->setDirection(engine::ui::TableView::Direction::Vertical);
        m_table->setAnchorPoint(engine::Vec2(0, 0));
        m_table->setIgnoreAnchorPointForPosition(false);
        m_table->setPosition(list->getPosition());
        m_table->setVerticalFillOrder(engine::ui::TableView::VerticalFillOrder::TopDown);
        m_table->reloadData();
        // Recorded after a reload here and in freshTableView, so that drawBag can tell whether the
        // table is still laid out for the rows the list needs.
        m_laidRows = numberOfCellsInTableView(m_table);
        pack->addChild(m_table);
    } else {
        engine::log("CBagView: the layout has no Root/Pack/List; the grid stays empty");
    }
    engine::Node* root = nodes::child(m_root, "Root");
    if (root != nullptr && root->getChildByName("CoinBar") == nullptr) {
        CoinBar* bar = CoinBar::create();
        bar->show(COINBAR_LEVEL, COINBAR_BOOTY, COINBAR_COIN, true, false);
        const engine::Size& size = root->getContentSize();
        bar->setPosition(engine::Vec2(size.width, size.height));
        root->addChild(bar, kCoinBarZ, "CoinBar");
    }
    setTab(m_currentTab);
    m_redraw.open();
    ui::common::addBackKeyListener(this, [this] { closeSelf(true); });
    return true;
}

// An item is listed when it has a row marked ShowInBag and a count of at least 1. spentCards asks
// the same before its own card test, so the quick sell offers nothing the bag hides.
void CBagView::synItems2() {
    m_shownItems.clear();
    // Each item's sort rows are read once for every list it is in.
    std::array<std::vector<bagorder::SortKey>, kTabs> keys;
    bagorder::WeightCache weights;
    for (const auto& [id, item] : ItemManager::s_pItemManager.m_items) {
        const BaseItemConfig* r = rowOf(id);
        if (item == nullptr || r == nullptr || !r->ShowInBag || item->itemNum < 1) continue;
        // The hint saves a search while the ids arrive in ascending order. A hint that does not
        // fit costs time but still inserts correctly.
        m_shownItems.emplace_hint(m_shownItems.end(), id, item->itemNum);
        bagorder::SortKey key = weights.keyOf(*r, item->itemNum);
        // The tab lists are made from these keys, so each key carries the id under which the store
        // holds the item.
        key.id = id;
        keys[0].push_back(key);
        const int tab = getItemPageIndexs(r);
        if (tab > 0) keys[tab].push_back(key);
    }
    for (int t = 0; t < kTabs; ++t) m_tabLists[t] = bagorder::sortedIds(keys[t], t == BagTab_Piece);
    // -1 stands for no selection and is written to the tabs once, at the first build. Later builds
    // leave the selections standing, and drawBag decides which of them to keep.
    if (!m_listsBuilt) {
        m_listsBuilt = true;
        m_selection.fill(-1);
    }
    normaliseSelection(m_currentTab);
}

// Gives a tab that has items a selection. One that is already set stays, even if its item is gone
// from the list: with items 501 and 502, a selection of -1 becomes 501 while 777 stays 777.
// drawBag therefore resets lost selections to -1 before it calls this.
void CBagView::normaliseSelection(int tab) {
    const std::vector<int>& list = m_tabLists[tab];
    if (list.empty())
        m_selection[tab] = -1;
    else if (m_selection[tab] == -1)
        m_selection[tab] = list.front();
}

// Answers from the copy synItems2 made last, not from the store. 0 means the item is gone, hidden
// from the bag, or was never there.
int CBagView::shownCount(int itemId) const {
    auto it = m_shownItems.find(itemId);
    return it != m_shownItems.end() ? it->second : 0;
}

// An index out of range falls back to tab 0. The lists are not rebuilt here, but the selection
// must be normalised, because synItems2 and drawBag do that for the current tab alone and this one
// may still stand at -1.
void CBagView::setTab(int tab) {
    if (tab < 0 || tab >= kTabs) tab = 0;
    m_currentTab = tab;
    for (int i = 0; i < kTabs; ++i) {
        engine::Node* button = nodes::child(m_root, "Root/BtnBar/Tab_" + std::to_string(i + 1));
        if (button == nullptr) continue;
        nodes::setBright(button, i != tab);
        if (auto* label = dynamic_cast<engine::ui::Text*>(button->getChildByName("Tag")))
            label->setTextColor(i == tab ? engine::Color4B{55, 67, 79, 255} : engine::Color4B{255, 255, 255, 255});
    }
    normaliseSelection(tab);
    setItemInfoUI();
    freshTableView(true);
}

void CBagView::setTabByBagTab(BagTabPublic tab) { setTab(tab >= 0 && tab < kTabs ? static_cast<int>(tab) : 0); }

void CBagView::refreshUI() {
    setItemInfoUI();
    freshTableView(true);
}

// Rounds up so that a partly filled last row counts: at 5 per row, 11 items need (11 + 4) / 5 = 3
// rows, and an empty list needs 0.
long CBagView::numberOfCellsInTableView(engine::ui::TableView*) {
    return static_cast<long>((currentList().size() + kPerRow - 1) / kPerRow);
}

// A dequeued cell still shows the row it had before, so updateRow runs for old and new cells
// alike. The clone is added under the name Cell, by which later calls, freshTableView and
// tableCellTouched find it. Without a template the cell is returned empty.
engine::ui::TableViewCell* CBagView::tableCellAtIndex(engine::ui::TableView* table, long idx) {
    engine::ui::TableViewCell* cell = table->dequeueCell();
    if (cell == nullptr) cell = engine::ui::TableViewCell::create();
    engine::Node* row = cell->getChildByName("Cell");
    if (row == nullptr) {
        engine::Node* tmpl = nodes::child(m_root, "Root/Pack/Cell");
        row = tmpl != nullptr ? tmpl->clone() : nullptr;
        if (row == nullptr) return cell;
        row->setPosition(engine::Vec2(0, 0));
        nodes::disableTouch(row);
        row->setVisible(true);
        cell->addChild(row, 1, "Cell");
    }
    updateRow(row, idx);
    return cell;
}

// Positions count from 0 and slot names from 1: at 5 per row, slot 3 of row 2 shows position 2 * 5
// + 3 - 1 = 12. Slots past the end of the list are hidden, and tableCellTouched relies on that to
// skip them.
void CBagView::updateRow(engine::Node* row, long rowIndex) {
    const std::vector<int>& list = currentList();
    const int selected = m_selection[m_currentTab];
    for (int k = 1; k <= kPerRow; ++k) {
        engine::Node* slot = row->getChildByName("Cell_" + std::to_string(k));
        if (slot == nullptr) continue;
        const long pos = rowIndex * kPerRow + k - 1;
        const bool shown = pos >= 0 && static_cast<size_t>(pos) < list.size();
        slot->setVisible(shown);
        if (!shown) continue;
        const int x = list[static_cast<size_t>(pos)];
        // The icon's tag carries the item id, from which a tap learns what was touched.
        if (engine::Node* icon = slot->getChildByPath("Item/Icon")) icon->setTag(x);
        storeview::setItemNodeView(ItemManager::s_pItemManager, slot->getChildByName("Item"), x, shownCount(x), false,
                                   false, false);
        nodes::show(slot->getChildByName("Select"), selected != -1 && selected == x);
        nodes::showAt(slot, "Tag/New", !ItemManager::s_pItemManager.checkItemIn(x));
    }
}

void CBagView::tableCellTouched(engine::ui::TableView*, engine::ui::TableViewCell* cell, engine::Touch* touch) {
    if (cell == nullptr || touch == nullptr) return;
    for (int k = 1; k <= kPerRow; ++k) {
        engine::Node* slot = cell->getChildByPath("Cell/Cell_" + std::to_string(k));
        // A hidden slot must be skipped: updateRow leaves its icon tag alone, so it can still hold
        // the id of an item shown there before.
        if (slot == nullptr || !slot->isVisible()) continue;
        engine::Node* icon = cell->getChildByPath("Cell/Cell_" + std::to_string(k) + "/Item/Icon");
        if (icon == nullptr || icon->getParent() == nullptr) continue;
        engine::Rect box = icon->getBoundingBox();
        box.origin = icon->getParent()->convertToWorldSpace(box.origin);
        if (!box.containsPoint(touch->getLocation())) continue;
        // A tag of 1000 or less selects nothing, though the tap still ends the search.
        if (icon->getTag() > 1000) onClickEnhanceItemButton(icon, TouchEventType::Ended);
        return;
    }
}

void CBagView::onClickEnhanceItemButton(engine::Ref* sender, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    const int id = nodes::tagOf(sender);
    currentSelection() = id;
    // Tells drawBag to keep this selection as long as the item stays listed; a selection nobody
    // tapped goes back to the first item at the next redraw.
    m_chosen[m_currentTab] = true;
    ItemManager::s_pItemManager.changeBagItem(true, id);
    setItemInfoUI();
    // The list itself has not changed, so the rows are redrawn in place and the scroll position
    // stays.
    freshTableView(false);
}

// With reload the table is laid out again and its row count recorded. Without it, only rows that
// have a cell at the moment are updated; the others are filled when tableCellAtIndex is asked for
// them. The second way fits only while the number of rows is the same.
void CBagView::freshTableView(bool reload) {
    if (m_table != nullptr) {
        if (reload) {
            m_table->reloadData();
            m_laidRows = numberOfCellsInTableView(m_table);
        } else {
            const long rows = numberOfCellsInTableView(m_table);
            for (long r = 0; r < rows; ++r)
                if (engine::ui::TableViewCell* cell = m_table->cellAtIndex(r))
                    if (engine::Node* row = cell->getChildByName("Cell")) updateRow(row, r);
        }
    }
    // Done even without a table, so the hint for an empty list still follows the current tab.
    nodes::showAt(m_root, "Root/Pack/Tips", currentList().empty());
}

// No selection, or an id without a row, hides the whole panel. The buttons are then left as they
// were, since they sit inside it.
void CBagView::setItemInfoUI() {
    engine::Node* info = nodes::child(m_root, "Root/Info");
    if (info == nullptr) return;
    const int x = m_selection[m_currentTab];
    const BaseItemConfig* r = x != -1 ? rowOf(x) : nullptr;
    info->setVisible(r != nullptr);
    if (r == nullptr) return;
    nodes::setTextAt(info, "Name", r->Name);
    storeview::setItemNodeView(ItemManager::s_pItemManager, info->getChildByName("Item"), x, -1, false, false, false);
    nodes::setTextAt(info, "Flip/Tips", r->Description);
    showButton(*r);
}

// The first match decides, and the type is tested before the sub type: a type 3 item offers only
// Use, whatever its sub type. Sub types 3, 24, 27, 32 and 37 show Use but not as usable. An item
// that matches no case gets Use alone.
void CBagView::showButton(const BaseItemConfig& r) {
    engine::Node* use = nodes::child(m_root, "Root/Info/Btn_Use");
    engine::Node* sell = nodes::child(m_root, "Root/Info/Btn_Sell");
    // The same two buttons serve one item after another, so usability is set along with
    // visibility; otherwise Use could stay disabled from the item selected before.
    auto set = [](engine::Node* n, bool visible, bool usable) {
        nodes::show(n, visible);
        bag::setUsable(n, usable);
    };
    const int sub = subTypeOf(r);
    if (typeOf(r) == 3) {
        set(use, true, true);
        nodes::show(sell, false);
    } else if (sub == 3 || sub == 24 || sub == 27 || sub == 32 || sub == 37) {
        set(use, true, false);
        nodes::show(sell, false);
    } else if (sub == 21) {
        // A card that can raise nothing more is only sold.
        const bool spent = isCanQuickSell(r.Id);
        set(use, !spent, true);
        set(sell, spent, true);
    } else if (sub == 30) {
        // An item listed in an exchange shop tab shows both buttons; one listed in none shows only
        // Sell.
        const bool exchangeable = exchangeTabOf(r.Id) >= 0;
        set(use, exchangeable, true);
        set(sell, true, true);
    } else {
        set(use, true, true);
        nodes::show(sell, false);
    }
}

bool CBagView::isCanQuickSell(int itemId) const { return bag::isSpentCard(itemId); }

// True makes onClickUseButton ask before the use; v is the item's UseLevelCap. For type 105, a v
// of 0 or less asks when the star cards are enough, and a positive v asks when they are not and
// validtime is still ahead. Skin types need validtime ahead in both cases: v of 0 or less with s
// at 5, or v of exactly 25 with s not at 5. A skin item with v at 20 is therefore used without
// asking.
bool CBagView::isNotSameExpCard(const SEnhanceInfoWithConfig* record, int v) {
    if (record == nullptr || record->config == nullptr) return false;
    const int type = record->config->CardType;
    const bool running = bagClockMs() < record->info.validtime();
    if (type == 105) {
        const bool enough = record->isEnoughStarCard();
        return (v <= 0 && enough) || (running && v > 0 && !enough);
    }
    if (CEnhanceMgr::IsSkinType(type)) {
        const int s = HeroUpgradeDataManager::s_Instance.getHeroStarFromEnhanceId(record->config->Id, true);
        return (v <= 0 && s == 5 && running) || (v == 25 && s != 5 && running);
    }
    return false;
}

// A box can stay open while the bag changes, so its Yes asks again here. The count comes from the
// lists last built, and what tells the log which step was dropped.
bool CBagView::stillHeld(int itemId, const char* what) const {
    if (itemId != -1 && shownCount(itemId) > 0) return true;
    engine::log("CBagView: item %d left the bag while its box was open; %s", itemId, what);
    return false;
}

void CBagView::gotoEnhance(int x) {
    if (!stillHeld(x, "no card page")) return;
    removeChildByName("EnhancePanel", true);
    const BaseItemConfig* r = x != -1 ? rowOf(x) : nullptr;
    if (r == nullptr || r->Enhance == nullptr) return;
    Neighbour<ui::neighbours::EnhanceCalls>::get().openEnhancePanel(1, 2, 0, r->Enhance->Id, nullptr);
}

void CBagView::onClickCloseButton(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) closeSelf(true);
}

void CBagView::onClickTabButton(engine::Ref* sender, TouchEventType type) {
    if (type == TouchEventType::Ended) setTab(nodes::tagOf(sender));
}

// Works on the current tab's selection and ignores the sender, which is why
// onClickByUserForExpCard can call it with null.
void CBagView::onClickUseButton(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    const int x = m_selection[m_currentTab];
    const BaseItemConfig* r = x != -1 ? rowOf(x) : nullptr;
    if (r == nullptr) return;
    const SEnhanceInfoWithConfig* e = enhanceOf(*r);
    if (e != nullptr && isNotSameExpCard(e, cardValueOf(*r))) {
        const std::string text = TextFormatUtil::getSingleton()->formatText(nodes::text(kTextExpCardConfirm), r->Name);
        // The box's Yes uses the item it named, whatever the selection is by then. Several held
        // open the count picker, one is used at once: the box names which, by the count at its
        // showing, and its Yes re-checks that count.
        const bool several = shownCount(x) >= 2;
        // An empty string lets the Yes go on; any other text is the reason it does not. With 3
        // held at the showing, 2 at the press still passes, while 1 does not, because the use
        // would no longer open the count picker. The id is held by value, so a later tap on
        // another item does not change it.
        BoxRecheck still = [this, x, several]() -> std::string {
            if (!stillHeld(x, "not used")) return "the item left the bag";
            return (shownCount(x) >= 2) == several ? "" : "the item's count changed";
        };
        BoxSubject subject = several ? BoxSubject::opening(this, "CBagUseView", std::move(still))
                                     : BoxSubject{this, "itemid", std::to_string(x), std::move(still)};
        PopBoxesManager::Instance()->showConfirmBox(std::move(subject), text.c_str(), [this, x] { useItem(x, true); },
                                                    nullptr);
        return;
    }
    useItem(x, false);
}

// The order of the cases decides. Type 3, sub type 26, type 8 and sub type 34 are handled alike
// with or without a confirmation. The cases below the confirmed test are reached only by an
// unconfirmed use, and an item that matches none of them is used by count.
void CBagView::useItem(int x, bool confirmed) {
    const BaseItemConfig* r = x != -1 ? rowOf(x) : nullptr;
    if (r == nullptr) return;
    const int type = typeOf(*r);
    const int sub = subTypeOf(*r);
    if (type == 3) {
        const SEnhanceInfoWithConfig* e = enhanceOf(*r);
        if (e == nullptr) return;
        // The Yes only opens the card's page, for the item it named while the bag holds it.
        PopBoxesManager::Instance()->showConfirmBox(
            BoxSubject::opening(this, ui::neighbours::windows::kEnhancePanel,
                                [this, x]() -> std::string { return shownCount(x) > 0 ? "" : "the item left the bag"; }),
            nodes::text(e->hasCard ? kTextPieceOwned : kTextPieceNotOwned).c_str(), [this, x] { gotoEnhance(x); },
            nullptr);
        return;
    }
    if (sub == 26) {
        jumps().jumpUIByType(kJumpItem, std::to_string(r->Param16), nullptr);
        closeSelf(true);
        return;
    }
    if (type == 8) {
        openReadStoryTips(x);
        return;
    }
    if (sub == 34) {
        // Without a running lobby there is nothing to open, so the bag stays on screen.
        if (!jumps().lobbyRunning()) return;
        jumps().touchOpener("touchPetIdle", 0);
        closeSelf(true);
        return;
    }
    // A use the player has confirmed skips the jumps below. The false leaves m_countBeforeAction
    // at its earlier value.
    if (confirmed) {
        useByCount(x, false);
        return;
    }
    if (sub == 25 || sub == 30) {
        // An item in no exchange tab gives -1, which max turns into 0, so the shop is still
        // opened, at its first tab.
        jumps().jumpUIByType(kJumpExchangeShop, std::to_string(std::max(0, exchangeTabOf(x))), nullptr);
        closeSelf(false);
        return;
    }
    if (sub == 36) {
        jumps().jumpUIByType(kJumpSubType36, "", nullptr);
        closeSelf(true);
        return;
    }
    if (sub == 38) {
        if (!jumps().lobbyRunning()) return;
        jumps().touchOpener("touchPetIdle", 0);
        // The hub is looked up only after touchOpener has been called. If it is not there, the bag
        // stays open.
        if (engine::Node* hub = jumps().lobbyChild(kPetHub)) {
            Neighbour<ui::neighbours::PetCalls>::get().openPetGrowupUi(hub);
            closeSelf(true);
        }
        return;
    }
    if (sub == 39) {
        jumps().jumpUIByType(kJumpSubType39, "", nullptr);
        closeSelf(false);
        return;
    }
    useByCount(x, true);
}

// Two or more units open the count dialog, while a single one is sent at once. The recorded list
// length lets drawBag see what the use did: with 12 items listed, using up the last unit of one
// leaves 11 and the grid is reloaded, while a use that leaves some keeps 12.
void CBagView::useByCount(int x, bool countBefore) {
    if (countBefore) m_countBeforeAction = static_cast<int>(currentList().size());
    const int count = shownCount(x);
    if (count <= 0) return;
    if (count >= 2) {
        removeChildByName(kUseView, true);
        // The opener captures nothing; mode, id and count reach it as arguments. A dialog whose
        // initLayer fails comes back as null and is not added.
        CBagUseView* view = ui::neighbours::openWindow<CBagUseView>(
            this,
            [](bool useMode, int itemId, int held) -> CBagUseView* {
                CBagUseView* made = CBagUseView::create();
                const Item item(itemId, held);
                return made != nullptr && made->initLayer(useMode, &item) ? made : nullptr;
            },
            true, x, count);
        if (view != nullptr) addChild(view, 0, kUseView);
        return;
    }
    pto::backpack::CUseItem m;
    m.mutable_info()->set_itemid(static_cast<uint32_t>(x));
    m.mutable_info()->set_itemnum(1);
    // The toast answers the use's own answer, not a later change of the bag.
    if (!bag::itemUseAsk().ask(m_asker, x, m, [](const Int2Args&) { MessageTip::CreateTips(nodes::text(kTextUsed)); },
                               {.sayRefused = false})) {
        bag::showRefusedSend();
        return;
    }
    // Set only after the send was accepted, so a refused one leaves the last action and the sound
    // alone.
    m_lastAction = Action_Used;
    data::StoreSlots::sceneManager().playSoundEffect(kUseSound);
}

void CBagView::openReadStoryTips(int itemId) {
    engine::Node* hud = ui::neighbours::WindowMakers::make(kStoryTips);
    if (hud == nullptr) {
        engine::log("CBagView: no %s could be made", kStoryTips);
        return;
    }
    // Holds the node through initPanel. When that returns false the node gets no parent, and the
    // release below gives up the hold.
    hud->retain();
    if (Neighbour<ui::neighbours::LobbyFeatureCalls>::get().initPanel(kStoryTips, hud, itemId))
        addChild(hud, 0, "ReadStoryTipsHUD");
    hud->release();
}

// Opens the count dialog even for a single unit, unlike a use, so a sale from this button waits
// for that dialog's Yes. The list length is recorded now because the sale itself is sent from the
// dialog.
void CBagView::onClickSellButton(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    m_lastAction = Action_Sold;
    m_countBeforeAction = static_cast<int>(currentList().size());
    const int x = m_selection[m_currentTab];
    const int count = x != -1 ? shownCount(x) : 0;
    if (count <= 0) return;
    removeChildByName(kUseView, true);
    CBagUseView* view = ui::neighbours::openWindow<CBagUseView>(
        this,
        [](bool useMode, int itemId, int held) -> CBagUseView* {
            CBagUseView* made = CBagUseView::create();
            const Item item(itemId, held);
            return made != nullptr && made->initLayer(useMode, &item) ? made : nullptr;
        },
        false, x, count);
    if (view != nullptr) addChild(view, 0, kUseView);
}

void CBagView::onClickQuickSellButton(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    // Asked before the window is made, so that an empty list gives a tip instead. The window reads
    // spentCards again for itself when it opens.
    if (bag::spentCards().empty()) {
        MessageTip::CreateTips(nodes::text(kTextNothingToSell));
        return;
    }
    removeChildByName(kQuickSellView, true);
    CBagQuikeSellView* view = ui::neighbours::openWindow<CBagQuikeSellView>(this, [] {
        CBagQuikeSellView* made = CBagQuikeSellView::create();
        if (made != nullptr) made->initView();
        return made;
    });
    if (view == nullptr) return;
    addChild(view, 0, kQuickSellView);
}

// synItems2 must come first, because the selections, the panel and the grid all read the lists it
// builds. The selections are settled next, before anything is drawn from them.
void CBagView::drawBag() {
    synItems2();
    // An item no longer listed is no tab's selection, nor one the player did not choose.
    for (int t = 0; t < kTabs; ++t) {
        const std::vector<int>& list = m_tabLists[t];
        const bool listed = std::find(list.begin(), list.end(), m_selection[t]) != list.end();
        if (!listed) m_chosen[t] = false;
        // Back to -1 also when the player never chose it, so the default moves with the list: if
        // item 10 comes to sort ahead of a preselected 11, the selection becomes 10, while a
        // tapped 11 stays.
        if (!listed || !m_chosen[t]) m_selection[t] = -1;
    }
    // Needed again after the loop, which may have cleared the current tab's selection. The other
    // tabs get theirs when setTab opens them.
    normaliseSelection(m_currentTab);
    setItemInfoUI();
    // In place only while the table is laid out for as many rows as it now has (a logout's clear
    // empties the bag without any action counted before it).
    const bool sameRows = m_table != nullptr && numberOfCellsInTableView(m_table) == m_laidRows;
    // A redraw in place needs the list length of the last recorded action and an unchanged number
    // of rows; either alone could leave cells that do not match the list. Without a table this
    // branch is taken too, and freshTableView then only sets the hint for an empty list.
    if (m_table == nullptr || (static_cast<int>(currentList().size()) == m_countBeforeAction && sameRows)) {
        freshTableView(false);
    } else {
        // Offset and height are read before the reload, since both are needed to find the old
        // place in the new layout.
        const engine::Vec2 offset = m_table->getContentOffset();
        const float h0 = m_table->getContainerSize().height;
        freshTableView(true);
        const float h1 = m_table->getContainerSize().height;
        // Offsets count from the bottom of the content, so the change in height is added to keep
        // the distance from the top. In a view 400 high, content going from 1000 to 900 turns the
        // top offset of -600 into -600 + 1000 - 900 = -500, again the top. An offset of about 0
        // means the list stood at its end and is kept. Content that fits the view is left as the
        // reload placed it.
        if (h1 > m_table->getViewSize().height)
            m_table->setContentOffset(offset.y > -0.0001f ? offset : engine::Vec2(offset.x, h0 + offset.y - h1), false);
    }
    drawBagPoints();
}

// Tab_1 holds items of all types and its point is always hidden. Index i belongs to Tab_(i + 2),
// so type 3 at index 1 marks Tab_3, in line with getItemPageIndexs. The number is written only
// when the point is shown.
void CBagView::drawBagPoints() {
    nodes::showAt(m_root, "Root/BtnBar/Tab_1/Point", false);
    static constexpr int kTypes[] = {1, 3, 7, 8};
    for (int i = 0; i < 4; ++i) {
        engine::Node* point = nodes::child(m_root, "Root/BtnBar/Tab_" + std::to_string(i + 2) + "/Point");
        if (point == nullptr) continue;
        const int n = ItemManager::s_pItemManager.getNewItemCount(kTypes[i]);
        point->setVisible(n >= 1);
        if (n >= 1) nodes::setTextAt(point, "Num", std::to_string(n));
    }
}

// Value 3 presses Use on whatever is selected, and 4 closes the bag. Other values, and arguments
// that are not IntArgs, do nothing.
void CBagView::onClickByUserForExpCard(const LogicEventArgs& args) {
    const auto* a = dynamic_cast<const IntArgs*>(&args);
    if (a == nullptr) return;
    if (a->value == 4)
        closeSelf(true);
    else if (a->value == 3)
        onClickUseButton(nullptr, TouchEventType::Ended);
}

// Looks in the current tab alone, so a caller must switch to a tab that lists the item first;
// otherwise nothing happens. The selection counts as chosen by the player and outlasts later
// redraws.
void CBagView::gotoItem(int itemId) {
    const std::vector<int>& list = currentList();
    if (std::find(list.begin(), list.end(), itemId) == list.end()) return;
    currentSelection() = itemId;
    m_chosen[m_currentTab] = true;
    // Drawn at once as a tap on it draws it; the scroll to its row waits for the table's layout.
    setItemInfoUI();
    freshTableView(false);
    scheduleOnce(
        [this](float) {
            // Read again when the delayed call runs, because another tap or tab may have changed
            // it; the scroll goes to the item selected by then. One that is no longer in the list
            // scrolls to the first row.
            const int x = m_selection[m_currentTab];
            if (x == -1 || rowOf(x) == nullptr) return;
            const std::vector<int>& l = currentList();
            auto it = std::find(l.begin(), l.end(), x);
            const long p = it != l.end() ? static_cast<long>(it - l.begin()) : 0;
            const long row = p / kPerRow;
            const long rows = static_cast<long>((l.size() + kPerRow - 1) / kPerRow);
            engine::Node* view = nodes::child(m_root, "Root/Pack/List");
            const float H = view != nullptr ? view->getContentSize().height : 0.f;
            const float c = m_cellSize.height;
            const float total = c * static_cast<float>(rows);
            // An offset of 0 shows the end of the list, and a negative one moves towards the top.
            // Ten rows of 100 in a view of 400 give -(1000 - 300 - 400) = -300 for row 3, which
            // puts it at the upper edge; for row 8 the max gives 0, since the list ends there.
            // Content shorter than the view gets a positive offset that lifts it to the top: 200
            // in 400 gives 200.
            const float y = H > total ? -(total - H) : -std::max(0.f, total - c * static_cast<float>(row) - H);
            if (m_table != nullptr) m_table->setContentOffset(engine::Vec2(0, y), false);
            setItemInfoUI();
        },
        kGotoDelay, kGotoKey);
}
