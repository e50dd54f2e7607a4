#pragma once

// The first-time tutorial of the pet fighting hub: seven panels over the hub, each with a touch
// area; a touch moves the guide to the next panel and, at some steps, tells the hub or the pet
// team window what to do. The step is the pet model's (every hub up shows the same panel, as a
// hub opened now would); the guide draws it through its redraw door. It tells only its own hub,
// which hands the team window its steps: a touch on one hub's guide acts on no other hub.

#include <functional>

#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/ui/Widget.h"
#include "ui/common/RedrawDoor.h"
#include "ui/neighbours/WindowOpening.h"

class CPetFightingGuide : public engine::Layer, public ui::neighbours::WindowPart {
public:
    static constexpr const char* kClassName = "CPetFightingGuide";
    static constexpr const char* kLayout = "Gui/PetPVEGuide.csb";
    static constexpr int kSteps = 7;
    // After this step's touch the guide waits, hidden, for the hero choice to close.
    static constexpr int kHeroStep = 5;
    // The panel and touch area of step n at index n - 1.
    static constexpr const char* kPanels[kSteps] = {"Root/Introduce",  "Root/EditTeam_1", "Root/EditIntroduce",
                                                    "Root/EditTeam_2", "Root/EditTeam_3", "Root/CloseTeam",
                                                    "Root/FirstBattle"};

    static CPetFightingGuide* create();
    const char* getKind() const override { return kClassName; }

    void initLayer();
    void onClick(engine::Ref* sender, engine::ui::TouchEventType type);
    // The model's step: its panel alone, the guide hidden while none runs or while it waits.
    void drawGuide();

    // Who hears the steps a touch tells (2 the team, 4 to 7 the team window and the battle): the
    // hub that shows the guide.
    void hearSteps(std::function<void(int step)> hear) { m_hear = std::move(hear); }

    engine::Node* getRoot() const { return rootNode; }
    // The step whose panel is visible, 0 for none.
    int shownStep() const;

private:
    engine::Node* rootNode = nullptr;
    std::function<void(int)> m_hear;
    // Last: it leaves the sets before the rest of the guide goes.
    ui::common::RedrawDoor m_redraw{this, [this] { drawGuide(); }, {&LogicEventSystem::PetFightingGuideStep}};
};
