// The pet tab's holy-pet sites: their cells, tips and the pet-up guide. Until they are built
// the sites show as laid out and their up button does nothing.
#include "ui/common/NodeHelpers.h"
#include "ui/features/enhance/EnhancePanel.h"
#include "events/LogicEventArgs.h"
#include "ui/neighbours/MatchScreensCalls.h"

void EnhancePanel::refreshAccessoryPetUIs(SEnhanceInfoWithConfig*) {}
// Only the hiding half for now: the back key closes the tips before the window.
void EnhancePanel::showHolyPetTipsUIButton(bool show) {
    if (!show && m_info != nullptr) nodes::show(m_info->getChildByPath("HolyPet/ToolTips"), false);
}
void EnhancePanel::addPetUpGuide() {
    removeChildByName("pPetUpGuideView", true);
    if (engine::Node* guide = ui::neighbours::WindowMakers::make("PetUpGuideView"))
        addChild(guide, 10, "pPetUpGuideView");
}
// The guide's last step closes the window; the holy-pet steps wait for the site windows.
bool EnhancePanel::onPetUpGuideClicked(const LogicEventArgs& args) {
    const auto* step = dynamic_cast<const IntArgs*>(&args);
    if (step != nullptr && step->value == 8) closePanel();
    return true;
}
void EnhancePanel::onClickPetUp(engine::Ref*, TouchType) {}
