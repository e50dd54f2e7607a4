// The lobby features' handlers and refresh steps the core binds and calls. Each does nothing
// here; the lobby features fill them in.

#include "ui/lobby/MainScene.h"

bool MainScene::onUpdateTaskInfo(const LogicEventArgs&) { return true; }
void MainScene::refreshActivityPoint() {}
void MainScene::initHeroLuckBuffButton() {}
void MainScene::updateJigsawPoint() {}
void MainScene::initNewBoxButton() {}
void MainScene::showUserGuide() {}
void MainScene::showGuildReward() {}
void MainScene::showUpgradeGuide() {}
void MainScene::showGetMonthCard() {}
void MainScene::freshEnhanceRedPointUpdate() {}
void MainScene::updateReadStoryGetTipsHUD(float) {}
void MainScene::updateGrowupEnterBtnAnim(int64_t) {}
void MainScene::updateAnniversaryPoint(float) {}
void MainScene::updateAnniversaryPoint() {}
void MainScene::updateSevenDaysActivity() {}
bool MainScene::onPanelClosed(const LogicEventArgs&) { return true; }
bool MainScene::onUserGuideUpdate(const LogicEventArgs&) { return true; }
bool MainScene::onSevenDaysOpen(const LogicEventArgs&) { return true; }
bool MainScene::onShopOpen(const LogicEventArgs&) { return true; }
bool MainScene::onRechargeOpen(const LogicEventArgs&) { return true; }
bool MainScene::onOpenAchievement(const LogicEventArgs&) { return true; }
bool MainScene::onEnhanceInfoUpdate(const LogicEventArgs&) { return true; }
bool MainScene::onUpdateBagPoint(const LogicEventArgs&) { return true; }
bool MainScene::onUpdateNewStoreRedPoint(const LogicEventArgs&) { return true; }
bool MainScene::onClickCreateForExpCard(const LogicEventArgs&) { return true; }
bool MainScene::onShowRestrictionView(const LogicEventArgs&) { return true; }
bool MainScene::onShowHeroExpView(const LogicEventArgs&) { return true; }
bool MainScene::onShowTomorrowGiftView(const LogicEventArgs&) { return true; }
bool MainScene::onAnniversaryWebShare(const LogicEventArgs&) { return true; }
void MainScene::touchLottery(engine::Ref*, engine::ui::TouchEventType) {}
void MainScene::touchSetting(engine::Ref*, engine::ui::TouchEventType) {}
void MainScene::onClickSevenDaysActivity(engine::Ref*) {}
void MainScene::touchActivity(engine::Ref*, engine::ui::TouchEventType) {}
void MainScene::touchLimitSale(engine::Ref*, engine::ui::TouchEventType) {}
void MainScene::touchNewStore(engine::Ref*, engine::ui::TouchEventType) {}
void MainScene::touchTomorrowGift(engine::Ref*, engine::ui::TouchEventType) {}
void MainScene::touchAnniversary(engine::Ref*, engine::ui::TouchEventType) {}
void MainScene::touchDiscord(engine::Ref*, engine::ui::TouchEventType) {}
void MainScene::touchJigsaw(engine::Ref*, engine::ui::TouchEventType) {}
void MainScene::touchBonusPool(engine::Ref*, engine::ui::TouchEventType) {}
void MainScene::touchLuckyDraw(engine::Ref*, engine::ui::TouchEventType) {}
void MainScene::touchLimitTimeRank(engine::Ref*, engine::ui::TouchEventType) {}
void MainScene::touchVIPView(engine::Ref*, engine::ui::TouchEventType) {}
void MainScene::touchGrowup(engine::Ref*, engine::ui::TouchEventType) {}
void MainScene::touchVIPView() { touchVIPView(nullptr, engine::ui::TouchEventType::Ended); }
