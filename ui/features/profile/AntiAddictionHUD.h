#pragma once

// The play-time overlay of players under the play-time limit: the counted online time, a
// banner for a few seconds at each reminder, and the box that logs out when the limit is
// reached. The play-time manager counts; the overlay only shows. A scene hosts it in its
// overlay slot and steps it at the end of its own frame step.

#include "engine/Node.h"
#include "events/LogicEventSet.h"
#include "ui/common/NoticeDoor.h"
#include "ui/common/RedrawDoor.h"

class AntiAddictionHUD : public engine::Layer {
public:
    static constexpr const char* kClassName = "AntiAddictionHUD";
    static constexpr const char* kLayout = "Gui/AntiAddiction.csb";
    static constexpr float ONLINE_REMINDER_DURATION = 5.0f;

    static AntiAddictionHUD* create();
    ~AntiAddictionHUD() override;
    // Builds the overlay, visible only while the limit applies, and listens to the manager.
    bool init() override;

    // Only once built, and only when it changes.
    void show(bool visible);
    // Called by the hosting scene, not by the scheduler.
    void update(float dt) override;

    bool OnReachAntiAddictionTime(const LogicEventArgs& args);
    bool OnReachOnlineReminderTime(const LogicEventArgs& args);

    engine::Node* root() const { return m_root; }
    engine::Node* banner() const { return m_banner; }
    float bannerTimer() const { return m_bannerTimer; }

private:
    engine::Node* m_root = nullptr;
    engine::Node* m_banner = nullptr;
    engine::Node* m_durationText = nullptr;
    float m_bannerTimer = 0.f;
    // The online time the play-time manager counted.
    void drawDuration();
    ui::common::RedrawDoor m_redraw{this, [this] { drawDuration(); }, {&LogicEventSystem::OnlineDurationUpdate}};
    ui::common::NoticeDoor m_notices{this};
};
