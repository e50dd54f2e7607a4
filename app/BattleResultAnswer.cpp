/*
 * Forwards the battle result screens' requests to the stores, managers and window classes that can
 * serve them. One object without data members sits behind the results slot from install to
 * uninstall, and each call looks up its target when it is made, so answers reflect the state of
 * that moment. Queries return the target's value, with an empty optional where no record is found.
 * Window requests go through openWindow with a factory and give back a node, or null when no
 * window could be made.
 */
#include "app/Answers.h"

#include "app/update/UpdateManager.h"
#include "data/friend/CFriendDataMgr.h"
#include "config/activity/ActivityRecords.h"
#include "data/activity/ActivityDataManager.h"
#include "data/activity/ActivityModeManager.h"
#include "data/enhance/CEnhanceMgr.h"
#include "platform/SDKManager.h"
#include "ui/features/profile/UserLevelUp.h"
#include "ui/features/season/CSaveStarCardNewView.h"
#include "ui/features/season/SeasonResult.h"
#include "ui/neighbours/BattleResultCalls.h"
#include "ui/store/FollowButton.h"
#include "workshop/model/WorkshopMgr.h"
#include "workshop/screens/CTextValueEditPanelForComment.h"
#include "ui/neighbours/WindowOpening.h"

namespace app {

namespace {

// The result screens' services whose owners have landed: the update data's share picture,
// the SDK manager's adverts and the workshop's comment panel. The seam holds one answer, so each later owner (the season,
// level-up and comment windows, the friend, enhance and activity stores, the workshop) extends
// this class rather than installing a second one.
class BattleResultAnswer : public ui::neighbours::BattleResultCalls {
    // Gives the store as a reference because setFollowButton hands it on in that form.
    static CFriendDataMgr& friends() { return *CFriendDataMgr::Instance(); }

public:
    // The real MVP screen.
    engine::Node* createMvpScreen(std::function<void()>) override { return nullptr; }
    bool isMyFriend(int friendType, const std::string& userId) override { return friends().IsMyFriend(friendType, userId); }
    bool operateFriend(int op, const std::string& userId) override { return storeview::operateFriend(op, userId); }
    bool operateAIFriend(int op) override { return friends().OperateAIFriend(op); }
    // The last flags change meaning on the way: the store's parameter is the opposite of
    // moneyPraise, so a request with moneyPraise true arrives as false. The icon number becomes
    // unsigned, so it has to be zero or more; -1 would arrive as 4294967295.
    bool praiseFriend(const ui::neighbours::PraiseRequest& r) override {
        return friends().PraiseFriend(r.userId, r.nickName, static_cast<unsigned>(r.headIcon), r.customHeadIcon, r.sex,
                                      !r.moneyPraise, r.vipLevel, r.frozen);
    }
    void setFollowButton(engine::Node* button, const std::string& userId) override {
        storeview::setFollowButton(friends(), button, userId);
    }
    bool shareEnable() override { return UpdateManager::s_Instance.m_bShareEnable; }
    std::string shareUrl() override { return UpdateManager::s_Instance.m_szShareUrl; }
    // Before the scene manager has made its SDK manager there is nothing to play on.
    void playAds(int shareType, int placement) override {
        // The placement number is cast to the enum without a range check, so callers must pass one
        // of its values.
        if (SDKManager* sdk = SDKManager::current()) sdk->playAds(shareType, SDKManager::ADPlacement(placement));
    }
    // An empty optional means that no game configuration is open now. A row whose text is blank
    // still gives a present but empty string, so callers can tell the two apart.
    std::optional<std::string> activityVictoryText() override {
        const auto* row = ActivityModeManager::s_Instance.getGameOpenConfig();
        if (row == nullptr) return std::nullopt;
        return row->VictoryInfo;
    }
    // After a battle there is no detail page: the panel sends the comment itself.
    engine::Node* createSeasonResult(ui::neighbours::OpenedIn<SeasonResult> in) override {
        // The factory runs initLayer before it returns, so openWindow receives a popup that is
        // already laid out. A failed create passes through as null.
        return ui::neighbours::openWindow<SeasonResult>(in.get(), [] {
            SeasonResult* popup = SeasonResult::create();
            if (popup != nullptr) popup->initLayer();
            return popup;
        });
    }
    engine::Node* createSaveStarCardRule(ui::neighbours::OpenedIn<CSaveStarCardNewRule> in) override {
        return ui::neighbours::openWindow<CSaveStarCardNewRule>(in.get(), [] {
            CSaveStarCardNewRule* made = CSaveStarCardNewRule::create();
            if (made != nullptr) made->initLayer();
            return made;
        });
    }
    engine::Node* createCommentPanel(uint64_t mapId) override {
        // The map id goes in as an extra argument after the factory and comes back as the lambda's
        // parameter, so the lambda captures nothing. The null stands where the season windows pass
        // the place they are opened in.
        return ui::neighbours::openWindow<CTextValueEditPanelForComment>(
            nullptr,
            [](uint64_t map) {
                CTextValueEditPanelForComment* made = CTextValueEditPanelForComment::create();
                if (made != nullptr) made->initLayer(map, "", 0, true);
                return made;
            },
            mapId);
    }
    engine::Node* createUserLevelUp(int newLevel, int levelsGained) override {
        // Here the factory only creates, and initLayer runs after openWindow has returned, unlike
        // the windows above. A popup that has no root after initLayer is reported as null, so the
        // caller treats it as not shown.
        UserLevelUp* popup = ui::neighbours::openWindow<UserLevelUp>(nullptr, [] { return UserLevelUp::create(); });
        if (popup == nullptr) return nullptr;
        popup->initLayer(newLevel, levelsGained);
        return popup->root() != nullptr ? popup : nullptr;
    }
    bool currentMapData(pto::mapeditor::DetailMapInfo* out) override { return WorkshopMgr::Instance().GetCurMapData(out); }
    bool hasCommentedMap(int64_t mapId) override {
        // The screens carry map ids signed and the workshop unsigned; the cast keeps the bits, so
        // ids up to the signed maximum are unchanged.
        return WorkshopMgr::Instance().hasCommentedMap(static_cast<uint64_t>(mapId));
    }
    bool isDoubleRewardOpen(int type) override { return ActivityDataManager::Instance()->isDoubleRewardOpen(type); }
    int enhanceHeroId(int enhanceType) override { return CEnhanceMgr::HeroId(enhanceType); }
    std::optional<HeldCard> heldEnhanceCard(int cardId) override {
        const SEnhanceInfoWithConfig* r = CEnhanceMgr::Instance()->FindEnhanceInfoByID(cardId);
        if (r == nullptr) return std::nullopt;
        // Grade and quality are computed now and returned by value, so the caller holds no pointer
        // into the card store.
        return HeldCard{CEnhanceMgr::cardGrade(r), CEnhanceMgr::cardQuality(r)};
    }
};

// The slot is given this object's address, so it has static storage and outlives each install.
BattleResultAnswer g_battleResults;

}  // namespace

void installBattleResultAnswer() { ui::neighbours::BattleResults::install(&g_battleResults); }
void uninstallBattleResultAnswer() { ui::neighbours::BattleResults::remove(&g_battleResults); }

}  // namespace app
