#pragma once

// The experience-card guide: an overlay on the lobby that shows one highlighted click area per
// step and reports each click on the event bus (steps 1 and 5 to the lobby, the others to the
// bag and the ability window), which carry the steps out. After step 8 it hides and stays.

#include "engine/Node.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"

class CExpCardGuideView : public engine::Layer, public ILogicEventHandler {
public:
    static constexpr const char* kClassName = "CExpCardGuideView";
    static constexpr const char* kLayout = "Gui/NewItemGuide.csb";
    static constexpr int kSteps = 8;

    static CExpCardGuideView* create();
    ~CExpCardGuideView() override = default;

    // Builds the overlay for the experience-card item and shows step 1; false without a layout.
    bool initLayer(int itemId);
    void onClick(engine::Ref* sender, engine::ui::TouchEventType type);
    // Steps 1 to 8 show their node alone; 9 hides the overlay; other values change nothing.
    void setNodeShow(int step);

    engine::Node* m_root = nullptr;
    int m_itemId = -1;

private:
    template <class T, class... Args>
    friend T* engine::createObject(Args&&... args);
    CExpCardGuideView() = default;
};
