#pragma once

// The fight level panel of the standard result screen: the tier and stars before the match,
// then a step machine that walks to the tier and stars after it (star loss or gain, promotion,
// demotion along the season's opened list), the protect-score gauge, the rank tips and the
// info bubble. The star-protection card replays its restorations through it.

#include <array>
#include <string>

#include "common/common.pb.h"
#include "engine/Types.h"

namespace engine {
class Node;
class Ref;
}  // namespace engine
namespace engine::ui {
enum class TouchEventType;
}
namespace zeph::net {
class PtoWatcher;
}
namespace pto {
class Message;
}

namespace battleresult {

// A star-protection card's result, in the order of the server's event.
using StarCardResult = std::array<int, 6>;
enum StarCardField { kOldLevel, kOldStar, kNewLevel, kNewStar, kOldPoint, kNewPoint };

class FightLevelPanel {
public:
    static constexpr float kFightLevelCloseLock = 3.0f;
    static constexpr float kDemotionWait = 2.0f;

    // `screen` runs the panel's delayed steps.
    explicit FightLevelPanel(engine::Node& screen) : m_screen(screen) {}
    FightLevelPanel(const FightLevelPanel&) = delete;
    FightLevelPanel& operator=(const FightLevelPanel&) = delete;

    // Finds the panel ("RankChange") below the page root and binds its close button; false
    // without one. The screen's page layout plays the rank tip and the bubbles.
    bool attach(engine::Node* pageRoot, engine::Node* layout);
    engine::Node* node() const { return m_fightLevelPanel; }
    engine::Node* fightPanelChild(const std::string& path) const;
    // The page is shown: a message that comes now starts the steps at once, and the close
    // button stays locked a while.
    void reveal();
    // The close lock runs down and the gauge moves.
    void update(float dt);

    void processSSyncFightLevel(pto::Message* message, zeph::net::PtoWatcher* watcher);
    void updateFightLevelAni(float);
    void playFightLevelTips(engine::Node* panel, int textId);
    void playStarLoseParticle();
    void onClickFightLevelInfo(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickHideFightLevel(engine::Ref* sender, engine::ui::TouchEventType type);

    // --- what the star-protection card reads and replays
    // The steps are done and the gauge is idle.
    bool isSettled() const { return m_fightLevelAniStep == 4 && m_protectScoreAniMode == 0; }
    bool isAniDeferred() const { return m_fightLevelAniDeferred; }
    bool isProtectScoreDrained() const { return m_protectScoreDrained; }
    // The steps end on the card's level and stars; the widget shows the state after the loss
    // (the card's replay brings back the stars).
    void holdForStarCard(const StarCardResult& card);
    // The gauge stops at zero and the steps end on the card's level and stars.
    void emptyGaugeForStarCard(const StarCardResult& card);
    // The card's restoration of a lost star or tier.
    void restoreStarsByCard(const StarCardResult& card);
    // The card's restoration of a spent protect score: the steps run again from the gauge.
    void refillGaugeByCard(const StarCardResult& card);

    int getFightLevelAniStep() const { return m_fightLevelAniStep; }
    int getProtectScoreAniMode() const { return m_protectScoreAniMode; }
    int getShowFightLevel() const { return m_showFightLevel; }
    int getShowFightStar() const { return m_showFightStar; }
    float getShowProtectScore() const { return m_showProtectScore; }
    bool isFightLevelDown() const { return m_fightLevelDown; }
    bool isProtectScoreSpent() const { return m_protectScoreSpent; }

private:
    void setFightLevelWidget(int level, int stars);
    // One star gained on the tier's star cells (or the rank widget); true on a promotion.
    void runStarGain(int starCount, bool promotionSound);
    void startGauge(float from, float to, int mode);
    void runGauge(float dt);
    void updateGaugeDisplay();

    engine::Node& m_screen;
    engine::Node* m_layout = nullptr;
    engine::Node* m_fightLevelPanel = nullptr;
    bool m_fightLevelDown = false;
    pto::common::SSyncFightLevel m_fightLevelInfo;
    int m_showFightLevel = 0;
    int m_showFightLevelIndex = 0;
    int m_showFightStar = 0;
    int m_fightLevelAniStep = 0;
    float m_showProtectScore = 0.0f;
    float m_targetProtectScore = 0.0f;
    int m_protectScoreMax = 0;
    int m_protectScoreAniMode = 0;
    float m_fightLevelCloseLock = 0.0f;
    bool m_fightLevelAniDeferred = true;
    engine::Vec2 m_starLosePos;
    engine::Node* m_starLoseParent = nullptr;
    bool m_protectScoreSpent = false;
    bool m_protectScoreDrained = false;
};

}  // namespace battleresult
