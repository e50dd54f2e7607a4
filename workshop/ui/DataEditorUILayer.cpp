/*
 * Shows the data objects of the open tab in one table and the parameters of the selected object in
 * a second, and writes edited values into the current level through DataEditorMgr. Opening a tab
 * reloads the object table; filling its first slot selects that object, which settles the camp
 * index, collects the parameter rows and reloads the info table. A touched row either flips a
 * switch at once or opens a value panel, whose result comes back over the event bus and is written
 * under the key remembered at opening. Cells are reused and the model or a key may be absent, so
 * filling a row resets what an earlier use left behind.
 */
#include "workshop/ui/DataEditorUILayer.h"

#include <string>

#include "battle/match/LogicWorkshopMgr.h"
#include "config/TableConfigs.h"
#include "config/mapeditor/MapEditorRecords.h"
#include "engine/base/Log.h"
#include "engine/ui/Controls.h"
#include "events/LogicEventArgs.h"
#include "events/LogicEventSystem.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "workshop/model/WorkshopMgr.h"
#include "workshop/ui/EditorPanelKit.h"
#include "workshop/ui/EditorTouch.h"
#include "workshop/ui/ValueEditPanels.h"

using engine::ui::TouchEventType;
using zeph::xconf::TableConfigs;
namespace cfg = config::mapeditor;
namespace kit = workshop::panelkit;
using WM = LogicWorkshopMgr;

const engine::Color4B DataEditorUILayer::kActiveTabLabel(55, 67, 79, 255);
const engine::Color4B DataEditorUILayer::kTabLabel(255, 255, 255, 255);

namespace {

// A getter that throws for a missing key, read as an empty value.
template <class Get>
auto tryRead(Get get) -> std::optional<decltype(get())> {
    // The getter has to run inside this try, which is why callers pass a lambda and not a value
    // they have already read. Other exception types pass through.
    try {
        return get();
    } catch (const DataEditorMgr::GetDataValueException&) {
        return std::nullopt;
    }
}

// Element `camp` of an array the model may lack; element 0 for the all-camps index.
template <class T, class Get>
std::optional<T> elementOf(int camp, Get get) {
    // Callers take the scalar path for a negative camp index, so the cast sees a camp number from
    // zero up. The all-camps choice has no single value to show, and camp 0 stands for it.
    const std::size_t i = camp == DataEditorUILayer::kAllCamps ? 0u : static_cast<std::size_t>(camp);
    try {
        const auto& values = get();
        // An array shorter than the camp number reads like a missing key: camp 3 of a
        // three-element array gives no value.
        if (i >= values.size()) return std::nullopt;
        return static_cast<T>(values[i]);
    } catch (const DataEditorMgr::GetDataValueException&) {
        return std::nullopt;
    }
}

void paintLabel(engine::Node* label, const engine::Color4B& colour) {
    if (auto* text = dynamic_cast<engine::ui::Text*>(label)) text->setTextColor(colour);
}

const engine::Color4B& colourOf(bool changed) {
    return changed ? WorkshopEditorUILayer::CHANGE_COLOR : WorkshopEditorUILayer::NORMAL_COLOR;
}

// Number and enumeration rows show their value in "Change".
void showRowValue(engine::Node* cell, const std::string& name, const std::optional<std::string>& value, bool changed) {
    engine::Node* change = nodes::child(cell, "Change");
    nodes::show(change, true);
    // The row answers touches through tableCellTouched_InfoTableView, so the "Change" widget must
    // not take them itself.
    nodes::disableTouch(change);
    nodes::showAt(change, "Icon", false);
    engine::Node* text = nodes::child(change, "Value");
    nodes::setText(text, value.value_or(""));
    // Number and switch rows at depth 1 are cloned from the same template, so a reused row can
    // still show the check box of a switch.
    nodes::showAt(cell, "Check", false);
    engine::Node* tag = nodes::child(cell, "Tag");
    nodes::setText(tag, name);
    // A key the model lacks counts as changed.
    const engine::Color4B& colour = colourOf(changed || !value);
    paintLabel(text, colour);
    paintLabel(tag, colour);
}

}  // namespace

DataEditorUILayer* DataEditorUILayer::create() { return engine::createObject<DataEditorUILayer>(); }

// The trailing () fills the arrays with null. Later loops read a null entry as a tab, label or
// badge the layout does not have.
DataEditorUILayer::DataEditorUILayer()
    : m_pTabBtn(new engine::ui::Widget*[kTabCount]()),
      m_pTabTag(new engine::ui::Text*[kTabCount]()),
      m_pTabNum(new engine::ui::Text*[kTabCount]()),
      m_pTabPoint(new engine::Node*[kTabCount]()) {}

// Looked up on each call and not stored, since WorkshopMgr holds the model and may hold none.
// Callers test the result for null before using it.
DataEditorMgr* DataEditorUILayer::dataEditor() { return WorkshopMgr::Instance().m_pDataEditorMgr.get(); }

// The notices are closed first, because their handlers capture this and use the members. The
// deletes free the arrays of pointers, not the nodes they point to.
DataEditorUILayer::~DataEditorUILayer() {
    deInit();
    delete[] m_pTabBtn;
    delete[] m_pTabTag;
    delete[] m_pTabNum;
    delete[] m_pTabPoint;
}

// The order matters: the panels look their nodes up under the root that initUI sets, and the
// badges can be counted only after initDataObjectPanel has gathered the tabs. A layout that fails
// to load leaves the root null, and init still returns true.
bool DataEditorUILayer::init() {
    if (!engine::Layer::init()) return false;
    initUI();
    initBasicUI();
    initInfoPanel();
    initDataObjectPanel();
    UpdateAllTabChangedFlag();
    // The value editors this panel opens tell their end on the bus.
    m_notices.onEvent(&LogicEventSystem::NumberValueEditComplete, [this](const LogicEventArgs& a) { onNumberValueEditComplete(a); });
    m_notices.onEvent(&LogicEventSystem::EnumValueEditComplete, [this](const LogicEventArgs& a) { onEnumValueEditComplete(a); });
    m_redraw.open();
    return true;
}

void DataEditorUILayer::update(float) {}

void DataEditorUILayer::deInit() { m_notices.close(); }

// ---------------------------------------------------------------- building

void DataEditorUILayer::initUI() {
    m_pRoot = HelpFunc::CreateUINode(kLayout, true);
    if (m_pRoot == nullptr) {
        engine::log("DataEditorUILayer: %s does not load\n", kLayout);
        return;
    }
    addChild(m_pRoot, 0, kRootName);
}

void DataEditorUILayer::initBasicUI() {
    nodes::bindTouchAt(m_pRoot, "Root/Btn_Close", [this](engine::Ref* s, TouchEventType t) { onClickExit(s, t); });
}

void DataEditorUILayer::initInfoPanel() {
    engine::Node* info = nodes::child(m_pRoot, "Root/Info");
    if (info == nullptr) return;
    m_pResetBtn = nodes::childAs<engine::ui::Widget>(info, "Btn_Reset");
    nodes::bindTouch(m_pResetBtn, [this](engine::Ref* s, TouchEventType t) { onClickReset(s, t); });
    // These four are the row templates. They stay hidden in the layout, while infoTemplate hands
    // them out for cloning and for row sizes.
    for (const char* name : {"Cell", "Cell_1", "Cell_2", "Cell_3"}) nodes::showAt(info, name, false);
    m_pTitle = nodes::childAs<engine::ui::Text>(info, "Title");
    m_pEmpty = nodes::child(m_pRoot, "Root/Empty");
    // This layer serves as both source and delegate of the two tables, so the stored pointer is
    // what later tells their callbacks apart.
    m_pInfoTableView = kit::tableInPlaceOf(info->getChildByName("List"), this, this);
}

void DataEditorUILayer::initDataObjectPanel() {
    engine::Node* pack = nodes::child(m_pRoot, "Root/Pack");
    if (pack == nullptr) return;
    nodes::showAt(pack, "Cell", false);
    m_pDataObjectTableView = kit::tableInPlaceOf(pack->getChildByName("List"), this, this);
    // The table has to exist by now, since opening the first tab reloads it.
    initDataObjectList(kFirstTab);
}

void DataEditorUILayer::initDataObjectList(int type) {
    for (int i = 0; i < kTabCount; ++i) {
        m_pTabBtn[i] = nodes::childAs<engine::ui::Widget>(m_pRoot, "Root/BtnBar/Tab_" + std::to_string(i));
        if (m_pTabBtn[i] == nullptr) continue;
        // The tag carries the tab number to onClickPage, which receives just the touched widget.
        m_pTabBtn[i]->setTag(i);
        m_pTabBtn[i]->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { onClickPage(s, t); });
        m_pTabTag[i] = nodes::childAs<engine::ui::Text>(m_pTabBtn[i], "Tag");
        m_pTabPoint[i] = m_pTabBtn[i]->getChildByName("Point");
        m_pTabNum[i] = nodes::childAs<engine::ui::Text>(m_pTabPoint[i], "Num");
        nodes::show(m_pTabPoint[i], false);
    }
    openTab(type, false);
}

// The open tab is the one that is not bright: for type 1, tab 1 gets setBright(false) and the dark
// label, and the others get the opposite.
void DataEditorUILayer::openTab(int type, bool clearSelection) {
    m_iCurTab = type;
    for (int i = 0; i < kTabCount; ++i) {
        if (m_pTabBtn[i] != nullptr) m_pTabBtn[i]->setBright(i != type);
        if (m_pTabTag[i] != nullptr) m_pTabTag[i]->setTextColor(i == type ? kActiveTabLabel : kTabLabel);
    }
    // The remembered icon and id belong to the tab being left. The empty panel shows until a first
    // object is selected, so a tab without objects keeps it.
    if (clearSelection) {
        m_pSelectedIcon = nullptr;
        m_iSelectedId = 0;
        ShowEmptyInfoPanel(true);
    }
    // Set before the reload, because the flag is used up while the cell holding object 0 is being
    // filled.
    m_bSelectFirst = true;
    kit::reload(m_pDataObjectTableView, false);
}

void DataEditorUILayer::onClickPage(engine::Ref* sender, TouchEventType type) {
    if (!editor_touch::ended(type)) return;
    const int tab = nodes::tagOf(sender);
    // The tag is checked before it becomes a tab number. Touching the tab that is already open
    // also passes: it drops the selection and starts again at the first object.
    if (validTab(tab)) openTab(tab, true);
}

void DataEditorUILayer::ShowEmptyInfoPanel(bool empty) {
    nodes::show(m_pResetBtn, !empty);
    nodes::show(m_pInfoTableView, !empty);
    nodes::show(m_pTitle, !empty);
    nodes::show(m_pEmpty, empty);
}

DataEditorMgr::LevelData* DataEditorUILayer::level() const {
    return dataEditor() != nullptr ? dataEditor()->curLevel() : nullptr;
}

void DataEditorUILayer::UpdateAllTabChangedFlag() {
    for (int i = 0; i < kTabCount; ++i) {
        if (m_pTabPoint[i] == nullptr || m_pTabNum[i] == nullptr) continue;
        // The badge counts changed objects, not changed parameters. Without a model the count is 0
        // and the badge is hidden; its old text may stay, as it is set again before the badge next
        // shows.
        const int n = dataEditor() != nullptr ? dataEditor()->GetChangedDataObjectNum(level(), i) : 0;
        m_pTabPoint[i]->setVisible(n > 0);
        if (n > 0) m_pTabNum[i]->setString(std::to_string(n));
    }
}

// Unlike UpdateAllTabChangedFlag, this also reloads the object table, so that the "ChgTag" marks
// of the single objects follow the new values.
void DataEditorUILayer::UpdateCurTabChangedFlag() {
    const int i = m_iCurTab;
    if (validTab(i) && m_pTabPoint[i] != nullptr && m_pTabNum[i] != nullptr) {
        const int n = dataEditor() != nullptr ? dataEditor()->GetChangedDataObjectNum(level(), i) : 0;
        m_pTabPoint[i]->setVisible(n > 0);
        if (n > 0) m_pTabNum[i]->setString(std::to_string(n));
    }
    // The reload below can select the current object again when its icon lands in another cell.
    // That selection asks for the info list from the top, and this flag makes loadInfoPanel keep
    // the scroll position instead.
    m_bKeepPosition = true;
    loadDataObjectList(true);
}

// ---------------------------------------------------------------- the object list

namespace {

// The row count and each cell ask for this list anew, so both must use the same tab for the
// indexes to agree. Without a model it is empty and the table has no rows.
std::vector<const cfg::GlobalDataEditorConfig*> visibleObjects(const DataEditorMgr* model, int tab) {
    std::vector<const cfg::GlobalDataEditorConfig*> out;
    if (model != nullptr) model->GetVisibleDataObjectsInfo(tab, out);
    return out;
}

// The icon lies at "Item/Icon" below its slot, so the slot is two parents up. A change of that
// nesting in the layout has to be matched here.
engine::Node* slotOfIcon(engine::Node* icon) {
    engine::Node* item = icon != nullptr ? icon->getParent() : nullptr;
    return item != nullptr ? item->getParent() : nullptr;
}

}  // namespace

void DataEditorUILayer::loadDataObjectList(bool keepTop) {
    if (!keepTop) m_bSelectFirst = true;
    kit::reload(m_pDataObjectTableView, keepTop);
}

long DataEditorUILayer::numberOfCellsInTableView_DataObjectTableView(engine::ui::TableView*) {
    const auto n = static_cast<long>(visibleObjects(dataEditor(), m_iCurTab).size());
    // Rounds up so that a part-filled last row counts. If a row held 4 slots, 9 objects would give
    // (9 + 3) / 4 = 3 rows, and 0 objects would give 3 / 4 = 0.
    return (n + kSlotsPerRow - 1) / kSlotsPerRow;
}

engine::Size DataEditorUILayer::tableCellSizeForIndex_DataObjectTableView(engine::ui::TableView*, long) {
    engine::Node* t = nodes::child(m_pRoot, "Root/Pack/Cell");
    return t != nullptr ? t->getContentSize() : engine::Size();
}

engine::ui::TableViewCell* DataEditorUILayer::tableCellAtIndex_DataObjectTableView(engine::ui::TableView* table,
                                                                                   long idx) {
    engine::ui::TableViewCell* cell = table->dequeueCell();
    if (cell == nullptr) {
        cell = engine::ui::TableViewCell::create();
        kit::cloneRow(cell, nodes::child(m_pRoot, "Root/Pack/Cell"));
    }
    const auto objects = visibleObjects(dataEditor(), m_iCurTab);
    for (int s = 1; s <= kSlotsPerRow; ++s) {
        engine::Node* slot = nodes::child(cell, "Cell/Cell_" + std::to_string(s));
        if (slot == nullptr) continue;
        // Slots are named from 1 while objects count from 0. With 4 slots in a row, slot 3 of row
        // 2 shows object 2 * 4 + 2 = 10.
        const long index = idx * kSlotsPerRow + (s - 1);
        const bool present = index >= 0 && index < static_cast<long>(objects.size());
        slot->setVisible(present);
        // Selection runs through the table's touch callback, so the widgets of a slot give up
        // their own touches.
        nodes::disableTouch(slot->getChildByName("Select"));
        nodes::disableTouch(slot->getChildByName("Item"));
        engine::Node* icon = nodes::child(slot, "Item/Icon");
        if (!present) {
            // A reused icon would otherwise keep the id of the object it showed before.
            if (icon != nullptr) icon->setTag(0);
            continue;
        }
        const cfg::GlobalDataEditorConfig* object = objects[static_cast<std::size_t>(index)];
        if (icon != nullptr) {
            nodes::loadFrame(icon, object->Icon);
            icon->setTag(object->Id);
            // Only the slot of object 0 uses the flag up. It is cleared before selecting, so
            // scrolling back to the first row later does not pull the selection there again.
            if (index == 0 && m_bSelectFirst) {
                m_bSelectFirst = false;
                SelectDataObject(icon);
            } else if (object->Id == m_iSelectedId) {
                // After scrolling or a reload the selected object may sit on a different icon
                // node. Selecting it again moves the frame and the remembered pointer to that
                // node.
                SelectDataObject(icon);
            } else {
                // Needed for reused cells, where the frame of the previous object may still be
                // showing.
                nodes::showAt(slot, "Select", false);
            }
        }
        nodes::showAt(slot, "ChgTag",
                      dataEditor() != nullptr && dataEditor()->IsChangedDataObject(level(), object->Id));
    }
    return cell;
}

// The table reports just the cell, so the slot is found by testing the touch against each visible
// icon; the first hit is taken. Slots past the last object are hidden and therefore skipped.
void DataEditorUILayer::tableCellTouched_DataObjectTableView(engine::ui::TableView*, engine::ui::TableViewCell* cell,
                                                             engine::Touch* touch) {
    for (int s = 1; s <= kSlotsPerRow; ++s) {
        engine::Node* slot = nodes::child(cell, "Cell/Cell_" + std::to_string(s));
        if (slot == nullptr || !slot->isVisible()) continue;
        engine::Node* icon = nodes::child(slot, "Item/Icon");
        if (kit::hits(icon, touch)) {
            SelectDataObject(icon);
            return;
        }
    }
}

// Takes the object id from the icon's tag, so the tag must be set before this is called. An id
// without a config record leaves the previous selection and camp index as they were.
void DataEditorUILayer::SelectDataObject(engine::Node* icon) {
    ShowEmptyInfoPanel(false);
    if (icon == nullptr || dataEditor() == nullptr) return;
    const int id = icon->getTag();
    const auto* object = TableConfigs::get<cfg::GlobalDataEditorConfig>(id);
    if (object == nullptr) return;
    engine::Node* slot = slotOfIcon(icon);
    // Nothing is redone for the object already selected. The frame is part of the test because
    // refilling a reused cell can hide it while icon and id stay the same, and then it has to be
    // drawn again.
    if (icon == m_pSelectedIcon && id == m_iSelectedId && nodes::shown(nodes::child(slot, "Select"))) return;
    // A negative index means the values are plain scalars, as on every tab but the camp one. On
    // the camp tab, an object for camp 2 reads and writes element 2, while one that GetCampIndex
    // answers with -1 reads element 0 and writes all camps.
    m_iCampIndex = -1;
    if (m_iCurTab == DataEditorMgr::kCampDataType) {
        m_iCampIndex = DataEditorMgr::GetCampIndex(id);
        if (m_iCampIndex == -1) m_iCampIndex = kAllCamps;
    }
    // The old frame goes off before the new one comes on. Old and new icon can be the same node,
    // and the reverse order would leave it without a frame.
    if (m_pSelectedIcon != nullptr) nodes::showAt(slotOfIcon(m_pSelectedIcon), "Select", false);
    nodes::showAt(slot, "Select", true);
    m_pSelectedIcon = icon;
    m_iSelectedId = id;
    // The selected id and the row list must both be set before loadInfoPanel, whose reload takes
    // the row count from the list and the parameters from the id.
    initCellInfoList(id, 1);
    loadInfoPanel(object, false);
}

// ---------------------------------------------------------------- the info list

void DataEditorUILayer::initCellInfoList(int dataObjectId, int depth) {
    // Depth 1 starts a new list; a greater depth would append to the present one.
    if (depth == 1) m_vecCellInfo.clear();
    std::vector<const cfg::ParamConfig*> params;
    WorkshopMgr::GetDataObjectVisibleParamList(dataObjectId, WM::PARAM_VISIBLE_DATA_EDITOR, params);
    for (const cfg::ParamConfig* p : params) {
        // Enumerations and texts get the choice template; numbers, switches and the remaining
        // kinds share the other one.
        const int kind = WM::GetValueType(p->ParamId);
        // A sub-data parameter has no rows of its own below it: nothing edits them here.
        m_vecCellInfo.push_back({depth, kind == WM::VALUE_TYPE_ENUM || kind == WM::VALUE_TYPE_TEXT ? kit::kRowKindChoice
                                                                                                   : kit::kRowKindOther});
    }
}

void DataEditorUILayer::loadInfoPanel(const cfg::GlobalDataEditorConfig* config, bool keepTop) {
    if (m_pInfoTableView == nullptr) return;
    // The flag works once: it overrides the caller's keepTop for this reload and is then cleared.
    if (m_bKeepPosition) {
        m_bKeepPosition = false;
        keepTop = true;
    }
    ShowEmptyInfoPanel(false);
    // Without a config record the title keeps its last text, though the rows are still reloaded.
    if (m_pTitle != nullptr && config != nullptr) m_pTitle->setString(config->Name);
    kit::reload(m_pInfoTableView, keepTop);
}

// Depth and kind pick the template: a depth 1 choice row uses "Cell_2" and a depth 2 one "Cell_3".
// Other combinations give null, which callers turn into an empty size or an empty cell.
engine::Node* DataEditorUILayer::infoTemplate(const WorkshopEditorUILayer::ParamCellInfo& row) const {
    const char* name = nullptr;
    if (row.depth == 1) name = row.kind == kit::kRowKindChoice ? "Cell_2" : row.kind == kit::kRowKindOther ? "Cell" : nullptr;
    if (row.depth == 2) name = row.kind == kit::kRowKindChoice ? "Cell_3" : row.kind == kit::kRowKindOther ? "Cell_1" : nullptr;
    return name != nullptr ? nodes::child(m_pRoot, std::string("Root/Info/") + name) : nullptr;
}

int DataEditorUILayer::paramIdOfRow(long row) const {
    std::vector<const cfg::ParamConfig*> params;
    // Must ask for the same list as initCellInfoList, with the same visibility filter, because row
    // n of m_vecCellInfo is matched to parameter n by position alone. A row outside the list gives
    // id 0.
    WorkshopMgr::GetDataObjectVisibleParamList(m_iSelectedId, WM::PARAM_VISIBLE_DATA_EDITOR, params);
    if (row < 0 || row >= static_cast<long>(params.size())) return 0;
    return params[static_cast<std::size_t>(row)]->ParamId;
}

long DataEditorUILayer::numberOfCellsInTableView_InfoTableView(engine::ui::TableView*) {
    return static_cast<long>(m_vecCellInfo.size());
}

engine::Size DataEditorUILayer::tableCellSizeForIndex_InfoTableView(engine::ui::TableView*, long idx) {
    if (idx < 0 || idx >= static_cast<long>(m_vecCellInfo.size())) return engine::Size();
    engine::Node* t = infoTemplate(m_vecCellInfo[static_cast<std::size_t>(idx)]);
    return t != nullptr ? t->getContentSize() : engine::Size();
}

engine::ui::TableViewCell* DataEditorUILayer::tableCellAtIndex_InfoTableView(engine::ui::TableView* table, long idx) {
    const bool inside = idx >= 0 && idx < static_cast<long>(m_vecCellInfo.size());
    const WorkshopEditorUILayer::ParamCellInfo row =
        inside ? m_vecCellInfo[static_cast<std::size_t>(idx)] : WorkshopEditorUILayer::ParamCellInfo{};
    engine::Node* rowTemplate = infoTemplate(row);
    const engine::Size size = rowTemplate != nullptr ? rowTemplate->getContentSize() : engine::Size();
    engine::ui::TableViewCell* cell = table->dequeueCell();
    engine::Node* node = cell != nullptr ? cell->getChildByName("Cell") : nullptr;
    // A dequeued cell may have been built from another template. It is kept only if its size
    // matches and it has an "_Arrow" child exactly when the row is at depth 2; otherwise a new
    // cell is cloned.
    const bool fits = node != nullptr && node->getContentSize().width == size.width &&
                      node->getContentSize().height == size.height &&
                      (node->getChildByName("_Arrow") != nullptr) == (row.depth == 2);
    if (!fits) {
        cell = engine::ui::TableViewCell::create();
        node = kit::cloneRow(cell, rowTemplate);
    }
    if (node == nullptr) return cell;
    const int paramId = paramIdOfRow(idx);
    nodes::disableTouch(node);
    // The touch handlers get the parameter back from this tag, so it must be renewed whenever a
    // cell is reused.
    node->setTag(paramId);
    switch (WM::GetValueType(paramId)) {
        case WM::VALUE_TYPE_NUMBER:
            if (const auto* c = TableConfigs::get<cfg::ValueTypeParamConfig>(paramId)) initNumberVar(*c, node);
            break;
        case WM::VALUE_TYPE_ENUM:
            if (const auto* c = TableConfigs::get<cfg::EnumTypeParamConfig>(paramId)) initEnumVar(*c, node);
            break;
        case WM::VALUE_TYPE_BOOL:
            if (const auto* c = TableConfigs::get<cfg::BoolTypeParamConfig>(paramId)) initBoolVar(*c, node);
            break;
        default:
            // Texts and sub-data have no filler here: an empty row that takes no touch.
            nodes::showAt(node, "Change", false);
            nodes::showAt(node, "Check", false);
            nodes::setTextAt(node, "Tag", "");
            // Tables refill rows while scrolling, so the message is logged once per layer, for the
            // first such parameter met.
            if (!m_bLoggedBareRow) {
                m_bLoggedBareRow = true;
                engine::log("DataEditorUILayer: parameter %d has no row of its kind; shown empty\n", paramId);
            }
            break;
    }
    return cell;
}

void DataEditorUILayer::tableCellTouched_InfoTableView(engine::ui::TableView*, engine::ui::TableViewCell* cell,
                                                       engine::Touch* touch) {
    engine::Node* node = cell != nullptr ? cell->getChildByName("Cell") : nullptr;
    if (!kit::hits(node, touch)) return;
    switch (WM::GetValueType(node->getTag())) {
        // The handlers have the signature of a widget's touch callback and ignore phases other
        // than the end, so the end phase is passed in by hand.
        case WM::VALUE_TYPE_NUMBER: onClickNumberVar(node, TouchEventType::Ended); break;
        case WM::VALUE_TYPE_ENUM: onClickEnumVar(node, TouchEventType::Ended); break;
        case WM::VALUE_TYPE_BOOL: {
            auto* box = nodes::childAs<engine::ui::CheckBox>(node, "Check");
            // The box takes no touches and still shows the old state, so the new value is its
            // opposite: a ticked box writes false. Without a box, true is written.
            onCheckBoolVar(node, box == nullptr || !box->isSelected());
            break;
        }
        default: break;
    }
}

// ---------------------------------------------------------------- values

std::optional<float> DataEditorUILayer::numberOf(const std::string& key) const {
    if (dataEditor() == nullptr) return std::nullopt;
    const DataEditorMgr& m = *dataEditor();
    DataEditorMgr::LevelData* l = level();
    // The index decides how the key is read: as one scalar when negative, otherwise as one element
    // of an array. enumOf and switchOf follow the same rule, and the write methods have to match
    // it.
    if (m_iCampIndex < 0) return tryRead([&] { return m.GetDataValue_Float(l, key); });
    // The trailing return type hands the getter's array on by reference, so it is not copied for
    // the sake of one element. The getter must therefore return a reference that outlives the
    // call.
    return elementOf<float>(m_iCampIndex, [&]() -> const auto& { return m.GetDataValue_FloatArray(l, key); });
}

std::optional<int> DataEditorUILayer::enumOf(const std::string& key) const {
    if (dataEditor() == nullptr) return std::nullopt;
    const DataEditorMgr& m = *dataEditor();
    DataEditorMgr::LevelData* l = level();
    if (m_iCampIndex < 0) return tryRead([&] { return m.GetDataValue_Int(l, key); });
    return elementOf<int>(m_iCampIndex, [&]() -> const auto& { return m.GetDataValue_IntArray(l, key); });
}

std::optional<bool> DataEditorUILayer::switchOf(const std::string& key) const {
    if (dataEditor() == nullptr) return std::nullopt;
    const DataEditorMgr& m = *dataEditor();
    DataEditorMgr::LevelData* l = level();
    if (m_iCampIndex < 0) return tryRead([&] { return m.GetDataValue_Bool(l, key); });
    return elementOf<bool>(m_iCampIndex, [&]() -> const auto& { return m.GetDataValue_BoolArray(l, key); });
}

// Writes in the shape numberOf reads: a scalar, the whole array, or one camp's element. The
// negative case is tested first, so a scalar key is not given an array.
void DataEditorUILayer::writeFloat(const std::string& key, float value) {
    if (dataEditor() == nullptr) return;
    if (m_iCampIndex < 0) dataEditor()->SetDataValue(level(), key, value, true);
    else if (m_iCampIndex == kAllCamps)
        dataEditor()->SetDataValue(level(), key, std::vector<float>(kCampCount, value), true);
    else dataEditor()->SetDataValueOfArray(level(), key, m_iCampIndex, value, true);
}

void DataEditorUILayer::writeInt(const std::string& key, int value) {
    if (dataEditor() == nullptr) return;
    if (m_iCampIndex < 0) dataEditor()->SetDataValue(level(), key, value, true);
    else if (m_iCampIndex == kAllCamps)
        dataEditor()->SetDataValue(level(), key, std::vector<int>(kCampCount, value), true);
    else dataEditor()->SetDataValueOfArray(level(), key, m_iCampIndex, value, true);
}

void DataEditorUILayer::writeBool(const std::string& key, bool value) {
    if (dataEditor() == nullptr) return;
    if (m_iCampIndex < 0) dataEditor()->SetDataValue(level(), key, value, true);
    else if (m_iCampIndex == kAllCamps)
        dataEditor()->SetDataValue(level(), key, std::vector<bool>(kCampCount, value), true);
    else dataEditor()->SetDataValueOfArray(level(), key, m_iCampIndex, value, true);
}

void DataEditorUILayer::initNumberVar(const cfg::ValueTypeParamConfig& c, engine::Node* cell) {
    const std::optional<float> v = numberOf(c.Key);
    std::optional<std::string> shown;
    if (v) shown = NumberValueEditPanel::getDisplayStr(*v, c.IsDecimal, c.IsPercent, c.ShowSign, c.DisplayScale);
    // Floats are compared through HelpFunc::IsEqual and not with ==. For a missing value this
    // passes false, and showRowValue still colours the row as changed because the text is empty
    // too.
    showRowValue(cell, c.Name, shown, v && !HelpFunc::IsEqual(*v, c.Default));
}

void DataEditorUILayer::initEnumVar(const cfg::EnumTypeParamConfig& c, engine::Node* cell) {
    const std::optional<int> v = enumOf(c.Key);
    std::optional<std::string> shown;
    if (v) shown = WorkshopMgr::TranslateEnumValue(*v, &c);
    // The stored value is compared with the default index directly, while the text shown is its
    // translation.
    showRowValue(cell, c.Name, shown, v && *v != c.DefaultIndex);
}

void DataEditorUILayer::initBoolVar(const cfg::BoolTypeParamConfig& c, engine::Node* cell) {
    // The counterpart of hiding "Check" in showRowValue: a reused row may last have shown a
    // number.
    nodes::showAt(cell, "Change", false);
    const std::optional<bool> v = switchOf(c.Key);
    if (auto* box = nodes::childAs<engine::ui::CheckBox>(cell, "Check")) {
        box->setVisible(true);
        // A box that took touches would flip on its own, and onCheckBoolVar would then be given
        // the wrong opposite.
        box->setTouchEnabled(false);
        // A missing key keeps the box as it is.
        if (v) box->setSelected(*v);
    }
    engine::Node* tag = nodes::child(cell, "Tag");
    nodes::setText(tag, c.Name);
    paintLabel(tag, colourOf(!v || *v != c.Default));
}

// ---------------------------------------------------------------- editing

void DataEditorUILayer::onClickNumberVar(engine::Ref* sender, TouchEventType type) {
    if (!editor_touch::ended(type) || dataEditor() == nullptr) return;
    const auto* c = TableConfigs::get<cfg::ValueTypeParamConfig>(nodes::tagOf(sender));
    if (c == nullptr) return;
    // The panel starts from the value now in the model, or from the parameter's minimum when the
    // key is missing.
    NumberValueEditPanel* panel = NumberValueEditPanel::open(this, c->Id, c->Step, numberOf(c->Key).value_or(c->Min));
    if (panel == nullptr) return;
    addChild(panel, 0, ValueEditPanelBase::kChildName);
    // The completion notice carries a value but no key, so the key is kept here. It is stored only
    // once a panel has opened, so a failed opening leaves the earlier key.
    m_strEditedKey = c->Key;
}

void DataEditorUILayer::onClickEnumVar(engine::Ref* sender, TouchEventType type) {
    if (!editor_touch::ended(type) || dataEditor() == nullptr) return;
    const auto* c = TableConfigs::get<cfg::EnumTypeParamConfig>(nodes::tagOf(sender));
    if (c == nullptr) return;
    // For a missing key the panel is given -1 in place of a current value.
    EnumValueEditPanel* panel = EnumValueEditPanel::open(this, c->Id, enumOf(c->Key).value_or(-1));
    if (panel == nullptr) return;
    addChild(panel, 0, ValueEditPanelBase::kChildName);
    m_strEditedKey = c->Key;
}

void DataEditorUILayer::onCheckBoolVar(engine::Ref* sender, bool value) {
    if (dataEditor() == nullptr) return;
    const auto* c = TableConfigs::get<cfg::BoolTypeParamConfig>(nodes::tagOf(sender));
    if (c == nullptr) return;
    // The edited key first: the write's change event reloads the rows.
    m_strEditedKey = c->Key;
    writeBool(c->Key, value);
}

bool DataEditorUILayer::onNumberValueEditComplete(const LogicEventArgs& args) {
    const auto* result = dynamic_cast<const FloatArgs*>(&args);
    if (result == nullptr || dataEditor() == nullptr || m_strEditedKey.empty()) return true;
    // The result arrives over the event bus and not straight from the panel, so it is dropped
    // unless the owner says this layer is the active editor.
    if (m_pOwner == nullptr || !m_pOwner->IsDataEditorUILayerActive()) return true;
    writeFloat(m_strEditedKey, result->value);
    return true;
}

bool DataEditorUILayer::onEnumValueEditComplete(const LogicEventArgs& args) {
    const auto* result = dynamic_cast<const IntArrayArgs*>(&args);
    // An empty result is dropped before front() is called, which needs at least one element. Of
    // several values only the first is written: {3, 5} stores 3.
    if (result == nullptr || result->values.empty() || dataEditor() == nullptr || m_strEditedKey.empty()) return true;
    if (m_pOwner == nullptr || !m_pOwner->IsDataEditorUILayerActive()) return true;
    writeInt(m_strEditedKey, result->values.front());
    return true;
}

// The info rows are redrawn first, at their scroll position, then the badge and the object list of
// the open tab. Id 0 means that nothing is selected, and the info panel is left alone.
void DataEditorUILayer::drawValues() {
    if (m_iSelectedId != 0) loadInfoPanel(TableConfigs::get<cfg::GlobalDataEditorConfig>(m_iSelectedId), true);
    UpdateCurTabChangedFlag();
}

void DataEditorUILayer::onClickReset(engine::Ref*, TouchEventType type) {
    if (!editor_touch::ended(type) || dataEditor() == nullptr) return;
    // Resets the selected object as a whole, not a single row. The button is hidden while the
    // empty panel shows, so an object is normally selected here.
    dataEditor()->ResetDataObject(level(), m_iSelectedId);
}

void DataEditorUILayer::onClickExit(engine::Ref*, TouchEventType type) {
    // Closing only hides the layer; the open tab and the selection are still there when it is
    // shown again.
    if (editor_touch::ended(type)) setVisible(false);
}

// ---------------------------------------------------------------- the tables' dispatch

void DataEditorUILayer::tableCellTouched(engine::ui::TableView*, engine::ui::TableViewCell*) {}

// This overload does the work because it carries the touch position, which is needed to tell which
// slot or row was hit.
void DataEditorUILayer::tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell,
                                         engine::Touch* touch) {
    if (table == nullptr) return;
    if (table == m_pDataObjectTableView) tableCellTouched_DataObjectTableView(table, cell, touch);
    else if (table == m_pInfoTableView) tableCellTouched_InfoTableView(table, cell, touch);
}

engine::Size DataEditorUILayer::tableCellSizeForIndex(engine::ui::TableView* table, long idx) {
    // The null test matters because a table that was never built leaves its member null, and a
    // null argument would match it.
    if (table != nullptr && table == m_pDataObjectTableView) return tableCellSizeForIndex_DataObjectTableView(table, idx);
    if (table != nullptr && table == m_pInfoTableView) return tableCellSizeForIndex_InfoTableView(table, idx);
    return engine::Size();
}

engine::ui::TableViewCell* DataEditorUILayer::tableCellAtIndex(engine::ui::TableView* table, long idx) {
    if (table == nullptr) return nullptr;
    if (table == m_pDataObjectTableView) return tableCellAtIndex_DataObjectTableView(table, idx);
    if (table == m_pInfoTableView) return tableCellAtIndex_InfoTableView(table, idx);
    return table->dequeueCell();
}

long DataEditorUILayer::numberOfCellsInTableView(engine::ui::TableView* table) {
    if (table != nullptr && table == m_pDataObjectTableView) return numberOfCellsInTableView_DataObjectTableView(table);
    if (table != nullptr && table == m_pInfoTableView) return numberOfCellsInTableView_InfoTableView(table);
    // A table that is neither of the two has no rows, which also covers one that asks before its
    // pointer has been stored.
    return 0;
}
