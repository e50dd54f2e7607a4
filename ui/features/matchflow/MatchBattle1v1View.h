#pragma once

// The room of the random solo 1v1 mode: the own card, the rules with fee and rewards, the
// plays left today or the refill countdown, and Play, which stakes the bet and starts the
// search shown by a wait window under kWaitName. The whole room is drawn by drawRoom() through
// its redraw door, on the role, currency, daily and card events; the wait opens on the answer
// to its own search and closes when the server says the search ended.

#include <cstdint>

#include <array>

#include "engine/Node.h"
#include "ui/common/Asker.h"
#include "ui/common/NoticeDoor.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/common/RedrawDoor.h"
#include "ui/features/matchflow/MatchFlowCommon.h"

namespace config::activity {
struct ActivityGameOpenConfig;
}
namespace pto::room {
class SGroupOpen;
}

class MatchBattle1v1View : public engine::Layer {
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

    void initLayer(const pto::room::SGroupOpen* open);
    // The one draw: the own card and carried cards, the rules, the plays left or the refill
    // countdown, the fee against what is held. Never acts.
    void drawRoom();
    void updateRefreshTime(float dt);
    void onClickPlayButton(engine::Ref* sender, matchflow::TouchType type);
    void onClickCloseButton(engine::Ref* sender, matchflow::TouchType type);
    void onClickSwitchEquipButton(engine::Ref* sender, matchflow::TouchType type);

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
    // The search's own answer: begun (0) shows the wait window; any other code refused it.
    void searchAnswered(int code);
    // The server ended the search (16): the wait window goes.
    void searchEnded(const LogicEventArgs& args);
    // The card panel this room opened closed: a changed carried card is told to the room.
    void cardsChosen();
    void setHead();
    std::array<int, 3> carriedCards() const;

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
    uint64_t mapId = 0;
    // The carried cards as the room last told the server (at opening, after each update sent).
    std::array<int, 3> reportedCards{};
    // The switch press opened the card panel, whose close this room waits for.
    bool choosingCards = false;
    const config::activity::ActivityGameOpenConfig* modeConfig = nullptr;
    int32_t feeMoneyType = 0;
    // Its requests, and their waits, end with the window.
    ui::common::Asker m_asker{"MatchBattle1v1View", this};
    ui::common::RedrawDoor m_redraw{
        this,
        [this] { drawRoom(); },
        {&LogicEventSystem::SettingsChanged, &LogicEventSystem::GroupMemberInfo,
         &LogicEventSystem::RoleLevelInfoUpdate, &LogicEventSystem::CurrencyUpdate,
         &LogicEventSystem::DailyDataSync, &LogicEventSystem::CustomHeadIconDownload,
         &LogicEventSystem::EnhanceInfoUpdate, &LogicEventSystem::PetLevelChange,
         &LogicEventSystem::PetStepChange}};
    ui::common::NoticeDoor m_notices{this};
};
