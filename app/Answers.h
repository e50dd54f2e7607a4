/*
 * Declares the entry points that join implementations in the application layer to interfaces the
 * lower layers call through. Each answer is reached by an install and uninstall pair that takes no
 * arguments and returns nothing, so the caller depends on neither the answer's class nor its
 * object. The anniversary share and avatar answers show the pattern: install registers the address
 * of a file-local static object, and uninstall removes that same address. A new pair has no effect
 * until its calls are added to installLinks() and uninstallLinks(), directly or through one of
 * their helper groups.
 */
#pragma once

// The answers app/ gives the lower layers' interfaces, one file each (<Thing>Answer.cpp),
// installed by installLinks() and removed by uninstallLinks().

namespace app {

void installUiLinkAnswer();
void uninstallUiLinkAnswer();
void installDataLinkAnswer();
void uninstallDataLinkAnswer();
void installPlatformShellAnswer();
void uninstallPlatformShellAnswer();
void installSceneManagerSlotAnswer();
void uninstallSceneManagerSlotAnswer();
void installUpdateDataAnswer();
void uninstallUpdateDataAnswer();
// The installed object holds no copy of the share settings. It reads the update manager's fields
// at each call, so it may be installed before the configuration has arrived, and a later change is
// seen by the next caller.
void installAnniversaryShareAnswer();
void uninstallAnniversaryShareAnswer();
void installDeviceNeighbourAnswer();
void uninstallDeviceNeighbourAnswer();
void installPackageNeighbourAnswer();
void uninstallPackageNeighbourAnswer();
void installLobbyFeatureAnswer();
void installJumpTargetAnswer();
void uninstallJumpTargetAnswer();
void uninstallLobbyFeatureAnswer();
// installLinks() calls this ahead of the other installs because the accelerator reads its link a
// single time. Moving it later risks the accelerator being made without it.
void installNetpasLinkAnswer();
void uninstallNetpasLinkAnswer();
void installDownloadNeighbourAnswer();
void uninstallDownloadNeighbourAnswer();
void installWorkshopDownloadAnswer();
void uninstallWorkshopDownloadAnswer();
void installGuideLinksAnswer();
void uninstallGuideLinksAnswer();
void installBattleResultAnswer();
void uninstallBattleResultAnswer();
void installBattleDataNeighbourAnswer();
void uninstallBattleDataNeighbourAnswer();
void installMatchServiceAnswer();
void uninstallMatchServiceAnswer();
void installVoiceStateAnswer();
void uninstallVoiceStateAnswer();
void installCityNeighbourAnswer();
void uninstallCityNeighbourAnswer();
void installTaskNeighbourAnswer();
void uninstallTaskNeighbourAnswer();
void installActivityTaskAnswer();
void uninstallActivityTaskAnswer();
void installActivityStoreNeighbourAnswer();
void uninstallActivityStoreNeighbourAnswer();
void installAchievementNeighbourAnswer();
void uninstallAchievementNeighbourAnswer();
void installActivityPanelNeighbourAnswer();
void uninstallActivityPanelNeighbourAnswer();
void installChatNeighbourAnswer();
void uninstallChatNeighbourAnswer();
void installSocialStoreNeighbourAnswer();
void uninstallSocialStoreNeighbourAnswer();
void installSocialAnswer();
void uninstallSocialAnswer();
void installFriendListNeighbourAnswer();
void uninstallFriendListNeighbourAnswer();
void installSocialNeighbourAnswer();
void uninstallSocialNeighbourAnswer();
void installAvatarDownloadAnswer();
void uninstallAvatarDownloadAnswer();
// Besides installing the answer, this registers the image picker's native entries, through which
// the saved pictures come back. The uninstall removes the answer alone.
void installAvatarPickerAnswer();
void uninstallAvatarPickerAnswer();
void installCustomAvatarNeighbourAnswer();
void uninstallCustomAvatarNeighbourAnswer();
// This pair and the other card, hero upgrade and pet store pairs are not called from
// installLinks() by name. They go through installEnhanceStoreAnswers() and
// uninstallEnhanceStoreAnswers(), so a new store pair belongs in those two lists.
void installEnhanceNeighbourAnswer();
void uninstallEnhanceNeighbourAnswer();
void installHeroLuckNeighbourAnswer();
void uninstallHeroLuckNeighbourAnswer();
// The battle pass's super-box windows for the card store (SuperBoxCalls).
void installSuperBoxAnswer();
void uninstallSuperBoxAnswer();
void installEnhanceStoreNeighbourAnswer();
void uninstallEnhanceStoreNeighbourAnswer();
void installEnhanceQueryLinkAnswer();
void uninstallEnhanceQueryLinkAnswer();
void installRoleProfileLinkAnswer();
void uninstallRoleProfileLinkAnswer();
void installEnhanceAnswer();
void uninstallEnhanceAnswer();
void installPetAnswer();
void uninstallPetAnswer();
// The PvE store for the currency bar, the purchase dialog and the jump view (PveStageCalls).
void installPveStageAnswer();
void uninstallPveStageAnswer();
// The hero model widget for the feature screens (ModelWidgetCalls).
void installModelWidgetAnswer();
void uninstallModelWidgetAnswer();
void installLobbyStoreAnswer();
void uninstallLobbyStoreAnswer();
void installActivityRoomAnswer();
void uninstallActivityRoomAnswer();
void installWorkshopFeatureAnswer();
void uninstallWorkshopFeatureAnswer();
void installLotteryNeighbourAnswer();
void uninstallLotteryNeighbourAnswer();
// The slot machine data store for the store window and the lobby (StoreDataCalls).
void installStoreDataAnswer();
void uninstallStoreDataAnswer();
void installPetWeaponNeighbourAnswer();
void uninstallPetWeaponNeighbourAnswer();
void installPetGuideNeighbourAnswer();
void uninstallPetGuideNeighbourAnswer();
void installPetFightingNeighbourAnswer();
void uninstallPetFightingNeighbourAnswer();
void installPetDetailNeighbourAnswer();
void uninstallPetDetailNeighbourAnswer();
void installLobbyModeAnswer();
void uninstallLobbyModeAnswer();
void installProfileWorkshopAnswer();
void uninstallProfileWorkshopAnswer();
void installWorldMapAnswer();
void uninstallWorldMapAnswer();
void installResultShareAnswer();
void uninstallResultShareAnswer();
// The battle connection's presence questions outside battle scenes: the role store's watching flag.
void installBattlePresenceAnswer();
void uninstallBattlePresenceAnswer();

}  // namespace app
