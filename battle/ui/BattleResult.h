#pragma once

// The older single-page result screen for a hero that left after passing the score limit:
// score, kills, deaths, kill-streak title, skills, grade badge and a gold reward that a
// falling chest brings; share, play again and quit. No flow of the game opens it.

#include <string>

#include "engine/Node.h"
#include "engine/ui/Widget.h"

class HeroLeaveForOverScoreArgs;

class BattleResult : public engine::Layer {
public:
    using TouchEventType = engine::ui::TouchEventType;
    static constexpr int kGoldItem = 10110;
    static constexpr int kSkillIcons = 10;
    static constexpr int kShareText = 10;
    static constexpr float kChestTime = 1.5f;

    static BattleResult* create() { return engine::createObject<BattleResult>(); }

    bool initLayer(const HeroLeaveForOverScoreArgs& args);
    void setSkillIcon(std::string icon, int n);
    void playGoldCoinAnim();
    void playGoldCoinAnimCallBack(float);
    void onClickShareButton(engine::Ref* sender, TouchEventType type);
    void onClickAgainButton(engine::Ref* sender, TouchEventType type);
    void onClickHomeButton(engine::Ref* sender, TouchEventType type);
    void onClickCoinCloseButton(engine::Ref* sender, TouchEventType type);

    // The gold of a score: every row below the module's row, and the module's row or a later
    // one by the score's threshold.
    static int goldForScore(int score);

    // Read by tests.
    engine::Node* getLayout() const { return m_layout; }
    int getGold() const { return m_gold; }
    bool isAnimating() const { return m_animating; }

private:
    void leave(bool again);

    engine::Node* m_layout = nullptr;
    int m_gold = 0;
    bool m_animating = false;
};
