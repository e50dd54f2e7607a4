#pragma once

// The pet mode's detail popup of one pet: name, current skill, the four dimension values (base
// plus growth, tinted by whether the base has the dimension), power and icon. It keeps the pet's
// id and draws the card store's record of it whole on every card change; while the store holds
// no such pet it shows its layout alone.

#include "data/enhance/EnhanceRecord.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/ui/Widget.h"
#include "ui/common/LayoutLook.h"
#include "ui/common/RedrawDoor.h"

class CPetFightingPetInfo : public engine::Layer {
public:
    static constexpr const char* kClassName = "CPetFightingPetInfo";
    static constexpr const char* kLayout = "Gui/PetPVE_Info_Pet.csb";
    static constexpr int kTextPower = 90025;

    static CPetFightingPetInfo* create();
    const char* getKind() const override { return kClassName; }

    // Opens on the pet's card id (0: the layout alone); false without the layout.
    bool initLayer(int petId);
    // The store's record of the pet as it is now; never an act.
    void drawPet();
    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);

    engine::Node* getRoot() const { return rootNode; }
    int petId() const { return m_petId; }

private:
    const SEnhanceInfoWithConfig* shownPet() const;

    engine::Node* rootNode = nullptr;
    int m_petId = 0;
    ui::common::RedrawDoor m_redraw{this, [this] { drawPet(); },
                                    {&LogicEventSystem::EnhanceInfoUpdate, &LogicEventSystem::PetLevelChange,
                                     &LogicEventSystem::PetStepChange}};
    // The layout's own texts (and colours), put back for a pet without its record or data row,
    // and its icon parts' visibility, put back for a pet without its record; read at the opening.
    ui::common::LayoutLook m_layoutTexts;
    ui::common::LayoutLook m_layoutIcon;
};
