/*
 * Runs the editor's control panel: tools, entity palette, zoom, tips, test and save buttons, and
 * the scroll stick. Nearly all of its state sits in the editor model: a tap writes there first,
 * and a draw method then brings the widgets in line. The update method repeats those draws on each
 * frame, so a change made elsewhere shows up too, and remembered drawn values keep the repeats
 * cheap. One set of table callbacks serves three tables and sorts calls by table pointer. Stick
 * touches bypass the model and leave an angle and flags in the panel itself.
 */
#include "workshop/ui/MapEditorUILayer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "battle/match/DataEditorMgr.h"
#include "config/TableConfigs.h"
#include "config/mapeditor/MapEditorRecords.h"
#include "data/LobbyNeighbours.h"
#include "data/clock/CTimeMgr.h"
#include "data/role/RoleInfoManager.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "events/LogicEventSystem.h"
#include "mapeditor/mapeditor.pb.h"
#include "mapinfo/SMapInfo.h"
#include "net/ini/UpdateIniConfig.h"
#include "platform/DeviceManager.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/common/TableReload.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/WorkshopScreensCalls.h"
#include "ui/scene/SceneManager.h"
#include "util/Neighbour.h"
#include "util/SaturatingCast.h"
#include "workshop/model/MapEditorMgr.h"
#include "workshop/model/MapEditorOperationRecord.h"
#include "workshop/model/WorkshopMgr.h"
#include "workshop/ui/EditorTouch.h"
#include "workshop/ui/WorkshopEditorScene.h"

using engine::ui::TouchEventType;
using zeph::xconf::TableConfigs;

namespace {

constexpr float kStickPi = 3.1415927f;
// Both paths start at "Cell", the name tableCellAtIndex_EntityTableView gives the template copy
// inside a table cell. Change the name in one place only and the lookups of icons find nothing.
constexpr const char* kEntityIconPath = "Cell/Item_1/Icon";
constexpr const char* kEntityItemPath = "Cell/Item_1";

// Callers lean on a null result for an id that has no row, so "nothing picked" (id 0) and an
// unknown id take the same path in the draw methods.
const MapEditorUILayer::EntityConfig* entityConfigOf(int id) {
    return TableConfigs::get<config::mapeditor::MapEditorEntityConfig>(id);
}

// The rows of one type's palette list, or none.
const std::vector<const MapEditorUILayer::EntityConfig*>* paletteList(const MapEditorMgr* model, int type) {
    if (model == nullptr) return nullptr;
    // Looked up with find, so asking for a type without entities adds no empty entry to the
    // model's map. A list that is found may still be empty, which is why callers that take its
    // front test for that as well.
    auto it = model->m_mapTypeList.find(type);
    return it != model->m_mapTypeList.end() ? &it->second : nullptr;
}

// Read afresh at the start of a stick touch, so a changed setting takes effect with the next
// touch. Without a stored value the base stays fixed.
bool stickBaseFixed() { return engine::UserDefault::getInstance().getBoolForKey("isFixedRocker", true); }

}  // namespace

engine::Size MapEditorUILayer::sizeOf(const engine::Node* n) { return n != nullptr ? n->getContentSize() : engine::Size(); }

// Puts a table where the layout has a placeholder list and names this panel as both its data
// source and its delegate. The placeholder is hidden only once the table exists. Callbacks find
// their table by comparing pointers with the members, so the caller has to keep the result in the
// matching member.
engine::ui::TableView* MapEditorUILayer::tableFor(engine::Node* list, bool horizontal) {
    engine::ui::TableView* table = ui::common::tableInPlaceOf(list, this, this);
    if (table == nullptr) return nullptr;
    nodes::show(list, false);
    if (horizontal) table->setDirection(engine::ui::TableView::Direction::Horizontal);
    table->setTouchEnabled(true);
    return table;
}

MapEditorUILayer* MapEditorUILayer::create() { return engine::createObject<MapEditorUILayer>(); }

MapEditorUILayer::~MapEditorUILayer() = default;

// Fetched from the manager on every call and not kept in a member. The result can be null at any
// time, so each use has to test it or have a fallback.
MapEditorMgr* MapEditorUILayer::model() { return WorkshopMgr::Instance().m_pMapEditorMgr; }

bool MapEditorUILayer::init() {
    if (!engine::Layer::init()) return false;
    // The widgets are built before the notices are hooked up, because the handlers write straight
    // to them.
    initUI();
    // Told by the editor's own parts: the play check, a cell picked on the map, and the value
    // editors this panel opens.
    m_notices.onEvent(&LogicEventSystem::MapEditorPlay, [this](const LogicEventArgs& a) { onNoBornPoint(a); });
    m_notices.onEvent(&LogicEventSystem::MapEditorEntitySelect, [this](const LogicEventArgs& a) { onSelectEntityInMapEditor(a); });
    m_notices.onEvent(&LogicEventSystem::NumberValueEditComplete, [this](const LogicEventArgs& a) { onNumberValueEditComplete(a); });
    m_notices.onEvent(&LogicEventSystem::EnumValueEditComplete, [this](const LogicEventArgs& a) { onEnumValueEditComplete(a); });
    m_notices.onEvent(&LogicEventSystem::TextValueEditComplete, [this](const LogicEventArgs& a) { onTextValueEditComplete(a); });
    m_redraw.open();
    // The zoom tip's countdown is this panel's own clock, whoever holds the panel.
    scheduleUpdate();
    return true;
}

// The handlers hooked up in init capture this panel, so the door is closed when the panel is taken
// down.
void MapEditorUILayer::deInit() { m_notices.close(); }

// ---------------------------------------------------------------- building

void MapEditorUILayer::initUI() {
    m_pRoot = HelpFunc::CreateUINode(kLayout, false);
    if (m_pRoot == nullptr) {
        // A layout that fails to load is logged and building goes on with a null root. That is why
        // the methods below test widget pointers before calling through them.
        engine::log("MapEditorUILayer: %s does not load\n", kLayout);
    } else {
        HelpFunc::RePosAllNode(m_pRoot->getChildByName("Root"), DeviceManager::s_Instance.isWideScreen());
        addChild(m_pRoot, 0, kRootName);
    }
    // The build steps come before the first draws: drawing needs the tool boxes, the tabs, the
    // tables and the cell template to be in their members already.
    initBasicUI();
    initThemeUI();
    initTipsWnd();
    initEntityPanel();
    initBasicAttriPanel();
    initStick();
    // The editor model's tool, palette, selection and tips, as every panel of it draws them.
    drawTool();
    drawPalette();
    // This first call passes true where the one in update passes false; there is no earlier
    // drawing of the selection to compare with yet.
    drawSelection(true);
    drawTips();
}

void MapEditorUILayer::initBasicUI() {
    engine::Node* root = nodes::child(m_pRoot, "Root");
    const auto bind = [this, root](const char* path, void (MapEditorUILayer::*fn)(engine::Ref*, TouchEventType)) {
        // The inner lambda copies the panel pointer and the method pointer, since it outlives this
        // function and the local bind helper.
        nodes::bindTouchAt(root, path, [this, fn](engine::Ref* s, TouchEventType t) { (this->*fn)(s, t); });
    };
    bind("Node_LT/Btn_Test", &MapEditorUILayer::onClickPlay);
    bind("Node_LT/Btn_Empty", &MapEditorUILayer::onClickClear);
    bind("Node_LT/Btn_Save", &MapEditorUILayer::onClickSave);
    bind("Node_RT/Btn_Mod", &MapEditorUILayer::onClickMod);
    bind("Node_RB/Btn_Undo", &MapEditorUILayer::onClickUndo);
    bind("Node_RB/Btn_Redo", &MapEditorUILayer::onClickRedo);
    bind("Node_MB/Zoom/Btn_UP", &MapEditorUILayer::onClickZoomInBtn);
    bind("Node_MB/Zoom/Btn_Down", &MapEditorUILayer::onClickZoomOutBtn);
    if (auto* guide = nodes::childAs<engine::ui::CheckBox>(root, "Node_RT/Btn_GuideLine")) {
        guide->setSelected(false);
        guide->addEventListener([this](engine::Ref* s, engine::ui::CheckBox::EventType t) { onSwitchRefLine(s, t); });
    }

    m_pSlider = nodes::childAs<engine::ui::Slider>(root, "Node_MB/Zoom/Slider");
    m_pZoomTips = nodes::child(root, "Node_MB/Zoom/Tips_Conversation");
    // The model's zoom is the starting value; 100 stands in while there is no editor.
    const int percent = model() != nullptr ? model()->ZoomPercent() : 100;
    if (m_pSlider != nullptr) {
        m_pSlider->setPercent(percent);
        m_pSlider->addEventListener([this](engine::Ref* s, engine::ui::Slider::EventType t) { onSlideSlider(s, t); });
        m_pSlider->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { onTouchSlider(s, t); });
    }
    nodes::setTextAt(m_pZoomTips, "Tag", std::to_string(percent) + "%");
    nodes::show(m_pZoomTips, false);

    // The order here has to match EDIT_TOOL_TYPE: a box's index becomes its tag, and onSelectTool
    // casts that tag straight to the enum.
    static const char* const kToolPaths[kToolCount] = {"Node_RM/Check_Brush", "Node_RM/Check_Eraser",
                                                        "Node_RM/Check_Select", "Node_RM/Check_Combine"};
    for (int i = 0; i < kToolCount; ++i) {
        engine::ui::CheckBox* box = nodes::childAs<engine::ui::CheckBox>(root, kToolPaths[i]);
        m_pToolCheckBox[i] = box;
        if (box == nullptr) continue;
        // The first box, the brush, is lit for now. The drawTool call at the end of initUI
        // replaces this with the tool the model holds.
        const bool on = i == 0;
        box->setSelected(on);
        nodes::showAt(box, "Off", !on);
        nodes::showAt(box, "On", on);
        nodes::showAt(box, "Sprite_1", on);
        box->setTag(i);
        box->addEventListener([this](engine::Ref* s, engine::ui::CheckBox::EventType t) { onSelectTool(s, t); });
    }
}

void MapEditorUILayer::initThemeUI() {
    m_pThemeNode = nodes::child(m_pRoot, "Root/Node_MB/Theme");
    nodes::bindTouchAt(m_pThemeNode, "Btn_Switch", [this](engine::Ref* s, TouchEventType t) { onClickSwitchTheme(s, t); });
    // This button's tag carries the id of the entity on show. The drawTheme method writes it and
    // onClickEntityInfo reads it back, with 0 for no entity.
    m_pInfoBtn = nodes::childAs<engine::ui::Widget>(m_pThemeNode, "Btn_Info");
    nodes::bindTouch(m_pInfoBtn, [this](engine::Ref* s, TouchEventType t) { onClickEntityInfo(s, t); });
    m_pThemeIcon = nodes::childAs<engine::ui::ImageView>(m_pThemeNode, "Item/Icon");
    m_pThemeName = nodes::child(m_pThemeNode, "Name");
    m_pThemeType = nodes::child(m_pThemeNode, "Type");
    m_pThemeCounter = nodes::child(m_pThemeNode, "Btn_Switch/Tag");
}

void MapEditorUILayer::initTipsWnd() {
    m_pTipsWnd = nodes::child(m_pRoot, "Root/Node_MM/TipsWnd");
    nodes::bindTouchAt(m_pTipsWnd, "Btn_Close", [this](engine::Ref* s, TouchEventType t) { onClickCloseTipsWnd(s, t); });
    m_pTipsIcon = nodes::childAs<engine::ui::ImageView>(m_pTipsWnd, "Item/Icon");
    m_pTipsName = nodes::child(m_pTipsWnd, "Name");
    m_pTipsType = nodes::child(m_pTipsWnd, "Type");
    m_pTipsText = nodes::child(m_pTipsWnd, "Tips");
    nodes::show(m_pTipsWnd, false);
}

void MapEditorUILayer::initEntityPanel() {
    m_pEntityPanel = nodes::child(m_pRoot, "Root/Node_MB/Panel");
    m_pEntityCellTemplate = nodes::child(m_pEntityPanel, "Cell");
    // The template itself stays hidden; the table's cells show copies of it. It must stay in the
    // tree all the same, as its size also gives the cell size and the scroll step.
    nodes::show(m_pEntityCellTemplate, false);
    m_pEntityTableView = tableFor(nodes::child(m_pEntityPanel, "List"), true);
    // Hidden until drawTool finds that the panels of the brush are due.
    nodes::show(m_pEntityPanel, false);
    initEntityList();
}

void MapEditorUILayer::initStick() {
    m_pStickRoot = nodes::child(m_pRoot, "Root/Node_LB/Stick");
    if (m_pStickRoot == nullptr) return;
    // The stick is moved to its corner before its position is read below, so m_stickPos holds the
    // place where it ends up. The clamp for a floating base relies on that.
    HelpFunc::RePosAsLB(m_pStickRoot, false);
    m_pStickBack = m_pStickRoot->getChildByName("Back");
    m_pStickCenter = m_pStickRoot->getChildByName("Center");
    m_pStickArrow = m_pStickRoot->getChildByName("Arrow");
    m_stickSize = m_pStickRoot->getContentSize();
    m_stickPos = m_pStickRoot->getPosition();
    // The rest positions are taken from the layout before any touch can move the parts; they are
    // what a release goes back to.
    if (m_pStickBack != nullptr) m_backRest = m_pStickBack->getPosition();
    if (m_pStickCenter != nullptr) m_centerRest = m_pStickCenter->getPosition();
    nodes::show(m_pStickArrow, false);
    m_stickCentre = m_backRest;
    // Half the width of the base image, so a base 160 wide gives a radius of 80. It limits the
    // knob's travel and sets the arrow's distance from the centre.
    m_fStickRadius = sizeOf(m_pStickBack).width * 0.5f;

    auto* listener = engine::EventListenerTouchOneByOne::create();
    // With swallowing on, a touch that onTouchBegan accepts is not passed to listeners further
    // down, so steering does not also paint or erase on the map beneath.
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
    listener->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) { onTouchCancelled(t, e); };
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, m_pStickRoot);
    m_pStickRoot->setVisible(UpdateIniConfig::WIN_PLATFORM < 2);
}

// ---------------------------------------------------------------- tools

void MapEditorUILayer::onSelectTool(engine::Ref* sender, engine::ui::CheckBox::EventType) {
    const int tool = nodes::tagOf(sender);
    if (tool < 0 || tool >= kToolCount) return;
    onSelectTool_impl(static_cast<EDIT_TOOL_TYPE>(tool));
}

// The theme strip goes with the entity panel, as it describes the palette's pick. The eraser
// passes false twice and so leaves the map clear of both panels.
void MapEditorUILayer::setPanelsForTool(bool entityPanel, bool attriPanel) {
    nodes::show(m_pEntityPanel, entityPanel);
    nodes::show(m_pThemeNode, entityPanel);
    nodes::show(m_pAttriPanel, attriPanel);
}

// The tool in use, from the model or, without one, from the panel's own m_eOwnTool. A model value
// outside the known tools is read as the brush, so callers can use the result as an index.
MapEditorUILayer::EDIT_TOOL_TYPE MapEditorUILayer::currentTool() const {
    const MapEditorMgr* editor = model();
    if (editor == nullptr) return m_eOwnTool;
    const int tool = editor->m_iEditTool;
    return tool >= 0 && tool < kToolCount ? static_cast<EDIT_TOOL_TYPE>(tool) : EDIT_TOOL_BRUSH;
}

// The tool whose panels are on show, which differs from the tool in use only for combine. Combine
// has no panels of its own and keeps those of the tool before it: choosing select and then combine
// gives combine from currentTool and still select from here.
MapEditorUILayer::EDIT_TOOL_TYPE MapEditorUILayer::panelTool() const {
    const MapEditorMgr* editor = model();
    if (editor == nullptr) return m_eOwnTool == EDIT_TOOL_COMBINE ? m_eDrawnTool : m_eOwnTool;
    const int tool = editor->m_iPanelTool;
    return tool >= 0 && tool < EDIT_TOOL_COMBINE ? static_cast<EDIT_TOOL_TYPE>(tool) : EDIT_TOOL_BRUSH;
}

void MapEditorUILayer::onSelectTool_impl(EDIT_TOOL_TYPE tool) {
    // Both values have to be read before the model is written below; afterwards they would already
    // describe the new tool, and neither the return to the brush nor the change itself could be
    // noticed.
    const bool changed = tool != currentTool();
    const EDIT_TOOL_TYPE panels = panelTool();
    if (MapEditorMgr* editor = model()) {
        editor->m_iEditTool = tool;
        // Combine is not stored as the panel tool, which is how the panels of the previous tool
        // stay up.
        if (tool != EDIT_TOOL_COMBINE) editor->m_iPanelTool = tool;
    } else {
        m_eOwnTool = tool;
    }
    // The brush comes back on the palette's pick (its tab opened), or on the tab's first entity.
    if (tool == EDIT_TOOL_BRUSH && panels != EDIT_TOOL_BRUSH) {
        if (chosenEntityId() > 0) {
            // Picking by id also opens the entity's tab and scrolls to its row. Going from brush
            // to combine and back skips this, since the brush's panels never left, and the palette
            // keeps its scroll position.
            SelectEntityInEntityPanel(chosenEntityId());
        } else if (MapEditorMgr* editor = model()) {
            const auto* list = paletteList(editor, currentEntityType());
            if (list != nullptr && !list->empty()) editor->m_iBrushEntityId = list->front()->Id;
        }
    }
    drawTool();
    drawPalette();
    // Choosing the active tool again has redrawn the boxes by now, but listeners are told only of
    // a real change.
    if (!changed) return;
    if (auto* bus = events()) {
        if (tool == EDIT_TOOL_SELECT) {
            // Entering select starts with no cell: -1 in all three values says so. This panel
            // listens to the same event, so its own selection is handled by the same route as a
            // pick on the map.
            Int3Args none;
            none.value1 = none.value2 = none.value3 = -1;
            bus->MapEditorEntitySelect.FireEvent(none);
        }
        bus->MapEditorToolSelect.FireEvent(LogicEventArgs());
    }
}

void MapEditorUILayer::drawTool() {
    const EDIT_TOOL_TYPE tool = currentTool();
    for (int i = 0; i < kToolCount; ++i) {
        engine::ui::CheckBox* box = m_pToolCheckBox[i];
        if (box == nullptr) continue;
        const bool on = i == tool;
        // Set on every call and not just on a change of tool, because a checkbox flips itself when
        // tapped and has to be put back in line with the model.
        box->setSelected(on);
        nodes::showAt(box, "Off", !on);
        nodes::showAt(box, "On", on);
        nodes::showAt(box, "Sprite_1", on);
    }
    const EDIT_TOOL_TYPE panels = panelTool();
    // From here on work is done only when the set of panels changes. Without this stop the call
    // from update would reset the attribute index on every frame while select is in use.
    if (panels == m_eDrawnTool) return;
    m_eDrawnTool = panels;
    switch (panels) {
        case EDIT_TOOL_BRUSH:
            setPanelsForTool(true, false);
            m_bSelectorLoaded = false;
            break;
        case EDIT_TOOL_ERASER:
            if (model() != nullptr) {
                setPanelsForTool(false, false);
                m_bSelectorLoaded = false;
            }
            break;
        case EDIT_TOOL_SELECT:
            setPanelsForTool(false, true);
            m_iEditAttriIndex = -1;
            break;
        // Combine does not arrive here: panelTool has already turned it into the tool whose panels
        // stay up.
        default: break;
    }
}

// ---------------------------------------------------------------- palette

int MapEditorUILayer::currentEntityType() const {
    const MapEditorMgr* editor = model();
    return editor != nullptr ? editor->m_iPaletteType : 0;
}

int MapEditorUILayer::chosenEntityId() const {
    const MapEditorMgr* editor = model();
    return editor != nullptr ? editor->m_iBrushEntityId : 0;
}

void MapEditorUILayer::initEntityList() {
    for (int i = 0; i < kEntityTypeCount; ++i) {
        // Node names count from 1 and tags from 0, so "Tab_1" gets tag 0, which is the entity type
        // that onClickSubEntityPage stores.
        m_pTabBtn[i] = nodes::childAs<engine::ui::Widget>(m_pEntityPanel, "Tab_" + std::to_string(i + 1));
        if (m_pTabBtn[i] == nullptr) continue;
        m_pTabBtn[i]->setTag(i);
        m_pTabBtn[i]->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { onClickSubEntityPage(s, t); });
    }
}

void MapEditorUILayer::onClickSubEntityPage(engine::Ref* sender, TouchEventType type) {
    if (!editor_touch::ended(type)) return;
    MapEditorMgr* editor = model();
    const int tab = nodes::tagOf(sender);
    if (editor == nullptr || tab < 0 || tab >= kEntityTypeCount) return;
    // A tab opens on its first entity.
    const auto* list = paletteList(editor, tab);
    // Type, pick and row are written together before the one redraw. An empty tab stores 0 as its
    // pick, which drawTheme shows as blank texts.
    editor->m_iPaletteType = tab;
    editor->m_iBrushEntityId = list != nullptr && !list->empty() ? list->front()->Id : 0;
    editor->m_iPaletteRow = 0;
    drawPalette();
}

// The marker is a sibling of the icon, found by name under their common parent. It is touched only
// when it must be shown or is showing now, so unmarked cells cost no visibility change.
void MapEditorUILayer::markIcon(engine::Node* icon, bool marked) {
    engine::Node* marker = icon != nullptr && icon->getParent() != nullptr ? icon->getParent()->getChildByName("Select")
                                                                           : nullptr;
    if (marker == nullptr) return;
    if (marked || marker->isVisible()) marker->setVisible(marked);
}

// Searches the table that belongs to the drawn tool first and the other one second, so when both
// hold the picked entity the visible one wins. Icons are known by the entity id that fillIcon
// leaves in their tag; rows with no live cell are passed over, so null can also mean the entity is
// scrolled out of view.
engine::Node* MapEditorUILayer::selectedIcon() const {
    const int chosen = chosenEntityId();
    if (chosen == 0) return nullptr;
    engine::ui::TableView* shown = m_eDrawnTool == EDIT_TOOL_SELECT ? m_pSelectorTableView : m_pEntityTableView;
    engine::ui::TableView* other = shown == m_pEntityTableView ? m_pSelectorTableView : m_pEntityTableView;
    for (engine::ui::TableView* table : {shown, other}) {
        if (table == nullptr || table->getDataSource() == nullptr) continue;
        const char* path = table == m_pEntityTableView ? kEntityIconPath : "Cell/Icon";
        const long count = table->getDataSource()->numberOfCellsInTableView(table);
        for (long i = 0; i < count; ++i) {
            engine::ui::TableViewCell* cell = table->cellAtIndex(i);
            engine::Node* icon = cell != nullptr ? cell->getChildByPath(path) : nullptr;
            if (icon != nullptr && icon->getTag() == chosen) return icon;
        }
    }
    return nullptr;
}

// Takes the entity from the icon's tag, which may be another member of the row's group than the
// one the list holds. Tab and row are left alone, so a tapped palette does not jump under the
// finger.
void MapEditorUILayer::SelectEntityInEntityPanel(engine::Node* icon) {
    MapEditorMgr* editor = model();
    if (icon == nullptr || editor == nullptr) return;
    const EntityConfig* config = entityConfigOf(icon->getTag());
    if (config == nullptr) return;
    editor->m_iBrushEntityId = config->Id;
    drawPalette();
}

// For picks that do not come from a tap in the palette: opens the entity's tab and scrolls to its
// row as well. A negative index, for an entity that is not found in the list, becomes row 0. An id
// without a config changes nothing.
void MapEditorUILayer::SelectEntityInEntityPanel(int entityId) {
    MapEditorMgr* editor = model();
    if (editor == nullptr) return;
    const EntityConfig* config = entityConfigOf(entityId);
    if (config == nullptr) return;
    editor->m_iPaletteType = config->EntityType;
    editor->m_iBrushEntityId = config->Id;
    editor->m_iPaletteRow = std::max(editor->GetIndexByEntityId(entityId), 0);
    drawPalette();
}

// An entity with a title shows the title as its name and its plain name on the type line. Without
// one the plain name moves up and the type line is emptied, so no text stays behind from the
// entity shown before.
void MapEditorUILayer::fillThemeTexts(const EntityConfig& config, engine::Node* name, engine::Node* type) {
    if (!config.Title.empty()) {
        nodes::setText(name, config.Title);
        nodes::setText(type, config.Name);
    } else {
        nodes::setText(name, config.Name);
        nodes::setText(type, "");
    }
}

void MapEditorUILayer::switchTheme(const EntityConfig& config) {
    // Only the pick changes. Type and row stay, so drawPalette refills the icons in place without
    // reloading or scrolling.
    if (MapEditorMgr* editor = model()) editor->m_iBrushEntityId = config.Id;
    drawPalette();
}

void MapEditorUILayer::drawPalette() {
    const int type = currentEntityType();
    const int chosen = chosenEntityId();
    const int row = model() != nullptr ? model()->m_iPaletteRow : 0;
    // Type, pick and row together decide whether anything is redrawn; this early return is what
    // makes a call on every frame affordable.
    if (type == m_iDrawnType && chosen == m_iDrawnChosen && row == m_iDrawnRow) return;
    const bool newTab = type != m_iDrawnType;
    const bool scrolled = newTab || row != m_iDrawnRow;
    m_iDrawnType = type;
    m_iDrawnChosen = chosen;
    m_iDrawnRow = row;
    // A new tab has a different number of rows and needs a full reload. Otherwise the live cells
    // are refilled, which keeps the scroll position.
    if (newTab) {
        for (int i = 0; i < kEntityTypeCount; ++i) nodes::setBright(m_pTabBtn[i], i != type);
        if (m_pEntityTableView != nullptr) m_pEntityTableView->reloadData();
    } else {
        refillIcons(m_pEntityTableView);
    }
    // Comes after the reload, so the offset applies to the new tab's content. The content moves
    // left by whole cells: row 3 with cells 100 wide gives an x of -300, while y stays as it was.
    // A change of pick alone does not scroll.
    if (scrolled && m_pEntityTableView != nullptr) {
        const engine::Vec2 offset = m_pEntityTableView->getContentOffset();
        m_pEntityTableView->setContentOffset(
            engine::Vec2(-static_cast<float>(row) * sizeOf(m_pEntityCellTemplate).width, offset.y), false);
    }
    refillIcons(m_pSelectorTableView);
    drawTheme(chosen);
}

void MapEditorUILayer::drawTheme(int entityId) {
    const EntityConfig* config = entityConfigOf(entityId);
    if (config == nullptr) {
        // No pick (an empty tab): nothing to name or count.
        nodes::setText(m_pThemeName, "");
        nodes::setText(m_pThemeType, "");
        nodes::setText(m_pThemeCounter, "");
        // Tag 0 has no config, so a tap on the info button does nothing while no entity is picked.
        if (m_pInfoBtn != nullptr) m_pInfoBtn->setTag(0);
        return;
    }
    nodes::loadFrame(m_pThemeIcon, config->Icon);
    fillThemeTexts(*config, m_pThemeName, m_pThemeType);
    const int index = model() != nullptr ? model()->GetEntityIndexInGroup(config->GroupId, config->Id) : -1;
    const int size = model() != nullptr ? model()->GetGroupSize(config->GroupId) : 0;
    // The index counts from 0 and the label from 1: index 1 in a group of 3 reads "2/3".
    nodes::setText(m_pThemeCounter, std::to_string(index + 1) + "/" + std::to_string(size));
    if (m_pInfoBtn != nullptr) m_pInfoBtn->setTag(config->Id);
}

// Maps a table row to its entity. For the palette that is a row of the open tab's list; any other
// table is taken as the selector, whose rows are the units stacked on the selected cell. Null for
// a missing editor, a negative row or a row past the end.
const MapEditorUILayer::EntityConfig* MapEditorUILayer::rowConfig(engine::ui::TableView* table, long row) const {
    const MapEditorMgr* editor = model();
    if (editor == nullptr || row < 0) return nullptr;
    if (table == m_pEntityTableView) {
        const auto* list = paletteList(editor, currentEntityType());
        return list != nullptr && row < static_cast<long>(list->size()) ? (*list)[static_cast<std::size_t>(row)] : nullptr;
    }
    const MapEditorMgr::MapUnitData* unit =
        editor->GetMapUnitDataByIndex(editor->GetCurLevel(), selectedX(), selectedY(), static_cast<int>(row));
    return unit != nullptr ? MapEditorMgr::EntityConfigOf(unit->entityInfo.id()) : nullptr;
}

// Repaints the cells that exist now without a reload. Rows without a cell need nothing here, as
// they are filled from the same rowConfig and fillIcon when the table asks for them.
void MapEditorUILayer::refillIcons(engine::ui::TableView* table) {
    if (table == nullptr || table->getDataSource() == nullptr) return;
    const bool palette = table == m_pEntityTableView;
    const long count = table->getDataSource()->numberOfCellsInTableView(table);
    for (long i = 0; i < count; ++i) {
        engine::ui::TableViewCell* cell = table->cellAtIndex(i);
        if (cell != nullptr) fillIcon(cell->getChildByPath(palette ? kEntityIconPath : "Cell/Icon"), rowConfig(table, i), palette);
    }
}

void MapEditorUILayer::onClickSwitchTheme(engine::Ref*, TouchEventType type) {
    if (!editor_touch::ended(type) || model() == nullptr) return;
    const EntityConfig* chosen = entityConfigOf(chosenEntityId());
    if (chosen == nullptr) return;
    // Moves the pick along within its own group. With no next member, or with nothing picked, the
    // pick stays as it is.
    if (const EntityConfig* next = model()->GetNextEntityConfigInGroup(chosen->GroupId, chosen->Id))
        switchTheme(*next);
}

void MapEditorUILayer::onClickEntityInfo(engine::Ref*, TouchEventType type) {
    if (!editor_touch::ended(type)) return;
    MapEditorMgr* editor = model();
    const int id = m_pInfoBtn != nullptr ? m_pInfoBtn->getTag() : 0;
    if (editor == nullptr || entityConfigOf(id) == nullptr) return;
    // The window is opened through the model: the id is stored and drawTips shows what it finds
    // there.
    editor->m_iTipsEntityId = id;
    drawTips();
}

void MapEditorUILayer::updateTipsWnd(int entityId) {
    const EntityConfig* config = entityConfigOf(entityId);
    if (config == nullptr) return;
    nodes::loadFrame(m_pTipsIcon, config->Icon);
    fillThemeTexts(*config, m_pTipsName, m_pTipsType);
    nodes::setText(m_pTipsText, config->Tips);
}

void MapEditorUILayer::onClickCloseTipsWnd(engine::Ref*, TouchEventType type) {
    if (!editor_touch::ended(type)) return;
    // Storing 0 is what closes the window, since drawTips hides it for an id without a config.
    if (MapEditorMgr* editor = model()) editor->m_iTipsEntityId = 0;
    drawTips();
}

void MapEditorUILayer::drawTips() {
    const MapEditorMgr* editor = model();
    const int id = editor != nullptr ? editor->m_iTipsEntityId : 0;
    // Redrawn only when the id changes, so the call from update does not load the icon again on
    // every frame.
    if (id == m_iDrawnTips) return;
    m_iDrawnTips = id;
    const bool shown = entityConfigOf(id) != nullptr;
    nodes::show(m_pTipsWnd, shown);
    if (shown) updateTipsWnd(id);
}

void MapEditorUILayer::fillIcon(engine::Node* icon, const EntityConfig* config, bool palette) {
    if (icon == nullptr) return;
    if (config == nullptr) {
        // Cells are reused, so a row without an entity must drop the tag and marker of its former
        // one; otherwise selectedIcon could still find it.
        icon->setTag(0);
        markIcon(icon, false);
        return;
    }
    const int chosen = chosenEntityId();
    const EntityConfig* shown = config;
    // In the palette one row stands for a whole group and shows the member picked last. With 11
    // and 12 in one group, a row listing 11 shows, tags and marks 12 while 12 is the pick, and a
    // tap on it picks 12 again. Entities with a group id of 0 or less stand alone, and the
    // selector, which passes false, shows the entity that is really on the cell.
    if (palette && config->GroupId > 0 && config->Id != chosen) {
        const EntityConfig* pick = entityConfigOf(chosen);
        if (pick != nullptr && pick->GroupId == config->GroupId) shown = pick;
    }
    nodes::loadFrame(icon, shown->Icon);
    icon->setTag(shown->Id);
    markIcon(icon, shown->Id == chosen);
}

engine::Size MapEditorUILayer::tableCellSizeForIndex_EntityTableView(engine::ui::TableView*, long) {
    // All palette cells share the template's size; drawPalette depends on that when it turns a row
    // number into a scroll offset.
    return sizeOf(m_pEntityCellTemplate);
}

long MapEditorUILayer::numberOfCellsInTableView_EntityTableView(engine::ui::TableView*) {
    const auto* list = paletteList(model(), currentEntityType());
    return list != nullptr ? static_cast<long>(list->size()) : 0;
}

engine::ui::TableViewCell* MapEditorUILayer::tableCellAtIndex_EntityTableView(engine::ui::TableView* table, long idx) {
    engine::ui::TableViewCell* cell = ui::common::cellWithCopyOf(table, m_pEntityCellTemplate, "Cell");
    engine::Node* item = cell->getChildByPath(kEntityItemPath);
    const EntityConfig* config = rowConfig(table, idx);
    // The cell may have served another row before, so visibility and icon are both set on every
    // pass. Touch is switched off on the item because taps are handled in
    // tableCellTouched_EntityTableView.
    nodes::show(item, config != nullptr);
    nodes::disableTouch(item);
    fillIcon(nodes::child(item, "Icon"), config, true);
    return cell;
}

void MapEditorUILayer::tableCellTouched_EntityTableView(engine::ui::TableView*, engine::ui::TableViewCell* cell,
                                                        engine::Touch* touch) {
    engine::Node* icon = cell != nullptr ? cell->getChildByPath(kEntityIconPath) : nullptr;
    if (icon == nullptr || touch == nullptr) return;
    // Only a tap on the icon itself picks the entity; one on the cell's margin is ignored. Both
    // sides of the test are in world coordinates.
    if (icon->getWorldBoundingBox().containsPoint(touch->getLocation())) SelectEntityInEntityPanel(icon);
}

// ---------------------------------------------------------------- the shared table slots

void MapEditorUILayer::tableCellTouched(engine::ui::TableView*, engine::ui::TableViewCell*) {}

// The overload with the touch does the work, since the palette needs the tap's position for its
// hit test; the one without it is left empty.
void MapEditorUILayer::tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell,
                                        engine::Touch* touch) {
    if (table == nullptr) return;
    if (table == m_pEntityTableView) tableCellTouched_EntityTableView(table, cell, touch);
    else if (table == m_pAttriTableView) tableCellTouched_AttriTableView(table, cell, touch);
    else if (table == m_pSelectorTableView) tableCellTouched_SelectorTableView(table, cell, touch);
}

engine::Size MapEditorUILayer::tableCellSizeForIndex(engine::ui::TableView* table, long idx) {
    if (table == nullptr) return engine::Size();
    if (table == m_pEntityTableView) return tableCellSizeForIndex_EntityTableView(table, idx);
    if (table == m_pAttriTableView) return tableCellSizeForIndex_AttriTableView(table, idx);
    if (table == m_pSelectorTableView) return tableCellSizeForIndex_SelectorTableView(table, idx);
    return engine::Size();
}

engine::ui::TableViewCell* MapEditorUILayer::tableCellAtIndex(engine::ui::TableView* table, long idx) {
    if (table == nullptr) return nullptr;
    engine::ui::TableViewCell* cell = nullptr;
    if (table == m_pEntityTableView) cell = tableCellAtIndex_EntityTableView(table, idx);
    else if (table == m_pAttriTableView) cell = tableCellAtIndex_AttriTableView(table, idx);
    else if (table == m_pSelectorTableView) cell = tableCellAtIndex_SelectorTableView(table, idx);
    // The handler of a table may give no cell, and a table may ask before its member is set. Both
    // cases end with a reused or new blank cell, so a table that exists never gets null.
    if (cell != nullptr) return cell;
    cell = table->dequeueCell();
    return cell != nullptr ? cell : engine::ui::TableViewCell::create();
}

long MapEditorUILayer::numberOfCellsInTableView(engine::ui::TableView* table) {
    if (table == nullptr) return 0;
    if (table == m_pEntityTableView) return numberOfCellsInTableView_EntityTableView(table);
    if (table == m_pAttriTableView) return numberOfCellsInTableView_AttriTableView(table);
    if (table == m_pSelectorTableView) return numberOfCellsInTableView_SelectorTableView(table);
    return 0;
}

// ---------------------------------------------------------------- buttons

void MapEditorUILayer::onClickPlay(engine::Ref*, TouchEventType type) {
    if (!editor_touch::ended(type)) return;
    WorkshopMgr& workshop = WorkshopMgr::Instance();
    // A test run needs map data that passes the check and a data editor to write it out. If either
    // is missing, the code below the block tells the player what stands in the way.
    if (workshop.IsAvailableCurMapData() && workshop.m_pDataEditorMgr != nullptr) {
        workshop.SaveMapData(true);
        std::string bytes;
        {
            auto level = std::make_unique<pto::mapeditor::DataEditorLevelData>();
            // The level is serialised into bytes and wrapped as map info, so the test battle runs
            // on a snapshot of the level as it is at this moment and not on the live editor model.
            workshop.m_pDataEditorMgr->SaveCurLvlToProto(level.get());
            level->SerializeToString(&bytes);
        }
        {
            const SMapInfo test(bytes, true);
            RoleInfoManager::s_Instance.m_mapInfo.SetMapInfo(test);
        }
        auto& role = RoleInfoManager::s_Instance;
        // Match settings left from an earlier game are cleared before the scene changes, so the
        // test starts alone, without a prepare step and not as a spectator.
        role.m_difficulty = 0;
        role.clearTeamMember();
        role.m_needPrepare = false;
        role.m_watching = false;
        SceneManager::Instance()->enterMapEditorTest();
        // The clock's value is divided by 1000 for the start time, so 5000 is passed on as 5.
        korvo_util::Neighbour<data::BattleDataNeighbour>::get().setStartTime(CTimeMgr::Instance()->GetCurTime() / 1000);
        return;
    }
    const MapEditorMgr::LevelData* level = model() != nullptr ? model()->GetCurLevel() : nullptr;
    // With a born point on the map the cause lies elsewhere, so another tip and another event are
    // used. Without one, or without a level, MapEditorPlay is fired, which this panel hears itself
    // in onNoBornPoint.
    if (level != nullptr && level->bornPointNum > 0) {
        MessageTip::CreateTips(nodes::text(kNoTeamText));
        if (auto* bus = events()) bus->MapEditorPlayTab.FireEvent(LogicEventArgs());
        return;
    }
    MessageTip::CreateTips(nodes::text(kNoBornPointText));
    if (auto* bus = events()) bus->MapEditorPlay.FireEvent(LogicEventArgs());
}

bool MapEditorUILayer::onNoBornPoint(const LogicEventArgs&) {
    // Puts the missing piece into the player's hand: the brush comes first, then the born point is
    // picked by id, which opens its tab and scrolls to it. The next touch on the map can place it.
    if (currentTool() != EDIT_TOOL_BRUSH) onSelectTool_impl(EDIT_TOOL_BRUSH);
    SelectEntityInEntityPanel(MapEditorMgr::kBornPointId);
    return true;
}

void MapEditorUILayer::onClickClear(engine::Ref*, TouchEventType type) {
    if (!editor_touch::ended(type)) return;
    // The confirmation reaches the manager's editor as it is then, a local edit: the box names
    // just this layer.
    PopBoxesManager::Instance()->showConfirmBox(
        {this, BoxRecheck::nothingElse()}, nodes::text(kClearAskText).c_str(),
        [] {
            MapEditorMgr* editor = WorkshopMgr::Instance().m_pMapEditorMgr;
            if (editor == nullptr) return;
            OperationRecord_ClearMap record;
            // The operation is recorded before the level is cleared, while its entities are still
            // there; the other way round the record would be made from an empty level.
            editor->RecordOperation(&record);
            editor->ClearLevelData(editor->GetCurLevel(), true);
        },
        nullptr);
}

void MapEditorUILayer::onClickSave(engine::Ref*, TouchEventType type) {
    if (!editor_touch::ended(type)) return;
    // A document that could not be written is not reported as saved: the player is told so.
    MessageTip::CreateTips(nodes::text(WorkshopMgr::Instance().SaveMapData(true) ? kSavedText : kSaveFailedText));
}

void MapEditorUILayer::onSwitchRefLine(engine::Ref*, engine::ui::CheckBox::EventType type) {
    // The flag is stored before the event goes out, because the map view draws its lines according
    // to what the workshop shows at that time.
    WorkshopMgr::Instance().m_bShowReferenceLines = type == engine::ui::CheckBox::EventType::Selected ? 1 : 0;
    if (auto* bus = events(); bus != nullptr && bus->RefLinesSwitch != nullptr) bus->RefLinesSwitch->FireEvent(LogicEventArgs());
}

void MapEditorUILayer::onClickMod(engine::Ref*, TouchEventType type) {
    if (editor_touch::ended(type)) ui::neighbours::Neighbour<ui::neighbours::WorkshopScreensCalls>::get().openModuleList(this);
}

void MapEditorUILayer::onClickUndo(engine::Ref*, TouchEventType type) {
    // Nothing is redrawn here: tool, palette, selection and zoom are compared with the model on
    // the next frame, so what the step changes in them appears then.
    if (editor_touch::ended(type) && model() != nullptr) model()->Undo();
}

void MapEditorUILayer::onClickRedo(engine::Ref*, TouchEventType type) {
    if (editor_touch::ended(type) && model() != nullptr) model()->Redo();
}

// ---------------------------------------------------------------- zoom

WorkshopEditorMapView* MapEditorUILayer::zoomView() const {
    // Gives null when there is no workshop scene or when it is of another type; the cast copes
    // with a null scene as well.
    auto* scene = dynamic_cast<WorkshopEditorScene*>(SceneManager::Instance()->getCreativeWorkshopScene());
    return scene != nullptr ? scene->mapView() : nullptr;
}

bool MapEditorUILayer::applyZoom() {
    WorkshopEditorMapView* view = zoomView();
    if (view == nullptr || m_pSlider == nullptr) return false;
    // The slider is the input here, so a caller with a new percent has to put it there first. The
    // model turns the percent into the scale that the view gets, and the label shows the percent
    // itself.
    const int percent = m_pSlider->getPercent();
    if (model() != nullptr) view->setScale(model()->SetScale(model()->GetCurLevel(), percent));
    nodes::setTextAt(m_pZoomTips, "Tag", std::to_string(percent) + "%");
    return true;
}

void MapEditorUILayer::nudgeZoom(int step) {
    if (m_pSlider == nullptr || zoomView() == nullptr) return;
    // Starts from the model's zoom and goes through the slider: at 60 a step of 1 sets 61, and
    // applyZoom then reads the slider back, so the model receives what the slider accepted.
    m_pSlider->setPercent((model() != nullptr ? model()->ZoomPercent() : m_pSlider->getPercent()) + step);
    applyZoom();
    nodes::show(m_pZoomTips, true);
    // Each tap starts the countdown anew, so the tip stays up during a run of taps and goes away a
    // fixed time after the last one.
    m_bZoomTipCountdown = true;
    m_fZoomTipCountdown = kZoomTipSeconds;
}

void MapEditorUILayer::onClickZoomInBtn(engine::Ref*, TouchEventType type) {
    if (editor_touch::ended(type)) nudgeZoom(1);
}

void MapEditorUILayer::onClickZoomOutBtn(engine::Ref*, TouchEventType type) {
    if (editor_touch::ended(type)) nudgeZoom(-1);
}

void MapEditorUILayer::onSlideSlider(engine::Ref*, engine::ui::Slider::EventType) { applyZoom(); }

void MapEditorUILayer::onTouchSlider(engine::Ref*, TouchEventType type) {
    // Stops a countdown left over from the zoom buttons, which would otherwise hide the tip in the
    // middle of a drag.
    m_bZoomTipCountdown = false;
    if (type == TouchEventType::Began) nodes::show(m_pZoomTips, true);
    else if (type == TouchEventType::Ended) nodes::show(m_pZoomTips, false);
}

void MapEditorUILayer::drawZoom() {
    if (m_pSlider == nullptr || model() == nullptr) return;
    const int percent = model()->ZoomPercent();
    // Pulls the slider to the model on every frame. A drag survives this because onSlideSlider has
    // already passed the new percent to the model through applyZoom.
    m_pSlider->setPercent(percent);
    nodes::setTextAt(m_pZoomTips, "Tag", std::to_string(percent) + "%");
}

void MapEditorUILayer::update(float dt) {
    // The draws stand before the early return below, so they run on every frame whether or not the
    // zoom tip is counting down.
    drawZoom();
    drawTool();
    drawPalette();
    drawSelection(false);
    drawTips();
    if (!m_bZoomTipCountdown || m_pZoomTips == nullptr) return;
    m_fZoomTipCountdown -= dt;
    if (m_fZoomTipCountdown > 0.f) return;
    m_bZoomTipCountdown = false;
    m_pZoomTips->setVisible(false);
}

// ---------------------------------------------------------------- stick

void MapEditorUILayer::steer(const engine::Vec2& at) {
    const float dx = at.x - m_stickCentre.x;
    const float dy = at.y - m_stickCentre.y;
    const float d = std::sqrt(dx * dx + dy * dy);
    // On the centre itself there is no direction: the angle and the arrow stay as they were.
    if (d > 0.f) {
        m_bStickIdle = false;
        // The arc cosine covers only the upper half, 0 to pi, so a finger below the centre gets
        // the negative angle. Straight down has dx 0, which gives pi/2 and then -pi/2.
        float angle = std::acos(dx / d);
        if (m_stickCentre.y > at.y) angle = -angle;
        m_fStickAngle = angle;
        const engine::Vec2 rim(m_stickCentre.x + m_fStickRadius * std::cos(angle),
                               m_stickCentre.y + m_fStickRadius * std::sin(angle));
        if (m_pStickArrow != nullptr) {
            m_pStickArrow->setPosition(rim);
            // The angle grows anticlockwise in radians while the node's rotation is set in degrees
            // with the opposite sign: straight up, pi/2, becomes -90.
            m_pStickArrow->setRotation(angle / kStickPi * -180.f);
        }
        // The knob follows the finger inside the base and stops at the rim outside it. With a
        // radius of 80 and a finger 60 right and 80 up, the distance is 100 and the knob is held
        // at 48 right and 64 up.
        if (m_pStickCenter != nullptr) m_pStickCenter->setPosition(dx * dx + dy * dy < m_fStickRadius * m_fStickRadius ? at : rim);
    } else if (m_pStickCenter != nullptr) {
        m_pStickCenter->setPosition(at);
    }
}

bool MapEditorUILayer::onTouchBegan(engine::Touch* touch, engine::Event*) {
    if (touch == nullptr || m_pStickRoot == nullptr) return false;
    // One finger owns the stick at a time, and -1 means it is free. A second finger is turned
    // away, so its touch can go on to other listeners.
    if (m_iCurTouchID != -1) {
        engine::log("MapEditorUILayer::onTouchBegan false m_iCurTouchID == -1");
        return false;
    }
    // Everything about the stick is measured in the stick root's own space, the same space in
    // which the base, knob and arrow have their positions.
    const engine::Vec2 at = m_pStickRoot->convertToNodeSpace(touch->getLocation());
    const engine::Rect area(engine::Vec2(-kStickTouchMargin, -kStickTouchMargin),
                            engine::Size(m_stickSize.width + kStickTouchMargin, m_stickSize.height + kStickTouchMargin));
    if (!area.containsPoint(at)) {
        engine::log("MapEditorUILayer::onTouchBegan false bb.containsPoint(nsp)");
        return false;
    }
    m_iCurTouchID = touch->getId();
    m_bTouching = true;
    // The knob may still be gliding back from the last release; left running, that action would go
    // on moving it against the positions set by steer.
    if (m_pStickBack != nullptr) m_pStickBack->stopAllActions();
    if (m_pStickCenter != nullptr) m_pStickCenter->stopAllActions();
    if (stickBaseFixed()) {
        m_stickCentre = m_backRest;
    } else {
        // A floating base is put under the finger but kept away from the borders. With a radius of
        // 80, an inset of 10, a stick at 30 and a size of 400, the range is 60 to 310, so a finger
        // at 20 puts the centre at 60. A point within the range becomes the centre itself, and
        // steer then finds no direction until the finger moves.
        const auto clampTo = [this](float v, float pos, float size) {
            const float lo = m_fStickRadius + kStickInset - pos;
            const float hi = size - kStickInset - m_fStickRadius;
            return v < lo ? lo : v > hi ? hi : v;
        };
        m_stickCentre = engine::Vec2(clampTo(at.x, m_stickPos.x, m_stickSize.width),
                                     clampTo(at.y, m_stickPos.y, m_stickSize.height));
        if (m_pStickBack != nullptr) m_pStickBack->setPosition(m_stickCentre);
    }
    steer(at);
    nodes::show(m_pStickArrow, true);
    engine::log("MapEditorUILayer::onTouchBegan true");
    return true;
}

void MapEditorUILayer::onTouchMoved(engine::Touch* touch, engine::Event*) {
    // Moves of other fingers are ignored, and so are those of a finger whose touch was not
    // accepted.
    if (touch == nullptr || m_pStickRoot == nullptr || touch->getId() != m_iCurTouchID) return;
    steer(m_pStickRoot->convertToNodeSpace(touch->getLocation()));
}

void MapEditorUILayer::onTouchEnded(engine::Touch* touch, engine::Event*) {
    if (touch == nullptr || m_iCurTouchID == -1 || touch->getId() != m_iCurTouchID) return;
    const engine::Vec2 at = touch->getLocation();
    // Tested in screen coordinates, unlike the rest of the stick. Clearing the id alone lets a new
    // touch take over, while angle, arrow and the touching flag stay as they are.
    if (at.x < kStickInset || at.y < kStickInset) {
        // The finger left over the screen edge: the map keeps scrolling until the next touch.
        m_iCurTouchID = -1;
        return;
    }
    if (m_pStickBack != nullptr) m_pStickBack->setPosition(m_backRest);
    m_iCurTouchID = -1;
    if (m_pStickCenter != nullptr) {
        m_pStickCenter->stopAllActions();
        // The base jumps home at once and the knob glides there, passing its target a little
        // before it settles, as the back-out curve does.
        m_pStickCenter->runAction(
            engine::Ease::create(engine::MoveTo::create(kKnobReturnSeconds, m_backRest), engine::Ease::Curve::BackOut));
    }
    m_bTouching = false;
    // The idle flag goes with the zeroed angle: 0 alone would also mean "straight right", so a
    // reader needs the flag to tell rest from a push to the right.
    m_bStickIdle = true;
    m_fStickAngle = 0.f;
    nodes::show(m_pStickArrow, false);
}

// A touch taken away by the system has to free the stick just like a lifted finger; otherwise the
// id would stay taken and onTouchBegan would refuse every later touch.
void MapEditorUILayer::onTouchCancelled(engine::Touch* touch, engine::Event* event) { onTouchEnded(touch, event); }
