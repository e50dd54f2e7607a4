#pragma once

// The map editor tab of the editor shell: the tool bar, the entity palette with its five type
// tabs and the theme strip, the tips window, zoom, the map-scroll stick and the buttons for
// test play, clearing, saving, undo, redo, guide lines and modules; with the select tool, the
// attribute panel of the selected map cell. The tool, the palette's tab and pick, its tips window
// and the selected cell are the editor model's: every panel draws them from it at each frame, so
// two panels of one editor, and one opened again, show the same. The map view reads the current
// tool from here and the shell reads the stick. Main thread only.

#include <string>

#include "engine/Event.h"
#include "engine/Node.h"
#include "engine/Types.h"
#include "engine/ui/Controls.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSystem.h"
#include "ui/common/NoticeDoor.h"
#include "ui/common/RedrawDoor.h"
#include "workshop/ui/EditorPartsCalls.h"

class MapEditorMgr;

namespace pto::mapeditor {
class ParamData;
}
namespace config::mapeditor {
struct MapEditorEntityConfig;
}

class MapEditorUILayer : public WorkshopEditorPanel,
                         public engine::ui::TableViewDataSource,
                         public engine::ui::TableViewDelegate {
public:
    enum EDIT_TOOL_TYPE {
        EDIT_TOOL_BRUSH = 0,
        EDIT_TOOL_ERASER = 1,
        EDIT_TOOL_SELECT = 2,
        EDIT_TOOL_COMBINE = 3,
        EDIT_TOOL_NONE = 4,
    };
    enum ATTRI_PANEL_STATE {
        ATTRI_PANEL_NO_SELECTION = 0,
        ATTRI_PANEL_NO_ATTRIBUTE = 1,
        ATTRI_PANEL_ATTRIBUTES = 2,
    };
    using EntityConfig = config::mapeditor::MapEditorEntityConfig;

    static constexpr int kToolCount = 4;
    static constexpr int kEntityTypeCount = 5;
    static constexpr const char* kLayout = "Gui/CreativeWorkshop_MapEditor.csb";
    static constexpr const char* kRootName = "MapEditor";
    static constexpr int kNoBornPointText = 100182;
    static constexpr int kNoTeamText = 100183;
    static constexpr int kClearAskText = 100184;
    static constexpr int kSavedText = 100189;
    // The document could not be written: the edits are only in memory.
    static constexpr int kSaveFailedText = 40410;
    static constexpr float kZoomTipSeconds = 1.f;
    // The free base stays this far inside the stick's area; a release this close to the left
    // or bottom screen edge keeps the direction (the finger slid off the screen).
    static constexpr float kStickInset = 20.f;
    static constexpr float kStickTouchMargin = 300.f;
    static constexpr float kKnobReturnSeconds = 0.3f;
    static constexpr int kTextMaxLength = 20;

    static MapEditorUILayer* create();
    ~MapEditorUILayer() override;

    bool init() override;
    void deInit() override;
    void update(float dt) override;

    // ---- building
    void initUI();
    void initBasicUI();
    void initThemeUI();
    void initTipsWnd();
    void initEntityPanel();
    void initBasicAttriPanel();
    void initStick();

    // ---- tools
    void onSelectTool(engine::Ref* sender, engine::ui::CheckBox::EventType type);
    void onSelectTool_impl(EDIT_TOOL_TYPE tool);

    // ---- palette and themes
    void initEntityList();
    void onClickSubEntityPage(engine::Ref* sender, engine::ui::TouchEventType type);
    // Picks the entity in the editor model: its tab opens and its row scrolls into view.
    void SelectEntityInEntityPanel(int entityId);
    // Picks the entity an icon shows.
    void SelectEntityInEntityPanel(engine::Node* icon);
    void switchTheme(const EntityConfig& config);
    void onClickSwitchTheme(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickEntityInfo(engine::Ref* sender, engine::ui::TouchEventType type);
    void updateTipsWnd(int entityId);
    void onClickCloseTipsWnd(engine::Ref* sender, engine::ui::TouchEventType type);

    // ---- buttons
    void onClickPlay(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickClear(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickSave(engine::Ref* sender, engine::ui::TouchEventType type);
    void onSwitchRefLine(engine::Ref* sender, engine::ui::CheckBox::EventType type);
    void onClickMod(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickUndo(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickRedo(engine::Ref* sender, engine::ui::TouchEventType type);

    // ---- zoom
    void onClickZoomInBtn(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickZoomOutBtn(engine::Ref* sender, engine::ui::TouchEventType type);
    void onSlideSlider(engine::Ref* sender, engine::ui::Slider::EventType type);
    void onTouchSlider(engine::Ref* sender, engine::ui::TouchEventType type);

    // ---- stick
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);
    void onTouchCancelled(engine::Touch* touch, engine::Event* event);
    void onKeyPressed(engine::KeyCode, engine::Event*) {}
    void onKeyReleased(engine::KeyCode, engine::Event*) {}

    // ---- attribute panel
    // The attribute of the selected unit at `index`, looked up in the model at each call, so
    // nothing outlives an undo, an erase or a repaint of the cell; null when there is none.
    const pto::mapeditor::ParamData* GetParamData(int index) const;
    void showEmptyAttriPanel(ATTRI_PANEL_STATE state, bool force);
    void loadTableView(engine::ui::TableView* view, bool keepTop);
    void onClickNumberVar(int index, engine::ui::TouchEventType type);
    void onClickEnumVar(int index, engine::ui::TouchEventType type);
    void onClickTextVar(int index, engine::ui::TouchEventType type);
    void onClickResetAttri(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickAdvanced(engine::Ref* sender, engine::ui::TouchEventType type);

    // ---- events
    bool onNoBornPoint(const LogicEventArgs& args);
    bool onSelectEntityInMapEditor(const LogicEventArgs& args);
    bool onNumberValueEditComplete(const LogicEventArgs& args);
    bool onEnumValueEditComplete(const LogicEventArgs& args);
    bool onTextValueEditComplete(const LogicEventArgs& args);

    // ---- the three tables behind the shared data source and delegate
    void tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell) override;
    void tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell, engine::Touch* touch) override;
    engine::Size tableCellSizeForIndex(engine::ui::TableView* table, long idx) override;
    engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView* table, long idx) override;
    long numberOfCellsInTableView(engine::ui::TableView* table) override;

    virtual void tableCellTouched_EntityTableView(engine::ui::TableView* table, engine::ui::TableViewCell* cell,
                                                  engine::Touch* touch);
    virtual engine::Size tableCellSizeForIndex_EntityTableView(engine::ui::TableView* table, long idx);
    virtual engine::ui::TableViewCell* tableCellAtIndex_EntityTableView(engine::ui::TableView* table, long idx);
    virtual long numberOfCellsInTableView_EntityTableView(engine::ui::TableView* table);
    virtual void tableCellTouched_AttriTableView(engine::ui::TableView* table, engine::ui::TableViewCell* cell,
                                                 engine::Touch* touch);
    virtual engine::Size tableCellSizeForIndex_AttriTableView(engine::ui::TableView* table, long idx);
    virtual engine::ui::TableViewCell* tableCellAtIndex_AttriTableView(engine::ui::TableView* table, long idx);
    virtual long numberOfCellsInTableView_AttriTableView(engine::ui::TableView* table);
    virtual void tableCellTouched_SelectorTableView(engine::ui::TableView* table, engine::ui::TableViewCell* cell,
                                                    engine::Touch* touch);
    virtual engine::Size tableCellSizeForIndex_SelectorTableView(engine::ui::TableView* table, long idx);
    virtual engine::ui::TableViewCell* tableCellAtIndex_SelectorTableView(engine::ui::TableView* table, long idx);
    virtual long numberOfCellsInTableView_SelectorTableView(engine::ui::TableView* table);

    // ---- read by the map view, the shell and tests
    // The editor model's tool (the panel's own while no editor is there).
    EDIT_TOOL_TYPE currentTool() const;
    engine::Node* rootNode() const { return m_pRoot; }
    engine::ui::CheckBox* toolBox(int i) const { return i >= 0 && i < kToolCount ? m_pToolCheckBox[i] : nullptr; }
    engine::ui::TableView* entityTable() const { return m_pEntityTableView; }
    engine::ui::TableView* attriTable() const { return m_pAttriTableView; }
    engine::ui::TableView* selectorTable() const { return m_pSelectorTableView; }
    engine::Node* entityPanel() const { return m_pEntityPanel; }
    engine::Node* themeStrip() const { return m_pThemeNode; }
    engine::Node* attriPanel() const { return m_pAttriPanel; }
    engine::Node* tipsWindow() const { return m_pTipsWnd; }
    engine::Node* zoomTip() const { return m_pZoomTips; }
    engine::ui::Slider* zoomSlider() const { return m_pSlider; }
    engine::Node* stickRoot() const { return m_pStickRoot; }
    engine::Node* stickBase() const { return m_pStickBack; }
    engine::Node* stickKnob() const { return m_pStickCenter; }
    engine::Node* stickArrow() const { return m_pStickArrow; }
    // The editor model's palette tab, its pick (the brush) and selected cell; none without an editor.
    int currentEntityType() const;
    int chosenEntityId() const;
    int selectedX() const;
    int selectedY() const;
    int selectedLayer() const;
    int editedAttribute() const { return m_iEditAttriIndex; }
    ATTRI_PANEL_STATE panelState() const { return m_eAttriPanelState; }
    bool selectorLoaded() const { return m_bSelectorLoaded; }
    bool zoomCountingDown() const { return m_bZoomTipCountdown; }
    int stickTouchId() const { return m_iCurTouchID; }
    bool stickTouching() const { return m_bTouching; }
    // The live icon of the picked entity in the list the tool's panel shows (the palette, or the
    // selector of the selected cell), or null.
    engine::Node* selectedIcon() const;

private:
    static engine::Size sizeOf(const engine::Node* n);
    // A table in place of a hidden "List" template, scrolling one way.
    engine::ui::TableView* tableFor(engine::Node* list, bool horizontal);
    // The palette as the editor model holds it: the tab, the pick's marks and group icons, the
    // theme strip; only what changed since it was last drawn.
    void drawPalette();
    void drawTheme(int entityId);
    // The icons of the rows in view, filled again in place (a reload would recycle the cells).
    void refillIcons(engine::ui::TableView* table);
    // The entity a row of the palette or the selector stands for, or null.
    const EntityConfig* rowConfig(engine::ui::TableView* table, long row) const;
    // The selected cell's selector and attributes, and the attribute panel's state, as the model
    // holds them; `force` reloads the attributes even when the selection is the one drawn.
    void drawSelection(bool force);
    void drawTips();
    // The tool whose panels show, as the model holds it (a combine keeps the panels before it).
    EDIT_TOOL_TYPE panelTool() const;
    void setPanelsForTool(bool entityPanel, bool attriPanel);
    void fillThemeTexts(const EntityConfig& config, engine::Node* name, engine::Node* type);
    void steer(const engine::Vec2& at);
    // The zoom step shared by the buttons and the slider; false outside the editor scene or
    // without its map view.
    bool applyZoom();
    WorkshopEditorMapView* zoomView() const;
    void nudgeZoom(int step);
    // The slider and the tip's percent as the editor model holds the zoom now (another panel's
    // zoom too).
    void drawZoom();
    // The tool boxes as the editor's tool is now, and the panels of a tool this panel did not
    // show yet (a combine keeps the panels of the tool before it).
    void drawTool();
    // The workshop's editor as it is now (the attribute panel looks at its level): a logout frees
    // it while the scene still runs out its frame, so it is never kept.
    static MapEditorMgr* model();
    bool resultApplies() const;
    // Marks or unmarks the icon's "Select" sibling.
    static void markIcon(engine::Node* icon, bool marked);
    // Fills one palette or selector icon with its row's entity and marks the pick; a palette row
    // of the pick's group shows the pick (the theme strip switched it).
    void fillIcon(engine::Node* icon, const EntityConfig* config, bool palette);

    engine::Node* m_pRoot = nullptr;
    engine::ui::CheckBox* m_pToolCheckBox[kToolCount] = {};
    // The tool whose panels this panel shows.
    EDIT_TOOL_TYPE m_eDrawnTool = EDIT_TOOL_NONE;
    // The tool while no editor is there to hold it.
    EDIT_TOOL_TYPE m_eOwnTool = EDIT_TOOL_BRUSH;
    engine::ui::TableView* m_pEntityTableView = nullptr;
    engine::ui::Widget* m_pTabBtn[kEntityTypeCount] = {};
    // What this panel drew of the model last (none yet at the opening).
    int m_iDrawnType = -1;
    int m_iDrawnChosen = -1;
    int m_iDrawnRow = -1;
    int m_iDrawnTips = -1;
    int m_iDrawnX = -2;
    int m_iDrawnY = -2;
    int m_iDrawnLayer = -2;
    int m_iDrawnUnits = -1;
    engine::Node* m_pThemeNode = nullptr;
    engine::ui::ImageView* m_pThemeIcon = nullptr;
    engine::Node* m_pThemeName = nullptr;
    engine::Node* m_pThemeType = nullptr;
    engine::Node* m_pThemeCounter = nullptr;
    engine::ui::Widget* m_pInfoBtn = nullptr;
    engine::Node* m_pEntityPanel = nullptr;
    engine::Node* m_pEntityCellTemplate = nullptr;

    engine::Node* m_pStickRoot = nullptr;
    engine::Node* m_pStickBack = nullptr;
    engine::Node* m_pStickCenter = nullptr;
    engine::Node* m_pStickArrow = nullptr;
    engine::Vec2 m_stickCentre;
    engine::Size m_stickSize;
    engine::Vec2 m_stickPos;
    engine::Vec2 m_backRest;
    engine::Vec2 m_centerRest;
    float m_fStickRadius = 0.f;
    int m_iCurTouchID = -1;
    bool m_bTouching = false;

    engine::Node* m_pAttriPanel = nullptr;
    engine::ui::TableView* m_pAttriTableView = nullptr;
    engine::ui::TableView* m_pSelectorTableView = nullptr;
    engine::Node* m_pAttriCellTemplate = nullptr;
    engine::Node* m_pSelectorCellTemplate = nullptr;
    engine::Node* m_pEmpty = nullptr;
    engine::Node* m_pEmptyTips = nullptr;
    engine::Node* m_pEmptyTips2 = nullptr;
    bool m_bSelectorLoaded = false;
    // The attribute whose value popup this panel opened.
    int m_iEditAttriIndex = -1;
    ATTRI_PANEL_STATE m_eAttriPanelState = ATTRI_PANEL_NO_SELECTION;

    engine::Node* m_pTipsWnd = nullptr;
    engine::ui::ImageView* m_pTipsIcon = nullptr;
    engine::Node* m_pTipsName = nullptr;
    engine::Node* m_pTipsType = nullptr;
    engine::Node* m_pTipsText = nullptr;

    engine::ui::Slider* m_pSlider = nullptr;
    engine::Node* m_pZoomTips = nullptr;
    bool m_bZoomTipCountdown = false;
    float m_fZoomTipCountdown = 0.f;
    // The one draw: the selected unit's attributes, from the editor model.
    void drawAttributes();
    ui::common::NoticeDoor m_notices{this};
    ui::common::RedrawDoor m_redraw{this, [this] { drawAttributes(); }, {&LogicEventSystem::MapUnitAttriChange}};
};
