// The pet tab's holy-pet sites: their cells, tips and the pet-up guide. Until they are built
// the sites show as laid out and their up button does nothing.
#include "ui/common/NodeHelpers.h"
#include "ui/features/enhance/EnhancePanel.h"

void EnhancePanel::refreshAccessoryPetUIs(SEnhanceInfoWithConfig*) {}
// Only the hiding half for now: the back key closes the tips before the window.
void EnhancePanel::showHolyPetTipsUIButton(bool show) {
    if (!show && m_info != nullptr) nodes::show(m_info->getChildByPath("HolyPet/ToolTips"), false);
}
void EnhancePanel::addPetUpGuide() {}
bool EnhancePanel::onPetUpGuideClicked(const LogicEventArgs&) { return true; }
void EnhancePanel::onClickPetUp(engine::Ref*, TouchType) {}
