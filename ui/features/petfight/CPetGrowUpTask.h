#pragma once

// The growth task popup of the life page: a task's title, description, progress and prize (an
// attribute raise, a skill or a model) with the task's action. The task's state (progress, bar,
// icon, the button's word) is drawn through the redraw door on every task change; the rest is
// the task's table row, drawn once.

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

    bool initLayer(int taskId, const SEnhanceInfoWithConfig* pet);
    void initUI();
    // The task's state from the task store: its progress, its bar, its icon and the button's word.
    void drawTask();
    void onClickOkButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void jumpToUI(const config::task::PetGrowthTaskConfig* row);
    engine::Node* getRoot() const { return rootNode; }

private:
    // The pet's record as the enhance store holds it now, or null.
    const SEnhanceInfoWithConfig* currentPet() const;

    engine::Node* rootNode = nullptr;
    int taskId = 0;
    // Kept by card id: the store may replace its records while the popup is open.
    int petCard = 0;
    // Progress made, or the prize taken, while the popup is up.
    ui::common::RedrawDoor m_redraw{this, [this] { drawTask(); }, {&LogicEventSystem::TaskInfoUpdate}};
};
