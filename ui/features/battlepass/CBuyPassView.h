#pragma once

// The pass purchase window: the normal pass, unlocked by asking the server, and the advanced
// pass, a recharge product; a receive panel once the server confirms an unlock (the answer to
// its own request, or the word of an unlock nobody asked for, as a payment's).

#include <vector>

#include "activity/activity.pb.h"
#include "data/battlepass/CBattlePassDataMgr.h"
#include "engine/Node.h"
#include "events/LogicEventSystem.h"
#include "ui/common/Asker.h"
#include "ui/common/NoticeDoor.h"
#include "ui/common/RedrawDoor.h"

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

    bool initLayer(bool returnToPass);
    // The one draw: the passes the store offers and the advanced pass's price.
    void initView();
    void drawPrice();
    void onClickNorButton();
    void onClickAdvanceButton();
    void onClickCloseButton();
    // The receive panel of the pass of that index, and its animation (for any index).
    void playReceived(int index);

    engine::Node* root() const { return rootNode; }
    engine::Timeline* getTimeline() const { return timeline; }
    bool returnsToPass() const { return returnToPass; }

private:
    // The first battle-pass product of the advanced pass's recharge kind, or null.
    const pto::recharge::RechargeFiledItem* advancedProduct() const;
    static const std::vector<CBattlePassDataMgr::BattlePassInfo>& passes();

    engine::Node* rootNode = nullptr;
    bool returnToPass = false;
    engine::Timeline* timeline = nullptr;
    ui::common::Asker m_asker{kClassName, this};
    ui::common::NoticeDoor m_notices{this};
    // The price comes with the recharge lists, which may arrive after the window.
    ui::common::RedrawDoor m_redraw{
        this, [this] { initView(); }, {&LogicEventSystem::BattlePassInfoChange, &LogicEventSystem::RechargeOpen}};
};
