#pragma once

// The pet tips popup a touch on a pet icon opens on the running scene: the pet's icon cell, name
// and description. The close button, the outside area and the back key close it.

#include "engine/Node.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSystem.h"
#include "ui/common/RedrawDoor.h"

class PetDetail : public engine::Layer {
public:
    static constexpr const char* kClassName = "PetDetail";
    static constexpr const char* kLayout = "Gui/PetTips.csb";

    static PetDetail* create();
    ~PetDetail() override = default;

    // A pet without a record (or whose record has no row) shows the layout's texts; the popup
    // draws the pets' store's record of its pet at each change of the store.
    bool initLayer(int petId);
    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);

    engine::Node* rootNode = nullptr;

private:
    template <class T, class... Args>
    friend T* engine::createObject(Args&&... args);
    PetDetail() = default;
    void close();
    void drawPet();
    int m_petId = 0;
    ui::common::RedrawDoor m_redraw{this, [this] { drawPet(); }, {&LogicEventSystem::EnhanceInfoUpdate}};
};
