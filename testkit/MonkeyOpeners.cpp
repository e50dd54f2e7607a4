#include "testkit/MonkeyOpeners.h"

#include <set>

#include "ui/lobby/GuiJumpManager.h"

namespace tresk::testkit {

const std::vector<AppWindow>& appWindows() {
    static const std::vector<AppWindow> table = {
        {"RoleInfoHUD", "RoleInfo", 0, "touchRoleInfo"},
        {"HeroUpgradeHUD", "HeroUpgradeHUD", 100, "touchTrain"},
        {"CBagView", "BagView", 0, "touchBag"},
        {"Friend", "FriendPanel", 0, "touchFriend"},
        {"EmailPanel", "Email", 0, "touchEmail"},
        {"Chat", "ChatPanel", 300, "touchGlobalChat"},
        {"SelectGame_ExtraPlay", "SelectGame", 100, "touchChicken"},
        {"WorldMapView", "WorldMapView", 100, "touchPVEMainBtn"},
        {"GameLobby", "GameLobby", 0, "openGameLobby"},
        {"RankingListHUD", "RankingListHUD", 0, "touchRankingList"},
        {"SevenDaysHUD", "SevenDays", 500, "touchSevenDays"},
        {"FirstPayHUD", "FirstPayHUD", 0, "touchFirstPay"},
        {"SharePanel", "SharePanel", 200, "touchShare"},
        {"GrowupHUD", "GrowupHUD", 0, "touchGrowup"},
        {"AnniversaryPanel", "AnniversaryPanel", 0, "touchAnniversary"},
        {"CPetFightingIdle", "CPetFightingIdleView", 100, "touchPetIdle"},
        {"CPetFightingActivePrize", "CPetFightingActivePrize", 100, "touchPetActiveView", 1},
        {"DiscordPanel", "DiscordPanel", 0, "touchDiscord"},
        {"InviteFBHUD", "InviteFBHUD", 0, "touchInviteFriends"},
        {"SettingPanel", "SettingPanel", 0, "touchSetting"},
        // Opened on an answer to the opener's request.
        {"AchievementHUD", "AchievementHUD", 100, "touchAchievemtnt"},
        {"RechargeHUD", "Recharge", 200, "touchPay"},
        {"ActivityPanel", "ActivityPanel", 500, "touchActivity"},
        {"GuildCreateHUD", "GuildCreateHUD", 200, "touchGuild"},
        {"GuildMainHUD", "GuildMainHUD", 100, "touchGuild"},
        {"SpectatorHUD", "SpectatorHUD", 200, "touchLive"},
        {"WeaponView", "WeaponView", 0, "onClickBtnWeapon"},
        {"PetEggView", "PetEggView", 200, "onClickBtnPetEgg"},
        // No lobby opener a tap runs: opened by an event, a reply or another window.
        {"JewelBox", "JewelBox", 300, "", 0, "opened by the chest button's confirm box"},
        {"MissionHUD", "Mission", 0, "", 0, "its button is not in the dispatcher's openers"},
        {"CourseHUD", "CourseHUD", 0, "", 0, "its button is not in the dispatcher's openers"},
        {"MarketHUD", "Market", 0, "", 0, "opened on the shop's open event"},
        {"SevenDaysActivityView", "SevenDaysActivityView", 0, "", 0, "its button is not in the dispatcher's openers"},
        {"ItemDetail", "ItemDetail", 999, "", 0, "opened by an item icon's tap"},
        {"DifficultyHUD", "DifficultyHUD", 0, "", 0, "opened by a battle page's match"},
        {"CreativePlayerInfoView", "CreativePlayerInfoView", 200, "", 0, "opened on a workshop answer"},
        {"PlayerInfoPopUpPanel", "PlayerInfoPopUpPanel", 200, "", 0, "opened on a workshop answer"},
        {"MatchSignUpHUD", "MatchSignUpHUD", 200, "", 0, "its button is not in the dispatcher's openers"},
        {"ResultOfPetEggView", "ResultOfPetEggView", 200, "", 0, "opened on the egg machine's result"},
        {"GroupInvite", "GroupInvite", 200, "", 0, "opened on a team invitation"},
        {"MatchingView", "SennaruMatchingView", 100, "", 0, "opened on a match's start"},
        {"RestrictionView", "RestrictionView", 100, "", 0, "opened on a server notice"},
        {"Recharge_HeroExpView", "Recharge_HeroExpView", 100, "", 0, "opened on a server notice"},
        {"CExpCardGuideView", "pExpCardGuideView", 300, "", 0, "opened by the experience card guide"},
        {"GrowupReadStoryTipsHUD", "ReadStoryTipsHUD", 300, "", 0, "opened by a growth story"},
        {"AnniversaryWebShare", "AnniversaryWebShare", 100, "", 0, "opened by the luck bag's web button"},
    };
    return table;
}

const AppWindow* appWindowOf(const std::string& className) {
    for (const AppWindow& w : appWindows())
        if (className == w.className) return &w;
    return nullptr;
}

std::vector<std::string> lobbyOpeners() {
    std::vector<std::string> out;
    std::set<std::string> seen;
    for (const AppWindow& w : appWindows())
        if (*w.opener != '\0' && GuiJumpManager::knowsOpener(w.opener) && seen.insert(w.opener).second)
            out.emplace_back(w.opener);
    return out;
}

}  // namespace tresk::testkit
