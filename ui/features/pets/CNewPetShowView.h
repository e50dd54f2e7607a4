#pragma once

// The popup of a newly obtained pet card over the lobby: the pet's model on a stage, name,
// description and fight power, glows, particles and sounds by grade, and optionally the
// fight-power gain tip. Confirming popup k (k > 1) fires `NewPetShowStep` {k}, which replays
// the entrance of popup k - 1. A popup that removed itself after OK asks the card store for the
// next queued card; one torn down with its scene does not. The card's name, grade and power are
// drawn through the redraw door on every card and role change; the confirmation of the popup in
// front reaches it through its notice door.

#include <string>

#include "engine/Node.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "ui/common/NoticeDoor.h"
#include "ui/common/RedrawDoor.h"

namespace engine {
class Timeline;
}
namespace config::skill {
struct EnhanceConfig;
}
struct SEnhanceInfoWithConfig;

class CNewPetShowView : public engine::Layer {
public:
    static constexpr const char* kClassName = "CNewPetShowView";
    static constexpr const char* kLayout = "Gui/NewPet_0.csb";
    static constexpr const char* kPowerUpLayout = "Gui/Pet_PowerUp.csb";
    static constexpr float kCloseDelay = 0.1f;

    static CNewPetShowView* create();
    ~CNewPetShowView() override;
    // The card store keeps whether a card popup shows.
    void onEnter() override;
    void onExit() override;

    // The grade a card shows for the player's record of it (null: none): 3 to 6 are C to S.
    static int showGrade(const config::skill::EnhanceConfig* config, const SEnhanceInfoWithConfig* record);

    // The id argument is not used; the store passes the configuration's.
    bool initLayer(const config::skill::EnhanceConfig* config, int id, int showIndex, bool showPowerUpTips);
    void onClickOkButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void createPetArmatrueNode(const std::string& file);
    void showParticles(int grade);
    // The card as the stores hold it now: its name and text, its grade's glows, its power.
    void drawCard();
    // The fight-power gain tip: built hidden at the opening, shown at its frame of the entrance.
    void buildPowerUpTip();
    void showPowerUpTipsUI();
    bool onShowAnimTips(const LogicEventArgs& args);

    engine::Node* rootNode = nullptr;
    int m_enhanceId = 0;
    int m_showIndex = 0;
    bool m_showPowerUpTips = true;
    engine::Node* m_petNode = nullptr;
    engine::Timeline* m_birthTimeline = nullptr;
    engine::Node* m_powerUpNode = nullptr;

private:
    template <class T, class... Args>
    friend T* engine::createObject(Args&&... args);
    CNewPetShowView();
    void onBirthFrame(const std::string& event);
    // The grade the card shows now.
    int currentGrade() const;
    // Set when the popup goes after OK: only then does its end show the next card.
    bool m_closedByOk = false;
    // The card's table row (the store's record is looked up by its id).
    const config::skill::EnhanceConfig* m_config = nullptr;
    // A card not yet unlocked shows its piece's grade until the role reaches the card's level:
    // the role's sync changes the grade as much as the card's does.
    ui::common::RedrawDoor m_redraw{
        this, [this] { drawCard(); }, {&LogicEventSystem::EnhanceInfoUpdate, &LogicEventSystem::RoleLevelInfoUpdate}};
    ui::common::NoticeDoor m_notices{this};
};
