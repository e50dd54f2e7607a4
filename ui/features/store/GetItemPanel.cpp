/*
 * Lists won rewards in a horizontal row of cells, with an optional extra reward in its own box,
 * and reports the coins and booty gained when the player closes it. The draw overload of initLayer
 * turns a stored draw into entries and hands them to the list overload, which sums them, builds
 * the cells and binds closing. fillCell may replace an entry by what it was converted into, so the
 * order of summing and filling matters. close() and closeGone() share m_closed, so the window ends
 * once, by whichever comes first.
 */
#include "ui/features/store/GetItemPanel.h"

#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "data/StoreSlots.h"
#include "data/item/ItemManager.h"
#include "data/shop/SlotMachineDraw.h"
#include "engine/base/Log.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ScrollView.h"
#include "events/LogicEventSystem.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/UiEvents.h"
#include "ui/features/store/RewardCells.h"
#include "ui/neighbours/LobbyJumpCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/StoreDataCalls.h"
#include "ui/store/ItemCells.h"

using config::item::BaseItemConfig;
using ui::neighbours::Neighbour;

namespace {

// A clone of the item cell template, scaled into `slot`.
engine::Node* addScaledItemCell(engine::Node* slot) {
    engine::Node* layout = HelpFunc::CreateUINode(GetItemPanel::kItemCellLayout, false);
    engine::Node* model = nodes::child(layout, "Cell");
    if (slot == nullptr || model == nullptr) return nullptr;
    // Set on the template before cloning, so the clone starts at the slot's origin.
    model->setPosition(engine::Vec2(0, 0));
    engine::Node* cell = model->clone();
    const engine::Size& own = cell->getContentSize();
    const engine::Size& room = slot->getContentSize();
    // An empty size would divide by zero, so such a cell keeps its scale. Otherwise each axis is
    // stretched by itself: a 100 by 100 cell in an 80 by 90 slot gets 0.8 and 0.9.
    if (own.width > 0 && own.height > 0) {
        cell->setScaleX(room.width / own.width);
        cell->setScaleY(room.height / own.height);
    }
    slot->addChild(cell, 0, "Cell");
    return cell;
}

// Adds to a total when the id is one of the two currencies; other ids, including the 0 of an entry
// without a conversion, are meant to fall through.
void addToRewardSum(int id, int count, int& coins, int& booty) {
    if (id == ItemManager::kCoin) coins += count;
    if (id == ItemManager::kBooty) booty += count;
}

}  // namespace

GetItemPanel* GetItemPanel::create() { return engine::createObject<GetItemPanel>(); }

bool GetItemPanel::initLayer(int drawSerial, int extraItem, int extraCount, bool multiplied) {
    // The window keeps the serial and not this pointer, and looks the draw up again whenever the
    // store reports a change.
    const data::SlotMachineDraw* draw = Neighbour<ui::neighbours::StoreDataCalls>::get().slotMachineDraw(drawSerial);
    if (draw == nullptr) {
        engine::log("GetItemPanel: the slot machine store keeps no draw %d; nothing to list", drawSerial);
        return false;
    }
    // Entries of its own: what a conversion rewrites is never the store's.
    std::vector<GetItemData> won, extra;
    for (const data::SlotMachineDraw::Prize& prize : draw->prizes) won.push_back({prize.itemId, prize.count, 0, 0});
    // Item id 0 means there is no extra reward, and the empty list then hides the extra box.
    if (extraItem != 0) extra.push_back({extraItem, extraCount, 0, 0});
    std::vector<GetItemData*> wonEntries, extraEntries;
    // Addresses are taken after both vectors are full, since a push_back may move the elements.
    // The pointers serve during the call below and are not kept by the cells.
    for (GetItemData& e : won) wonEntries.push_back(&e);
    for (GetItemData& e : extra) extraEntries.push_back(&e);
    if (!initLayer(wonEntries, extraEntries, multiplied)) return false;
    m_draw = drawSerial;
    // Subscribed after the window is built, so a failed build leaves no handler behind. A change
    // that still leaves this draw in the store does nothing here.
    m_notices.onStateEvent(&LogicEventSystem::SlotMachineChange, [this](const LogicEventArgs&) {
        if (Neighbour<ui::neighbours::StoreDataCalls>::get().slotMachineDraw(m_draw) == nullptr) closeGone();
    });
    return true;
}

bool GetItemPanel::initLayer(const std::vector<GetItemData*>& rewards, const std::vector<GetItemData*>& extra,
                             bool multiplied) {
    m_root = HelpFunc::CreateUINode(kLayout, true);
    if (m_root == nullptr) {
        engine::log("GetItemPanel: %s did not load", kLayout);
        return false;
    }
    addChild(m_root, 0, kName);
    // Summed before any entry is rewritten.
    for (const auto* list : {&rewards, &extra})
        for (const GetItemData* e : *list) {
            if (e == nullptr) continue;
            addToRewardSum(e->itemId, e->count, m_coins, m_booty);
            // Both sides of an entry count: 100 coins won plus an item converted into 30 coins
            // give m_coins 130.
            addToRewardSum(e->convertedId, e->convertedCount, m_coins, m_booty);
        }
    auto onClose = [this](engine::Ref* sender, engine::ui::TouchEventType type) { onClickCloseButton(sender, type); };
    // The root and the close button share one handler, so a tap on the root closes the window too.
    nodes::bindTouchAt(m_root, "Root", onClose);

    auto* list = nodes::childAs<engine::ui::ListView>(m_root, "Root/Items");
    engine::Node* cellLayout = HelpFunc::CreateUINode(kCellLayout, false);
    auto* model = nodes::childAs<engine::ui::Widget>(cellLayout, "Cell");
    if (model != nullptr) {
        // The item cell must be in the model before the list takes it, because fillCell looks for
        // "Item/Cell" in the rows made from that model.
        addScaledItemCell(model->getChildByName("Item"));
        if (list != nullptr) {
            list->setItemModel(model);
            list->setDirection(engine::ui::ScrollView::Direction::Horizontal);
        }
    }
    nodes::showAt(m_root, "Root/Cell", false);
    if (list != nullptr && list->getItemModel() != nullptr) {
        for (GetItemData* entry : rewards) {
            if (entry == nullptr) continue;
            list->pushBackDefaultItem();
            fillCell(list->getItems().back(), *entry, true);
        }
        // The list is made as wide as its rows: three rows of a 120 wide model give 360. Null
        // entries got no row and add no width.
        list->setContentSize(engine::Size(static_cast<float>(list->getItems().size()) *
                                              list->getItemModel()->getContentSize().width,
                                          list->getContentSize().height));
    }

    engine::Node* extraBox = nodes::child(m_root, "Root/GetItem");
    if (extra.empty() || extra.front() == nullptr) {
        nodes::show(extraBox, false);
    } else {
        engine::Node* cell = nodes::child(extraBox, "Cell");
        // fillCell leaves these two nodes alone when conversions is false, so they are hidden
        // here.
        nodes::showAt(cell, "CastToCoin", false);
        nodes::showAt(cell, "BarPuzzle", false);
        addScaledItemCell(nodes::child(cell, "Item"));
        // A copy without the conversion is drawn, so the caller's extra entry stays as it was. The
        // box shows the first extra, while the sums above cover the whole list.
        GetItemData shown{extra.front()->itemId, extra.front()->count, 0, 0};
        fillCell(cell, shown, false);
    }

    nodes::bindTouchAt(m_root, "Root/Wnd/Btn_Close", onClose);
    if (multiplied) data::StoreSlots::sceneManager().playSoundEffect(kMultipliedSound);
    ui::common::addBackKeyListener(this, [this] { close(); });
    m_redraw.open();
    return true;
}

// Fills one cell from the item's config record. With conversions on, it may overwrite the caller's
// entry and picks between the money view, the piece bar and neither.
void GetItemPanel::fillCell(engine::Node* cell, GetItemData& entry, bool conversions) {
    engine::Node* barPuzzle = nodes::child(cell, "BarPuzzle");
    engine::Node* castToCoin = nodes::child(cell, "CastToCoin");
    if (conversions) {
        nodes::showAt(barPuzzle, "Add", false);
        // A conversion into something with money type 0 is shown as the new item itself: {500, 1,
        // 600, 3} becomes {600, 3, 0, 0}. Its convertedId is then 0, so the money branch further
        // down is not taken.
        if (entry.convertedId >= 1 && ItemManager::getMoneyTypeById(entry.convertedId) == 0)
            entry = GetItemData{entry.convertedId, entry.convertedCount, 0, 0};
    }
    // Looked up after the rewrite above, so icon, quality and type belong to the item finally
    // shown.
    const BaseItemConfig* r = zeph::xconf::TableConfigs::get<BaseItemConfig>(entry.itemId);
    if (r == nullptr) return;
    engine::Node* slot = nodes::child(cell, "Item");
    engine::Node* item = nodes::child(slot, "Cell");
    nodes::showAt(item, "Grade", false);
    if (engine::Node* icon = nodes::child(item, "Icon")) {
        nodes::loadFrame(icon, r->Icon);
        icon->setVisible(true);
    }
    // The quality children are named by number, and the one whose name equals Classification[3]
    // stays visible.
    if (engine::Node* quality = nodes::child(item, "Quality"))
        for (engine::Node* q : quality->getChildren()) q->setVisible(q->getName() == std::to_string(r->Classification[3]));
    if (engine::Node* type = nodes::child(item, "Type")) {
        type->setVisible(!r->ShowImage.empty());
        if (!r->ShowImage.empty()) nodes::loadFrame(type, r->ShowImage);
    }
    // What is still converted here has a non-zero money type, or an id below 1, and keeps its
    // original icon with the money view over it.
    if (conversions && entry.convertedId != 0) {
        const int money = entry.convertedId == ItemManager::kDragonCoin ? 3 : 2;
        nodes::show(castToCoin, true);
        nodes::show(barPuzzle, false);
        storeview::setMoneyView(ItemManager::s_pItemManager, castToCoin, static_cast<config::shop::MoneyType>(money),
                                entry.convertedCount, true);
        rewards::addMoneyEffect(slot, money, 999);
    } else if (conversions && r->Classification[0] != rewards::kPieceType) {
        nodes::show(castToCoin, false);
        nodes::show(barPuzzle, false);
    } else if (conversions && r->ComposeTarget != nullptr) {
        nodes::show(castToCoin, false);
        // The bar is remembered with its piece id, so drawPieceBars can refresh it from the bag
        // without the entry.
        m_pieceBars.push_back({barPuzzle, entry.itemId});
        drawPieceBar(barPuzzle, entry.itemId);
    }
    if (engine::Node* hot = nodes::child(item, "Btn_Hot")) {
        hot->setTag(entry.itemId);
        if (data::StoreSlots::sceneType() == data::kSceneLobby) {
            hot->setVisible(true);
            // Copied out because the entry may be gone when the button is tapped.
            const int id = entry.itemId;
            nodes::bindTouch(hot, [id](engine::Ref*, engine::ui::TouchEventType type) {
                if (type != engine::ui::TouchEventType::Ended) return;
                ui::neighbours::Neighbour<ui::neighbours::LobbyJumpCalls>::get().openItemDetail(id);
            });
        }
    }
    nodes::setTextAt(item, "Num", std::to_string(entry.count));
}

// How far the bag's pieces are towards the whole item, as the bag holds them now.
void GetItemPanel::drawPieceBar(engine::Node* barPuzzle, int pieceId) {
    const int need = rewards::piecesNeeded(pieceId);
    const int owned = ItemManager::s_pItemManager.getItemNum(pieceId);
    nodes::setTextAt(barPuzzle, "State", std::to_string(owned) + "/" + std::to_string(need));
    // The cast comes before the division, since whole numbers would give 0 below a full set: 30 of
    // 50 pieces read "30/50" and 60 percent.
    if (auto* bar = nodes::childAs<engine::ui::LoadingBar>(barPuzzle, "Bar"); bar != nullptr && need > 0)
        bar->setPercent(static_cast<float>(owned) / static_cast<float>(need) * 100.f);
    // Without a recipe count there is nothing to measure against.
    nodes::show(barPuzzle, need > 0);
}

void GetItemPanel::drawPieceBars() {
    for (const auto& [barPuzzle, pieceId] : m_pieceBars) drawPieceBar(barPuzzle, pieceId);
}

void GetItemPanel::onClickCloseButton(engine::Ref*, engine::ui::TouchEventType type) {
    if (type == engine::ui::TouchEventType::Ended) close();
}

void GetItemPanel::tellPanelClosed() {
    StringArgs panel;
    panel.text = kName;
    ui::common::fireUi(&LogicEventSystem::PanelClosed, panel);
}

void GetItemPanel::closeGone() {
    // Reached when the store drops the draw. Unlike close(), it sends no gained totals and uses no
    // experience items.
    if (m_closed) return;
    m_closed = true;
    engine::log("GetItemPanel: the slot machine store keeps draw %d no more; the list closes", m_draw);
    tellPanelClosed();
    removeFromParentAndCleanup(true);
}

void GetItemPanel::close() {
    if (m_closed) return;
    // Set before the events go out, so a listener that leads back to close() or closeGone() finds
    // the window already closing.
    m_closed = true;
    // Everything that reads this window runs before it leaves its parent, which may free it.
    tellPanelClosed();
    // The totals are sent when at least one is above zero, coins in value1 and booty in value2.
    if (m_coins > 0 || m_booty > 0) {
        Int3Args gained;
        gained.value1 = m_coins;
        gained.value2 = m_booty;
        ui::common::fireUi(&LogicEventSystem::RewardPopupClosed, gained);
    }
    ItemManager::s_pItemManager.useAllExpItem();
    removeFromParentAndCleanup(true);
}
