#pragma once

// The settlement popup at a season's end: the rank before, the reward chest when the server
// sent rewards, then the rank after; a tap on the popup steps through them. The settlement is
// the role store's shown one (RoleInfoManager::shownSeasonResult), read at each step.

#include <array>

#include "engine/Node.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSystem.h"
#include "ui/common/RedrawDoor.h"

namespace engine {
class SkeletonAnimation;
}

class SeasonResult : public engine::Layer {
public:
    static constexpr const char* kLayout = "Gui/SeasonSettlement.csb";
    static constexpr const char* kName = "SeasonResult";
    // The page each step shows (step 5 closes the popup).
    static constexpr std::array<int, 5> PAGE_INDEX{0, 1, 2, 2, 3};

    static SeasonResult* create();
    SeasonResult();
    ~SeasonResult() override;

    bool initLayer();
    void showPage(int step);
    void onClickNextButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickJewelBox(engine::Ref* sender, engine::ui::TouchEventType type);

    engine::Node* root() const { return m_root; }
    engine::SkeletonAnimation* chest() const { return m_chest; }
    int step() const { return m_step; }
    bool holdsRewards() const;

private:
    // The page of the step reached, from the role store's settlement now.
    void drawPage();

    engine::Node* m_root = nullptr;
    engine::SkeletonAnimation* m_chest = nullptr;
    int m_step = 1;
    ui::common::RedrawDoor m_redraw{this, [this] { drawPage(); }, {&LogicEventSystem::SeasonInfoUpdate}};
};
