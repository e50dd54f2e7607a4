/*
 * Steps the player through the guide by showing one step node at a time. initLayer writes each
 * step's number into its click area's tag, onClick reads that tag back, and the tapped number
 * decides both the next node shown and the event fired. No current step is stored: the visible
 * node is the state.
 */
#include "ui/features/pets/PetUpGuideView.h"

#include <array>
#include <string>

#include "engine/base/Log.h"
#include "events/LogicEventArgs.h"
#include "events/LogicEventSystem.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"

namespace {

// The step nodes, step 1 first; each has its click area "Click".
constexpr std::array<const char*, PetUpGuideView::kSteps> kPetGuideStepNodes = {
    "Root/Introduce",     "Root/SelectSlot",    "Root/GotoUpWnd",    "Root/ClickToUnlock",
    "Root/ClickToBack",   "Root/GotoSwitchWnd", "Root/ClickToEquip", "Root/CloseAbility_2"};

// Takes steps 1 to 8 and does no check of its own: step 1 is entry 0, step 8 entry 7. Callers keep
// to that range.
const char* petGuideStepNode(int step) { return kPetGuideStepNodes[static_cast<size_t>(step - 1)]; }

}  // namespace

PetUpGuideView* PetUpGuideView::create() { return engine::createObject<PetUpGuideView>(); }

bool PetUpGuideView::initLayer() {
    rootNode = HelpFunc::CreateUINode(kLayout, true);
    if (rootNode == nullptr) {
        engine::log("PetUpGuideView: %s does not load; no guide", kLayout);
        return false;
    }
    addChild(rootNode, 0, "PetUpGuide");
    for (int step = 1; step <= kSteps; ++step) {
        engine::Node* click = rootNode->getChildByPath(std::string(petGuideStepNode(step)) + "/Click");
        if (click == nullptr) continue;
        click->setTag(step);
        nodes::bindTouch(click, [this](engine::Ref* s, engine::ui::TouchEventType t) { onClick(s, t); });
    }
    setNodeShow(1);
    return true;
}

void PetUpGuideView::setNodeShow(int step) {
    // The tap on step 8 arrives here as 9, one past the last node.
    if (step == kSteps + 1) {
        setVisible(false);
        return;
    }
    if (step < 1 || step > kSteps || rootNode == nullptr) return;
    for (int i = 1; i <= kSteps; ++i) nodes::show(rootNode->getChildByPath(petGuideStepNode(i)), i == step);
}

void PetUpGuideView::onClick(engine::Ref* sender, engine::ui::TouchEventType type) {
    if (type != engine::ui::TouchEventType::Ended || sender == nullptr) return;
    const int step = nodes::tagOf(sender);
    // Step 8's listener closes the ability window, and this overlay with it, during the fire;
    // nothing of this object is touched after it.
    engine::RefPtr<PetUpGuideView> keep(this);
    // The next step is shown before the event goes out, since a listener may remove the overlay
    // while the event is being fired.
    setNodeShow(step + 1);
    LogicEventSystem* e = events();
    if (e == nullptr) return;
    IntArgs args;
    args.value = step;
    if (step == 3 || step == 6)
        e->PetUpGuideClick.FireEvent(args);
    else
        e->PetUpGuideStep.FireEvent(args);
}
