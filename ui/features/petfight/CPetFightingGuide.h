#pragma once

// The first-time tutorial of the pet fighting hub: seven panels over the hub, each with a touch
// area; a touch shows the next panel and, at some steps, tells the hub or the pet team window
// what to do. The current step is the visible panel. It tells its own hub, which hands the team
// window its steps: a guide never reaches another hub.

#include <functional>

#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"

class LogicEventSystem;

class CPetFightingGuide : public engine::Layer, public ILogicEventHandler {
public:
    static constexpr const char* kClassName = "CPetFightingGuide";
    static constexpr const char* kLayout = "Gui/PetPVEGuide.csb";
    static constexpr int kSteps = 7;
    // The panel and touch area of step n at index n - 1.
    static constexpr const char* kPanels[kSteps] = {"Root/Introduce",  "Root/EditTeam_1", "Root/EditIntroduce",
                                                    "Root/EditTeam_2", "Root/EditTeam_3", "Root/CloseTeam",
                                                    "Root/FirstBattle"};

    static CPetFightingGuide* create();
    CPetFightingGuide();
    ~CPetFightingGuide() override;
    const char* getKind() const override { return kClassName; }

    void initLayer();
    void onClick(engine::Ref* sender, engine::ui::TouchEventType type);
    // Steps 1 to 7 show that panel alone; 8 removes the guide; anything else does nothing.
    void setNodeShow(int step);
    bool onPVEGuideCloseChooseHero(const LogicEventArgs& args);

    // Who hears the steps a touch tells (2 the team, 4 to 7 the team window and the battle): the
    // hub that shows the guide.
    void hearSteps(std::function<void(int step)> hear) { m_hear = std::move(hear); }

    engine::Node* getRoot() const { return rootNode; }
    // The step whose panel is visible, 0 for none.
    int shownStep() const;

private:
    engine::Node* rootNode = nullptr;
    LogicEventSystem* m_events = nullptr;
    std::function<void(int)> m_hear;
};
