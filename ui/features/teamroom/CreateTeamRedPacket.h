#pragma once

// The team room of the red-packet activity: the base room with the currency bar, seats
// closed beyond the mode's team size, the weekly quests with their reward boxes and the
// refresh countdown, the rules button, and the matching wait window on the room codes.

#include "ui/features/teamroom/CreateTeamBase.h"

namespace config::activity {
struct ActivityGameOpenConfig;
}

class CreateTeamRedPacket : public CreateTeamBase {
public:
    static constexpr const char* kClassName = "CreateTeamRedPacket";
    static constexpr const char* kLayout = "Gui/CreateTeam_Activity_2.csb";
    static constexpr int kMapId = 380223;
    static constexpr int kRulesId = 1;
    static constexpr int kWeeklyTaskType = 8;
    static constexpr int kTextRefresh = 2604;

    static void registerRoomMaker();

    static CreateTeamRedPacket* create() { return engine::createObject<CreateTeamRedPacket>(); }
    CreateTeamRedPacket() : CreateTeamBase(true) {}
    ~CreateTeamRedPacket() override;

    bool init() override;
    void update(float dt) override;
    bool initLayer(const pto::room::SGroupOpen* open, const std::string& layoutPath) override;
    void deinit() override;
    bool onGroupMemberInfoFor3P(const LogicEventArgs& args) override;

    void onClickInfoButton(engine::Ref* sender, TouchType type);
    void onClickRewardButton(engine::Ref* sender, TouchType type);
    void showWeeklyReward();
    bool processSErrorCode(const LogicEventArgs& args);

    // "%02d:%02d:%02d" of whole hours (not wrapped at a day), minutes and seconds; a
    // negative count shows 00:00:00.
    static std::string refreshCountdown(int64_t seconds);

    const config::activity::ActivityGameOpenConfig* getModeConfig() const { return modeConfig; }

private:
    const config::activity::ActivityGameOpenConfig* modeConfig = nullptr;
};
