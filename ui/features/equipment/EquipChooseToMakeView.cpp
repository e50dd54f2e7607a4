/*
 * Lists the stored equipment pieces that fit one slot of the parent EquipMakingView and hands the
 * chosen one back to it. setEquipConfigId states what the slot needs; drawChoices then rebuilds
 * the candidates from the store and the parent's placed pieces, settles the selection, and fills
 * the details panel and the table. Clicks on a piece or an order button change only m_picked or
 * m_order and ask m_redraw for a new pass, so the selection is decided in one place. Confirming
 * closes the chooser and passes the selected id to the parent.
 */
#include "ui/features/equipment/EquipChooseToMakeView.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>
#include <string>

#include "config/TableConfigs.h"
#include "config/equip/EquipRecords.h"
#include "data/equip/EquiDataMgr.h"
#include "engine/base/Log.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/TableReload.h"
#include "ui/features/equipment/EquipScreens.h"
#include "ui/features/equipment/EquipMakingView.h"
#include "ui/store/EquipViews.h"

using engine::Node;

using equipscreens::baseOf;
using equipscreens::equips;

namespace {

constexpr const char* kChooserRoot = "World_Make_Choose";
constexpr const char* kChooserRow = "Root/Wnd/Equipment/Cell";
constexpr const char* kChooserFilter = "Root/Wnd/Equipment/FilterView";
constexpr const char* kChooserSort = "Root/Wnd/Equipment/Btn_Show";
constexpr const char* kChooserDetails = "Root/Wnd/Details";

}  // namespace

EquipChooseToMakeView* EquipChooseToMakeView::create() { return engine::createObject<EquipChooseToMakeView>(); }

// A layout that fails to load still yields true: the layer then exists without table, buttons or
// back key.
bool EquipChooseToMakeView::init() {
    if (!engine::Layer::init()) return false;
    m_root = HelpFunc::CreateUINode(kLayout, true);
    if (m_root == nullptr) {
        engine::log("EquipChooseToMakeView: %s did not load", kLayout);
        return true;
    }
    addChild(m_root, 0, kChooserRoot);
    // This row is the hidden template that tableCellAtIndex clones and cellSizeForTable measures.
    // With the anchor at the lower left and not ignored, a row placed at (0, 0) fills its cell
    // from the corner.
    if (Node* row = nodes::child(m_root, kChooserRow)) {
        row->setIgnoreAnchorPointForPosition(false);
        row->setVisible(false);
        row->setAnchorPoint(engine::Vec2(0, 0));
    }
    m_table = ui::common::tableInPlaceOf(nodes::child(m_root, "Root/Wnd/Equipment/List"), this, this, true);
    if (auto* sort = nodes::childAs<engine::ui::Widget>(m_root, kChooserSort)) {
        // The tag holds the state of the filter panel: 0 closed, 1 open.
        sort->setTag(0);
        sort->addClickEventListener([this](engine::Ref* s) { onClickSortBtn(s); });
    }
    if (Node* filter = nodes::child(m_root, kChooserFilter)) {
        filter->setLocalZOrder(1);
        for (int i = 1; i <= 3; ++i)
            if (auto* b = nodes::childAs<engine::ui::Widget>(filter, "Btn_" + std::to_string(i))) {
                // The tag is the sort order itself: onClickFilterTypeBtn copies it into m_order,
                // which sortIds compares with ByPosition and ByAwakeLevel.
                b->setTag(i);
                b->addClickEventListener([this](engine::Ref* s) { onClickFilterTypeBtn(s); });
            }
    }
    if (auto* confirm = nodes::childAs<engine::ui::Widget>(m_root, "Root/Wnd/Details/Btn"))
        confirm->addClickEventListener([this](engine::Ref* s) { onClickConfirmBtn(s); });
    nodes::bindTouchAt(m_root, "Root/Wnd/Btn_Close",
                       [this](engine::Ref* s, engine::ui::TouchEventType t) { onTouchCloseBtn(s, t); });
    ui::common::addBackKeyListener(this, [this] { closeSelf(); });
    // Taken after its confirm is bound: the panel put back keeps it.
    if (const Node* details = nodes::child(m_root, kChooserDetails)) m_detailsLaid = details->clone();
    return true;
}

// Works before or after the chooser is added to its parent. Without a parent only the values are
// stored and onEnter opens the redraw later; with one, the drawing is opened or repeated here. The
// old pick is cleared because it belonged to the former slot.
void EquipChooseToMakeView::setEquipConfigId(uint64_t kind, int slot, int requirement) {
    m_kind = kind;
    m_slot = slot;
    m_requirement = requirement;
    m_picked = 0;
    // Its candidates are read with the making screen it sits in: drawn once it is there.
    if (getParent() == nullptr) return;
    if (m_redraw.isOpen())
        m_redraw.redraw();
    else
        m_redraw.open();
}

void EquipChooseToMakeView::onEnter() {
    engine::Layer::onEnter();
    // A kind of 0 means setEquipConfigId has not named one yet, so there is nothing to list.
    if (!m_redraw.isOpen() && m_kind != 0) m_redraw.open();
}

void EquipChooseToMakeView::drawChoices() {
    m_candidates.clear();
    const auto* making = dynamic_cast<const EquipMakingView*>(getParent());
    const std::map<uint64_t, int> placed = making != nullptr ? making->getUsedPieces() : std::map<uint64_t, int>{};
    uint64_t inThisCell = 0;
    for (const auto& [id, piece] : equips().m_equipments) {
        auto at = placed.find(id);
        if (at != placed.end()) {
            // A piece placed in another slot can't be offered twice, while the one in this slot
            // stays available. With placed {11: 1, 12: 2} and m_slot 2, piece 11 is skipped and 12
            // becomes inThisCell.
            if (at->second != m_slot) continue;
            inThisCell = id;
        }
        if (piece.equipconfigid() == m_kind && piece.awakelevel() >= static_cast<uint32_t>(m_requirement))
            m_candidates.push_back(id);
    }
    // A pick no longer offered is forgotten: the store's change took it.
    if (std::find(m_candidates.begin(), m_candidates.end(), m_picked) == m_candidates.end()) m_picked = 0;
    // The player's pick wins, then the piece already in the slot, then the first candidate in
    // store order, since sorting happens later in initEquipments. 0 means nothing is selected.
    m_selected = m_picked != 0 ? m_picked : inThisCell != 0 ? inThisCell : m_candidates.empty() ? 0 : m_candidates.front();
    showSelected();
    initEquipments();
}

// Swaps the details panel for a fresh clone of the saved one before filling it, so nothing of the
// previously shown piece remains. With no selection the panel stays as laid out.
void EquipChooseToMakeView::showSelected() {
    if (Node* details = nodes::child(m_root, kChooserDetails); details != nullptr && m_detailsLaid) {
        Node* parent = details->getParent();
        // Parent and z-order are read before the removal, which may free the old panel.
        const int z = details->getLocalZOrder();
        parent->removeChild(details, true);
        parent->addChild(m_detailsLaid->clone(), z, m_detailsLaid->getName());
    }
    const pto::equip::EquipmentInfo* piece = m_selected != 0 ? equips().getEquipInfoById(m_selected) : nullptr;
    Node* panel = nodes::child(m_root, "Root/Wnd");
    if (piece == nullptr || panel == nullptr) return;
    storeview::showEquipDetailInfo(equips(), panel, piece);
    panel->setName("Wnd");  // the filler names the panel after the piece
}

// Reads each key once, sorts the keys and writes the ids back in place. Position sorts ascending,
// the other orders descending, and ids without a usable record go last: awake levels 3, unknown, 7
// come out as 7, 3, unknown. Equal keys keep no particular order.
void EquipChooseToMakeView::sortIds(std::vector<uint64_t>& ids, int order) {
    struct Key {
        uint64_t id;
        bool known;
        int value;
    };
    std::vector<Key> keys;
    keys.reserve(ids.size());
    for (uint64_t id : ids) {
        const pto::equip::EquipmentInfo* piece = equips().getEquipInfoById(id);
        const config::equip::EquipBaseConfig* base = piece != nullptr ? baseOf(*piece) : nullptr;
        Key k{id, base != nullptr, 0};
        if (order == ByAwakeLevel) {
            k.known = piece != nullptr;
            // The level is unsigned; capping it keeps a huge one from turning negative in the int
            // key.
            k.value = piece != nullptr ? static_cast<int>(std::min<uint32_t>(piece->awakelevel(), INT32_MAX)) : 0;
        } else if (base != nullptr) {
            k.value = order == ByPosition ? base->Classification[0] : base->Classification[4];
        }
        keys.push_back(k);
    }
    std::sort(keys.begin(), keys.end(), [order](const Key& a, const Key& b) {
        if (a.known != b.known) return a.known;
        // Two unknown entries must compare as equal, as std::sort needs a strict weak ordering.
        if (!a.known) return false;
        return order == ByPosition ? a.value < b.value : a.value > b.value;
    });
    for (size_t i = 0; i < keys.size(); ++i) ids[i] = keys[i].id;
}

// The store can lose a piece between redraws while its id is still held here. Removing an id
// shifts the later ones, so the row count and cell indices must follow the shortened list.
void EquipChooseToMakeView::dropGone() {
    std::erase_if(m_candidates, [](uint64_t id) { return equips().getEquipInfoById(id) == nullptr; });
}

void EquipChooseToMakeView::initEquipments() {
    dropGone();
    sortIds(m_candidates, m_order);
    if (m_table != nullptr) m_table->reloadData();
}

engine::Size EquipChooseToMakeView::cellSizeForTable(engine::ui::TableView*) {
    Node* row = nodes::child(m_root, kChooserRow);
    return row != nullptr ? row->getContentSize() : engine::Size();
}

long EquipChooseToMakeView::numberOfCellsInTableView(engine::ui::TableView*) {
    dropGone();
    // Rounds up so a partly filled last row counts: if kPerRow were 4, 9 candidates would give (9
    // + 3) / 4 = 3 rows.
    return static_cast<long>((m_candidates.size() + kPerRow - 1) / kPerRow);
}

engine::ui::TableViewCell* EquipChooseToMakeView::tableCellAtIndex(engine::ui::TableView* table, long idx) {
    engine::ui::TableViewCell* cell = table->dequeueCell();
    if (cell == nullptr) cell = engine::ui::TableViewCell::create();
    // A dequeued cell already carries its row, so the template is cloned only for new cells; the
    // loop below must therefore reset every slot's visibility and mark.
    Node* row = cell->getChildByName("EquipCell");
    if (row == nullptr) {
        Node* tmpl = nodes::child(m_root, kChooserRow);
        row = tmpl != nullptr ? tmpl->clone() : nullptr;
        if (row == nullptr) return cell;
        row->setVisible(true);
        row->setPosition(engine::Vec2(0, 0));
        cell->addChild(row, 0, "EquipCell");
    }
    for (int i = 1; i <= kPerRow; ++i) {
        Node* slot = row->getChildByName("Cell_" + std::to_string(i));
        if (slot == nullptr) continue;
        // Slots count from 1, candidates from 0: with 4 per row, row 2 slot 3 is 2 * 4 + 3 - 1 =
        // 10.
        const long index = idx * kPerRow + i - 1;
        const pto::equip::EquipmentInfo* piece =
            index >= 0 && static_cast<size_t>(index) < m_candidates.size()
                ? equips().getEquipInfoById(m_candidates[static_cast<size_t>(index)])
                : nullptr;
        slot->setVisible(piece != nullptr);
        if (piece == nullptr) continue;
        slot->setTag(0);
        if (auto* hot = nodes::childAs<engine::ui::Widget>(slot, "Btn_Hot")) {
            // Unswallowed touches also reach the table beneath, which needs them to scroll.
            hot->setSwallowTouches(false);
            hot->addTouchEventListener(nullptr);
        }
        storeview::setEquipNodeView(equips(), slot, piece, [this](engine::Ref* s) { onClickEquipNode(s); }, false);
        nodes::show(slot->getChildByName("Selected_1"), piece->equipid() == m_selected);
    }
    return cell;
}

void EquipChooseToMakeView::onClickEquipNode(engine::Ref* sender) {
    auto* button = dynamic_cast<Node*>(sender);
    if (button == nullptr) return;
    const auto id = equipscreens::equipIdOf(button->getStringTag());
    if (!id) return;
    // Only the pick is stored; drawChoices checks that it is still offered before it becomes
    // m_selected.
    m_picked = *id;
    m_redraw.redraw();
}

void EquipChooseToMakeView::onClickSortBtn(engine::Ref* sender) {
    auto* button = dynamic_cast<Node*>(sender);
    if (button == nullptr) return;
    button->setTag(button->getTag() == 0 ? 1 : 0);
    nodes::showAt(m_root, kChooserFilter, button->getTag() == 1);
}

void EquipChooseToMakeView::onClickFilterTypeBtn(engine::Ref* sender) {
    m_order = nodes::tagOf(sender);
    m_redraw.redraw();
    nodes::showAt(m_root, kChooserFilter, false);
    // The tag has to follow the panel being hidden. Left at 1, the next press on the sort button
    // would flip it to 0 and hide the panel again instead of opening it.
    if (Node* sort = nodes::child(m_root, kChooserSort)) sort->setTag(0);
    Node* filter = nodes::child(m_root, kChooserFilter);
    for (int i = 1; i <= 3; ++i) {
        Node* b = nodes::child(filter, "Btn_" + std::to_string(i));
        if (b == nullptr) continue;
        const bool other = b->getTag() != m_order;
        nodes::setBright(b, other);
        nodes::show(b->getChildByName("Tag_1"), other);
        nodes::show(b->getChildByName("Tag_2"), !other);
    }
}

void EquipChooseToMakeView::onClickConfirmBtn(engine::Ref*) {
    // The chooser goes first: placing the piece re-draws the making screen under it.
    retain();
    EquipMakingView* making = dynamic_cast<EquipMakingView*>(getParent());
    const uint64_t selected = m_selected;
    const int slot = m_slot;
    closeSelf();
    if (making != nullptr && selected != 0) making->setEquipMaterial(selected, slot);
    autorelease();  // gone at the end of the frame, after the touch that closed it
}

void EquipChooseToMakeView::onTouchCloseBtn(engine::Ref*, engine::ui::TouchEventType type) {
    // Only a touch released on the button closes; one dragged off ends as cancelled.
    if (type == engine::ui::TouchEventType::Ended) closeSelf();
}
