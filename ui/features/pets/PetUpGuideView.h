#pragma once

// The pet upgrade guide: an overlay of eight steps over the ability window. Each tap on the
// current step's click area shows the next step and reports the tapped step on the event bus
// (steps 3 and 6 to the ability window alone, the others also to the holy-pet and switch
// windows), which act as if the step's button were pressed. After step 8 it hides.

#include "engine/Node.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"

class PetUpGuideView : public engine::Layer, public ILogicEventHandler {
public:
    static constexpr const char* kClassName = "PetUpGuideView";
    static constexpr const char* kLayout = "Gui/Ability_PetUpGuide.csb";
    static constexpr int kSteps = 8;

    static PetUpGuideView* create();
    ~PetUpGuideView() override = default;

    // Builds the overlay at step 1; false without a layout.
    bool initLayer();
    void onClick(engine::Ref* sender, engine::ui::TouchEventType type);
    // Steps 1 to 8 show their node alone; 9 hides the overlay; other values change nothing.
    void setNodeShow(int step);

    engine::Node* rootNode = nullptr;

private:
    template <class T, class... Args>
    friend T* engine::createObject(Args&&... args);
    PetUpGuideView() = default;
};
