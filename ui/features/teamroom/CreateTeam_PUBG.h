#pragma once

// The team room of the battle-royale mode: the base room with a team tab (the invite list)
// and a bet tab, in which the player stakes coins on the coming match. The stake is a row of
// the bet table, told to the server and shown once the server confirms it; the last confirmed
// row is kept in a setting. Betting locks for the rest of the room's life after three hours
// online. A strip shows the battle-royale shop's current goods.

#include <vector>

#include "ui/features/teamroom/CreateTeamBase.h"

namespace config::Role {
struct BattleGroundsBetConfig;
}

class CreateTeam_PUBG : public CreateTeamBase {
public:
    static constexpr const char* kClassName = "CreateTeam_PUBG";
    static constexpr const char* kLayout = "Gui/CreateTeam_PUBG_1.csb";
    static constexpr const char* kBetIndexKey = "ChickenBetIndex";
    static constexpr const char* kMarketName = "MarketHUD";
    static constexpr const char* kTwinkleLayout = "Gui/TwinkleTips.csb";
    static constexpr int kRulesId = 201;
    static constexpr int kShopKind = 1;
    static constexpr int64_t kLockOnlineSeconds = 10800;
    static constexpr int kTextNoCoins = 10011;
    static constexpr int kTextHighestRow = 2505;
    static constexpr int kTextHighestAffordable = 2504;
    static constexpr int kTextReward = 2501;
    static constexpr int kTextRewardMonthCard = 2506;

    static void registerRoomMaker();

    static CreateTeam_PUBG* create() { return engine::createObject<CreateTeam_PUBG>(); }
    CreateTeam_PUBG();
    ~CreateTeam_PUBG() override;

    bool init() override;
    bool initLayer(const pto::room::SGroupOpen* open, const std::string& layoutPath) override;
    void deinit() override;
    void drawRoom() override;

    void onClickBetLeftButton(engine::Ref* sender, TouchType type);
    void onClickBetRightButton(engine::Ref* sender, TouchType type);
    void onClickMaxBetButton(engine::Ref* sender, TouchType type);
    void onClickChickenShopButton(engine::Ref* sender, TouchType type);
    void onClickRulerButton(engine::Ref* sender, TouchType type);
    void onClickTabMainButton(engine::Ref* sender, TouchType type);
    void initChickenInfo();
    void showChickenOrTeam(int tab);
    // Sends the stake of that row; false when the row does not exist or the send was refused.
    bool uploadBetInfo(int index);
    bool onReachOnlineReminderTime(const LogicEventArgs& args);
    void showBetReward();
    bool onShopOpen(const LogicEventArgs& args);
    bool onSSetBetItem(const LogicEventArgs& args);

    int getBetIndex() const { return betIndex; }
    int getMainTab() const { return mainTab; }
    bool getBetLocked() const { return betLocked; }

private:
    void drawRulesTwinkle();
    int costOf(int index) const;
    int itemOf(int index) const;
    int rowCount() const { return static_cast<int>(betConfigs.size()); }

    engine::Node* betLeftButton = nullptr;
    engine::Node* betRightButton = nullptr;
    engine::Node* betMaxButton = nullptr;
    int mainTab = 1;
    int betIndex = 0;
    std::vector<const config::Role::BattleGroundsBetConfig*> betConfigs;
    bool betLocked = false;
    // The reward lines show once the server confirmed a stake.
    bool betConfirmed = false;
    // The shop strip's goods and the month card's share of the rewards: the room's one draw on
    // their events too.
    ui::common::RedrawDoor m_shopDoor{this, [this] { drawRoom(); },
                                      {&LogicEventSystem::StoreOpen, &LogicEventSystem::StoreOpenNotice,
                                       &LogicEventSystem::RechargeOpen}};
};
