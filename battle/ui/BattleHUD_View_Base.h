#pragma once

// The common base of the two watch windows (the observer HUD and the live-spectating HUD): the
// window's layout and timeline, the match clock, one slot row per watched player, the score
// chart sampled every 5 s of battle time, the settings button and following a player by a head
// touch. The subclass builds the window, fills the followed hero's panel and seats players.

#include <array>
#include <map>
#include <string>
#include <vector>

#include "battle/ui/LineChart.h"
#include "engine/Node.h"
#include "events/LogicEventSet.h"

class LogicEventArgs;
namespace engine {
class Timeline;
class Ref;
namespace ui {
class Text;
enum class TouchEventType;
}  // namespace ui
}  // namespace engine

class PlayInfo;

class BattleHUD_View_Base : public engine::Layer, public ILogicEventHandler {
public:
    static constexpr float kScoreInterval = 5.f;
    static constexpr const char* kEmptySkillIcon = "HUD/bg_jineng.png";
    static constexpr std::array<engine::Color4B, 3> kLineColors{
        engine::Color4B{255, 54, 76, 255}, engine::Color4B{255, 234, 0, 255}, engine::Color4B{0, 216, 255, 255}};

    BattleHUD_View_Base();
    ~BattleHUD_View_Base() override;
    bool init() override;

    virtual void show() = 0;
    virtual void updateOB(float dt);
    virtual void updateMainHero() = 0;
    virtual void onEntityCreate(const LogicEventArgs& args) = 0;
    virtual void onEntityDestroy(const LogicEventArgs& args) = 0;
    // The battle HUD layer drives the window through its per-frame update.
    void update(float dt) override { updateOB(dt); }

    void loadWindow(const std::string& name);
    void updatePlayer(int key);
    void updateScores();
    void clearScores();
    void openLineChart();
    void showLineChartPage();
    void hide();
    void setSkillIcon(std::string icon, engine::Node* widget, bool flag);
    // The world layer follows another hero.
    virtual void setMainHero(int key) { mainHeroKey = key; }

    void onClickSetting(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickPlayerHead(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickLineChart(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickSwitchLineChart(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickCloseLineChart(engine::Ref* sender, engine::ui::TouchEventType type);

    // Remaining seconds of the current match state by the match clock's lengths of the opening,
    // ready and fight states, and the clock text of a number of seconds.
    float remainingTime() const;
    static float remainingTime(int state, float opening, float ready, float fight, float logicTime, float frameDelta,
                               int frame, int stateStart, int readyFrames);
    // "MM:SS" of whole seconds; a time below zero shows 00:00.
    static std::string clockText(float seconds);
    // The axis steps for a point count and a best value.
    static int timeStep(int pointCount) { return ((pointCount / 12) * 60 + 60) / 6; }
    static int scoreStep(int maxValue) { return (maxValue / 200 + 1) * 40; }

    engine::Node* getRootNode() const { return rootNode; }
    engine::Node* getLineChartWnd() const { return lineChartWnd; }
    LineChart* getLineChart() const { return lineChart; }
    const std::map<int, engine::Node*>& getPlayerSlots() const { return playerSlots; }
    const std::vector<int>& getWaitingKeys() const { return waitingKeys; }
    const std::array<LineChartLine, 3>& getScoreLines() const { return scoreLines; }
    int getMainHeroKey() const { return mainHeroKey; }
    int getLineChartPage() const { return lineChartPage; }
    float getNextScoreTime() const { return nextScoreTime; }

protected:
    // Seats a hero in the first hidden slot "P1".."P3" of a team block; false when all are
    // taken. `tips` is the placeholder prefix hidden with the slot shown (empty: none).
    bool seat(int key, engine::Node* team, const std::string& tips);
    // Frees the slot of a destroyed key, follows the smallest remaining key when it was the
    // followed one, drops a waiting key or refills from the waiting list.
    void unseat(int key, const std::string& teamPrefix, const std::string& tips);
    // Fills the children of a player row (name, flag, scores, KDA, level, head and skills).
    void fillPlayerRow(engine::Node* row, int key, bool withSelect);
    // The skill icons of a row or panel: pet, enhance skill and the picked random skills.
    void fillSkills(engine::Node* node, int key);
    // The score under the demon-king or plain badge ("Scroce_1" / "Scroce_0") and "KDA".
    static void fillScoreAndKda(engine::Node* node, const PlayInfo& p, int key);
    // The followed player's panel: the name in the camp's colour, score and KDA, and the head
    // (level, head icon and the camp's back image when the camp is known).
    static void fillFollowedPanel(engine::Node* panel, const PlayInfo& p, int key, int level);
    // The name colour and "Head/Back" image of a camp (false for another camp).
    static bool campLook(int camp, engine::Color4B& color, const char*& back);
    void writeAxisLabels();
    // The clock as the battle stands now.
    void drawClock();

    engine::Node* rootNode = nullptr;
    engine::Node* timeText = nullptr;
    int mainHeroKey = 0;
    LineChart* lineChart = nullptr;
    engine::Node* lineChartWnd = nullptr;
    int lineChartPage = 1;
    std::map<int, engine::Node*> playerSlots;
    float nextScoreTime = 0.f;
    std::array<LineChartLine, 3> scoreLines;
    engine::Timeline* timeline = nullptr;
    std::vector<int> waitingKeys;

private:
    bool subscribed = false;
};
