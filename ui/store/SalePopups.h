#pragma once

// The two real-money offer windows: the time-limited sale (the recharge store's first limited
// gift, with a countdown to its end) and the pre-order gift (buy today, claim after the end
// time). Each closes on the back key.

#include <string>

#include "engine/Node.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventArgs.h"
#include "events/LogicEventSet.h"
#include "events/LogicEventSystem.h"
#include "ui/common/NoticeDoor.h"
#include "ui/common/RedrawDoor.h"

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
    ~TimelimitGift() override = default;

    // Builds the window on the first call; every call draws it.
    bool initLayer();
    // Draws the window from the recharge store's limited gift, as its events do.
    void updateRecharge();
    void updateRemainTime();
    // The gift was taken: the window goes a moment later.
    void onLimitRechargeClose();
    void onClickCloseButton(engine::Ref* sender, TouchType type);
    void onClickBuyButton(engine::Ref* sender, TouchType type);

    engine::Node* getRootNode() const { return m_rootNode; }

private:
    // Loads the layout under "TimeSale" and binds its close and its opening animation.
    bool buildLayout();
    // The first limited gift is there and its end is over a second past.
    static bool offerEnded();
    void drawGift();
    void fillGift();

    engine::Node* m_rootNode = nullptr;
    engine::Node* m_timeText = nullptr;
    bool m_built = false;
    ui::common::RedrawDoor m_redraw{this, [this] { drawGift(); }, {&LogicEventSystem::RechargeOpen}};
    ui::common::NoticeDoor m_notices{this};
};

class TomorrowGiftView : public engine::Layer {
public:
    // Told as the closed panel's name once the window has left (the lobby draws its pre-order
    // entry again).
    static constexpr const char* kName = "TomorrowGiftView";
    using TouchType = engine::ui::TouchEventType;
    static constexpr const char* kLayout = "Gui/PreorderPackage.csb";
    static constexpr const char* kTickKey = "TomorrowGiftTick";
    static constexpr float kTickSeconds = 1.0f;
    enum Status : int { kCanBuy = 2, kCanClaim = 3, kClaimAfterEnd = 4, kOver = 5 };

    static TomorrowGiftView* create();
    ~TomorrowGiftView() override = default;

    // Builds the window (not yet filled).
    bool init() override;
    // Draws the window from the shop store's pre-order offer (the first call opens it).
    void updateGiftData();
    // Each second: the time left, and the close once the offer is over.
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
    void fillRewards(bool tomorrow);
    void drawGift();
    void drawTime();

    engine::Node* m_rootNode = nullptr;
    // The reward cells as the layout has them, cloned before any draw: each draw lays every cell
    // again from them, so a cell past a shorter list or a name no row gives shows nothing of an
    // earlier list.
    engine::RefPtr<engine::Node> m_cellsLaid;
    engine::Node* m_timeText = nullptr;
    engine::Timeline* m_timeline = nullptr;
    bool m_closing = false;
    // The falling gift of a claim after the end plays once, when the offer comes to that.
    bool m_fallPlayed = false;
    ui::common::RedrawDoor m_redraw{this, [this] { drawGift(); }, {&LogicEventSystem::StoreDataChange}};
};
