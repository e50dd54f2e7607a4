#pragma once

// The observer HUD (an observer seat or a replay): up to three teams of three player slots on a
// bottom panel that slides in and out, and the followed hero's details on a top panel.

#include "battle/ui/BattleHUD_View_Base.h"
#include "ui/common/RedrawDoor.h"

class BattleHUD_OB : public BattleHUD_View_Base {
public:
    static constexpr const char* kName = "BattleHUD_OB";
    static constexpr const char* kTeams = "Root/Node_MB/Bottom/Team_";

    static BattleHUD_OB* create();
    const char* getKind() const override { return "BattleHUD_OB"; }

    void show() override;
    void updateMainHero() override;
    void onEntityCreate(const LogicEventArgs& args) override;
    void onEntityDestroy(const LogicEventArgs& args) override;

    void onClickSwitchPlayers(engine::Ref* sender, engine::ui::TouchEventType type);
    void movingPlayers(bool show);
    void AniCallBack() { bottomMoving = false; }

    bool isBottomShown() const { return bottomShown; }
    bool isBottomMoving() const { return bottomMoving; }

private:
    engine::Node* selectPlayerPanel = nullptr;
    engine::Node* tipsNode = nullptr;
    bool bottomShown = false;
    bool bottomMoving = false;
    // The local observer's name, as the own role holds it.
    void drawObserver();
    ui::common::RedrawDoor observerRedraw{this, [this] { drawObserver(); }, {&LogicEventSystem::RoleLevelInfoUpdate}};
};
