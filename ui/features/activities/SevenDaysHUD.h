#pragma once

// The seven-day sign-in: seven day cells with their rewards, the days signed, today's day and
// the days to come, and one claim button on today's cell. Closes itself shortly after the
// item-gain popup of a claim has closed.

#include "engine/Node.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "events/LogicEventSystem.h"
#include "ui/common/NoticeDoor.h"
#include "ui/common/RedrawDoor.h"

class SevenDaysHUD : public engine::Layer {
public:
    static constexpr const char* kClassName = "SevenDaysHUD";
    static constexpr const char* kLayout = "Gui/SevenDays.csb";
    static constexpr float kSpecialScale = 1.2f;
    static constexpr float kHideDelay = 0.01f;

    static SevenDaysHUD* create();
    ~SevenDaysHUD() override = default;

    void show();
    void updateHUD();
    void gotoTodayCell();
    void onClickClose(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickHot(engine::Ref* sender, engine::ui::TouchEventType type);
    void onGetCoin();
    void delayHide(float dt);
    void hide();

    engine::Node* root() const { return m_rootNode; }
    int focusDay() const { return m_focusDay; }
    float itemBaseScale() const { return m_itemBaseScale; }

private:
    engine::Node* m_rootNode = nullptr;
    float m_itemBaseScale = -1.f;
    int m_focusDay = 0;
    bool m_backKey = false;
    // A claim of this window was sent: the reward popup that closes next is its own.
    bool m_claimSent = false;
    ui::common::RedrawDoor m_redraw{this, [this] { updateHUD(); }, {&LogicEventSystem::SevenDaysInfoChange}};
    ui::common::NoticeDoor m_notices{this};
};
