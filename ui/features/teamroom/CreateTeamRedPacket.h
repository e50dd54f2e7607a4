#pragma once

// The team room of the red-packet activity: the activity room (currency bar, closed seats,
// rules button, matching wait window) with the weekly quests, their reward boxes and the
// refresh countdown.

#include "ui/features/teamroom/ActivityTeamRoom.h"

class CreateTeamRedPacket : public ActivityTeamRoom {
public:
    static constexpr const char* kClassName = "CreateTeamRedPacket";
    static constexpr const char* kLayout = "Gui/CreateTeam_Activity_2.csb";
    static constexpr int kMapId = 380223;
    static constexpr int kRulesId = 1;
    static constexpr int kWeeklyTaskType = 8;
    static constexpr int kTextRefresh = 2604;

    static void registerRoomMaker();

    static CreateTeamRedPacket* create() { return engine::createObject<CreateTeamRedPacket>(); }
    CreateTeamRedPacket() : ActivityTeamRoom(kRulesId) {}

    void update(float dt) override;

    void onClickRewardButton(engine::Ref* sender, TouchType type);
    void showWeeklyReward();

    // "%02d:%02d:%02d" of whole hours (not wrapped at a day), minutes and seconds; a
    // negative count shows 00:00:00.
    static std::string refreshCountdown(int64_t seconds);

private:
    void drawActivityParts() override;
    void onTaskInfoUpdate() override { showWeeklyReward(); }
};
