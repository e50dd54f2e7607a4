#pragma once

// The play editor tab of the editor shell: per play type (three tabs), the current level's rule
// entries (the user entries, an add row, the constant entries) and, for the selected entry,
// its parameters with the sub-parameters of the switches that are on, each opening a value
// popup or toggling in place. Rows find their parameter through the play model at each use,
// so an entry moved by a deletion or a reset never leaves a row pointing at freed data.
// Main thread only.

#include <map>
#include <string>
#include <vector>

#include "battle/match/LogicPlayMgr.h"
#include "engine/Event.h"
#include "engine/Types.h"
#include "engine/ui/Controls.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSystem.h"
#include "ui/common/NoticeDoor.h"
#include "ui/common/RedrawDoor.h"
#include "workshop/ui/EditorPartsCalls.h"
#include "workshop/ui/WorkshopEditorUILayer.h"

class PlayEditorMgr;
namespace pto::mapeditor {
class DataInfo;
class ParamData;
}  // namespace pto::mapeditor

class PlayEditorUILayer : public WorkshopEditorPanel,
                          public engine::ui::TableViewDataSource,
                          public engine::ui::TableViewDelegate {
public:
    static constexpr const char* kLayout = "Gui/CreativeWorkshop_GameplayEditor.csb";
    static constexpr const char* kRootName = "PlayEditor";
    static constexpr int kTabCount = 3;
    // Play type 10360 holds at most this many user entries.
    static constexpr int kMaxTeamEntries = 5;
    static constexpr int kTeamLimitText = 100185;
    static constexpr int kTextRowLimit = 20;
    static const engine::Color4B kActiveTabLabel;
    static const engine::Color4B kTabLabel;

    static PlayEditorUILayer* create();
    PlayEditorUILayer();
    ~PlayEditorUILayer() override;

    bool init() override;
    void update(float dt) override;
    void deInit() override;
    void initMutableParamDescList();
    void initUI();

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
    // A cell out of view may be dropped when it fits no row: the selection forgets it.
    void tableCellWillRecycle(engine::ui::TableView* table, engine::ui::TableViewCell* cell) override;

    void setTab(int tab);
    static int TabIndexToPlayType(int tab) { return tab * 10000 + LogicPlayMgr::PLAY_TYPE_TEAM; }
    static int PlayTypeToTabIndex(int playType) { return playType / 10000 - 1; }
    void initDataObjectList(int tab);
    void loadDataObjectList(bool keepOffset);
    void loadInfoPanel(const pto::mapeditor::DataInfo& entry, bool keepOffset);
    void SelectDataObject(engine::Node* cell);
    void AddDataObject();
    void DelDataObject(int row);
    void ShowEmptyInfoPanel(bool empty);
    void initCellInfoList(const pto::mapeditor::DataInfo& entry, int depth);
    // 1 user entry, 2 the add row, 0 constant entry.
    int getDataObjectCellType(int row) const;
    int CellIndexToEditorDataIndex(int row) const;
    // The parameter of a row of the parameter table, looked up now; none for a row the selected
    // entry has no parameter for. Valid until the play model changes.
    const pto::mapeditor::ParamData* GetParamData(int row) const;

    void onClickExit(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickReset(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickPage(engine::Ref* sender, engine::ui::TouchEventType type);
    // The sender is an entry row's "Cell" node, tagged with its row.
    void onClickCell(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickIcon(engine::Ref* sender, engine::ui::TouchEventType type);
    // The sender is a parameter row's cell, tagged with its row.
    void onClickNumberVar(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickEnumVar(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickTextVar(engine::Ref* sender, engine::ui::TouchEventType type);
    void onCheckBoolVar(engine::Ref* sender, engine::ui::CheckBox::EventType event);
    static bool IsShowedSelectFlag(engine::Node* node);
    static void ShowSelectFlag(engine::Node* node, bool show);

    bool onNumberValueEditComplete(const LogicEventArgs& args);
    bool onEnumValueEditComplete(const LogicEventArgs& args);
    bool onTextValueEditComplete(const LogicEventArgs& args);

    // What tests and the shell read.
    int currentPlayType() const { return m_iCurPlayType; }
    // The current play type, 20360 read as 40360 while the level is in victory mode.
    int effectivePlayType() const;
    int selectedRow() const { return m_iSelectedRow; }
    int editedRow() const { return m_iEditedRow; }
    const std::vector<WorkshopEditorUILayer::ParamCellInfo>& rows() const { return m_vecCellInfo; }
    engine::ui::TableView* entryTable() const { return m_pDataObjectTableView; }
    engine::ui::TableView* paramTable() const { return m_pInfoTableView; }
    engine::Node* rootNode() const { return m_pRoot; }
    engine::ui::Text* previewText() const { return m_pPreviewText; }
    engine::ui::Widget* tabButton(int i) const {
        return m_pTabBtn != nullptr && i >= 0 && i < kTabCount ? m_pTabBtn[i] : nullptr;
    }

private:
    LogicPlayMgr* playMgr() const;
    LogicPlayMgr::LevelData* curLevel() const;
    const pto::mapeditor::DataInfo* selectedEntry() const;
    // A row's place: its parameter's position in the entry, then in each switch's sub-entry.
    std::vector<int> pathOfRow(int row) const;
    engine::Node* infoTemplate(const WorkshopEditorUILayer::ParamCellInfo& row) const;
    void reloadEntries(bool keepOffset);
    template <class T>
    void writeRow(int row, const T& value);

    engine::Node* m_pRoot = nullptr;
    engine::ui::Text* m_pPreviewText = nullptr;
    engine::ui::TableView* m_pDataObjectTableView = nullptr;
    engine::ui::TableView* m_pInfoTableView = nullptr;
    engine::ui::Text* m_pTitle = nullptr;
    engine::ui::Widget** m_pTabBtn = nullptr;
    engine::ui::Text** m_pTabTag = nullptr;
    engine::Node* m_pSelectCell = nullptr;
    engine::ui::Widget* m_pResetBtn = nullptr;
    engine::Node* m_pEmpty = nullptr;
    // The workshop's editor as it is now: a logout frees it while the scene still runs out its
    // frame, so it is never kept.
    static PlayEditorMgr* playEditor();
    int m_iCurPlayType = LogicPlayMgr::PLAY_TYPE_TEAM;
    bool m_bSelectFirst = false;
    int m_iSelectedRow = -1;
    int m_iEditedRow = -1;
    std::map<int, std::string> m_mapMutableParamDesc;
    std::vector<WorkshopEditorUILayer::ParamCellInfo> m_vecCellInfo;
    // The one draw: the selected entry's panel, the object list and its preview, from the
    // play editor.
    void drawValues();
    ui::common::NoticeDoor m_notices{this};
    ui::common::RedrawDoor m_redraw{this, [this] { drawValues(); }, {&LogicEventSystem::PlayValueChange}};
};
