/*
 * Turns a chosen recipe into a filled formula and, after an effect, into a make request. A tab
 * click gathers the recipes of its category, and setMakingEquip shows one of them and places owned
 * pieces through setEquipMaterial, which records them in m_usedPieces and asks isProducible
 * whether the formula is complete. Pressing make repeats that check, plays the effect on copies of
 * the recipe and the placement, and sends when the animation ends. m_redraw runs setMakingEquip
 * again on store and bag changes, so a placement is rebuilt from stock and does not outlive such a
 * change.
 */
#include "ui/features/equipment/EquipMakingView.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <set>
#include <string>

#include "config/TableConfigs.h"
#include "config/equip/EquipRecords.h"
#include "config/item/ItemRecords.h"
#include "data/LogicLink.h"
#include "data/equip/EquiDataMgr.h"
#include "data/item/ItemManager.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/media/Particles.h"
#include "equip/equip.pb.h"
#include "events/LogicEventSystem.h"
#include "ui/common/Ask.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/TableReload.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/features/bag/BagButtons.h"
#include "ui/features/equipment/EquipChooseToMakeView.h"
#include "ui/features/equipment/EquipScreens.h"
#include "ui/features/equipment/EquipMakingSuccessView.h"
#include "ui/features/growup/CJumpView.h"
#include "ui/store/EquipViews.h"
#include "ui/store/ItemCells.h"
#include "util/TextFormatUtil.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/WindowOpening.h"

using config::item::BaseItemConfig;
using engine::Node;
using zeph::xconf::TableConfigs;

namespace equipmaking {

namespace {

// Backtracking search: gives need number `need` the first free piece that fits, then solves the
// remaining needs. Taking the first fit for good would fail on some solvable cases. With needs
// (kind 7, awake 0) and (kind 7, awake 2) and pieces of awake 3 and 0, the first need takes the
// awake 3 piece, the second finds nothing, and the retry gives the first need the awake 0 piece.
bool assignFrom(size_t need, const std::vector<PieceNeed>& needs, const std::vector<PlacedPiece>& pieces,
                std::vector<bool>& taken) {
    if (need == needs.size()) return true;
    for (size_t p = 0; p < pieces.size(); ++p) {
        if (taken[p] || pieces[p].configId != needs[need].configId) continue;
        // The cast makes a negative requirement very large: -1 becomes 4294967295, which only a
        // piece of that same awake level could meet.
        if (pieces[p].awakeLevel < static_cast<uint32_t>(needs[need].awakeLevel)) continue;
        taken[p] = true;
        if (assignFrom(need + 1, needs, pieces, taken)) return true;
        // Gives the piece back before the next candidate is tried; otherwise a failed branch would
        // keep it out of all later ones.
        taken[p] = false;
    }
    return false;
}

}  // namespace

// No needs are met by any pieces, even none. Surplus pieces do no harm, while fewer pieces than
// needs always gives false.
bool assignable(const std::vector<PieceNeed>& needs, const std::vector<PlacedPiece>& pieces) {
    std::vector<bool> taken(pieces.size(), false);
    return assignFrom(0, needs, pieces, taken);
}

}  // namespace equipmaking

using equipscreens::equips;

namespace {

constexpr const char* kMakingRoot = "World_Make";
// The cell number is appended to this prefix. onClickAddEquipBtn reads it back from the last
// character of the cell's name, so slots have to stay single digits.
constexpr const char* kMakingCellPrefix = "Root/Formula/Formula_Cell/Cell_";
constexpr const char* kMakingProductCell = "Root/Formula/Formula_Cell/Cell_1/Item";
constexpr const char* kMakingEffectNode = "Root/Formula/FileNode_2";
constexpr const char* kMakingParticles[] = {"Root/Particle_31", "Root/Particle_77", "Root/Particle_96"};

// Table keys are int while ids travel as uint64_t. An id above INT32_MAX yields nullptr here,
// because narrowing it could land on the row of an unrelated item.
const BaseItemConfig* makingItemRow(uint64_t id) {
    return id <= static_cast<uint64_t>(INT32_MAX) ? TableConfigs::get<BaseItemConfig>(static_cast<int>(id)) : nullptr;
}
bool isEquipmentItem(const BaseItemConfig& r) { return r.Classification[0] == EquipMakingView::kEquipmentType; }
uint32_t kindOfItem(const BaseItemConfig& r) { return static_cast<uint32_t>(r.EquipConfigId); }

// A stand-alone piece for drawing something the player may not own: level 1, the given awake
// level, and no equip id set. Callers may add to it, as setEquipMaterial does with affixes.
pto::equip::EquipmentInfo makingPreview(uint32_t configId, uint32_t awake) {
    pto::equip::EquipmentInfo p;
    p.set_equipconfigid(configId);
    p.set_level(1);
    p.set_awakelevel(awake);
    return p;
}

// The materials of a product, absent entries and entries without an item left out.
std::vector<const EquiDataMgr::Material*> makingMaterials(uint64_t product) {
    std::vector<const EquiDataMgr::Material*> out;
    // A product without a material list gives an empty vector. The order of the list is kept, and
    // both the cell numbering and the answer of isProducible depend on it.
    if (const auto* list = equips().getMakingMaterialById(product))
        for (const auto* m : *list)
            if (m != nullptr && m->Item != nullptr) out.push_back(m);
    return out;
}

// Putting the name back is what keeps the path "Root/Info" working: showProduct and
// setEquipMaterial look the panel up by it again on every later redraw.
void showMakingDetail(Node* panel, const pto::equip::EquipmentInfo& piece, const char* name) {
    if (panel == nullptr) return;
    storeview::showEquipDetailInfo(equips(), panel, &piece);
    panel->setName(name);  // the filler names the panel after the piece
}

void brightenIcon(Node* item, bool bright) { nodes::setBright(nodes::child(item, "Icon"), bright); }

}  // namespace

EquipMakingView* EquipMakingView::create() { return engine::createObject<EquipMakingView>(); }

EquipMakingView::~EquipMakingView() = default;

bool EquipMakingView::init() {
    if (!engine::Layer::init()) return false;
    m_root = HelpFunc::CreateUINode(kLayout, true);
    if (m_root == nullptr) {
        engine::log("EquipMakingView: %s did not load", kLayout);
        return true;
    }
    addChild(m_root, 0, kMakingRoot);
    nodes::bindTouchAt(m_root, "Root/Btn_Close",
                       [this](engine::Ref* s, engine::ui::TouchEventType t) { onTouchCloseBtn(s, t); });
    for (int i = 1; i <= kTabs; ++i) {
        auto* tab = nodes::childAs<engine::ui::Widget>(m_root, "Root/BtnBar/Tab_" + std::to_string(i));
        if (tab == nullptr) continue;
        // The tag is the recipe category this tab stands for; onClickTabBtn copies it into
        // m_currentTab, so it must be set before the first tab is opened below.
        tab->setTag(i);
        tab->addClickEventListener([this](engine::Ref* s) { onClickTabBtn(s); });
    }
    m_table = ui::common::tableInPlaceOf(nodes::child(m_root, "Root/ListBar/List"), this, this, true);
    // The layout's own row serves only as a template. It stays hidden, and tableCellAtIndex clones
    // it; with the anchor at the lower left corner, a clone placed at (0, 0) fills its table cell
    // exactly.
    if (Node* row = nodes::child(m_root, "Root/ListBar/Cell")) {
        row->setVisible(false);
        row->setIgnoreAnchorPointForPosition(false);
        row->setAnchorPoint(engine::Vec2(0, 0));
    }
    // Opens the first tab as a click would. This comes after the table is made, since the click
    // ends in reloadData, and it normally leaves a recipe chosen.
    if (Node* tab = nodes::child(m_root, "Root/BtnBar/Tab_1")) onClickTabBtn(tab);
    if (auto* make = nodes::childAs<engine::ui::Widget>(m_root, "Root/Btn_Make")) {
        make->addClickEventListener([this](engine::Ref* s) { onClickMakeBtn(s); });
        // Tag 1 means the button accepts a press, tag 0 that it is locked; onClickMakeBtn switches
        // between them.
        make->setTag(1);
    }
    hideEffect();
    ui::common::addBackKeyListener(this, [this] { closeSelf(); });
    // Opened last, because the redraw runs setMakingEquip on m_recipeId and needs the layout and
    // the first recipe in place.
    m_redraw.open();
    return true;
}

void EquipMakingView::onTouchCloseBtn(engine::Ref*, engine::ui::TouchEventType type) {
    if (type == engine::ui::TouchEventType::Ended) closeSelf();
}

// The open tab is disabled and the others enabled, so the tab on display cannot be clicked again.
// Tag_1 is the look of a closed tab and Tag_2 that of the open one.
void EquipMakingView::onClickTabBtn(engine::Ref* sender) {
    m_currentTab = nodes::tagOf(sender);
    for (int i = 1; i <= kTabs; ++i) {
        Node* tab = nodes::child(m_root, "Root/BtnBar/Tab_" + std::to_string(i));
        if (tab == nullptr) continue;
        const bool other = tab->getTag() != m_currentTab;
        if (auto* w = dynamic_cast<engine::ui::Widget*>(tab)) w->setEnabled(other);
        HelpFunc::SetButtonBright(tab, other);
        nodes::show(tab->getChildByName("Tag_1"), other);
        nodes::show(tab->getChildByName("Tag_2"), !other);
    }
    initEquipProducible();
}

// Rebuilds the list for m_currentTab in the table's iteration order, then shows the first recipe.
// A tab without recipes leaves the recipe chosen before on display, as setMakingEquip is not
// called.
void EquipMakingView::initEquipProducible() {
    m_recipes.clear();
    for (const auto& [id, rec] : TableConfigs::getTableConf_internal(config::equip::EquipProduceConfig::runtime_typeid())) {
        const auto* r = static_cast<const config::equip::EquipProduceConfig*>(rec);
        // Going through uint32_t keeps the upper half of the 64-bit id zero. The cells depend on
        // it, since they carry the recipe in a 32-bit tag.
        if (r != nullptr && r->Category == m_currentTab) m_recipes.push_back(static_cast<uint64_t>(static_cast<uint32_t>(id)));
    }
    if (!m_recipes.empty()) setMakingEquip(m_recipes.front());
    if (m_table != nullptr) m_table->reloadData();
}

engine::Size EquipMakingView::cellSizeForTable(engine::ui::TableView*) {
    // The row size is that of the hidden template; without a template the rows have no size.
    Node* row = nodes::child(m_root, "Root/ListBar/Cell");
    return row != nullptr ? row->getContentSize() : engine::Size();
}

long EquipMakingView::numberOfCellsInTableView(engine::ui::TableView*) { return static_cast<long>(m_recipes.size()); }

engine::ui::TableViewCell* EquipMakingView::tableCellAtIndex(engine::ui::TableView* table, long idx) {
    // An index outside the list becomes recipe 0 instead of reading past the vector.
    const uint64_t recipe = idx >= 0 && static_cast<size_t>(idx) < m_recipes.size() ? m_recipes[idx] : 0;
    const BaseItemConfig* product = makingItemRow(equips().getTargetEquipIdByCfgUid(recipe));
    engine::ui::TableViewCell* cell = table->dequeueCell();
    Node* row = cell != nullptr ? cell->getChildByName("CellMode") : nullptr;
    // A recycled cell is kept only if its row last showed the same item class, because equipment
    // and plain items are drawn into the Item node by different fillers. On a mismatch a fresh
    // cell with a new clone of the template is built.
    if (cell == nullptr || (product != nullptr && (row == nullptr || row->getTag() != product->Classification[0]))) {
        cell = engine::ui::TableViewCell::create();
        Node* tmpl = nodes::child(m_root, "Root/ListBar/Cell");
        row = tmpl != nullptr ? tmpl->clone() : nullptr;
        if (row == nullptr) return cell;
        row->setVisible(true);
        row->setPosition(engine::Vec2(0, 0));
        cell->addChild(row, 0, "CellMode");
    }
    if (product == nullptr || row == nullptr) return cell;
    Node* item = row->getChildByName("Item");
    if (isEquipmentItem(*product)) {
        const auto preview = makingPreview(kindOfItem(*product), 0);
        storeview::setEquipNodeView(equips(), item, &preview, nullptr, false);
    } else {
        storeview::setItemNodeView(ItemManager::s_pItemManager, item, product->Id, -1, false, false, false);
    }
    // Remembers the item class for the reuse check above when this cell is dequeued again.
    row->setTag(product->Classification[0]);
    if (item != nullptr) {
        // The recipe id sits on the Item node, not on the button: onClickEquipNode reads it from
        // the button's parent. The id passes through int as a bit pattern and is turned back into
        // uint32_t there, so ids above INT32_MAX survive the trip.
        item->setTag(static_cast<int>(static_cast<uint32_t>(recipe)));
        if (auto* hot = nodes::childAs<engine::ui::Widget>(item, "Btn_Hot")) {
            hot->setVisible(true);
            // Lets the touch go on to the table as well, so a drag that begins on the button can
            // still scroll the list.
            hot->setSwallowTouches(false);
            hot->addClickEventListener([this](engine::Ref* s) { onClickEquipNode(s); });
        }
    }
    nodes::setTextAt(row, "Name", product->Name);
    return cell;
}

void EquipMakingView::onClickEquipNode(engine::Ref* sender) {
    auto* button = dynamic_cast<Node*>(sender);
    if (button == nullptr || button->getParent() == nullptr) return;
    setMakingEquip(static_cast<uint32_t>(button->getParent()->getTag()));
}

// Shows the product before a main piece is placed. Equipment gets the full detail panel, other
// items only a name and a description; each branch hides the other's panel, because the same nodes
// serve every recipe.
void EquipMakingView::showProduct(uint64_t productId) {
    const BaseItemConfig* product = makingItemRow(productId);
    if (product == nullptr) return;
    Node* cell = nodes::child(m_root, kMakingProductCell);
    if (isEquipmentItem(*product)) {
        const auto preview = makingPreview(kindOfItem(*product), 0);
        Node* info = nodes::child(m_root, "Root/Info");
        showMakingDetail(info, preview, "Info");
        nodes::showAt(info, "Details", true);
        nodes::showAt(info, "Details_Simple", false);
        // Without a main piece there are no affixes to show yet. setEquipMaterial reverses these
        // two lines once the main slot is filled.
        nodes::showAt(info, "Details/Enhance", false);
        nodes::showAt(info, "Details/NoAttribute", true);
        storeview::setEquipNodeView(equips(), cell, &preview, nullptr, true);
    } else {
        storeview::setItemNodeView(ItemManager::s_pItemManager, cell, product->Id, -1, true, false, false);
        nodes::showAt(m_root, "Root/Info/Details", false);
        nodes::showAt(m_root, "Root/Info/Details_Simple", true);
        nodes::setTextAt(m_root, "Root/Info/Details_Simple/Tltle/Name", product->Name);
        nodes::setTextAt(m_root, "Root/Info/Details_Simple/Tltle/Info", product->Description);
        nodes::showAt(cell, "Level/Enahnce/AnimationNode", false);
        nodes::showAt(cell, "Level/Enahnce/AnimationNode1", false);
    }
}

// Starts the formula over: the old placement is dropped and the cells are filled again from
// current stock. A recipe without a product returns before anything changes, so the recipe shown
// earlier stays intact.
void EquipMakingView::setMakingEquip(uint64_t recipeId) {
    const uint64_t product = equips().getTargetEquipIdByCfgUid(recipeId);
    if (product == 0) return;
    nodes::showAt(m_root, "Root/Formula/Back_1", true);
    nodes::showAt(m_root, "Root/Formula/Back_2", false);
    // Both ids must be set before the cells are filled, since setEquipMaterial reads m_productId
    // for the preview and, through isProducible, for the material list.
    m_recipeId = recipeId;
    m_productId = product;
    m_usedPieces.clear();
    showProduct(product);

    const auto materials = makingMaterials(product);
    if (materials.empty()) return;
    const auto& owned = equips().m_equipments;

    // A piece that meets an awake requirement is kept for that slot's chooser, never filled elsewhere.
    std::set<uint64_t> reserved;
    // For each awake requirement the first matching owned piece is set aside before any cell is
    // filled. Say a recipe wants kind 7 twice, once with awake 0 and once with awake 2, and the
    // only kind 7 piece has awake 3: it is reserved, and the plain cell stays empty instead of
    // using it up.
    for (const auto* m : materials) {
        if (!isEquipmentItem(*m->Item) || m->AwakeLevel < 1) continue;
        for (const auto& [id, piece] : owned)
            if (piece.equipconfigid() == kindOfItem(*m->Item) && piece.awakelevel() >= static_cast<uint32_t>(m->AwakeLevel)) {
                reserved.insert(id);
                break;
            }
    }

    // Equipment fills the cells downwards from 5 and other items upwards from 2, while Cell_1
    // holds the product. Two pieces and two items therefore take cells 5, 4 and 2, 3. The first
    // equipment in the list always lands in the main slot.
    int nextEquipCell = kMainSlot;
    int nextItemCell = kFirstItemCell;
    for (const auto* m : materials) {
        const BaseItemConfig& item = *m->Item;
        if (isEquipmentItem(item)) {
            const int n = nextEquipCell--;
            Node* cell = nodes::child(m_root, kMakingCellPrefix + std::to_string(n));
            if (cell == nullptr) continue;
            Node* requirement = cell->getChildByName("Requirment");
            bool filled = false;
            // Only requirements without an awake level are filled automatically. The others show
            // the least acceptable piece as a preview and wait for the player's choice.
            if (m->AwakeLevel < 1) {
                if (n == kMainSlot) nodes::show(requirement, false);
                for (const auto& [id, piece] : owned) {
                    // Besides kind and reservation, the piece must not already be placed:
                    // setEquipMaterial enters each one in m_usedPieces, so two cells wanting the
                    // same kind get different pieces.
                    if (piece.equipconfigid() != kindOfItem(item) || reserved.count(id) != 0 || m_usedPieces.count(id) != 0)
                        continue;
                    setEquipMaterial(id, n);
                    filled = true;
                    break;
                }
            } else {
                nodes::show(requirement, true);
                const auto preview = makingPreview(kindOfItem(item), static_cast<uint32_t>(m->AwakeLevel));
                storeview::setEquipNodeView(equips(), nodes::child(requirement, "Item"), &preview, nullptr, true);
            }
            nodes::show(cell->getChildByName("Item"), filled);
            nodes::show(cell->getChildByName("Tip_1"), !filled);
            nodes::show(cell->getChildByName("Tip"), false);
            if (auto* add = nodes::childAs<engine::ui::Widget>(cell, "Btn_1")) {
                add->setVisible(true);
                // The button carries its cell's requirement, the kind as string tag and the least
                // awake level as tag; onClickAddEquipBtn reads both when pressed.
                add->setStringTag(std::to_string(kindOfItem(item)));
                add->setTag(m->AwakeLevel);
                add->addClickEventListener([this](engine::Ref* s) { onClickAddEquipBtn(s); });
                nodes::show(add->getChildByName("Image"), !filled);
            }
            nodes::show(cell->getChildByName("Tag_1"), false);
            nodes::show(cell->getChildByName("Tag_2"), false);
        } else {
            const int c = nextItemCell++;
            Node* cell = nodes::child(m_root, kMakingCellPrefix + std::to_string(c));
            if (cell == nullptr) continue;
            // Plain items are never placed. Their cell only compares the bag's count with the
            // amount needed, and the button leading to more of them is visible just while the
            // count falls short.
            const int have = ItemManager::s_pItemManager.getItemNum(item.Id);
            const bool enough = have >= m->Count;
            Node* shown = cell->getChildByName("Item");
            storeview::setItemNodeView(ItemManager::s_pItemManager, shown, item.Id, -1, true, false, false);
            nodes::showAt(shown, "Level/Enahnce/AnimationNode", false);
            nodes::showAt(shown, "Level/Enahnce/AnimationNode1", false);
            nodes::show(shown, true);
            brightenIcon(shown, enough);
            const std::string count = TextFormatUtil::getSingleton()->formatText(nodes::text(kTextCount), have, m->Count);
            nodes::show(cell->getChildByName("Tag_1"), enough);
            nodes::show(cell->getChildByName("Tag_2"), !enough);
            nodes::setText(cell->getChildByName("Tag_1"), count);
            nodes::setText(cell->getChildByName("Tag_2"), count);
            nodes::show(cell->getChildByName("Tip"), !enough);
            nodes::show(cell->getChildByName("Tip_1"), false);
            if (auto* get = nodes::childAs<engine::ui::Widget>(cell, "Btn_1")) {
                get->setVisible(!enough);
                // onClickToGetMaterial takes the item to look for from this tag.
                get->setTag(item.Id);
                get->addClickEventListener([this](engine::Ref* s) { onClickToGetMaterial(s); });
                nodes::show(get->getChildByName("Image"), !enough);
            }
            nodes::show(cell->getChildByName("Requirment"), false);
        }
    }
}

// Puts one piece in one slot and redraws what depends on it. m_usedPieces maps piece to slot, so a
// piece can stand in one slot at a time; placing it again just changes its entry.
void EquipMakingView::setEquipMaterial(uint64_t equipId, int slot) {
    const pto::equip::EquipmentInfo* piece = equips().getEquipInfoById(equipId);
    if (piece == nullptr) return;  // gone from the store: nothing to place
    // The map is keyed by piece, so a different piece in this slot has to be searched for and
    // removed, or both would be sent for the same slot. A slot holds one piece at most, which is
    // why the loop may stop after the erase; the erased iterator must not be advanced.
    for (auto it = m_usedPieces.begin(); it != m_usedPieces.end(); ++it)
        if (it->second == slot && it->first != equipId) {
            m_usedPieces.erase(it);
            break;
        }
    m_usedPieces[equipId] = slot;

    if (slot == kMainSlot) {
        if (const BaseItemConfig* product = makingItemRow(m_productId)) {
            // The product preview takes over the main piece's awake level and affixes but not its
            // level: a main piece of level 20 and awake 3 gives a preview of level 1 and awake 3.
            auto preview = makingPreview(kindOfItem(*product), piece->awakelevel());
            *preview.mutable_genaffixlist() = piece->genaffixlist();
            *preview.mutable_upgradeaffixdlist() = piece->upgradeaffixdlist();
            storeview::setEquipNodeView(equips(), nodes::child(m_root, kMakingProductCell), &preview, nullptr, true);
            Node* info = nodes::child(m_root, "Root/Info");
            showMakingDetail(info, preview, "Info");
            nodes::showAt(info, "Details/Enhance", true);
            nodes::showAt(info, "Details/NoAttribute", false);
        }
    }

    Node* cell = nodes::child(m_root, kMakingCellPrefix + std::to_string(slot));
    if (cell != nullptr) {
        Node* item = cell->getChildByName("Item");
        nodes::show(item, true);
        storeview::setEquipNodeView(equips(), item, piece, nullptr, true);
        brightenIcon(item, true);
        if (auto* add = nodes::childAs<engine::ui::Widget>(cell, "Btn_1")) {
            nodes::show(add->getChildByName("Image"), false);
            add->addClickEventListener([this](engine::Ref* s) { onClickAddEquipBtn(s); });
        }
        nodes::show(cell->getChildByName("Tip_1"), false);
    }
    // Evaluated after each placement. While setMakingEquip is still filling cells, an early call
    // may find the formula incomplete, and the last call settles which background stays.
    const bool ready = isProducible() == Producible;
    nodes::showAt(m_root, "Root/Formula/Back_1", !ready);
    nodes::showAt(m_root, "Root/Formula/Back_2", ready);
}

// Judges the placed pieces by kind and awake level alone, without regard to their slots, and reads
// item counts fresh from the bag on each call.
int EquipMakingView::isProducible() const {
    const auto materials = makingMaterials(m_productId);
    std::vector<equipmaking::PlacedPiece> placed;
    for (const auto& [id, slot] : m_usedPieces)
        if (const auto* piece = equips().getEquipInfoById(id))  // a piece gone since counts for nothing
            placed.push_back({piece->equipconfigid(), piece->awakelevel()});
    // The first material in list order that cannot be met decides the answer.
    std::vector<equipmaking::PieceNeed> needs;
    // The needs grow one at a time, and the whole set is matched again after each addition, so a
    // later piece may shift which piece serves an earlier need. With one piece placed and the list
    // piece, item, piece, a short item gives ItemsShort before the missing second piece is looked
    // at.
    for (const auto* m : materials) {
        if (isEquipmentItem(*m->Item)) {
            needs.push_back({kindOfItem(*m->Item), m->AwakeLevel});
            if (!equipmaking::assignable(needs, placed)) return EquipmentMissing;
        } else if (ItemManager::s_pItemManager.getItemNum(m->Item->Id) < m->Count) {
            return ItemsShort;
        }
    }
    return Producible;
}

// Used when the screen opens and again once the effect has ended, whether the make was sent,
// refused or cancelled.
void EquipMakingView::hideEffect() {
    for (const char* path : kMakingParticles) nodes::showAt(m_root, path, false);
    nodes::showAt(m_root, kMakingEffectNode, false);
}

void EquipMakingView::onClickMakeBtn(engine::Ref* sender) {
    auto* button = dynamic_cast<Node*>(sender);
    // A locked button ignores the press without a message.
    if (button == nullptr || button->getTag() == 0) return;
    const int check = isProducible();
    if (check == ItemsShort || check == EquipmentMissing) {
        MessageTip::CreateTips(nodes::text(check == ItemsShort ? kTextItemsShort : kTextEquipmentMissing));
        // Returns before the lock is set, so the player can press again at once after fixing the
        // shortage.
        return;
    }
    for (const char* path : kMakingParticles) {
        Node* p = nodes::child(m_root, path);
        nodes::show(p, true);
        // Showing the node is not enough on a second make: the particle system has to start again
        // from the beginning.
        if (auto* particles = dynamic_cast<engine::ParticleSystem*>(p)) particles->resetSystem();
    }
    Node* effect = nodes::child(m_root, kMakingEffectNode);
    engine::Timeline* timeline = effect != nullptr ? engine::LayoutLoader::createTimeline(kEffectLayout) : nullptr;
    if (effect != nullptr && timeline != nullptr) {
        effect->setVisible(true);
        // Clears an earlier run of the effect from the node, so that two timelines do not drive it
        // together.
        effect->stopAllActions();
        effect->runAction(timeline);
        timeline->setTimeSpeed(kEffectSpeed);
        // What was placed now is what is made, whatever re-shows the recipe before the effect ends.
        const uint64_t recipe = m_recipeId;
        const std::map<uint64_t, int> placed = m_usedPieces;
        // The request is sent from this callback alone, so without the effect node or its timeline
        // no make takes place. Both copies are captured by value because m_recipeId and
        // m_usedPieces may change while the animation plays.
        timeline->setAnimationEndCallFunc(kEffectAnimation, [this, recipe, placed] { sendProduce(recipe, placed); });
        timeline->play(kEffectAnimation, false);
    } else {
        engine::log("EquipMakingView: no making effect (%s or %s); nothing sent", kMakingEffectNode, kEffectLayout);
    }
    // Locks the button for kMakeLock, 1.5 seconds, counted from the press and not from the end of
    // the effect. The timer belongs to the button whose tag it restores.
    button->setTag(0);
    button->scheduleOnce([button](float) { button->setTag(1); }, kMakeLock, kMakeLockKey);
}

void EquipMakingView::sendProduce(uint64_t recipeId, const std::map<uint64_t, int>& placed) {
    // Every piece is checked before the request is built, so a make goes out with all its pieces
    // or not at all.
    for (const auto& [id, slot] : placed)
        if (equips().getEquipInfoById(id) == nullptr) {
            engine::log("EquipMakingView: piece %llu left the store during the effect; the make is cancelled",
                        static_cast<unsigned long long>(id));
            hideEffect();
            // Redraws the recipe on display now, which may differ from recipeId if the player
            // chose another one during the effect.
            setMakingEquip(m_recipeId);
            return;
        }
    pto::equip::CEquipProduce request;
    request.set_configid(static_cast<uint32_t>(recipeId));
    for (const auto& [id, slot] : placed) {
        auto* used = request.add_equipidlist();
        used->set_equipid(id);
        // Marks the piece from the main slot, the one whose awake level and affixes the preview
        // showed.
        if (slot == kMainSlot) used->set_ismain(true);
    }
    // The made piece's answer names the new piece, not what was asked: the oldest make takes it.
    static ui::common::AskKind<StringArgs> makeAsk(
        "the make", &LogicEventSystem::EquipMaking,
        [](const StringArgs&) { return std::optional(ui::common::Answers::nothing()); });
    // The ask is told not to report a refusal itself; the branch below logs it and shows the
    // message instead.
    if (!makeAsk.ask(m_asker, static_cast<int64_t>(recipeId), request,
                     [this](const StringArgs& made) { showMade(made); }, {.sayRefused = false})) {
        engine::log("EquipMakingView: CEquipProduce not sent, the logic connection refused it");
        bag::showRefusedSend();
    }
    hideEffect();
}

// Opens the chooser if at least one owned piece could go into this cell, and otherwise names the
// piece that is lacking. The slot comes from the cell's name, the requirement from the button's
// tags.
void EquipMakingView::onClickAddEquipBtn(engine::Ref* sender) {
    auto* button = dynamic_cast<engine::ui::Widget*>(sender);
    if (button == nullptr || button->getParent() == nullptr) return;
    const std::string& cellName = button->getParent()->getName();
    if (cellName.empty() || cellName.back() < '0' || cellName.back() > '9') return;
    const int slot = cellName.back() - '0';
    const auto tagged = equipscreens::equipIdOf(button->getStringTag());
    // A kind has to fit in 32 bits; a larger number would be cut down to some other kind by the
    // cast.
    if (!tagged || *tagged > UINT32_MAX) return;
    const auto kind = static_cast<uint32_t>(*tagged);
    const int requirement = button->getTag();
    bool qualifies = false;
    for (const auto& [id, piece] : equips().m_equipments) {
        if (piece.equipconfigid() != kind || piece.awakelevel() < static_cast<uint32_t>(requirement)) continue;
        auto used = m_usedPieces.find(id);
        // A piece lying in this very slot still counts, so the chooser can be reopened on a filled
        // cell. One placed in another slot does not: with a single kind 7 piece in slot 5,
        // pressing slot 4 leads to the message.
        if (used == m_usedPieces.end() || used->second == slot) {
            qualifies = true;
            break;
        }
    }
    if (qualifies) {
        // Removes a chooser left from an earlier press, so that one at most hangs under this name.
        removeChildByName(EquipChooseToMakeView::kClassName, true);
        // Opened on the kind, the slot and the level; it reads the pieces placed here as it comes up.
        EquipChooseToMakeView* chooser = ui::neighbours::openWindow<EquipChooseToMakeView>(
            this,
            [](uint64_t pieceKind, int pieceSlot, int least) {
                EquipChooseToMakeView* made = EquipChooseToMakeView::create();
                if (made != nullptr) made->setEquipConfigId(pieceKind, pieceSlot, least);
                return made;
            },
            static_cast<uint64_t>(kind), slot, requirement);
        if (chooser == nullptr) return;
        addChild(chooser, 0, EquipChooseToMakeView::kClassName);
        return;
    }
    const auto* base = TableConfigs::get<config::equip::EquipBaseConfig>(static_cast<int>(kind));
    if (base == nullptr) return;
    // The quality names are consecutive texts: a value of 2 in Classification[4] gives text 120047
    // + 2 = 120049.
    const std::string quality = nodes::text(kQualityTextBase + base->Classification[4]);
    const std::string text = TextFormatUtil::getSingleton()->formatText(nodes::text(kTextNoPiece), quality, base->Name);
    PopBoxesManager::Instance()->showConfirmBox(text.c_str());
}

void EquipMakingView::onClickToGetMaterial(engine::Ref* sender) {
    removeChildByName(CJumpView::kClassName, true);
    engine::Node* view = ui::neighbours::WindowMakers::open(CJumpView::kClassName, this, nodes::tagOf(sender), false, true, -1);
    if (view != nullptr) addChild(view, 0, CJumpView::kClassName);
}

// The answer to its own make: the made piece's popup.
void EquipMakingView::showMade(const StringArgs& made) {
    // The answer carries the new piece's id as text. Text that does not parse is logged and no
    // popup opens.
    const auto id = equipscreens::equipIdOf(made.text);
    if (!id) {
        engine::log("EquipMakingView: made piece \"%s\" is no id", made.text.c_str());
        return;
    }
    EquipMakingSuccessView* popup = ui::neighbours::openWindow<EquipMakingSuccessView>(
        this,
        [](uint64_t piece) {
            EquipMakingSuccessView* made = EquipMakingSuccessView::create();
            // The piece is set after create, which has already run init and loaded the layout that
            // setEquipmentInfo fills.
            if (made != nullptr) made->setEquipmentInfo(piece);
            return made;
        },
        *id);
    if (popup == nullptr) return;
    addChild(popup, 0, EquipMakingSuccessView::kClassName);
}
