#pragma once

// The hero skill popup: one hero's pet-fight skill at each star from 0 to 5, stepped with two
// arrows; the skill of star s is the one of upgrade level s * 5. Reads tables only.

#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"

class CPetFightingHeroInfo : public engine::Layer, public ILogicEventHandler {
public:
    static constexpr const char* kClassName = "CPetFightingHeroInfo";
    static constexpr const char* kLayout = "Gui/PetPVE_Info_Hero.csb";
    static constexpr int kMaxStar = 5;
    static constexpr int kLevelsPerStar = 5;

    static CPetFightingHeroInfo* create();
    const char* getKind() const override { return kClassName; }

    bool initLayer(int star, int enhanceId);
    void refreshUI();

    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickLeftButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickRightButton(engine::Ref* sender, engine::ui::TouchEventType type);

    engine::Node* getRoot() const { return rootNode; }
    int getStar() const { return star; }

private:
    engine::Node* rootNode = nullptr;
    int star = 0;
    int enhanceId = 0;
};
