#pragma once

// Two small popups of the pet fighting mode: a locked stage's rules and staying loot, and one
// stay-prize activity's dates and item. Both close on their background or the back key.

#include <string>

#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "ui/common/RedrawDoor.h"

class CPetFightingUnlock : public engine::Layer, public ILogicEventHandler {
public:
    static constexpr const char* kClassName = "CPetFightingUnlock";
    static constexpr const char* kLayout = "Gui/PetPVE_IdleMap_MapInfo_Locked.csb";
    static constexpr int kTextRule1 = 90023;
    static constexpr int kTextRule2 = 90024;
    static constexpr int kLootSlots = 4;

    static CPetFightingUnlock* create();
    const char* getKind() const override { return kClassName; }
    bool initLayer(int index, int stageConfigId, bool hideLoot);
    void initUI();
    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    engine::Node* getRoot() const { return rootNode; }

private:
    engine::Node* rootNode = nullptr;
    int index = 0;
    int stageConfigId = 0;
    bool hideLoot = false;
    // The enemy's power is told with the island's weapon bonus taken off. Last: it leaves the
    // sets before the rest of the popup goes.
    ui::common::RedrawDoor m_redraw{this, [this] { initUI(); }, {&LogicEventSystem::WeaponIslandTip}};
};

class CPetFightingActivePrize : public engine::Layer, public ILogicEventHandler {
public:
    static constexpr const char* kClassName = "CPetFightingActivePrize";
    static constexpr const char* kLayout = "Gui/PetPve_Active.csb";
    static constexpr int kTextTips = 94041;

    static CPetFightingActivePrize* create();
    const char* getKind() const override { return kClassName; }
    bool initLayer(int number);
    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    engine::Node* getRoot() const { return rootNode; }

    // "start-end" as local dates of two server stamps in milliseconds; empty when either is
    // 999 ms or less, or when the local time cannot hold it.
    static std::string dateRange(int64_t startMs, int64_t endMs);

private:
    engine::Node* rootNode = nullptr;
};
