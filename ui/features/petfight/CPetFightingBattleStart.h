#pragma once

// The versus screen that opens a pet battle: the player's head and name on the left, the
// opponent's on the right, shown for one run of the layout's "animation0". At its last frame
// it fires PetFightingBattleStart once and removes itself.

#include "engine/Node.h"
#include "events/LogicEventSet.h"
#include "events/LogicEventSystem.h"
#include "ui/common/RedrawDoor.h"

struct PetFightingCheckpoint;

class CPetFightingBattleStart : public engine::Layer, public ILogicEventHandler {
public:
    static constexpr const char* kClassName = "CPetFightingBattleStart";
    static constexpr const char* kLayout = "Gui/PetPVE_BattleStart.csb";
    static constexpr const char* kAnimation = "animation0";

    static CPetFightingBattleStart* create();
    const char* getKind() const override { return kClassName; }
    // `enemyEnhanceId` stands for the opponent's head in stage battles (-1: none); the
    // checkpoint names the stage. False when the layout is missing.
    bool initLayer(int battleKind, int enemyEnhanceId, const PetFightingCheckpoint& checkpoint);
    engine::Node* getRoot() const { return rootNode; }
    bool hasEnded() const { return ended; }

private:
    void fillPlayer();
    void fillOpponentName(const PetFightingCheckpoint& checkpoint);
    void fillOpponentHead(int enemyEnhanceId);
    void onAnimationEnd();

    engine::Node* rootNode = nullptr;
    int battleKind = 0;
    bool ended = false;
    // The player's own side is the role store's: it draws again when the role changes.
    ui::common::RedrawDoor m_redraw{this, [this] { fillPlayer(); }, {&LogicEventSystem::RoleLevelInfoUpdate}};
};
