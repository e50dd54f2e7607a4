#pragma once

// The standard team room of up to three players on an official map: the base room plus the
// star-protection card area, the rules button of countdown maps, the coin bonus strip, the own
// card's equipment button and the matching wait window on the room codes 0 and 16.

#include <functional>
#include <memory>

#include "ui/features/teamroom/CreateTeamBase.h"
#include "ui/neighbours/WindowOpening.h"

class CSaveStarCardNewView;

class CreateTeam : public CreateTeamBase {
public:
    static constexpr const char* kLayout = "Gui/CreateTeam_1.csb";
    static constexpr const char* kCardViewName = "savestarcardnew";
    static constexpr const char* kRulesName = "CommonRulerTipsView";
    static constexpr const char* kMatchingName = "SennaruMatchingView";
    static constexpr int kStarCardItem = 600010110;
    static constexpr int kTextCardOff = 11522;
    static constexpr int kTextBuffTitle = 688;
    static constexpr int kTextBuffLine = 689;
    static constexpr int kTextBuffLineMonthCard = 699;
    static constexpr int kRulesId = 202;
    static constexpr int kCountdownMapType = 6;
    static constexpr int kMatchStarted = 0;
    static constexpr int kMatchCancelled = 16;
    static constexpr int kMatchingExpected = 60;

    // Adds the room to the lobby's room makers; it answers the matching codes itself.
    static void registerRoomMaker();

    static CreateTeam* create() { return engine::createObject<CreateTeam>(); }
    CreateTeam() : CreateTeamBase(true) {}
    ~CreateTeam() override;

    bool init() override;
    bool initLayer(const pto::room::SGroupOpen* open, const std::string& layoutPath) override;
    void deinit() override;
    // The base's room, then the star-protection card area.
    void drawRoom() override;
    void drawMembers(const pto::room::SGroupMemberInfo& members) override;
    void drawBuff(const pto::room::SGroupMemberInfo& members);

    void onClickSaveStarButton(engine::Ref* sender, TouchType type);
    void onClickSaveStarButtonSwitch(engine::Ref* sender, TouchType type);
    void onClickRuleButton(engine::Ref* sender, TouchType type);
    void showSaveStarCardButton(bool on);
    bool processSErrorCode(const LogicEventArgs& args);

    // The star-protection card's switch, in this room or the mode switch window: the server is
    // asked to flip it (a refused request changes nothing); turned off, it tips and `showSwitch`
    // redraws the switch; turned on without a card, the card window opens under `holder`; then
    // the switch's listeners are told.
    static void switchStarCard(ui::neighbours::OpenedIn<CSaveStarCardNewView> holder, const std::function<void(bool)>& showSwitch);
    // The card window under `holder`, replacing an open one.
    static void openStarCardView(ui::neighbours::OpenedIn<CSaveStarCardNewView> holder);

private:
    // The tutorial overlay outlives the room: the start handler it keeps checks this first.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    void drawStarCard();
    // What the room draws beside the base's: the month card's share of the coin bonus line, the
    // star card's switch and count. The room's one draw on their events too.
    ui::common::RedrawDoor m_ownPartsDoor{this, [this] { drawRoom(); },
                                          {&LogicEventSystem::RechargeOpen, &LogicEventSystem::SaveStarCardSwitch,
                                           &LogicEventSystem::SaveStarCardCountChange,
                                           &LogicEventSystem::ItemCountsChange}};
};
