#include "testkit/MonkeyOpeners.h"

#include <map>

#include "ui/scene/CommonScene.h"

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
        // The card panel: its own opener, not a window maker's class.
        {"EnhancePanel", "EnhancePanel", 100, "touchCollect"},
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

const std::vector<OwnedWindow>& ownedWindows() {
    constexpr const char* lobby = OwnedWindow::kLobby;
    static const std::vector<OwnedWindow> table = {
        // The stores' popups over the lobby.
        {"ShowSkillGet", lobby, "ShowSkillGet", 700},
        {"CNewPetShowView", lobby, "ShowSkillGet", 700},
        {"CPetFightingShowMushComb", lobby, "CPetFightingShowMushComb", 700},
        {"CPetFightingMushGodCommonView", lobby, "CPetFightingMushGodCommonView", 999},
        {"PraiseConform", lobby, "PraiseConform", 400},
        {"CBattlePassView", lobby, "BattlePassView", 100},
        {"GetEquipView", lobby, "showEquipGet", 700},
        {"UserLevelUp", lobby, "UserLevelUp", 700},
        {"PlayerBackGift", lobby, "BackGiftLayer", 500},
        {"ImageClipHUD", lobby, "ImageClipHUD", 500},
        {"NewFans", lobby, "NewTips", 300},
        {"NewKey", lobby, "NewJewelBoxKey", 400},
        {"SeasonMapInfoHUD", lobby, "", 0},
        {"CreateTeamEntertainmentMode", lobby, "CreateTeamEntertainmentMode", 0},
        {"CreateTeamSwitchGameMode", lobby, "CreateTeamSwitchGameMode", 100},
        {"CPetFightingPetInfo", OwnedWindow::kScene, "CPetFightingPetInfo", 999},
        // The lobby windows' own windows.
        {"BindChannelHUD", "RechargeHUD", "BindChannel", 0},
        {"FeedbackForPay", "RechargeHUD", "FeedbackForPay", 0},
        {"BuyConform", "EnhancePanel", "BuyConform", 0},
        {"CJumpView", "EnhancePanel", "CJumpView", 0},
        {"CPetSkin", "EnhancePanel", "CPetSkin", 0},
        {"SpPetPanel", "EnhancePanel", "SpPetPanel", 0},
        {"SwitchAccessoryPet", "EnhancePanel", "pSwitchAccessoryPet", 0},
        {"HolyPetWndUp", "EnhancePanel", "pHolyPetWndUp", 0},
        {"PetUpGuideView", "EnhancePanel", "pPetUpGuideView", 10},
        {"SearchFriend", "Friend", "", 0},
        {"CustomHeadIconHUD", "RoleInfoHUD", "CustomHeadIconHUD", 0},
        {"HeroProficiencyView", "RoleInfoHUD", "", 0},
        {"EquipmentView", "WorldMapView", "EquipmentView", 0},
        {"SelectFBFriendTypeHUD", "InviteFBHUD", "SelectFBFriendTypeHUD", 0},
        // The pet hub's windows, and theirs.
        {"CPetFightingActiveStage", "CPetFightingIdle", "CPetFightingActiveStage", 0},
        {"CPetFightingBuffCard", "CPetFightingIdle", "CPetFightingBuffCard", 0},
        {"CPetFightingMap", "CPetFightingIdle", "CPetFightingMap", 0},
        {"CPetFightingNewArrayed", "CPetFightingIdle", "CPetFightingNewArrayed", 0},
        {"CPetFightingNextMap", "CPetFightingIdle", "CPetFightingNextMap", 0},
        {"CPetFightingPetGrowUp", "CPetFightingIdle", "CPetFightingPetGrowUp", 0},
        {"CPetFightingStayCheck", "CPetFightingIdle", "CPetFightingStayCheck", 0},
        {"CPetFightingStayingPrize", "CPetFightingIdle", "CPetFightingStayingPrize", 0},
        {"CPetFightingTaskView", "CPetFightingIdle", "CPetFightingTaskView", 0},
        {"CPetFightingUnlock", "CPetFightingIdle", "CPetFightingUnlock", 0},
        {"CPetFightingView", "CPetFightingIdle", "CPetFightingView", 10},
        {"MushRoomGodHUD", "CPetFightingIdle", "MushRoomGodHUD", 0},
        {"CPetFightingStageInfo", "CPetFightingMap", "CPetFightingStageInfo", 0},
        {"CPetFightingSweepResultView", "CPetFightingStayCheck", "CPetFightingSweepResultView", 0},
        {"PetFightingSelectPlayer", "CPetFightingActiveStage", "PetFightingSelectPlayer", 0},
        {"CPetFightingPetChoose", "CPetFightingNewArrayed", "CPetFightingPetChoose", 0},
        {"CPetFightingHeroChoose", "CPetFightingNewArrayed", "CPetFightingHeroChoose", 0},
        {"CPetFightingTeamInfo", "CPetFightingNewArrayed", "CPetFightingTeamInfo", 0},
    };
    return table;
}

const OwnedWindow* ownedWindowOf(const std::string& className) {
    for (const OwnedWindow& w : ownedWindows())
        if (className == w.className) return &w;
    return nullptr;
}

Placement placementOf(const std::string& className, int sceneZ) {
    Placement p;
    p.name = className;
    p.z = sceneZ;
    if (const AppWindow* app = appWindowOf(className)) {
        p.holder = Placement::kLobby;
        p.name = app->name;
        p.z = app->z;
    } else if (const OwnedWindow* owned = ownedWindowOf(className)) {
        p.name = owned->name;
        p.z = owned->z;
        if (std::string(owned->owner) == OwnedWindow::kLobby) {
            p.holder = Placement::kLobby;
        } else if (std::string(owned->owner) != OwnedWindow::kScene) {
            p.holder = Placement::kOwner;
            p.owner = owned->owner;
        }
    }
    return p;
}

bool sceneOwnWindow(const std::string& className) { return className == CommonScene::kPlayTimeOverlayName; }

const AppWindow* appWindowOf(const std::string& className) {
    for (const AppWindow& w : appWindows())
        if (className == w.className) return &w;
    return nullptr;
}

std::set<std::string> jumpWindows(int code, const GuiJumpManager::Plan& plan) {
    using Plan = GuiJumpManager::Plan;
    switch (plan.kind) {
        case Plan::Enhance: return {"EnhancePanel"};
        case Plan::Store: return {"CStoreView"};
        case Plan::Anniversary: return {"AnniversaryPanel"};
        case Plan::None:
        case Plan::CloseNode: return {};
        case Plan::Opener:
        case Plan::BattlePage: break;
    }
    std::set<std::string> out;
    for (const AppWindow& w : appWindows())
        if (plan.opener == w.opener) out.insert(w.className);
    // The battle pages that open a window of their own rather than a room.
    static const std::map<int, const char*> pages = {{7400, "DifficultyHUD"}, {7500, "GameLobby"}};
    if (auto it = pages.find(code); it != pages.end()) out.insert(it->second);
    return out;
}

}  // namespace tresk::testkit
