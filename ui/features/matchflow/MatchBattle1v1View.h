#pragma once

// The room of the random solo 1v1 mode: the own card, the rules with fee and rewards, the
// plays left today or the refill countdown, and Play, which stakes the bet and starts the
// search shown by a wait window under kWaitName.

#include <cstdint>

#include "engine/Node.h"
#include "events/LogicEventSet.h"
#include "ui/features/matchflow/MatchFlowCommon.h"
#include "ui/common/Asker.h"
#include "ui/common/PopBoxesManager.h"

namespace config::activity {
struct ActivityGameOpenConfig;
}
namespace pto::room {
class SGroupOpen;
}

class MatchBattle1v1View : public engine::Layer, public ILogicEventHandler {
public:
    static constexpr const char* kLayout = "Gui/CreateTeam_RandomSOLO.csb";
    static constexpr const char* kWaitName = "SOLOMatchingView";
    static constexpr const char* kRoomName = "CreateTeam";
    static constexpr int kRoomZOrder = 100;
    static constexpr int kBetItemId = 20110;
    static constexpr int kBetItemNum = 5;
    static constexpr int kWaitExpected = 60;
    static constexpr float kRefillTick = 1.0f;

    // Adds this room to the lobby's team-room makers (room type 2, map type 3).
    static void registerRoomMaker();

    static MatchBattle1v1View* create() { return engine::createObject<MatchBattle1v1View>(); }
    MatchBattle1v1View() = default;
    ~MatchBattle1v1View() override;

    void initLayer(const pto::room::SGroupOpen* open);
    void refreshUI_();
    void initUI() { refreshUI_(); }
    void refreshUI() { refreshUI_(); }
    bool onGroupMemberInfo(const LogicEventArgs&) {
        refreshUI_();
        return true;
    }
    bool onUpdateWeekData(const LogicEventArgs&) {
        refreshUI_();
        return true;
    }
    void updateRefreshTime(float dt);
    void onClickPlayButton(engine::Ref* sender, matchflow::TouchType type);
    void onClickCloseButton(engine::Ref* sender, matchflow::TouchType type);
    void onClickSwitchEquipButton(engine::Ref* sender, matchflow::TouchType type);
    bool processSErrorCode(const LogicEventArgs& args);
    bool onCustomHeadIconDownloadUpdate(const LogicEventArgs& args);
    bool onCloseEnhancePanel(const LogicEventArgs& args);

    engine::Node* getRootNode() const { return rootNode; }
    bool getCanLeave() const { return canLeave; }
    bool getCanAffordFee() const { return canAffordFee; }
    bool getHasPlaysLeft() const { return hasPlaysLeft; }
    int getSecondsToRefill() const { return secondsToRefill; }
    int getFeeMoneyType() const { return feeMoneyType; }

private:
    void leave();
    // Back from requesting to idle: the box hidden and the room free to leave.
    void endRequest();
    void setHead();

    engine::Node* rootNode = nullptr;
    bool canAffordFee = false;
    bool hasPlaysLeft = false;
    int32_t secondsToRefill = 0;
    double refillLeft_ = 0.0;
    bool coinEnough = false;
    bool bootyEnough = false;
    bool dragonEnough = false;
    bool chickenEnough = false;
    bool canLeave = true;
    bool requesting_ = false;
    uint32_t groupId = 0;
    const config::activity::ActivityGameOpenConfig* modeConfig = nullptr;
    int32_t feeMoneyType = 0;
    // Its requests, and their waits, end with the window.
    ui::common::Asker m_asker{"MatchBattle1v1View", this};
};
