#pragma once

// The team room of the three-hero activity: the base room with the currency bar, closed
// seats, the rules button, the matching wait window, the mode's success reward and a line
// with the rewarded games left today or the time until the daily reset.

#include <cstdint>

#include "ui/features/teamroom/CreateTeamBase.h"

namespace config::activity {
struct ActivityGameOpenConfig;
}

class CreateTeamThreeHero : public CreateTeamBase {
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
    CreateTeamThreeHero() : CreateTeamBase(true) {}
    ~CreateTeamThreeHero() override;

    bool init() override;
    void update(float dt) override;
    bool initLayer(const pto::room::SGroupOpen* open, const std::string& layoutPath) override;
    void deinit() override;
    bool onGroupMemberInfoFor3P(const LogicEventArgs& args) override;

    void onClickInfoButton(engine::Ref* sender, TouchType type);
    void showSuccReward();
    void updateTips(float dt);
    bool processSErrorCode(const LogicEventArgs& args);

    // The reset line for s seconds left: its text id and the text filled.
    static std::pair<int, std::string> resetLine(int64_t seconds);

    int64_t getResetSecondsLeft() const { return resetSecondsLeft; }

private:
    const config::activity::ActivityGameOpenConfig* modeConfig = nullptr;
    uint64_t mapId = 0;
    // Never below zero: a reset time already passed, or a step larger than what is left, ends at 0.
    int64_t resetSecondsLeft = 0;
    engine::Node* rewardTips = nullptr;
    engine::Node* resetTips = nullptr;
};
