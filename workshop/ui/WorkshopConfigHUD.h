#pragma once

// The windows that edit the current map's and module's properties: a row per property whose
// button opens a list or text popup; the confirmed value goes through the workshop manager or
// the map editor model, and the rows follow WorkshopDataUpdate. WorkshopConfigHUD is the
// editor's map settings panel (a description page and a setting page, and the map-size
// dialog); the publishing window derives from the base too. Main thread only.

#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSystem.h"
#include "ui/common/NoticeDoor.h"
#include "ui/common/RedrawDoor.h"
#include "workshop/model/WorkshopMgr.h"

class MapEditorMgr;
class WorkshopEditorUILayer;

class WorkshopConfigBase : public engine::Layer {
public:
    // Property types 0 to 12 (WorkshopMgr::DetailMapInfoUpdateType).
    static constexpr int kTypeCount = 13;
    static constexpr const char* kMoreText = "......";

    bool init() override;
    virtual void deInit();
    virtual void initUI() = 0;
    virtual bool onEnumValueEditComplete(const LogicEventArgs& args);
    virtual bool onTextValueEditComplete(const LogicEventArgs& args);

    // Bind a row's button; the row enters the row table only when its value can be read.
    void InitEnumBtn(int type, engine::Node* row);
    void InitTextBtn(int type, engine::Node* row);
    // The current value of a property; false when it has none here.
    static bool GetDefaultIntValue(WorkshopMgr::DetailMapInfoUpdateType type, std::vector<int>& out);
    static bool GetDefaultTextValue(int type, std::string& out);
    static void UpdateEnumBtn(engine::Node* row, const std::vector<int>& indices);
    static void UpdateTextBtn(engine::Node* row, const std::string& text);
    void onClickEnumBtn(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickTextBtn(engine::Ref* sender, engine::ui::TouchEventType type);

    engine::Node* row(int type) const { return type >= 0 && type < kTypeCount ? m_pRows[type] : nullptr; }
    int editedType() const { return m_iEditType; }

protected:
    // The value a row shows: the current map's and level's. A window on a map of its own shows
    // that map's, and makes it the current one (the one the workshop edits) before an edit
    // opens and as it ends.
    virtual bool intValue(int type, std::vector<int>& out) const;
    virtual bool textValue(int type, std::string& out) const;
    virtual void selectOwnMap() {}

    engine::Node* m_pRows[kTypeCount] = {};
    int m_iEditType = -1;

private:
    void refreshRow(int type);
    // The one draw: every row the panel has, from the current map and level.
    void drawRows();

    ui::common::NoticeDoor m_notices{this};
    ui::common::RedrawDoor m_redraw{this, [this] { drawRows(); },
                                    {&LogicEventSystem::WorkshopDataUpdate, &LogicEventSystem::BGMConfigChange,
                                     &LogicEventSystem::GABConfigChange, &LogicEventSystem::MushroomConfigChange}};
};

class WorkshopConfigHUD : public WorkshopConfigBase {
public:
    static constexpr const char* kLayout = "Gui/CreativeWorkshop_Config.csb";
    static constexpr const char* kRootName = "CreativeWorkshopConfigHUD";
    static constexpr const char* kResizeName = "ResetMap";
    static constexpr int kTabCount = 2;

    static WorkshopConfigHUD* create();

    bool init() override;
    void initUI() override;
    void InitBasicUI();
    void InitDescPanel();
    void InitSettingPanel();
    void SetTab(int tab);
    void onClickTab(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickResetSize(engine::Ref* sender, engine::ui::TouchEventType type);
    void deInit() override;
    bool onEnumValueEditComplete(const LogicEventArgs& args) override;
    bool onTextValueEditComplete(const LogicEventArgs& args) override;

    WorkshopEditorUILayer* m_pOwner = nullptr;

    int currentTab() const { return m_iCurTab; }
    engine::Node* rootNode() const { return m_pRoot; }
    engine::Node* page(int i) const { return i >= 0 && i < kTabCount ? m_pPage[i] : nullptr; }
    engine::ui::Widget* tabButton(int i) const { return i >= 0 && i < kTabCount ? m_pTabBtn[i] : nullptr; }

private:
    bool shownByOwner() const;

    engine::Node* m_pRoot = nullptr;
    engine::ui::Widget* m_pTabBtn[kTabCount] = {};
    engine::Node* m_pPage[kTabCount] = {};
    int m_iCurTab = 0;
    // The workshop's editor as it is now: a logout frees it while the scene still runs out its
    // frame, so it is never kept.
    static MapEditorMgr* mapEditor();
};
