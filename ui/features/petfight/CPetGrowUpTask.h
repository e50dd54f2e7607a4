#pragma once

// The growth task popup of the life page, opened on a task's id and a pet's card id: the task's
// title, description, progress and prize (an attribute raise, a skill or a model) with the
// task's action. One draw reads the task, the prize card and the pet from their stores by those
// ids, through the redraw door on every change of them.

#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/ui/Widget.h"
#include "ui/common/RedrawDoor.h"

struct SEnhanceInfoWithConfig;
namespace config::task {
struct PetGrowthTaskConfig;
}

class CPetGrowUpTask : public engine::Layer {
public:
    static constexpr const char* kClassName = "CPetGrowUpTask";
    static constexpr const char* kLayout = "Gui/PetPve_Mission_Deta.csb";

    static CPetGrowUpTask* create();
    const char* getKind() const override { return kClassName; }

    bool initLayer(int taskId, int petCardId);
    // The one draw: the task's row and state, the prize card and the pet's skill as the stores
    // hold them now.
    void drawTask();
    void onClickOkButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void jumpToUI(const config::task::PetGrowthTaskConfig* row);
    engine::Node* getRoot() const { return rootNode; }

private:
    // The pet's record as the enhance store holds it now, or null.
    const SEnhanceInfoWithConfig* currentPet() const;
    // A part the stores give nothing for shows as the layout has it: its text, or the whole node
    // made anew from the layout's (a card icon drawn into).
    void textAsLaid(const char* path);
    void layAgain(const char* path);

    engine::Node* rootNode = nullptr;
    // The window part as the layout has it, before any draw.
    engine::RefPtr<engine::Node> wndLaid;
    int taskId = 0;
    // Kept by card id: the store may replace its records while the popup is open.
    int petCard = 0;
    // Progress made, or the prize taken, while the popup is up; the cards (a holy-pet sync
    // rewrites some) and the pets' growth.
    ui::common::RedrawDoor m_redraw{this,
                                    [this] { drawTask(); },
                                    {&LogicEventSystem::TaskInfoUpdate, &LogicEventSystem::EnhanceInfoUpdate,
                                     &LogicEventSystem::HolyPetSync, &LogicEventSystem::PetLevelChange,
                                     &LogicEventSystem::PetStepChange}};
};
