#pragma once

// The feature windows the lobby opens by class name through WindowMakers and the calls it makes
// on them once up: the guild, invite and notice windows' refreshes, the panels made by name and
// their set-ups. The defaults do nothing and let the window open.

#include <string>

#include "util/Seams.h"

namespace engine {
class Node;
}

namespace ui::neighbours {

class LobbyFeatureCalls {
public:
    virtual ~LobbyFeatureCalls() = default;
    // (The key banner "NewKey", the chat, friends, mail, guild and invite windows and the notice
    // strip "NewFans" open whole on their arguments through WindowMakers::open.)
    // The guild create window refreshed when open (the main one redraws on the guild store's
    // event itself).
    virtual void updateGuildCreate(engine::Node* hud) { SEAM_DEFAULT(); }
    // Whether that create window sent a join or a founding: only its own answer moves it on.
    virtual bool guildCreateSent(engine::Node* hud) { SEAM_DEFAULT(); return false; }
    virtual void updateInvite(engine::Node* hud) { SEAM_DEFAULT(); }
    // NewFans::showType, hideType: a kind of news posted or dismissed on the strip.
    virtual void showNewFansType(engine::Node* strip, int kind) { SEAM_DEFAULT(); }
    virtual void hideNewFansType(engine::Node* strip, int kind) { SEAM_DEFAULT(); }
    // The panels the openers make by class name ("JewelBox", "SeasonMapInfoHUD",
    // "HeroUpgradeHUD", "CBagView", "RankingListHUD", "SevenDaysHUD", "FirstPayHUD",
    // "SharePanel", "AnniversaryWebShare", "AnniversaryPanel", "SevenDaysActivityView",
    // "DiscordPanel", "ItemDetail", "ActivityPanel", "RechargeHUD", "MarketHUD",
    // "AchievementHUD", "GrowupHUD", "GrowupReadStoryTipsHUD", "CExpCardGuideView",
    // "StartPictures", "SearchFriend"): their initialisation with the opener's argument (0 when it passes
    // none: the page, item, story or show argument); false keeps the window out.
    virtual bool initPanel(const char* className, engine::Node* panel, int arg) {
        SEAM_DEFAULT();
        return true;
    }
    // The same for the package windows initialised with two numbers ("RestrictionView",
    // "Recharge_HeroExpView": initView(a, b)).
    virtual bool initPanel2(const char* className, engine::Node* panel, int a, int b) {
        SEAM_DEFAULT();
        return true;
    }
    // A refresh of an open one (SevenDaysHUD::updateHUD, RechargeHUD::updateRecharge,
    // MarketHUD::updateShop).
    virtual void refreshPanel(const char* className, engine::Node* panel) { SEAM_DEFAULT(); }
    // The store window (NewStore::openNewStorePublic).
    virtual void openNewStore(int tab, int subTab, int item, bool flag) { SEAM_DEFAULT(); }
    // The growth road's layout cache (GrowupLayoutCache::destroyInstance).
    virtual void dropGrowupLayoutCache() { SEAM_DEFAULT(); }
    // The enhance panel (EnhancePanelNameSpace::openEnhancePanelPublic).
    virtual void openEnhancePanel(int page, int a, int b, int cardId) { SEAM_DEFAULT(); }
    // The enhance store's red-point flag of the collect button.
    virtual void clearEnhanceRedPointFlag() { SEAM_DEFAULT(); }
    // The golden-horn bar of an open room lobby ("GameLobby"); null when it has none.
    virtual engine::Node* gameLobbyHornBar(engine::Node* gameLobby) { SEAM_DEFAULT(); return nullptr; }
    // SharePanel::initLayer(reply) with the short-link reply the lobby received; false keeps
    // the window out.
    virtual bool initSharePanel(engine::Node* panel, const std::string& reply) { SEAM_DEFAULT(); return true; }
};

}  // namespace ui::neighbours
