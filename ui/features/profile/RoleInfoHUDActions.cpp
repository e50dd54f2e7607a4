// What the profile window's buttons do: bound by the window, answered as the account actions
// are built; until then each does nothing.
#include "ui/features/profile/RoleInfoHUD.h"

using engine::ui::TouchEventType;

void RoleInfoHUD::onClickBlock(engine::Ref*, TouchEventType) {}
void RoleInfoHUD::onClickChat(engine::Ref*, TouchEventType) {}
void RoleInfoHUD::onClickPraise(engine::Ref*, TouchEventType) {}
void RoleInfoHUD::onClickCopy(engine::Ref*, TouchEventType) {}
void RoleInfoHUD::onClickRegist(engine::Ref*, TouchEventType) {}
void RoleInfoHUD::onClickSwitchAccount(engine::Ref*, TouchEventType) {}
void RoleInfoHUD::onClickPhone(engine::Ref*, TouchEventType) {}
void RoleInfoHUD::touchVerification(engine::Ref*, TouchEventType) {}
void RoleInfoHUD::onClickUnscribe(engine::Ref*, TouchEventType) {}
void RoleInfoHUD::onClickEdit(engine::Ref*, TouchEventType) {}
void RoleInfoHUD::onClicChangeHeadPortrait(engine::Ref*, TouchEventType) {}
void RoleInfoHUD::onClicChangeHeadIcon(engine::Ref*, TouchEventType) {}
void RoleInfoHUD::onClickUploadPic(engine::Ref*, TouchEventType) {}
void RoleInfoHUD::onClickCustomHeadIconEdit(engine::Ref*, TouchEventType) {}
void RoleInfoHUD::onClickPreFightLevel(engine::Ref*, TouchEventType) {}
void RoleInfoHUD::onClickNextFightLevel(engine::Ref*, TouchEventType) {}
void RoleInfoHUD::onClickFightLevelInfo(engine::Ref*, TouchEventType) {}
void RoleInfoHUD::onClickCloseFightLevelInfo(engine::Ref*, TouchEventType) {}
void RoleInfoHUD::onClickScoreRule(engine::Ref*, TouchEventType) {}
void RoleInfoHUD::onClickReward(engine::Ref*, TouchEventType) {}
void RoleInfoHUD::onClickRicher(engine::Ref*, TouchEventType) {}
void RoleInfoHUD::onClickUnfinishedTip(engine::Ref*, TouchEventType) {}
void RoleInfoHUD::onClickAchievement(engine::Ref*) {}
void RoleInfoHUD::onClickCreativeWorkshop(bool) {}
bool RoleInfoHUD::onTurnOfficialSuccess(const LogicEventArgs&) { return true; }
bool RoleInfoHUD::onOpenAchievement(const LogicEventArgs&) { return true; }
