// The attribute side of the map editor panel: the selector of the units stacked on the selected
// cell and the attributes of the selected unit, two to a row, each opening its value popup or
// toggling in place.
#include <string>

#include "battle/match/LogicWorkshopMgr.h"
#include "config/TableConfigs.h"
#include "config/mapeditor/MapEditorRecords.h"
#include "events/LogicEventSystem.h"
#include "mapeditor/mapeditor.pb.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/TableReload.h"
#include "workshop/model/MapEditorMgr.h"
#include "workshop/ui/EditorTouch.h"
#include "workshop/ui/MapEditorUILayer.h"
#include "workshop/ui/ValueEditPanels.h"
#include "workshop/ui/WorkshopEditorUILayer.h"

using engine::ui::TouchEventType;
using pto::mapeditor::ParamData;
using zeph::xconf::TableConfigs;
namespace cfg = config::mapeditor;

namespace {

// Config lookups and GetValueType take the id as a plain int, so each use goes through DocInt
// here.
int attriParamId(const ParamData& p) { return MapEditorMgr::DocInt(p.id()); }

// The attribute list of a unit, or null when it has none.
const pto::mapeditor::DataInfo* unitAttributes(const MapEditorMgr::MapUnitData* unit) {
    // Null covers both a missing unit and a unit without a list. A list that is present but empty
    // comes back non-null, so callers still check its size.
    if (unit == nullptr || !unit->entityInfo.has_attrilist()) return nullptr;
    return &unit->entityInfo.attrilist();
}

}  // namespace

// Finds the panel's nodes, binds its two buttons and replaces both placeholder lists with tables.
// The two cell templates are hidden because they serve only as sources for the copies in the
// tables' cells. The panel itself ends up hidden.
void MapEditorUILayer::initBasicAttriPanel() {
    m_pAttriPanel = nodes::child(m_pRoot, "Root/Node_MB/Panel_State");
    nodes::bindTouchAt(m_pAttriPanel, "Btn_Advanced", [this](engine::Ref* s, TouchEventType t) { onClickAdvanced(s, t); });
    nodes::bindTouchAt(m_pAttriPanel, "Btn_Reset", [this](engine::Ref* s, TouchEventType t) { onClickResetAttri(s, t); });
    m_pEmpty = nodes::child(m_pAttriPanel, "Empty");
    m_pEmptyTips = nodes::child(m_pEmpty, "Tips");
    m_pEmptyTips2 = nodes::child(m_pEmpty, "Tips_2");
    // Forced, because the stored state may already be this one, and the call would then return
    // before setting the nodes' visibility.
    showEmptyAttriPanel(ATTRI_PANEL_NO_SELECTION, true);

    m_pAttriCellTemplate = nodes::child(m_pAttriPanel, "Cell");
    nodes::show(m_pAttriCellTemplate, false);
    m_pAttriTableView = tableFor(nodes::child(m_pAttriPanel, "List"), false);
    m_pSelectorCellTemplate = nodes::child(m_pAttriPanel, "Select/Cell");
    nodes::show(m_pSelectorCellTemplate, false);
    m_pSelectorTableView = tableFor(nodes::child(m_pAttriPanel, "Select/List"), true);
    nodes::show(m_pAttriPanel, false);
}

// The index is a position in the unit's whole parameter list, not a table row. The unit is looked
// up anew on each call, so an index kept from an earlier draw or popup gives null once the list is
// too short for it. The result points into the model's own data.
const ParamData* MapEditorUILayer::GetParamData(int index) const {
    if (index < 0 || model() == nullptr) return nullptr;
    const MapEditorMgr::MapUnitData* unit =
        model()->GetMapUnitData(model()->GetCurLevel(), selectedLayer(), selectedX(), selectedY());
    const pto::mapeditor::DataInfo* list = unitAttributes(unit);
    if (list == nullptr || index >= list->paramlist_size()) return nullptr;
    return &list->paramlist(index);
}

// Shows one of two hints or none: Tips_2 without a unit, Tips for a unit without attributes. The
// state is stored because drawSelection compares against it to decide whether a redraw is due.
void MapEditorUILayer::showEmptyAttriPanel(ATTRI_PANEL_STATE state, bool force) {
    if (!force && state == m_eAttriPanelState) return;
    m_eAttriPanelState = state;
    switch (state) {
        case ATTRI_PANEL_NO_SELECTION:
            nodes::show(m_pEmpty, true);
            nodes::show(m_pEmptyTips, false);
            nodes::show(m_pEmptyTips2, true);
            break;
        case ATTRI_PANEL_NO_ATTRIBUTE:
            nodes::show(m_pEmpty, true);
            nodes::show(m_pEmptyTips, true);
            nodes::show(m_pEmptyTips2, false);
            break;
        case ATTRI_PANEL_ATTRIBUTES: nodes::show(m_pEmpty, false); break;
        default: break;
    }
}

// With keepTop, the offset shifts by the change in content height so the same rows stay in view.
// View 300, content 500 to 700, offset -150: the new offset is -350, and the list is still 50
// below its top. Content that fits the view needs no shift, and without keepTop the position is
// whatever reloadData leaves.
void MapEditorUILayer::loadTableView(engine::ui::TableView* view, bool keepTop) {
    if (view == nullptr) return;
    const engine::Vec2 offset = view->getContentOffset();
    const float oldHeight = view->getContainerSize().height;
    view->reloadData();
    const float height = view->getContainerSize().height;
    if (keepTop && height > view->getViewSize().height)
        view->setContentOffset(engine::Vec2(offset.x, offset.y + oldHeight - height), false);
}

// ---------------------------------------------------------------- selecting a cell

int MapEditorUILayer::selectedX() const { return model() != nullptr ? model()->m_iSelectedX : -1; }
// The selection is read from the model each time; the panel keeps only what it last drew. Without
// a model all three getters give -1.
int MapEditorUILayer::selectedY() const { return model() != nullptr ? model()->m_iSelectedY : -1; }
int MapEditorUILayer::selectedLayer() const { return model() != nullptr ? model()->m_iSelectedLayer : -1; }

// The event carries layer, x and y in that order, the same order the selector's tap handler fills
// in.
bool MapEditorUILayer::onSelectEntityInMapEditor(const LogicEventArgs& args) {
    const auto& at = static_cast<const Int3Args&>(args);
    MapEditorMgr* editor = model();
    if (editor == nullptr) return true;
    // Must be worked out before the model's selection is overwritten below. The layer is left out
    // on purpose of the test: choosing another unit stacked on the same cell is not a new cell and
    // leaves the brush alone.
    const bool newCell = at.value2 != editor->m_iSelectedX || at.value3 != editor->m_iSelectedY;
    editor->m_iSelectedLayer = at.value1;
    editor->m_iSelectedX = at.value2;
    editor->m_iSelectedY = at.value3;
    // A cell picked anew picks its bottom unit too.
    if (newCell) {
        const MapEditorMgr::MapUnitData* bottom = editor->GetMapUnitDataByIndex(editor->GetCurLevel(), at.value2, at.value3, 0);
        // An empty cell, or a unit whose id has no entity config, keeps the brush as it was.
        if (bottom != nullptr && MapEditorMgr::EntityConfigOf(bottom->entityInfo.id()) != nullptr)
            editor->m_iBrushEntityId = MapEditorMgr::DocInt(bottom->entityInfo.id());
    }
    // Both draws come after the model's fields are set, since they read the selection and brush
    // from there.
    drawSelection(true);
    drawPalette();
    return true;
}

// Compares the model's selection with the one last drawn and reloads only what differs. Changed
// attribute values alone are not noticed here; drawAttributes handles those.
void MapEditorUILayer::drawSelection(bool force) {
    const int x = selectedX(), y = selectedY(), layer = selectedLayer();
    const bool sameCell = x == m_iDrawnX && y == m_iDrawnY;
    const MapEditorMgr::MapUnitData* unit =
        model() != nullptr ? model()->GetMapUnitData(model()->GetCurLevel(), layer, x, y) : nullptr;
    const pto::mapeditor::DataInfo* list = unitAttributes(unit);
    ATTRI_PANEL_STATE state = ATTRI_PANEL_NO_SELECTION;
    // A unit with an empty list counts as having no attributes, just like one with no list at all.
    if (unit != nullptr) state = list != nullptr && list->paramlist_size() > 0 ? ATTRI_PANEL_ATTRIBUTES : ATTRI_PANEL_NO_ATTRIBUTE;
    const int units = model() != nullptr ? model()->GetEntityNumOfUnit(model()->GetCurLevel(), x, y) : 0;
    // A unit erased, undone or painted on the selected cell changes its selector and state.
    const bool unitsMoved = units != m_iDrawnUnits;
    // Unforced calls stop here when nothing moved, which also leaves the lists' scroll positions
    // untouched.
    if (!force && sameCell && layer == m_iDrawnLayer && state == m_eAttriPanelState && !unitsMoved) return;
    m_iDrawnX = x;
    m_iDrawnY = y;
    m_iDrawnLayer = layer;
    // A change of layer within the same cell skips this, because the stack of units is the same;
    // only the attribute list below is reloaded. The drawn count is updated only here, which is
    // enough since any change in it leads into this branch.
    if (!sameCell || !m_bSelectorLoaded || unitsMoved) {
        loadTableView(m_pSelectorTableView, false);
        m_bSelectorLoaded = true;
        m_iDrawnUnits = units;
    }
    loadTableView(m_pAttriTableView, false);
    // Unforced, so the hints are touched only when the state differs. It has to come after the
    // comparison above, which needs the old state.
    showEmptyAttriPanel(state, false);
}

// ---------------------------------------------------------------- selector list

engine::Size MapEditorUILayer::tableCellSizeForIndex_SelectorTableView(engine::ui::TableView*, long) {
    return sizeOf(m_pSelectorCellTemplate);
}

long MapEditorUILayer::numberOfCellsInTableView_SelectorTableView(engine::ui::TableView*) {
    if (model() == nullptr) return 0;
    // The same count drawSelection watches, so a stack that grows or shrinks gets its selector
    // reloaded.
    return model()->GetEntityNumOfUnit(model()->GetCurLevel(), selectedX(), selectedY());
}

engine::ui::TableViewCell* MapEditorUILayer::tableCellAtIndex_SelectorTableView(engine::ui::TableView* table, long idx) {
    if (model() == nullptr) {
        // The table still needs a cell to show when there is no model, so a reused or blank one is
        // returned.
        engine::ui::TableViewCell* cell = table->dequeueCell();
        return cell != nullptr ? cell : engine::ui::TableViewCell::create();
    }
    engine::ui::TableViewCell* cell = ui::common::cellWithCopyOf(table, m_pSelectorCellTemplate, "Cell");
    fillIcon(cell->getChildByPath("Cell/Icon"), rowConfig(table, idx), false);
    return cell;
}

// Only a tap on the icon counts, not one elsewhere in the cell. The icon's tag serves as the
// entity id for the config lookup, and the chosen unit is announced as an event rather than
// written to the model here.
void MapEditorUILayer::tableCellTouched_SelectorTableView(engine::ui::TableView*, engine::ui::TableViewCell* cell,
                                                          engine::Touch* touch) {
    engine::Node* icon = cell != nullptr ? cell->getChildByPath("Cell/Icon") : nullptr;
    if (icon == nullptr || touch == nullptr || !icon->getWorldBoundingBox().containsPoint(touch->getLocation())) return;
    SelectEntityInEntityPanel(icon);
    if (icon->getTag() <= 0) return;
    const auto* config = TableConfigs::get<cfg::MapEditorEntityConfig>(icon->getTag());
    auto* bus = events();
    if (config == nullptr || bus == nullptr) return;
    Int3Args at;
    // Units are addressed by layer within a cell, so the entity's configured layer is what tells
    // it apart from the others on the same x and y.
    at.value1 = config->Layer;
    at.value2 = selectedX();
    at.value3 = selectedY();
    bus->MapEditorEntitySelect.FireEvent(at);
}

// ---------------------------------------------------------------- attribute list

engine::Size MapEditorUILayer::tableCellSizeForIndex_AttriTableView(engine::ui::TableView*, long) {
    return sizeOf(m_pAttriCellTemplate);
}

long MapEditorUILayer::numberOfCellsInTableView_AttriTableView(engine::ui::TableView*) {
    if (model() == nullptr) return 0;
    const pto::mapeditor::DataInfo* list = unitAttributes(
        model()->GetMapUnitData(model()->GetCurLevel(), selectedLayer(), selectedX(), selectedY()));
    // Rounds up, as each row holds two attributes: 5 parameters need 3 rows, 0 need none.
    return list != nullptr ? (list->paramlist_size() + 1) / 2 : 0;
}

engine::ui::TableViewCell* MapEditorUILayer::tableCellAtIndex_AttriTableView(engine::ui::TableView* table, long idx) {
    engine::ui::TableViewCell* cell = ui::common::cellWithCopyOf(table, m_pAttriCellTemplate, "Cell");
    for (int slot = 0; slot < 2; ++slot) {
        engine::Node* node = cell->getChildByPath("Cell/Cell_" + std::to_string(slot + 1));
        if (node == nullptr) continue;
        // Row 2 holds indices 4 and 5. With 5 parameters, index 5 has no parameter and its slot is
        // hidden.
        const int index = static_cast<int>(idx) * 2 + slot;
        const ParamData* param = GetParamData(index);
        // Set both ways, because a reused cell may come with a slot hidden by the row it showed
        // before.
        node->setVisible(param != nullptr);
        if (param == nullptr) continue;
        // The tap handler reads this tag back to learn which parameter was touched.
        node->setTag(index);
        switch (LogicWorkshopMgr::GetValueType(attriParamId(*param))) {
            case LogicWorkshopMgr::VALUE_TYPE_NUMBER: WorkshopEditorUILayer::initNumberVar(*param, node); break;
            case LogicWorkshopMgr::VALUE_TYPE_ENUM: WorkshopEditorUILayer::initEnumVar(*param, node); break;
            case LogicWorkshopMgr::VALUE_TYPE_BOOL: WorkshopEditorUILayer::initBoolVar(*param, node); break;
            case LogicWorkshopMgr::VALUE_TYPE_TEXT: WorkshopEditorUILayer::initTextVar(*param, node, kTextMaxLength, -1); break;
            default: break;
        }
    }
    return cell;
}

void MapEditorUILayer::tableCellTouched_AttriTableView(engine::ui::TableView*, engine::ui::TableViewCell* cell,
                                                       engine::Touch* touch) {
    if (cell == nullptr || touch == nullptr) return;
    engine::Node* touched = nullptr;
    for (const char* path : {"Cell/Cell_1", "Cell/Cell_2"}) {
        engine::Node* slot = cell->getChildByPath(path);
        // Hidden slots are skipped, so the blank half of an odd last row does not react and its
        // leftover tag is never used.
        if (slot != nullptr && slot->isVisible() && slot->getWorldBoundingBox().containsPoint(touch->getLocation())) {
            touched = slot;
            break;
        }
    }
    if (touched == nullptr) return;
    const int index = touched->getTag();
    const ParamData* param = GetParamData(index);
    if (param == nullptr) return;
    switch (LogicWorkshopMgr::GetValueType(attriParamId(*param))) {
        // The touch is already over when the table reports it, and the click handlers act only on
        // Ended, so that is what they are given.
        case LogicWorkshopMgr::VALUE_TYPE_NUMBER: onClickNumberVar(index, TouchEventType::Ended); break;
        case LogicWorkshopMgr::VALUE_TYPE_ENUM: onClickEnumVar(index, TouchEventType::Ended); break;
        case LogicWorkshopMgr::VALUE_TYPE_TEXT: onClickTextVar(index, TouchEventType::Ended); break;
        // Switches have no popup. The new value is the opposite of what the box shows, and it goes
        // straight to the model; the box is not flipped here.
        case LogicWorkshopMgr::VALUE_TYPE_BOOL: {
            auto* box = nodes::childAs<engine::ui::CheckBox>(touched, "Check");
            if (box == nullptr || model() == nullptr) break;
            m_iEditAttriIndex = index;
            model()->SetMapUnitDataAttri(model()->GetCurLevel(), selectedLayer(), selectedX(),
                                                 selectedY(), index, !box->isSelected());
            break;
        }
        default: break;
    }
}

// ---------------------------------------------------------------- value popups

void MapEditorUILayer::onClickNumberVar(int index, TouchEventType type) {
    if (!editor_touch::ended(type)) return;
    const ParamData* param = GetParamData(index);
    // The parameter's stored type must agree too, not just the kind derived from its id, since the
    // value is read according to it.
    if (param == nullptr || param->type() != LogicWorkshopMgr::PARAM_DATA_VALUE) return;
    const auto* record = TableConfigs::get<cfg::ValueTypeParamConfig>(attriParamId(*param));
    if (record == nullptr) return;
    // Numbers are stored scaled up by DECIMAL_RATIO. Casting before the division keeps the
    // fraction.
    const float value = static_cast<float>(param->value()) / LogicWorkshopMgr::DECIMAL_RATIO;
    NumberValueEditPanel* panel = NumberValueEditPanel::open(this, record->Id, 1.f, value);
    if (panel == nullptr) return;
    addChild(panel, 0, ValueEditPanelBase::kChildName);
    // Remembered only once the popup is really open, for the completion handler to know which
    // parameter to write. Number, enum and text popups share this one field.
    m_iEditAttriIndex = index;
}

void MapEditorUILayer::onClickEnumVar(int index, TouchEventType type) {
    if (!editor_touch::ended(type)) return;
    const ParamData* param = GetParamData(index);
    if (param == nullptr || param->type() != LogicWorkshopMgr::PARAM_DATA_ENUM) return;
    const auto* record = TableConfigs::get<cfg::EnumTypeParamConfig>(attriParamId(*param));
    if (record == nullptr) return;
    // Enum values are passed as stored, without the DECIMAL_RATIO scaling that numbers need.
    EnumValueEditPanel* panel = EnumValueEditPanel::open(this, record->Id, param->value());
    if (panel == nullptr) return;
    addChild(panel, 0, ValueEditPanelBase::kChildName);
    m_iEditAttriIndex = index;
}

void MapEditorUILayer::onClickTextVar(int index, TouchEventType type) {
    if (!editor_touch::ended(type)) return;
    const ParamData* param = GetParamData(index);
    if (param == nullptr || param->type() != LogicWorkshopMgr::PARAM_DATA_TEXT) return;
    const auto* record = TableConfigs::get<cfg::TextTypeParamConfig>(attriParamId(*param));
    if (record == nullptr) return;
    // Text lives in strvalue, not in the numeric value field the other kinds read.
    TextValueEditPanel* panel = TextValueEditPanel::open(this, record->Id, param->strvalue());
    if (panel == nullptr) return;
    addChild(panel, 0, ValueEditPanelBase::kChildName);
    m_iEditAttriIndex = index;
}

void MapEditorUILayer::onClickResetAttri(engine::Ref*, TouchEventType type) {
    if (!editor_touch::ended(type) || model() == nullptr) return;
    // Resets every attribute of the selected unit at once, whatever was last edited.
    model()->ResetMapUnitDataAllAttri(model()->GetCurLevel(), selectedLayer(), selectedX(),
                                              selectedY());
}

void MapEditorUILayer::onClickAdvanced(engine::Ref*, TouchEventType) {}

// ---------------------------------------------------------------- results

bool MapEditorUILayer::resultApplies() const {
    // The data editor panel has completion handlers for number and enum results as well, so a
    // result is taken only while the map editor tab is the active one. The index test rejects
    // results that arrive before any attribute was edited.
    return model() != nullptr && m_pOwner != nullptr && m_pOwner->IsMapEditorUILayerActive() &&
           m_iEditAttriIndex >= 0;
}

bool MapEditorUILayer::onNumberValueEditComplete(const LogicEventArgs& args) {
    if (!resultApplies()) return true;
    // The index dates from the popup's opening, while layer and cell are those selected now. The
    // float is passed on in the popup's units, with no DECIMAL_RATIO applied here.
    model()->SetMapUnitDataAttri(model()->GetCurLevel(), selectedLayer(), selectedX(), selectedY(),
                                         m_iEditAttriIndex, static_cast<const FloatArgs&>(args).value);
    return true;
}

bool MapEditorUILayer::onEnumValueEditComplete(const LogicEventArgs& args) {
    const auto& chosen = static_cast<const IntArrayArgs&>(args).values;
    // A result without a selection has nothing to write.
    if (!resultApplies() || chosen.empty()) return true;
    // Only the first chosen value is written, even if the result holds several.
    model()->SetMapUnitDataAttri(model()->GetCurLevel(), selectedLayer(), selectedX(), selectedY(),
                                         m_iEditAttriIndex, static_cast<int>(chosen.front()));
    return true;
}

bool MapEditorUILayer::onTextValueEditComplete(const LogicEventArgs& args) {
    if (!resultApplies()) return true;
    // The text goes in as received; no length check is made here.
    model()->SetMapUnitDataAttri(model()->GetCurLevel(), selectedLayer(), selectedX(), selectedY(),
                                         m_iEditAttriIndex, static_cast<const StringArgs&>(args).text);
    return true;
}

// Keeps the scroll position, since the same unit's values are redrawn; drawSelection reloads
// without keeping it because it may show another unit.
void MapEditorUILayer::drawAttributes() { loadTableView(m_pAttriTableView, true); }
