#pragma once

// The two real-money offer windows: the time-limited sale (the recharge store's first limited
// gift, with a countdown to its end) and the pre-order gift (buy today, claim after the end
// time). Each closes on the back key.

#include <string>

#include "engine/Node.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventArgs.h"
#include "events/LogicEventSet.h"
#include "ui/common/NoticeDoor.h"

namespace engine {
class Timeline;
}

class TimelimitGift : public engine::Layer {
public:
    using TouchType = engine::ui::TouchEventType;
    static constexpr const char* kLayout = "Gui/TimedSale.csb";
    static constexpr float kTickSeconds = 1.0f;
    static constexpr float kRemoveDelay = 0.01f;
    static constexpr int kBootyItem = 20110;

    // Built and filled; null when the layer cannot be made.
    static TimelimitGift* create();

    // Hears the gift-taken notice, which closes it.
    bool init() override;
    // Builds once (its maker builds it; a second call does nothing).
    bool initLayer();
    void updateRecharge();
    void updateRemainTime();
    bool onLimitRechargeClose(const LogicEventArgs& args);
    void onClickCloseButton(engine::Ref* sender, TouchType type);
    void onClickBuyButton(engine::Ref* sender, TouchType type);

    engine::Node* getRootNode() const { return m_rootNode; }

private:
    engine::Node* m_rootNode = nullptr;
    engine::Node* m_timeText = nullptr;
    ui::common::NoticeDoor m_notices{this};
};

class TomorrowGiftView : public engine::Layer, public ILogicEventHandler {
public:
    using TouchType = engine::ui::TouchEventType;
    static constexpr const char* kLayout = "Gui/PreorderPackage.csb";
    static constexpr const char* kTickKey = "TomorrowGiftTick";
    static constexpr float kTickSeconds = 1.0f;
    enum Status : int { kCanBuy = 2, kCanClaim = 3, kClaimAfterEnd = 4, kOver = 5 };

    static TomorrowGiftView* create();
    ~TomorrowGiftView() override = default;

    // Builds the window (not yet filled).
    bool init() override;
    void updateGiftData();
    void tick(float dt);
    void onClickCloseButton(engine::Ref* sender, TouchType type);
    void onClickBuyButton(engine::Ref* sender, TouchType type);
    void onClickGetReward(engine::Ref* sender, TouchType type);

    engine::Node* getRootNode() const { return m_rootNode; }
    bool isClosing() const { return m_closing; }
    engine::Timeline* getTimeline() const { return m_timeline; }

private:
    // The claim button works: status 3, or status 4 once the end time has passed (whole seconds).
    static bool claimOpen();
    void fillRewards(const char* holder, bool tomorrow);

    engine::Node* m_rootNode = nullptr;
    engine::Node* m_timeText = nullptr;
    engine::Timeline* m_timeline = nullptr;
    bool m_closing = false;
};
