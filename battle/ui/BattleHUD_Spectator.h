#pragma once

// The live-spectating HUD: three team bars, the player list, the followed player's panel, the
// chart's player page, a square minimap and the end of spectating (slow motion, screenshot,
// watch reward). Its play bar and its social panels (praise, share, the observer chat and the
// list of fellow observers) are parts of their own.

#include <memory>
#include <string>

#include "battle/ui/BattleHUD_View_Base.h"
#include "battle/ui/SpectatorPlayBar.h"
#include "battle/ui/SpectatorSocial.h"
#include "ui/common/RedrawDoor.h"

class Entity;
class SquareMiniMap;

class BattleHUD_Spectator : public BattleHUD_View_Base {
public:
    static constexpr const char* kName = "BattleHUD_Spectator";
    static constexpr const char* kLayoutName = "BattleHUD_LIVE";
    static constexpr const char* kTeams = "Root/Node_MT/Top/Team_";
    static constexpr const char* kScreenShotFile = "BattleHUD_Apectator_Screen_Shot.png";
    static constexpr float kEndViewScale = 0.1f;
    static constexpr float kScreenShotDelay = 2.0f;
    static constexpr int kExpRewardSetting = 2560240;

    static BattleHUD_Spectator* create();
    ~BattleHUD_Spectator() override;
    const char* getKind() const override { return "BattleHUD_Spectator"; }

    // --- window, rows and lists
    void show() override;
    void updateOB(float dt) override;
    void updateMainHero() override;
    void onEntityCreate(const LogicEventArgs& args) override;
    void onEntityDestroy(const LogicEventArgs& args) override;
    void setMainHero(int key) override;
    void updatePlayOBList();
    void updateTeamRank();
    void updatePlayersDetail();
    void onClickHideUI(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickPlayerList(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickFollowMainHero(engine::Ref* sender, engine::ui::TouchEventType type);

    // --- the end of spectating
    void endSpectator();
    void makeScreenShot();
    void onScreenShot(bool succeeded, const std::string& path);
    void startAddExp(float dt);
    void onClickExit(engine::Ref* sender, engine::ui::TouchEventType type);
    // The experience bars: the old and the new fraction of the level reached, in percent.
    struct ExpBars {
        int level = 0;
        float oldPercent = 0.f;
        float newPercent = 0.f;
    };
    static ExpBars expBars(int level, int exp, float shown);

    SpectatorPlayBar& playBar() { return playBarPart; }
    SpectatorSocial& social() { return socialPart; }
    bool isUIHidden() const { return uiHidden; }
    int getPlayerListState() const { return playerListState; }
    int getExpReward() const { return expReward; }
    float getExpShown() const { return expShown; }
    SquareMiniMap* getSquareMap() const { return squareMap; }

private:
    engine::Node* node(const std::string& path) const;

    SpectatorPlayBar playBarPart;
    SpectatorSocial socialPart{*this};
    SquareMiniMap* squareMap = nullptr;
    engine::Node* miniMapPanel = nullptr;
    engine::Node* selectPlayerPanel = nullptr;
    engine::Node* playerListPanel = nullptr;
    engine::Node* expExitButton = nullptr;
    bool uiHidden = false;
    int playerListState = 0;
    int expReward = 0;
    float expShown = 0.f;
    // The watchers' chat, the watchers and their praise, and the followed player's follow mark.
    // Whether a watcher or the followed player is the local one (no follow button) is read from
    // the own role, so its sync draws them again too.
    void drawSocial();
    ui::common::RedrawDoor socialRedraw{this,
                                        [this] { drawSocial(); },
                                        {&LogicEventSystem::ChatMessageUpdate, &LogicEventSystem::ObservePlayerUpdate,
                                         &LogicEventSystem::ObservePraise, &LogicEventSystem::FriendInfoUpdate,
                                         &LogicEventSystem::RoleLevelInfoUpdate}};
    // Cleared when the window goes: a capture finishing later must not touch it.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};
