#pragma once

// The battle-royale overlay: players alive, the safe-zone timer and banners, a two-line kill
// feed and the panel of collected or dropped items. Map scripts drive the timer, the danger
// state and the items through entity functions with event id 3; kills come from the match.

#include <rapidjson/document.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "battle/match/PlayerInfoManager.h"
#include "events/LogicEventSet.h"

namespace engine {
class Timeline;
namespace ui {
class ListView;
class Text;
}  // namespace ui
}  // namespace engine
class LogicEventArgs;

struct CollectItemsData {
    int count = 0;
    int textId = 0;
};

struct KILL_INFO_PUBG {
    float time = 0.f;
    std::string text;
};

class BattleHUD_PUBG : public engine::Layer, public ILogicEventHandler {
public:
    static constexpr const char* kLayout = "Gui/BattleHUD_PUBG_1.csb";
    static constexpr const char* kName = "BattleHUD_PUBG";
    static constexpr int kEntityFuncId = 3;
    static constexpr float kKillLineSeconds = 5.f;
    static constexpr const char* kPackageKind = "rune/beibao.png";

    static BattleHUD_PUBG* create();
    ~BattleHUD_PUBG() override;
    const char* getKind() const override { return "BattleHUD_PUBG"; }
    bool init() override;
    void show();
    void hide();
    void updatePUBG(float dt);
    // The battle HUD steps its hosted panels through the node's frame step.
    void update(float dt) override { updatePUBG(dt); }
    void checkMain();
    bool onEntityFunc(const LogicEventArgs& args);
    bool onHeroKilled(const LogicEventArgs& args);
    // One parameter text of a script function (the entity-function event's checks passed).
    void applyScript(const std::string& text);
    void showDropItems(const std::string& icons, const std::string& descriptions);
    void showColloctItems();
    void setDangerousUI();
    // The kill feed as the player store's latest deaths and the battle time give it, at the
    // opening, at each kill and at each frame.
    void drawKillFeed();

    engine::Node* getLayout() const { return root; }
    const std::map<std::string, CollectItemsData>& getCollectItems() const { return collectItems; }
    const std::vector<KILL_INFO_PUBG>& getKillInfos() const { return killInfos; }
    int getShadowMode() const { return shadowMode; }
    int getShadowCountDown() const { return shadowCountDown; }
    float getShadowStart() const { return shadowStart; }
    bool isInDanger() const { return inDanger; }
    int getLastCountdownSecond() const { return lastCountdownSecond; }

private:
    // False when the rest of the list is to be ignored.
    bool applyElement(const rapidjson::Value& e, unsigned index);
    bool applyShadowMode(const rapidjson::Value& e);
    void playBanner(bool star);
    // The players alive, as the player store holds them.
    void drawAlive();
    // A death's line; none for a victim the player store does not hold.
    static std::optional<std::string> killLine(const PlayerInfoManager::KillRecord& k);
    engine::Timeline* timelineOf(engine::Node* n) const;
    static float now();

    engine::Node* root = nullptr;
    engine::Node* shadowTimer = nullptr;
    engine::ui::Text* lampTag = nullptr;
    engine::Node* shadowBanner = nullptr;
    engine::Node* readyTime = nullptr;
    engine::Node* alivePanel = nullptr;
    engine::ui::Text* aliveNum = nullptr;
    engine::Node* packPanel = nullptr;
    engine::ui::ListView* packList = nullptr;
    engine::Node* killCell1 = nullptr;
    engine::Node* killCell2 = nullptr;
    std::map<std::string, CollectItemsData> collectItems;
    float shadowStart = 0.f;
    int shadowCountDown = -1;
    int shadowMode = -1;
    bool inDanger = false;
    std::vector<KILL_INFO_PUBG> killInfos;  // the lines drawn last
    // The last countdown second that played the countdown animation (this HUD's own: a second
    // left over from an earlier battle must not swallow the next one's).
    int lastCountdownSecond = 0;
    bool subscribed = false;
};
