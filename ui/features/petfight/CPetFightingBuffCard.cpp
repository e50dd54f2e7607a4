/*
 * Lets the player pick a buff card and hands its index to whoever listens for PVEBuffIndex. The
 * table's rows and the info panel are both drawn from one shared value, the selected index: a
 * touch changes it, the visible rows are redrawn and setInfo follows. Pressing use checks the bag
 * count, fires the index and closes the window; no item is spent here.
 */
#include "ui/features/petfight/CPetFightingBuffCard.h"

#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "data/item/ItemManager.h"
#include "data/petfight/CPetFightingModel.h"
#include "events/LogicEventSystem.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/TableReload.h"
#include "ui/common/TouchHit.h"
#include "ui/common/UiEvents.h"
#include "ui/features/petfight/PetFightPopupLayout.h"
#include "ui/store/PetFightWidgets.h"

using Phase = engine::ui::TouchEventType;

namespace {

const CPetFightingModel& buffModel() { return *CPetFightingModel::Instance(); }

// Maps a card index to its item id in the model's list. An index outside the list, as when the
// list is still empty, gives 0 instead of reading past the end.
int buffItemOf(int index) {
    const auto& ids = buffModel().buffItemIds;
    return index >= 0 && static_cast<size_t>(index) < ids.size() ? ids[static_cast<size_t>(index)] : 0;
}

}  // namespace

CPetFightingBuffCard* CPetFightingBuffCard::create() { return engine::createObject<CPetFightingBuffCard>(); }

bool CPetFightingBuffCard::initLayer() {
    rootNode = petfight::loadPopupLayout(this, kLayout, kClassName);
    if (rootNode == nullptr) return false;
    nodes::bindTouchAt(rootNode, "Root/Wnd/Btn_Close", [this](engine::Ref* s, Phase t) { onClickCloseButton(s, t); });
    nodes::bindTouchAt(rootNode, "Root/Wnd/Info/Btn_Use", [this](engine::Ref* s, Phase t) { onClickUseButton(s, t); });
    engine::Node* rowTemplate = nodes::child(rootNode, "Root/Wnd/Pack/Cell");
    nodes::show(rowTemplate, false);
    // The size is taken before reloadData because the table's size callbacks answer with rowSize.
    if (rowTemplate != nullptr) rowSize = rowTemplate->getContentSize();
    tableView = ui::common::tableInPlaceOf(nodes::child(rootNode, "Root/Wnd/Pack/List"), this, this);
    if (tableView != nullptr) {
        tableView->setTag(0);
        tableView->setTouchEnabled(true);
        tableView->reloadData();
    }
    setInfo();
    ui::common::addBackKeyListener(this, [this] { removeFromParentAndCleanup(true); });
    return true;
}

engine::ui::TableViewCell* CPetFightingBuffCard::tableCellAtIndex(engine::ui::TableView* table, long idx) {
    // Rows are copies of the hidden template cell, so the template stays in the layout and each
    // copy is shown again by fillRow.
    engine::ui::TableViewCell* cell =
        ui::common::cellWithCopyOf(table, nodes::child(rootNode, "Root/Wnd/Pack/Cell"), "Cell");
    fillRow(cell->getChildByName("Cell"), idx);
    return cell;
}

void CPetFightingBuffCard::fillRow(engine::Node* row, long index) {
    const bool shown = index >= 0 && index < kRows;
    nodes::show(row, shown);
    if (row == nullptr || !shown) return;
    // The kind names have consecutive text ids: row 2 reads 91006 + 2 = 91008.
    nodes::setTextAt(row, "Tag_1", nodes::text(kTextFirstKind + static_cast<int>(index)));
    for (int k = 1; k <= kLevels; ++k) {
        // Here k counts from 1 and the card index from 0: row 2, third card gives 2 * 3 + 3 - 1 =
        // 8.
        const int card = static_cast<int>(index) * kLevels + k - 1;
        storeview::setCellItem(buffModel(), nodes::child(row, "Card_" + std::to_string(k)), card, card == selected, true);
    }
}

void CPetFightingBuffCard::tableCellTouched(engine::ui::TableView*, engine::ui::TableViewCell* cell,
                                            engine::Touch* touch) {
    engine::Node* row = cell != nullptr ? cell->getChildByName("Cell") : nullptr;
    if (row == nullptr || !row->isVisible()) return;
    for (int k = 1; k <= kLevels; ++k) {
        engine::Node* button = nodes::child(row, "Card_" + std::to_string(k) + "/Btn");
        if (!nodes::touchInBox(button, touch)) continue;
        // The button's tag is taken as the card index, so the touch needs no row number. The
        // return below ends the search at the first card hit.
        selected = button->getTag();
        if (tableView != nullptr)
            for (long r = 0; r < kRows; ++r)
                if (tableView->cellAtIndex(r) != nullptr) tableView->updateCellAtIndex(r);
        setInfo();
        return;
    }
}

void CPetFightingBuffCard::setInfo() {
    engine::Node* info = nodes::child(rootNode, "Root/Wnd/Info");
    storeview::setCellItem(buffModel(), nodes::child(info, "Card"), selected, false, true);
    const auto* item = zeph::xconf::TableConfigs::get<config::item::BaseItemConfig>(buffItemOf(selected));
    // The reverse of the index formula: card 8 gives 8 % 3 + 1 = 3, so Name_3 is shown and the
    // other two are hidden.
    const int level = selected % kLevels + 1;
    for (int k = 1; k <= kLevels; ++k) {
        engine::Node* name = nodes::child(info, "Name_" + std::to_string(k));
        nodes::show(name, k == level);
        if (k == level && item != nullptr) nodes::setText(name, item->Name);
    }
    if (item != nullptr) nodes::setTextAt(info, "Flip/Tips", item->Description);
}

void CPetFightingBuffCard::onClickUseButton(engine::Ref*, Phase type) {
    if (type != Phase::Ended) return;
    // The count is read at the moment of the touch, so a card used up while the window was open is
    // refused and the window stays up.
    if (ItemManager::s_pItemManager.getItemNum(buffItemOf(selected)) < 1) {
        MessageTip::CreateTips(nodes::text(kTextNoCard));
        return;
    }
    // Kept alive across the event: the hub redraws its buff button on it.
    retain();
    IntArgs args;
    args.value = selected;
    ui::common::fireUi(&LogicEventSystem::PVEBuffIndex, args);
    // Removal comes after the event, and release comes last because it may free the window.
    removeFromParentAndCleanup(true);
    release();
}

void CPetFightingBuffCard::onClickCloseButton(engine::Ref*, Phase type) {
    if (type == Phase::Ended) removeFromParentAndCleanup(true);
}
