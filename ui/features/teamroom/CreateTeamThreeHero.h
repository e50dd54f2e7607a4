#pragma once

// The team room of the three-hero activity: the activity room (currency bar, closed seats,
// rules button, matching wait window) with the mode's success reward and a line with the
// rewarded games left today or the time until the daily reset.

#include <cstdint>

#include "ui/features/teamroom/ActivityTeamRoom.h"

class CreateTeamThreeHero : public ActivityTeamRoom {
public:
    static constexpr const char* kClassName = "CreateTeamThreeHero";
    static constexpr const char* kLayout = "Gui/CreateTeam_Common.csb";
    static constexpr int kRulesId = 203;
    static constexpr float kTipsInterval = 1.0f;
    static constexpr const char* kTipsKey = "CreateTeamThreeHero.tips";
    static constexpr int kTextGamesLeft = 110;
    static constexpr int kTextResetDays = 451;
    static constexpr int kTextResetHours = 452;
    static constexpr int kTextResetMinutes = 453;
    static constexpr int kTextResetSeconds = 454;

    static void registerRoomMaker();

    static CreateTeamThreeHero* create() { return engine::createObject<CreateTeamThreeHero>(); }
    CreateTeamThreeHero() : ActivityTeamRoom(kRulesId) {}

    bool initLayer(const pto::room::SGroupOpen* open, const std::string& layoutPath) override;

    void showSuccReward();
    void updateTips(float dt);

    // The reset line for s seconds left: its text id and the text filled.
    static std::pair<int, std::string> resetLine(int64_t seconds);

    int64_t getResetSecondsLeft() const { return resetSecondsLeft; }

private:
    void drawActivityParts() override;

    uint64_t mapId = 0;
    // Never below zero: a reset time already passed, or a step larger than what is left, ends at 0.
    int64_t resetSecondsLeft = 0;
    engine::Node* rewardTips = nullptr;
    engine::Node* resetTips = nullptr;
};
