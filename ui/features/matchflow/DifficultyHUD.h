#pragma once

// The practice window: six AI difficulty levels for a local single game, three matched
// practice modes that open a team room, and the tip on the key-bound jewel box, drawn through
// the redraw door on every box sync and month card change.

#include "engine/Node.h"
#include "ui/common/RedrawDoor.h"
#include "ui/features/matchflow/MatchFlowCommon.h"

namespace engine {
class Timeline;
}

class DifficultyHUD : public engine::Layer {
public:
    static constexpr const char* kLayout = "Gui/MainScene_DifficultyWnd.csb";
    static constexpr int kSingleGameMap = 30223;
    static constexpr int kMatchMaps[3] = {20223, 120223, 340223};
    static constexpr int kDailyAiGames = 5;

    static DifficultyHUD* create() { return engine::createObject<DifficultyHUD>(); }

    void show();
    void hide();
    void selectLevel(int level);
    void onClickSelect(engine::Ref* sender, matchflow::TouchType type);
    void onClickOK(engine::Ref* sender, matchflow::TouchType type);
    void onClickBack(engine::Ref* sender, matchflow::TouchType type);

    engine::Node* getRootNode() const { return rootNode; }
    engine::Timeline* getTimeline() const { return timeline; }
    int getSelectedLevel() const { return selectedLevel; }

private:
    void startSelected();
    void showJewelTip();

    engine::Node* rootNode = nullptr;
    engine::Timeline* timeline = nullptr;
    int selectedLevel = 1;
    // The jewel tip draws the box's progress and the month card's perk: both may change while the
    // window is up (a reconnect's syncs, a card bought).
    ui::common::RedrawDoor m_redraw{this, [this] { showJewelTip(); },
                                    {&LogicEventSystem::JewelBoxDataSync, &LogicEventSystem::RechargeOpen}};
};
