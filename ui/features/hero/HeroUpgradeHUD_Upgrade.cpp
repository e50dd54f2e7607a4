// The upgrade page's flow and its guide: the material bar, attempts and go-on runs, the result
// frame events, the tips and links, the skill-point badge, the double-reward mark and the
// upgrade tutorial. Still empty bodies: the window calls them where they belong.

#include "ui/features/hero/HeroUpgradeHUD.h"

void HeroUpgradeHUD::showCoinBar() {}
void HeroUpgradeHUD::refreshDoubelReward() {}
bool HeroUpgradeHUD::onUpdateSkillPoint(const LogicEventArgs&) { return true; }
void HeroUpgradeHUD::onFrameEvent(const std::string&) {}
void HeroUpgradeHUD::onClickUpgrade(engine::Ref*, engine::ui::TouchEventType) {}
void HeroUpgradeHUD::onClickCoinTip(engine::Ref*, engine::ui::TouchEventType) {}
void HeroUpgradeHUD::onClickRule(engine::Ref*, engine::ui::TouchEventType) {}
void HeroUpgradeHUD::onClickGoonUntilNextLevel(engine::Ref*, engine::ui::CheckBox::EventType) {}
void HeroUpgradeHUD::onClickGoToUpgrade(engine::Ref*, engine::ui::TouchEventType) {}
void HeroUpgradeHUD::onClickTrain(engine::Ref*, engine::ui::TouchEventType) {}
void HeroUpgradeHUD::onClickAddCoin(engine::Ref*, engine::ui::TouchEventType) {}
void HeroUpgradeHUD::stopGoonUpgrade() {}
void HeroUpgradeHUD::initUserGuide() {}
void HeroUpgradeHUD::showGuide() {}
bool HeroUpgradeHUD::onUserGuideUpdate(const LogicEventArgs&) { return true; }
