/*
 * Runs the editor shell: tab buttons, an exit or back button and one panel per tab, plus the
 * helpers that fill a parameter cell from a stored value. A tab change hides the active panel,
 * saves the map data, then creates the chosen panel on its first visit or shows the existing one
 * again. The scene calls update each frame, which turns the map editor panel's stick into a scroll
 * direction for the map view, and calls deInit as it exits. The row fillers look up a config
 * record by the parameter's id and leave the cell untouched when there is none.
 */
#include "workshop/ui/WorkshopEditorUILayer.h"

#include <string>

#include "battle/match/LogicWorkshopMgr.h"
#include "config/TableConfigs.h"
#include "config/mapeditor/MapEditorRecords.h"
#include "engine/base/Log.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "events/LogicEventSystem.h"
#include "mapeditor/mapeditor.pb.h"
#include "platform/DeviceManager.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "workshop/ui/EditorTouch.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/scene/SceneManager.h"
#include "workshop/model/WorkshopMgr.h"
#include "workshop/ui/EditorPartsCalls.h"
#include "workshop/ui/ValueEditPanels.h"
#include "workshop/ui/WorkshopConfigHUD.h"
#include "ui/neighbours/WindowOpening.h"
#include "util/SaturatingCast.h"

using engine::ui::TouchEventType;
using zeph::xconf::TableConfigs;
namespace cfg = config::mapeditor;

const engine::Color4B WorkshopEditorUILayer::NORMAL_COLOR(255, 255, 255, 255);
const engine::Color4B WorkshopEditorUILayer::CHANGE_COLOR(0, 255, 0, 255);
// The last direction code UpdateStick took. It is static, so it is shared between shells and is
// not reset when a new one is created.
int WorkshopEditorUILayer::s_iStickDirection = WorkshopEditorUILayer::kStickIdle;

namespace {

void setBrightOf(engine::ui::Widget* button, bool bright) {
    if (button != nullptr) button->setBright(bright);
}

}  // namespace

WorkshopEditorUILayer* WorkshopEditorUILayer::create() {
    return engine::createObject<WorkshopEditorUILayer>();
}

WorkshopEditorUILayer::~WorkshopEditorUILayer() = default;

bool WorkshopEditorUILayer::init() {
    if (!engine::Layer::init()) return false;
    // Builds the tree and opens the first tab before the two event handlers are registered, since
    // both handlers call SelectTab and work on that tree.
    initUI();
    // Told by the map editor panel (play with no team) and the size dialog.
    m_notices.onEvent(&LogicEventSystem::MapEditorPlayTab, [this](const LogicEventArgs& a) { onNoTeamInPlayEditor(a); });
    m_notices.onEvent(&LogicEventSystem::CustomMapSizeReset, [this](const LogicEventArgs& a) { onResetCustomMapSize(a); });
    return true;
}

void WorkshopEditorUILayer::initUI() {
    m_pRoot = HelpFunc::CreateUINode(kLayout, false);
    if (m_pRoot == nullptr) {
        engine::log("WorkshopEditorUILayer: %s does not load\n", kLayout);
    } else {
        HelpFunc::RePosAllNode(m_pRoot->getChildByName("Root"), DeviceManager::s_Instance.isWideScreen());
        addChild(m_pRoot, kRootZOrder, kRootName);
        m_pCloseBtn = nodes::childAs<engine::ui::Widget>(m_pRoot, "Root/Node_LT/Btn_Close");
        m_pBackBtn = nodes::childAs<engine::ui::Widget>(m_pRoot, "Root/Node_LT/Btn_Back");
        nodes::bindTouch(m_pCloseBtn, [this](engine::Ref* s, TouchEventType t) { onClickExit(s, t); });
        nodes::bindTouch(m_pBackBtn, [this](engine::Ref* s, TouchEventType t) { onClickBack(s, t); });
        for (int i = 0; i < kTabCount; ++i) {
            m_pTabBtn[i] = nodes::childAs<engine::ui::Widget>(m_pRoot, "Root/Node_RT/TabBar/Tab_" + std::to_string(i + 1));
            if (m_pTabBtn[i] == nullptr) continue;
            // The tag is the zero-based tab index that onClickTab reads back, while the layout
            // names count from one: "Tab_1" carries tag 0.
            m_pTabBtn[i]->setTag(i);
            m_pTabBtn[i]->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { onClickTab(s, t); });
        }
    }
    // Runs even when the layout failed to load. SetTab then finds no button and returns, but the
    // tab's panel is still created and shown.
    SelectTab(m_iCurTab);
    // The back key passes a finished touch to the exit handler, so it asks the same question as
    // the close button, whichever tab is open.
    ui::common::addBackKeyListener(this, [this] { onClickExit(this, TouchEventType::Ended); });
}

void WorkshopEditorUILayer::deInit() {
    // Panels are created on first visit, so a tab that was never opened still has a null pointer
    // here.
    for (WorkshopEditorPanel* panel : {m_pMapEditorUILayer, m_pDataEditorUILayer, m_pPlayEditorUILayer})
        if (panel != nullptr) panel->deInit();
    if (m_pConfigHUD != nullptr) m_pConfigHUD->deInit();
    m_notices.close();
}

// Updates the index and the buttons, not the panels. An index out of range, or one whose button is
// missing, leaves both as they were.
void WorkshopEditorUILayer::SetTab(int tab) {
    if (tab < 0 || tab >= kTabCount || m_pTabBtn[tab] == nullptr) return;
    m_iCurTab = tab;
    // The chosen tab shows in its dimmed state.
    for (int i = 0; i < kTabCount; ++i) setBrightOf(m_pTabBtn[i], i != tab);
}

void WorkshopEditorUILayer::SelectTab(int tab) {
    // Must come before the switch below: show() overwrites m_pActivePanel without hiding the panel
    // it held.
    nodes::show(m_pActivePanel, false);
    SetTab(tab);
    // Every tab change saves, including the first selection made from initUI. The result is not
    // checked here, unlike on exit, where a failed save stops the leaving.
    WorkshopMgr::Instance().SaveMapData(false);
    // Close and Back trade places: the map editor tab offers the exit, and the other tabs offer
    // the way back to it.
    nodes::show(m_pCloseBtn, tab == kTabMapEditor);
    nodes::show(m_pBackBtn, tab != kTabMapEditor);
    switch (tab) {
        case kTabMapEditor: OpenMapEditor(); break;
        case kTabPlayEditor: OpenPlayEditor(); break;
        case kTabDataEditor: OpenDataEditor(); break;
        case kTabSettings: OpenSettingPanel(); break;
        default: break;
    }
}

// Records the panel that the next SelectTab will hide. The pointer is used unchecked, so callers
// pass a panel that exists.
void WorkshopEditorUILayer::show(engine::Node* panel) {
    panel->setVisible(true);
    m_pActivePanel = panel;
}

// Takes the member pointer by reference, so the panel made on the first visit is kept and later
// visits just show it again. If make returns null the member stays null, and the next visit tries
// once more. The owner is set before addChild, so the panel already knows its shell when it joins
// the tree.
template <class Make>
void WorkshopEditorUILayer::openPanel(WorkshopEditorPanel*& panel, Make make) {
    if (panel == nullptr) {
        panel = make();
        if (panel == nullptr) return;
        panel->m_pOwner = this;
        addChild(panel, kPanelZOrder);
    }
    show(panel);
}

void WorkshopEditorUILayer::OpenMapEditor() {
    openPanel(m_pMapEditorUILayer, [this] { return workshop::EditorParts::get().makeMapEditorPanel(this); });
}
void WorkshopEditorUILayer::OpenPlayEditor() {
    openPanel(m_pPlayEditorUILayer, [this] { return workshop::EditorParts::get().makePlayEditorPanel(this); });
}
void WorkshopEditorUILayer::OpenDataEditor() {
    openPanel(m_pDataEditorUILayer, [this] { return workshop::EditorParts::get().makeDataEditorPanel(this); });
}

// Follows the same steps as openPanel, written out because WorkshopConfigHUD is not a
// WorkshopEditorPanel.
void WorkshopEditorUILayer::OpenSettingPanel() {
    if (m_pConfigHUD == nullptr) {
        m_pConfigHUD = ui::neighbours::openWindow<WorkshopConfigHUD>(this, [] { return WorkshopConfigHUD::create(); });
        if (m_pConfigHUD == nullptr) return;
        m_pConfigHUD->m_pOwner = this;
        addChild(m_pConfigHUD, kPanelZOrder);
    }
    show(m_pConfigHUD);
}

bool WorkshopEditorUILayer::IsMapEditorUILayerActive() const { return m_pActivePanel == m_pMapEditorUILayer; }
bool WorkshopEditorUILayer::IsPlayEditorUILayerActive() const { return m_pActivePanel == m_pPlayEditorUILayer; }
bool WorkshopEditorUILayer::IsDataEditorUILayerActive() const { return m_pActivePanel == m_pDataEditorUILayer; }

// Maps an angle in radians to a sector four degrees wide; the receiver gets the code times four.
// Minus half pi becomes -90, then 270, and 270 / 4 gives code 67, sent as 268. Exactly 0 and 180
// degrees are moved into the sector before them: 0 gives 89 (356) instead of 0, and 180 gives 44
// (176) instead of 45.
int WorkshopEditorUILayer::StickDirectionCode(bool idle, float angle) {
    if (idle) return kStickIdle;
    int degrees = korvo_util::saturatingToInt(angle / 3.1415927f * 180.f);
    if (degrees < 0) degrees += 360;
    if (degrees == 0) return 89;
    if (degrees == 180) return 44;
    return degrees / 4;
}

void WorkshopEditorUILayer::UpdateStick() {
    if (m_pMapEditorUILayer == nullptr) return;
    const int code = StickDirectionCode(m_pMapEditorUILayer->m_bStickIdle, m_pMapEditorUILayer->m_fStickAngle);
    // The view is told only when the code changes, so a stick held within one sector costs nothing
    // per frame.
    if (code == s_iStickDirection) return;
    s_iStickDirection = code;
    if (WorkshopEditorMapView* view = mapView()) view->setScrollDirection(code * 4);
}

// The scene adds the map view and this shell as children of the same parent, so the view is found
// among the siblings. Returns null while the shell has no parent.
WorkshopEditorMapView* WorkshopEditorUILayer::mapView() const {
    if (getParent() == nullptr) return nullptr;
    for (engine::Node* sibling : getParent()->getChildren())
        if (auto* view = dynamic_cast<WorkshopEditorMapView*>(sibling)) return view;
    return nullptr;
}

void WorkshopEditorUILayer::update(float dt) {
    // Tests that the map editor panel exists, not that it is showing, so the stick is still read
    // while another tab is open.
    if (m_pMapEditorUILayer == nullptr) return;
    UpdateStick();
}

void WorkshopEditorUILayer::onClickBack(engine::Ref*, TouchEventType type) {
    if (editor_touch::ended(type)) SelectTab(kTabMapEditor);
}

void WorkshopEditorUILayer::onClickTab(engine::Ref* sender, TouchEventType type) {
    if (editor_touch::ended(type)) SelectTab(nodes::tagOf(sender));
}

void WorkshopEditorUILayer::onClickExit(engine::Ref*, TouchEventType type) {
    if (!editor_touch::ended(type)) return;
    // The confirmation reaches only the managers and the local map file: the box names just the
    // shell.
    PopBoxesManager::Instance()->showConfirmBox(
        {this, BoxRecheck::nothingElse()}, nodes::text(kExitAskText).c_str(),
        [] {
            // Leaving would drop edits that are nowhere on disk: the editor stays open.
            if (!WorkshopMgr::Instance().SaveMapData(true)) {
                MessageTip::CreateTips(nodes::text(kSaveFailedText));
                return;
            }
            SceneManager* scenes = SceneManager::Instance();
            // Set before the scene change is requested, so the target is already in place when the
            // main scene is entered.
            scenes->m_iLobbyReturnTarget = kLobbyWorkshopPage;
            scenes->enterMainScene(false);
        },
        nullptr);
}

bool WorkshopEditorUILayer::onNoTeamInPlayEditor(const LogicEventArgs&) {
    SelectTab(kTabPlayEditor);
    return true;
}

bool WorkshopEditorUILayer::onResetCustomMapSize(const LogicEventArgs&) {
    SelectTab(kTabMapEditor);
    MessageTip::CreateTips(nodes::text(kSizeResetText));
    return true;
}

// ---------------------------------------------------------------- row fillers

namespace {

// Keeps the low 32 bits of the id and reads them as signed, so 4294967295 looks up record -1.
int recordId(const pto::mapeditor::ParamData& p) { return static_cast<int>(static_cast<uint32_t>(p.id())); }

void paint(engine::Node* label, const engine::Color4B& colour) {
    if (auto* text = dynamic_cast<engine::ui::Text*>(label)) text->setTextColor(colour);
}

// The parts of a parameter cell; `row` is its "Cell" child or the cell itself.
struct CellParts {
    engine::Node* change = nullptr;
    engine::Node* value = nullptr;
    engine::Node* check = nullptr;
    engine::Node* tag = nullptr;
};

// Cells come in two shapes: the parts sit under a "Cell" child or directly in the cell. The cell
// itself must not be null; a part that is absent stays null in the result.
CellParts partsOf(engine::Node* cell, const std::string& name) {
    engine::Node* row = cell->getChildByName("Cell");
    if (row == nullptr) row = cell;
    nodes::disableTouch(row);
    CellParts parts;
    parts.change = row->getChildByName("Change");
    parts.value = nodes::child(parts.change, "Value");
    parts.check = row->getChildByName("Check");
    parts.tag = row->getChildByName("Tag");
    nodes::setText(parts.tag, name);
    return parts;
}

// Number, enumeration and text show their value in "Change".
void showValue(const CellParts& parts, const std::string& value, bool changed) {
    if (parts.change != nullptr) {
        parts.change->setVisible(true);
        nodes::disableTouch(parts.change);
        nodes::showAt(parts.change, "Icon", false);
    }
    nodes::setText(parts.value, value);
    // showValue hides the check box and showCheck hides "Change", so a cell filled as one kind can
    // be refilled as the other.
    nodes::show(parts.check, false);
    const engine::Color4B& colour =
        changed ? WorkshopEditorUILayer::CHANGE_COLOR : WorkshopEditorUILayer::NORMAL_COLOR;
    paint(parts.value, colour);
    paint(parts.tag, colour);
}

// Switch and sub-data show a check box instead.
void showCheck(const CellParts& parts, bool selected) {
    nodes::show(parts.change, false);
    if (auto* box = dynamic_cast<engine::ui::CheckBox*>(parts.check)) {
        box->setVisible(true);
        // The box only displays the state; with touch off, a tap cannot flip it without changing
        // the parameter.
        box->setTouchEnabled(false);
        box->setSelected(selected);
    }
}

}  // namespace

void WorkshopEditorUILayer::initNumberVar(const pto::mapeditor::ParamData& p, engine::Node* cell) {
    const auto* record = TableConfigs::get<cfg::ValueTypeParamConfig>(recordId(p));
    if (cell == nullptr || record == nullptr) return;
    const CellParts parts = partsOf(cell, record->Name);
    // Numbers are stored as integers scaled by DECIMAL_RATIO. The record's default is in the
    // divided unit, so the comparison below uses v and not the raw value.
    const float v = static_cast<float>(p.value()) / LogicWorkshopMgr::DECIMAL_RATIO;
    showValue(parts,
              NumberValueEditPanel::getDisplayStr(v, record->IsDecimal, record->IsPercent, record->ShowSign,
                                                  record->DisplayScale),
              !HelpFunc::IsEqual(v, record->Default));
}

void WorkshopEditorUILayer::initEnumVar(const pto::mapeditor::ParamData& p, engine::Node* cell) {
    const auto* record = TableConfigs::get<cfg::EnumTypeParamConfig>(recordId(p));
    if (cell == nullptr || record == nullptr) return;
    showValue(partsOf(cell, record->Name), WorkshopMgr::TranslateEnumValue(p.value(), record),
              p.value() != record->DefaultIndex);
}

void WorkshopEditorUILayer::initBoolVar(const pto::mapeditor::ParamData& p, engine::Node* cell) {
    const auto* record = TableConfigs::get<cfg::BoolTypeParamConfig>(recordId(p));
    if (cell == nullptr || record == nullptr) return;
    const CellParts parts = partsOf(cell, record->Name);
    const bool on = p.value() != 0;
    showCheck(parts, on);
    // The colour goes on the tag alone, because showCheck has hidden the value label.
    const engine::Color4B& colour = on != record->Default ? CHANGE_COLOR : NORMAL_COLOR;
    paint(parts.tag, colour);
}

void WorkshopEditorUILayer::initSubDataVar(const pto::mapeditor::ParamData& p, engine::Node* cell) {
    const auto* record = TableConfigs::get<cfg::PlayEditorConfig>(recordId(p));
    if (cell == nullptr || record == nullptr) return;
    // The tick tells whether sub-data is present; the parameter's value is not looked at.
    showCheck(partsOf(cell, record->Name), p.has_subdata());
}

void WorkshopEditorUILayer::initTextVar(const pto::mapeditor::ParamData& p, engine::Node* cell, int maxLength,
                                        int index) {
    const auto* record = TableConfigs::get<cfg::TextTypeParamConfig>(recordId(p));
    if (cell == nullptr || record == nullptr) return;
    // The default text may carry the row's index: "Area" with index 3 and AppendIndex set gives
    // "Area3", and a row still holding that counts as unchanged.
    std::string fallback = record->DefaultText;
    if (record->AppendIndex) fallback += std::to_string(static_cast<uint32_t>(index));
    // A negative maxLength is passed as 0, since a plain cast to unsigned would turn -1 into
    // 4294967295. The changed test compares the full stored text, not the adapted one, so
    // shortening for display cannot mark a row as edited.
    showValue(partsOf(cell, record->Name),
              HelpFunc::AdaptString(p.strvalue(), 0, maxLength < 0 ? 0u : static_cast<unsigned>(maxLength)),
              p.strvalue() != fallback);
}
