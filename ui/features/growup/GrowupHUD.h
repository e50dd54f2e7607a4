#pragma once

// The growth road: one lobby window of five tabs (the current main-line task, the daily tasks,
// the paged level road, the group task chains, the guide of strategies and heroes). It shows
// the task store's state, sends claims and replacements through it and draws its panels through
// the redraw door on every task change (and the month card's, which adds daily resets). Page layouts come from GrowupLayoutCache and outlive the window: every attach binds
// the page's buttons to the attaching window and drops the bindings it does not set.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "ui/common/RedrawDoor.h"

struct AssignTaskData;
struct GuildStrategyData;

class GrowupHUD : public engine::Layer {
public:
    static constexpr const char* kClassName = "GrowupHUD";
    static constexpr const char* kLayout = "Gui/Growup_Main.csb";
    static constexpr const char* kStrategyLayout = "Gui/Growup_Guide_GetWay.csb";
    static constexpr const char* kDetailLayout = "Gui/Growup_Guide_Detail.csb";
    static constexpr const char* kSkillTipsLayout = "Gui/SkillTips_Detail.csb";
    static constexpr int kTabCount = 5;
    static constexpr int kTextNotSent = 3004;
    static constexpr int kTextWaiting = 319;
    static constexpr int kTextDailyTimer = 5059;
    static constexpr int kTextNoDailyTimer = 5056;
    static constexpr int kTextProgress = 5054;
    static constexpr int kTextNoGrowthTask = 5055;
    static constexpr int kTextResetsLeft = 5057;
    static constexpr int kTextResetsLeftMonthCard = 5064;
    static constexpr int kTextGo = 9501;
    static constexpr int kTextGet = 9502;
    static constexpr int kTextGot = 9503;
    static constexpr int kTextCount = 15033;
    static constexpr int kTextNoWay = 1561;
    static constexpr int kTextPetFightLevel = 90027;
    static constexpr int kPetFightLevelSetting = 6770240;
    static constexpr int kPetUpgradeTask = 780320;
    static constexpr float kTimeInterval = 1.0f;
    static constexpr float kPreloadInterval = 0.5f;
    static constexpr float kRemoveDelay = 0.01f;
    static constexpr float kPageScrollThreshold = 80.f;

    using Handler = void (GrowupHUD::*)(engine::Ref*, engine::ui::TouchEventType);
    using Bound = std::function<void(engine::Ref*, engine::ui::TouchEventType)>;

    static GrowupHUD* create();
    GrowupHUD();
    ~GrowupHUD() override;
    bool init() override;

    // Window shell.
    void show(int tab);
    void initTab(int tab);
    // A tab of -1 chooses at each draw the first with a reward to claim, until one is pressed.
    void setTab(int tab);
    int shownTab() const;
    void jumpTab(int tab) { setTab(tab); }
    void refreshUI();
    void hide();
    void delayHide(float dt);
    void refreshRedPoint();
    void updateTime(float dt);
    void updatePreloadTime(float dt);
    void formatTimeString(double seconds, int textId);
    static double getCurrTimeSecond();
    static double getCurrExpireTime();
    bool onUpdateTaskInfo();
    void onClickTabButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickClose(engine::Ref* sender, engine::ui::TouchEventType type);

    // Level road.
    void refreshLevelRewardPanel();
    void refreshPageView(engine::Node* page);
    void setLevelPageMap(int p);
    void pageViewEvent(engine::Ref* sender, engine::ui::PageView::EventType type);
    void onPageTouchEvent(engine::Ref* sender, engine::ui::TouchEventType type) {}
    void preloadLevelPanel();
    void onClickTaskGetButton(engine::Ref* sender, engine::ui::TouchEventType type);

    // Growth and daily tasks.
    void refreshGrowupTaskPanel();
    void refreshDailyTaskPanel();
    void setDailyTaskCellByTaskData(engine::Node* cell, const AssignTaskData& task);
    void onClickTaskGotoUIButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickChangeDailyTaskButton(engine::Ref* sender, engine::ui::TouchEventType type);
    // Sends the pet upgrade tutorial's first step. Its waiting box, shown only when the step went
    // out, belongs to `owner`, the window the task's jump opened to show the guide: it ends with
    // the tutorial's answer, a lost connection or that window. No owner, no box.
    static bool showGuide(engine::Node* owner);

    // Group tasks.
    void refreshGroupTaskPanel();
    void reloadGroupTaskListView();
    void setGroupTab(int bigType);
    void onClickGroupTabButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void setGroupTaskCellByTaskData(engine::Node* row, const AssignTaskData& task);
    void setSubGroupTaskCellByTaskData(engine::Node* subRow, const AssignTaskData& task);
    void onClickOpenGroupSubTaskButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickCloseGroupSubTaskButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void cleanExpandSubListForGroupStatus() { m_groupExpanded.clear(); }

    // Guide.
    void refreshGuideTaskPanel();
    void setGuildTab(int tab);
    void onClickGuildTabButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickStrategyButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void refreshGuildStrategy(int category);
    void reloadGuildStrategyListView(int category);
    void setGuildStrategyCellByData(engine::Node* row, const GuildStrategyData& strategy);
    void onClickStrategyGoButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickStrategyClose(engine::Ref* sender, engine::ui::TouchEventType type);
    void reloadGuildHeroInfoListView();
    void setGuildHeroInfoCellByData(engine::Node* cell, int heroIndex);
    void onClickHeroInfoButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void refreshHeroInfo(int heroId);
    void onClickHeroDetailSwitchButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickHeroDetailBuyButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickHeroDetailGoButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickHeroInfoClose(engine::Ref* sender, engine::ui::TouchEventType type);

    // A touch handler that reaches this window only while it exists.
    Bound bound(Handler fn) const;
    bool bindTo(engine::Node* button, Handler fn) const;

    engine::Node* root() const { return m_root; }
    engine::ui::PageView* pageView() const { return m_pageView; }
    int currentGroupTab() const { return m_groupTab; }
    int currentGuideTab() const { return m_guideTab; }
    bool preloadPending() const { return m_preloadPending; }
    const std::string& timeText() const { return m_timeText; }
    engine::Node* strategyPopup() const { return m_strategyPopup; }
    engine::Node* heroDetail() const { return m_heroDetail; }
    const std::vector<int>& heroIds() const { return m_heroIds; }
    int heroPosition() const { return m_heroPosition; }
    // The page of tab n (1 to 5) once attached, else null.
    engine::Node* page(int n) const;

private:
    // Attaches page n from the cache; `fresh` tells whether this window attached it now.
    engine::Node* attachPage(int n, bool* fresh = nullptr);
    bool pageShown(int n) const;
    // The window's tab bar and pages for the tab shown now.
    void redrawTabs();
    // Tabs "Tab_1", "Tab_2", ... of a page: tagged, bound, the current one not bright and marked.
    void redrawSubTabs(engine::Node* page, int current, Handler fn);
    void expandChain(int taskId, bool expanded);
    void removeSelf();
    void addHeroDetailBackKey();

    engine::Node* m_root = nullptr;
    engine::ui::PageView* m_pageView = nullptr;
    engine::ui::ListView* m_pageIndicators = nullptr;
    std::map<int, std::vector<engine::ui::Widget*>> m_groupCells;
    std::map<int, std::map<int, bool>> m_groupExpanded;
    int m_groupTab = 1;
    engine::Node* m_groupRowTemplate = nullptr;
    engine::Node* m_groupSubRowTemplate = nullptr;
    engine::ui::ListView* m_groupList = nullptr;
    engine::ui::ListView* m_groupSubListTemplate = nullptr;
    engine::Node* m_dailyTimerText = nullptr;
    engine::Node* m_noDailyTimerText = nullptr;
    std::string m_timeText;
    bool m_preloadPending = true;
    engine::ui::ListView* m_heroList = nullptr;
    engine::ui::ListView* m_strategyList = nullptr;
    engine::Node* m_strategyRowTemplate = nullptr;
    engine::Node* m_heroRowTemplate = nullptr;
    engine::Node* m_strategyPopup = nullptr;
    engine::Node* m_heroDetail = nullptr;
    engine::Node* m_heroLeft = nullptr;
    engine::Node* m_heroRight = nullptr;
    int m_heroPosition = 0;
    std::vector<int> m_heroIds;
    std::vector<engine::Node*> m_heroRows;
    int m_guideTab = 1;
    int m_pickedTab = -1;
    bool m_removing = false;
    // Shared with confirm boxes: reset when the window goes.
    std::shared_ptr<GrowupHUD*> m_handle;
    // The daily page counts its resets with the month card's extra ones.
    ui::common::RedrawDoor m_redraw{this, [this] { refreshUI(); },
                                    {&LogicEventSystem::TaskInfoUpdate, &LogicEventSystem::RechargeOpen}};
};
