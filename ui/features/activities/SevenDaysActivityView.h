#pragma once

// The seven-day quest window: one tab per day (locked until its day comes), the selected
// day's tasks with their go and take buttons, the activity's remaining time, and the stage
// rewards of the finished-task count.

#include "engine/Node.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "events/LogicEventSystem.h"
#include "ui/common/RedrawDoor.h"

namespace engine::ui {
class ListView;
}

class SevenDaysActivityView : public engine::Layer {
public:
    static constexpr const char* kClassName = "SevenDaysActivityView";
    static constexpr const char* kLayout = "Gui/Seven.csb";
    static constexpr int kTextProgress = 15033;
    static constexpr int kTextLocked = 191101;

    static SevenDaysActivityView* create();
    ~SevenDaysActivityView() override = default;
    bool init() override;

    void initTabBtns();
    void initTabGetRewardFlag();
    void updateActivityState(float dt);
    void onClickTabBtn(engine::Ref* sender);
    void refreshTaskList();
    void onClickTaskGotoUIButton(engine::Ref* sender);
    void onClickTaskGetButton(engine::Ref* sender);
    void initTotalRewords();
    void onClickStageRewardGetButton(engine::Ref* sender);
    // The whole window from the seven-day store, on the day the window shows.
    void drawWeek();
    void onClickBtnClose(engine::Ref* sender);

    engine::Node* root() const { return m_rootNode; }
    int selectedDay() const { return m_selectedDay; }
    engine::ui::ListView* taskList() const { return m_taskList; }

private:
    void setTabLooks(engine::Node* tab, bool selected);
    void applyLocks(int64_t now);
    void drawTimeLeft(int64_t now);

    engine::Node* m_rootNode = nullptr;
    int m_selectedDay = 1;
    engine::ui::Widget* m_cellTemplate = nullptr;
    engine::ui::ListView* m_taskList = nullptr;
    ui::common::RedrawDoor m_redraw{
        this, [this] { drawWeek(); }, {&LogicEventSystem::WeeklyActivityTaskUpdate, &LogicEventSystem::WeeklyActivityUpdate}};
};
