/*
 * Declares a table window that is drawn by one function, drawPass, which a redraw door runs when
 * the store reports BattlePassInfoChange. The table base class reaches it through the overridden
 * hooks for counts, cells, touches and scrolling. The pass list and the two task lists are held
 * here by value, so a store change shows in them only after they are filled again. The public
 * getters expose the current state without changing it.
 */
#pragma once

// The full-screen battle pass window: the level page (level, experience, the reward table of
// the two passes, the next highlighted reward, the purchase buttons) and the task page (weekly
// and lasting tasks, the task box). It reads everything from the battle pass store.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "activity/activity.pb.h"
#include "data/battlepass/CBattlePassDataMgr.h"
#include "events/LogicEventSet.h"
#include "events/LogicEventSystem.h"
#include "ui/common/Asker.h"
#include "ui/common/RedrawDoor.h"
#include "ui/common/TableViewBaseView.h"

namespace engine {
// Forward declarations are enough here because the header only holds pointers to these types; a
// source file that calls their methods needs the full headers.
class Timeline;
}
namespace engine::ui {
class ListView;
class Widget;
}  // namespace engine::ui

class CBattlePassView : public CTableViewBaseView {
public:
    // The enum is unscoped, so its values pass to setTab, which takes a plain int, without a cast.
    // The compiler therefore does not stop a number other than 0 or 1.
    enum TabType { LevelTab = 0, TaskTab = 1 };

    static constexpr const char* kClassName = "CBattlePassView";
    static constexpr const char* kLayout = "Gui/BattlePass.csb";
    static constexpr const char* kTimerKey = "updateTime";
    static constexpr const char* kLevelUpName = "CLevelUpView";
    static constexpr const char* kBuyLevelName = "CBuyLevelView";
    static constexpr const char* kBuyPassName = "BuyPassView";
    static constexpr const char* kSuperBoxName = "CBattlePassSuperBoxView";
    static constexpr const char* kRankingName = "RankingListHUD";
    static constexpr const char* kRulesName = "CommonRulerTipsView";
    static constexpr int kRuleId = 303;
    static constexpr int kExchangeJump = 15900;
    static constexpr int kRankingPage = 19;

    static CBattlePassView* create();
    CBattlePassView();
    ~CBattlePassView() override;

    bool initLayer();
    void initData() override;
    using CTableViewBaseView::tableCellTouched;
    // This override alone would hide the base's other tableCellTouched overloads; the using
    // declaration above keeps them callable on this type.
    void tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell, engine::Touch* touch) override;
    void scrollViewDidScroll(engine::ui::TableView* table) override;
    void setCell(engine::Node* item, TableViewSign sign, long line, uint32_t index) override;
    void setCellForLine(engine::Node* cell, TableViewSign sign, long line) override;
    // Does nothing when called; a changed pass reaches the screen through m_redraw.
    void refreshUI() {}

    void syncData();
    void setInfo();
    void setTab(int tab);
    void setSpecielReward(int32_t x);
    void setTaskTab(int32_t tab);
    void playBoxAnim();
    void updateTime(float dt);
    void setItemNodeView(engine::Node* cell, int32_t itemId, int32_t count, bool reachable, bool selected, bool rewarded,
                         bool claimable);
    void setList();
    void setListCell(engine::Node* cell, const pto::activity::TaskInfo& task);
    void openSuperBoxView(bool claimable, int32_t passIndex, int32_t level);
    void openBuyBattlePassView();
    void onClickBox();
    void onClickGetLevel();

    engine::Node* root() const { return m_pRoot; }
    // Gives the first table only, and null while the base holds none, so callers must check it.
    engine::ui::TableView* table() const { return m_TableViews.empty() ? nullptr : m_TableViews[0]; }
    // An empty count list and a first count of 0 both give 0, so the result does not tell whether
    // the table has been set up.
    long cellCount() const { return m_ItemCounts.empty() ? 0 : static_cast<long>(m_ItemCounts[0]); }
    int32_t getShownSpecialLevel() const { return shownSpecialLevel; }
    int32_t getTaskTab() const { return taskTab; }
    std::pair<int32_t, int32_t> getSelectedCell() const { return selectedCell; }
    engine::Timeline* getTimeline() const { return timeline; }

private:
    // The pass from the store: level, exp, rewards table, tasks of the tab shown, the box.
    void drawPass();
    // The fine reward panel of the level the scroll shows.
    void drawSpecialReward();
    void bindButtons();
    void closeSelf();
    void claimTask(uint32_t taskId);
    void showLevelUp();
    bool passTwoOwned() const;

    engine::ui::ListView* taskList = nullptr;
    engine::ui::Widget* taskCellTemplate = nullptr;
    std::vector<CBattlePassDataMgr::BattlePassInfo> passInfos;
    std::vector<int32_t> fineRewardLevels;
    int32_t level = 0;
    int32_t shownSpecialLevel = 0;
    // Starts at -1, -1, which no zero-based position can equal.
    std::pair<int32_t, int32_t> selectedCell{-1, -1};
    int32_t taskTab = 0;
    std::vector<pto::activity::TaskInfo> weekTasks;
    std::vector<pto::activity::TaskInfo> lastingTasks;
    engine::Timeline* timeline = nullptr;
    engine::Node* seasonTimeText = nullptr;
    engine::Node* weekTimeText = nullptr;
    float cell2X = 0.f;
    float cell1X = 0.f;
    engine::Node* expRedPoint = nullptr;
    // This member and the next take this during construction, after the fields above have their
    // initial values. Members are destroyed in reverse order, so the door goes first, then the
    // asker, and only then the lists; keep both declared last.
    ui::common::Asker m_asker{"CBattlePassView", this};
    ui::common::RedrawDoor m_redraw{this, [this] { drawPass(); }, {&LogicEventSystem::BattlePassInfoChange}};
};
