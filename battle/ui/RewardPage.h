#pragma once

// The reward page of the standard result screen: the items won with their reason tags, the
// coin and star effects, the coin-limit tip, the double-reward badge, the own row's mastery
// change, and the experience bar that runs to the new level and ends on the level-up popup.

class LogicEventArgs;
namespace engine {
class Node;
}
namespace engine::ui {
class LoadingBar;
}
namespace pto::common {
class SSyncGameOverInfo;
}

namespace battleresult {

class RewardPage {
public:
    static constexpr int EXP_ITEM_ID = 1510110;
    static constexpr int EXP_BAR_ANIM_TIME = 1;
    static constexpr float MIN_EXP_BAR_ANIM_SPEED = 10.0f;
    static constexpr int kRewardLayouts = 6;

    // `screen` runs the page's delayed effects and holds the level-up popup.
    explicit RewardPage(engine::Node& screen) : m_screen(screen) {}
    RewardPage(const RewardPage&) = delete;
    RewardPage& operator=(const RewardPage&) = delete;

    // The game-over panel (items and experience bar) and the screen's page layout (the own row).
    void attach(engine::Node* gameOverLayout, engine::Node* layout);
    // The items' entrance and, with the experience bar, its intro, at whose end the bar runs;
    // then draw().
    void show(const pto::common::SSyncGameOverInfo* summary, bool withExpBar);
    // The items and the own row's mastery from the summary (null when none came), as they stand.
    void draw(const pto::common::SSyncGameOverInfo* summary);
    void refreshDoubelReward();
    void initExpBar();
    // The bar's start again from what the role holds (a sync wrote it), until its run began.
    void redrawExpBar();
    void playExpBarAnim();
    // A frame of the bar's run, while it runs.
    void update(float dt);
    bool onGetExp(const LogicEventArgs& args);

    int getIncreasedExp() const { return m_increasedExp; }
    int getIncreasedLevel() const { return m_increasedLevel; }
    float getExpBarTarget() const { return m_expBarTarget; }
    float getExpBarSpeed() const { return m_expBarSpeed; }
    bool isExpBarAnimating() const { return m_expBarAnimating; }

private:
    void showItems(engine::Node* area, const pto::common::SSyncGameOverInfo& info);
    // The items to show: all but the experience.
    static int itemCount(const pto::common::SSyncGameOverInfo& info);
    void showMastery(const pto::common::SSyncGameOverInfo* info);
    void updateExpBarAnim(float dt);

    engine::Node& m_screen;
    engine::Node* m_gameOverLayout = nullptr;
    engine::Node* m_layout = nullptr;
    engine::ui::LoadingBar* m_expBarOld = nullptr;
    engine::ui::LoadingBar* m_expBarNew = nullptr;
    engine::Node* m_expLevelText = nullptr;
    bool m_expBarAnimating = false;
    bool m_expBarRun = false;  // its run began: from then on the bar shows the match's gain
    int m_increasedExp = 0;
    int m_increasedLevel = 0;
    int m_expBarLevelsShown = 0;
    float m_expBarSpeed = 0.0f;
    float m_expBarTarget = 0.0f;
};

}  // namespace battleresult
