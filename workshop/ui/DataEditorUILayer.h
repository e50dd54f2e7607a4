#pragma once

// The data editor tab of the editor shell: the level's typed parameters grouped into data
// objects on seven tabs (a grid of icons, four to a row), the selected object's visible
// parameters with their values (per camp on the camp tab), tapped to open a value popup or to
// toggle a switch. Changed values show in the change colour and every tab counts its changed
// objects. A value the model lacks reads as missing: it never throws out of a callback.
// Main thread only.

#include <optional>
#include <string>
#include <vector>

#include "battle/match/DataEditorMgr.h"
#include "engine/Event.h"
#include "engine/Types.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSystem.h"
#include "ui/common/NoticeDoor.h"
#include "ui/common/RedrawDoor.h"
#include "workshop/ui/EditorPartsCalls.h"
#include "workshop/ui/WorkshopEditorUILayer.h"

namespace config::mapeditor {
struct GlobalDataEditorConfig;
struct ValueTypeParamConfig;
struct EnumTypeParamConfig;
struct BoolTypeParamConfig;
}  // namespace config::mapeditor

class DataEditorUILayer : public WorkshopEditorPanel,
                          public engine::ui::TableViewDataSource,
                          public engine::ui::TableViewDelegate {
public:
    static constexpr const char* kLayout = "Gui/CreativeWorkshop_ObjectEditor.csb";
    static constexpr const char* kRootName = "DataEditor";
    static constexpr int kTabCount = 7;
    static constexpr int kFirstTab = 2;
    static constexpr int kSlotsPerRow = 4;
    // The camp index of a camp-tab object that is no camp: it reads element 0, writes all five.
    static constexpr int kAllCamps = 5;
    static constexpr int kCampCount = 5;
    static const engine::Color4B kActiveTabLabel;
    static const engine::Color4B kTabLabel;

    static DataEditorUILayer* create();
    DataEditorUILayer();
    ~DataEditorUILayer() override;

    bool init() override;
    void update(float dt) override;
    void deInit() override;

    // The tables' own operations, one set per table.
    virtual void tableCellTouched_DataObjectTableView(engine::ui::TableView* table, engine::ui::TableViewCell* cell,
                                                      engine::Touch* touch);
    virtual engine::Size tableCellSizeForIndex_DataObjectTableView(engine::ui::TableView* table, long idx);
    virtual engine::ui::TableViewCell* tableCellAtIndex_DataObjectTableView(engine::ui::TableView* table, long idx);
    virtual long numberOfCellsInTableView_DataObjectTableView(engine::ui::TableView* table);
    virtual void tableCellTouched_InfoTableView(engine::ui::TableView* table, engine::ui::TableViewCell* cell,
                                                engine::Touch* touch);
    virtual engine::Size tableCellSizeForIndex_InfoTableView(engine::ui::TableView* table, long idx);
    virtual engine::ui::TableViewCell* tableCellAtIndex_InfoTableView(engine::ui::TableView* table, long idx);
    virtual long numberOfCellsInTableView_InfoTableView(engine::ui::TableView* table);

    void tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell) override;
    void tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell, engine::Touch* touch) override;
    engine::Size tableCellSizeForIndex(engine::ui::TableView* table, long idx) override;
    engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView* table, long idx) override;
    long numberOfCellsInTableView(engine::ui::TableView* table) override;

    void initUI();
    void initBasicUI();
    void initInfoPanel();
    void initDataObjectPanel();
    void initDataObjectList(int type);
    void onClickPage(engine::Ref* sender, engine::ui::TouchEventType type);
    void ShowEmptyInfoPanel(bool empty);
    void UpdateAllTabChangedFlag();
    void UpdateCurTabChangedFlag();
    void loadDataObjectList(bool keepTop);
    void SelectDataObject(engine::Node* icon);
    void initCellInfoList(int dataObjectId, int depth);
    void loadInfoPanel(const config::mapeditor::GlobalDataEditorConfig* config, bool keepTop);

    // The row fillers; `cell` is the row's "Cell" node.
    void initNumberVar(const config::mapeditor::ValueTypeParamConfig& config, engine::Node* cell);
    void initEnumVar(const config::mapeditor::EnumTypeParamConfig& config, engine::Node* cell);
    void initBoolVar(const config::mapeditor::BoolTypeParamConfig& config, engine::Node* cell);

    // The sender's tag is the parameter id.
    void onClickNumberVar(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickEnumVar(engine::Ref* sender, engine::ui::TouchEventType type);
    void onCheckBoolVar(engine::Ref* sender, bool value);
    void onClickReset(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickExit(engine::Ref* sender, engine::ui::TouchEventType type);

    bool onNumberValueEditComplete(const LogicEventArgs& args);
    bool onEnumValueEditComplete(const LogicEventArgs& args);

    // What tests and the shell read.
    int currentTab() const { return m_iCurTab; }
    int selectedId() const { return m_iSelectedId; }
    int campIndex() const { return m_iCampIndex; }
    const std::string& editedKey() const { return m_strEditedKey; }
    const std::vector<WorkshopEditorUILayer::ParamCellInfo>& rows() const { return m_vecCellInfo; }
    engine::ui::TableView* objectTable() const { return m_pDataObjectTableView; }
    engine::ui::TableView* infoTable() const { return m_pInfoTableView; }
    engine::Node* rootNode() const { return m_pRoot; }
    engine::ui::Widget* tabButton(int i) const { return validTab(i) ? m_pTabBtn[i] : nullptr; }
    engine::Node* tabPoint(int i) const { return validTab(i) ? m_pTabPoint[i] : nullptr; }
    engine::ui::Text* tabNum(int i) const { return validTab(i) ? m_pTabNum[i] : nullptr; }

private:
    static bool validTab(int i) { return i >= 0 && i < kTabCount; }
    // The model's current level, null without either.
    DataEditorMgr::LevelData* level() const;
    // The value at the current camp index, empty for a key (or element) the model lacks.
    std::optional<float> numberOf(const std::string& key) const;
    std::optional<int> enumOf(const std::string& key) const;
    std::optional<bool> switchOf(const std::string& key) const;
    // Writes under `key` by the camp index: the single value, all five elements, or one.
    void writeFloat(const std::string& key, float value);
    void writeInt(const std::string& key, int value);
    void writeBool(const std::string& key, bool value);
    void openTab(int type, bool clearSelection);
    // The info panel's row template for a row, null for a depth and kind without one.
    engine::Node* infoTemplate(const WorkshopEditorUILayer::ParamCellInfo& row) const;
    // The parameter id of info row `row`, 0 when there is none.
    int paramIdOfRow(long row) const;

    engine::Node* m_pRoot = nullptr;
    engine::ui::TableView* m_pDataObjectTableView = nullptr;
    engine::ui::TableView* m_pInfoTableView = nullptr;
    engine::ui::Text* m_pTitle = nullptr;
    engine::ui::Widget** m_pTabBtn = nullptr;
    engine::ui::Text** m_pTabTag = nullptr;
    engine::ui::Text** m_pTabNum = nullptr;
    engine::Node** m_pTabPoint = nullptr;
    engine::Node* m_pSelectedIcon = nullptr;
    engine::ui::Widget* m_pResetBtn = nullptr;
    engine::Node* m_pEmpty = nullptr;
    int m_iSelectedId = 0;
    // The workshop's editor as it is now: a logout frees it while the scene still runs out its
    // frame, so it is never kept.
    static DataEditorMgr* dataEditor();
    int m_iCurTab = kFirstTab;
    bool m_bSelectFirst = false;
    std::string m_strEditedKey;
    int m_iCampIndex = -1;
    bool m_bKeepPosition = false;
    std::vector<WorkshopEditorUILayer::ParamCellInfo> m_vecCellInfo;
    // Text and sub-data rows have no filler; the first one drawn is logged.
    bool m_bLoggedBareRow = false;
    // The one draw: the selected object's values and the tabs' changed marks, from the data
    // editor.
    void drawValues();
    ui::common::NoticeDoor m_notices{this};
    ui::common::RedrawDoor m_redraw{this, [this] { drawValues(); }, {&LogicEventSystem::DataEditorValueChange}};
};
