#pragma once

// The activity mode's team room: each member stakes an amount of the activity's currency on
// the match, chosen from the activity's ladder and taking effect when the server confirms it;
// the room shows the payouts per rank, the balance, the weekly tasks and their reset countdown.

#include <vector>

#include "ui/features/teamroom/CreateTeamBase.h"

namespace config::activity {
struct ActivityGameOpenConfig;
}
namespace config::item {
struct ItemInfo;
}

class CreateTeamActivity : public CreateTeamBase {
public:
    static constexpr const char* kClassName = "CreateTeamActivity";
    static constexpr const char* kLayout = "Gui/CreateTeam_Activity_1.csb";
    static constexpr const char* kBetIndexKey = "ActivityBetIndex";
    static constexpr const char* kMatchingName = "SennaruMatchingView";
    static constexpr int kTextRewardLine = 2501, kTextRewardLineMonthCard = 2506, kTextCannotAfford = 2504,
                         kTextAtTop = 2505, kTextBetTitle = 2507, kTextRuleTitle = 2508, kTextCountdown = 2604;
    static constexpr int kRankRows = 4;
    static constexpr int kWeeklyTasks = 3;
    static constexpr int kWeeklyTaskType = 4;

    static void registerRoomMaker();

    static CreateTeamActivity* create() { return engine::createObject<CreateTeamActivity>(); }
    CreateTeamActivity() : CreateTeamBase(true) {}
    ~CreateTeamActivity() override;

    void update(float dt) override;
    bool init() override;
    bool initLayer(const pto::room::SGroupOpen* open, const std::string& layoutPath) override;
    void deinit() override;
    void drawRoom() override;

    void onClickBetLeftButton(engine::Ref* sender, TouchType type);
    void onClickBetRightButton(engine::Ref* sender, TouchType type);
    void onClickMaxBetButton(engine::Ref* sender, TouchType type);
    void onClickTabMainButton(engine::Ref* sender, TouchType type);
    void onClickCoinTip(engine::Ref* sender, TouchType type);
    void onClickRewardButton(engine::Ref* sender, TouchType type);
    // Asks the server for the stake at `index` of the ladder; nothing outside it.
    void uploadBetInfo(int index);
    void changeTabPage(int tab);
    void showBetReward();
    void showBar();
    void showWeeklyReward();
    bool processSErrorCode(const LogicEventArgs& args);
    bool onSetBetItem(const LogicEventArgs& args);

    int getBetIndex() const { return betIndex; }
    int getMainTab() const { return mainTab; }
    const std::vector<const config::item::ItemInfo*>& getBetItems() const { return betItems; }

private:
    int owned(const config::item::ItemInfo* entry) const;

    engine::ui::Button* betLeftButton = nullptr;
    engine::ui::Button* betRightButton = nullptr;
    engine::ui::Button* betMaxButton = nullptr;
    int32_t mainTab = 2;
    int32_t betIndex = 0;
    const config::activity::ActivityGameOpenConfig* activityConfig = nullptr;
    std::vector<const config::item::ItemInfo*> betItems;
    // The month card's share of the rewards, the balance, the weekly tasks: the room's one draw
    // on their events too.
    ui::common::RedrawDoor m_ownPartsDoor{this, [this] { drawRoom(); },
                                          {&LogicEventSystem::RechargeOpen, &LogicEventSystem::BagItemCountChange,
                                           &LogicEventSystem::TaskInfoUpdate}};
};
