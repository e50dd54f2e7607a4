#pragma once

// The two power-up advice popups: the pet popup (grow or enhance one pet) and the general one
// (enhance the strongest pet, upgrade the weakest hero, unlock a team position, grow pets).
// Each panel's two buttons run one action, which closes the popup first.

#include <functional>

#include "data/enhance/EnhanceRecord.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "ui/common/NoticeDoor.h"
#include "ui/common/RedrawDoor.h"

// Grade first, then fight power, both highest first, then the lower card id.
bool sort_by_grade_power(const SEnhanceInfoWithConfig* a, const SEnhanceInfoWithConfig* b);

namespace petfight {

// One advice panel: what its item cell shows, its texts and its action.
struct AdvicePanel {
    const char* path;
    int itemId;  // 0: the card below instead
    const SEnhanceInfoWithConfig* card;
    int titleText;
    int tagText;
    std::function<void()> action;
};

// What both popups share: the layout, the backdrop, the back key and the panels.
class AdvicePopup : public engine::Layer, public ILogicEventHandler {
public:
    static constexpr const char* kPanelLayout = "Gui/PetPVE_Powerup_Node.csb";
    static constexpr int kGrowthItem = 910440110;
    static constexpr int kUnlockItem = 900010110;
    static constexpr const char* kHubName = "CPetFightingIdleView";

    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    engine::Node* getRoot() const { return rootNode; }

protected:
    bool build(const char* layout, const char* name);
    void fillPanel(const AdvicePanel& panel);
    // Removes the popup, then acts; the popup stays alive until the action returns.
    void act(const std::function<void()>& action);
    // The pet growth screen on the hub, when the lobby shows the hub.
    static void openPetGrowth(int team, const SEnhanceInfoWithConfig* pet);
    static void openEnhance(int cardId);

    engine::Node* rootNode = nullptr;
};

}  // namespace petfight

class CPetFightingUpgradeLevel : public petfight::AdvicePopup {
public:
    static constexpr const char* kClassName = "CPetFightingUpgradeLevel";
    static constexpr const char* kLayout = "Gui/PetPVE_Power_pet.csb";

    static CPetFightingUpgradeLevel* create();
    const char* getKind() const override { return kClassName; }
    // Keeps the pet's card id only: a card sync replaces the store's records, and the popup
    // looks its pet up at each use (a pet gone from the store closes it).
    bool initLayer(const SEnhanceInfoWithConfig* pet);
    void refreshUI();
    void onClickUpPetGrowUpButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickUpPetButton(engine::Ref* sender, engine::ui::TouchEventType type);
    int getPetId() const { return petId; }

private:
    // The pet's record now; null without a pet or once it is gone.
    const SEnhanceInfoWithConfig* petRecord() const;
    // The card store's word that the pet is gone (a sync, another screen's change): nothing is
    // left to show, so the popup closes.
    void onCardsUpdate();

    // The pet's enhance id, 0 for none.
    int petId = 0;
    bool m_hearing = false;
    // The pet's card as the card store holds it now (a sync may change its quality).
    ui::common::RedrawDoor m_redraw{this, [this] { refreshUI(); }, {&LogicEventSystem::EnhanceInfoUpdate}};
    ui::common::NoticeDoor m_notices{this};
};

class CPetFightingUpgradePowder : public petfight::AdvicePopup {
public:
    static constexpr const char* kClassName = "CPetFightingUpgradePowder";
    static constexpr const char* kLayout = "Gui/PetPVE_Powerup.csb";
    static constexpr int kHeroJump = 3000;

    static CPetFightingUpgradePowder* create();
    const char* getKind() const override { return kClassName; }
    bool initLayer();
    void refreshUI();
    void onClickUpPetButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickUpHeroButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickUpSiteButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickUpPetGrowUpButton(engine::Ref* sender, engine::ui::TouchEventType type);
    int getAdvisedPet() const { return advisedPet; }
    int getAdvisedHero() const { return advisedHero; }

private:
    int advisedPet = 0;
    int advisedHero = 0;
};
