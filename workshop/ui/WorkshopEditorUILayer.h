#pragma once

// The editor shell above the map view: the frame layout with its four tabs (map editor, play
// editor, data editor, map settings), each a panel made on its first opening and then only
// hidden and shown; every switch and the exit save the document. It also hands the map
// editor panel's stick to the map view and holds the row fillers every panel draws a
// parameter with. Main thread only.

#include <cstdint>

#include "engine/Node.h"
#include "engine/Types.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSystem.h"
#include "ui/common/NoticeDoor.h"

namespace pto::mapeditor {
class ParamData;
}

class WorkshopEditorMapView;
class WorkshopEditorPanel;
class WorkshopConfigHUD;

class WorkshopEditorUILayer : public engine::Layer {
public:
    enum Tab { kTabMapEditor = 0, kTabPlayEditor = 1, kTabDataEditor = 2, kTabSettings = 3 };
    static constexpr int kTabCount = 4;
    static constexpr const char* kLayout = "Gui/CreativeWorkshop.csb";
    static constexpr const char* kRootName = "CreativeWorkshopEditor";
    static constexpr int kRootZOrder = 2;
    static constexpr int kPanelZOrder = 1;
    static constexpr int kExitAskText = 100160;
    // The document could not be written: the edits are only in memory.
    static constexpr int kSaveFailedText = 40410;
    static constexpr int kSizeResetText = 100197;
    static constexpr int kLobbyWorkshopPage = 3;
    // The stick when nothing is pressed.
    static constexpr int kStickIdle = -1;

    // White for a parameter at its default value, green for a changed one.
    static const engine::Color4B NORMAL_COLOR;
    static const engine::Color4B CHANGE_COLOR;

    // A row of the panels' parameter tables.
    struct ParamCellInfo {
        int32_t depth = 0;
        int32_t kind = 0;
    };

    // Null when the layer cannot be initialised.
    static WorkshopEditorUILayer* create();
    ~WorkshopEditorUILayer() override;

    bool init() override;
    void deInit();
    void update(float dt) override;

    void SelectTab(int tab);
    // Stores the tab and the buttons' bright states, without saving or opening anything.
    void SetTab(int tab);
    void OpenMapEditor();
    void OpenPlayEditor();
    void OpenDataEditor();
    void OpenSettingPanel();
    bool IsMapEditorUILayerActive() const;
    bool IsPlayEditorUILayerActive() const;
    bool IsDataEditorUILayerActive() const;
    // The stick step of the frame alone.
    void UpdateStick();

    void onClickExit(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickBack(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickTab(engine::Ref* sender, engine::ui::TouchEventType type);
    bool onNoTeamInPlayEditor(const LogicEventArgs& args);
    bool onResetCustomMapSize(const LogicEventArgs& args);

    // Each draws one parameter into a cell: nothing for a null node or a parameter whose record
    // is missing.
    static void initNumberVar(const pto::mapeditor::ParamData& param, engine::Node* cell);
    static void initEnumVar(const pto::mapeditor::ParamData& param, engine::Node* cell);
    static void initBoolVar(const pto::mapeditor::ParamData& param, engine::Node* cell);
    static void initSubDataVar(const pto::mapeditor::ParamData& param, engine::Node* cell);
    static void initTextVar(const pto::mapeditor::ParamData& param, engine::Node* cell, int maxLength, int index);

    // The direction code of the stick: -1 idle, else one step per 4 degrees (0 to 89), with
    // exactly 0 and exactly 180 degrees as 89 and 44.
    static int StickDirectionCode(bool idle, float angle);
    // The code last handed to a map view, shared by all shells.
    static int s_iStickDirection;

    int currentTab() const { return m_iCurTab; }
    engine::Node* activePanel() const { return m_pActivePanel; }
    WorkshopEditorPanel* mapEditorPanel() const { return m_pMapEditorUILayer; }
    WorkshopEditorPanel* playEditorPanel() const { return m_pPlayEditorUILayer; }
    WorkshopEditorPanel* dataEditorPanel() const { return m_pDataEditorUILayer; }
    WorkshopConfigHUD* settingsPanel() const { return m_pConfigHUD; }
    engine::Node* rootNode() const { return m_pRoot; }
    engine::ui::Widget* tabButton(int i) const { return i >= 0 && i < kTabCount ? m_pTabBtn[i] : nullptr; }
    engine::ui::Widget* closeButton() const { return m_pCloseBtn; }
    engine::ui::Widget* backButton() const { return m_pBackBtn; }

private:
    void initUI();
    // Shows a panel made on first use; a panel that cannot be made leaves everything as it was.
    template <class Make>
    void openPanel(WorkshopEditorPanel*& panel, Make make);
    void show(engine::Node* panel);
    // The map view beside it in its scene, which the stick scrolls; null when there is none.
    WorkshopEditorMapView* mapView() const;

    engine::Node* m_pRoot = nullptr;
    engine::ui::Widget* m_pTabBtn[kTabCount] = {};
    engine::ui::Widget* m_pCloseBtn = nullptr;
    engine::ui::Widget* m_pBackBtn = nullptr;
    int32_t m_iCurTab = 0;
    WorkshopEditorPanel* m_pMapEditorUILayer = nullptr;
    WorkshopEditorPanel* m_pDataEditorUILayer = nullptr;
    WorkshopEditorPanel* m_pPlayEditorUILayer = nullptr;
    WorkshopConfigHUD* m_pConfigHUD = nullptr;
    engine::Node* m_pActivePanel = nullptr;
    ui::common::NoticeDoor m_notices{this};
};
