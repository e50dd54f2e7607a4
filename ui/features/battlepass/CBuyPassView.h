#pragma once

// The pass purchase window: the normal pass, unlocked by asking the server, and the advanced
// pass, a recharge product; a receive panel once the server confirms an unlock.

#include <vector>

#include "activity/activity.pb.h"
#include "data/battlepass/CBattlePassDataMgr.h"
#include "engine/Node.h"
#include "events/LogicEventSystem.h"
#include "ui/common/RedrawDoor.h"
#include "ui/features/settings/HandlerStandIn.h"

namespace engine {
class Timeline;
}
namespace pto::recharge {
class RechargeFiledItem;
}

class CBuyPassView : public engine::Layer {
public:
    static constexpr const char* kClassName = "CBuyPassView";
    static constexpr const char* kLayout = "Gui/BattlePass_Buy.csb";

    static CBuyPassView* create();
    CBuyPassView();
    ~CBuyPassView() override;
    // Leaving the scene gives the answer's handler back at once, not when the window is freed.
    void onExit() override;

    bool initLayer(bool returnToPass);
    // The one draw: the passes the store offers and the advanced pass's price.
    void initView();
    void drawPrice();
    void onClickNorButton();
    void onClickAdvanceButton();
    void onClickCloseButton();
    void processSUnlockBattlePass(const pto::activity::SUnlockBattlePass& message);

    engine::Node* root() const { return rootNode; }
    engine::Timeline* getTimeline() const { return timeline; }
    bool returnsToPass() const { return returnToPass; }

private:
    void stopListening();
    // The first battle-pass product of the advanced pass's recharge kind, or null.
    const pto::recharge::RechargeFiledItem* advancedProduct() const;
    static const std::vector<CBattlePassDataMgr::BattlePassInfo>& passes();

    engine::Node* rootNode = nullptr;
    bool returnToPass = false;
    engine::Timeline* timeline = nullptr;
    settings::HandlerStandIn m_unlockHandler;
    // The price comes with the recharge lists, which may arrive after the window.
    ui::common::RedrawDoor m_redraw{
        this, [this] { initView(); }, {&LogicEventSystem::BattlePassInfoChange, &LogicEventSystem::RechargeOpen}};
};
