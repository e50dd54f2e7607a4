#pragma once

// What the battle result screens reach outside the battle: the windows they open (MVP
// screen, season settlement, level-up popup, workshop comment panel, star-card rules), the
// friend store, the enhance store's skin-to-hero map, the workshop's map data, the update
// data's share picture and the SDK manager's adverts. The default opens nothing, sends nothing
// and knows no friend. The app answers it once (app/BattleResultAnswer.cpp: the share picture
// and the advert); each later owner extends that answer rather than installing a second one.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/WindowOpening.h"

class CSaveStarCardNewRule;
class SeasonResult;

namespace engine {
class Node;
}
namespace pto::mapeditor {
class DetailMapInfo;
}

namespace ui::neighbours {

// The praise request's values (CFriendDataMgr::PraiseFriend).
struct PraiseRequest {
    std::string userId;
    std::string nickName;
    int headIcon = 0;
    std::string customHeadIcon;
    int sex = 0;
    bool moneyPraise = false;
    int vipLevel = 0;
    bool frozen = false;
};

class BattleResultCalls {
public:
    virtual ~BattleResultCalls() = default;

    // --- windows: each a new, autoreleased node with its set-up run, or null ---
    // A stand-in for the MVP screen with show(onClose) run; null opens the real BattleResultMVP
    // (what the app answers: only a test substitutes it). onClose runs when the MVP screen closes.
    virtual engine::Node* createMvpScreen(std::function<void()> onClose) { SEAM_DEFAULT(); return nullptr; }
    // SeasonResult opened in the window handed in, on the role store's shown settlement.
    virtual engine::Node* createSeasonResult(OpenedIn<SeasonResult> in) {
        SEAM_DEFAULT();
        return nullptr;
    }
    // UserLevelUp with initLayer(newLevel, levelsGained) run.
    virtual engine::Node* createUserLevelUp(int newLevel, int levelsGained) {
        SEAM_DEFAULT();
        return nullptr;
    }
    // CTextValueEditPanelForComment with initLayer(mapId, "", 0, true) run.
    virtual engine::Node* createCommentPanel(uint64_t mapId) { SEAM_DEFAULT(); return nullptr; }
    // CSaveStarCardNewRule with init and initLayer run, opened in the window handed in.
    virtual engine::Node* createSaveStarCardRule(OpenedIn<CSaveStarCardNewRule> in) { SEAM_DEFAULT(); return nullptr; }

    // --- the friend store (CFriendDataMgr); each send reports whether a request went out ---
    virtual bool isMyFriend(int friendType, const std::string& userId) { SEAM_DEFAULT(); return false; }
    virtual bool operateFriend(int op, const std::string& userId) { SEAM_DEFAULT(); return false; }
    virtual bool operateAIFriend(int op) { SEAM_DEFAULT(); return false; }
    virtual bool praiseFriend(const PraiseRequest& request) { SEAM_DEFAULT(); return false; }

    // --- the enhance store: the hero of a skin card's enhance type (0 for other types) ---
    virtual int enhanceHeroId(int enhanceType) { SEAM_DEFAULT(); return 0; }
    // The star count and quality of the local player's record of a card (CEnhanceMgr::
    // FindEnhanceInfoByID with the store's rule for owned cards and pieces); none when the
    // player holds no record of it.
    struct HeldCard {
        int stars = 0;
        int quality = 1;
    };
    virtual std::optional<HeldCard> heldEnhanceCard(int cardId) { SEAM_DEFAULT(); return std::nullopt; }

    // --- the friend store's follow button look (CFriendDataMgr::setFollowButton) ---
    virtual void setFollowButton(engine::Node* button, const std::string& userId) { SEAM_DEFAULT(); }

    // --- the activity store: the victory text of the running activity's game-open row
    // (ActivityModeManager::getGameOpenConfig); none without a running activity ---
    virtual std::optional<std::string> activityVictoryText() { SEAM_DEFAULT(); return std::nullopt; }

    // --- the workshop ---
    // WorkshopMgr::GetCurMapData; false when no current map data can be read.
    virtual bool currentMapData(pto::mapeditor::DetailMapInfo* out) { SEAM_DEFAULT(); return false; }
    virtual bool hasCommentedMap(int64_t mapId) { SEAM_DEFAULT(); return false; }

    // --- the activity store: a double-reward period of the type is running ---
    virtual bool isDoubleRewardOpen(int type) { SEAM_DEFAULT(); return false; }

    // --- the platform SDK manager: an ad of a share type at a placement (playAds) ---
    virtual void playAds(int shareType, int placement) { SEAM_DEFAULT(); }

    // --- the update data's share picture ("shareEnable", "shareUrl") ---
    virtual bool shareEnable() { SEAM_DEFAULT(); return false; }
    virtual std::string shareUrl() { SEAM_DEFAULT(); return {}; }
};
using BattleResults = Neighbour<BattleResultCalls>;

}  // namespace ui::neighbours
