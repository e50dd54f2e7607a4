#pragma once

// The popup that celebrates a pet's step-up: the pet before and after, with the old step's stars,
// the fight power and the level limit of both steps. It opens on the pet's card id and draws the
// record the card store holds, again on each of the store's events.

#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "ui/common/RedrawDoor.h"

class CPetGrowUpStepSucc : public engine::Layer, public ILogicEventHandler {
public:
    static constexpr const char* kClassName = "CPetGrowUpStepSucc";
    static constexpr const char* kLayout = "Gui/PetPve_Progress_Show.csb";

    static CPetGrowUpStepSucc* create();
    const char* getKind() const override { return kClassName; }

    bool initLayer(int petCardId);
    // Draws the pet as the card store holds it now; a pet gone from the store leaves the picture.
    void initUI();
    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    engine::Node* getRoot() const { return rootNode; }

private:
    engine::Node* rootNode = nullptr;
    int petId = 0;
    // Last: it leaves the sets before the rest of the popup goes.
    ui::common::RedrawDoor m_redraw{this, [this] { initUI(); },
                                    {&LogicEventSystem::EnhanceInfoUpdate, &LogicEventSystem::PetLevelChange,
                                     &LogicEventSystem::PetStepChange}};
};
