/*
 * Wires the lower layers to the application at launch and takes the wiring down again.
 * installLinks() first declares which scene builds which windows, then fills the slots through
 * which the data, session, platform and interface code reach upwards; uninstallLinks() empties
 * slots by removing the registered object or by setting a maker to null. The wiring has three
 * forms: answer objects registered by address, maker functions stored in CommonSceneNeighbours,
 * and install functions owned by the individual features. Most of these steps only register
 * something for later use, so a window's maker runs when a scene asks for it and not during the
 * launch.
 */
#include "app/AppLinks.h"
#include "app/Answers.h"

#include "app/BattleSceneLinks.h"
#include "app/LobbyGuideLinks.h"
#include "app/ReplayLinks.h"
#include "app/RoomLobbyLinks.h"
#include "app/TeamPanelLinks.h"
#include "battle/ui/WatchHudMakers.h"

#include "data/StoreSlots.h"
#include "engine/media/LayoutKinds.h"
#include "session/SessionLinks.h"
#include "platform/SessionLink.h"
#include "ui/common/LoadingLayer.h"
#include "ui/common/NoticeLayer.h"
#include "ui/features/enhance/EnhanceWindows.h"
#include "ui/features/equipment/EquipmentAnswer.h"
#include "ui/features/hero/HeroAnswer.h"
#include "ui/features/matchflow/MatchBattle1v1View.h"
#include "ui/features/matchflow/MatchScreensAnswer.h"
#include "ui/features/profile/ProfileAnswer.h"
#include "ui/features/profile/RoleInfoAnswer.h"
#include "ui/features/roomlobby/RoomLobbyAnswer.h"
#include "ui/features/settings/SettingPanel.h"
#include "ui/features/social/SocialWindowsAnswer.h"
#include "ui/features/tasks/TasksAnswer.h"
#include "ui/features/activities/ActivitiesAnswer.h"
#include "ui/features/anniversary/AnniversaryAnswer.h"
#include "ui/features/battlepass/BattlePassAnswer.h"
#include "ui/features/bag/BagAnswer.h"
#include "ui/features/growup/GrowupAnswer.h"
#include "ui/features/season/SeasonAnswer.h"
#include "ui/features/store/StoreScreensAnswer.h"
#include "ui/features/petegg/PetEggAnswer.h"
#include "ui/features/enhance/island/WeaponIslandAnswer.h"
#include "ui/features/pets/PetsAnswer.h"
#include "ui/features/mushroomgod/MushRoomGodAnswer.h"
#include "ui/features/petfight/PetFightAnswer.h"
#include "ui/features/pveworld/PveWorldAnswer.h"
#include "ui/features/teamroom/TeamRoomAnswer.h"
#include "ui/lobby/LobbyMatchAnswer.h"
#include "ui/lobby/LobbyOwnWindows.h"
#include "ui/neighbours/SceneWindowMakers.h"
#include "ui/scene/SceneManager.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/scene/CommonScene.h"
#include "ui/scene/SettingsCallsAnswer.h"
#include "ui/store/SettingsStoreAnswer.h"
#include "ui/features/teamroom/ActivityRoomsAnswer.h"
#include "ui/features/rooms/RoomsAnswer.h"
#include "ui/store/StoreWindowViews.h"
#include "workshop/screens/WorkshopAnswers.h"
#include "data/chat/TranslateAnswer.h"
#include "ui/neighbours/OpeningWays.h"
#include "ui/neighbours/WindowOpening.h"

namespace app {

namespace {

// These two objects are registered by address, so they need static lifetime. Local objects inside
// installLinks() would leave the slots pointing at dead memory once it returned.
SceneManagerSettingsCalls g_settingsSceneManager;
StoreSettingsCalls g_settingsStores;

}  // namespace

namespace {

// The card store, the hero upgrade store and the pet stores answer these.
void installEnhanceStoreAnswers() {
    // These run as one block from installLinks(), after the social and avatar answers and before
    // the task and activity ones. An answer added here needs its removal added to the function
    // below.
    installEnhanceNeighbourAnswer();
    installHeroLuckNeighbourAnswer();
    installSuperBoxAnswer();
    installEnhanceStoreNeighbourAnswer();
    installEnhanceQueryLinkAnswer();
    installRoleProfileLinkAnswer();
    installEnhanceAnswer();
    installPetAnswer();
    installPveStageAnswer();
    installLobbyStoreAnswer();
    installLotteryNeighbourAnswer();
    installStoreDataAnswer();
    installPetWeaponNeighbourAnswer();
    installPetGuideNeighbourAnswer();
    installPetFightingNeighbourAnswer();
    installPetDetailNeighbourAnswer();
}

// Removes the answers in the order in which they were installed, not in reverse. A removal names
// its own answer, so it doesn't rely on its neighbours in the list.
void uninstallEnhanceStoreAnswers() {
    uninstallEnhanceNeighbourAnswer();
    uninstallHeroLuckNeighbourAnswer();
    uninstallSuperBoxAnswer();
    uninstallEnhanceStoreNeighbourAnswer();
    uninstallEnhanceQueryLinkAnswer();
    uninstallRoleProfileLinkAnswer();
    uninstallEnhanceAnswer();
    uninstallPetAnswer();
    uninstallPveStageAnswer();
    uninstallLobbyStoreAnswer();
    uninstallLotteryNeighbourAnswer();
    uninstallStoreDataAnswer();
    uninstallPetWeaponNeighbourAnswer();
    uninstallPetGuideNeighbourAnswer();
    uninstallPetFightingNeighbourAnswer();
    uninstallPetDetailNeighbourAnswer();
    // This answer is installed directly by installLinks(), not by the group above, and this is the
    // one place that removes it. Dropping the line because it has no partner in the group would
    // leave the answer installed.
    uninstallBattlePresenceAnswer();
}

// The windows each scene builds itself, listed with their scene: the lobby's popups (opened by
// its own openers while it runs) and the battle's result screens, countdowns and panels.
void declareSceneWindows() {
    // The lobby's window names come from the lobby's own table, so a window added to
    // lobby::kOwnWindows is declared here without a change to this file.
    for (const lobby::OwnWindow& w : lobby::kOwnWindows) ui::neighbours::SceneWindows::declare(w.className, Scene_Main);
    // The battle's windows are plain strings, which the compiler does not check against any class.
    // A renamed window has to be renamed here by hand, and a new one that the battle builds itself
    // has to be added.
    for (const char* battle : {"BattleResult2", "BattleResult_PVE", "BattleResult_Activity", "BattleResult_PUBG",
                               "BattleHUD_FootBallReady", "BattleHUD_RedPacketReady", "MapIndicatorHUD", "SquareMiniMap",
                               "SelectHero", "UserGuide", "BattleHUD_HowToPlay", "BattleHUD_PUBG", "BattleHUD_PveDamage"})
        ui::neighbours::SceneWindows::declare(battle, Scene_Game);
}

// A scene's way to a pet's detail popup: the pet's id, the popup its seam's answer makes.
[[maybe_unused]] const bool kPetDetailOpensAsTheAppDoes =
    ui::neighbours::OpeningWays::add<&CommonScene::openPetDetail, &pets::makePetDetail>({"petId"});

}  // namespace

// The application delegate calls this before any other launch step. The functions run strictly in
// the order written, and the comments mark the places where that order matters, so a new install
// is best put beside the feature it belongs to. Its counterpart must go into uninstallLinks() as
// well.
void installLinks() {
    // Declaring the windows hands over only class names and scene types, so it can run before any
    // answer is in place.
    declareSceneWindows();
    // First: the accelerator reads its link once, when anything first makes it.
    installNetpasLinkAnswer();
    engine::registerMediaLayoutKinds();
    installUiLinkAnswer();
    installDataLinkAnswer();
    installPlatformShellAnswer();
    installBattlePresenceAnswer();
    installDeviceNeighbourAnswer();
    installPackageNeighbourAnswer();
    // This call has no uninstall function of its own name below; uninstallLinks() clears the
    // session links by installing null instead.
    platform::installLiveSessionLinks();
    installSceneManagerSlotAnswer();
    // A neighbour slot is chosen by the interface type in the template argument. The two settings
    // objects therefore go into separate slots, though both serve the settings code.
    ui::neighbours::Neighbour<ui::neighbours::SceneManagerCalls>::install(&g_settingsSceneManager);
    ui::neighbours::Neighbour<ui::neighbours::SettingsStoreCalls>::install(&g_settingsStores);
    // Every scene's loading cover, which the battle and the city fill with their progress.
    // A scene's cover starts its loading anew; its tip, picked here, is its opening's.
    CommonSceneNeighbours::get().makeLoadingLayer = []() -> engine::Node* {
        // This runs each time a scene asks for its cover, not once at launch. The tip is a
        // function argument, so pickTip() is evaluated after startLoading() and before
        // openWindow() begins its work.
        LoadingLayer::startLoading();
        return ui::neighbours::openWindow<LoadingLayer>(
            nullptr,
            [](const std::string& tip) {
                // Creation and setup are separate steps, and create() may return null. The tip is
                // then not applied and the null is passed on to openWindow().
                LoadingLayer* layer = LoadingLayer::create();
                if (layer != nullptr) layer->initLayer(tip);
                return layer;
            },
            LoadingLayer::pickTip());
    };
    // Every scene's banner layer for the server's notices.
    CommonSceneNeighbours::get().makeNoticeLayer = []() -> engine::Node* { return NoticeLayer::openForScene(nullptr); };
    // The lobby builds the solo 1v1 room from its table of team-room makers.
    MatchBattle1v1View::registerRoomMaker();
    teamroom::installTeamRooms();
    // The lobby and the match flow windows reach each other through their neighbours.
    matchflow::installLobbyScreens();
    // From here the features install their own links. The room lobby takes two calls, one into the
    // feature itself and one into the application's links for it, and uninstallLinks() mirrors
    // both.
    roomlobby::installRoomLobby();
    installRoomLobbyLinks();
    installReplayLinks();
    installLobbyGuideLinks();
    installBattleSceneLinks();
    installTeamPanelLinks();
    // The watch display gets its way to the settings panel as a function, so it does not have to
    // include the panel itself. The flag is inverted for the panel's first two arguments:
    // restricted = true passes false, false, true, and restricted = false passes true, true, true.
    installWatchHudMakers(
        [](bool restricted) -> engine::Node* { return ui::neighbours::openWindow<SettingPanel>(nullptr, [](const auto&... a) { return SettingPanel::createSettingPanel(a...); }, !restricted, !restricted, true); });
    rooms::installRooms();
    rooms::installActivityRooms();
    lobby::installLobbyMatchCalls();
    installUpdateDataAnswer();
    installAnniversaryShareAnswer();
    installLobbyFeatureAnswer();
    installActivityRoomAnswer();
    installWorkshopFeatureAnswer();
    installDownloadNeighbourAnswer();
    installWorkshopDownloadAnswer();
    installGuideLinksAnswer();
    installBattleResultAnswer();
    installBattleDataNeighbourAnswer();
    installMatchServiceAnswer();
    installActivityRoomAnswer();
    installVoiceStateAnswer();
    installCityNeighbourAnswer();
    workshop::installAnswers();
    installChatNeighbourAnswer();
    installSocialStoreNeighbourAnswer();
    installSocialAnswer();
    installFriendListNeighbourAnswer();
    installSocialNeighbourAnswer();
    installAvatarDownloadAnswer();
    installAvatarPickerAnswer();
    installCustomAvatarNeighbourAnswer();
    data::installTranslateAnswer();
    // Covers the card, hero upgrade and pet store answers in one call, which is why their names do
    // not appear in this function.
    installEnhanceStoreAnswers();
    installTaskNeighbourAnswer();
    installActivityTaskAnswer();
    installActivityStoreNeighbourAnswer();
    installAchievementNeighbourAnswer();
    installActivityPanelNeighbourAnswer();
    taskwindows::installTaskWindows();
    activitywindows::installActivityWindows();
    anniversarywindows::installAnniversaryWindows();
    battlepasswindows::installBattlePassWindows();
    bagwindows::installBagWindows();
    growup::installGrowupWindows();
    season::installSeasonWindows();
    storescreens::installStoreScreens();
    petegg::installPetEggWindows();
    weaponisland::installWeaponIslandWindows();
    mushroomgod::installMushRoomGodWindows();
    petfight::installPetFightWindows();
    pveworld::installPveWorldWindows();
    equipscreens::installEquipmentWindows();
    // The player windows: find-player, live list, praise popup, and the bar beside a tapped head.
    profile::installProfileWindows();
    profile::installRoleInfoWindow();
    installLobbyModeAnswer();
    installProfileWorkshopAnswer();
    installResultShareAnswer();
    // Makers kept in CommonSceneNeighbours are plain assignments: a second one replaces the first
    // without notice. uninstallLinks() sets this one back to null after removing the profile
    // windows.
    CommonSceneNeighbours::get().makePlayerQuickOperation = &profile::makePlayerQuickOperation;
    socialwindows::installSocialWindows();
    enhancewindows::installEnhanceWindows();
    herowindow::installHeroWindows();
    installModelWidgetAnswer();
    installJumpTargetAnswer();
    installWorldMapAnswer();
    // The pet popups: the upgrade guide, the tips popup of a touched pet icon.
    pets::installPetPopups();
    // The same function was also registered as the opening way for CommonScene::openPetDetail
    // during static initialisation, so a change to its parameters affects both registrations.
    CommonSceneNeighbours::get().makePetDetail = &pets::makePetDetail;
}

// Takes back what installLinks() put in, largely in the order of installation. Code that runs
// afterwards can no longer count on an answer behind these interfaces. When an install is added
// above, its removal belongs here too, or the slot keeps its object after the rest has gone.
void uninstallLinks() {
    uninstallUiLinkAnswer();
    uninstallDataLinkAnswer();
    uninstallPlatformShellAnswer();
    uninstallDeviceNeighbourAnswer();
    uninstallPackageNeighbourAnswer();
    // The session links are emptied by installing null in two places, one in the platform layer
    // and one in the session layer. Both lines are needed, as each addresses a different slot.
    platform::installSessionLink(nullptr);
    session::PlatformLink::install(nullptr);
    uninstallSceneManagerSlotAnswer();
    // The removal passes the same address that was installed, so it names the object to take out
    // and not just the slot.
    ui::neighbours::Neighbour<ui::neighbours::SceneManagerCalls>::remove(&g_settingsSceneManager);
    ui::neighbours::Neighbour<ui::neighbours::SettingsStoreCalls>::remove(&g_settingsStores);
    // The scene makers have no remove call, so null is what marks them as empty. The player bar
    // and pet detail makers are cleared in the same way further down.
    CommonSceneNeighbours::get().makeLoadingLayer = nullptr;
    CommonSceneNeighbours::get().makeNoticeLayer = nullptr;
    matchflow::uninstallLobbyScreens();
    teamroom::uninstallTeamRooms();
    roomlobby::uninstallRoomLobby();
    uninstallRoomLobbyLinks();
    uninstallReplayLinks();
    uninstallLobbyGuideLinks();
    uninstallBattleSceneLinks();
    uninstallTeamPanelLinks();
    uninstallWatchHudMakers();
    rooms::uninstallRooms();
    rooms::uninstallActivityRooms();
    lobby::uninstallLobbyMatchCalls();
    uninstallUpdateDataAnswer();
    uninstallAnniversaryShareAnswer();
    uninstallLobbyFeatureAnswer();
    uninstallActivityRoomAnswer();
    uninstallWorkshopFeatureAnswer();
    // The accelerator's link was installed first but is not removed last: it goes here, among the
    // feature answers.
    uninstallNetpasLinkAnswer();
    uninstallWorkshopDownloadAnswer();
    uninstallDownloadNeighbourAnswer();
    uninstallGuideLinksAnswer();
    uninstallBattleResultAnswer();
    uninstallBattleDataNeighbourAnswer();
    uninstallMatchServiceAnswer();
    uninstallActivityRoomAnswer();
    uninstallVoiceStateAnswer();
    uninstallCityNeighbourAnswer();
    workshop::uninstallAnswers();
    uninstallChatNeighbourAnswer();
    uninstallSocialStoreNeighbourAnswer();
    uninstallSocialAnswer();
    uninstallFriendListNeighbourAnswer();
    uninstallSocialNeighbourAnswer();
    uninstallAvatarDownloadAnswer();
    uninstallAvatarPickerAnswer();
    uninstallCustomAvatarNeighbourAnswer();
    data::uninstallTranslateAnswer();
    // This call also removes the battle presence answer, which installLinks() installs separately
    // from the store group.
    uninstallEnhanceStoreAnswers();
    uninstallTaskNeighbourAnswer();
    uninstallActivityTaskAnswer();
    uninstallActivityStoreNeighbourAnswer();
    uninstallAchievementNeighbourAnswer();
    uninstallActivityPanelNeighbourAnswer();
    taskwindows::uninstallTaskWindows();
    activitywindows::uninstallActivityWindows();
    anniversarywindows::uninstallAnniversaryWindows();
    battlepasswindows::uninstallBattlePassWindows();
    bagwindows::uninstallBagWindows();
    growup::uninstallGrowupWindows();
    season::uninstallSeasonWindows();
    storescreens::uninstallStoreScreens();
    petegg::uninstallPetEggWindows();
    weaponisland::uninstallWeaponIslandWindows();
    mushroomgod::uninstallMushRoomGodWindows();
    petfight::uninstallPetFightWindows();
    pveworld::uninstallPveWorldWindows();
    equipscreens::uninstallEquipmentWindows();
    profile::uninstallProfileWindows();
    profile::uninstallRoleInfoWindow();
    uninstallProfileWorkshopAnswer();
    uninstallResultShareAnswer();
    uninstallLobbyModeAnswer();
    CommonSceneNeighbours::get().makePlayerQuickOperation = nullptr;
    socialwindows::uninstallSocialWindows();
    enhancewindows::uninstallEnhanceWindows();
    herowindow::uninstallHeroWindows();
    uninstallModelWidgetAnswer();
    uninstallJumpTargetAnswer();
    uninstallWorldMapAnswer();
    pets::uninstallPetPopups();
    CommonSceneNeighbours::get().makePetDetail = nullptr;
}

}  // namespace app
