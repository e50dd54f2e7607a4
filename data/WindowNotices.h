#pragma once

// The notice records the stores post (data/StoreNotices.h): each names a window a store wants
// shown and carries what that window is built from. The lobby's notice holder
// (ui/lobby/LobbyStoreNotices.cpp) opens them; a record holding a reference lives only while
// it is posted.

#include <string>

namespace pto::backpack {
class SOptItemNotice;
}
namespace pto::common {
class SSeasonFightLevel;
}
struct MushRoomGodItemData;

namespace data {

// The player levelled up in the lobby: the level-up popup, replacing an open one.
struct LevelUpNotice {
    int newLevel = 0;
    int levelsGained = 0;
};

// A season's settlement: its result window, replacing an open one; the window reads it from the
// store (RoleInfoManager::shownSeasonResult). Not shown, the store keeps it.
struct SeasonResultNotice {};

// A card obtained: the pet popup (its place among the stacked pet popups, and whether the card
// came by the enhance messages) or the card popup. The store queues the next one.
struct CardPopupNotice {
    int enhanceId = 0;
    bool pet = false;
    int popupIndex = 0;
    bool fromEnhance = false;
};

// The returning player's gift, replacing an open one; its popup draws the item store's shown
// gift (ItemManager::shownBackGift).
struct BackGiftNotice {
    int offlineDays = 0;
};

// A new mushroom-god component: its popup, built from the record while it is posted.
struct MushCombNotice {
    const MushRoomGodItemData& record;
};

// An equipment piece got in the PvE world: its popup.
struct PveEquipNotice {
    int itemId = 0;
};

// The pre-order gift is due: the lobby opens its window the first time ever, or redraws or
// closes an open one by the offer's status. Not shown, the store tells it again at its next check.
struct TomorrowGiftNotice {};

// A month card bought while in the lobby: its window, replacing an open one.
struct MonthCardNotice {};

// The visitor agreed to bind an account before paying: the binding window inside the open
// recharge window.
struct BindChannelNotice {};

// The boxes a store asks shown over the running scene (ui/scene/SceneStoreBoxes.cpp hears
// them while a scene is on screen); not shown, the store keeps what it holds as it is.

// A line a store tells the player (a refused send, a failed operation, a state it changed): the
// running scene's tip. Posted through data/StoreTips.h, which logs one no scene showed.
struct StoreTipNotice {
    const std::string& text;
};

// A text the player reads and closes: a box whose buttons only close it.
struct InfoBoxNotice {
    const std::string& text;
};

// An answer said the coins are short: a box offering that recharge page. Its Yes opens the page
// in the lobby (RechargeOfferNotice) and elsewhere asks for the lists only.
struct RechargeBoxNotice {
    const std::string& text;
    int page = 2;
};

// A visitor's order came back: a box offering to bind an account first. Its Yes, while the
// player is still a visitor, opens the binding inside the open recharge window
// (BindChannelNotice).
struct BindAccountBoxNotice {
    const std::string& text;
    const std::string& yesLabel;
};

// The recharge page's own request is out (its lists and data asked for), or it ended: all its
// answers came, the store was closed, the connection dropped or the account left. The scene
// shows its waiting spinner with that text while the request is out, and ends that spinner only.
struct RechargeWaitNotice {
    bool out = false;
    const std::string& text;
};

// A store's box offered recharge and the player took it: the lobby asks for that recharge page
// and opens it on its answer. Not shown (off the lobby), the box asks for the lists only.
struct RechargeOfferNotice {
    int page = 2;
};

// A store's box offered the store's coin page and the player took it: the store window on it.
struct StoreOfferNotice {};

// The full activity list came unasked: the activity panel, on no page, unless the tutorial holds
// the screen.
struct ActivityPanelNotice {};

// Items an operation gave (the server's notice, or a window showing what it got): the
// items-gained popup of the running scene, over the lobby or over a battle's result, filled in
// when one is open. Not shown, the store tells a lone protective star card as its own event.
struct ItemsGainedNotice {
    const pto::backpack::SOptItemNotice& items;
};

// A new fan (or the fans come while off the lobby): the lobby's news strip, its fans' cell shown.
struct NewFansNotice {};

// The own player is in a guild now (a sync's guild id after none): the lobby's guild creation
// window, when up, closes and the guild's details are asked for. Not shown, nothing happens.
struct GuildJoinedNotice {};

// A golden-horn line came on the world channel: the banner's horn strip, which the lobby shows
// on its horn bar. The chat store keeps the line itself; not shown, nothing else happens.
struct GoldenHornNotice {
    const std::string& text;
};

// Two workshop maps share an id and stay in conflict: a box with one button, which closes the
// workshop hall. Shown by the lobby, which holds the hall.
struct SameMapConflictNotice {
    const std::string& text;
};

}  // namespace data
