#pragma once

// The lobby's window for choosing another official mode for the group: four mode buttons
// with their rules, the requirement check before the switch request, the star-protection
// card switch with the cards owned, and the daily key counter of the first jewel box (a
// countdown to the refresh while the keys are full). The server's answer goes to the panel,
// which hands it on here: the window that asked for the switch closes when it is taken.

#include <map>

#include "engine/Node.h"
#include "events/LogicEventSystem.h"
#include "ui/common/Asker.h"
#include "ui/common/RedrawDoor.h"
#include "ui/features/matchflow/MatchFlowCommon.h"

namespace pto::room2 {
class SSwitchMap;
}

namespace config::activity {
struct ActivityGameOpenConfig;
}

class CreateTeamSwitchGameMode : public engine::Layer, public ILogicEventHandler {
public:
    using TouchType = matchflow::TouchType;

    static constexpr const char* kClassName = "CreateTeamSwitchGameMode";
    static constexpr const char* kLayout = "Gui/SelectGame_02.csb";
    static constexpr int kZOrder = 100;
    static constexpr const char* kRulesName = "CommonRulerTipsView";
    static constexpr const char* kCardViewName = "savestarcardnew";
    static constexpr int kStarCardItem = 600010110;
    static constexpr int kTextLevel = 191104;
    static constexpr int kTextFightLevel = 191102;
    static constexpr int kTextCardOff = 11522;

    static CreateTeamSwitchGameMode* create() { return engine::createObject<CreateTeamSwitchGameMode>(); }
    CreateTeamSwitchGameMode();
    ~CreateTeamSwitchGameMode() override;

    void update(float dt) override;
    // Removed, it waits on nothing: a late answer is used up unseen.
    void cleanup() override;

    bool initLayer();
    void initUI();
    void onClickCloseButton(engine::Ref* sender, TouchType type);
    void onClickSelectGameButton(engine::Ref* sender, TouchType type);
    void onClickSelectGameInfoButton(engine::Ref* sender, TouchType type);
    void onClickSaveStarButton(engine::Ref* sender, TouchType type);
    void onClickSaveStarButtonSwitch(engine::Ref* sender, TouchType type);
    // The star card's switch and the cards owned, as the item store holds them (the role sync and
    // a logout write the switch too).
    void setSaveCardUI();
    void showSaveStarCardButton(bool on);
    bool canSwitchGame(int mapId);
    // Sends CSwitchMap for the map; false (with the not-sent tip) when refused.
    bool sendSwitchAgreemant(int mapId);
    // The server's answer to a switch, as the team panel receives it.
    static void mapSwitched(const pto::room2::SSwitchMap& answer);

    engine::Node* getUiRoot() const { return uiRoot; }
    const std::map<int32_t, const config::activity::ActivityGameOpenConfig*>& getModeConfigByMapId() const {
        return modeConfigByMapId;
    }

private:
    engine::Node* uiRoot = nullptr;
    std::map<int32_t, const config::activity::ActivityGameOpenConfig*> modeConfigByMapId;
    ui::common::Asker m_asker{kClassName, this};
    // The star cards and their switch, and the chest's keys, as the stores hold them.
    void drawStore();
    ui::common::RedrawDoor m_starCardDoor{this, [this] { drawStore(); },
                                          {&LogicEventSystem::SaveStarCardSwitch,
                                           &LogicEventSystem::SaveStarCardCountChange,
                                           &LogicEventSystem::ItemCountsChange, &LogicEventSystem::JewelBoxDataSync,
                                           &LogicEventSystem::RoleLevelInfoUpdate}};
};
