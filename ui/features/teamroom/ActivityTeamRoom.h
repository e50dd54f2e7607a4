#pragma once

// What the red-packet and three-hero rooms share on the team room base: the three-member
// layout with the currency bar, seats closed beyond the mode's team size, the rules button,
// the matching wait window on the room codes, and hiding on a cancelled match. Each room draws
// its own reward parts once the layout has loaded.

#include "ui/features/teamroom/CreateTeamBase.h"

namespace config::activity {
struct ActivityGameOpenConfig;
}

class ActivityTeamRoom : public CreateTeamBase {
public:
    ~ActivityTeamRoom() override;

    bool init() override;
    bool initLayer(const pto::room::SGroupOpen* open, const std::string& layoutPath) override;
    void deinit() override;
    // The base's draw, then the room's task parts.
    void drawRoom() override;
    void drawMembersFor3P(const pto::room::SGroupMemberInfo& members) override;

    void onClickInfoButton(engine::Ref* sender, TouchType type);
    bool processSErrorCode(const LogicEventArgs& args);

    const config::activity::ActivityGameOpenConfig* getModeConfig() const { return modeConfig; }

protected:
    explicit ActivityTeamRoom(int rulesId) : CreateTeamBase(true), rulesId_(rulesId) {}

    // The room's own parts, after the shared ones and before the room's updates start.
    virtual void drawActivityParts() {}
    // The parts drawn from the task store, at every draw of the room.
    virtual void onTaskInfoUpdate() {}

    const config::activity::ActivityGameOpenConfig* modeConfig = nullptr;

private:
    const int rulesId_;
    // The task parts: the room's one draw on the task store's event too.
    ui::common::RedrawDoor m_tasksDoor{this, [this] { drawRoom(); }, {&LogicEventSystem::TaskInfoUpdate}};
};
