#pragma once

// The popup that offers a paid praise of another player when the server prices one: the
// player, today's praise count with its remark, the cost and the user's coins. It opens on the
// player's id and draws the friend store's last praise answer about him (and the coins) at each
// draw. Confirm sends the paid praise and the popup stays open, drawn again on the answer.

#include <string>

#include "engine/Node.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "ui/common/Asker.h"
#include "ui/common/RedrawDoor.h"

namespace engine {
class Timeline;
}
namespace pto::friends {
class SPraisePlayer;
}

class PraiseConform : public engine::Layer {
public:
    static constexpr const char* kClassName = "PraiseConform";
    static constexpr const char* kLayout = "Gui/LikeMultWnd.csb";
    static constexpr int kTextTimes = 556;
    static constexpr int kTextFirstRemark = 557;
    static constexpr int kTextLastRemark = 568;
    static constexpr const char* kEnableKey = "PraiseEnable";
    // How long confirm stays off after a send when no answer comes.
    static inline float kResendSeconds = 3.0f;

    static PraiseConform* create();

    void initLayer(const std::string& userId);

    void onClickPraiseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickPraiseConformCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);

    // The remark text of a day's praise count: one per block of ten, the last from 110 on.
    static int remarkText(unsigned todayTimes);

    engine::Node* root() const { return m_root; }
    const std::string& userId() const { return m_userId; }
    // The animation the popup's timeline plays now ("Birth", "Hit"), empty without one.
    std::string timelineAnimation() const;

private:
    void drawStore();
    // The store's answer about the praised player; an empty one before any.
    const pto::friends::SPraisePlayer& offer() const;
    void enableConfirm(bool on);
    void close();

    engine::Node* m_root = nullptr;
    engine::Timeline* m_timeline = nullptr;
    std::string m_userId;
    ui::common::Asker m_asker{"PraiseConform", this};
    // The praised player's photo, drawn again once it has downloaded, the coins the player
    // holds, drawn again as the item store's counts change (a sync, a spend), and a praise's
    // success.
    ui::common::RedrawDoor m_redraw{this, [this] { drawStore(); },
                                    {&LogicEventSystem::CustomHeadIconDownload, &LogicEventSystem::ItemCountsChange,
                                     &LogicEventSystem::CurrencyUpdate, &LogicEventSystem::PraiseSuccess,
                                     &LogicEventSystem::PraiseOfferUpdate}};
};
