#pragma once

// The settlement popup at a season's end: the rank before, the reward chest when the server
// sent rewards, then the rank after; a tap on the popup steps through them.

#include <array>
#include <cstdint>
#include <memory>

#include "engine/Node.h"
#include "engine/ui/Widget.h"

namespace pto::common {
class SSeasonFightLevel;
}
namespace pto::backpack {
class SOptItemNotice;
}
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

    bool initLayer(const pto::common::SSeasonFightLevel* settlement);
    void showPage(int step);
    void onClickNextButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickJewelBox(engine::Ref* sender, engine::ui::TouchEventType type);

    engine::Node* root() const { return m_root; }
    engine::SkeletonAnimation* chest() const { return m_chest; }
    int step() const { return m_step; }
    bool holdsRewards() const { return m_rewards != nullptr; }

private:
    engine::Node* m_root = nullptr;
    engine::SkeletonAnimation* m_chest = nullptr;
    uint32_t m_beforeLevel = 0;
    uint32_t m_beforeStar = 0;
    uint32_t m_afterLevel = 0;
    uint32_t m_afterStar = 0;
    int m_step = 1;
    std::unique_ptr<pto::backpack::SOptItemNotice> m_rewards;
};
