#pragma once

// The pet mode's detail popup of one pet: name, current skill, the four dimension values (base
// plus growth, tinted by whether the base has the dimension), power and icon. Filled once from
// the record; it keeps no reference to it.

#include "data/enhance/EnhanceRecord.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"

class CPetFightingPetInfo : public engine::Layer, public ILogicEventHandler {
public:
    static constexpr const char* kClassName = "CPetFightingPetInfo";
    static constexpr const char* kLayout = "Gui/PetPVE_Info_Pet.csb";
    static constexpr int kTextPower = 90025;

    static CPetFightingPetInfo* create();
    const char* getKind() const override { return kClassName; }

    bool initLayer(const SEnhanceInfoWithConfig* pet);
    void initUI(const SEnhanceInfoWithConfig* pet);
    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);

    engine::Node* getRoot() const { return rootNode; }

private:
    engine::Node* rootNode = nullptr;
};
