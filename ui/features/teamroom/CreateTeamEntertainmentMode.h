#pragma once

// The lobby's chooser of the three activities outside group matches: the room lobby, the
// pet-fighting idle run and the pet weapon island. A button jumps to its screen and closes
// the chooser a tenth of a second later; while open, the idle-loot bar, the current
// pet-fighting event and the pet weapon red point follow the stores every frame.

#include <cstdint>
#include <vector>

#include "engine/Node.h"
#include "events/LogicEventSystem.h"
#include "ui/common/RedrawDoor.h"
#include "ui/features/matchflow/MatchFlowCommon.h"

class CreateTeamEntertainmentMode : public engine::Layer, public ILogicEventHandler {
public:
    using TouchType = matchflow::TouchType;

    static constexpr const char* kClassName = "CreateTeamEntertainmentMode";
    static constexpr const char* kLayout = "Gui/SelectGame_03.csb";
    static constexpr int kZOrder = 0;
    static constexpr int kJumpRoomLobby = 40000;
    static constexpr int kJumpPetIdle = 18000;
    static constexpr int kJumpPetWeapon = 30000;
    static constexpr float kCloseDelay = 0.1f;
    static constexpr int kUnlockLevelRow = 6770240;
    static constexpr int kTextLock = 40404;

    static CreateTeamEntertainmentMode* create() { return engine::createObject<CreateTeamEntertainmentMode>(); }
    ~CreateTeamEntertainmentMode() override;

    void update(float dt) override;

    bool initLayer();
    void initUI();
    // The level lock of the pet-fighting run, from the own role's level.
    void drawLocks();
    void onClickCloseButton(engine::Ref* sender, TouchType type);
    void onClickSelectButton1(engine::Ref* sender, TouchType type);
    void onClickSelectButton2(engine::Ref* sender, TouchType type);
    void onClickSelectButton3(engine::Ref* sender, TouchType type);
    void updateStayingFlag();
    void updatePveActiveNode(bool first);

    // How many loot intervals fit the seconds elapsed, in order: an interval counts when
    // strictly less than what is left, and one that does not fit is skipped.
    static int64_t lootCount(int64_t elapsedSeconds, const std::vector<int64_t>& intervals);
    // The idle bar's percent for `shown` of `max` portions (100 when full).
    static int barPercent(int64_t shown, int64_t max);

    engine::Node* getUiRoot() const { return uiRoot; }

private:
    void jumpAndClose(int code);

    engine::Node* uiRoot = nullptr;
    engine::Node* idleButton = nullptr;
    engine::Node* pveActiveNode = nullptr;
    engine::Node* idlePoint = nullptr;
    // The own level comes with the role's sync (a login, a reconnect).
    ui::common::RedrawDoor m_redraw{this, [this] { drawLocks(); }, {&LogicEventSystem::RoleLevelInfoUpdate}};
};
