#pragma once

// Two popups of one map at one difficulty: the map information (name, description, enemy and
// up to four rewards) and the new-map popup that opens the map chooser.

#include <cstdint>
#include <map>
#include <string>

#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "events/LogicEventSystem.h"
#include "ui/common/RedrawDoor.h"

class CPetFightingStageInfo : public engine::Layer, public ILogicEventHandler {
public:
    static constexpr const char* kClassName = "CPetFightingStageInfo";
    static constexpr const char* kLayout = "Gui/PetPVE_IdleMap_MapInfo.csb";
    static constexpr int kRewardSlots = 4;

    static CPetFightingStageInfo* create();
    const char* getKind() const override { return kClassName; }
    bool initLayer(int rowId);
    // The one draw: the row's texts and rewards, and its enemy as the card store holds it now.
    void initUI();
    void refreshUI() {}
    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickYesButton(engine::Ref*, engine::ui::TouchEventType) {}
    engine::Node* getRoot() const { return rootNode; }

private:
    engine::Node* rootNode = nullptr;
    uint32_t rowId = 0;
    ui::common::RedrawDoor m_redraw{this, [this] { initUI(); }, {&LogicEventSystem::EnhanceInfoUpdate}};
};

class CPetFightingNextMap : public engine::Layer, public ILogicEventHandler {
public:
    static constexpr const char* kClassName = "CPetFightingNextMap";
    static constexpr const char* kLayout = "Gui/PetPVE_Map_New.csb";
    static constexpr const char* kParticles[3] = {"lv", "lan", "hong"};

    static CPetFightingNextMap* create();
    const char* getKind() const override { return kClassName; }
    bool initLayer(int mapNumber, int difficulty);
    void refreshUI();
    void onFrameEvent(const std::string& event, int frame);
    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickEnterButton(engine::Ref* sender, engine::ui::TouchEventType type);
    engine::Node* getRoot() const { return rootNode; }

private:
    engine::Node* particle(int difficulty) const;

    engine::Node* rootNode = nullptr;
    int mapNumber = 0;
    int difficulty = 1;
    std::map<int64_t, int> rowIds;
};
