#pragma once

// The hub of the PvE world: one map of a stage group at a time (its name, picture, progress,
// saved run, stamina cost with the multi-stamina mode, and the reward box of its PvE tasks),
// the battle start, the normal and difficult switch, and the openers of map selection, the
// talent tree, the equipment-box mall, the equipment screen and the ranking. Three buttons
// carry the store's red points, refreshed every second.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/MeantPresses.h"
#include "engine/Node.h"
#include "events/LogicEventSystem.h"
#include "ui/common/Asker.h"
#include "ui/common/RedrawDoor.h"

namespace engine {
class Timeline;
namespace ui {
class CheckBox;
class ListView;
class Widget;
}  // namespace ui
}  // namespace engine
class CoinBar;

class WorldMapView : public engine::Layer, public engine::MeantPresses {
public:
    static constexpr const char* kClassName = "WorldMapView";
    // The sheet of the map cards' frames.
    static constexpr const char* kSpriteSheet = "Gui/World_Map.plist";
    static constexpr const char* kLayout = "Gui/World_Map_1.csb";
    static constexpr const char* kWaterLayout = "Gui/World_Map_shuiwen.csb";
    static constexpr int kMultiStaminaSetting = 12110240;
    static constexpr int kPveTaskType = 9;
    static constexpr int kReturnToWorldMap = 4;
    static constexpr int kRankingPage = 18;
    static constexpr float kRedPointInterval = 1.0f;
    static constexpr int kTextProgress = 120003;
    static constexpr int kTextSavedRun = 191010;
    static constexpr int kTextBoxTarget = 120005;
    static constexpr int kTextBoxClaim = 120031;
    static constexpr int kTextNoStamina = 120015;
    static constexpr int kTextVipTooLow = 11531;
    static constexpr int kTextRefusedSend = 3004;

    // One reward line of the task box.
    struct Item {
        int itemId = 0;
        int count = 0;
    };

    static WorldMapView* create();
    WorldMapView();
    ~WorldMapView() override;
    const char* getKind() const override { return kClassName; }

    bool initLayer();
    void resetSelectMap(int groupIndex);

    void onClickCloseButton();
    void onClickMallButton();
    void onClickEquipmentButton();
    void onClickTalentButton();
    void onClickRankButton();
    void onClickPlayButton();
    void onClickSelectNewButton();
    void onClickSelectNorButton();
    void onClickSelectDiffButton();
    void onClickGuildButton();
    void onClickBoxButton();
    void onClickBoxSpaceButton();
    void onCheckMultiStamina(bool selected);
    // The multi-stamina box's press is told by what it left the map at ("multi 5001 on"): the store
    // holds it, so a copy sets it again rather than turning it back.
    std::string meaningOfPress(const engine::Node* widget) const override;
    bool pressMeaning(const std::string& meaning) override;

    // Its own request for the mall answered: the mall, in place of one already open.
    void openMall();
    // The one draw: the selected map's stage, boxes, cost and buttons as the stores hold them.
    void drawStage();
    void updateRedPoint(float dt);

    void synItems();
    // Each map's level count, from the store.
    void countLevels();
    void setStageInfo2();
    void setBoxInfo();
    void setBtnInfo();
    void setMultiStaminaInfo();
    void setBtnState();
    void setList(const std::vector<Item>& items);
    int canBoxRewardReceive();
    std::vector<Item> syncBoxRewardData();
    bool checkBoxVisible();

    engine::Node* root() const { return m_root; }
    engine::Timeline* mainTimeline() const { return m_mainTimeline; }
    engine::Timeline* waterTimeline() const { return m_waterTimeline; }
    int groupIndex() const { return m_groupIndex; }
    int mapIndex() const { return m_mapIndex; }
    uint64_t selectedMapId() const { return m_selectedMapId; }
    int staminaCost() const { return m_staminaCost; }
    bool canPlay() const { return m_canPlay; }
    int multiStaminaFactor() const { return m_multiStaminaFactor; }
    int multiStaminaVipLevel() const { return m_multiStaminaVipLevel; }

private:
    // The current task: the first in progress, else the map's first; 0 without tasks.
    int currentTask();
    // The award multiplier of the selected map: the factor while multi-stamina is on.
    int awardFactor() const;
    bool hasSelection() const { return !m_stageGroups.empty(); }

    engine::Node* m_root = nullptr;
    CoinBar* m_coinBar = nullptr;
    engine::ui::CheckBox* m_multiStaminaBox = nullptr;
    engine::ui::ListView* m_boxTipsList = nullptr;
    engine::ui::Widget* m_boxTipsCell = nullptr;
    engine::Timeline* m_mainTimeline = nullptr;
    engine::Timeline* m_waterTimeline = nullptr;
    std::vector<std::vector<int>> m_stageGroups;
    std::map<uint64_t, int> m_mapLevelCount;
    int m_groupIndex = 0;
    int m_mapIndex = 0;
    uint64_t m_selectedMapId = 0;
    int m_staminaCost = 0;
    bool m_canPlay = false;
    // A missing or malformed setting row: no multiplying, open to every VIP level.
    int m_multiStaminaFactor = 1;
    int m_multiStaminaVipLevel = 0;
    ui::common::Asker m_asker{"WorldMapView", this};
    ui::common::RedrawDoor m_redraw{
        this, [this] { drawStage(); }, {&LogicEventSystem::UserLevelDataUpdate, &LogicEventSystem::TaskInfoUpdate}};
};
