// The ability window's button actions, the selected card's detail area and the experience-card
// expiry check. Until they are built the window shows no detail and its buttons do nothing; the
// detail area only remembers which card it shows.
#include "data/enhance/EnhanceRecord.h"
#include "config/skill/EnhanceRecords.h"
#include "ui/features/enhance/EnhancePanel.h"

void EnhancePanel::setCurEnhance(SEnhanceInfoWithConfig* record) {
    m_curEnhanceId = record != nullptr && record->config != nullptr ? record->config->Id : 0;
}

void EnhancePanel::onClickEnhanceItemButton(engine::Ref*, TouchType) {}
void EnhancePanel::checkCarryExpOverdue() {}
void EnhancePanel::onUpdateSkillPoint() {}
void EnhancePanel::clickBtnMessage(int) {}
void EnhancePanel::onClickChooseMainPetButton(engine::Ref*, TouchType) {}
void EnhancePanel::onClickChooseMainExpButton(engine::Ref*, TouchType) {}
void EnhancePanel::onClickSkillTipButton(engine::Ref*, TouchType) {}
void EnhancePanel::onClickSkillResetButton(engine::Ref*, TouchType) {}
void EnhancePanel::onClickTipsUIButton(engine::Ref*, TouchType) {}
void EnhancePanel::onClickPetGetButton(engine::Ref*, TouchType) {}
void EnhancePanel::onClickSpPet(engine::Ref*, TouchType) {}
void EnhancePanel::onClickJumpStoreBuyButton(engine::Ref*, TouchType) {}
void EnhancePanel::onClickPetSkinButton(engine::Ref*, TouchType) {}
