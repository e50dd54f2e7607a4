#pragma once

// The super box of the battle pass: a preview of what the box can hold (its first drop group,
// up to five entries with names and models) and, when its level reward can be claimed, the
// open button that claims it and reveals the items the server drew.

#include <cstdint>
#include <vector>

#include "activity/activity.pb.h"
#include "engine/Node.h"
#include "events/LogicEventSet.h"
#include "ui/common/Asker.h"

namespace config::item {
struct BaseItemConfig;
}
namespace engine {
class Timeline;
}

class CBattlePassSuperBoxView : public engine::Layer, public ILogicEventHandler {
public:
    static constexpr const char* kClassName = "CBattlePassSuperBoxView";
    static constexpr const char* kLayout = "Gui/BattlePass_SurperBox.csb";
    static constexpr float kRevealDelay = 0.1f;

    static CBattlePassSuperBoxView* create();
    CBattlePassSuperBoxView();
    ~CBattlePassSuperBoxView() override;
    // Leaving the scene ends the window's hold at once, not when it is freed.
    void onExit() override;

    bool initLayer(bool canOpen, int boxItemId, int passIndex, int passLevel);
    void initView(int boxItemId);
    void onClickOpenBoxButton();
    void processSSyncBattlePassLevelReward(const pto::activity::SSyncBattlePassLevelReward& message);
    void initRewardView(const std::vector<int32_t>& itemIds);
    void onClickCloseButton();

    engine::Node* root() const { return rootNode; }
    engine::Timeline* getTimeline() const { return timeline; }

private:
    void closeDown();
    void fillCell(engine::Node* cell, const config::item::BaseItemConfig& row);

    engine::Node* rootNode = nullptr;
    engine::Timeline* timeline = nullptr;
    int passIndex = 0;
    int passLevel = 0;
    ui::common::Asker m_asker{kClassName, this};
    bool m_counted = false;
};
