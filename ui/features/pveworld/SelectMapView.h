#pragma once

// Map selection of the PvE world: the stage groups as a horizontal carousel of cards (a
// placeholder, one card per group, the closing card, a placeholder), the card in the focus
// position enlarged, and the focused group's panel (name, description, level count, rewards,
// open or locked). Enter hands the chosen group's index to the caller and closes.

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "engine/Node.h"
#include "events/LogicEventSet.h"

namespace engine {
class EventListenerTouchOneByOne;
namespace ui {
class ListView;
class Widget;
}  // namespace ui
}  // namespace engine

class SelectMapView : public engine::Layer, public ILogicEventHandler {
public:
    static constexpr const char* kClassName = "SelectMapView";
    // The sheet of the map cards' frames.
    static constexpr const char* kSpriteSheet = "Gui/World_Map.plist";
    static constexpr const char* kLayout = "Gui/World_Map_Select.csb";
    static constexpr const char* kClosingCardFrame = "new_world_5.png";
    static constexpr int kTextLevelCount = 120033;
    static constexpr float kSnapSeconds = 0.2f;
    static constexpr float kJumpDelay = 0.01f;
    static constexpr float kRestScale = 0.7f;
    static constexpr float kScaleRange = 0.3f;

    static SelectMapView* create();
    const char* getKind() const override { return kClassName; }

    bool initLayer(int index, std::function<void(unsigned long)> callback);
    // What a choice hands back to the window that opened it (nothing by default).
    void setOnChosen(std::function<void(unsigned long)> callback) { m_callback = std::move(callback); }
    void synItems();
    void refreshUI();
    void refreshInfo();
    void refreshListView();
    std::vector<int> syncRewardData();
    void setList(engine::ui::ListView*& list, std::vector<int> itemIds);
    bool checkUnlock();
    int getMapIdForMaxLevel(unsigned long mapId);
    void update(float dt) override;
    void startScrollAnima();
    void stopScrollAnima();
    void onClickInButton();
    void onClickCloseButton();

    int currentIndex() const { return m_currentIndex; }
    int64_t currentMapId() const { return m_currentMapId; }
    uint64_t chosenIndex() const { return m_chosenIndex; }
    float cardWidth() const { return m_cardWidth; }
    engine::ui::ListView* cardList() const { return m_cardList; }
    engine::Node* root() const { return m_root; }
    engine::EventListenerTouchOneByOne* touchListener() const { return m_touchListener; }

private:
    // The card step, never 0: a template of no width counts as one unit.
    float step() const { return m_cardWidth > 0.f ? m_cardWidth : 1.f; }
    void gotoScrollIndex();

    std::vector<std::vector<int>> m_stageGroups;
    std::map<uint64_t, uint32_t> m_levelCounts;
    int m_currentIndex = 0;
    int64_t m_currentMapId = 0;
    uint64_t m_chosenIndex = 0;
    int m_initialIndex = 0;
    std::function<void(unsigned long)> m_callback;
    float m_cardWidth = 1.f;
    engine::Node* m_root = nullptr;
    engine::ui::ListView* m_cardList = nullptr;
    engine::ui::Widget* m_cardTemplate = nullptr;
    engine::ui::ListView* m_rewardList = nullptr;
    engine::ui::Widget* m_rewardTemplate = nullptr;
    engine::Node* m_touchAnchor = nullptr;
    engine::EventListenerTouchOneByOne* m_touchListener = nullptr;
};
