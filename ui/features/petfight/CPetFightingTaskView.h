#pragma once

// The level rewards of one map and difficulty: up to five pet fight tasks with their reward and
// state; a claimable one is claimed, any other shows its reward's detail. It follows the task
// store while open and tells the hub's reward button when it closes.

#include <vector>

#include "data/task/AssignTaskData.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "ui/common/RedrawDoor.h"

class LogicEventSystem;

class CPetFightingTaskView : public engine::Layer, public ILogicEventHandler {
public:
    static constexpr const char* kClassName = "CPetFightingTaskView";
    static constexpr const char* kLayout = "Gui/PetPVE_LevelReward.csb";
    static constexpr const char* kItemDetailName = "ItemDetail";
    static constexpr int kCells = 5;
    static constexpr int kPetFightTasks = 5;
    static constexpr int kTextRefused = 3004;

    static CPetFightingTaskView* create();
    const char* getKind() const override { return kClassName; }

    bool initLayer(int map, int difficulty);
    void synItems();
    void refreshUI();
    void setCell(int index);
    void onClickCellButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    // The level-reward tasks and their claim buttons, read anew from the task store.
    void drawTasks();

    // Whether a task's condition values name this map and difficulty (exactly two values).
    static bool belongsTo(const AssignTaskData& task, int map, int difficulty);

    engine::Node* getRoot() const { return rootNode; }
    const std::vector<AssignTaskData>& getTasks() const { return tasks; }

private:
    void close();
    void showRewardDetail(const AssignTaskData& task);

    engine::Node* rootNode = nullptr;
    int mapId = 0;
    int difficulty = 0;
    std::vector<AssignTaskData> tasks;

    // Last: it leaves the sets before the rest of the view goes.
    ui::common::RedrawDoor m_redraw{this, [this] { drawTasks(); }, {&LogicEventSystem::TaskInfoUpdate}};
};
